#pragma once
// Stock in the local store: ingredients, quantities on hand at each location, recipe
// deductions and expansions, transfers and stock takes with their lines. Quantities keep
// their fractions.

#include "updatefiles/store_rows.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vector>

namespace bv {

// An ingredient as the product editor builds it.
struct IngredientStruct {
    quint16 ID = 0;
    QString Name;
    double Cost = 0;
    QString UnitLabel;
    qint32 TransferUnits = 0;
    QString TransferLabel;
    quint8 Deleted = 0;
};

// A transfer or stock take.
struct zTransferStruct {
    qint32 Live = 0; // 0 asks for the transfer to be deleted
    qint32 ID = 0;   // 0 for one not yet stored
    QString Notes;
    QDateTime DateTime;
    qint32 ToLocationID = 0;
    qint32 FromLocationID = 0;
    qint32 ClerkID = 0;
    QString Code;
    qint32 State = 0;
    quint8 Stocktake = 0;
};

// One line of a transfer.
struct TTransferLine {
    quint8 Valid = 0;
    qint32 ID = 0; // 0 for a line not yet stored
    qint32 TransferID = 0;
    qint32 IngredientID = 0;
    double Quantity = 0;
    double Variance = 0;
};

// A sold product line whose recipe moves stock.
struct TQOHUpdateStruct {
    float Quantity = 0;
    qint32 PLU = 0;
    qint32 LocationID = 0;
    QString Multiplier; // a whole number; empty or not a number is 1
};

bool SQLMirrorIngredient(QSqlDatabase& db, const IngredientStruct& record, quint32 formerId);
// On hand of the line's ingredient at the transfer's from-location; 0 without a row or on failure.
double SQLReadQOH(QSqlDatabase& db, const zTransferStruct& transfer, const TTransferLine& line);
bool SQLAdjustQOH(QSqlDatabase& db, qint32 location, qint32 ingredient, double change, bool remove);
bool SQLSetQOH(QSqlDatabase& db, qint32 location, qint32 ingredient, double quantity, bool remove);
// A stock take sets the counted quantity and writes the line's variance; a transfer moves
// the quantity (a failed to-location stops before the from-location).
bool SQLMirrorTransferQOH(QSqlDatabase& db, const zTransferStruct& transfer, TTransferLine& line);
// True when at least one row changed.
bool SQLDeductRecipeQOH(QSqlDatabase& db, float sold, qint32 location, qint32 plu);
// Appends one line per recipe row: recipe quantity x multiplier x sold. Lines appended
// before a failure are kept.
bool SQLExpandRecipeItems(QSqlDatabase& db, const TQOHUpdateStruct& update, const zTransferStruct& transfer,
                          std::vector<std::unique_ptr<TTransferLine>>& lines);
// The transfer's id (a new one from its insert; the record's own after a delete); 0 on failure.
qint32 SQLMirrorTransfer(QSqlDatabase& db, const zTransferStruct& transfer);
// A valid line with an ingredient is written (a new line's id goes into it); a stored line
// that is not is deleted; a new one that is not sends nothing.
bool SQLMirrorTransferItem(QSqlDatabase& db, TTransferLine& line);

} // namespace bv
