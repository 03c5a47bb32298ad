#pragma once
// The open-table store on real rows: the site database on each engine (database mode) and
// the local store (file mode), with the replies recorded. A test body takes a
// `TableStoreHarness` and runs once per mode and engine.

#include "core/activity_log.h"
#include "global_database_test.h"
#include "requests/table_store.h"
#include "updatefiles/store_rows.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <initializer_list>

namespace bv::test {

inline QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray b;
    for (int v : bytes)
        b += char(v);
    return b;
}

// An 8-byte table entry.
inline QByteArray Entry(int plu, int quantity, qint32 price)
{
    return Bytes({plu & 0xFF, (plu >> 8) & 0xFF, quantity & 0xFF, (quantity >> 8) & 0xFF, int(price & 0xFF),
                  int((price >> 8) & 0xFF), int((price >> 16) & 0xFF), int((quint32(price) >> 24) & 0xFF)});
}

// A text group: the first entry of `kind`, then 16 characters.
inline QByteArray TextGroup(int kind, const QByteArray& text)
{
    return Entry(kind, 65524, 0) + text.leftJustified(16, '\0', true);
}

struct TRecordedReply {
    quint16 Till = 0;
    QByteArray Payload;
    bool Text = false;
};

class TRecordingReplies : public ITableReplies {
public:
    bool Send(quint16 till, const KDMStruct&, const QByteArray& payload) override
    {
        Replies.push_back({till, payload, false});
        return Accept;
    }
    bool SendText(quint16 till, const KDMStruct&, const QByteArray& text) override
    {
        Replies.push_back({till, text, true});
        return Accept;
    }
    std::vector<TRecordedReply> Replies;
    bool Accept = true;
};

class TableStoreHarness {
public:
    virtual ~TableStoreHarness() = default;
    virtual ITableRows& Rows() = 0;
    virtual bool Database() const = 0;
    // A statement that must run; `?` values bound.
    virtual void Exec(const QString& sql, const QVariantList& values = {}) = 0;
    virtual QVariant Value(const QString& sql, const QVariantList& values = {}) = 0;
    virtual QList<QVariantList> Select(const QString& sql, const QVariantList& values = {}) = 0;
    // Makes a table with items (PLU, Quantity, Price); its ID.
    virtual qint32 StoreTable(int host, int logical, const std::vector<std::tuple<int, int, int>>& items, int clerk = 0,
                              int total = 0) = 0;
    // The items (PLU, Quantity, Price) of a host's table, in order.
    std::vector<std::tuple<int, int, int>> Items(int host, int logical)
    {
        std::vector<std::tuple<int, int, int>> out;
        for (const auto& row : Select(QStringLiteral("SELECT PLU, Quantity, Price FROM %1 WHERE TableID IN (SELECT ID FROM "
                                                     "tblTable WHERE LogicalID = ? AND TillLogicalID = ?) ORDER BY ID")
                                          .arg(ItemTable()),
                                      {logical, host}))
            out.emplace_back(row[0].toInt(), row[1].toInt(), row[2].toInt());
        return out;
    }
    // The counters' last change was yesterday.
    virtual void CountersFromYesterday(int host) = 0;

    QString ItemTable() const { return Database() ? QStringLiteral("tblTableItem2") : QStringLiteral("tblTableItem"); }
    int Count(const QString& table, const QString& where = QStringLiteral("1 = 1"), const QVariantList& values = {})
    {
        return Value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), values).toInt();
    }

    // Handles one message from `till`; the replies it gave.
    std::vector<TRecordedReply> Send(const QByteArray& message, quint16 till = 7)
    {
        const std::size_t before = Replies.Replies.size();
        TTableMessage m;
        m.Bytes = message;
        m.Terminal = till;
        m.Route.TillNum = till;
        m.DatabaseMode = Database();
        m.CoversPLU = 19788;
        m.AuthNumberPLU = 19502;
        TTableStore store(Rows(), Replies);
        store.Now = [this] { return Now; };
        store.Handle(m);
        return {Replies.Replies.begin() + std::ptrdiff_t(before), Replies.Replies.end()};
    }
    // The payloads only.
    QList<QByteArray> Payloads(const QByteArray& message, quint16 till = 7)
    {
        QList<QByteArray> out;
        for (const auto& r : Send(message, till))
            out << r.Payload;
        return out;
    }
    QStringList Log()
    {
        QStringList lines;
        for (const auto& line : ActivityWindowQueue().TakeAll())
            lines << line.Text;
        return lines;
    }

    TRecordingReplies Replies;
    QDateTime Now = QDateTime(QDate(2026, 12, 15), QTime(12, 0));
};

// Database mode on each engine.
class DbTableStore : public GlobalDatabaseTest, public TableStoreHarness {
protected:
    void SetUp() override
    {
        GlobalDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterTableStoreProcedures();
        rows_ = std::make_unique<TDatabaseTableRows>(Db());
        ActivityWindowQueue().TakeAll();
    }
    void TearDown() override
    {
        rows_.reset();
        GlobalDatabaseTest::TearDown();
    }
    ITableRows& Rows() override { return *rows_; }
    bool Database() const override { return true; }
    void Exec(const QString& sql, const QVariantList& values = {}) override { Run(sql, values); }
    QVariant Value(const QString& sql, const QVariantList& values = {}) override { return Scalar(sql, values); }
    QList<QVariantList> Select(const QString& sql, const QVariantList& values = {}) override
    {
        QList<QVariantList> rows;
        auto q = RunQuery(Db(), "select", {sql}, values, true);
        EXPECT_TRUE(q->IsSuccessful()) << q->ErrorText().toStdString();
        for (q->First(); !q->Eof(); q->Next()) {
            QVariantList row;
            for (int i = 0; i < q->FieldNames().size(); ++i)
                row << q->Field(i).AsVariant();
            rows << row;
        }
        return rows;
    }
    qint32 StoreTable(int host, int logical, const std::vector<std::tuple<int, int, int>>& items, int clerk,
                      int total) override
    {
        Run("INSERT INTO tblTable (LogicalID, TillLogicalID, ClerkLogicalID, TotalValue) VALUES (?, ?, ?, ?)",
            {logical, host, clerk, total});
        const qint32 id = Scalar("SELECT MAX(ID) FROM tblTable").toInt();
        for (const auto& [plu, quantity, price] : items)
            Run("INSERT INTO tblTableItem2 (TableID, PLU, Quantity, Price) VALUES (?, ?, ?, ?)", {id, plu, quantity, price});
        return id;
    }
    void CountersFromYesterday(int host) override
    {
        const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
        Run("DELETE FROM tblHostPacket WHERE HostID = ?", {host});
        Run("INSERT INTO tblHostPacket (HostID, OrderNumber, LastOrderUpdate, AutoNumber, LastAutoUpdate, PacketID) "
            "VALUES (?, 41, ?, 17, ?, 3)",
            {host, yesterday, yesterday});
    }

private:
    std::unique_ptr<TDatabaseTableRows> rows_;
};

// File mode on the local store.
class LocalTableStore : public ::testing::Test, public TableStoreHarness {
protected:
    void SetUp() override
    {
        connection_ = QStringLiteral("tables-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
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
        rows_ = std::make_unique<TLocalTableRows>(connection_);
        ActivityWindowQueue().TakeAll();
    }
    void TearDown() override
    {
        rows_.reset();
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
    ITableRows& Rows() override { return *rows_; }
    bool Database() const override { return false; }
    void Exec(const QString& sql, const QVariantList& values = {}) override
    {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        q.prepare(sql);
        for (const auto& v : values)
            q.addBindValue(v.typeId() == QMetaType::QDateTime ? StoreDateTime(v.toDateTime()) : v);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    QVariant Value(const QString& sql, const QVariantList& values = {}) override
    {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        q.prepare(sql);
        for (const auto& v : values)
            q.addBindValue(v);
        return q.exec() && q.next() ? q.value(0) : QVariant();
    }
    QList<QVariantList> Select(const QString& sql, const QVariantList& values = {}) override
    {
        QList<QVariantList> rows;
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        q.prepare(sql);
        for (const auto& v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            rows << row;
        }
        return rows;
    }
    qint32 StoreTable(int host, int logical, const std::vector<std::tuple<int, int, int>>& items, int clerk,
                      int total) override
    {
        Exec("INSERT INTO tblTable (LogicalID, TillLogicalID, ClerkLogicalID, TotalValue, LastPacket) VALUES (?, ?, ?, ?, 0)",
             {logical, host, clerk, total});
        const qint32 id = Value("SELECT MAX(ID) FROM tblTable").toInt();
        for (const auto& [plu, quantity, price] : items)
            Exec("INSERT INTO tblTableItem (TableID, PLU, Quantity, Price, State, PacketNumber, SortOrder, "
                 "TillLogicalID, TillPacketNumber) VALUES (?, ?, ?, ?, 0, 0, 0, 0, 0)",
                 {id, plu, quantity, price});
        return id;
    }
    void CountersFromYesterday(int host) override
    {
        Exec("DELETE FROM tblTableMasterPacket WHERE ID = ?", {host});
        Exec("INSERT INTO tblTableMasterPacket (ID, PacketNumber, OrderNumber, OrderDate) VALUES (?, 3, 41, ?)",
             {host, QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0))});
    }

private:
    QTemporaryDir dir_;
    QString connection_;
    std::unique_ptr<TLocalTableRows> rows_;
};

// One body for database mode on each engine and for file mode.
#define BV_TABLE_STORE_TEST(Name)                                                                                 \
    void Name##Body(::bv::test::TableStoreHarness& h);                                                            \
    TEST_P(DbTableStore, Name) { Name##Body(*this); }                                                             \
    TEST_F(LocalTableStore, Name) { Name##Body(*this); }                                                          \
    void Name##Body(::bv::test::TableStoreHarness& h)

} // namespace bv::test
