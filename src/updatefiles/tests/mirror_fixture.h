#pragma once
// A local store file of its own, in a throw-away folder, shaped by the steps of db/local
// applied in order, open on a connection of its own.

#include "core/activity_log.h"
#include "updatefiles/store_rows.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <cstring>
#include <gtest/gtest.h>

namespace bv::test {

// Fills a fixed text field of a record.
template <std::size_t N>
void Text(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

class MirrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ActivityWindowQueue().TakeAll();
        connection = QStringLiteral("store-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(dir.filePath(QStringLiteral("KestrumDB.sqlite")));
        ASSERT_TRUE(db.open());
        const QDir steps(QStringLiteral(BV_LOCAL_STORE_STEPS));
        QSqlQuery q(db);
        for (const QString& name : steps.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(steps.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            QString text = QString::fromUtf8(f.readAll());
            text.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
            for (const QString& statement : text.split(';', Qt::SkipEmptyParts)) {
                if (statement.trimmed().isEmpty())
                    continue;
                ASSERT_TRUE(q.exec(statement)) << statement.toStdString() << q.lastError().text().toStdString();
            }
        }
    }
    void TearDown() override
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        ActivityWindowQueue().TakeAll();
    }

    // Runs statements that must work.
    void Exec(std::initializer_list<const char*> statements) const
    {
        QSqlQuery q(db);
        for (const char* s : statements)
            ASSERT_TRUE(q.exec(QString::fromLatin1(s))) << s << ": " << q.lastError().text().toStdString();
    }

    // The rows of a query, each as its values joined by '|'.
    QStringList Rows(const QString& sql) const
    {
        QStringList rows;
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join('|');
        }
        return rows;
    }

    // The log lines written since the last call.
    static QStringList Logged()
    {
        QStringList texts;
        for (const auto& line : ActivityWindowQueue().TakeAll())
            texts << line.Text;
        return texts;
    }

    QTemporaryDir dir;
    QString connection;
    QSqlDatabase db;
};

// A name the statements must store exactly as it is.
inline constexpr const char* kAwkwardName = "O'Neil \"B\";x";

} // namespace bv::test
