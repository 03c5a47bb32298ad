#pragma once
// A site for tests that drive the real program's sale intake: a program folder whose
// terminal table holds the tills (location 3), free link ports (the module port and the
// site link), the program run in it, and tills behind simulated Ethernet modules.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "platform/registry.h"
#include "sale_till.h"
#include "support/free_ports.h"
#include "support/temp_home.h"

#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace bv::test {

// A program folder whose terminal table holds the tills (location 3), with free link
// ports, and the program run in it.
class SaleSite {
public:
    // `adjust` changes each till's terminal record before the table is written.
    explicit SaleSite(const QList<quint16>& tills, const std::function<void(TillStruct&)>& adjust = {})
    {
        Registry reg(RegistryHive::Machine);
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
        sitePort = FreeTcpPort();
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), sitePort);
        do
            ecmPort = FreeTcpPort();
        while (ecmPort == sitePort);
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), FreeUdpPort());

        std::vector<TillStruct> records;
        for (const quint16 number : tills) {
            TillStruct till{};
            till.Number = number;
            std::strcpy(till.Name, "Bar");
            till.LocationID = 3;
            if (adjust)
                adjust(till);
            records.push_back(till);
        }
        WriteTable(&MasterTables::Terminals, records);
    }

    // The site's master table `member` as its file in the program folder holds it.
    std::unique_ptr<ListStruct> Table(ListStruct* MasterTables::*member) const
    {
        int count = 0;
        const MasterTableInfo* catalog = MasterTableCatalog(count);
        const MasterTableInfo* info = std::find_if(catalog, catalog + count, [&](const MasterTableInfo& i) {
            return i.Table == member;
        });
        return std::make_unique<ListStruct>(QString(), info->Capacity, info->RecordSize, info->TableID,
                                            home.File(QStringLiteral("Brenvault") + QString::fromLatin1(info->Extension)),
                                            info->Keyed, info->Key, info->TailSize);
    }
    // The site's master table `member` holding `records`.
    template <typename Record>
    void WriteTable(ListStruct* MasterTables::*member, const std::vector<Record>& records)
    {
        const std::unique_ptr<ListStruct> table = Table(member);
        for (const Record& r : records)
            table->AddRecord(&r);
        table->SaveToFile();
    }
    ~SaleSite() { Kill(); }

    // The settings record with the "Detail" switch on: stored sales are listed line by
    // line in the activity journal.
    bool DetailOn()
    {
        return WriteSettings([](SystemSettingsStruct& s) { s.ActivityDetail = 1; });
    }
    // The settings record of defaults with `change` made.
    bool WriteSettings(const std::function<void(SystemSettingsStruct&)>& change)
    {
        SystemSettingsStruct settings;
        ResetSystemSettings(settings);
        change(settings);
        int handle = ::open(QFile::encodeName(home.File(QStringLiteral("Brenvault.sys"))).constData(),
                            O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool written = WriteSettingsRecord(settings, handle);
        if (handle >= 0)
            ::close(handle);
        return written;
    }

    bool Start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRENVAULT_HOME"), home.Path());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        out.clear();
        process.start(QStringLiteral(BV_PROGRAM), {});
        return WaitUntil([&] { return Output().contains(QLatin1String("running")); });
    }
    void Kill()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished();
    }
    bool Stop()
    {
        process.terminate();
        return process.waitForFinished(10000) && process.exitCode() == 0;
    }
    QString Output()
    {
        out += QString::fromLocal8Bit(process.readAll());
        return out;
    }
    QByteArray File(const QString& name) const
    {
        QFile f(home.File(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TempHome home;
    quint16 ecmPort = 0;
    quint16 sitePort = 0;
    QProcess process;
    QString out;
};

// One till behind its own module.
struct Till {
    Till(quint16 number, int index)
        : module(std::make_unique<sim::EcmSimModule>(3000 + number, EcmSettings{},
                                                QHostAddress(QStringLiteral("127.0.4.%1").arg(index + 1)))),
          till(std::make_unique<sim::SimSaleTill>(*module, number)), number(number)
    {
    }
    // Connects, registers, waits to be accepted and reports the till up.
    bool Connect(quint16 port)
    {
        const auto before = module->Frames.size();
        if (!module->Connect(port))
            return false;
        module->Register();
        if (!WaitUntil([&] { return module->Frames.size() > before; }, std::chrono::seconds(5)))
            return false;
        module->DeviceUp(number);
        return true;
    }
    std::unique_ptr<sim::EcmSimModule> module;
    std::unique_ptr<sim::SimSaleTill> till;
    quint16 number;
};

} // namespace bv::test
