// The system settings dialog in the program's window, file mode: command 7 opens it over the
// program's settings record, trading times, terminals and master tables; what OK and Cancel
// leave in the files and the local store.

#include "app/ui_seams.h"
#include "core/activity_log.h"
#include "ecm_sim_module.h"
#include "core/data_files.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/program_context.h"
#include "core/registry_helpers.h"
#include "core/program_entry.h"
#include "core/record_defaults.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/small_files.h"
#include "core/terminal_records.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "platform/text8.h"
#include "setup/frm_system.h"
#include "setup/system_lists.h"
#include "setup/system_seats.h"
#include "core/rpl_files.h"
#include "setup/maintenance_jobs.h"
#include "setup/setup_module.h"
#include "shell/shell_clock.h"
#include "shell/shell_seams.h"
#include "platform/service_registry.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "support/free_ports.h"
#include "support/modal_form.h"
#include "support/temp_home.h"
#include "support/wait_until.h"
#include "ui/access_rights.h"
#include "ui/attached_data.h"
#include "updatefiles/master_mirror.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>
#include <QtTest/QTest>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>
#include <cstring>
#include <map>

namespace bv {
namespace {

// The import as the update-file services would do it: the media and terminal tables and the
// settings record change under the dialog.
class ImportDouble final : public IRPLFiles {
public:
    bool ExportRPLFile(const QString& fileName, const TRPLIncludes& includes, quint16 location, quint16 keypad,
                       bool) override
    {
        Exports.push_back({fileName, includes, location, keypad});
        return true;
    }
    bool ImportRPLFile(const QString& fileName, const TRPLIncludes& includes) override
    {
        Imports.push_back({fileName, includes, 0, 0});
        MediaStruct m{};
        m.ID = 40;
        WriteField(m.Name, QStringLiteral("Imported"));
        Tables().Media->AddRecord(&m);
        Tables().Media->SaveToFile();
        TillStruct till{};
        till.Number = 30;
        till.Type = 1;
        till.LocationID = 1;
        WriteField(till.Name, QStringLiteral("Imported till"));
        Tables().Terminals->AddRecord(&till);
        Tables().Terminals->SaveToFile();
        SystemSettings().ShowTaxLevels = 1;
        return true;
    }
    struct Call {
        QString File;
        TRPLIncludes Includes;
        int Location, Keypad;
    };
    std::vector<Call> Exports, Imports;
};

class ImportModule final : public TModule {
public:
    explicit ImportModule(ImportDouble* files) : files_(files) {}
    const char* Name() const override { return "import double"; }
    void Init(TServiceRegistry& r) override { r.Provide<IRPLFiles>(files_); }

private:
    ImportDouble* files_;
};

class SystemProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 0);
        previous_ = SetMessageService(boxes_);
        InstallPlatformLogSink(); // as the program does: its own lines reach the activity log
        OpenSettingsFiles();
        OpenMasterTables();
        for (int id : {1, 2}) {
            AreaStruct area;
            InitLocationRecord(area);
            area.ID = quint16(id);
            area.Awake = 0;
            FormatLocationName(area);
            ASSERT_TRUE(Tables().Areas->AddRecord(&area));
        }
        for (const auto& [number, area] : {std::pair{10, 1}, std::pair{11, 1}, std::pair{12, 2}}) {
            TillStruct till{};
            till.Number = quint16(number);
            till.Type = 1;
            till.LocationID = area;
            WriteField(till.Name, QStringLiteral("Till %1").arg(number));
            ASSERT_TRUE(Tables().Terminals->AddRecord(&till));
        }
        for (ListStruct* t : {Tables().Areas, Tables().Terminals})
            ASSERT_TRUE(t->SaveToFile());
    }
    void TearDown() override
    {
        SetLogonRights(std::nullopt);
        ShutdownCore();
        SetMessageService(previous_);
    }

    // The program with the interface and setup joined, its window open and a clerk logged on;
    // `drive` runs on the dialog command 7 shows.
    void RunCommand7(const std::function<void(TfrmSystem&)>& drive, ImportDouble* files = nullptr,
                     const std::function<void()>& after = {})
    {
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        joining.push_back(SetupModule());
        if (files)
            joining.push_back(std::make_unique<ImportModule>(files));
        TProgram program(std::move(joining));
        program.Start();
        TShellSeams seams = program.Seams();
        TfrmMain window(seams);
        TShellRunner runner(window, seams);
        runner.FormCreate();
        window.LogonClerk();
        EXPECT_TRUE(test::DriveModalForm<TfrmSystem>(drive, [&] { window.LaunchDialogCommand(7, 0); }));
        if (after)
            after();
        runner.FormDestroy();
    }

    static QByteArray FileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every data file of the program folder (not the journals, the local store or the
    // registry hives, where window placements go), by name, with a digest of its bytes.
    std::map<QString, QString> Files() const
    {
        std::map<QString, QString> files;
        QDirIterator it(home_.Path(), QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(QLatin1String(".zad")) && !path.contains(QLatin1String(".db")) &&
                !path.endsWith(QLatin1String(".reg")))
                files[QFileInfo(path).fileName()] =
                    QString::fromLatin1(QCryptographicHash::hash(FileBytes(path), QCryptographicHash::Sha1).toHex());
        }
        return files;
    }
    static std::map<QString, QDateTime> Stamps()
    {
        std::map<QString, QDateTime> stamps;
        const MasterTables& t = Tables();
        for (ListStruct* table : {t.Taxes, t.Media, t.ClerkTypes, t.Rules, t.TerminalFonts, t.Areas, t.PriceLevelNames,
                                  t.DiscountTypes, t.MemberTypes})
            if (table)
                stamps[table->DataFile()] = QFileInfo(table->DataFile()).lastModified();
        return stamps;
    }
    static const TillStruct& Till(int number)
    {
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, Tables().Terminals);) {
            const auto* till = reinterpret_cast<const TillStruct*>(r);
            if (till->Number == number)
                return *till;
        }
        static const TillStruct none{};
        return none;
    }
    static bool AnyFlag(const TillStruct& till)
    {
        for (int f = 0; f < kUpdateFlagCount; ++f)
            if (till.Flags[f] != 0)
                return true;
        return false;
    }
    // The settings record as stored.
    static SystemSettingsStruct StoredSettings()
    {
        SystemSettingsStruct s{};
        const QByteArray bytes = FileBytes(DataFilePath(QStringLiteral(".sys")));
        std::memcpy(&s, bytes.constData(), std::min<size_t>(sizeof s, size_t(bytes.size())));
        return s;
    }
    QString Journal() const
    {
        FlushActivityQueue();
        return QString::fromLatin1(FileBytes(DataFilePath(QString()).section(QLatin1Char('/'), 0, -2) +
                                             QLatin1Char('/') + ActivityJournalName()));
    }
    static void Activate(TfrmSystem& f, int code, int level = -1, int id = -1)
    {
        QTreeWidgetItem* node = f.FindNode(code, level, id);
        ASSERT_NE(node, nullptr) << code;
        f.ActivateNode(node);
    }
    static void Mark(TfrmSystem& f, int code, bool on)
    {
        QTreeWidgetItem* node = f.FindNode(code);
        ASSERT_NE(node, nullptr) << code;
        node->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    static void Type(QWidget* box, const QString& text)
    {
        box->setFocus();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
            spin->selectAll();
        else if (auto* line = qobject_cast<QLineEdit*>(box))
            line->selectAll();
        QTest::keyClicks(box, text);
    }

    std::shared_ptr<ScriptedMessageService> boxes_ = std::make_shared<ScriptedMessageService>();
    std::shared_ptr<MessageService> previous_;
    test::TempHome home_;
};

TEST_F(SystemProgram, OkAtOnceWritesSettingsTradingTimesAndTerminalsButNoMasterTable)
{
    SystemSettingsStruct before{};
    const auto stamps = Stamps();
    QFile::remove(DataFilePath(QStringLiteral(".trd")));
    QFile::remove(DataFilePath(QStringLiteral(".sys")));
    QTest::qWait(20);
    RunCommand7([&](TfrmSystem& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("System Setup"));
        EXPECT_EQ(f.Tag, 140);
        EXPECT_EQ(f.otlSystem->currentItem(), f.FindNode(0));
        before = SystemSettings();
        EXPECT_FALSE(f.cmbApply->isVisible());
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(FileBytes(DataFilePath(QStringLiteral(".sys"))),
              QByteArray(reinterpret_cast<const char*>(&before), sizeof before));
    EXPECT_EQ(FileBytes(DataFilePath(QStringLiteral(".trd"))).size(), 20);
    EXPECT_EQ(Stamps(), stamps) << "no master table was written";
    for (int n : {10, 11, 12})
        EXPECT_FALSE(AnyFlag(Till(n))) << n;
}

TEST_F(SystemProgram, CancelAfterEditsOnSeveralPagesLeavesEveryFileAsItWas)
{
    std::map<QString, QString> files;
    SystemSettingsStruct before{};
    RunCommand7(
        [&](TfrmSystem& f) {
        files = Files();
        before = SystemSettings();
        Activate(f, 34);
        Type(f.nedTaxPercentage, QStringLiteral("7.5"));
        Mark(f, 57, true);
        Mark(f, 79, true);
        Activate(f, 36);
        Type(f.txtTradingYear, QStringLiteral("01/07"));
        Activate(f, 39);
        EXPECT_TRUE(f.WritePromptSlot(2));
        Activate(f, 46, 2, 1);
        f.cboDrawerMode->setFocus();
        f.cboDrawerMode->setCurrentIndex(2);
        emit f.cboDrawerMode->activated(2);
        QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        },
        nullptr, [&] {
            EXPECT_EQ(Files(), files);
            EXPECT_FALSE(QFile::exists(TfrmSystem::PromptWorkFile()));
            EXPECT_EQ(std::memcmp(&SystemSettings(), &before, sizeof before), 0);
        });
}

TEST_F(SystemProgram, TaxRowsFollowTheSiteType)
{
    for (const auto& [siteType, rows] : {std::pair{0, 4}, std::pair{2, 50}}) {
        SystemSettings().SiteType = quint8(siteType);
        RunCommand7([&](TfrmSystem& f) {
            Activate(f, 34);
            EXPECT_EQ(f.TaxRowCount(), rows) << siteType;
            Activate(f, 0);
            Activate(f, 34);
            EXPECT_EQ(f.TaxRowCount(), rows) << "a second visit makes no second list";
        });
    }
}

TEST_F(SystemProgram, ATaxPercentageAndThresholdStoreHundredthsMirrorTheTaxAsMediaAndFlagEveryTerminal)
{
    QString mediaRow;
    RunCommand7(
        [&](TfrmSystem& f) {
        Activate(f, 34);
        ASSERT_NE(f.FocusedTax(), nullptr);
        EXPECT_EQ(f.FocusedTax()->ID, 1);
        EXPECT_EQ(ReadField(f.FocusedTax()->Name), QStringLiteral("Tax 1"));
        EXPECT_EQ(f.FocusedTax()->Type, 1) << "a new tax starts as VAT";
        f.cbxTaxStyle->setFocus();
        f.cbxTaxStyle->setCurrentIndex(f.cbxTaxStyle->findText(QStringLiteral("USA")));
        EXPECT_EQ(f.FocusedTax()->Type, 0);
        Type(f.nedTaxPercentage, QStringLiteral("0.29"));
        Type(f.nedTaxThreshold, QStringLiteral("1.15"));
        if (const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR"); !dir.isEmpty())
            f.grab().save(dir + QStringLiteral("/program_system_setup.png"));
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        },
        nullptr, [&] {
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false));
            if (q.exec(QStringLiteral("SELECT Description FROM tblMedia WHERE ID = 65488")) && q.next())
                mediaRow = q.value(0).toString();
        });
    const QByteArray tax = [] {
        const QByteArray file = FileBytes(Tables().Taxes->DataFile());
        for (qsizetype at = ListStruct::kHeaderSize; at + 80 <= file.size(); at += 80)
            if (file.at(at) == 1 && file.at(at + 1) == 0)
                return file.mid(at, 80);
        return QByteArray();
    }();
    ASSERT_EQ(tax.size(), 80);
    qint16 rate;
    quint32 threshold;
    std::memcpy(&rate, tax.constData() + 8, 2);
    std::memcpy(&threshold, tax.constData() + 12, 4);
    EXPECT_EQ(rate, 29);
    EXPECT_EQ(threshold, 115u);
    EXPECT_EQ(mediaRow, QStringLiteral("Tax 1")) << "the tax is a media row";
    for (int n : {10, 11, 12})
        EXPECT_EQ(Till(n).Flags[kFlagTax], 1) << n;
}

TEST_F(SystemProgram, OutlineSwitchesWriteTheirFieldsAndRaiseTheirUpdates)
{
    SystemSettings().AutoSort = 2;
    ASSERT_TRUE(SaveSettingsFile());
    RunCommand7([&](TfrmSystem& f) {
        EXPECT_EQ(f.FindNode(79)->checkState(0), Qt::Checked) << "above 1 shows as without the master terminal";
        EXPECT_EQ(f.FindNode(77)->checkState(0), Qt::Unchecked);
        Activate(f, 36);
        Type(f.txtTradingYear, QStringLiteral("05/11"));
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    EXPECT_EQ(StoredSettings().AutoSort, 3);
    EXPECT_EQ(TradingTimes().YearStartDay, 5);
    EXPECT_EQ(TradingTimes().YearStartMonth, 11);
    for (int n : {10, 11, 12})
        EXPECT_EQ(Till(n).Flags[kFlagSystem], 1) << n;

    // Force keypad updates alone raises nothing; a radio group keeps one node marked.
    ClearListFlags(Tables().Terminals);
    RunCommand7([&](TfrmSystem& f) {
        Mark(f, 48, true);
        Mark(f, 78, true);
        EXPECT_EQ(f.FindNode(79)->checkState(0), Qt::Unchecked);
        Mark(f, 78, false);
        EXPECT_EQ(f.FindNode(78)->checkState(0), Qt::Checked);
        Mark(f, 79, true);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    EXPECT_EQ(StoredSettings().KeypadWait, 1);
    for (int n : {10, 11, 12})
        EXPECT_FALSE(AnyFlag(Till(n))) << n;
}

TEST_F(SystemProgram, SleepModeForAllLocationsOffWakesNoLocationAndFlagsEveryTerminal)
{
    RunCommand7([&](TfrmSystem& f) {
        EXPECT_EQ(f.FindNode(10001)->checkState(0), Qt::Checked) << "sleep mode on where the location is not awake";
        Mark(f, 30, true);
        EXPECT_EQ(f.FindNode(10001)->checkState(0), Qt::Unchecked) << "all locations clears the location marks";
        Mark(f, 32, true);
        EXPECT_EQ(f.FindNode(31)->checkState(0), Qt::Unchecked);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    for (int id : {1, 2}) {
        AreaStruct area{};
        ASSERT_TRUE(Tables().Areas->GetRecord(quint32(id), &area));
        EXPECT_EQ(area.Awake, 1) << id;
    }
    ListStruct reread(QStringLiteral("KS_are.tmp"), Tables().Areas->Capacity(), Tables().Areas->RecordSize(),
                      Tables().Areas->TableID(), Tables().Areas->DataFile(), true);
    AreaStruct stored{};
    ASSERT_TRUE(reread.GetRecord(2, &stored));
    EXPECT_EQ(stored.Awake, 1) << "written through to the file";
    for (int n : {10, 11, 12})
        EXPECT_EQ(Till(n).Flags[kFlagLocation], 1) << n;
    EXPECT_EQ(Journal().count(QStringLiteral("In All Areas Sleep mode")), 1);
}

TEST_F(SystemProgram, ASettingChangedByTheProgramWhileTheDialogIsOpenSurvivesOk)
{
    RunCommand7([&](TfrmSystem& f) {
        SystemSettings().StockControl = 1;
        SystemSettings().MaxTableNumber = 321;
        Mark(f, 57, true);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    const SystemSettingsStruct stored = StoredSettings();
    EXPECT_EQ(stored.StockControl, 1);
    EXPECT_EQ(stored.MaxTableNumber, 321);
    EXPECT_EQ(stored.SaleTimeSeconds, 1);
    EXPECT_EQ(SystemSettings().SaleTimeSeconds, 1);
}

TEST_F(SystemProgram, ABadYearStartIsRefusedAndNothingIsWritten)
{
    std::map<QString, QString> files;
    RunCommand7([&](TfrmSystem& f) {
        files = Files();
        Activate(f, 36);
        Type(f.txtTradingYear, QStringLiteral("5x/11"));
        Mark(f, 57, true);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        ASSERT_FALSE(boxes_->Boxes().empty());
        EXPECT_TRUE(boxes_->Boxes().back().text.contains(QStringLiteral("year start")));
        EXPECT_EQ(Files(), files);
    });
}

TEST_F(SystemProgram, AnImportThenOkKeepsTheImportedTablesAndSettings)
{
    ImportDouble files;
    RunCommand7(
        [&](TfrmSystem& f) {
            Activate(f, 34);
            Type(f.nedTaxPercentage, QStringLiteral("9"));
            Activate(f, 6);
            f.txtImFileName->setText(home_.File(QStringLiteral("site.rpl")));
            f.chkIm[5]->setChecked(true);
            QTest::mouseClick(f.chkImAction, Qt::LeftButton);
            ASSERT_EQ(files.Imports.size(), 1u);
            EXPECT_EQ(files.Imports[0].File, home_.File(QStringLiteral("site.rpl")));
            EXPECT_TRUE(files.Imports[0].Includes[5]);
            EXPECT_FALSE(files.Imports[0].Includes[0]);
            EXPECT_TRUE(f.Panel6->isEnabled());
            Activate(f, 5);
            QTest::mouseClick(f.btnExAction, Qt::LeftButton);
            Activate(f, 7);
            QTest::mouseClick(f.btnSExport, Qt::LeftButton);
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            EXPECT_FALSE(f.isVisible());
        },
        &files);
    ASSERT_EQ(files.Exports.size(), 2u);
    EXPECT_EQ((files.Exports[1].Includes),
              (TRPLIncludes{false, true, true, false, false, true, true, false, false, true}));
    EXPECT_EQ(files.Exports[1].Location, 0);
    EXPECT_NE(Tables().Media->FindRecord(40), nullptr) << "the imported media stays";
    EXPECT_EQ(Till(30).Number, 30) << "the imported terminal stays";
    EXPECT_EQ(StoredSettings().ShowTaxLevels, 1);
    const auto* tax = reinterpret_cast<const TaxStruct*>(Tables().Taxes->FindRecord(1));
    EXPECT_TRUE(!tax || tax->Rate != 900) << "edits before the import are dropped";
}

TEST_F(SystemProgram, TheProgramsUpdateFileServicesExportAndImportAndAViewOnlyClerkCannotActAtOnce)
{
    const QString exported = home_.File(QStringLiteral("tax.rpl"));
    RunCommand7([&](TfrmSystem& f) {
        Activate(f, 5);
        f.txtExFileName->setText(exported);
        for (QCheckBox* box : f.chkEx)
            box->setChecked(false);
        f.chkEx[5]->setChecked(true);
        QTest::mouseClick(f.btnExAction, Qt::LeftButton);
        Activate(f, 6);
        f.txtImFileName->setText(home_.File(QStringLiteral("missing.rpl")));
        QTest::mouseClick(f.chkImAction, Qt::LeftButton);
        EXPECT_TRUE(f.Panel5->isEnabled());
        QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(FileBytes(exported).isEmpty()) << "the tax section written by the update-file module";
    ASSERT_FALSE(boxes_->Boxes().empty());
    EXPECT_EQ(boxes_->Boxes().back().text, QStringLiteral("Unable to open RPL file"));
    EXPECT_FALSE(Journal().contains(QStringLiteral("No handler for ImportRPLFile")));
    EXPECT_FALSE(Journal().contains(QStringLiteral("No handler for ExportRPLFile")));

    TAccessRights rights{};
    rights[size_t(MapAccessArea(9))] = aaViewOnly;
    SetLogonRights(rights);
    TfrmSystem form;
    EXPECT_TRUE(form.ViewOnly());
    for (QPushButton* b : {form.cmbOK, form.chkImAction, form.Button3, form.Button2})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

// The maintenance jobs live in the program's own schedule file: a box makes its job at once, the
// days are written as they change and Cancel keeps them, the program's minute routine runs a due
// clean-up on its clock, Now runs the backup, and folders at the program folder are refused.
TEST_F(SystemProgram, MaintenanceJobsAreKeptInTheScheduleAndRunByTheProgram)
{
    QDateTime now(QDate(2026, 11, 20), QTime(9, 30));
    Clock().Now = [&] { return now; };
    const auto file = [&](const QString& name, int daysOld) {
        QFile f(home_.File(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("journal");
        f.flush(); // else closing stamps it again
        ASSERT_TRUE(f.setFileTime(now.addDays(-daysOld), QFileDevice::FileModificationTime));
    };
    file(QStringLiteral("01082026.zad"), 100);
    file(QStringLiteral("01112026.zad"), 19);
    QTemporaryDir elsewhere;
    const QString backup = elsewhere.filePath(QStringLiteral("Backups"));
    const auto scheduled = [](const QString& name) {
        TMaintenanceSchedule schedule;
        EXPECT_TRUE(schedule.Load());
        const TMaintenanceJob* job = schedule.Find(name);
        return job ? std::optional<TMaintenanceJob>(*job) : std::nullopt;
    };
    RunCommand7(
        [&](TfrmSystem& f) {
            Activate(f, 71);
            TfrmSystem::TMaintenanceRow& zad = f.Maintenance[TfrmSystem::mjZAD];
            EXPECT_FALSE(zad.Check->isChecked());
            EXPECT_TRUE(zad.Label->text().isEmpty());
            EXPECT_FALSE(zad.Now->isEnabled());
            EXPECT_EQ(f.edtManBackup->text(), QFileInfo(home_.Path()).path() + QStringLiteral("/Backup"));
            zad.Days->setValue(45);
            EXPECT_FALSE(scheduled(QStringLiteral("BrenvaultCleanUp-ZAD"))) << "no job before the box is ticked";
            QTest::mouseClick(zad.Check, Qt::LeftButton);
            auto job = scheduled(QStringLiteral("BrenvaultCleanUp-ZAD"));
            ASSERT_TRUE(job);
            EXPECT_EQ(job->Parameters, QStringLiteral("\\Extensions=ZAD \\OlderThan=45"));
            EXPECT_EQ(job->Comment, QStringLiteral("Utility to remove zad files"));
            EXPECT_TRUE(job->HasTrigger);
            EXPECT_EQ(job->BeginDate, QDate(2003, 9, 24));
            EXPECT_EQ(job->StartTime, QTime(16, 0));
            EXPECT_TRUE(zad.Label->text().contains(QStringLiteral("Status: The task has not yet run.")));
            EXPECT_TRUE(zad.Now->isEnabled());
            zad.Days->setValue(60);
            EXPECT_EQ(scheduled(QStringLiteral("BrenvaultCleanUp-ZAD"))->Parameters,
                      QStringLiteral("\\Extensions=ZAD \\OlderThan=60"));

            // The backup folder: the program folder, a folder in it and its parent are refused.
            for (const QString& refused : {home_.Path(), home_.File(QStringLiteral("sub")), QFileInfo(home_.Path()).path()}) {
                const QString before = f.edtManBackup->text();
                const size_t shown = boxes_->Boxes().size();
                f.ChooseBackupFolder(refused);
                EXPECT_EQ(f.edtManBackup->text(), before) << refused.toStdString();
                ASSERT_EQ(boxes_->Boxes().size(), shown + 1) << refused.toStdString();
                EXPECT_TRUE(boxes_->Boxes().back().text.startsWith(QStringLiteral("Backup directory can not reside")));
            }
            f.ChooseBackupFolder(backup);
            EXPECT_EQ(f.edtManBackup->text(), backup);
            QTest::mouseClick(f.Maintenance[TfrmSystem::mjBackup].Check, Qt::LeftButton);
            ASSERT_TRUE(scheduled(QStringLiteral("BrenvaultBackup")));
            QTest::mouseClick(f.Maintenance[TfrmSystem::mjBackup].Now, Qt::LeftButton);
            if (const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR"); !dir.isEmpty())
                f.grab().save(dir + QStringLiteral("/program_system_maintenance.png"));
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
        },
        nullptr,
        [&] {
            EXPECT_EQ(scheduled(QStringLiteral("BrenvaultCleanUp-ZAD"))->Parameters,
                      QStringLiteral("\\Extensions=ZAD \\OlderThan=60"))
                << "Cancel keeps what the page wrote";
            ISiteRoutines* routines = Services().Get<ISiteRoutines>();
            ASSERT_NE(routines, nullptr) << "the program's minute routine reaches the jobs";
            const auto settle = [] {
                return test::WaitUntil([] {
                    QCoreApplication::processEvents();
                    return MaintenanceRunner() && MaintenanceRunner()->Running() == 0;
                });
            };
            ASSERT_TRUE(settle());
            EXPECT_TRUE(QFile::exists(elsewhere.filePath(QStringLiteral("Backups/01082026.zad")))) << "Now ran the backup";
            // Not due before the first of the month at 16:00; then once.
            now = QDateTime(QDate(2026, 12, 1), QTime(15, 59));
            routines->MinuteWork();
            ASSERT_TRUE(settle());
            EXPECT_TRUE(QFile::exists(home_.File(QStringLiteral("01082026.zad"))));
            now = QDateTime(QDate(2026, 12, 1), QTime(16, 0));
            routines->MinuteWork();
            ASSERT_TRUE(settle());
            EXPECT_FALSE(QFile::exists(home_.File(QStringLiteral("01082026.zad")))) << "100 days old";
            EXPECT_TRUE(QFile::exists(home_.File(QStringLiteral("01112026.zad")))) << "30 days old";
            EXPECT_EQ(scheduled(QStringLiteral("BrenvaultCleanUp-ZAD"))->Status, kJobReady);
            EXPECT_TRUE(Journal().contains(QStringLiteral("Maintenance: BrenvaultCleanUp-ZAD done: 1 ZAD file(s)")));
        });
    ResetClock();
}

// Add and Delete on the fonts and loyalty-condition pages: a new record takes the first free id
// and its default name, a deleted one is gone from the table after OK and the others stay.
TEST_F(SystemProgram, FontsAndLoyaltyConditionsAreAddedAndDeleted)
{
    for (quint16 id : {1, 2}) {
        TerminalFontStruct font{};
        font.ID = id;
        font.Code = 65;
        WriteField(font.Name, QStringLiteral("Bold %1").arg(id));
        ASSERT_TRUE(Tables().TerminalFonts->AddRecord(&font));
        LoyaltyConditionStruct condition{};
        condition.ID = id;
        condition.StartDay = condition.EndDay = 7;
        condition.ValidUntil[0] = 65535;
        WriteField(condition.Name, QStringLiteral("Happy %1").arg(id));
        ASSERT_TRUE(Tables().LoyaltyConditions->AddRecord(&condition));
    }
    ASSERT_TRUE(Tables().TerminalFonts->SaveToFile());
    ASSERT_TRUE(Tables().LoyaltyConditions->SaveToFile());
    RunCommand7([&](TfrmSystem& f) {
        const auto click = [&](int page, const char* name) {
            auto* b = f.PageWidget(page)->findChild<QPushButton*>(QLatin1String(name));
            ASSERT_NE(b, nullptr) << name;
            QTest::mouseClick(b, Qt::LeftButton);
        };
        Activate(f, 53);
        ASSERT_EQ(f.FontRowCount(), 2);
        click(TfrmSystem::tabTF, "JvXPButton22");
        ASSERT_EQ(f.FontRowCount(), 3);
        ASSERT_NE(f.FocusedFont(), nullptr);
        EXPECT_EQ(f.FocusedFont()->ID, 3);
        EXPECT_EQ(ReadField(f.FocusedFont()->Name), QStringLiteral("Font 3"));
        EXPECT_EQ(f.FocusedFont()->Code, 32u);
        FocusGridCell(*f.FontDirector(), 0, true);
        ASSERT_EQ(f.FocusedFont()->ID, 1);
        click(TfrmSystem::tabTF, "JvXPButton25");
        EXPECT_EQ(f.FontRowCount(), 2);
        ASSERT_NE(f.FocusedFont(), nullptr) << "the focus stays near";

        Activate(f, 42);
        ASSERT_EQ(f.LoyaltyRowCount(), 2);
        click(TfrmSystem::tabLC, "JvXPButton14");
        ASSERT_NE(f.FocusedLoyalty(), nullptr);
        EXPECT_EQ(f.FocusedLoyalty()->ID, 3);
        EXPECT_EQ(ReadField(f.FocusedLoyalty()->Name), QStringLiteral("Condition 3"));
        FocusGridCell(*f.LoyaltyDirector(), 0, true);
        ASSERT_EQ(f.FocusedLoyalty()->ID, 1);
        click(TfrmSystem::tabLC, "JvXPButton17");
        EXPECT_EQ(f.LoyaltyRowCount(), 2);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    for (ListStruct* table : {Tables().TerminalFonts, Tables().LoyaltyConditions}) {
        // As stored.
        ListStruct stored(QStringLiteral("x.tmp"), table->Capacity(), table->RecordSize(), table->TableID(), table->DataFile(),
                          table->Keyed());
        EXPECT_EQ(stored.FindRecord(1), nullptr) << table->DataFile().toStdString();
        EXPECT_NE(stored.FindRecord(2), nullptr) << table->DataFile().toStdString();
        EXPECT_NE(stored.FindRecord(3), nullptr) << table->DataFile().toStdString();
    }
}

// The graphics page shows the focused graphic's file and its picture; a missing file shows no
// picture and keeps its name; a file chosen for it is stored at OK with the record marked.
TEST_F(SystemProgram, TheGraphicsPageShowsThePictureOfTheFocusedGraphic)
{
    const QString logo = home_.File(QStringLiteral("logo.png"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(logo));
    const QString other = home_.File(QStringLiteral("other.png"));
    ASSERT_TRUE(picture.save(other));
    for (const auto& [id, path] : {std::pair{1, logo}, std::pair{2, home_.File(QStringLiteral("gone.gif"))}}) {
        GraphicStruct g{};
        g.ID = quint16(id);
        WriteField(g.Name, QStringLiteral("Graphic %1").arg(id));
        WriteField(g.Path, path);
        ASSERT_TRUE(Tables().Graphics->AddRecord(&g));
    }
    ASSERT_TRUE(Tables().Graphics->SaveToFile());
    RunCommand7([&](TfrmSystem& f) {
        Activate(f, 68);
        TSystemList* list = f.List(QStringLiteral("ggVG"));
        ASSERT_NE(list, nullptr);
        FocusGridCell(list->Director(), 0, true);
        EXPECT_EQ(f.edtVGFile->currentText(), logo);
        EXPECT_TRUE(f.VGimgChar->isVisibleTo(&f));
        EXPECT_FALSE(f.VGimgChar->pixmap().isNull());
        if (const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR"); !dir.isEmpty())
            f.grab().save(dir + QStringLiteral("/program_system_graphics.png"));
        FocusGridCell(list->Director(), 1, true);
        EXPECT_EQ(f.edtVGFile->currentText(), home_.File(QStringLiteral("gone.gif")));
        EXPECT_FALSE(f.VGimgChar->isVisibleTo(&f)) << "no picture for a missing file";
        EXPECT_TRUE(f.ChooseGraphicFile(other));
        EXPECT_TRUE(f.VGimgChar->isVisibleTo(&f));
        EXPECT_FALSE(f.ChooseGraphicFile(home_.File(QStringLiteral("nowhere.gif"))));
        EXPECT_EQ(f.edtVGFile->currentText(), other) << "a file that cannot be read changes nothing";
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    ListStruct stored(QStringLiteral("x.tmp"), Tables().Graphics->Capacity(), Tables().Graphics->RecordSize(),
                      Tables().Graphics->TableID(), Tables().Graphics->DataFile(), Tables().Graphics->Keyed());
    const auto* g2 = reinterpret_cast<const GraphicStruct*>(stored.FindRecord(2));
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(ReadField(g2->Path), other);
    EXPECT_EQ(g2->Changed, 2);
    const auto* g1 = reinterpret_cast<const GraphicStruct*>(stored.FindRecord(1));
    ASSERT_NE(g1, nullptr);
    EXPECT_EQ(ReadField(g1->Path), logo);
}

TEST_F(SystemProgram, VolumeRuleQuantitiesStayInOrderFourRowsAtMostAndATypeChangeClearsTheTimes)
{
    RuleStruct rule{};
    rule.ID = 1;
    WriteField(rule.Name, QStringLiteral("Happy volume"));
    rule.Kind = 0;
    const qint32 pairs[4][2] = {{2, 1}, {5, 2}, {10, 3}, {0, 0}};
    std::memcpy(rule.Pairs, pairs, sizeof pairs);
    std::memset(rule.Tail72, 0x11, sizeof rule.Tail72);
    ASSERT_TRUE(Tables().Rules->AddRecord(&rule));
    ASSERT_TRUE(Tables().Rules->SaveToFile());
    RunCommand7([&](TfrmSystem& f) {
        Activate(f, 47);
        ASSERT_NE(f.FocusedRule(), nullptr);
        EXPECT_EQ(f.FocusedRule()->ID, 1);
        ASSERT_EQ(f.ggRules->rowCount(), 3);
        EXPECT_TRUE(f.radRuleType->button(2)->isChecked()) << "volume discount";
        const auto setQuantity = [&](int row, const char* text) {
            f.ggRules->item(row, 0)->setText(QLatin1String(text));
            return f.VolumeRows()[size_t(row)][0];
        };
        EXPECT_EQ(setQuantity(1, "11"), 5) << "above the next row";
        EXPECT_EQ(f.ggRules->item(1, 0)->text(), QStringLiteral("5"));
        EXPECT_EQ(setQuantity(1, "1"), 5) << "below the row before";
        EXPECT_EQ(setQuantity(1, "10"), 10);
        EXPECT_EQ(setQuantity(1, "0"), 0);
        EXPECT_EQ(setQuantity(1, "x"), 0) << "no number";
        EXPECT_FALSE(f.ggRulesAdd()) << "a row still shows quantity 0";
        EXPECT_EQ(setQuantity(1, "7"), 7);
        EXPECT_TRUE(f.ggRulesAdd());
        EXPECT_EQ(setQuantity(3, "20"), 20);
        EXPECT_FALSE(f.ggRulesAdd()) << "a fifth row";
        EXPECT_EQ(f.ggRules->rowCount(), 4);
        for (int n : {10, 11, 12})
            EXPECT_EQ(Till(n).Flags[kFlagCategories], 0) << "flags go on the copy until OK";
        f.radRuleType->button(3)->click();
        EXPECT_EQ(f.pgeRules->currentIndex(), 3);
        EXPECT_EQ(f.FocusedRule()->Kind, 1);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    ListStruct reread(QStringLiteral("KS_crl.tmp"), Tables().Rules->Capacity(), Tables().Rules->RecordSize(),
                      Tables().Rules->TableID(), Tables().Rules->DataFile(), true);
    RuleStruct stored{};
    ASSERT_TRUE(reread.GetRecord(1, &stored));
    EXPECT_EQ(stored.Kind, 1);
    const qint32 expected[4][2] = {{2, 1}, {7, 2}, {10, 3}, {20, 0}};
    EXPECT_EQ(std::memcmp(stored.Pairs, expected, sizeof expected), 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(stored.Tail72), sizeof stored.Tail72),
              QByteArray(sizeof stored.Tail72, '\0'));
    for (int n : {10, 11, 12})
        EXPECT_EQ(Till(n).Flags[kFlagCategories], 1) << n;
}

TEST_F(SystemProgram, TheFontEditorInvertsADotOnAClickPansOnADragAndReadsADefinitionBack)
{
    TerminalFontStruct font{};
    font.ID = 1;
    WriteField(font.Name, QStringLiteral("Arrow"));
    font.Code = 65;
    const quint8 rows[11] = {0x04, 0x0E, 0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x21, 0x3F};
    std::memcpy(font.Rows, rows, sizeof rows);
    ASSERT_TRUE(Tables().TerminalFonts->AddRecord(&font));
    ASSERT_TRUE(Tables().TerminalFonts->SaveToFile());
    const auto dots = [](const QImage& image) {
        QByteArray bits;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                bits += image.pixelIndex(x, y) ? '#' : '.';
        return bits;
    };
    const auto at = [](int column, int row) { return QPoint(column * 12 + 6, row * 12 + 6); };
    RunCommand7([&](TfrmSystem& f) {
        Activate(f, 53);
        TerminalFontStruct* shown = f.FocusedFont();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(f.numFontAscii->value(), 65);
        const QByteArray loaded = dots(f.CharBitmap());
        EXPECT_EQ(loaded.left(12), QByteArray("...#....###.")) << "bit 5 is the leftmost dot";

        // A click on one cell inverts that dot and stores the record.
        QTest::mousePress(f.imgChar, Qt::LeftButton, {}, at(0, 0));
        QTest::mouseRelease(f.imgChar, Qt::LeftButton, {}, at(0, 0));
        EXPECT_EQ(shown->Rows[0], 0x24);
        EXPECT_EQ(shown->Changed, 1);
        // One that ends on another cell changes no dot.
        QTest::mousePress(f.imgChar, Qt::LeftButton, {}, at(4, 4));
        QTest::mouseRelease(f.imgChar, Qt::LeftButton, {}, at(5, 4));
        EXPECT_EQ(shown->Rows[4], 0x04);

        // A drag two cells to the right moves the glyph right by two dots.
        const QByteArray before = dots(f.CharBitmap());
        QTest::mousePress(f.imgChar, Qt::LeftButton, {}, at(1, 5));
        QTest::mouseMove(f.imgChar, at(2, 5));
        QTest::mouseMove(f.imgChar, at(3, 5));
        QTest::mouseRelease(f.imgChar, Qt::LeftButton, {}, at(3, 5));
        EXPECT_EQ(f.numFontX->value(), -2);
        const QByteArray after = dots(f.CharBitmap());
        for (int y = 0; y < 11; ++y)
            EXPECT_EQ(after.mid(y * 6 + 2, 4), before.mid(y * 6, 4)) << "row " << y;

        // A stored definition shown again at other offsets gives the same dots.
        f.numFontX->setValue(3);
        f.numFontY->setValue(5);
        f.LoadTFData(shown);
        TerminalFontStruct again = *shown;
        f.SaveTFData(&again);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(again.Rows), 11),
                  QByteArray(reinterpret_cast<const char*>(shown->Rows), 11));

        // Code 0 draws and stores the space.
        if (f.cbxFont->count() > 0) {
            f.numFontAscii->setValue(0);
            EXPECT_EQ(dots(f.CharBitmap()), QByteArray(66, '.'));
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        }
    });
    if (Tables().TerminalFonts->FindRecord(1) && QFontDatabase::families().size() > 0) {
        const auto* stored = reinterpret_cast<const TerminalFontStruct*>(Tables().TerminalFonts->FindRecord(1));
        EXPECT_EQ(stored->Code, 32u);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(stored->Rows), 11), QByteArray(11, '\0'));
    }
}

TEST_F(SystemProgram, AKeyGroupTickedOnAClerkTypeSetsItsBitAndFlagsItsClerks)
{
    for (int id : {2, 3}) {
        ClerkTypeStruct type{};
        type.ID = quint16(id);
        WriteField(type.Name, QStringLiteral("Type %1").arg(id));
        ASSERT_TRUE(Tables().ClerkTypes->AddRecord(&type));
    }
    ASSERT_TRUE(Tables().ClerkTypes->SaveToFile());
    RunCommand7([&](TfrmSystem& f) {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Clerks (ID, Name, Type) VALUES (7, 'Ann', 2), (8, 'Bob', 2), (9, 'Cy', 3)")));
        Activate(f, 44);
        ASSERT_NE(f.FocusedClerkType(), nullptr);
        EXPECT_EQ(f.FocusedClerkType()->ID, 2);
        EXPECT_EQ(f.ggAccessList->rowCount(), 7);
        f.ggAccessList->item(2, 0)->setCheckState(Qt::Checked);
        EXPECT_EQ(f.FocusedClerkType()->KeyGroups, 4u) << "key group 3 is bit 2";
        quint32 cursor = 0;
        const auto* copy = reinterpret_cast<const TillStruct*>(f.TerminalCopy()->GetNextPtr(cursor));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Flags[kFlagClerks], 1) << "the type's clerks go to every terminal";
        f.ggAccessList->item(1, 1)->setText(QStringLiteral("Cocktails"));
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    ListStruct reread(QStringLiteral("KS_cty.tmp"), Tables().ClerkTypes->Capacity(), Tables().ClerkTypes->RecordSize(),
                      Tables().ClerkTypes->TableID(), Tables().ClerkTypes->DataFile(), true);
    ClerkTypeStruct stored{};
    ASSERT_TRUE(reread.GetRecord(2, &stored));
    EXPECT_EQ(stored.KeyGroups, 4u);
    ASSERT_TRUE(reread.GetRecord(3, &stored));
    EXPECT_EQ(stored.KeyGroups, 0u);
    EXPECT_EQ(ReadField(StoredSettings().KeyGroupNames[1]), QStringLiteral("Cocktails"));
    for (int n : {10, 11, 12})
        EXPECT_EQ(Till(n).Flags[kFlagClerks], 1) << n;
}

TEST_F(SystemProgram, ThePagerTestWritesPacedBytesOffTheMainThreadAndThePrinterTestNeedsATillOnLine)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    RegWriteString(QStringLiteral("SerialPort4"), QString::fromLocal8Bit(::ptsname(master)), SystemSettingsKey(),
                   RegistryHive::Machine);
    SystemSettings().PagerActions = 1;
    RunCommand7([&](TfrmSystem& f) {
        Activate(f, 41);
        f.rdgUDMAction->button(3)->click();
        EXPECT_EQ(f.pgeUDMAction->currentWidget()->objectName(), QStringLiteral("tabUDMPager"));
        f.memUDMMsg->setPlainText(QStringLiteral("Bar 2"));
        f.txtUDMPager->setText(QStringLiteral("AT"));
        f.cbxUDMPager->setCurrentIndex(3); // COM4
        int ticks = 0;
        QTimer turning;
        QObject::connect(&turning, &QTimer::timeout, [&] { ++ticks; });
        turning.start(5);
        QTest::mouseClick(f.Button2, Qt::LeftButton);
        const QByteArray expected = "\rAT Bar 2 ";
        QByteArray got;
        std::vector<qint64> arrivals;
        QElapsedTimer clock;
        clock.start();
        while (got.size() < expected.size() && clock.elapsed() < 5000) {
            QTest::qWait(2);
            pollfd p{master, POLLIN, 0};
            char byte;
            while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) && ::read(master, &byte, 1) == 1) {
                got += byte;
                arrivals.push_back(clock.elapsed());
            }
        }
        EXPECT_EQ(got, expected);
        // Each byte waits 20 ms for the one before: the last cannot come sooner than this.
        ASSERT_FALSE(arrivals.empty());
        EXPECT_GE(arrivals.back(), 20 * (qint64(expected.size()) - 1));
        EXPECT_GT(ticks, int(expected.size())) << "the window kept turning";
        EXPECT_TRUE(test::WaitUntil([&] { return !f.PagerTestRunning(); }));

        // The printer test: the terminal must be known and on line.
        f.rdgUDMAction->button(2)->click();
        EXPECT_EQ(f.pgeUDMAction->currentWidget()->objectName(), QStringLiteral("tabUDMPrinter"));
        f.cbxUDMPrinterTill->setEditText(QStringLiteral("0"));
        f.cbxUDMPrinterPort->setEditText(QStringLiteral("1"));
        QTest::mouseClick(f.Button3, Qt::LeftButton);
        ASSERT_FALSE(boxes_->Boxes().empty());
        EXPECT_EQ(boxes_->Boxes().back().text, QStringLiteral("Invalid Terminal ID"));
        f.cbxUDMPrinterTill->setCurrentIndex(f.cbxUDMPrinterTill->findText(QStringLiteral("11 Till 11")));
        f.cbxUDMPrinterPort->setEditText(QStringLiteral("0"));
        QTest::mouseClick(f.Button3, Qt::LeftButton);
        EXPECT_EQ(boxes_->Boxes().back().text, QStringLiteral("Invalid Printer Port"));
        f.cbxUDMPrinterPort->setEditText(QStringLiteral("2"));
        QTest::mouseClick(f.Button3, Qt::LeftButton);
        EXPECT_EQ(boxes_->Boxes().back().text, QStringLiteral("Terminal is currently offline"));

        // A program to start is an absolute path to an executable.
        f.txtApplication->setText(QStringLiteral("notepad"));
        EXPECT_FALSE(f.CheckLaunchApplication());
        f.txtApplication->setText(QStringLiteral("/bin/sh"));
        EXPECT_TRUE(f.CheckLaunchApplication());
    });
    ::close(master);
}

TEST_F(SystemProgram, ThePrinterTestSendsTheMessageToAPrinterOfATillOnLine)
{
    Registry reg(RegistryHive::Machine);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
    const quint16 ecmPort = test::FreeTcpPort();
    reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 1);
    reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
    reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
    RunCommand7([&](TfrmSystem& f) {
        sim::EcmSimModule module(1001);
        ASSERT_TRUE(module.Connect(ecmPort));
        module.Register();
        module.DeviceUp(11);
        Activate(f, 41);
        f.rdgUDMAction->button(2)->click();
        f.memUDMMsg->setPlainText(QStringLiteral("Ice to bar 2"));
        f.cbxUDMPrinterTill->setCurrentIndex(f.cbxUDMPrinterTill->findText(QStringLiteral("11 Till 11")));
        f.cbxUDMPrinterPort->setEditText(QStringLiteral("2"));
        const auto printed = [&] {
            for (const sim::SimFrame& frame : module.Frames)
                if (frame.Payload.startsWith(QByteArray("D\x03", 2)) && frame.Payload.contains("Ice to bar 2"))
                    return true;
            return false;
        };
        ASSERT_TRUE(test::WaitUntil([&] {
            QTest::mouseClick(f.Button3, Qt::LeftButton);
            return boxes_->Boxes().back().text == QStringLiteral("Printer Message Sent");
        })) << "the till did not come on line";
        EXPECT_TRUE(test::WaitUntil(printed)) << "a text of kind port + 1 reaches the till";
    });
}

TEST_F(SystemProgram, APromptSetToItsDefaultReachesTheTerminalTextTableByARenameAtOk)
{
    const QString table = DataFilePath(QStringLiteral(".int"));
    {
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(16));
        ASSERT_EQ(f.write(QByteArray("Changed text....")), 16);
    }
    const QByteArray before = FileBytes(table);
    RunCommand7([&](TfrmSystem& f) {
        Activate(f, 39);
        EXPECT_EQ(FileBytes(TfrmSystem::PromptWorkFile()), before);
        EXPECT_TRUE(f.WritePromptSlot(2));
        EXPECT_EQ(FileBytes(table), before) << "the table changes only at OK";
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    char expected[16];
    TillPromptTextOld(1, expected);
    const QByteArray after = FileBytes(table);
    EXPECT_EQ(after.mid(16, 16), QByteArray(expected, 16));
    EXPECT_EQ(after.left(16), before.left(16));
    EXPECT_EQ(after.size(), before.size());
    EXPECT_FALSE(QFile::exists(TfrmSystem::PromptWorkFile()));
    for (int n : {10, 11, 12})
        EXPECT_EQ(Till(n).Flags[kFlagPrompts], 1) << n;
}

TEST_F(SystemProgram, ALoyaltyPeriodIsStoredAndAValidUntilThatIsNoDateIsRefused)
{
    LoyaltyConditionStruct condition{};
    condition.ID = 1;
    WriteField(condition.Name, QStringLiteral("Happy hour"));
    condition.StartDay = 1;
    condition.EndDay = 5;
    condition.ValidUntil[0] = 65535;
    ASSERT_TRUE(Tables().LoyaltyConditions->AddRecord(&condition));
    ASSERT_TRUE(Tables().LoyaltyConditions->SaveToFile());
    SystemSettings().DayFirstDates = 1;
    RunCommand7([&](TfrmSystem& f) {
        Activate(f, 42);
        ASSERT_NE(f.FocusedLoyalty(), nullptr);
        EXPECT_EQ(f.cboValid->currentText(), QStringLiteral("Permanent"));
        Type(f.txtStartTime, QStringLiteral("16:30"));
        Type(f.txtEndTime, QStringLiteral("18:00"));
        Type(f.nedPPD, QStringLiteral("0.29"));
        f.cboValid->setEditText(QStringLiteral("31/02/2027"));
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible()) << "no such date";
        EXPECT_EQ(boxes_->Boxes().back().text, QStringLiteral("The valid-until date is not a date."));
        EXPECT_EQ(f.FocusedLoyalty()->ValidUntil[0], 65535);
        f.cboValid->setEditText(QStringLiteral("28/02/2027"));
        f.cboStartDay->setCurrentIndex(f.cboStartDay->findText(QStringLiteral("Daily")));
        EXPECT_FALSE(f.cboEndDay->isEnabled());
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    const auto* stored = reinterpret_cast<const LoyaltyConditionStruct*>(Tables().LoyaltyConditions->FindRecord(1));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->StartDay, 7);
    EXPECT_EQ(stored->EndDay, 5) << "no end day chosen keeps the stored one";
    EXPECT_EQ(stored->Start[2], 16);
    EXPECT_EQ(stored->Start[1], 30);
    EXPECT_EQ(stored->End[2], 18);
    EXPECT_EQ(stored->Points, 29);
    EXPECT_EQ(stored->ValidUntil[0], 28);
    EXPECT_EQ(stored->ValidUntil[1], 2);
    EXPECT_EQ(stored->ValidUntil[2], 2027);
}

TEST_F(SystemProgram, DrawerModeOnALocationChangesItsTerminalsAndTheCoversPluIsStored)
{
    ProdStruct plu{};
    plu.ID = 44;
    WriteField(plu.Name, QStringLiteral("Cover charge"));
    ASSERT_TRUE(Tables().Products->AddRecord(&plu));
    RunCommand7([&](TfrmSystem& f) {
        quint32 cursor = 0;
        for (char* r = f.TerminalCopy()->GetNextPtr(cursor); r; r = f.TerminalCopy()->GetNextPtr(cursor))
            if (reinterpret_cast<TillStruct*>(r)->Number == 11)
                reinterpret_cast<TillStruct*>(r)->DrawerMode = 3; // already in that mode
        Activate(f, 46, 2, 1);
        EXPECT_EQ(f.pgeSystem->currentWidget(), f.PageWidget(TfrmSystem::tabDrawer));
        f.cboDrawerMode->setFocus();
        const int closed = f.cboDrawerMode->findText(QStringLiteral("Active when closed"));
        f.cboDrawerMode->setCurrentIndex(closed);
        emit f.cboDrawerMode->activated(closed);
        Activate(f, 35);
        f.cboCovers->setCurrentIndex(f.cboCovers->findText(QStringLiteral("Cover charge")));
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    EXPECT_EQ(Till(10).DrawerMode, 3);
    EXPECT_EQ(Till(10).Flags[kFlagTerminal], 1);
    EXPECT_EQ(Till(11).DrawerMode, 3);
    EXPECT_EQ(Till(12).DrawerMode, 0) << "another location";
    EXPECT_EQ(Till(12).Flags[kFlagTerminal], 1) << "the covers PLU goes to every terminal";
    EXPECT_EQ(StoredSettings().TableCoversPLU, 44);
}

TEST_F(SystemProgram, ACategoryStandsInOneRowOfAComboRule)
{
    for (int id : {3, 4, 5}) {
        CategoryStruct category{};
        category.ID = quint16(id);
        WriteField(category.Name, QStringLiteral("Cat %1").arg(id));
        ASSERT_TRUE(Tables().Categories->AddRecord(&category));
    }
    RuleStruct rule{};
    rule.ID = 2;
    rule.Kind = 1;
    const qint32 pairs[4][2] = {{3, 10}, {4, 20}, {0, 0}, {0, 0}};
    std::memcpy(rule.Pairs, pairs, sizeof pairs);
    ASSERT_TRUE(Tables().Rules->AddRecord(&rule));
    RunCommand7([&](TfrmSystem& f) {
        Activate(f, 47);
        ASSERT_EQ(f.ggCombos->rowCount(), 2);
        const auto items = [&](int row) {
            QStringList texts;
            auto* combo = qobject_cast<QComboBox*>(f.ggCombos->cellWidget(row, 0));
            for (int i = 0; combo && i < combo->count(); ++i)
                texts << combo->itemText(i);
            return texts;
        };
        EXPECT_EQ(items(0), (QStringList{QStringLiteral("Cat 3"), QStringLiteral("Cat 5"), QStringLiteral(" <None>")}));
        auto* first = qobject_cast<QComboBox*>(f.ggCombos->cellWidget(0, 0));
        first->setCurrentIndex(first->findText(QStringLiteral("Cat 5")));
        EXPECT_EQ(items(1), (QStringList{QStringLiteral("Cat 3"), QStringLiteral("Cat 4"), QStringLiteral(" <None>")}));
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    const auto* stored = reinterpret_cast<const RuleStruct*>(Tables().Rules->FindRecord(2));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Pairs[0][0], 5);
    EXPECT_EQ(stored->Pairs[1][0], 4);
}

// ---- List pages ----

namespace {

int RowOf(const TSystemList& list, quint16 id)
{
    for (int row = 0; row < list.Count(); ++row)
        if (TSystemList::IdOf(list.Row(row)) == id)
            return row;
    return -1;
}

// A cell edit as the grid's editor commits it.
void SetCell(const TSystemList& list, int row, const QString& field, const QVariant& value)
{
    TDevExQuantumGridDirector& d = list.Director();
    int column = -1;
    for (size_t i = 0; i < d.Columns().size(); ++i)
        if (d.Columns()[i]->Name == field)
            column = int(i);
    ASSERT_GE(column, 0) << field.toStdString();
    d.DataSource()->setData(d.DataSource()->index(row, column), value, Qt::EditRole);
}

QString CellText(const TSystemList& list, quint16 id, const char* field)
{
    return list.Value(RowOf(list, id), QLatin1String(field)).toString();
}

std::map<int, QString> PLVRows()
{
    std::map<int, QString> rows;
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false));
    if (q.exec(QStringLiteral("SELECT ID, Description FROM tblPLV")))
        while (q.next())
            rows[q.value(0).toInt()] = q.value(1).toString();
    return rows;
}

} // namespace

TEST_F(SystemProgram, ListPagesRenumberCutTextsNameLevelsAndDropDeletedRecordsAtOk)
{
    for (quint16 id : {3, 5}) {
        PLUPromoRecord promo{};
        promo.ID = id;
        WriteField(promo.Name, QStringLiteral("Promo %1").arg(id));
        ASSERT_TRUE(Tables().PLUPromos->AddRecord(&promo));
    }
    // Location 2 names promo 5.
    reinterpret_cast<AreaStruct*>(Tables().Areas->FindRecord(2))->PLUPromoID = 5;
    for (quint16 id : {3, 4}) {
        DiscountTypeStruct type{};
        type.ID = id;
        type.PriceLevel = 1;
        WriteField(type.Name, QStringLiteral("Staff %1").arg(id));
        ASSERT_TRUE(Tables().DiscountTypes->AddRecord(&type));
    }
    for (quint16 id : {1, 499, 500}) {
        PriceLevelNameStruct level{};
        level.ID = id;
        FormatPriceLevelName(level);
        ASSERT_TRUE(Tables().PriceLevelNames->AddRecord(&level));
    }
    std::map<int, QString> before;
    RunCommand7(
        [&](TfrmSystem& f) {
            {
                QSqlDatabase db = QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false);
                ASSERT_TRUE(SQLMirrorAllPLV(db, Tables().PriceLevelNames, Tables().DiscountTypes));
                before = PLVRows();
            }
            Activate(f, 61);
            TSystemList* promos = f.List(QStringLiteral("ggPPList"));
            ASSERT_NE(promos, nullptr);
            ASSERT_EQ(promos->Count(), 2);
            SetCell(*promos, RowOf(*promos, 3), QStringLiteral("ggPPList_ID"), 7);
            EXPECT_EQ(RowOf(*promos, 3), -1);
            ASSERT_GE(RowOf(*promos, 7), 0);
            EXPECT_EQ(reinterpret_cast<const PLUPromoRecord*>(promos->Work()->FindRecord(7))->ID, 7);
            SetCell(*promos, RowOf(*promos, 7), QStringLiteral("ggPPList_Description"),
                    QStringLiteral("Twenty characters!!!"));
            EXPECT_EQ(CellText(*promos, 7, "ggPPList_Description"), QStringLiteral("Twenty character"));
            // Refused: named by a location (with a message), taken, over the limit.
            SetCell(*promos, RowOf(*promos, 5), QStringLiteral("ggPPList_ID"), 9);
            EXPECT_GE(RowOf(*promos, 5), 0);
            ASSERT_FALSE(boxes_->Boxes().empty());
            EXPECT_TRUE(boxes_->Boxes().back().text.contains(QStringLiteral("Location 2")));
            SetCell(*promos, RowOf(*promos, 7), QStringLiteral("ggPPList_ID"), 5);
            SetCell(*promos, RowOf(*promos, 7), QStringLiteral("ggPPList_ID"), 100);
            EXPECT_GE(RowOf(*promos, 7), 0);

            Activate(f, 33);
            TSystemList* levels = f.List(QStringLiteral("ggPLVList"));
            TSystemList* types = f.List(QStringLiteral("ggDTList"));
            ASSERT_TRUE(levels && types);
            EXPECT_EQ(CellText(*levels, 499, "ggPLVList_PLV"), QStringLiteral("Open"));
            EXPECT_EQ(CellText(*levels, 500, "ggPLVList_PLV"), QStringLiteral("Zero"));
            EXPECT_EQ(CellText(*levels, 1, "ggPLVList_PLV"), QStringLiteral("Level1"));
            SetCell(*levels, RowOf(*levels, 1), QStringLiteral("ggPLVList_Labels"), QString(32, QLatin1Char('L')));
            EXPECT_EQ(CellText(*levels, 1, "ggPLVList_Labels"), QString(31, QLatin1Char('L')));
            SetCell(*types, RowOf(*types, 3), QStringLiteral("ggDTList_ID"), 21);
            EXPECT_GE(RowOf(*types, 3), 0) << "discount types stop at 20";
            FocusGridCell(types->Director(), RowOf(*types, 4), true);
            QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("JvXPButton6")), Qt::LeftButton);
            EXPECT_EQ(RowOf(*types, 4), -1);
            if (const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR"); !dir.isEmpty())
                f.grab().save(dir + QStringLiteral("/program_system_price_levels.png"));
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            EXPECT_FALSE(f.isVisible());
        },
        nullptr, [&] {
            const auto after = PLVRows();
            EXPECT_TRUE(before.count(504));
            EXPECT_FALSE(after.count(504)) << "the deleted discount type's row goes";
            EXPECT_TRUE(after.count(500)) << "\"Zero\" stays";
            EXPECT_TRUE(after.count(503));
            EXPECT_EQ(after.at(1), QString(31, QLatin1Char('L')));
        });
    // What the files hold after OK.
    EXPECT_EQ(Tables().PLUPromos->FindRecord(3) ? reinterpret_cast<const PLUPromoRecord*>(Tables().PLUPromos->FindRecord(3))->ID : 0, 0);
    const QByteArray file = FileBytes(Tables().PLUPromos->DataFile());
    std::vector<int> ids;
    for (qsizetype at = ListStruct::kHeaderSize; at + 68 <= file.size(); at += 68)
        ids.push_back(quint8(file.at(at)) | quint8(file.at(at + 1)) << 8);
    EXPECT_EQ(ids, (std::vector<int>{5, 7}));
    const QByteArray types = FileBytes(Tables().DiscountTypes->DataFile());
    EXPECT_EQ((types.size() - ListStruct::kHeaderSize) / 35, 1) << "discount type 4 is gone from the file";
    for (int n : {10, 11, 12})
        EXPECT_EQ(Till(n).Flags[kFlagSystem], 1) << n;
}

TEST_F(SystemProgram, MediaNumbersFollowTheirRulesAndANewMediaTakesTheFirstFreeNumber)
{
    Tables().Media->Clear();
    for (quint16 id : {1, 2, 4, 5, 99, 9990}) {
        MediaStruct m{};
        m.ID = id;
        WriteField(m.Name, QStringLiteral("Media %1").arg(id));
        ASSERT_TRUE(Tables().Media->AddRecord(&m));
    }
    RunCommand7([&](TfrmSystem& f) {
        Activate(f, 37);
        TSystemList* media = f.List(QStringLiteral("ggMediaList"));
        ASSERT_NE(media, nullptr);
        EXPECT_EQ(CellText(*media, 99, "ggMediaList_Type"), QStringLiteral("System"));
        EXPECT_EQ(CellText(*media, 9990, "ggMediaList_Type"), QStringLiteral("Normal"));
        const QString number = QStringLiteral("ggMediaList_ID");
        SetCell(*media, RowOf(*media, 99), number, 98);
        SetCell(*media, RowOf(*media, 9990), number, 9000);
        SetCell(*media, RowOf(*media, 5), number, 65025);
        SetCell(*media, RowOf(*media, 5), number, 4);
        for (quint16 id : {99, 9990, 5})
            EXPECT_GE(RowOf(*media, id), 0) << id;
        SetCell(*media, RowOf(*media, 5), number, 65024);
        EXPECT_GE(RowOf(*media, 65024), 0);
        SetCell(*media, RowOf(*media, 1), QStringLiteral("ggMediaList_Option1"), QStringLiteral("Reverse media display"));
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("JvXPButton7")), Qt::LeftButton);
        ASSERT_EQ(media->Count(), 7);
        EXPECT_EQ(TSystemList::IdOf(media->Focused()), 3);
        EXPECT_EQ(CellText(*media, 3, "ggMediaList_Description"), QStringLiteral("Media 3"));
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    for (quint16 id : {3, 65024, 99, 9990})
        EXPECT_NE(Tables().Media->FindRecord(id), nullptr) << id;
    EXPECT_EQ(Tables().Media->FindRecord(5), nullptr);
    const auto* first = reinterpret_cast<const MediaStruct*>(Tables().Media->FindRecord(1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Reserved19[1], 2) << "option 1 is the 16-bit value at byte 20";
    for (int n : {10, 11, 12})
        EXPECT_EQ(Till(n).Flags[kFlagKeypad], 1) << n;
}

TEST_F(SystemProgram, TaxCategoriesAndPriceLevelsTickedSetTheirBits)
{
    RunCommand7([&](TfrmSystem& f) {
        Activate(f, 34);
        ASSERT_NE(f.FocusedTax(), nullptr);
        const auto tick = [](QListWidget* list, int id) {
            for (int i = 0; i < list->count(); ++i)
                if (const TAttachedData* d = ItemObject(list, i); d && d->ID == id) {
                    list->setFocus();
                    list->item(i)->setCheckState(list->item(i)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                    return;
                }
            ADD_FAILURE() << id;
        };
        ASSERT_EQ(f.clbTaxPLV->count(), 50);
        tick(f.clbTaxPLV, 3); // a new tax has levels 1-7: this clears it
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    const auto* tax = reinterpret_cast<const TaxStruct*>(Tables().Taxes->FindRecord(1));
    ASSERT_NE(tax, nullptr);
    EXPECT_EQ(tax->PriceLevels[0], 0x6F) << "level 3 is the fourth bit from the top of byte 70";
    for (int n : {10, 11, 12})
        EXPECT_EQ(Till(n).Flags[kFlagTax], 1) << n;
}

TEST_F(SystemProgram, SmallPagesStoreTenderDollarEntryKitchenModeAndAgeLimit)
{
    reinterpret_cast<TillStruct*>(const_cast<TillStruct*>(&Till(11)))->KitchenMode = 3;
    RunCommand7([&](TfrmSystem& f) {
        Activate(f, 17);
        Type(f.txtMaxTender, QStringLiteral("250"));
        emit f.txtMaxTender->editingFinished();
        EXPECT_EQ(f.txtMaxTender->text(), QStringLiteral("200"));
        ASSERT_FALSE(boxes_->Boxes().empty());
        EXPECT_EQ(boxes_->Boxes().back().text, QStringLiteral("Note: The maximum tender amount must be in multiples of $100."));
        f.rgbDollarEntry->button(1)->click();
        Activate(f, 72, 1);
        f.cboKMCMode->setCurrentIndex(FindCxComboItem(f.cboKMCMode, 3));
        emit f.cboKMCMode->activated(f.cboKMCMode->currentIndex());
        Activate(f, 76);
        f.numAgeLimit->setValue(18);
        Activate(f, 67);
        f.txtMaxTable->setValue(250);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    const SystemSettingsStruct s = StoredSettings();
    EXPECT_EQ(s.MaxTender, 2u);
    EXPECT_EQ(s.DollarEntry, 0);
    EXPECT_EQ(s.DrinkingAge, 18);
    EXPECT_EQ(s.MaxTableNumber, 250);
    for (int n : {10, 11, 12}) {
        EXPECT_EQ(Till(n).KitchenMode, 3) << n;
        EXPECT_EQ(Till(n).Flags[kFlagTerminal], n == 11 ? 0 : 1) << n;
    }

    // A tender of 0 stores 0 without a word; "Dollars" again stores 1.
    const size_t shown = boxes_->Boxes().size();
    RunCommand7([&](TfrmSystem& f) {
        EXPECT_EQ(f.txtMaxTender->text(), QStringLiteral("200"));
        Activate(f, 17);
        Type(f.txtMaxTender, QStringLiteral("0"));
        emit f.txtMaxTender->editingFinished();
        f.rgbDollarEntry->button(0)->click();
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    EXPECT_EQ(boxes_->Boxes().size(), shown);
    EXPECT_EQ(StoredSettings().MaxTender, 0u);
    EXPECT_EQ(StoredSettings().DollarEntry, 1);
}

TEST_F(SystemProgram, PriorityMessagesAreListedEditedAndWrittenBackAtOkAndTheDoorTestOpensADoorOnLine)
{
    TillStruct door{};
    door.Number = 25;
    door.Type = 1;
    door.LocationID = 1;
    WriteField(door.Name, QStringLiteral("Door"));
    ASSERT_TRUE(Tables().Terminals->AddRecord(&door));
    Registry reg(RegistryHive::Machine);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
    const quint16 ecmPort = test::FreeTcpPort();
    reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 1);
    reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
    reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
    const QString name = QStringLiteral("Joe's \"quick\" call");
    std::map<int, QStringList> rows;
    RunCommand7(
        [&](TfrmSystem& f) {
            QSqlQuery seed(QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false));
            for (const char* sql : {"DELETE FROM ExceptionTypes",
                                    "INSERT INTO ExceptionTypes (ID, Name, Msg, Type) VALUES (1, 'Waiter', 'Come', 0)",
                                    "INSERT INTO ExceptionTypes (ID, Name, Msg, Type) VALUES (2, 'Bar', 'Ice', 2)"})
                ASSERT_TRUE(seed.exec(QLatin1String(sql)));
            sim::EcmSimModule module(1002);
            ASSERT_TRUE(module.Connect(ecmPort));
            module.Register();
            module.DeviceUp(25);
            Activate(f, 41);
            ASSERT_EQ(f.MessageRowCount(), 2);
            ASSERT_NE(f.FocusedMessage(), nullptr);
            EXPECT_EQ(f.FocusedMessage()->ID, 1);
            EXPECT_EQ(f.memUDMMsg->toPlainText(), QStringLiteral("Come"));
            // The door test: a number typed, no item chosen.
            f.rdgUDMAction->button(6)->click();
            f.cbxUDMDoorTill->setEditText(QStringLiteral("0"));
            QTest::mouseClick(f.Button4, Qt::LeftButton);
            EXPECT_EQ(boxes_->Boxes().back().text, QStringLiteral("Invalid Terminal ID"));
            f.cbxUDMDoorTill->setEditText(QStringLiteral("25"));
            ASSERT_TRUE(test::WaitUntil([&] {
                QTest::mouseClick(f.Button4, Qt::LeftButton);
                return boxes_->Boxes().back().text == QStringLiteral("Door open message sent");
            })) << "the till did not come on line";
            EXPECT_TRUE(test::WaitUntil([&] {
                for (const sim::SimFrame& frame : module.Frames)
                    if (frame.TillID == 25 && frame.Payload == QByteArray("O"))
                        return true;
                return false;
            })) << "type 19 'O' reaches terminal 25";

            // Message 1 keeps 254 of 300 characters; its door terminal goes with it.
            f.memUDMMsg->setPlainText(QString(300, QLatin1Char('m')));
            // A new one, named with quotes; message 2 deleted.
            QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("JvXPButton13")), Qt::LeftButton);
            ASSERT_EQ(f.MessageRowCount(), 3);
            EXPECT_EQ(f.FocusedMessage()->ID, 3);
            EXPECT_EQ(f.FocusedMessage()->Description, QStringLiteral("Message 3"));
            TDevExQuantumGridDirector& d = *f.MessageDirector();
            d.DataSource()->setData(d.DataSource()->index(2, 1), name, Qt::EditRole);
            FocusGridCell(d, 1, true);
            EXPECT_EQ(f.memUDMMsg->toPlainText(), QStringLiteral("Ice"));
            QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("JvXPButton15")), Qt::LeftButton);
            EXPECT_EQ(f.MessageRowCount(), 2);
            if (const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR"); !dir.isEmpty())
                f.grab().save(dir + QStringLiteral("/program_system_messages.png"));
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            EXPECT_FALSE(f.isVisible());
        },
        nullptr, [&] {
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false));
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT ID, Name, Msg, Type, PrinterTill FROM ExceptionTypes")));
            while (q.next())
                rows[q.value(0).toInt()] = {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                            q.value(4).toString()};
        });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("Waiter"), QString(254, QLatin1Char('m')), QStringLiteral("6"),
                                    QStringLiteral("25")}));
    EXPECT_EQ(rows[3].value(0), name);
}

namespace {

int Count(const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false));
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

void SetGridCell(TDevExQuantumGridDirector& d, int row, const char* field, const QVariant& value)
{
    for (size_t i = 0; i < d.Columns().size(); ++i)
        if (d.Columns()[i]->Name == QLatin1String(field))
            d.DataSource()->setData(d.DataSource()->index(row, int(i)), value, Qt::EditRole);
}

} // namespace

TEST_F(SystemProgram, SeatsAreEditedInMemoryAndWrittenToTheLocalStoreOnlyAtOk)
{
    ConfigRanges range;
    range.Start = QStringLiteral("B7");
    FormatRangeCode(range, 3, true);
    EXPECT_EQ(range.Start, QStringLiteral("ABA"));
    EXPECT_EQ(range.Finish, QStringLiteral("AAA"));

    const auto seed = [] {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false));
        for (const char* sql :
             {"DELETE FROM tblSeat", "DELETE FROM tblSeatConfig", "DELETE FROM tblSeatConfigRanges",
              "INSERT INTO tblSeat (ID, Description) VALUES (1, 'Stalls')",
              "INSERT INTO tblSeat (ID, Description) VALUES (2, 'Circle')",
              "INSERT INTO tblSeat (ID, Description) VALUES (4, 'Box')",
              "INSERT INTO tblSeatConfig (ID, SeatConfigID, SeatConfigItemID, Enabled, SLength) VALUES (20, 2, 1, 1, 2)",
              "INSERT INTO tblSeatConfigRanges (ID, SeatConfigID, Start, Finish) VALUES (30, 20, '01', '09')",
              "INSERT INTO tblSeatConfig (ID, SeatConfigID, SeatConfigItemID, Enabled, SLength) VALUES (40, 4, 1, 1, 50)"})
            ASSERT_TRUE(q.exec(QLatin1String(sql))) << sql;
    };
    // Viewing a new seat and Cancel: nothing reaches the store.
    RunCommand7(
        [&](TfrmSystem& f) {
        seed();
        Activate(f, 58);
        ASSERT_EQ(f.SeatRows().size(), 3u);
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("JvXPButton9")), Qt::LeftButton);
        ASSERT_EQ(f.SeatRows().size(), 4u);
        EXPECT_EQ(f.SeatRows().back()->ID, 3);
        EXPECT_EQ(f.SeatRows().back()->Description, QStringLiteral("SeatConfiguration"));
        ASSERT_EQ(f.ConfigRows().size(), 3u) << "Section, Row and Seat, made in memory";
        EXPECT_EQ(f.ConfigRows()[0]->Length, 2);
        QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
        },
        nullptr, [&] {
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblSeatConfig")), 2);
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblSeat")), 3);
        });

    const QString quoted = QStringLiteral("Box 'A' \"front\"");
    RunCommand7(
        [&](TfrmSystem& f) {
        seed();
        Activate(f, 58);
        FocusGridCell(*f.SeatDirector(), 2, true); // seat 4
        ASSERT_FALSE(f.ConfigRows().empty());
        EXPECT_EQ(f.ConfigRows()[0]->Length, 39) << "a stored length 50 loads as 39";
        FocusGridCell(*f.SeatDirector(), 1, true); // seat 2
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("JvXPButton10")), Qt::LeftButton);
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("JvXPButton9")), Qt::LeftButton);
        SetGridCell(*f.SeatDirector(), int(f.SeatRows().size()) - 1, "ggSeat_Description", quoted);
        ASSERT_EQ(f.ConfigRows().size(), 3u);
        SetGridCell(*f.ConfigDirector(), 0, "ggConfig_Length", 9);
        EXPECT_EQ(f.ConfigRows()[0]->Length, 5) << "lengths stop at 5";
        SetGridCell(*f.ConfigDirector(), 0, "ggConfig_Length", 3);
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("JvXPButton11")), Qt::LeftButton);
        ASSERT_EQ(f.RangeRows().size(), 1u);
        EXPECT_EQ(f.RangeRows()[0]->Start, QStringLiteral("001"));
        EXPECT_EQ(f.RangeRows()[0]->Finish, QStringLiteral("001"));
        if (const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR"); !dir.isEmpty())
            f.grab().save(dir + QStringLiteral("/program_system_seats.png"));
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        },
        nullptr, [&] {
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblSeat WHERE ID = 2")), 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblSeatConfig WHERE SeatConfigID = 2")), 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblSeatConfigRanges WHERE ID = 30")), 0);
        const int seat = Count(QStringLiteral("SELECT MAX(ID) FROM tblSeat"));
        EXPECT_GT(seat, 4) << "a new seat's id comes from its insert";
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT Description FROM tblSeat WHERE ID = %1").arg(seat)) && q.next());
        EXPECT_EQ(q.value(0).toString(), quoted);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblSeatConfig WHERE SeatConfigID = %1 AND SLength = 2").arg(seat)), 2);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT R.Start, R.Finish FROM tblSeatConfigRanges R, tblSeatConfig C "
                                          "WHERE R.SeatConfigID = C.ID AND C.SeatConfigID = %1 AND C.SLength = 3")
                               .arg(seat)) &&
                    q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("001"));
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("001"));
        });
}

TEST_F(SystemProgram, CategoryDiscountRulesKeepRateExceptionsAndTheRuleMemoryLimit)
{
    for (quint16 id : {11, 12, 13}) {
        ProdStruct plu{};
        plu.ID = id;
        WriteField(plu.Name, QStringLiteral("PLU %1").arg(id));
        ASSERT_TRUE(Tables().Products->AddRecord(&plu));
    }
    const auto word = [](const RuleStruct* r, int offset) {
        quint16 v;
        std::memcpy(&v, reinterpret_cast<const char*>(r) + offset, 2);
        return v;
    };
    const auto setWord = [](RuleStruct& r, int offset, quint16 v) { std::memcpy(reinterpret_cast<char*>(&r) + offset, &v, 2); };
    // Nineteen rules and one exception: the 20 units of the terminals' rule memory.
    for (quint16 id = 1; id <= 19; ++id) {
        RuleStruct rule;
        ResetRuleRecord(rule);
        rule.ID = id;
        rule.Kind = id == 1 ? 2 : 0;
        if (id == 1)
            setWord(rule, 48, 11);
        ASSERT_TRUE(Tables().Rules->AddRecord(&rule));
    }
    RunCommand7([&](TfrmSystem& f) {
        Activate(f, 47);
        ASSERT_NE(f.FocusedRule(), nullptr);
        EXPECT_EQ(f.FocusedRule()->ID, 1);
        EXPECT_EQ(f.RuleMemoryUsed(), 20);
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("JvXPButton20")), Qt::LeftButton);
        EXPECT_EQ(f.RuleDirector()->DataSource()->rowCount(), 19) << "no rule past the limit";
        EXPECT_FALSE(f.AddException()) << "no exception past the limit";
        f.discount[0].Rate->setValue(12.5);
        // One exception out, a new one in: left without a PLU, its slot stays empty.
        f.discount[0].Exceptions->setCurrentCell(0, 0);
        f.DeleteException();
        EXPECT_EQ(f.RuleMemoryUsed(), 19);
        EXPECT_TRUE(f.AddException());
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    const auto* first = reinterpret_cast<const RuleStruct*>(Tables().Rules->FindRecord(1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(word(first, 46), 1250);
    EXPECT_EQ(word(first, 48), 0) << "an exception without a PLU is no PLU 1";
    for (int n : {10, 11, 12})
        EXPECT_EQ(Till(n).Flags[kFlagCategories], 1) << n;

    // The 20th exception of an amount rule changes alone.
    Tables().Rules->Clear();
    RuleStruct amount;
    ResetRuleRecord(amount);
    amount.ID = 5;
    amount.Kind = 3;
    for (int slot = 0; slot < 20; ++slot)
        setWord(amount, 48 + 2 * slot, 11);
    ASSERT_TRUE(Tables().Rules->AddRecord(&amount));
    RunCommand7([&](TfrmSystem& f) {
        Activate(f, 47);
        QTableWidget* grid = f.discount[1].Exceptions;
        ASSERT_EQ(grid->rowCount(), 20);
        auto* last = qobject_cast<QComboBox*>(grid->cellWidget(19, 0));
        ASSERT_NE(last, nullptr);
        last->setCurrentIndex(last->findText(QStringLiteral("PLU 13")));
        if (const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR"); !dir.isEmpty())
            f.grab().save(dir + QStringLiteral("/program_system_rules.png"));
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    const auto* stored = reinterpret_cast<const RuleStruct*>(Tables().Rules->FindRecord(5));
    ASSERT_NE(stored, nullptr);
    for (int slot = 0; slot < 20; ++slot)
        EXPECT_EQ(word(stored, 48 + 2 * slot), slot == 19 ? 13 : 11) << slot;
}

TEST_F(SystemProgram, ALanguageChosenIsStoredWithItsTerminator)
{
    std::memset(SystemSettings().LanguageName, 'x', sizeof SystemSettings().LanguageName);
    RunCommand7([&](TfrmSystem& f) {
        Activate(f, 39);
        // As a language module would list it.
        AddCxComboItem(f.cboLanguage, QStringLiteral("Portuguese of Brazil, 1990"), 7, 0, 0);
        f.cboLanguage->setCurrentIndex(f.cboLanguage->count() - 1);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    const SystemSettingsStruct s = StoredSettings();
    EXPECT_EQ(QByteArray(s.LanguageName, sizeof s.LanguageName), QByteArray("Portuguese of Brazil") + '\0');
}

TEST_F(SystemProgram, ANewGraphicIsNamedByItsNumberAndADeletedOneReachesTheGraphicTerminalsAtOk)
{
    for (const auto& [number, type] : {std::pair{13, 12}, std::pair{14, 17}}) {
        TillStruct till{};
        till.Number = quint16(number);
        till.Type = quint8(type);
        till.LocationID = 1;
        ASSERT_TRUE(Tables().Terminals->AddRecord(&till));
    }
    for (quint16 id = 1; id <= 4; ++id) {
        GraphicStruct g{};
        g.ID = id;
        WriteField(g.Name, QStringLiteral("Logo %1").arg(id));
        ASSERT_TRUE(Tables().Graphics->AddRecord(&g));
    }
    RunCommand7([&](TfrmSystem& f) {
        Activate(f, 68);
        TSystemList* graphics = f.List(QStringLiteral("ggVG"));
        ASSERT_NE(graphics, nullptr);
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("JvXPButton28")), Qt::LeftButton);
        EXPECT_EQ(CellText(*graphics, 5, "ggVG_Description"), QStringLiteral("Graphic 5"));
        SetCell(*graphics, RowOf(*graphics, 5), QStringLiteral("ggVG_Size"), QStringLiteral("Button size"));
        FocusGridCell(graphics->Director(), RowOf(*graphics, 2), true);
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("JvXPButton31")), Qt::LeftButton);
        EXPECT_EQ(RowOf(*graphics, 2), -1);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    EXPECT_EQ(Tables().Graphics->FindRecord(2) ? reinterpret_cast<const GraphicStruct*>(Tables().Graphics->FindRecord(2))->ID : 0, 0);
    const auto* added = reinterpret_cast<const GraphicStruct*>(Tables().Graphics->FindRecord(5));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->SizeFlag, 1);
    for (int n : {13, 14})
        EXPECT_EQ(Till(n).Flags[kFlagKeypad], 1) << n;
    EXPECT_EQ(Till(10).Flags[kFlagKeypad], 0);
}

TEST_F(SystemProgram, ADeletedClerkTypeFlagsItsClerksAndANewOneTakesTheFirstFreeId)
{
    for (int id : {1, 2}) {
        ClerkTypeStruct type{};
        type.ID = quint16(id);
        WriteField(type.Name, QStringLiteral("Type %1").arg(id));
        ASSERT_TRUE(Tables().ClerkTypes->AddRecord(&type));
    }
    RunCommand7([&](TfrmSystem& f) {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Clerks (ID, Name, Type) VALUES (7, 'Ann', 2)")));
        Activate(f, 44);
        FocusGridCell(*f.ClerkTypeDirector(), 1, true);
        ASSERT_EQ(f.FocusedClerkType()->ID, 2);
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("JvXPButton21")), Qt::LeftButton);
        quint32 cursor = 0;
        const auto* copy = reinterpret_cast<const TillStruct*>(f.TerminalCopy()->GetNextPtr(cursor));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Flags[kFlagClerks], 1) << "its clerk goes to every terminal";
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("JvXPButton18")), Qt::LeftButton);
        ASSERT_NE(f.FocusedClerkType(), nullptr);
        EXPECT_EQ(f.FocusedClerkType()->ID, 2) << "the deleted type's id is free again";
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    const auto* added = reinterpret_cast<const ClerkTypeStruct*>(Tables().ClerkTypes->FindRecord(2));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ReadField(added->Name), QStringLiteral("Clerk type 2"));
}

} // namespace
} // namespace bv
