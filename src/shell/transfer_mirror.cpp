#include "shell/transfer_mirror.h"

#include "platform/exception.h"
#include "updatefiles/store_rows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace bv {

namespace {

rows::TTransferRow Row(const TransferStruct& r)
{
    return {r.DatabaseID, r.DateTime, r.ToLocation, r.FromLocation, r.Clerk, r.Code, r.Notes, r.State, r.Stocktake};
}

rows::TTransferItemRow Row(const TransferItemStruct& line)
{
    return {line.DatabaseID, line.TransferID, line.IngredientID, double(line.Quantity), double(line.Variance)};
}

// Writes a line that is live and has an ingredient (a new row's ID goes into the line);
// deletes a stored line that is not.
void SaveLine(QSqlDatabase& db, TransferItemStruct& line)
{
    if (line.RowID != 0 && line.IngredientID != 0) {
        line.DatabaseID = rows::WriteTransferItem(db, Row(line));
    } else if (line.DatabaseID != 0) {
        rows::DeleteTransferItem(db, line.DatabaseID);
        line.DatabaseID = 0;
    }
}

} // namespace

bool TransferCodeExists(QSqlDatabase& db, const QString& code, qint32 exceptID)
{
    QSqlQuery q = RunStore(db, QStringLiteral("tblTransfer"),
                           QStringLiteral("SELECT Code FROM tblTransfer WHERE NOT ID = ? AND Code = ?"), {exceptID, code});
    return q.next();
}

void SaveTransfer(QSqlDatabase& db, TransferStruct& record, QList<TransferItemStruct>& lines, bool changed,
                  bool stateChanged)
{
    const TransferStruct recordBefore = record;
    const QList<TransferItemStruct> linesBefore = lines;
    if (!db.transaction())
        throw Exception(QStringLiteral("No transaction on the local store: ") + db.lastError().text());
    try {
        if (record.DatabaseID == 0 || changed) {
            qint32 id = record.DatabaseID;
            if (record.RowID == 0)
                rows::DeleteTransfer(db, record.DatabaseID);
            else
                id = rows::WriteTransfer(db, Row(record));
            record.DatabaseID = id;
            record.RowID = id;
        }
        for (TransferItemStruct& line : lines) {
            if (line.Changed) {
                line.TransferID = record.DatabaseID;
                if (!(stateChanged && record.Stocktake))
                    SaveLine(db, line);
            }
            if (stateChanged) {
                if (line.RowID != 0 && line.IngredientID != 0) {
                    rows::TTransferItemRow row = Row(line);
                    rows::ApplyTransferLine(db, Row(record), row);
                    line.Variance = qint32(row.Variance);
                }
                if (record.Stocktake)
                    SaveLine(db, line);
            }
        }
        if (!db.commit())
            throw Exception(QStringLiteral("The local store did not commit: ") + db.lastError().text());
    } catch (...) {
        db.rollback();
        record = recordBefore;
        lines = linesBefore;
        throw;
    }
}

} // namespace bv
