#include "bo_fixture.h"

#include "bo_test_things.h"
#include "framework/bo_sql.h"
#include "framework/procedure_registry.h"
#include "framework/table_state.h"

namespace bv::test {

void BoDatabaseTest::SetUp()
{
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    RegisterFrameworkProcedures();
    director_->TableStates().SetCheckInterval(0);
    SetBoDirector(director_.get());
    for (const auto& ddl : ThingTablesDDL(IsPg()))
        Exec(ddl);
}

void BoDatabaseTest::TearDown()
{
    SetBoDirector(nullptr);
    DatabaseTest::TearDown();
}

void BoDatabaseTest::Exec(const QString& sql, const QVariantList& values)
{
    auto query = RunQuery(Db(), "test", {sql}, values);
    ASSERT_TRUE(query->IsSuccessful()) << sql.toStdString() << ": " << query->ErrorText().toStdString();
}

int BoDatabaseTest::Count(const QString& table, const QString& where, const QVariantList& values)
{
    return Scalar(QStringLiteral("select count(*) from ") + table + (where.isEmpty() ? QString() : " where " + where),
                  values)
        .toInt();
}

QStringList BoDatabaseTest::TakeMessages()
{
    QStringList texts;
    const auto boxes = messages_->Boxes();
    for (std::size_t i = taken_; i < boxes.size(); ++i)
        texts << boxes[i].text;
    taken_ = boxes.size();
    return texts;
}

} // namespace bv::test
