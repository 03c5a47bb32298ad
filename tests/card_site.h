#pragma once
// The program in file mode as the card tests run it: till 7 (and 1, 5) at location 5 behind one
// simulated Ethernet module, its settings, journals and local store; card request records and
// the decline record a till expects.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "ecm_sim_module.h"
#include "platform/registry.h"
#include "program_engine.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace bv::test {

using bv::sim::EcmSimModule;

inline ListStruct Table(const test::TempHome& home, ListStruct* MasterTables::*which, const char* file)
{
    int count = 0;
    const MasterTableInfo* catalog = MasterTableCatalog(count);
    const MasterTableInfo* info =
        std::find_if(catalog, catalog + count, [&](const MasterTableInfo& i) { return i.Table == which; });
    return ListStruct(QString(), info->Capacity, info->RecordSize, info->TableID, home.File(QLatin1String(file)),
                      info->Keyed, info->Key, info->TailSize);
}

// 'F', the mode, then the layout-C header and the card field.
inline QByteArray CardRequest(quint16 mode, quint16 ref, quint16 table, qint32 tendered, const QByteArray& card)
{
    QByteArray body(20, '\0');
    qToLittleEndian<quint16>(mode, body.data());
    qToLittleEndian<quint16>(ref, body.data() + 2);
    qToLittleEndian<quint16>(3, body.data() + 4);
    qToLittleEndian<quint16>(table, body.data() + 6);
    qToLittleEndian<qint32>(tendered, body.data() + 8);
    qToLittleEndian<qint32>(tendered, body.data() + 12);
    return QByteArray(1, 'F') + body + card + QByteArray(1, '\0');
}

inline QByteArray Declined(quint16 ref, const QByteArray& text)
{
    QByteArray d(6, '\0');
    qToLittleEndian<quint16>(ref, d.data() + 1);
    d[3] = 0x46;
    return d + text.leftJustified(32, ' ') + QByteArray(1, '\0');
}

// The rows of a statement, cells joined by '|'; {"error"} when it fails.
inline QStringList QueryRows(const QSqlDatabase& db, const QString& sql)
{
    QStringList rows;
    QSqlQuery q(db);
    if (!q.exec(sql))
        return {QStringLiteral("error")};
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

struct TStore {
    explicit TStore(const QString& file)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("payments-check"));
        db.setDatabaseName(file);
        db.open();
    }
    ~TStore() { QSqlDatabase::removeDatabase(QStringLiteral("payments-check")); }
    QStringList Rows(const QString& sql) { return QueryRows(QSqlDatabase::database(QStringLiteral("payments-check")), sql); }
    bool Exec(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("payments-check")));
        return q.exec(sql);
    }
};

// The program in file mode with till 7 at location 5 (drink limits 6 and 10) behind one module.
struct TSite {
    test::TempHome home;
    QProcess program;
    QString out;
    quint16 ecmPort = 0;
    quint16 pinpadPort = 0;
    // Set before Start: "System Settings" values, the tills' chip and pin address, the
    // approval delay and the program's locale.
    QList<QPair<QString, QVariant>> settingsToWrite;
    QByteArray chipPinAddress;
    qint32 approvalDelay = 30;
    QString locale;
    bool databaseMode = false;
    // The approval program (the settings record's CreditFile) and the program's environment.
    QByteArray creditFile;
    QList<QPair<QString, QString>> environment;
    // Values of the "Database" key (the engine and where it is), written before Start.
    QList<QPair<QString, QVariant>> databaseSettings;

    QString Output() { return out += QString::fromLocal8Bit(program.readAll()); }

    void Start()
    {
        Registry reg(RegistryHive::Machine);
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        do
            ecmPort = test::FreeTcpPort();
        while (ecmPort == reg.ReadInteger(QStringLiteral("SiteLinkPort"), 0));
        do
            pinpadPort = test::FreeTcpPort();
        while (pinpadPort == ecmPort || pinpadPort == reg.ReadInteger(QStringLiteral("SiteLinkPort"), 0));
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
        reg.WriteInteger(QStringLiteral("CC_GLOBAL_PORT"), pinpadPort);
        auto write = [](Registry& key, const QList<QPair<QString, QVariant>>& values) {
            for (const auto& [name, value] : values) {
                if (value.typeId() == QMetaType::Int)
                    key.WriteInteger(name, value.toInt());
                else
                    key.WriteString(name, value.toString());
            }
        };
        write(reg, settingsToWrite);
        if (!databaseSettings.isEmpty()) {
            Registry db(RegistryHive::Machine);
            db.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Database"), true);
            write(db, databaseSettings);
        }
        ListStruct areas = Table(home, &MasterTables::Areas, "Brenvault.are");
        AreaStruct area{};
        area.ID = 5;
        std::strcpy(area.Name, "Main Bar");
        area.DrinkHourlyLimit = 6;
        area.DrinkDailyLimit = 10;
        areas.AddRecord(&area);
        areas.SaveToFile();
        ListStruct terminals = Table(home, &MasterTables::Terminals, "Brenvault.trm");
        for (const quint16 number : {quint16(1), quint16(5), quint16(7)}) {
            TillStruct till{};
            till.Number = number;
            std::strcpy(till.Name, "Bar");
            till.LocationID = 5;
            std::strncpy(till.ChipPinAddress, chipPinAddress.constData(), sizeof till.ChipPinAddress - 1);
            terminals.AddRecord(&till);
        }
        terminals.SaveToFile();
        SystemSettingsStruct settings;
        ResetSystemSettings(settings);
        settings.UpdateSwitch = 0;
        settings.ApprovalDelay = approvalDelay;
        settings.DataMode = databaseMode ? 1 : 0;
        std::strncpy(settings.CreditFile, creditFile.constData(), sizeof settings.CreditFile - 1);
        QFile file(home.File(QStringLiteral("Brenvault.sys")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(&settings), sizeof settings);
        file.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRENVAULT_HOME"), home.Path());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!locale.isEmpty())
            env.insert(QStringLiteral("LC_ALL"), locale);
        for (const auto& [name, value] : environment)
            env.insert(name, value);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(BV_PROGRAM), {});
        ASSERT_TRUE(test::WaitUntil([&] { return Output().contains(QLatin1String("running")); }));
    }

    // The module connected and registered, the tills up.
    void Attach(EcmSimModule& module, std::initializer_list<quint16> tills)
    {
        ASSERT_TRUE(module.Connect(ecmPort)) << Output().toStdString();
        module.Register();
        ASSERT_TRUE(test::WaitUntil([&] { return !module.Frames.isEmpty(); }, std::chrono::seconds(5)));
        for (const quint16 till : tills)
            module.DeviceUp(till);
    }

    void Stop()
    {
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitCode(), 0);
        Output();
    }

    // Every journal and debug file of the program folder, and the local store.
    QByteArray Written()
    {
        QByteArray all;
        for (const QString& name : QDir(home.Path()).entryList({QStringLiteral("*.zad")}, QDir::Files)) {
            QFile f(home.File(name));
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        QFile store(home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite")));
        if (store.open(QIODevice::ReadOnly))
            all += store.readAll();
        return all;
    }
};

// A card test of the program in database mode on each engine (the parameter: PostgreSQL): the
// site database made and the program pointed at it; the test's statements on a connection of
// its own.
class CardSiteDatabaseTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        PrepareSiteDatabaseOrSkip(seed_, GetParam(), QStringLiteral("bvcards_"));
        if (!IsSkipped() && !HasFatalFailure()) {
            ASSERT_TRUE(seed_.WriteProgramSettings());
        }
    }
    void TearDown() override
    {
        if (site_.program.state() != QProcess::NotRunning) {
            site_.program.kill();
            site_.program.waitForFinished();
        }
    }
    QSqlDatabase Seed() { return seed_.Seed(site_.home); }
    void Run(const QString& sql)
    {
        QSqlQuery q(Seed());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    QStringList Rows(const QString& sql) { return QueryRows(Seed(), sql); }

    TSite site_;
    ProgramSiteDatabase seed_{QStringLiteral("cards_seed")};
};

} // namespace bv::test
