// The maintenance jobs' rules: the days of a clean-up's parameters, when a monthly job is due,
// which backup folders are refused, and what a clean-up and a backup do to the files.

#include "platform/program_folder.h"
#include "setup/maintenance_jobs.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace bv {
namespace {

TEST(MaintenanceJobs, OlderThanDaysFromTheParameters)
{
    const struct {
        const char* parameters;
        int days;
    } cases[] = {{"\\Extensions=ZAD \\OlderThan=45", 45}, {"\\Extensions=ZAD", 30}, {"\\Extensions=ZAD \\OlderThan=x", 30},
                 {"\\OlderThan=7 \\Extensions=AJL", 7}, {"", 30}};
    for (const auto& c : cases) {
        TMaintenanceJob job;
        job.Parameters = QString::fromLatin1(c.parameters);
        EXPECT_EQ(JobOlderThanDays(job), c.days) << c.parameters;
    }
}

TEST(MaintenanceJobs, AMonthlyJobIsDueOnceOnTheFirstAtItsTime)
{
    TMaintenanceJob job;
    job.HasTrigger = true;
    job.BeginDate = QDate(2003, 9, 24);
    job.StartTime = QTime(16, 0);
    job.Created = QDateTime(QDate(2026, 11, 20), QTime(9, 30));
    EXPECT_EQ(NextRunTime(job, job.Created), QDateTime(QDate(2026, 12, 1), QTime(16, 0)));
    const struct {
        QDateTime now;
        QDateTime lastRun;
        bool due;
    } cases[] = {
        {QDateTime(QDate(2026, 11, 30), QTime(23, 59)), {}, false},
        {QDateTime(QDate(2026, 12, 1), QTime(15, 59)), {}, false},
        {QDateTime(QDate(2026, 12, 1), QTime(16, 0)), {}, true},
        {QDateTime(QDate(2026, 12, 3), QTime(8, 0)), {}, true}, // the program was off at the time
        {QDateTime(QDate(2026, 12, 1), QTime(16, 1)), QDateTime(QDate(2026, 12, 1), QTime(16, 0)), false},
        {QDateTime(QDate(2027, 1, 1), QTime(16, 0)), QDateTime(QDate(2026, 12, 1), QTime(16, 0)), true},
    };
    for (const auto& c : cases) {
        job.LastRun = c.lastRun;
        EXPECT_EQ(JobDue(job, c.now), c.due) << c.now.toString().toStdString();
    }
    job.HasTrigger = false;
    job.LastRun = {};
    EXPECT_FALSE(JobDue(job, QDateTime(QDate(2030, 1, 1), QTime(16, 0)))) << "no trigger, no run";
    // A job made by the page on the first after its time waits for the next month.
    job.HasTrigger = true;
    job.Created = QDateTime(QDate(2026, 12, 1), QTime(17, 0));
    EXPECT_FALSE(JobDue(job, QDateTime(QDate(2026, 12, 1), QTime(17, 1))));
}

TEST(MaintenanceJobs, BackupFoldersNearTheProgramFolderAreRefused)
{
    test::TempHome home;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir().mkpath(home.File(QStringLiteral("inside"))));
    const QString program = ProgramFolder();
    const struct {
        QString folder;
        bool refused;
    } cases[] = {
        {program, true},
        {program + QStringLiteral("/inside"), true},
        {program + QStringLiteral("/new/deeper"), true},
        {QFileInfo(program).path(), true},
        {program + QStringLiteral("/inside/.."), true},
        {QDir::rootPath(), true},
        {QString(), true},
        {elsewhere.path(), false},
        {elsewhere.filePath(QStringLiteral("not/yet")), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!BackupFolderRefusal(c.folder).isEmpty(), c.refused) << c.folder.toStdString();
    TMaintenanceJob job;
    job.Parameters = BackupParameters(elsewhere.path());
    EXPECT_EQ(JobBackupFolder(&job), elsewhere.path());
    EXPECT_EQ(JobBackupFolder(nullptr), QFileInfo(program).path() + QStringLiteral("/Backup"));
    job.Parameters = QStringLiteral("\"/other/*.*\" \"/x\" /E");
    EXPECT_EQ(JobBackupFolder(&job), JobBackupFolder(nullptr)) << "another source: the default folder";
}

TEST(MaintenanceJobs, ACleanUpRemovesOnlyOldFilesOfItsKindInTheProgramFolder)
{
    test::TempHome home;
    const QDateTime now(QDate(2026, 12, 1), QTime(16, 0));
    const auto make = [&](const QString& name, int daysOld) {
        QFile f(home.File(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush(); // else closing stamps it again
        ASSERT_TRUE(f.setFileTime(now.addDays(-daysOld), QFileDevice::FileModificationTime));
    };
    make(QStringLiteral("01092026.zad"), 70);
    make(QStringLiteral("02092026.ZAD"), 61);
    make(QStringLiteral("20112026.zad"), 10);
    make(QStringLiteral("01092026.ajl"), 70);
    ASSERT_TRUE(QDir().mkpath(home.File(QStringLiteral("sub"))));
    make(QStringLiteral("sub/01092026.zad"), 70);
    QString report;
    EXPECT_TRUE(RunCleanUp(QStringLiteral("\\Extensions=ZAD \\OlderThan=60"), now, report)) << report.toStdString();
    for (const auto& [name, stays] : {std::pair{"01092026.zad", false}, {"02092026.ZAD", false}, {"20112026.zad", true},
                                      {"01092026.ajl", true}, {"sub/01092026.zad", true}})
        EXPECT_EQ(QFile::exists(home.File(QString::fromLatin1(name))), stays) << name;
    EXPECT_TRUE(report.startsWith(QStringLiteral("2 ZAD"))) << report.toStdString();
    // Nothing that could reach other files.
    EXPECT_FALSE(RunCleanUp(QStringLiteral("\\Extensions=* \\OlderThan=1"), now, report));
    EXPECT_FALSE(RunCleanUp(QStringLiteral("\\Extensions=../x \\OlderThan=1"), now, report));
    EXPECT_FALSE(RunCleanUp(QStringLiteral("\\Extensions=AJL \\OlderThan=0"), now, report)) << "0 days would take today's";
    EXPECT_TRUE(QFile::exists(home.File(QStringLiteral("01092026.ajl"))));
}

TEST(MaintenanceJobs, ABackupCopiesTheProgramFolder)
{
    test::TempHome home;
    QTemporaryDir backup;
    for (const char* name : {"one.dat", "sub/two.dat"}) {
        QDir().mkpath(QFileInfo(home.File(QString::fromLatin1(name))).path());
        QFile f(home.File(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    QString report;
    ASSERT_TRUE(RunBackup(BackupParameters(backup.filePath(QStringLiteral("b"))), report)) << report.toStdString();
    QFile copy(backup.filePath(QStringLiteral("b/sub/two.dat")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("sub/two.dat"));
    EXPECT_FALSE(RunBackup(BackupParameters(home.File(QStringLiteral("sub"))), report)) << "into itself";
    EXPECT_FALSE(QFile::exists(home.File(QStringLiteral("sub/sub"))));
}

TEST(MaintenanceJobs, TheScheduleFileKeepsEveryField)
{
    test::TempHome home;
    TMaintenanceSchedule schedule;
    ASSERT_TRUE(schedule.Load()) << "no file: an empty schedule";
    TMaintenanceJob& job = schedule.Add(QStringLiteral("BrenvaultCleanUp-ZAD"), QDateTime(QDate(2026, 11, 20), QTime(9, 30)));
    job.Parameters = QStringLiteral("\\Extensions=ZAD \\OlderThan=45");
    job.Comment = QStringLiteral("Utility to remove zad files");
    job.HasTrigger = true;
    job.BeginDate = QDate(2003, 9, 24);
    job.StartTime = QTime(16, 0);
    ASSERT_TRUE(schedule.Save());
    TMaintenanceSchedule again;
    ASSERT_TRUE(again.Load());
    ASSERT_EQ(again.Jobs.size(), 1u);
    const TMaintenanceJob& read = again.Jobs[0];
    EXPECT_EQ(read.Parameters, job.Parameters);
    EXPECT_EQ(read.Comment, job.Comment);
    EXPECT_EQ(read.BeginDate, job.BeginDate);
    EXPECT_EQ(read.StartTime, job.StartTime);
    EXPECT_EQ(read.Created, job.Created);
    EXPECT_EQ(read.Status, kJobNotYetRun);
    EXPECT_EQ(again.Find(QStringLiteral("BrenvaultCleanUp-Z")), &again.Jobs[0]) << "found by the start of its name";
    EXPECT_FALSE(again.Delete(QStringLiteral("BrenvaultBackup")));
    // A damaged file is reported, not taken as empty.
    QFile f(MaintenanceScheduleFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{not json");
    f.close();
    QString error;
    EXPECT_FALSE(again.Load(&error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace bv
