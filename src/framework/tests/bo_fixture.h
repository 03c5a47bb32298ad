#pragma once
// A fresh "GLOBAL" database per test on each engine: SQLite in a temporary program folder,
// and PostgreSQL (a new database on the server BV_TEST_PGSQL names) when it is set.
// Messages of the message manager and of the database layer are collected.

#include "framework/db_director.h"
#include "framework/db_settings.h"
#include "support/temp_home.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace bv::test {

std::vector<TDatabaseEngine> BoEngines();
std::string BoEngineName(const ::testing::TestParamInfo<TDatabaseEngine>& info);

class BoDatabaseTest : public ::testing::TestWithParam<TDatabaseEngine> {
protected:
    void SetUp() override;
    void TearDown() override;

    bool IsPostgres() const { return GetParam() == TDatabaseEngine::PostgreSQL; }
    TDatabaseSettings Settings() const { return settings_; }
    // Runs a statement on the test's director; fails the test when it fails.
    void Exec(const QString& sql, const QVariantList& values = {});
    QVariant Scalar(const QString& sql, const QVariantList& values = {});
    int Count(const QString& table, const QString& where = {}, const QVariantList& values = {});
    // The messages shown so far, and forgetting them.
    QStringList TakeMessages();

    TempHome home_;
    std::unique_ptr<TDatabaseDirector> director_;

private:
    TDatabaseSettings settings_;
    QString pgDatabase_;
    QStringList messages_;
};

} // namespace bv::test
