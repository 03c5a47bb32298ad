#pragma once
// The money objects' database fixture: the venue fixture (tills, the till-update queue, stand-ins
// for departments and locations), plus stand-ins for the tables of later objects that tips and
// card limits read: location numbers, clerks, stock and the stored sales with their items and
// transactions.

#include "objects/venue/tests/venue_fixture.h"

namespace bv::test {

class MoneyTest : public VenueTest {
protected:
    void SetUp() override
    {
        VenueTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const bool pg = GetParam() == TDatabaseEngine::PostgreSQL;
        const QString when = pg ? "timestamp(3)" : "text";
        Exec({"CREATE TABLE IF NOT EXISTS tblClerk (ID integer PRIMARY KEY, LogicalID integer)",
              "CREATE TABLE IF NOT EXISTS tblStock (ID integer PRIMARY KEY, PLU integer)",
              "CREATE TABLE IF NOT EXISTS tblSale (ID integer PRIMARY KEY, SaleNumber text, SaleDate " + when + ")",
              "CREATE TABLE IF NOT EXISTS tblSaleItem (ID integer PRIMARY KEY, SaleID integer, StockID integer, StringData text)",
              "CREATE TABLE IF NOT EXISTS tblSaleTransaction (ID integer PRIMARY KEY, SaleID integer, MediaID integer, Amount double precision)"});
    }
};

} // namespace bv::test
