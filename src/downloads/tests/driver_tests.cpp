// The file-mode update driver on the main thread: its gates, the job it hands to the
// worker, and what a failed or empty step leaves in the terminal record.

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_defaults.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "downloads/downloads.h"
#include "platform/service_registry.h"
#include "downloads/file_mode_driver.h"
#include "downloads/people_downloads.h"
#include "recording_path.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::test::TRecordingPath;

namespace {

QStringList TakeLines()
{
    QStringList out;
    for (const ZAD_Struct& z : ActivityWindowQueue().TakeAll())
        out << z.Text;
    return out;
}

int CountContaining(const QStringList& lines, const QString& text)
{
    int n = 0;
    for (const QString& l : lines)
        n += l.contains(text) ? 1 : 0;
    return n;
}

ListStruct* MemoryTable(ListStruct* MasterTables::*which)
{
    int count = 0;
    const MasterTableInfo* catalog = MasterTableCatalog(count);
    const MasterTableInfo* info =
        std::find_if(catalog, catalog + count, [&](const MasterTableInfo& i) { return i.Table == which; });
    return new ListStruct(info->Capacity, info->RecordSize, info->TableID, info->Keyed, info->Key, info->TailSize);
}

class FileModeDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = SystemSettings();
        ResetSystemSettings(SystemSettings());
        Tables().Terminals = MemoryTable(&MasterTables::Terminals);
        Tables().Areas = MemoryTable(&MasterTables::Areas);
        AreaStruct a{};
        InitLocationRecord(a);
        a.ID = 3;
        a.PriceLevels[0] = 1;
        Tables().Areas->AddRecord(&a);
        TillStruct t{};
        t.Number = 7;
        std::strcpy(t.Name, "Bar-1");
        t.Type = 1;
        t.Version = 600;
        t.LocationID = 3;
        t.ScheduledPriceLevel = -1;
        const QDate today = QDate::currentDate();
        t.TimeSyncDate[0] = quint16(today.day());
        t.TimeSyncDate[1] = quint16(today.month());
        t.TimeSyncDate[2] = quint16(today.year());
        Tables().Terminals->AddRecord(&t);
        downloads = std::make_unique<TDownloads>(path);
        Driver().Clock = [this] { return clock; };
        Driver().Now = [this] { return now; };
        entry.TillNum = 7;
        entry.PortNum = 0;
        TakeLines();
    }
    void TearDown() override
    {
        downloads.reset();
        delete Tables().Terminals;
        delete Tables().Areas;
        Tables().Terminals = nullptr;
        Tables().Areas = nullptr;
        SystemSettings() = saved;
    }
    TFileModeDriver& Driver() { return downloads->Driver(); }
    TillStruct& Till() { return *ExistingTerminalRecord(7); }
    bool Visit(bool* started = nullptr)
    {
        bool s = false;
        const bool again = downloads->SendCheckedFlags(entry, 0, 7, s);
        if (started)
            *started = s;
        return again;
    }
    // The job handed over, run on the worker and its result applied.
    void RunJobs()
    {
        downloads->Start();
        QElapsedTimer timer;
        timer.start();
        while ((downloads->Worker().Pending() > 0 || Driver().Busy(7)) && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        downloads->Stop();
    }

    SystemSettingsStruct saved{};
    TRecordingPath path;
    std::unique_ptr<TDownloads> downloads;
    KDMStruct entry;
    qint64 clock = 0;
    QDateTime now = QDateTime(QDate::currentDate(), QTime(9, 0, 30));
};

TEST_F(FileModeDriver, SelectionMaskAndMinuteGates)
{
    struct Case {
        quint16 mask;
        qint16 otherMinute;
        QTime at;
        bool sends;
    } cases[] = {
        {0x00FF, -1, QTime(9, 0, 30), true}, {0x0002, -1, QTime(9, 0, 30), false},
        {0x0010, 540, QTime(9, 0, 59), true}, {0x0010, 540, QTime(9, 1, 0), false},
        {0x0010, 540, QTime(8, 59, 59), false},
    };
    for (const Case& c : cases) {
        SystemSettings().UpdateSwitch = c.mask;
        SystemSettings().OtherUpdateMinute = c.otherMinute;
        now = QDateTime(QDate::currentDate(), c.at);
        Till().Flags[2] = 1;
        bool started = false;
        Visit(&started);
        EXPECT_EQ(started, c.sends) << c.mask << " " << c.at.toString().toStdString();
        EXPECT_EQ(Till().Flags[2], c.sends ? 2 : 1);
        Driver().JobFinished(TJobResult{.Till = 7, .Source = kDriverJob, .FailedKind = 2});
        clock += 60001; // past the failed kind's minute
    }
}

TEST_F(FileModeDriver, TypeEightFullUpdateGetsOnlyTheTerminal)
{
    Till().Type = 8;
    Till().Flags[18] = 1;
    Till().Flags[7] = 1;
    bool started = false;
    Visit(&started);
    EXPECT_TRUE(started);
    for (int k = 0; k <= 21; ++k)
        EXPECT_EQ(Till().Flags[k], k == 8 ? 2 : 0) << k;
}

TEST_F(FileModeDriver, ExclusiveHoldLogsOncePerQuarterHour)
{
    SystemSettings().ExclusiveUpdateTerminal = 9;
    Till().Flags[7] = 1;
    int lines = 0;
    for (qint64 minute : {0, 5, 14, 15, 20, 29, 30}) {
        clock = minute * 60000;
        bool started = true;
        Visit(&started);
        EXPECT_FALSE(started);
        lines += CountContaining(TakeLines(), QStringLiteral("Active Terminal(s) pending updates!"));
    }
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(Till().Flags[7], 1);
}

// The window's two switches as the shell provides them.
struct TSwitches final : IUpdateSwitches {
    bool NoRAMUpdates() const override { return noRam; }
    bool NoTerminalResets() const override { return noResets; }
    bool noRam = false, noResets = false;
};

TEST_F(FileModeDriver, NoRAMUpdatesDropsACodeReset)
{
    TSwitches switches;
    TProvided<IUpdateSwitches> provided(&switches);
    switches.noRam = true;
    Till().Flags[14] = 1;
    EXPECT_TRUE(Visit());
    EXPECT_EQ(Till().Flags[14], 0);
    EXPECT_EQ(CountContaining(TakeLines(), QStringLiteral("No RAM Reset Msg to terminal 7, No RAM Updates is active")), 1);
    EXPECT_TRUE(path.Bytes().isEmpty());
    switches.noRam = false;
    Till().Flags[14] = 1;
    EXPECT_TRUE(Visit());
    EXPECT_EQ(Till().Flags[14], 2);
    EXPECT_EQ(path.Bytes(), QList<QByteArray>{QByteArray("!\0\0\xA5\xA5\x01", 6)});
}

TEST_F(FileModeDriver, RefusedTimeSyncKeepsTheDateAndGoesAgain)
{
    Till().TimeSyncDate[0] = 0;
    path.RefuseAt = 1;
    Visit();
    EXPECT_EQ(Till().TimeSyncDate[0], 0);
    Visit();
    EXPECT_EQ(Till().TimeSyncDate[0], QDate::currentDate().day());
    ASSERT_EQ(path.Bytes().size(), 1);
    EXPECT_EQ(path.Bytes()[0].left(4), QByteArray("p\x06\x00\x09", 4));
}

TEST_F(FileModeDriver, FailedStepLeavesItAndTheLaterKindsForALaterVisit)
{
    Till().Flags[5] = 1; // location
    Till().Flags[7] = 1; // system
    Till().Flags[2] = 1; // tax
    path.RefuseAt = 1;
    bool started = false;
    Visit(&started);
    ASSERT_TRUE(started);
    EXPECT_EQ(Till().Flags[5], 2);
    EXPECT_EQ(Till().Flags[7], 2);
    RunJobs();
    for (int k : {5, 7, 2})
        EXPECT_EQ(Till().Flags[k], 1) << k;
    QStringList lines = TakeLines();
    EXPECT_EQ(CountContaining(lines, QStringLiteral("Fail:Location update to Bar-1")), 1);
    EXPECT_EQ(CountContaining(lines, QStringLiteral("Fail")), 1);

    // At once the later kinds go; the failed one waits a minute.
    path.RefuseAt = 0;
    Visit();
    RunJobs();
    EXPECT_EQ(Till().Flags[5], 1);
    EXPECT_EQ(Till().Flags[7], 2);
    EXPECT_EQ(Till().Flags[2], 2);
    // Refused again a minute later: no second line; then it goes through.
    clock += 60001;
    path.RefuseAt = int(path.Bytes().size()) + 2; // the next record, counting the one refused before
    Visit();
    RunJobs();
    EXPECT_EQ(Till().Flags[5], 1);
    EXPECT_EQ(CountContaining(TakeLines(), QStringLiteral("Fail")), 0);
    clock += 60001;
    path.RefuseAt = 0;
    Visit();
    RunJobs();
    EXPECT_EQ(Till().Flags[5], 2);

    // No delivery report within the time-out: back to 1 with one line each.
    clock += Driver().DeliveryTimeoutMs + 1;
    Till().Flags[5] = 0; // the location's 'R' was delivered meanwhile
    bool again = false;
    Visit(&again);
    EXPECT_EQ(Till().Flags[7], 2); // sent again at once
    EXPECT_EQ(CountContaining(TakeLines(), QStringLiteral("No delivery report")), 2);
}

TEST_F(FileModeDriver, AllFlagEndsItsPassAsTwoAndRefusedResetsWait)
{
    TSwitches switches;
    TProvided<IUpdateSwitches> provided(&switches);
    switches.noResets = true;
    Till().Flags[21] = 1;
    Till().Flags[22] = 1;
    Visit();
    EXPECT_EQ(Till().Flags[21], 2);
    EXPECT_EQ(Till().Flags[22], 1); // no reset sent: still pending
    EXPECT_TRUE(path.Bytes().isEmpty());
    switches.noResets = false;
    Visit();
    EXPECT_EQ(Till().Flags[22], 0);
    EXPECT_EQ(path.Bytes(), QList<QByteArray>{QByteArray("z\xA5\xA5\x04")} /* four levels */);
    for (int k : {5, 9, 10, 11, 12})
        EXPECT_EQ(Till().Flags[k], 2) << k;
}

TEST_F(FileModeDriver, NothingToSendClearsTheMemberKindAndItsList)
{
    Till().Flags[11] = 1;
    SetPendingAll(Till().PendingMembers);
    Visit();
    RunJobs();
    EXPECT_EQ(Till().Flags[11], 0);
    qint32 first = 1;
    std::memcpy(&first, Till().PendingMembers, 4);
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(path.Bytes().isEmpty());
}

TEST_F(FileModeDriver, SelectedAndPendingSelectedUpdates)
{
    TillStruct t{};
    t.Flags[4] = 1;
    EXPECT_FALSE(TFileModeDriver::HasSelectedUpdates(t, 0xFF));
    EXPECT_TRUE(TFileModeDriver::HasPendingSelectedUpdates(t, 0xFF));
    t.Flags[6] = 2;
    EXPECT_TRUE(TFileModeDriver::HasSelectedUpdates(t, 0x02));
    EXPECT_FALSE(TFileModeDriver::HasSelectedUpdates(t, 0x10));
    EXPECT_FALSE(TFileModeDriver::HasPendingSelectedUpdates(t, 0x02));
    EXPECT_TRUE(IsUpdateMinute(-1, QTime(3, 4)));
    EXPECT_TRUE(IsUpdateMinute(540, QTime(9, 0, 59)));
    EXPECT_FALSE(IsUpdateMinute(540, QTime(9, 1)));
}

TEST_F(FileModeDriver, CustomerSnapshotIsSharedWhileTheTableIsUnchanged)
{
    Tables().Customers = MemoryTable(&MasterTables::Customers);
    CustomerStruct c{};
    c.ID = 1;
    c.MemberID = 5;
    Tables().Customers->AddRecord(&c);
    const auto first = FileCustomers();
    const auto again = FileCustomers(first);
    EXPECT_EQ(first.get(), again.get());
    c.Balance = 7;
    Tables().Customers->AddRecord(&c);
    const auto changed = FileCustomers(again);
    EXPECT_NE(changed.get(), again.get());
    ASSERT_EQ(changed->size(), 1u);
    EXPECT_EQ((*changed)[0].Balance, 7);
    EXPECT_EQ((*first)[0].Balance, 0); // a job holding the old copy keeps it
    delete Tables().Customers;
    Tables().Customers = nullptr;
}

} // namespace

namespace {

// Products and categories: a till gets both downloads on the worker from copies of the
// tables; a later change of the table is not seen by the job already made. A kitchen
// monitor's go to its library, or are logged unhandled without one.
TEST_F(FileModeDriver, ProductAndCategoryStepsAndTheKitchenMonitor)
{
    Tables().Products = MemoryTable(&MasterTables::Products);
    Tables().Categories = MemoryTable(&MasterTables::Categories);
    ProdStruct p{};
    p.ID = 12;
    std::strcpy(p.Name, "Cola");
    p.Prices[0] = 250;
    Tables().Products->AddRecord(&p);
    Till().Flags[9] = 1;
    Till().Flags[10] = 1;
    Till().Flags[21] = 2;
    Till().PendingPLUs[0] = -1;
    bool started = false;
    Visit(&started);
    EXPECT_TRUE(started);
    EXPECT_EQ(Till().Flags[9], 2);
    EXPECT_EQ(Till().Flags[10], 2);
    p.Prices[0] = 999; // after the job was made
    Tables().Products->AddRecord(&p);
    RunJobs();
    const QList<QByteArray> got = path.Bytes();
    ASSERT_GE(got.size(), 4);
    EXPECT_EQ(got[1], QByteArray("N\x0C\x00", 3) + QByteArray("Cola").leftJustified(16));
    EXPECT_EQ(got[2], QByteArray("P\x01\x0C\x00\xFA\x00\x00\x00", 8));
    EXPECT_EQ(got.last(), "R");
    EXPECT_EQ(got.count("R"), 2);

    Till().Type = 253;
    Till().Flags[9] = 1;
    Till().Flags[10] = 1;
    TakeLines();
    Visit(&started);
    EXPECT_FALSE(started);
    EXPECT_EQ(Till().Flags[9], 0);
    EXPECT_EQ(Till().Flags[10], 0);
    const QStringList lines = TakeLines();
    EXPECT_EQ(CountContaining(lines, "No handler for the kitchen-monitor product download, Terminal 7"), 1);
    EXPECT_EQ(CountContaining(lines, "No handler for the kitchen-monitor category download, Terminal 7"), 1);

    std::vector<quint16> handed;
    Driver().KMSendPLUs = [&](const TillStruct& t, const AreaStruct& a) {
        handed.push_back(a.ID);
        return t.Number == 7;
    };
    Driver().KMSendGroups = [&](quint16 till) { return till == 7; };
    Till().Flags[9] = 1;
    Till().Flags[10] = 1;
    Till().PendingPLUs[0] = 12;
    Visit(&started);
    EXPECT_EQ(handed, std::vector<quint16>{3});
    EXPECT_EQ(Till().PendingPLUs[0], 0);
    EXPECT_EQ(Till().Flags[9], 0);
    const QStringList done = TakeLines();
    EXPECT_EQ(CountContaining(done, "PLU update to Bar-1(#7)"), 1);
    EXPECT_EQ(CountContaining(done, "Category update to Bar-1(#7)"), 1);

    delete Tables().Products;
    delete Tables().Categories;
    Tables().Products = nullptr;
    Tables().Categories = nullptr;
}

} // namespace

// Keypads wait while the till's sale-data mark is set unless the keypad-wait switch is on;
// a type-25 till without a keypad has its kind cleared; a menu board gets its board; a till
// without a location still gets its keypad.
TEST_F(FileModeDriver, KeypadStepsWaitClearAndRun)
{
    Till().Flags[6] = 1;
    Till().Flags[kWordSalesPending] = 1;
    bool started = false;
    Visit(&started);
    EXPECT_FALSE(started);
    EXPECT_EQ(Till().Flags[6], 1);

    SystemSettings().KeypadWait = 1;
    Visit(&started);
    EXPECT_TRUE(started);
    EXPECT_EQ(Till().Flags[6], 2);
    RunJobs();
    QList<QByteArray> got = path.Bytes();
    ASSERT_FALSE(got.isEmpty());
    EXPECT_EQ(got.first(), QByteArray("p\x0F\x00", 3));
    EXPECT_EQ(got.last(), "R");

    Till().Type = 25;
    Till().Flags[6] = 1;
    Visit(&started);
    RunJobs();
    EXPECT_EQ(Till().Flags[6], 0);

    // A menu board without a keypad: the default layout's settings, no widgets, its picture
    // numbers and the board's start.
    Till().Type = 28;
    Till().Flags[16] = 1;
    const auto board = path.Bytes().size();
    Visit(&started);
    EXPECT_TRUE(started);
    RunJobs();
    got = path.Bytes().mid(board);
    ASSERT_GE(got.size(), 5);
    EXPECT_EQ(got.first(), QByteArray("p\x0F\x00", 3));
    EXPECT_EQ(got.value(got.size() - 2), QByteArray("\x09\x01\x01", 3));
    EXPECT_EQ(got.last(), "R");

    Till().Type = 1;
    Till().Flags[16] = 0;
    Till().LocationID = 0;
    Till().Flags[6] = 1;
    const auto before = path.Bytes().size();
    Visit(&started);
    EXPECT_TRUE(started);
    RunJobs();
    got = path.Bytes().mid(before);
    ASSERT_FALSE(got.isEmpty());
    EXPECT_EQ(got.last(), "R");
}
