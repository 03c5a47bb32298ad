// Event-day orders of the suites through the real program on both engines: tills behind a
// simulated Ethernet module ask for a customer's order with a suite sale, for the order
// summaries and the suite exceptions; the order's till table is checked row by row against
// one built by hand, and every refusal reaches the till as a 32-character message line.

#include "core/settings_record.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/db_settings.h"
#include "framework/gateway.h"
#include "framework/procedure_registry.h"
#include "objects/sales/customer.h"
#include "objects/sales/suite_order_dynamic.h"
#include "platform/registry.h"
#include "sale_site.h"
#include "sale_till.h"
#include "table_entry.h"
#include "support/wait_until.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::test::SaleSite;
using bv::test::Till;

namespace {

const QDateTime kSaleTime(QDate(2026, 12, 14), QTime(18, 30, 0));
constexpr quint16 kEventOrder = 0x270A, kCustomerSummary = 0x2709;

QByteArray Line(const QByteArray& text) { return QByteArray("D\x01", 2) + text.leftJustified(32, ' ', true); }

struct Item {
    int plu, quantity, price;
    bool operator==(const Item&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Item& i) { return o << '(' << i.plu << ", " << i.quantity << ", " << i.price << ')'; }

// A text block as the till reads it: the header and the 16 characters in two items.
void Text(std::vector<Item>& items, int plu, const QByteArray& text)
{
    const QByteArray t = text.leftJustified(16, '\0', true);
    items.push_back({plu, 65524, 16});
    for (int i = 0; i < 2; ++i) {
        const auto* p = reinterpret_cast<const quint8*>(t.constData() + 8 * i);
        items.push_back({p[0] | (p[1] << 8), p[2] | (p[3] << 8), qint32(quint32(p[4]) | (quint32(p[5]) << 8) | (quint32(p[6]) << 16) | (quint32(p[7]) << 24))});
    }
}

class EdoProgram : public ::testing::TestWithParam<TDatabaseEngine> {
protected:
    void SetUp() override
    {
        site_ = std::make_unique<SaleSite>(QList<quint16>{7, 8, 9}, [](TillStruct& t) {
            std::strcpy(t.Name, t.Number == 7 ? "Bar-1" : "Bar");
            if (t.Number == 9)
                t.LocationID = 4;
        });
        settings_.KeyPassword = QString::fromLatin1(DefaultKeyPassword);
        settings_.BusyTimeoutMs = 5000;
        if (GetParam() == TDatabaseEngine::PostgreSQL) {
            const QString text = qEnvironmentVariable("BV_TEST_PGSQL");
            if (text.isEmpty()) {
                if (qEnvironmentVariable("CI") == "true")
                    FAIL() << "CI=true but no PostgreSQL server (BV_TEST_PGSQL is not set)";
                GTEST_SKIP() << "BV_TEST_PGSQL not set";
            }
            const TDatabaseSettings admin = TDatabaseSettings::FromConnectionText(text);
            database_ = QStringLiteral("bvedo_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
            ASSERT_TRUE(Admin(admin, QStringLiteral("CREATE DATABASE ") + database_));
            settings_ = admin;
            settings_.Database = database_;
            settings_.KeyPassword = QString::fromLatin1(DefaultKeyPassword);
            Registry reg(RegistryHive::Machine);
            reg.OpenKey(QString::fromLatin1(DatabaseSettingsKey), true);
            reg.WriteString(QStringLiteral("Engine"), QStringLiteral("PostgreSQL"));
            reg.WriteString(QStringLiteral("Host"), admin.Host);
            reg.WriteInteger(QStringLiteral("Port"), admin.Port);
            reg.WriteString(QStringLiteral("Database"), database_);
            reg.WriteString(QStringLiteral("User"), admin.User);
        } else {
            settings_.Engine = TDatabaseEngine::SQLite;
            settings_.File = site_->home.File(QStringLiteral("Brenvault.db"));
        }
        Registry reg(RegistryHive::Machine); // the program opens the key as the test does
        reg.OpenKey(QString::fromLatin1(DatabaseSettingsKey), true);
        reg.WriteString(QStringLiteral("KeyPassword"), settings_.KeyPassword);
    }
    void TearDown() override
    {
        tills_.clear();
        if (director_) {
            SetBoDirector(nullptr);
            director_.reset();
        }
        if (site_)
            site_->Kill();
        if (!database_.isEmpty())
            Admin(TDatabaseSettings::FromConnectionText(qEnvironmentVariable("BV_TEST_PGSQL")),
                  QStringLiteral("DROP DATABASE IF EXISTS ") + database_ + QStringLiteral(" WITH (FORCE)"));
    }
    static bool Admin(const TDatabaseSettings& s, const QString& sql)
    {
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("edo_admin"));
            db.setHostName(s.Host);
            db.setPort(s.Port);
            db.setUserName(s.User);
            db.setDatabaseName(QStringLiteral("postgres"));
            ok = db.open() && QSqlQuery(db).exec(sql);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("edo_admin"));
        return ok;
    }

    // The program in database mode, its schema in place, the objects on its database.
    ::testing::AssertionResult Start(bool databaseMode = true)
    {
        if (!site_->WriteSettings([&](SystemSettingsStruct& s) {
                s.DataMode = databaseMode ? 1 : 0;
                s.TipPLU = 19503;
                s.CardNumberPLU = 19500;
                s.CardExpiryPLU = 19501;
                s.CardAuthPLU = 19502;
            }))
            return ::testing::AssertionFailure() << "settings";
        if (!site_->Start())
            return ::testing::AssertionFailure() << site_->Output().toStdString();
        if (!databaseMode)
            return ::testing::AssertionSuccess();
        director_ = std::make_unique<TDatabaseDirector>(QStringLiteral("GLOBAL"), settings_);
        // The program brings the schema; the objects wait for it rather than race it.
        if (!test::WaitUntil([&] {
                QString error;
                return director_->Open(&error) &&
                       BoRunOn(*director_, QStringLiteral("t"), BoSql{QStringLiteral("select count(*) from tblSuiteOrderSummaryTransaction")})
                           ->IsSuccessful();
            }))
            return ::testing::AssertionFailure() << "no schema";
        RegisterFrameworkProcedures();
        RegisterGatewayProcedures();
        RegisterSuiteOrderProcedures();
        SetBoDirector(director_.get());
        return ::testing::AssertionSuccess();
    }

    void Run(const QString& sql, const QVariantList& values = {})
    {
        BoSql q{sql};
        for (const QVariant& v : values)
            q.Bind(v);
        BoExecute(QStringLiteral("test"), q);
    }
    QVariant Value(const QString& sql, const QVariantList& values = {})
    {
        BoSql q{sql};
        for (const QVariant& v : values)
            q.Bind(v);
        auto r = BoExecute(QStringLiteral("test"), q);
        r->First();
        return r->Eof() ? QVariant() : r->Field(0).AsVariant();
    }

    // Suite S1 (logical 1) of a family served at the suite bar (location 3, suite catering,
    // event 1 running, 10 % tax on top); location 4 has no event. Tills 7 and 8 at the bar
    // share a keypad whose keys 41 and 42 carry the card and cash media; clerk 5.
    void Fixture()
    {
        for (const char* sql : {
                 "insert into tblOrganization (ID, Description) values (1, 'Stadium')",
                 "insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 3011, '2')",
                 "insert into tblTaxStyle (ID, Description, IncludedInItemPrice) values (1, 'Added', 'N')",
                 "insert into tblTaxLevel (ID, LogicalID, Description, TaxStyleID, Rate) values (1, 1, 'GST', 1, 10)",
                 "insert into tblDepartment (ID, Description, OrganizationID, TaxLevel01) values (1, 'Suites', 1, 1)",
                 "insert into tblStockFamily (ID, Description, OrganizationID) values (1, 'Suite stock', 1)",
                 "insert into tblLocation (ID, LogicalID, Description, DepartmentID, IsZarodAvividod, StockFamilyID) values"
                 " (3, 3, 'Suite bar', 1, 'Y', 1), (4, 4, 'Gate bar', 1, 'N', 1)",
                 "insert into tblSuiteFamily (ID, Description, LocationID, OrganizationID) values (1, 'North', 3, 1)",
                 "insert into tblSuite (ID, LogicalID, Code, Description, SuiteFamilyID, OrganizationID) values (1, 1, 'S1', 'Suite One', 1, 1)",
                 "insert into tblServiceCharge (ID, Description, ChargeType, PercentValue, FixedValue, ApplyTaxLevel1) values"
                 " (1, 'Flat', 'F', 0, 5, 'N')",
                 "insert into tblSuiteDiscount (ID, Description, ChargeType, PercentValue, FixedValue) values (1, 'Tenth', 'P', 10, 0)",
                 "insert into tblEvent (ID, LogicalID, Description, ProgressStateID) values (1, 1, 'Derby', 1)",
                 "insert into tblEventLocation (EventID, LocationID) values (1, 3)",
                 "insert into tblKeypad (ID, LogicalID, Description) values (1, 1, 'Suites')",
                 "insert into tblKeypadKey (LogicalID, KeypadID, KeyTypeID, Data) values (41, 1, 4, 3), (42, 1, 4, 1)",
                 "insert into tblTill (ID, LogicalID, LocationID, Description, KeypadID) values (7, 7, 3, 'Bar-1', 1),"
                 " (8, 8, 3, 'Bar-2', 1), (9, 9, 4, 'Gate', 0)",
                 "insert into tblPortType (ID, Description) values (1, 'Receipt')",
                 "insert into tblTillPort (TillID, ListPosition, PortNumber, PortTypeID) values (7, 1, 1, 1)",
                 "insert into tblMedia (ID, LogicalID, Description, IsCreditCard) values (3, 3, 'Visa', 'Y'), (4, 1, 'Cash', 'N')",
                 "insert into tblClerk (ID, LogicalID, Code, FullName) values (5, 5, 'AM', 'Ann Moss')",
                 "insert into tblStock (ID, Code, Description, ShortDescription, PLU, CategoryID) values"
                 " (1, 'A1', 'Platter', 'Platter', 100, 0), (2, 'B1', 'Beer', 'Beer', 101, 0), (3, 'L1', 'Sauce', 'Sauce', 110, 0),"
                 " (4, 'W1', 'Wine', 'Wine', 102, 0), (5, 'TIP', 'Tip', 'Tip', 19503, 0)",
             })
            Run(QLatin1String(sql));
        smith_ = AddCustomer(1, QStringLiteral("Smith"));
        jones_ = AddCustomer(2, QStringLiteral("Jones"));
        // Guests 3 to 6, none to be given a new order.
        for (int g = 3; g <= 6; ++g)
            Run(QStringLiteral("insert into tblCustomer (LogicalID, Name, Temporary, DisAllowNextCustomer) values (?, ?, 'Y', 'Y')"),
                {g, QStringLiteral("Guest %1").arg(g)});
    }
    int AddCustomer(int logicalID, const QString& name)
    {
        TCustomer c;
        c.LogicalID = logicalID;
        c.Name = name;
        c.OrganizationID = 1;
        EXPECT_TRUE(c.Save());
        Run(QStringLiteral("insert into tblCustomerSuite (CustomerID, SuiteID) values (?, 1)"), {c.ID});
        return c.ID;
    }

    Till& Connect(quint16 number)
    {
        auto t = std::make_unique<Till>(number, int(tills_.size()));
        EXPECT_TRUE(t->Connect(site_->ecmPort)) << site_->Output().toStdString();
        t->till->ResendMs = 5000;
        tills_.push_back(std::move(t));
        return *tills_.back();
    }
    // The entries of a suite sale: clerk 5, the suite's and customer's codes, the marker.
    static QList<SaleEntry> SuiteSale(int suite, int customer, quint16 marker, const QByteArray& name = {})
    {
        QList<SaleEntry> e{sim::DateEntry(kSaleTime), {SaleCode::ClerkMember, 5, 0}};
        if (suite != 0)
            e.append({quint16(19000 - suite), 1, 0});
        if (!name.isEmpty()) {
            e.append({SaleCode::TextStart, quint16(18000 - customer), 16});
            const QByteArray bytes = name.leftJustified(16, ' ', true);
            for (int i = 0; i < 2; ++i) {
                SaleEntry t;
                std::memcpy(&t, bytes.constData() + 8 * i, 8);
                e.append(t);
            }
        } else if (customer != 0) {
            e.append({quint16(18000 - customer), 1, 0});
        }
        e.append({0xFFF2, marker, 0});
        return e;
    }
    // What the till got other than sale acknowledgements since frame `from`.
    static QList<QByteArray> Replies(const Till& t, qsizetype from)
    {
        QList<QByteArray> got;
        for (qsizetype i = from; i < t.module->Frames.size(); ++i) {
            const QByteArray& p = t.module->Frames[i].Payload;
            if (!p.isEmpty() && p[0] != 'Q' && p[0] != 'A' && p[0] != 'R')
                got << p;
        }
        return got;
    }
    // Sends the sale and waits for the line `last`; the replies since it was sent.
    QList<QByteArray> Ask(Till& t, quint16 saleId, const QList<SaleEntry>& sale, const QByteArray& last)
    {
        // The till's previous sale may still wait for its acknowledgement.
        EXPECT_TRUE(test::WaitUntil([&] { return !t.till->Busy(); }));
        const qsizetype from = t.module->Frames.size();
        EXPECT_TRUE(t.till->Send(saleId, sale));
        EXPECT_TRUE(test::WaitUntil([&] { return Replies(t, from).contains(Line(last)); }, std::chrono::seconds(20)))
            << last.toStdString() << "\n" << site_->Output().toStdString();
        return Replies(t, from);
    }
    QList<QByteArray> AskF(Till& t, quint16 code, const QByteArray& body, const QByteArray& last)
    {
        const qsizetype from = t.module->Frames.size();
        t.module->SendMessage(t.number, QByteArray(1, 'F') + char(code & 0xFF) + char(code >> 8) + body);
        EXPECT_TRUE(test::WaitUntil([&] { return Replies(t, from).contains(Line(last)); }, std::chrono::seconds(20)))
            << last.toStdString() << "\n" << site_->Output().toStdString();
        return Replies(t, from);
    }
    std::vector<Item> TableItems(int table)
    {
        std::vector<Item> items;
        auto q = BoExecute(QStringLiteral("test"),
                           BoSql{QStringLiteral("select I.PLU, I.Quantity, I.Price from tblTableItem2 I join tblTable T on (T.ID = I.TableID)"),
                                 QStringLiteral("where T.TillLogicalID = 2 and T.LogicalID = ? order by I.SortOrder, I.ID")}
                               .Bind(table));
        for (q->First(); !q->Eof(); q->Next())
            items.push_back({q->Field(0).AsInteger(), q->Field(1).AsInteger(), q->Field(2).AsInteger()});
        return items;
    }

    std::unique_ptr<SaleSite> site_;
    TDatabaseSettings settings_;
    QString database_;
    std::unique_ptr<TDatabaseDirector> director_;
    std::vector<std::unique_ptr<Till>> tills_;
    int smith_ = 0, jones_ = 0;
};

TEST_P(EdoProgram, ACustomerOrderSaleOpensTheOrderAsATillTableBuiltFromTheOrder)
{
    ASSERT_TRUE(Start());
    Fixture();
    // Smith's stored order: in advance 1.5 platters at 2.00 with a sauce of 0.50 linked to
    // them; on the day 2 beers returned at 3.50 and 4 wines at 5.00; paid 10.00 cash with a
    // 2.00 tip and 5.00 by card.
    int orderID = 0;
    std::vector<Item> expected;
    {
        TSuiteOrderDynamic order;
        order.Event.ID = 1;
        order.Suite.ID = 1;
        order.Customer.ID = smith_;
        order.ServerClerk.ID = 5;
        order.EnteredClerk.ID = 5;
        order.Initialize();
        QSuiteOrder& ado = *order.Summary.AdvanceDayOrder;
        QSuiteOrder& edo = *order.Summary.EventDayOrder;
        ado.AddStock(1, 1.5, 0, 2.00, QString(), false)->GenericStockDescription = QStringLiteral("Platter for four");
        ado.AddStock(3, 1, 0, 0.50, QString(), false, 1);
        edo.AddStock(2, 0, 2, 3.50, QString(), false)->GenericStockDescription = QStringLiteral("Beers");
        edo.AddStock(4, 4, 0, 5.00, QString(), false);
        edo.ServiceChargeID = 1;
        edo.SuiteDiscountID = 1;
        order.Recalculate(soBoth, rcBoth);
        order.Summary.ActivateSubjects(true, false);
        QSuiteOrderSummaryTransaction* cash = order.Summary.Transactions->Add();
        cash->MediaID = 4;
        cash->Amount = 10;
        cash->TipAmount = 2;
        cash->PaymentState = sotPaid;
        QSuiteOrderSummaryTransaction* card = order.Summary.Transactions->Add();
        card->MediaID = 3;
        card->Amount = 5;
        card->PaymentState = sotPaid;
        card->CardNumber = QStringLiteral("4111111111111111");
        card->CardAuth = QStringLiteral("AB12");
        order.Summary.Transactions->SetChanged();
        ASSERT_TRUE(order.Finalize(false));
        orderID = order.ID;

        const auto cents = [](double x) { return int(std::llround(x * 100)); };
        expected = {{65526, 5, 0}, {59000 - 1, 1, 0}, {58000 - 1, 1, 0}};
        Text(expected, 100, "Platter for four");
        expected.push_back({100, 10015, 233}); // (300 + 50) / 1.5
        expected.push_back({59794, 0, 0});
        expected.push_back({65526, 0, 0});
        Text(expected, 101, "Beers");
        expected.push_back({101, 2, -350});
        expected.push_back({102, 4, 500});
        if (const int s = cents(order.CalculatedServiceCharge_ExcludingTax(soBoth)))
            expected.push_back({59499, 1, s});
        if (const int d = -cents(order.CalculatedSuiteDiscount(soBoth)))
            expected.push_back({59497, 1, d});
        const auto tax = order.CalculatedOrders_TaxBrokenOut(soBoth);
        expected.push_back({65520, 65488, -cents(tax[1])});
        // The cash tip: its item, then the payment with the tip moved into it.
        expected.push_back({19503, 1, 200});
        expected.push_back({65520, 42, 1200});
        // The card paid: its number masked, its authorisation, a tip of 0, the payment.
        Text(expected, 19500, "411111******1111");
        Text(expected, 19502, "AB12");
        expected.push_back({19503, 1, 0});
        expected.push_back({65520, 41, 500});
    }

    Till& bar = Connect(7);
    const QList<QByteArray> replies = Ask(bar, 21, SuiteSale(1, 1, kEventOrder, "Smith"), "EDO created");
    EXPECT_TRUE(replies.contains(Line("Recreating EDO"))) << site_->Output().toStdString();
    const int table = Value(QStringLiteral("select TableNumber from tblSuiteOrderSummary where ID = ?"), {orderID}).toInt();
    EXPECT_EQ(table, 1) << "above every order's and every till-2 table's number";
    ASSERT_TRUE(test::WaitUntil([&] { return Replies(bar, 0).contains(QByteArray("2\x01\x00", 3) + "S1 Smith        "); }))
        << site_->Output().toStdString();
    EXPECT_EQ(TableItems(table), expected);
    // The tip became a line of the day's order and part of the cash payment.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from tblSuiteOrderItem I join tblSuiteOrderSummary O on (O.SuiteOrderEDOID = I.SuiteOrderID) "
                                   "join tblStock S on (S.ID = I.StockID) where S.PLU = 19503 and O.ID = ?"),
                    {orderID})
                  .toInt(),
              1);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("select Amount + TipAmount from tblSuiteOrderSummaryTransaction where MediaID = 4")).toDouble(), 12);
    // One type-38 update for each till of the suite-catering location.
    EXPECT_TRUE(test::WaitUntil([&] { return Value(QStringLiteral("select count(*) from tblTillUpdate where UpdateTypeID = 38")).toInt() == 2; }));
    // No full card number anywhere the tills or the journal can read it.
    EXPECT_FALSE(site_->Output().contains(QLatin1String("4111111111111111")));
    EXPECT_FALSE(replies.join().contains("4111111111111111"));

    // Asked again: the order is active on its table, recreated with the same number.
    Ask(bar, 22, SuiteSale(1, 1, kEventOrder, "Smith"), "EDO created");
    EXPECT_EQ(Value(QStringLiteral("select count(*) from tblTable where TillLogicalID = 2")).toInt(), 1);
    EXPECT_EQ(TableItems(table).size(), expected.size());
    EXPECT_TRUE(site_->Stop());
}

TEST_P(EdoProgram, RefusalsSummariesAndGuestsReachTheTillAsMessageLines)
{
    ASSERT_TRUE(Start());
    Fixture();
    Till& bar = Connect(7);
    Till& second = Connect(8);
    Till& gate = Connect(9);
    quint16 sale = 30;

    struct Case {
        const char* name;
        Till* till;
        QList<SaleEntry> sale;
        QByteArray text;
    };
    const Case first[] = {
        {"no customer", &bar, SuiteSale(1, 0, kEventOrder), "No customer selected!"},
        {"unknown suite", &bar, SuiteSale(99, 1, kEventOrder), "Invalid suite, #99"},
        {"no event at the till's location", &gate, SuiteSale(1, 1, kEventOrder), "No Suite Event Active"},
        {"a customer without an order: summary", &bar, SuiteSale(1, 2, kCustomerSummary), "No Suite Order!"},
        {"a new order", &bar, SuiteSale(1, 1, kEventOrder, "Smith"), "EDO created"},
    };
    for (const Case& c : first) {
        SCOPED_TRACE(c.name);
        Ask(*c.till, ++sale, c.sale, c.text);
    }
    const int table = Value(QStringLiteral("select TableNumber from tblSuiteOrderSummary")).toInt();
    ASSERT_NE(table, 0);

    // Held at till 7 (its claim runs on): refused at till 8 with till 7's name.
    Run(QStringLiteral("update tblTable set LastTillLogicalID = 7, Timeout = ? where LogicalID = ?"),
        {QDateTime::currentDateTime().addSecs(600), table});
    Ask(second, ++sale, SuiteSale(1, 1, kEventOrder), "Err:Order open on Bar-1(7)");
    Run(QStringLiteral("update tblTable set Timeout = ? where LogicalID = ?"), {QDateTime::currentDateTime().addSecs(-60), table});

    // Recreating is a right of access area 0xE000E when option 206 says so; clerk 5 lacks it.
    Run(QStringLiteral("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 206, 'Y')"));
    Ask(second, ++sale, SuiteSale(1, 1, kEventOrder), "EDO already active");
    Run(QStringLiteral("update tblSuiteOrderSummary set TableNumber = 0"));
    Ask(second, ++sale, SuiteSale(1, 1, kEventOrder), "Error:Recreating EDO - No Access");
    Run(QStringLiteral("update tblSuiteOrderSummary set TableNumber = ?"), {table});
    Run(QStringLiteral("update tblOrganizationOption set Value = 'N' where OptionTypeID = 206"));
    const QList<QByteArray> recreated = Ask(second, ++sale, SuiteSale(1, 1, kEventOrder), "EDO created");
    EXPECT_TRUE(recreated.contains(Line("Recreating Active EDO")));

    // The clerk's summaries: 60000 without a clerk looks for table 60000; with clerk 5, two
    // copies (option 3011) of Smith's summary go to till 7's receipt printer.
    AskF(bar, 0xFC37, QByteArray("\x60\xEA\x00\x00", 4), "No Orders active");
    Run(QStringLiteral("update tblSuiteOrderSummary set ServerClerkID = 5"));
    // The new order's own two copies are in first.
    ASSERT_TRUE(test::WaitUntil([&] { return site_->Output().count(QLatin1String("Send Direct Suite Print: Till#7, Port#1")) >= 2; }));
    const qsizetype printed = site_->Output().count(QLatin1String("Send Direct Suite Print: Till#7, Port#1"));
    bar.module->SendMessage(7, QByteArray("F\x37\xFC\x60\xEA\x05\x00", 7));
    EXPECT_TRUE(test::WaitUntil([&] {
        return site_->Output().count(QLatin1String("Send Direct Suite Print: Till#7, Port#1")) == printed + 2;
    })) << site_->Output().toStdString();
    // Nothing to print at a location without an event.
    AskF(gate, 0xFC38, QByteArray(), "No suite exceptions to print!");

    // Customer 1000 at two tills at once with Jones: a new guest numbered above the highest
    // below 1000, and two table numbers.
    ASSERT_TRUE(test::WaitUntil([&] { return !bar.till->Busy() && !second.till->Busy(); }));
    const qsizetype fromBar = bar.module->Frames.size(), fromSecond = second.module->Frames.size();
    ASSERT_TRUE(bar.till->Send(++sale, SuiteSale(1, 1000, kEventOrder)));
    ASSERT_TRUE(second.till->Send(++sale, SuiteSale(1, 2, kEventOrder, "Jones")));
    EXPECT_TRUE(test::WaitUntil([&] {
        return Replies(bar, fromBar).contains(Line("EDO created")) && Replies(second, fromSecond).contains(Line("EDO created"));
    })) << site_->Output().toStdString();
    EXPECT_EQ(Value(QStringLiteral("select count(*) from tblCustomer where Name = 'Guest 7' and LogicalID = 7 and Temporary = 'Y'")).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("select count(distinct TableNumber) from tblSuiteOrderSummary")).toInt(), 3);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from tblTable where TillLogicalID = 2")).toInt(), 3);
    EXPECT_TRUE(site_->Stop());
}


// A suite's till stores its open table (host 2, code 110) over the real link: the order takes
// the new lines and the payment, is committed, the table released and the packet acknowledged.
TEST_P(EdoProgram, ATillsStoredTableKeepsTheOrderInStep)
{
    ASSERT_TRUE(Start());
    Fixture();
    // The suite bar's stock belongs to the stadium's groups.
    Run(QStringLiteral("insert into tblGroup (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Drinks', 1)"));
    Run(QStringLiteral("insert into tblCategory (ID, LogicalID, Description, GroupID) values (1, 1, 'Drinks', 1)"));
    Run(QStringLiteral("update tblStock set CategoryID = 1"));
    Run(QStringLiteral("insert into tblStock (ID, Code, Description, ShortDescription, PLU, CategoryID) values"
                       " (6, 'CN', 'Card', 'Card', 19500, 0), (7, 'CE', 'Expiry', 'Expiry', 19501, 0)"));
    Till& bar = Connect(7);
    Ask(bar, 21, SuiteSale(1, 1, kEventOrder, "Smith"), "EDO created");
    const int table = Value(QStringLiteral("select TableNumber from tblSuiteOrderSummary")).toInt();
    ASSERT_NE(table, 0);
    const int orderID = Value(QStringLiteral("select ID from tblSuiteOrderSummary")).toInt();

    const auto entry = &test::TableEntry;
    quint8 packetNumber = 0;
    const auto packet = [&](int number, const QList<QByteArray>& entries, bool settled = false) {
        QByteArray m("\x00\x02\x00\x6E", 4);
        m += char(number & 0xFF);
        m += char(number >> 8);
        m += char(entries.size() | (settled ? 0x80 : 0));
        m += char(++packetNumber);
        for (const QByteArray& e : entries)
            m += e;
        return m;
    };
    const auto ack = [&](int number, int count) {
        return QByteArray("\x00\x02\x00\x3E", 4) + char(number & 0xFF) + char(number >> 8) + char(count) + char(packetNumber);
    };
    const auto send = [&](const QByteArray& message) {
        EXPECT_TRUE(test::WaitUntil([&] { return !bar.till->Busy(); }));
        const qsizetype from = bar.module->Frames.size();
        bar.module->SendMessage(7, message);
        return from;
    };

    // The last packet: two beers at 3.50 and a wine at 5.00, paid 13.20 cash (10 % tax on top).
    qsizetype from = send(packet(table, {entry(20101, 2, 350), entry(20102, 1, 500), entry(0xFFF2, 256 + 42, 1320)}));
    ASSERT_TRUE(test::WaitUntil([&] { return Replies(bar, from).contains(Line("EDO Committed, Suite One/Smith")); },
                                std::chrono::seconds(20)))
        << site_->Output().toStdString();
    QList<QByteArray> got = Replies(bar, from);
    EXPECT_EQ(got.count(ack(table, 3)), 1);
    EXPECT_LT(got.indexOf(ack(table, 3)), got.indexOf(Line("EDO Committed, Suite One/Smith"))) << "acknowledged first";
    EXPECT_EQ(Value(QStringLiteral("select count(*) from tblSuiteOrderItem I join tblSuiteOrderSummary O on (O.SuiteOrderEDOID = I.SuiteOrderID)"
                                   " where O.ID = ? and I.StockID in (2, 4)"),
                    {orderID})
                  .toInt(),
              2);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("select Amount from tblSuiteOrderSummaryTransaction where MediaID = 4")).toDouble(), 13.20);
    EXPECT_EQ(Value(QStringLiteral("select LastTillLogicalID from tblTable where TillLogicalID = 2 and LogicalID = ?"), {table}).toInt(), 0);
    EXPECT_TRUE(Value(QStringLiteral("select Timeout from tblTable where TillLogicalID = 2 and LogicalID = ?"), {table}).isNull());
    const std::vector<Item> items = TableItems(table);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back(), (Item{65520, 65488, -120})) << "the tax, behind the payment";

    // The card the till keys in: the table keeps it masked, the journal never shows it, the
    // order keeps it as a card of its own.
    {
        QList<QByteArray> card;
        const auto text = [&](int code, const QByteArray& t) {
            const QByteArray bytes = t.leftJustified(16, '\0', true);
            card << entry(code, 0xFFF4, 16);
            for (int i = 0; i < 2; ++i)
                card << bytes.mid(8 * i, 8);
        };
        text(19500, "4111111111111111");
        text(19501, "0933");
        from = send(packet(table, card));
        ASSERT_TRUE(test::WaitUntil([&] { return Replies(bar, from).contains(Line("EDO Committed, Suite One/Smith")); },
                                    std::chrono::seconds(20)))
            << site_->Output().toStdString();
        QByteArray stored;
        auto q = BoExecute(QStringLiteral("test"), BoSql{QStringLiteral("select PLU, Quantity, Price from tblTableItem2 order by ID")});
        for (q->First(); !q->Eof(); q->Next()) {
            const quint32 a = quint32(q->Field(0).AsInteger()), b = quint32(q->Field(1).AsInteger()), c = quint32(q->Field(2).AsInteger());
            for (const quint32 v : {a, a >> 8, b, b >> 8, c, c >> 8, c >> 16, c >> 24})
                stored += char(v & 0xFF);
        }
        EXPECT_TRUE(stored.contains("411111******1111"));
        for (const char* secret : {"4111111111111111", "0933"}) {
            EXPECT_FALSE(stored.contains(secret)) << secret;
            EXPECT_FALSE(site_->Output().contains(QLatin1String(secret))) << secret;
        }
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblSuiteOrderSummaryTransaction where MediaID = 3")).toInt(), 1);
    }

    // A full packet (more follow): acknowledged once, nothing said.
    QList<QByteArray> full;
    for (int i = 0; i < 28; ++i)
        full << entry(0, 0, 0);
    from = send(packet(table, full));
    ASSERT_TRUE(test::WaitUntil([&] { return Replies(bar, from).contains(ack(table, 28)); }, std::chrono::seconds(20)))
        << site_->Output().toStdString();
    test::WaitUntil([] { return false; }, std::chrono::milliseconds(1000));
    got = Replies(bar, from);
    EXPECT_EQ(got, QList<QByteArray>{ack(table, 28)});

    // The order changed behind the till: the table is made again from the order.
    Run(QStringLiteral("update tblSuiteOrderItem set SellUnitPrice = 6 where StockID = 4"));
    from = send(packet(table, {entry(20101, 1, 350)}));
    ASSERT_TRUE(test::WaitUntil([&] { return Replies(bar, from).contains(Line("EDO created")); }, std::chrono::seconds(20)))
        << site_->Output().toStdString();
    const QString number = Value(QStringLiteral("select OrderNumber from tblSuiteOrderSummary")).toString();
    EXPECT_TRUE(test::WaitUntil([&] {
        return site_->Output().contains(QStringLiteral("Suite Catering: Order total mismatch (Recreating Order), Order# ") + number);
    })) << site_->Output().toStdString();
    const auto notice = [](const QList<QByteArray>& replies) {
        return std::any_of(replies.begin(), replies.end(), [](const QByteArray& p) { return p.startsWith("2\x01\x00"); });
    };
    // The notice may follow the acknowledgement.
    test::WaitUntil([&] {
        const QList<QByteArray> replies = Replies(bar, from);
        return replies.contains(ack(table, 1)) && notice(replies);
    });
    got = Replies(bar, from);
    EXPECT_FALSE(got.contains(Line("EDO Committed, Suite One/Smith")));
    EXPECT_TRUE(notice(got)) << "the order notice";

    // The tab settled (the last packet of a closed table): committed without a total check,
    // and the customer summary printed as often as option 3011 says (2) at the till's printer.
    const qsizetype printed = site_->Output().count(QLatin1String("Send Direct Suite Print: Till#7, Port#1"));
    from = send(packet(table, {entry(20101, 1, 350)}, true));
    ASSERT_TRUE(test::WaitUntil([&] { return Replies(bar, from).contains(Line("EDO Committed, Suite One/Smith")); },
                                std::chrono::seconds(20)))
        << site_->Output().toStdString();
    EXPECT_EQ(Replies(bar, from).count(ack(table, 1)), 1);
    EXPECT_TRUE(test::WaitUntil([&] {
        return site_->Output().count(QLatin1String("Send Direct Suite Print: Till#7, Port#1")) == printed + 2;
    })) << site_->Output().toStdString();
    EXPECT_EQ(Value(QStringLiteral("select count(*) from tblTable where TillLogicalID = 2 and LogicalID = ?"), {table}).toInt(), 0);

    // Table number 0: refused, not acknowledged.
    from = send(packet(0, {entry(20101, 1, 350)}));
    ASSERT_TRUE(test::WaitUntil([&] { return Replies(bar, from).contains(Line("Invalid table number")); }, std::chrono::seconds(20)))
        << site_->Output().toStdString();
    test::WaitUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_FALSE(Replies(bar, from).contains(ack(0, 1)));
    EXPECT_TRUE(site_->Stop());
}

INSTANTIATE_TEST_SUITE_P(Engines, EdoProgram,
                         ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const auto& info) { return info.param == TDatabaseEngine::SQLite ? "SQLite" : "PostgreSQL"; });

// File mode: the order requests end at once, nothing reaches the till.
TEST(EdoFileMode, NothingIsSent)
{
    SaleSite site({7});
    ASSERT_TRUE(site.Start());
    Till t(7, 0);
    ASSERT_TRUE(t.Connect(site.ecmPort));
    const qsizetype from = t.module->Frames.size();
    t.module->SendMessage(7, QByteArray("F\x37\xFC\x60\xEA\x05\x00", 7));
    t.module->SendMessage(7, QByteArray("F\x38\xFC", 3));
    test::WaitUntil([] { return false; }, std::chrono::milliseconds(1500));
    for (qsizetype i = from; i < t.module->Frames.size(); ++i)
        EXPECT_NE(t.module->Frames[i].Payload.left(2), QByteArray("D\x01", 2));
    EXPECT_TRUE(site.Stop());
}

} // namespace
