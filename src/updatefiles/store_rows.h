#pragma once
// The local store's row writes that sale intake, the transfer dialog and the mirror share,
// so each statement exists once: quantities on hand, recipes, transfers and their lines,
// tag bands and their history, the customers' postings. Every value is bound. A failed
// statement throws TStoreError naming its table; nothing here opens or ends a transaction.

#include "platform/exception.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace bv {

class TStoreError : public Exception {
public:
    TStoreError(QString table, const QString& message) : Exception(message), table_(std::move(table)) {}
    const QString& Table() const { return table_; }

private:
    QString table_;
};

// Runs one statement on `table` with `values` bound in order.
QSqlQuery RunStore(QSqlDatabase& db, const QString& table, const QString& sql, const QVariantList& values = {});

// Date-times as the local store keeps them (ISO text to the millisecond); invalid is NULL.
QVariant StoreDateTime(const QDateTime& t);
QDateTime StoreDateTimeValue(const QVariant& v);

// Runs `body` in one transaction of the store (a savepoint inside one already open): kept
// when it returns true, undone when it returns false or throws (the exception goes on).
bool InStoreTransaction(QSqlDatabase& db, const std::function<bool()>& body);

namespace rows {

// Quantities on hand (tblQOH), fractions kept.
double ReadQOH(QSqlDatabase& db, qint32 location, qint32 ingredient); // 0 without a row
void AdjustQOH(QSqlDatabase& db, qint32 location, qint32 ingredient, double change); // a new row starts at the change
void SetQOH(QSqlDatabase& db, qint32 location, qint32 ingredient, double quantity);
void DeleteQOH(QSqlDatabase& db, qint32 location, qint32 ingredient);
// Takes `sold` times each recipe quantity of `plu` from the location's rows; the rows changed.
int DeductRecipeQOH(QSqlDatabase& db, double sold, qint32 location, qint32 plu);

struct TRecipeLine {
    qint32 IngredientID = 0;
    double Quantity = 0; // of one unit of the product
};
std::vector<TRecipeLine> RecipeLines(QSqlDatabase& db, qint32 plu); // in stored order

// A transfer or stock take (tblTransfer) and its lines (tblTransferItem).
struct TTransferRow {
    qint32 ID = 0; // 0 for one not yet stored
    QDateTime DateTime;
    qint32 ToLocationID = 0;
    qint32 FromLocationID = 0;
    qint32 ClerkID = 0;
    QString Code;
    QString Notes;
    qint32 State = 0;
    bool Stocktake = false;
};
struct TTransferItemRow {
    qint32 ID = 0; // 0 for a line not yet stored
    qint32 TransferID = 0;
    qint32 IngredientID = 0;
    double Quantity = 0;
    double Variance = 0;
};
// Update by id, else insert: the row's id (a new one from its own insert).
qint32 WriteTransfer(QSqlDatabase& db, const TTransferRow& row);
void DeleteTransfer(QSqlDatabase& db, qint32 id); // with its lines
qint32 WriteTransferItem(QSqlDatabase& db, const TTransferItemRow& row);
void DeleteTransferItem(QSqlDatabase& db, qint32 id);
// Applies one line to the quantities on hand: a stock take sets the from-location's
// quantity to the counted one and writes the variance into the line; a transfer moves the
// quantity from the from-location to the to-location (0: that side is outside).
void ApplyTransferLine(QSqlDatabase& db, const TTransferRow& transfer, TTransferItemRow& line);

// Tag bands (tblTagBandList) and their movements (tblTagBandHistory).
struct TTagBandRow {
    qint32 ID = 0; // 0 for a band not yet stored
    QString TagDescription;
    QDateTime DateAdded;
    bool Handled = false;
    double Balance = 0;
    qint32 TagBandCount = 0;
    QDateTime ZappedDate; // invalid: never zapped
    double ZappedBalance = 0;
    qint32 ZappedTagBandCount = 0;
    QString Code; // only the first character is stored
    QString Reason;
    QString Name;
    bool IsBlacklisted = false;
};
struct TTagBandHistoryRow {
    qint32 TagBandListID = 0;
    qint32 SaleID = 0;
    double AmountAfter = 0;
    double ChargeAmount = 0;
    qint32 TagBandCount = 0;
    QString Code; // only the first character is stored
    bool Handled = false;
    QDateTime DateAdded;
};
// Update the whole row by id, else insert: the row's id.
qint32 WriteTagBand(QSqlDatabase& db, const TTagBandRow& row);
// The two flags, and the zapped date when it is valid.
void SetTagBandHandled(QSqlDatabase& db, qint32 id, bool blacklisted, bool handled, const QDateTime& zapped);
void InsertTagBandHistory(QSqlDatabase& db, const TTagBandHistoryRow& row);

// The customers' postings by member number; each answers the rows it changed.
int SetCustomerBalance(QSqlDatabase& db, quint32 member, double balance);
int SetCustomerPoints(QSqlDatabase& db, quint32 member, double points);
// A posting for a member the mirror has not written yet.
void InsertCustomerPosting(QSqlDatabase& db, quint32 member, double balance, double points);

} // namespace rows
} // namespace bv
