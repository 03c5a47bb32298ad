// The terminal manager in database mode on both engines, with the data-access module beside the
// program: the terminals it lists, and the till-update rows its Apply adds and removes.

#include "app/ui_seams.h"
#include "core/data_files.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/settings_record.h"
#include "framework/application_manager.h"
#include "framework/message_manager.h"
#include "objects/venue/object_caches.h"
#include "platform/message_service.h"
#include "program_engine.h"
#include "setup/frm_update.h"
#include "setup/setup_module.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace bv {
namespace {

class TillsDatabaseProgram : public test::ProgramEngineTest {
protected:
    void SetUp() override
    {
        ProgramEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_SARNVELD), home_.File(QStringLiteral("Sarnveld.so"))));
        Run("insert into tblOrganization (ID, Description) values (1, 'Stadium')");
        Run("insert into tblOrganization (ID, Description) values (2, 'Other club')");
        Run("insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Bars', 1)");
        Run("insert into tblDepartment (ID, Description, OrganizationID) values (2, 'Club bars', 2)");
        Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (101, 101, 'North bar', 1)");
        Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (102, 102, 'Club bar', 2)");
        // Terminal 5 is one of the first ten, 24 belongs to the other organisation, 22 runs the wrong code.
        for (const auto& [till, location] : {std::pair{5, 101}, {21, 101}, {22, 101}, {23, 101}, {24, 102}})
            Run(QStringLiteral("insert into tblTill (ID, LogicalID, Description, LocationID, TerminalTypeID) values (%1, %1, 'Till %1', %2, 1)")
                    .arg(till)
                    .arg(location));
        Run("update tblTill set Version = 500, RAMVersion = 510 where LogicalID = 22");
        for (int till : {5, 21, 24})
            Run(QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, IDList, Priority) values (%1, 9, '', 0)").arg(till));
    }
    int Count(const QString& where)
    {
        return Value(QStringLiteral("select count(*) from tblTillUpdate where ") + where).toInt();
    }

    // The program in database mode (site type 2: organisation 1 only) with its window and a clerk.
    void InProgram(const std::function<void(TfrmMain&)>& work)
    {
        OpenSettingsFiles();
        SystemSettings().DataMode = 1;
        SystemSettings().SiteType = 2;
        OpenMasterTables();
        {
            std::vector<std::unique_ptr<TModule>> joining;
            joining.push_back(UserInterfaceModule());
            joining.push_back(SetupModule());
            TProgram program(std::move(joining));
            program.Start();
            TShellSeams seams = program.Seams();
            TfrmMain window(seams);
            TShellRunner runner(window, seams);
            runner.FormCreate();
            window.LogonClerk();
            // The program's notices reach the test's scripted boxes.
            if (AppMgr)
                AppMgr->MessageManager().SetDisplay(std::make_shared<PlatformMessageDisplay>());
            work(window);
            runner.FormDestroy();
        }
        ShutdownCore();
    }
    static TfrmUpdate* Open(TfrmMain& window)
    {
        window.MenuItem(QStringLiteral("UpdateManager12"))->trigger();
        return window.findChild<TfrmUpdate*>(QStringLiteral("TfrmUpdate"));
    }
    static int RowOf(const std::vector<UpdateData>& rows, int till)
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].TerminalID == till)
                return int(i);
        return -1;
    }
};

TEST_P(TillsDatabaseProgram, ListsAndUpdateRowsByKind)
{
    InProgram([&](TfrmMain& window) {
        TfrmUpdate* f = Open(window);
        ASSERT_NE(f, nullptr) << "Edit > Terminal manager opens the manager";
        std::vector<int> listed;
        for (const UpdateData& r : f->TerminalRows)
            listed.push_back(r.TerminalID);
        EXPECT_EQ(listed, (std::vector<int>{21, 22, 23})) << "terminals 1-10 and the other organisation are not listed";
        EXPECT_EQ(f->TerminalRows[0].LocationName, QStringLiteral("North bar"));
        EXPECT_EQ(f->TerminalRows[0].DepartmentName, QStringLiteral("Bars"));
        ASSERT_EQ(f->CodeMismatchRows.size(), 1u);
        EXPECT_EQ(f->CodeMismatchRows[0].TerminalID, 22);

        // "Full update" with "Priority Send" on two rows.
        f->ggTill->clearSelection(); // the first row is chosen at opening
        TfrmUpdate::SetRowSelected(f->ggTill, RowOf(f->TerminalRows, 21), true);
        TfrmUpdate::SetRowSelected(f->ggTill, RowOf(f->TerminalRows, 23), true);
        f->UpdateKindCheckBox(TfrmUpdate::kFull)->click();
        f->UpdateKindCheckBox(TfrmUpdate::kPriority)->click();
        f->UpdateKindCheckBox(TfrmUpdate::kTax)->click(); // disabled while "Full update" is on
        EXPECT_EQ(f->ggTill->item(0, 6)->text(), QStringLiteral("Priority Send, Full update"));
        // The mismatch mark and a reset mark.
        TfrmUpdate::SetRowSelected(f->ggFM, 0, true);
        ScriptedMessageService* boxes = boxes_.get();
        boxes->Answer(IDYES);
        QTest::mouseClick(f->btnUpgrade, Qt::LeftButton);
        EXPECT_EQ(f->CodeMismatchRows[0].MismatchMark, QStringLiteral("*"));
        f->ggAllOstrelTills->clearSelection(); // the first row is chosen at opening
        TfrmUpdate::SetRowSelected(f->ggAllOstrelTills, RowOf(f->CodeUpgradeRows, 23), true);
        boxes->Answer(IDYES);
        f->chkVRAMReset->click();
        QTest::mouseClick(f->cmbApply, Qt::LeftButton);
        EXPECT_EQ(Count("UpdateTypeID = 18 and Priority = 100"), 2);
        EXPECT_EQ(Count("UpdateTypeID = 18 and TillID in (21, 23)"), 2);
        EXPECT_EQ(Count("UpdateTypeID = 2"), 0) << "other kinds are ignored while Full update is set";
        EXPECT_EQ(Count("UpdateTypeID = 1 and TillID = 22"), 1);
        EXPECT_EQ(Count("UpdateTypeID = 14 and TillID = 23"), 1);
        EXPECT_TRUE(f->CodeUpgradeRows[size_t(RowOf(f->CodeUpgradeRows, 23))].ResetMark.isEmpty())
            << "a reset is asked for once";

        // Every row with "Clear pending": each listed terminal's rows go, the others' stay.
        f->SelectRows(f->ggTill, 0, true);
        f->UpdateKindCheckBox(TfrmUpdate::kPending)->click();
        QTest::mouseClick(f->cmbApply, Qt::LeftButton);
        EXPECT_EQ(Count("TillID in (21, 22, 23)"), 0);
        EXPECT_EQ(Count("TillID = 5"), 1);
        EXPECT_EQ(Count("TillID = 24"), 1);
        f->close();
    });
}

TEST_P(TillsDatabaseProgram, ACodeUpgradeRecordsTheFileForTheTerminal)
{
    const QString code = home_.File(QStringLiteral("till.com"));
    {
        QFile file(code);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(512, 'c'));
    }
    InProgram([&](TfrmMain& window) {
        TfrmUpdate* f = Open(window);
        ASSERT_NE(f, nullptr);
        f->ggAllOstrelTills->clearSelection(); // the first row is chosen at opening
        TfrmUpdate::SetRowSelected(f->ggAllOstrelTills, RowOf(f->CodeUpgradeRows, 21), true);
        ASSERT_TRUE(f->ChooseCodeFile(code));
        boxes_->Answer(IDYES);
        f->chkVRAMUpgrade->click();
        QTest::mouseClick(f->cmbOK, Qt::LeftButton);
        EXPECT_EQ(Count("UpdateTypeID = 1 and TillID = 21"), 1);
        EXPECT_EQ(Value("select RAMFile from tblTill where LogicalID = 21").toString(), code);
    });
}

TEST_P(TillsDatabaseProgram, ClearCacheReadsTerminalsAndOrganisationsAgainFromTheDatabase)
{
    InProgram([&](TfrmMain& window) {
        TfrmUpdate* f = Open(window);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->chk_ClearCache->isVisibleTo(f));
        const auto tillName = [] {
            TTill till;
            till.LogicalID = 21;
            FindOrLoadTill(till);
            return till.Description;
        };
        const auto organisationName = [] {
            const auto organisation = FindOrLoadOrganization(1);
            return organisation ? organisation->Description : QString();
        };
        EXPECT_EQ(tillName(), QStringLiteral("Till 21"));
        EXPECT_EQ(organisationName(), QStringLiteral("Stadium"));
        Run("update tblTill set Description = 'Renamed' where LogicalID = 21");
        Run("update tblOrganization set Description = 'Arena' where ID = 1");
        ListStruct* categories = Tables().Categories;
        ASSERT_NE(categories, nullptr);
        categories->ChangeStamps[0] = categories->ChangeStamps[1] = 46000.5;

        // Apply without the box keeps what is cached.
        QTest::mouseClick(f->cmbApply, Qt::LeftButton);
        EXPECT_EQ(tillName(), QStringLiteral("Till 21"));
        EXPECT_EQ(categories->ChangeStamps[0], 46000.5);

        f->chk_ClearCache->click();
        QTest::mouseClick(f->cmbApply, Qt::LeftButton);
        EXPECT_FALSE(f->chk_ClearCache->isChecked()) << "Apply clears the box";
        EXPECT_EQ(categories->ChangeStamps[0], -1.0) << "the table is built again at its next use";
        EXPECT_EQ(categories->ChangeStamps[1], -1.0);
        EXPECT_EQ(tillName(), QStringLiteral("Renamed"));
        EXPECT_EQ(organisationName(), QStringLiteral("Arena"));
        f->close();
    });
}

INSTANTIATE_TEST_SUITE_P(Engines, TillsDatabaseProgram,
                         ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const auto& info) {
                             return std::string(info.param == TDatabaseEngine::SQLite ? "SQLite" : "PostgreSQL");
                         });

} // namespace
} // namespace bv
