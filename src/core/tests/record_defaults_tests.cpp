// Defaults of new and reset records, and the first-free-id rule.

#include "core/bits.h"
#include "core/list_struct.h"
#include "core/record_defaults.h"
#include "core/message_box.h"
#include "platform/registry.h"
#include "platform/text8.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <vector>

#include <cstring>
#include <memory>

namespace bv {
namespace {

template <typename T>
std::unique_ptr<T> Dirty()
{
    auto record = std::make_unique<T>();
    std::memset(static_cast<void*>(record.get()), 0xA5, sizeof(T));
    return record;
}

TEST(RecordDefaults, NewLocation)
{
    ListStruct areas(1000, sizeof(AreaStruct), 0, true);
    auto first = Dirty<AreaStruct>();
    InitNewLocationRecord(*first, &areas);
    EXPECT_EQ(+first->ID, 1);
    EXPECT_EQ(ReadField(first->Name), QStringLiteral("Location 1"));
    EXPECT_EQ(+first->DefaultPriceLevel, 1);
    EXPECT_EQ(ReadField(first->IdleText), QStringLiteral("    <Time>   \r\n   <Date>"));
    EXPECT_EQ(+first->IdleDelay, 10);
    EXPECT_EQ(+first->DisplayMode, 2);
    EXPECT_EQ(+first->ScrollRate, 5);
    EXPECT_EQ(ReadField(first->ReceiptHeader), QStringLiteral("Enter Printer Header Here\r\n"));
    EXPECT_EQ(ReadField(first->InputMask), QStringLiteral("-XXXXXXXX-------------------"));
    EXPECT_EQ(+first->CashWarning, 200000000);
    EXPECT_EQ(+first->DataInputMode, 4);
    EXPECT_EQ(+first->Awake, 1);
    EXPECT_EQ(+first->GlobalMemberMode, 1);
    EXPECT_EQ(+first->MemberDataMode, 1);
    EXPECT_EQ(+first->DrinkHourlyLimit, 0);
    for (qint32 level : first->MemberPriceLevels)
        ASSERT_EQ(level, -1);
    for (int bit = 0; bit < 256; ++bit)
        ASSERT_EQ(TestFlagBit(bit, first->Categories), bit < 255) << bit;
    const quint8 levels[10] = {1, 2, 3, 4, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(first->PriceLevels, levels, 10), 0);
    EXPECT_EQ(+first->Byte2794, 0);

    areas.AddRecord(first.get());
    auto second = Dirty<AreaStruct>();
    InitNewLocationRecord(*second, &areas);
    EXPECT_EQ(+second->ID, 2);

    SetTranslateHook([](const QString& word) { return word == QStringLiteral("Location") ? QStringLiteral("Emplacement-long") : word; });
    FormatLocationName(*second);
    SetTranslateHook({});
    EXPECT_EQ(ReadField(second->Name), QStringLiteral("Emplacement-l 2")) << "the word cut to 13 characters";
}

TEST(RecordDefaults, FirstFreeIdFillsHolesAndReportsFull)
{
    ListStruct table(4, sizeof(GroupStruct), 0, true);
    GroupStruct group{};
    for (quint16 id : {1, 3}) {
        group.ID = id;
        table.AddRecord(&group);
    }
    EXPECT_EQ(FirstFreeId(&table), 2u);
    group.ID = 2;
    table.AddRecord(&group);
    EXPECT_EQ(FirstFreeId(&table), 0u) << "ids 1 to 3 of 4 slots taken";
    reinterpret_cast<GroupStruct*>(table.FindRecord(3))->ID = 0; // deleted in a form
    EXPECT_EQ(FirstFreeId(&table), 3u);
}

TEST(RecordDefaults, ProductCategoryCustomer)
{
    auto product = Dirty<ProdStruct>();
    product->Reset();
    EXPECT_EQ(+product->ID, 0);
    EXPECT_EQ(+product->Changed, 1);
    EXPECT_EQ(ReadField(product->Name), QStringLiteral("PLU"));
    for (qint32 price : product->Prices)
        ASSERT_EQ(price, kPriceDisabled);
    EXPECT_EQ(+product->Codes[0], 0);
    EXPECT_EQ(+product->Holder, 0);
    ListStruct products(20000, sizeof(ProdStruct), 6, true);
    product->InitNew(&products);
    EXPECT_EQ(+product->ID, 1);
    EXPECT_EQ(ReadField(product->Name), QStringLiteral("PLU 1"));

    auto category = Dirty<CategoryStruct>();
    ListStruct categories(254, sizeof(CategoryStruct), 7, true);
    InitNewCategoryRecord(*category, &categories);
    EXPECT_EQ(+category->ID, 1);
    EXPECT_EQ(+category->AutoAdd, 1);
    EXPECT_EQ(+category->ModifierCount, 0);
    EXPECT_EQ(ReadField(category->Name), QStringLiteral("Category 1"));

    auto customer = Dirty<CustomerStruct>();
    ListStruct customers(20000, sizeof(CustomerStruct), 0, true);
    ResetCustomerRecord(*customer);
    EXPECT_EQ(ReadField(customer->Address), QStringLiteral(" <None>"));
    EXPECT_EQ(+customer->Byte192, 255);
    EXPECT_EQ(+customer->Points, +0.0);
    InitNewCustomerRecord(*customer, &customers);
    EXPECT_EQ(+customer->ID, 1);
    EXPECT_EQ(ReadField(customer->Name), QStringLiteral("Customer 1"));
    EXPECT_EQ(ReadField(customer->Address), QStringLiteral("None"));
}

TEST(RecordDefaults, TaxRecord)
{
    auto tax = Dirty<TaxStruct>();
    ResetPriceLevelChangeRecord(*tax);
    EXPECT_EQ(+tax->ID, 0);
    EXPECT_EQ(+tax->Changed, 1);
    EXPECT_EQ(+tax->Type, 1);
    EXPECT_EQ(+tax->Style, 1);
    EXPECT_EQ(+tax->Rate, 0);
    EXPECT_EQ(+tax->Threshold, 0u);
    EXPECT_EQ(+tax->Active, 0);
    EXPECT_EQ(+tax->DisplayVAT, 1);
    EXPECT_EQ(+tax->Categories[0], 0x80) << "bit 0: all categories";
    EXPECT_EQ(+tax->PriceLevels[0], 0x7F) << "price levels 1 to 7";
    EXPECT_EQ(+tax->PriceLevels[1], 0);
}

TEST(RecordDefaults, Keypads)
{
    ListStruct keypads(500, sizeof(KeypadStruct), 0, true);
    auto keypad = Dirty<KeypadStruct>();
    InitNewKeypadRecord(*keypad, &keypads);
    EXPECT_EQ(+keypad->ID, 1);
    EXPECT_EQ(+keypad->Kind, 1);
    EXPECT_EQ(+keypad->NextKey, 255);
    EXPECT_EQ(+keypad->Byte27, 1);
    EXPECT_EQ(+keypad->MasterID, 0);
    EXPECT_EQ(ReadField(keypad->Name), QStringLiteral("Keypad 1"));
    EXPECT_EQ(+keypad->Keys[299].FontSize, 8);
    EXPECT_EQ(+keypad->Keys[299].Colour, 15);
    EXPECT_EQ(+keypad->Keys[299].Label[0], 0);
    keypads.AddRecord(keypad.get());
    auto unsaved = Dirty<KeypadStruct>();
    InitNewKeypadRecord(*unsaved, nullptr);
    EXPECT_EQ(+unsaved->ID, 0);
    EXPECT_EQ(ReadField(unsaved->Name), QStringLiteral("Keypad"));

    keypad->Kind = 7;
    keypad->Keys[10].NotPrinted = 0x42;
    ClearKeypadKeys(*keypad);
    EXPECT_EQ(+keypad->Keys[10].NotPrinted, 0x42) << "never touched by clears";
    EXPECT_EQ(+keypad->Keys[245].Size, 3);

    auto menu = Dirty<KeypadStruct>();
    menu->Kind = 9;
    ClearKeypadKeys(*menu);
    EXPECT_EQ(+menu->Menu.Menus[254].MenuID, 0);
    EXPECT_EQ(+menu->Menu.MenuFlags[254], 0);
    EXPECT_EQ(+menu->Menu.Items[999].ItemNumber, 0);
    EXPECT_EQ(+menu->Menu.Items[999].Key.Colour, 15);

    auto loaded = Dirty<KeypadStruct>();
    EXPECT_FALSE(LoadKeypadRecord(7, *loaded, &keypads));
    EXPECT_EQ(+loaded->ID, 0);
    EXPECT_TRUE(LoadKeypadRecord(1, *loaded, &keypads));
    EXPECT_EQ(+loaded->ID, 1);
}

TEST(RecordDefaults, SmallerRecords)
{
    ListStruct table(255, 1024, 0, true);
    auto rule = Dirty<RuleStruct>();
    InitNewRuleRecord(*rule, &table);
    EXPECT_EQ(+rule->Flag, 1);
    EXPECT_EQ(+rule->Kind, 0);
    EXPECT_EQ(ReadField(rule->Name), QStringLiteral("Rule 1"));

    auto upsize = Dirty<UpsizeStruct>();
    InitNewUpsizeRecord(*upsize, &table);
    EXPECT_EQ(ReadField(upsize->Name), QStringLiteral("Upsize  1"));

    auto condition = Dirty<LoyaltyConditionStruct>();
    InitNewConditionRecord(*condition, &table);
    EXPECT_EQ(+condition->Categories[0], 128);
    EXPECT_EQ(+condition->StartDay, 7);
    EXPECT_EQ(+condition->End[2], 23);
    EXPECT_EQ(+condition->Points, 100);
    EXPECT_EQ(+condition->ValidUntil[0], 65535);

    auto modem = Dirty<ModemDialStruct>();
    InitNewModemDialRecord(*modem, &table);
    EXPECT_EQ(ReadField(modem->Name), QStringLiteral("Dialup 1"));
    EXPECT_EQ(+modem->Timeout, 60);

    auto change = Dirty<KeypadChangeStruct>();
    InitNewKeypadChangeRecord(*change, &table);
    EXPECT_EQ(+change->EndDay, 1);
    EXPECT_EQ(+change->StartDate, +change->EndDate);
    EXPECT_EQ(+change->StartDate, quint32(QDate(1600, 1, 1).daysTo(QDate::currentDate())));

    PriceLevelNameStruct level{};
    level.ID = 7;
    level.Changed = 1;
    FormatPriceLevelName(level);
    EXPECT_EQ(ReadField(level.Name), QStringLiteral("Price Level 7"));
    EXPECT_EQ(+level.Changed, 0);
}

// Records lie at any byte of a table's slots (odd record sizes): resetting one in place
// must not assume its fields are aligned.
TEST(RecordDefaults, ResetInPlaceAtAnOddAddress)
{
    std::vector<char> bytes(sizeof(ProdStruct) + sizeof(AreaStruct) + 8);
    auto* product = reinterpret_cast<ProdStruct*>(bytes.data() + 1);
    product->Reset();
    qint32 price;
    std::memcpy(&price, reinterpret_cast<const char*>(product) + offsetof(ProdStruct, Prices) + 49 * 4, 4);
    EXPECT_EQ(price, kPriceDisabled);

    auto* area = reinterpret_cast<AreaStruct*>(bytes.data() + 3);
    InitLocationRecord(*area);
    qint32 level;
    std::memcpy(&level, reinterpret_cast<const char*>(area) + offsetof(AreaStruct, MemberPriceLevels) + 254 * 4, 4);
    EXPECT_EQ(level, -1);
    EXPECT_EQ(+area->PriceLevels[3], 4);
}

TEST(RecordDefaults, ProductWalkAndFlagLists)
{
    ListStruct products(20000, sizeof(ProdStruct), 6, true);
    ProdStruct product;
    for (quint16 id : {3, 12000}) {
        product.Reset();
        product.ID = id;
        products.AddRecord(&product);
    }
    std::vector<quint16> ids;
    quint32 cursor = 0;
    for (bool more = FirstProduct(cursor, product, &products); more; more = NextProduct(cursor, product, &products))
        ids.push_back(product.ID);
    EXPECT_EQ(ids, (std::vector<quint16>{3, 12000}));

    quint8 list[50];
    SetAllFlags50(list);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[49], 1);
    ClearText50(list);
    EXPECT_EQ(list[49], 0);
    EXPECT_EQ(FormatModifierName(4), QStringLiteral("Modifier 4"));
}

TEST(RecordDefaults, ModulePasswordIsASetting)
{
    test::TempHome home;
    auto ecm = Dirty<ECMStruct>();
    InitECMRecord(*ecm);
    EXPECT_EQ(+ecm->ID, 1u);
    EXPECT_EQ(+ecm->Port, 8884u);
    EXPECT_EQ(+ecm->DHCP, 1);
    EXPECT_EQ(ReadField(ecm->Password), QStringLiteral("tesvo"));
    {
        Registry registry(RegistryHive::Machine);
        ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings\\"), true));
        registry.WriteString(QStringLiteral("ECMDefaultPassword"), QStringLiteral("site-own"));
    }
    InitECMRecord(*ecm);
    EXPECT_EQ(ReadField(ecm->Password), QStringLiteral("site-own"));
}

TEST(RecordDefaults, DefaultMediaReplaceSameIds)
{
    ListStruct media(2000, sizeof(MediaStruct), 0, false);
    MediaStruct old{};
    old.ID = 1;
    WriteField(old.Name, QStringLiteral("Old cash"));
    media.AddRecord(&old);
    CreateDefaultMedia(&media);
    EXPECT_EQ(ReadField(reinterpret_cast<MediaStruct*>(media.FindRecord(1))->Name), QStringLiteral("Cash"));
    EXPECT_EQ(ReadField(reinterpret_cast<MediaStruct*>(media.FindRecord(9996))->Name), QStringLiteral("Change"));
    EXPECT_EQ(media.Count(), 7u);
}

} // namespace
} // namespace bv
