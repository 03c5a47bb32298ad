// Till requests as a site runs them: the real program, a till behind a simulated Ethernet
// module over loopback asking for a clerk prompt, an unknown function, a location change,
// a terminal index, a cash tip and table backups.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "ecm_sim_module.h"
#include "platform/registry.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::sim::EcmSimModule;

namespace {

ListStruct Table(const test::TempHome& home, ListStruct* MasterTables::*which, const char* file)
{
    int count = 0;
    const MasterTableInfo* catalog = MasterTableCatalog(count);
    const MasterTableInfo* info =
        std::find_if(catalog, catalog + count, [&](const MasterTableInfo& i) { return i.Table == which; });
    return ListStruct(QString(), info->Capacity, info->RecordSize, info->TableID, home.File(QLatin1String(file)),
                      info->Keyed, info->Key, info->TailSize);
}

QByteArray F(quint16 code, const QByteArray& text)
{
    return QByteArray(1, 'F') + char(code & 0xFF) + char(code >> 8) + text;
}

QByteArray Line(const QByteArray& text)
{
    return QByteArray("D\x01", 2) + text.leftJustified(32, ' ');
}

TEST(TillRequestsProgram, FunctionRequestsTipsAndTableBackupsOverTheRealLink)
{
    test::TempHome home;
    Registry reg(RegistryHive::Machine);
    reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
    reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
    quint16 ecmPort = 0;
    do
        ecmPort = test::FreeTcpPort();
    while (ecmPort == reg.ReadInteger(QStringLiteral("SiteLinkPort"), 0));
    reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
    reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
    {
        ListStruct areas = Table(home, &MasterTables::Areas, "Brenvault.are");
        AreaStruct area{};
        area.ID = 5;
        std::strcpy(area.Name, "Main Restaurant ");
        areas.AddRecord(&area);
        areas.SaveToFile();
        ListStruct terminals = Table(home, &MasterTables::Terminals, "Brenvault.trm");
        TillStruct till{};
        till.Number = 7;
        std::strcpy(till.Name, "Bar-1");
        till.LocationID = 5;
        terminals.AddRecord(&till);
        terminals.SaveToFile();
        // Updates off (selection mask 0): the till's own downloads would mix with the replies.
        SystemSettingsStruct settings;
        ResetSystemSettings(settings);
        settings.UpdateSwitch = 0;
        QFile file(home.File(QStringLiteral("Brenvault.sys")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(&settings), sizeof settings);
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
    // Sends one message and returns the payloads that came back for it.
    auto ask = [&](const QByteArray& msg, int replies) {
        const auto before = module.Frames.size();
        module.SendMessage(7, msg);
        test::WaitUntil([&] { return module.Frames.size() >= before + replies; }, std::chrono::seconds(5));
        QList<QByteArray> got;
        for (auto i = before; i < module.Frames.size(); ++i)
            got << module.Frames[i].Payload;
        return got;
    };

    EXPECT_EQ(ask(F(0x4D72, "60001"), 1), QList<QByteArray>{Line("Invalid clerk id: 60001")}) << output().toStdString();
    EXPECT_EQ(ask(F(0x1234, "ABC"), 1), QList<QByteArray>{"Q"});
    const QList<QByteArray> location = ask(F(0xFE05, ""), 5);
    ASSERT_GE(location.size(), 5);
    EXPECT_EQ(location[0], "Q");
    EXPECT_EQ(location[1], QByteArray("p\"Main Restaurant ", 18));
    EXPECT_EQ(location[2], QByteArray("p[\x05", 3));
    EXPECT_EQ(location[3], Line("Main Restaurant "));
    EXPECT_EQ(location[4], QByteArray("D\x07") + "1234567890123456789012345678901234567890");
    // The change of location also sends the till its location downloads, each ending with "R";
    // the next request waits until they are all in.
    ASSERT_TRUE(test::WaitUntil([&] { return module.Frames.last().Payload == "R"; }, std::chrono::seconds(10)));
    for (auto seen = module.Frames.size(); test::WaitUntil([&] { return module.Frames.size() > seen; },
                                                           std::chrono::seconds(1));
         seen = module.Frames.size()) {
    }
    EXPECT_EQ(ask(F(0x4192, "7"), 1), QList<QByteArray>{Line("Terminal Index: Main Restauran-7")});

    QByteArray tip(39, '\0');
    tip[0] = 'H';
    std::memcpy(tip.data() + 3, "2.50", 4);
    tip[35] = 9;
    const QList<QByteArray> tipReplies = ask(tip, 2);
    // The prompt goes at priority 1 and may overtake the 'Q' of priority 0.
    const QByteArray prompt = QByteArray("I\x02\x01\x00\x09\x00\x00\x00\x00", 9) + QByteArray("Enter Takings?").leftJustified(32);
    EXPECT_TRUE(tipReplies.contains("Q"));
    EXPECT_TRUE(tipReplies.contains(prompt));

    QByteArray backup(24, 'g');
    backup[0] = '3';
    backup[6] = 1;
    backup[7] = 0;
    module.SendMessage(7, backup);

    // The local store holds the tip and the backup (the terminal's first, under profile 2).
    ASSERT_TRUE(test::WaitUntil([&] {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite")));
        bool found = false;
        if (db.open()) {
            QSqlQuery q(db);
            found = q.exec(QStringLiteral("select ProfileID, length(MessageString) from tbltablebackup where TillID = 7")) &&
                    q.next() && q.value(0).toInt() == 2 && q.value(1).toInt() == 5 + 16;
            QSqlQuery t(db);
            found = found && t.exec(QStringLiteral("select TipAmount, TipType from tblTips")) && t.next() &&
                    t.value(0).toInt() == 250 && t.value(1).toInt() == 1;
            db.close();
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return found;
    })) << output().toStdString();

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
