// The data-access module as the running program uses it: the program in database mode on
// SQLite binds "Sarnveld" by name from its folder, a till coming on line reaches the database
// through it, and a sale submitted through the same library lands in the program's database
// while the program runs, once however often it is sent.

#include "core/data_access_abi.h"
#include "ecm_sim_module.h"
#include "platform/registry.h"
#include "support/database_mode.h"
#include "support/free_ports.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace bv;

namespace {

TEST(DataAccessProgram, TheProgramBindsTheModuleAndASaleThroughItIsStoredOnce)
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
    EXPECT_FALSE(out.contains(QLatin1String("Unable to load function"))) << out.toStdString();

    // A till comes on line: the program tells the module, which stores it.
    sim::EcmSimModule module(3007, EcmSettings{}, QHostAddress(QStringLiteral("127.0.4.1")));
    ASSERT_TRUE(module.Connect(ecmPort)) << out.toStdString();
    module.Register();
    module.DeviceUp(7);
    EXPECT_TRUE(test::WaitUntil([&] {
        out += QString::fromLocal8Bit(program.readAll());
        return test::ProgramDatabaseValue(home, QStringLiteral("select count(*) from tblTillOnline where TillLogicalID = 7")).toLongLong() == 1;
    })) << out.toStdString();

    // The same library, loaded here, stores a sale in the running program's database.
    void* library = dlopen(BV_SARNVELD, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto localInit = reinterpret_cast<LocalInitFn>(dlsym(library, "LocalInit"));
    auto submit = reinterpret_cast<SubmitSale_3Fn>(dlsym(library, "SubmitSale_3"));
    auto resultID = reinterpret_cast<ResultIDFn>(dlsym(library, "ResultID"));
    ASSERT_TRUE(localInit && submit && resultID);
    EXPECT_EQ(localInit(nullptr), 1);
    const VLSSaleItemFractional items[] = {{101, 2, 9.0, "Lager", 0, 1, 0}, {102, 1, 3.5, "Chips", 0, 1, 0}};
    const VLSTender2 tenders[] = {{1, 12.5, "", 0, 0, "", "", 0, 1}};
    const VLSTaxLine taxes[] = {{1, 1.14}};
    VLSSale2 header{};
    header.Day = 14;
    header.Month = 12;
    header.Year = 2026;
    header.Hour = 20;
    header.SaleItems = items;
    header.SaleItemCount = 2;
    header.Tenders = tenders;
    header.TenderCount = 1;
    header.TaxItems = taxes;
    header.TaxItemCount = 1;
    header.ID = 41;
    header.TerminalID = 7;
    VemraSale3 sale{};
    sale.LoyaltySale = &header;
    sale.ClerkID = 2;
    EXPECT_EQ(submit(&sale, nullptr), 0);
    EXPECT_EQ(resultID(), 0);
    EXPECT_EQ(submit(&sale, nullptr), 0) << "sent again";
    EXPECT_EQ(test::ProgramDatabaseValue(home, QStringLiteral("select count(*) from tblCapturedSaleNew where SaleNumber = 41 and TillLogicalID = 7")).toLongLong(), 1);
    EXPECT_EQ(test::ProgramDatabaseValue(home, QStringLiteral("select count(*) from tblCapturedSaleNewItem")).toLongLong(), 2);
    EXPECT_EQ(test::ProgramDatabaseValue(home, QStringLiteral("select count(*) from tblCapturedSaleNewTransaction where IsTax = 'Y'")).toLongLong(), 1);

    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0) << out.toStdString();
}

} // namespace
