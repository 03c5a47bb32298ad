#pragma once
// The reference objects' database fixture: a fresh database per engine as the objects'
// "GLOBAL", the framework's and the till-update procedures registered, and stand-ins for the
// tables later objects own that filters read (clerk-type tag types, members, stock, categories).

#include "objects/sales/reference.h"
#include "objects/venue/tests/objects_database_test.h"

namespace bv::test {

class ReferenceTest : public ObjectsDatabaseTest {
protected:
    void SetUp() override
    {
        ObjectsDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ResetReferenceLists();
        Exec({"CREATE TABLE IF NOT EXISTS tblClerkTypeTagType (ID integer PRIMARY KEY, ClerkTypeID integer, TagTypeID integer)",
              "CREATE TABLE IF NOT EXISTS tblMember (ID integer PRIMARY KEY, MemberTypeID integer)",
              "CREATE TABLE IF NOT EXISTS tblCategory (ID integer PRIMARY KEY, LogicalID integer, GroupID integer)",
              "CREATE TABLE IF NOT EXISTS tblStock (ID integer PRIMARY KEY, CategoryID integer)",
              "CREATE TABLE IF NOT EXISTS tblDepartment (ID integer PRIMARY KEY, OrganizationID integer)",
              "CREATE TABLE IF NOT EXISTS tblLocation (ID integer PRIMARY KEY, DepartmentID integer, IsZarodAvividod char(1))"});
    }
};

} // namespace bv::test
