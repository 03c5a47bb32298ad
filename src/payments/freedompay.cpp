#include "payments/freedompay.h"

#include "core/numbers.h"
#include "intake/sale_text.h"
#include "payments/payment_thread.h"
#include "payments/provider_exchange.h"
#include "platform/text8.h"

#include <QtEndian>
#include <cstring>

namespace bv {

namespace {

constexpr char SOH = 0x01, STX = 0x02, ETX = 0x03, EOT = 0x04, FS = 0x1C;
constexpr int kCardText = 20;

QByteArray CentsText(qint64 cents)
{
    const qint64 a = cents < 0 ? -cents : cents;
    return QByteArray::number(a / 100) + '.' + QByteArray::number(a % 100).rightJustified(2, '0');
}

QByteArray Sequence(qint32 sequence)
{
    return QByteArray::number(sequence % 100 + 1).rightJustified(2, '0');
}

} // namespace

QByteArray FreedomPayCheck(const QByteArray& frame, qsizetype from, qsizetype to)
{
    quint16 sum = 0;
    for (qsizetype i = from; i <= to && i < frame.size(); ++i)
        sum = quint16(sum + quint8(frame[i]));
    return QByteArray::number(sum, 16).toUpper().rightJustified(4, '0');
}

bool ParseCentsText(const QByteArray& raw, qint64& cents)
{
    const QByteArray text = raw.trimmed();
    qsizetype i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative || (i < text.size() && text[i] == '+'))
        ++i;
    qint64 whole = 0, fraction = 0;
    int wholeDigits = 0, fractionDigits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && wholeDigits < 15; ++i, ++wholeDigits)
        whole = whole * 10 + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++fractionDigits)
            if (fractionDigits < 2)
                fraction = fraction * 10 + (text[i] - '0');
    }
    if (i != text.size() || wholeDigits + fractionDigits == 0)
        return false;
    if (fractionDigits == 1)
        fraction *= 10;
    cents = (whole * 100 + fraction) * (negative ? -1 : 1);
    return true;
}

QByteArray BuildFreedomPayRequest(fTrans_Thread_Call& t, qint32 sequence, bool marker)
{
    const qint64 amount = t.Request.Long(12);
    QByteArray m;
    m += SOH;
    m += QByteArray::number(t.TillNumber).rightJustified(9, '0');
    m += QByteArray("DADIRAZI").leftJustified(16, ' ');
    m += STX;
    m += FS;
    m += Sequence(sequence);
    m += marker ? 'R' : ' ';
    m += amount > 0 ? "CHG_POSTING" : amount < 0 ? "CASH_FUNDING" : "INQ";
    m += FS;
    m += t.Request.Text(kCardText, 100).leftJustified(25, ' ', true);
    m += FS;
    qToLittleEndian<qint32>(qint32(amount), t.Approval.Bytes + 69);
    m += CentsText(amount);
    m += FS;
    m += QByteArray::number(t.Request.Word(2));
    m += ETX;
    m += FreedomPayCheck(m, 1, m.size() - 1);
    m += EOT;
    return m;
}

TFreedomPayVerdict FreedomPayReceive(fTrans_Thread_Call& t, const QByteArray& r, qint32 sequence)
{
    t.ApprovalLengthAdjustment = 16;
    t.Approval.Bytes[3] = 0x46;
    t.Approval.Bytes[4] = 0xF3;
    auto broken = [&](const QString& why) {
        t.AddLog(QStringLiteral("FreedomPay-Reply refused: ") + why);
        t.Decline_.Fill(quint16(t.ReplyReference), "FreedomPay-Invalid reply");
        return TFreedomPayVerdict::Broken;
    };
    const qsizetype eot = r.indexOf(EOT);
    const qsizetype etx = r.lastIndexOf(ETX, eot);
    if (r.isEmpty() || r[0] != SOH || eot < 0 || etx < 0)
        return broken(QStringLiteral("not framed"));
    if (r.mid(etx + 1, eot - etx - 1) != FreedomPayCheck(r, 1, etx))
        return broken(QStringLiteral("check"));
    qsizetype at = 1;
    const QByteArray till = LeadingDigits(r.mid(at), 9);
    at += till.size();
    if (till.isEmpty() || till.toLongLong() != t.TillNumber)
        return broken(QStringLiteral("another till"));
    const qsizetype stx = r.indexOf(STX, at);
    if (stx < 0 || stx > etx)
        return broken(QStringLiteral("no text"));
    at = stx + 1;
    if (at < etx && r[at] == FS)
        ++at;
    if (r.mid(at, 2) != Sequence(sequence))
        return broken(QStringLiteral("another sequence"));
    at += 3;
    // Fields 7 to 9 end at FS; the message at FS or ETX.
    QByteArray fields[3];
    for (QByteArray& field : fields) {
        const qsizetype fs = r.indexOf(FS, at);
        if (at > etx || fs < 0 || fs > etx)
            return broken(QStringLiteral("short"));
        field = r.mid(at, fs - at);
        at = fs + 1;
    }
    qsizetype end = at;
    while (end < etx && r[end] != FS)
        ++end;
    const QByteArray message = r.mid(at, end - at);
    const QByteArray status = fields[1].toUpper();
    qint64 cents = 0;
    const bool amountOk = ParseCentsText(fields[2], cents);
    const qint32 requested = qFromLittleEndian<qint32>(t.Approval.Bytes + 69);
    if ((status == "APPROVED" || status == "PARTIAL") && (!amountOk || cents < INT32_MIN || cents > INT32_MAX))
        return broken(QStringLiteral("amount"));
    const QByteArray shown = ToWin1252(CurrencyText(double(cents) / 100.0));
    if (status == "APPROVED" && requested != 0) {
        std::memcpy(t.Approval.Bytes + 21, RightField(shown, 16).constData(), 16);
        return TFreedomPayVerdict::Approved;
    }
    if (status == "APPROVED") {
        t.Decline_.Fill(quint16(t.ReplyReference), RightField(shown, std::max<int>(16, int(shown.size()))));
        return TFreedomPayVerdict::Declined;
    }
    if (status == "PARTIAL") {
        qToLittleEndian<qint32>(qint32(cents), t.Approval.Bytes + 69);
        t.ApprovalLengthAdjustment = -4;
        const QByteArray zero = ToWin1252(CurrencyText(0)).leftJustified(16, ' ', true);
        std::memcpy(t.Approval.Bytes + 21, zero.constData(), 16);
        return TFreedomPayVerdict::Approved;
    }
    t.Decline_.Fill(quint16(t.ReplyReference), message);
    return TFreedomPayVerdict::Declined;
}

const quint8* RunFreedomPay(fTrans_Thread_Call& t, bool* approved)
{
    if (approved)
        *approved = false;
    const qint64 delay = ApprovalDelaySeconds();
    const QString host = ProviderSettingText(QStringLiteral("CC_FreedomPay_HOST")).trimmed();
    const quint16 port = quint16(ProviderSettingInteger(QStringLiteral("CC_FreedomPay_PORT"), 0));
    TProviderLink link;
    QString why;
    if (!link.Connect(host, port, DeadlineIn(std::max<qint64>(delay, 1)), &why)) {
        t.AddLog(QStringLiteral("FreedomPay-Connection: ") + why);
        return t.Decline((TillRefText(t, QStringLiteral("FreedomPay-Failed Connection: ")) +
                          QStringLiteral(", Host: ") +
                          host + QStringLiteral(", Port#: ") + QString::number(port))
                             .toLatin1());
    }
    const qint32 sequence = 0;
    t.ApprovalLengthAdjustment = 16;
    const bool sent = SendSocketData(t, link, BuildFreedomPayRequest(t, sequence, false), QStringLiteral("request"));

    const auto deadline = DeadlineIn(delay);
    QByteArray reply;
    TProviderLink::TRead r = TProviderLink::TRead::Data;
    while (reply.indexOf(EOT) < 0 && (r = link.Receive(reply, deadline)) == TProviderLink::TRead::Data)
        ;
    link.Close();
    TFreedomPayVerdict verdict = TFreedomPayVerdict::Broken;
    QByteArray text;
    QString result;
    if (reply.indexOf(EOT) >= 0) {
        verdict = FreedomPayReceive(t, reply.left(reply.indexOf(EOT) + 1), sequence);
        text = t.Decline_.Text();
        result = verdict == TFreedomPayVerdict::Approved ? QStringLiteral("approved")
                 : verdict == TFreedomPayVerdict::Declined ? QStringLiteral("declined")
                                                            : QStringLiteral("refused");
    } else if (r == TProviderLink::TRead::TimedOut) {
        text = TillRefText(t, QStringLiteral("FreedomPay-Timed out: ")).toLatin1();
        result = QStringLiteral("timed out");
    } else {
        result = reply.isEmpty() ? QStringLiteral("no reply") : QStringLiteral("incomplete");
    }
    t.AddLog(QStringLiteral("FreedomPay-Received %1").arg(reply.size()));
    t.AddLog(QStringLiteral("FreedomPay-IN: length %1, %2").arg(reply.size()).arg(result));
    TraceDump(t, QStringLiteral("FreedomPay-IN:"), reply);
    if (verdict == TFreedomPayVerdict::Broken && sent) {
        // FreedomPay has no reversal: whether the service took the charge is not known here.
        t.AddLog(QStringLiteral("FreedomPay unconfirmed: Terminal#%1, Ref#%2, card %3, amount %4 (%5): check with "
                                "FreedomPay")
                     .arg(t.TillNumber)
                     .arg(t.Request.Word(2))
                     .arg(MaskCardNumber(QString::fromLatin1(LeadingDigits(t.Request.Text(kCardText, 100)))))
                     .arg(QString::fromLatin1((t.Request.Long(12) < 0 ? "-" : "") + CentsText(t.Request.Long(12))))
                     .arg(result));
    }
    if (verdict != TFreedomPayVerdict::Approved)
        return t.Decline(text);
    const QByteArray reference = QByteArray::number(quint32(t.TransactionReference));
    const QByteArray auth = reference.rightJustified(6, '0') + QByteArray::number(t.TillNumber).rightJustified(5, '0') +
                            reference.rightJustified(5, '0');
    std::memcpy(t.Approval.Bytes + 37, auth.leftJustified(16, ' ', true).constData(), 16);
    if (approved)
        *approved = true;
    return FinishApproved(t, 0xF3);
}

} // namespace bv
