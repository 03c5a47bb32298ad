#pragma once
// The site's maintenance jobs (three clean-ups and a backup), kept in a schedule file of the
// program's own in the program folder and run by the program's once-a-minute routine: no
// shell, no crontab, and no path passes through a command line. A job keeps the name,
// parameters text, comment and monthly trigger the settings page writes; a due job runs on a
// worker thread and each run is journaled.

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>
#include <functional>
#include <vector>

namespace bv {

// Status codes of a job, as the settings page words them (`JobStatusText`).
constexpr qint32 kJobReady = 0x00041300;
constexpr qint32 kJobRunning = 0x00041301;
constexpr qint32 kJobNotYetRun = 0x00041303;
constexpr qint32 kJobNoTriggers = 0x00041307;
constexpr qint32 kJobNotFound = qint32(0x8004130D);

struct TMaintenanceJob {
    QString Name;
    QString Application;
    QString Parameters;
    QString WorkingFolder;
    QString Comment;
    // Monthly on day 1 of every month at StartTime, counted from BeginDate.
    bool HasTrigger = false;
    QDate BeginDate;
    QTime StartTime;
    QDateTime Created; // runs fall after this
    QDateTime LastRun; // invalid: never run
    qint32 Status = kJobNotYetRun;
};

// The schedule file: "MaintenanceJobs.json" in the program folder.
QString MaintenanceScheduleFile();

class TMaintenanceSchedule {
public:
    explicit TMaintenanceSchedule(QString file = MaintenanceScheduleFile());
    // A missing file is an empty schedule; false (with the reason) for one that cannot be read.
    bool Load(QString* error = nullptr);
    // Through a temporary file; false when it cannot be written.
    bool Save(QString* error = nullptr) const;
    // The first job whose name begins with `prefix`.
    TMaintenanceJob* Find(const QString& prefix);
    TMaintenanceJob& Add(const QString& name, const QDateTime& now);
    // False when there is no such job.
    bool Delete(const QString& name);

    std::vector<TMaintenanceJob> Jobs;

private:
    QString file_;
};

// The first run of a job after `after`; invalid without a trigger.
QDateTime NextRunTime(const TMaintenanceJob& job, const QDateTime& after);
// Whether the job has a run between its last run (or its creation) and `now`.
bool JobDue(const TMaintenanceJob& job, const QDateTime& now);

QString JobStatusText(qint32 code);
// "Schedule :", "Status: " and "Next run time: " lines, each ended by CR LF.
QString DescribeJob(const TMaintenanceJob& job, const QDateTime& now);
// The days after "\OlderThan=", 30 when absent or not a number.
int JobOlderThanDays(const TMaintenanceJob& job);
// The folder above the program folder.
QString ProgramParentFolder();
QString DefaultBackupFolder();
// The quoted folder after the program folder's source argument, else the default folder.
QString JobBackupFolder(const TMaintenanceJob* job);
// The backup job's parameters for a folder.
QString BackupParameters(const QString& folder);
// Empty when the folder may take backups, else the reason: the program folder, a folder inside
// or above it, or a root (compared as canonical paths).
QString BackupFolderRefusal(const QString& folder);

// What a job does. False with the reason when it could not be done.
bool RunCleanUp(const QString& parameters, const QDateTime& now, QString& report);
bool RunBackup(const QString& parameters, QString& report);

// Runs due jobs from the once-a-minute routine and runs a job at once on request; each run on a
// worker thread, its end written into the schedule file and the journal on the main thread.
class TMaintenanceRunner : public QObject {
public:
    explicit TMaintenanceRunner(QObject* parent = nullptr);
    ~TMaintenanceRunner() override;

    std::function<QDateTime()> Now;

    void MinuteWork();
    // False when no such job is scheduled or it is running already.
    bool RunNow(const QString& name);
    int Running() const { return running_; }

private:
    void Start(TMaintenanceJob& job, TMaintenanceSchedule& schedule);
    void Finished(const QString& name, bool ok, const QString& report);

    int running_ = 0;
    std::vector<QString> busy_;
};

// The program's runner (null until the setup module has made it).
TMaintenanceRunner* MaintenanceRunner();
void SetMaintenanceRunner(TMaintenanceRunner* runner);

} // namespace bv
