#pragma once
// Stock movements in the local store: a transfer or stocktake (tblTransfer), its lines
// (tblTransferItem) and the quantities on hand they move (tblQOH). Every value is bound;
// each function throws bv::Exception when a statement fails, and SaveTransfer runs a whole
// save in one transaction.

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace bv {

// One stock movement; the caller owns it.
struct TransferStruct {
    qint32 RowID = 0;      // 1 for a new transfer, 0 asks for it to be deleted
    qint32 DatabaseID = 0; // tblTransfer.ID, 0 before the first save
    QString Notes = QStringLiteral(" ");
    QDateTime DateTime = QDateTime(QDate::currentDate(), QTime(0, 0));
    qint32 ToLocation = 0;   // 0 a place outside the locations
    qint32 FromLocation = 0; // 0 a place outside the locations
    qint32 Clerk = 0;        // 0 none
    QString Code = QStringLiteral(" ");
    qint32 State = 0; // 0 pending, 1 complete
    bool Stocktake = false;
};

// One line of a movement.
struct TransferItemStruct {
    quint32 RowID = 0;     // the database ID for a loaded line, 1 for a new one, 0 once deleted
    qint32 DatabaseID = 0; // tblTransferItem.ID, 0 for a new line
    qint32 TransferID = 0;
    qint32 IngredientID = 0; // 0 none
    quint32 Quantity = 0;    // base units
    qint32 Variance = 0;     // stocktake: counted minus on hand
    QString UnitLabel;
    QString TransferLabel;
    quint32 TransferUnits = 1; // base units in one transfer unit
    double Cost = 0;           // of one base unit
    bool Changed = false;
};

constexpr int kTransferCodeLength = 50;
constexpr int kTransferNotesLength = 255;

// Writes the transfer (update, else insert; delete with its lines when RowID is 0) and
// returns its database ID.
qint32 SQLMirrorTransfer(QSqlDatabase& db, const TransferStruct& record);

// Writes a line that is live and has an ingredient (a new row's ID goes into the line);
// deletes a stored line that is not.
void SQLMirrorTransferItem(QSqlDatabase& db, TransferItemStruct& line);

// The quantity on hand of the line's ingredient at the transfer's from-location; 0 when none.
qint32 SQLReadQOH(QSqlDatabase& db, const TransferStruct& record, const TransferItemStruct& line);
// Adds `change` to the quantity on hand (a missing row starts at the change).
void SQLAdjustQOH(QSqlDatabase& db, qint32 location, qint32 ingredient, qint64 change);
// Sets the quantity on hand.
void SQLSetQOH(QSqlDatabase& db, qint32 location, qint32 ingredient, qint64 quantity);

// Applies one line: a stocktake sets the from-location's quantity to the counted one and
// records the variance in the line; a transfer moves the quantity from the from-location
// to the to-location (0 is outside: only the other side moves).
void SQLMirrorTransferQOH(QSqlDatabase& db, const TransferStruct& record, TransferItemStruct& line);

// Another transfer (not `exceptID`) already has this code.
bool TransferCodeExists(QSqlDatabase& db, const QString& code, qint32 exceptID);

// The save of the transfer dialog, in one transaction: the transfer when it is new or
// `changed`, each changed line, and when `stateChanged` the quantities on hand of every
// live line (a stocktake's lines are then saved with their variance). On failure nothing
// is stored, `record` and `lines` are as they were, and the error is thrown.
void SaveTransfer(QSqlDatabase& db, TransferStruct& record, QList<TransferItemStruct>& lines, bool changed,
                  bool stateChanged);

} // namespace bv
