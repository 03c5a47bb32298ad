#include "updatefiles/stock_mirror.h"

#include "updatefiles/mirror_op.h"

#include <cmath>

namespace bv {

namespace {

rows::TTransferRow Row(const zTransferStruct& t)
{
    return {t.ID, t.DateTime, t.ToLocationID, t.FromLocationID, t.ClerkID, t.Code.left(50), t.Notes.left(255),
            t.State, t.Stocktake != 0};
}

bool WriteQOH(QSqlDatabase& db, const char* operation, qint32 location, qint32 ingredient, double value, bool remove,
              bool add)
{
    return MirrorOp(operation, [&] {
        if (remove)
            rows::DeleteQOH(db, location, ingredient);
        else if (add)
            rows::AdjustQOH(db, location, ingredient, value);
        else
            rows::SetQOH(db, location, ingredient, value);
        return true;
    });
}

double Multiplier(const QString& text)
{
    bool ok = false;
    const int m = text.trimmed().toInt(&ok);
    return ok ? m : 1;
}

} // namespace

bool SQLMirrorIngredient(QSqlDatabase& db, const IngredientStruct& r, quint32 formerId)
{
    static const TCommonMirror sql{
        QStringLiteral("tblIngredients"),
        QStringLiteral("UPDATE tblIngredients SET Name = ?, UnitLabel = ?, Cost = ?, TransferLabel = ?, "
                       "TransferUnits = ? WHERE ID = ?"),
        QStringLiteral("INSERT INTO tblIngredients (ID, Name, UnitLabel, Cost, TransferLabel, TransferUnits) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        QStringLiteral("DELETE FROM tblIngredients WHERE ID = ?")};
    // A deleted ingredient goes by its former id, whatever id it still carries.
    const quint32 key = r.Deleted ? 0 : r.ID;
    return RunCommonMirror(db, "SQLMirrorIngredient", sql, key, formerId,
                           {r.Name, r.UnitLabel, r.Cost, r.TransferLabel, r.TransferUnits, r.ID},
                           {r.ID, r.Name, r.UnitLabel, r.Cost, r.TransferLabel, r.TransferUnits});
}

double SQLReadQOH(QSqlDatabase& db, const zTransferStruct& transfer, const TTransferLine& line)
{
    double quantity = 0;
    MirrorOp("SQLReadQOH", [&] {
        quantity = rows::ReadQOH(db, transfer.FromLocationID, line.IngredientID);
        return true;
    });
    return quantity;
}

bool SQLAdjustQOH(QSqlDatabase& db, qint32 location, qint32 ingredient, double change, bool remove)
{
    return WriteQOH(db, "SQLAdjustQOH", location, ingredient, change, remove, true);
}

bool SQLSetQOH(QSqlDatabase& db, qint32 location, qint32 ingredient, double quantity, bool remove)
{
    return WriteQOH(db, "SQLSetQOH", location, ingredient, quantity, remove, false);
}

bool SQLMirrorTransferQOH(QSqlDatabase& db, const zTransferStruct& transfer, TTransferLine& line)
{
    return MirrorOp("SQLMirrorTransferQOH", [&] {
        rows::TTransferItemRow row{line.ID, line.TransferID, line.IngredientID, line.Quantity, line.Variance};
        rows::ApplyTransferLine(db, Row(transfer), row);
        line.Variance = row.Variance;
        return true;
    });
}

bool SQLDeductRecipeQOH(QSqlDatabase& db, float sold, qint32 location, qint32 plu)
{
    bool changed = false;
    // The float as the till meant it: 0.1 sold is 0.1, not 0.100000001.
    const double quantity = QString::number(double(sold), 'g', 7).toDouble();
    MirrorOp("SQLDeductRecipeQOH", [&] {
        changed = rows::DeductRecipeQOH(db, quantity, location, plu) > 0;
        return true;
    });
    return changed;
}

bool SQLExpandRecipeItems(QSqlDatabase& db, const TQOHUpdateStruct& update, const zTransferStruct& transfer,
                          std::vector<std::unique_ptr<TTransferLine>>& lines)
{
    return MirrorOp("SQLExpandRecipeItems", [&] {
        const double times = Multiplier(update.Multiplier) * QString::number(double(update.Quantity), 'g', 7).toDouble();
        for (const rows::TRecipeLine& r : rows::RecipeLines(db, update.PLU)) {
            auto line = std::make_unique<TTransferLine>();
            line->Valid = 1;
            line->TransferID = transfer.ID;
            line->IngredientID = r.IngredientID;
            line->Quantity = r.Quantity * times;
            lines.push_back(std::move(line));
        }
        return true;
    });
}

qint32 SQLMirrorTransfer(QSqlDatabase& db, const zTransferStruct& transfer)
{
    qint32 id = 0;
    MirrorOp("SQLMirrorTransfer", [&] {
        if (transfer.Live == 0) {
            rows::DeleteTransfer(db, transfer.ID);
            id = transfer.ID;
        } else {
            id = rows::WriteTransfer(db, Row(transfer));
        }
        return true;
    });
    return id;
}

bool SQLMirrorTransferItem(QSqlDatabase& db, TTransferLine& line)
{
    return MirrorOp("SQLMirrorTransferItem", [&] {
        if (line.Valid != 0 && line.IngredientID != 0)
            line.ID = rows::WriteTransferItem(
                db, {line.ID, line.TransferID, line.IngredientID, line.Quantity, line.Variance});
        else if (line.ID != 0)
            rows::DeleteTransferItem(db, line.ID);
        return true;
    });
}

} // namespace bv
