#pragma once
// Captured sales (tblCapturedSaleNew): a till's sale as received, before it becomes a stored
// sale, naming everything by the numbers the till knows, with its items
// (tblCapturedSaleNewItem) and payments (tblCapturedSaleNewTransaction) and a conversion state.
// `TCapturedSale` holds a sale in plain records (from numbers or the tills' text form) and turns
// it into a `TSale`; `TSaleReceipt` builds receipt lines.

#include "objects/sales/sale.h"

namespace bv {

class TCapturedSaleNew;

enum TCapturedConvertState { csUnprocessed, csProcessing, csFailed };
QString ConvertStateAsChar(TCapturedConvertState state);
TCapturedConvertState CharAsConvertState(const QString& text);

class TCapturedSaleNewItem : public TDeclaredObject<TCapturedSaleNewItem> {
public:
    static const TDeclaration<TCapturedSaleNewItem>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("CapturedSaleNewID"); }
    QString DisplayString() const override { return QString::number(StockPLU); }
    TCapturedSaleNew* Owner = nullptr;
    int StockPLU = 0;
    int PriceLevelID = 0;
    double Quantity = 0; // selling units
    double Price = 0;    // the whole line
    double Discount = 0;
    double TaxInc = 0;
    double TaxExc = 0;
    QString StringData;
};

class TCapturedSaleNewTransaction : public TDeclaredObject<TCapturedSaleNewTransaction> {
public:
    static const TDeclaration<TCapturedSaleNewTransaction>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("CapturedSaleNewID"); }
    QString DisplayString() const override { return QString::number(MediaLogicalID); }
    void UpdateCardNumber();
    QString CardNumberDecryted();
    TCapturedSaleNew* Owner = nullptr;
    int MediaLogicalID = 0;
    double Amount = 0;
    int TagLogicalID = 0;
    int MemberLogicalID = 0;
    QString CardNumber;
    QString CardExpiry;
    QString CardAuth;
    double TipAmount = 0;
};

class TmgrCapturedSaleNewItem : public TOwnedManager<TCapturedSaleNewItem, TCapturedSaleNew> {
public:
    void OrderSQL(BoSql& sql) const override { sql.Add(QStringLiteral("order by ID")); }
};
class TmgrCapturedSaleNewTransaction : public TOwnedManager<TCapturedSaleNewTransaction, TCapturedSaleNew> {
public:
    void OrderSQL(BoSql& sql) const override { sql.Add(QStringLiteral("order by ID")); }
};

class TSaleReceipt;

class TCapturedSaleNew : public TDeclaredObject<TCapturedSaleNew> {
public:
    static const TDeclaration<TCapturedSaleNew>& Declaration();
    QString DisplayString() const override { return QString::number(SaleNumber); }
    // A removal deletes the row with its items and payments in one transaction.
    bool Save() override;

    TmgrCapturedSaleNewItem& GetItems();
    TmgrCapturedSaleNewTransaction& GetTransactions();

    QString GetConvertStateAsChar() const { return ConvertStateAsChar(ConvertState); }
    void SetConvertStateAsChar(const QString& text) { ConvertState = CharAsConvertState(text); }
    // The receipt of the captured sale; the final "Change" line is always written.
    bool WriteReceipt(TSaleReceipt& receipt);

    int SaleNumber = 0;
    QDateTime SaleDate;
    TCapturedConvertState ConvertState = csUnprocessed;
    QString ValidateReason; // written empty while unprocessed
    int EventLogicalID = 0;
    int LocationLogicalID = 0;
    int TillLogicalID = 0;
    int ClerkLogicalID = 0;
    int AccountLogicalID = 0;
    int ErrorCode = 0;

    std::unique_ptr<TmgrCapturedSaleNewItem> Items;
    std::unique_ptr<TmgrCapturedSaleNewTransaction> Transactions;
};

class TfltCapturedSaleNew : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltCapturedSaleNew, TCapturedSaleNew>& Criteria();
    void Clear() override;
    QString IDList;
    TBooleanFilter ConvertFailed = bfUnfiltered;
    // Each also keeps the rows whose number is 0, in SQL as in memory.
    int EventLogicalID = 0;
    int TillLogicalID = 0;
    int LocationLogicalID = 0;
    QString CardAuth;
    QString CardNumber; // part of a payment's card number; a full number is looked for masked
    int DBQueryLimit = 0;
};

class TmgrCapturedSaleNew : public TDeclaredManager<TCapturedSaleNew, TfltCapturedSaleNew> {
public:
    void OrderSQL(BoSql& sql) const override;
    void SortBySaleNumber();
    void SortBySaleDate();
};

int GetCapturedSalesCount();

// ---- Receipt lines

class TSaleReceipt : public QStringList {
public:
    void AddHeader(int saleNumber, int terminal, const QDateTime& when);
    void AddItem(int plu, const QString& description, double quantity, double unitPrice, double linePrice, const QString& text);
    void AddItemsFooter(double total);
    void AddTransactionsFooter(double total) { AddItemsFooter(total); }
    void AddTransaction(const QString& name, double amount);
    void AddTagTransaction(const QString& name, double amount);
    void AddChange(double amount);
    void AddClerk(int number, const QString& name);
    void AddFooter() { append(QString()); }
};

// ---- The plain holder of a sale as a till reports it

QByteArray StringAsChar20(const QString& text);
QString Char20AsString(const QByteArray& field);

struct TSaleHolder {
    int First = 0;
    int SaleNumber = 0;
    QDateTime SaleDate;
    int TillLogicalID = 0;
    int Fifth = 0;
    int ClerkLogicalID = 0;
    int MemberLogicalID = 0;
    int TableNumber = 0;
    QByteArray Text20;
    int LastFourth = 0;
};
struct TSaleItemHolder {
    int PLU = 0;
    double Quantity = 0;  // selling units
    double LinePrice = 0; // the whole quantity
    int PriceLevelID = 0;
    int First = 0;
    QString StringData;
};
struct TSaleTransactionHolder {
    int MediaLogicalID = 0;
    double Amount = 0;
    int TagLogicalID = 0;
    int Fourth = 0;
};

class TCapturedSale {
public:
    void ClearHolders();
    bool SetSale(int first, int saleNumber, const QDateTime& saleDate, int till, int fifth, int clerk, int tableNumber,
                 const QString& text);
    bool AddSaleItem(int first, int plu, int priceLevel, double quantity, double linePrice);
    bool AddSaleTransaction(int media, double amount, int tag, int fourth);
    // "first;plu;price level;quantity;line price#..." and "media;amount;tag;fourth#...": fields
    // that are no number read as 0; an empty text still gives one record of zeros.
    bool SetSaleItemData(const QString& text);
    bool SetSaleTransactionData(const QString& text);
    // Builds the sale from the records (tills, clerks, members, stock and media found by their
    // numbers); nothing is saved.
    void CopyToSale(TSale& sale) const;
    void ReceiptHeader(QStringList& lines) const;

    TSaleHolder Sale;
    std::vector<TSaleItemHolder> Items;
    std::vector<TSaleTransactionHolder> Transactions;
    bool Receipt = false;
};

} // namespace bv
