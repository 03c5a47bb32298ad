#pragma once
// The per-engine database as the business objects' "GLOBAL": the framework's procedures
// registered, table states checked on every read, and the set-up helpers the object fixtures
// share. A fixture adds its own procedures and tables after this set-up, and undoes its own
// settings before this tear-down.

#include "db_test_engine.h"
#include "framework/bo_sql.h"
#include "framework/procedure_registry.h"
#include "framework/table_state.h"

#include <QStringList>

namespace bv::test {

class GlobalDatabaseTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterFrameworkProcedures();
        director_->TableStates().SetCheckInterval(0);
        SetBoDirector(director_.get());
    }
    void TearDown() override
    {
        SetBoDirector(nullptr);
        DatabaseTest::TearDown();
    }

    // A statement of the test's set-up that must succeed.
    void Run(const QString& sql, const QVariantList& values = {})
    {
        auto q = RunQuery(Db(), "test", {sql}, values);
        ASSERT_TRUE(q->IsSuccessful()) << sql.toStdString() << ": " << q->ErrorText().toStdString();
    }
    int Count(const QString& table, const QString& where = {}, const QVariantList& values = {})
    {
        return Scalar("select count(*) from " + table + (where.isEmpty() ? QString() : " where " + where), values).toInt();
    }
    // The texts of the messages shown since the last call.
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
    std::size_t taken_ = 0;
};

} // namespace bv::test
