#pragma once
// Stored sales (tblSale) with their lines of goods (tblSaleItem) and money lines
// (tblSaleTransaction): written when a sale arrives from a till, read by reports, pull-backs and
// receipts. Event, location, till, clerk, member, account, stock and price level are held by their
// row IDs; the media of a money line is loaded with it. Money is reckoned in whole cents, halves
// rounded away from zero; sale numbers are integers, given out per till without two writers ever
// getting the same one.

#include "objects/money_text.h"
#include "objects/sales/card_number.h"
#include "objects/sales/media.h"
#include "objects/sales/owned_list.h"

#include <array>

namespace bv {

class TSale;
class TTaxLevel;

// Media numbers of a sale's money lines that count for the total tendered: not the inclusive tax
// lines (65496..65503), the system media 99 and 100, the exchange media (50000..50257), the
// 65024..65279 block, or a change line. One set of bounds, used by every sale calculation.
bool SaleMediaInTotal(int logicalID, TMediaCashType cashType);
bool SaleMediaOnReceipt(int logicalID, TMediaCashType cashType);
bool SaleMediaIsTag(int logicalID);
constexpr int MediaSaleHidden = 65503;
constexpr int MediaDeposit = 65523;
constexpr int PLUHiddenOnReceipt = 19798;
constexpr int PLUCardLine = 19500;
constexpr int PLUNoDiscountFrom = 19000;

class TSaleItem : public TDeclaredObject<TSaleItem> {
public:
    static const TDeclaration<TSaleItem>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("SaleID"); }
    QString DisplayString() const override { return StockDescription; }
    void Clear() override;

    // Marks the stored row adjusted without touching the object.
    void SetAdjusted();
    // Reads the stock's descriptions, PLU and category (kept when the stock row is missing).
    void LoadStock();

    // Quantities are in the stock's base units and the price is per base unit; the selling unit
    // is SellingUnitBaseQty of them (read by LoadStock, 1 when the stock has no larger unit).
    double CalculatedAmount() const { return SellingUnitBaseQty > 0 ? UnitQuantity / SellingUnitBaseQty : 0; }
    double SellingUnitPrice() const { return UnitPrice * SellingUnitBaseQty; }
    // A quantity in selling units at a price per selling unit, stored in base units.
    void SetAmountAsSellingUnit(double amount, double sellingUnitPrice);
    double CalculatedAltTotalPrice() const { return UnitQuantity * UnitPrice; }
    qint64 TotalCents() const { return Cents(UnitQuantity * UnitPrice); }
    double& TaxInclusiveAt(int level) { return TaxInclusiveN[level - 1]; }
    double& TaxExclusiveAt(int level) { return TaxExclusiveN[level - 1]; }
    void SynchTaxes();
    // The line's tax on the sale's levels (index 0 is level 1), and its discount against the
    // default price including tax (0 for PLUs from 19000, or when there is no default price).
    void UpdateCalculatedTax(const std::vector<TTaxLevel*>& levels, double defaultPrice);

    TSale* Owner = nullptr;
    int StockID = 0;
    int ClerkID = 0;
    int PriceLevelID = 0;
    double UnitPrice = 0;
    double UnitQuantity = 0;
    QString StringData;
    double TaxInclusive = 0;
    double TaxExclusive = 0;
    bool Adjusted = false;
    int StockPLU = 0;
    std::array<double, 8> TaxInclusiveN{};
    std::array<double, 8> TaxExclusiveN{};
    double Discount = 0;
    // Not columns: read from the stock by LoadStock.
    QString StockDescription;
    QString StockShortDescription;
    int StockCategoryID = 0;
    double SellingUnitBaseQty = 1;
};

// Keeps a full number's cipher text for a stored row; `failure` ("... %1 ... %2": sale number,
// row) is logged when it cannot. A masked or empty number keeps what is stored.
void StoreCardCipher(const QString& table, int rowID, int saleNumber, const QString& number, const QString& failure);

// A money line's card number (cfCardCipher): the row holds it masked; after each write a full
// number is kept as cipher text in "CardNumberEncrypted", bound to the row and the number
// `binding` gives (none while it gives a negative one).
template <class T>
TColumn<T> MaskedCardNumberColumn(const QString& table, std::function<int(const T&)> binding, const QString& failure)
{
    return {QStringLiteral("CardNumber"), cfCardCipher, 't', [](const T& o) { return QVariant(o.CardNumber); },
            [](const T& o) { return QVariant(ReturnCreditCardMasked(o.CardNumber)); },
            [](T& o, const TBASEField& f) { o.CardNumber = f.AsString(); }, [](T& o) { o.CardNumber.clear(); },
            [](T& o, const T& s) { o.CardNumber = s.CardNumber; },
            [table, binding, failure](const T& o) {
                if (const int number = binding(o); number >= 0)
                    StoreCardCipher(table, o.ID, number, o.CardNumber, failure);
            }};
}
// An item's text, written masked on a card line (PLU 19500): the number is never stored in clear there.
template <class T>
TColumn<T> ItemTextColumn()
{
    return {QStringLiteral("StringData"), 0, 't', [](const T& o) { return QVariant(o.StringData); },
            [](const T& o) { return QVariant(o.StockPLU == PLUCardLine ? ReturnCreditCardMasked(o.StringData) : o.StringData); },
            [](T& o, const TBASEField& f) { o.StringData = f.AsString(); }, [](T& o) { o.StringData.clear(); },
            [](T& o, const T& s) { o.StringData = s.StringData; }};
}
// The full number behind a masked one, or the number as it is.
QString FullCardNumber(const QString& table, int rowID, int saleNumber, const QString& number);
// "( ID IN (select <owner> from <table> where <column> like ? ) )": a sale whose payment rows
// hold the text, bound and escaped.
void PaymentLikeCondition(BoSql& sql, const QString& table, const QString& ownerColumn, const QString& column, const QString& text);
// Numbers are stored masked: a full number is looked for as its masked form.
QString CardNumberSearchText(const QString& text);
bool CardNumberMatches(const QString& stored, const QString& text);

class TSaleTransaction : public TDeclaredObject<TSaleTransaction> {
public:
    static const TDeclaration<TSaleTransaction>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("SaleID"); }
    QString DisplayString() const override { return Media->Description; }

    void SetAdjusted();
    // A masked number held is replaced by the full one from its cipher text.
    void UpdateCardNumber();
    QString CardNumberDecryted();
    QString AmountAsString() const { return MoneyText(Amount); }
    int MediaNumber() const { return Media->LogicalID; }
    bool IsDisplayedOnReceipt() const { return SaleMediaOnReceipt(Media->LogicalID, Media->CashType); }
    bool IsIncludedInTotalAmount() const { return SaleMediaInTotal(Media->LogicalID, Media->CashType); }
    bool IsIncludedInBalance() const
    {
        return IsIncludedInTotalAmount() && IsDisplayedOnReceipt() && Media->CashType == mcNone;
    }

    TSale* Owner = nullptr;
    std::unique_ptr<TMedia> Media = std::make_unique<TMedia>();
    double Amount = 0;
    bool Adjusted = false;
    QString CardNumber; // full when given by a till, masked as read
    QString CardExpiry;
    QString CardAuth;
    double TipAmount = 0; // contained in Amount
};

class TmgrSaleItem : public TOwnedManager<TSaleItem, TSale> {
public:
    void OrderSQL(BoSql& sql) const override { sql.Add(QStringLiteral("order by ID")); }
    TSaleItem* ObjectByStock(int stockID) const
    {
        return Find([&](const TSaleItem& i) { return i.StockID == stockID; });
    }
    qint64 TotalCents() const;
};

class TmgrSaleTransaction : public TOwnedManager<TSaleTransaction, TSale> {
public:
    void OrderSQL(BoSql& sql) const override { sql.Add(QStringLiteral("order by ID")); }
    TSaleTransaction* ItemByLogicalID(int number) const
    {
        return Find([&](const TSaleTransaction& t) { return t.Media->LogicalID == number; });
    }
    TSaleTransaction* ItemByMediaCashType(TMediaCashType type) const
    {
        return Find([&](const TSaleTransaction& t) { return t.Media->CashType == type; });
    }
    // The tendered total: lines that count, less the tips they contain.
    qint64 TotalCents() const;
    qint64 TagCents() const;
};

class TSale : public TDeclaredObject<TSale> {
public:
    static const TDeclaration<TSale>& Declaration();
    QString DisplayString() const override { return QString::number(SaleNumber); }
    void Clear() override;
    void Assign(const TBASEObject* source) override;

    TmgrSaleItem& GetItems();
    TmgrSaleTransaction& GetTransactions();

    // ---- Calculations (nothing is saved)
    qint64 ItemsTotalCents() { return GetItems().TotalCents(); }
    qint64 TransactionsTotalCents() { return GetTransactions().TotalCents(); }
    double CalculatedItemsTotalPrice() { return ItemsTotalCents() / 100.0; }
    double CalculatedTransactionsTotalAmount() { return TransactionsTotalCents() / 100.0; }
    double CalculatedTransactionsTagAmounts() { return GetTransactions().TagCents() / 100.0; }
    // What the sale leaves on account: items less the plain tenders.
    double CalculatedTotalPrice();
    // The change owed: what was tendered beyond the items, 0 when nothing is over.
    qint64 ChangeCents() { return std::max<qint64>(0, TransactionsTotalCents() - ItemsTotalCents()); }
    // Adds a change line (media 9996) when more was tendered than the items cost.
    void GenerateChangeTransaction();
    // Sets the change line to what is over (any sign), or adds one as above.
    void UpdateChangeTransaction();
    // Each item's tax on the levels (index k-1 is level k, nullptr for none); then the tax lines:
    // per level the items' tax, negated, on 65496+k-1 (inclusive levels) or 65488+k-1 (exclusive).
    // An existing line is set even to 0; a new one is added only for tax that is not 0. A level
    // whose threshold rule takes the tax off clears it on every item. `defaultPrice` gives an
    // item's default price including tax at the sale's location (none: no discounts).
    void UpdateTaxTransactions(const std::vector<TTaxLevel*>& levels,
                               const std::function<double(const TSaleItem&)>& defaultPrice = nullptr);
    // Takes the till's next sale number (distinct for every caller, past every stored number).
    int GenerateSaleNumber();
    // The database's own sums of the stored lines (0 for a sale not stored).
    double CalculatedItemsTotalPriceQuery() const;
    double SumItems() const { return CalculatedItemsTotalPriceQuery(); }
    double SumTransactions(int mediaID) const;
    // A sale without a clerk gets the clerk numbered 0 (when there is one).
    void GenerateValidClerk();
    // The event of the sale's location whose planned times hold the sale's date; true when found.
    bool GenerateEventFromTime();
    // The tax levels 1 to 4 of the sale: its event location's, else its location's department's.
    std::array<int, 4> SaleTaxLevelIDs() const;

    // ---- Till receipts: for each receipt or journal port of the sale's till, the port's text as
    // kind-26 till-update rows (pieces of at most 1023 characters after the port number) for
    // the till whose printer it is. True when a row was saved.
    bool SendReceipt(QStringList& lines);
    // The texts for one printer whose port prints these stock categories.
    void WriteReceiptToSend(QStringList& lines, const QList<int>& categories);
    void WriteReceiptJournalTotals(QStringList& lines, const QList<int>& categories);
    void WriteReceiptJournalWOTotals(QStringList& lines, const QList<int>& categories);

    // ---- Texts
    int WriteReceipt(QStringList& lines);
    int WriteReceiptDetailed(QStringList& lines);
    int WriteReceiptSummary(QStringList& lines);
    QStringList GenerateReceipt() const;
    QString InformationString();
    // Names of the things held by ID, read for the texts (empty when not stored).
    struct TSaleNames {
        int TillNumber = 0;
        QString Till, Location, Event, Clerk, Member, Tag;
        int ClerkNumber = 0, TagNumber = 0;
    };
    TSaleNames ReadNames() const;

    int LogicalID = 0;
    int SaleNumber = 0;
    QDateTime SaleDate;
    int EventID = 0;
    int LocationID = 0;
    int TillID = 0;
    int ClerkID = 0;
    int MemberID = 0;
    int TableNumber = 0;
    QStringList Notes;
    int AccountID = 0;
    QString CreditCard;
    bool DetailedReceipt = false; // not a column
    // Labels of the tax lines by level (1..4), as the location's tax levels name them.
    std::array<QString, 4> TaxLabels;

    std::unique_ptr<TmgrSaleItem> Items;
    std::unique_ptr<TmgrSaleTransaction> Transactions;
};

class TfltSale : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltSale, TSale>& Criteria();
    void Clear() override;
    QString LogicalIDList;
    int EventID = 0;
    int TillID = 0;
    int ClerkID = 0;
    int LocationID = 0;
    int ItemsPresence = 0; // 1 with items, 2 without
    QDateTime DateFrom;
    QDateTime DateTo;
    QString SaleNumberList;
    int StockID = 0;
    QString StringData;
    int MediaID = 0;
    int AccountID = 0;
    QString IDList;
    QString CardAuth;
    // Items in selling units, item total and unit prices, and payment amounts (0: not set); the
    // price and amount ranges hold on one line of the set stock or media when that is set.
    double QuantityFrom = 0, QuantityTo = 0;
    double TotalPriceFrom = 0, TotalPriceTo = 0;
    double UnitPriceFrom = 0, UnitPriceTo = 0;
    double AmountFrom = 0, AmountTo = 0;
    int DepartmentID = 0;  // sales at the department's locations
    QString CardNumber;    // a full number matches by its masked form, anything else as a part of it
    int DBQueryLimit = 0;
};

class TmgrSale : public TDeclaredManager<TSale, TfltSale> {
public:
    // By ID; the filter's DBQueryLimit bounds the rows.
    void OrderSQL(BoSql& sql) const override;
    // By the calendar day of the sale, earliest first.
    void SortBySaleDate();
    // The sales' items summed by stock and money lines by media number, as one text.
    QString CreateSummaryReceipt();
};

bool SaleLogicalIDExists(int id, int logicalID);
// The sale of a till with that number; 0 when there is none.
int SaleIDByTillAndNumber(int tillID, int saleNumber);

} // namespace bv
