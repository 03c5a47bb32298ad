// Port messages ('D'): what a till's peripherals deliver, by the till's port number.

#include "core/activity_log.h"
#include "core/ajl_journal.h"
#include "core/bits.h"
#include "core/dates.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "core/texts.h"
#include "links/links_host.h"
#include "links/message_kinds.h"
#include "links/terminal_requests.h"

#include <cmath>
#include <cstring>

namespace bv {

void WriteRequestLine(quint16 till, char tag, int value, const QByteArray& text);

qint32 CardNumberFromData(const QByteArray& data, int walk, const QByteArray& mask, bool useMask)
{
    QByteArray digits;
    const int n = std::max(0, std::min<int>(walk, int(data.size())));
    if (useMask) {
        int at = 0;
        for (int i = 0; i < n; ++i) {
            const char byte = data[i];
            if (byte == 0)
                continue;
            const char m = at < mask.size() ? mask[at] : '\0';
            ++at;
            if (m == 'X') {
                if (byte >= '0' && byte <= '9')
                    digits.append(byte);
            } else if (m != '-' && m != byte) {
                digits.clear();
                break;
            }
        }
    } else {
        for (int i = 0; i < n; ++i)
            if (data[i] >= '0' && data[i] <= '9')
                digits.append(data[i]);
    }
    bool ok = false;
    const qint32 v = digits.toInt(&ok);
    return ok ? std::abs(v % 1000000000) : 0;
}

void TTerminalRequests::PortMessage(const Process_Struct& m, const KDMStruct& given)
{
    const quint16 till = m.Terminal();
    KDMStruct entry = given;
    const quint8 ack = ReplyByte::Ack;
    if (!host_.TillsOnline().Find(till, entry) || !PushMsgToQueue(SendType::Reply, 0, 0, till, 1, &ack, &entry, 1, 1)) {
        LogActivity(QStringLiteral("Port message not answered (terminal not on line), Terminal %1").arg(m.TillID));
        return;
    }
    if (m.Length < 2) {
        LogActivity(QStringLiteral("Port message too short, Length %1, Terminal %2").arg(m.Length).arg(m.TillID));
        return;
    }
    const int port = m.Msg[1];
    const int length = std::min<int>(m.Length, kProcessMsgSize);
    const QByteArray raw(reinterpret_cast<const char*>(m.Msg + 2), length - 2);
    const int nul = raw.indexOf('\0');
    const QByteArray data = nul < 0 ? raw : raw.left(nul);
    if (port != 12)
        LogActivity(QStringLiteral("Port Msg In: Port# %1, String %2").arg(port).arg(QString::fromLatin1(EscapeForLog(data))),
                    0, 0, 0, 0);

    TillStruct* record = nullptr;
    FindTerminalRecord(record, till, Tables().Terminals);
    const bool hasRecord = record && record->Number != 0;
    const AreaStruct* area = hasRecord && record->LocationID > 0
                                 ? reinterpret_cast<const AreaStruct*>(GetListRecord(quint32(record->LocationID), Tables().Areas))
                                 : nullptr;
    const bool areaUsed = area && area->ID != 0;
    const QByteArray mask = area ? QByteArray(area->InputMask, int(qstrnlen(area->InputMask, sizeof area->InputMask)))
                                 : QByteArray();

    QByteArray flags(32, char(0xFF));
    if (!IsDatabaseMode() && areaUsed && area->GlobalMemberMode == 0 &&
        (port == 5 || port == 9 || port == 10 || port == 11 || port == 14 || port == 16))
        flags = QByteArray(reinterpret_cast<const char*>(area->MemberTypes), 32);

    auto cardNumber = [&](int walkFromLength) {
        const bool useMask = (port == 9 && area) || ((port == 5 || port == 8) && areaUsed);
        const int walk = useMask ? std::min(m.Length - 3, 40) : m.Length - walkFromLength;
        return CardNumberFromData(raw, walk, mask, useMask && !mask.isEmpty() ? true : false);
    };
    auto member = [&](int mode, qint32 number, int portValue, quint16 extra, int kind, const QByteArray& text) {
        StartRequest({.What = TTillRequest::MemberRequest, .Till = till, .A = number, .Mode = mode, .Port = portValue,
                      .Extra = extra, .RequestKind = kind, .Flags = flags, .Text = text, .Entry = entry});
    };

    switch (port) {
    case 5:
    case 9: {
        if (!hasRecord)
            return;
        const qint32 now = qint32(CoreNow().toSecsSinceEpoch());
        qint32 number = cardNumber(3);
        if (port == 5) {
            record->MemberTimingStart = now;
            record->TimedMember = number;
        } else {
            if (number != record->TimedMember)
                number = 0;
            const qint32 minutes =
                number != 0 && record->MemberTimingStart != 0 && record->MemberTimingStart < now
                    ? (now - record->MemberTimingStart) / 60
                    : 0;
            const double rate = SystemSettings().MemberTimingCharge;
            if (ISaleIntake* intake = host_.Services().SaleIntake)
                intake->AddToMemberBalance(number, -(minutes * rate * 100));
            else
                LogNoHandler("member balance", till);
            record->MemberTimingStart = 0;
            record->TimedMember = 0;
            WriteAJLEntry(till, quint16(record->LocationID), quint32(number), qint32(minutes * rate));
        }
        StoreTerminal(record);
        member(2, number, 0, 0, 0, " ");
        return;
    }
    case 0:
    case 6:
    case 7:
    case 8:
        if (!hasRecord || record->Type != 11) {
            WriteRequestLine(till, 'D', port, data.left(255));
            return;
        }
        {
            const qint32 number = cardNumber(2);
            LogActivity(QStringLiteral("String % to # %1").arg(number), 0, 0, 0, 0);
            flags.fill(char(0xFF));
            member(2, number, port, 0, 3, " ");
        }
        return;
    case 10:
    case 11:
    case 14:
    case 16: {
        quint32 number = 0;
        int i = 0;
        while (i < data.size() && data[i] >= '0' && data[i] <= '9')
            number = number * 10 + quint32(data[i++] - '0');
        const char after = i < data.size() ? data[i] : ' ';
        quint16 extra = 0;
        const int extraAt = 2 + int(data.size()) + 1; // after the data's terminating 0
        if (nul >= 0 && extraAt + 1 < length)
            extra = m.Word(extraAt);
        if (!hasRecord)
            return;
        member(port == 11 ? 1 : 0, qint32(number % 1000000000), port, extra, 1,
               port == 16 ? data : QByteArray(1, after));
        return;
    }
    case 1:
    case 2:
    case 3:
    case 4:
        if (IsDatabaseMode())
            StartRequest({.What = TTillRequest::BarcodeLookup, .Till = till, .Text = data, .Entry = entry});
        return;
    case 15: {
        if (data.size() < 3 || quint8(data[0]) != 2 || quint8(data[1]) != 82)
            return;
        // Only a plain name: the file is looked for in the download folder, never elsewhere.
        const QByteArray name = data.mid(2, data.size() - 3);
        if (name.isEmpty() || name.contains('/') || name.contains('\\') || name.contains("..")) {
            LogActivity(QStringLiteral("File request refused, Terminal %1: %2")
                            .arg(m.TillID)
                            .arg(QString::fromLatin1(EscapeForLog(name))));
            return;
        }
        StartRequest({.What = TTillRequest::FileRequest, .Till = till, .Text = name, .Entry = entry});
        return;
    }
    case 99:
        StartRequest({.What = TTillRequest::PrinterError, .Till = till, .Text = data, .Entry = entry});
        return;
    case 12:
        LogNoHandler("pinpad relay", m);
        return;
    default:
        return;
    }
}

} // namespace bv
