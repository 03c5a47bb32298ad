#pragma once
// The venue objects' database fixture: a fresh database per engine, its director the objects'
// "GLOBAL", the framework's and the queue's procedures registered, and stand-ins for the
// department table that later objects own (till filters and postings read them).

#include "db_test_engine.h"
#include "framework/bo_sql.h"
#include "framework/gateway.h"
#include "framework/procedure_registry.h"
#include "framework/table_state.h"
#include "objects/venue/venue.h"

#include <QStringList>
#include <tuple>

namespace bv::test {

class VenueTest : public DatabaseTest {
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
        Exec({"CREATE TABLE IF NOT EXISTS tblDepartment (ID integer PRIMARY KEY, OrganizationID integer)"});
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
    int lastUpdate_ = 0;
    std::size_t taken_ = 0;
};

} // namespace bv::test
