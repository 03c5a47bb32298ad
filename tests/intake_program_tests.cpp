// Sale intake as a site runs it: the real program, tills behind simulated Ethernet
// modules over loopback, sales sent block by block; and the program killed mid-traffic.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "platform/registry.h"
#include "sale_site.h"
#include "sale_till.h"
#include "support/database_mode.h"
#include "support/free_ports.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <unistd.h>

using namespace bv;
using bv::sim::EcmSimModule;
using bv::sim::SimSaleTill;
using bv::test::SaleSite;
using bv::test::Till;

namespace {

const QDateTime kSaleTime(QDate(2024, 3, 10), QTime(9, 5, 0));
const QString kDayFile = QStringLiteral("10032024.sls");

QByteArray Bytes(const void* p, std::size_t n)
{
    return QByteArray(static_cast<const char*>(p), int(n));
}

// The sales of a day sale file in order: (terminal, sale id) and the entries after the header.
struct StoredSale {
    quint16 Terminal = 0;
    quint16 SaleID = 0;
    int Entries = 0;
};
QList<StoredSale> ReadDaySaleFile(const QByteArray& f)
{
    QList<StoredSale> sales;
    for (int at = 0; at + 8 <= f.size(); at += 8) {
        SaleEntry e;
        std::memcpy(&e, f.constData() + at, 8);
        if (e.Code == SaleCode::SaleStart)
            sales.append({quint16(e.Value & 0xFFFF), e.Word, 0});
        else if (!sales.isEmpty())
            ++sales.last().Entries;
    }
    return sales;
}

TEST(IntakeProgram, TillSaleIsAcknowledgedBufferedAndStoredOnceInTheDaySaleFile)
{
    SaleSite site({7});
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    Till t(7, 0);
    ASSERT_TRUE(t.Connect(site.ecmPort)) << site.Output().toStdString();

    const QList<SaleEntry> sale = sim::SaleEntries(34, 1, kSaleTime); // 35 entries: 31 and 4
    const QList<QByteArray> blocks = sim::SaleMessages(12, sale);
    ASSERT_TRUE(t.till->Send(12, sale));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.contains(12); })) << site.Output().toStdString();
    EXPECT_EQ(t.till->Acks, (QList<QByteArray>{"Q", QByteArray::fromHex("410c002300")}));

    const QByteArray buffer = QByteArray::fromHex("0200000001") + QByteArray::fromHex("0700") + blocks[0].mid(1) +
                              QByteArray::fromHex("0700") + blocks[1].mid(1);
    EXPECT_EQ(site.File(QStringLiteral("7.sls")).toHex(), buffer.toHex());

    t.till->Clear();
    ASSERT_TRUE(test::WaitUntil([&] { return !QFile::exists(site.home.File(QStringLiteral("7.sls"))); }))
        << site.Output().toStdString();
    const SaleEntry header{0xFFF3, 12, 0x00030007}, level{0xFFF4, 1, 0};
    QByteArray expected = Bytes(&header, 8) + Bytes(&sale[0], 8) + Bytes(&level, 8);
    for (int i = 1; i < sale.size(); ++i)
        expected += Bytes(&sale[i], 8);
    EXPECT_EQ(site.File(kDayFile).toHex(), expected.toHex());
    EXPECT_TRUE(test::WaitUntil([&] { return site.Output().contains(QLatin1String("] Sale#12, 09:05, 10-03-2024 Bar  ($345.61)")); }))
        << site.Output().toStdString();

    // Three blocks of 31, 31 and 8 entries.
    t.till->Acks.clear();
    ASSERT_TRUE(t.till->Send(13, sim::SaleEntries(69, 2, kSaleTime)));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.contains(13); }));
    EXPECT_EQ(t.till->Acks, (QList<QByteArray>{"Q", "Q", QByteArray::fromHex("410d004600")}));
    t.till->Clear();
    ASSERT_TRUE(test::WaitUntil([&] { return ReadDaySaleFile(site.File(kDayFile)).size() == 2; }));
    EXPECT_EQ(ReadDaySaleFile(site.File(kDayFile)).last().Entries, 70 + 1);
    EXPECT_TRUE(site.Stop());
}

TEST(IntakeProgram, StoredSaleIsJournaledWithTheDecodersLines)
{
    SaleSite site({7});
    ASSERT_TRUE(site.DetailOn());
    // One journal location besides the day's journal, in a folder of its own.
    ASSERT_TRUE(QDir(site.home.Path()).mkdir(QStringLiteral("office")));
    AJLStruct office{};
    office.ID = 1;
    std::strcpy(office.Extension, "aj1");
    std::strcpy(office.Folder, QFile::encodeName(site.home.File(QStringLiteral("office"))).constData());
    site.WriteTable(&MasterTables::AJLs, std::vector<AJLStruct>{office});
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    Till t(7, 0);
    ASSERT_TRUE(t.Connect(site.ecmPort)) << site.Output().toStdString();

    const QList<SaleEntry> sale{sim::DateEntry(kSaleTime), SaleEntry{SaleCode::ClerkMember, 5, 0},
                                SaleEntry{120, 1, 350}, SaleEntry{121, 2, 200}, SaleEntry{SaleCode::Media, 1, 1000}};
    ASSERT_TRUE(t.till->Send(12, sale));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.contains(12); })) << site.Output().toStdString();
    EXPECT_EQ(t.till->Acks, (QList<QByteArray>{QByteArray::fromHex("410c000500")}));
    // Acknowledged means held in the buffer; it is stored (and journaled) when it leaves it.
    EXPECT_FALSE(QFile::exists(site.home.File(QStringLiteral("10032024.ajl"))));

    t.till->Clear();
    ASSERT_TRUE(test::WaitUntil([&] { return !QFile::exists(site.home.File(QStringLiteral("7.sls"))); }))
        << site.Output().toStdString();
    const std::string journal = "H, 7, 12,  9,  5, 10, 03, 2024, 3\r\n"
                                "C, 5\r\n"
                                "I, 120, 1, 3.50\r\n"
                                "I, 121, 2, 4.00\r\n"
                                "T, 1, 10.00\r\n";
    EXPECT_EQ(site.File(QStringLiteral("10032024.ajl")).toStdString(), journal);
    EXPECT_EQ(site.File(QStringLiteral("office/10032024.aj1")).toStdString(), journal);
    EXPECT_TRUE(site.Stop());

    // The activity journal of the day lists the sale as the decoder read it.
    QByteArray activity;
    for (const QString& name : QDir(site.home.Path()).entryList({QStringLiteral("*.zad")}))
        activity += site.File(name);
    activity.replace("\r\n", "\n");
    for (const char* line : {"] Sale# 12 (Bar), 09:05, 10-03-2024\n", "]     Sub-Total            $7.50\n",
                             "]     Change:              $2.50\n", "] W_Sales 7 12 | 3 \n"})
        EXPECT_TRUE(activity.contains(line)) << line << "\n" << activity.toStdString();
}

// Till 7 is on line through its own module; another module's connection that claims till 7
// cannot write its sales buffer nor take its replies.
TEST(IntakeProgram, SaleClaimingATillOnLineOnAnotherConnectionIsRefused)
{
    SaleSite site({7, 8});
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    Till seven(7, 0), eight(8, 1);
    ASSERT_TRUE(seven.Connect(site.ecmPort)) << site.Output().toStdString();
    ASSERT_TRUE(eight.Connect(site.ecmPort)) << site.Output().toStdString();
    SimSaleTill impostor(*eight.module, 7);
    impostor.ResendMs = 60000;

    ASSERT_TRUE(impostor.Send(40, sim::SaleEntries(3, 9, kSaleTime)));
    impostor.Clear();
    for (const int type : {83, 104}) {
        const QString line = QStringLiteral("] Sale traffic refused, Msg Type %1, Terminal 7 is on line on Port ").arg(type);
        EXPECT_TRUE(test::WaitUntil([&] { return site.Output().contains(line); })) << site.Output().toStdString();
    }
    EXPECT_FALSE(QFile::exists(site.home.File(QStringLiteral("7.sls"))));

    // The till's own sale still goes, and its replies still go to its own module.
    ASSERT_TRUE(seven.till->Send(12, sim::SaleEntries(2, 3, kSaleTime)));
    ASSERT_TRUE(test::WaitUntil([&] { return seven.till->Acknowledged.contains(12); })) << site.Output().toStdString();
    seven.till->Clear();
    ASSERT_TRUE(test::WaitUntil([&] { return !QFile::exists(site.home.File(QStringLiteral("7.sls"))); }))
        << site.Output().toStdString();
    EXPECT_TRUE(impostor.Acks.isEmpty());
    const QList<StoredSale> stored = ReadDaySaleFile(site.File(kDayFile));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].Terminal, 7);
    EXPECT_EQ(stored[0].SaleID, 12);
    EXPECT_TRUE(site.Stop());
}

// Each round kills (or, every other round, stops) the program at a random moment of traffic:
// in file mode (the day sale file and the local store's copy) and in database mode through
// the real data-access module (the day sale file and the database's submitted sales).
class KilledServer : public ::testing::TestWithParam<bool> {};

// (till, sale) -> how often the query's rows name it; the query gives till, sale, count.
std::map<std::pair<quint16, quint16>, int> CountedSales(const QString& file, const QString& sql)
{
    std::map<std::pair<quint16, quint16>, int> counted;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("killed_store"));
        db.setDatabaseName(file);
        QSqlQuery q(db);
        if (db.open() && q.exec(sql))
            while (q.next())
                counted[{quint16(q.value(0).toUInt()), quint16(q.value(1).toUInt())}] = q.value(2).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("killed_store"));
    return counted;
}

TEST_P(KilledServer, NeverLosesAnAcknowledgedSaleNorStoresOneTwice)
{
    const bool databaseMode = GetParam();
    const QList<quint16> numbers{1, 2, 3, 4};
    SaleSite site(numbers);
    if (databaseMode) {
        ASSERT_TRUE(site.WriteSettings([](SystemSettingsStruct& s) { s.DataMode = 1; }));
    }
    std::vector<std::unique_ptr<Till>> tills;
    for (int i = 0; i < numbers.size(); ++i)
        tills.push_back(std::make_unique<Till>(numbers[i], 10 + i));

    QRandomGenerator random(20241214);
    std::map<quint16, quint16> nextSale;    // per till
    std::map<std::pair<quint16, quint16>, int> entries; // every sale sent: its entry count
    const auto startSale = [&](Till& t) {
        const quint16 id = ++nextSale[t.number];
        const QList<SaleEntry> sale = sim::SaleEntries(int(random.bounded(1, 80)), t.number * 1000u + id, kSaleTime);
        entries[{t.number, id}] = int(sale.size());
        t.till->Send(id, sale);
    };
    for (auto& t : tills) {
        t->till->ResendMs = 3000;
        // A sale acknowledged: the till clears its buffer and begins the next one.
        t->till->OnAcknowledged = [&, tp = t.get()](quint16) {
            tp->till->Clear();
            startSale(*tp);
        };
    }

    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(site.Start()) << site.Output().toStdString();
        for (const quint16 n : numbers) {
            if (databaseMode && round == 0) {
                ASSERT_TRUE(test::ProgramDatabaseRuns(
                    site.home, QStringLiteral("insert into tblTill (LogicalID, Description) values (%1, 'Bar')").arg(n)));
            }
        }
        for (auto& t : tills) {
            ASSERT_TRUE(t->Connect(site.ecmPort)) << site.Output().toStdString();
            if (t->till->Busy())
                t->till->Resume(); // what was not acknowledged goes again
            else
                startSale(*t);
        }
        // Killed once the tills have had a random number of replies, while the others'
        // blocks are still arriving.
        const auto replies = [&] {
            qsizetype n = 0;
            for (auto& t : tills)
                n += t->till->Acks.size();
            return n;
        };
        const qsizetype target = replies() + random.bounded(3, 40);
        ASSERT_TRUE(test::WaitUntil([&] { return replies() >= target; })) << site.Output().toStdString();
        // Every other round the program is stopped in the ordinary way while the sales go on:
        // the sale being stored is finished, the rest stay buffered.
        if (round % 2)
            ASSERT_TRUE(site.Stop()) << site.Output().toStdString();
        else
            site.Kill();
        for (auto& t : tills)
            test::WaitUntil([&] { return !t->module->IsConnected(); }, std::chrono::seconds(2));
    }

    // A last run: every till finishes its sale and clears its buffer.
    for (auto& t : tills)
        t->till->OnAcknowledged = [tp = t.get()](quint16) { tp->till->Clear(); };
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    for (auto& t : tills) {
        ASSERT_TRUE(t->Connect(site.ecmPort));
        if (t->till->Busy())
            t->till->Resume();
        else
            t->till->Clear();
    }
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            for (auto& t : tills)
                if (t->till->Busy() || QFile::exists(site.home.File(QStringLiteral("%1.sls").arg(t->number))))
                    return false;
            return true;
        },
        std::chrono::seconds(20)))
        << site.Output().toStdString();
    ASSERT_TRUE(site.Stop());

    std::map<std::pair<quint16, quint16>, int> stored;
    // File mode files a sale under its own date, database mode under the day it came.
    QByteArray dayFiles;
    for (const QString& name : QDir(site.home.Path()).entryList({QStringLiteral("????????.sls")}))
        dayFiles += site.File(name);
    for (const StoredSale& s : ReadDaySaleFile(dayFiles)) {
        EXPECT_EQ((++stored[{s.Terminal, s.SaleID}]), 1) << "stored twice: till " << s.Terminal << " sale " << s.SaleID;
        // header, then the sale's entries and its price level
        if (!databaseMode) {
            EXPECT_EQ(s.Entries, (entries[{s.Terminal, s.SaleID}] + 1)) << s.Terminal << " " << s.SaleID;
        }
    }
    int acknowledged = 0;
    for (auto& t : tills) {
        for (const quint16 id : t->till->Acknowledged) {
            ++acknowledged;
            EXPECT_EQ((stored[{t->number, id}]), 1) << "lost: till " << t->number << " sale " << id;
        }
    }
    EXPECT_GT(acknowledged, kRounds * 2);

    // The database holds the same sales, each once: the local store's copy in file mode,
    // the submitted sales in database mode.
    const std::map<std::pair<quint16, quint16>, int> copied =
        databaseMode ? CountedSales(site.home.File(QStringLiteral("Brenvault.db")),
                                    QStringLiteral("SELECT TillLogicalID, SaleNumber, count(*) FROM tblSubmittedSale "
                                                   "GROUP BY TillLogicalID, SaleNumber"))
                     : CountedSales(site.home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite")),
                                    QStringLiteral("SELECT TillID, SaleID, count(*) FROM tblSaleHeader GROUP BY TillID, SaleID"));
    EXPECT_EQ(copied, stored);
}

INSTANTIATE_TEST_SUITE_P(IntakeProgram, KilledServer, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "DatabaseMode" : "FileMode"; });

} // namespace

// Database mode: each sale is imported through the data-access module ("Sarnveld.so", here a
// module that records what it is handed) before the till gets its 'A'; a sale the module
// refuses stays with the till, and a sale sent again after a lost 'A' is imported once.
TEST(IntakeProgram, DatabaseModeAcknowledgesASaleOnlyOnceImportedAndImportsItOnce)
{
    SaleSite site({7});
    ASSERT_TRUE(site.WriteSettings([](SystemSettingsStruct& s) { s.DataMode = 1; }));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_IMPORT_MODULE), site.home.File(QStringLiteral("Sarnveld.so"))));
    const QString moduleLog = site.home.File(QStringLiteral("module.log"));
    const QString refuse = site.home.File(QStringLiteral("refuse.txt"));
    QFile refuseFile(refuse);
    ASSERT_TRUE(refuseFile.open(QIODevice::WriteOnly));
    refuseFile.write("SubmitSale_3");
    refuseFile.close();
    qputenv("BV_MODULE_LOG", moduleLog.toLocal8Bit());
    qputenv("BV_MODULE_REFUSE_FILE", refuse.toLocal8Bit());
    const bool started = site.Start();
    qunsetenv("BV_MODULE_LOG");
    qunsetenv("BV_MODULE_REFUSE_FILE");
    ASSERT_TRUE(started) << site.Output().toStdString();
    ASSERT_TRUE(test::ProgramDatabaseRuns(site.home, QStringLiteral("insert into tblTill (LogicalID, Description) values (7, 'Bar 1')")));
    Till t(7, 0);
    ASSERT_TRUE(t.Connect(site.ecmPort)) << site.Output().toStdString();
    t.till->ResendMs = 200;
    const auto submitted = [&](const char* line) {
        return QString::fromLatin1(site.File(QStringLiteral("module.log"))).count(QLatin1String(line));
    };

    const QList<SaleEntry> sale = sim::SaleEntries(3, 5, kSaleTime);
    ASSERT_TRUE(t.till->Send(12, sale));
    ASSERT_TRUE(test::WaitUntil([&] { return submitted("SubmitSale_3 refused 12") >= 2; })) << site.Output().toStdString();
    EXPECT_FALSE(t.till->Acknowledged.contains(12)) << "refused by the module: no acknowledgement, the till sends again";

    int storedWhenAcknowledged = -1;
    t.till->OnAcknowledged = [&](quint16) { storedWhenAcknowledged = submitted("SubmitSale_3 sale 12 till 7"); };
    QFile::remove(refuse);
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.contains(12); })) << site.Output().toStdString();
    EXPECT_EQ(storedWhenAcknowledged, 1) << "imported before its acknowledgement";

    // The 'A' was lost on the way: the till sends the same sale again.
    ASSERT_TRUE(t.till->Send(12, sale));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.count(12) == 2; })) << site.Output().toStdString();
    EXPECT_EQ(submitted("SubmitSale_3 sale 12 till 7"), 1);
    EXPECT_TRUE(test::WaitUntil([&] { return site.Output().contains(QLatin1String("Sale already imported, terminal 7, sale id 12")); }))
        << site.Output().toStdString();

    // The till's next sale: the stored one leaves the buffer, still imported once.
    ASSERT_TRUE(t.till->Send(13, sim::SaleEntries(2, 6, kSaleTime)));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.contains(13); })) << site.Output().toStdString();
    EXPECT_EQ(submitted("SubmitSale_3 sale 12 till 7"), 1);
    EXPECT_EQ(submitted("SubmitSale_3 sale 13 till 7"), 1);
    EXPECT_TRUE(site.Stop());
}

// Database mode takes sales only from terminals made in setup (in the database's till table).
TEST(IntakeProgram, DatabaseModeRefusesASaleFromATerminalNotSetUp)
{
    SaleSite site({7});
    ASSERT_TRUE(site.WriteSettings([](SystemSettingsStruct& s) { s.DataMode = 1; }));
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    Till t(9, 0);
    ASSERT_TRUE(t.Connect(site.ecmPort)) << site.Output().toStdString();
    t.till->ResendMs = 60000;
    ASSERT_TRUE(t.till->Send(12, sim::SaleEntries(1, 5, kSaleTime)));
    EXPECT_TRUE(test::WaitUntil([&] { return site.Output().contains(QLatin1String("Sale refused: terminal 9 is not set up, Sale ID 12")); }))
        << site.Output().toStdString();
    EXPECT_TRUE(t.till->Acks.isEmpty());
    EXPECT_FALSE(QFile::exists(site.home.File(QStringLiteral("9.sls"))));
    EXPECT_TRUE(site.Stop());
}
