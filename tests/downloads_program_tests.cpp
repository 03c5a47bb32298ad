// Downloads as a site runs them: the real program, a till behind a simulated Ethernet
// module on the real link, and the records it receives compared byte for byte with
// records written out by hand from their layouts.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_defaults.h"
#include "core/record_layouts.h"
#include "core/settings_layout.h"
#include "ecm_sim_module.h"
#include "site_relay_sim.h"
#include "sale_site.h"
#include "sale_till.h"
#include "support/database_mode.h"
#include "platform/registry.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <cstring>
#include <numeric>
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

QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray r;
    for (int b : bytes)
        r += char(b);
    return r;
}

QByteArray U16(int v)
{
    return B({v & 0xFF, (v >> 8) & 0xFF});
}

// The module connected to `port` and registered: the program has sent it its first frame.
bool Registered(sim::EcmSimModule& module, quint16 port)
{
    if (!module.Connect(port))
        return false;
    module.Register();
    return test::WaitUntil([&] { return !module.Frames.isEmpty(); }, std::chrono::seconds(5));
}

// What the module has received from frame `from` on.
QList<QByteArray> Payloads(const sim::EcmSimModule& module, qsizetype from)
{
    QList<QByteArray> got;
    for (auto i = from; i < module.Frames.size(); ++i)
        got << module.Frames[i].Payload;
    return got;
}

// The program with its ports on free numbers, started on `home`.
class Program {
public:
    explicit Program(const test::TempHome& home)
    {
        Registry reg(RegistryHive::Machine);
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        do
            EcmPort = test::FreeTcpPort();
        while (EcmPort == reg.ReadInteger(QStringLiteral("SiteLinkPort"), 0));
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), EcmPort);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRENVAULT_HOME"), home.Path());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(BV_PROGRAM), {});
    }
    ~Program()
    {
        process.terminate();
        process.waitForFinished(10000);
    }
    QString Output() { return out += QString::fromLocal8Bit(process.readAll()); }

    QProcess process;
    quint16 EcmPort = 0;
    QString out;
};

TEST(DownloadsProgram, LocationChangeSendsTheLocationSettingsOverTheRealLink)
{
    test::TempHome home;
    {
        ListStruct areas = Table(home, &MasterTables::Areas, "Brenvault.are");
        AreaStruct a{};
        InitLocationRecord(a);
        a.ID = 3;
        std::strcpy(a.Name, "Main Bar");
        a.DefaultPriceLevel = 2;
        a.PriceLevels[0] = 1;
        a.PriceLevels[1] = 2;
        a.DataInputMode = 2;
        a.MasterTerminal = 4;
        a.IdleDelay = 30;
        std::strcpy(a.IdleText, "Welcome\r<HH:MM>");
        std::strcpy(a.ReceiptHeader, "Main Bar\r<Clerk_Name>");
        std::strcpy(a.ReceiptTrailer, "Bye\\00");
        std::strcpy(a.InstructionHighlight, "\\1B!");
        a.Byte2720 = 1;
        a.CashWarning = 50000;
        areas.AddRecord(&a);
        areas.SaveToFile();
        ListStruct terminals = Table(home, &MasterTables::Terminals, "Brenvault.trm");
        TillStruct till{};
        till.Number = 7;
        std::strcpy(till.Name, "Bar-1");
        till.LocationID = 3;
        till.ScheduledPriceLevel = -1;
        terminals.AddRecord(&till);
        terminals.SaveToFile();
    }
    Program program(home);
    ASSERT_TRUE(test::WaitUntil([&] { return program.Output().contains(QLatin1String("running")); }));

    EcmSimModule module(3007);
    ASSERT_TRUE(Registered(module, program.EcmPort)) << program.Output().toStdString();
    module.DeviceUp(7);
    const auto before = module.Frames.size();
    module.SendMessage(7, QByteArray("F\x03\xFE", 3));

    const QByteArray mask = QByteArray("-XXXXXXXX-------------------").leftJustified(40, '-');
    const QByteArray idle = QByteArray("Welcome").leftJustified(16) + QByteArray("~5").leftJustified(16);
    QList<QByteArray> want;
    want << "Q" << QByteArray("p\"Main Bar        ") << B({'p', '[', 3})
         << QByteArray("D\x01", 2) + QByteArray("Main Bar").leftJustified(32)
         << QByteArray("D\x07", 2) + "1234567890123456789012345678901234567890";
    want << B({'p', 13, 0}) << B({'p', 44}) + U16(0) + U16(0) << B({'p', 18, 2}) << B({'p', 17, 1})
         << B({'p', 32}) + U16(4) + U16(0) + U16(0) << B({'p', 19}) + mask << B({'p', 3, 30, 5, 0, 0})
         << B({'p', 5, 2}) << B({'p', 2}) + idle << B({'p', 110, 1}) << B({'p', 96, 0})
         << B({'p', 101}) + U16(0) + U16(0) + U16(0) + U16(0) + U16(20) << B({'L', 2}) << B({'p', 91, 3})
         << B({'p', 28, 0}) << B({'p', 45, 0}) << B({'k'}) + QByteArray(32, '\0') + B({5, 0, 0, 0, 0})
         << B({'p', 70, 0}) << B({'p', 39, 0x1B, '!'}) << B({'p', 64, 0}) << B({'p', 40}) << B({'p', 18, 2})
         << B({'p', 31, 2}) << B({'p', 15, 0}) << B({'p', 12, 0}) << B({'p', 0}) + "Main Bar\r\n~C"
         << B({'p', 1}) + B({'B', 'y', 'e', 0}) << B({'p', 202}) << B({'p', 26, 0})
         << B({'p', 59}) + U16(50000) + U16(0) << B({'p', 61, 0}) << B({'p', 97, 0}) << B({'p', 107, 255})
         << B({'p', 105, 0}) << "R";
    ASSERT_TRUE(test::WaitUntil([&] { return module.Frames.size() >= before + want.size(); }, std::chrono::seconds(10)))
        << module.Frames.size() - before << "\n"
        << program.Output().toStdString();
    // The update driver may follow with the till's own downloads on the next Timer1.
    QList<QByteArray> got;
    for (auto i = before; i < before + want.size(); ++i)
        got << module.Frames[i].Payload;
    EXPECT_EQ(got, want);
    EXPECT_TRUE(test::WaitUntil(
        [&] { return program.Output().contains(QLatin1String("Sending Default PLV 2 AreaID 3 Terminal 7")); },
        std::chrono::seconds(5)))
        << program.Output().toStdString();
}


QByteArray U32(quint32 v)
{
    return U16(int(v & 0xFFFF)) + U16(int(v >> 16));
}

// The records between closing 'R's: each download ends with its own.
QList<QList<QByteArray>> Downloads(const QList<QByteArray>& frames)
{
    QList<QList<QByteArray>> out{{}};
    for (const QByteArray& f : frames) {
        out.last() << f;
        if (f == "R")
            out << QList<QByteArray>{};
    }
    return out;
}

TillStruct StoredTill(const test::TempHome& home, quint16 number)
{
    ListStruct terminals = Table(home, &MasterTables::Terminals, "Brenvault.trm");
    for (quint32 cursor = 0; const char* r = terminals.GetNextPtr(cursor);) {
        TillStruct t;
        std::memcpy(&t, r, sizeof t);
        if (t.Number == number)
            return t;
    }
    return TillStruct{};
}

// A full update of a type-1 till at version 600 over the real link, each download
// compared with its records written out by hand, each counter cleared by the delivery
// of its 'R'.
TEST(DownloadsProgram, FullUpdateOnTimerOneSendsEachDownloadWhole)
{
    test::TempHome home;
    {
        ListStruct areas = Table(home, &MasterTables::Areas, "Brenvault.are");
        AreaStruct a{};
        InitLocationRecord(a);
        a.ID = 3;
        std::strcpy(a.Name, "Main Bar");
        std::memset(a.PriceLevels, 0, sizeof a.PriceLevels);
        a.PriceLevels[0] = 1;
        a.PriceLevels[1] = 2;
        std::memset(a.MemberTypes, 0, sizeof a.MemberTypes);
        a.MemberTypes[0] = 0x40; // member type 1
        a.MemberPriceLevels[1] = 2;
        a.Accounts = 1;
        areas.AddRecord(&a);
        areas.SaveToFile();
        ListStruct terminals = Table(home, &MasterTables::Terminals, "Brenvault.trm");
        TillStruct till{};
        till.Number = 7;
        std::strcpy(till.Name, "Bar-1");
        till.Type = 1;
        till.Version = 600;
        till.LocationID = 3;
        till.ScheduledPriceLevel = -1;
        till.Flags[18] = 1;
        terminals.AddRecord(&till);
        terminals.SaveToFile();
        ListStruct taxes = Table(home, &MasterTables::Taxes, "Brenvault.tax");
        TaxStruct tax{};
        tax.ID = 1;
        tax.Type = 1;
        tax.Style = 1;
        tax.Rate = 1000;
        std::strcpy(tax.Name, "GST");
        tax.Categories[0] = 128;
        tax.Active = 1;
        tax.DisplayVAT = 1;
        std::memset(tax.PriceLevels, 0xFF, sizeof tax.PriceLevels);
        taxes.AddRecord(&tax);
        taxes.SaveToFile();
        ListStruct customers = Table(home, &MasterTables::Customers, "Brenvault.cus");
        CustomerStruct c{};
        c.ID = 1;
        std::strcpy(c.Name, "Ann");
        c.MemberActive = 1;
        c.MemberID = 501;
        c.MemberType = 1;
        c.AccountActive = 1;
        c.Limit = -5000;
        c.Balance = 250;
        c.Points = 12.75;
        customers.AddRecord(&c);
        customers.SaveToFile();
    }
    Program program(home);
    ASSERT_TRUE(test::WaitUntil([&] { return program.Output().contains(QLatin1String("running")); }));
    SystemSettingsStruct settings{};
    {
        QFile file(home.File(QStringLiteral("Brenvault.sys")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_EQ(bytes.size(), qsizetype(sizeof settings));
        std::memcpy(&settings, bytes.constData(), sizeof settings);
    }

    EcmSimModule module(3007);
    ASSERT_TRUE(Registered(module, program.EcmPort)) << program.Output().toStdString();
    const auto before = module.Frames.size();
    module.DeviceUp(7);
    auto frames = [&] { return Payloads(module, before); };
    // Time, 'z' and the terminal, then location, prompts, system, products, categories, tax,
    // clerks, members and the keypad.
    ASSERT_TRUE(test::WaitUntil([&] { return Downloads(frames()).size() >= 11; }, std::chrono::seconds(20)))
        << frames().size() << "\n" << program.Output().toStdString();
    // The time goes with priority: the driver's and the system preamble's may pass other records.
    QList<QByteArray> times, rest;
    for (const QByteArray& f : frames())
        (f.size() == 8 && f.startsWith(B({'p', 6})) ? times : rest) << f;
    EXPECT_EQ(times.size(), 2);
    QList<QList<QByteArray>> d = Downloads(rest);

    QList<QByteArray> terminal = d[0];
    ASSERT_GE(terminal.size(), 2);
    EXPECT_EQ(terminal[0], B({'z', 165, 165, 2}));
    QList<QByteArray> want{B({'p', 22, 0})};
    for (int slot = 1; slot <= 8; ++slot)
        want << B({'Y'}) + U16(slot) + U16(9600) + U16(0) + U16(0) + U16(3) + QByteArray(32, '\0') + U16(0) + U16(0)
             << B({']'}) + U16(slot) + U16(0) + U16(1);
    want << B({'p', 85, 0}) << B({'p', 99, 0}) << B({'p', 24, 0}) << B({'p', 4, 0})
         << QByteArray("p\"Bar-1           ") << B({'p', 64, 0}) << "R";
    EXPECT_EQ(terminal.mid(1), want);

    EXPECT_EQ(d[1].first(), B({'p', 13, 0})); // the location settings
    EXPECT_EQ(d[2].first().left(1), "w");      // the prompts

    const QList<QByteArray> system = d[3];
    want = {B({'I', 0, 0, 0}), B({'p', 8, 1}), B({'p', 9, 40}), B({'p', 7, 20}),
            B({'p', 60, settings.AutoSort}), B({'p', 62, settings.AutoInsert ? 1 : 0}),
            QByteArray(";") + B({1, 0, 0}).repeated(20)};
    if (settings.EuroFont)
        want << B({'6'}) + U16(1056) + B({6, 9, 8, 30, 8, 28, 8, 9, 6, 0, 0});
    want << B({'p', 102}) + U16(int(quint64(settings.ApprovalDelay) * 1000 / 3) & 0xFFFF)
         << B({'p', 74, settings.OpenDrawerOnSplit}) << B({'p', 79, settings.LoyaltyPointValue & 0xFF})
         << B({'p', 103}) + U16(settings.MaxTableNumber) << B({'p', 104}) + U16(int(settings.MaxTender & 0xFFFF))
         << B({'p', 36, settings.DayFirstDates ? 0 : 1}) << B({'p', 93, settings.Clock24Hour})
         << B({'p', 63, settings.TableIndexing}) << B({'p', 58, settings.LocationLogon})
         << B({'p', 11, settings.DollarEntry}) << B({'p', 25, 1, 1}) << "R";
    EXPECT_EQ(system, want);

    // The system products the program adds at start, by name; the categories from version 530 on.
    const int listed = settings.FineDining ? 9 : 8; // the separator with its switch on
    ASSERT_EQ(d[4].size(), listed + 1 + 2 + 1);
    EXPECT_EQ(d[4][listed], B({'N'}) + (settings.FineDining ? U16(19794) + QByteArray(" ---------------").leftJustified(16) : QByteArray()) + U16(19502) + QByteArray("Auth#").leftJustified(16) + U16(19500) +
                           QByteArray("Card#").leftJustified(16) + U16(19798) + QByteArray("CC Sync Data").leftJustified(16) +
                           U16(19787) + QByteArray("Seat").leftJustified(16) + U16(19799) +
                           QByteArray("Seat Details").leftJustified(16) + U16(19795) + QByteArray("Tag ID").leftJustified(16) +
                           U16(19796) + QByteArray("Tag Status").leftJustified(16) + U16(19503) +
                           QByteArray("Tip").leftJustified(16));
    EXPECT_EQ(d[5].first(), QByteArray("{") + QByteArray(15 * 16, char(0xFF)));
    EXPECT_EQ(d[5].last(), "R");
    d.remove(4, 2);

    QByteArray j = B({'j', 1}) + U16(1000) + U32(0) + QByteArray("GST").leftJustified(16) + B({128}) +
                   QByteArray(31, '\0');
    EXPECT_EQ(d[4], (QList<QByteArray>{j, QByteArray(":") + QByteArray(40, '\1'), "R"}));
    EXPECT_EQ(d[5], QList<QByteArray>{"R"}); // no clerks in the local store
    const QByteArray name = QByteArray("Ann").leftJustified(16);
    EXPECT_EQ(d[6], (QList<QByteArray>{B({'a', 101}) + U32(501) + name + U32(quint32(-5000)) + U32(250),
                                       B({'a', 102}) + U32(501) + name + B({240, 174}) + U16(102) + U32(12),
                                       "R"}));
    // No keypad: the class's layout after 'p' 15 0.
    EXPECT_EQ(d[7].first(), B({'p', 15, 0}));
    EXPECT_EQ(d[7].last(), "R");

    // Each 'R' delivered clears its counter.
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            const TillStruct t = StoredTill(home, 7);
            for (int k : {0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 18})
                if (t.Flags[k] != 0)
                    return false;
            return true;
        },
        std::chrono::seconds(10)))
        << program.Output().toStdString();
    const TillStruct t = StoredTill(home, 7);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(t.TimeSyncDate[0], today.day());
    ASSERT_TRUE(test::WaitUntil([&] { return program.Output().contains(QLatin1String("Member update to Bar-1(#7)")); },
                                std::chrono::seconds(5)));
    for (const char* line : {"Terminal update to Bar-1(#7)", "Location update to Bar-1(#7)",
                             "Prompt update to Bar-1(#7)", "System update to Bar-1(#7)", "Tax update to Bar-1(#7)",
                             "Clerk update to Bar-1(#7)", "Time synchronisation, Bar-1(#7)"})
        EXPECT_TRUE(program.Output().contains(QLatin1String(line))) << line;
}

// A till that stops acknowledging in the middle of its system download: the links' error
// line, the rest dropped, the system kind pending again; once the acknowledgements come
// back the whole download goes again from its first record.
TEST(DownloadsProgram, SystemDownloadWithoutAcknowledgementsGoesAgainWhole)
{
    test::TempHome home;
    {
        Registry reg(RegistryHive::Machine);
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
        reg.WriteInteger(QStringLiteral("SystemECMAckInterval"), 300);
        ListStruct areas = Table(home, &MasterTables::Areas, "Brenvault.are");
        AreaStruct a{};
        InitLocationRecord(a);
        a.ID = 3;
        std::strcpy(a.Name, "Main Bar");
        areas.AddRecord(&a);
        areas.SaveToFile();
        ListStruct terminals = Table(home, &MasterTables::Terminals, "Brenvault.trm");
        TillStruct till{};
        till.Number = 7;
        std::strcpy(till.Name, "Bar-1");
        till.Type = 1;
        till.Version = 600;
        till.LocationID = 3;
        till.ScheduledPriceLevel = -1;
        till.Flags[7] = 1;
        const QDate today = QDate::currentDate();
        till.TimeSyncDate[0] = quint16(today.day());
        till.TimeSyncDate[1] = quint16(today.month());
        till.TimeSyncDate[2] = quint16(today.year());
        terminals.AddRecord(&till);
        terminals.SaveToFile();
    }
    Program program(home);
    ASSERT_TRUE(test::WaitUntil([&] { return program.Output().contains(QLatin1String("running")); }));
    EcmSimModule module(3007);
    ASSERT_TRUE(Registered(module, program.EcmPort)) << program.Output().toStdString();
    bool silenced = false;
    module.OnFrame = [&](const bv::sim::SimFrame& f) {
        if (!silenced && f.Payload == B({'p', 62, 0})) {
            silenced = true;
            module.AutoAck = false;
        }
    };
    const auto before = module.Frames.size();
    module.DeviceUp(7);
    ASSERT_TRUE(test::WaitUntil(
        [&] { return program.Output().contains(QRegularExpression(QStringLiteral("Error .*Terminal:Bar-1\\(#7\\) Type:#7-System"))); },
        std::chrono::seconds(15)))
        << program.Output().toStdString();
    // The kind went back to pending: the driver starts the download again from its first record.
    auto payloads = [&] {
        QList<QByteArray> all;
        for (auto i = before; i < module.Frames.size(); ++i)
            all << module.Frames[i].Payload;
        return all;
    };
    ASSERT_TRUE(test::WaitUntil([&] { return payloads().lastIndexOf(B({'I', 0, 0, 0})) > payloads().indexOf(B({'p', 62, 0})); },
                                std::chrono::seconds(10)))
        << program.Output().toStdString();
    module.AutoAck = true;
    module.SendMessage(7, QByteArray(1, char(74))); // the acknowledgement of the frame left waiting
    ASSERT_TRUE(test::WaitUntil([&] { return StoredTill(home, 7).Flags[7] == 0; }, std::chrono::seconds(20)))
        << program.Output().toStdString();
    const QList<QByteArray> all = payloads();
    const qsizetype start = all.lastIndexOf(B({'I', 0, 0, 0}));
    const QList<QByteArray> whole = all.mid(start, all.indexOf(QByteArray("R"), start) + 1 - start);
    ASSERT_GE(whole.size(), 18); // the time may go ahead of the preamble
    for (const QByteArray& r : {B({'p', 8, 1}), B({'p', 60, 0}), B({'p', 62, 0}), B({'p', 25, 1, 1})})
        EXPECT_TRUE(whole.contains(r));
    EXPECT_EQ(whole.last(), "R");
    EXPECT_TRUE(test::WaitUntil([&] { return program.Output().contains(QLatin1String("System update to Bar-1(#7)")); },
                                std::chrono::seconds(5)));
}

// A relay that passes the records on and never reports them delivered: after the delivery
// time-out the system kind is pending again with one line, and goes again; once the relay
// reports, the kind is done.
TEST(DownloadsProgram, UnreportedDeliveryGoesAgainAfterTheTimeOut)
{
    test::TempHome home;
    quint16 sitePort = 0;
    {
        Registry reg(RegistryHive::Machine);
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
        reg.WriteInteger(QStringLiteral("DownloadDeliveryTimeout"), 2);
        ListStruct terminals = Table(home, &MasterTables::Terminals, "Brenvault.trm");
        TillStruct till{};
        till.Number = 7;
        std::strcpy(till.Name, "Bar-1");
        till.Type = 1;
        till.Version = 600;
        till.LocationID = 3;
        till.ScheduledPriceLevel = -1;
        till.Flags[7] = 1;
        const QDate today = QDate::currentDate();
        till.TimeSyncDate[0] = quint16(today.day());
        till.TimeSyncDate[1] = quint16(today.month());
        till.TimeSyncDate[2] = quint16(today.year());
        terminals.AddRecord(&till);
        terminals.SaveToFile();
        ListStruct areas = Table(home, &MasterTables::Areas, "Brenvault.are");
        AreaStruct a{};
        InitLocationRecord(a);
        a.ID = 3;
        areas.AddRecord(&a);
        areas.SaveToFile();
    }
    Program program(home);
    {
        Registry reg(RegistryHive::Machine);
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), false);
        sitePort = quint16(reg.ReadInteger(QStringLiteral("SiteLinkPort"), 0));
    }
    ASSERT_TRUE(test::WaitUntil([&] { return program.Output().contains(QLatin1String("running")); }));
    bv::sim::SiteRelaySim relay;
    relay.ReportDelivery = false;
    ASSERT_TRUE(relay.Connect(sitePort)) << program.Output().toStdString();
    relay.DeviceUp(7, 0);
    auto systems = [&] {
        int n = 0;
        for (const auto& f : relay.Frames)
            n += f.Payload == B({'I', 0, 0, 0}) ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(test::WaitUntil([&] { return systems() >= 2; }, std::chrono::seconds(15)))
        << program.Output().toStdString();
    EXPECT_EQ(program.Output().count(QLatin1String("No delivery report of System update to Bar-1(#7)")), 1)
        << program.Output().toStdString();
    relay.ReportDelivery = true;
    ASSERT_TRUE(test::WaitUntil([&] { return StoredTill(home, 7).Flags[7] == 0; }, std::chrono::seconds(15)))
        << program.Output().toStdString();
}

TEST(DownloadsProgram, DatabaseModeLocationChangeBuildsTheRecordsFromTheObjects)
{
    test::TempHome home;
    quint16 ecmPort = 0;
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), 0);
        ecmPort = test::FreeTcpPort();
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
    }
    ASSERT_TRUE(test::SetDatabaseMode(home));
    QProcess program;
    QString out;
    ASSERT_TRUE(test::StartProgramUntil(program, home, [](const QString& o) { return o.contains(QLatin1String("running")); },
                                        out))
        << out.toStdString();
    ASSERT_TRUE(test::ProgramDatabaseRuns(
        home, "insert into tblLocation (ID, LogicalID, Description, DataInputMask, DataInputMode, MemberLookupMode, "
              "MasterTillLogicalID, IdleDelay, ScrollRate, IdleText, HeaderText, TrailerText, DefaultPriceLevelID, "
              "TipWarning, CashHigh, LocationLogon, Covers, ForcedPLUs) values (40, 3, 'Main Bar', "
              "'-XXXXXXXX-------------------', 'M', 'E', 4, 30, 5, 'Welcome', 'Main Bar', 'Bye', 2, 20, 50000, 'Y', "
              "'Y', '19499,1234')"));
    ASSERT_TRUE(test::ProgramDatabaseRuns(home, "insert into tblLocationPriceLevel (LocationID, PriceLevelID) values (40, 1), (40, 2)"));
    QFile settings(home.File(QStringLiteral("Brenvault.sys")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly) && settings.seek(3848));
    const quint8 memberMode = quint8(settings.read(1).at(0));

    sim::EcmSimModule module(3007, EcmSettings{}, QHostAddress(QStringLiteral("127.0.4.1")));
    ASSERT_TRUE(Registered(module, ecmPort)) << out.toStdString();
    module.DeviceUp(7);
    const auto before = module.Frames.size();
    module.SendMessage(7, QByteArray("F\x03\xFE", 3));

    const QByteArray mask = QByteArray("-XXXXXXXX-------------------").leftJustified(40, '-');
    QList<QByteArray> want;
    want << "Q" << QByteArray("p\"Main Bar        ") << B({'p', '[', 3})
         << QByteArray("D\x01", 2) + QByteArray("Main Bar").leftJustified(32)
         << QByteArray("D\x07", 2) + "1234567890123456789012345678901234567890";
    want << B({'p', 13, 0}) << B({'p', 44}) + U16(19788) + U16(0) + U16(52267) + U16(1234) << B({'p', 58, 1})
         << B({'p', 18, 2}) << B({'p', 17, 1}) << B({'p', 32}) + U16(4) + U16(0) + U16(0) << B({'p', 19}) + mask
         << B({'p', 3, 30, 5, 0, 0}) << B({'p', 5, 2}) << B({'p', 2}) + QByteArray("Welcome").leftJustified(32)
         << B({'p', 110, 0}) << B({'p', 96, 0})
         << B({'p', 101}) + U16(19500) + U16(19501) + U16(19502) + U16(0) + U16(20) << B({'L', 2, 1})
         << B({'p', 91, 3}) << B({'p', 28, 0}) << B({'p', 45, memberMode})
         << B({'k'}) + QByteArray(32, '\0') + B({5, 0, 0, 0, 0}) << B({'p', 70, 0}) << B({'p', 39}) << B({'p', 40})
         << B({'p', 18, 2}) << B({'p', 31, 2}) << B({'p', 15, 1}) << B({'p', 12, 0}) << B({'p', 0}) + "Main Bar"
         << B({'p', 1}) + "Bye" << B({'p', 202}) << B({'p', 26, 0}) << B({'p', 59}) + U16(50000) + U16(0)
         << B({'p', 61, 0}) << B({'p', 97, 0}) << B({'p', 107, 255}) << B({'p', 105, 0}) << "R";
    const bool all = test::WaitUntil(
        [&] {
            out += QString::fromLocal8Bit(program.readAll());
            return module.Frames.size() >= before + want.size();
        },
        std::chrono::seconds(10));
    const QList<QByteArray> got = Payloads(module, before);
    EXPECT_TRUE(all) << out.toStdString();
    EXPECT_EQ(got, want);

    // An unknown location gets the acknowledgement only.
    const auto again = module.Frames.size();
    module.SendMessage(7, QByteArray("F\x09\xFE", 3));
    test::WaitUntil([&] { return module.Frames.size() > again; }, std::chrono::seconds(5));
    test::WaitUntil([] { return false; }, std::chrono::milliseconds(500));
    ASSERT_EQ(module.Frames.size(), again + 1);
    EXPECT_EQ(module.Frames.last().Payload, "Q");

    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
}


// The site's products as the product table file holds them: 101 to 115 "Item A" to
// "Item O" in category 0, and product 12 "Cola" and 43 products of category 5.
void WriteProducts(const test::TempHome& home)
{
    ListStruct products = Table(home, &MasterTables::Products, "Brenvault.prd");
    auto add = [&](int id, const QByteArray& name, int category, const char* codes) {
        ProdStruct p{};
        p.Reset();
        p.ID = quint16(id);
        std::memset(p.Name, 0, sizeof p.Name);
        std::memcpy(p.Name, name.constData(), size_t(name.size()));
        p.Category = quint16(category);
        for (int l = 0; l < 50; ++l)
            p.Prices[l] = id * 100 + l + 1;
        std::strcpy(p.Codes, codes);
        products.AddRecord(&p);
    };
    for (int i = 1; i <= 15; ++i)
        add(100 + i, QByteArray("Item ").append(char('A' + i - 1)), 0, i == 1 ? "123;AB-7;;9" : "");
    add(12, "Cola", 0, "");
    for (int i = 0; i < 43; ++i)
        add(200 + i, "Mixer " + QByteArray::number(i), 5, "");
    products.SaveToFile();
    ListStruct categories = Table(home, &MasterTables::Categories, "Brenvault.cat");
    CategoryStruct c{};
    c.ID = 5;
    std::strcpy(c.Name, "Mixers");
    categories.AddRecord(&c);
    categories.SaveToFile();
}

void WriteTill(ListStruct& terminals, quint16 number, const char* name)
{
    TillStruct till{};
    till.Number = number;
    std::strcpy(till.Name, name);
    till.Type = 1;
    till.Version = 600;
    till.LocationID = 3;
    till.ScheduledPriceLevel = -1;
    till.DoorDelay = 1;
    const QDate today = QDate::currentDate();
    till.TimeSyncDate[0] = quint16(today.day());
    till.TimeSyncDate[1] = quint16(today.month());
    till.TimeSyncDate[2] = quint16(today.year());
    terminals.AddRecord(&till);
}

void WriteLocation(const test::TempHome& home)
{
    ListStruct areas = Table(home, &MasterTables::Areas, "Brenvault.are");
    AreaStruct a{};
    InitLocationRecord(a);
    a.ID = 3;
    std::strcpy(a.Name, "Main Bar");
    std::memset(a.PriceLevels, 0, sizeof a.PriceLevels);
    a.PriceLevels[0] = 1;
    a.PriceLevels[1] = 3;
    a.PriceLevels[2] = 5;
    areas.AddRecord(&a);
    areas.SaveToFile();
}

QByteArray ProductName(int plu, const QByteArray& name)
{
    return U16(plu) + name.leftJustified(16, ' ', true);
}

QByteArray ProductCode(int subtype, int plu, const QByteArray& code)
{
    return B({'_', subtype}) + U16(plu) + code.leftJustified(14, ' ', true);
}

// The product kind of a till whose pending list holds 101 to 115, at levels 1, 3 and 5:
// each record as written out by hand, each acknowledged, the kind cleared by its 'R'.
TEST(DownloadsProgram, ProductDownloadOnTimerOneSendsTheTillsProducts)
{
    test::TempHome home;
    WriteProducts(home);
    WriteLocation(home);
    {
        ListStruct terminals = Table(home, &MasterTables::Terminals, "Brenvault.trm");
        WriteTill(terminals, 7, "Bar-1");
        TillStruct* t = reinterpret_cast<TillStruct*>(terminals.FindRecord(7));
        ASSERT_TRUE(t);
        t->Flags[9] = 1;
        for (int i = 0; i < 15; ++i)
            t->PendingPLUs[i] = 115 - i;
        terminals.SaveToFile();
    }
    Program program(home);
    ASSERT_TRUE(test::WaitUntil([&] { return program.Output().contains(QLatin1String("running")); }));
    EcmSimModule module(3007);
    ASSERT_TRUE(Registered(module, program.EcmPort)) << program.Output().toStdString();
    const auto before = module.Frames.size();
    module.DeviceUp(7);
    auto frames = [&] { return Payloads(module, before); };
    ASSERT_TRUE(test::WaitUntil([&] { return frames().contains("R"); }, std::chrono::seconds(20)))
        << program.Output().toStdString();

    QList<QByteArray> want;
    QByteArray names = "N";
    for (int i = 1; i <= 14; ++i)
        names += ProductName(100 + i, QByteArray("Item ").append(char('A' + i - 1)));
    want << ProductCode(0, 101, "123") << ProductCode(1, 101, "AB7");
    for (int i = 2; i <= 13; ++i)
        want << ProductCode(0, 100 + i, "0");
    want << names << ProductCode(0, 114, "0") << ProductCode(0, 115, "0") << B({'N'}) + ProductName(115, "Item O");
    int slot = 1;
    for (int level : {1, 3, 5}) {
        QByteArray p = B({'P', slot++});
        for (int i = 1; i <= 15; ++i)
            p += U16(100 + i) + U32(quint32((100 + i) * 100 + level));
        want << p;
    }
    want << "R";
    EXPECT_EQ(frames(), want);
    EXPECT_EQ(names.size(), 253);
    ASSERT_TRUE(test::WaitUntil([&] { return StoredTill(home, 7).Flags[9] == 0; }, std::chrono::seconds(10)))
        << program.Output().toStdString();
    EXPECT_TRUE(test::WaitUntil([&] { return program.Output().contains(QLatin1String("PLU update to Bar-1(#7)")); },
                                std::chrono::seconds(5)));
    // The system products were added to the table at start.
    ListStruct products = Table(home, &MasterTables::Products, "Brenvault.prd");
    EXPECT_TRUE(products.FindRecord(19503));
}

// A till asks for a product, then a category, to be switched off: every on-line till of
// its location gets the disabled price in each slot, the asker its printer line, an
// off-line till nothing; an unknown category is named back to the asker.
TEST(DownloadsProgram, DisablingFromATillReachesEveryOnLineTillOfItsLocation)
{
    test::TempHome home;
    WriteProducts(home);
    WriteLocation(home);
    {
        ListStruct terminals = Table(home, &MasterTables::Terminals, "Brenvault.trm");
        WriteTill(terminals, 7, "Bar-1");
        WriteTill(terminals, 8, "Bar-2");
        WriteTill(terminals, 9, "Bar-3");
        terminals.SaveToFile();
    }
    Program program(home);
    ASSERT_TRUE(test::WaitUntil([&] { return program.Output().contains(QLatin1String("running")); }));
    EcmSimModule module(3007);
    ASSERT_TRUE(Registered(module, program.EcmPort)) << program.Output().toStdString();
    module.DeviceUp(7);
    module.DeviceUp(8);
    test::WaitUntil([] { return false; }, std::chrono::milliseconds(1500));
    // The printer line goes with priority, ahead of records still queued: it is looked at apart.
    auto framesOf = [&](qint32 till, qsizetype from, bool lines = false) {
        QList<QByteArray> got;
        for (auto i = from; i < module.Frames.size(); ++i)
            if (module.Frames[i].TillID == till && module.Frames[i].Payload != "Q" &&
                module.Frames[i].Payload.startsWith('D') == lines)
                got << module.Frames[i].Payload;
        return got;
    };
    auto line = [](const char* text) {
        return QList<QByteArray>{QByteArray("D\x01", 2) + QByteArray(text).leftJustified(32)};
    };
    const QByteArray disabled = U32(100000000);
    const QList<QByteArray> product{B({'P', 1}) + U16(12) + disabled, B({'P', 2}) + U16(12) + disabled,
                                    B({'P', 3}) + U16(12) + disabled};
    auto before = module.Frames.size();
    module.SendMessage(8, QByteArray("F\x35\xFC", 3) + "12");
    ASSERT_TRUE(test::WaitUntil([&] { return framesOf(8, before).size() >= 3 && framesOf(7, before).size() >= 3; },
                                std::chrono::seconds(10)))
        << program.Output().toStdString();
    test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(framesOf(7, before), product);
    EXPECT_EQ(framesOf(8, before), product);
    EXPECT_EQ(framesOf(8, before, true), line("Cola disabled"));
    EXPECT_TRUE(framesOf(7, before, true).isEmpty());
    EXPECT_TRUE(framesOf(9, before).isEmpty());
    EXPECT_TRUE(test::WaitUntil(
        [&] { return program.Output().contains(QLatin1String("PLU 12 disabled, requested by Bar-2(#8)")); },
        std::chrono::seconds(5)))
        << program.Output().toStdString();

    // 43 products of category 5: 42 then 1 in each slot, one printer line.
    before = module.Frames.size();
    module.SendMessage(8, QByteArray("F\x7F\x41", 3) + "5");
    ASSERT_TRUE(test::WaitUntil([&] { return framesOf(8, before).size() >= 6 && framesOf(7, before).size() >= 6; },
                                std::chrono::seconds(10)))
        << program.Output().toStdString();
    test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    QList<QByteArray> category;
    for (int batch = 0; batch < 2; ++batch)
        for (int slot = 1; slot <= 3; ++slot) {
            QByteArray r = B({'P', slot});
            for (int i = batch * 42; i < std::min(43, batch * 42 + 42); ++i)
                r += U16(200 + i) + disabled;
            category << r;
        }
    EXPECT_EQ(framesOf(7, before), category);
    EXPECT_EQ(framesOf(8, before), category);
    EXPECT_EQ(framesOf(8, before, true), line("Mixers disabled"));

    before = module.Frames.size();
    module.SendMessage(8, QByteArray("F\x7F\x41", 3) + "99");
    ASSERT_TRUE(test::WaitUntil([&] { return !framesOf(8, before, true).isEmpty(); }, std::chrono::seconds(10)));
    test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(framesOf(8, before, true), line("Invalid category id, 99"));
    EXPECT_TRUE(framesOf(8, before).isEmpty());
    EXPECT_TRUE(framesOf(7, before).isEmpty());
}

// A till that misses the acknowledgement of one product frame gets that frame again and
// its download completes; its category download follows with the category's tables.
TEST(DownloadsProgram, MissedAcknowledgementIsSentAgainAndCategoriesFollow)
{
    test::TempHome home;
    {
        Registry reg(RegistryHive::Machine);
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
        reg.WriteInteger(QStringLiteral("SystemECMAckInterval"), 300);
    }
    WriteProducts(home);
    WriteLocation(home);
    {
        ListStruct categories = Table(home, &MasterTables::Categories, "Brenvault.cat");
        auto* c = reinterpret_cast<CategoryStruct*>(categories.FindRecord(5));
        ASSERT_TRUE(c);
        c->Link1 = 20005;
        c->Link2 = 20007;
        categories.SaveToFile();
        ListStruct terminals = Table(home, &MasterTables::Terminals, "Brenvault.trm");
        WriteTill(terminals, 7, "Bar-1");
        TillStruct* t = reinterpret_cast<TillStruct*>(terminals.FindRecord(7));
        t->Version = 500;
        t->Flags[9] = 1;
        t->Flags[10] = 1;
        t->PendingPLUs[0] = 101;
        terminals.SaveToFile();
    }
    Program program(home);
    ASSERT_TRUE(test::WaitUntil([&] { return program.Output().contains(QLatin1String("running")); }));
    EcmSimModule module(3007);
    ASSERT_TRUE(Registered(module, program.EcmPort)) << program.Output().toStdString();
    const QByteArray name = B({'N'}) + ProductName(101, "Item A");
    module.OnFrame = [&](const bv::sim::SimFrame& f) {
        if (f.Payload == ProductCode(1, 101, "AB7"))
            module.AutoAck = false; // the next frame, the name, goes unacknowledged
        else if (f.Payload == name)
            module.AutoAck = true;
    };
    const auto before = module.Frames.size();
    module.DeviceUp(7);
    auto frames = [&] { return Payloads(module, before); };
    ASSERT_TRUE(test::WaitUntil([&] { return frames().count("R") >= 2; }, std::chrono::seconds(20)))
        << program.Output().toStdString();
    const QList<QByteArray> got = frames();
    const qsizetype end = got.indexOf("R");
    EXPECT_EQ(got.mid(0, end + 1),
              (QList<QByteArray>{ProductCode(0, 101, "123"), ProductCode(1, 101, "AB7"), name, name,
                                 B({'P', 1}) + U16(101) + U32(10101), B({'P', 2}) + U16(101) + U32(10103),
                                 B({'P', 3}) + U16(101) + U32(10105), "R"}));
    // Version 500: the member blocks, bit set 0, the links and bit sets 1 and 2.
    // Members in the order of their names: "Mixer 0", "Mixer 1", "Mixer 10", ...
    std::vector<int> order(43);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [](int a, int b) { return QByteArray::number(a) < QByteArray::number(b); });
    QByteArray members = B({'d', 5});
    for (int i : order)
        members += U16(200 + i);
    QByteArray links = B({'u', 1}) + QByteArray(249, '\0');
    links[10] = 5;
    links[11] = 7;
    QByteArray set = QByteArray("k") + QByteArray(32, '\0');
    QByteArray set1 = set + '\1';
    set1[1] = 0x04; // category 5
    const QList<QByteArray> categories = got.mid(end + 1);
    ASSERT_EQ(categories.size(), 9) << program.Output().toStdString();
    EXPECT_EQ(categories[1], members);
    EXPECT_EQ(categories.mid(2), (QList<QByteArray>{set, links, B({'u', 126}) + QByteArray(249, '\0'),
                                                    B({'u', 251}) + QByteArray(9, '\0'), set1, set + '\2', "R"}));
    EXPECT_EQ(categories[0].left(2), B({'d', 0}));
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            const TillStruct t = StoredTill(home, 7);
            return t.Flags[9] == 0 && t.Flags[10] == 0;
        },
        std::chrono::seconds(10)))
        << program.Output().toStdString();
}

// A till takes the whole product table (every number the table can hold) while another
// till sends sales through its own module: the product till's link never reaches its queue
// bound, every record arrives acknowledged, and every sales block is answered without the
// till having to send it again.
TEST(DownloadsProgram, WholeProductTableWhileAnotherTillSendsSales)
{
    bv::test::SaleSite site({7, 8});
    {
        std::unique_ptr<ListStruct> products = site.Table(&MasterTables::Products);
        ProdStruct p{};
        p.Reset();
        for (int id = 1; id < 20000; ++id) {
            p.ID = quint16(id);
            std::snprintf(p.Name, sizeof p.Name, "Product %05d", id);
            std::snprintf(p.Codes, sizeof p.Codes, "93%011d", id);
            products->AddRecord(&p);
        }
        products->SaveToFile();
        std::unique_ptr<ListStruct> terminals = site.Table(&MasterTables::Terminals);
        auto* t = reinterpret_cast<TillStruct*>(terminals->FindRecord(7));
        ASSERT_TRUE(t);
        t->Type = 1;
        t->Version = 600;
        t->DoorDelay = 1;
        t->ScheduledPriceLevel = -1;
        t->Flags[9] = 1;
        t->PendingPLUs[0] = -1;
        const QDate today = QDate::currentDate();
        t->TimeSyncDate[0] = quint16(today.day());
        t->TimeSyncDate[1] = quint16(today.month());
        t->TimeSyncDate[2] = quint16(today.year());
        terminals->SaveToFile();
    }
    ASSERT_TRUE(site.WriteSettings([](SystemSettingsStruct& s) { s.FineDining = 0; })); // no separator
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    bv::test::Till products(7, 0), sales(8, 1);
    products.till.reset(); // this till only takes downloads
    qint64 received = 0;
    products.module->OnFrame = [&](const bv::sim::SimFrame& f) {
        if (f.TillID == 7)
            ++received;
    };
    sales.till->ResendMs = 60000;
    ASSERT_TRUE(products.Connect(site.ecmPort)) << site.Output().toStdString();
    ASSERT_TRUE(sales.Connect(site.ecmPort)) << site.Output().toStdString();
    const QDateTime when = QDateTime::currentDateTime();
    quint16 sent = 0;
    auto next = [&] {
        if (!sales.till->Busy() && sent < 200) {
            ++sent;
            sales.till->Send(sent, sim::SaleEntries(40, sent, when));
        }
    };
    sales.till->OnAcknowledged = [&](quint16) { QTimer::singleShot(0, next); };
    next();
    ASSERT_TRUE(test::WaitUntil([&] { return StoredTill(site.home, 7).Flags[9] == 0; }, std::chrono::seconds(120)))
        << received << "\n" << site.Output().toStdString();
    // Codes, names (14 a message), prices (42 a message, four levels) and the 'R'.
    const qint64 count = 19999 - 1; // the table holds the system products' numbers; no separator
    EXPECT_EQ(received, count + (count + 13) / 14 + 4 * ((count + 41) / 42) + 1);
    EXPECT_FALSE(site.Output().contains(QLatin1String("its send queue is full")));
    EXPECT_GT(sent, 3);
    ASSERT_TRUE(test::WaitUntil([&] { return !sales.till->Busy(); }, std::chrono::seconds(10)));
    EXPECT_EQ(sales.till->Acknowledged.size(), int(sent)) << site.Output().toStdString();
}

// A till behind a site-link relay gets its products the same way; the relay's delivery
// report of the 'R' clears the kind.
TEST(DownloadsProgram, ProductDownloadThroughASiteLinkRelay)
{
    test::TempHome home;
    WriteProducts(home);
    WriteLocation(home);
    {
        ListStruct terminals = Table(home, &MasterTables::Terminals, "Brenvault.trm");
        WriteTill(terminals, 7, "Bar-1");
        TillStruct* t = reinterpret_cast<TillStruct*>(terminals.FindRecord(7));
        t->Flags[9] = 1;
        t->PendingPLUs[0] = 12;
        terminals.SaveToFile();
    }
    Program program(home);
    quint16 sitePort = 0;
    {
        Registry reg(RegistryHive::Machine);
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), false);
        sitePort = quint16(reg.ReadInteger(QStringLiteral("SiteLinkPort"), 0));
    }
    ASSERT_TRUE(test::WaitUntil([&] { return program.Output().contains(QLatin1String("running")); }));
    bv::sim::SiteRelaySim relay;
    ASSERT_TRUE(relay.Connect(sitePort)) << program.Output().toStdString();
    relay.DeviceUp(7, 0);
    auto frames = [&] {
        QList<QByteArray> got;
        for (const auto& f : relay.Frames)
            if (f.Payload.startsWith('_') || f.Payload.startsWith('N') || f.Payload.startsWith('P') || f.Payload == "R")
                got << f.Payload;
        return got;
    };
    ASSERT_TRUE(test::WaitUntil([&] { return frames().contains("R"); }, std::chrono::seconds(20)))
        << program.Output().toStdString();
    EXPECT_EQ(frames(), (QList<QByteArray>{ProductCode(0, 12, "0"), B({'N'}) + ProductName(12, "Cola"),
                                          B({'P', 1}) + U16(12) + U32(1201), B({'P', 2}) + U16(12) + U32(1203),
                                          B({'P', 3}) + U16(12) + U32(1205), "R"}));
    ASSERT_TRUE(test::WaitUntil([&] { return StoredTill(home, 7).Flags[9] == 0; }, std::chrono::seconds(10)))
        << program.Output().toStdString();
}

} // namespace

namespace {

void SetKey(KeypadStruct& pad, int p, int type, int value, const char* caption)
{
    KeypadKeyStruct& k = pad.Keys[p];
    k.Type = qint16(type);
    k.Data2 = quint16(value);
    std::memset(k.Prompt, 0, sizeof k.Prompt);
    std::strcpy(k.Prompt, caption);
}

// Keypad 3 of class 1 with a few designed keys and keypad 4 ("Lunch") for the change.
void WriteKeypads(const test::TempHome& home)
{
    ListStruct keypads = Table(home, &MasterTables::Keypads, "Brenvault.tep");
    auto pad = std::make_unique<KeypadStruct>();
    InitNewKeypadRecord(*pad, nullptr);
    ClearKeypadKeys(*pad);
    pad->ID = 3;
    std::memset(pad->Name, 0, sizeof pad->Name);
    std::strcpy(pad->Name, "Bar keys");
    pad->Kind = 1;
    pad->NextKey = 255;
    pad->StickyQ = 1;
    pad->RecordVoids = 0;
    SetKey(*pad, 0, 1, 12, "Cola");          // fast product: 1, no caption
    SetKey(*pad, 1, 6, 0, "Open drawer");    // no sale: 6, 99
    SetKey(*pad, 2, 18, 2497, "Happy hour"); // level 497 (default 5) at place 3: 203
    SetKey(*pad, 3, 15, 0, "Hold");          // hold keys 0, 1, then 8
    SetKey(*pad, 4, 15, 0, "Hold");
    SetKey(*pad, 5, 15, 3, "Hold");
    SetKey(*pad, 6, 67, 2, "Clerk 2");       // fast clerk 2 from version 521: 72, 0
    pad->Keys[6].Group = 4;
    keypads.AddRecord(pad.get());
    pad->ID = 4;
    std::memset(pad->Name, 0, sizeof pad->Name);
    std::strcpy(pad->Name, "Lunch");
    keypads.AddRecord(pad.get());
    keypads.SaveToFile();
}

// The keypad records of keypad 3 or 4 to a class-1 till at version 586, written out by hand.
QList<QByteArray> ExpectedKeypad()
{
    QList<QByteArray> want{B({'p', 16, 255}), B({'p', 69, 1}), B({'p', 76, 0}), B({'p', 37, 1})};
    auto k = [](int p, int type, int value) { return B({p, type}) + U16(value); };
    auto m = [](int p, const QByteArray& text) { return B({p}) + text.leftJustified(16, ' '); };
    QList<QByteArray> keys;
    keys << k(0, 1, 12) << k(1, 6, 99) << k(2, 18, 203) << k(3, 15, 0) << k(4, 15, 1) << k(5, 15, 8) << k(6, 72, 0);
    for (int p = 7; p < 240; ++p)
        keys << k(p, 0, 0);
    const QByteArray captions = m(1, "Open drawer") + m(2, "Happy hour") + m(3, "Sale Held") + m(4, "Sale Held") +
                                m(5, "Sale Held") + m(6, "Clerk 2");
    for (int from = 0; from + 63 <= 240; from += 63) {
        want << "K" + keys.mid(from, 63).join();
        if (from == 0)
            want << "M" + captions;
    }
    want << B({'p', 30, 255});
    QByteArray groups = B({'v'}) + QByteArray(255, '\0');
    groups[1 + 6] = 4;
    want << groups;
    want << "M" + m(240, "Members Price") + m(241, "Credit item") + m(242, "No sale");
    want << "K" + keys.mid(189).join() + k(240, 18, 101) + k(241, 51, 0) + k(242, 6, 99);
    want << "R";
    return want;
}

} // namespace

// Keypads 3 and 4, location 3 (levels 1, 3, 5, default 5) and till 7 at version 586 with
// keypad 3 and its keypad kind pending.
void WriteKeypadSite(const test::TempHome& home)
{
    WriteKeypads(home);
    {
        ListStruct areas = Table(home, &MasterTables::Areas, "Brenvault.are");
        AreaStruct a{};
        InitLocationRecord(a);
        a.ID = 3;
        std::strcpy(a.Name, "Main Bar");
        std::memset(a.PriceLevels, 0, sizeof a.PriceLevels);
        a.PriceLevels[0] = 1;
        a.PriceLevels[1] = 3;
        a.PriceLevels[2] = 5;
        a.DefaultPriceLevel = 5;
        a.MemberLookup = 1;
        a.MasterTerminal = 0;
        areas.AddRecord(&a);
        areas.SaveToFile();
        ListStruct terminals = Table(home, &MasterTables::Terminals, "Brenvault.trm");
        WriteTill(terminals, 7, "Bar-1");
        TillStruct* t = reinterpret_cast<TillStruct*>(terminals.FindRecord(7));
        ASSERT_TRUE(t);
        t->Version = 586;
        t->KeypadID = 3;
        t->Flags[6] = 1;
        terminals.SaveToFile();
    }
}

// A class-1 till at version 586 gets its designed keypad (kind 6) on Timer1: the settings,
// every key as 'K' and 'M' records, the keys the server adds on the reserved positions,
// the key groups and 'R', whose delivery clears the kind. A keypad change asked by the
// till (0xFD04) sends keypad 4 and announces it, leaving the stored keypad as it was.
TEST(DownloadsProgram, KeypadOnTimerOneAndAKeypadChangeFromTheTill)
{
    test::TempHome home;
    WriteKeypadSite(home);
    Program program(home);
    ASSERT_TRUE(test::WaitUntil([&] { return program.Output().contains(QLatin1String("running")); }));
    EcmSimModule module(3007);
    ASSERT_TRUE(Registered(module, program.EcmPort)) << program.Output().toStdString();
    auto before = module.Frames.size();
    module.DeviceUp(7);
    auto frames = [&] {
        QList<QByteArray> got;
        for (const QByteArray& f : Payloads(module, before))
            if (f != "Q")
                got << f;
        return got;
    };
    ASSERT_TRUE(test::WaitUntil([&] { return frames().contains("R"); }, std::chrono::seconds(20)))
        << program.Output().toStdString();
    const QList<QByteArray> want = ExpectedKeypad();
    EXPECT_EQ(frames(), want);
    ASSERT_TRUE(test::WaitUntil([&] { return StoredTill(home, 7).Flags[6] == 0; }, std::chrono::seconds(10)))
        << program.Output().toStdString();

    before = module.Frames.size();
    module.SendMessage(7, QByteArray("F\x04\xFD", 3));
    auto announced = [&] {
        for (const QByteArray& f : frames())
            if (f.startsWith('D'))
                return f;
        return QByteArray();
    };
    ASSERT_TRUE(test::WaitUntil([&] { return frames().contains("R") && !announced().isEmpty(); },
                                std::chrono::seconds(20)))
        << program.Output().toStdString();
    QList<QByteArray> got = frames();
    got.removeAll(announced());
    EXPECT_EQ(got.mid(0, got.indexOf("R") + 1), want);
    EXPECT_TRUE(announced().contains(QByteArray("Keypad change: Lunch").leftJustified(32, ' ')))
        << announced().toHex().toStdString();
    EXPECT_EQ(StoredTill(home, 7).KeypadID, 3);
}

// A till that stops acknowledging in the middle of its keypad: the links' error line, the
// kind pending again, and once the acknowledgements come back the whole keypad again.
TEST(DownloadsProgram, KeypadWithoutAcknowledgementsGoesAgainWhole)
{
    test::TempHome home;
    {
        Registry reg(RegistryHive::Machine);
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
        reg.WriteInteger(QStringLiteral("SystemECMAckInterval"), 300);
    }
    WriteKeypadSite(home);
    Program program(home);
    ASSERT_TRUE(test::WaitUntil([&] { return program.Output().contains(QLatin1String("running")); }));
    EcmSimModule module(3007);
    ASSERT_TRUE(Registered(module, program.EcmPort)) << program.Output().toStdString();
    bool silenced = false;
    module.OnFrame = [&](const bv::sim::SimFrame& f) {
        if (!silenced && f.Payload.startsWith('K')) {
            silenced = true;
            module.AutoAck = false;
        }
    };
    const auto before = module.Frames.size();
    module.DeviceUp(7);
    ASSERT_TRUE(test::WaitUntil(
        [&] { return program.Output().contains(QRegularExpression(QStringLiteral("Error .*Terminal:Bar-1\\(#7\\) Type:#6-Keypad"))); },
        std::chrono::seconds(15)))
        << program.Output().toStdString();
    auto payloads = [&] {
        QList<QByteArray> all;
        for (auto i = before; i < module.Frames.size(); ++i)
            if (module.Frames[i].Payload != "Q")
                all << module.Frames[i].Payload;
        return all;
    };
    const QByteArray first = B({'p', 16, 255});
    ASSERT_TRUE(test::WaitUntil([&] { return payloads().count(first) >= 2; }, std::chrono::seconds(10)))
        << program.Output().toStdString();
    module.AutoAck = true;
    module.SendMessage(7, QByteArray(1, char(74)));
    ASSERT_TRUE(test::WaitUntil([&] { return StoredTill(home, 7).Flags[6] == 0; }, std::chrono::seconds(20)))
        << program.Output().toStdString();
    const QList<QByteArray> all = payloads();
    const qsizetype start = all.lastIndexOf(first);
    EXPECT_EQ(all.mid(start, all.indexOf(QByteArray("R"), start) + 1 - start), ExpectedKeypad());
}
