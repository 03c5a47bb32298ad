// The combo wizard in the running program, file mode, with the site database on either
// engine: Products (command 4), "Combo Wizard", the pages with their defaults, Finish; the
// product list shows the new products, and the product form's OK leaves them, their rule and
// upsizes in the master files, the local store and the terminals' update flags. Cancel in
// the wizard adds nothing.

#include "app/ui_seams.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/record_defaults.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "forms/forms_module.h"
#include "forms/frm_combo_wizard.h"
#include "forms/frm_plu.h"
#include "keypad/keypad_module.h"
#include "platform/text8.h"
#include "program_engine.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "support/modal_form.h"
#include "ui/grid_director.h"
#include "ui/record_grid.h"
#include "ui/translate.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest/QTest>
#include <cstring>
#include <gtest/gtest.h>

namespace bv {
namespace {

class ComboWizardProgram : public test::ProgramEngineTest {
protected:
    void SetUp() override
    {
        test::ProgramEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenSettingsFiles();
        OpenMasterTables();
        for (int number : {10, 11}) {
            TillStruct till{};
            till.Number = quint16(number);
            till.Type = 1;
            till.LocationID = 1;
            ASSERT_TRUE(Tables().Terminals->AddRecord(&till));
        }
        ProdStruct burger;
        burger.Reset();
        burger.ID = 10;
        burger.Changed = 0;
        WriteField(burger.Name, QStringLiteral("Burger"));
        ASSERT_TRUE(Tables().Products->AddRecord(&burger));
        for (ListStruct* t : {Tables().Products, Tables().Terminals})
            ASSERT_TRUE(t->SaveToFile());
    }
    void TearDown() override
    {
        ShutdownCore();
        test::ProgramEngineTest::TearDown();
    }

    // The program's window with command 4's form driven by `drive`; `after` once it closed.
    void RunCommand4(const std::function<void(TfrmPLU&)>& drive, const std::function<void()>& after)
    {
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        joining.push_back(KeypadModule());
        joining.push_back(FormsModule());
        TProgram program(std::move(joining));
        program.Start();
        TShellSeams seams = program.Seams();
        TfrmMain window(seams);
        TShellRunner runner(window, seams);
        runner.FormCreate();
        window.LogonClerk();
        EXPECT_TRUE(test::DriveModalForm<TfrmPLU>(drive, [&] { window.LaunchDialogCommand(4, 0); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        after();
        runner.FormDestroy();
    }
    // The wizard from the form's button, walked to its summary with start 1000 and offset 10.
    static bool RunWizard(TfrmPLU& f, const std::function<void(TfrmComboWizard&)>& atSummary)
    {
        return test::DriveModalForm<TfrmComboWizard>(
            [&](TfrmComboWizard& w) {
                for (int page = 0; page < 3; ++page)
                    QTest::mouseClick(w.btnNext, Qt::LeftButton);
                ASSERT_EQ(w.pgeComboWizard->currentWidget(), w.tabPLUOptions);
                w.edtStartPLU->setValue(1000);
                w.edtPLUOffset->setValue(10);
                QTest::mouseClick(w.btnNext, Qt::LeftButton);
                ASSERT_EQ(w.pgeComboWizard->currentWidget(), w.tabSummary);
                const QByteArray folder = qgetenv("BV_GRAB_DIR");
                if (!folder.isEmpty()) {
                    w.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("frmComboWizard.png")));
                    w.pgeComboWizard->setCurrentWidget(w.tabPrimary);
                    w.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("frmComboWizard_items.png")));
                    w.pgeComboWizard->setCurrentWidget(w.tabSummary);
                }
                atSummary(w);
            },
            [&] { QTest::mouseClick(f.cxButton1, Qt::LeftButton); });
    }
    static QByteArray FileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The stored record of `id` in a keyed master-table file.
    template <class R>
    static bool StoredRecord(const ListStruct* table, quint16 id, R& record)
    {
        const QByteArray file = FileBytes(table->DataFile());
        const quint32 size = table->StoredSize();
        for (qsizetype at = ListStruct::kHeaderSize; at + size <= quint32(file.size()); at += size) {
            quint16 key;
            std::memcpy(&key, file.constData() + at, 2);
            if (key == id) {
                std::memcpy(&record, file.constData() + at, sizeof record);
                return true;
            }
        }
        return false;
    }
    static int StoreCount(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false));
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }
};

TEST_P(ComboWizardProgram, FinishedCombosAreListedAndStoredAtOK)
{
    RunCommand4(
        [&](TfrmPLU& f) {
            EXPECT_TRUE(RunWizard(f, [](TfrmComboWizard& w) {
                EXPECT_EQ(w.ProductLines().size(), 16u);
                QTest::mouseClick(w.btnNext, Qt::LeftButton); // Finish
                EXPECT_FALSE(w.isVisible());
            }));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            for (int id : {10, 1000, 1001, 1042})
                EXPECT_GE(f.ProductRow(quint16(id)), 0) << id << " in the product list";
            f.FocusProductRow(f.ProductRow(1001));
            ASSERT_NE(f.FocusedProduct(), nullptr);
            EXPECT_EQ(ReadField(f.FocusedProduct()->Name), QStringLiteral("SmlItem1Combo"));
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            EXPECT_FALSE(f.isVisible());
        },
        [&] {
            ProdStruct p;
            ASSERT_TRUE(StoredRecord(Tables().Products, 1001, p));
            EXPECT_EQ(ReadField(p.Name), QStringLiteral("SmlItem1Combo"));
            CategoryStruct c;
            ASSERT_TRUE(StoredRecord(Tables().Categories, p.Category, c));
            EXPECT_EQ(ReadField(c.Name), QStringLiteral("SmlCombo"));
            RuleStruct rule;
            ASSERT_TRUE(StoredRecord(Tables().Rules, 1, rule));
            EXPECT_EQ(ReadField(rule.Name), QStringLiteral("SmlCombo"));
            EXPECT_EQ(rule.Kind, 1);
            EXPECT_EQ(rule.Pairs[1][1], 10);
            UpsizeStruct upsize;
            ASSERT_TRUE(StoredRecord(Tables().Upsizes, 3, upsize));
            EXPECT_EQ(ReadField(upsize.Name), QStringLiteral("ComboMed->Lrg"));
            EXPECT_EQ(StoreCount(QStringLiteral("SELECT COUNT(*) FROM tblPLU WHERE ID BETWEEN 1000 AND 1042")), 16);
            EXPECT_EQ(StoreCount(QStringLiteral("SELECT COUNT(*) FROM tblCategory WHERE Description = 'SmlOption 1Combo'")), 1)
                << "a category the wizard made is mirrored";
            for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, Tables().Terminals);) {
                const auto* till = reinterpret_cast<const TillStruct*>(r);
                EXPECT_EQ(till->Flags[kFlagProducts], 1) << till->Number;
                EXPECT_EQ(till->Flags[kFlagCategories], 1) << till->Number;
            }
        });
}

TEST_P(ComboWizardProgram, CancelInTheWizardChangesNothing)
{
    RunCommand4(
        [&](TfrmPLU& f) {
            EXPECT_TRUE(RunWizard(f, [](TfrmComboWizard& w) { QTest::mouseClick(w.btnCancel, Qt::LeftButton); }));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_LT(f.ProductRow(1000), 0);
            EXPECT_EQ(f.WorkingProducts()->FindRecord(1000), nullptr);
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        },
        [&] {
            ProdStruct p;
            EXPECT_FALSE(StoredRecord(Tables().Products, 1000, p));
            EXPECT_TRUE(StoredRecord(Tables().Products, 10, p));
            EXPECT_EQ(StoreCount(QStringLiteral("SELECT COUNT(*) FROM tblPLU WHERE ID BETWEEN 1000 AND 1042")), 0);
            EXPECT_EQ(Tables().Rules->Count(), 0u);
            EXPECT_EQ(Tables().Upsizes->Count(), 0u);
        });
}

INSTANTIATE_TEST_SUITE_P(Engines, ComboWizardProgram,
                         ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const auto& info) {
                             return std::string(info.param == TDatabaseEngine::SQLite ? "SQLite" : "PostgreSQL");
                         });

} // namespace
} // namespace bv
