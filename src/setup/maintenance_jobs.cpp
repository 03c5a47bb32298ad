#include "setup/maintenance_jobs.h"

#include "core/activity_log.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>
#include <algorithm>

namespace bv {

namespace {

TMaintenanceRunner* g_runner = nullptr;

QString Stamp(const QDateTime& t)
{
    return t.isValid() ? t.toString(Qt::ISODate) : QString();
}

QDateTime FromStamp(const QJsonValue& v)
{
    return QDateTime::fromString(v.toString(), Qt::ISODate);
}

QString ProgramFolderSlash()
{
    return QDir::cleanPath(ProgramFolder()) + QLatin1Char('/');
}

// The canonical form of a folder that may not exist yet: its nearest existing ancestor made
// canonical, then the rest.
QString CanonicalFolder(const QString& folder)
{
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList rest;
    while (!QFileInfo::exists(path) && path != QDir::rootPath() && !path.isEmpty()) {
        rest.prepend(QFileInfo(path).fileName());
        path = QFileInfo(path).path();
    }
    QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = path;
    for (const QString& part : rest)
        canonical = QDir::cleanPath(canonical + QLatin1Char('/') + part);
    return canonical;
}

bool Inside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

} // namespace

QString MaintenanceScheduleFile()
{
    return ProgramFile(QStringLiteral("MaintenanceJobs.json"));
}

TMaintenanceSchedule::TMaintenanceSchedule(QString file) : file_(std::move(file)) {}

bool TMaintenanceSchedule::Load(QString* error)
{
    Jobs.clear();
    QFile f(file_);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = parse.errorString();
        return false;
    }
    for (const QJsonValue& v : doc.object().value(QStringLiteral("Jobs")).toArray()) {
        const QJsonObject o = v.toObject();
        TMaintenanceJob job;
        job.Name = o.value(QStringLiteral("Name")).toString();
        if (job.Name.isEmpty())
            continue;
        job.Application = o.value(QStringLiteral("Application")).toString();
        job.Parameters = o.value(QStringLiteral("Parameters")).toString();
        job.WorkingFolder = o.value(QStringLiteral("WorkingFolder")).toString();
        job.Comment = o.value(QStringLiteral("Comment")).toString();
        const QJsonObject trigger = o.value(QStringLiteral("Trigger")).toObject();
        job.HasTrigger = !trigger.isEmpty();
        job.BeginDate = QDate::fromString(trigger.value(QStringLiteral("BeginDate")).toString(), Qt::ISODate);
        job.StartTime = QTime::fromString(trigger.value(QStringLiteral("StartTime")).toString(), QStringLiteral("HH:mm"));
        job.HasTrigger = job.HasTrigger && job.BeginDate.isValid() && job.StartTime.isValid();
        job.Created = FromStamp(o.value(QStringLiteral("Created")));
        job.LastRun = FromStamp(o.value(QStringLiteral("LastRun")));
        job.Status = o.value(QStringLiteral("Status")).toInt(kJobNotYetRun);
        Jobs.push_back(job);
    }
    return true;
}

bool TMaintenanceSchedule::Save(QString* error) const
{
    QJsonArray jobs;
    for (const TMaintenanceJob& job : Jobs) {
        QJsonObject o{{QStringLiteral("Name"), job.Name},
                      {QStringLiteral("Application"), job.Application},
                      {QStringLiteral("Parameters"), job.Parameters},
                      {QStringLiteral("WorkingFolder"), job.WorkingFolder},
                      {QStringLiteral("Comment"), job.Comment},
                      {QStringLiteral("Created"), Stamp(job.Created)},
                      {QStringLiteral("LastRun"), Stamp(job.LastRun)},
                      {QStringLiteral("Status"), job.Status}};
        if (job.HasTrigger)
            o.insert(QStringLiteral("Trigger"),
                     QJsonObject{{QStringLiteral("Kind"), QStringLiteral("MonthlyDate")},
                                 {QStringLiteral("Days"), 1},
                                 {QStringLiteral("Months"), 0xFFF},
                                 {QStringLiteral("BeginDate"), job.BeginDate.toString(Qt::ISODate)},
                                 {QStringLiteral("StartTime"), job.StartTime.toString(QStringLiteral("HH:mm"))}});
        jobs.append(o);
    }
    QSaveFile f(file_);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(QJsonObject{{QStringLiteral("Jobs"), jobs}}).toJson()) < 0
        || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

TMaintenanceJob* TMaintenanceSchedule::Find(const QString& prefix)
{
    for (TMaintenanceJob& job : Jobs)
        if (job.Name.startsWith(prefix))
            return &job;
    return nullptr;
}

TMaintenanceJob& TMaintenanceSchedule::Add(const QString& name, const QDateTime& now)
{
    TMaintenanceJob job;
    job.Name = name;
    job.Created = now;
    Jobs.push_back(job);
    return Jobs.back();
}

bool TMaintenanceSchedule::Delete(const QString& name)
{
    const auto at = std::find_if(Jobs.begin(), Jobs.end(), [&](const TMaintenanceJob& j) { return j.Name == name; });
    if (at == Jobs.end())
        return false;
    Jobs.erase(at);
    return true;
}

QDateTime NextRunTime(const TMaintenanceJob& job, const QDateTime& after)
{
    if (!job.HasTrigger)
        return {};
    // Day 1 of the month of `after` (or of the begin date when later), then month by month.
    QDate month = std::max(after.date(), job.BeginDate);
    month = QDate(month.year(), month.month(), 1);
    for (int i = 0; i < 3; ++i, month = month.addMonths(1)) {
        const QDateTime run(month, job.StartTime);
        if (month >= job.BeginDate && run > after)
            return run;
    }
    return {};
}

bool JobDue(const TMaintenanceJob& job, const QDateTime& now)
{
    // A job of unknown age counts from just before its first run.
    const QDateTime created = job.Created.isValid() ? job.Created : QDateTime(job.BeginDate, job.StartTime).addSecs(-1);
    const QDateTime from = job.LastRun.isValid() ? std::max(job.LastRun, created) : created;
    const QDateTime next = NextRunTime(job, from);
    return next.isValid() && next <= now;
}

QString JobStatusText(qint32 code)
{
    static const std::pair<quint32, const char*> texts[] = {
        {0x00041300, "The task is ready to run at its next scheduled time."},
        {0x00041301, "The task is currently running."},
        {0x00041302, "The task will not run at the scheduled times because it has been disabled."},
        {0x00041303, "The task has not yet run."},
        {0x00041304, "There are no more runs scheduled for this task."},
        {0x00041305, "One or more of the properties that are needed to run this task on a schedule have not been set."},
        {0x00041306, "The last run of the task was terminated by the user."},
        {0x00041307, "Either the task has no triggers or the existing triggers are disabled or not set."},
        {0x00041308, "Event triggers dont have set run times."},
        {0x80041309, "Trigger not found."},
        {0x8004130A, "One or more of the properties that are needed to run this task have not been set."},
        {0x8004130B, "There is no running instance of the task to terminate."},
        {0x8004130C, "The Task Scheduler Service is not installed on this computer."},
        {0x8004130D, "The task object could not be opened."},
        {0x8004130E, "The object is either an invalid task object or is not a task object."},
        {0x8004130F, "No account information could be found in the Task Scheduler security database for the task indicated."},
        {0x80041310, "Unable to establish existence of the account specified."},
        {0x80041311, "Corruption was detected in the Task Scheduler security database; the database has been reset."},
        {0x80041312, "Task Scheduler security services are available only on Windows NT."},
        {0x80041313, "The task object version is either unsupported or invalid."},
        {0x80041314, "The task has been configured with an unsupported combination of account settings and run time options."},
        {0x80041315, "The Task Scheduler Service is not running."},
        {0x8007000E, "Not enough memory is available."},
        {0x80070057, "The arguments are not valid."},
    };
    for (const auto& [c, text] : texts)
        if (c == quint32(code))
            return QString::fromLatin1(text);
    return {};
}

QString DescribeJob(const TMaintenanceJob& job, const QDateTime& now)
{
    const QLocale locale = QLocale::system();
    QString schedule;
    if (job.HasTrigger)
        schedule = QStringLiteral("At %1 on day 1 of every month, starting %2")
                       .arg(locale.toString(job.StartTime, QLocale::ShortFormat), locale.toString(job.BeginDate, QLocale::ShortFormat));
    QString text = QStringLiteral("Schedule :") + schedule + QStringLiteral("\r\n") + QStringLiteral("Status: ")
                   + JobStatusText(job.Status) + QStringLiteral("\r\n");
    const QDateTime next = NextRunTime(job, std::max(now, job.Created));
    if (next.isValid())
        text += QStringLiteral("Next run time: ") + locale.toString(next, QLocale::ShortFormat) + QStringLiteral("\r\n");
    return text;
}

int JobOlderThanDays(const TMaintenanceJob& job)
{
    const QString key = QStringLiteral("\\OlderThan=");
    const int at = job.Parameters.indexOf(key);
    if (at < 0)
        return 30;
    const QString rest = job.Parameters.mid(at + key.size()).section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    const int days = rest.toInt(&ok);
    return ok ? days : 30;
}

QString ProgramParentFolder()
{
    return QFileInfo(QDir::cleanPath(ProgramFolder())).path();
}

QString DefaultBackupFolder()
{
    return QDir::cleanPath(ProgramParentFolder() + QStringLiteral("/Backup"));
}

QString BackupParameters(const QString& folder)
{
    return QLatin1Char('"') + ProgramFolderSlash() + QStringLiteral("*.*\" \"") + folder + QStringLiteral("\" /E");
}

QString JobBackupFolder(const TMaintenanceJob* job)
{
    if (!job)
        return DefaultBackupFolder();
    const QString source = QLatin1Char('"') + ProgramFolderSlash() + QStringLiteral("*.*\"");
    const int at = job->Parameters.indexOf(source);
    if (at < 0)
        return DefaultBackupFolder();
    const QString rest = job->Parameters.mid(at + source.size() + 2); // the blank and the quote
    if (rest.size() <= 4)
        return DefaultBackupFolder();
    return rest.left(rest.size() - 4);
}

QString BackupFolderRefusal(const QString& folder)
{
    if (folder.trimmed().isEmpty())
        return QStringLiteral("no backup folder is given");
    const QString target = CanonicalFolder(folder);
    const QString program = CanonicalFolder(ProgramFolder());
    if (QDir(target).isRoot() || target == QDir::rootPath())
        return QStringLiteral("the backup folder is a root folder");
    if (Inside(target, program))
        return QStringLiteral("the backup folder lies in the program folder");
    if (Inside(program, target))
        return QStringLiteral("the backup folder holds the program folder");
    return {};
}

bool RunCleanUp(const QString& parameters, const QDateTime& now, QString& report)
{
    static const QRegularExpression extension(QStringLiteral("\\\\Extensions=([A-Za-z0-9]{1,8})(\\s|$)"));
    const QRegularExpressionMatch m = extension.match(parameters);
    if (!m.hasMatch()) {
        report = QStringLiteral("no file extension in \"") + parameters + QLatin1Char('"');
        return false;
    }
    TMaintenanceJob parsed;
    parsed.Parameters = parameters;
    const int days = JobOlderThanDays(parsed);
    if (days < 1) {
        report = QStringLiteral("refused: files of %1 days or fewer are kept").arg(days);
        return false;
    }
    const QDateTime limit = now.addDays(-days);
    // Only the program folder itself, where the journals and buffers are written.
    const QString suffix = m.captured(1);
    int removed = 0, failed = 0;
    const QFileInfoList files = QDir(ProgramFolder()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& f : files) {
        if (f.isSymLink() || f.suffix().compare(suffix, Qt::CaseInsensitive) != 0 || f.lastModified() >= limit)
            continue;
        if (QFile::remove(f.absoluteFilePath()))
            ++removed;
        else
            ++failed;
    }
    report = QStringLiteral("%1 %2 file(s) older than %3 day(s) removed").arg(removed).arg(suffix.toUpper()).arg(days);
    if (failed)
        report += QStringLiteral(", %1 could not be removed").arg(failed);
    return failed == 0;
}

bool RunBackup(const QString& parameters, QString& report)
{
    TMaintenanceJob parsed;
    parsed.Parameters = parameters;
    const QString folder = JobBackupFolder(&parsed);
    if (const QString refused = BackupFolderRefusal(folder); !refused.isEmpty()) {
        report = QStringLiteral("refused: ") + refused;
        return false;
    }
    const QString program = QDir::cleanPath(ProgramFolder());
    const QDir target(folder);
    int copied = 0, failed = 0;
    QDirIterator it(program, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        if (f.isSymLink())
            continue;
        const QString relative = QDir(program).relativeFilePath(f.absoluteFilePath());
        const QString to = target.filePath(relative);
        QDir().mkpath(QFileInfo(to).path());
        // A copy replaces the older one only once it is whole.
        const QString part = to + QStringLiteral(".part");
        QFile::remove(part);
        if (QFile::copy(f.absoluteFilePath(), part) && (!QFile::exists(to) || QFile::remove(to)) && QFile::rename(part, to)) {
            ++copied;
        } else {
            QFile::remove(part);
            ++failed;
        }
    }
    report = QStringLiteral("%1 file(s) copied to %2").arg(copied).arg(folder);
    if (failed)
        report += QStringLiteral(", %1 could not be copied").arg(failed);
    return failed == 0;
}

// ---- The runner ----

TMaintenanceRunner* MaintenanceRunner()
{
    return g_runner;
}

void SetMaintenanceRunner(TMaintenanceRunner* runner)
{
    g_runner = runner;
}

TMaintenanceRunner::TMaintenanceRunner(QObject* parent) : QObject(parent) {}

TMaintenanceRunner::~TMaintenanceRunner()
{
    // A job's thread ends before the runner goes.
    for (QThread* t : findChildren<QThread*>()) {
        t->wait();
        delete t;
    }
    if (g_runner == this)
        g_runner = nullptr;
}

void TMaintenanceRunner::MinuteWork()
{
    const QDateTime now = Now ? Now() : QDateTime::currentDateTime();
    TMaintenanceSchedule schedule;
    QString error;
    if (!schedule.Load(&error)) {
        LogActivity(QStringLiteral("Maintenance: the schedule file cannot be read: ") + error);
        return;
    }
    bool started = false;
    for (TMaintenanceJob& job : schedule.Jobs)
        if (JobDue(job, now) && std::find(busy_.begin(), busy_.end(), job.Name) == busy_.end()) {
            job.LastRun = now;
            Start(job, schedule);
            started = true;
        }
    if (started && !schedule.Save(&error))
        LogActivity(QStringLiteral("Maintenance: the schedule file cannot be written: ") + error);
}

bool TMaintenanceRunner::RunNow(const QString& name)
{
    TMaintenanceSchedule schedule;
    if (!schedule.Load())
        return false;
    TMaintenanceJob* job = schedule.Find(name);
    if (!job || std::find(busy_.begin(), busy_.end(), job->Name) != busy_.end())
        return false;
    job->LastRun = Now ? Now() : QDateTime::currentDateTime();
    Start(*job, schedule);
    return schedule.Save();
}

void TMaintenanceRunner::Start(TMaintenanceJob& job, TMaintenanceSchedule&)
{
    job.Status = kJobRunning;
    busy_.push_back(job.Name);
    ++running_;
    LogActivity(QStringLiteral("Maintenance: ") + job.Name + QStringLiteral(" started"));
    const QString name = job.Name, parameters = job.Parameters;
    const bool backup = name.startsWith(QStringLiteral("BrenvaultBackup"));
    const QDateTime now = job.LastRun;
    QThread* thread = QThread::create([this, name, parameters, backup, now] {
        QString report;
        const bool ok = backup ? RunBackup(parameters, report) : RunCleanUp(parameters, now, report);
        QMetaObject::invokeMethod(this, [this, name, ok, report] { Finished(name, ok, report); }, Qt::QueuedConnection);
    });
    thread->setParent(this);
    connect(thread, &QThread::finished, this, [thread] {
        thread->setParent(nullptr);
        thread->deleteLater();
    });
    thread->start();
}

void TMaintenanceRunner::Finished(const QString& name, bool ok, const QString& report)
{
    busy_.erase(std::remove(busy_.begin(), busy_.end(), name), busy_.end());
    --running_;
    LogActivity(QStringLiteral("Maintenance: ") + name + (ok ? QStringLiteral(" done: ") : QStringLiteral(" failed: ")) + report);
    TMaintenanceSchedule schedule;
    if (schedule.Load())
        if (TMaintenanceJob* job = schedule.Find(name); job && job->Name == name) {
            job->Status = kJobReady;
            schedule.Save();
        }
}

} // namespace bv
