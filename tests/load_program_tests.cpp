// The sale road under load and faults, through the real program: tills behind Ethernet
// modules and site-link relays sending at once, and a disk that fills while tills send.

#include "load_driver.h"
#include "platform/registry.h"
#include "sale_site.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace bv;
using bv::test::SaleSite;
using bv::test::Till;

namespace {

const QDateTime kSaleTime(QDate(2024, 3, 10), QTime(9, 5, 0));

// (till, sale id) -> how often the day sale files hold it.
std::map<std::pair<quint16, quint16>, int> DaySales(const SaleSite& site)
{
    std::map<std::pair<quint16, quint16>, int> sales;
    for (const QString& name : QDir(site.home.Path()).entryList({QStringLiteral("????????.sls")})) {
        const QByteArray f = site.File(name);
        for (int at = 0; at + 8 <= f.size(); at += 8) {
            SaleEntry e;
            std::memcpy(&e, f.constData() + at, 8);
            if (e.Code == SaleCode::SaleStart)
                ++sales[{quint16(e.Value & 0xFFFF), e.Word}];
        }
    }
    return sales;
}

// The sale files of the program folder (buffers, day sale files, store marks) by name.
QMap<QString, QByteArray> SaleFiles(const SaleSite& site)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(site.home.Path()).entryList({QStringLiteral("*.sls"), QStringLiteral("*.ssm")}))
        files[name] = site.File(name);
    return files;
}

// The numbers of the load driver's tills.
QList<quint16> TillNumbers(const sim::LoadOptions& options)
{
    QList<quint16> numbers;
    for (int i = 0; i < options.TillCount(); ++i)
        numbers.append(quint16(options.FirstTill + i));
    return numbers;
}

// Waits until no till's sales buffer file is left (the program stored what each held).
bool BuffersStored(const SaleSite& site, const QList<quint16>& tills)
{
    return test::WaitUntil([&] {
        return std::none_of(tills.begin(), tills.end(), [&](quint16 n) {
            return QFile::exists(site.home.File(QStringLiteral("%1.sls").arg(n)));
        });
    });
}

// Tills behind two Ethernet modules and behind two site-link relays (on several socket
// slots each) send multi-block sales at once: no reply is wrong, every sale sent is
// acknowledged, and once the tills clear their buffers each sale is in the day sale file once.
TEST(LoadProgram, ModuleAndRelayTillsHaveEverySaleAcknowledgedAndStoredOnce)
{
    sim::LoadOptions options;
    options.Modules = 2;
    options.TillsPerModule = 3;
    options.Relays = 2;
    options.TillsPerRelay = 4;
    options.FirstTill = 1;
    options.SaleIntervalMs = 300;
    options.SaleTime = kSaleTime;
    const QList<quint16> numbers = TillNumbers(options);
    SaleSite site(numbers);
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();

    sim::LoadDriver driver(options);
    ASSERT_TRUE(driver.Connect(site.ecmPort)) << site.Output().toStdString();
    ASSERT_TRUE(driver.ConnectRelays(site.sitePort)) << site.Output().toStdString();
    const sim::LoadFigures all = driver.Run(2000);
    ASSERT_FALSE(driver.AnyBusy()) << site.Output().toStdString();
    EXPECT_EQ(all.WrongReplies, 0);
    EXPECT_TRUE(driver.AllConnected());

    std::map<std::pair<quint16, quint16>, int> acknowledged;
    for (const auto& sale : driver.Acknowledged())
        ++acknowledged[sale];
    std::map<std::pair<quint16, quint16>, int> sent;
    for (const auto& [sale, entries] : driver.Sent())
        sent[sale] = 1;
    EXPECT_EQ(acknowledged, sent);
    for (const sim::TillKind kind : {sim::TillKind::Module, sim::TillKind::Relay}) {
        EXPECT_GT(driver.Figures(kind).Replies, 0);
        for (const quint16 n : driver.TillNumbers(kind))
            EXPECT_TRUE(sent.contains({n, 1})) << "till " << n << " had no sale acknowledged";
    }

    driver.ClearAll();
    ASSERT_TRUE(BuffersStored(site, numbers)) << site.Output().toStdString();
    EXPECT_TRUE(site.Stop());
    EXPECT_EQ(DaySales(site), sent);
}

// The program is stopped in the ordinary way while forty tills send as fast as they are
// answered: it ends at once (the sale being stored is finished, those waiting stay in the
// buffers), and after the restart every sale acknowledged is in the day sale files once.
TEST(LoadProgram, StoppedUnderLoadEndsCleanlyAndLosesNoSale)
{
    sim::LoadOptions options;
    options.Modules = 4;
    options.TillsPerModule = 10;
    options.SaleIntervalMs = 0;
    options.SaleTime = kSaleTime;
    const QList<quint16> numbers = TillNumbers(options);
    SaleSite site(numbers);
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    sim::LoadDriver driver(options);
    ASSERT_TRUE(driver.Connect(site.ecmPort)) << site.Output().toStdString();
    driver.Start();
    ASSERT_TRUE(sim::SpinUntil([&] { return driver.Acknowledged().size() >= 150; }, 20000))
        << site.Output().toStdString();
    ASSERT_TRUE(site.Stop()) << site.Output().toStdString();
    driver.Stop();
    ASSERT_TRUE(driver.WaitAllDisconnected(5000));

    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    ASSERT_TRUE(driver.Connect(site.ecmPort)) << site.Output().toStdString();
    driver.Start(); // the blocks not answered go again
    driver.Stop();
    ASSERT_TRUE(sim::SpinUntil([&] { return !driver.AnyBusy(); }, 20000)) << site.Output().toStdString();
    driver.ClearAll();
    ASSERT_TRUE(BuffersStored(site, numbers)) << site.Output().toStdString();
    EXPECT_TRUE(site.Stop());

    std::map<std::pair<quint16, quint16>, int> acknowledged;
    for (const auto& sale : driver.Acknowledged())
        acknowledged[sale] = 1;
    const auto stored = DaySales(site);
    for (const auto& [sale, count] : stored)
        EXPECT_EQ(count, 1) << "stored twice: till " << sale.first << " sale " << sale.second;
    for (const auto& [sale, one] : acknowledged)
        EXPECT_TRUE(stored.contains(sale)) << "acknowledged, not stored: till " << sale.first << " sale " << sale.second;
}

// The disk fills while three tills each begin their next sale (whose first block also
// stores the one before): nothing is acknowledged and no sale file changes; once there is
// room again the tills' resends are acknowledged and every sale is stored once.
TEST(LoadProgram, FullDiskRefusesSalesUnacknowledgedAndEveryResendIsStoredOnceAfter)
{
    const QList<quint16> numbers{1, 2, 3};
    SaleSite site(numbers);
    const QString flag = site.home.File(QStringLiteral("disk-full.flag"));
    qputenv("LD_PRELOAD", BV_DISK_FULL_SHIM);
    qputenv("BV_DISK_FULL_FLAG", QFile::encodeName(flag));
    qputenv("BV_DISK_FULL_FOLDER", QFile::encodeName(site.home.Path()));
    const bool started = site.Start();
    qunsetenv("LD_PRELOAD");
    ASSERT_TRUE(started) << site.Output().toStdString();

    std::vector<std::unique_ptr<Till>> tills;
    for (int i = 0; i < numbers.size(); ++i) {
        tills.push_back(std::make_unique<Till>(numbers[i], 20 + i));
        ASSERT_TRUE(tills.back()->Connect(site.ecmPort)) << site.Output().toStdString();
        tills.back()->till->ResendMs = 200;
        ASSERT_TRUE(tills.back()->till->Send(1, sim::SaleEntries(5 + 20 * i, 10u + numbers[i], kSaleTime)));
    }
    for (auto& t : tills)
        ASSERT_TRUE(test::WaitUntil([&] { return t->till->Acknowledged.contains(1); })) << site.Output().toStdString();
    const QMap<QString, QByteArray> before = SaleFiles(site);

    QFile full(flag);
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    full.close();
    const qsizetype loggedBefore = site.Output().size();
    for (auto& t : tills) {
        t->till->Acks.clear();
        ASSERT_TRUE(t->till->Send(2, sim::SaleEntries(40, 100u + t->number, kSaleTime))); // two blocks
    }
    // Every till's block has been refused at least twice (sent, then sent again).
    for (const quint16 n : numbers) {
        const QString line = QStringLiteral("FW_Sale %1 1 ").arg(n);
        ASSERT_TRUE(test::WaitUntil([&] { return site.Output().mid(loggedBefore).count(line) >= 2; }))
            << site.Output().mid(loggedBefore).toStdString();
    }
    for (auto& t : tills)
        EXPECT_TRUE(t->till->Acks.isEmpty()) << "till " << t->number;
    EXPECT_EQ(SaleFiles(site), before);

    ASSERT_TRUE(QFile::remove(flag));
    for (auto& t : tills) {
        ASSERT_TRUE(test::WaitUntil([&] { return t->till->Acknowledged.contains(2); })) << site.Output().toStdString();
        t->till->Clear();
    }
    ASSERT_TRUE(BuffersStored(site, numbers)) << site.Output().toStdString();
    EXPECT_TRUE(site.Stop());

    std::map<std::pair<quint16, quint16>, int> expected;
    for (const quint16 n : numbers)
        expected[{n, 1}] = expected[{n, 2}] = 1;
    EXPECT_EQ(DaySales(site), expected);
}

// The store lanes of the program, as the "SaleStoreWorkers" setting gives them.
void SetStoreLanes(int lanes)
{
    Registry reg(RegistryHive::Machine);
    reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
    reg.WriteInteger(QStringLiteral("SaleStoreWorkers"), lanes);
}

// The sales of the day sale files in file order: (till, sale id).
QList<std::pair<quint16, quint16>> DaySalesInOrder(const SaleSite& site)
{
    QList<std::pair<quint16, quint16>> sales;
    for (const QString& name : QDir(site.home.Path()).entryList({QStringLiteral("????????.sls")})) {
        const QByteArray f = site.File(name);
        for (int at = 0; at + 8 <= f.size(); at += 8) {
            SaleEntry e;
            std::memcpy(&e, f.constData() + at, 8);
            if (e.Code == SaleCode::SaleStart)
                sales.append({quint16(e.Value & 0xFFFF), e.Word});
        }
    }
    return sales;
}

// (till, sale) -> how often the local store's copy holds it.
std::map<std::pair<quint16, quint16>, int> CopiedSales(const SaleSite& site)
{
    std::map<std::pair<quint16, quint16>, int> counted;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("load_copy"));
        db.setDatabaseName(site.home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite")));
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("SELECT TillID, SaleID, count(*) FROM tblSaleHeader GROUP BY TillID, SaleID")))
            while (q.next())
                counted[{quint16(q.value(0).toUInt()), quint16(q.value(1).toUInt())}] = q.value(2).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("load_copy"));
    return counted;
}

// One till sends 200 sales, each as soon as the last is acknowledged, while 49 others send
// one every 300 ms, all stored on eight lanes: the one till's sales are in the day sale file
// in the order they completed, and every till's acknowledged sales once each.
TEST(LoadProgram, ATillsSalesAreStoredInTheOrderTheyCompletedWhileOthersSend)
{
    sim::LoadOptions options;
    options.Modules = 7;
    options.TillsPerModule = 7;
    options.FirstTill = 2;
    options.SaleIntervalMs = 300;
    options.SaleTime = kSaleTime;
    QList<quint16> numbers = TillNumbers(options);
    numbers.prepend(1);
    SaleSite site(numbers);
    SetStoreLanes(8);
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    sim::LoadDriver driver(options);
    ASSERT_TRUE(driver.Connect(site.ecmPort)) << site.Output().toStdString();
    Till one(1, 0);
    ASSERT_TRUE(one.Connect(site.ecmPort)) << site.Output().toStdString();
    constexpr quint16 kSales = 200;
    quint16 sent = 0;
    QList<quint16> acknowledgedByOne;
    const auto sendNext = [&] {
        ++sent;
        one.till->Send(sent, sim::SaleEntries(int(1 + sent % 45), 1000u + sent, kSaleTime));
    };
    one.till->OnAcknowledged = [&](quint16 id) {
        acknowledgedByOne.append(id);
        if (sent < kSales)
            sendNext();
    };
    driver.Start();
    sendNext();
    ASSERT_TRUE(test::WaitUntil([&] { return acknowledgedByOne.size() == kSales; }, std::chrono::seconds(120)))
        << site.Output().toStdString();
    driver.Stop();
    ASSERT_TRUE(sim::SpinUntil([&] { return !driver.AnyBusy(); }, 20000)) << site.Output().toStdString();
    driver.ClearAll();
    one.till->Clear();
    ASSERT_TRUE(BuffersStored(site, numbers)) << site.Output().toStdString();
    EXPECT_TRUE(site.Stop());

    QList<quint16> storedByOne;
    for (const auto& [till, sale] : DaySalesInOrder(site))
        if (till == 1)
            storedByOne.append(sale);
    EXPECT_EQ(storedByOne, acknowledgedByOne);
    std::map<std::pair<quint16, quint16>, int> acknowledged;
    for (const auto& sale : driver.Acknowledged())
        acknowledged[sale] = 1;
    for (const quint16 id : acknowledgedByOne)
        acknowledged[{1, id}] = 1;
    EXPECT_EQ(DaySales(site), acknowledged);
    // The others were served meanwhile: every one of them had sales acknowledged (how many
    // depends on the machine's speed, so it is not asserted).
    std::set<quint16> servedTills;
    for (const auto& sale : driver.Acknowledged())
        servedTills.insert(sale.first);
    EXPECT_EQ(servedTills.size(), 49u);
}

// Eight store lanes on a slow disk (each flush 20 ms late, so one is nearly always under way
// and the stores that come meanwhile share the next): the program is killed three times
// while twenty-four tills send as fast as they are answered. After the last start every
// sale acknowledged is in the day sale file and in the local store's copy, each once.
TEST(LoadProgram, KilledWhileAGroupFlushIsUnderWayLosesNoAcknowledgedSaleNorStoresOneTwice)
{
    sim::LoadOptions options;
    options.Modules = 3;
    options.TillsPerModule = 8;
    options.SaleIntervalMs = 0;
    options.SaleTime = kSaleTime;
    const QList<quint16> numbers = TillNumbers(options);
    SaleSite site(numbers);
    SetStoreLanes(8);
    const QString flag = site.home.File(QStringLiteral("slow-sync.flag"));
    QFile slow(flag);
    ASSERT_TRUE(slow.open(QIODevice::WriteOnly));
    slow.close();
    const auto start = [&] {
        qputenv("LD_PRELOAD", BV_SLOW_SYNC_SHIM);
        qputenv("BV_SLOW_SYNC_FLAG", QFile::encodeName(flag));
        const bool started = site.Start();
        qunsetenv("LD_PRELOAD");
        return started;
    };
    sim::LoadDriver driver(options);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(start()) << site.Output().toStdString();
        ASSERT_TRUE(driver.Connect(site.ecmPort)) << site.Output().toStdString();
        driver.Start(); // what was not answered goes again, then new sales
        const std::size_t target = driver.Acknowledged().size() + 25 + 15 * std::size_t(round);
        ASSERT_TRUE(sim::SpinUntil([&] { return driver.Acknowledged().size() >= target; }, 60000))
            << site.Output().toStdString();
        site.Kill();
        driver.Stop();
        ASSERT_TRUE(driver.WaitAllDisconnected(5000));
    }
    ASSERT_TRUE(QFile::remove(flag));
    ASSERT_TRUE(start()) << site.Output().toStdString();
    ASSERT_TRUE(driver.Connect(site.ecmPort)) << site.Output().toStdString();
    driver.Start();
    driver.Stop();
    ASSERT_TRUE(sim::SpinUntil([&] { return !driver.AnyBusy(); }, 30000)) << site.Output().toStdString();
    driver.ClearAll();
    ASSERT_TRUE(BuffersStored(site, numbers)) << site.Output().toStdString();
    EXPECT_TRUE(site.Stop());

    const auto stored = DaySales(site);
    for (const auto& [sale, count] : stored)
        EXPECT_EQ(count, 1) << "stored twice: till " << sale.first << " sale " << sale.second;
    std::map<std::pair<quint16, quint16>, int> acknowledged;
    for (const auto& sale : driver.Acknowledged())
        acknowledged[sale] = 1;
    EXPECT_GE(acknowledged.size(), 3u * 25);
    for (const auto& [sale, one] : acknowledged)
        EXPECT_TRUE(stored.contains(sale)) << "acknowledged, not stored: till " << sale.first << " sale " << sale.second;
    EXPECT_EQ(CopiedSales(site), stored);
}

} // namespace
