#include "updatefiles/store_rows.h"

#include <QSqlError>
#include <atomic>

namespace bv {

QSqlQuery RunStore(QSqlDatabase& db, const QString& table, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw TStoreError(table, q.lastError().text());
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec()) {
        const QString error = q.lastError().text();
        q.finish();
        throw TStoreError(table, error);
    }
    return q;
}

QVariant StoreDateTime(const QDateTime& t)
{
    return t.isValid() ? QVariant(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))) : QVariant();
}

QDateTime StoreDateTimeValue(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString text = v.toString();
    for (const char* format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                               "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime t = QDateTime::fromString(text, QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return {};
}

bool InStoreTransaction(QSqlDatabase& db, const std::function<bool()>& body)
{
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("bvStore%1").arg(++serial);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SAVEPOINT ") + name))
        throw TStoreError(QString(), q.lastError().text());
    const auto undo = [&] {
        q.exec(QStringLiteral("ROLLBACK TO ") + name);
        q.exec(QStringLiteral("RELEASE ") + name);
    };
    try {
        if (!body()) {
            undo();
            return false;
        }
    } catch (...) {
        undo();
        throw;
    }
    if (!q.exec(QStringLiteral("RELEASE ") + name)) {
        const QString error = q.lastError().text();
        undo();
        throw TStoreError(QString(), error);
    }
    return true;
}

namespace rows {

namespace {
const QString kQOH = QStringLiteral("tblQOH");
const QString kTransfer = QStringLiteral("tblTransfer");
const QString kTransferItem = QStringLiteral("tblTransferItem");
const QString kTagBandList = QStringLiteral("tblTagBandList");
const QString kCustomer = QStringLiteral("tblCustomer");

// Update, else insert: a missing row starts at `value`.
void WriteQOH(QSqlDatabase& db, qint32 location, qint32 ingredient, double value, bool add)
{
    QSqlQuery q = RunStore(db, kQOH,
                           add ? QStringLiteral("UPDATE tblQOH SET QOH = COALESCE(QOH, 0) + ? WHERE LocationID = ? AND "
                                                "IngredientID = ?")
                               : QStringLiteral("UPDATE tblQOH SET QOH = ? WHERE LocationID = ? AND IngredientID = ?"),
                           {value, location, ingredient});
    if (q.numRowsAffected() > 0)
        return;
    RunStore(db, kQOH, QStringLiteral("INSERT INTO tblQOH (LocationID, IngredientID, QOH) VALUES (?, ?, ?)"),
             {location, ingredient, value});
}

QString FirstCharacter(const QString& code)
{
    return code.left(1);
}
} // namespace

double ReadQOH(QSqlDatabase& db, qint32 location, qint32 ingredient)
{
    QSqlQuery q = RunStore(db, kQOH, QStringLiteral("SELECT QOH FROM tblQOH WHERE IngredientID = ? AND LocationID = ?"),
                           {ingredient, location});
    return q.next() ? q.value(0).toDouble() : 0;
}

void AdjustQOH(QSqlDatabase& db, qint32 location, qint32 ingredient, double change)
{
    WriteQOH(db, location, ingredient, change, true);
}

void SetQOH(QSqlDatabase& db, qint32 location, qint32 ingredient, double quantity)
{
    WriteQOH(db, location, ingredient, quantity, false);
}

void DeleteQOH(QSqlDatabase& db, qint32 location, qint32 ingredient)
{
    RunStore(db, kQOH, QStringLiteral("DELETE FROM tblQOH WHERE LocationID = ? AND IngredientID = ?"),
             {location, ingredient});
}

int DeductRecipeQOH(QSqlDatabase& db, double sold, qint32 location, qint32 plu)
{
    QSqlQuery q = RunStore(db, kQOH,
                           QStringLiteral("UPDATE tblQOH SET QOH = COALESCE(QOH, 0) - ? * (SELECT sum(r.Quantity) FROM "
                                          "tblRecipeItems r WHERE r.PLUID = ? AND r.IngredientID = tblQOH.IngredientID) "
                                          "WHERE LocationID = ? AND IngredientID IN (SELECT IngredientID FROM "
                                          "tblRecipeItems WHERE PLUID = ?)"),
                           {sold, plu, location, plu});
    return q.numRowsAffected();
}

std::vector<TRecipeLine> RecipeLines(QSqlDatabase& db, qint32 plu)
{
    QSqlQuery q = RunStore(db, QStringLiteral("tblRecipeItems"),
                           QStringLiteral("SELECT IngredientID, Quantity FROM tblRecipeItems WHERE PLUID = ? ORDER BY ID"),
                           {plu});
    std::vector<TRecipeLine> lines;
    while (q.next())
        lines.push_back({q.value(0).toInt(), q.value(1).toDouble()});
    return lines;
}

qint32 WriteTransfer(QSqlDatabase& db, const TTransferRow& r)
{
    const int stocktake = r.Stocktake ? 1 : 0;
    if (r.ID != 0) {
        QSqlQuery q = RunStore(db, kTransfer,
                               QStringLiteral("UPDATE tblTransfer SET DateTime = ?, ToLocationID = ?, FromLocationID = ?, "
                                              "Code = ?, ClerkID = ?, State = ?, Stocktake = ?, Notes = ? WHERE ID = ?"),
                               {StoreDateTime(r.DateTime), r.ToLocationID, r.FromLocationID, r.Code, r.ClerkID, r.State,
                                stocktake, r.Notes, r.ID});
        if (q.numRowsAffected() > 0)
            return r.ID;
    }
    QSqlQuery q = RunStore(db, kTransfer,
                           QStringLiteral("INSERT INTO tblTransfer (DateTime, ToLocationID, FromLocationID, ClerkID, "
                                          "State, Stocktake, Code, Notes) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
                           {StoreDateTime(r.DateTime), r.ToLocationID, r.FromLocationID, r.ClerkID, r.State, stocktake,
                            r.Code, r.Notes});
    if (!q.next())
        throw TStoreError(kTransfer, QStringLiteral("No id returned"));
    // A stored transfer keeps its id; a new one gets the id of the row this insert made.
    return r.ID != 0 ? r.ID : q.value(0).toInt();
}

void DeleteTransfer(QSqlDatabase& db, qint32 id)
{
    RunStore(db, kTransfer, QStringLiteral("DELETE FROM tblTransfer WHERE ID = ?"), {id});
    RunStore(db, kTransferItem, QStringLiteral("DELETE FROM tblTransferItem WHERE TransferID = ?"), {id});
}

qint32 WriteTransferItem(QSqlDatabase& db, const TTransferItemRow& r)
{
    if (r.ID != 0) {
        QSqlQuery q = RunStore(db, kTransferItem,
                               QStringLiteral("UPDATE tblTransferItem SET TransferID = ?, IngredientID = ?, Quantity = ?, "
                                              "Variance = ? WHERE ID = ?"),
                               {r.TransferID, r.IngredientID, r.Quantity, r.Variance, r.ID});
        if (q.numRowsAffected() > 0)
            return r.ID;
    }
    QSqlQuery q = RunStore(db, kTransferItem,
                           QStringLiteral("INSERT INTO tblTransferItem (TransferID, IngredientID, Quantity, Variance) "
                                          "VALUES (?, ?, ?, ?) RETURNING ID"),
                           {r.TransferID, r.IngredientID, r.Quantity, r.Variance});
    if (!q.next())
        throw TStoreError(kTransferItem, QStringLiteral("No id returned"));
    return q.value(0).toInt();
}

void DeleteTransferItem(QSqlDatabase& db, qint32 id)
{
    RunStore(db, kTransferItem, QStringLiteral("DELETE FROM tblTransferItem WHERE ID = ?"), {id});
}

void ApplyTransferLine(QSqlDatabase& db, const TTransferRow& transfer, TTransferItemRow& line)
{
    if (transfer.Stocktake) {
        line.Variance = line.Quantity - ReadQOH(db, transfer.FromLocationID, line.IngredientID);
        SetQOH(db, transfer.FromLocationID, line.IngredientID, line.Quantity);
        return;
    }
    if (transfer.ToLocationID != 0)
        AdjustQOH(db, transfer.ToLocationID, line.IngredientID, line.Quantity);
    if (transfer.FromLocationID != 0)
        AdjustQOH(db, transfer.FromLocationID, line.IngredientID, -line.Quantity);
}

qint32 WriteTagBand(QSqlDatabase& db, const TTagBandRow& r)
{
    if (r.ID != 0) {
        QSqlQuery q = RunStore(db, kTagBandList,
                               QStringLiteral("UPDATE tblTagBandList SET TagDescription = ?, DateAdded = ?, Handled = ?, "
                                              "Balance = ?, TagBandCount = ?, ZappedDate = ?, ZappedBalance = ?, "
                                              "ZappedTagBandCount = ?, Code = ?, Reason = ?, Name = ?, IsBlacklisted = ? "
                                              "WHERE ID = ?"),
                               {r.TagDescription, StoreDateTime(r.DateAdded), int(r.Handled), r.Balance, r.TagBandCount,
                                StoreDateTime(r.ZappedDate), r.ZappedBalance, r.ZappedTagBandCount,
                                FirstCharacter(r.Code), r.Reason, r.Name, int(r.IsBlacklisted), r.ID});
        if (q.numRowsAffected() > 0)
            return r.ID;
    }
    QSqlQuery q = RunStore(db, kTagBandList,
                           QStringLiteral("INSERT INTO tblTagBandList (TagDescription, DateAdded, Handled, Balance, "
                                          "TagBandCount, ZappedDate, ZappedBalance, ZappedTagBandCount, Code, Reason, "
                                          "Name, IsBlacklisted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
                           {r.TagDescription, StoreDateTime(r.DateAdded), int(r.Handled), r.Balance, r.TagBandCount,
                            StoreDateTime(r.ZappedDate), r.ZappedBalance, r.ZappedTagBandCount, FirstCharacter(r.Code),
                            r.Reason, r.Name, int(r.IsBlacklisted)});
    if (!q.next())
        throw TStoreError(kTagBandList, QStringLiteral("No id returned"));
    return q.value(0).toInt();
}

void SetTagBandHandled(QSqlDatabase& db, qint32 id, bool blacklisted, bool handled, const QDateTime& zapped)
{
    if (zapped.isValid())
        RunStore(db, kTagBandList,
                 QStringLiteral("UPDATE tblTagBandList SET Handled = ?, IsBlacklisted = ?, ZappedDate = ? WHERE ID = ?"),
                 {int(handled), int(blacklisted), StoreDateTime(zapped), id});
    else
        RunStore(db, kTagBandList, QStringLiteral("UPDATE tblTagBandList SET Handled = ?, IsBlacklisted = ? WHERE ID = ?"),
                 {int(handled), int(blacklisted), id});
}

void InsertTagBandHistory(QSqlDatabase& db, const TTagBandHistoryRow& r)
{
    RunStore(db, QStringLiteral("tblTagBandHistory"),
             QStringLiteral("INSERT INTO tblTagBandHistory (TagBandListID, SaleID, AmountAfter, ChargeAmount, "
                            "TagBandCount, Code, Handled, DateAdded) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {r.TagBandListID, r.SaleID, r.AmountAfter, r.ChargeAmount, r.TagBandCount, FirstCharacter(r.Code),
              int(r.Handled), StoreDateTime(r.DateAdded)});
}

int SetCustomerBalance(QSqlDatabase& db, quint32 member, double balance)
{
    return RunStore(db, kCustomer, QStringLiteral("UPDATE tblCustomer SET Balance = ? WHERE MemberID = ?"),
                    {balance, member})
        .numRowsAffected();
}

int SetCustomerPoints(QSqlDatabase& db, quint32 member, double points)
{
    return RunStore(db, kCustomer, QStringLiteral("UPDATE tblCustomer SET Points = ? WHERE MemberID = ?"),
                    {points, member})
        .numRowsAffected();
}

void InsertCustomerPosting(QSqlDatabase& db, quint32 member, double balance, double points)
{
    RunStore(db, kCustomer, QStringLiteral("INSERT INTO tblCustomer (MemberID, Balance, Points) VALUES (?, ?, ?)"),
             {member, balance, points});
}

} // namespace rows
} // namespace bv
