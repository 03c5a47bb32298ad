#include "framework/key_generation.h"

#include "framework/db_director.h"
#include "framework/db_messages.h"
#include "framework/procedure_registry.h"
#include "framework/sql_dialect.h"
#include "framework/table_state.h"
#include "platform/exception.h"

#include <QRandomGenerator>
#include <chrono>
#include <thread>

namespace bv {

qint64 GenerateNewID(TDatabaseDirector& director, const QString& table, TIDGenerationType mode, qint64 low, qint64 high)
{
    if (!IsPlainIdentifier(table))
        return 0;
    try {
        switch (mode) {
        case itIncrementMax: {
            auto q = RunQuery(director, "GetLastIDCreated", {"select max( ID ) as LastID from " + table});
            if (!q->IsSuccessful())
                return 0;
            return (q->IsEmpty() ? 0 : q->FieldByName("LastID").AsLargeInt()) + 1;
        }
        case itFirstUnused:
            return Procedures().Call(director, "spGetTableUnusedID", {table, low, high}).toLongLong();
        case itTwoPartKey:
            return director.TableStates().NextTableKey(table);
        case itStoredProc:
            return Procedures().Call(director, "spGenUniqueTableID", {table}).toLongLong();
        default:
            return 0;
        }
    } catch (const Exception& e) {
        LogDatabaseActivity(QStringLiteral("Cannot make a key for %1: %2").arg(table, e.Message()));
        return 0;
    }
}

QString KeyClashMessage(const QString& table, qint64 id)
{
    return QStringLiteral("Attempting to generate new primary key ( ") + table + " ID:" + QString::number(id) + ")";
}

namespace {

// Brings the engine's own counter of an identity column past the rows written with explicit keys.
void RenewIdentity(TDatabaseDirector& director, const QString& table)
{
    if (!director.Dialect().IsPostgreSQL())
        return; // SQLite's counter never falls behind the rows
    RunQuery(director, "RenewIdentity",
             {"select setval(pg_get_serial_sequence(?, 'id'), (select coalesce(max(ID), 0) + 1 from " + table + "), false)",
              "where pg_get_serial_sequence(?, 'id') is not null"},
             {table, table});
}

} // namespace

qint64 InsertWithKey(TDatabaseDirector& director, const TKeyedInsert& insert)
{
    if (!IsPlainIdentifier(insert.Table) || insert.Columns.size() != insert.Values.size())
        return 0;
    for (const QString& column : insert.Columns) {
        // A column named like a keyword comes quoted ("Limit") or in brackets ("[Column]").
        const bool quoted = column.size() > 2 && ((column.startsWith(QLatin1Char('"')) && column.endsWith(QLatin1Char('"'))) ||
                                                  (column.startsWith(QLatin1Char('[')) && column.endsWith(QLatin1Char(']'))));
        if (!IsPlainIdentifier(quoted ? column.mid(1, column.size() - 2) : column))
            return 0;
    }

    const bool before = KeyMadeBeforeInsert(insert.Mode);
    int clashes = 0;
    int renewals = 0;
    for (;;) {
        qint64 id = 0;
        if (before) {
            id = insert.Mode == itStoredProc && insert.StoredProcKey
                     ? insert.StoredProcKey(director)
                     : GenerateNewID(director, insert.Table, insert.Mode, insert.Low, insert.High);
            if (id <= 0)
                return 0;
        }
        QStringList columns = insert.Columns;
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << "?";
        auto q = director.CreateQuery(insert.Table);
        if (before) {
            columns.prepend("ID");
            marks.prepend("?");
            q->Bind(id);
        }
        for (const QVariant& v : insert.Values)
            q->Bind(v);
        q->Add("insert into " + insert.Table + "(" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ") ");
        if (insert.Mode == itAutoNumberIdentity) {
            q->Add("returning ID");
            q->ReturnsRows = true;
        }
        if (director.ExecuteQuery(*q)) {
            if (insert.Mode == itAutoNumberIdentity)
                return q->IsEmpty() ? 0 : q->FieldByName("ID").AsLargeInt();
            if (insert.Mode == itAutoNumberLast) {
                auto last = RunQuery(director, "GetLastIDCreated", {"select max( ID ) as LastID from " + insert.Table});
                return last->IsSuccessful() && !last->IsEmpty() ? last->FieldByName("LastID").AsLargeInt() : 0;
            }
            return id;
        }
        if (q->State() != qsErrorUniqueID)
            return 0;
        LogDatabaseActivity(KeyClashMessage(insert.Table, id));
        // Writers that clash would otherwise take the same next key again in step: wait a
        // moment of random length first.
        std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(1, 4 * (clashes + renewals + 2))));
        if (++clashes >= KeyClashesBeforeRenewal) {
            if (++renewals > KeyRenewalsBeforeGivingUp)
                return 0;
            try {
                RenewTableKey(director, insert.Table);
            } catch (const Exception&) {
            }
            RenewIdentity(director, insert.Table);
            clashes = 0;
        }
    }
}

} // namespace bv
