#pragma once
// The transfer dialog's saves in the local store: a transfer or stocktake (tblTransfer),
// its lines (tblTransferItem) and the quantities on hand they move (tblQOH), written through
// the store's shared row writes. Each function throws bv::Exception when a statement
// fails; SaveTransfer runs a whole save in one transaction.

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

// Another transfer (not `exceptID`) already has this code.
bool TransferCodeExists(QSqlDatabase& db, const QString& code, qint32 exceptID);

// The save of the transfer dialog, in one transaction: the transfer when it is new or
// `changed`, each changed line, and when `stateChanged` the quantities on hand of every
// live line (a stocktake's lines are then saved with their variance). On failure nothing
// is stored, `record` and `lines` are as they were, and the error is thrown.
void SaveTransfer(QSqlDatabase& db, TransferStruct& record, QList<TransferItemStruct>& lines, bool changed,
                  bool stateChanged);

} // namespace bv
