#include "payments/chip_pin.h"

#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/terminal_records.h"
#include "payments/payment_thread.h"
#include "payments/provider_exchange.h"
#include "platform/threads.h"

#include <QtEndian>
#include <cstring>

namespace bv {

namespace {

constexpr char STX = 0x02, ETX = 0x03, FS = 0x1C;
const QByteArray kAck("\x02\x32\x33\x30\x03", 5);
const QByteArray kReset("\x02\x32\x34\x03", 4);

qint64 Number(const QByteArray& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().left(15).toLongLong(&ok);
    return ok ? v : 0;
}

bool Approving(int code)
{
    return code == 0 || code == 3 || code == 4 || code == 8;
}

QByteArray ChipPinHost(quint16 till)
{
    return ResultInMainThread([till] {
        TillStruct* record = nullptr;
        if (!FindTerminalRecord(record, till, Tables().Terminals) || !record)
            return QByteArray();
        const char* a = record->ChipPinAddress;
        return QByteArray(a, qsizetype(strnlen(a, sizeof record->ChipPinAddress))).trimmed();
    });
}

enum class TPass { Approved, Declined, Closed };

} // namespace

QByteArray ChipPinResultName(int code)
{
    static const char* const names[] = {"Transaction Complete", "Transaction Incomplete", "Void", "Approved",
                                        "Approved Confirmed", "Declined", "Referred", "ICC Referred",
                                        "Referral Approved", "Referral Declined"};
    return code >= 0 && code <= 9 ? QByteArray(names[code]) : QByteArray();
}

QByteArray BuildChipPinRequest(fTrans_Thread_Call& t)
{
    const qint64 amount = t.Request.Long(12);
    QByteArray m;
    m += STX;
    m += "21";
    m += QByteArray::number(t.TillNumber % 1000000).rightJustified(6, '0');
    m += amount < 0 ? "041" : "011";
    m += QByteArray::number(amount < 0 ? -amount : amount);
    m += FS;
    m += '1';
    m += FS;
    m += "117";
    m += ETX;
    qToLittleEndian<qint32>(qint32(amount), t.Approval.Bytes + 69);
    qToLittleEndian<qint32>(0, t.Approval.Bytes + 73);
    qToLittleEndian<qint32>(0, t.Approval.Bytes + 77);
    t.ApprovalLengthAdjustment = -8;
    return m;
}

int ParseChipPinResult(fTrans_Thread_Call& t, const QByteArray& bytes, int start, int end)
{
    end = std::min<int>(end, int(bytes.size()));
    int at = start;
    auto field = [&](QByteArray& out) {
        if (at >= end)
            return false;
        const int from = at;
        while (at < end && bytes[at] != FS && bytes[at] != ETX)
            ++at;
        out = bytes.mid(from, at - from);
        if (at < end)
            ++at;
        return true;
    };
    QByteArray text;
    int reached = 0;
    if (!field(text))
        return reached;
    ++reached;
    const QByteArray card = LeadingDigits(text.trimmed());
    const qsizetype eq = text.indexOf('=');
    const QByteArray second = eq < 0 ? card : LeadingDigits(text.mid(eq + 1));
    std::memcpy(t.Approval.Bytes + 5, RightField(card, 16).constData(), 16);
    std::memcpy(t.Approval.Bytes + 21, RightField(second, 16).constData(), 16);
    if (!field(text))
        return reached;
    ++reached;
    const QByteArray auth = RightField(text.trimmed(), std::max<int>(6, int(text.trimmed().size()))) +
                            QByteArray::number(t.TillNumber).rightJustified(5, '0') +
                            QByteArray::number(quint32(t.TransactionReference)).rightJustified(5, '0');
    std::memset(t.Approval.Bytes + 37, 0, 16);
    std::memcpy(t.Approval.Bytes + 37, auth.constData(), std::min<qsizetype>(16, auth.size()));
    if (at >= end)
        return reached;
    at = std::min(at + 2, end);
    if (at < end && (bytes[at] == FS || bytes[at] == ETX))
        ++at;
    qint64 third = 0, secondAmount = 0, base = 0;
    if (!field(text))
        return reached;
    ++reached;
    third = Number(text);
    qToLittleEndian<qint32>(qint32(third), t.Approval.Bytes + 77);
    if (!field(text))
        return reached;
    ++reached;
    secondAmount = Number(text);
    qToLittleEndian<qint32>(qint32(secondAmount), t.Approval.Bytes + 73);
    if (!field(text))
        return reached;
    ++reached;
    if (!field(text))
        return reached;
    ++reached;
    base = Number(text);
    const qint64 total = base + secondAmount + third;
    // Amounts the record cannot hold exactly make no answer to approve on.
    for (const qint64 v : {third, secondAmount, base, total})
        if (v < INT32_MIN || v > INT32_MAX)
            return 0;
    qToLittleEndian<qint32>(qint32(total), t.Approval.Bytes + 69);
    if (third != 0)
        t.ApprovalLengthAdjustment = -12;
    if (field(text))
        ++reached;
    return reached;
}

QByteArray TakeChipPinFrame(QByteArray& pending)
{
    const qsizetype stx = pending.indexOf(STX);
    if (stx < 0) {
        pending.clear();
        return {};
    }
    pending.remove(0, stx);
    const qsizetype etx = pending.indexOf(ETX, 1);
    if (etx < 0)
        return {};
    const QByteArray frame = pending.left(etx + 1);
    pending.remove(0, etx + 1);
    return frame;
}

const quint8* RunChipPin(fTrans_Thread_Call& t)
{
    const qint64 delay = ApprovalDelaySeconds();
    const QByteArray host = ChipPinHost(t.TillNumber);
    const quint16 port = quint16(ProviderSettingInteger(QStringLiteral("CC_CHIPPIN_PORT"), 1010));
    TProviderLink link;
    QByteArray declineText;

    // One pass: connect, send the request on the first pass only, wait for the result.
    auto pass = [&](bool first) -> TPass {
        QString why;
        const auto connectBy = DeadlineIn(std::max<qint64>(delay, 1));
        if (host.isEmpty() || !link.Connect(QString::fromLatin1(host), port, connectBy, &why)) {
            if (!host.isEmpty())
                t.AddLog(QStringLiteral("Chip & Pin-Connection: ") + why);
            declineText = (TillRefText(t, QStringLiteral("Chip & Pin-Failed Connection: ")) +
                           QStringLiteral(", Host: ") + QString::fromLatin1(host) + QStringLiteral(", Port#: ") +
                           QString::number(port))
                              .toLatin1();
            return TPass::Declined;
        }
        if (t.ReconnectState < 0)
            t.ReconnectState = 0;
        t.ApprovalLengthAdjustment = 16;
        if (first)
            SendSocketData(t, link, BuildChipPinRequest(t), QStringLiteral("21"));
        const auto deadline = DeadlineIn(5 * delay);
        QByteArray pending;
        for (;;) {
            for (QByteArray frame = TakeChipPinFrame(pending); !frame.isEmpty(); frame = TakeChipPinFrame(pending)) {
                bool ok = false;
                const int type = frame.mid(1, 2).toInt(&ok);
                const char codeByte = frame.size() > 7 ? frame[7] : '\0';
                const bool digit = codeByte >= '0' && codeByte <= '9';
                const int code = digit ? codeByte - '0' : -1;
                t.AddLog(QStringLiteral("Chip & Pin-Received %1").arg(frame.size()));
                t.AddLog(QStringLiteral("Chip & Pin-IN: type %1, length %2%3")
                             .arg(ok ? type : 0)
                             .arg(frame.size())
                             .arg(type == 23 ? QStringLiteral(", result ") +
                                                   (digit ? QString::number(code) : QStringLiteral("invalid"))
                                             : QString()));
                TraceDump(t, QStringLiteral("Chip & Pin-IN:"), frame);
                if (ok && type == 23) {
                    SendSocketData(t, link, kAck, QStringLiteral("23"));
                    // A result without its code digit, or an approval without card and
                    // authorisation, is not an answer the till may take as approved.
                    const int reached = digit ? ParseChipPinResult(t, frame, 8, int(frame.size())) : 0;
                    if (digit && Approving(code) && reached >= 2)
                        return TPass::Approved;
                    declineText = digit && !Approving(code)
                                      ? ChipPinResultName(code)
                                      : TillRefText(t, QStringLiteral("Chip & Pin-Invalid result: ")).toLatin1();
                    return TPass::Declined;
                }
                if (ok && type == 24) {
                    declineText = "Chip&Pin: Reset Received";
                    return TPass::Declined;
                }
            }
            const TProviderLink::TRead r = link.Receive(pending, deadline);
            if (r == TProviderLink::TRead::Data)
                continue;
            if (r == TProviderLink::TRead::TimedOut) {
                SendSocketData(t, link, kReset, QStringLiteral("24"));
                declineText = TillRefText(t, QStringLiteral("Chip & Pin-Timed out: ")).toLatin1();
                return TPass::Declined;
            }
            if (!pending.isEmpty()) {
                t.AddLog(QStringLiteral("Chip & Pin-Connection closed inside a message of %1 bytes")
                             .arg(pending.size()));
                declineText = TillRefText(t, QStringLiteral("Chip & Pin-Invalid result: ")).toLatin1();
                return TPass::Declined;
            }
            t.AddLog(QStringLiteral("Chip & Pin-Connection closed"));
            return TPass::Closed;
        }
    };

    TPass outcome = pass(true);
    if (outcome == TPass::Closed && t.ReconnectState == 0) {
        t.ReconnectState = 2;
        link.Close();
        const qint32 pause = std::clamp(ProviderSettingInteger(QStringLiteral("CC_CHIPPIN_RECONNECT"), 0), 0, 300);
        ProviderPause(pause);
        outcome = pass(false);
    }
    link.Close();
    if (outcome == TPass::Approved) {
        t.Approval.Bytes[53] = 0;
        return FinishApproved(t, 0xF2);
    }
    return t.Decline(declineText);
}

} // namespace bv
