#pragma once
// The six ways a new row gets its ID, and the insert that retries with a new key
// when the one it made is taken meanwhile.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace bv {

class TDatabaseDirector;

enum TIDGenerationType {
    itAutoNumberLast,     // database makes it; read back as the table's highest ID
    itAutoNumberIdentity, // database makes it; read back from the insert itself
    itIncrementMax,       // highest ID + 1, written with the row
    itFirstUnused,        // lowest free ID in the range (spGetTableUnusedID)
    itTwoPartKey,         // the table's key counter of the table-state manager
    itStoredProc,         // spGenUniqueTableID, or the owner's own rule
};

inline bool KeyMadeBeforeInsert(TIDGenerationType mode) { return mode >= itIncrementMax; }

// Makes a key by a before-insert mode (2 to 5, mode 5 by spGenUniqueTableID); 0 when none
// could be made (a failed query, a full range).
qint64 GenerateNewID(TDatabaseDirector& director, const QString& table, TIDGenerationType mode,
                     qint64 low = 1, qint64 high = 999999999);

// Brings the table's key counter past every ID in the table.
void RenewTableKey(TDatabaseDirector& director, const QString& table);

struct TKeyedInsert {
    QString Table;
    TIDGenerationType Mode = itAutoNumberIdentity;
    QStringList Columns; // without ID
    QVariantList Values; // bound, same order
    qint64 Low = 1, High = 999999999;
    // Mode 5 with the owner's own rule instead of spGenUniqueTableID.
    std::function<qint64(TDatabaseDirector&)> StoredProcKey;
};

// The clash message and how many clashes in a row renew the table key.
QString KeyClashMessage(const QString& table, qint64 id);
constexpr int KeyClashesBeforeRenewal = 4;
constexpr int KeyRenewalsBeforeGivingUp = 3;

// Inserts the row, making the key by the mode; returns its ID, 0 when the insert failed.
// A key taken meanwhile is reported, renewed and tried again.
qint64 InsertWithKey(TDatabaseDirector& director, const TKeyedInsert& insert);

} // namespace bv
