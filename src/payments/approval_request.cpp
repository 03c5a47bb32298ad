// The approval program's request file: one "field,value" line per field, CR LF, in the order
// the program reads them, by the family of the request's mode.

#include "payments/approval_program.h"
#include "payments/card_checks.h"
#include "payments/tab_adjust.h"

#include <QDate>
#include <QDir>
#include <QIODevice>
#include <cstdlib>

namespace bv {

namespace {

// Long layout offsets.
constexpr int kRef = 2, kTable = 6, kSaleTotal = 8, kTendered = 12, kTax = 16, kCard = 20, kExpiry = 36,
              kAuthNumber = 52, kPrior = 68;

QByteArray AmountText(qint64 cents)
{
    const qint64 a = std::llabs(cents);
    return QByteArray::number(a / 100) + '.' + QByteArray::number(a % 100).rightJustified(2, '0');
}

QByteArray SignedAmountText(qint64 cents)
{
    return (cents < 0 ? "-" : "") + AmountText(cents);
}

// The digits among a text, as one number (0 when none).
quint32 DigitsNumber(const QByteArray& text)
{
    QByteArray digits;
    for (const char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits.left(9).toUInt();
}

// A trimmed decimal text, 0 when it is not one.
quint32 NumberOrZero(const QByteArray& text)
{
    bool ok = false;
    const quint32 v = text.trimmed().toUInt(&ok);
    return ok ? v : 0;
}

// The folder part of a setting's path (with its separator); empty when it does not exist.
QByteArray FolderOf(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    if (cut < 0)
        return {};
    const QString folder = path.left(cut + 1);
    return QDir(folder).exists() ? folder.toLocal8Bit() : QByteArray();
}

class TRequestLines {
public:
    TRequestLines(fTrans_Thread_Call& t, QIODevice& file) : t_(t), file_(file) {}

    void Line(int field, const QByteArray& value) { file_.write(QByteArray::number(field) + ',' + value + "\r\n"); }
    void Fixed(const char* line) { file_.write(QByteArray(line) + "\r\n"); }

    qint32 Tax() const { return SignExtend24(quint32(t_.Request.Long(t_.UseDeclineStruct ? kTax : 10))); }
    // The tax share of an amount: |trunc(T x base / SaleTotal)|, |T| without a sale total.
    qint64 TaxShare(qint32 base) const
    {
        const qint64 total = t_.Request.Long(kSaleTotal);
        const qint64 tax = Tax();
        return total != 0 ? std::llabs(tax * base / total) : std::llabs(tax);
    }
    void TaxGroup(qint64 x, quint32 ref)
    {
        if (x != 0) {
            Line(70, QByteArray::number(ref));
            Fixed("71,1");
            Line(72, AmountText(x));
        } else {
            Fixed("71,");
            Fixed("72,");
        }
    }
    void PathsGroup()
    {
        Line(105, FolderOf(t_.VerificationProgramPath));
        Line(106, FolderOf(t_.VerificationBatchFolder));
    }
    void Trailer(quint32 till, quint32 ref)
    {
        WriteApprovalFileTrailer(t_, &file_, till, quint32(t_.SaleNumber),
                                 quint32(t_.Request.Long(t_.UseDeclineStruct ? kTax : 10)), ref);
    }
    void StoreGroup(quint32 n)
    {
        Line(401, QByteArray::number(n).left(6));
        Line(406, t_.ItemText.toUpper().toLocal8Bit());
        Line(412, QByteArray::number(n % 10000));
    }
    void TipGroup(qint64 net, quint32 ref, const QByteArray* line201 = nullptr)
    {
        Fixed("200,01");
        if (line201)
            Line(201, *line201);
        else
            Fixed("201,0.00");
        Fixed("202,0.00");
        Line(203, QByteArray::number(quint32(t_.SaleNumber)));
        Fixed("204,0");
        Line(205, QByteArray::number(ref & 0xFFFF));
        Line(207, AmountText(net));
        Fixed("208,0.00");
        Line(209, QByteArray::number(t_.Request.Word(kTable) % 1000));
        for (const char* l : {"210,TIP", "213,FOOD", "214,BEVERAGE", "215,TIP", "216,1"})
            Fixed(l);
    }

private:
    fTrans_Thread_Call& t_;
    QIODevice& file_;
};

// Month MM and year YY of `date`.
QByteArray MonthYear(const QDate& date)
{
    return QByteArray::number(date.month()).rightJustified(2, '0') +
           QByteArray::number(date.year() % 100).rightJustified(2, '0');
}

bool PassesDebitTest(const TillRequestStruct& r)
{
    const QByteArray card = r.Text(kCard, kCardFieldSize);
    const qsizetype eq = card.indexOf('=');
    if (eq < 0)
        return false;
    const QByteArray code = card.mid(eq + 5, 3);
    return code == "120" || code == "220";
}

} // namespace

bool WriteApprovalRequest(fTrans_Thread_Call& t, QIODevice& file, const quint8** reply)
{
    TRequestLines w(t, file);
    const TillRequestStruct& r = t.Request;
    const quint16 mode = t.Mode;
    const qint32 tendered = r.Long(kTendered);
    const quint16 ccRef = r.Word(kRef);
    auto refuse = [&](const QByteArray& text, quint16 reference) {
        t.UseDeclineStruct = true;
        t.ReplyReference = reference;
        *reply = t.Decline(text);
        return false;
    };

    if (mode >= 0xF000 && mode <= 0xF004) {
        const qint32 total = r.Long(6);
        const bool keyed = mode == 0xF001 || mode == 0xF003 || mode == 0xF004;
        if (mode == 0xF004)
            w.Fixed("1,07");
        else if (mode == 0xF002 || mode == 0xF003)
            w.Fixed("1,01");
        else
            w.Fixed(total < 0 ? "1,09" : "1,02");
        w.Line(2, AmountText(total));
        if (!keyed)
            w.Line(3, r.Text(14, kCardFieldSize));
        else if (mode == 0xF004)
            w.Line(3, r.Text(18, 16).rightJustified(16, ' '));
        else
            w.Line(3, r.Text(18, 16));
        if (keyed)
            w.Line(4, r.Text(14, 4).rightJustified(4, ' '));
        if (mode == 0xF004)
            w.Line(6, QByteArray::number(NumberOrZero(r.Text(34, 6))));
        const quint32 ref = quint32(t.RequestReference);
        w.TaxGroup(std::llabs(qint64(w.Tax())), ref);
        w.PathsGroup();
        w.Trailer(quint32(t.ApprovalTerminalId), ref);
        w.Fixed("115,010");
        w.StoreGroup(ref);
        return true;
    }
    if (mode == 0xF005 || mode == 0xF007 || (mode >= 9976 && mode <= 9983)) {
        w.Fixed(tendered < 0 ? "1,09" : mode == 0xF005 ? "1,02" : "1,01");
        w.Line(2, AmountText(tendered));
        w.Line(3, r.Text(kCard, kCardFieldSize));
        w.Line(52, QByteArray::number(t.EntryCode));
        const qint64 share = w.TaxShare(tendered);
        w.TaxGroup(share, ccRef);
        w.PathsGroup();
        w.Trailer(quint32(t.ApprovalTerminalId), quint32(t.RequestReference));
        w.Fixed("115,010");
        w.TipGroup(tendered - share, ccRef);
        w.StoreGroup(ccRef);
        return true;
    }
    if (mode >= 9966 && mode <= 9970) {
        const char* first = mode == 9970 ? "1,22" : tendered == 0 ? "1,24" : "1,02";
        w.Fixed(first);
        if (mode != 9970 && tendered != 0)
            t.TxnLabel = "SALE";
        w.Line(2, AmountText(tendered));
        const QByteArray card = r.Text(kCard, kCardFieldSize);
        if (card.startsWith(';')) {
            w.Line(3, card);
        } else {
            const QByteArray joined = r.Text(kCard, 16).trimmed() + r.Text(kExpiry, 4).trimmed();
            w.Line(3, joined);
            t.Request.SetText(kCard, kCardFieldSize, joined);
            w.Line(4, MonthYear(PaymentNow().date().addMonths(1)));
        }
        w.Line(52, QByteArray::number(t.EntryCode));
        const qint64 share = w.TaxShare(tendered);
        w.TaxGroup(share, ccRef);
        w.PathsGroup();
        w.Trailer(quint32(t.ApprovalTerminalId), quint32(t.RequestReference));
        w.Fixed("115,050");
        if (qstrcmp(first, "1,24") != 0)
            w.Fixed("117,5");
        w.TipGroup(tendered - share, ccRef);
        w.StoreGroup(ccRef);
        w.Fixed("647,1");
        return true;
    }
    if (mode >= 9984 && mode <= 9987) {
        if (mode == 9984 && !PassesDebitTest(r))
            return refuse("Error:Not a DebitCard", ccRef);
        if (mode == 9986 || mode == 9987)
            w.Fixed("1,22");
        else
            w.Fixed(tendered < 0 ? "1,09" : "1,02");
        w.Line(2, AmountText(tendered));
        w.Line(3, mode == 9985 ? r.Text(kCard, 16) : r.Text(kCard, kCardFieldSize));
        w.Line(7, QByteArray::number(ccRef));
        w.TaxGroup(w.TaxShare(tendered), ccRef);
        w.PathsGroup();
        const QByteArray till = QByteArray::number(quint32(t.TillNumber) + 100000);
        w.Line(109, till);
        w.Line(8002, till);
        w.Line(110, QByteArray::number(quint32(t.SaleNumber)));
        w.Fixed("115,030");
        w.Line(152, till);
        if (mode == 9985)
            t.Mode = 9984;
        return true;
    }
    if (mode == 0xF006 || mode == 0xF008 || mode == 0xF00F) {
        if (mode == 0xF006)
            w.Fixed(tendered < 0 ? "1,09" : t.CreatorOption ? "1,22" : "1,02");
        else
            w.Fixed(tendered < 0 ? "1,09" : "1,01");
        t.ChargeAmount = tendered;
        if (mode == 0xF00F) {
            const QByteArray auth = r.Text(kAuthNumber, 16);
            const quint32 till = NumberOrZero(auth.mid(6, 5));
            const quint32 ref = DigitsNumber(auth.mid(11, 5));
            if (till != 0 && ref != 0) {
                t.Request.SetWord(kRef, quint16(ref));
                t.ReplyReference = qint32(ref);
                t.RequestReference = qint32(ref);
                t.TransactionReference = qint32(ref);
                t.ApprovalTerminalId = qint32(till);
            }
        } else if (AdjustTab(t, file, reply) == TTabResult::Ended) {
            return false;
        }
        const qint32 charge = t.ChargeAmount;
        const quint16 ref = t.Request.Word(kRef);
        w.Line(2, AmountText(charge));
        w.Line(4, r.Text(kExpiry, 4).rightJustified(4, ' '));
        w.Line(3, t.CardData);
        const qint64 share = w.TaxShare(tendered);
        w.TaxGroup(share, ref);
        w.PathsGroup();
        w.Trailer(quint32(t.ApprovalTerminalId), quint32(t.RequestReference));
        w.Fixed("115,010");
        w.TipGroup(charge - share, ref);
        w.StoreGroup(ref);
        QByteArray kept;
        for (const QChar c : t.CardDetailsText)
            if (c.isLetterOrNumber() && c.unicode() < 128)
                kept += char(c.unicode());
        if (!kept.isEmpty())
            w.Line(700, kept.left(9));
        return true;
    }
    if (mode == 0xF009) {
        w.Fixed("1,07");
        const QByteArray auth = r.Text(kAuthNumber, 16);
        QByteArray code = auth.left(6);
        if (code == "     Q")
            code.clear();
        t.ApprovalTerminalId = qint32(DigitsNumber(auth.mid(6, 5)));
        const quint32 ref = DigitsNumber(auth.mid(11, 5));
        const qint32 prior = r.Long(kPrior);
        w.Line(2, AmountText(qint64(tendered) + prior));
        w.Line(4, r.Text(kExpiry, 4).rightJustified(4, ' '));
        w.Line(3, r.Text(kCard, 16).rightJustified(16, ' '));
        w.Line(6, code);
        t.RequestReference = qint32(ref);
        const qint64 share = w.TaxShare(prior);
        w.TaxGroup(share, ref);
        w.PathsGroup();
        w.Trailer(quint32(t.ApprovalTerminalId), ref);
        w.Fixed("115,010");
        const QByteArray signedTendered = SignedAmountText(tendered);
        w.TipGroup(prior - share, ref, &signedTendered);
        w.StoreGroup(ref);
        return true;
    }
    if (mode >= 0xF020 && mode <= 0xF024) {
        // A stored card of more than 16 characters goes whole: cut, it would name another card.
        const QByteArray card = t.CardData.size() > 16 ? t.CardData : r.Text(kCard, 16).rightJustified(16, ' ');
        if (mode == 0xF020) {
            w.Fixed("1,90");
        } else {
            w.Fixed("1,11");
            t.TxnLabel = "VOID";
        }
        if (mode == 0xF024) {
            w.Fixed("115,050");
            w.Fixed("117,5");
            w.Line(3, t.CardData.isEmpty() ? r.Text(kCard, kCardFieldSize) : t.CardData);
            if (!r.Text(kCard, 1).startsWith(';'))
                w.Line(4, MonthYear(PaymentNow().date()));
        } else {
            w.Fixed("115,010");
            w.Line(4, r.Text(kExpiry, 4).rightJustified(4, ' '));
            w.Line(3, card);
        }
        w.Line(2, AmountText(qint64(tendered) + r.Long(kPrior)));
        w.PathsGroup();
        if (mode == 0xF022) {
            w.Line(7, QByteArray::number(quint32(t.RequestReference)));
            t.TransactionReference = t.RequestReference;
            const QByteArray till = QByteArray::number(quint32(t.TillNumber) + 100000);
            w.Line(109, till);
            w.Line(8002, till);
            w.Line(110, QByteArray::number(quint32(t.SaleNumber)));
        } else {
            w.Trailer(t.TillNumber, quint32(t.RequestReference));
        }
        w.StoreGroup(ccRef);
        return true;
    }
    t.LocalApproval = 0;
    return refuse("Unknown transaction type", quint16(t.ReplyReference));
}

} // namespace bv
