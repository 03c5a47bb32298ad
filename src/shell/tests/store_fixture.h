#pragma once
// A local store file of its own in a throw-away folder, open on a connection of its own.

#include "core/activity_log.h"
#include "shell/local_store.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace bv::test {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ActivityWindowQueue().TakeAll();
        connection = QStringLiteral("store-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        d.setDatabaseName(dir.filePath(QStringLiteral("KestrumDB.sqlite")));
        ASSERT_TRUE(d.open());
    }
    void TearDown() override
    {
        QSqlDatabase::database(connection, false).close();
        QSqlDatabase::removeDatabase(connection);
        ActivityWindowQueue().TakeAll();
    }

    QSqlDatabase Db() const { return QSqlDatabase::database(connection, false); }

    // Runs statements that must work.
    void Exec(std::initializer_list<const char*> statements) const
    {
        QSqlQuery q(Db());
        for (const char* s : statements)
            ASSERT_TRUE(q.exec(QString::fromLatin1(s))) << s << ": " << q.lastError().text().toStdString();
    }

    // The rows of a query, each as its values joined by '|'.
    QStringList Rows(const QString& sql) const
    {
        QStringList rows;
        QSqlQuery q(Db());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join('|');
        }
        return rows;
    }

    TLocalStoreReport Upgrade()
    {
        QSqlDatabase d = Db();
        return UpgradeLocalStore(d);
    }

    static QStringList QueuedTexts()
    {
        QStringList texts;
        for (const auto& line : ActivityWindowQueue().TakeAll())
            texts << line.Text;
        return texts;
    }

    QTemporaryDir dir;
    QString connection;
};

} // namespace bv::test
