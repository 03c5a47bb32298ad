#pragma once
// The database fixture of the business-object tests: the database layer's per-engine fixture,
// with its director as the business objects' "GLOBAL", the test things' tables, and the
// messages shown (message manager and database layer) collected.

#include "global_database_test.h"

namespace bv::test {

class BoDatabaseTest : public GlobalDatabaseTest {
protected:
    void SetUp() override;

    bool IsPostgres() const { return IsPg(); }
    TDatabaseSettings Settings() const { return settings_; }
    void Exec(const QString& sql, const QVariantList& values = {}) { Run(sql, values); }
};

} // namespace bv::test
