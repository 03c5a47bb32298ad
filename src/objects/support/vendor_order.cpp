#include "objects/support/vendor_order.h"

#include "core/activity_log.h"
#include "framework/bo_object_db.h"
#include "framework/common_convert.h"
#include "framework/common_math.h"
#include "framework/db_director.h"
#include "objects/sales/media.h"
#include "objects/sales/tax_level.h"
#include "objects/stock/stock_family.h"
#include "objects/venue/till.h"
#include "platform/exception.h"

namespace bv {

QString ReturnVendorEventOrderStateAsChar(TEnumVendorEventOrderState state)
{
    switch (state) {
    case ssPending: return QStringLiteral("P");
    case ssClosed: return QStringLiteral("C");
    }
    return {};
}

TEnumVendorEventOrderState ReturnCharAsVendorEventOrderState(const QString& letter)
{
    return letter.trimmed().toUpper() == QLatin1String("C") ? ssClosed : ssPending;
}

QString TVendorEventOrderStates::GetAsString() const
{
    QStringList letters;
    if (pending_)
        letters << QStringLiteral("'P'");
    if (closed_)
        letters << QStringLiteral("'C'");
    return letters.join(QLatin1Char(','));
}

// ---- The order's row

const TDeclaration<TVendorEventOrder>& TVendorEventOrder::Declaration()
{
    static const auto d = [] {
        using V = TVendorEventOrder;
        TDeclaration<V> d("tblVendorEventOrder");
        d.Text("OrderNumber", &V::OrderNumber, cfUnique)
            .Object("VendorClerkID", &V::VendorClerk, cfEager)
            .Object("EventID", &V::Event, cfEager)
            .Object("LocationID", &V::Location, cfEager)
            .DateTime("DateCreated", &V::DateCreated)
            .Column({QStringLiteral("OrderState"), 0, 'e', [](const V& o) { return QVariant(o.OrderState.GetAsChar()); }, nullptr,
                     [](V& o, const TBASEField& f) {
                         o.OrderState.SetAsChar(f.AsString());
                         o.StateAsRead = o.OrderState.Value;
                     },
                     [](V& o) {
                         o.OrderState.Value = ssPending;
                         o.StateAsRead = ssPending;
                     },
                     [](V& o, const V& s) {
                         o.OrderState.Assign(s.OrderState);
                         o.StateAsRead = s.StateAsRead;
                     }})
            .Boolean("Adjusted", &V::Adjusted)
            .Object("SaleID", &V::Sale, cfEager)
            .Boolean("ActiveTaxLevel1", &V::ActiveTaxLevel1)
            .Boolean("ActiveTaxLevel2", &V::ActiveTaxLevel2)
            .Boolean("ActiveTaxLevel3", &V::ActiveTaxLevel3)
            .Boolean("ActiveTaxLevel4", &V::ActiveTaxLevel4)
            .Integer("LoadPrintIndex", &V::LoadPrintIndex);
        // A dialog finds a vendor's order at an event without its ID.
        d.KeyWhere = [](const V& o, BoSql& sql) {
            if (o.Event->ID != 0 && o.VendorClerk->ID != 0)
                sql.Add(QStringLiteral("  (EventID = ? and VendorClerkID = ?)")).Bind(o.Event->ID).Bind(o.VendorClerk->ID);
        };
        const auto order = [](auto& x, V& o) { x.Order = &o; };
        d.List(&V::Items, {.Link = [](TmgrVendorEventOrderItem& l, V& o) { l.Flt()->Order = &o; },
                           .LinkItem = order, .Assign = CopyItems<V, TmgrVendorEventOrderItem>})
            .List(&V::Transactions, {.Link = [](TmgrVendorEventOrderTransaction& l, V& o) { l.Flt()->Order = &o; },
                                     .LinkItem = order, .Assign = CopyItems<V, TmgrVendorEventOrderTransaction>});
        return d;
    }();
    return d;
}

QString TVendorEventOrder::DisplayString() const
{
    return (OrderNumber.isEmpty() ? QString() : OrderNumber + QStringLiteral(" - ")) + VendorClerk->Clerk->FullName;
}

void TVendorEventOrder::Clear()
{
    TDeclaredObject::Clear();
    PrintLoads = false;
    if (Items)
        Items->Clear();
    if (Transactions)
        Transactions->Clear();
}

void TVendorEventOrder::SetRemoved()
{
    TDeclaredObject::SetRemoved();
    ActivateSubjects(true, false);
    SetSubjectsRemoved();
}

void TVendorEventOrder::Assign(const TBASEObject* source)
{
    TDeclaredObject::Assign(source);
    if (auto* o = dynamic_cast<const TVendorEventOrder*>(source); o && o != this)
        PrintLoads = o->PrintLoads;
}

// ---- Subjects

TmgrVendorEventOrderItem& TVendorEventOrder::GetItems()
{
    ActivateSubjects(true, false);
    return *Items;
}

TmgrVendorEventOrderTransaction& TVendorEventOrder::GetTransactions()
{
    ActivateSubjects(true, false);
    return *Transactions;
}

// ---- Numbers

bool VendorEventOrderNumberExists(int id, const QString& number)
{
    return Exists<TVendorEventOrder>(id, QStringLiteral("OrderNumber"), number);
}

QString VendorEventOrderLastOrderNumber()
{
    return BoScalar(QStringLiteral("VendorEventOrderLastOrderNumber"),
                    BoSql{QStringLiteral("select OrderNumber from tblVendorEventOrder where ID in ("),
                          QStringLiteral("select max(ID) from tblVendorEventOrder where datecreated in ("),
                          QStringLiteral("select max(datecreated) from tblVendorEventOrder ) )")},
                    QStringLiteral("OrderNumber"))
        .toString();
}

void TVendorEventOrder::GenerateUniqueOrderNumber()
{
    QString last = VendorEventOrderLastOrderNumber();
    if (last.isEmpty())
        last = QStringLiteral("0");
    // The last order made need not hold the highest number: step on until a number is free.
    QString next = TCommonConvert::AlphaNumericIncrement(last);
    for (int tries = 0; tries < 100000 && VendorEventOrderNumberExists(ID, next); ++tries)
        next = TCommonConvert::AlphaNumericIncrement(next);
    OrderNumber = generatedNumber_ = next;
}

// ---- Money

double TVendorEventOrder::CalculatedBalance()
{
    return TCommonMath::RoundDecimal(CalculatedItemsTotalPrice() - CalculatedTotalTransactions(), 2);
}

double TVendorEventOrder::CalculatedTaxExclusive()
{
    return TCommonMath::RoundDecimal(GetItems().CalculatedTotalTaxExclusive(), 2);
}

double TVendorEventOrder::CalculatedTaxInclusive()
{
    return TCommonMath::RoundDecimal(GetItems().CalculatedTotalTaxInclusive(), 2);
}

TVendorTaxContext TVendorEventOrder::TaxContext()
{
    TVendorTaxContext context;
    for (int n = 1; n <= 4; ++n)
        context.ActiveLevels[n - 1] = ActiveTaxLevel(n);
    if (Event->ID != 0) {
        Event->Load();
        if (!Event->IsStatePending())
            context.EventID = Event->ID;
    }
    if (Location->ID != 0)
        Location->Load();
    context.PriceLevelID = Location->DefaultPriceLevelID;
    if (context.EventID == 0) {
        for (int n = 1; n <= 4; ++n) {
            if (!context.ActiveLevels[n - 1])
                continue;
            auto level = std::make_shared<TTaxLevel>();
            level->ID = n;
            level->Load();
            if (level->DB()->IsLoaded())
                context.Levels[n - 1] = level;
        }
    }
    return context;
}

void TVendorEventOrder::ReconcileTax()
{
    GetItems().ReconcileTax(TaxContext());
    SetChanged();
}

void TVendorEventOrder::ReconcileActiveTaxLevels()
{
    for (int n = 1; n <= 4; ++n) {
        TTaxLevel level;
        level.ID = n;
        level.Load();
        ActiveTaxLevel(n) = level.DB()->IsLoaded() && level.Active;
    }
}

void TVendorEventOrder::CalculateOriginalTotal()
{
    ReconcileTax();
    OriginalTotal = CalculatedBalance();
}

void TVendorEventOrder::AdjustClerkBalance()
{
    if (VendorClerk->ID == 0)
        return;
    // Moved in the row itself, so that two orders of one vendor saved at once both count.
    const double change = OriginalTotal - CalculatedBalance();
    BoExecute(QStringLiteral("TVendorEventOrder.AdjustClerkBalance"),
              BoSql{QStringLiteral("update tblVendorClerk set TotalBalance = TotalBalance + ? where ID = ?")}.Bind(change).Bind(
                  VendorClerk->ID));
    VendorClerk->TotalBalance += change;
}

double TVendorEventOrder::GetSingleTransactionAmount()
{
    return GetTransactions().GetCount() > 0 ? Transactions->GetItem(0)->Amount : 0;
}

void TVendorEventOrder::SetSingleTransactionAmount(double amount)
{
    TmgrVendorEventOrderTransaction& list = GetTransactions();
    TVendorEventOrderTransaction* first = nullptr;
    if (list.GetCount() > 0) {
        first = list.GetItem(0);
        first->SetUnRemoved();
    } else {
        first = list.Add();
        first->DateCreated = QDateTime::currentDateTime();
    }
    first->Amount = amount;
    first->SetChanged();
    for (int i = 1; i < list.GetCount(); ++i)
        list.GetItem(i)->SetRemoved();
    list.SetChanged();
}

void TVendorEventOrder::AssignBlankOrderItems(TVendorEventOrder* other)
{
    if (!other || GetItems().GetCount() > 0)
        return;
    TmgrVendorEventOrderItem& source = other->GetItems();
    for (int i = 0; i < source.GetCount(); ++i) {
        TVendorEventOrderItem* item = Items->Add();
        item->AssignNew(source.GetItem(i));
        item->Order = this;
        if (item->Issued.Amount == 0)
            item->SetRemoved();
        item->Issued.Amount = 0;
        item->Returned.Amount = 0;
    }
}

// ---- Closing

namespace {

// The media of that number; a media not stored is held by its number alone.
void AssignMedia(TSaleTransaction& line, int logicalID)
{
    TmgrMedia media;
    if (TMedia* found = media.ObjectByLogicalID(logicalID))
        line.Media->Assign(found);
    else
        line.Media->LogicalID = logicalID;
}

bool WriteFailed(const TBASEObject& o) { return o.DB()->PersistentState() == psLoadErr; }

template <class M>
bool AnyWriteFailed(const M& list)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (WriteFailed(*list.GetItem(i)))
            return true;
    return false;
}

} // namespace

void TVendorEventOrder::PerformAdjustments()
{
    ReconcileTax();
    Sale->ActivateSubjects(true, false);
    Sale->Clear();
    Sale->SetChanged();
    Sale->SaleNumber = IntegerOrZero(OrderNumber);
    Sale->SaleDate = QDateTime::currentDateTime();
    Sale->EventID = Event->ID;
    Sale->LocationID = Location->ID;
    Sale->ClerkID = VendorClerk->Clerk->ID;
    TTill till;
    till.LogicalID = 4;
    till.LoadByKey = true;
    till.Load();
    Sale->TillID = till.DB()->IsLoaded() ? till.ID : 0;

    TmgrVendorEventOrderItem& items = GetItems();
    for (int i = 0; i < items.GetCount(); ++i) {
        TVendorEventOrderItem* item = items.GetItem(i);
        const double quantity = item->CalculatedLineQuantity();
        if (item->IsRemoved() || quantity == 0)
            continue;
        TSaleItem* line = Sale->GetItems().Add();
        line->StockID = item->Issued.Stock->ID;
        line->UnitQuantity = quantity;
        line->ClerkID = VendorClerk->Clerk->ID;
        line->PriceLevelID = Location->DefaultPriceLevelID;
        line->UnitPrice = item->Issued.AltPrice;
        line->Adjusted = false;
        line->SetChanged();
    }
    auto addMoney = [&](int media, double amount) {
        TSaleTransaction* line = Sale->GetTransactions().Add();
        AssignMedia(*line, media);
        line->Amount = amount;
        line->Adjusted = false;
    };
    addMoney(1, CalculatedItemsTotalPrice());
    if (const double inclusive = CalculatedTaxInclusive(); inclusive != 0)
        addMoney(65496, -inclusive);
    if (const double exclusive = CalculatedTaxExclusive(); exclusive != 0)
        addMoney(65488, -exclusive);

    Sale->SetNew();
    Sale->GetItems().SetChanged();
    Sale->GetTransactions().SetChanged();
    Sale->Save();
    if (Sale->ID == 0 || WriteFailed(*Sale) || AnyWriteFailed(*Sale->Items) || AnyWriteFailed(*Sale->Transactions))
        throw Exception(QStringLiteral("The sale of vendor order %1 could not be stored.").arg(OrderNumber));
    Adjusted = true;
    SetChanged();
}

bool TVendorEventOrder::WriteOrder()
{
    for (int tries = 0;; ++tries) {
        const bool newRow = DB()->IsNew() && !IsRemoved();
        const bool renumber = newRow && OrderNumber == generatedNumber_ && tries < 10;
        if (!IsRemoved() && VendorEventOrderNumberExists(ID, OrderNumber)) {
            if (renumber) {
                GenerateUniqueOrderNumber();
                continue;
            }
            LogActivity(QStringLiteral("Vendor order %1 not saved: another order has that number.").arg(OrderNumber),
                        {.ReplaceLast = true, .Show = true});
            return false;
        }
        const int id = ID;
        TDeclaredObject::Save();
        if (!WriteFailed(*this) && !(Items && (AnyWriteFailed(*Items) || AnyWriteFailed(*Transactions))))
            return true;
        // Another order may have taken the number between the check and the insert (outside a
        // transaction, where the failed insert spoils nothing else).
        if (renumber && WriteFailed(*this) && !BoDirector()->InTransaction() && VendorEventOrderNumberExists(0, OrderNumber)) {
            ID = id;
            SetNew();
            GenerateUniqueOrderNumber();
            continue;
        }
        LogActivity(QStringLiteral("Vendor order %1 not saved.").arg(OrderNumber), {.ReplaceLast = true, .Show = true});
        return false;
    }
}

bool TVendorEventOrder::Save()
{
    if (!IsRemoved() && ID == 0 && OrderNumber.trimmed().isEmpty())
        GenerateUniqueOrderNumber();
    if (OrderState.Value != ssClosed || Adjusted || IsRemoved())
        return WriteOrder();
    return SaveClosing();
}

bool TVendorEventOrder::SaveClosing()
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return false;
    const bool own = !director->InTransaction();
    if (own && !director->BeginTransaction()) {
        LogActivity(QStringLiteral("Vendor order %1 not closed: no transaction could be begun.").arg(OrderNumber),
                    {.ReplaceLast = true, .Show = true});
        return false;
    }
    // What the rolled-back writes gave out is taken back, so the next save writes it all again.
    struct Was {
        TBASEObject* object;
        int id;
        bool stored, removed;
    };
    std::vector<Was> was{{this, ID, !DB()->IsNew(), IsRemoved()}};
    ActivateSubjects(true, false);
    for (int i = 0; i < Items->GetCount(); ++i)
        was.push_back({Items->GetItem(i), Items->GetItem(i)->ID, !Items->GetItem(i)->DB()->IsNew(), Items->GetItem(i)->IsRemoved()});
    for (int i = 0; i < Transactions->GetCount(); ++i)
        was.push_back({Transactions->GetItem(i), Transactions->GetItem(i)->ID, !Transactions->GetItem(i)->DB()->IsNew(),
                       Transactions->GetItem(i)->IsRemoved()});
    try {
        PerformAdjustments();
        if (!WriteOrder())
            throw Exception(QStringLiteral("the order's rows could not be written"));
        // An update that fails is only reported; the row itself says whether the close is in.
        const QVariant posted = BoScalar(QStringLiteral("TVendorEventOrder.Close"),
                                         BoSql{QStringLiteral("select SaleID from tblVendorEventOrder where ID = ? and Adjusted = 'Y'")}
                                             .Bind(ID),
                                         QStringLiteral("SaleID"));
        if (posted.toInt() != Sale->ID)
            throw Exception(QStringLiteral("the order's row does not hold its sale"));
        if (own && !director->Commit())
            throw Exception(QStringLiteral("the transaction could not be committed"));
    } catch (const std::exception& e) {
        if (own)
            director->Rollback();
        Adjusted = false;
        Sale->Clear();
        for (const Was& w : was) {
            w.object->ID = w.id;
            if (!w.stored) {
                w.object->SetNew();
            } else {
                w.object->DB()->SetLoaded();
                w.object->SetChanged();
            }
            if (w.removed)
                w.object->SetRemoved();
        }
        Items->SetChanged();
        Transactions->SetChanged();
        LogActivity(QStringLiteral("Vendor order %1 not closed: %2").arg(OrderNumber, QString::fromUtf8(e.what())),
                    {.ReplaceLast = true, .Show = true});
        return false;
    }
    StateAsRead = OrderState.Value;
    return true;
}

// ---- The filter and the list

void TfltVendorEventOrder::Clear()
{
    IDList.clear();
    VendorClerkID = 0;
    BadgeNumber.clear();
    EventID = 0;
    LocationID = 0;
    DateFrom = DateTo = QDateTime();
    OrderStates.Clear();
    OrderNumber.clear();
}

namespace {
// Dates of 1 day or less after 30 Dec 1899 (and none) are not bounds.
bool IsDateBound(const QDateTime& d) { return d.isValid() && d > QDateTime(QDate(1899, 12, 31), QTime(0, 0)); }

bool OrderHasFamilyMember(const TVendorEventOrder& order, int familyID)
{
    auto& o = const_cast<TVendorEventOrder&>(order);
    TmgrStockFamilyItem members;
    members.Flt()->FamilyID = familyID;
    members.Load();
    TmgrVendorEventOrderItem& items = o.GetItems();
    for (int i = 0; i < items.GetCount(); ++i)
        if (members.ObjectByStockID(items.GetItem(i)->Issued.Stock->ID))
            return true;
    return false;
}
} // namespace

const TFilterDeclaration<TfltVendorEventOrder, TVendorEventOrder>& TfltVendorEventOrder::Criteria()
{
    using F = TfltVendorEventOrder;
    using V = TVendorEventOrder;
    static const auto d = [] {
        TFilterDeclaration<F, V> d;
        d.Add({[](const F& f) { return !f.IDList.trimmed().isEmpty(); },
               [](const F& f, BoSql& s) { NotInIDListCondition(s, QStringLiteral("ID"), f.IDList); },
               [](const F& f, const V& o) { return !IDInIDList(o.ID, f.IDList); }})
            .Equal("VendorClerkID", &F::VendorClerkID, [](const V& o) { return o.VendorClerk->ID; })
            .Add({[](const F& f) { return !f.BadgeNumber.isEmpty(); },
                  [](const F& f, BoSql& s) {
                      BoSql like;
                      LikeCondition(like, QStringLiteral("BadgeNumber"), f.BadgeNumber);
                      s.Add(QStringLiteral("  ( VendorClerkID in ( select ID from tblVendorClerk where") + like.Lines().first()
                                + QStringLiteral(" ) ) "),
                            like.Values().first());
                  },
                  [](const F& f, const V& o) { return o.VendorClerk->BadgeNumber.contains(f.BadgeNumber, Qt::CaseInsensitive); }})
            .Equal("EventID", &F::EventID, [](const V& o) { return o.Event->ID; })
            .Equal("LocationID", &F::LocationID, [](const V& o) { return o.Location->ID; })
            .Add({[](const F& f) { return f.FamilyID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( ID in ( select VendorEventOrderID from tblVendorEventOrderItem     where StockID in (")
                                + QStringLiteral("       select StockID from tblStockFamilyItem where FamilyID = ? ) ) ) "),
                            f.FamilyID);
                  },
                  [](const F& f, const V& o) { return OrderHasFamilyMember(o, f.FamilyID); }})
            .Add({[](const F& f) { return IsDateBound(f.DateFrom); },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( DateCreated >= ? ) "), f.DateFrom); },
                  [](const F& f, const V& o) { return o.DateCreated >= f.DateFrom; }})
            // No upper date admits every order, in memory as in SQL.
            .Add({[](const F& f) { return IsDateBound(f.DateTo); },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( DateCreated < ? ) "), f.DateTo); },
                  [](const F& f, const V& o) { return o.DateCreated.isValid() && o.DateCreated < f.DateTo; }})
            .Add({[](const F& f) { return !f.OrderStates.IsEmpty(); },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( OrderState in (") + f.OrderStates.GetAsString() + QStringLiteral(") ) ")); },
                  [](const F& f, const V& o) { return f.OrderStates.Contains(o.OrderState.Value); }})
            .Like("OrderNumber", &F::OrderNumber, [](const V& o) { return o.OrderNumber; });
        return d;
    }();
    return d;
}

void TmgrVendorEventOrder::AssignCompact(TmgrVendorEventOrder& other)
{
    Clear();
    for (int i = 0; i < other.GetCount(); ++i) {
        TVendorEventOrder* source = other.GetItem(i);
        if (source->IsRemoved())
            continue;
        TVendorEventOrder* copy = Add();
        copy->Assign(source);
        TmgrVendorEventOrderItem& from = source->GetItems();
        TmgrVendorEventOrderItem& to = copy->GetItems();
        to.Clear();
        for (int k = 0; k < from.GetCount(); ++k)
            if (from.GetItem(k)->IsNotRemoved())
                to.Add()->Assign(from.GetItem(k));
    }
}

void TmgrVendorEventOrder::SortByDateCreated()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        const QDateTime& x = static_cast<const TVendorEventOrder*>(a)->DateCreated;
        const QDateTime& y = static_cast<const TVendorEventOrder*>(b)->DateCreated;
        return x < y ? -1 : (y < x ? 1 : 0);
    });
}

} // namespace bv
