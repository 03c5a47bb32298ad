#include "intake/journal_make.h"

#include "core/bits.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/numbers.h"
#include "core/settings_record.h"
#include "intake/clock_records.h"
#include "platform/text8.h"

#include <cstring>

namespace bv {

namespace {

QByteArray Text(const QString& text)
{
    return ToWin1252(text);
}

// Tax k (1-4) applies to the product at the level.
QString TaxFlags(quint16 plu, quint32 level)
{
    QString flags;
    const auto* product = reinterpret_cast<const ProdStruct*>(GetListRecord(plu, Tables().Products));
    for (quint32 k = 1; k <= 4; ++k) {
        const auto* tax = reinterpret_cast<const TaxStruct*>(GetListRecord(k, Tables().Taxes));
        bool applies = tax && tax->Active != 0 && product && product->ID != 0;
        if (applies) {
            applies = std::find(std::begin(tax->PriceLevels), std::end(tax->PriceLevels), quint8(level)) !=
                      std::end(tax->PriceLevels);
            applies = applies && (TestFlagBit(0, tax->Categories) ||
                                  (product->Category < 256 && TestFlagBit(product->Category, tax->Categories)));
        }
        flags += applies ? QLatin1Char('1') : QLatin1Char('0');
    }
    return flags;
}

class BlockWriter {
public:
    BlockWriter(const PriceLevelList& levels, QByteArray& journal, const TJournalRange& range, TJournalState& s)
        : levels_(levels), out_(journal), range_(range), s_(s)
    {
    }
    void Run(const SaleEntry& saleStart, SaleEntry& saleDate, const SaleEntry& saleEnd, SaleEntry* entries,
             int count, const SaleEntry* following);

private:
    void Write(const QString& line) { out_ += Text(line); }
    bool InRange() const
    {
        return IsWithinDateTimeRange(s_.Time, s_.Date, range_.EndTime, range_.EndDate, range_.StartTime,
                                     range_.StartDate);
    }
    void HeaderLine();
    void CompleteAccountLine();
    void AccountChange(quint32 account, qint64 amount);
    void PriceLevel(const SaleEntry& e);
    void TextBytes(const SaleEntry& e);
    void Product(const SaleEntry& e);
    void Media(SaleEntry& e);
    void Levy(const SaleEntry& first, const SaleEntry& second);
    void Clock(const SaleEntry& e);

    const PriceLevelList& levels_;
    QByteArray& out_;
    const TJournalRange& range_;
    TJournalState& s_;
    bool headerDue_ = true;
    quint32 clerk_ = 0;
    qint32 loyaltyPoints_ = 0;
    quint32 priceLevel_ = 0, nextLevel_ = 0;
};

void BlockWriter::HeaderLine()
{
    QString line = QString::asprintf("%c, %hu, %u, %2hu, %2hu, %.2hu, %.2hu, %4hu, %hu", 'H', s_.Terminal, s_.SaleID,
                                     s_.Time.Hour, s_.Time.Minute, s_.Date.Day, s_.Date.Month, s_.Date.Year,
                                     s_.Location);
    if (SystemSettings().SaleTimeSeconds)
        line += QString::asprintf(", %2hu", s_.Time.Second);
    Write(line + QLatin1Char('\n'));
}

void BlockWriter::CompleteAccountLine()
{
    if (!s_.AccountPending || s_.RunningTotal == 0)
        return;
    out_ += s_.AccountLine + Text(QStringLiteral(", %1\n").arg(Hundredths(s_.RunningTotal)));
    s_.AccountPending = false;
}

void BlockWriter::AccountChange(quint32 account, qint64 amount)
{
    s_.AccountChanges.push_back({s_.Time, s_.Date, s_.Location, clerk_, quint16(s_.SaleID), account, amount});
}

void BlockWriter::PriceLevel(const SaleEntry& e)
{
    const quint32 v = e.Word;
    const quint32 h = v / 1000;
    const quint32 c = v % 1000;
    quint32 level = c;
    if (c >= 501 && c <= 520) {
        const auto* type = reinterpret_cast<const DiscountTypeStruct*>(GetListRecord(c - 500, Tables().DiscountTypes));
        level = type && type->ID != 0 ? type->PriceLevel : 1;
    }
    const qint32 index = KeyCodeToIndex(qint32(c), levels_) + qint32(100 * h);
    Write(QString::asprintf("%c, %u, %uE\n", 'P', quint32(index), level));
    if (h == 2) {
        nextLevel_ = level;
    } else {
        priceLevel_ = level;
        nextLevel_ = 0;
    }
}

void BlockWriter::TextBytes(const SaleEntry& e)
{
    const quint32 n = std::min<quint32>(8, s_.TextAnnounced - s_.TextWritten);
    const char* bytes = reinterpret_cast<const char*>(&e);
    s_.TextBytes += QByteArray(bytes, qsizetype(strnlen(bytes, n)));
    s_.TextWritten += 8;
    if (s_.TextWritten < s_.TextAnnounced)
        return;
    // Card numbers are masked and expiry texts hidden before the text reaches a file.
    const EntryTextKind kind = TextKindOfPLU(s_.TextPLU);
    out_ += Text(JournalSafeText(kind, FromWin1252(s_.TextBytes))) + "\n";
    s_.TextBytes.clear();
}

void BlockWriter::Product(const SaleEntry& e)
{
    const qint32 price = qint32(e.Value);
    const qint64 amount = qint64(ScaledQuantityTimes(e.Word, price));
    const double quantity = ScaledValueToDouble(e.Word, 1);
    QString line = QString::asprintf(price < 0 ? "%c, %hu, -%g, " : "%c, %hu, %g, ", 'I', e.Code, quantity) +
                   Hundredths(price < 0 ? -amount : amount);
    if (SystemSettings().ShowTaxLevels) {
        quint32 level = priceLevel_;
        if (nextLevel_ != 0) {
            level = nextLevel_;
            nextLevel_ = 0;
        }
        line += QStringLiteral(", ") + TaxFlags(e.Code, level);
    }
    s_.RunningTotal += amount;
    Write(line + QLatin1Char('\n'));
}

void BlockWriter::Media(SaleEntry& e)
{
    quint16 m = e.Word;
    const qint32 v = qint32(e.Value);
    if (m == 0xFFFA || m == 0xFFFE)
        return;
    if (m == 0xFFFF) {
        s_.AccountLine = Text(QString::asprintf("%c, %i", 'A', v));
        s_.AccountPending = true;
        if (s_.RunningTotal != 0)
            AccountChange(quint32(v), s_.RunningTotal);
        return;
    }
    if (m == 0xFFFD) {
        Write(QStringLiteral("R, %1\n").arg(Hundredths(v)));
        return;
    }
    if (m == 0 || (m >= 0xFFD0 && m <= 0xFFD7)) {
        s_.RunningTotal -= v;
        Write(QStringLiteral("T, %1, %2\n").arg(m).arg(Hundredths(v)));
        return;
    }
    if (m >= 0xFFD8 && m <= 0xFFDF) {
        Write(QStringLiteral("T, %1, %2\n").arg(m).arg(Hundredths(v)));
        return;
    }
    if (m == 0xFFF5 || m == 0xFFF6) {
        s_.RunningTotal -= v;
        Write(QStringLiteral("A, %1, %2\n").arg(s_.Member).arg(Hundredths(v)));
        AccountChange(quint32(s_.Member), v);
        return;
    }
    if (m >= 50000 && m <= 50256) {
        quint16 value = 1;
        QString name;
        KeypadKeyText(m - 50000, s_.Terminal, value, name);
        const double rate = ScaledValueToDouble(value, 1);
        Write(QString::asprintf(";Foreign Currency, %s, %.2f\n", Text(name).constData(), rate * (v / 100.0 + 0.005)));
        e.Word = m = 1;
    } else if (m != 100) {
        s_.RunningTotal -= v;
    }
    Write(QStringLiteral("T, %1, %2\n").arg(m).arg(Hundredths(v)));
    CompleteAccountLine();
}

void BlockWriter::Levy(const SaleEntry& first, const SaleEntry& second)
{
    const quint16 key = first.Word;
    const qint32 balance = qint32(first.Value);
    const quint16 s = second.Word;
    const quint32 n = second.Value;
    if (s == 0xFFEF)
        Write(QStringLiteral("B, %1, -1\n").arg(n));
    else if (s == 0xFFEE)
        Write(QStringLiteral("B, %1, -2\n").arg(n));
    else if (s >= 0xFFE0 && s <= 0xFFE6)
        Write(QStringLiteral("B, %1, %2, %3, %4, %5\n")
                  .arg(n)
                  .arg(s - 0xFFE0)
                  .arg(Hundredths(s_.RunningTotal), Hundredths(balance))
                  .arg(key));
    else
        Write(QStringLiteral("B, %1, %2, 0, %3, %4\n")
                  .arg(n)
                  .arg(s >= 0xFFE7 && s <= 0xFFEB ? s - 0xFFE7 + 100 : s)
                  .arg(Hundredths(balance))
                  .arg(key));
}

void BlockWriter::Clock(const SaleEntry& e)
{
    const quint16 s = e.Word;
    switch (s) {
    case 1: Write(QStringLiteral("E")); return;
    case 0xFFFB: Write(QStringLiteral("F, %1\n").arg(e.Value & 0xFFFF)); return;
    case 0xFFFC: Write(QStringLiteral("N, %1\n").arg(e.Value & 0xFFFF)); return;
    case 0xFFCE:
    case 0xFFCF:
    case 0xFFF9:
    case 0xFFFA:
        if (!SystemSettings().AllowInvalidClockOnOffs && !ClerkExists(quint16(e.Value & 0xFFFF)))
            return;
        break;
    default: break;
    }
    Write(QStringLiteral("L, %1, %2\n").arg(s).arg(e.Value));
}

void BlockWriter::Run(const SaleEntry& saleStart, SaleEntry& saleDate, const SaleEntry& saleEnd, SaleEntry* entries,
                      int count, const SaleEntry* following)
{
    if (saleStart.Code == SaleCode::Table) {
        CompleteAccountLine();
        s_.SaleID = saleStart.Word;
        s_.Terminal = quint16(saleStart.Value & 0xFFFF);
        s_.Location = quint16(saleStart.Value >> 16);
        s_.Member = 0;
        s_.RunningTotal = 0;
    }
    if (saleDate.Code == SaleCode::DateTime) {
        UnpackTerminalDateTime(s_.Time, s_.Date, saleDate.Code | (quint32(saleDate.Word) << 16), saleDate.Value);
        if (InRange())
            HeaderLine();
        else
            s_.Ended = true; // a sale has one start: nothing of it is journaled
        saleDate.Code = 0;
        headerDue_ = false;
    }
    int i = 0;
    if (s_.SkipFirstEntry) {
        s_.SkipFirstEntry = false;
        i = 1;
    }
    for (; i < count && !s_.Ended; ++i) {
        SaleEntry& e = entries[i];
        if (e.Code < SaleCode::Loyalty) {
            if (s_.TextWritten < s_.TextAnnounced)
                TextBytes(e);
            else
                Product(e);
            continue;
        }
        switch (e.Code) {
        case SaleCode::DateTime:
            if (!headerDue_)
                break;
            UnpackTerminalDateTime(s_.Time, s_.Date, e.Code | (quint32(e.Word) << 16), e.Value);
            if (!InRange()) {
                s_.Ended = true;
                break;
            }
            HeaderLine();
            headerDue_ = false;
            break;
        case SaleCode::TableDone:
            headerDue_ = true;
            Write(QStringLiteral("D, %1\n").arg(e.Word));
            break;
        case SaleCode::PriceLevel:
            headerDue_ = true;
            PriceLevel(e);
            break;
        case SaleCode::LevyButton: {
            headerDue_ = true;
            const SaleEntry* second = i + 1 < count ? &entries[i + 1] : following;
            if (!second) {
                i = count;
                break;
            }
            if (i + 1 < count)
                ++i;
            else
                s_.SkipFirstEntry = true;
            Levy(e, *second);
            break;
        }
        case SaleCode::MemberAmount:
            if (s_.Member != 0) {
                Write(QStringLiteral("M, %1, %2\n").arg(s_.Member).arg(Hundredths(qint64(qint16(e.Word)) * qint32(e.Value))));
                s_.Member = 0;
            }
            break;
        case SaleCode::Loyalty:
            if (s_.Member == 0)
                break;
            if (e.Word == 0xFFFF) {
                loyaltyPoints_ += qint32(e.Value);
            } else if (e.Word == 0xFFFE) {
                Write(QStringLiteral("M, %1, %2, %3\n").arg(s_.Member).arg(loyaltyPoints_).arg(qint32(e.Value)));
                s_.Member = 0;
            }
            break;
        case SaleCode::TextStart:
            headerDue_ = true;
            Write(QStringLiteral("S, %1, ").arg(e.Word));
            s_.TextAnnounced = e.Value;
            s_.TextWritten = 0;
            s_.TextPLU = e.Word;
            s_.TextBytes.clear();
            break;
        case SaleCode::Media:
            headerDue_ = true;
            Media(e);
            break;
        case SaleCode::ClerkMember:
            headerDue_ = true;
            if (e.Value != 0 && s_.Member == 0)
                s_.Member = qint32(e.Value & 0x7FFFFFFF);
            if (e.Word != 0) {
                clerk_ = e.Word;
                Write(QStringLiteral("C, %1\n").arg(e.Word));
            }
            break;
        case SaleCode::TillAction:
            headerDue_ = true;
            Clock(e);
            break;
        case SaleCode::Table: // a sale start inside the entries: only the day sale file has them
            CompleteAccountLine();
            if (s_.Member != 0)
                Write(QStringLiteral("M, %1\n").arg(s_.Member));
            s_.TextAnnounced = s_.TextWritten = 0;
            s_.SaleID = e.Word;
            s_.Terminal = quint16(e.Value & 0xFFFF);
            s_.Member = 0;
            s_.RunningTotal = 0;
            break;
        default:
            headerDue_ = true;
            break;
        }
    }
    if (saleEnd.Code == SaleCode::MemberAmount && s_.Member != 0) {
        Write(QStringLiteral("M, %1, %2\n").arg(s_.Member).arg(Hundredths(qint64(qint16(saleEnd.Word)) * qint32(saleEnd.Value))));
        s_.Member = 0;
    }
}

} // namespace

bool JournalMake(const PriceLevelList& levels, const SaleEntry& saleStart, SaleEntry& saleDate,
                 const SaleEntry& saleEnd, SaleEntry* entries, int count, const SaleEntry* following,
                 QByteArray& journal, const TJournalRange& range, TJournalState& state)
{
    BlockWriter writer(levels, journal, range, state);
    writer.Run(saleStart, saleDate, saleEnd, entries, count, following);
    return true;
}

void CloseJournal(QByteArray& journal, TJournalState& state)
{
    if (state.AccountPending) {
        journal += state.AccountLine + ToWin1252(QStringLiteral(", %1\n").arg(Hundredths(state.RunningTotal)));
        state.AccountPending = false;
    }
    if (state.Member != 0) {
        journal += ToWin1252(QStringLiteral("M, %1\n").arg(state.Member));
        state.Member = 0;
    }
}

} // namespace bv
