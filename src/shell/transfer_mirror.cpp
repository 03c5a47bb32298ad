#include "shell/transfer_mirror.h"

#include "platform/exception.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <initializer_list>

namespace bv {

namespace {

QSqlQuery Run(QSqlDatabase& db, const QString& sql, std::initializer_list<QVariant> values)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw Exception(q.lastError().text() + QStringLiteral(" (") + sql + ')');
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw Exception(q.lastError().text() + QStringLiteral(" (") + sql + ')');
    return q;
}

QString DateText(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Adjusts (`add`) or sets the quantity on hand of one ingredient at one location.
void WriteQOH(QSqlDatabase& db, qint32 location, qint32 ingredient, qint64 value, bool add)
{
    QSqlQuery q = Run(db,
                      add ? QStringLiteral("UPDATE tblQOH SET QOH = QOH + ? WHERE LocationID = ? AND IngredientID = ?")
                          : QStringLiteral("UPDATE tblQOH SET QOH = ? WHERE LocationID = ? AND IngredientID = ?"),
                      {value, location, ingredient});
    if (q.numRowsAffected() > 0)
        return;
    Run(db, QStringLiteral("INSERT INTO tblQOH (LocationID, IngredientID, QOH) VALUES (?, ?, ?)"),
        {location, ingredient, value});
}

} // namespace

qint32 SQLMirrorTransfer(QSqlDatabase& db, const TransferStruct& r)
{
    if (r.RowID == 0) {
        Run(db, QStringLiteral("DELETE FROM tblTransfer WHERE ID = ?"), {r.DatabaseID});
        Run(db, QStringLiteral("DELETE FROM tblTransferItem WHERE TransferID = ?"), {r.DatabaseID});
        return r.DatabaseID;
    }
    const QVariant stocktake = r.Stocktake ? 1 : 0;
    if (r.DatabaseID != 0) {
        QSqlQuery q = Run(db,
                          QStringLiteral("UPDATE tblTransfer SET DateTime = ?, ToLocationID = ?, FromLocationID = ?, "
                                         "Code = ?, ClerkID = ?, State = ?, Stocktake = ?, Notes = ? WHERE ID = ?"),
                          {DateText(r.DateTime), r.ToLocation, r.FromLocation, r.Code, r.Clerk, r.State, stocktake,
                           r.Notes, r.DatabaseID});
        if (q.numRowsAffected() > 0)
            return r.DatabaseID;
    }
    QSqlQuery q = Run(db,
                      QStringLiteral("INSERT INTO tblTransfer (DateTime, ToLocationID, FromLocationID, ClerkID, State, "
                                     "Stocktake, Code, Notes) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {DateText(r.DateTime), r.ToLocation, r.FromLocation, r.Clerk, r.State, stocktake, r.Code,
                       r.Notes});
    // The row this insert made, not the highest ID some other writer may have added.
    return r.DatabaseID != 0 ? r.DatabaseID : q.lastInsertId().toInt();
}

void SQLMirrorTransferItem(QSqlDatabase& db, TransferItemStruct& line)
{
    if (line.RowID != 0 && line.IngredientID != 0) {
        if (line.DatabaseID != 0) {
            QSqlQuery q = Run(db,
                              QStringLiteral("UPDATE tblTransferItem SET TransferID = ?, IngredientID = ?, "
                                             "Quantity = ?, Variance = ? WHERE ID = ?"),
                              {line.TransferID, line.IngredientID, line.Quantity, line.Variance, line.DatabaseID});
            if (q.numRowsAffected() > 0)
                return;
        }
        QSqlQuery q = Run(db,
                          QStringLiteral("INSERT INTO tblTransferItem (TransferID, IngredientID, Quantity, Variance) "
                                         "VALUES (?, ?, ?, ?)"),
                          {line.TransferID, line.IngredientID, line.Quantity, line.Variance});
        line.DatabaseID = q.lastInsertId().toInt();
    } else if (line.DatabaseID != 0) {
        Run(db, QStringLiteral("DELETE FROM tblTransferItem WHERE ID = ?"), {line.DatabaseID});
        line.DatabaseID = 0;
    }
}

qint32 SQLReadQOH(QSqlDatabase& db, const TransferStruct& record, const TransferItemStruct& line)
{
    QSqlQuery q = Run(db, QStringLiteral("SELECT QOH FROM tblQOH WHERE IngredientID = ? AND LocationID = ?"),
                      {line.IngredientID, record.FromLocation});
    return q.next() ? q.value(0).toInt() : 0;
}

void SQLAdjustQOH(QSqlDatabase& db, qint32 location, qint32 ingredient, qint64 change)
{
    WriteQOH(db, location, ingredient, change, true);
}

void SQLSetQOH(QSqlDatabase& db, qint32 location, qint32 ingredient, qint64 quantity)
{
    WriteQOH(db, location, ingredient, quantity, false);
}

void SQLMirrorTransferQOH(QSqlDatabase& db, const TransferStruct& record, TransferItemStruct& line)
{
    if (record.Stocktake) {
        line.Variance = qint32(qint64(line.Quantity) - SQLReadQOH(db, record, line));
        SQLSetQOH(db, record.FromLocation, line.IngredientID, line.Quantity);
        return;
    }
    if (record.ToLocation != 0)
        SQLAdjustQOH(db, record.ToLocation, line.IngredientID, qint64(line.Quantity));
    if (record.FromLocation != 0)
        SQLAdjustQOH(db, record.FromLocation, line.IngredientID, -qint64(line.Quantity));
}

bool TransferCodeExists(QSqlDatabase& db, const QString& code, qint32 exceptID)
{
    QSqlQuery q = Run(db, QStringLiteral("SELECT Code FROM tblTransfer WHERE NOT ID = ? AND Code = ?"), {exceptID, code});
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
            const qint32 id = SQLMirrorTransfer(db, record);
            record.DatabaseID = id;
            record.RowID = id;
        }
        for (TransferItemStruct& line : lines) {
            if (line.Changed) {
                line.TransferID = record.DatabaseID;
                if (!(stateChanged && record.Stocktake))
                    SQLMirrorTransferItem(db, line);
            }
            if (stateChanged) {
                if (line.RowID != 0 && line.IngredientID != 0)
                    SQLMirrorTransferQOH(db, record, line);
                if (record.Stocktake)
                    SQLMirrorTransferItem(db, line);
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
