#pragma once
// The database copy of a stored sale in the local store: the header (its new id taken
// from its own insert), items, media, tag-band changes and history, the drink-log count,
// the stock the sale moves (a stocktake or transfer as a tblTransfer with its lines, an
// ordinary sale as recipe deductions) and the account and member postings, all in one
// transaction. A row in tblSaleCopy keyed by till, sale number and the sale's date and
// time tells a sale already copied: a second copy adds nothing and posts nothing. Every
// value is bound; no till text reaches the SQL text.

#include "core/record_layouts.h"
#include "intake/sale_decoder.h"

#include <QSqlDatabase>
#include <mutex>
#include <QString>
#include <map>
#include <vector>

namespace bv {

// The transfer code that follows `code`: from the right, a-y, A-Y and 0-8 step up and
// stop; z, Z and 9 wrap and carry; other characters are passed over. A carry out of the
// first letter or digit puts a, A or 1 in front; a result equal to `code` gets a 1 in front.
QString FollowingTransferCode(const QString& code);

// The sale's sold-line quantity as the till meant it (the decoder keeps it as a float).
double SoldQuantity(const TQOHUpdate& line);

// The calling thread's connection to the local store `connection` names: the main thread's
// is that one; another thread gets its own clone, opened on first use (a connection serves
// only the thread that opened it). CloseThreadStoreConnection ends the calling thread's.
QString ThreadStoreConnection(const QString& connection);
void CloseThreadStoreConnection(const QString& connection);

class TSaleStoreCopy {
public:
    enum class Result { Copied, AlreadyCopied, Failed };

    explicit TSaleStoreCopy(const QString& connection)
        : connection_(ThreadStoreConnection(connection)), mainConnection_(connection) {}
    ~TSaleStoreCopy();

    // The store is open on this thread's connection.
    bool StoreOpen() const;
    // Opens the transaction and writes the whole sale into it. Copied: the transaction
    // stays open for Commit or Rollback. AlreadyCopied: nothing written, nothing open.
    // Failed: everything rolled back and the error logged.
    Result Write(const TSaleDecode& decode, quint16 terminal, quint16 location, quint16 clerk);
    // False when the store refused the commit (rolled back, logged). Durable next.
    bool Commit();
    // What this thread committed is on stable storage: a store thread's commits only write
    // the log, and one flush of it covers the commits of every store made before it.
    bool Durable();
    void Rollback();
    // After the commit: the postings go into the customer records, written through; a
    // record that cannot be written logs "Fail write to disk - Account" or "- Member".
    void ApplyPostings();

    qint32 NewSaleID() const { return newSaleId_; }

    // File mode: the tag-band list changes and history go with the copy. In database mode
    // the import keeps them in the database instead.
    bool KeepsTagBands = true;

private:
    void WriteStock(const TSaleDecode& decode, quint16 terminal, quint16 location, quint16 clerk);
    void WriteTransfer(const TSaleDecode& decode, quint16 terminal, quint16 location, quint16 clerk);
    void DeductRecipes(const TSaleDecode& decode);
    void WriteTagBands(const TSaleDecode& decode);
    void WritePostings(const TSaleDecode& decode);
    // The balance and points postings, on the working copy of the customer records.
    void PostToBalance(quint32 number, double amount, const QString& failure);
    void PostPoints(quint32 number, double first, double second);
    void WriteCustomer(const CustomerStruct& c);
    QString NextTransferCode();

    struct TPosted {
        CustomerStruct Record;
        QString Failure; // the line logged when the record cannot be written back
    };
    static void ApplyPostingsTo(std::map<quint16, TPosted>& posted);

    QString connection_, mainConnection_;
    QSqlDatabase db_;
    bool open_ = false;
    // The stores' turn at the local store's one writer, held from the begin to the commit or
    // rollback: the stores queue here instead of polling SQLite's busy handler.
    std::unique_lock<std::mutex> writerTurn_;
    qint32 newSaleId_ = 0;
    std::map<quint16, TPosted> posted_; // by customer record id
};

} // namespace bv
