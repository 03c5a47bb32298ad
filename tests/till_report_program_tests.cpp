// A converted sale taken back, and the tills' event sales and site status reports, as a site
// runs them: the real program in database mode on each engine, tills 7 and 8 behind a simulated
// Ethernet module over loopback. The reversed totals are checked against figures worked out by
// hand; a failure injected at the last reversal leaves every row as it was.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_layout.h"
#include "ecm_sim_module.h"
#include "platform/registry.h"
#include "program_engine.h"
#include "support/database_mode.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::sim::EcmSimModule;

namespace {

QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray r;
    for (int b : bytes)
        r += char(b);
    return r;
}

QByteArray U16(int v)
{
    return B({v & 0xFF, (v >> 8) & 0xFF});
}

QByteArray U32(qint64 v)
{
    return U16(int(v & 0xFFFF)) + U16(int((v >> 16) & 0xFFFF));
}

QByteArray F(quint16 code, const QByteArray& text)
{
    return QByteArray(1, 'F') + char(code & 0xFF) + char(code >> 8) + text;
}

QByteArray Line(const QByteArray& text)
{
    return QByteArray("D\x01", 2) + text.leftJustified(32, ' ');
}

// A report request: type 8, the code, then the body from offset 6, padded.
QByteArray Request(int code, const QByteArray& body)
{
    return (B({8, code}) + body).leftJustified(48, '\0');
}

struct TEntry {
    quint16 Code, Qualifier;
    qint32 Value;
    bool operator==(const TEntry&) const = default;
};
std::vector<TEntry> Entries(const QByteArray& packet)
{
    std::vector<TEntry> e;
    for (int at = 6; at + 8 <= packet.size(); at += 8) {
        TEntry x;
        std::memcpy(&x.Code, packet.constData() + at, 2);
        std::memcpy(&x.Qualifier, packet.constData() + at + 2, 2);
        std::memcpy(&x.Value, packet.constData() + at + 4, 4);
        e.push_back(x);
    }
    return e;
}

// A report entry of 37 bytes: the text with its zero byte, the ID and the kind.
QByteArray ReportEntry(const QByteArray& text, int id, int kind)
{
    return text.left(31).leftJustified(32, '\0') + U32(id) + B({kind});
}

QByteArray Pad(const QByteArray& label, const QByteArray& value)
{
    return label.left(31 - value.size()).leftJustified(31 - value.size(), ' ') + value;
}

// Tills 7 and 8 (type 3) in the terminal file.
void WriteTerminals(const test::TempHome& home)
{
    int count = 0;
    const MasterTableInfo* catalog = MasterTableCatalog(count);
    const MasterTableInfo* info = std::find_if(catalog, catalog + count, [](const MasterTableInfo& i) {
        return i.Table == &MasterTables::Terminals;
    });
    ListStruct terminals(QString(), info->Capacity, info->RecordSize, info->TableID, home.File(QStringLiteral("Brenvault.trm")),
                         info->Keyed, info->Key, info->TailSize);
    static TillStruct till;
    for (int number : {7, 8}) {
        std::memset(&till, 0, sizeof till);
        till.Number = quint16(number);
        std::strcpy(till.Name, number == 7 ? "Bar-1" : "Cellar");
        till.Type = 3;
        till.Version = 704;
        terminals.AddRecord(&till);
    }
    terminals.SaveToFile();
}

class TillReportProgram : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { test::PrepareSiteDatabaseOrSkip(database_, GetParam(), QStringLiteral("bvtillreport_")); }
    void TearDown() override
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.terminate();
            program_.waitForFinished(10000);
        }
    }

    void Run(const QString& sql)
    {
        QSqlQuery q(database_.Seed(home_));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // The rows of a statement, one text per row, columns joined by "|".
    QString Rows(const QString& sql)
    {
        QSqlQuery q(database_.Seed(home_));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        QStringList rows;
        while (q.next()) {
            QStringList columns;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                columns << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString());
            }
            rows << columns.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char('\n'));
    }

    void StartSite()
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        do
            ecmPort_ = test::FreeTcpPort();
        while (ecmPort_ == reg.ReadInteger(QStringLiteral("SiteLinkPort"), 0));
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort_);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
        ASSERT_TRUE(database_.WriteProgramSettings());
        WriteTerminals(home_);
        ASSERT_TRUE(test::SetDatabaseMode(home_));
        {
            // Updates off: the till's own downloads would mix with the replies.
            QFile settings(home_.File(QStringLiteral("Brenvault.sys")));
            ASSERT_TRUE(settings.open(QIODevice::ReadWrite));
            ASSERT_TRUE(settings.seek(offsetof(SystemSettingsStruct, UpdateSwitch)));
            ASSERT_EQ(settings.write(QByteArray(2, '\0')), 2);
        }
        ASSERT_TRUE(test::StartProgramUntil(program_, home_, [](const QString& o) { return o.contains(QLatin1String("running")); },
                                            out_))
            << out_.toStdString();
        Seed();
        if (HasFatalFailure())
            return;
        module_ = std::make_unique<EcmSimModule>(3007);
        ASSERT_TRUE(module_->Connect(ecmPort_)) << Output();
        module_->Register();
        ASSERT_TRUE(test::WaitUntil([&] { return !module_->Frames.isEmpty(); }, std::chrono::seconds(5)));
        module_->DeviceUp(7);
        module_->DeviceUp(8);
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    }

    // Tills 7 (Bar-1 at the main bar) and 8 (the cellar); event 1 running now at both; clerk 21;
    // Lager and Cider (supplied), Shandy (a recipe of half a Lager, charged, and half a Cider),
    // the card authorisation line and the text line; media Cash, Visa (a card), the pulled-back
    // media 100 and an inclusive tax line.
    void Seed()
    {
        const auto at = [](qint64 seconds) {
            return QDateTime::currentDateTime().addSecs(seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        };
        Run("insert into tblOrganization (ID, Description) values (1, 'Site')");
        Run("insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Bars', 1)");
        Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (10, 3, 'Main Bar', 1), "
            "(11, 4, 'Cellar', 1)");
        Run("insert into tblTill (ID, LogicalID, Description, LocationID, Version) values (1, 7, 'Bar-1', 10, 704), "
            "(2, 8, 'Cellar', 11, 704)");
        Run(QStringLiteral("insert into tblEvent (ID, LogicalID, Description, TimeStart, TimeEnd) values (1, 1, 'Today', '%1', '%2')")
                .arg(at(-7200), at(7200)));
        Run("insert into tblEventLocation (EventID, LocationID) values (1, 10), (1, 11)");
        Run("insert into tblClerk (ID, LogicalID, FullName, ClerkTypeID) values (1, 21, 'Ann', 1), (2, 22, 'Bob', 1)");
        Run("insert into tblGroup (ID, LogicalID, Description) values (1, 1, 'Beer')");
        Run("insert into tblCategory (ID, LogicalID, Description, GroupID) values (1, 5, 'Draught', 1), (2, 6, 'Mixed', 1)");
        Run("insert into tblStock (ID, PLU, ShortDescription, Description, StockType, Saleable, CategoryID, ChargeableItemID) values "
            "(1, 101, 'Lager', 'Lager pint', 'S', 'Y', 1, 0), (2, 102, 'Cider', 'Cider pint', 'S', 'Y', 1, 0), "
            "(3, 19797, 'Text', 'Text line', 'O', 'N', 0, 0), (4, 103, 'Shandy', 'Shandy', 'R', 'Y', 2, 1), "
            "(5, 19502, 'Auth#', 'Card authorisation', 'O', 'N', 0, 0)");
        Run("insert into tblStockRecipe (ParentStockID, StockID, Amount) values (4, 1, 0.5), (4, 2, 0.5)");
        Run("insert into tblMedia (ID, LogicalID, Description, IsCreditCard) values (1, 1, 'Cash', 'N'), (2, 3, 'Visa', 'Y'), "
            "(3, 100, 'Pulled back', 'N'), (4, 65496, 'Tax', 'N')");
    }

    // Sale 345 of till 7 as it stands once converted: two Lager at 4.50 (each tax column its own
    // figure, 0.50 discount), two Cider taken back at 3.00, one and a half Shandy at 5.00 and the
    // card authorisation; Visa 10.50 with a 0.50 tip, cash 2.00 and the tax line. The event,
    // stock and takings totals hold what the sale added.
    void SeedConvertedSale(int saleID, int number)
    {
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        Run(QStringLiteral("insert into tblSale (ID, SaleNumber, SaleDate, TillID, LocationID, EventID, ClerkID) values "
                           "(%1, %2, '%3', 1, 10, 1, 1)")
                .arg(saleID)
                .arg(number)
                .arg(now));
        Run(QStringLiteral("insert into tblSaleItem (SaleID, StockID, StockPLU, PriceLevelID, UnitPrice, UnitQuantity, Adjusted, "
                           "TaxInclusive_1, TaxInclusive_2, TaxInclusive_3, TaxInclusive_4, TaxExclusive_1, TaxExclusive_2, "
                           "TaxExclusive_3, TaxExclusive_4, TaxInclusive_5, TaxInclusive_6, TaxInclusive_7, TaxInclusive_8, "
                           "TaxExclusive_5, TaxExclusive_6, TaxExclusive_7, TaxExclusive_8, Discount, StringData) values "
                           "(%1, 1, 101, 1, 4.5, 2, 'Y', 0.11, 0.12, 0.13, 0.14, 0.21, 0.22, 0.23, 0.24, "
                           "0.31, 0.32, 0.33, 0.34, 0.41, 0.42, 0.43, 0.44, 0.5, ''), "
                           "(%1, 2, 102, 1, 3, -2, 'Y', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ''), "
                           "(%1, 4, 103, 1, 5, 1.5, 'Y', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ''), "
                           "(%1, 5, 19502, 1, 0, 1, 'Y', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '1234560000700042')")
                .arg(saleID));
        Run(QStringLiteral("insert into tblSaleTransaction (SaleID, MediaID, MediaLogicalID, Amount, TipAmount, Adjusted, CardAuth) "
                           "values (%1, 2, 3, 10.5, 0.5, 'Y', '6543210000700043'), (%1, 1, 1, 2, 0, 'Y', ''), "
                           "(%1, 4, 65496, -0.5, 0, 'Y', '')")
                .arg(saleID));
    }
    void SeedTotals()
    {
        Run("insert into tblEventLocationTillStock (EventID, LocationID, TillID, StockID, PriceLevelID, Qty, SoldValue, TaxInc, TaxExc, "
            "Discount, TaxInc1, TaxInc2, TaxInc3, TaxInc4, TaxExc1, TaxExc2, TaxExc3, TaxExc4, TaxInc5, TaxInc6, TaxInc7, TaxInc8, "
            "TaxExc5, TaxExc6, TaxExc7, TaxExc8) values "
            "(1, 10, 1, 1, 1, 2, 9, 0.5, 0.9, 0.5, 0.11, 0.12, 0.13, 0.14, 0.21, 0.22, 0.23, 0.24, 0.31, 0.32, 0.33, 0.34, "
            "0.41, 0.42, 0.43, 0.44), "
            "(1, 10, 1, 2, 1, -2, -6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), "
            "(1, 10, 1, 4, 1, 1.5, 7.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), "
            "(1, 10, 1, 5, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
        // Lager: 2 sold for 9.00 and 0.75 in the Shandy charged at 7.50; Cider: 2 back, 0.75 in
        // the Shandy (not charged); the authorisation line counted at nothing.
        Run("insert into tblEventLocationStock (EventID, LocationID, StockID, TillSoldQty, TillSoldValue) values "
            "(1, 10, 1, 2.75, 16.5), (1, 10, 2, -1.25, -6), (1, 10, 5, 1, 0)");
        Run("insert into tblLocationStock (LocationID, StockID, Quantity) values (10, 1, 10), (10, 2, 10), (10, 5, 0)");
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        Run(QStringLiteral("insert into tblEventTillClerkMedia (EventID, TillID, LocationID, ClerkID, MediaID, Qty, Amount, FirstSale, "
                           "LastSale) values (1, 1, 10, 1, 2, 1, 10.5, '%1', '%1'), (1, 1, 10, 1, 1, 1, 2, '%1', '%1'), "
                           "(1, 1, 10, 1, 4, 1, -0.5, '%1', '%1')")
                .arg(now));
    }
    // Everything a pull-back may change, as one text.
    QString Snapshot()
    {
        return Rows("select ID, StockID, StockPLU, UnitPrice, UnitQuantity, StringData, TaxInclusive_1, TaxExclusive_4, Discount "
                    "from tblSaleItem order by ID") +
               "\n" + Rows("select ID, MediaID, MediaLogicalID, Amount, TipAmount, Adjusted from tblSaleTransaction order by ID") + "\n" +
               Rows("select count(*) from tblSaleLog") + "\n" +
               Rows("select StockID, Qty, SoldValue, TaxInc, TaxExc, Discount, TaxInc1, TaxInc4, TaxExc1, TaxExc4, TaxInc5, TaxInc8, "
                    "TaxExc5, TaxExc8 from tblEventLocationTillStock order by StockID") +
               "\n" + Rows("select StockID, TillSoldQty, TillSoldValue from tblEventLocationStock order by StockID") + "\n" +
               Rows("select StockID, Quantity from tblLocationStock order by StockID") + "\n" +
               Rows("select MediaID, Qty, Amount from tblEventTillClerkMedia order by MediaID");
    }

    std::string Output()
    {
        out_ += QString::fromLocal8Bit(program_.readAll());
        return out_.toStdString();
    }
    int Count(const char* text)
    {
        const std::string out = Output();
        int n = 0;
        for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
            ++n;
        return n;
    }
    // The payloads for till 7 after sending `message`, once `done` holds of them (or 10 s).
    QList<QByteArray> Ask(const QByteArray& message, const std::function<bool(const QList<QByteArray>&)>& done)
    {
        const auto from = module_->Frames.size();
        module_->SendMessage(7, message);
        auto got = [&] {
            QList<QByteArray> out;
            for (auto i = from; i < module_->Frames.size(); ++i)
                if (module_->Frames[i].TillID == 7)
                    out << module_->Frames[i].Payload;
            return out;
        };
        test::WaitUntil([&] { return done(got()); }, std::chrono::seconds(10));
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
        return got();
    }
    QList<QByteArray> Until(const QByteArray& message, const QByteArray& last)
    {
        return Ask(message, [&](const QList<QByteArray>& p) { return p.contains(last); });
    }
    // The report replies (08 ...) to a request, after `count` of them came.
    QList<QByteArray> Report(const QByteArray& message, int count)
    {
        QList<QByteArray> replies;
        for (const QByteArray& p : Ask(message, [&](const QList<QByteArray>& p) {
                 return std::count_if(p.begin(), p.end(), [](const QByteArray& x) { return x.startsWith('\x08'); }) >= count;
             }))
            if (p.startsWith('\x08'))
                replies << p;
        return replies;
    }
    static QList<QByteArray> Packets(const QList<QByteArray>& replies)
    {
        QList<QByteArray> p;
        for (const QByteArray& x : replies)
            if (x.startsWith('\x73'))
                p << x;
        return p;
    }

    test::TempHome home_;
    test::ProgramSiteDatabase database_{QStringLiteral("till_report_seed")};
    QProcess program_;
    QString out_;
    quint16 ecmPort_ = 0;
    std::unique_ptr<EcmSimModule> module_;
};

// 'F' 16793 "7.345" for a converted sale: a failure at the last reversal first, then the real
// pull-back, then the busy answer and "Already pulled!".
TEST_P(TillReportProgram, AConvertedSaleIsPulledBackInOneTransaction)
{
    StartSite();
    if (HasFatalFailure() || IsSkipped())
        return;
    SeedConvertedSale(1, 345);
    SeedTotals();
    const QString before = Snapshot();

    // The takings of the tax line (the last reversal) refuse to change.
    if (database_.Postgres()) {
        Run("create function bv_refuse() returns trigger as $$ begin raise exception 'injected failure'; end $$ language plpgsql");
        Run("create trigger bv_refuse before update on tblEventTillClerkMedia for each row when (new.MediaID = 4) "
            "execute function bv_refuse()");
    } else {
        Run("create trigger bv_refuse before update on tblEventTillClerkMedia when new.MediaID = 4 "
            "begin select raise(abort, 'injected failure'); end");
    }
    const QList<QByteArray> refused = Until(F(0x4199, "7.345"), Line("Pull back: Sale Busy, Try Again!"));
    EXPECT_TRUE(refused.contains(Line("Retrieving sale, Please wait..."))) << Output();
    EXPECT_TRUE(refused.contains(Line("Pull back: Sale Busy, Try Again!"))) << Output();
    EXPECT_TRUE(Packets(refused).isEmpty());
    EXPECT_EQ(Snapshot().toStdString(), before.toStdString());
    EXPECT_EQ(Count("Mode ID: 61472"), 0);
    Run(database_.Postgres() ? "drop trigger bv_refuse on tblEventTillClerkMedia" : "drop trigger bv_refuse");

    const QList<QByteArray> replies = Ask(F(0x4199, "7.345"), [](const QList<QByteArray>& p) { return !Packets(p).isEmpty(); });
    const QList<QByteArray> packets = Packets(replies);
    ASSERT_EQ(packets.size(), 1) << Output();
    EXPECT_EQ(packets[0].size(), 6 + 8 * 3);
    // 2 at 4.50, -2 at 3.00 as 2 and -300, 1.5 as 10015; the authorisation line is voided, not sent.
    EXPECT_EQ(Entries(packets[0]), (std::vector<TEntry>{{101, 2, 450}, {102, 2, -300}, {103, 10015, 500}}));
    // Both authorisations (the line's and the Visa payment's) go to the card path as voids.
    EXPECT_TRUE(test::WaitUntil([&] { return Count("Mode ID: 61472") >= 2; }, std::chrono::seconds(10))) << Output();

    // Neutralised: text lines of PLU 19797 without tax 1-4 or discount (5-8 kept), the tenders
    // folded into one media-100 tender of 12.50 (the tax line left out), waiting to be adjusted.
    EXPECT_EQ(Rows("select StockID, StockPLU, UnitPrice, UnitQuantity, StringData, TaxInclusive_1, TaxExclusive_4, "
                   "TaxInclusive_5, TaxExclusive_8, Discount from tblSaleItem order by ID")
                  .toStdString(),
              "3|19797|0.00|1.00|2 Lager|0.00|0.00|0.31|0.44|0.00\n"
              "3|19797|0.00|1.00|-2 Cider|0.00|0.00|0.00|0.00|0.00\n"
              "3|19797|0.00|1.00|2 Shandy|0.00|0.00|0.00|0.00|0.00\n"
              "5|19502|0.00|1.00|1234560000700042|0.00|0.00|0.00|0.00|0.00");
    EXPECT_EQ(Rows("select MediaID, MediaLogicalID, Amount, TipAmount, Adjusted from tblSaleTransaction order by ID").toStdString(),
              "2|3|0.00|0.00|Y\n3|100|12.50|0.00|N\n4|65496|0.00|0.00|Y");
    EXPECT_EQ(Rows("select SaleID, SaleNumber, TillID, ClerkID, ItemsTotal from tblSaleLog").toStdString(), "1|345|1|0|10.50");
    // The 21 amounts took back what the sale added: every figure of the till's lines is 0.
    EXPECT_EQ(Rows("select StockID, Qty, SoldValue, TaxInc, TaxExc, Discount, TaxInc1, TaxInc2, TaxInc3, TaxInc4, TaxExc1, TaxExc2, "
                   "TaxExc3, TaxExc4, TaxInc5, TaxInc6, TaxInc7, TaxInc8, TaxExc5, TaxExc6, TaxExc7, TaxExc8 "
                   "from tblEventLocationTillStock order by StockID")
                  .replace(QStringLiteral("-0.00"), QStringLiteral("0.00"))
                  .toStdString(),
              "1|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00\n"
              "2|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00\n"
              "4|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00\n"
              "5|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00");
    EXPECT_EQ(Rows("select StockID, TillSoldQty, TillSoldValue from tblEventLocationStock order by StockID")
                  .replace(QStringLiteral("-0.00"), QStringLiteral("0.00"))
                  .toStdString(),
              "1|0.00|0.00\n2|0.00|0.00\n5|0.00|0.00");
    // Stock given back: Lager 2 + 0.75, Cider -2 + 0.75, the authorisation line 1.
    EXPECT_EQ(Rows("select StockID, Quantity from tblLocationStock order by StockID").toStdString(), "1|12.75\n2|8.75\n5|1.00");
    EXPECT_EQ(Rows("select MediaID, Qty, Amount from tblEventTillClerkMedia order by MediaID").replace(QStringLiteral("-0.00"), QStringLiteral("0.00")).toStdString(),
              "1|0|0.00\n2|0|0.00\n4|0|0.00");

    // Again while the media-100 tender waits to be adjusted: busy; once adjusted: nothing left
    // to send, and no second log row or reversal.
    const QString after = Snapshot();
    EXPECT_TRUE(Until(F(0x4199, "7.345"), Line("Pull back: Sale Busy, Try Again!")).contains(Line("Pull back: Sale Busy, Try Again!")))
        << Output();
    Run("update tblSaleTransaction set Adjusted = 'Y'");
    const QString adjusted = Snapshot();
    const QList<QByteArray> again = Until(F(0x4199, "7.345"), Line("Pull back: Already pulled!"));
    EXPECT_TRUE(again.contains(Line("Pull back: Already pulled!"))) << Output();
    EXPECT_TRUE(Packets(again).isEmpty());
    EXPECT_EQ(Snapshot().toStdString(), adjusted.toStdString());
    EXPECT_EQ(Rows("select count(*) from tblSaleLog").toStdString(), "1");
    EXPECT_EQ(Count("Mode ID: 61472"), 2);
}

// Code 59: the same pull-back asked by a report request; only the acknowledgement goes to the
// till, the sale log names the clerk; a sale that is not there is answered with the reason.
TEST_P(TillReportProgram, ReportRequestPullsASaleBackWithoutItsLines)
{
    StartSite();
    if (HasFatalFailure() || IsSkipped())
        return;
    SeedConvertedSale(1, 345);
    SeedTotals();
    const QList<QByteArray> replies = Report(Request(59, U16(21) + U32(7) + U16(345)), 1);
    ASSERT_EQ(replies.size(), 1) << Output();
    EXPECT_EQ(replies[0], B({8, 1, 59, 1, 0}));
    EXPECT_EQ(Rows("select SaleID, ClerkID from tblSaleLog").toStdString(), "1|1");
    EXPECT_EQ(Rows("select StringData from tblSaleItem where StockPLU = 19797 order by ID").toStdString(), "2 Lager\n-2 Cider\n2 Shandy");

    struct Case {
        QByteArray body;
        QByteArray answer;
    };
    const Case cases[] = {
        {U16(21) + U32(7) + U16(999), "Pull back: NonExistentSale!"},
        {U16(21) + U32(9) + U16(345), "Pull back: Invalid terminal!"},
        {U16(21) + U32(7) + U16(0), "Pull back: Invalid Reference!"},
        // Pulled back already: its media-100 tender is not yet adjusted.
        {U16(21) + U32(7) + U16(345), "Pull back: Sale Busy, Try Again!"},
    };
    const QString before = Snapshot();
    for (const Case& c : cases) {
        const QList<QByteArray> r = Report(Request(59, c.body), 1);
        EXPECT_EQ(r, QList<QByteArray>{B({8, 1, 59, 0}) + c.answer + B({0})}) << c.answer.toStdString();
    }
    EXPECT_EQ(Snapshot().toStdString(), before.toStdString());
}

QByteArray Money(double x)
{
    const QLocale locale = QLocale::system();
    return locale.toCurrencyString(x, locale.currencySymbol(), 2).toLatin1();
}

QByteArray Sales(int kind, int event, int logical, int group = 0, int category = 0)
{
    return Request(60, B({kind}) + U16(21) + U32(event) + U16(logical) + B({group, category}));
}

QByteArray Status(int flags, int mode, int count, quint32 threshold)
{
    return Request(61, B({flags, 0, 0, mode, 0, 0}) + U16(count) + U32(threshold));
}

// Code 60 (event sales) and code 61 (site status) as tables of requests and the replies
// expected byte for byte; hostile requests answered as the others and changing nothing.
TEST_P(TillReportProgram, EventSalesAndSiteStatusReports)
{
    StartSite();
    if (HasFatalFailure() || IsSkipped())
        return;
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    Run("insert into tblMedia (ID, LogicalID, Description) values (5, 9996, 'Change'), (6, 65523, 'Deposit')");
    // Takings: Ann at the bar 20.00 cash less 2.00 change, 15.50 Visa, 3.00 deposit and the tax
    // line; Bob in the cellar 5.00 cash.
    Run(QStringLiteral("insert into tblEventTillClerkMedia (EventID, TillID, LocationID, ClerkID, MediaID, Qty, Amount, FirstSale, "
                       "LastSale) values (1, 1, 10, 1, 1, 2, 20, '%1', '%1'), (1, 1, 10, 1, 5, 1, -2, '%1', '%1'), "
                       "(1, 1, 10, 1, 2, 1, 15.5, '%1', '%1'), (1, 1, 10, 1, 6, 1, 3, '%1', '%1'), "
                       "(1, 1, 10, 1, 4, 1, -1, '%1', '%1'), (1, 2, 11, 2, 1, 1, 5, '%1', '%1')")
            .arg(now));
    // Seven categories of the Beer group, a product each selling 1.00 to 7.00 at the bar; a
    // product without a category selling 2.50 in the cellar; a line that sold nothing.
    QStringList categories, stock, sold;
    for (int i = 1; i <= 7; ++i) {
        const QChar letter(QLatin1Char(char('A' + i - 1)));
        categories << QStringLiteral("(%1, %1, 'Cat %2', 1)").arg(10 + i).arg(letter);
        stock << QStringLiteral("(%1, %2, 'Prod %3', 'Prod %3', %1)").arg(10 + i).arg(200 + i).arg(letter);
        sold << QStringLiteral("(1, 10, 1, %1, 1, 1, %2)").arg(10 + i).arg(i);
    }
    Run("insert into tblCategory (ID, LogicalID, Description, GroupID) values " + categories.join(','));
    Run("insert into tblStock (ID, PLU, ShortDescription, Description, CategoryID) values " + stock.join(',') +
        ", (18, 218, 'Loose', 'Loose', 0)");
    Run("insert into tblEventLocationTillStock (EventID, LocationID, TillID, StockID, PriceLevelID, Qty, SoldValue) values " +
        sold.join(',') + ", (1, 11, 2, 18, 1, 1, 2.5), (1, 10, 1, 1, 1, 0, 0)");

    const QByteArray ok60 = B({8, 1, 60, 1, 0});
    const auto entries = [](int first, int section, const QByteArray& e) { return B({8, 51, first, section}) + e; };
    const auto text = [](int first, int section, const QByteArray& t) { return B({8, 50, first, section}) + t + B({0}); };
    QByteArray cats;
    for (int i = 1; i <= 7; ++i)
        cats += ReportEntry(Pad(QByteArray("Cat ") + char('A' + i - 1), Money(i)), 10 + i, 4);
    struct Case {
        const char* what;
        QByteArray request;
        QList<QByteArray> replies;
    };
    const Case cases[] = {
        {"clerk takings: every media but the excluded and the deposit", Sales(1, 1, 21),
         {ok60, entries(1, 1, ReportEntry("Clerk", 0, 0) + ReportEntry(Pad("Ann", Money(33.5)), 21, 2))}},
        {"unknown clerk", Sales(1, 1, 99), {B({8, 1, 60, 0}) + "Clerk not available!" + B({0})}},
        {"media of the bar: cash with its change first", Sales(2, 1, 3),
         {ok60, text(1, 1, "Media\r" + Pad("Cash", Money(18)) + "\r" + Pad("Deposit", Money(3)) + "\r" + Pad("Visa", Money(15.5)) +
                               "\r" + Pad("Total", Money(36.5)) + "\r")}},
        {"media of the event", Sales(2, 1, 0),
         {ok60, text(1, 1, "Media\r" + Pad("Cash", Money(23)) + "\r" + Pad("Deposit", Money(3)) + "\r" + Pad("Visa", Money(15.5)) +
                               "\r" + Pad("Total", Money(41.5)) + "\r")}},
        {"unknown location", Sales(2, 1, 9), {B({8, 1, 60, 0}) + "Location not available!" + B({0})}},
        {"every location", Sales(3, 1, 0),
         {ok60, entries(1, 0,
                        ReportEntry("Location", 0, 0) + ReportEntry(Pad("Cellar", Money(5)), 4, 1) +
                            ReportEntry(Pad("Main Bar", Money(36.5)), 3, 1) + ReportEntry(Pad("Total", Money(41.5)), 0, 0))}},
        {"groups of the cellar only", Sales(4, 1, 4),
         {ok60, entries(1, 1, ReportEntry("Group", 0, 0) + ReportEntry(Pad("No Group", Money(2.5)), 0, 3) +
                                  ReportEntry(Pad("Total", Money(2.5)), 0, 0))}},
        {"groups of the event", Sales(4, 1, 0),
         {ok60, entries(1, 1, ReportEntry("Group", 0, 0) + ReportEntry(Pad("Beer", Money(28)), 1, 3) +
                                  ReportEntry(Pad("No Group", Money(2.5)), 0, 3) + ReportEntry(Pad("Total", Money(30.5)), 0, 0))}},
        {"seven categories: a page of six, then two and the total", Sales(5, 1, 0, 1),
         {ok60, entries(1, 1, ReportEntry("Category", 0, 0) + cats.left(5 * 37)),
          entries(0, 0, cats.mid(5 * 37) + ReportEntry(Pad("Total", Money(28)), 0, 0))}},
        {"products of a category (the group is not looked at)", Sales(6, 1, 0, 9, 13),
         {ok60, text(1, 1, "Stock\r" + Pad("Prod C", Money(3)) + "\r" + Pad("Total", Money(3)) + "\r")}},
        {"products of an event without sales", Sales(6, 5, 0), {ok60, text(1, 0, Pad("Total", Money(0)) + "\r")}},
        {"kind 8", Sales(8, 1, 0), {ok60}},
    };
    for (const Case& c : cases) {
        const QList<QByteArray> got = Report(c.request, int(c.replies.size()));
        EXPECT_EQ(got, c.replies) << c.what;
        for (const QByteArray& reply : got)
            EXPECT_LE(reply.size(), 256) << c.what;
    }
    EXPECT_EQ(Report(Sales(5, 1, 0, 1), 3)[1].size(), 226);

    // Site status. Till 7 on line; 8 and the office till (logical 2) off line, the spare
    // (logical 3) never listed. Card tips: 3.00 on 20.00 at the bar, 0.50 on 10.00 in the
    // cellar. Ten failed sales of till 7, each with a reason of 40 characters.
    Run("delete from tblTillOnline");
    Run("insert into tblTillOnline (TillLogicalID) values (7)");
    Run("insert into tblTill (ID, LogicalID, Description, LocationID) values (3, 2, 'Office', 10), (4, 3, 'Spare', 10)");
    Run(QStringLiteral("insert into tblSale (ID, SaleNumber, SaleDate, TillID, LocationID, EventID) values "
                       "(1, 1, '%1', 1, 10, 1), (2, 2, '%1', 2, 11, 1)")
            .arg(now));
    Run("insert into tblSaleTransaction (SaleID, MediaID, MediaLogicalID, Amount, TipAmount) values (1, 2, 3, 20, 3), "
        "(2, 2, 3, 10, 0.5), (2, 1, 1, 10, 5)");
    QStringList failed;
    for (int i = 1; i <= 10; ++i)
        failed << QStringLiteral("(%1, %1, '%2', 'F', 7, 'Reason %3 that runs on past the width')").arg(100 + i).arg(now).arg(i, 2, 10, QLatin1Char('0'));
    Run("insert into tblCapturedSaleNew (ID, SaleNumber, SaleDate, ConvertState, TillLogicalID, ValidateReason) values " +
        failed.join(','));
    const QByteArray ok61 = B({8, 1, 61, 1, 0});
    const auto failedLine = [](int i) { return QByteArray("7    ") + QByteArray("Reason ") + QByteArray::number(i).rightJustified(2, '0') + " that runs on past" + "\r"; };
    const Case status[] = {
        {"nothing asked", Status(0, 0, 0, 0), {ok61}},
        {"sale statistics", Status(1, 0, 0, 0),
         {ok61, text(1, 0, Pad("Transactions", "0") + "\r" + Pad("Sales", Money(0)) + "\r")}},
        {"tills off line", Status(2 | 4, 0, 0, 0),
         {ok61, text(1, 0, Pad("Offline tills", "2") + "\r" + Pad("Cellar", "Offline") + "\r" + Pad("Office", "Offline") + "\r")}},
        {"not supported", Status(16, 0, 0, 0), {B({8, 1, 61, 0}) + "This feature is not yet supported!" + B({0})}},
        {"tips over 1.00", Status(128, 1, 0, 100), {ok61, text(1, 1, "Location\r" + Pad("Main Bar", "1") + "\r")}},
        {"tips over 4% of the payment, the statistics dropped", Status(129, 0, 0, 400),
         {ok61, text(1, 1, "Location\r" + Pad("Cellar", "1") + "\r" + Pad("Main Bar", "1") + "\r")}},
        {"three of the failed sales", Status(32 | 64, 0, 3, 0),
         {ok61, text(1, 0, Pad("Failed sale(s)", "10") + "\r" + failedLine(1) + failedLine(2) + failedLine(3))}},
    };
    for (const Case& c : status) {
        const QList<QByteArray> got = Report(c.request, int(c.replies.size()));
        EXPECT_EQ(got, c.replies) << c.what;
    }
    EXPECT_EQ(Report(Status(16, 0, 0, 0), 1)[0].size(), 39);

    // Hostile: every flag with a count of 255 and the largest threshold; a pull-back of a sale
    // that is not there. Every reply within 256 bytes, every row as it was.
    const QString before = Snapshot() + Rows("select ID, ConvertState, ValidateReason from tblCapturedSaleNew order by ID") +
                           Rows("select TillLogicalID from tblTillOnline");
    for (const QByteArray& request : {Status(255, 0, 255, 0xFFFFFFFFu), Status(255, 1, 255, 0), Sales(255, -1, 65535, 255, 255),
                                      Request(59, U16(0) + U32(7) + U16(4242))}) {
        const QList<QByteArray> got = Report(request, 1);
        ASSERT_FALSE(got.isEmpty()) << request.toHex().toStdString() << Output();
        EXPECT_EQ(got[0].left(2), B({8, 1}));
        for (const QByteArray& reply : got)
            EXPECT_LE(reply.size(), 256);
    }
    EXPECT_EQ(Report(Request(59, U16(0) + U32(7) + U16(4242)), 1),
              QList<QByteArray>{B({8, 1, 59, 0}) + "Pull back: NonExistentSale!" + B({0})});
    EXPECT_EQ((Snapshot() + Rows("select ID, ConvertState, ValidateReason from tblCapturedSaleNew order by ID") +
               Rows("select TillLogicalID from tblTillOnline"))
                  .toStdString(),
              before.toStdString());
}

// Code 60 kind 7: the consolidated cash-up report of clerk Ann asked for by Bob at till 7, as
// text pages of the report's receipt lines, each ended by a CR; the lines checked against the
// takings worked out by hand. A report that raises answers "Unable to find sale!" and no page.
TEST_P(TillReportProgram, ClerkCashupReportComesAsTextPages)
{
    StartSite();
    if (HasFatalFailure() || IsSkipped())
        return;
    SeedTotals();
    const auto cashup = [](int requesting, int clerk) {
        return Request(60, B({7}) + U16(requesting) + U32(0) + U16(clerk) + B({0, 0}));
    };
    const QList<QByteArray> replies = Report(cashup(22, 21), 3);
    ASSERT_GE(replies.size(), 3) << Output();
    EXPECT_EQ(replies[0], B({8, 1, 60, 1, 0}));
    QByteArray text;
    for (qsizetype i = 1; i < replies.size(); ++i) {
        const QByteArray& page = replies[i];
        EXPECT_EQ(page.left(4), i == 1 ? B({8, 50, 1, 1}) : B({8, 50, 0, 0})) << i;
        EXPECT_LE(page.size(), 256) << i;
        EXPECT_TRUE(page.endsWith("\r" + B({0}))) << i;
        text += page.mid(4).chopped(1);
    }
    QList<QByteArray> lines = text.split('\r');
    ASSERT_FALSE(lines.isEmpty());
    lines.removeLast(); // after the last CR
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("Generated : ")) << lines[1].toStdString();
    lines.removeAt(1);
    const QByteArray stars(29, '*');
    QList<QByteArray> want{"******** Clerk Media ********",
                           "Req. Term : Bar-1(7)",
                           "Req. Clerk: Bob(22)",
                           "Event: Today",
                           "Clerk: Ann(21)",
                           stars,
                           "",
                           "Cash/Other Total  :     $2.00",
                           "   1x Cash              $2.00",
                           "Creditcards Total :    $10.50",
                           "   1x Visa             $10.50",
                           "Tax Total         :    $-0.50",
                           "   1x Tax              $-0.50",
                           "Net Total         :    $12.00",
                           "Total             :    $12.50",
                           "",
                           "Redeemed          :     $2.00",
                           stars};
    for (int i = 0; i < 8; ++i)
        want << QByteArray();
    EXPECT_EQ(lines, want) << text.toStdString();

    // A report that raises: only the failed acknowledgement.
    Run("alter table tblEventTillClerkMedia rename to tblEventTillClerkMediaGone");
    EXPECT_EQ(Report(cashup(22, 21), 1), QList<QByteArray>{B({8, 1, 60, 0}) + "Unable to find sale!" + B({0})}) << Output();
}

INSTANTIATE_TEST_SUITE_P(Engines, TillReportProgram, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });

} // namespace
