// Banquet terminals as a site runs them: the real program in database mode on each engine with
// the banquet switch on and no banquet library, so the data-access module answers; a banquet
// terminal behind a simulated Ethernet module over loopback boots, asks for its lists, layout,
// reservations and options, books a table and writes a note; every reply compared byte for byte
// with messages built here.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_layout.h"
#include "ecm_sim_module.h"
#include "program_engine.h"
#include "platform/registry.h"
#include "support/database_mode.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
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
QByteArray W(int v) { return B({(v >> 8) & 0xFF, v & 0xFF}); }
QByteArray L(qint64 v) { return W(int((v >> 16) & 0xFFFF)) + W(int(v & 0xFFFF)); }
// A text field: cut, or filled with blanks.
QByteArray T(const QByteArray& text, int width) { return text.left(width).leftJustified(width, ' '); }

// Till 7 a banquet terminal (type 14) in the program's terminal table.
void WriteTerminals(const test::TempHome& home)
{
    int count = 0;
    const MasterTableInfo* catalog = MasterTableCatalog(count);
    const MasterTableInfo* info = std::find_if(catalog, catalog + count, [](const MasterTableInfo& i) {
        return i.Table == &MasterTables::Terminals;
    });
    ListStruct terminals(QString(), info->Capacity, info->RecordSize, info->TableID,
                         home.File(QStringLiteral("Brenvault.trm")), info->Keyed, info->Key, info->TailSize);
    static TillStruct till;
    std::memset(&till, 0, sizeof till);
    till.Number = 7;
    std::strcpy(till.Name, "Hall-1");
    till.Type = 14;
    terminals.AddRecord(&till);
    terminals.SaveToFile();
}

class BanquetProgram : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { test::PrepareSiteDatabaseOrSkip(db_, GetParam(), QStringLiteral("bvbanquet_")); }
    void TearDown() override
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.terminate();
            program_.waitForFinished(10000);
        }
    }

    void Run(const QString& sql)
    {
        QSqlQuery q(db_.Seed(home_));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    QVariant Value(const QString& sql)
    {
        QSqlQuery q(db_.Seed(home_));
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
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
        ASSERT_TRUE(db_.WriteProgramSettings());
        WriteTerminals(home_);
        ASSERT_TRUE(test::SetDatabaseMode(home_));
        {
            // Updates off (the till's downloads would mix with the replies); banquet switch on.
            QFile settings(home_.File(QStringLiteral("Brenvault.sys")));
            ASSERT_TRUE(settings.open(QIODevice::ReadWrite));
            ASSERT_TRUE(settings.seek(offsetof(SystemSettingsStruct, UpdateSwitch)));
            ASSERT_EQ(settings.write(QByteArray(2, '\0')), 2);
            ASSERT_TRUE(settings.seek(offsetof(SystemSettingsStruct, SiteSwitches)));
            const qint32 switches = 1 << 10;
            ASSERT_EQ(settings.write(reinterpret_cast<const char*>(&switches), 4), 4);
        }
        ASSERT_TRUE(test::StartProgramUntil(program_, home_, [](const QString& o) { return o.contains(QLatin1String("running")); },
                                            out_))
            << out_.toStdString();
        SeedSite();
        if (HasFatalFailure())
            return;
        module_ = std::make_unique<EcmSimModule>(3007);
        ASSERT_TRUE(module_->Connect(ecmPort_)) << Output();
        module_->Register();
        ASSERT_TRUE(test::WaitUntil([&] { return !module_->Frames.isEmpty(); }, std::chrono::seconds(5)));
        module_->DeviceUp(7);
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    }

    // Location 3 (row 10) with banquet till 8 and till 7, whose row was deleted while the terminal
    // file still holds it as a banquet terminal; sessions Lunch and Dinner; two occasion types; layout 5 "Hall" of 1 x 2 pages used at dinner, with a table
    // on each page; reservation 77 on Christmas Eve; options 502 and 501.
    void SeedSite()
    {
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription) values (10, 3, 'Hall', 'Function Hall')");
        Run("insert into tblTill (ID, LogicalID, Description, LocationID, TerminalTypeID, IsDeleted) values "
            "(1, 7, 'Hall-1', 10, 3, 'Y'), (2, 8, 'Hall-2', 10, 14, 'N')");
        Run("insert into tblSession (ID, LogicalID, Description, StartTime, EndTime) values "
            "(1, 1, 'Lunch', '1899-12-30 11:00:00.000', '1899-12-30 15:00:00.000'), "
            "(2, 2, 'Dinner', '1899-12-30 17:00:00.000', '1899-12-30 23:00:00.000')");
        Run("insert into tblOccasionType (ID, LogicalID, Description) values (1, 1, 'Wedding'), "
            "(2, 2, 'Birthday party of the year')");
        Run("insert into tblLayout (ID, LogicalID, Description, rows, Columns) values (1, 5, 'Hall', 1, 2)");
        Run("insert into tblLayoutItem (LayoutID, LogicalID, XPosition, YPosition, TableType, Description, Covers, "
            "TableNumber) values (1, 1, 500, 100, 2, 'T11', 4, 11), (1, 2, 100, 50, 8, 'T12', 2, 12)");
        Run("insert into tblLocationSessionLayout (LocationID, SessionID, LayoutID, Notes, HasCriticalNotes) values "
            "(10, 2, 1, 'Band at nine', 'Y')");
        Run("insert into tblReservation (LogicalID, LocationLogicalID, OccasionTypeLogicalID, LayoutItemLogicalID, "
            "TableNumber, PatronName, PatronContactNumber, ReservationDate, Covers, Deposit, State, WaitingTimeStamp, Notes, "
            "CreatedByClerkLogicalID, ServedSeatedByClerkLogicalID) values (77, 3, 0, 1, 11, 'Pat O''Brien', '5551234', "
            "'2026-12-24 19:30:00.000', 4, 12.5, 1, '2026-12-20 10:15:00.000', '   ', 21, 22)");
        Run("insert into tblSystemOption (ID, Value) values (502, '1'), (501, '2')");
    }

    std::string Output()
    {
        out_ += QString::fromLocal8Bit(program_.readAll());
        return out_.toStdString();
    }

    // The banquet messages (type 4) that reached till 7 from `from` on.
    QList<QByteArray> Replies(qsizetype from) const
    {
        QList<QByteArray> out;
        for (auto i = from; i < module_->Frames.size(); ++i)
            if (module_->Frames[i].TillID == 7 && module_->Frames[i].Payload.startsWith('\x04'))
                out << module_->Frames[i].Payload;
        return out;
    }
    // Sends and collects the replies: at least `count` of them, then quiet for a moment.
    QList<QByteArray> Ask(const QByteArray& message, int count)
    {
        const auto before = module_->Frames.size();
        module_->SendMessage(7, message);
        test::WaitUntil([&] { return Replies(before).size() >= count; }, std::chrono::seconds(10));
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(400));
        return Replies(before);
    }
    bool Logged(const QString& text)
    {
        return test::WaitUntil([&] { return QString::fromStdString(Output()).contains(text); }, std::chrono::seconds(5));
    }

    test::TempHome home_;
    test::ProgramSiteDatabase db_{QStringLiteral("banquet_seed")};
    QProcess program_;
    QString out_;
    quint16 ecmPort_ = 0;
    std::unique_ptr<EcmSimModule> module_;
};

QByteArray Row20(int code, int id, const QByteArray& text) { return B({4, code}) + W(id) + T(text, 16); }

TEST_P(BanquetProgram, ATerminalBootsAsksBooksAndWritesNotes)
{
    StartSite();
    if (HasFatalFailure() || IsSkipped())
        return;

    // Boot notice (type 192): sessions, locations, occasion types (with "<None>"), then the sync
    // request, in that order; its till row comes back as a banquet till.
    QByteArray boot(12, '\0');
    boot[0] = char(0xC0);
    boot[1] = 0x2C;
    boot[2] = 0x01;
    boot[8] = 14; // the terminal type it reports
    const QList<QByteArray> lists = Ask(boot, 10);
    const QList<QByteArray> expected{
        B({4, 5, 0, 0}), Row20(5, 1, "Lunch"), Row20(5, 2, "Dinner"),
        B({4, 7, 0, 0}), Row20(7, 3, "Function Hall"),
        B({4, 8, 0, 0}), B({4, 8, 0xFF, 0xFF}) + QByteArray("<None>") + QByteArray(10, '\0'), Row20(8, 1, "Wedding"),
        Row20(8, 2, "Birthday party o"),
        B({4, 18})};
    EXPECT_EQ(lists, expected) << Output();
    EXPECT_TRUE(test::WaitUntil([&] {
        return Value("select TerminalTypeID from tblTill where LogicalID = 7").toInt() == 14;
    })) << Output();
    EXPECT_EQ(Value("select IsDeleted from tblTill where LogicalID = 7").toString(), QStringLiteral("N"));

    // Code 9 for dinner on 24 December 2026 at location 3: the layout, its first page's table
    // (X 100 doubled), then the layout's notes.
    const QByteArray dinner = W(2) + W(3) + B({24, 12, 26});
    const QByteArray notes = B({4, 24, 1, 0}) + T("Band at nine", 250);
    const QByteArray table12 = B({4, 10}) + W(5) + W(2) + T("T12", 16) + W(12) + W(200) + W(100) + B({2, 62, 62, 0}) + W(0) +
                               B({1, 1, 1});
    EXPECT_EQ(Ask(B({4, 9}) + dinner, 3),
              (QList<QByteArray>{B({4, 9}) + W(5) + T("Hall", 16) + B({1, 2}), table12, notes}));

    struct Case {
        const char* what;
        QByteArray request;
        QList<QByteArray> replies;
    };
    const QByteArray reservation = B({4, 11}) + W(3) + W(2) + L(77) + T("Pat O'Brien", 32) + T("5551234", 10) +
                                   B({24, 12, 26, 19, 30}) + W(0xFFFF) + W(1) + W(11) + B({4}) + L(1250) + B({1, 10, 15, 0}) +
                                   W(21) + W(22);
    const Case cases[] = {
        {"page 2 of the 1 x 2 layout: X 500 sent as 180", B({4, 10}) + W(5) + B({1, 2}),
         {B({4, 10}) + W(5) + W(1) + T("T11", 16) + W(11) + W(180) + W(200) + B({4, 85, 62, 0}) + W(0) + B({0, 1, 2})}},
        {"reservations of the dinner", B({4, 11}) + dinner, {reservation}},
        {"a blank note goes as zeros", B({4, 12}) + L(77), {B({4, 12}) + L(77) + QByteArray(240, '\0')}},
        {"options", B({4, 17}), {B({4, 17, 2, 30}), B({4, 17, 3, 1}), B({4, 17, 4, 3})}},
        {"poll", B({4, 20}), {B({4, 20})}},
        {"layout in use at 20:00", B({4, 22, 24, 12, 26, 20, 0}) + W(3), {B({4, 22, 1})}},
        {"no layout at lunch", B({4, 22, 24, 12, 26, 12, 0}) + W(3), {B({4, 22, 0})}},
        {"notes of the layout in view", B({4, 24}), {notes}},
        {"reservations at 20:00", B({4, 16, 24, 12, 26, 20, 0}) + W(3), {reservation}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ask(c.request, int(c.replies.size())), c.replies) << c.what << "\n" << Output();

    // Code 13: a new booking the terminal numbered above 400000000 at table 12 (no item given):
    // answered with the stored number, kept with the quote in the name and the deposit.
    QByteArray booking = B({4, 13}) + L(400000001) + T("Ann", 16) + T("O'Neil", 16) + T("555", 10) + W(3) +
                         B({24, 12, 26, 20, 15}) + W(0xFFFF) + W(0) + W(12) + B({6}) + L(1250) + B({1, 0, 0, 0}) + W(21) + W(0);
    ASSERT_EQ(booking.size(), 74);
    const QList<QByteArray> booked = Ask(booking, 1);
    ASSERT_FALSE(booked.isEmpty()) << Output();
    EXPECT_EQ(booked.first(), B({4, 15}) + L(400000001) + L(78));
    EXPECT_EQ(Value("select PatronName from tblReservation where LogicalID = 78").toString(), QStringLiteral("Ann O'Neil"));
    EXPECT_EQ(Value("select LayoutItemLogicalID from tblReservation where LogicalID = 78").toInt(), 2);
    EXPECT_DOUBLE_EQ(Value("select Deposit from tblReservation where LogicalID = 78").toDouble(), 12.5);
    EXPECT_EQ(Value("select OccasionTypeLogicalID from tblReservation where LogicalID = 78").toInt(), 0);
    // Its push reached this terminal at once (its view is set by code 9): the reservation's row.
    EXPECT_TRUE(test::WaitUntil([&] {
        for (const QByteArray& r : Replies(0))
            if (r.startsWith(B({4, 11})) && r.mid(6, 4) == L(78))
                return true;
        return false;
    })) << Output();
    EXPECT_TRUE(test::WaitUntil([&] { return Value("select count(*) from tblBanquetUpdate where TerminalID = 7").toInt() == 0; })) << Output();

    // Code 21: a note with a quote; a queued change of the occasion types goes out with it.
    Run("insert into tblBanquetUpdate (TerminalID, UpdateTypeID, IDList, State) values (7, 30, '', 1)");
    const QList<QByteArray> pushed = Ask(B({4, 21}) + L(77) + QByteArray("  Vegan menu, Pat's friend  ") + B({0}), 5);
    EXPECT_EQ(Value("select Notes from tblReservation where LogicalID = 77").toString(), QStringLiteral("Vegan menu, Pat's friend"));
    EXPECT_TRUE(pushed.contains(B({4, 8, 0, 0}))) << Output();
    QByteArray noted = reservation;
    noted[71] = 1; // HasNotes
    EXPECT_TRUE(pushed.contains(noted)) << Output();

    // Refused: too short for its code, a month 13; no reply, a logged line, the program goes on.
    EXPECT_TRUE(Ask(B({4, 11, 0, 2, 0}), 0).isEmpty());
    EXPECT_TRUE(Logged(QStringLiteral("(code 11) refused: 5 bytes, the request takes 9"))) << Output();
    EXPECT_TRUE(Ask(B({4, 11}) + W(2) + W(3) + B({24, 13, 26}), 0).isEmpty());
    EXPECT_TRUE(Logged(QStringLiteral("no such date: day 24, month 13"))) << Output();
    EXPECT_EQ(Ask(B({4, 20}), 1), QList<QByteArray>{B({4, 20})});

    program_.terminate();
    ASSERT_TRUE(program_.waitForFinished(10000));
    EXPECT_EQ(program_.exitCode(), 0) << Output();
}

INSTANTIATE_TEST_SUITE_P(Engines, BanquetProgram, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });

} // namespace
