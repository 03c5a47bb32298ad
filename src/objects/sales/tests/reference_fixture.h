#pragma once
// The reference objects' database fixture: a fresh database per engine as the objects'
// "GLOBAL", the framework's and the till-update procedures registered, and stand-ins for the
// tables later objects own that filters read (clerk-type tag types, members, stock, categories).

#include "db_test_engine.h"
#include "framework/bo_sql.h"
#include "framework/gateway.h"
#include "framework/procedure_registry.h"
#include "framework/table_state.h"
#include "objects/sales/reference.h"
#include "objects/venue/venue.h"

namespace bv::test {

class ReferenceTest : public DatabaseTest {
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
        ResetReferenceLists();
        Exec({"CREATE TABLE IF NOT EXISTS tblClerkTypeTagType (ID integer PRIMARY KEY, ClerkTypeID integer, TagTypeID integer)",
              "CREATE TABLE IF NOT EXISTS tblMember (ID integer PRIMARY KEY, MemberTypeID integer)",
              "CREATE TABLE IF NOT EXISTS tblCategory (ID integer PRIMARY KEY, LogicalID integer, GroupID integer)",
              "CREATE TABLE IF NOT EXISTS tblStock (ID integer PRIMARY KEY, CategoryID integer)",
              "CREATE TABLE IF NOT EXISTS tblDepartment (ID integer PRIMARY KEY, OrganizationID integer)",
              "CREATE TABLE IF NOT EXISTS tblLocation (ID integer PRIMARY KEY, DepartmentID integer, IsZarodAvividod char(1))"});
    }
    void TearDown() override
    {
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
};

} // namespace bv::test
