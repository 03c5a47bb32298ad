#pragma once
// The people objects' database fixture: a fresh database per engine as the objects' "GLOBAL",
// the framework's procedures registered, and stand-ins for the tables of later objects that
// clocking and the rights read (locations, departments with their print flags, access levels).

#include "db_test_engine.h"
#include "framework/bo_sql.h"
#include "framework/gateway.h"
#include "framework/procedure_registry.h"
#include "framework/table_state.h"
#include "objects/sales/clerk_security.h"
#include "objects/venue/venue.h"

namespace bv::test {

class SalesTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterFrameworkProcedures();
        RegisterGatewayProcedures();
        director_->TableStates().SetCheckInterval(0);
        SetBoDirector(director_.get());
        ResetVenueReferenceLists();
        SetClerkAccessSetupMode(false);
        Exec({"CREATE TABLE IF NOT EXISTS tblDepartment (ID integer PRIMARY KEY, OrganizationID integer, PrintClockOn char(1),"
              " PrintClockoff char(1), PrintBreakOn char(1), PrintBreakOff char(1))",
              "CREATE TABLE IF NOT EXISTS tblLocation (ID integer PRIMARY KEY, LogicalID integer, DepartmentID integer,"
              " LongDescription text)",
              "CREATE TABLE IF NOT EXISTS tblAccessLevel (ID integer PRIMARY KEY, LogicalID integer)"});
    }
    void TearDown() override
    {
        SetClerkAccessSetupMode(std::nullopt);
        SetBoDirector(nullptr);
        DatabaseTest::TearDown();
    }

    void Run(const QString& sql, const QVariantList& values = {})
    {
        auto q = RunQuery(Db(), "test", {sql}, values);
        ASSERT_TRUE(q->IsSuccessful()) << sql.toStdString() << ": " << q->ErrorText().toStdString();
    }
    int Count(const QString& table, const QString& where = {}, const QVariantList& values = {})
    {
        return Scalar("select count(*) from " + table + (where.isEmpty() ? QString() : " where " + where), values).toInt();
    }

    // A clerk of a new clerk type; the clerk type links the given access areas.
    TClerk& AddClerk(int number, const QString& name, const QString& tillPassword = {}, const QList<int>& areas = {})
    {
        auto type = std::make_unique<TClerkType>();
        type->LogicalID = number;
        type->Description = name + " type";
        type->ActivateSubjects(true, false);
        for (int area : areas)
            type->AccessAreas->Add()->AccessAreaID = area;
        type->AccessAreas->SetChanged();
        type->Save();
        auto clerk = std::make_unique<TClerk>();
        clerk->LogicalID = number;
        clerk->FullName = name;
        clerk->Password = tillPassword;
        clerk->SetClerkType(type.get());
        clerk->Save();
        types_.push_back(std::move(type));
        clerks_.push_back(std::move(clerk));
        return *clerks_.back();
    }

    QStringList TakeMessages()
    {
        QStringList texts;
        const auto boxes = messages_->Boxes();
        for (std::size_t i = taken_; i < boxes.size(); ++i)
            texts << boxes[i].text;
        taken_ = boxes.size();
        return texts;
    }

private:
    std::vector<std::unique_ptr<TClerkType>> types_;
    std::vector<std::unique_ptr<TClerk>> clerks_;
    std::size_t taken_ = 0;
};

} // namespace bv::test
