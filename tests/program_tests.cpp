// The Brenvault program as a site would run it: started headless in a program folder.

#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bv;

namespace {

class Program {
public:
    explicit Program(const QString& home, const QString& program = QStringLiteral(BV_PROGRAM),
                     const QString& moduleLog = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRENVAULT_HOME"), home);
        if (!moduleLog.isEmpty())
            env.insert(QStringLiteral("BV_MODULE_LOG"), moduleLog);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.setProgram(program);
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    QString Output()
    {
        out += QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
        return out;
    }
    bool StartAndWaitRunning()
    {
        process.start();
        return test::WaitUntil([&] { return Output().contains(QLatin1String("running")); });
    }

    QProcess process;
    QString out;
};

QString ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Today's activity journal of a program folder.
QString Journal(const test::TempHome& home)
{
    return ReadAll(home.File(QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".zad")));
}

// The events the test module library recorded, without their times.
QStringList ModuleEvents(const QString& log)
{
    QStringList out;
    for (const QString& line : ReadAll(log).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out << line.left(line.lastIndexOf(QLatin1Char(' ')));
    return out;
}
} // namespace

TEST(Program, SingleInstanceHeadlessAndCleanExitOnSigterm)
{
    test::TempHome home;
    Program first(home.Path());
    ASSERT_TRUE(first.StartAndWaitRunning()) << first.Output().toStdString();
    EXPECT_TRUE(first.Output().contains(QLatin1String("headless")));

    Program second(home.Path());
    second.process.start();
    ASSERT_TRUE(second.process.waitForFinished(10000));
    EXPECT_NE(second.process.exitCode(), 0);
    EXPECT_TRUE(second.Output().contains(QLatin1String("Application is already running"))) << second.Output().toStdString();
    EXPECT_EQ(first.process.state(), QProcess::Running);

    first.process.terminate(); // SIGTERM
    ASSERT_TRUE(first.process.waitForFinished(10000));
    EXPECT_EQ(first.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.process.exitCode(), 0);
}

TEST(Program, StartsAgainAfterACrash)
{
    test::TempHome home;
    {
        Program crashed(home.Path());
        ASSERT_TRUE(crashed.StartAndWaitRunning());
        crashed.process.kill(); // SIGKILL leaves the lock file behind
        crashed.process.waitForFinished();
    }
    Program again(home.Path());
    ASSERT_TRUE(again.StartAndWaitRunning()) << again.Output().toStdString();
    again.process.terminate();
    ASSERT_TRUE(again.process.waitForFinished(10000));
    EXPECT_EQ(again.process.exitCode(), 0);
}

TEST(Program, JournalsStartAndShutdownAndUnloadsLibrariesInReverse)
{
    test::TempHome home;
    for (const char* name : {"Tovalex.so", "Quillfen.so"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_CORE_MODULE), home.File(QString::fromLatin1(name))));
    const QString moduleLog = home.File(QStringLiteral("module.log"));
    Program program(home.Path(), QStringLiteral(BV_PROGRAM), moduleLog);
    ASSERT_TRUE(program.StartAndWaitRunning()) << program.Output().toStdString();

    const QRegularExpression startup(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] Brenvault Startup\r$"),
                                     QRegularExpression::MultilineOption);
    ASSERT_TRUE(test::WaitUntil([&] { return Journal(home).contains(startup); })) << Journal(home).toStdString();
    // Headless: the same lines on standard output.
    EXPECT_TRUE(test::WaitUntil([&] { return program.Output().contains(QLatin1String("] Brenvault Startup")); }));

    program.process.terminate(); // SIGTERM
    ASSERT_TRUE(program.process.waitForFinished(10000));
    EXPECT_EQ(program.process.exitCode(), 0);
    EXPECT_TRUE(Journal(home).contains(QRegularExpression(QStringLiteral("\\] Brenvault Shutdown\r\n$"))))
        << Journal(home).toStdString();
    // The main window binds the kitchen monitor before it checks the display library,
    // so the display library, loaded last, goes first; the kitchen monitor is started
    // with its send callback after the display library's init, then given its print callback.
    EXPECT_EQ(ModuleEvents(moduleLog), (QStringList{QStringLiteral("Tovalex.so init"),
                                                    QStringLiteral("Quillfen.so InitKM 1.5.60 English 0"),
                                                    QStringLiteral("Quillfen.so InitKMPrintFunc callback"),
                                                    QStringLiteral("Tovalex.so finit"),
                                                    QStringLiteral("Tovalex.so unload"),
                                                    QStringLiteral("Quillfen.so unload")}));
}

TEST(Program, MirrorCopyRunsBesideTheProgramWithTheSameStem)
{
    test::TempHome home;
    QTemporaryDir bin;
    const QString mirror = bin.filePath(QStringLiteral("BrenvaultMIRROR"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_PROGRAM), mirror));

    Program first(home.Path());
    ASSERT_TRUE(first.StartAndWaitRunning()) << first.Output().toStdString();
    Program copy(home.Path(), mirror);
    ASSERT_TRUE(copy.StartAndWaitRunning()) << copy.Output().toStdString();
    ASSERT_TRUE(test::WaitUntil([&] { return copy.Output().contains(QLatin1String("] Brenvault Startup")); }))
        << copy.Output().toStdString();
    EXPECT_FALSE(copy.Output().contains(QLatin1String("MIRROR Startup")));
    EXPECT_EQ(first.process.state(), QProcess::Running);

    copy.process.terminate();
    first.process.terminate();
    ASSERT_TRUE(copy.process.waitForFinished(10000));
    ASSERT_TRUE(first.process.waitForFinished(10000));
    EXPECT_TRUE(copy.Output().contains(QLatin1String("] Brenvault Shutdown")));
    EXPECT_EQ(Journal(home).count(QLatin1String("] Brenvault Shutdown")), 2);
}

namespace {

// Runs a statement on the program folder's SQLite database; false when it fails.
bool ExecOnProgramDatabase(const test::TempHome& home, const QString& sql)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("program_test"));
        db.setDatabaseName(home.File(QStringLiteral("Brenvault.db")));
        ok = db.open() && QSqlQuery(db).exec(sql);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("program_test"));
    return ok;
}

} // namespace

TEST(Program, DatabaseModeBringsTheVenueAndMoneyTablesAndReadsItsLanguageFromTheSystemOptions)
{
    test::TempHome home;
    {
        Program first(home.Path()); // writes the settings file
        ASSERT_TRUE(first.StartAndWaitRunning()) << first.Output().toStdString();
        first.process.terminate();
        ASSERT_TRUE(first.process.waitForFinished(10000));
    }
    QFile settings(home.File(QStringLiteral("Brenvault.sys")));
    ASSERT_TRUE(settings.open(QIODevice::ReadWrite));
    ASSERT_TRUE(settings.seek(1874)); // DataMode
    settings.write("\x01", 1);
    settings.close();
    {
        Program second(home.Path()); // database mode: the site database is made
        ASSERT_TRUE(second.StartAndWaitRunning()) << second.Output().toStdString();
        ASSERT_TRUE(test::WaitUntil([&] { return ExecOnProgramDatabase(home, QStringLiteral("select DB_Password, SecurityCode from tblTill")); }))
            << second.Output().toStdString();
        // A new site database's key gets a password of its own, never the built-in one.
        EXPECT_TRUE(test::WaitUntil([&] { return second.Output().contains(QLatin1String("Database key: made with a new key password")); }))
            << second.Output().toStdString();
        for (const char* table : {"tblLocation", "tblLocationType", "tblSeatAssignmentRange", "tblLocationPriceLevelPeriod",
                                  "tblLocationKeypadPeriod", "tblLocationMemberTypePriceLevel", "tblSession", "tblReportListReport",
                                  "tblStock", "tblUnit", "tblStockRecipe", "tblStockPriceLevel", "tblStockNumberClaim",
                                  "tblKeypadKey", "tblKeypadMenu", "tblKeypadGraphic", "tblKeySequenceItem", "tblLayoutItem",
                                  "tblExternalOrderCustomer", "tblLocationStock", "tblLocationStockMovement", "tblAdjustmentType",
                                  "tblAdjustmentGroup", "tblStockTake", "tblStockTakeLocation", "tblStockTakeLocationItem"}) {
            EXPECT_TRUE(ExecOnProgramDatabase(home, QStringLiteral("select * from ") + QLatin1String(table))) << table;
        }
        // Stock movements name their type and its direction.
        EXPECT_TRUE(ExecOnProgramDatabase(home, QStringLiteral("select Description, Adjust from tblMovementType")));
        // The reference objects' tables: tags with their card cipher and balance history.
        EXPECT_TRUE(ExecOnProgramDatabase(home, QStringLiteral("select CardNumberEncrypted, Balance from tblTag")));
        EXPECT_TRUE(ExecOnProgramDatabase(home, QStringLiteral("select PointsBefore, Amount, PointsAfter from tblTagHistory")));
        EXPECT_TRUE(ExecOnProgramDatabase(home, QStringLiteral("select RangeStart, RangeEnd, RangeRate from tblPayRateRange")));
        // The money reference tables come with it, the reserved word "Limit" quoted.
        EXPECT_TRUE(ExecOnProgramDatabase(home, QStringLiteral("select CardNumberEncrypted from tblTips")));
        EXPECT_TRUE(ExecOnProgramDatabase(home, QStringLiteral("select \"Limit\" from tblCreditcardTypeLimit")));
        second.process.terminate();
        ASSERT_TRUE(second.process.waitForFinished(10000));
    }
    ASSERT_TRUE(ExecOnProgramDatabase(
        home, QStringLiteral("insert into tblSystemOption (ID, Value, Description) values (145, ' Deutsch ', 'Language')")));

    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_CORE_MODULE), home.File(QStringLiteral("Quillfen.so"))));
    const QString moduleLog = home.File(QStringLiteral("module.log"));
    Program third(home.Path(), QStringLiteral(BV_PROGRAM), moduleLog);
    ASSERT_TRUE(third.StartAndWaitRunning()) << third.Output().toStdString();
    EXPECT_TRUE(test::WaitUntil([&] { return ModuleEvents(moduleLog).contains(QStringLiteral("Quillfen.so InitKM 1.5.60 Deutsch 0")); }))
        << ModuleEvents(moduleLog).join('\n').toStdString();
    third.process.terminate();
    ASSERT_TRUE(third.process.waitForFinished(10000));
    EXPECT_EQ(third.process.exitCode(), 0);
}
