#pragma once
// The objects' "GLOBAL" on the database the real program brings up in database mode (SQLite),
// the start that waits for its schema, the clean stop, and the suite site the suite-order tests
// share.

#include "platform/service_registry.h"
#include "support/database_mode.h"

#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/db_settings.h"
#include "platform/registry.h"
#include "framework/gateway.h"
#include "framework/procedure_registry.h"
#include "objects/sales/suite_order_dynamic.h"
#include "objects/stock/stand_sheet_units.h"
#include "objects/stock/stock_procedures.h"
#include "objects/stock/stock_quantity_family.h"
#include "objects/venue/event.h"
#include "objects/venue/stand_work_sheet.h"
#include "objects/venue/venue.h"

#include <gtest/gtest.h>

namespace bv::test {

// The objects' "GLOBAL" on the program's own database file.
class ProgramDatabase {
public:
    explicit ProgramDatabase(const TempHome& home)
    {
        TDatabaseSettings s;
        s.Engine = TDatabaseEngine::SQLite;
        s.File = home.File(QStringLiteral("Brenvault.db"));
        s.BusyTimeoutMs = 5000;
        s.KeyPassword = QString::fromLatin1(DefaultKeyPassword);
        Registry reg(RegistryHive::Machine); // the program uses the same key password
        if (reg.OpenKey(QString::fromLatin1(DatabaseSettingsKey), true))
            reg.WriteString(QStringLiteral("KeyPassword"), s.KeyPassword);
        director_ = std::make_unique<TDatabaseDirector>(QStringLiteral("GLOBAL"), s);
        RegisterStockProcedures(); // its functions join the connection as it opens
        QString error;
        opened_ = director_->Open(&error);
        EXPECT_TRUE(opened_) << error.toStdString();
        RegisterFrameworkProcedures();
        RegisterGatewayProcedures();
        RegisterSuiteOrderProcedures();
        RegisterEventProcedures();
        InstallStandSheetUnits();
        InstallSuiteOrderFamilies();
        SetBoDirector(director_.get());
        ResetVenueReferenceLists();
    }
    ~ProgramDatabase()
    {
        SetStandSheetUnitConversion(nullptr);
        Services().Provide<ISuiteOrderFamilies>(nullptr);
        SetBoDirector(nullptr);
    }
    bool Opened() const { return opened_; }
    void Run(const QString& sql, const QVariantList& values = {})
    {
        BoSql q{sql};
        for (const QVariant& v : values)
            q.Bind(v);
        BoExecute(QStringLiteral("test"), q);
    }
    double Scalar(const QString& sql, const QVariantList& values = {})
    {
        BoSql q{sql};
        for (const QVariant& v : values)
            q.Bind(v);
        auto r = BoExecute(QStringLiteral("test"), q);
        r->First();
        return r->Eof() ? -1 : r->Field(0).AsFloat();
    }

private:
    std::unique_ptr<TDatabaseDirector> director_;
    bool opened_ = false;
};

// A suite (1, "S12") of a family served from location 11, whose department charges 10 % tax on
// top; suite discount 1 takes a tenth; event 1 is running. Items and media are the test's own.
inline void AddSuiteSite(ProgramDatabase& db)
{
    for (const char* sql :
         {"insert into tblOrganization (ID, Description) values (1, 'Stadium')",
          "insert into tblTaxStyle (ID, Description, IncludedInItemPrice) values (1, 'Added', 'N')",
          "insert into tblTaxLevel (ID, LogicalID, Description, TaxStyleID, Rate) values (1, 1, 'GST', 1, 10)",
          "insert into tblDepartment (ID, Description, OrganizationID, TaxLevel01) values (1, 'Suites', 1, 1)",
          "insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (11, 11, 'Suite bar', 1)",
          "insert into tblSuiteFamily (ID, Description, LocationID, OrganizationID) values (1, 'North', 11, 1)",
          "insert into tblSuite (ID, Code, Description, SuiteFamilyID, OrganizationID) values (1, 'S12', 'Suite 12', 1, 1)",
          "insert into tblSuiteDiscount (ID, Description, ChargeType, PercentValue) values (1, 'Tenth', 'P', 10)",
          "insert into tblEvent (ID, LogicalID, Description, ProgressStateID) values (1, 1, 'Derby', 1)"})
        db.Run(QLatin1String(sql));
}

// A new order of the customer for suite 1 at event 1, with the customer's defaults.
inline void OpenNewOrder(TSuiteOrderDynamic& order, int customerID, bool addDefaultCard)
{
    order.Event.ID = 1;
    order.Suite.ID = 1;
    order.Customer.ID = customerID;
    order.Initialize();
    order.AssignSuiteCustomerDefaultSettings(soBoth, addDefaultCard);
}

// Starts the real program in database mode and waits for its schema.
inline ::testing::AssertionResult StartInDatabaseMode(const TempHome& home, QProcess& program)
{
    if (auto set = SetDatabaseMode(home); !set)
        return set;
    {
        // The test's own connections open the key with the built-in password.
        Registry reg(RegistryHive::Machine);
        if (reg.OpenKey(QString::fromLatin1(DatabaseSettingsKey), true))
            reg.WriteString(QStringLiteral("KeyPassword"), QString::fromLatin1(DefaultKeyPassword));
    }
    QString out;
    if (!StartProgramUntil(program, home, [&](const QString&) {
            return ProgramDatabaseRuns(home, QStringLiteral("select StartQtyPosted from tblEventLocationStock"))
                   && ProgramDatabaseRuns(home, QStringLiteral("select CardNumberEncrypted from tblSuiteOrderSummaryTransaction"));
        }, out))
        return ::testing::AssertionFailure() << out.toStdString();
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult StopsCleanly(QProcess& program)
{
    if (program.state() != QProcess::Running)
        return ::testing::AssertionFailure() << "the program did not serve on";
    program.terminate();
    if (!program.waitForFinished(10000) || program.exitCode() != 0)
        return ::testing::AssertionFailure() << "the program did not end cleanly";
    return ::testing::AssertionSuccess();
}

} // namespace bv::test
