#pragma once
// The venue objects' database fixture: a fresh database per engine, its director the objects'
// "GLOBAL", the framework's and the queue's procedures registered, and stand-ins for the
// department table that later objects own (till filters and postings read them).

#include "objects/venue/tests/objects_database_test.h"

#include <QStringList>
#include <tuple>

namespace bv::test {

class VenueTest : public ObjectsDatabaseTest {
protected:
    void SetUp() override
    {
        ObjectsDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"CREATE TABLE IF NOT EXISTS tblDepartment (ID integer PRIMARY KEY, OrganizationID integer)"});
    }

    // The till-update rows in the order they were added: (TillID, kind, data, priority).
    using Row = std::tuple<int, int, QString, int>;
    std::vector<Row> TakeUpdates()
    {
        std::vector<Row> rows;
        auto q = RunQuery(Db(), "updates", {"select TillID, UpdateTypeID, IDList, Priority from tblTillUpdate where ID > ? order by ID"},
                          {lastUpdate_});
        for (q->First(); !q->Eof(); q->Next())
            rows.emplace_back(q->Field(0).AsInteger(), q->Field(1).AsInteger(), q->Field(2).AsString(), q->Field(3).AsInteger());
        lastUpdate_ = Scalar("select coalesce(max(ID), 0) from tblTillUpdate").toInt();
        return rows;
    }

private:
    int lastUpdate_ = 0;
};

} // namespace bv::test
