#pragma once
// The people objects' database fixture: a fresh database per engine as the objects' "GLOBAL",
// the framework's procedures registered, and stand-ins for the tables of later objects that
// clocking and the rights read (locations, departments with their print flags, access levels).

#include "objects/sales/clerk_security.h"
#include "objects/venue/tests/objects_database_test.h"

namespace bv::test {

class SalesTest : public ObjectsDatabaseTest {
protected:
    void SetUp() override
    {
        ObjectsDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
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
        ObjectsDatabaseTest::TearDown();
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

private:
    std::vector<std::unique_ptr<TClerkType>> types_;
    std::vector<std::unique_ptr<TClerk>> clerks_;
};

} // namespace bv::test
