// The loyalty link as a site runs it: the real program in database mode on each engine, the
// loyalty-access library's stand-in in the program folder writing down every call, and a
// terminal of type 252 (the loyalty system) whose till-update rows the downloads hand to the
// link. A till behind a simulated Ethernet module asks for its clerks, which has the module
// offer the waiting rows.

#include "ecm_sim_module.h"
#include "framework/common_system.h"
#include "program_engine.h"
#include "support/database_mode.h"
#include "support/free_ports.h"
#include "support/wait_until.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace bv;

namespace {

class LoyaltyLinkProgram : public test::ProgramEngineTest {
protected:
    void SetUp() override
    {
        ProgramEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        {
            Registry reg(RegistryHive::Machine);
            ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
            reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 1);
            do
                ecmPort_ = test::FreeTcpPort();
            while (ecmPort_ == reg.ReadInteger(QStringLiteral("SiteLinkPort"), 0));
            reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort_);
            reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
        }
        // This workstation (5) serves organisation 1 through the loyalty link, whose password is
        // stored in clear as an older version wrote it. Location 4 of that organisation has till
        // 7 and the loyalty system's terminal 2 (type 252); one of each record the link submits.
        Run(QStringLiteral("insert into tblWorkstation (ID, ComputerName) values (5, '%1')").arg(TCommonSystem::WindowsComputerName()));
        Run("insert into tblOrganization (ID, Description) values (1, 'Site')");
        Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 184, 'L'), (1, 185, '5'), "
            "(1, 186, '7'), (1, 187, 'Sesame''s key'), (1, 188, 'loyal.example')");
        Run("insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Bars', 1)");
        Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (40, 4, 'Cellar', 1)");
        Run("insert into tblTill (ID, LogicalID, Description, LocationID, TerminalTypeID, Version) values "
            "(70, 7, 'Bar-7', 40, 1, 600), (20, 2, 'Loyalty', 40, 252, 0)");
        Run("insert into tblStock (ID, PLU, Description, Saleable, StockType, IsDeleted) values (1, 101, 'Lager', 'Y', 'S', 'N')");
        Run("insert into tblStockFamily (ID, Description, OrganizationID) values (1, 'Beers', 1)");
        Run("insert into tblStockFamilyItem (FamilyID, StockID) values (1, 1)");
        Run("insert into tblTaxStyle (ID, Description) values (1, 'Added')");
        Run("insert into tblTaxLevel (ID, LogicalID, Description, TaxStyleID) values (1, 1, 'Sales tax', 1)");
        Run("insert into tblMedia (ID, LogicalID, Description) values (1, 1, 'Cash')");
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_TOLLIVANT_LINK), home_.File(QStringLiteral("Tollivant.so"))));

        ASSERT_TRUE(test::SetDatabaseMode(home_));
        ASSERT_TRUE(test::StartProgramUntil(program_, home_, [](const QString& o) { return o.contains(QLatin1String("running")); },
                                            out_))
            << out_.toStdString();
        ASSERT_TRUE(module_.Connect(ecmPort_)) << Output();
        module_.Register();
        module_.DeviceUp(7);
        ASSERT_TRUE(test::WaitUntil([&] {
            Output();
            return Value(QStringLiteral("select count(*) from tblTillOnline where TillLogicalID = 7")).toInt() == 1;
        })) << Output();
    }
    void TearDown() override
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.terminate();
            program_.waitForFinished(10000);
        }
        ProgramEngineTest::TearDown();
    }

    std::string Output()
    {
        out_ += QString::fromLocal8Bit(program_.readAll());
        return out_.toStdString();
    }
    // The library's calls so far.
    QStringList Calls() const
    {
        QFile f(home_.File(QStringLiteral("Tollivant.calls")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    static std::string Text(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }
    int RowsOfTheLoyaltyTerminal()
    {
        return Value(QStringLiteral("select count(*) from tblTillUpdate where TillID = 20")).toInt();
    }
    // A row for the loyalty terminal; till 7's clerk request has the module offer it.
    void Post(int type, const char* ids)
    {
        Run(QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, IDList, Priority) values (20, %1, '%2', 100)")
                .arg(type)
                .arg(QLatin1String(ids)));
        module_.SendMessage(7, QByteArray("\x07\x0A", 2));
    }

    QProcess program_;
    QString out_;
    quint16 ecmPort_ = 0;
    sim::EcmSimModule module_{3007};
};

// The link connects at start; a full update (18) of the loyalty terminal submits products,
// revenue centres, the family, taxes and tenders in that order and closes its row; a deleted
// location's update (1005) submits it with the delete operation.
TEST_P(LoyaltyLinkProgram, TheLoyaltyTerminalsUpdatesReachTheLoyaltyLibrary)
{
    ASSERT_TRUE(test::WaitUntil([&] { return Calls().size() >= 1; })) << Output();
    // The password (kept enciphered since the start) reaches the library in clear.
    EXPECT_EQ(Text(Calls()), "InitializeConnection 7 Sesame's key loyal.example");
    EXPECT_NE(Value(QStringLiteral("select Value from tblOrganizationOption where OptionTypeID = 187")).toString(),
              QStringLiteral("Sesame's key"));

    Post(18, "");
    ASSERT_TRUE(test::WaitUntil([&] { return RowsOfTheLoyaltyTerminal() == 0 && Calls().size() >= 6; }, std::chrono::seconds(20)))
        << Output() << "\n" << Calls().join('\n').toStdString();
    EXPECT_EQ(Text(Calls().mid(1)), Text({QStringLiteral("SubmitStock 1 101:Lager"), QStringLiteral("SubmitRevenueCenters 1 4:Cellar"),
                                          QStringLiteral("SubmitStockFamily 1 1:Beers [ 101:Lager]"),
                                          QStringLiteral("SubmitTax 1 1:Sales tax types 1"), QStringLiteral("SubmitMedia 1 1:Cash")}))
        << Output();
    EXPECT_TRUE(test::WaitUntil([&] { return Output().find("Updated Lumarex") != std::string::npos; })) << Output();

    Post(1005, "40");
    ASSERT_TRUE(test::WaitUntil([&] { return RowsOfTheLoyaltyTerminal() == 0 && Calls().size() >= 7; }, std::chrono::seconds(20)))
        << Output();
    EXPECT_EQ(Text(Calls().mid(6)), "SubmitRevenueCenters 2 4:Cellar");

    // The connection's secret reached the library only.
    Output();
    EXPECT_FALSE(out_.contains(QLatin1String("Sesame"))) << Output();
}

INSTANTIATE_TEST_SUITE_P(Engines, LoyaltyLinkProgram, ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const auto& info) { return std::string(info.param == TDatabaseEngine::SQLite ? "SQLite" : "PostgreSQL"); });

} // namespace
