#include "core/record_defaults.h"

#include "core/bits.h"
#include "core/list_struct.h"
#include "core/message_box.h"
#include "platform/registry.h"
#include "platform/text8.h"

#include <QDate>
#include <algorithm>
#include <cstring>

namespace bv {

namespace {

template <typename T>
void Clear(T& record)
{
    std::memset(static_cast<void*>(&record), 0, sizeof record);
}

// "%s %hu": the translated word, a blank and the number, not cut.
QString WordAndNumber(const QString& word, unsigned number)
{
    return NumberedName(word, number, 0);
}

quint16 FreeId(const ListStruct* table)
{
    return quint16(FirstFreeId(table));
}

void FillBitmap255(quint8* bitmap)
{
    std::memset(bitmap, 0xFF, 31);
    bitmap[31] = 0xFE; // bits 0 to 254
}

} // namespace

QString NumberedName(const QString& word, unsigned number, int cut)
{
    QString text = TranslateText(word);
    if (cut > 0)
        text.truncate(cut);
    return text + QLatin1Char(' ') + QString::number(number);
}

qint32 TodayDayNumber()
{
    return qint32(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

quint32 TodayOrpheusDate()
{
    return quint32(QDate(1600, 1, 1).daysTo(QDate::currentDate()));
}

void ClearText50(quint8* list)
{
    std::memset(list, 0, 50);
}

QString FormatModifierName(unsigned number)
{
    return WordAndNumber(QStringLiteral("Modifier"), number);
}

// ---- Products ----

bool FirstProduct(quint32& cursor, ProdStruct& product, const ListStruct* products)
{
    return FirstKeyedRecord(cursor, &product, products);
}

bool NextProduct(quint32& cursor, ProdStruct& product, const ListStruct* products)
{
    return NextKeyedRecord(cursor, &product, products);
}

void ProdStruct::Reset()
{
    Clear(*this);
    Changed = 1;
    WriteField(Name, TranslateText(QStringLiteral("PLU")));
    // Indexed stores: the record may lie at any byte of a table slot.
    for (size_t n = 0; n < sizeof Prices / sizeof Prices[0]; ++n)
        Prices[n] = kPriceDisabled;
}

void ProdStruct::InitNew(const ListStruct* table)
{
    Reset();
    ID = FreeId(table);
    WriteField(Name, ID ? WordAndNumber(QStringLiteral("PLU"), ID) : TranslateText(QStringLiteral("PLU")));
}

// ---- Categories ----

void ResetCategoryRecord(CategoryStruct& record)
{
    Clear(record);
    record.Changed = 1;
    record.AutoAdd = 1;
    WriteField(record.Name, NumberedName(QStringLiteral("Category"), 0));
}

void InitNewCategoryRecord(CategoryStruct& record, const ListStruct* table)
{
    ResetCategoryRecord(record);
    record.ID = FreeId(table);
    WriteField(record.Name, NumberedName(QStringLiteral("Category"), record.ID));
}

// ---- Customers ----

void ResetCustomerRecord(CustomerStruct& record)
{
    Clear(record);
    record.Changed = 1;
    WriteField(record.Name, TranslateText(QStringLiteral("Customer")));
    WriteField(record.Address, QStringLiteral(" <None>"));
    record.Byte192 = 255;
    record.Date224 = record.Date264 = TodayDayNumber();
}

void InitNewCustomerRecord(CustomerStruct& record, const ListStruct* table)
{
    ResetCustomerRecord(record);
    record.ID = NextFreeCustomerId(table);
    WriteField(record.Name, NumberedName(QStringLiteral("Customer"), record.ID));
    WriteField(record.Address, QStringLiteral("None"));
}

quint16 NextFreeCustomerId(const ListStruct* table)
{
    return FreeId(table);
}

// ---- Locations ----

void ResetLocationRecord(AreaStruct& record)
{
    Clear(record);
    FormatLocationName(record);
}

void SetLocationDefaults(AreaStruct& record)
{
    record.DefaultPriceLevel = 1;
    WriteField(record.IdleText, QStringLiteral("    <Time>   \r\n   <Date>"));
    record.IdleDelay = 10;
    record.DisplayMode = 2;
    record.ScrollRate = 5;
    WriteField(record.ReceiptHeader, QStringLiteral("Enter Printer Header Here\r\n"));
    WriteField(record.ReceiptTrailer, QStringLiteral("Enter Printer Trailer Here\r\n"));
    record.MemberLookup = 1;
    WriteField(record.InputMask, QStringLiteral("-XXXXXXXX-------------------"));
    record.Byte960 = 4;
    record.CashWarning = 200000000;
    record.DataInputMode = 4;
    record.Awake = 1;
    for (size_t n = 0; n < sizeof record.MemberPriceLevels / 4; ++n)
        record.MemberPriceLevels[n] = -1; // indexed: the record may lie at any byte
    FillBitmap255(record.MemberTypes);
    FillBitmap255(record.Categories);
    FillBitmap255(record.ClerkTypes);
    record.Accounts = 1;
    record.GlobalMemberMode = 1;
    record.MemberDataMode = 1;
    record.Byte2722 = 20;
    record.Byte2733 = 2;
    record.Word2734 = 5;
    record.DrinkHourlyLimit = 0;
    record.DrinkDailyLimit = 0;
    const quint8 levels[] = {1, 2, 3, 4};
    std::copy(std::begin(levels), std::end(levels), record.PriceLevels);
}

AreaStruct& InitLocationRecord(AreaStruct& record)
{
    ResetLocationRecord(record);
    SetLocationDefaults(record);
    return record;
}

void FormatLocationName(AreaStruct& record)
{
    WriteField(record.Name, NumberedName(QStringLiteral("Location"), record.ID));
}

quint16 NextFreeLocationId(const ListStruct* table)
{
    return FreeId(table);
}

void InitNewLocationRecord(AreaStruct& record, const ListStruct* table)
{
    InitLocationRecord(record);
    record.ID = NextFreeLocationId(table);
    FormatLocationName(record);
}

// ---- Keypads ----

void ClearKeypadKey(KeypadKeyStruct& key)
{
    const quint8 notPrinted = key.NotPrinted;
    Clear(key);
    key.NotPrinted = notPrinted;
    key.FontSize = 8;
    key.Colour = 15;
}

void ClearKeypadKeyEx(KeypadMenuItem& item)
{
    item.ItemNumber = 0;
    item.MenuID = 0;
    item.ItemID = 0;
    item.LinkID = 0;
    ClearKeypadKey(item.Key);
}

void ClearKeypadKeys(KeypadStruct& record)
{
    if (record.Kind == 9) {
        for (KeypadMenuEntry& menu : record.Menu.Menus)
            Clear(menu);
        std::memset(record.Menu.MenuFlags, 0, sizeof record.Menu.MenuFlags);
        for (KeypadMenuItem& item : record.Menu.Items)
            ClearKeypadKeyEx(item);
        return;
    }
    for (KeypadKeyStruct& key : record.Keys)
        ClearKeypadKey(key);
    if (record.Kind == 7)
        record.Keys[245].Size = 3;
}

QString MakeUniqueKeypadName(const ListStruct* table)
{
    const QString word = TranslateText(QStringLiteral("Keypad"));
    if (!table)
        return word;
    for (unsigned n = 1;; ++n) {
        const QString name = NumberedName(word, n, n == 1 ? 0 : 13);
        bool used = false;
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, table);) {
            const auto* keypad = reinterpret_cast<const KeypadStruct*>(r);
            if (ReadField(keypad->Name) == name) {
                used = true;
                break;
            }
        }
        if (!used)
            return name;
    }
}

quint16 NextFreeKeypadId(const ListStruct* table)
{
    return FreeId(table);
}

void InitNewKeypadRecord(KeypadStruct& record, const ListStruct* table)
{
    Clear(record);
    record.Kind = 1;
    record.NextKey = 255;
    record.Byte27 = 1;
    WriteField(record.Name, MakeUniqueKeypadName(table));
    record.ID = table ? NextFreeKeypadId(table) : 0;
    ClearKeypadKeys(record);
}

bool LoadKeypadRecord(quint32 id, KeypadStruct& record, const ListStruct* table)
{
    if (const char* stored = GetListRecord(id, table)) {
        std::memcpy(&record, stored, sizeof record);
        return true;
    }
    record.ID = 0;
    ClearKeypadKeys(record);
    return false;
}

// ---- Smaller records ----

void ResetPriceLevelChangeRecord(TaxStruct& record)
{
    Clear(record);
    record.Changed = 1;
    record.Type = 1;  // VAT
    record.Style = 1; // net
    WriteField(record.Name, TranslateText(QStringLiteral("Tax")));
    record.DisplayVAT = 1;
    SetFlagBit(0, record.Categories); // all categories
    for (int level = 1; level <= 7; ++level)
        SetFlagBit(level, record.PriceLevels);
}

void InitNewGroupRecord(GroupStruct& record, const ListStruct* table)
{
    Clear(record);
    record.Changed = 1;
    record.ID = FreeId(table);
    WriteField(record.Name, NumberedName(QStringLiteral("Group"), record.ID));
}

void FormatMediaName(MediaStruct& record)
{
    WriteField(record.Name, QStringLiteral("Media%1").arg(record.ID));
}

void InitNewMediaRecord(MediaStruct& record, const ListStruct* table)
{
    Clear(record);
    record.ID = FreeId(table);
    WriteField(record.Name, WordAndNumber(QStringLiteral("Media"), record.ID));
}

void CreateDefaultMedia(ListStruct* media)
{
    if (!media)
        return;
    struct Default {
        quint16 id;
        const char* name;
    };
    static const Default defaults[] = {
        {1, "Cash"}, {2, "Cheque"}, {3, "VISA"}, {4, "Mastercard"}, {99, "No Sale"}, {9995, "Discount"}, {9996, "Change"},
    };
    for (const Default& d : defaults) {
        MediaStruct record;
        Clear(record);
        record.ID = d.id;
        WriteField(record.Name, QString::fromLatin1(d.name));
        media->AddRecord(&record, true);
    }
}

void FormatPriceLevelName(PriceLevelNameStruct& record)
{
    record.Changed = 0;
    WriteField(record.Name, record.ID ? QStringLiteral("Price Level %1").arg(record.ID) : QString());
}

void InitNewDiscountTypeRecord(DiscountTypeStruct& record, const ListStruct* table)
{
    Clear(record);
    record.Changed = 1;
    record.ID = FreeId(table);
    WriteField(record.Name, WordAndNumber(QStringLiteral("Discount type"), record.ID));
    record.PriceLevel = 1;
}

void InitNewExchangeRateRecord(ExchangeRateStruct& record, const ListStruct* table)
{
    Clear(record);
    record.Changed = 1;
    record.ID = FreeId(table);
    WriteField(record.Name, WordAndNumber(QStringLiteral("Exchange Rate"), record.ID));
    record.Rate = 1.0;
}

void InitNewMemberTypeRecord(MemberTypeStruct& record, const ListStruct* table)
{
    Clear(record);
    record.Changed = 1;
    record.ID = FreeId(table);
    WriteField(record.Name, WordAndNumber(QStringLiteral("Member type"), record.ID));
}

void InitNewClerkTypeRecord(ClerkTypeStruct& record, const ListStruct* table)
{
    Clear(record);
    record.Changed = 1;
    record.ID = FreeId(table);
    WriteField(record.Name, WordAndNumber(QStringLiteral("Clerk type"), record.ID));
}

void InitNewAJLRecord(AJLStruct& record, const ListStruct* table)
{
    Clear(record);
    record.Changed = 1;
    record.ID = FreeId(table);
    WriteField(record.Extension, QStringLiteral("aj%1").arg(record.ID));
}

void InitNewGraphicRecord(GraphicStruct& record, const ListStruct* table)
{
    Clear(record);
    record.Changed = 1;
    record.ID = FreeId(table);
    WriteField(record.Name, QStringLiteral("Graphic %1").arg(record.ID));
}

void ResetRuleRecord(RuleStruct& record)
{
    Clear(record);
    record.Flag = 1;
}

void InitNewRuleRecord(RuleStruct& record, const ListStruct* table)
{
    ResetRuleRecord(record);
    record.ID = FreeId(table);
    WriteField(record.Name, WordAndNumber(QStringLiteral("Rule"), record.ID));
}

void ResetUpsizeRecord(UpsizeStruct& record)
{
    Clear(record);
}

void InitNewUpsizeRecord(UpsizeStruct& record, const ListStruct* table)
{
    ResetUpsizeRecord(record);
    record.Changed = 1;
    record.ID = FreeId(table);
    WriteField(record.Name, TranslateText(QStringLiteral("Upsize ")) + QStringLiteral(" ") + QString::number(record.ID));
}

void InitNewPLUPromoRecord(PLUPromoRecord& record, const ListStruct* table)
{
    Clear(record);
    record.Changed = 1;
    record.ID = FreeId(table);
    WriteField(record.Name, WordAndNumber(QStringLiteral("PLU Promo"), record.ID));
    record.Amount = 100;
}

void InitNewConditionRecord(LoyaltyConditionStruct& record, const ListStruct* table)
{
    Clear(record);
    record.Changed = 1;
    record.ID = FreeId(table);
    WriteField(record.Name, WordAndNumber(QStringLiteral("Condition"), record.ID));
    record.Categories[0] = 128; // bit 0: all
    record.Locations[0] = 128;
    record.MemberTypes[0] = 128;
    record.StartDay = record.EndDay = 7;
    record.End[0] = 59;
    record.End[1] = 59;
    record.End[2] = 23;
    record.Points = 100;
    record.ValidUntil[0] = 65535;
}

void InitNewFontRecord(TerminalFontStruct& record, const ListStruct* table)
{
    Clear(record);
    record.Changed = 1;
    record.ID = FreeId(table);
    WriteField(record.Name, WordAndNumber(QStringLiteral("Font"), record.ID));
    record.Code = 32;
}

void InitNewDataNameRecord(DataNameStruct& record, const ListStruct* table)
{
    Clear(record);
    record.ID = FreeId(table);
    WriteField(record.Description, WordAndNumber(QStringLiteral("Data name"), record.ID));
}

void ResetMessageRecord(DataNameStruct& record)
{
    Clear(record);
}

void InitNewMessageRecord(DataNameStruct& record, const ListStruct* table)
{
    ResetMessageRecord(record);
    record.ID = FreeId(table);
    WriteField(record.Description, WordAndNumber(QStringLiteral("Message"), record.ID));
}

void InitNewInterfaceRecord(MemberRangeStruct& record, const ListStruct* table)
{
    Clear(record);
    record.ID = FreeId(table);
    record.Changed = 1;
    WriteField(record.Description, WordAndNumber(QStringLiteral("Interface"), record.ID));
}

void InitECMRecord(ECMStruct& record)
{
    Clear(record);
    record.ID = 1;
    WriteField(record.Name, QStringLiteral("ECM"));
    record.Allow = 1;
    record.Broadcast = 1;
    record.DHCP = 1;
    Registry registry(RegistryHive::Machine);
    QString password = QStringLiteral("tesvo");
    if (registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings\\")))
        password = registry.ReadString(QStringLiteral("ECMDefaultPassword"), password);
    WriteField(record.Password, password);
    record.Port = 8884;
}

void InitNewModemDialRecord(ModemDialStruct& record, const ListStruct* table)
{
    Clear(record);
    record.ID = FreeId(table);
    record.Changed = 1;
    WriteField(record.Name, record.ID ? WordAndNumber(QStringLiteral("Dialup"), record.ID) : TranslateText(QStringLiteral("Dialup")));
    record.Timeout = 60;
}

void InitNewFTPRecord(FTPStruct& record, const ListStruct* table)
{
    Clear(record);
    record.ID = FreeId(table);
    record.Changed = 1;
    WriteField(record.Name, record.ID ? WordAndNumber(QStringLiteral("FTP"), record.ID) : TranslateText(QStringLiteral("FTP")));
    record.PollingRate = 1;
}

void InitNewPriceLevelChangeRecord(PriceLevelChangeStruct& record, const ListStruct* table)
{
    Clear(record);
    record.EndDay = 1;
    record.ID = FreeId(table);
}

void InitNewKeypadChangeRecord(KeypadChangeStruct& record, const ListStruct* table)
{
    Clear(record);
    record.EndDay = 1;
    record.ID = FreeId(table);
    record.StartDate = record.EndDate = TodayOrpheusDate();
}

} // namespace bv
