// Event-day orders: the pieces of an order's till table and of a suite print, and on each
// engine the card pre-authorisation through a scripted card seam (approved, declined, not
// served) and the restore of a list of orders from the main thread.

#include "global_database_test.h"

#include "core/activity_log.h"
#include "core/settings_record.h"
#include "framework/gateway.h"
#include "links/device_net_driver.h"
#include "links/link_services.h"
#include "links/port_slot.h"
#include "links/send_queue.h"
#include "objects/sales/customer.h"
#include "objects/sales/suite_order_dynamic.h"
#include "platform/service_registry.h"
#include "requests/edo_thread.h"
#include "requests/suite_prints.h"

#include <QRegularExpression>
#include <QFile>
#include <QFontInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <map>
#include <mutex>
#include <gtest/gtest.h>

namespace bv::test {
namespace {

TEST(EdoPieces, TextBlocksCarrySixteenCharactersInTwoItems)
{
    TOrderTable t;
    AddTextBlock(t, 100, "Platter for four");
    AddTextBlock(t, 101, "Beers");
    ASSERT_EQ(t.Items.size(), 6u);
    const auto item = [&](int i) { return std::tuple(t.Items[i].PLU, t.Items[i].Quantity, t.Items[i].Price); };
    EXPECT_EQ(item(0), std::tuple(100, 65524, 16));
    EXPECT_EQ(item(1), std::tuple('P' | ('l' << 8), 'a' | ('t' << 8), qint32('t' | ('e' << 8) | ('r' << 16) | (' ' << 24))));
    EXPECT_EQ(item(2), std::tuple('f' | ('o' << 8), 'r' | (' ' << 8), qint32('f' | ('o' << 8) | ('u' << 16) | ('r' << 24))));
    EXPECT_EQ(item(4), std::tuple('B' | ('e' << 8), 'e' | ('r' << 8), qint32('s')));
    EXPECT_EQ(item(5), std::tuple(0, 0, 0));
}

TEST(EdoPieces, SuitePrintRowsNeverSplitAnEscape)
{
    struct Case {
        const char* name;
        QString text;
        QList<int> sizes;
    };
    QString escaped(2044, QLatin1Char('x'));
    escaped[1020] = QLatin1Char('\\');
    const Case cases[] = {
        {"short", QString(10, QLatin1Char('x')), {10}},
        {"exactly one row", QString(1022, QLatin1Char('x')), {1022}},
        {"three rows", QString(3000, QLatin1Char('x')), {1022, 1022, 956}},
        {"backslash at 1021", escaped, {1020, 1022, 2}},
        {"empty", QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> sizes;
        QString joined;
        for (const QString& piece : CutSuitePrint(c.text)) {
            sizes << int(piece.size());
            joined += piece;
        }
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(joined, c.text) << "nothing lost";
    }
}

TEST(EdoPieces, TableTotalsAndCancellingPayments)
{
    TOrderTable t;
    AddTextBlock(t, 100, "Platter for four"); // skipped with its two items
    t.Add(100, 10015, 233);                    // 1.5 x 2.33 = 3.50 (349.5 rounded)
    t.Add(19503, 1, 200);                      // a tip: in the total, not the order value
    t.Add(65520, 65488, -150);                 // exclusive tax
    t.Add(65520, 42, 1200);                    // a payment
    qint32 order = 0;
    EXPECT_EQ(CalculateTableTotal(t.Items, &order), 350 + 200 + 150 - 1200);
    EXPECT_EQ(order, 350 + 150);

    TBVTableItem back;
    back.PLU = 65520;
    back.Quantity = 42;
    back.Price = -1200;
    EXPECT_TRUE(RemoveCancellingPayment(t.Items, back, false));
    EXPECT_EQ(t.Items.back().EditState, 2) << "both payments go";
    TBVTableItem zero = back;
    zero.Price = 0;
    EXPECT_TRUE(RemoveCancellingPayment(t.Items, zero, true));
    EXPECT_FALSE(RemoveCancellingPayment(t.Items, back, true)) << "a card payment is never cancelled by another";
    EXPECT_EQ(MaskCardText("4111111111111111"), "411111******1111");
}

// What the send queue's one line carries, recorded.
class RecordedLine : public IDeviceNetDriver {
public:
    bool SendRx(qint32, qint32, qint32, quint16 till, int, quint16 length, const quint8* data) override
    {
        std::lock_guard guard(lock);
        Sent.push_back({till, QByteArray(reinterpret_cast<const char*>(data), length)});
        return true;
    }
    void DeviceDeQueue(quint16, quint8) override {}
    void DeviceTagDeQueue(quint16, qint32, quint8) override {}
    void DeQueueAll() override {}
    int GetMessageCount() const override { return 0; }
    std::mutex lock;
    std::vector<std::pair<quint16, QByteArray>> Sent;
};

TEST(EdoPieces, ATextForATillOfTypeTwelveGoesIn250CharacterMessages)
{
    TSendQueue queue;
    auto slot = std::make_unique<TBVemraNet2>();
    slot->ComPort = 1;
    auto line = std::make_unique<RecordedLine>();
    RecordedLine* recorded = line.get();
    slot->Net = std::move(line);
    queue.SetSlot(0, std::move(slot));
    SetSendQueue(&queue);
    TEDORequest request;
    TEDOADOThread thread(request);
    KDMStruct route;
    route.TillNum = 7;
    route.Check_Sale = 1;
    SendTextToRequester(thread, 7, 12, route, QString(251, QLatin1Char('x')));
    SetSendQueue(nullptr);
    ASSERT_EQ(recorded->Sent.size(), 2u);
    EXPECT_EQ(recorded->Sent[0].second.size(), 256);
    EXPECT_EQ(recorded->Sent[1].second.size(), 7);
    EXPECT_EQ(recorded->Sent[1].second, QByteArray("D\x0B\x01\0\0x\0", 7));
}

// A card seam that answers as the script says and keeps the requests.
class ScriptedCards : public ICardRequests {
public:
    QByteArray RunAndWait(const TCardRequestCall& call) override
    {
        Requests << call.Request;
        QByteArray reply(69, '\0');
        reply[0] = 'c';
        reply[3] = char(Code & 0xFF);
        reply[4] = char(Code >> 8);
        if (Code == 0xFF46) {
            reply.replace(5, 16, call.Request.mid(20, 16));
            reply.replace(37, 6, "123456");
        } else {
            reply.replace(6, 9, "DECLINED\0");
        }
        return reply;
    }
    bool StartRequest(const TCardRequestCall& call) override
    {
        Started << call.Request;
        return true;
    }
    QList<QByteArray> Requests, Started;
    int Code = 0xFF46;
};

class EdoOrders : public GlobalDatabaseTest {
protected:
    void SetUp() override
    {
        GlobalDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterGatewayProcedures();
        RegisterSuiteOrderProcedures();
        saved_ = SystemSettings();
        SystemSettings().DataMode = 1;
        SystemSettings().TipPLU = 19503;
        SystemSettings().CardNumberPLU = 19500;
        SystemSettings().CardExpiryPLU = 19501;
        SystemSettings().CardAuthPLU = 19502;
        for (const char* sql : {
                 "insert into tblOrganization (ID, Description) values (1, 'Stadium')",
                 "insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 3021, '7'), (1, 3002, 'Call the office')",
                 "insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Suites', 1)",
                 "insert into tblLocation (ID, LogicalID, Description, DepartmentID, IsZarodAvividod) values (3, 3, 'Suite bar', 1, 'Y')",
                 "insert into tblSuiteFamily (ID, Description, LocationID, OrganizationID) values (1, 'North', 3, 1)",
                 "insert into tblSuite (ID, LogicalID, Code, Description, SuiteFamilyID, OrganizationID) values (1, 1, 'S1', 'Suite One', 1, 1)",
                 "insert into tblEvent (ID, LogicalID, Description, ProgressStateID) values (1, 1, 'Derby', 1)",
                 "insert into tblEventLocation (EventID, LocationID) values (1, 3)",
                 "insert into tblKeypad (ID, LogicalID, Description) values (1, 1, 'Suites')",
                 "insert into tblKeypadKey (LogicalID, KeypadID, KeyTypeID, Data) values (41, 1, 4, 3)",
                 "insert into tblTill (ID, LogicalID, LocationID, Description, KeypadID) values (7, 7, 3, 'Bar-1', 1)",
                 "insert into tblMedia (ID, LogicalID, Description, IsCreditCard) values (3, 3, 'Visa', 'Y')",
                 "insert into tblClerk (ID, LogicalID, Code, FullName) values (5, 5, 'AM', 'Ann Moss')",
                 "insert into tblStock (ID, Code, Description, ShortDescription, PLU, CategoryID) values (4, 'W1', 'Wine', 'Wine', 102, 0)",
             })
            Run(QLatin1String(sql));
        ActivityWindowQueue().TakeAll();
    }
    void TearDown() override
    {
        Services().Provide<ICardRequests>(nullptr);
        SystemSettings() = saved_;
        GlobalDatabaseTest::TearDown();
    }

    // A customer asking for pre-authorisation, with an order of 4 wines at 5.00 and two cards
    // not yet authorised; the order's ID.
    int AddOrder(int logicalID, const QString& name)
    {
        TCustomer c;
        c.LogicalID = logicalID;
        c.Name = name;
        c.PreAuthItems = true;
        EXPECT_TRUE(c.Save());
        TSuiteOrderDynamic order;
        order.Event.ID = 1;
        order.Suite.ID = 1;
        order.Customer.ID = c.ID;
        order.ServerClerk.ID = 5;
        order.Initialize();
        order.Summary.EventDayOrder->AddStock(4, 4, 0, 5.00, QString(), false);
        order.Summary.ActivateSubjects(true, false);
        for (const char* number : {"4111111111111111", "5500000000000004"}) {
            QSuiteOrderSummaryTransaction* card = order.Summary.Transactions->Add();
            card->MediaID = 3;
            card->CardNumber = QLatin1String(number);
        }
        order.Summary.Transactions->SetChanged();
        EXPECT_TRUE(order.Finalize(false));
        return order.ID;
    }
    void Restore(int orderID)
    {
        TEDORequest r;
        r.RequestMode = 6;
        r.OrderIDText = QString::number(orderID);
        TEDOADOThread(r).Execute();
    }
    QList<QVariantList> Payments(int orderID)
    {
        QList<QVariantList> rows;
        auto q = RunQuery(Db(), "payments",
                          {QStringLiteral("select PaymentState, Amount, Notes from tblSuiteOrderSummaryTransaction where SuiteOrderSummaryID = ? order by ID")},
                          {orderID}, true);
        for (q->First(); !q->Eof(); q->Next())
            rows << QVariantList{q->Field(0).AsInteger(), q->Field(1).AsFloat(), q->Field(2).AsString()};
        return rows;
    }
    // Every text the tables, the queued receipts and the log hold.
    QByteArray EverythingStored(const QStringList& log)
    {
        QByteArray all = log.join('\n').toUtf8();
        auto items = RunQuery(Db(), "items", {QStringLiteral("select PLU, Quantity, Price from tblTableItem2 order by ID")}, {}, true);
        for (items->First(); !items->Eof(); items->Next()) {
            const quint16 a = quint16(items->Field(0).AsInteger()), b = quint16(items->Field(1).AsInteger());
            const quint32 c = quint32(items->Field(2).AsInteger());
            for (const quint32 v : {quint32(a), quint32(a) >> 8, quint32(b), quint32(b) >> 8, c, c >> 8, c >> 16, c >> 24})
                all += char(v & 0xFF);
        }
        auto updates = RunQuery(Db(), "updates", {QStringLiteral("select IDList from tblTillUpdate")}, {}, true);
        for (updates->First(); !updates->Eof(); updates->Next())
            all += updates->Field(0).AsString().toUtf8();
        return all;
    }

    SystemSettingsStruct saved_;
};

TEST_P(EdoOrders, PreAuthorisationTakesTheBalanceOnceAndNeverKeepsTheFullNumber)
{
    ScriptedCards cards;
    Services().Provide<ICardRequests>(&cards);
    const int approved = AddOrder(1, QStringLiteral("Smith"));
    Restore(approved);
    ASSERT_EQ(cards.Requests.size(), 1) << "the second card finds nothing left";
    const QByteArray& r = cards.Requests.front();
    const auto word = [&](int at) { return quint8(r[at]) | (quint8(r[at + 1]) << 8); };
    EXPECT_EQ(word(0), 0xF008);
    EXPECT_EQ(word(4), 5) << "the server clerk";
    EXPECT_EQ(word(6), 60000);
    EXPECT_EQ(word(8), 2000) << "the balance";
    EXPECT_EQ(r.mid(20, 16), "4111111111111111");
    EXPECT_EQ(Payments(approved), (QList<QVariantList>{{1, 20.0, QString()}, {0, 0.0, QString()}}));
    EXPECT_EQ(Scalar("select count(*) from tblTableItem2 where PLU = 65520 and Quantity = 41 and Price = 2000").toInt(), 1);

    // Declined: the notes keep the reason, the till's receipt the masked number.
    cards.Code = 0x0001;
    cards.Requests.clear();
    const int declined = AddOrder(2, QStringLiteral("Jones"));
    Restore(declined);
    ASSERT_EQ(cards.Requests.size(), 2);
    EXPECT_EQ(Payments(declined)[0], (QVariantList{0, 0.0, QStringLiteral("DECLINED")}));
    const QString receipt = Scalar("select IDList from tblTillUpdate where UpdateTypeID = 26 order by ID").toString();
    EXPECT_TRUE(receipt.contains(QLatin1String("Creditcard pre-authorisation FAILED!"))) << receipt.toStdString();
    EXPECT_TRUE(receipt.contains(QLatin1String("Card# 411111******1111"))) << receipt.toStdString();
    EXPECT_TRUE(receipt.contains(QLatin1String("DECLINED\r\nSuite One/Jones"))) << receipt.toStdString();
    EXPECT_TRUE(receipt.contains(QLatin1String("Call the office")));

    // Nobody serves card requests: not authorised, logged.
    Services().Provide<ICardRequests>(nullptr);
    const int unserved = AddOrder(3, QStringLiteral("Brown"));
    Restore(unserved);
    EXPECT_EQ(Payments(unserved)[0][0].toInt(), 0);
    const QStringList log = [] {
        QStringList lines;
        for (const auto& line : ActivityWindowQueue().TakeAll())
            lines << line.Text;
        return lines;
    }();
    EXPECT_TRUE(log.join('\n').contains(QLatin1String("No handler for card pre-authorisation"))) << log.join('\n').toStdString();
    const QByteArray stored = EverythingStored(log);
    for (const char* number : {"4111111111111111", "5500000000000004"})
        EXPECT_FALSE(stored.contains(number)) << number;
}

TEST_P(EdoOrders, ARestoreFromTheMainThreadKeepsTheEventLoopRunning)
{
    const int order = AddOrder(1, QStringLiteral("Smith"));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    SuiteRestoreRequest(QStringLiteral("%1\nabc\n0").arg(order));
    timer.stop();
    EXPECT_GT(ticks, 0) << "the loop ran while the request did";
    EXPECT_EQ(Scalar("select count(*) from tblTable where TillLogicalID = 2").toInt(), 1);
    EXPECT_EQ(Scalar("select TableNumber from tblSuiteOrderSummary where ID = ?", {order}).toInt(), 1);
    EXPECT_EQ(Scalar("select count(*) from tblTillUpdate where UpdateTypeID = 38").toInt(), 1) << "one for till 7";

    // The suite module's customer order: the active order is made again on its table; the
    // callback itself renews the suite-catering updates.
    const int itemsBefore = Count("tblTableItem2");
    SuiteCustomerOrderRequest(1, 1, 3, 5);
    EXPECT_EQ(Scalar("select count(*) from tblTable where TillLogicalID = 2 and LogicalID = 1").toInt(), 1);
    EXPECT_EQ(Count("tblTableItem2"), itemsBefore);
    EXPECT_EQ(Scalar("select count(*) from tblTillUpdate where UpdateTypeID = 38").toInt(), 1);
}

TEST_P(EdoOrders, AFailedRecreationLeavesTheOrderAndItsTableAsTheyWere)
{
    const int order = AddOrder(1, QStringLiteral("Smith"));
    Restore(order);
    const int items = Count("tblTableItem2");
    ASSERT_GT(items, 0);
    ASSERT_EQ(Scalar("select TableNumber from tblSuiteOrderSummary where ID = ?", {order}).toInt(), 1);
    // The new table's items cannot be written.
    if (GetParam() == TDatabaseEngine::SQLite) {
        Run("CREATE TRIGGER refuse_item BEFORE INSERT ON tblTableItem2 BEGIN SELECT RAISE(ABORT, 'item refused'); END");
    } else {
        Run("CREATE FUNCTION refuse_item() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'item refused'; END $$ LANGUAGE plpgsql");
        Run("CREATE TRIGGER refuse_item BEFORE INSERT ON tblTableItem2 FOR EACH ROW EXECUTE FUNCTION refuse_item()");
    }
    ActivityWindowQueue().TakeAll();
    Restore(order);
    EXPECT_EQ(Count("tblTableItem2"), items) << "the old table is not removed, it keeps its items";
    EXPECT_EQ(Count("tblTable", "TillLogicalID = 2 and LogicalID = 1"), 1) << "and no empty table in its place";
    EXPECT_EQ(Count("tblTable"), 1);
    QStringList log;
    for (const auto& line : ActivityWindowQueue().TakeAll())
        log << line.Text;
    EXPECT_TRUE(log.join('\n').contains(QLatin1String("EDOADOThread Exception: "))) << log.join('\n').toStdString();
}

TEST_P(EdoOrders, KeypadLookUpsTipLinesAndPrintsForATillOffLine)
{
    // Till 8's keypad shares the keys of its master keypad (logical 1).
    Run("insert into tblKeypad (ID, LogicalID, Description, MasterKeypadID) values (2, 2, 'Bar', 1)");
    Run("insert into tblTill (ID, LogicalID, LocationID, Description, KeypadID) values (8, 8, 3, 'Bar-2', 2)");
    Run("insert into tblKeypadKey (LogicalID, KeypadID, KeyTypeID, Data) values (50, 2, 35, 9), (51, 2, 40, 9), (52, 2, 36, 9),"
        " (53, 2, 25, 1)");
    struct Case {
        int till, key, media;
    };
    for (const Case& c : {Case{8, 50, 65533}, {8, 51, 65535}, {8, 52, 0}, {8, 53, 1}, {8, 41, 3}, {7, 41, 3}, {7, 99, 0}}) {
        SCOPED_TRACE(testing::Message() << c.till << '/' << c.key);
        EXPECT_EQ(MediaForKeypadKey(c.till, c.key), c.media);
    }
    EXPECT_EQ(KeypadKeyForMedia(7, 3), 41);
    EXPECT_EQ(KeypadKeyForMedia(8, 3), 41) << "from the master keypad";
    EXPECT_EQ(KeypadKeyForMedia(7, 9), 0) << "a media on no media key";
    EXPECT_EQ(FindSuiteKeypadTill(), 7);

    // Three tip lines fold into the first.
    Run("insert into tblStock (ID, Code, Description, ShortDescription, PLU, CategoryID) values (5, 'TIP', 'Tip', 'Tip', 19503, 0)");
    QSuiteOrder order;
    order.ActivateSubjects(true, false);
    for (const auto& [quantity, price] : {std::pair{1.0, 2.0}, {1.0, 3.0}, {2.0, 1.5}})
        order.AddStock(5, quantity, 0, price, QString(), false);
    QSuiteOrderItem* tip = FindTipLine(*order.Items);
    ASSERT_NE(tip, nullptr);
    EXPECT_DOUBLE_EQ(tip->SellUnitPrice, 8.0);
    EXPECT_EQ(order.ItemCount(), 1);

    // Till 7 is not on line: its receipt port gets the print as rows of at most 1022
    // characters, no escape split; till 8 has no receipt port: nothing queued, logged.
    Run("insert into tblPortType (ID, Description) values (1, 'Receipt')");
    Run("insert into tblTillPort (TillID, ListPosition, PortNumber, PortTypeID) values (7, 1, 2, 1)");
    QString text(2044, QLatin1Char('x'));
    text[1020] = QLatin1Char('\\');
    TEDORequest request;
    TEDOADOThread thread(request);
    thread.PrintSuiteText(7, text);
    thread.PrintSuiteText(8, QStringLiteral("short"));
    QStringList rows;
    auto q = RunQuery(Db(), "rows", {QStringLiteral("select IDList from tblTillUpdate where UpdateTypeID = 26 and TillID = 7 and Priority = 101 order by ID")}, {}, true);
    for (q->First(); !q->Eof(); q->Next())
        rows << q->Field(0).AsString();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], QStringLiteral("02") + text.left(1020));
    EXPECT_EQ(rows[1].size(), 2 + 1022);
    EXPECT_EQ(rows[2], QStringLiteral("02xx"));
    EXPECT_EQ(Count("tblTillUpdate", "TillID = 8"), 0);
    EXPECT_TRUE(thread.LogLines.contains(QStringLiteral("Send Suite Print via VVM Update loop, Till#7, Port#2")));
    EXPECT_TRUE(thread.LogLines.contains(QStringLiteral("Unable to Send Suite Print: Till#8, Port#0")));
}


// The printers a suite print reaches: captured here, as the print service is the system's.
class CapturedPrinters : public ISuitePrinters {
public:
    void PrintPage(const QString& printer, const QStringList& lines) override { Pages << std::pair(printer, lines); }
    void PrintRaw(const QString& printer, const QString& document, const QByteArray& bytes) override
    {
        Raw << std::tuple(printer, document, bytes);
    }
    QList<std::pair<QString, QStringList>> Pages;
    QList<std::tuple<QString, QString, QByteArray>> Raw;
};

TEST_P(EdoOrders, SuitePrintsReachTheSitesPrintersByTheTillsPort)
{
    CapturedPrinters printers;
    Services().Provide<ISuitePrinters>(&printers);
    Run("insert into tblPortType (ID, Description) values (1, 'Receipt')");
    // Till 7 (3 ports of its own): its receipt printer is a printer of the site at port 5, 6 or 7.
    Run("insert into tblTillPort (TillID, ListPosition, PortNumber, PortTypeID, WindowsPrinter) values (7, 1, 5, 1, 'Office')");
    const QString text = QStringLiteral("Suite One\rTwo beers\\x41");
    struct Case {
        int port;
        int pages, raw;
    };
    for (const Case& c : {Case{5, 1, 0}, {6, 0, 1}, {7, 0, 0}}) {
        SCOPED_TRACE(c.port);
        Run("update tblTillPort set PortNumber = ?", {c.port});
        printers.Pages.clear();
        printers.Raw.clear();
        TEDORequest request;
        TEDOADOThread thread(request);
        thread.PrintSuiteText(7, text);
        EXPECT_TRUE(thread.LogLines.contains(QStringLiteral("Send Direct Suite Print to windows printer:Office")));
        ASSERT_EQ(printers.Pages.size(), c.pages);
        ASSERT_EQ(printers.Raw.size(), c.raw);
        if (c.pages) {
            EXPECT_EQ(printers.Pages[0], std::pair(QStringLiteral("Office"), QStringList{QStringLiteral("Suite One"), QStringLiteral("Two beersA")}));
        }
        if (c.raw) {
            EXPECT_EQ(printers.Raw[0], std::tuple(QStringLiteral("Office"), QStringLiteral("POS print from ZarodAvividod"),
                                                  QByteArray("Suite One\r\nTwo beersA")));
        }
        EXPECT_EQ(Count("tblTillUpdate"), 0);
    }
    // An empty text prints nothing, whatever the mode.
    PrintTextReport(1, QStringLiteral("Office"), QString());
    PrintTextReport(2, QStringLiteral("Office"), QString());
    EXPECT_TRUE(printers.Pages.isEmpty() && printers.Raw.isEmpty());
    Services().Provide<ISuitePrinters>(nullptr);

    // A page goes out in a fixed-pitch font.
    QTemporaryDir dir;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
    DrawTextPage(pdf, {QStringLiteral("Suite One"), QStringLiteral("Two beers")});
    QFile file(dir.filePath(QStringLiteral("page.pdf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    EXPECT_TRUE(QFontInfo(font).fixedPitch());
    EXPECT_TRUE(bytes.contains(QFontInfo(font).family().remove(QLatin1Char(' ')).toLatin1())) << QFontInfo(font).family().toStdString();
}


TEST_P(EdoOrders, ANewOrderTakesEveryCardOfTheCustomerAsCipherText)
{
    Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 3040, 'A')");
    const QStringList numbers{QStringLiteral("4111111111111111"), QStringLiteral("5500000000000004"), QStringLiteral("340000000000009")};
    TCustomer c;
    c.LogicalID = 1;
    c.Name = QStringLiteral("Smith");
    c.OrganizationID = 1;
    c.ActivateSubjects(true, false);
    for (const QString& number : numbers) {
        TCustomerCreditCard* card = c.CreditCards->Add();
        card->CardName = QStringLiteral("A N Other");
        card->CardNumber = number;
        card->SetExpiry(QStringLiteral("07/29"));
    }
    ASSERT_TRUE(c.Save());
    Run("insert into tblCustomerSuite (CustomerID, SuiteID) values (?, 1)", {c.ID});
    SuiteCustomerOrderRequest(1, 1, 3, 5);
    const int order = Scalar("select ID from tblSuiteOrderSummary").toInt();
    ASSERT_NE(order, 0);
    EXPECT_EQ(Count("tblSuiteOrderSummaryTransaction", "MediaID = 3 and PaymentState = 0"), 3);
    auto q = RunQuery(Db(), "cards", {QStringLiteral("select CardNumber from tblSuiteOrderSummaryTransaction order by ID")}, {}, true);
    QStringList stored;
    for (q->First(); !q->Eof(); q->Next())
        stored << q->Field(0).AsString();
    ASSERT_EQ(stored.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(stored[i], numbers[i]) << "the row holds the number masked, the full one only as cipher text";
    TSuiteOrderDynamic loaded;
    loaded.ID = order;
    loaded.Initialize();
    QStringList clear;
    for (int i = 0; i < loaded.Summary.Transactions->GetCount(); ++i)
        clear << loaded.Summary.Transactions->GetItem(i)->CardNumberDecryted();
    EXPECT_EQ(clear, numbers);
}

INSTANTIATE_TEST_SUITE_P(Engines, EdoOrders, BV_DATABASE_ENGINES, EngineName);

// A suite till's table brought into the order: entries built byte by byte, the order and the
// stored table read back.
class EdoTableSync : public EdoOrders {
protected:
    void SetUp() override
    {
        EdoOrders::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* sql : {
                 "insert into tblStock (ID, Code, Description, ShortDescription, PLU, CategoryID) values (5, 'TIP', 'Tip', 'Tip', 19503, 0),"
                 " (6, 'CN', 'Card', 'Card', 19500, 0), (7, 'CE', 'Expiry', 'Expiry', 19501, 0), (8, 'CA', 'Auth', 'Auth', 19502, 0),"
                 " (9, 'S1', 'Sauce', 'Sauce', 110, 0)",
                 "insert into tblMedia (ID, LogicalID, Description, IsCreditCard) values (4, 1, 'Cash', 'N')",
                 "insert into tblKeypadKey (LogicalID, KeypadID, KeyTypeID, Data) values (42, 1, 4, 1), (43, 1, 40, 0)",
                 "insert into tblServiceCharge (ID, Description, ChargeType, PercentValue, OrganizationID) values (7, '12.5 percent', 'P', 12.5, 1)",
             })
            Run(QLatin1String(sql));
        TCustomer c;
        c.LogicalID = 1;
        c.Name = QStringLiteral("Smith");
        ASSERT_TRUE(c.Save());
        customer_ = c.ID;
    }
    struct E {
        int code, qualifier, value;
    };
    // Smith's order on table 1: its lines (stock, quantity, price) and payments.
    int MakeOrder(const std::vector<std::tuple<int, double, double>>& lines,
                  const std::function<void(QmgrSuiteOrderSummaryTransaction&)>& payments = {})
    {
        TSuiteOrderDynamic order;
        order.Event.ID = 1;
        order.Suite.ID = 1;
        order.Customer.ID = customer_;
        order.ServerClerk.ID = 5;
        order.Initialize();
        order.Summary.TableNumber = 1;
        for (const auto& [stock, quantity, price] : lines)
            order.Summary.EventDayOrder->AddStock(stock, quantity, 0, price, QString(), false);
        order.Summary.ActivateSubjects(true, false);
        if (payments) {
            payments(*order.Summary.Transactions);
            order.Summary.Transactions->SetChanged();
        }
        EXPECT_TRUE(order.Finalize(false));
        return order.ID;
    }
    // The stored table 1 of host 2 holding these items.
    void StoreTable(const std::vector<std::tuple<int, int, int>>& items)
    {
        Run("insert into tblTable (LogicalID, TillLogicalID, TotalValue, LastPacket, ClerkLogicalID, LastTillLogicalID, Timeout)"
            " values (1, 2, 0, 0, 5, 7, ?)",
            {QDateTime::currentDateTime().addSecs(300)});
        const int table = Scalar("select ID from tblTable where LogicalID = 1 and TillLogicalID = 2").toInt();
        int sort = 0;
        for (const auto& [plu, quantity, price] : items)
            Run("insert into tblTableItem2 (TableID, PLU, Quantity, Price, State, SortOrder) values (?, ?, ?, ?, 0, ?)",
                {table, plu, quantity, price, ++sort});
    }
    static void AddText(std::vector<E>& entries, int code, const QByteArray& text)
    {
        const QByteArray t = text.leftJustified(16, '\0', true);
        entries.push_back({code, 0xFFF4, 16});
        for (int i = 0; i < 2; ++i) {
            const auto* p = reinterpret_cast<const quint8*>(t.constData() + 8 * i);
            entries.push_back({p[0] | (p[1] << 8), p[2] | (p[3] << 8),
                               qint32(quint32(p[4]) | (quint32(p[5]) << 8) | (quint32(p[6]) << 16) | (quint32(p[7]) << 24))});
        }
    }
    static std::vector<std::tuple<int, int, int>> TextItems(int plu, const QByteArray& text)
    {
        std::vector<E> e;
        AddText(e, plu, text);
        std::vector<std::tuple<int, int, int>> out;
        for (const E& x : e)
            out.emplace_back(x.code, x.qualifier, x.value);
        return out;
    }
    // Runs one packet of table `table` (mode = PacketMode) as the store hands it over.
    std::unique_ptr<TEDOADOThread> Sync(const std::vector<E>& entries, int mode = 0, int count = -1, int table = 1)
    {
        QByteArray record(279, '\0');
        record[5] = char(table & 0xFF);
        record[6] = char(table >> 8);
        record[7] = char(mode);
        record[8] = 2;
        for (std::size_t i = 0; i < entries.size() && 12 + 8 * i + 8 <= 279; ++i) {
            const int at = 12 + 8 * int(i);
            record[at] = char(entries[i].code & 0xFF);
            record[at + 1] = char((entries[i].code >> 8) & 0xFF);
            record[at + 2] = char(entries[i].qualifier & 0xFF);
            record[at + 3] = char((entries[i].qualifier >> 8) & 0xFF);
            for (int b = 0; b < 4; ++b)
                record[at + 4 + b] = char((quint32(entries[i].value) >> (8 * b)) & 0xFF);
        }
        TEDORequest r;
        r.RequestMode = 1;
        r.TillKDM.TillNum = 7;
        r.TableRecord = record;
        r.TableItemCount = count < 0 ? int(entries.size()) : count;
        r.ClerkID = 5;
        auto thread = std::make_unique<TEDOADOThread>(r);
        thread->Execute();
        return thread;
    }
    TSuiteOrderDynamic& Load(int id)
    {
        loaded_ = std::make_unique<TSuiteOrderDynamic>();
        loaded_->ID = id;
        loaded_->Initialize();
        return *loaded_;
    }
    std::vector<std::tuple<int, int, int>> Table()
    {
        std::vector<std::tuple<int, int, int>> items;
        auto q = RunQuery(Db(), "table",
                          {QStringLiteral("select I.PLU, I.Quantity, I.Price from tblTableItem2 I join tblTable T on (T.ID = I.TableID)"
                                          " where T.LogicalID = 1 and T.TillLogicalID = 2 order by I.SortOrder, I.ID")},
                          {}, true);
        for (q->First(); !q->Eof(); q->Next())
            items.emplace_back(q->Field(0).AsInteger(), q->Field(1).AsInteger(), q->Field(2).AsInteger());
        return items;
    }
    QStringList Log()
    {
        QStringList lines;
        for (const auto& line : ActivityWindowQueue().TakeAll())
            lines << line.Text;
        return lines;
    }

    int customer_ = 0;
    std::unique_ptr<TSuiteOrderDynamic> loaded_;
};

TEST_P(EdoTableSync, EntriesOfThePacketBecomeLinesChargesAndPayments)
{
    ScriptedCards cards;
    Services().Provide<ICardRequests>(&cards);
    const int order = MakeOrder({{4, 1, 40.00}}, [](QmgrSuiteOrderSummaryTransaction& p) {
        QSuiteOrderSummaryTransaction* cash = p.Add();
        cash->MediaID = 4;
        cash->Amount = 10;
        cash->TipAmount = 2.5;
        cash->PaymentState = sotPaid;
    });
    StoreTable({{102, 1, 4000}});

    // A full packet (more follow): the lines go into the order, nothing is tidied.
    std::vector<E> full;
    AddText(full, 19500, "4111111111111111"); // a card number typed at the till
    full.push_back({20000 + 19503, 2, 250});  // a tip of 2 x 2.50
    AddText(full, 20000 + 19798, "123456ABCDE00042"); // a card sync
    full.push_back({20000 + 102, 0, 500});    // quantity 0
    full.push_back({20000 + 19499, 1, 1500}); // service charge 15.00
    while (full.size() < 28)
        full.push_back({0, 0, 0});
    auto t = Sync(full);
    EXPECT_EQ(quint8(t->TableRecord[12]) | (quint8(t->TableRecord[13]) << 8), 39500) << "the card line raised by 20000";
    ASSERT_EQ(cards.Started.size(), 1);
    const QByteArray& sync = cards.Started.front();
    EXPECT_EQ(quint8(sync[0]) | (quint8(sync[1]) << 8), 0xF020);
    EXPECT_EQ(quint8(sync[2]) | (quint8(sync[3]) << 8), 42);
    EXPECT_EQ(sync.mid(52, 7), QByteArray("123456\0", 7));
    TSuiteOrderDynamic& o = Load(order);
    const QSuiteOrder& edo = *o.Summary.EventDayOrder;
    EXPECT_DOUBLE_EQ(edo.ServiceChargeAmount, 15.00);
    EXPECT_DOUBLE_EQ(o.Summary.AdvanceDayOrder->ServiceChargeAmount, 0);
    EXPECT_EQ(edo.ServiceChargeID, 0);
    std::map<int, std::pair<double, double>> lines;
    QStringList texts;
    for (int i = 0; i < edo.Items->GetCount(); ++i) {
        QSuiteOrderItem* line = edo.Items->GetItem(i);
        line->LoadStock();
        lines[line->StockPLU] = {line->Quantity(), line->SellUnitPrice};
        texts << line->GenericStockDescription;
    }
    EXPECT_EQ(lines[19503], std::pair(1.0, 5.00)) << "a tip of quantity 1 at the line's amount";
    EXPECT_EQ(lines[102], std::pair(1.0, 40.00)) << "the line of quantity 0 changed nothing";
    EXPECT_FALSE(texts.join(QLatin1Char('|')).contains(QLatin1String("4111111111111111")));
    EXPECT_EQ(texts.filter(QRegularExpression(QStringLiteral("^4111\\*+1111$"))).size(), 1) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Log().join('\n').contains(QLatin1String("EDO table line of quantity 0 ignored, PLU 102")));

    // Percentages keep their decimal text: 12.5 % finds its record, 10.1 % makes one.
    std::vector<E> charges;
    AddText(charges, 20000 + 19499, "12.5%");
    AddText(charges, 20000 + 19497, "10.1%");
    Sync(charges, 0, 28);
    TSuiteOrderDynamic& c = Load(order);
    EXPECT_EQ(c.Summary.EventDayOrder->ServiceChargeID, 7);
    EXPECT_EQ(c.Summary.AdvanceDayOrder->ServiceChargeID, 7);
    const int discount = c.Summary.EventDayOrder->SuiteDiscountID;
    EXPECT_NE(discount, 0);
    EXPECT_DOUBLE_EQ(Scalar("select PercentValue from tblSuiteDiscount where ID = ?", {discount}).toDouble(), 10.1);
    EXPECT_EQ(Scalar("select Description from tblSuiteDiscount where ID = ?", {discount}).toString(), QStringLiteral("10.1%"));
    Sync(charges, 0, 28);
    EXPECT_EQ(Count("tblSuiteDiscount"), 1) << "found again";

    // -12.50 by the cash key reverses the 10.00 + 2.50 payment; its tip goes back to the tip line.
    const double tipBefore = [&] {
        for (int i = 0; i < c.Summary.EventDayOrder->Items->GetCount(); ++i)
            if (c.Summary.EventDayOrder->Items->GetItem(i)->StockID == 5)
                return c.Summary.EventDayOrder->Items->GetItem(i)->SellUnitPrice;
        return -1.0;
    }();
    Sync({{0xFFF2, 256 + 42, -1250}}, 0, 28);
    EXPECT_EQ(Count("tblSuiteOrderSummaryTransaction", "MediaID = 4"), 0);
    EXPECT_DOUBLE_EQ(Scalar("select SellUnitPrice from tblSuiteOrderItem where StockID = 5").toDouble(), tipBefore + 2.5);
    Services().Provide<ICardRequests>(nullptr);
}

TEST_P(EdoTableSync, ABalancePaymentTakesTheOpenTip)
{
    const int order = MakeOrder({{4, 1, 45.00}, {5, 1, 5.00}});
    StoreTable({});
    Sync({{0xFFF2, 256 + 43, 100}}, 0, 28);
    const QList<QVariantList> payments = Payments(order);
    ASSERT_EQ(payments.size(), 1);
    EXPECT_DOUBLE_EQ(payments[0][1].toDouble(), 45.00);
    EXPECT_DOUBLE_EQ(Scalar("select TipAmount from tblSuiteOrderSummaryTransaction").toDouble(), 5.00);
    EXPECT_DOUBLE_EQ(Scalar("select SellUnitPrice from tblSuiteOrderItem where StockID = 5").toDouble(), 0);

    // A card payment with no card line before it: an empty number matches no payment, so the
    // new one is kept.
    Sync({{0xFFF2, 256 + 41, 1000}}, 0, 28);
    EXPECT_EQ(Count("tblSuiteOrderSummaryTransaction", "MediaID = 3 and Amount = 10"), 1);
}

TEST_P(EdoTableSync, BoundsOfThePacketAndItsTextGroups)
{
    MakeOrder({{4, 1, 5.00}});
    StoreTable({});
    struct Case {
        const char* name;
        int count;
        std::vector<E> entries;
        QString log;
    };
    std::vector<E> atEnd(32, E{0, 0, 0});
    atEnd.push_back({20000 + 102, 0xFFF4, 16}); // a text line as the 33rd entry: no text follows
    std::vector<E> lastTwo{{20000 + 102, 1, 500}};
    lastTwo.push_back({20000 + 19500, 0xFFF4, 16});
    lastTwo.push_back({0x3131, 0x3131, 0x31313131});
    const Case cases[] = {
        {"a count of 40 reads 33", 40, atEnd, QStringLiteral("EDO table packet of 40 entries, 33 read")},
        {"a text group at the end", 40, atEnd, QStringLiteral("EDO table text line without its text, PLU 102")},
        {"a card group missing its second text entry", 3, lastTwo, QStringLiteral("EDO table text line without its text, PLU 19500")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log();
        Sync(c.entries, 0, c.count);
        EXPECT_TRUE(Log().join('\n').contains(c.log));
    }
    EXPECT_EQ(Count("tblSuiteOrderItem", "StockID = 6"), 0) << "no card line from a group without its text";
}

TEST_P(EdoTableSync, TheLastPacketAddsTaxAndChargesAndOrdersTheTable)
{
    Run("insert into tblTaxStyle (ID, Description, IncludedInItemPrice) values (1, 'Added', 'N')");
    Run("insert into tblTaxLevel (ID, LogicalID, Description, TaxStyleID, Rate) values (1, 1, 'State', 1, 15), (2, 3, 'City', 1, 5)");
    Run("update tblDepartment set TaxLevel01 = 1, TaxLevel03 = 2");
    Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 239, 'Y')");
    MakeOrder({{4, 1, 5.00}, {9, 1, 5.00}});
    // A (wine), P (an old payment), B (sauce), G (card group), T (a tip of 0), the old tax.
    std::vector<std::tuple<int, int, int>> stored{{102, 1, 500}, {65520, 42, 300}, {110, 1, 500}};
    for (const auto& i : TextItems(19500, "411111******1111"))
        stored.push_back(i);
    stored.push_back({19503, 1, 0});
    stored.push_back({65520, 65488, -150});
    StoreTable(stored);
    auto t = Sync({});
    std::vector<std::tuple<int, int, int>> expected{{102, 1, 500}, {110, 1, 500}, {65520, 42, 300}};
    for (const auto& i : TextItems(19500, "411111******1111"))
        expected.push_back(i);
    expected.push_back({19503, 1, 0});
    expected.push_back({65520, 65490, -200}); // taxes 1 and 3 (1.50 and 0.50) in one item
    EXPECT_EQ(Table(), expected);
    EXPECT_EQ(t->ExclusiveTaxTotal, 200);
    EXPECT_EQ(Scalar("select LastTillLogicalID from tblTable where LogicalID = 1").toInt(), 0) << "released";
    EXPECT_TRUE(Scalar("select Timeout from tblTable where LogicalID = 1").isNull());

    // The order changed behind the till: the totals differ and the table is made again.
    Run("update tblSuiteOrderItem set SellUnitPrice = 6 where StockID = 9");
    Log();
    Sync({});
    const QString log = Log().join('\n');
    EXPECT_TRUE(log.contains(QLatin1String("Suite Catering: Order total mismatch (Recreating Order), Order# "))) << log.toStdString();
    EXPECT_EQ(Count("tblTable", "TillLogicalID = 2"), 1);
}

TEST_P(EdoTableSync, TheBalanceIsHeldOnTheCardTheTableShows)
{
    ScriptedCards cards;
    Services().Provide<ICardRequests>(&cards);
    Run("update tblCustomer set PreAuthItems = 'Y'");
    Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 202, '10')");
    const int order = MakeOrder({{4, 10, 5.00}}, [](QmgrSuiteOrderSummaryTransaction& p) {
        QSuiteOrderSummaryTransaction* card = p.Add();
        card->MediaID = 3;
        card->CardNumber = QStringLiteral("4111111111111111");
    });
    std::vector<std::tuple<int, int, int>> stored{{102, 10, 500}};
    for (const auto& i : TextItems(19500, "411111******1111"))
        stored.push_back(i);
    for (const auto& i : TextItems(19501, "****000012000034"))
        stored.push_back(i);
    StoreTable(stored);
    Sync({});
    ASSERT_EQ(cards.Requests.size(), 1);
    const QByteArray r = cards.Requests.front();
    const auto word = [&](int at) { return quint8(r[at]) | (quint8(r[at + 1]) << 8); };
    EXPECT_EQ(word(0), 0xF008);
    EXPECT_EQ(word(2), 34) << "the card reference from the expiry text";
    EXPECT_EQ(word(8), 5500) << "50.00 and 10 per cent";
    EXPECT_EQ(r.mid(20, 16), "4111111111111111") << "the number the masked one stands for";
    EXPECT_EQ(Payments(order)[0][0].toInt(), 1);
    EXPECT_DOUBLE_EQ(Payments(order)[0][1].toDouble(), 55.00);
    EXPECT_EQ(Table().back(), std::make_tuple(65520, 41, 5500));

    // More ordered: the new balance is held behind the earlier 55.00; the card groups and the
    // payment item are replaced, the item holds both.
    Run("update tblSuiteOrderItem set SellUnitQty = 20 where StockID = 4");
    Sync({});
    ASSERT_EQ(cards.Requests.size(), 2);
    EXPECT_EQ(quint8(cards.Requests[1][8]) | (quint8(cards.Requests[1][9]) << 8), 4950);
    EXPECT_EQ(Table().back(), std::make_tuple(65520, 41, 5500 + 4950));
    EXPECT_EQ(Count("tblTableItem2", "PLU = 19500 and Quantity = 65524"), 1);
    EXPECT_EQ(Count("tblTableItem2", "PLU = 65520"), 1);
    EXPECT_DOUBLE_EQ(Payments(order)[0][1].toDouble(), 55.00 + 49.50);

    // Declined: the receipt names the card masked; the order's notes keep the reason.
    cards.Code = 0x0001;
    Run("update tblSuiteOrderItem set SellUnitQty = 30 where StockID = 4");
    Sync({});
    ASSERT_EQ(cards.Requests.size(), 3);
    EXPECT_EQ(Table().back(), std::make_tuple(65520, 41, 5500 + 4950)) << "the table as it was";
    const QStringList log = Log();
    const QString receipt = Scalar("select IDList from tblTillUpdate where UpdateTypeID = 26 order by ID desc").toString();
    EXPECT_TRUE(receipt.contains(QLatin1String("Card# 411111******1111"))) << receipt.toStdString();
    EXPECT_TRUE(Scalar("select Notes from tblSuiteOrderSummary").toString().contains(QLatin1String("DECLINED")));
    const QByteArray everything = EverythingStored(log) + Scalar("select GenericStockDescription from tblSuiteOrderItem").toByteArray();
    EXPECT_FALSE(everything.contains("4111111111111111"));
    Services().Provide<ICardRequests>(nullptr);
}

TEST_P(EdoTableSync, ASettledTabPrintsTheCustomerSummaryAsWideAsTheTill)
{
    Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 3011, '1')");
    Run("insert into tblTerminalType (ID, Description) values (15, 'Narrow')");
    MakeOrder({{4, 2, 5.00}});
    // The widest line of the summary printed for till 7.
    const auto widest = [&] {
        Log();
        Sync({}, 2);
        int width = -1;
        const QString log = Log().join(QLatin1Char('\n'));
        const qsizetype from = log.indexOf(QLatin1String("In suite print rountine, Till# 7, PrintData:"));
        if (from < 0)
            return width;
        const QString text = log.mid(from).section(QLatin1String("PrintData:"), 1).section(QLatin1String("Unable to Send"), 0, 0);
        for (QString printed : text.split(QLatin1Char('\n'))) {
            printed.remove(QLatin1Char('\r'));
            width = std::max(width, int(printed.size()));
        }
        return width;
    };
    EXPECT_EQ(widest(), 40);
    Run("update tblTill set TerminalTypeID = 15 where ID = 7");
    EXPECT_EQ(widest(), 32);
}

INSTANTIATE_TEST_SUITE_P(Engines, EdoTableSync, BV_DATABASE_ENGINES, EngineName);


} // namespace
} // namespace bv::test
