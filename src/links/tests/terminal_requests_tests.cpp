// The links' handlers of till requests, driven through the dispatcher with the core's
// tables in memory, a local store in a temporary folder and replies caught on a serial slot.

#include "core/dates.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "links/core_terminal_table.h"
#include "links/local_tables.h"
#include "links/terminal_requests.h"
#include "links/update_step.h"
#include "links_test_support.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstring>
#include <tuple>
#include <gtest/gtest.h>

using namespace bv;
using namespace bv::test;

namespace {

struct CatchingDriver : IDeviceNetDriver {
    QList<QByteArray> sent;
    bool refuse = false;
    bool SendRx(qint32, qint32, qint32, quint16, int, quint16 length, const quint8* data) override
    {
        if (refuse)
            return false;
        sent << QByteArray(reinterpret_cast<const char*>(data), length);
        return true;
    }
    void DeviceDeQueue(quint16, quint8) override {}
    void DeviceTagDeQueue(quint16, qint32, quint8) override {}
    void DeQueueAll() override {}
    int GetMessageCount() const override { return int(sent.size()); }
};

QByteArray Line(const QByteArray& text)
{
    return QByteArray("D\x01", 2) + text.leftJustified(32, ' ');
}

class TerminalRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = Tables();
        Tables().Terminals = &terminals;
        Tables().Areas = &areas;
        Tables().Keypads = &keypads;
        SystemSettings().DataMode = 0;
        SystemSettings().MemberTimingCharge = 0.5;
        auto slot = std::make_unique<TBVemraNet2>();
        auto d = std::make_unique<CatchingDriver>();
        driver = d.get();
        slot->Net = std::move(d);
        host.Sends().SetSlot(0, std::move(slot));
        SetSendQueue(&host.Sends());
        host.SetTerminalTable(&core);
        services.RegisterWith(host);
        host.SetTerminalTraffic(&requests);
        host.SetTipsTakings(&tips);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("Kestrum32DB"));
        db.setDatabaseName(home.File(QStringLiteral("local.sqlite")));
        ASSERT_TRUE(db.open());
        // The local store's tables the handlers write, as its schema makes them.
        for (const char* sql :
             {"CREATE TABLE tblTableBackup (ID INTEGER PRIMARY KEY AUTOINCREMENT, DateTime TIMESTAMP, TillID INTEGER, "
              "ProfileID INTEGER, OrderID INTEGER, MessageString BLOB)",
              "CREATE TABLE tblTips (ID INTEGER PRIMARY KEY AUTOINCREMENT, DateTime TIMESTAMP, State INTEGER, RefID INTEGER, "
              "TillID INTEGER, LocationID INTEGER, ClerkID INTEGER, CardNumber VARCHAR(40), ExpiryString VARCHAR(40), "
              "Authorisation INTEGER, SaleTotal INTEGER, Tendered INTEGER, TaxTotal INTEGER, TipAmount INTEGER, "
              "PriorAuthAmount INTEGER, TipType INTEGER, TableID REAL)",
              "CREATE TABLE tblTakings (ID INTEGER PRIMARY KEY AUTOINCREMENT, DateTime TIMESTAMP, TillID INTEGER, "
              "LocationID INTEGER, ClerkID INTEGER, Takings INTEGER, SaleID INTEGER)"}) {
            ASSERT_TRUE(QSqlQuery(db).exec(QLatin1String(sql)));
        }
        AddArea(5, "Main Restaurant Bar");
        AddTill(12, 5);
        KDMStruct e;
        host.TillsOnline().SetOnline(e, 12, 0, false, 0, {}, 0);
        TakeLog();
    }
    void TearDown() override
    {
        SetSendQueue(nullptr);
        Tables() = saved;
        SetCoreNow({});
        QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("Kestrum32DB"));
    }

    void AddArea(quint16 id, const char* name)
    {
        AreaStruct a{};
        a.ID = id;
        std::strncpy(a.Name, name, 16);
        areas.AddRecord(&a);
    }
    TillStruct* AddTill(quint16 number, quint16 location)
    {
        TillStruct t{};
        t.Number = number;
        std::strcpy(t.Name, "Bar-1");
        t.LocationID = location;
        terminals.AddRecord(&t);
        return Till(number);
    }
    TillStruct* Till(quint16 number)
    {
        TillStruct* t = nullptr;
        FindTerminalRecord(t, number, &terminals);
        return t;
    }
    // One message from a till through the dispatcher; what was sent back.
    QList<QByteArray> Send(const QByteArray& msg, quint16 till = 12)
    {
        driver->sent.clear();
        Process_Struct r;
        r.Length = int(msg.size());
        r.TillID = till;
        std::memcpy(r.Msg, msg.constData(), std::min<int>(int(msg.size()), kProcessMsgSize));
        result = host.ProcessTillMessage(&r);
        return driver->sent;
    }
    static QByteArray F(quint16 code, const QByteArray& text)
    {
        return QByteArray(1, 'F') + char(code & 0xFF) + char(code >> 8) + text;
    }

    TempHome home;
    MasterTables saved;
    ListStruct terminals{2000, sizeof(TillStruct), 1, false};
    ListStruct areas{1000, sizeof(AreaStruct), 2, true};
    ListStruct keypads{500, sizeof(KeypadStruct), 3, true};
    TCoreTerminalTable core{&terminals, &areas};
    TLinksHost host;
    TRecordingServices services;
    TTerminalRequests requests{host};
    TLocalTipsTakings tips{QStringLiteral("Kestrum32DB")};
    CatchingDriver* driver = nullptr;
    bool result = false;
};

TEST_F(TerminalRequestsTest, FunctionRequestsAnswerAsTheirRowsSay)
{
    struct Case {
        quint16 code;
        QByteArray text;
        QList<QByteArray> replies;
        QString call; // a call the request makes, or empty
    };
    const QByteArray prompt = QByteArray("I\x02\x02\x00\x60\xEA\x00\x00\x00", 9) + QByteArray("Enter Job Code?").leftJustified(32);
    const QList<Case> cases{
        {0x4D72, "60001", {Line("Invalid clerk id: 60001")}, {}},
        {0x4D72, "abc", {Line("Invalid clerk id: abc")}, {}},
        {0x4D72, "60000", {prompt}, {}},
        {0x1234, "hello", {"Q"}, "RoutePriorityMessage 12 code=4660 text=hello"},
        {0x4195, "", {}, "RoutePriorityMessage 12 code=16789 text="},
        {0x4181, "", {QByteArray("p\x04\x00", 3), Line("Receipt Mode: Off")}, {}},
        {0x4186, "", {QByteArray("p\x18\x02", 3), Line("Journal Mode: Auto")}, {}},
        {0x419B, "12.345", {}, "StartRequest credit sale request 12 a=12 b=345 mode=0"},
        {0x419B, "12", {}, "StartRequest credit sale request 12 a=12 b=0 mode=0"},
        {0x41A0, "AUTH1", {}, "StartRequest sale restore request 12 a=12 b=0 mode=0"},
        {0xFC3B, "", {}, {}}, // database mode only: nothing but the common end
        {0xFE05, "", {"Q", QByteArray("p\"Main Restaurant ", 18), QByteArray("p[\x05", 3),
                      Line("Main Restaurant "), QByteArray("D\x07") + "1234567890123456789012345678901234567890"},
         "SendSeatConfig 12 location=5"},
        {0xFE00, "005", {"Q", QByteArray("p\"Main Restaurant ", 18), QByteArray("p[\x05", 3),
                         Line("Main Restaurant "), QByteArray("D\x07") + "1234567890123456789012345678901234567890"},
         "SendSeatConfig 12 location=5"},
        {0xFE09, "", {"Q"}, {}}, // an unknown location: only the acknowledgement
        {0xFD03, "", {"Q"}, "SendKeypadUpdate 12 keypad=3 change=1"},
        {0x4192, "7", {Line("Terminal Index: Main Restauran-7")}, {}},
        {0x4192, "x", {Line("Terminal Index: Invalid Index, x")}, {}},
    };
    for (const Case& c : cases) {
        services.Calls.clear();
        const QList<QByteArray> replies = Send(F(c.code, c.text));
        EXPECT_TRUE(result);
        EXPECT_EQ(replies, c.replies) << std::hex << c.code << " " << c.text.constData();
        if (!c.call.isEmpty()) {
            EXPECT_TRUE(services.Calls.join('\n').contains(c.call)) << services.Calls.join('\n').toStdString();
        }
        if (c.code != 0xF00D) {
            EXPECT_FALSE(services.Called(QStringLiteral("RoutePriorityMessage")).isEmpty()) << std::hex << c.code;
        }
    }
    EXPECT_EQ(QByteArray(Till(12)->Name), "Main Restauran-7");
    EXPECT_EQ(+Till(12)->Flags[kFlagTerminal], 1);
    EXPECT_EQ(+Till(12)->KeypadID, 0) << "a keypad change leaves the stored keypad";

    const QStringList log = TakeLog();
    EXPECT_TRUE(LogHas(log, QStringLiteral(" Credit sale debug: InString: 12.345, Terminal: 12, Sale: 345")));

    // The send queue refuses the 'Q' of an unknown code: false, nothing journaled.
    driver->refuse = true;
    services.Calls.clear();
    Send(F(0x1234, "x"));
    EXPECT_FALSE(result);
    EXPECT_TRUE(services.Called(QStringLiteral("RoutePriorityMessage")).isEmpty());
}

TEST_F(TerminalRequestsTest, MalformedRequestsGetTheInvalidAnswersAndNeverReadPastTheirEnd)
{
    struct Case {
        QByteArray msg;
        quint16 till;
        QList<QByteArray> replies;
    };
    const QList<Case> cases{
        {"F", 12, {"Q"}},                         // no code: an unknown request
        {QByteArray("F\x34", 2), 12, {"Q"}},
        {QByteArray("H\x00\x00" "5.00", 7), 12, {"Q", QByteArray("D\x09") + "Invalid Cash Tip Entered. Action aborted!"}},
        {QByteArray("H\x01\x00", 3), 12, {"Q", QByteArray("D\x09") + "Invalid Takings Entered. Action aborted!"}},
        {QByteArray("H\x02", 2), 12, {"Q"}},      // no sub-code: acknowledged only
        {QByteArray("3\x00\x00", 3), 12, {}},     // a table backup shorter than its header
        {QByteArray("\x00\x01", 2), 12, {}},      // type 0 without its sub-code
        // A till the table did not hold is registered with the defaults: no location yet.
        {F(0x4192, "7"), 40, {Line("Terminal Index: No Location Assigned!")}},
        {F(0x4191, "0"), 12, {Line("Swap: Invalid terminal id: 0"), Line("Swap: Terminal doesn't exist")}},
        {F(0x4187, "0"), 12, {Line("Keypad: Invalid keypad id!")}},
        {F(0x4193, "77"), 12, {Line("Location: Printing location list")}},
    };
    for (const Case& c : cases) {
        const QList<QByteArray> replies = Send(c.msg, c.till);
        EXPECT_EQ(replies, c.replies) << c.msg.toHex().constData();
    }
    // A port message of a till not on line is not answered.
    Process_Struct port;
    port.TillID = 99;
    port.Length = 4;
    port.Msg[0] = 'D';
    port.Msg[1] = 10;
    driver->sent.clear();
    host.ReceiveTerminalMessage(0, 99, port.Msg, 4, 0, {}, 0);
    EXPECT_TRUE(driver->sent.isEmpty());
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("Port message not answered")));
}

// A swap of tills 12 and 13 (file mode): the records exchange numbers, the status is printed on
// the requesting till's printer, and the routes and master terminals naming them follow.
TEST_F(TerminalRequestsTest, SwapMovesEveryReferenceAndPrintsTheStatus)
{
    TillStruct* mine = Till(12);
    mine->Ports[0] = TillPortEntry{};
    mine->Ports[0].Slot = 1;
    mine->Ports[0].PortNumber = 2;
    mine->Ports[0].Kind = 1; // its own report printer
    AddTill(13, 5)->Version = 9;
    TillStruct* routed = AddTill(14, 5);
    routed->Ports[0].Slot = 1;
    routed->Ports[0].PortNumber = 4; // past its three own ports: a route
    routed->Ports[0].Kind = qint32((2u << 24) | (1u << 16) | 12u);
    AreaStruct* bar = reinterpret_cast<AreaStruct*>(const_cast<char*>(GetListRecord(5, &areas)));
    ASSERT_NE(bar, nullptr);
    bar->MasterTerminal = 13;

    const QList<QByteArray> replies = Send(F(0x4191, "13"));
    ASSERT_GE(replies.size(), 2);
    EXPECT_EQ(replies[0], Line("Swap: Firmware mismatch"));
    EXPECT_TRUE(replies[1].contains("POS Terminal Status") && replies[1].contains("Device ID:13 "))
        << replies[1].constData();
    EXPECT_EQ(mine->Number, 13);
    EXPECT_EQ(quint32(Till(14)->Ports[0].Kind), (2u << 24) | (1u << 16) | 13u) << "the route follows its till";
    EXPECT_EQ(reinterpret_cast<const AreaStruct*>(GetListRecord(5, &areas))->MasterTerminal, 12);
}

// A refused keypad or location asks for the list: printed on the till's own report printer,
// keypads of the till's kind only.
TEST_F(TerminalRequestsTest, RefusedAssignmentsPrintTheListOnTheTillsPrinter)
{
    TillStruct* mine = Till(12);
    mine->Ports[0] = TillPortEntry{};
    mine->Ports[0].Slot = 1;
    mine->Ports[0].PortNumber = 2;
    mine->Ports[0].Kind = 1;
    for (const auto& [id, kind, name] : {std::tuple{30, 1, "Bar keys"}, std::tuple{31, 9, "Hand keys"}}) {
        KeypadStruct k{};
        k.ID = quint16(id);
        k.Kind = quint8(kind);
        std::strncpy(k.Name, name, sizeof k.Name);
        keypads.AddRecord(&k, true);
    }
    const QList<QByteArray> refused = Send(F(0x4187, "99"));
    ASSERT_GE(refused.size(), 2);
    EXPECT_EQ(refused[0], Line("Keypad: Printing keypad list"));
    const QByteArray printed = refused.mid(1).join();
    EXPECT_TRUE(printed.contains("Keypad List") && printed.contains("30    Bar keys")) << printed.toHex().constData();
    EXPECT_FALSE(printed.contains("Hand keys")) << "another kind of keypad is not offered";
    const QList<QByteArray> location = Send(F(0x4193, "77"));
    ASSERT_GE(location.size(), 2);
    EXPECT_TRUE(location.mid(1).join().contains("Location List"));
}

// A product's notes (file mode): on the till's own printer port, the product's name first; a
// till whose printer is routed to an off-line till is told so; without a printer, "No printers defined".
TEST_F(TerminalRequestsTest, ProductNotesPrintOnTheTillsPrinter)
{
    ListStruct products{20000, sizeof(ProdStruct), 4, true};
    Tables().Products = &products;
    ProdStruct lager{};
    lager.ID = 123;
    std::strncpy(lager.Name, "Lager", sizeof lager.Name);
    products.AddRecord(&lager, true);
    SetCoreNow(QDateTime(QDate(2027, 3, 4), QTime(18, 30)));
    EXPECT_EQ(Send(F(0xFC34, "123,1")).value(0), Line("No printers defined"));
    TillStruct* mine = Till(12);
    mine->Ports[0] = TillPortEntry{};
    mine->Ports[0].Slot = 1;
    mine->Ports[0].PortNumber = 5;
    mine->Ports[0].Kind = qint32((2u << 24) | (1u << 16) | 7u); // routed to port 2 of till 7
    EXPECT_EQ(Send(F(0xFC34, "123,1")), (QList<QByteArray>{Line("Remote printer not online,7")}));
    mine->Ports[1] = TillPortEntry{};
    mine->Ports[1].Slot = 2;
    mine->Ports[1].PortNumber = 2;
    mine->Ports[1].Kind = 1; // its own printer comes first
    const QList<QByteArray> printed = Send(F(0xFC34, "123,1"));
    ASSERT_GE(printed.size(), 3);
    EXPECT_EQ(printed[0], Line("Printing PLU Notes..."));
    const QByteArray all = printed.join();
    EXPECT_TRUE(all.contains("Lager: ") && all.contains("04/03/2027 18:30")) << all.constData();
    EXPECT_TRUE(printed.contains(Line(QByteArray(21, ' '))));
    Tables().Products = nullptr;
}

TEST_F(TerminalRequestsTest, TableBackupsRotateOverAHundredProfiles)
{
    auto block = [](quint16 order, int groups) {
        QByteArray m(8, '\0');
        m[0] = '3';
        m[6] = char(order & 0xFF);
        m[7] = char(order >> 8);
        for (int g = 0; g < groups; ++g)
            m.append(QByteArray(8, char('a' + g)));
        return m.append("xyz"); // an incomplete last group is not stored
    };
    auto rows = [](int profile) {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("Kestrum32DB")));
        q.prepare(QStringLiteral("select OrderID, MessageString from tbltablebackup where TillID = 12 and ProfileID = ? "
                                 "order by OrderID"));
        q.addBindValue(profile);
        q.exec();
        QList<std::pair<int, QByteArray>> out;
        while (q.next())
            out << std::make_pair(q.value(0).toInt(), q.value(1).toByteArray());
        return out;
    };
    Send(block(3, 1)); // before any first block: the profile the counter points at
    EXPECT_EQ(rows(1).size(), 1);
    Send(block(1, 2));
    Send(block(2, 0));
    const auto second = rows(2);
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second[0].second, QByteArray("nQ\xFF\0\0", 5) + QByteArray(8, 'a') + QByteArray(8, 'b'));
    EXPECT_EQ(second[1].second, QByteArray("nQ\xFF\0\0", 5));
    EXPECT_EQ(+Till(12)->TableBackupProfile, 1);

    for (int i = 0; i < 99; ++i) // 99 more backups: the counter wraps, profile 2 comes round again
        Send(block(1, 1));
    EXPECT_EQ(+Till(12)->TableBackupProfile, 0);
    EXPECT_EQ(rows(1).size(), 1) << "profile 1 was emptied before its new backup";
    EXPECT_EQ(rows(2).size(), 2) << "profile 2 not reached again yet";
    Send(block(1, 3));
    ASSERT_EQ(rows(2).size(), 1);
    EXPECT_EQ(rows(2)[0].second.size(), 5 + 24);

    // A till missing from the table: ignored.
    const auto before = rows(2).size();
    Send(block(1, 1), 77);
    EXPECT_EQ(rows(2).size(), before);
}

TEST_F(TerminalRequestsTest, TipsTakingsAndClockIn)
{
    auto h = [](quint16 sub, const QByteArray& text, qint32 clerk) {
        QByteArray m(39, '\0');
        m[0] = 'H';
        m[1] = char(sub);
        std::memcpy(m.data() + 3, text.constData(), text.size());
        std::memcpy(m.data() + 35, &clerk, 4);
        return m;
    };
    const QByteArray takingsPrompt =
        QByteArray("I\x02\x01\x00\x07\x00\x00\x00\x00", 9) + QByteArray("Enter Takings?").leftJustified(32);
    EXPECT_EQ(Send(h(0, "5.50", 7)), (QList<QByteArray>{"Q", takingsPrompt}));
    EXPECT_EQ(Send(h(0, "abc", 7)), (QList<QByteArray>{"Q", QByteArray("D\x09") + "Invalid Cash Tip Entered. Action aborted!"}));
    EXPECT_EQ(Send(h(1, "-3", 7)), (QList<QByteArray>{"Q", QByteArray("D\x09") + "Invalid Takings Entered. Action aborted!"}));
    EXPECT_TRUE(services.Called(QStringLiteral("StartRequest")).isEmpty()) << "a refused takings starts no report";
    EXPECT_EQ(Send(h(1, "120.00", 7)), (QList<QByteArray>{"Q", QByteArray("D\x09") + "Successful", QByteArray("D\x09")}));
    EXPECT_TRUE(services.Calls.join('\n').contains(QStringLiteral("AppendClockRecord 7 kind=0")));
    EXPECT_TRUE(services.Calls.join('\n').contains(QStringLiteral("StartRequest consolidated report 12 a=7")));

    QSqlQuery q(QSqlDatabase::database(QStringLiteral("Kestrum32DB")));
    ASSERT_TRUE(q.exec(QStringLiteral("select TipAmount, TillID, LocationID, ClerkID from tblTips")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), 550) << "whole cents, as the cash-up and the report read them";
    EXPECT_EQ(q.value(2).toInt(), 5);
    EXPECT_FALSE(q.next()) << "a refused tip stores nothing";
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from tblTakings")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);

    // A tip text with SQL in it is stored as a refused amount, the table untouched.
    EXPECT_EQ(Send(h(0, "1'); drop table tblTips;--", 7))[1], QByteArray("D\x09") + "Invalid Cash Tip Entered. Action aborted!");
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from tblTips")));

    services.ClockResult = 1;
    EXPECT_EQ(Send(h(2, "x", 9)), (QList<QByteArray>{"Q", QByteArray("D\x09") + "Already clocked in!"}));
    EXPECT_TRUE(services.Calls.join('\n').contains(QStringLiteral("InsertClerkClockData 12 clerk=9 job=0")));
    services.ClockResult = 2;
    EXPECT_EQ(Send(h(2, "4", 9)), (QList<QByteArray>{"Q", QByteArray("D\x09") + "Invalid clerk!"}));
    const QStringList log = TakeLog();
    EXPECT_TRUE(LogHas(log, QStringLiteral("Already clocked in, clerk 9")));
    EXPECT_TRUE(LogHas(log, QStringLiteral("Invalid clerk, clerk 9")));
    EXPECT_EQ(Send(h(3, "", 9)), (QList<QByteArray>{"Q"}));
}

TEST_F(TerminalRequestsTest, MemberTimingChargesWholeMinutesAndPortsReadTheirNumbers)
{
    AreaStruct* area = reinterpret_cast<AreaStruct*>(areas.FindRecord(5));
    std::strcpy(area->InputMask, "-XXXXX");
    auto port = [&](quint8 p, const QByteArray& data) {
        const QByteArray msg = QByteArray("D") + char(p) + data;
        driver->sent.clear();
        services.Calls.clear();
        host.ReceiveTerminalMessage(0, 12, reinterpret_cast<const quint8*>(msg.constData()), int(msg.size()), 0, {}, 0);
        return driver->sent;
    };
    SetCoreNow(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0)));
    EXPECT_EQ(port(5, ";12345?"), (QList<QByteArray>{"Q"}));
    EXPECT_EQ(+Till(12)->TimedMember, 12345);
    EXPECT_TRUE(services.Calls.join('\n').contains(QStringLiteral("StartRequest member request 12 a=12345 b=0 mode=2")));
    SetCoreNow(QDateTime(QDate(2024, 5, 1), QTime(10, 42, 59)));
    port(9, ";12345?");
    EXPECT_TRUE(services.Calls.join('\n').contains(QStringLiteral("AddToMemberBalance 12345 amount=-2100")))
        << services.Calls.join('\n').toStdString();
    EXPECT_EQ(+Till(12)->MemberTimingStart, 0);
    // Another card at the end charges nothing.
    port(5, ";12345?");
    port(9, ";99999?");
    EXPECT_TRUE(services.Calls.join('\n').contains(QStringLiteral("AddToMemberBalance 0 amount=0")));
    // A charge the balance did not take is logged, not journaled as if made.
    services.BalanceWritten = false;
    TakeLog();
    SetCoreNow(QDateTime(QDate(2024, 5, 1), QTime(11, 0, 0)));
    port(5, ";12345?");
    SetCoreNow(QDateTime(QDate(2024, 5, 1), QTime(11, 10, 0)));
    port(9, ";12345?");
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("Member timing charge not written: member 12345, 10 minutes, terminal 12")));
    services.BalanceWritten = true;

    port(16, QByteArray("123A\0\x05\x00", 7));
    EXPECT_TRUE(services.Calls.join('\n').contains(
        QStringLiteral("StartRequest member request 12 a=123 b=0 mode=0 port=16 extra=5 kind=1 text=123A")));
    // Database mode: a member entry of a till whose organisation uses the central service is kind 3.
    struct CentralLoyaltyTills final : IDatabaseTillRequests {
        QString ClockIn(qint32, qint32, qint32, const QDateTime&) override { return {}; }
        bool DeleteTableBackup(qint32, int) override { return false; }
        bool InsertTableBackup(const QDateTime&, qint32, quint16, int, const QByteArray&) override { return false; }
        void SetUpRequest(quint16, const QByteArray&, const TDispatchContext&) override {}
        void RemoveFromStockFamily(qint32, qint32) override {}
        bool CentralLoyalty(quint16 till) override { return till == 12; }
        QByteArray ProductNotesText(quint16, qint32) override { return {}; }
    } central;
    host.SetDatabaseTillRequests(&central);
    SystemSettings().DataMode = 1;
    port(10, QByteArray("555\0", 4));
    SystemSettings().DataMode = 0;
    host.SetDatabaseTillRequests(nullptr);
    EXPECT_TRUE(services.Calls.join('\n').contains(QStringLiteral("StartRequest member request 12 a=555 b=0 mode=0 port=10 extra=0 kind=3")))
        << services.Calls.join('\n').toStdString();
    port(15, QByteArray("\x02R../etc/passwd\x03"));
    EXPECT_TRUE(services.Called(QStringLiteral("StartRequest")).isEmpty()) << "a path is never taken from the till";
    port(15, QByteArray("\x02Rmenu.txt\x03"));
    EXPECT_TRUE(services.Calls.join('\n').contains(QStringLiteral("file request 12 a=0 b=0 mode=0 port=0 extra=0 kind=0 text=menu.txt")));
}

// Three tills on line a day long without a downloads service: one line for the missing
// driver, then only a count, written when the host stops.
TEST(UpdateStepWithoutDownloads, OneLineAndACountAtStop)
{
    const MasterTables saved = Tables();
    ListStruct terminals{300, sizeof(TillStruct), 1, false};
    Tables().Terminals = &terminals;
    TLinksHost host;
    for (quint16 n : {7, 8, 9}) {
        TillStruct t{};
        t.Number = n;
        terminals.AddRecord(&t);
        KDMStruct e;
        host.TillsOnline().SetOnline(e, n, 0, false, 0, {}, 0);
    }
    TakeLog();
    TUpdateStep step(host);
    for (int tick = 0; tick < 200; ++tick)
        step.SendPendingUpdates(255, 1000, &terminals);
    QStringList log = TakeLog();
    EXPECT_EQ(log.filter(QStringLiteral("No handler for the file-mode update driver")).size(), 1) << log.join('\n').toStdString();
    host.Stop();
    log = TakeLog();
    EXPECT_EQ(log.filter(QStringLiteral("No handler for the file-mode update driver: 599 more not handled")).size(), 1)
        << log.join('\n').toStdString();
    // The next run starts afresh: its first request is logged again.
    step.SendPendingUpdates(255, 1000, &terminals);
    EXPECT_EQ(TakeLog().filter(QStringLiteral("No handler for the file-mode update driver, Terminal 7")).size(), 1);
    host.Stop();
    Tables() = saved;
}

TEST_F(TerminalRequestsTest, UpdateStepVisitsIntervalOverTenAndStartsAtMostSix)
{
    for (quint16 n = 100; n < 300; ++n) {
        AddTill(n, 5);
        KDMStruct e;
        host.TillsOnline().SetOnline(e, n, 0, false, 0, {}, 0);
    }
    TUpdateStep step(host);
    step.SendPendingUpdates(0, 1000, &terminals);
    EXPECT_EQ(step.Cursor(), 0) << "update switch off";
    step.SendPendingUpdates(255, 1000, &terminals);
    EXPECT_EQ(services.Called(QStringLiteral("SendCheckedFlags")).size(), 100);
    EXPECT_EQ(step.Cursor(), 100);
    services.Calls.clear();
    step.SendPendingUpdates(255, 50, &terminals);
    EXPECT_EQ(services.Called(QStringLiteral("SendCheckedFlags")).size(), 5);

    // A till with three kinds pending keeps the cursor; every call starts one: six, then the tick ends.
    services.Calls.clear();
    services.StartUpdates = true;
    services.Pending[100] = 3;
    TUpdateStep fresh(host);
    for (int i = 0; i < 2; ++i)
        fresh.SendPendingUpdates(255, 1000, &terminals);
    const QStringList calls = services.Called(QStringLiteral("SendCheckedFlags"));
    EXPECT_EQ(calls.size(), 12);
    EXPECT_EQ(calls.count(QStringLiteral("SendCheckedFlags 100")), 3);
    EXPECT_EQ(fresh.Cursor(), 10);

    // Past the last record the cursor wraps to 0.
    TUpdateStep wrap(host);
    services.StartUpdates = false;
    for (int i = 0; i < 3; ++i)
        wrap.SendPendingUpdates(255, 1000, &terminals);
    EXPECT_EQ(wrap.Cursor(), 0);
}

} // namespace

namespace {

// Screen copies ('9') by the sender's snoop mode: mirrored to the till named, or the mode
// cleared when that till (or the watching workstation) is gone; a record that says not to
// show the screen stops it whatever the mode.
TEST_F(TerminalRequestsTest, ScreenCopiesFollowTheSnoopMode)
{
    AddTill(13, 5);
    KDMStruct e;
    host.TillsOnline().SetOnline(e, 13, 0, false, 0, {}, 0);
    Till(12)->Snoop = 1;
    auto mode = [&](qint32 m) { host.TillsOnline().Modify(12, [m](KDMStruct& k) { k.SnoopMode = m; }); };
    auto current = [&] {
        KDMStruct k;
        host.TillsOnline().Find(12, k);
        return k.SnoopMode;
    };
    const QByteArray screen = QByteArray("9\x0B", 2) + QByteArray(40, 'A');

    mode(13);
    EXPECT_EQ(Send(screen), QList<QByteArray>{screen}) << "to till 13, the payload begins with 57";
    EXPECT_TRUE(result);
    EXPECT_EQ(current(), 13);
    mode(0x10000 + 13);
    EXPECT_EQ(Send(screen), QList<QByteArray>{screen}) << "the low 16 bits name the till";

    mode(14);
    EXPECT_TRUE(Send(screen).isEmpty());
    EXPECT_EQ(current(), 0) << "till 14 is off line";

    mode(1);
    EXPECT_TRUE(Send(screen).isEmpty());
    EXPECT_EQ(current(), 0) << "no workstation watches till 12";

    Till(12)->Snoop = 0;
    mode(13);
    EXPECT_TRUE(Send(screen).isEmpty()) << "the record says not to show it";
    EXPECT_EQ(current(), 13);
}

TEST_F(TerminalRequestsTest, UnprintedJobsGoToTheBackupPrinterElseToTheErrorWindow)
{
    // Terminal 20's receipt printer on port 1; its secondary printer, when set, is a printer of 21.
    TillStruct* printer = AddTill(20, 5);
    TillPortEntry& port = printer->Ports[0];
    port.Slot = 1;
    port.PortNumber = 1;
    port.Kind = 1;
    AddTill(21, 5);
    const QByteArray job = QByteArray("\x7F\x14\x00\x00\x01", 5) + QByteArray("two\0lines", 9);
    const struct {
        const char* name;
        qint32 secondary;
        bool backupOnLine;
        bool redirected;
    } cases[] = {
        {"receipt printer of 21, port 2", 21 | (1 << 16) | (2 << 24), true, true},
        {"journal printer of 21, port 3", 21 | (9 << 16) | (3 << 24), true, true},
        {"21 off line", 21 | (1 << 16) | (2 << 24), false, false},
        {"no secondary printer", 0, true, false},
        {"a monitor is no printer", 21 | (30 << 16) | (2 << 24), true, false},
        {"itself", 20 | (1 << 16) | (2 << 24), true, false},
    };
    for (const auto& c : cases) {
        port.SecondKind = c.secondary;
        host.TillsOnline().SetOnlineFromRecord(21); // off line
        if (c.backupOnLine) {
            KDMStruct e;
            host.TillsOnline().SetOnline(e, 21, 0, false, 0, {}, 0);
        }
        services.Calls.clear();
        TakeLog();
        const QList<QByteArray> sent = Send(job);
        EXPECT_TRUE(result) << c.name;
        if (c.redirected) {
            const quint8 to = quint8(quint32(c.secondary) >> 24);
            EXPECT_EQ(sent, QList<QByteArray>{QByteArray("D") + char(to) + QByteArray("two\0lines", 9)}) << c.name;
            EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("Printer Redirection from 20 to Backup terminal 21"))) << c.name;
            EXPECT_TRUE(services.Calls.isEmpty()) << c.name;
        } else {
            EXPECT_TRUE(sent.isEmpty()) << c.name;
            // The window gets the request block: the till id, then the whole message.
            ASSERT_EQ(services.Calls.size(), 1) << c.name;
            EXPECT_TRUE(services.Calls[0].startsWith(QStringLiteral("StartRequest printer error 12 a=0 b=0 mode=127")))
                << services.Calls[0].toStdString();
        }
    }
    // Too short to name a port: logged, nothing sent or shown.
    services.Calls.clear();
    EXPECT_TRUE(Send(QByteArray("\x7F\x14\x00", 3)).isEmpty());
    EXPECT_TRUE(services.Calls.isEmpty());
}

} // namespace
