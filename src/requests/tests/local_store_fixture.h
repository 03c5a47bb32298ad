#pragma once
// A program folder of its own (BRENVAULT_HOME) with the local store's schema, for the request
// threads that read day files and the local store.

#include "core/dates.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <cstring>
#include <gtest/gtest.h>

namespace bv::test {

class LocalStoreFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousHome_ = qgetenv("BRENVAULT_HOME");
        qputenv("BRENVAULT_HOME", dir_.path().toLocal8Bit());
        connection_ = QStringLiteral("store-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        db.setDatabaseName(dir_.filePath(QStringLiteral("KestrumDB.sqlite")));
        ASSERT_TRUE(db.open());
        const QDir steps(QStringLiteral(BV_LOCAL_STORE_STEPS));
        QSqlQuery q(db);
        for (const QString& name : steps.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(steps.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            QString text = QString::fromUtf8(f.readAll());
            text.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
            for (const QString& statement : text.split(';', Qt::SkipEmptyParts))
                if (!statement.trimmed().isEmpty()) {
                    ASSERT_TRUE(q.exec(statement)) << statement.toStdString() << q.lastError().text().toStdString();
                }
        }
    }
    void TearDown() override
    {
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
        qputenv("BRENVAULT_HOME", previousHome_);
    }
    void Exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // Appends bytes to a file of the program folder.
    void Append(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(bytes);
    }

    QTemporaryDir dir_;
    QString connection_;
    QByteArray previousHome_;
};

// One 8-byte entry of a sale file.
inline QByteArray Entry(quint16 code, quint16 word, qint32 value)
{
    QByteArray e(8, '\0');
    std::memcpy(e.data(), &code, 2);
    std::memcpy(e.data() + 2, &word, 2);
    std::memcpy(e.data() + 4, &value, 4);
    return e;
}

// A sale of a day sale file: its start (location in the upper half), its date and time, its lines.
inline QByteArray Sale(quint16 location, const QDateTime& when, const QByteArray& lines)
{
    const quint16 word = quint16(when.time().second() | when.time().minute() << 8);
    const quint32 value = quint32(when.time().hour()) | quint32(when.date().day()) << 8 |
                          quint32(when.date().month()) << 16 | quint32(when.date().year() - 2000) << 24;
    return Entry(0xFFF3, 0, qint32(quint32(location) << 16)) + Entry(0xFFF5, word, qint32(value)) + lines;
}

// A 20-byte shift record.
inline QByteArray ShiftRecord(quint32 clerk, quint8 kind, const QDateTime& when)
{
    QByteArray r(20, '\0');
    std::memcpy(r.data(), &clerk, 4);
    r[4] = char(kind);
    const TimeRecord t{quint16(when.time().second()), quint16(when.time().minute()), quint16(when.time().hour())};
    const DateRecord d{quint16(when.date().day()), quint16(when.date().month()), quint16(when.date().year())};
    std::memcpy(r.data() + 6, &t, 6);
    std::memcpy(r.data() + 12, &d, 6);
    return r;
}

inline DateRecord DayOf(const QDate& d)
{
    return {quint16(d.day()), quint16(d.month()), quint16(d.year())};
}

} // namespace bv::test
