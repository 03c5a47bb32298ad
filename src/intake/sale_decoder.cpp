#include "intake/sale_decoder.h"

#include "core/activity_log.h"
#include "core/bits.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/numbers.h"
#include "core/program_context.h"
#include "core/settings_record.h"
#include "core/small_files.h"
#include "core/terminal_records.h"
#include "core/module_libraries.h"
#include "intake/clock_records.h"
#include "intake/intake_services.h"
#include "intake/priority_routing.h"
#include "platform/service_registry.h"
#include "platform/text8.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstring>

namespace bv {

TDecoderOptions DecoderOptionsFromSettings()
{
    TDecoderOptions options;
    options.Print = SystemSettings().ActivityDetail != 0;
    options.FileMode = SystemSettings().DataMode == 0;
    return options;
}

namespace {

const QString kSeparator = QStringLiteral("    --------------------------");

bool InWindow(const LoyaltyConditionStruct& c, const TimeRecord& time, const DateRecord& date)
{
    const int sale = time.Hour * 60 + time.Minute;
    const int start = c.Start[2] * 60 + c.Start[1];
    const int end = c.End[2] * 60 + c.End[1];
    if (c.StartDay == 7)
        return start <= sale && sale <= end;
    const int day = WeekdayOfDate(date.Day, date.Month, date.Year);
    const int s = c.StartDay * 1440 + start, e = c.EndDay * 1440 + end, x = day * 1440 + sale;
    if (s < e)
        return s < x && x <= e;
    return x >= s || x < e;
}

class SaleScan {
public:
    SaleScan(TStoredSale& sale, const TDecoderOptions& options) : sale_(sale), opt_(options) {}
    TSaleDecode Run();

private:
    SaleBufferBlock& Block() { return sale_.Blocks[block_]; }
    void Line(const QString& text) { d_.JournalLines << text; }
    void MoneyLine(QString text)
    {
        InsertCurrencySymbol(text);
        Line(text);
    }
    void ErrorLine(const QString& text) { LogActivity(text, {.Show = true}); }
    void HeaderLine();
    qint64 SubTotal() const { return -(d_.SaleBalance + d_.TenderTotal); }
    QDateTime SaleDateTime() const;
    quint32 ItemPriceLevel();
    qint32 LoyaltyPercentage(quint32 plu, double amount);
    void PointsForAmount(double amount);
    SaleEntry* NextEntry();

    void Dispatch(SaleEntry& e);
    void StockLine(const SaleEntry& e);
    void MovementStart(const SaleEntry& e);
    void TableEntry(SaleEntry& e);
    void PriceLevelEntry(SaleEntry& e);
    void ClerkMember(const SaleEntry& e);
    void TextStart(const SaleEntry& e);
    void Product(const SaleEntry& e);
    void TextContinuation(const SaleEntry& e);
    void TagBandCommand();
    void Media(const SaleEntry& e);
    void TagBandTopUp(qint32 amount);
    void LevyButton(const SaleEntry& e);
    void LoyaltyEntry(const SaleEntry& e);
    void ClockEvent(SaleEntry& e);
    void KitchenCopy(const SaleBufferBlock& b, bool last);
    void ClockIn(SaleEntry& e, qint32 c, qint32 job);
    void ClockOut(SaleEntry& e, qint32 c, quint16 s);
    void Report(quint16 s, qint32 c, quint16 requester);
    void Finish();

    TStoredSale& sale_;
    TDecoderOptions opt_;
    TSaleDecode d_;
    int block_ = 0;
    int entry_ = 0;
    int saleEntry_ = -1;
    bool headerPending_ = true;
    bool stockMode_ = false;
    quint32 movementRef_ = 0;
    quint32 priceLevel_ = 0, oneShot_ = 0;
    double drinks_ = 0;
    qint32 clerkForRows_ = 0;
    quint8 memberFlag_ = 0;
    float table_ = 0;
    bool accountPending_ = false;
    const AreaStruct* area_ = nullptr;
    // The text of a text product and what it is for.
    quint32 textExpected_ = 0, textTaken_ = 0;
    QByteArray lineBuffer_;
    EntryTextKind textKind_ = EntryTextKind::Plain;
    QByteArray tagIdText_, tagAmountText_;
    std::optional<TSaleItemRow> pendingItem_;
};

void SaleScan::HeaderLine()
{
    const bool yearFirst = UseYearFirstDates();
    Line(QString::asprintf("%s %hu (%s), %.2hu:%.2hu, %.2hu-%.2hu-%.4hu", "Sale#", Block().SaleID,
                           ToWin1252(sale_.TerminalName).constData(), d_.Time.Hour, d_.Time.Minute,
                           yearFirst ? d_.Date.Month : d_.Date.Day, yearFirst ? d_.Date.Day : d_.Date.Month,
                           d_.Date.Year));
    headerPending_ = false;
}

QDateTime SaleScan::SaleDateTime() const
{
    const QDate date(d_.Date.Year, d_.Date.Month, d_.Date.Day);
    const QTime time(d_.Time.Hour, d_.Time.Minute, d_.Time.Second);
    return date.isValid() && time.isValid() ? QDateTime(date, time) : CoreNow();
}

quint32 SaleScan::ItemPriceLevel()
{
    if (oneShot_ == 0)
        return priceLevel_;
    const quint32 level = oneShot_;
    oneShot_ = 0;
    return level;
}

qint32 SaleScan::LoyaltyPercentage(quint32 plu, double amount)
{
    quint32 category = 0;
    if (const auto* p = reinterpret_cast<const ProdStruct*>(GetListRecord(plu, Tables().Products)); p && p->ID != 0)
        category = p->Category;
    qint32 percentage = 0;
    bool any = false;
    quint32 cursor = 0;
    while (const char* r = NextRecordPtr(cursor, Tables().LoyaltyConditions)) {
        const auto* c = reinterpret_cast<const LoyaltyConditionStruct*>(r);
        const auto includes = [](const quint8* map, quint32 n) {
            return TestFlagBit(0, map) || (n < 2040 && TestFlagBit(int(n), map));
        };
        if (c->ID == 0 || !includes(c->Categories, category) || !includes(c->Locations, d_.LocationID) ||
            !includes(c->MemberTypes, memberFlag_) || !InWindow(*c, d_.Time, d_.Date))
            continue;
        percentage += c->Points;
        any = true;
    }
    if (!any)
        percentage = 100;
    if (percentage != 100 && saleEntry_ >= 0) {
        SaleEntry& slot = d_.Adjustments[std::size_t(saleEntry_)];
        slot.Code = SaleCode::Rate;
        slot.Word = quint16(percentage);
    }
    d_.LoyaltyBase -= percentage * 0.01 * amount;
    return percentage;
}

void SaleScan::PointsForAmount(double amount)
{
    const quint16 p = SystemSettings().LoyaltyPointValue;
    SaleEntry& slot = d_.Adjustments[std::size_t(saleEntry_)];
    if (slot.Code != SaleCode::Rate)
        slot.Word = 100;
    slot.Code = SaleCode::Rate;
    slot.Value = p;
    double y = p * 0.1 == 0 ? amount * 0.01 : amount / (p * 0.1);
    y = y > 0 ? std::ceil(y) : std::floor(y);
    d_.StoredValueBase += y * 100;
}

// The entry after the current one, in this block or the first of the next; null at the end.
SaleEntry* SaleScan::NextEntry()
{
    if (entry_ + 1 < EntryCount(Block())) {
        ++entry_;
    } else {
        if (block_ + 1 >= int(sale_.Blocks.size()))
            return nullptr;
        ++block_;
        entry_ = 0;
        if (EntryCount(Block()) == 0)
            return nullptr;
    }
    ++saleEntry_;
    return &Block().Entries[entry_];
}

TSaleDecode SaleScan::Run()
{
    const int blocks = int(sale_.Blocks.size());
    d_.Adjustments.assign(std::size_t(blocks + 1) * 31, SaleEntry{});
    d_.LocationID = sale_.LocationID;
    if (blocks == 0)
        return d_;
    const SaleBufferBlock& last = sale_.Blocks.back();
    if (EntryCount(last) != 0) {
        switch (last.Entries[EntryCount(last) - 1].Word) {
        case 0xFE01: d_.SaleKind = 1; break;
        case 0xFE02: d_.SaleKind = 3; break;
        case 0xFE03: d_.SaleKind = 2; break;
        default: break;
        }
    }
    if (last.Location != 0)
        d_.LocationID = last.Location;
    area_ = FindArea(d_.LocationID);
    d_.PriceLevels = LocationPriceLevels(area_);

    for (block_ = 0; block_ < blocks; ++block_) {
        SaleBufferBlock& b = Block();
        if (block_ == 0) {
            if (b.Entries[1].Code == SaleCode::DateTime)
                std::swap(b.Entries[0], b.Entries[1]);
            if (b.Entries[0].Code != SaleCode::DateTime) {
                GetDateNow(d_.Date);
                GetTimeNow(d_.Time);
                if (headerPending_ && opt_.Print)
                    HeaderLine();
            }
        }
        if (b.Count > 31)
            LogActivity(QString::asprintf("To many items %hu", quint16(b.Count)));
        KitchenCopy(b, block_ + 1 == blocks);
        const int startBlock = block_;
        for (entry_ = 0; block_ == startBlock && entry_ < EntryCount(Block()); ++entry_) {
            ++saleEntry_;
            SaleEntry& e = Block().Entries[entry_];
            if (stockMode_)
                StockLine(e);
            else
                Dispatch(e);
        }
        // A levy record that ran into the next block went on with that block.
        if (block_ != startBlock) {
            for (; entry_ < EntryCount(Block()); ++entry_) {
                ++saleEntry_;
                SaleEntry& e = Block().Entries[entry_];
                if (stockMode_)
                    StockLine(e);
                else
                    Dispatch(e);
            }
        }
    }
    block_ = blocks - 1;
    Finish();
    d_.Complete = true;
    return d_;
}

void SaleScan::Dispatch(SaleEntry& e)
{
    switch (e.Code) {
    case SaleCode::MovementParameter:
        if (e.Word == 0)
            movementRef_ = e.Value;
        return;
    case SaleCode::MovementStart: MovementStart(e); return;
    case SaleCode::Loyalty: LoyaltyEntry(e); return;
    case SaleCode::Media: Media(e); return;
    case SaleCode::TillAction: ClockEvent(e); return;
    case 0xFFF2: return;
    case SaleCode::Table: TableEntry(e); return;
    case SaleCode::PriceLevel: PriceLevelEntry(e); return;
    case SaleCode::DateTime:
        UnpackTerminalDateTime(d_.Time, d_.Date, e.Code | (quint32(e.Word) << 16), e.Value);
        if (opt_.Print && headerPending_)
            HeaderLine();
        return;
    case SaleCode::ClerkMember: ClerkMember(e); return;
    case SaleCode::LevyButton: LevyButton(e); return;
    case SaleCode::TextStart: TextStart(e); return;
    default:
        if (e.Code >= SaleCode::Rate)
            return;
        if (textTaken_ < textExpected_)
            TextContinuation(e);
        else
            Product(e);
    }
}

void SaleScan::MovementStart(const SaleEntry& e)
{
    stockMode_ = true;
    d_.SaleKind = 6;
    d_.StockText += QString::asprintf("31, %hu, %u, %hu, %hu, %u, %i, %hu, %hu, %hu, %hu, %hu, %hu", Block().SaleID,
                                      unsigned(e.Word & 0xFF), quint16(e.Value & 0xFFFF), quint16(e.Value >> 16),
                                      (e.Word >> 8) == 0 ? 1u : 0u, qint32(movementRef_), d_.Date.Year,
                                      d_.Date.Month, d_.Date.Day, d_.Time.Hour, d_.Time.Minute, d_.Time.Second);
}

void SaleScan::StockLine(const SaleEntry& e)
{
    quint32 stockId;
    std::memcpy(&stockId, &e, 4);
    d_.StockText += QString::asprintf("32, %u, %.2f, %d\r\n", stockId, double(qint32(e.Value)), 1);
}

void SaleScan::TableEntry(SaleEntry& e)
{
    e.Code = SaleCode::TableDone;
    d_.HasTable = true;
    const bool indexing = SystemSettings().TableIndexing != 0;
    table_ = indexing ? float(e.Word) * 0.1f : float(e.Word);
    d_.Header.TableID = QString::asprintf("%.15g", double(table_));
    if (opt_.Print)
        Line(QString::asprintf(indexing ? "%s %.1f" : "%s %.0f", "Table", double(table_)));
}

void SaleScan::PriceLevelEntry(SaleEntry& e)
{
    const quint32 v = e.Word;
    const quint32 remap = IndexToDepartmentKeyCode(v, d_.PriceLevels);
    if (remap != v) {
        e.Word = quint16(remap);
    }
    if (v < 100) {
        TillStruct* till = nullptr;
        if (!FindTerminalRecord(till, Block().TerminalID, Tables().Terminals))
            return;
        priceLevel_ = remap % 1000;
        oneShot_ = 0;
        till->PriceLevel = quint8(priceLevel_);
    } else if (v < 200) {
        priceLevel_ = remap % 1000;
        oneShot_ = 0;
    } else {
        oneShot_ = remap % 1000;
    }
}

void SaleScan::ClerkMember(const SaleEntry& e)
{
    if (e.Value != 0 && d_.MemberNumber == 0) {
        d_.MemberNumber = e.Value & 0x7FFFFFFF;
        if (d_.MemberNumber != 0)
            memberFlag_ = MemberFlag(d_.MemberNumber);
    }
    if (d_.SaleClerk == 0) {
        clerkForRows_ = e.Word;
        if (e.Word != 0)
            d_.SaleClerk = e.Word;
    }
}

void SaleScan::TextStart(const SaleEntry& e)
{
    const quint16 plu = e.Word;
    bool indent = false;
    const QString name = TagLineText(area_, drinks_, plu, 1.0f, indent);
    d_.Quantities.push_back({1.0f, plu, d_.LocationID, QString()});
    TSaleItemRow row;
    row.PLU = plu;
    row.Quantity = 1;
    row.LinePrice = 0;
    row.ClerkID = clerkForRows_;
    row.PriceLevel = ItemPriceLevel();
    row.LoyaltyMultiplier = 100;
    pendingItem_ = row;
    lineBuffer_ = ToWin1252(QString::asprintf("    %-16s ", ToWin1252(name).constData()));
    textExpected_ = 16;
    textTaken_ = 0;
    textKind_ = TextKindOfPLU(plu);
    if (textKind_ == EntryTextKind::TagBandId) {
        tagIdText_.clear();
        tagAmountText_.clear();
    } else if (textKind_ == EntryTextKind::TagBandAmount) {
        tagAmountText_.clear();
    }
}

void SaleScan::TextContinuation(const SaleEntry& e)
{
    const quint32 n = std::min<quint32>(8, textExpected_ - textTaken_);
    const char* bytes = reinterpret_cast<const char*>(&e);
    const QByteArray chunk(bytes, qsizetype(strnlen(bytes, n)));
    lineBuffer_ += chunk;
    if (textKind_ == EntryTextKind::TagBandId)
        tagIdText_ += chunk;
    else if (textKind_ == EntryTextKind::TagBandAmount)
        tagAmountText_ += chunk;
    textTaken_ += 8;
    if (textTaken_ < textExpected_)
        return;
    // The text is the tail of the line; a card number never leaves here in the clear.
    const qsizetype head = std::max<qsizetype>(0, lineBuffer_.size() - qsizetype(textExpected_));
    const QString text = JournalSafeText(textKind_, FromWin1252(lineBuffer_.mid(head)));
    lineBuffer_ = lineBuffer_.left(head) + ToWin1252(text);
    if (pendingItem_) {
        pendingItem_->StringPLU = text;
        d_.Items.push_back(*pendingItem_);
        pendingItem_.reset();
    }
    if (!d_.Quantities.empty())
        d_.Quantities.back().Text = text;
    if (opt_.Print)
        Line(FromWin1252(lineBuffer_));
    const EntryTextKind kind = textKind_;
    textKind_ = EntryTextKind::Plain;
    textExpected_ = textTaken_ = 0;
    if (kind == EntryTextKind::TagBandId)
        TagBandCommand();
}

void SaleScan::TagBandCommand()
{
    const QString text = FromWin1252(tagIdText_);
    const QChar command = text.isEmpty() ? QChar() : text[0];
    if (!QStringLiteral("ymcx!").contains(command) || command.isNull())
        return; // not a command: the text is a top-up's tag band
    QString description = text.mid(1);
    while (!description.isEmpty() && description.front() <= QLatin1Char(' '))
        description.remove(0, 1);
    while (!description.isEmpty() && description.back() <= QLatin1Char(' '))
        description.chop(1);
    if (description.isEmpty()) {
        // No tag names no band: never apply the command to whichever band has an empty name.
        LogActivity(QStringLiteral("Tag-band command %1 without a tag not applied, terminal %2")
                        .arg(command)
                        .arg(Block().TerminalID));
        tagIdText_.clear();
        return;
    }
    const QDateTime when = SaleDateTime();
    TTagBandChange change;
    change.Command = command;
    change.Description = description;
    change.When = when;
    TTagBandListRow& row = change.NewRow;
    row.TagDescription = row.Name = description;
    row.DateAdded = when;
    QChar history;
    switch (command.toLatin1()) {
    case 'y':
        row.Reason = QStringLiteral("New Tag"), row.Code = QStringLiteral("A"), row.Handled = 1, row.IsBlacklisted = 1;
        history = QLatin1Char('Y');
        break;
    case 'm':
        row.Reason = QStringLiteral("Price level change"), row.Code = QStringLiteral("M"), row.Handled = 1;
        history = QLatin1Char('M');
        break;
    case 'c':
    case 'x':
        row.Reason = QStringLiteral("Zapped"), row.Code = QStringLiteral("T"), row.Handled = 1, row.IsBlacklisted = 1;
        row.ZappedDate = when;
        history = command.toUpper();
        break;
    default: // '!'
        row.Reason = QStringLiteral("Failed write"), row.Code = QStringLiteral("F"), row.IsBlacklisted = 1;
        row.ZappedDate = when;
        history = QLatin1Char('?');
        break;
    }
    d_.TagBands.push_back(change);
    TTagBandHistoryRow h;
    h.Description = description;
    h.Code = history;
    h.DateAdded = when;
    d_.TagBandHistory.push_back(h);
    if (command == QLatin1Char('y') || command == QLatin1Char('!'))
        FlagTillsForLevyUpdate(Tables().Terminals);
    tagIdText_.clear();
}

void SaleScan::Product(const SaleEntry& e)
{
    const qint32 price = qint32(e.Value);
    const qint64 amount = qint64(ScaledQuantityTimes(e.Word, price));
    d_.SaleBalance -= amount;
    const double quantity = ScaledValueToDouble(e.Word, price);
    bool indent = false;
    const QString name = TagLineText(area_, drinks_, e.Code, float(quantity), indent);
    const qint32 multiplier = LoyaltyPercentage(e.Code, double(amount));
    d_.Quantities.push_back({float(quantity), e.Code, d_.LocationID, QString()});
    TSaleItemRow row;
    row.PLU = e.Code;
    row.Quantity = RoundHalfUp(quantity * 100) / 100.0; // the column keeps two decimals
    row.LinePrice = amount;
    row.ClerkID = clerkForRows_;
    row.PriceLevel = ItemPriceLevel();
    row.LoyaltyMultiplier = multiplier;
    d_.Items.push_back(row);
    if (!opt_.Print)
        return;
    const QByteArray n = ToWin1252(name);
    if (indent && price == 0) {
        Line(QString::asprintf(e.Word == 1 ? "     %-16s" : "    %-16s", n.constData()));
    } else if (e.Word == 1) {
        MoneyLine(QString::asprintf(indent ? "     %-16s" : "    %-16s ", n.constData()) + Hundredths(price, 9));
    } else {
        Line(QString::asprintf("    %-16s", n.constData()));
        MoneyLine(QString::asprintf("    %5g @", quantity) + Hundredths(price).leftJustified(9) + QLatin1Char(' ') +
                  Hundredths(amount, 9));
    }
}

void SaleScan::Media(const SaleEntry& e)
{
    const quint16 m = e.Word;
    const qint32 a = qint32(e.Value);
    headerPending_ = true;
    if (m == 0xFFF5 || m == 0xFFF6)
        d_.MemberTenderTotal += a;
    if (m == 0xFFFA || m == 0xFFFE)
        return;
    if (m == 0xFFFF) {
        d_.AccountNumber = e.Value;
        accountPending_ = true;
        return;
    }
    const auto nameLine = [&](quint32 id, qint64 amount) {
        if (opt_.Print)
            MoneyLine(QString::asprintf("    %-16s ", ToWin1252(MediaNameText(id)).constData()) + Hundredths(amount, 9));
    };
    const auto subTotal = [&] {
        if (!opt_.Print)
            return;
        Line(kSeparator);
        MoneyLine(QStringLiteral("    Sub-Total        ") + Hundredths(SubTotal(), 9));
    };
    if (m == 0xFFFD || m == 9998 || m == 0) {
        nameLine(m, -qint64(a));
        d_.SaleBalance += a;
        if (m == 0 || (m == 0xFFFD && d_.LoyaltyBase != 0))
            LoyaltyPercentage(0, a);
        d_.Media.push_back({m == 0 ? 9995u : m, a});
        return;
    }
    if (m >= 0xFFD0 && m <= 0xFFD7) {
        subTotal();
        nameLine(m, -qint64(a));
        d_.SaleBalance += a;
        LoyaltyPercentage(0, a);
        d_.Media.push_back({m, a});
        return;
    }
    if (m >= 0xFFD8 && m <= 0xFFDF) {
        if (opt_.Print)
            MoneyLine(QString::asprintf("   {%-16s ", ToWin1252(MediaNameText(m)).constData()) + Hundredths(-qint64(a), 9) +
                      QLatin1Char('}'));
        d_.Media.push_back({m, a});
        return;
    }
    if (m == 9988 || m == 9989)
        TagBandTopUp(a);
    if (m == 0xFFF9)
        PointsForAmount(a);
    if (accountPending_) {
        if (opt_.Print)
            Line(QStringLiteral("    Account Payment:"));
        d_.TenderTotal += a;
        accountPending_ = false;
    } else {
        subTotal();
        if (m != 100)
            d_.TenderTotal += a;
    }
    nameLine(m, a);
    d_.Media.push_back({m, a});
}

void SaleScan::TagBandTopUp(qint32 amount)
{
    const QDateTime when = SaleDateTime();
    const QString description = FromWin1252(tagIdText_).trimmed();
    if (description.isEmpty()) {
        LogActivity(QStringLiteral("Tag-band charge without a tag not applied, terminal %1").arg(Block().TerminalID));
        return;
    }
    TTagBandChange change;
    change.Description = description;
    change.When = when;
    TTagBandListRow& row = change.NewRow;
    row.TagDescription = row.Name = description;
    row.DateAdded = when;
    row.Handled = 1;
    row.Code = QStringLiteral("A");
    row.Reason = QStringLiteral("New Tag");
    d_.TagBands.push_back(change);
    TTagBandHistoryRow h;
    h.Description = description;
    h.Code = QLatin1Char('S');
    h.ChargeAmount = amount * 0.01;
    h.DateAdded = when;
    // "%lf %lu" from the first digit on, read in the C locale whatever the program's.
    static const QRegularExpression amountAndCount(QStringLiteral("^([0-9]+(?:\\.[0-9]*)?)(?:\\s+([0-9]+))?"));
    const QString text = FromWin1252(tagAmountText_);
    const qsizetype first = text.indexOf(QRegularExpression(QStringLiteral("[0-9]")));
    const QRegularExpressionMatch m = amountAndCount.match(text.mid(std::max<qsizetype>(first, 0)));
    const double after = m.hasMatch() ? QLocale::c().toDouble(m.captured(1)) : 0;
    const unsigned long count = m.hasMatch() ? m.captured(2).toULong() : 0;
    h.AmountAfter = after;
    h.TagBandCount = quint32(count);
    d_.TagBandHistory.push_back(h);
}

void SaleScan::LevyButton(const SaleEntry& first)
{
    const quint16 key = first.Word;
    const qint32 balance = qint32(first.Value);
    const SaleEntry* second = NextEntry();
    if (!second)
        return;
    const quint16 s = second->Word;
    const quint32 number = second->Value;
    const quint16 levy = s >= 0xFFE0 && s <= 0xFFE6 ? s - 0xFFE0 : s >= 0xFFE7 && s <= 0xFFEB ? s - 0xFFE7 : s;
    if (opt_.Print) {
        if (s == 0xFFEF) {
            Line(QStringLiteral("    Cancelled Button: %1").arg(number));
        } else if (s == 0xFFEE) {
            Line(QStringLiteral("    Unverified Update: %1").arg(number));
        } else {
            if (s >= 0xFFE0 && s <= 0xFFE6) {
                Line(kSeparator);
                MoneyLine(QStringLiteral("    Levy Charge:     ") + Hundredths(SubTotal(), 9));
                Line(QString());
                Line(QStringLiteral("    Button Number: %1").arg(number));
            } else {
                Line(QStringLiteral("    Button Update: %1").arg(number));
            }
            Line(QStringLiteral("    Levy Number:   %1").arg(levy));
            Line(QStringLiteral("    Levy Balance:  ") + Hundredths(balance, 11));
        }
    }
    RemoveFileRecord(number, levy, key, Tables().Terminals, nullptr, true);
}

void SaleScan::LoyaltyEntry(const SaleEntry& e)
{
    // Printed whatever the print flag.
    if (e.Word == 0xFFFF)
        Line(QString::asprintf("%s %13i", "    Loyalty Points:  ", qint32(e.Value)));
    else if (e.Word == 0xFFFE)
        Line(QString::asprintf("%s %13i", "    Loyalty Balance:", qint32(e.Value)));
}

void SaleScan::KitchenCopy(const SaleBufferBlock& b, bool last)
{
    // In database mode the import has handed the blocks over; a decode for the rows only
    // hands nothing.
    if (!opt_.FileMode)
        return;
    TillStruct* till = nullptr;
    if (!FindTerminalRecord(till, b.TerminalID, Tables().Terminals) || till->KitchenMode == 0)
        return;
    KMSendSale(b.TerminalID, reinterpret_cast<const char*>(&b) + offsetof(SaleBufferBlock, SaleID),
               qint32(sale_.Blocks.size()) * kSaleEntriesPerBlock, last, 1, last, 0, 0, quint16(table_));
}

void SaleScan::ClockEvent(SaleEntry& e)
{
    if (!opt_.FileMode)
        return;
    const quint16 s = e.Word;
    const qint32 v = qint32(e.Value);
    const qint32 c = v % 60001;
    const quint16 till = Block().TerminalID;
    if (s == 0xFFFC || s == 0xFFFB) {
        e.Value = KeypadKeyParameter(e.Value, till);
        if (opt_.Print)
            Line(s == 0xFFFC ? QStringLiteral("    Log On") : QStringLiteral("    Log Off"));
    } else if (s == 0xBA2B) {
        if (IKitchenOption* option = Services().Get<IKitchenOption>())
            option->SendKitchenOption(till);
        else
            LogActivity(QStringLiteral("Kitchen monitor option not handled, terminal %1").arg(till));
    } else if (s == 0x4D72) {
        if (c <= 0 || c > 60000)
            SendPagerMessage(till, QStringLiteral("Invalid clerk id: %1").arg(c));
        else
            SendTerminalTextLine(till, 2, quint32(c), QStringLiteral("Enter Job Code?"));
    } else if (s == 0xFFF9 || (s >= 0xFE01 && s <= 0xFEFF)) {
        ClockIn(e, c, s == 0xFFF9 ? 0 : s - 0xFE00);
    } else if (s == 0xFFFA || s == 0xFFCF || s == 0xFFCE) {
        ClockOut(e, c, s);
    } else if (s == 0xFFEF || s == 0xFFEE || s == 0xFFED) {
        const quint8 kind = quint8(0xFFEF - s);
        AppendClockRecord(kind, d_.Time, d_.Date, kind == 2 ? 0 : quint16(c));
    } else if (s >= 0xFFD0 && s <= 0xFFEC) {
        Report(s, c, d_.SaleClerk);
    } else if (s >= 0xFD01 && s <= 0xFDFF) {
        // nothing
    } else {
        RoutePriorityMessage(s, till, &d_.Time, &d_.Date, d_.LocationID, d_.SaleClerk, nullptr);
    }
}

void SaleScan::ClockIn(SaleEntry& e, qint32 c, qint32 job)
{
    d_.HasClockIn = true;
    const quint16 till = Block().TerminalID;
    const qint32 v = qint32(e.Value);
    const qint32 result = InsertClerkClockData(0, job, d_.Time, d_.Date, quint16(c), d_.LocationID, till);
    if (result == ClockAccepted) {
        SendPagerMessage(till, QStringLiteral("Successful"));
    } else if (result == ClockRefused) {
        SendPagerMessage(till, QStringLiteral("Already clocked in!"));
        ErrorLine(QStringLiteral("Already clocked in, clerk %1").arg(v));
        if (!opt_.KeepRejected)
            e.Value = 0;
    } else if (result != ClockNotHandled) {
        SendPagerMessage(till, QStringLiteral("Invalid clerk!"));
        ErrorLine(QStringLiteral("Invalid clerk, clerk %1").arg(v));
    }
    if (opt_.Print) {
        Line(QStringLiteral("  Clock In"));
        Line(QString::asprintf("    %-16s (%hu)", ToWin1252(ClerkNameLookup(quint16(v))).constData(), quint16(v)));
    }
}

void SaleScan::ClockOut(SaleEntry& e, qint32 c, quint16 s)
{
    d_.HasClockOut = true;
    const quint16 till = Block().TerminalID;
    const qint32 v = qint32(e.Value);
    const qint32 result = InsertClerkClockData(1, 0, d_.Time, d_.Date, quint16(c), d_.LocationID, till);
    if (result == ClockRefused) {
        SendPagerMessage(till, QStringLiteral("Not currently clocked in!"));
        ErrorLine(QStringLiteral("No Clock Out: Not currently clocked in, clerk %1").arg(v));
        if (!opt_.KeepRejected)
            e.Value = 0;
    } else if (result != ClockAccepted && result != ClockNotHandled) {
        SendPagerMessage(till, QStringLiteral("Invalid clerk!"));
        ErrorLine(QStringLiteral("No Clock Out: Invalid clerk, clerk %1").arg(v));
    } else if (result == ClockAccepted && s == 0xFFCF && ClerkHasShiftTakings(quint16(c))) {
        SendTerminalTextLine(till, 0, quint32(c), QStringLiteral("Enter Cash Tips?"));
    } else if (result == ClockAccepted && s != 0xFFFA) {
        // The shift ends a second after the sale, so the clock-off follows the clerk's last sale.
        if (++d_.Time.Second > 59) {
            d_.Time.Second = 0;
            if (++d_.Time.Minute > 59) {
                d_.Time.Minute = 0;
                if (++d_.Time.Hour > 23) {
                    d_.Time.Hour = 0;
                    NextDay(d_.Date);
                }
            }
        }
        SendPagerMessage(till, QStringLiteral("Successful"));
        AppendClockRecord(0, d_.Time, d_.Date, quint16(c));
        Report(s, c, quint16(c));
    }
    if (opt_.Print) {
        Line(QStringLiteral("  Clock Out"));
        Line(QString::asprintf("    %-16s (%hu)", ToWin1252(ClerkNameLookup(quint16(v))).constData(), quint16(v)));
    }
}

void SaleScan::Report(quint16 s, qint32 c, quint16 requester)
{
    TReportRequest request;
    request.Requester = requester;
    request.Time = d_.Time;
    request.Date = d_.Date;
    request.Clerk = c;
    request.Terminal = Block().TerminalID;
    if (s >= 0xFFD0 && s <= 0xFFD4) {
        static const quint8 kinds[] = {3, 3, 2, 1, 0};
        request.TimeAttendance = true;
        request.Kind = kinds[s - 0xFFD0];
    } else if (s < 0xFFCE) {
        // Not a report code (a plain clock-off): nothing to ask for.
        return;
    } else if (s == 0xFFCF || s == 0xFFCE) {
        request.DayStartToday = false;
        request.PreviousShift = true;
        request.Kind = s == 0xFFCF ? 6 : 7;
    } else {
        static const quint8 kinds[] = {4, 5, 2, 3, 1, 0};
        const int i = s - 0xFFD5;
        request.DayStartToday = (i / 6) % 2 == 0;
        request.PreviousShift = i < 12;
        request.Kind = kinds[i % 6];
    }
    if (IReportRequests* reports = Services().Get<IReportRequests>())
        reports->StartReport(request);
    else
        LogActivity(QStringLiteral("Report request %1 not handled, terminal %2").arg(s).arg(request.Terminal));
}

void SaleScan::Finish()
{
    const quint16 saleId = Block().SaleID;
    const quint16 terminal = Block().TerminalID;
    if (drinks_ != 0)
        d_.DrinkLog = TDrinkLogUpdate{saleId, terminal, drinks_};
    const qint64 paid = d_.SaleBalance + d_.TenderTotal;
    if (opt_.Print && d_.AccountNumber == 0 && paid > 0) {
        Line(kSeparator);
        MoneyLine(QStringLiteral("    Change:          ") + Hundredths(paid, 9));
    }
    if (d_.AccountNumber != 0) {
        d_.Header.AccountID = d_.AccountNumber;
        if (paid != 0) {
            if (opt_.Print) {
                Line(kSeparator);
                MoneyLine(QStringLiteral("    Account Charge:  ") + Hundredths(-paid, 9));
                Line(QString());
            }
            d_.Media.push_back({65535, -paid});
        }
        const auto* account = reinterpret_cast<const CustomerStruct*>(CustomerRecordByNumber(d_.AccountNumber));
        d_.AccountBalance = account ? account->Balance : 0;
        if (opt_.Print)
            Line(account ? QString::asprintf("    %-16s", ReadField(account->Name).toLatin1().constData())
                         : QStringLiteral("    Third party account#%1").arg(d_.AccountNumber));
        LogActivity(QStringLiteral("Acc #%1 balance %2").arg(d_.AccountNumber).arg(d_.AccountBalance));
        if (opt_.Print && d_.AccountNumber != d_.MemberNumber)
            Line(QStringLiteral("    Account Number %1").arg(d_.AccountNumber));
        d_.Media.push_back({9996, 0});
    } else {
        d_.Media.push_back({9996, -paid});
    }
    if (d_.MemberNumber != 0) {
        d_.Header.MemberID = d_.MemberNumber;
        const double base = d_.StoredValueBase != 0 ? d_.StoredValueBase : d_.LoyaltyBase;
        d_.Header.AwardedPoints = RoundHalfUp(-base) / 100.0;
        if (opt_.Print)
            Line(QString());
        const auto* member = reinterpret_cast<const CustomerStruct*>(CustomerRecordByNumber(d_.MemberNumber));
        if (member) {
            d_.MemberPoints[0] = qint32(member->Points);
            d_.MemberPoints[1] = member->Balance;
            if (opt_.Print)
                Line(QString::asprintf("    %-16s", ReadField(member->Name).toLatin1().constData()));
            LogActivity(QString::asprintf("Mem #%u points %.2f, balance %.2f", d_.MemberNumber, member->Points,
                                          member->Balance * 0.01));
        } else {
            if (opt_.Print)
                Line(QStringLiteral("    Unknown"));
            d_.Header.AwardedPoints = 0;
            d_.LoyaltyBase = d_.StoredValueBase = 0;
        }
        if (opt_.Print)
            Line(QStringLiteral("    Loyalty Number %1").arg(d_.MemberNumber));
    }
    if (d_.SaleClerk != 0) {
        d_.Header.ClerkID = d_.SaleClerk;
        if (opt_.Print) {
            Line(QString());
            Line(QString::asprintf("    %-16s (%hu)", ToWin1252(ClerkNameLookup(d_.SaleClerk)).constData(),
                                   d_.SaleClerk));
        }
    }
    d_.Header.DateTime = SaleDateTime();
    d_.Header.SaleID = saleId;
    d_.Header.TillID = terminal;
    d_.Header.LocationID = d_.LocationID;
    d_.Header.PLV = priceLevel_;
    d_.Header.PreviousBalance = d_.AccountBalance;
}

} // namespace

TSaleDecode ScanSaleInfo(TStoredSale& sale, const TDecoderOptions& options)
{
    SaleScan scan(sale, options);
    return scan.Run();
}

} // namespace bv
