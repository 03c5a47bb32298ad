// The Maintenance page: the three clean-up jobs and the backup job in the program's own
// schedule file. Every change takes effect at once; OK and Cancel neither make nor remove a job.

#include "setup/frm_system.h"

#include "core/activity_log.h"
#include "core/message_box.h"
#include "platform/program_folder.h"
#include "setup/maintenance_jobs.h"
#include "shell/shell_clock.h"
#include "ui/translate.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace bv {

namespace {

struct TJobKind {
    const char* Name;
    const char* Extension; // none for the backup
    const char* Comment;
    bool FromToday;        // the first run counted from today at midnight, else 24 September 2003 at 16:00
};

const TJobKind kJobs[TfrmSystem::kMaintenanceJobs] = {
    {"BrenvaultCleanUp-AJL", "AJL", "Utility to remove ajl files", true},
    {"BrenvaultCleanUp-ZAD", "ZAD", "Utility to remove zad files", false},
    {"BrenvaultCleanUp-SLS", "SLS", "Utility to remove sls (sales) files", false},
    {"BrenvaultBackup", nullptr, "Utility to backup Brenvault files", false},
};

QDateTime Now()
{
    return Clock().Now ? Clock().Now() : QDateTime::currentDateTime();
}

QString ProgramFolderSlash()
{
    return QDir::cleanPath(ProgramFolder()) + QLatin1Char('/');
}

void Inform(const QString& text)
{
    ShowMessageBox(text, QString(), MB_OK);
}

} // namespace

QString TfrmSystem::MaintenanceJobName(int job)
{
    return job >= 0 && job < kMaintenanceJobs ? QString::fromLatin1(kJobs[job].Name) : QString();
}

QWidget* TfrmSystem::BuildMaintenancePage()
{
    auto* sheet = new QWidget;
    auto* layout = new QVBoxLayout(sheet);
    auto* removal = new QGroupBox(QStringLiteral("File removal"), sheet);
    auto* grid = new QGridLayout(removal);
    const char* captions[] = {"AJL Files", "ZAD Files", "SLS Files"};
    const char* keys[] = {"AJL", "ZAD", "SLS", "Backup"};
    const auto button = [](QWidget* parent, const QString& name, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), parent);
        b->setObjectName(name);
        b->setEnabled(false);
        return b;
    };
    for (int job = mjAJL; job <= mjSLS; ++job) {
        TMaintenanceRow& row = Maintenance[size_t(job)];
        const QString key = QString::fromLatin1(keys[job]);
        row.Check = new QCheckBox(QString::fromLatin1(captions[job]), removal);
        row.Check->setObjectName(QStringLiteral("chkMan") + key);
        row.Days = new QSpinBox(removal);
        row.Days->setObjectName(QStringLiteral("numMan") + key);
        row.Days->setRange(0, 9999);
        row.Days->setEnabled(false);
        row.Label = new QLabel(removal);
        row.Label->setObjectName(QStringLiteral("lblMan") + key);
        row.Label->setMinimumHeight(row.Label->fontMetrics().lineSpacing() * 3 + 4); // the three lines of the job
        row.Modify = button(removal, QStringLiteral("btnMan") + key, "Modify");
        row.Now = button(removal, QStringLiteral("btnMan") + key + QStringLiteral("Now"), "Now");
        const int r = job * 2;
        grid->addWidget(row.Check, r, 0);
        grid->addWidget(new QLabel(QStringLiteral("Files older than"), removal), r, 1);
        grid->addWidget(row.Days, r, 2);
        grid->addWidget(new QLabel(QStringLiteral("day(s)"), removal), r, 3);
        grid->addWidget(row.Modify, r, 4);
        grid->addWidget(row.Now, r, 5);
        grid->addWidget(row.Label, r + 1, 0, 1, 6);
    }
    layout->addWidget(removal);

    auto* backup = new QGroupBox(QStringLiteral("System backup"), sheet);
    auto* backupGrid = new QGridLayout(backup);
    TMaintenanceRow& row = Maintenance[mjBackup];
    row.Check = new QCheckBox(QStringLiteral("System backup"), backup);
    row.Check->setObjectName(QStringLiteral("chkManBackup"));
    row.Label = new QLabel(backup);
    row.Label->setObjectName(QStringLiteral("lblManBackup"));
    row.Label->setMinimumHeight(row.Label->fontMetrics().lineSpacing() * 3 + 4);
    row.Modify = button(backup, QStringLiteral("btnManBackup"), "Modify");
    row.Now = button(backup, QStringLiteral("btnManBackupNow"), "Now");
    edtManBackup = new QLineEdit(backup);
    edtManBackup->setObjectName(QStringLiteral("edtManBackup"));
    abnBackup = new QPushButton(QStringLiteral("..."), backup);
    abnBackup->setObjectName(QStringLiteral("abnBackup"));
    abnBackup->setToolTip(QStringLiteral("Select code file"));
    abnBackup->setEnabled(false);
    backupGrid->addWidget(row.Check, 0, 0);
    backupGrid->addWidget(row.Modify, 0, 4);
    backupGrid->addWidget(row.Now, 0, 5);
    backupGrid->addWidget(new QLabel(QStringLiteral("Backup Folder"), backup), 1, 0);
    backupGrid->addWidget(edtManBackup, 1, 1, 1, 3);
    backupGrid->addWidget(abnBackup, 1, 4);
    backupGrid->addWidget(row.Label, 2, 0, 1, 6);
    layout->addWidget(backup);
    layout->addStretch();

    for (int job = 0; job < kMaintenanceJobs; ++job) {
        connect(Maintenance[size_t(job)].Modify, &QPushButton::clicked, this, [this, job] { ModifyMaintenanceJob(job); });
        connect(Maintenance[size_t(job)].Now, &QPushButton::clicked, this, [this, job] { RunMaintenanceJobNow(job); });
    }
    connect(abnBackup, &QPushButton::clicked, this, [this] { abnBackupClick(); });
    return sheet;
}

void TfrmSystem::ShowMaintenanceRow(int job, const TMaintenanceJob* scheduled)
{
    TMaintenanceRow& row = Maintenance[size_t(job)];
    const bool on = scheduled != nullptr;
    {
        const QSignalBlocker block(row.Check);
        row.Check->setChecked(on);
    }
    row.Label->setText(on ? DescribeJob(*scheduled, Now()) : QString());
    const bool act = on && !viewOnly_;
    row.Modify->setEnabled(act);
    row.Now->setEnabled(act);
    if (row.Days)
        row.Days->setEnabled(act);
    else
        abnBackup->setEnabled(act);
}

void TfrmSystem::InitMaintenancePage()
{
    if (maintenanceReady_)
        return;
    edtManBackup->setText(DefaultBackupFolder());
    TMaintenanceSchedule schedule;
    QString error;
    if (!schedule.Load(&error))
        Inform(QStringLiteral("The schedule file cannot be read: ") + error);
    for (int job : {mjZAD, mjSLS, mjAJL, mjBackup}) {
        const TMaintenanceJob* scheduled = schedule.Find(MaintenanceJobName(job));
        if (!scheduled)
            continue;
        if (Maintenance[size_t(job)].Days)
            Maintenance[size_t(job)].Days->setValue(JobOlderThanDays(*scheduled));
        else
            edtManBackup->setText(JobBackupFolder(scheduled));
        ShowMaintenanceRow(job, scheduled);
    }
    // Attached after the rows are filled, so filling them changes no job. A view-only clerk
    // changes none.
    if (viewOnly_) {
        for (TMaintenanceRow& row : Maintenance)
            row.Check->setEnabled(false);
        edtManBackup->setReadOnly(true);
    } else {
        for (int job : {mjSLS, mjZAD, mjAJL, mjBackup}) {
            TMaintenanceRow& row = Maintenance[size_t(job)];
            connect(row.Check, &QCheckBox::clicked, this, [this, job] { ApplyMaintenanceJob(job); });
            if (row.Days)
                connect(row.Days, &QSpinBox::valueChanged, this, [this, job] { ApplyMaintenanceJob(job); });
        }
    }
    maintenanceReady_ = true;
}

void TfrmSystem::ApplyMaintenanceJob(int job)
{
    if (viewOnly_ || job < 0 || job >= kMaintenanceJobs)
        return;
    TMaintenanceRow& row = Maintenance[size_t(job)];
    const TJobKind& kind = kJobs[job];
    const QString name = MaintenanceJobName(job);
    TMaintenanceSchedule schedule;
    QString error;
    if (!schedule.Load(&error)) {
        Inform(QStringLiteral("Could not create the job ") + name + QStringLiteral(" Error: ") + error);
        return;
    }
    if (!row.Check->isChecked()) {
        // A job that cannot be removed keeps its row as it is.
        if (!schedule.Delete(name) || !schedule.Save(&error))
            return;
        ShowMaintenanceRow(job, nullptr);
        return;
    }
    QString parameters;
    if (kind.Extension) {
        parameters = QStringLiteral("\\Extensions=") + QLatin1String(kind.Extension) + QStringLiteral(" \\OlderThan=")
                     + QString::number(row.Days->value());
    } else {
        // The folder is checked where it is typed as well as where it is chosen.
        const QString folder = edtManBackup->text();
        if (const QString refused = BackupFolderRefusal(folder); !refused.isEmpty()) {
            ShowMessageBox(TranslateText(QStringLiteral("Backup directory can not reside in the Brenvault directory.")),
                           TranslateText(QStringLiteral("Error")), MB_OK | MB_ICONWARNING);
            const QSignalBlocker block(row.Check);
            row.Check->setChecked(schedule.Find(name) != nullptr);
            return;
        }
        parameters = BackupParameters(folder);
    }
    TMaintenanceJob* scheduled = schedule.Find(name);
    if (scheduled && scheduled->Name != name)
        scheduled = nullptr; // another job whose name only begins the same
    const bool made = scheduled == nullptr;
    if (made) {
        scheduled = &schedule.Add(name, Now());
        // Monthly on the first at a fixed time.
        scheduled->HasTrigger = true;
        scheduled->BeginDate = kind.FromToday ? Now().date() : QDate(2003, 9, 24);
        scheduled->StartTime = kind.FromToday ? QTime(0, 0) : QTime(16, 0);
    }
    scheduled->Application = kind.Extension ? ProgramFolderSlash() + QStringLiteral("BVCleanUp") : QStringLiteral("backup");
    scheduled->Parameters = parameters;
    scheduled->WorkingFolder = ProgramFolderSlash();
    scheduled->Comment = QString::fromLatin1(kind.Comment);
    if (!schedule.Save(&error)) {
        Inform(QStringLiteral("Could not create the job ") + name + QStringLiteral(" Error: ") + error);
        return;
    }
    ShowMaintenanceRow(job, schedule.Find(name));
}

void TfrmSystem::ModifyMaintenanceJob(int job)
{
    if (viewOnly_ || job < 0 || job >= kMaintenanceJobs)
        return;
    const QString name = MaintenanceJobName(job);
    TMaintenanceSchedule schedule;
    TMaintenanceJob* scheduled = schedule.Load() ? schedule.Find(name) : nullptr;
    if (!scheduled) {
        Inform(QStringLiteral("Unable to edit task ") + name);
        return;
    }
    // The job's own small dialog: its time of day and its days or folder.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("frmMaintenanceJob"));
    dialog.setWindowTitle(name);
    auto* form = new QFormLayout(&dialog);
    auto* time = new QTimeEdit(scheduled->StartTime, &dialog);
    time->setObjectName(QStringLiteral("tedStartTime"));
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    form->addRow(QStringLiteral("Run at (day 1 of every month)"), time);
    QSpinBox* days = nullptr;
    QLineEdit* folder = nullptr;
    if (kJobs[job].Extension) {
        days = new QSpinBox(&dialog);
        days->setObjectName(QStringLiteral("numOlderThan"));
        days->setRange(0, 9999);
        days->setValue(JobOlderThanDays(*scheduled));
        form->addRow(QStringLiteral("Files older than (days)"), days);
    } else {
        folder = new QLineEdit(JobBackupFolder(scheduled), &dialog);
        folder->setObjectName(QStringLiteral("edtFolder"));
        form->addRow(QStringLiteral("Backup Folder"), folder);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (folder) {
        if (const QString refused = BackupFolderRefusal(folder->text()); !refused.isEmpty()) {
            ShowMessageBox(TranslateText(QStringLiteral("Backup directory can not reside in the Brenvault directory.")),
                           TranslateText(QStringLiteral("Error")), MB_OK | MB_ICONWARNING);
            return;
        }
        scheduled->Parameters = BackupParameters(folder->text());
    }
    scheduled->StartTime = time->time();
    if (!schedule.Save()) {
        Inform(QStringLiteral("Unable to edit task ") + name);
        return;
    }
    // The days go through the row, which writes the parameters with them.
    if (days)
        Maintenance[size_t(job)].Days->setValue(days->value());
    else
        edtManBackup->setText(folder->text());
    TMaintenanceSchedule again;
    if (again.Load())
        ShowMaintenanceRow(job, again.Find(name));
}

void TfrmSystem::RunMaintenanceJobNow(int job)
{
    if (viewOnly_ || job < 0 || job >= kMaintenanceJobs)
        return;
    const QString name = MaintenanceJobName(job);
    TMaintenanceRunner* runner = MaintenanceRunner();
    if (!runner) {
        LogActivity(QStringLiteral("No handler for running the maintenance job ") + name);
        return;
    }
    if (!runner->RunNow(name))
        LogActivity(QStringLiteral("Maintenance: ") + name + QStringLiteral(" is not scheduled or is running"));
    TMaintenanceSchedule schedule;
    if (schedule.Load())
        ShowMaintenanceRow(job, schedule.Find(name));
}

void TfrmSystem::abnBackupClick()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, QString(), edtManBackup->text());
    if (!chosen.isEmpty())
        ChooseBackupFolder(chosen);
}

void TfrmSystem::ChooseBackupFolder(const QString& folder)
{
    if (viewOnly_)
        return;
    if (!BackupFolderRefusal(folder).isEmpty()) {
        // Warned with OK only: there is nothing to answer.
        ShowMessageBox(TranslateText(QStringLiteral("Backup directory can not reside in the Brenvault directory. It is "
                                                    "recommended that this functionality only be utilised when the site is "
                                                    "not trading.")),
                       TranslateText(QStringLiteral("Error")), MB_OK | MB_ICONWARNING);
        return;
    }
    if (QDir::cleanPath(folder) == QDir::cleanPath(edtManBackup->text()))
        return;
    edtManBackup->setText(QDir::cleanPath(folder));
    if (Maintenance[mjBackup].Check->isChecked())
        ApplyMaintenanceJob(mjBackup);
}

} // namespace bv
