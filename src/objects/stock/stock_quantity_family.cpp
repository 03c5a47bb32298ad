#include "objects/stock/stock_quantity_family.h"

#include "framework/common_math.h"
#include "objects/sales/suite_order_dynamic.h"
#include "objects/stock/stock_family.h"
#include "platform/service_registry.h"

#include <algorithm>

namespace bv {

// ---- Items

const TDeclaration<TStockQuantityFamilyItem>& TStockQuantityFamilyItem::Declaration()
{
    using T = TStockQuantityFamilyItem;
    static const auto d = [] {
        TDeclaration<T> d("tblStockQuantityFamilyItem");
        DeclareOwnerColumn(d);
        d.Column({QStringLiteral("StockID"), 0, 'i', [](const T& o) { return QVariant(o.Quantity.Stock->ID); }, nullptr,
                  [](T& o, const TBASEField& f) {
                      o.Quantity.Stock->Clear();
                      o.Quantity.Stock->ID = f.AsInteger();
                      if (o.Quantity.Stock->ID != 0)
                          o.Quantity.Stock->Load();
                  },
                  [](T& o) {
                      o.Quantity.Stock->Clear();
                      o.Quantity.Clear();
                  },
                  [](T& o, const T& s) { o.Quantity.Assign(s.Quantity); }})
            .Column({QStringLiteral("Amount"), 0, 'r', [](const T& o) { return QVariant(o.Quantity.Amount); },
                     [](const T& o) { return QVariant(TCommonMath::RoundDecimal(o.Quantity.Amount, 2)); },
                     [](T& o, const TBASEField& f) { o.Quantity.Amount = f.AsFloat(); }, [](T&) {}, [](T&, const T&) {}});
        return d;
    }();
    return d;
}

TStockQuantityFamilyItem* TmgrStockQuantityFamilyItem::ObjectByStockID(int stockID)
{
    if (stockID < 0)
        return nullptr;
    // A family not stored yet has nothing to read; reading would drop the items in hand.
    if (Owner && Owner->ID != 0)
        Load();
    return Holding(stockID);
}

void TmgrStockQuantityFamilyItem::ImportStockQuantityFamilyItemAmounts(const TmgrStockQuantityFamilyItem* other)
{
    if (!other)
        return;
    for (int i = 0; i < other->GetCount(); ++i) {
        const TStockQuantityFamilyItem* theirs = other->GetItem(i);
        TStockQuantityFamilyItem* own = Holding(theirs->Quantity.Stock->ID);
        if (!own || own->IsRemoved())
            continue;
        own->Quantity.Amount = theirs->Quantity.Amount;
        own->SetChanged();
        SetChanged();
    }
}

// ---- The family

const TDeclaration<TStockQuantityFamily>& TStockQuantityFamily::Declaration()
{
    using T = TStockQuantityFamily;
    static const auto d = [] {
        TDeclaration<T> d("tblStockQuantityFamily");
        d.Text("Description", &T::Description, cfUnique)
            .Text("Comments", &T::Comments)
            .Integer("OrganizationID", &T::OrganizationID)
            .Text("ItemDescriptions", &T::ItemDescriptions)
            .Real("TipAmount", &T::TipAmount);
        d.Columns.back().Write = [](const T& o) { return QVariant(TCommonMath::RoundDecimal(o.TipAmount, 2)); };
        d.List(&TStockQuantityFamily::Items, {.New = TListNew::Both});
        return d;
    }();
    return d;
}

void TStockQuantityFamily::Clear()
{
    TDeclaredObject::Clear();
    if (Items)
        Items->Clear();
}

bool TStockQuantityFamily::Save()
{
    if (Items)
        ItemDescriptions = StockNames(5);
    return SaveTogether([this] { return TDeclaredObject::Save(); });
}

void TStockQuantityFamily::SetRemoved()
{
    if (ID != 0)
        ActivateSubjects(true, false);
    TDeclaredObject::SetRemoved();
}

TmgrStockQuantityFamilyItem& TStockQuantityFamily::List()
{
    ActivateSubjects(true, false);
    return *Items;
}

TStockQuantityFamilyItem* TStockQuantityFamily::StockItem(int n)
{
    TmgrStockQuantityFamilyItem& items = List();
    return n >= 1 && n <= items.GetCount() ? items.GetItem(n - 1) : nullptr;
}

TStock* TStockQuantityFamily::Stock(int n)
{
    TStockQuantityFamilyItem* item = StockItem(n);
    return item ? item->Quantity.Stock.get() : nullptr;
}

QString TStockQuantityFamily::StockName(int n)
{
    TStock* stock = Stock(n);
    return stock ? stock->Description : QString();
}

QString TStockQuantityFamily::StockNames(int count)
{
    TmgrStockQuantityFamilyItem& items = List();
    return MemberNames(
        items.GetCount(), count, [&](int i) { return items.GetItem(i)->IsRemoved(); },
        [&](int i) { return items.GetItem(i)->Quantity.Stock->Description; });
}

void TStockQuantityFamily::StripNonSuppliedItems()
{
    TmgrStockQuantityFamilyItem& items = List();
    for (int i = 0; i < items.GetCount(); ++i)
        if (!items.GetItem(i)->Quantity.Stock->IsSupplied())
            items.GetItem(i)->SetRemoved();
    items.StripRemoved();
}

bool TStockQuantityFamily::HasStock(int stockID) { return List().Holding(stockID) != nullptr; }

namespace {

// A copy of the family whose items are read from the table when its list was not loaded.
std::unique_ptr<TStockQuantityFamily> ItemsOf(TStockQuantityFamily& family)
{
    auto copy = std::make_unique<TStockQuantityFamily>();
    copy->Assign(&family);
    copy->ActivateSubjects(true, false);
    if (family.Items && family.SubjectState() >= sbActivated)
        copy->Items->Assign(family.Items.get());
    return copy;
}

void AppendCopy(TmgrStockQuantityFamilyItem& to, const TStockQuantityFamilyItem& item)
{
    TStockQuantityFamilyItem* added = to.Add();
    added->AssignNew(&item);
    added->Owner = to.Owner;
}

} // namespace

bool TStockQuantityFamily::ImportFamily(TStockQuantityFamily* other)
{
    if (!other)
        return false;
    TmgrStockQuantityFamilyItem& items = List();
    auto scratch = ItemsOf(*other);
    for (int i = 0; i < scratch->Items->GetCount(); ++i)
        AppendCopy(items, *scratch->Items->GetItem(i));
    return true;
}

bool TStockQuantityFamily::ImportInclusiveFamily(TStockQuantityFamily* other)
{
    if (!other)
        return false;
    TmgrStockQuantityFamilyItem& items = List();
    auto scratch = ItemsOf(*other);
    for (int i = 0; i < items.GetCount(); ++i)
        if (!scratch->Items->Holding(items.GetItem(i)->Quantity.Stock->ID))
            items.GetItem(i)->SetRemoved();
    items.StripRemoved();
    return true;
}

bool TStockQuantityFamily::ImportInclusiveFamilies(const QList<TStockQuantityFamily*>* families)
{
    if (!families || families->isEmpty())
        return false;
    TmgrStockQuantityFamilyItem& items = List();
    std::vector<std::unique_ptr<TStockQuantityFamily>> scratch;
    for (TStockQuantityFamily* f : *families)
        scratch.push_back(ItemsOf(*f));
    const TmgrStockQuantityFamilyItem& first = *scratch.front()->Items;
    for (int i = 0; i < first.GetCount(); ++i) {
        const int stockID = first.GetItem(i)->Quantity.Stock->ID;
        if (std::all_of(scratch.begin() + 1, scratch.end(), [&](const auto& f) { return f->Items->Holding(stockID) != nullptr; }))
            AppendCopy(items, *first.GetItem(i));
    }
    return true;
}

// ---- Filter and unit functions

const TFilterDeclaration<TfltStockQuantityFamily, TStockQuantityFamily>& TfltStockQuantityFamily::Criteria()
{
    using F = TfltStockQuantityFamily;
    using T = TStockQuantityFamily;
    static const auto d = [] {
        TFilterDeclaration<F, T> d;
        d.Equal("OrganizationID", &F::OrganizationID, [](const T& f) { return f.OrganizationID; })
            .IDList("ID", &F::IDs, [](const T& f) { return f.ID; });
        return d;
    }();
    return d;
}

bool StockQuantityFamilyNameExists(int id, const QString& description)
{
    return Exists<TStockQuantityFamily>(id, QStringLiteral("Description"), description);
}

namespace {

class TSuiteOrderQuantityFamilies final : public ISuiteOrderFamilies {
public:
    bool ReadFamily(int familyID, std::vector<TSuiteFamilyLine>& lines, double& tipAmount) override
    {
        if (familyID == 0)
            return false;
        TStockQuantityFamily family;
        family.ID = familyID;
        family.Load();
        if (!family.DB()->IsLoaded())
            return false;
        family.ActivateSubjects(true, false);
        for (int i = 0; i < family.Items->GetCount(); ++i) {
            const TStockQuantity& q = family.Items->GetItem(i)->Quantity;
            if (q.Stock->ID != 0)
                lines.push_back({q.Stock->ID, q.GetAmountAsSellingUnit()});
        }
        tipAmount = family.TipAmount;
        return true;
    }
};

} // namespace

void InstallSuiteOrderFamilies()
{
    static TSuiteOrderQuantityFamilies families;
    Services().Provide<ISuiteOrderFamilies>(&families);
}

} // namespace bv
