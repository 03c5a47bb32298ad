#include "dataaccess/banquet_manager.h"

#include "dataaccess/banquet_procedures.h"
#include "dataaccess/fixed_text.h"
#include "dataaccess/global_database.h"
#include "dataaccess/sarnveld_interface.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "platform/exception.h"
#include "platform/text8.h"

#include <QDate>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <set>

namespace bv {

namespace {

constexpr quint8 kType = 4;
constexpr qint64 kTerminalMadeNumbers = 400000000;

int U16(const uint8_t* m, int at) { return (m[at] << 8) | m[at + 1]; }
quint32 U32(const uint8_t* m, int at)
{
    return (quint32(m[at]) << 24) | (quint32(m[at + 1]) << 16) | (quint32(m[at + 2]) << 8) | quint32(m[at + 3]);
}

class Message {
public:
    explicit Message(int code) { bytes_ += char(kType); bytes_ += char(code); }
    Message& Byte(int v) { bytes_ += char(quint8(v)); return *this; }
    Message& Word(int v) { return Byte((v >> 8) & 0xFF).Byte(v & 0xFF); }
    Message& Long(qint64 v) { return Word(int((v >> 16) & 0xFFFF)).Word(int(v & 0xFFFF)); }
    Message& Text(const QString& text, int width)
    {
        const QByteArray b = ToWin1252(PadRight(text, width)).left(width);
        bytes_ += b + QByteArray(width - b.size(), ' ');
        return *this;
    }
    Message& Zeros(int count) { bytes_ += QByteArray(count, '\0'); return *this; }
    const QByteArray& Bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

QByteArray Request(std::initializer_list<int> bytes)
{
    QByteArray r;
    for (int b : bytes)
        r += char(quint8(b));
    return r;
}

const uint8_t* Data(const QByteArray& b) { return reinterpret_cast<const uint8_t*>(b.constData()); }

QVariant Value(const QVariantMap& row, const char* column) { return BanquetColumn(row, QLatin1String(column)); }
int Int(const QVariantMap& row, const char* column) { return Value(row, column).toInt(); }
QString Str(const QVariantMap& row, const char* column) { return Value(row, column).toString(); }

// A date of the messages: day, month, year minus 2000.
QDate DateOf(int day, int month, int year) { return QDate(2000 + year, month, day); }
bool TimeOk(int hour, int minute) { return hour >= 0 && hour < 24 && minute >= 0 && minute < 60; }

TBanquetRows Select(const QString& label, const BoSql& sql) { return BanquetSelect(GlobalDirector(), label, sql); }

// Width, height and shape flag of a table type (0 for a type the terminals do not draw).
struct TableSize {
    int width = 0, height = 0, shape = 0;
};
TableSize SizeOf(int type)
{
    switch (type) {
    case 1: return {65, 65, 0};
    case 2: case 4: return {85, 62, 0};
    case 3: case 5: return {62, 85, 0};
    case 6: return {72, 62, 0};
    case 7: return {62, 72, 0};
    case 8: return {62, 62, 1};
    case 9: return {80, 80, 1};
    default: return {};
    }
}

// A design coordinate as the page in view shows it.
int PagePosition(int value, int pages, int page, int pageSize, int otherPages)
{
    const bool doubled = (pages == 1 || pages == 2) && (otherPages == 1 || otherPages == 2) && (pages == 2 || otherPages == 2);
    if (!doubled)
        return value;
    return pages == 2 && page != 1 ? 2 * (value - pageSize) : 2 * value;
}

TBQMsgManager* g_manager = nullptr;

} // namespace

TBQMsgManager::TBQMsgManager(BanquetReplyFn callback, int value, bool startTimer) : InitValue(value), ReplyCallback(callback)
{
    RegisterBanquetProcedures();
    timerOwner_ = std::make_unique<QObject>();
    timer_ = new QTimer(timerOwner_.get());
    timer_->setInterval(TimerInterval);
    // A tick is a call into the module like any other: never beside another one.
    QObject::connect(timer_, &QTimer::timeout, timerOwner_.get(), [this] {
        TExclusiveCall call;
        try {
            OnTimerTick();
        } catch (const std::exception& e) {
            Sarnveld().Output({QStringLiteral("Banquet update failed - ") + QString::fromUtf8(e.what())});
        }
    });
    if (startTimer)
        timer_->start();
}

TBQMsgManager::~TBQMsgManager() = default;

bool TBQMsgManager::TimerActive() const { return timer_ && timer_->isActive(); }

KnownTerminal* TBQMsgManager::Find(int terminal)
{
    auto it = std::find_if(terminals_.begin(), terminals_.end(), [&](const KnownTerminal& t) { return t.Terminal == terminal; });
    return it == terminals_.end() ? nullptr : &*it;
}

void TBQMsgManager::Register(int terminal)
{
    if (!Find(terminal))
        terminals_.push_back(KnownTerminal{terminal});
}

void TBQMsgManager::Send(int terminal, const QByteArray& bytes)
{
    if (ReplyCallback)
        ReplyCallback(terminal, Data(bytes), int32_t(bytes.size()), 0, 0);
}

void TBQMsgManager::Refuse(int terminal, int code, const QString& why)
{
    Sarnveld().Output({QStringLiteral("Banquet message from terminal %1 (code %2) refused: %3").arg(terminal).arg(code).arg(why)});
}

int TBQMsgManager::RequestLength(int code)
{
    switch (code) {
    case 5: case 7: case 8: case 17: case 20: case 23: case 24: return 2;
    case 10: case 12: case 21: return 6;
    case 9: case 11: case 14: case 16: case 22: return 9;
    case 13: return 74;
    case 18: return 13;
    case 19: return 7;
    default: return 0;
    }
}

void TBQMsgManager::MessageReceived(int terminal, const uint8_t* message, int length)
{
    Register(terminal);
    if (!message || length < 2) {
        Refuse(terminal, -1, QStringLiteral("%1 bytes carry no request code").arg(std::max(length, 0)));
        return;
    }
    const int code = message[1];
    if (length > MaxMessage) {
        Refuse(terminal, code, QStringLiteral("%1 bytes, more than %2").arg(length).arg(MaxMessage));
        return;
    }
    const int need = RequestLength(code);
    if (need == 0)
        return; // a code without an operation only registers its terminal
    if (length < need) {
        Refuse(terminal, code, QStringLiteral("%1 bytes, the request takes %2").arg(length).arg(need));
        return;
    }
    Dispatch(terminal, message, length);
}

bool TBQMsgManager::Dispatch(int terminal, Msg m, int length)
{
    const int code = m[1];
    // Dates and times are checked before anything is read from the database.
    auto date = [&](int at, bool zeroAllowed) {
        if (zeroAllowed && m[at] == 0 && m[at + 1] == 0 && m[at + 2] == 0)
            return true;
        if (DateOf(m[at], m[at + 1], m[at + 2]).isValid())
            return true;
        Refuse(terminal, code, QStringLiteral("no such date: day %1, month %2, year %3").arg(m[at]).arg(m[at + 1]).arg(2000 + m[at + 2]));
        return false;
    };
    auto timeOk = [&](int at) {
        if (TimeOk(m[at], m[at + 1]))
            return true;
        Refuse(terminal, code, QStringLiteral("no such time: %1:%2").arg(m[at]).arg(m[at + 1]));
        return false;
    };
    switch (code) {
    case 5: RequestForSessions(terminal, m); break;
    case 7: RequestForLocations(terminal, m); break;
    case 8: RequestForOccasionTypes(terminal, m); break;
    case 9:
        if (date(6, true))
            RequestForLocationSessionLayout(terminal, m, 0);
        break;
    case 10: RequestForLayoutItems(terminal, m, true); break;
    case 11:
        if (date(6, false))
            RequestForSessionReservations(terminal, m, {});
        break;
    case 12: RequestForReservationNotes(terminal, m); break;
    case 13:
        if (date(50, false) && timeOk(53))
            IncomingReservation(terminal, m);
        break;
    case 14:
        if (date(2, false) && timeOk(5))
            RequestForLayoutItemsByLocationAndTime(terminal, m);
        break;
    case 16:
        if (date(2, false) && timeOk(5))
            RequestForSessionReservationsByLocationAndTime(terminal, m);
        break;
    case 17: RequestForOptions(terminal); break;
    case 18:
        if (date(10, true))
            ReceiveTerminalSync(terminal, m);
        break;
    case 19: IncomingLayoutItemMergeUnmerge(terminal, m, length); break;
    case 20: RequestPoll(terminal, m); break;
    case 21: IncomingReservationNotes(terminal, m, length); break;
    case 22:
        if (date(2, false) && timeOk(5))
            RequestLayoutAvailablility(terminal, m);
        break;
    case 23: RequestForDefaultNotes(terminal, m); break;
    case 24: RequestForLocationSessionLayoutNotes(terminal, m); break;
    default: return false;
    }
    return true;
}

// ---- Lists

void TBQMsgManager::RequestForSessions(int terminal, Msg m)
{
    Send(terminal, Message(m[1]).Zeros(2).Bytes());
    for (const QVariantMap& r : Select(QStringLiteral("TBQMsgManager.GetSessions"),
                                       BoSql{QStringLiteral("SELECT LogicalID, Description FROM tblSession ORDER BY ID LIMIT 20")}))
        Send(terminal, Message(m[1]).Word(Int(r, "LogicalID")).Text(Str(r, "Description"), 16).Bytes());
}

void TBQMsgManager::RequestForLocations(int terminal, Msg m)
{
    Send(terminal, Message(m[1]).Zeros(2).Bytes());
    const TBanquetRows show = Select(QStringLiteral("TBQMsgManager.GetBanquetLocations"),
                                     BoSql{QStringLiteral("SELECT COALESCE(T.ShowAllBanquetLocations, 'N') as ShowAll FROM tblTill T"),
                                           QStringLiteral("WHERE T.LogicalID = ? AND COALESCE(IsDeleted, 'N') = 'N'")}
                                         .Bind(terminal));
    const bool all = !show.isEmpty() && Str(show.first(), "ShowAll") == QLatin1String("Y");
    BoSql sql{QStringLiteral("SELECT L.LogicalID, L.LongDescription as Description FROM tblLocation L"),
              QStringLiteral("WHERE L.ID in (select COALESCE(LocationID, 0) from tblTill where TerminalTypeID = 14)"),
              QStringLiteral("AND COALESCE(IsDeleted, 'N') = 'N'")};
    if (!all)
        sql.Add(QStringLiteral("AND L.ID = (SELECT LocationID from tblTill T where T.LogicalID = ? LIMIT 1)"), terminal);
    sql.Add(QStringLiteral("ORDER BY L.ID"));
    for (const QVariantMap& r : Select(QStringLiteral("TBQMsgManager.GetBanquetLocations"), sql))
        Send(terminal, Message(m[1]).Word(Int(r, "LogicalID")).Text(Str(r, "Description"), 16).Bytes());
}

void TBQMsgManager::RequestForOccasionTypes(int terminal, Msg m)
{
    Send(terminal, Message(m[1]).Zeros(2).Bytes());
    const TBanquetRows rows = Select(QStringLiteral("TBQMsgManager.GetOccasionTypes"),
                                     BoSql{QStringLiteral("SELECT LogicalID, Description FROM tblOccasionType ORDER BY ID LIMIT 20")});
    // Every terminal can choose no occasion type: number FFFF.
    Send(terminal, Message(m[1]).Word(0xFFFF).Bytes() + QByteArray("<None>") + QByteArray(10, '\0'));
    for (const QVariantMap& r : rows)
        Send(terminal, Message(m[1]).Word(Int(r, "LogicalID")).Text(Str(r, "Description"), 16).Bytes());
}

void TBQMsgManager::RequestForDefaultNotes(int terminal, Msg m)
{
    Send(terminal, Message(m[1]).Bytes());
    for (const QVariantMap& r : Select(QStringLiteral("TBQMsgManager.GetDefaultNotes"),
                                       BoSql{QStringLiteral("SELECT Description FROM tblReservationNote ORDER BY ID LIMIT 20")}))
        Send(terminal, Message(m[1]).Text(Str(r, "Description"), 24).Bytes());
}

// ---- Layouts

void TBQMsgManager::SendLayout(int terminal, int code, const QVariantMap& layout)
{
    Send(terminal, Message(code)
                       .Word(Int(layout, "LayoutID"))
                       .Text(Str(layout, "Description"), 16)
                       .Byte(Int(layout, "Rows"))
                       .Byte(Int(layout, "Columns"))
                       .Bytes());
}

void TBQMsgManager::RequestForLocationSessionLayout(int terminal, Msg m, int layoutFilter)
{
    const int session = U16(m, 2);
    const int location = U16(m, 4);
    const int day = m[6], month = m[7], year = m[8];
    const TBanquetRows rows = layoutFilter != 0
        ? BanquetLayoutByLogicalID(GlobalDirector(), layoutFilter)
        : BanquetLayoutByLocationSessionDate(GlobalDirector(), location, session,
                                             day || month || year ? DateOf(day, month, year) : QDate());
    if (rows.isEmpty())
        return;
    const QVariantMap& layout = rows.first();
    KnownTerminal* t = Find(terminal);
    if (t) {
        t->ViewSession = session;
        t->ViewLocation = location;
        t->ViewLayout = Int(layout, "LayoutID");
        if (t->ViewPageRow == 0)
            t->ViewPageRow = 1;
        if (t->ViewPageColumn == 0)
            t->ViewPageColumn = 1;
        if (day || month || year) {
            t->ViewDay = day;
            t->ViewMonth = month;
            t->ViewYear = year;
        }
    }
    SendLayout(terminal, m[1], layout);
    const int id = Int(layout, "LayoutID");
    const QByteArray items = Request({kType, 10, (id >> 8) & 0xFF, id & 0xFF, t ? t->ViewPageRow : 1, t ? t->ViewPageColumn : 1});
    RequestForLayoutItems(terminal, Data(items), true);
    const QByteArray notes = Request({kType, 24});
    RequestForLocationSessionLayoutNotes(terminal, Data(notes));
}

void TBQMsgManager::RequestForLayoutItems(int terminal, Msg m, bool pageUpdate)
{
    const int layout = U16(m, 2);
    const int pageRow = m[4], pageColumn = m[5];
    for (const QVariantMap& r : BanquetLayoutItems(GlobalDirector(), layout, pageRow, pageColumn)) {
        if (pageUpdate)
            if (KnownTerminal* t = Find(terminal)) {
                t->ViewPageRow = pageRow;
                t->ViewPageColumn = pageColumn;
            }
        const int rows = Int(r, "LayoutRows"), columns = Int(r, "LayoutColumns");
        const TableSize size = SizeOf(Int(r, "TableType"));
        Send(terminal, Message(m[1])
                           .Word(Int(r, "LayoutLogicalID"))
                           .Word(Int(r, "ItemLogicalID"))
                           .Text(Str(r, "Description"), 16)
                           .Word(Int(r, "TableNumber"))
                           .Word(PagePosition(Int(r, "XPosition"), columns, pageColumn, 410, rows))
                           .Word(PagePosition(Int(r, "YPosition"), rows, pageRow, 345, columns))
                           .Byte(Int(r, "Covers"))
                           .Byte(size.width)
                           .Byte(size.height)
                           .Byte(Int(r, "IsMasterTable"))
                           .Word(Int(r, "MasterTableNumber"))
                           .Byte(size.shape)
                           .Byte(pageRow)
                           .Byte(pageColumn)
                           .Bytes());
    }
}

void TBQMsgManager::RequestForLayoutItemsByLocationAndTime(int terminal, Msg m)
{
    const QDateTime at(DateOf(m[2], m[3], m[4]), QTime(m[5], m[6]));
    const TBanquetRows rows = BanquetLayoutByDateTimeLocation(GlobalDirector(), at, U16(m, 7));
    if (rows.isEmpty())
        return;
    SendLayout(terminal, 9, rows.first());
    const int id = Int(rows.first(), "LayoutID");
    const QByteArray items = Request({kType, 10, (id >> 8) & 0xFF, id & 0xFF, 1, 1});
    RequestForLayoutItems(terminal, Data(items), false);
}

void TBQMsgManager::RequestLayoutAvailablility(int terminal, Msg m)
{
    const QDateTime at(DateOf(m[2], m[3], m[4]), QTime(m[5], m[6]));
    const bool used = !BanquetLayoutByDateTimeLocation(GlobalDirector(), at, U16(m, 7)).isEmpty();
    Send(terminal, Message(m[1]).Byte(used ? 1 : 0).Bytes());
}

void TBQMsgManager::RequestForLocationSessionLayoutNotes(int terminal, Msg m)
{
    const KnownTerminal* t = Find(terminal);
    if (!t)
        return;
    BoSql sql{QStringLiteral("SELECT LSL.Notes, LSL.HasCriticalNotes, LSL.OverrideDate FROM tblLocationSessionLayout LSL"),
              QStringLiteral("INNER JOIN tblLocation L ON L.ID = LSL.LocationID"),
              QStringLiteral("INNER JOIN tblSession S ON S.ID = LSL.SessionID"),
              QStringLiteral("INNER JOIN tblLayout La ON La.ID = LSL.LayoutID"),
              QStringLiteral("WHERE L.LogicalID = ? AND S.LogicalID = ? AND La.LogicalID = ?"),
              QStringLiteral("ORDER BY LSL.ID")};
    sql.Bind(t->ViewLocation).Bind(t->ViewSession).Bind(t->ViewLayout);
    const TBanquetRows rows = Select(QStringLiteral("TBQMsgManager.GetLocationSessionLayoutNotes"), sql);
    const QDate day = DateOf(t->ViewDay, t->ViewMonth, t->ViewYear);
    const QVariantMap* chosen = nullptr;
    for (const QVariantMap& r : rows) {
        const QDateTime on = TBASEField(Value(r, "OverrideDate")).AsDateTime();
        if (day.isValid() && on.isValid() && on.date() == day) {
            chosen = &r;
            break;
        }
    }
    if (!chosen && !rows.isEmpty())
        chosen = &rows.first();
    if (!chosen) {
        Send(terminal, Message(m[1]).Zeros(252).Bytes());
        return;
    }
    const bool critical = Str(*chosen, "HasCriticalNotes").trimmed() == QLatin1String("Y");
    Send(terminal, Message(m[1]).Byte(critical ? 1 : 0).Byte(0).Text(Str(*chosen, "Notes"), 250).Bytes());
}

// ---- Reservations

void TBQMsgManager::RequestForSessionReservations(int terminal, Msg m, const QString& reservationFilter)
{
    const int session = U16(m, 2);
    const int location = U16(m, 4);
    const QDate day = DateOf(m[6], m[7], m[8]);
    if (!day.isValid())
        return;
    const TBanquetRows sessions = Select(QStringLiteral("TBQMsgManager.GetSessionReservations"),
                                         BoSql{QStringLiteral("select StartTime, EndTime from tblSession where LogicalID = ?")}.Bind(session));
    if (sessions.isEmpty())
        return;
    // The stored times lie on day 0 (30 December 1899): their day numbers add to the date.
    const QDate zero(1899, 12, 30);
    auto moment = [&](const char* column) {
        const QDateTime t = TBASEField(Value(sessions.first(), column)).AsDateTime();
        if (!t.isValid())
            return QDateTime(day, QTime(0, 0));
        return QDateTime(day.addDays(zero.daysTo(t.date())), QTime(t.time().hour(), t.time().minute()));
    };
    const QDateTime from = moment("StartTime");
    const QDateTime to = moment("EndTime");
    const TBanquetRows rows = reservationFilter.isEmpty()
        ? BanquetReservationsByLocation(GlobalDirector(), location, from, to)
        : BanquetReservationsByNumbers(GlobalDirector(), reservationFilter, from, to);
    for (const QVariantMap& r : rows) {
        const int state = Int(r, "State");
        int stampHour = 0, stampMinute = 0;
        if (state == 1 || state == 2) {
            stampHour = Int(r, "WaitingTimeStampHour");
            stampMinute = Int(r, "WaitingTimeStampMinute");
        } else if (state == 3 || state == 4) {
            stampHour = Int(r, "SeatedTimeStampHour");
            stampMinute = Int(r, "SeatedTimeStampMinute");
        } else if (state == 5) {
            stampHour = Int(r, "CompletedTimeStampHour");
            stampMinute = Int(r, "CompletedTimeStampMinute");
        }
        const int occasion = Int(r, "OccasionTypeID");
        Send(terminal, Message(m[1])
                           .Word(Int(r, "LocationID"))
                           .Word(session)
                           .Long(r.value(QStringLiteral("ReservationID")).toLongLong())
                           .Text(Str(r, "PatronName"), 32)
                           .Text(Str(r, "PatronContactNumber"), 10)
                           .Byte(Int(r, "Day"))
                           .Byte(Int(r, "Month"))
                           .Byte(Int(r, "Year") - 2000)
                           .Byte(Int(r, "Hour"))
                           .Byte(Int(r, "Minute"))
                           .Word(occasion == 0 ? 0xFFFF : occasion)
                           .Word(Int(r, "LayoutItemID"))
                           .Word(Int(r, "TableNumber"))
                           .Byte(Int(r, "Covers"))
                           .Long(std::llround(r.value(QStringLiteral("Deposit")).toDouble() * 100))
                           .Byte(state)
                           .Byte(stampHour)
                           .Byte(stampMinute)
                           .Byte(Int(r, "HasNotes"))
                           .Word(Int(r, "CreatedByClerkLogicalID"))
                           .Word(Int(r, "ServedSeatedByClerkLogicalID"))
                           .Bytes());
    }
}

void TBQMsgManager::RequestForSessionReservationsByLocationAndTime(int terminal, Msg m)
{
    const TBanquetRows session = BanquetSessionAt(GlobalDirector(), QTime(m[5], m[6]));
    if (session.isEmpty())
        return;
    const int id = Int(session.first(), "SessionID");
    const QByteArray request = Request({kType, 11, (id >> 8) & 0xFF, id & 0xFF, m[7], m[8], m[2], m[3], m[4]});
    RequestForSessionReservations(terminal, Data(request), {});
}

void TBQMsgManager::RequestForReservationNotes(int terminal, Msg m)
{
    const quint32 number = U32(m, 2);
    const TBanquetRows rows = Select(QStringLiteral("TBQMsgManager.GetReservationNotes"),
                                     BoSql{QStringLiteral("SELECT LogicalID as ReservationID, Notes FROM tblReservation WHERE LogicalID = ?")}
                                         .Bind(qint64(number)));
    if (rows.isEmpty())
        return;
    QByteArray reply = Message(m[1]).Long(Value(rows.first(), "ReservationID").toLongLong()).Text(Str(rows.first(), "Notes"), 240).Bytes();
    for (int i = 245; i >= 6 && reply[i] == ' '; --i)
        reply[i] = '\0';
    Send(terminal, reply);
}

void TBQMsgManager::IncomingReservation(int terminal, Msg m)
{
    auto text = [&](int at, int width) {
        return FromWin1252(QByteArray(reinterpret_cast<const char*>(m + at), width).split('\0').first()).trimmed();
    };
    const quint32 number = U32(m, 2);
    const QString first = text(6, 16), last = text(22, 16), contact = text(38, 10);
    const QString patron = !first.isEmpty() && !last.isEmpty() ? first + QLatin1Char(' ') + last : (first.isEmpty() ? last : first);
    const int location = U16(m, 48);
    const QDateTime at(DateOf(m[50], m[51], m[52]), QTime(m[53], m[54]));
    const int occasion = U16(m, 55) == 0xFFFF ? 0 : U16(m, 55);
    int item = U16(m, 57);
    const int table = U16(m, 59);
    const quint32 cents = U32(m, 62);
    TDatabaseDirector& d = GlobalDirector();
    if (item == 0 && table != 0) {
        const TBanquetRows layout = BanquetLayoutByDateTimeLocation(d, at, location);
        if (!layout.isEmpty()) {
            const TBanquetRows items =
                Select(QStringLiteral("TBQMsgManager.IncomingReservation"),
                       BoSql{QStringLiteral("SELECT LI.LogicalID as LayoutItemID FROM tblLayoutItem LI"),
                             QStringLiteral("INNER JOIN tblLayout L on L.ID = LI.LayoutID"),
                             QStringLiteral("WHERE TableNumber = ? AND L.LogicalID = ? ORDER BY LI.ID")}
                           .Bind(table)
                           .Bind(Int(layout.first(), "LayoutID")));
            item = items.isEmpty() ? 0 : Int(items.first(), "LayoutItemID");
        }
    }
    if (!d.BeginTransaction())
        throw Exception(QStringLiteral("IncomingReservation : the database did not start a transaction."));
    qint64 stored = 0;
    try {
        stored = Procedures()
                     .Call(d, QStringLiteral("ban_tblReservation_IncomingReservation"),
                           {qint64(number), location, occasion, item, table, patron, contact, at, int(m[61]),
                            double(cents) / 100.0, int(m[66]), U16(m, 70), U16(m, 72)})
                     .toLongLong();
        d.Commit();
    } catch (...) {
        d.Rollback();
        throw;
    }
    if (number > kTerminalMadeNumbers)
        Send(terminal, Message(15).Long(number).Long(stored).Bytes());
    SetTerminalUpdate(0, 1, int(stored), 0);
    OnTimerTick();
}

void TBQMsgManager::IncomingReservationNotes(int terminal, Msg m, int length)
{
    Q_UNUSED(terminal);
    const quint32 number = U32(m, 2);
    // The note ends at its first 0 byte, by byte 246 at the latest.
    const int end = std::min(length, 247);
    QByteArray bytes(reinterpret_cast<const char*>(m + 6), std::max(0, end - 6));
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    BoExecuteOn(GlobalDirector(), QStringLiteral("TBQMsgManager.IncomingReservationNote"),
                BoSql{QStringLiteral("UPDATE tblReservation SET Notes = ? WHERE LogicalID = ?")}
                    .Bind(FromWin1252(bytes).trimmed())
                    .Bind(qint64(number)));
    SetTerminalUpdate(0, 1, int(number), 0);
    OnTimerTick();
}

void TBQMsgManager::IncomingLayoutItemMergeUnmerge(int terminal, Msg m, int length)
{
    QStringList items;
    int at = 5;
    for (; at + 1 < length; at += 2) {
        const int item = U16(m, at);
        if (item == 0)
            break;
        if (items.size() == MaxMergeItems) {
            Refuse(terminal, m[1], QStringLiteral("more than %1 tables to merge").arg(MaxMergeItems));
            return;
        }
        items << QString::number(item);
    }
    const QVariant layout = Procedures().Call(GlobalDirector(), QStringLiteral("ban_tblLayoutItem_IncomingLayoutItemMergeUnmerge"),
                                              {U16(m, 2), int(m[4]), items.join(QLatin1Char(','))});
    SetTerminalUpdate(terminal, 10, layout.toInt(), 0);
    OnTimerTick();
}

// ---- Options, sync, poll

void TBQMsgManager::RequestForOptions(int terminal)
{
    const TBanquetRows a = Select(QStringLiteral("TBQMsgManager.GetTerminalOptions"),
                                  BoSql{QStringLiteral("SELECT Value FROM tblSystemOption WHERE ID = 502")});
    if (!a.isEmpty())
        Send(terminal, Message(17).Byte(2).Byte(Str(a.first(), "Value").trimmed() == QLatin1String("1") ? 30 : 15).Bytes());
    const TBanquetRows b = Select(QStringLiteral("TBQMsgManager.GetTerminalOptions"),
                                  BoSql{QStringLiteral("SELECT COALESCE(BanquetScreenDefault, 'Y') as BanquetScreenDefault FROM tblLocation L"),
                                        QStringLiteral("WHERE L.ID in (select COALESCE(LocationID, 0) from tblTill where LogicalID = ?)")}
                                      .Bind(terminal));
    if (!b.isEmpty())
        Send(terminal, Message(17).Byte(3).Byte(Str(b.first(), "BanquetScreenDefault").trimmed() == QLatin1String("N") ? 0 : 1).Bytes());
    const TBanquetRows c = Select(QStringLiteral("TBQMsgManager.GetTerminalOptions"),
                                  BoSql{QStringLiteral("SELECT Value FROM tblSystemOption WHERE ID = 501")});
    if (!c.isEmpty()) {
        const int value = Str(c.first(), "Value").trimmed().toInt();
        // A value the terminals do not know shows their first screen.
        Send(terminal, Message(17).Byte(4).Byte(value >= 0 && value <= 3 ? value + 1 : 1).Bytes());
    }
}

void TBQMsgManager::RequestForTerminalSync(int terminal) { Send(terminal, Message(18).Bytes()); }

void TBQMsgManager::ReceiveTerminalSync(int terminal, Msg m)
{
    KnownTerminal* t = Find(terminal);
    if (!t)
        return;
    t->ViewLocation = U16(m, 2);
    t->ViewSession = U16(m, 4);
    t->ViewLayout = U16(m, 6);
    t->ViewPageRow = m[8];
    t->ViewPageColumn = m[9];
    t->ViewDay = m[10];
    t->ViewMonth = m[11];
    t->ViewYear = m[12];
}

void TBQMsgManager::RequestPoll(int terminal, Msg m) { Send(terminal, Message(m[1]).Bytes()); }

// ---- On line, the queue and the pump

void TBQMsgManager::TillNotify(int terminal, bool online)
{
    terminals_.erase(std::remove_if(terminals_.begin(), terminals_.end(), [&](const KnownTerminal& t) { return t.Terminal == terminal; }),
                     terminals_.end());
    if (!online)
        return;
    terminals_.push_back(KnownTerminal{terminal});
    for (int code : {5, 7, 8}) {
        const QByteArray request = Request({kType, code});
        Dispatch(terminal, Data(request), int(request.size()));
    }
    RequestForTerminalSync(terminal);
    EnsureTillRow(terminal);
    // Pushes taken but never finished for this terminal wait again.
    BoExecuteOn(GlobalDirector(), QStringLiteral("BanquetUpdate : Terminal Insert / Update"),
                BoSql{QStringLiteral("UPDATE tblBanquetUpdate SET State = 1 WHERE TerminalID = ? AND State = 2")}.Bind(terminal));
}

void TBQMsgManager::EnsureTillRow(int terminal)
{
    TDatabaseDirector& d = GlobalDirector();
    const QString label = QStringLiteral("BanquetUpdate : Terminal Insert / Update");
    auto q = BoExecuteOn(d, label, BoSql{QStringLiteral("select ID from tblTill where LogicalID = ?")}.Bind(terminal));
    if (q->IsEmpty()) {
        const QVariant id = Procedures().Call(d, QStringLiteral("spGenUniqueTableIDAlways"), {QStringLiteral("tblTill")});
        BoExecuteOn(d, label,
                    BoSql{QStringLiteral("insert into tblTill (ID, LogicalID, Description, TerminalTypeID, IsDeleted)"),
                          QStringLiteral("values (?, ?, ?, 14, 'N')")}
                        .Bind(id)
                        .Bind(terminal)
                        .Bind(QString::number(terminal)));
    } else {
        BoExecuteOn(d, label,
                    BoSql{QStringLiteral("update tblTill set TerminalTypeID = 14, IsDeleted = 'N' where LogicalID = ?")}.Bind(terminal));
    }
    Procedures().Call(d, QStringLiteral("sp_tblTableStates_Update"), {QStringLiteral("tblTill")});
}

void TBQMsgManager::SetTerminalUpdate(int terminal, int updateType, int id, int extra)
{
    QueueBanquetUpdate(terminal, updateType, id, extra);
}

void QueueBanquetUpdate(int terminal, int updateType, int id, int extra)
{
    RegisterBanquetProcedures();
    Procedures().Call(GlobalDirector(), QStringLiteral("ban_tblBanquetUpdate_AddUpdate"), {id, updateType, terminal, extra});
}

// True when the row is done with (pushed, or nothing to push); false hands it back.
bool TBQMsgManager::HandleRow(int terminal, int type, const QString& idList)
{
    auto viewRequest = [](int code, const KnownTerminal& t) {
        return Request({kType, code, (t.ViewSession >> 8) & 0xFF, t.ViewSession & 0xFF, (t.ViewLocation >> 8) & 0xFF,
                        t.ViewLocation & 0xFF, t.ViewDay, t.ViewMonth, t.ViewYear});
    };
    switch (type) {
    case 1: {
        KnownTerminal* t = Find(terminal);
        if (!t)
            return true;
        if (!t->ViewSet()) {
            RequestForTerminalSync(terminal);
            return false;
        }
        const QByteArray r = viewRequest(11, *t);
        RequestForSessionReservations(terminal, Data(r), idList);
        return true;
    }
    case 2: {
        const QByteArray r = Request({kType, 23});
        RequestForDefaultNotes(terminal, Data(r));
        return true;
    }
    case 10: {
        KnownTerminal* t = Find(terminal);
        if (!t || !BanquetNumberList(idList).contains(t->ViewLayout))
            return true;
        if (!t->ViewSet()) {
            RequestForTerminalSync(terminal);
            return false;
        }
        Send(terminal, Message(9).Word(0xFFFF).Bytes());
        const QByteArray r = viewRequest(9, *t);
        RequestForLocationSessionLayout(terminal, Data(r), t->ViewLayout);
        return true;
    }
    case 30: case 40: case 50: {
        const QByteArray r = Request({kType, type == 30 ? 8 : type == 40 ? 5 : 7});
        Dispatch(terminal, Data(r), int(r.size()));
        return true;
    }
    case 60:
        RequestForOptions(terminal);
        return true;
    default:
        return true;
    }
}

void TBQMsgManager::OnTimerTick()
{
    if (pumping_ || terminals_.empty())
        return;
    pumping_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{pumping_};
    TDatabaseDirector& d = GlobalDirector();
    std::set<qint64> kept; // handed back this run: left for the next one
    for (;;) {
        // One statement takes the batch, so two pumps on one database never take the same row.
        BoSql claim{QStringLiteral("UPDATE tblBanquetUpdate SET State = 2"),
                    QStringLiteral("WHERE State = 1 AND ID IN (SELECT ID FROM tblBanquetUpdate"),
                    QStringLiteral("  WHERE TerminalID IN (") + BoMarks(int(terminals_.size())) + QStringLiteral(") AND State = 1")};
        for (const KnownTerminal& t : terminals_)
            claim.Bind(t.Terminal);
        if (!kept.empty()) {
            claim.Add(QStringLiteral("  AND ID NOT IN (") + BoMarks(int(kept.size())) + QStringLiteral(")"));
            for (qint64 id : kept)
                claim.Bind(id);
        }
        claim.Add(QStringLiteral("  ORDER BY ID LIMIT 10)"));
        claim.Add(QStringLiteral("RETURNING ID, TerminalID, UpdateTypeID, IDList"));
        auto q = RunQuery(d, QStringLiteral("TBQMsgManager.HandleBanquetUpdateRows"), claim.Lines(), claim.Values(), true);
        TBanquetRows batch = BanquetRowsOf(*q);
        if (batch.isEmpty())
            return;
        std::sort(batch.begin(), batch.end(), [](const QVariantMap& a, const QVariantMap& b) {
            return Value(a, "ID").toLongLong() < Value(b, "ID").toLongLong();
        });
        QList<qint64> handled;
        for (const QVariantMap& row : batch) {
            const qint64 id = Value(row, "ID").toLongLong();
            if (HandleRow(Int(row, "TerminalID"), Int(row, "UpdateTypeID"), Str(row, "IDList"))) {
                handled << id;
                continue;
            }
            kept.insert(id);
            BoRunOn(d, QStringLiteral("TBQMsgManager.HandleBanquetUpdateRows"),
                    BoSql{QStringLiteral("UPDATE tblBanquetUpdate SET State = 1 WHERE ID = ?")}.Bind(id));
        }
        if (!handled.isEmpty()) {
            BoSql remove{QStringLiteral("DELETE FROM tblBanquetUpdate WHERE ID IN (") + BoMarks(int(handled.size())) + QStringLiteral(")")};
            for (qint64 id : handled)
                remove.Bind(id);
            BoRunOn(d, QStringLiteral("TBQMsgManager.HandleBanquetSelectRows"), remove);
        }
    }
}

TBQMsgManager* BanquetManager() { return g_manager; }

void InitBanquet(BanquetReplyFn callback, int value)
{
    FreeBanquetManager();
    g_manager = new TBQMsgManager(callback, value);
}

void FreeBanquetManager()
{
    delete g_manager;
    g_manager = nullptr;
}

} // namespace bv
