// The consolidated report and the sale recall as a site runs them: the real program, a till
// behind a simulated Ethernet module over loopback. File mode: a takings entry over fixture day
// files and local-store rows prints the clock-out report on the till's printer in pieces of 250;
// a recall by check reference comes back in packets, credited or as sold. Database mode on each
// engine: the recall from the stored sales, the answers when there is nothing to send, the tip
// retry, and a reference holding LIKE wildcards and a quote.

#include "core/dates.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_layout.h"
#include "core/settings_record.h"
#include "ecm_sim_module.h"
#include "platform/registry.h"
#include "program_engine.h"
#include "support/database_mode.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::sim::EcmSimModule;

namespace {

const QString kSystem = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings");

ListStruct Table(const test::TempHome& home, ListStruct* MasterTables::*which, const char* file)
{
    int count = 0;
    const MasterTableInfo* catalog = MasterTableCatalog(count);
    const MasterTableInfo* info =
        std::find_if(catalog, catalog + count, [&](const MasterTableInfo& i) { return i.Table == which; });
    return ListStruct(QString(), info->Capacity, info->RecordSize, info->TableID, home.File(QLatin1String(file)),
                      info->Keyed, info->Key, info->TailSize);
}

QByteArray Entry(quint16 code, quint16 word, qint32 value)
{
    QByteArray e(8, '\0');
    std::memcpy(e.data(), &code, 2);
    std::memcpy(e.data() + 2, &word, 2);
    std::memcpy(e.data() + 4, &value, 4);
    return e;
}

QByteArray Sale(const QDateTime& when, const QByteArray& lines)
{
    const quint16 word = quint16(when.time().second() | when.time().minute() << 8);
    const quint32 value = quint32(when.time().hour()) | quint32(when.date().day()) << 8 |
                          quint32(when.date().month()) << 16 | quint32(when.date().year() - 2000) << 24;
    return Entry(0xFFF3, 0, qint32(3u << 16)) + Entry(0xFFF5, word, qint32(value)) + lines;
}

QString DayFile(const QDate& d, const char* ext)
{
    return QString::asprintf("%.2d%.2d%.4d.%s", d.day(), d.month(), d.year(), ext);
}

void Append(const test::TempHome& home, const QString& name, const QByteArray& bytes)
{
    QFile f(home.File(name));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(bytes);
}

QString StoreTime(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QByteArray F(quint16 code, const QByteArray& text)
{
    return QByteArray(1, 'F') + char(code & 0xFF) + char(code >> 8) + text;
}

QByteArray Line(const QByteArray& text)
{
    return QByteArray("D\x01", 2) + text.leftJustified(32, ' ');
}

struct TEntry {
    quint16 Code, Qualifier;
    qint32 Value;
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

// The program with till 7 (Bar-1 at location 3, its receipt printer on an own port of kind 1)
// in a folder of its own; `database` runs it in database mode (PostgreSQL when `pg` is given).
class Site {
public:
    explicit Site(const std::function<void(TillStruct&)>& adjust = {})
    {
        Registry reg(RegistryHive::Machine);
        reg.OpenKey(kSystem, true);
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        do
            ecmPort = test::FreeTcpPort();
        while (ecmPort == reg.ReadInteger(QStringLiteral("SiteLinkPort"), 0));
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
        ListStruct terminals = Table(home, &MasterTables::Terminals, "Brenvault.trm");
        TillStruct till{};
        till.Number = 7;
        std::strcpy(till.Name, "Bar-1");
        till.LocationID = 3;
        till.Type = 3;
        till.Version = 704;
        till.Ports[0].Slot = 1;
        till.Ports[0].PortNumber = 1;
        till.Ports[0].Kind = 1;
        if (adjust)
            adjust(till);
        terminals.AddRecord(&till);
        terminals.SaveToFile();
        ListStruct media = Table(home, &MasterTables::Media, "Brenvault.fin");
        for (auto [id, name] : {std::pair{1, "Cash"}, {3, "Visa"}}) {
            MediaStruct m{};
            m.ID = quint16(id);
            std::strcpy(m.Name, name);
            media.AddRecord(&m);
        }
        media.SaveToFile();
        // Updates off (selection mask 0): the till's own downloads would mix with the replies.
        SystemSettingsStruct settings;
        ResetSystemSettings(settings);
        settings.UpdateSwitch = 0;
        QFile file(home.File(QStringLiteral("Brenvault.sys")));
        file.open(QIODevice::WriteOnly);
        file.write(reinterpret_cast<const char*>(&settings), sizeof settings);
    }
    ~Site()
    {
        if (program.state() != QProcess::NotRunning) {
            program.terminate();
            program.waitForFinished(10000);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("recall_store"));
    }
    bool Start()
    {
        return test::StartProgramUntil(program, home, [](const QString& o) { return o.contains(QLatin1String("running")); },
                                       out);
    }
    bool Connect()
    {
        module = std::make_unique<EcmSimModule>(3007);
        if (!module->Connect(ecmPort))
            return false;
        module->Register();
        if (!test::WaitUntil([&] { return !module->Frames.isEmpty(); }, std::chrono::seconds(5)))
            return false;
        module->DeviceUp(7);
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
        return true;
    }
    std::string Output()
    {
        out += QString::fromLocal8Bit(program.readAll());
        return out.toStdString();
    }
    // A statement on the program's local store.
    bool Store(const QString& sql)
    {
        QSqlDatabase db = QSqlDatabase::contains(QStringLiteral("recall_store"))
                              ? QSqlDatabase::database(QStringLiteral("recall_store"))
                              : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("recall_store"));
        db.setDatabaseName(home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite")));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        QSqlQuery q(db);
        const bool ok = db.open() && q.exec(sql);
        EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return ok;
    }
    // The payloads that came for till 7 since `from`.
    QList<QByteArray> Since(qsizetype from) const
    {
        QList<QByteArray> got;
        for (auto i = from; i < module->Frames.size(); ++i)
            if (module->Frames[i].TillID == 7)
                got << module->Frames[i].Payload;
        return got;
    }

    test::TempHome home;
    quint16 ecmPort = 0;
    QProcess program;
    QString out;
    std::unique_ptr<EcmSimModule> module;
};

TEST(ConsolidatedReportProgram, ATakingsEntryPrintsTheClockOutReportInPiecesOf250)
{
    Site site;
    // Robin's shift began three hours ago (whole minutes); he clocked on half an hour later,
    // sold 17.50 paid with 20.00 and 12.00 by card, and clocked off 2 h 20 min after clocking on.
    const QDateTime now0 = QDateTime::currentDateTime();
    const QDateTime t0(now0.addSecs(-3 * 3600).date(), QTime(now0.addSecs(-3 * 3600).time().hour(),
                                                            now0.addSecs(-3 * 3600).time().minute()));
    QByteArray shift(20, '\0');
    const quint32 clerk = 5;
    std::memcpy(shift.data(), &clerk, 4);
    const quint16 t[3] = {0, quint16(t0.time().minute()), quint16(t0.time().hour())};
    const quint16 d[3] = {quint16(t0.date().day()), quint16(t0.date().month()), quint16(t0.date().year())};
    std::memcpy(shift.data() + 6, t, 6);
    std::memcpy(shift.data() + 12, d, 6);
    Append(site.home, DayFile(t0.date(), "crs"), shift);
    const QDateTime on = t0.addSecs(1800), sale1 = t0.addSecs(3600), sale2 = t0.addSecs(7200), off = on.addSecs(8400);
    auto sale = [&](const QDateTime& when, const QByteArray& lines) {
        Append(site.home, DayFile(when.date(), "sls"), Sale(when, Entry(0xFFF6, 5, 0) + lines));
    };
    sale(on, Entry(0xFFF1, 0xFFF9, 5));
    sale(sale1, Entry(120, 1, 1750) + Entry(0xFFF0, 1, 2000));
    sale(sale2, Entry(121, 1, 1200) + Entry(0xFFF0, 3, 1200));
    sale(off, Entry(0xFFF1, 0xFFFA, 5));
    ASSERT_TRUE(site.Start()) << site.Output();
    ASSERT_TRUE(site.Store(QStringLiteral("insert into Clerks (ID, Name) values (5, 'Robin Vale')")));
    ASSERT_TRUE(site.Store(QStringLiteral("insert into tblTakings (DateTime, TillID, LocationID, ClerkID, Takings) values "
                                          "('%1', 7, 3, 5, 500)")
                               .arg(StoreTime(sale1))));
    ASSERT_TRUE(site.Store(QStringLiteral("insert into tblTips (DateTime, TillID, ClerkID, TipAmount, TipType) values "
                                          "('%1', 7, 5, 300, 1), ('%1', 7, 5, 150, 0), ('%2', 7, 5, 999, 1)")
                               .arg(StoreTime(sale1), StoreTime(t0.addSecs(-60)))));
    ASSERT_TRUE(site.Connect()) << site.Output();

    // The takings entry within a minute's first 45 seconds, so the report's minute is this one.
    test::WaitUntil([] { return QTime::currentTime().second() < 45; }, std::chrono::seconds(20));
    QByteArray takings(39, '\0');
    takings[0] = 'H';
    takings[1] = 1;
    std::memcpy(takings.data() + 3, "17.50", 5);
    takings[35] = 5;
    const QDateTime sent = QDateTime::currentDateTime();
    const auto from = site.module->Frames.size();
    site.module->SendMessage(7, takings);
    auto printed = [&] {
        QList<QByteArray> pieces;
        for (const QByteArray& p : site.Since(from))
            if (p.startsWith(QByteArray("D\x02", 2)))
                pieces << p.mid(2);
        return pieces;
    };
    ASSERT_TRUE(test::WaitUntil([&] { return printed().join().endsWith(QByteArray(40, '*') + "\r\n"); },
                                std::chrono::seconds(15)))
        << site.Output();
    const QList<QByteArray> pieces = printed();

    const QDate today = sent.date();
    const auto hm = [](const QDateTime& x) { return x.toString(QStringLiteral("HH:mm")); };
    const auto day = [](const QDate& x) { return QLocale::c().toString(x, QStringLiteral("ddMMM")); };
    const auto at = [&](const QDateTime& x, bool start) {
        if (x.date() == today)
            return start ? QStringLiteral("         ") + hm(x) + QStringLiteral(" - ") : hm(x) + QStringLiteral("\r\n");
        const QString dm = x.toString(QStringLiteral("dd/MM"));
        return start ? QStringLiteral("  (") + dm + QLatin1Char(')') + hm(x) + QStringLiteral(" - ")
                     : hm(x) + QLatin1Char('(') + dm + QStringLiteral(")\r\n");
    };
    const QString period = t0.date() == today
                               ? QStringLiteral("Period: ") + hm(t0) + QLatin1Char('-') + hm(sent) + QLatin1Char(' ') + day(today)
                               : QStringLiteral("Period: ") + hm(t0) + QLatin1Char(' ') + day(t0.date()) + QLatin1Char('-') +
                                     hm(sent) + QLatin1Char(' ') + day(today);
    const QString expected = QStringLiteral("*************** Clock Out***************\r\n"
                                            "Type:  Previous shift\r\n      (Default day start = Yesterday)\r\n"
                                            "Generated: ") +
                             hm(sent) + QLatin1Char(' ') + day(today) + QStringLiteral("\r\n") + period +
                             QStringLiteral("\r\n"
                                            "Requested from terminal: Bar-1(7)\n\r"
                                            "Requested by: Robin Vale\r\n\r\n"
                                            "Clerk: Robin Vale\r\n\r\n"
                                            "Hours worked:\r\n") +
                             at(on, true) + at(off, false) +
                             QStringLiteral("Total: 2.33 hrs\r\n\r\n"
                                            "Sales:\r\n"
                                            "   2x Cash                 $17.50\r\n"
                                            "   1x Visa                 $12.00\r\n"
                                            "Total                      $29.50\r\n\r\n"
                                            "      Cash sales:          $17.50\r\n"
                                            "      Cash declared:       $22.50\r\n"
                                            "             VARIANCE       $5.00\r\n"
                                            "           PERCENTAGE       28.57%\r\n\r\n"
                                            "      Tips declared:        $3.00\r\n"
                                            "      Other tips:           $1.50\r\n"
                                            "           TIPS TOTAL       $4.50\r\n"
                                            "           PERCENTAGE       15.25%\r\n"
                                            "****************************************\r\n");
    EXPECT_EQ(QString::fromLatin1(pieces.join()).toStdString(), expected.toStdString());
    ASSERT_GE(pieces.size(), 2);
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
        EXPECT_EQ(pieces[i].size(), 250);
    EXPECT_LE(pieces.last().size(), 250);
}

// A sale of till 7 in the local store: 40 lines of half a product at 3.00 and a text line.
void StoreFileSale(Site& site)
{
    ASSERT_TRUE(site.Store(QStringLiteral("insert into tblSaleHeader (ID, DateTime, SaleID, TillID, LocationID, ClerkID) "
                                          "values (1, '%1', 1234, 7, 3, 5)")
                               .arg(StoreTime(QDateTime::currentDateTime().addSecs(-600)))));
    QStringList values;
    for (int i = 0; i < 40; ++i)
        values << QStringLiteral("(1, %1, 0.5, 300, '')").arg(100 + i);
    values << QStringLiteral("(1, 60, 1, 0, 'Table 4')");
    ASSERT_TRUE(site.Store(QStringLiteral("insert into tblSaleItems (SaleID, PLU, Quantity, LinePrice, StringPLU) values ") +
                           values.join(QLatin1Char(','))));
}

TEST(SaleRecallProgram, FileModeCreditAndPullInPacketsOf29And11)
{
    // A Corlund till whose firmware takes no text lines.
    Site site([](TillStruct& t) {
        t.Type = 12;
        t.Revision = 10419;
    });
    ASSERT_TRUE(site.Start()) << site.Output();
    StoreFileSale(site);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(site.Connect()) << site.Output();
    for (const auto& [code, credit] : {std::pair{quint16(0x418B), true}, {quint16(0x418C), false}}) {
        const auto from = site.module->Frames.size();
        site.module->SendMessage(7, F(code, "7.1234"));
        auto packets = [&] {
            QList<QByteArray> p;
            for (const QByteArray& x : site.Since(from))
                if (x.startsWith('\x73'))
                    p << x;
            return p;
        };
        // The wait line comes from the main thread and the packets from the recall thread, in
        // either order.
        ASSERT_TRUE(test::WaitUntil(
            [&] { return packets().size() >= 2 && site.Since(from).contains(Line("Retrieving sale, Please wait...")); },
            std::chrono::seconds(10)))
            << site.Output();
        const QList<QByteArray> p = packets();
        ASSERT_EQ(p.size(), 2);
        EXPECT_EQ(p[0].size(), 6 + 8 * 29);
        EXPECT_EQ(p[1].size(), 6 + 8 * 11);
        for (const QByteArray& packet : p)
            for (const TEntry& e : Entries(packet)) {
                EXPECT_EQ(e.Qualifier, 10005);
                EXPECT_EQ(e.Value, credit ? -600 : 600);
            }
    }
    EXPECT_TRUE(test::WaitUntil([&] {
        return site.Output().find("Credit sale: Requires v1.04.20+, no string support") != std::string::npos;
    }));
    // A sale that is not there.
    const auto from = site.module->Frames.size();
    site.module->SendMessage(7, F(0x418B, "7.99"));
    EXPECT_TRUE(test::WaitUntil([&] { return site.Since(from).contains(Line("Sale credit: NonExistentSale!")); },
                                std::chrono::seconds(10)))
        << site.Output();
}


// File mode: a sale of three lines and one media is taken back from the local store in one
// packet and replaced by four "Sale pull back" lines; asked again, nothing is left to take.
TEST(SaleRecallProgram, FileModePullBackReplacesTheSaleByPullBackLines)
{
    Site site;
    {
        ListStruct products = Table(site.home, &MasterTables::Products, "Brenvault.prd");
        for (auto [id, name] : {std::pair{100, "Ale"}, {101, "Lager"}, {102, "Cider"}}) {
            ProdStruct p{};
            p.ID = quint16(id);
            std::strcpy(p.Name, name);
            products.AddRecord(&p);
        }
        products.SaveToFile();
    }
    ASSERT_TRUE(site.Start()) << site.Output();
    ASSERT_TRUE(site.Store(QStringLiteral("insert into tblSaleHeader (ID, DateTime, SaleID, TillID, LocationID, ClerkID) "
                                          "values (1, '%1', 345, 7, 3, 5)")
                               .arg(StoreTime(QDateTime::currentDateTime().addSecs(-600)))));
    ASSERT_TRUE(site.Store(QStringLiteral("insert into tblSaleItems (SaleID, PLU, Quantity, LinePrice, StringPLU) values "
                                          "(1, 100, 1, 250, ''), (1, 101, 1.5, 450, ''), (1, 102, -2, -600, '')")));
    ASSERT_TRUE(site.Store(QStringLiteral("insert into tblSaleMedia (SaleID, MediaID, Amount) values (1, 1, 100)")));
    ASSERT_TRUE(site.Connect()) << site.Output();

    auto ask = [&](const char* status, int packets) {
        const auto from = site.module->Frames.size();
        site.module->SendMessage(7, F(0x4199, "7.345"));
        auto got = [&] {
            QList<QByteArray> p;
            for (const QByteArray& x : site.Since(from))
                if (x.startsWith('\x73'))
                    p << x;
            return p;
        };
        test::WaitUntil([&] { return got().size() >= packets && site.Since(from).contains(Line(status)); },
                        std::chrono::seconds(10));
        EXPECT_TRUE(site.Since(from).contains(Line(status))) << status << site.Output();
        return got();
    };
    const QList<QByteArray> p = ask("Retrieving sale, Please wait...", 1);
    ASSERT_EQ(p.size(), 1) << site.Output();
    const auto e = Entries(p[0]);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].Value, 250);
    EXPECT_EQ(e[1].Qualifier, 10015);
    EXPECT_EQ(e[1].Value, 300);
    EXPECT_EQ(e[2].Qualifier, 2);
    EXPECT_EQ(e[2].Value, -300);
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("recall_store")));
    ASSERT_TRUE(q.exec(QStringLiteral("select PLU, Quantity, LinePrice, StringPLU from tblSaleItems where SaleID = 1 order by ID")));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toInt()).arg(q.value(1).toDouble()).arg(q.value(2).toInt())
                    .arg(q.value(3).toString());
    EXPECT_EQ(rows.join(QLatin1Char('|')).toStdString(),
              "19999 0 0 1.00xAle|19999 0 0 1.50xLager|19999 0 0 -2.00xCider|19999 0 0 Cash $1.00");
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from tblSaleMedia where SaleID = 1")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_TRUE(ask("Pull back: Already pulled!", 0).isEmpty());
}

// Database mode on each engine (false SQLite, true PostgreSQL).
class SaleRecallDatabase : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { test::PrepareSiteDatabaseOrSkip(database_, GetParam(), QStringLiteral("bvrecall_")); }
    void TearDown() override { site_.reset(); }
    void Run(const QString& sql)
    {
        QSqlQuery q(database_.Seed(site_->home));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    void StartSite()
    {
        site_ = std::make_unique<Site>();
        ASSERT_TRUE(database_.WriteProgramSettings());
        ASSERT_TRUE(test::SetDatabaseMode(site_->home));
        {
            QFile settings(site_->home.File(QStringLiteral("Brenvault.sys")));
            ASSERT_TRUE(settings.open(QIODevice::ReadWrite));
            ASSERT_TRUE(settings.seek(offsetof(SystemSettingsStruct, UpdateSwitch)));
            ASSERT_EQ(settings.write(QByteArray(2, '\0')), 2);
        }
        ASSERT_TRUE(site_->Start()) << site_->Output();
        Seed();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(site_->Connect()) << site_->Output();
    }
    // Till 7 at the bar (location 3) with an event on now; till 9 has no record; clerk 21;
    // stock 101 and 102; sale 1234 of till 7 (40 half-products at 3.00, a text, a tip of 0.29
    // and a card payment) and a sale whose card authorisation holds "%", "_" and a quote.
    void Seed()
    {
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        const QString start = QDateTime::currentDateTime().addSecs(-7200).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        const QString end = QDateTime::currentDateTime().addSecs(7200).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        Run("insert into tblOrganization (ID, Description) values (1, 'Site')");
        Run("insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Bars', 1)");
        Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (10, 3, 'Main Bar', 1)");
        Run("insert into tblTill (ID, LogicalID, Description, LocationID, Version) values (1, 7, 'Bar-1', 10, 704)");
        Run(QStringLiteral("insert into tblEvent (ID, LogicalID, Description, TimeStart, TimeEnd) values (1, 1, 'Today', '%1', '%2')")
                .arg(start, end));
        Run("insert into tblEventLocation (EventID, LocationID) values (1, 10)");
        Run("insert into tblClerk (ID, LogicalID, FullName, ClerkTypeID) values (1, 21, 'Ann', 1)");
        Run("insert into tblStock (ID, PLU, ShortDescription, Description) values (1, 101, 'Lager', 'Lager')");
        Run("insert into tblMedia (ID, LogicalID, Description) values (1, 1, 'Cash'), (2, 65503, 'Tip')");
        Run(QStringLiteral("insert into tblSale (ID, SaleNumber, SaleDate, TillID, LocationID, EventID, ClerkID) values "
                           "(1, 1234, '%1', 1, 10, 1, 1), (2, 55, '%1', 1, 10, 1, 1), (3, 56, '%1', 1, 10, 1, 1)")
                .arg(now));
        QStringList items;
        for (int i = 0; i < 40; ++i)
            items << QStringLiteral("(1, 1, 101, 6, 0.5)");
        Run(QStringLiteral("insert into tblSaleItem (SaleID, StockID, StockPLU, UnitPrice, UnitQuantity) values ") +
            items.join(QLatin1Char(',')));
        Run("insert into tblSaleTransaction (SaleID, MediaID, MediaLogicalID, Amount, CardAuth) values "
            "(1, 2, 65503, 0.29, 'AUTH01'), (2, 1, 1, 5, 'AB%_''XYZ'), (3, 1, 1, 7, 'ABzz''XYZ')");
        Run("insert into tblSaleItem (SaleID, StockID, StockPLU, UnitPrice, UnitQuantity) values "
            "(2, 1, 101, 5, 1), (3, 1, 101, 7, 1)");
    }
    QList<QByteArray> Ask(const QByteArray& message, int packets, const char* status = nullptr)
    {
        const auto from = site_->module->Frames.size();
        site_->module->SendMessage(7, message);
        auto got = [&] {
            QList<QByteArray> p;
            for (const QByteArray& x : site_->Since(from))
                if (x.startsWith('\x73'))
                    p << x;
            return p;
        };
        test::WaitUntil(
            [&] {
                return got().size() >= packets && (!status || site_->Since(from).contains(Line(status)));
            },
            std::chrono::seconds(10));
        last_ = site_->Since(from);
        return got();
    }

    test::ProgramSiteDatabase database_{QStringLiteral("recall_seed")};
    std::unique_ptr<Site> site_;
    QList<QByteArray> last_;
};

TEST_P(SaleRecallDatabase, RecallFromTheStoredSalesAndTheAnswers)
{
    StartSite();
    if (HasFatalFailure())
        return;
    // Credit: the clerk entry and "Chk#7.1234", 40 lines negated, the tip of 0.29 as 29.
    const QList<QByteArray> credit = Ask(F(0x418B, "7.1234"), 2);
    ASSERT_EQ(credit.size(), 2) << site_->Output();
    EXPECT_TRUE(last_.contains(Line("Retrieving sale, Please wait...")));
    std::vector<TEntry> all;
    for (const QByteArray& p : credit)
        for (const TEntry& e : Entries(p))
            all.push_back(e);
    ASSERT_EQ(all.size(), 1u + 3u + 40u + 1u);
    EXPECT_EQ(all[0].Code, 0xFFF6);
    EXPECT_EQ(all[0].Qualifier, 21);
    EXPECT_EQ(all[1].Code, 19797);
    QByteArray check;
    for (int i = 2; i <= 3; ++i) {
        check.append(reinterpret_cast<const char*>(&all[size_t(i)].Code), 2);
        check.append(reinterpret_cast<const char*>(&all[size_t(i)].Qualifier), 2);
        check.append(reinterpret_cast<const char*>(&all[size_t(i)].Value), 4);
    }
    EXPECT_EQ(check, "Chk#7.1234      ");
    EXPECT_EQ(all[4].Code, 101);
    EXPECT_EQ(all[4].Qualifier, 10005);
    EXPECT_EQ(all[4].Value, -600);
    EXPECT_EQ(all.back().Code, 19503);
    EXPECT_EQ(all.back().Value, -29);
    // Pull: as sold.
    const QList<QByteArray> pull = Ask(F(0x418C, "7.1234"), 2);
    ASSERT_EQ(pull.size(), 2);
    EXPECT_EQ(Entries(pull[0])[4].Value, 600);
    EXPECT_EQ(Entries(pull[1]).back().Value, 29);

    struct Case {
        QByteArray message;
        const char* answer;
    };
    const Case cases[] = {
        {F(0x41A2, "abc"), "Credit sale: Invalid Reference!"},
        {F(0x418B, "9.1"), "Credit sale: Invalid terminal!"},
        {F(0x418B, "7.999"), "Credit sale: NonExistentSale!"},
        // A card reference that matches nothing, and no tip to retry with.
        {F(0x41A2, "1234560000700042"), "Credit sale: NonExistentSale!"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Ask(c.message, 0, c.answer).isEmpty()) << c.answer;
        EXPECT_TRUE(last_.contains(Line(c.answer))) << c.answer << site_->Output();
    }
    // The reference with "%", "_" and a quote matches only its own sale (number 55).
    const QList<QByteArray> own = Ask(F(0x41A1, "AB%_'XYZ"), 1);
    ASSERT_EQ(own.size(), 1) << site_->Output();
    QByteArray text;
    const auto e = Entries(own[0]);
    for (int i = 2; i <= 3; ++i) {
        text.append(reinterpret_cast<const char*>(&e[size_t(i)].Code), 2);
        text.append(reinterpret_cast<const char*>(&e[size_t(i)].Qualifier), 2);
        text.append(reinterpret_cast<const char*>(&e[size_t(i)].Value), 4);
    }
    EXPECT_EQ(text, "Chk#7.55        ");
}


// Pull-back (0x4199 by check reference, 0x41A0 by card reference) of a captured sale: its
// lines come back, it is gone from the store; the answers when there is nothing to take back;
// the receipt reprint through the data-access module.
TEST_P(SaleRecallDatabase, PullBackOfACapturedSaleAndReceiptReprint)
{
    StartSite();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_SARNVELD), site_->home.File(QStringLiteral("Sarnveld.so"))));
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    Run(QStringLiteral("insert into tblCapturedSaleNew (ID, SaleNumber, SaleDate, ConvertState, TillLogicalID, "
                       "LocationLogicalID, ClerkLogicalID) values (50, 345, '%1', 'N', 7, 3, 21)")
            .arg(now));
    Run("insert into tblCapturedSaleNewItem (CapturedSaleNewID, StockPLU, Quantity, Price, StringData) values "
        "(50, 101, 1.5, 4.5, ''), (50, 102, -2, -6, ''), (50, 103, 1, 2.5, '')");
    Run("insert into tblCapturedSaleNewTransaction (CapturedSaleNewID, MediaLogicalID, Amount, CardAuth) values "
        "(50, 3, 1, '1234560000700042')");

    const QList<QByteArray> lines = Ask(F(0x4199, "7.345"), 1, "Retrieving sale, Please wait...");
    ASSERT_EQ(lines.size(), 1) << site_->Output();
    const auto e = Entries(lines[0]);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(lines[0].size(), 6 + 8 * 3);
    EXPECT_EQ(e[0].Code, 101);
    EXPECT_EQ(e[0].Qualifier, 10015);
    EXPECT_EQ(e[0].Value, 300);
    EXPECT_EQ(e[1].Code, 102);
    EXPECT_EQ(e[1].Qualifier, 2);
    EXPECT_EQ(e[1].Value, -300);
    EXPECT_EQ(e[2].Value, 250);
    // The payment's authorisation goes to the card path as a void (0xF020) after the sale is gone.
    EXPECT_TRUE(test::WaitUntil([&] { return site_->Output().find("Mode ID: 61472") != std::string::npos; },
                                std::chrono::seconds(10)))
        << site_->Output();
    for (const char* table : {"tblCapturedSaleNew", "tblCapturedSaleNewItem", "tblCapturedSaleNewTransaction"}) {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("recall_seed")));
        ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 0) << table;
    }

    struct Case {
        QByteArray message;
        const char* answer;
    };
    const Case cases[] = {
        {F(0x41A0, "1234567"), "Pull back: Invalid Reference!"},
        {F(0x4199, "9.1"), "Pull back: Invalid terminal!"},
        // Taken back already, and a reference with LIKE wildcards and a quote that matches nothing.
        {F(0x4199, "7.345"), "Pull back: NonExistentSale!"},
        {F(0x41A0, "%_'4560000700042"), "Pull back: NonExistentSale!"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Ask(c.message, 0, c.answer).isEmpty()) << c.answer;
        EXPECT_TRUE(last_.contains(Line(c.answer))) << c.answer << site_->Output();
    }
    {
        // Nothing else changed: the stored sales are all there.
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("recall_seed")));
        ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from tblSaleItem")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 42);
    }

    // Receipt reprint of a stored sale, and of one that is not there.
    for (const auto& [text, answer] : {std::pair{QByteArray("7.1234"), "Printing receipt..."},
                                       {QByteArray("7.999"), "Unable to print receipt"}}) {
        Ask(F(0x4D79, text), 0, answer);
        EXPECT_TRUE(last_.contains(Line("Generating receipt,Please wait.."))) << site_->Output();
        EXPECT_TRUE(last_.contains(Line(answer))) << answer << site_->Output();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleRecallDatabase, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });

} // namespace
