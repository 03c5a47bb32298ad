// The terminals page of the location manager on both engines: which tills are listed, the modes
// set on a selection with their terminal updates, the swap (all or nothing), the module
// libraries' editors behind the cells, and the rights a delete needs.

#include "dialogs_fixture.h"

#include "core/activity_log.h"
#include "dialogs/terminal_dialogs.h"
#include "dialogs/venue/terminal_tab.h"
#include "framework/library_manager.h"
#include "platform/program_folder.h"
#include "ui/access_rights.h"
#include "ui/small_dialogs.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>

namespace bv::test {
namespace {

class Terminals : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblDepartment (ID, LogicalID, Description) values (1, 1, 'Bar')");
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID, MasterTillID, MasterTillLogicalID) values "
            "(10, 10, 'Bar1', 'Main bar', 1, 21, 6), (11, 11, 'Deck', 'Deck', 1, 22, 7)");
        Run("insert into tblTerminalType (ID, Description) values (1, 'Keyboard'), (2, 'Kitchen')");
        // Tills 1 to 5 are the system's own; 9 is deleted; 8 has no keypad.
        Run("insert into tblTill (ID, LogicalID, LocationID, Description, TerminalTypeID, KeypadID, DrawerModeID, IsDeleted) values "
            "(11, 1, 10, 'One', 1, 0, 0, 'N'), (12, 2, 10, 'Two', 1, 0, 0, 'N'), (15, 5, 10, 'Five', 1, 0, 0, 'N'), "
            "(21, 6, 10, 'Six', 1, 4, 1, 'N'), (22, 7, 11, 'Seven', 1, 4, 3, 'N'), (23, 8, 11, 'Eight', 1, 0, 0, 'N'), "
            "(24, 9, 11, 'Nine', 1, 0, 0, 'Y')");
        // Till 6's kitchen port prints on till 7, till 7's on till 6.
        Run("insert into tblTillPort (TillID, ListPosition, PortNumber, PortTypeID) values (21, 0, 4, ?), (22, 0, 4, ?)",
            {(3 << 16) | 7, (3 << 16) | 6});
        Run("insert into tblKeypad (ID, LogicalID, Description) values (4, 4, 'Bar keys')");
        Run("insert into tblClerk (LogicalID, FullName) values (7, 'Sam')");
    }
    void TearDown() override
    {
        SetLogonRights(std::nullopt);
        tab_.reset();
        DialogsTest::TearDown();
    }
    TddTillDevExQuantumTab& Tab()
    {
        if (!tab_) {
            tab_ = std::make_unique<TddTillDevExQuantumTab>();
            tab_->InitializeSystemClerk(7, false);
            tab_->ExecuteReloadData();
        }
        return *tab_;
    }
    int Column(const QString& name)
    {
        for (int c = 0; c < 40; ++c)
            if (Tab().GridDirector->FieldNameByIndex(c) == name)
                return c;
        return -1;
    }
    int Row(int logicalID) { return RowOf(Tab(), Column("TillLogicalID"), QString::number(logicalID)); }
    int Kind(int tillID, int kind) { return Count("tblTillUpdate", "TillID = ? and UpdateTypeID = ?", {tillID, kind}); }
    std::unique_ptr<TddTillDevExQuantumTab> tab_;
};

TEST_P(Terminals, TheSystemsOwnAndDeletedTillsAreNeverListedAndModesShowTheirTexts)
{
    QStringList listed;
    for (int row = 0; row < Tab().GetRecordCount(); ++row)
        listed << Tab().PopulateGridRow(row, Column("TillLogicalID")).toString();
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"6", "7", "8"}));
    const struct {
        int logicalID;
        const char* drawer;
    } cases[] = {{6, "Active when open"}, {7, "Active when closed"}, {8, "Off"}};
    for (const auto& c : cases)
        EXPECT_EQ(Tab().PopulateGridRow(Row(c.logicalID), Column("TillDrawer")).toString(), c.drawer) << c.logicalID;
    EXPECT_EQ(DrawerModeText(dmNone), "") << "no text for a drawer mode of none";
    EXPECT_EQ(Tab().PopulateGridRow(Row(6), Column("TillKeypad")).toString(), "Bar keys");
    EXPECT_EQ(Tab().PopulateGridRow(Row(6), Column("TillDepartment")).toString(), "Bar");
    EXPECT_EQ(Tab().PopulateGridRow(Row(6), Column("TillOnline")).toString(), "Offline");
    Grab(Tab().Frm, QStringLiteral("terminal_tab"));
}

TEST_P(Terminals, AModeSetOnTheSelectionIsStoredWithOneTerminalUpdateEachOrNotAtAll)
{
    // Cancelled: nothing changes.
    SelectRows(Tab(), {Row(6), Row(7), Row(8)});
    messages_->Answer(IDCANCEL);
    QTest::mouseClick(Tab().Frm->lblDTAuto, Qt::LeftButton);
    EXPECT_EQ(Count("tblTill", "DrawerModeID = 3"), 1);
    EXPECT_EQ(Count("tblTillUpdate"), 0);
    const QStringList asked = TakeMessages();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "Are you sure you would like to turn the drawer detection for selected terminals to 'active when closed'?");

    SelectRows(Tab(), {Row(6), Row(7), Row(8)});
    QTest::mouseClick(Tab().Frm->lblDTAuto, Qt::LeftButton);
    EXPECT_EQ(Count("tblTill", "DrawerModeID = 3 and ID in (21, 22, 23)"), 3);
    for (int id : {21, 22, 23})
        EXPECT_EQ(Kind(id, 8), 1) << id;
    EXPECT_EQ(Count("tblTillUpdate"), 3);

    // Kitchen and sleep modes the same way; a till left out keeps its mode.
    SelectRows(Tab(), {Row(7)});
    QTest::mouseClick(Tab().Frm->lblKMAuto, Qt::LeftButton);
    SelectRows(Tab(), {Row(7)});
    QTest::mouseClick(Tab().Frm->lblSMOn, Qt::LeftButton);
    EXPECT_EQ(Scalar("select KitchenModeID from tblTill where ID = 22").toInt(), 2);
    EXPECT_EQ(Scalar("select SleepModeID from tblTill where ID = 22").toInt(), 1);
    EXPECT_EQ(Count("tblTill", "KitchenModeID <> 0 or SleepModeID <> 0"), 1);
}

TEST_P(Terminals, ASwapExchangesIdentitiesPortsAndMasterTillsOrLeavesBothUnchanged)
{
    Tab();
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmTillSwap>(w);
        if (!f)
            return false;
        Grab(f, QStringLiteral("terminal_swap"));
        f->cmbTerminalA->setCurrentIndex(f->cmbTerminalA->findData(21));
        f->cmbTerminalB->setCurrentIndex(f->cmbTerminalB->findData(22));
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    QTest::mouseClick(Tab().Frm->lblSwap, Qt::LeftButton);
    EXPECT_EQ(Scalar("select LogicalID from tblTill where ID = 21").toInt(), 7);
    EXPECT_EQ(Scalar("select LogicalID from tblTill where ID = 22").toInt(), 6);
    EXPECT_EQ(Scalar("select MasterTillID from tblLocation where ID = 10").toInt(), 22);
    EXPECT_EQ(Scalar("select MasterTillID from tblLocation where ID = 11").toInt(), 21);
    // Each port still prints on the same physical till, now under its new number.
    EXPECT_EQ(Scalar("select PortTypeID from tblTillPort where TillID = 21").toInt(), (3 << 16) | 6);
    EXPECT_EQ(Scalar("select PortTypeID from tblTillPort where TillID = 22").toInt(), (3 << 16) | 7);
    EXPECT_EQ(Kind(21, 19), 1);
    EXPECT_EQ(Kind(22, 19), 1);

    // The second till's save fails: neither till, port nor location changes.
    if (IsPg()) {
        Run("create function fail_second_till() returns trigger language plpgsql as "
            "'begin if new.ID = 22 then raise exception ''injected''; end if; return new; end'");
        Run("create trigger fail_second_till before update on tblTill for each row execute function fail_second_till()");
    } else {
        Run("create trigger fail_second_till before update on tblTill when new.ID = 22 begin select raise(abort, 'injected'); end");
    }
    ASSERT_FALSE(RunQuery(Db(), "test", {"update tblTill set Description = 'x' where ID = 22"}, {})->IsSuccessful()) << "the failure is in place";
    TTill a, b;
    a.ID = 21;
    b.ID = 22;
    for (TTill* t : {&a, &b}) {
        t->Load();
        t->ActivateSubjects(true, true);
    }
    EXPECT_FALSE(TddTillDevExQuantumTab::SwapTills(a, b));
    EXPECT_EQ(Scalar("select LogicalID from tblTill where ID = 21").toInt(), 7);
    EXPECT_EQ(Scalar("select LogicalID from tblTill where ID = 22").toInt(), 6);
    EXPECT_EQ(Scalar("select MasterTillID from tblLocation where ID = 10").toInt(), 22);
    EXPECT_EQ(Scalar("select PortTypeID from tblTillPort where TillID = 21").toInt(), (3 << 16) | 6);
    EXPECT_EQ(Count("tblTillUpdate", "UpdateTypeID = 19"), 2);
}

TEST_P(Terminals, TheCellsAndModifyOpenTheModuleLibrariesEditors)
{
    const QString log = home_.File("modules.log");
    qputenv("BV_MODULE_LOG", QFile::encodeName(log));
    qputenv("BV_QUORREL_LOG", QFile::encodeName(log));
    for (const char* name : {"Quorrel.so", "Brackwen.so", "Pelbrisk.so"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_QUORREL_TEST), QDir(ProgramFolder()).filePath(QString::fromLatin1(name))));
    const int clerkID = Scalar("select ID from tblClerk where LogicalID = 7").toInt();

    // A till without a keypad only says so.
    SelectRows(Tab(), {Row(8)});
    Tab().GridDirector->FieldByName("TillKeypad")->ButtonClick(nullptr, 0);
    EXPECT_EQ(TakeMessages(), (QStringList{"No keypad assigned to terminal"}));

    SelectRows(Tab(), {Row(6)});
    Tab().ExecuteModifyItem();
    SelectRows(Tab(), {Row(6)});
    Tab().GridDirector->FieldByName("TillKeypad")->ButtonClick(nullptr, 0);
    SelectRows(Tab(), {Row(6)});
    Tab().GridDirector->FieldByName("TillLocation")->ButtonClick(nullptr, 0);
    ReleaseModuleLaunchers();
    qunsetenv("BV_MODULE_LOG");
    qunsetenv("BV_QUORREL_LOG");
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList calls = QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(calls.size(), 3) << calls.join('|').toStdString();
    EXPECT_EQ(calls[0].section(' ', 0, 3), "till 1 21 7") << "a window, the till, the clerk's number";
    EXPECT_EQ(calls[1].section(' ', 0, 4), "keypad 1 4 0 0") << "a window, the keypad, 0, no organisation";
    EXPECT_EQ(calls[2].section(' ', 0, 2), QStringLiteral("1 10 %1").arg(clerkID)) << "a window, the location, the clerk";
    EXPECT_TRUE(TakeMessages().isEmpty());
}

TEST_P(Terminals, DeletingNeedsFullTerminalRightsAndARefusalIsJournaled)
{
    TAccessRights rights{};
    rights.fill(aaFull);
    rights[std::size_t(MapAccessArea(3))] = aaViewOnly;
    SetLogonRights(rights);
    SelectRows(Tab(), {Row(8)});
    Tab().ExecuteDeleteItem();
    EXPECT_EQ(Count("tblTill", "ID = 23 and IsDeleted = 'N'"), 1);
    const QStringList shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("deleting terminals")) << shown[0].toStdString();
    bool journaled = false;
    {
        std::lock_guard lock(ActivityWindowQueue().Mutex());
        for (const ZAD_Struct& line : ActivityWindowQueue().Lines())
            journaled = journaled || line.Text.contains("deleting terminals");
    }
    EXPECT_TRUE(journaled);

    rights[std::size_t(MapAccessArea(3))] = aaFull;
    SetLogonRights(rights);
    SelectRows(Tab(), {Row(8)});
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmDeleteObjectDevExQuantum>(w);
        if (!f)
            return false;
        f->btnDeleteAll->click();
        return true;
    }});
    Tab().ExecuteDeleteItem();
    EXPECT_EQ(Count("tblTill", "ID = 23 and IsDeleted = 'N'"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, Terminals, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
