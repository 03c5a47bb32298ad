// The boot log as a site runs it in file mode: a till behind a simulated Ethernet module
// reports a type-192 boot and the real program writes its row into the local store; with
// the table gone, the next boot is logged as failed once and the program goes on.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/terminal_records.h"
#include "ecm_sim_module.h"
#include "platform/registry.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::sim::EcmSimModule;

namespace {

ListStruct TerminalTable(const test::TempHome& home)
{
    int count = 0;
    const MasterTableInfo* catalog = MasterTableCatalog(count);
    const MasterTableInfo* info = std::find_if(catalog, catalog + count,
                                               [](const MasterTableInfo& i) { return i.Table == &MasterTables::Terminals; });
    return ListStruct(QString(), info->Capacity, info->RecordSize, info->TableID, home.File("Brenvault.trm"),
                      info->Keyed, info->Key, info->TailSize);
}

// Runs `sql` on the program's local store from a connection of the test's own; the rows.
QStringList StoreRows(const test::TempHome& home, const QString& sql)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("boot-check"));
        db.setDatabaseName(home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite")));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql))
                while (q.next()) {
                    QStringList values;
                    for (int i = 0; q.value(i).isValid(); ++i)
                        values << q.value(i).toString();
                    rows << values.join('|');
                }
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("boot-check"));
    return rows;
}

TEST(BootLogProgram, ATillsBootReachesTheLocalStoresBootLog)
{
    test::TempHome home;
    Registry reg(RegistryHive::Machine);
    reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
    const quint16 sitePort = test::FreeTcpPort();
    reg.WriteInteger(QStringLiteral("SiteLinkPort"), sitePort);
    quint16 ecmPort = 0;
    do
        ecmPort = test::FreeTcpPort();
    while (ecmPort == sitePort);
    reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
    reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
    TillStruct till{};
    till.Number = 7;
    std::strcpy(till.Name, "Bar-1");
    till.Version = 300;
    till.Revision = 2;
    {
        ListStruct terminals = TerminalTable(home);
        terminals.AddRecord(&till);
        terminals.SaveToFile();
    }

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRENVAULT_HOME"), home.Path());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    QString out;
    auto output = [&] { return out += QString::fromLocal8Bit(program.readAll()); };
    program.start(QStringLiteral(BV_PROGRAM), {});
    ASSERT_TRUE(test::WaitUntil([&] { return output().contains(QLatin1String("running")); }));

    EcmSimModule module(3007);
    ASSERT_TRUE(module.Connect(ecmPort)) << output().toStdString();
    module.Register();
    ASSERT_TRUE(test::WaitUntil([&] { return !module.Frames.isEmpty(); }, std::chrono::seconds(5)));
    module.DeviceUp(7);
    // Type 192: firmware 300 in the first word, 2 in the high word.
    QByteArray boot(12, '\0');
    boot[0] = char(0xC0);
    boot[1] = 0x2C;
    boot[2] = 0x01;
    boot[9] = 0x02;
    module.SendMessage(7, boot);

    const QString version = GetTillFirmwareText(till).trimmed();
    const QString select = QStringLiteral("select TillID, Version, ResetType, DateTime is not null from tblBootLog");
    ASSERT_TRUE(test::WaitUntil([&] { return !StoreRows(home, select).isEmpty(); })) << output().toStdString();
    EXPECT_EQ(StoreRows(home, select), QStringList{"7|" + version + "|1|1"});
    EXPECT_FALSE(output().contains(QLatin1String("No handler for boot log"))) << output().toStdString();

    // The table gone under the running program: the next boot fails with one line, and the
    // till is still served.
    StoreRows(home, QStringLiteral("drop table tblBootLog"));
    module.SendMessage(7, boot);
    ASSERT_TRUE(test::WaitUntil([&] { return output().contains(QLatin1String("SQLInsertBootLog, tblBootLog: ")); }))
        << output().toStdString();
    EXPECT_EQ(output().count(QLatin1String("SQLInsertBootLog, tblBootLog: ")), 1);
    const auto before = module.Frames.size();
    module.SendMessage(7, QByteArray("F\x92\x41" "7", 4));
    EXPECT_TRUE(test::WaitUntil([&] { return module.Frames.size() > before; }, std::chrono::seconds(5)))
        << output().toStdString();

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
