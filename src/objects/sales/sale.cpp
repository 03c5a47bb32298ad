#include "objects/sales/sale.h"

#include "core/activity_log.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "objects/sales/card_number.h"
#include "objects/sales/clerk_clock.h"
#include "objects/sales/clerk_security.h"
#include "objects/sales/tax_level.h"
#include "objects/venue/department.h"
#include "objects/venue/event.h"

#include <algorithm>
#include <cmath>

namespace bv {

namespace {

const QString SaleTransactionTable = QStringLiteral("tblSaleTransaction");
const QString CipherColumn = QStringLiteral("CardNumberEncrypted");

bool IsFullNumber(const QString& number) { return !number.isEmpty() && !number.contains(QLatin1Char('*')); }

template <class T>
TDeclaration<T>& RealArray(TDeclaration<T>& d, const QString& prefix, std::array<double, 8> T::*m)
{
    for (int k = 0; k < 8; ++k)
        d.Column({prefix + QString::number(k + 1), 0, 'r', [m, k](const T& o) { return QVariant((o.*m)[k]); }, nullptr,
                  [m, k](T& o, const TBASEField& f) { (o.*m)[k] = f.AsFloat(); }, [m, k](T& o) { (o.*m)[k] = 0; },
                  [m, k](T& o, const T& s) { (o.*m)[k] = (s.*m)[k]; }});
    return d;
}

// A column written from the object, never read back.
template <class T>
TColumn<T> Written(const QString& name, char kind, std::function<QVariant(const T&)> get)
{
    return {name, cfWriteOnly, kind, std::move(get), nullptr, nullptr, [](T&) {}, [](T&, const T&) {}};
}

void MarkAdjusted(const QString& table, int id)
{
    if (id != 0)
        BoRun(QStringLiteral("Sale adjusted"),
              BoSql{QStringLiteral("update ") + table + QStringLiteral(" set Adjusted = ?"), QStringLiteral("where ID = ?")}
                  .Bind(BooleanText(true))
                  .Bind(id));
}

} // namespace

void StoreCardCipher(const QString& table, int rowID, int saleNumber, const QString& number, const QString& failure)
{
    if (!IsFullNumber(number))
        return;
    TClerkSecurityHandler security;
    if (!security.SaveCreditCard(table, CipherColumn, number, rowID, saleNumber))
        LogActivity(failure.arg(saleNumber).arg(rowID), {.ReplaceLast = true, .Show = true});
}

QString FullCardNumber(const QString& table, int rowID, int saleNumber, const QString& number)
{
    if (!number.contains(QLatin1Char('*')))
        return number;
    TClerkSecurityHandler security;
    const QString full = security.GetCreditCard(table, CipherColumn, rowID, saleNumber);
    return full.isEmpty() ? number : full;
}

void PaymentLikeCondition(BoSql& sql, const QString& table, const QString& ownerColumn, const QString& column, const QString& text)
{
    BoSql like;
    LikeCondition(like, column, text);
    BoSql inner{QStringLiteral("  ( ID IN (select ") + ownerColumn + QStringLiteral(" from ") + table + QStringLiteral(" where ")
                + like.Text().trimmed() + QStringLiteral(" ) )")};
    for (const QVariant& v : like.Values())
        inner.Bind(v);
    sql.Append(inner);
}

QString CardNumberSearchText(const QString& text)
{
    return ValidateCreditCard(text) ? ReturnCreditCardMasked(text.trimmed()) : text.trimmed();
}

bool CardNumberMatches(const QString& stored, const QString& text)
{
    return ReturnCreditCardMasked(stored).contains(CardNumberSearchText(text), Qt::CaseInsensitive);
}

bool SaleMediaInTotal(int n, TMediaCashType cashType)
{
    return !(n >= MediaInclusiveTaxFirst && n <= MediaTaxLast) && n != 99 && n != 100
        && !(n >= MediaExchangeFirst && n <= MediaExchangeLast) && !(n >= 65024 && n <= 65279) && cashType != mcChange;
}

bool SaleMediaOnReceipt(int n, TMediaCashType cashType) { return cashType != mcChange && n != MediaSaleHidden; }

bool SaleMediaIsTag(int n) { return n == 65525 || n == 65526 || n == 65535; }

// ---- Items

const TDeclaration<TSaleItem>& TSaleItem::Declaration()
{
    static const auto d = [] {
        using T = TSaleItem;
        TDeclaration<T> d(QStringLiteral("tblSaleItem"));
        d.Owner("SaleID", &T::Owner)
            .Integer("StockID", &T::StockID)
            .Integer("ClerkID", &T::ClerkID)
            .Integer("PriceLevelID", &T::PriceLevelID)
            .Real("UnitPrice", &T::UnitPrice)
            .Real("UnitQuantity", &T::UnitQuantity)
            .Column(Written<T>("TotalPrice", 'r', [](const T& o) { return QVariant(o.TotalCents() / 100.0); }))
            .Column(ItemTextColumn<T>())
            .Real("TaxInclusive", &T::TaxInclusive)
            .Real("TaxExclusive", &T::TaxExclusive)
            .Boolean("Adjusted", &T::Adjusted)
            .Integer("StockPLU", &T::StockPLU);
        RealArray(d, QStringLiteral("TaxInclusive_"), &T::TaxInclusiveN);
        RealArray(d, QStringLiteral("TaxExclusive_"), &T::TaxExclusiveN);
        d.Real("Discount", &T::Discount);
        return d;
    }();
    return d;
}

void TSaleItem::Clear()
{
    TDeclaredObject::Clear();
    StockDescription.clear();
    StockShortDescription.clear();
    StockCategoryID = 0;
    SellingUnitBaseQty = 1;
}

void TSaleItem::SetAdjusted() { MarkAdjusted(QStringLiteral("tblSaleItem"), ID); }

// Base units in one selling unit of the stock row (tblStock S); 1 for an item sold in base units.
const char* const SellingUnitBaseSQL = "(CASE WHEN S.SellingUnitType = 'T' AND S.TransferUnitBaseQty > 0 THEN S.TransferUnitBaseQty"
                                       " WHEN S.SellingUnitType = 'S' AND S.StockUnitBaseQty > 0 THEN S.StockUnitBaseQty"
                                       " WHEN S.SellingUnitType = 'P' AND S.DS_SupplyUnitBaseQty > 0 THEN S.DS_SupplyUnitBaseQty"
                                       " ELSE 1 END)";

void TSaleItem::LoadStock()
{
    auto q = BoRun(QStringLiteral("Sale item stock"),
                   BoSql{QStringLiteral("select S.Description, S.ShortDescription, S.PLU, S.CategoryID, ")
                         + QLatin1String(SellingUnitBaseSQL) + QStringLiteral(" as SellingUnitBaseQty from tblStock S where S.ID = ?")}
                       .Bind(StockID));
    if (!q || !q->IsSuccessful() || q->Eof())
        return;
    StockDescription = q->FieldByName(QStringLiteral("Description")).AsString();
    StockShortDescription = q->FieldByName(QStringLiteral("ShortDescription")).AsString();
    StockPLU = q->FieldByName(QStringLiteral("PLU")).AsInteger();
    StockCategoryID = q->FieldByName(QStringLiteral("CategoryID")).AsInteger();
    SellingUnitBaseQty = q->FieldByName(QStringLiteral("SellingUnitBaseQty")).AsFloat();
}

void TSaleItem::SetAmountAsSellingUnit(double amount, double sellingUnitPrice)
{
    UnitQuantity = amount * SellingUnitBaseQty;
    UnitPrice = SellingUnitBaseQty > 0 ? sellingUnitPrice / SellingUnitBaseQty : sellingUnitPrice;
}

void TSaleItem::SynchTaxes()
{
    TaxInclusive = 0;
    TaxExclusive = 0;
    for (int k = 0; k < 4; ++k) {
        TaxInclusive += TaxInclusiveN[k];
        TaxExclusive += TaxExclusiveN[k];
    }
    TaxInclusive = Cents(TaxInclusive) / 100.0;
    TaxExclusive = Cents(TaxExclusive) / 100.0;
}

void TSaleItem::UpdateCalculatedTax(const std::vector<TTaxLevel*>& levels, double defaultPrice)
{
    const auto taxes = CalculateTaxes(levels, CalculatedAltTotalPrice(), StockCategoryID, PriceLevelID);
    for (int k = 0; k < 4; ++k) {
        TaxInclusiveN[k] = k < int(taxes.size()) ? taxes[k].Inclusive : 0;
        TaxExclusiveN[k] = k < int(taxes.size()) ? taxes[k].Exclusive : 0;
    }
    SynchTaxes();
    if (StockPLU < PLUNoDiscountFrom && defaultPrice != 0) {
        const double q = std::abs(UnitQuantity);
        const qint64 discount = Cents(q * defaultPrice) - Cents(q * UnitPrice);
        Discount = (UnitQuantity < 0 ? -discount : discount) / 100.0;
    } else {
        Discount = 0;
    }
}

qint64 TmgrSaleItem::TotalCents() const
{
    qint64 total = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->IsNotRemoved())
            total += GetItem(i)->TotalCents();
    return total;
}

// ---- Money lines

const TDeclaration<TSaleTransaction>& TSaleTransaction::Declaration()
{
    static const auto d = [] {
        using T = TSaleTransaction;
        TDeclaration<T> d(SaleTransactionTable);
        d.Owner("SaleID", &T::Owner)
            .Object("MediaID", &T::Media, cfEager)
            .Real("Amount", &T::Amount)
            .Boolean("Adjusted", &T::Adjusted)
            .Column(Written<T>("MediaLogicalID", 'i', [](const T& o) { return QVariant(o.Media->LogicalID); }))
            .Column(MaskedCardNumberColumn<T>(
                SaleTransactionTable, [](const T& o) { return o.Owner && o.Owner->ID != 0 ? o.Owner->SaleNumber : -1; },
                QStringLiteral("Sale %1: card number of transaction %2 not stored")))
            .Text("CardExpiry", &T::CardExpiry, cfEncrypted)
            .Text("CardAuth", &T::CardAuth)
            .Real("TipAmount", &T::TipAmount);
        return d;
    }();
    return d;
}

void TSaleTransaction::SetAdjusted() { MarkAdjusted(SaleTransactionTable, ID); }

void TSaleTransaction::UpdateCardNumber()
{
    if (Owner && ID != 0)
        CardNumber = FullCardNumber(SaleTransactionTable, ID, Owner->SaleNumber, CardNumber);
}

QString TSaleTransaction::CardNumberDecryted()
{
    UpdateCardNumber();
    return CardNumber;
}

qint64 TmgrSaleTransaction::TotalCents() const
{
    qint64 total = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const TSaleTransaction* t = GetItem(i);
        if (t->IsNotRemoved() && t->IsIncludedInTotalAmount())
            total += Cents(t->Amount) - Cents(t->TipAmount);
    }
    return total;
}

qint64 TmgrSaleTransaction::TagCents() const
{
    qint64 total = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->IsNotRemoved() && SaleMediaIsTag(GetItem(i)->Media->LogicalID))
            total += Cents(GetItem(i)->Amount);
    return total;
}

// ---- The sale

const TDeclaration<TSale>& TSale::Declaration()
{
    static const auto d = [] {
        using T = TSale;
        TDeclaration<T> d(QStringLiteral("tblSale"));
        d.Integer("LogicalID", &T::LogicalID, cfUnique)
            .Integer("SaleNumber", &T::SaleNumber)
            .DateTime("SaleDate", &T::SaleDate)
            .Integer("EventID", &T::EventID)
            .Integer("LocationID", &T::LocationID)
            .Integer("TillID", &T::TillID)
            .Integer("ClerkID", &T::ClerkID)
            .Integer("MemberID", &T::MemberID)
            .Integer("TableNumber", &T::TableNumber)
            .Lines("Notes", &T::Notes)
            .Integer("AccountID", &T::AccountID)
            .Text("CreditCard", &T::CreditCard);
        d.List(&TSale::Items, {.Load = [](TmgrSaleItem& items, TSale&) {
                                    items.Reload();
                                    for (int i = 0; i < items.GetCount(); ++i)
                                        items.GetItem(i)->LoadStock();
                                },
                                .Assign = CopyItems<TSale, TmgrSaleItem>, .New = TListNew::List})
            .List(&TSale::Transactions, {.Assign = CopyItems<TSale, TmgrSaleTransaction>, .New = TListNew::List});
        return d;
    }();
    return d;
}

void TSale::Clear()
{
    TDeclaredObject::Clear();
    DetailedReceipt = false;
    TaxLabels = {};
    if (Items)
        Items->Clear();
    if (Transactions)
        Transactions->Clear();
}

void TSale::Assign(const TBASEObject* source)
{
    TDeclaredObject::Assign(source);
    if (auto* s = dynamic_cast<const TSale*>(source); s && s != this) {
        DetailedReceipt = s->DetailedReceipt;
        TaxLabels = s->TaxLabels;
    }
}

TmgrSaleItem& TSale::GetItems()
{
    ActivateSubjects(true, false);
    return *Items;
}

TmgrSaleTransaction& TSale::GetTransactions()
{
    ActivateSubjects(true, false);
    return *Transactions;
}

double TSale::CalculatedTotalPrice()
{
    qint64 total = ItemsTotalCents();
    auto& list = GetTransactions();
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetItem(i)->IsNotRemoved() && list.GetItem(i)->IsIncludedInBalance())
            total -= Cents(list.GetItem(i)->Amount);
    return total / 100.0;
}

namespace {

TSaleTransaction* AddLine(TSale& sale, int mediaNumber, qint64 cents)
{
    TSaleTransaction* t = sale.GetTransactions().Add();
    t->Media->LogicalID = mediaNumber;
    t->Media->LoadByKey = true;
    t->Media->Load();
    if (t->Media->ID == 0)
        LogActivity(QStringLiteral("Sale %1: no media %2 for its line").arg(sale.SaleNumber).arg(mediaNumber),
                    {.ReplaceLast = true, .Show = true});
    t->Media->LogicalID = mediaNumber;
    t->Amount = cents / 100.0;
    return t;
}

void SetLine(TmgrSaleTransaction& list, TSaleTransaction* t, qint64 cents)
{
    t->Amount = cents / 100.0;
    t->SetChanged();
    list.SetChanged();
}

} // namespace

void TSale::GenerateChangeTransaction()
{
    const qint64 change = ChangeCents();
    if (change > 0) {
        AddLine(*this, MediaChange, change);
        GetTransactions().SetChanged();
    }
}

void TSale::UpdateChangeTransaction()
{
    if (TSaleTransaction* t = GetTransactions().ItemByMediaCashType(mcChange))
        SetLine(*Transactions, t, TransactionsTotalCents() - ItemsTotalCents());
    else
        GenerateChangeTransaction();
}

void TSale::UpdateTaxTransactions(const std::vector<TTaxLevel*>& levels,
                                  const std::function<double(const TSaleItem&)>& defaultPrice)
{
    auto& items = GetItems();
    std::vector<TTaxItem> taxItems;
    for (int i = 0; i < items.GetCount(); ++i) {
        TSaleItem* item = items.GetItem(i);
        item->Owner = this;
        item->UpdateCalculatedTax(levels, defaultPrice ? defaultPrice(*item) : 0);
        taxItems.push_back({item->StockCategoryID, item->PriceLevelID, item->UnitQuantity, item->CalculatedAltTotalPrice()});
        item->SetChanged();
    }
    items.SetChanged();
    std::array<qint64, 4> inclusive{}, exclusive{};
    for (int k = 0; k < 4 && k < int(levels.size()); ++k) {
        TTaxLevel* level = levels[k];
        if (!level)
            continue;
        if (level->ClearThresholdTax(taxItems))
            for (int i = 0; i < items.GetCount(); ++i) {
                items.GetItem(i)->TaxInclusiveAt(k + 1) = 0;
                items.GetItem(i)->TaxExclusiveAt(k + 1) = 0;
                items.GetItem(i)->SynchTaxes();
            }
        qint64 total = 0;
        for (int i = 0; i < items.GetCount(); ++i)
            total += Cents(items.GetItem(i)->TaxInclusiveAt(k + 1)) + Cents(items.GetItem(i)->TaxExclusiveAt(k + 1));
        (level->IsInclusive() ? inclusive : exclusive)[k] = total;
    }
    auto& list = GetTransactions();
    for (int k = 0; k < 4; ++k)
        for (const auto& [media, cents] : {std::pair{MediaInclusiveTaxFirst + k, inclusive[k]},
                                           std::pair{MediaExclusiveTaxFirst + k, exclusive[k]}}) {
            if (TSaleTransaction* t = list.ItemByLogicalID(media))
                SetLine(list, t, -cents);
            else if (cents != 0)
                AddLine(*this, media, -cents);
        }
    list.SetChanged();
}

int TSale::GenerateSaleNumber()
{
    TDatabaseDirector* director = BoDirector();
    if (!director || !director->BeginTransaction())
        return 0;
    // The update locks the till's counter row until the commit; the counter never falls behind
    // a number already stored for the till.
    const QString stored = QStringLiteral("(select coalesce(max(SaleNumber), 0) from tblSale where TillID = ?)");
    int number = 0;
    try {
        BoExecuteOn(*director, QStringLiteral("Sale number"),
                    BoSql{QStringLiteral("insert into tblSaleNumber (TillID, LastNumber) values (?, 0)"),
                          QStringLiteral("on conflict (TillID) do nothing")}
                        .Bind(TillID));
        BoExecuteOn(*director, QStringLiteral("Sale number"),
                    BoSql{QStringLiteral("update tblSaleNumber set LastNumber = 1 + case when LastNumber >= ")
                              + stored + QStringLiteral(" then LastNumber else ") + stored
                              + QStringLiteral(" end"),
                          QStringLiteral("where TillID = ?")}
                        .Bind(TillID)
                        .Bind(TillID)
                        .Bind(TillID));
        auto q = BoExecuteOn(*director, QStringLiteral("Sale number"),
                             BoSql{QStringLiteral("select LastNumber from tblSaleNumber where TillID = ?")}.Bind(TillID));
        number = q->FieldByName(QStringLiteral("LastNumber")).AsInteger();
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Sale number of till %1 not taken: %2").arg(TillID).arg(QString::fromUtf8(e.what())),
                    {.ReplaceLast = true, .Show = true});
        director->Rollback();
        return 0;
    }
    if (!director->Commit()) {
        director->Rollback();
        return 0;
    }
    SaleNumber = number;
    return number;
}

// ---- The filter and the list

double TSale::CalculatedItemsTotalPriceQuery() const
{
    if (ID == 0)
        return 0;
    return BoScalar(QStringLiteral("TSale.CalculatedItemsTotalPriceQuery"),
                    BoSql{QStringLiteral("select COALESCE(SUM(TotalPrice), 0) as Value from tblSaleItem where SaleID = ?")}.Bind(ID),
                    QStringLiteral("Value"))
        .toDouble();
}

double TSale::SumTransactions(int mediaID) const
{
    if (ID == 0)
        return 0;
    return BoScalar(QStringLiteral("TSale.SumTransactions"),
                    BoSql{QStringLiteral("select COALESCE(SUM(Amount), 0) as CNT from tblSaleTransaction where MediaID = ? and SaleID = ?")}
                        .Bind(mediaID)
                        .Bind(ID),
                    QStringLiteral("CNT"))
        .toDouble();
}

void TSale::GenerateValidClerk()
{
    if (ClerkID != 0)
        return;
    const QVariant id = BoScalar(QStringLiteral("TSale.GenerateValidClerk"),
                                 BoSql{QStringLiteral("select ID from tblClerk where LogicalID = 0 and IsDeleted <> 'Y' order by ID")},
                                 QStringLiteral("ID"));
    ClerkID = id.isValid() ? id.toInt() : 0;
}

bool TSale::GenerateEventFromTime()
{
    TEvent event;
    if (!event.LoadFirstDatedEventAtLocation(LocationID, SaleDate))
        return false;
    EventID = event.ID;
    return true;
}

std::array<int, 4> TSale::SaleTaxLevelIDs() const
{
    if (EventID != 0 && LocationID != 0) {
        auto q = BoRun(QStringLiteral("TSale.SaleTaxLevelIDs"),
                       BoSql{QStringLiteral("select TaxLevel01, TaxLevel02, TaxLevel03, TaxLevel04 from tblEventLocation"),
                             QStringLiteral("where EventID = ? and LocationID = ?")}
                           .Bind(EventID)
                           .Bind(LocationID));
        if (q && q->IsSuccessful() && !q->Eof())
            return {q->Field(0).AsInteger(), q->Field(1).AsInteger(), q->Field(2).AsInteger(), q->Field(3).AsInteger()};
    }
    const auto location = LocationByID(LocationID);
    return DepartmentSaleTaxLevels(location ? location->DepartmentID : 0);
}

namespace {

// One stored line of the set stock (or media) whose value lies on the right side of the bound.
void LineBound(BoSql& s, const QString& table, const QString& column, const char* op, double bound, const QString& keyColumn,
               int key)
{
    // One where line: the filter joins its lines with "and".
    QString line = QStringLiteral("  ( ID IN (select SaleID from ") + table + QStringLiteral(" where ") + column + QLatin1Char(' ')
                   + QLatin1String(op) + QStringLiteral(" ?");
    if (key != 0)
        line += QStringLiteral(" and ") + keyColumn + QStringLiteral(" = ?");
    BoSql inner{line + QStringLiteral(" ))")};
    inner.Bind(bound);
    if (key != 0)
        inner.Bind(key);
    s.Append(inner);
}

bool Within(double value, double bound, bool from) { return from ? value >= bound : value <= bound; }

} // namespace

const TFilterDeclaration<TfltSale, TSale>& TfltSale::Criteria()
{
    static const auto d = [] {
        using F = TfltSale;
        using T = TSale;
        TFilterDeclaration<F, T> d;
        // The twins read the sale's lines, loading them when the sale has none yet.
        const auto items = [](const T& s) -> TmgrSaleItem& { return const_cast<T&>(s).GetItems(); };
        const auto money = [](const T& s) -> TmgrSaleTransaction& { return const_cast<T&>(s).GetTransactions(); };
        d.IDList("LogicalID", &F::LogicalIDList, [](const T& s) { return s.LogicalID; })
            .Equal("EventID", &F::EventID, [](const T& s) { return s.EventID; })
            .Equal("TillID", &F::TillID, [](const T& s) { return s.TillID; })
            .Equal("ClerkID", &F::ClerkID, [](const T& s) { return s.ClerkID; })
            .Equal("LocationID", &F::LocationID, [](const T& s) { return s.LocationID; })
            .Add({[](const F& f) { return f.ItemsPresence == 1 || f.ItemsPresence == 2; },
                  [](const F& f, BoSql& s) {
                      s.Add(f.ItemsPresence == 1 ? QStringLiteral("  ( ID IN (select SaleID from tblSaleItem ))")
                                                 : QStringLiteral("  ( ID NOT IN (select SaleID from tblSaleItem ))"));
                  },
                  [items](const F& f, const T& s) { return (items(s).GetCount() > 0) == (f.ItemsPresence == 1); }})
            .Add({[](const F& f) { return f.DateFrom.isValid(); },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( SaleDate >= ? )"), f.DateFrom); },
                  [](const F& f, const T& s) { return s.SaleDate >= f.DateFrom; }})
            .Add({[](const F& f) { return f.DateTo.isValid(); },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( SaleDate <= ? )"), f.DateTo); },
                  [](const F& f, const T& s) { return s.SaleDate <= f.DateTo; }})
            .IDList("SaleNumber", &F::SaleNumberList, [](const T& s) { return s.SaleNumber; })
            .Add({[](const F& f) { return f.StockID != 0 || !f.StringData.isEmpty(); },
                  [](const F& f, BoSql& s) {
                      // One condition: the stock and the text must hold on the same item.
                      QString line = QStringLiteral("  ( ID IN (select SaleID from tblSaleItem where 1 = 1");
                      QVariantList values;
                      if (f.StockID != 0) {
                          line += QStringLiteral(" and StockID = ?");
                          values << f.StockID;
                      }
                      if (!f.StringData.isEmpty()) {
                          BoSql like;
                          LikeCondition(like, QStringLiteral("StringData"), f.StringData);
                          line += QStringLiteral(" and ") + like.Text().trimmed();
                          values << like.Values();
                      }
                      BoSql inner{line + QStringLiteral(" ) )")};
                      for (const QVariant& v : values)
                          inner.Bind(v);
                      s.Append(inner);
                  },
                  [items](const F& f, const T& s) {
                      return items(s).Find([&](const TSaleItem& i) {
                          return (f.StockID == 0 || i.StockID == f.StockID)
                              && (f.StringData.isEmpty() || i.StringData.contains(f.StringData, Qt::CaseInsensitive));
                      }) != nullptr;
                  }})
            .Add({[](const F& f) { return f.MediaID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( ID IN (select SaleID from tblSaleTransaction where MediaID = ? ))"), f.MediaID);
                  },
                  [money](const F& f, const T& s) {
                      return money(s).Find([&](const TSaleTransaction& t) { return t.Media->ID == f.MediaID; }) != nullptr;
                  }})
            .Equal("AccountID", &F::AccountID, [](const T& s) { return s.AccountID; })
            .IDList("ID", &F::IDList, [](const T& s) { return s.ID; })
            .Add({[](const F& f) { return !f.CardAuth.isEmpty(); },
                  [](const F& f, BoSql& s) {
                      PaymentLikeCondition(s, SaleTransactionTable, QStringLiteral("SaleID"), QStringLiteral("CardAuth"), f.CardAuth);
                  },
                  [money](const F& f, const T& s) {
                      return money(s).Find([&](const TSaleTransaction& t) {
                          return t.CardAuth.contains(f.CardAuth, Qt::CaseInsensitive);
                      }) != nullptr;
                  }});
        // Quantities compare in selling units.
        for (const bool from : {true, false}) {
            const auto bound = [from](const F& f) { return from ? f.QuantityFrom : f.QuantityTo; };
            d.Add({[bound](const F& f) { return bound(f) != 0; },
                   [bound, from](const F& f, BoSql& s) {
                       s.Add(QStringLiteral("  ( ID IN (select SI.SaleID from tblSaleItem SI left join tblStock S on (S.ID = SI.StockID)"
                                            " where SI.UnitQuantity / ")
                                 + QLatin1String(SellingUnitBaseSQL) + (from ? QStringLiteral(" >= ? ))") : QStringLiteral(" <= ? ))")),
                             bound(f));
                   },
                   [items, bound, from](const F& f, const T& s) {
                       return items(s).Find([&](const TSaleItem& i) { return Within(i.CalculatedAmount(), bound(f), from); }) != nullptr;
                   }});
        }
        // Item totals and unit prices, on a line of the set stock.
        struct ItemRange {
            double F::*Bound;
            bool From;
            const char* Column;
        };
        for (const ItemRange r : {ItemRange{&F::TotalPriceFrom, true, "TotalPrice"}, ItemRange{&F::TotalPriceTo, false, "TotalPrice"},
                                  ItemRange{&F::UnitPriceFrom, true, "UnitPrice"}, ItemRange{&F::UnitPriceTo, false, "UnitPrice"}}) {
            d.Add({[r](const F& f) { return f.*r.Bound != 0; },
                   [r](const F& f, BoSql& s) {
                       LineBound(s, QStringLiteral("tblSaleItem"), QLatin1String(r.Column), r.From ? ">=" : "<=", f.*r.Bound,
                                 QStringLiteral("StockID"), f.StockID);
                   },
                   [items, r](const F& f, const T& s) {
                       return items(s).Find([&](const TSaleItem& i) {
                           const double v = QLatin1String(r.Column) == QLatin1String("TotalPrice") ? i.TotalCents() / 100.0 : i.UnitPrice;
                           return (f.StockID == 0 || i.StockID == f.StockID) && Within(v, f.*r.Bound, r.From);
                       }) != nullptr;
                   }});
        }
        for (const bool from : {true, false}) {
            const auto bound = [from](const F& f) { return from ? f.AmountFrom : f.AmountTo; };
            d.Add({[bound](const F& f) { return bound(f) != 0; },
                   [bound, from](const F& f, BoSql& s) {
                       LineBound(s, QStringLiteral("tblSaleTransaction"), QStringLiteral("Amount"), from ? ">=" : "<=", bound(f),
                                 QStringLiteral("MediaID"), f.MediaID);
                   },
                   [money, bound, from](const F& f, const T& s) {
                       return money(s).Find([&](const TSaleTransaction& t) {
                           return (f.MediaID == 0 || t.Media->ID == f.MediaID) && Within(t.Amount, bound(f), from);
                       }) != nullptr;
                   }});
        }
        d.Add({[](const F& f) { return f.DepartmentID != 0; },
               [](const F& f, BoSql& s) {
                   s.Add(QStringLiteral("  ( LocationID IN (select ID from tblLocation where DepartmentID = ? ))"), f.DepartmentID);
               },
               [](const F& f, const T& s) {
                   const auto location = LocationByID(s.LocationID);
                   return location && location->DepartmentID == f.DepartmentID;
               }});
        d.Add({[](const F& f) { return !f.CardNumber.trimmed().isEmpty(); },
               [](const F& f, BoSql& s) {
                   PaymentLikeCondition(s, SaleTransactionTable, QStringLiteral("SaleID"), QStringLiteral("CardNumber"),
                                        CardNumberSearchText(f.CardNumber));
               },
               [money](const F& f, const T& s) {
                   return money(s).Find([&](const TSaleTransaction& t) { return CardNumberMatches(t.CardNumber, f.CardNumber); })
                          != nullptr;
               }});
        return d;
    }();
    return d;
}

void TfltSale::Clear()
{
    LogicalIDList.clear();
    EventID = TillID = ClerkID = LocationID = ItemsPresence = StockID = MediaID = AccountID = DBQueryLimit = 0;
    DateFrom = DateTo = QDateTime();
    SaleNumberList.clear();
    StringData.clear();
    IDList.clear();
    CardAuth.clear();
    QuantityFrom = QuantityTo = TotalPriceFrom = TotalPriceTo = UnitPriceFrom = UnitPriceTo = AmountFrom = AmountTo = 0;
    DepartmentID = 0;
    CardNumber.clear();
}

void TmgrSale::OrderSQL(BoSql& sql) const
{
    sql.Add(QStringLiteral("order by ID"));
    if (Flt()->DBQueryLimit > 0)
        sql.Add(QStringLiteral("limit ?"), Flt()->DBQueryLimit);
}

void TmgrSale::SortBySaleDate()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        const QDate x = static_cast<const TSale*>(a)->SaleDate.date(), y = static_cast<const TSale*>(b)->SaleDate.date();
        return x < y ? -1 : (y < x ? 1 : 0);
    });
}

bool SaleLogicalIDExists(int id, int logicalID)
{
    return Exists<TSale>(id, QStringLiteral("LogicalID"), logicalID);
}

int SaleIDByTillAndNumber(int tillID, int saleNumber)
{
    const QVariant id = BoScalar(QStringLiteral("Sale by number"),
                                 BoSql{QStringLiteral("select ID from tblSale where TillID = ? and SaleNumber = ?")}
                                     .Bind(tillID)
                                     .Bind(saleNumber),
                                 QStringLiteral("ID"));
    return id.isValid() ? id.toInt() : 0;
}

} // namespace bv
