#pragma once
// The objects' "GLOBAL" on the database the real program brings up in database mode (SQLite),
// the start that waits for its schema, and the clean stop.

#include "support/database_mode.h"

#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/db_settings.h"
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
        director_ = std::make_unique<TDatabaseDirector>(QStringLiteral("GLOBAL"), s);
        QString error;
        opened_ = director_->Open(&error);
        EXPECT_TRUE(opened_) << error.toStdString();
        RegisterFrameworkProcedures();
        RegisterGatewayProcedures();
        RegisterStockProcedures();
        RegisterEventProcedures();
        InstallStandSheetUnits();
        InstallSuiteOrderFamilies();
        SetBoDirector(director_.get());
        ResetVenueReferenceLists();
    }
    ~ProgramDatabase()
    {
        SetStandSheetUnitConversion(nullptr);
        SetSuiteOrderFamilies(nullptr);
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

// Starts the real program in database mode and waits for its schema.
inline ::testing::AssertionResult StartInDatabaseMode(const TempHome& home, QProcess& program)
{
    if (auto set = SetDatabaseMode(home); !set)
        return set;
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
