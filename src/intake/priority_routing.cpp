#include "intake/priority_routing.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "intake/clock_records.h"
#include "intake/product_notes.h"
#include "intake/sale_intake.h"
#include "intake/sale_text.h"
#include "intake/till_printing.h"
#include "links/link_services.h"
#include "links/send_queue.h"
#include "links/serial_line.h"
#include "links/terminal_texts.h"
#include "platform/service_registry.h"
#include "platform/text8.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSerialPort>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>
#include <cstdio>
#include <cstring>

namespace bv {

namespace {

constexpr int kPaceMs = 20;

// The entry of `code` in the local table "ExceptionTypes".
std::optional<TPriorityEntry> FileEntry(quint16 code)
{
    const QString connection = PriorityRouting().LocalStore;
    if (!QSqlDatabase::contains(connection) || !QSqlDatabase::database(connection, false).isOpen()) {
        LogActivity(QStringLiteral("Priority message %1 not handled: the local store is not open").arg(code));
        return std::nullopt;
    }
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT Name, Type, PrinterTill, PrinterPort, Path, PagerPort, Pager, Msg FROM "
                             "ExceptionTypes WHERE ID = ?"));
    q.addBindValue(code);
    if (!q.exec()) {
        LogActivity(QStringLiteral("Priority message %1: ").arg(code) + q.lastError().text());
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    TPriorityEntry e;
    e.Name = q.value(0).toString();
    e.Kind = q.value(1).toInt();
    const bool pager = e.Kind == 3 || e.Kind == 8;
    e.PrinterTerminal = quint16(q.value(2).toUInt());
    e.Port = pager ? q.value(5).toInt() : q.value(3).toInt();
    e.Text = ToWin1252(pager ? q.value(6).toString() : q.value(4).toString());
    e.Message = ToWin1252(q.value(7).toString());
    if (pager) {
        e.Baud = q.value(2).toInt();
        e.HardwareFlow = q.value(3).toInt() != 0;
    }
    return e;
}

// The receipt trailer of a location the table holds, its tokens taking the till, today's
// date and the time of day; empty otherwise.
QByteArray LocationDateTimeText(quint32 location, quint16 terminal)
{
    const AreaStruct* area = FindArea(location);
    if (!area)
        return {};
    return ToWin1252(FormatDateTimeTokens(ReadField(area->ReceiptTrailer), terminal, CoreNow()));
}

QByteArray Translated(const char* text)
{
    return ToWin1252(TranslateText(QString::fromLatin1(text)));
}

// The page's text of kind 3: the clerk and location named when known.
QByteArray PagerText(const TPriorityEntry& e, quint16 location, quint16 clerk)
{
    QByteArray text = "\r" + e.Text + "\r" + e.Message;
    if (clerk != 0) {
        const std::optional<QString> name = FindClerkName(clerk);
        if (name)
            text += " from " + ToWin1252(*name).rightJustified(16, ' ');
        else if (IsDatabaseMode())
            text += " from Clerk " + QByteArray::number(clerk).rightJustified(16, ' ');
    }
    if (location != 0)
        if (const AreaStruct* area = FindArea(location))
            text += " in " + ToWin1252(ReadField(area->Name));
    return text + "\r";
}

// The page goes out on its own thread: a page of n characters takes n x 20 ms.
void Page(const TPriorityEntry& e, const QByteArray& text)
{
    const QString device = SerialDevicePath(e.Port);
    const qint32 baud = e.Baud > 0 ? e.Baud : 9600;
    const bool flow = e.HardwareFlow;
    QThread* thread = QThread::create([device, baud, flow, text, done = PriorityRouting().PageDone] {
        bool written = false;
        {
            QSerialPort port;
            port.setPortName(device);
            port.setBaudRate(baud);
            port.setFlowControl(flow ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
            if (port.open(QIODevice::ReadWrite)) {
                PutStringPaced(port, text);
                written = port.error() == QSerialPort::NoError;
                port.close();
            }
            if (!written)
                LogActivity(QStringLiteral("Priority page failed on ") + device + QStringLiteral(": ") + port.errorString());
        }
        if (done)
            done(text, written);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void StartProgram(quint16 code, const QByteArray& text)
{
    // The program is the entry's whole text, an absolute path the site's administrator
    // set; it gets the code as its one argument and no shell reads either.
    const QString program = FromWin1252(text).trimmed();
    const QString commandLine = program + QLatin1Char(' ') + QString::number(code);
    const QFileInfo info(program);
    const bool started = info.isAbsolute() && info.isFile() && info.isExecutable() &&
                         QProcess::startDetached(program, {QString::number(code)});
    LogActivity((started ? QStringLiteral("Priority execute ") : QStringLiteral("failed priority execute ")) + commandLine);
}

void PrintRequest(const TPriorityEntry& e, quint16 terminal, const KDMStruct& route, const QByteArray& request,
                  bool notes)
{
    TillStruct* record = nullptr;
    FindTerminalRecord(record, terminal, Tables().Terminals);
    QByteArray name;
    quint32 location = 0;
    if (record) {
        name = QByteArray(record->Name, qsizetype(strnlen(record->Name, sizeof record->Name)));
        location = quint32(record->LocationID);
    } else {
        name = ToWin1252(QString::asprintf("%s %u", Translated("Terminal").constData(), unsigned(terminal)));
    }
    QByteArray text;
    if (notes) {
        int plu = 0, second = 0;
        std::sscanf(request.constData(), "%i,%i", &plu, &second);
        const auto* product = reinterpret_cast<const ProdStruct*>(GetListRecord(quint32(plu), Tables().Products));
        const QByteArray productName = product && product->ID != 0
                                           ? ToWin1252(ReadField(product->Name))
                                           : "PLU # " + QByteArray::number(plu);
        text = e.Message + "\r\n" + productName + ": \r\n" + RetrieveMethod(plu) + "\r\n";
    } else {
        const auto* member = record && record->TimedMember != 0
                                 ? reinterpret_cast<const CustomerStruct*>(CustomerRecordByNumber(quint32(record->TimedMember)))
                                 : nullptr;
        const QByteArray prefix = member ? Translated("Requested by") + " " + ToWin1252(ReadField(member->Name)) + " " +
                                               Translated("at") + " "
                                         : Translated("Requested from") + " ";
        text = prefix + name + "\r\n" + request + " " + e.Message + "\r\n";
    }
    text += LocationDateTimeText(location, terminal);
    SendTextMessage(e.PrinterTerminal, route, 1, GetSendFlag(e.PrinterTerminal), quint8(e.Port + 1), text);
}

// The member look-ups (kind 7: the till's current member; kind 9: the member list of a
// till whose firmware takes it) run in the request services.
bool MemberRequestDue(int kind, quint16 terminal)
{
    TillStruct* record = nullptr;
    FindTerminalRecord(record, terminal, Tables().Terminals);
    if (!record || record->Number == 0)
        return false;
    if (kind == 7)
        return record->TimedMember != 0;
    return (record->Type == 12 && record->Version >= 10505) || (record->Type == 17 && record->Version >= 30101);
}

// Kind 7: a door request for the member the till's record holds; kind 9: a forward member
// list page in mode '2' filtered by the request's text.
void RouteMemberRequest(quint16 code, int kind, quint16 terminal, const KDMStruct& route, const QByteArray& text)
{
    IRequestServices* requests = Services().Get<IRequestServices>();
    if (!requests) {
        LogActivity(QStringLiteral("Priority message %1 member request not handled, terminal %2").arg(code).arg(terminal));
        return;
    }
    if (kind == 7) {
        TillStruct* record = nullptr;
        FindTerminalRecord(record, terminal, Tables().Terminals);
        requests->StartRequest({.What = TTillRequest::MemberRequest, .Till = terminal,
                                .A = record ? qint64(quint32(record->TimedMember)) : 0, .Mode = 2,
                                .Text = QByteArray(" "), .Entry = route});
        return;
    }
    Process_Struct m;
    m.TillID = terminal;
    const QByteArray filter = text.left(kProcessMsgSize - 8);
    m.Msg[0] = '1';
    m.Msg[2] = '2';
    std::memcpy(m.Msg + 7, filter.constData(), size_t(filter.size()));
    m.Length = 8 + int(filter.size());
    requests->MemberList(m, route);
}

void LogException(quint16 code, quint16 terminal, const TimeRecord* time, const DateRecord* date)
{
    if (SystemSettings().ClerkLogon == 0)
        return;
    const QString connection = PriorityRouting().LocalStore;
    if (!QSqlDatabase::contains(connection) || !QSqlDatabase::database(connection, false).isOpen())
        return;
    TimeRecord t{};
    DateRecord d{};
    if (time)
        t = *time;
    else
        GetTimeNow(t);
    if (date)
        d = *date;
    else
        GetDateNow(d);
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Exceptions (Type, LoggedTime, LoggedDate, LoggedTill, Handled) VALUES "
                             "(?, ?, ?, ?, 0)"));
    q.addBindValue(code);
    q.addBindValue(QTime(t.Hour % 24, t.Minute, 0).toString(QStringLiteral("HH:mm:ss")));
    q.addBindValue(QDate(d.Year, d.Month, d.Day).toString(QStringLiteral("yyyy-MM-dd")));
    q.addBindValue(terminal);
    if (!q.exec())
        LogActivity(QStringLiteral("Priority message %1 not logged: ").arg(code) + q.lastError().text());
}

} // namespace

TPriorityRouting& PriorityRouting()
{
    static TPriorityRouting routing;
    return routing;
}

void PutStringPaced(QSerialPort& port, const QByteArray& text)
{
    QElapsedTimer clock;
    for (const char c : text) {
        clock.start();
        port.write(&c, 1);
        port.waitForBytesWritten(kPaceMs);
        const qint64 left = kPaceMs - clock.elapsed();
        if (left > 0)
            QThread::msleep(quint64(left));
    }
}

QByteArray PagerFormatText(const QByteArray& format, const QByteArray& request, const QByteArray& message)
{
    QByteArray text = format;
    const qsizetype at = text.indexOf("%s");
    if (at >= 0)
        text.replace(at, 2, request);
    return "\r" + text + message + "\r";
}

void RoutePriorityMessage(quint16 code, quint16 terminal, const TimeRecord* time, const DateRecord* date,
                          quint16 location, quint16 clerk, const QByteArray* text)
{
    const QByteArray request = text ? *text : QByteArray();
    std::optional<TPriorityEntry> entry;
    if (!IsDatabaseMode()) {
        entry = FileEntry(code);
    } else if (IPriorityEntries* entries = Services().Get<IPriorityEntries>()) {
        entry = entries->Entry(code);
    } else {
        LogActivity(QStringLiteral("Priority message %1 not handled, terminal %2").arg(code).arg(terminal));
        return;
    }
    if (!entry)
        return;
    const TPriorityEntry& e = *entry;
    KDMStruct route{};
    const bool online = FindOnline(terminal, route);
    if (online)
        SendPrinterLine(terminal, route, (" " + ToWin1252(e.Name)).left(kMessageLineWidth));
    switch (e.Kind) {
    case 1: StartProgram(code, e.Text); break;
    case 2:
    case 4:
        if (online)
            PrintRequest(e, terminal, route, request, e.Kind == 4);
        break;
    case 3: Page(e, PagerText(e, location, clerk)); break;
    case 5: LogActivity(QStringLiteral("Priority Message(#%1): ").arg(code) + FromWin1252(e.Message)); break;
    case 6: {
        KDMStruct printer{};
        if (FindOnline(e.PrinterTerminal, printer)) {
            const quint8 clear = 'O';
            PushMsgToQueue(SendType::Reply, 0, 0, e.PrinterTerminal, 1, &clear, &printer, 1,
                           GetSendFlag(e.PrinterTerminal));
        }
        break;
    }
    case 7:
    case 9:
        if (online && MemberRequestDue(e.Kind, terminal))
            RouteMemberRequest(code, e.Kind, terminal, route, request);
        break;
    case 8: Page(e, PagerFormatText(e.Text, request, e.Message)); break;
    default: break;
    }
    LogException(code, terminal, time, date);
}

void TSaleIntake::RoutePriorityMessage(quint16 code, quint16 till, quint16 locationID, const QByteArray& text)
{
    bv::RoutePriorityMessage(code, till, nullptr, nullptr, locationID, 0, &text);
}

} // namespace bv
