#pragma once
// How every mirror operation runs: its statements one after another on the local store's
// connection; the first failure is logged once ("<operation>, <table>: <the database's
// text>"), ends the operation and answers false.

#include "updatefiles/store_rows.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>

namespace bv {

// Runs `body`; false (and the one log line) when it throws.
bool MirrorOp(const char* operation, const std::function<bool()>& body);

// A record brought into its row: key 0 deletes the row of `formerId`; otherwise the update
// (its values end with the key), and the insert when the update changed no row.
struct TCommonMirror {
    QString Table;
    QString Update;
    QString Insert;
    QString Delete;
};
bool RunCommonMirror(QSqlDatabase& db, const char* operation, const TCommonMirror& sql, quint32 key, quint32 formerId,
                     const QVariantList& updateValues, const QVariantList& insertValues);

} // namespace bv
