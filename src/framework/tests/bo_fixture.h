#pragma once
// The database fixture of the business-object tests: the database layer's per-engine fixture,
// with its director as the business objects' "GLOBAL", the test things' tables, and the
// messages shown (message manager and database layer) collected.

#include "db_test_engine.h"

#include <QStringList>

namespace bv::test {

class BoDatabaseTest : public DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    bool IsPostgres() const { return IsPg(); }
    TDatabaseSettings Settings() const { return settings_; }
    void Exec(const QString& sql, const QVariantList& values = {});
    int Count(const QString& table, const QString& where = {}, const QVariantList& values = {});
    // The texts of the messages shown since the last call.
    QStringList TakeMessages();

private:
    std::size_t taken_ = 0;
};

} // namespace bv::test
