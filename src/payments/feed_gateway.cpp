#include "payments/feed_gateway.h"

#include "core/numbers.h"
#include "payments/payment_thread.h"
#include "payments/provider_exchange.h"
#include "platform/text8.h"

#include <QtEndian>
#include <cstring>

namespace bv {

namespace {

constexpr char NAK = 0x15;

QByteArray Element(const char* name, const QByteArray& value)
{
    return QByteArray("<") + name + "><![CDATA[" + value + "]]></" + name + ">";
}

// The text right behind the first `opener`, up to the next ']' (or the end); null when absent.
QByteArray Value(const QByteArray& text, const char* name)
{
    const QByteArray opener = QByteArray("<") + name + "><![CDATA[";
    const qsizetype at = text.indexOf(opener);
    if (at < 0)
        return QByteArray();
    const qsizetype from = at + opener.size();
    qsizetype to = text.indexOf(']', from);
    if (to < 0)
        to = text.size();
    const QByteArray v = text.mid(from, to - from);
    return v.isNull() ? QByteArray("") : v;
}

// The leading digits as a number; `none` when there are none.
qint64 DigitsNumber(const QByteArray& text, qint64 none)
{
    const QByteArray digits = LeadingDigits(text, 18);
    return digits.isEmpty() ? none : digits.toLongLong();
}

QByteArray ResponseText(qint64 code)
{
    switch (code) {
    case 1: return "MISSING DATA!";
    case 2: return "INVALID CODE!";
    case 3: return "AMT NOT NUMERIC!";
    case 4: return "MERCH#-NO MATCH!";
    case 5: return "CODE EXPIRED!";
    case 6: return "CUST NOT FOUND!";
    case 7: return "INSUF. FUNDS!";
    case 9: return "VOID TRAN NOT FOUND!";
    case 11: return "INVALID PHONE#";
    case 99: return "NOT SUPPORTED!";
    default: return "Error#: " + QByteArray::number(code);
    }
}

QByteArray Trimmed(const QByteArray& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && quint8(text[from]) <= 0x20)
        ++from;
    while (to > from && quint8(text[to - 1]) <= 0x20)
        --to;
    return text.mid(from, to - from);
}

struct TFeedLink {
    TProviderLink Link;
};

// Connects over TLS; false with the decline text set.
bool OpenFeed(fTrans_Thread_Call& t, TFeedLink& f, TProviderLink::Clock::time_point deadline, QByteArray& declineText)
{
    // Card data never goes in the clear: TLS whatever "CC_FEED_SSL" says (its 0 is journaled).
    const QString host = ProviderSettingText(QStringLiteral("CC_FEED_HOST")).trimmed();
    const quint16 port = quint16(ProviderSettingInteger(QStringLiteral("CC_FEED_PORT"), 0));
    QString why;
    if (!f.Link.Connect(host, port, deadline, &why)) {
        t.AddLog(QStringLiteral("FEED-Connection to %1:%2: %3").arg(host).arg(port).arg(why));
        declineText = "Failed: Check SSL FD";
        return false;
    }
    const QString caFile = ProviderSettingText(QStringLiteral("CC_FEED_CAFILE")).trimmed();
    if (!f.Link.StartTls(host, caFile, deadline, &why)) {
        t.AddLog(QStringLiteral("FEED SSL: ") + why);
        declineText = "Failed: Check SSL FD";
        return false;
    }
    return true;
}

// The kind-2 reversal of a request that went out without a judged answer, on a connection of
// its own (the first may be gone), carrying what the request carried.
void SendFeedReversal(fTrans_Thread_Call& t, const TFeedSent& sent, const QString& merchant)
{
    TFeedLink f;
    QByteArray ignored;
    if (!OpenFeed(t, f, DeadlineIn(std::max<qint64>(ApprovalDelaySeconds(), 1)), ignored)) {
        t.AddLog(
            QStringLiteral("FEED reversal not sent: Terminal#%1, Ref#%2").arg(t.TillNumber).arg(t.Request.Word(2)));
        return;
    }
    const QByteArray text = BuildFeedRequest(t, 2, merchant, QDateTime::currentDateTime(), nullptr, &sent);
    if (SendSocketData(t, f.Link, text, QStringLiteral("400")))
        t.AddLog(QStringLiteral("FEED reversal sent: Terminal#%1, Ref#%2").arg(t.TillNumber).arg(t.Request.Word(2)));
}

} // namespace

QByteArray BuildFeedRequest(const fTrans_Thread_Call& t, int kind, const QString& merchant, const QDateTime& now,
                            TFeedSent* sent, const TFeedSent* reversing)
{
    const qint64 tendered = t.Request.Long(12);
    QByteArray type = "200", code;
    qint64 amount = 0;
    switch (kind) {
    case 0:
        amount = tendered + (t.Request.Mode() == 9554 ? qint64(t.Request.Long(68)) : 0);
        code = amount < 0 ? "000030" : "000010";
        break;
    case 1:
        code = "000020";
        amount = tendered;
        break;
    case 2:
        type = "400";
        code = reversing ? reversing->ProcessingCode : QByteArray("000010");
        amount = reversing ? reversing->Amount : tendered;
        break;
    case 3:
        code = tendered < 0 ? "000030" : "000040";
        amount = tendered;
        break;
    case 4:
        code = "000010";
        amount = 0;
        break;
    default:
        return "<ISO_Request>" + Element("TPDUID", "8958669885") + "</ISO_Request>";
    }
    amount = amount < 0 ? -amount : amount;
    const QByteArray reference = QByteArray::number(t.Request.Word(2)).rightJustified(6, '0');
    QByteArray text = "<ISO_Request>";
    text += Element("TPDUID", "8958669885");
    text += Element("MessageType", type);
    text += Element("ISO_02", Trimmed(t.CardData));
    text += Element("ISO_03", code);
    text += Element("ISO_04", QByteArray::number(amount).rightJustified(12, '0'));
    text += Element("ISO_11", reference);
    text += Element("ISO_12", now.time().toString(QStringLiteral("HHmmss")).toLatin1());
    text += Element("ISO_13", now.date().toString(QStringLiteral("MMdd")).toLatin1());
    text += Element("ISO_41", QByteArray::number(t.TillNumber).rightJustified(8, '0'));
    text += Element("ISO_42", merchant.trimmed().toLatin1());
    if (kind == 1)
        text += Element("ISO_63", reference);
    text += "</ISO_Request>";
    if (sent)
        *sent = TFeedSent{code, amount, reference};
    return text;
}

bool FeedReplyWhole(const QByteArray& r)
{
    if (r.isEmpty())
        return false;
    if (r[0] == NAK)
        return true;
    const qsizetype open = r.indexOf('<');
    const qsizetype close = r.indexOf('>', open + 1);
    if (open < 0 || close < 0)
        return false;
    const QByteArray root = r.mid(open + 1, close - open - 1);
    return !root.isEmpty() && r.indexOf("</" + root + ">", close) >= 0;
}

TFeedVerdict ParseFeedReply(fTrans_Thread_Call& t, const QByteArray& reply, const QByteArray& expectedReference)
{
    const qsizetype nul = reply.indexOf('\0');
    const QByteArray r = nul < 0 ? reply : reply.left(nul);
    t.ApprovalLengthAdjustment = 16;
    t.Approval.Bytes[3] = 0x46;
    t.Approval.Bytes[4] = 0xF3;
    std::memcpy(t.Approval.Bytes + 21, RightField("Mocapay", 16).constData(), 16);
    auto broken = [&](const char* text) {
        t.Decline_.Fill(quint16(t.ReplyReference), text);
        return TFeedVerdict::Broken;
    };
    if (!r.isEmpty() && r[0] == NAK)
        return broken("Invalid Response!");
    const QByteArray type = Value(r, "MessageType");
    if (type.isNull())
        return broken("No Response Code!");
    if (DigitsNumber(type, 0) % 100 != 10)
        return broken("Invalid Msg Type!");
    const QByteArray reference = Value(r, "ISO_11");
    if (!reference.isNull() && reference != expectedReference)
        return broken("Invalid Response!");
    const QByteArray auth = Value(r, "ISO_38");
    if (auth.isNull())
        return broken("No Auth Code!");
    t.AuthNumber = auth.left(6);
    const QByteArray response = Value(r, "ISO_39");
    if (response.isNull())
        return broken("No Response Code!");
    const qint64 code = DigitsNumber(response, 98);
    if (code != 0) {
        t.Decline_.Fill(quint16(t.ReplyReference), ResponseText(code));
        return TFeedVerdict::Declined;
    }
    const QByteArray processing = Value(r, "ISO_03");
    const QByteArray balance = Value(r, "ISO_04");
    if (!processing.isNull() && processing.trimmed().toLongLong() == 40 && !balance.isNull()) {
        bool ok = false;
        const qint64 cents = balance.trimmed().toLongLong(&ok);
        const QByteArray shown =
            ToWin1252(QStringLiteral("Balance:") + CurrencyText(double(ok ? cents : 0) / 100.0) + QLatin1Char(' '))
                .leftJustified(16, ' ', true);
        std::memcpy(t.Approval.Bytes + 21, shown.constData(), 16);
    }
    return TFeedVerdict::Approved;
}

const quint8* RunFeedTransaction(fTrans_Thread_Call& t, int kind, bool* approved)
{
    if (approved)
        *approved = false;
    const qint64 delay = std::max<qint64>(ApprovalDelaySeconds(), 1);
    // The handshake, the write and the read share one deadline.
    const auto deadline = DeadlineIn(delay);
    const QString merchant = ProviderSettingText(QStringLiteral("CC_FEED_MerchID"));
    TFeedLink f;
    QByteArray declineText;
    if (!OpenFeed(t, f, deadline, declineText))
        return t.Decline(declineText);
    t.ApprovalLengthAdjustment = 16;
    TFeedSent sent;
    const QByteArray request = BuildFeedRequest(t, kind, merchant, QDateTime::currentDateTime(), &sent);
    SendSocketData(t, f.Link, request, QStringLiteral("200"));

    QByteArray reply;
    TProviderLink::TRead r = TProviderLink::TRead::Data;
    while (!FeedReplyWhole(reply) && (r = f.Link.Receive(reply, deadline)) == TProviderLink::TRead::Data)
        ;
    f.Link.Close();
    TFeedVerdict verdict = TFeedVerdict::Broken;
    QByteArray result;
    if (FeedReplyWhole(reply)) {
        verdict = ParseFeedReply(t, reply, sent.Reference);
        result = verdict == TFeedVerdict::Approved ? "approved" : "declined";
    } else if (r == TProviderLink::TRead::TimedOut) {
        t.Decline_.Fill(quint16(t.ReplyReference), "Timed out");
        result = "timed out";
    } else {
        t.Decline_.Fill(quint16(t.ReplyReference), reply.isEmpty() ? "No Response Code!" : "Invalid Response!");
        result = reply.isEmpty() ? "no reply" : "incomplete";
    }
    if (!reply.isEmpty() || r != TProviderLink::TRead::TimedOut) {
        t.AddLog(QStringLiteral("FEED-Received %1").arg(reply.size()));
        t.AddLog(QStringLiteral("FEED-IN: length %1, %2").arg(reply.size()).arg(QLatin1String(result)));
        TraceDump(t, QStringLiteral("FEED-IN:"), reply);
    }
    if (verdict == TFeedVerdict::Broken) {
        SendFeedReversal(t, sent, merchant);
        return t.Decline(t.Decline_.Text());
    }
    if (verdict == TFeedVerdict::Declined)
        return t.Decline(t.Decline_.Text());
    const QByteArray auth = RightField(t.AuthNumber, std::max<int>(6, int(t.AuthNumber.size()))) +
                            QByteArray::number(t.TillNumber).rightJustified(5, '0') +
                            QByteArray::number(quint32(t.TransactionReference)).rightJustified(5, '0');
    std::memcpy(t.Approval.Bytes + 37, auth.leftJustified(16, ' ', true).constData(), 16);
    if (approved)
        *approved = true;
    return FinishApproved(t, 0xF3);
}

} // namespace bv
