// The main window's start-up and shutdown as a site runs them: headless, the links on
// their ports, stopped by SIGTERM.

#include "platform/registry.h"
#include "support/program_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QElapsedTimer>
#include <QtEndian>
#include <algorithm>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QUdpSocket>
#include <gtest/gtest.h>

using namespace bv;
using namespace bv::test;

namespace {

// Starts the program headless in `home` and waits until it runs; its output gathers in `out`.
bool StartHeadless(QProcess& program, const test::TempHome& home, QString& out, const QStringList& args = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRENVAULT_HOME"), home.Path());
    env.insert(QStringLiteral("BV_FAKE_LOG"), home.File(QStringLiteral("fake.log")));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(BV_PROGRAM), args);
    return test::WaitUntil([&] {
        out += QString::fromLocal8Bit(program.readAll());
        return out.contains(QLatin1String("running"));
    });
}

bool StopWithSigterm(QProcess& program)
{
    program.terminate();
    return program.waitForFinished(10000) && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

QString TodaysJournal(const test::TempHome& home)
{
    QFile journal(home.File(QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".zad")));
    return journal.open(QIODevice::ReadOnly) ? QString::fromLatin1(journal.readAll()) : QString();
}

TEST(ShellProgram, OpensTheLinksAnswersARelayAndDiscoveryAndClosesEverythingOnSigterm)
{
    test::TempHome home;
    const quint16 sitePort = test::FreeTcpPort(), udpPort = test::FreeUdpPort();
    quint16 ecmPort = test::FreeTcpPort();
    while (ecmPort == sitePort)
        ecmPort = test::FreeTcpPort();
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), sitePort);
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), udpPort);
    }
    // A kitchen monitor that sends once more while it is being unloaded, after the shutdown.
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_SHELL_FAKE_MODULE), home.File(QStringLiteral("Quillfen.so"))));
    QProcess program;
    QString out;
    ASSERT_TRUE(StartHeadless(program, home, out)) << out.toStdString();

    EXPECT_TRUE(Connects(sitePort));
    EXPECT_TRUE(Connects(ecmPort));

    // A module asks where the server is.
    QUdpSocket module;
    ASSERT_TRUE(module.bind(QHostAddress::LocalHost, 0));
    const char request[] = {14, 1, 0, 0, 0};
    // The responder may open just after the TCP listeners; like a real module, ask again until answered.
    QElapsedTimer sinceAsked;
    ASSERT_TRUE(test::WaitUntil([&] {
        if (!sinceAsked.isValid() || sinceAsked.elapsed() > 500) {
            module.writeDatagram(request, sizeof request, QHostAddress::LocalHost, udpPort);
            sinceAsked.start();
        }
        return module.hasPendingDatagrams();
    })) << out.toStdString();
    EXPECT_EQ(module.receiveDatagram().data().size(), 23);

    // A relay brings till 7 up on its socket slot 0: the server asks the till it does not
    // know for its information and its version. Then the till checks the line (kind 10)
    // and is answered at once. Each message is a 20-byte header and its bytes.
    QTcpSocket relay;
    relay.connectToHost(QHostAddress::LocalHost, sitePort);
    ASSERT_TRUE(relay.waitForConnected(2000));
    relay.write(QByteArray::fromHex("04" "07000100" "00"));
    QByteArray received;
    const QByteArray deviceUpRequests =
        QByteArray::fromHex("09" "00000000" "00000000" "13000000" "07000000" "00" "0100" "52"
                            "09" "00000000" "00000000" "00000000" "07000000" "00" "0100" "52");
    ASSERT_EQ(Receive(relay, received, 42).toHex(), deviceUpRequests.toHex()) << out.toStdString();
    relay.write(QByteArray::fromHex("06" "0100" "07000000" "0a" "00" "00"));
    const QByteArray lineCheckReply =
        QByteArray::fromHex("09" "00000000" "00000000" "13000000" "07000000" "02" "0100" "8a");
    EXPECT_EQ(Receive(relay, received, 63).toHex(), (deviceUpRequests + lineCheckReply).toHex()) << out.toStdString();

    program.terminate(); // SIGTERM, with till 7 still on line
    ASSERT_TRUE(program.waitForFinished(10000));
    relay.abort();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    out += QString::fromLocal8Bit(program.readAll());
    EXPECT_TRUE(out.contains(QLatin1String("] Brenvault Startup"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("] Brenvault Shutdown"))) << out.toStdString();
    EXPECT_FALSE(Connects(sitePort));
    EXPECT_FALSE(Connects(ecmPort));

    const QString text = TodaysJournal(home);
    EXPECT_TRUE(text.contains("] Brenvault Startup\r\n"));
    EXPECT_TRUE(text.contains(", Device 7\r\n")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("] Brenvault Shutdown\r\n")) << text.toStdString();
    // The library's last send found the links still there, with nothing left to send on.
    QFile fake(home.File(QStringLiteral("fake.log")));
    ASSERT_TRUE(fake.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(fake.readAll()), QLatin1String("InitKM callback\nnot sent at unload\n"));
}

TEST(ShellProgram, ARequiredClerkLogonWithoutALogonServiceOpensNoBackOfficeAndTheJournalSaysWhy)
{
    test::TempHome home;
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), FreeTcpPort());
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 0);
    }
    // The first run writes the settings record; the site then asks for a clerk logon.
    {
        QProcess first;
        QString out;
        ASSERT_TRUE(StartHeadless(first, home, out)) << out.toStdString();
        ASSERT_TRUE(StopWithSigterm(first));
    }
    QFile settings(home.File(QStringLiteral("Brenvault.sys")));
    ASSERT_TRUE(settings.open(QIODevice::ReadWrite));
    ASSERT_TRUE(settings.seek(1872)); // ClerkLogon
    ASSERT_EQ(settings.write("\x01", 1), 1);
    settings.close();

    QProcess program;
    QString out;
    ASSERT_TRUE(StartHeadless(program, home, out)) << out.toStdString();
    const QString why = QStringLiteral("No handler for the clerk logon: no logon service is available");
    EXPECT_TRUE(test::WaitUntil([&] {
        out += QString::fromLocal8Bit(program.readAll());
        return out.contains(why);
    })) << out.toStdString();

    // Another program asks for the areas dialog: refused, nobody is logged on.
    QLocalSocket launcher;
    launcher.connectToServer(home.File(QStringLiteral("Brenvault.launch")));
    ASSERT_TRUE(launcher.waitForConnected(3000));
    launcher.write(QByteArray::fromHex("03000000" "00000000"));
    launcher.flush();
    EXPECT_TRUE(test::WaitUntil([&] {
        out += QString::fromLocal8Bit(program.readAll());
        return out.contains(QLatin1String("No clerk logged on: back-office command 3 refused"));
    })) << out.toStdString();
    ASSERT_TRUE(StopWithSigterm(program));
    EXPECT_EQ(TodaysJournal(home).count(why), 1);
}

// The rows of a query on a local store file, each as its values joined by '|'.
QStringList StoreRows(const QString& file, const QString& sql)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("store-check"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql)) {
                while (q.next()) {
                    QStringList values;
                    for (int i = 0; q.value(i).isValid(); ++i)
                        values << q.value(i).toString();
                    rows << values.join('|');
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("store-check"));
    return rows;
}

TEST(ShellProgram, FileModeBuildsTheLocalStoreAndUpgradesAnOlderOneInPlace)
{
    test::TempHome home;
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), FreeTcpPort());
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 0);
    }
    const QString store = home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite"));
    const QString tables = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                          "AND name NOT IN ('sqlite_sequence', 'tblLocalStoreVersion')");
    const QString schema = QStringLiteral("SELECT name, sql FROM sqlite_master ORDER BY name");
    QStringList firstSchema;
    for (int start = 0; start < 2; ++start) {
        QProcess program;
        QString out;
        ASSERT_TRUE(StartHeadless(program, home, out)) << out.toStdString();
        ASSERT_TRUE(StopWithSigterm(program));
        EXPECT_FALSE(out.contains(QLatin1String("local store"), Qt::CaseInsensitive)) << out.toStdString();
        EXPECT_EQ(StoreRows(store, tables), QStringList{"47"});
        EXPECT_EQ(StoreRows(store, QStringLiteral("SELECT Description FROM tblSeatConfigItems ORDER BY ID")),
                  (QStringList{"Section", "Row", "Seat"}));
        if (start == 0)
            firstSchema = StoreRows(store, schema);
        else
            EXPECT_EQ(StoreRows(store, schema), firstSchema); // a second start changes nothing
    }

    // "/novel" keeps its store in "BVDB"; one of an older shape there is brought up with its rows.
    ASSERT_TRUE(QDir().mkpath(home.File(QStringLiteral("BVDB"))));
    const QString older = home.File(QStringLiteral("BVDB/KestrumDB.sqlite"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
        db.setDatabaseName(older);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE tblPLUFamily (PLUID INTEGER, FamilyID INTEGER, ID INTEGER)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO tblPLUFamily VALUES (1001, 5, 1), (1002, 6, 2)")));
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Clerks (ID INTEGER PRIMARY KEY, Name VARCHAR(100))")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Clerks VALUES (0, 'House')")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("older"));
    QProcess program;
    QString out;
    ASSERT_TRUE(StartHeadless(program, home, out, {QStringLiteral("/NoVeL")})) << out.toStdString();
    ASSERT_TRUE(StopWithSigterm(program));
    out += QString::fromLocal8Bit(program.readAll());
    EXPECT_TRUE(out.contains(QLatin1String("] Local store table tblPLUFamily upgraded"))) << out.toStdString();
    EXPECT_EQ(StoreRows(older, tables), QStringList{"47"});
    EXPECT_EQ(StoreRows(older, QStringLiteral("SELECT ID, FamilyID, PLUID FROM tblPLUFamily ORDER BY ID")),
              (QStringList{"1|5|1001", "2|6|1002"}));
    EXPECT_EQ(StoreRows(older, QStringLiteral("SELECT ID, Name, PhoneH IS NULL FROM Clerks")), QStringList{"0|House|1"});
    EXPECT_EQ(StoreRows(older, QStringLiteral("SELECT count(*) FROM tblSeatConfigItems")), QStringList{"3"});
}

} // namespace

namespace {

// The toolbar file's records as the program left them: (id, caption, shown, position).
struct StoredButton {
    int id;
    QString caption;
    bool shown;
    int position;
};
QList<StoredButton> ToolbarFile(const test::TempHome& home)
{
    QList<StoredButton> buttons;
    QFile file(home.File(QStringLiteral("Brenvault.tbm")));
    if (!file.open(QIODevice::ReadOnly))
        return buttons;
    const QByteArray bytes = file.readAll();
    for (qsizetype at = 150; at + 841 <= bytes.size(); at += 841) {
        const char* r = bytes.constData() + at;
        buttons.append({qFromLittleEndian<quint16>(r), QString::fromLatin1(r + 2), qFromLittleEndian<qint32>(r + 309) != 0,
                        qFromLittleEndian<qint32>(r + 317)});
    }
    return buttons;
}

} // namespace

TEST(ShellProgram, FileModeBuildsTheToolbarFileAndKeepsTheWindowLayoutOverARestart)
{
    test::TempHome home;
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), 0);
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 0);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
    }
    QProcess program;
    QString out;
    ASSERT_TRUE(StartHeadless(program, home, out)) << out.toStdString();
    ASSERT_TRUE(StopWithSigterm(program)) << out.toStdString();

    const QList<StoredButton> stored = ToolbarFile(home);
    ASSERT_EQ(stored.size(), 27) << "ten file-mode and seventeen database-mode records";
    QList<StoredButton> shown;
    for (const StoredButton& b : stored)
        if (b.shown)
            shown << b;
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
    QStringList captions;
    for (const StoredButton& b : shown)
        captions << b.caption;
    EXPECT_EQ(captions, (QStringList{"System", "Locations", "Keypads", "Terminals", "Products", "Members", "Clerks",
                                     "Reports", "Exit"}));

    // The layout was saved at exit; the next start restores it.
    Registry user(RegistryHive::User);
    ASSERT_TRUE(user.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\MainProperties\\"), false));
    EXPECT_EQ(user.ReadInteger(QStringLiteral("Main_Height"), -1), 600);
    EXPECT_TRUE(user.ReadBool(QStringLiteral("Tool_Visible"), false));
    user.WriteInteger(QStringLiteral("Main_Height"), 480);
    user.WriteBool(QStringLiteral("Tool_Visible"), false);
    user.CloseKey();
    QProcess again;
    out.clear();
    ASSERT_TRUE(StartHeadless(again, home, out)) << out.toStdString();
    ASSERT_TRUE(StopWithSigterm(again)) << out.toStdString();
    ASSERT_TRUE(user.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\MainProperties\\"), false));
    EXPECT_EQ(user.ReadInteger(QStringLiteral("Main_Height"), -1), 480);
    EXPECT_FALSE(user.ReadBool(QStringLiteral("Tool_Visible"), true));
    EXPECT_EQ(ToolbarFile(home).size(), 27) << "the table is kept, not made again";
}
