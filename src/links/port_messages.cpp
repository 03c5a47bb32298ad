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
#include "links/pinpad_link.h"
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

// One port message as its handlers read it: the till, its record and location, the data.
struct TTerminalRequests::TPortMsg {
    const Process_Struct& M;
    quint16 Till = 0;
    KDMStruct Entry;
    int Port = 0;
    int Length = 0;    // of the record, at most the message size
    QByteArray Raw;    // everything after the port byte
    int Nul = -1;      // where the data's terminating 0 stands in Raw, -1 without one
    QByteArray Data;   // Raw up to its first 0
    TillStruct* Record = nullptr;
    bool HasRecord = false;
    const AreaStruct* Area = nullptr;
    bool AreaUsed = false;
    QByteArray Mask;   // the location's input mask
    QByteArray Flags;  // member requests: the 32-byte member-type block

    // The card number: digits of the data through the location's mask on the member ports.
    qint32 CardNumber(int walkFromLength) const
    {
        const bool useMask = (Port == 9 && Area) || ((Port == 5 || Port == 8) && AreaUsed);
        const int walk = useMask ? std::min(M.Length - 3, 40) : M.Length - walkFromLength;
        return CardNumberFromData(Raw, walk, Mask, useMask && !Mask.isEmpty());
    }
};

// The handlers by the till's port number.
std::span<const TTerminalRequests::TPortRow> TTerminalRequests::PortTable()
{
    using T = TTerminalRequests;
    static const TPortRow rows[] = {
        {5, &T::MemberTiming},   {9, &T::MemberTiming},   // member timing starts and ends
        {0, &T::CardReader},     {6, &T::CardReader},     {7, &T::CardReader},   {8, &T::CardReader},
        {10, &T::MemberEntry},   {11, &T::MemberEntry},   {14, &T::MemberEntry}, {16, &T::MemberEntry},
        {1, &T::BarcodeLookup},  {2, &T::BarcodeLookup},  {3, &T::BarcodeLookup}, {4, &T::BarcodeLookup},
        {15, &T::PortFileRequest},
        {99, &T::PrinterError},
        {12, &T::PinpadRelay},
    };
    return rows;
}

void TTerminalRequests::PortMessage(const Process_Struct& m, const KDMStruct& given)
{
    TPortMsg p{m};
    p.Till = m.Terminal();
    p.Entry = given;
    const quint8 ack = ReplyByte::Ack;
    if (!host_.TillsOnline().Find(p.Till, p.Entry) ||
        !PushMsgToQueue(SendType::Reply, 0, 0, p.Till, 1, &ack, &p.Entry, 1, 1)) {
        LogActivity(QStringLiteral("Port message not answered (terminal not on line), Terminal %1").arg(m.TillID));
        return;
    }
    if (m.Length < 2) {
        LogActivity(QStringLiteral("Port message too short, Length %1, Terminal %2").arg(m.Length).arg(m.TillID));
        return;
    }
    p.Port = m.Msg[1];
    p.Length = std::min<int>(m.Length, kProcessMsgSize);
    p.Raw = QByteArray(reinterpret_cast<const char*>(m.Msg + 2), p.Length - 2);
    p.Nul = p.Raw.indexOf('\0');
    p.Data = p.Nul < 0 ? p.Raw : p.Raw.left(p.Nul);
    if (p.Port != 12)
        LogActivity(
            QStringLiteral("Port Msg In: Port# %1, String %2").arg(p.Port).arg(QString::fromLatin1(EscapeForLog(p.Data))));

    FindTerminalRecord(p.Record, p.Till, Tables().Terminals);
    p.HasRecord = p.Record && p.Record->Number != 0;
    p.Area = p.HasRecord && p.Record->LocationID > 0
                 ? reinterpret_cast<const AreaStruct*>(GetListRecord(quint32(p.Record->LocationID), Tables().Areas))
                 : nullptr;
    p.AreaUsed = p.Area && p.Area->ID != 0;
    p.Mask = p.Area ? QByteArray(p.Area->InputMask, int(qstrnlen(p.Area->InputMask, sizeof p.Area->InputMask)))
                    : QByteArray();
    p.Flags = QByteArray(32, char(0xFF));
    const int port = p.Port;
    if (!IsDatabaseMode() && p.AreaUsed && p.Area->GlobalMemberMode == 0 &&
        (port == 5 || port == 9 || port == 10 || port == 11 || port == 14 || port == 16))
        p.Flags = QByteArray(reinterpret_cast<const char*>(p.Area->MemberTypes), 32);

    for (const TPortRow& row : PortTable()) {
        if (row.Port == port) {
            (this->*row.Handler)(p);
            return;
        }
    }
}

void TTerminalRequests::MemberRequest(const TPortMsg& p, int mode, qint32 number, int port, quint16 extra, int kind,
                                      const QByteArray& text)
{
    StartRequest({.What = TTillRequest::MemberRequest, .Till = p.Till, .A = number, .Mode = mode, .Port = port,
                  .Extra = extra, .RequestKind = kind, .Flags = p.Flags, .Text = text, .Entry = p.Entry});
}

// 5 starts a member's timing, 9 ends it and charges the minutes to the member's balance.
void TTerminalRequests::MemberTiming(TPortMsg& p)
{
    if (!p.HasRecord)
        return;
    TillStruct* record = p.Record;
    const qint32 now = qint32(CoreNow().toSecsSinceEpoch());
    qint32 number = p.CardNumber(3);
    if (p.Port == 5) {
        record->MemberTimingStart = now;
        record->TimedMember = number;
    } else {
        if (number != record->TimedMember)
            number = 0;
        const qint32 minutes = number != 0 && record->MemberTimingStart != 0 && record->MemberTimingStart < now
                                   ? (now - record->MemberTimingStart) / 60
                                   : 0;
        const double rate = SystemSettings().MemberTimingCharge;
        const double charge = minutes * rate * 100;
        ISaleIntake* intake = host_.Services().SaleIntake;
        if (!intake)
            LogNoHandler("member balance", p.Till);
        const bool charged = intake && intake->AddToMemberBalance(number, -charge);
        record->MemberTimingStart = 0;
        record->TimedMember = 0;
        // The journal holds a charge only once the balance holds it.
        if (charged || charge == 0)
            WriteAJLEntry(p.Till, quint16(record->LocationID), quint32(number), qint32(minutes * rate));
        else
            LogActivity(QStringLiteral("Member timing charge not written: member %1, %2 minutes, terminal %3")
                            .arg(number)
                            .arg(minutes)
                            .arg(p.Till),
                        {.Show = true});
    }
    StoreTerminal(record);
    MemberRequest(p, 2, number, 0, 0, 0, " ");
}

// 0, 6, 7, 8: a card read; a member request on a type-11 terminal, else a journal line.
void TTerminalRequests::CardReader(TPortMsg& p)
{
    if (!p.HasRecord || p.Record->Type != 11) {
        WriteRequestLine(p.Till, 'D', p.Port, p.Data.left(255));
        return;
    }
    const qint32 number = p.CardNumber(2);
    LogActivity(QStringLiteral("String % to # %1").arg(number));
    p.Flags.fill(char(0xFF));
    MemberRequest(p, 2, number, p.Port, 0, 3, " ");
}

// 10, 11, 14, 16: a member number typed or read, with the word after the data.
void TTerminalRequests::MemberEntry(TPortMsg& p)
{
    const QByteArray& data = p.Data;
    quint32 number = 0;
    int i = 0;
    while (i < data.size() && data[i] >= '0' && data[i] <= '9')
        number = number * 10 + quint32(data[i++] - '0');
    const char after = i < data.size() ? data[i] : ' ';
    quint16 extra = 0;
    const int extraAt = 2 + int(data.size()) + 1; // after the data's terminating 0
    if (p.Nul >= 0 && extraAt + 1 < p.Length)
        extra = p.M.Word(extraAt);
    if (!p.HasRecord)
        return;
    // Database mode: kind 3 where the till's organisation uses the central loyalty service.
    int kind = 1;
    if (IsDatabaseMode()) {
        if (IDatabaseTillRequests* objects = host_.Services().DatabaseRequests; objects && objects->CentralLoyalty(p.Till))
            kind = 3;
    }
    MemberRequest(p, p.Port == 11 ? 1 : 0, qint32(number % 1000000000), p.Port, extra, kind,
                  p.Port == 16 ? data : QByteArray(1, after));
}

// 1 to 4: a barcode (database mode).
void TTerminalRequests::BarcodeLookup(TPortMsg& p)
{
    if (IsDatabaseMode())
        StartRequest({.What = TTillRequest::BarcodeLookup, .Till = p.Till, .Text = p.Data, .Entry = p.Entry});
}

// 15: STX 'R' name: a file from the download folder.
void TTerminalRequests::PortFileRequest(TPortMsg& p)
{
    const QByteArray& data = p.Data;
    if (data.size() < 3 || quint8(data[0]) != 2 || quint8(data[1]) != 82)
        return;
    // Only a plain name: the file is looked for in the download folder, never elsewhere.
    const QByteArray name = data.mid(2, data.size() - 3);
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name.contains("..")) {
        LogActivity(QStringLiteral("File request refused, Terminal %1: %2")
                        .arg(p.M.TillID)
                        .arg(QString::fromLatin1(EscapeForLog(name))));
        return;
    }
    StartRequest({.What = TTillRequest::FileRequest, .Till = p.Till, .Text = name, .Entry = p.Entry});
}

// 99: the till's printer reports an error.
void TTerminalRequests::PrinterError(TPortMsg& p)
{
    // The whole piece: a print job holds NUL bytes.
    StartRequest({.What = TTillRequest::PrinterError, .Till = p.Till, .Text = p.Raw, .Entry = p.Entry});
}

// 12: the pinpad relay.
void TTerminalRequests::PinpadRelay(TPortMsg& p)
{
    if (TPinpadLink* link = PinpadLink())
        link->Relay(p.M);
    else
        LogNoHandler("pinpad relay", p.M);
}

} // namespace bv
