// Locations: the page of the location manager (the editor library, copies, refusals) and the data
// copy wizard, on both engines.

#include "dialogs_fixture.h"

#include "dialogs/location_copy_wizard.h"
#include "dialogs/location_tab.h"
#include "framework/library_manager.h"
#include "platform/program_folder.h"
#include "ui/small_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

namespace bv::test {
namespace {

class Locations : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblOrganization (ID, Description) values (1, 'North')");
        Run("insert into tblDepartment (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Bar', 1)");
        Run("insert into tblPriceLevel (ID, Description) values (1, 'Standard'), (2, 'Happy hour')");
        // Beside the transit (1) and external (2) locations of the schema: a bar with lists and a
        // till, and a kiosk.
        Run("update tblLocation set DepartmentID = 1 where ID in (1, 2)");
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID, DefaultPriceLevelID, IdleText) values "
            "(10, 10, 'Bar1', 'Main bar', 1, 1, 'Welcome'), (11, 11, 'Kiosk', 'Kiosk', 1, 1, 'Hi')");
        Run("insert into tblLocationPriceLevel (LocationID, PriceLevelID) values (10, 1), (10, 2), (11, 1)");
        Run("insert into tblLocationRule (LocationID, RuleID) values (10, 3)");
        Run("insert into tblLocationKeypad (LocationID, KeypadID) values (10, 4)");
        Run("insert into tblTill (LogicalID, LocationID, Description) values (7, 10, 'Till 7')");
        Run("insert into tblClerk (LogicalID, FullName) values (7, 'Sam')");
    }
    TddLocationDevExQuantumTab& Tab()
    {
        if (!tab_) {
            tab_ = std::make_unique<TddLocationDevExQuantumTab>();
            tab_->InitializeSystemClerk(7, false);
            tab_->ExecuteReloadData();
        }
        return *tab_;
    }
    QStringList Codes()
    {
        QStringList codes;
        for (int row = 0; row < Tab().GetRecordCount(); ++row)
            codes << Tab().PopulateGridRow(row, 1).toString();
        codes.sort();
        return codes;
    }
    std::unique_ptr<TddLocationDevExQuantumTab> tab_;
};

TEST_P(Locations, TheTransitAndExternalLocationsAreNeverListed)
{
    EXPECT_EQ(Codes(), (QStringList{"Bar1", "Kiosk"}));
}

TEST_P(Locations, AddAndModifyHandTheLocationToTheEditorLibrary)
{
    const QString log = home_.File("quorrel.log");
    qputenv("BV_QUORREL_LOG", QFile::encodeName(log));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_QUORREL_TEST), QDir(ProgramFolder()).filePath(QStringLiteral("Quorrel.so"))));
    Tab().ExecuteAddItem();
    SelectRows(Tab(), {RowOf(Tab(), 1, "Kiosk")});
    Tab().ExecuteModifyItem();
    ReleaseModuleLaunchers();
    qunsetenv("BV_QUORREL_LOG");
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList calls = QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].section(' ', 0, 2), "1 0 7") << "a window, a new location, the clerk";
    EXPECT_EQ(calls[1].section(' ', 0, 2), "1 11 7");
}

TEST_P(Locations, AMissingEditorLibraryShowsItsMessageAndTheListReloads)
{
    Tab();
    Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID) values (12, 12, 'Deck', 'Deck', 1)");
    Tab().ExecuteAddItem();
    EXPECT_TRUE(TakeMessages().join('\n').contains("Could not find Quorrel")) << LogLines().join('\n').toStdString();
    EXPECT_EQ(Codes(), (QStringList{"Bar1", "Deck", "Kiosk"}));
}

TEST_P(Locations, ACopyIsStoredWithItsListsButNotItsKeypadsUnderANewNumber)
{
    for (int copy = 0; copy < 2; ++copy) {
        SelectRows(Tab(), {RowOf(Tab(), 1, "Bar1")});
        Tab().ExecuteCopyItem();
    }
    EXPECT_EQ(Count("tblLocation", "Description = 'Copy of Bar1'"), 2);
    EXPECT_EQ(Count("tblLocation", "Description = 'Copy of Bar1'"),
              Scalar("select count(distinct LogicalID) from tblLocation where Description = 'Copy of Bar1'").toInt());
    const int id = Scalar("select min(ID) from tblLocation where Description = 'Copy of Bar1'").toInt();
    EXPECT_EQ(Count("tblLocationPriceLevel", "LocationID = ?", {id}), 2);
    EXPECT_EQ(Count("tblLocationRule", "LocationID = ?", {id}), 1);
    EXPECT_EQ(Count("tblLocationKeypad", "LocationID = ?", {id}), 0);
    EXPECT_EQ(Count("tblLocationPriceLevel", "LocationID = 10"), 2) << "the source keeps its own";
    EXPECT_EQ(Tab().GetRecordCount(), 4);
}

TEST_P(Locations, ACopyThatCannotBeStoredLeavesNoHalfCopy)
{
    // The copy's rules cannot be written.
    if (IsPg()) {
        Run("CREATE FUNCTION fail_rule() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'disk full'; END $$ LANGUAGE plpgsql");
        Run("CREATE TRIGGER trFailRule BEFORE INSERT ON tblLocationRule FOR EACH ROW EXECUTE FUNCTION fail_rule()");
    } else {
        Run("CREATE TRIGGER trFailRule BEFORE INSERT ON tblLocationRule BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }
    SelectRows(Tab(), {RowOf(Tab(), 1, "Bar1")});
    Tab().ExecuteCopyItem();
    Run("DROP TRIGGER trFailRule" + QString(IsPg() ? " ON tblLocationRule" : ""));
    EXPECT_EQ(Count("tblLocation", "Description like 'Copy of%'"), 0);
    EXPECT_EQ(Count("tblLocationPriceLevel"), 3);
    EXPECT_TRUE(TakeMessages().join('\n').contains("was not copied"));
    EXPECT_EQ(Codes(), (QStringList{"Bar1", "Kiosk"}));
}

TEST_P(Locations, ALocationWithATerminalIsNotDeleted)
{
    SelectRows(Tab(), {RowOf(Tab(), 1, "Bar1"), RowOf(Tab(), 1, "Kiosk")});
    DriveModals({[](QWidget* w) {
        auto* f = Modal<TfrmDeleteObjectDevExQuantum>(w);
        if (!f)
            return false;
        f->btnDeleteAll->click();
        return true;
    }});
    Tab().ExecuteDeleteItem();
    EXPECT_EQ(TakeMessages(), QStringList{"Location \"Main bar\" is assigned to a terminal and cannot be deleted."});
    EXPECT_EQ(Scalar("select IsDeleted from tblLocation where ID = 10").toString(), "N");
    EXPECT_EQ(Scalar("select IsDeleted from tblLocation where ID = 11").toString(), "Y");
}

TEST_P(Locations, TheDataCopyWritesTheTickedDataIntoTheSelectedLocations)
{
    TddLocationDetailsCopyWizard wizard(nullptr, false);
    TClerk none;
    wizard.InitializeSystemClerk(&none);
    Grab(wizard.Frm, QStringLiteral("location_data_copy"));
    ASSERT_EQ(wizard.Rows.size(), 2u);
    auto& f = *wizard.Frm;

    f.chkDefaultPriceLevel->setChecked(true);
    EXPECT_FALSE(wizard.OnNextDetails());
    EXPECT_EQ(TakeMessages(), QStringList{"Please select a price level to copy."});

    // Nothing selected: nothing saved, and the wizard still finishes.
    f.cmbPriceLevel->setCurrentIndex(f.cmbPriceLevel->findData(2));
    EXPECT_TRUE(wizard.OnNextDetails());
    EXPECT_TRUE(wizard.FormFinishClick());
    EXPECT_EQ(Scalar("select IdleText from tblLocation where ID = 11").toString(), "Hi");

    // The source's texts come into the memos; only the ticked ones are copied.
    f.cmbLocation->setCurrentIndex(f.cmbLocation->findData(10));
    EXPECT_EQ(f.mmoIdle->toPlainText(), "Welcome");
    f.chkIdle->setChecked(true);
    f.chkHeader->setChecked(true);
    f.mmoHeader->setPlainText(QStringLiteral("Thanks"));
    f.cmbPriceLevel->setCurrentIndex(f.cmbPriceLevel->findData(2));
    wizard.SelectAll(true);
    EXPECT_TRUE(wizard.FormFinishClick());
    EXPECT_EQ(Scalar("select IdleText || '/' || HeaderText || '/' || DefaultPriceLevelID from tblLocation where ID = 11").toString(),
              "Welcome/Thanks/1") << "the kiosk has no happy hour: its default stays";
    EXPECT_EQ(Scalar("select DefaultPriceLevelID from tblLocation where ID = 10").toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, Locations, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
