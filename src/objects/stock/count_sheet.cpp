// The count-sheet procedures:
// qm_tblStockTakeLocationItem_Load(counted location, family only 'Y'/'N'): the sheet's lines in
//   line order with the item's code, description, category, group, PLU, chargeable mark, the
//   counts, the names and base units of its units and its costs now; with 'Y' only the items of
//   the location's stock family.
// qm_tblStockTakeLocationItem_Save_Base/_Transfer/_Stock/_Purchase(line, value, posted 'Y'/'N'):
//   one count entry and its posted mark, and the line's stored total again.

#include "objects/stock/count_sheet.h"

#include "core/activity_log.h"
#include "framework/bo_sql.h"
#include "framework/common_math.h"
#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "objects/sales/clerk.h"
#include "platform/exception.h"

namespace bv {

namespace {

struct TEntryColumn {
    const char* procedure;
    const char* quantity;
    const char* posted;
};

const TEntryColumn kEntries[] = {
    {"qm_tblStockTakeLocationItem_Save_Base", "CountBaseUnitQuantity", "CountBaseUnitQuantityPosted"},
    {"qm_tblStockTakeLocationItem_Save_Transfer", "CountTransferUnitQuantity", "CountTransferUnitQuantityPosted"},
    {"qm_tblStockTakeLocationItem_Save_Stock", "CountStockUnitQuantity", "CountStockUnitQuantityPosted"},
    {"qm_tblStockTakeLocationItem_Save_Purchase", "CountPurchaseUnitQuantity", "CountPurchaseUnitQuantityPosted"},
};

QString UnitText(const TStock& s, TEnumStockUnitType unit)
{
    switch (unit) {
    case suTransfer: return s.TransferUnitDisplayString(false);
    case suStock: return s.StockUnitDisplayString(false);
    case suPurchase: return s.SupplyUnitDescription(false);
    case suSelling: return s.SellingUnitDisplayString(false);
    case suDefault: return s.ResolveUnitType(suDefault) == suDefault ? s.BaseUnitDisplayStringSingular()
                                                                     : UnitText(s, s.ResolveUnitType(suDefault));
    default: return s.BaseUnitDisplayStringSingular();
    }
}

QVariant LoadSheet(TDatabaseDirector& d, const QVariantList& a)
{
    const char* label = "qm_tblStockTakeLocationItem_Load";
    BoSql sql;
    sql.Add(QStringLiteral("select I.ID, I.StockID, I.BaseUnitQuantity,"))
        .Add(QStringLiteral("  I.CountBaseUnitQuantity, I.CountBaseUnitQuantityPosted, I.CountTransferUnitQuantity,"))
        .Add(QStringLiteral("  I.CountTransferUnitQuantityPosted, I.CountStockUnitQuantity, I.CountStockUnitQuantityPosted,"))
        .Add(QStringLiteral("  I.CountPurchaseUnitQuantity, I.CountPurchaseUnitQuantityPosted"))
        .Add(QStringLiteral("from tblStockTakeLocationItem I"))
        .Add(QStringLiteral("where I.StockTakeLocationID = ?"), a[0].toInt());
    if (a[1].toString().trimmed().toUpper() == QLatin1String("Y"))
        sql.Add(QStringLiteral("  and I.StockID in ( select F.StockID from tblStockFamilyItem F, tblStockTakeLocation SL, tblLocation L"))
            .Add(QStringLiteral("    where SL.ID = I.StockTakeLocationID and L.ID = SL.LocationID and F.FamilyID = L.StockFamilyID )"));
    sql.Add(QStringLiteral("order by I.ID"));
    auto q = BoExecuteOn(d, QLatin1String(label), sql);
    std::vector<TStockTakeLocationItem_SP_Obj> rows;
    QHash<int, QStringList> names; // item -> category, group
    for (q->First(); !q->Eof(); q->Next()) {
        TStockTakeLocationItem_SP_Obj r;
        auto f = [&](const char* name) { return q->FieldByName(QLatin1String(name)); };
        r.ID = f("ID").AsInteger();
        r.StockID = f("StockID").AsInteger();
        r.QOH = f("BaseUnitQuantity").AsFloat();
        r.CountBaseQuantity = f("CountBaseUnitQuantity").AsFloat();
        r.CountBaseQuantityPosted = f("CountBaseUnitQuantityPosted").AsBoolean();
        r.CountTransferQuantity = f("CountTransferUnitQuantity").AsFloat();
        r.CountTransferQuantityPosted = f("CountTransferUnitQuantityPosted").AsBoolean();
        r.CountStockQuantity = f("CountStockUnitQuantity").AsFloat();
        r.CountStockQuantityPosted = f("CountStockUnitQuantityPosted").AsBoolean();
        r.CountPurchaseQuantity = f("CountPurchaseUnitQuantity").AsFloat();
        r.CountPurchaseQuantityPosted = f("CountPurchaseUnitQuantityPosted").AsBoolean();
        rows.push_back(r);
    }
    for (auto& r : rows) {
        TStock s;
        s.ID = r.StockID;
        if (r.StockID != 0)
            s.Load();
        r.StockCode = s.Code;
        r.StockDesc = s.Description;
        r.PLU = s.PLU;
        r.IsChargeable = s.ChargeableItemID != 0 || s.ChargeableParentID != 0;
        r.BaseDescription = UnitText(s, suBase);
        r.TransferDescription = UnitText(s, suTransfer);
        r.ReceivingDescription = UnitText(s, suStock);
        r.PurchaseDescription = UnitText(s, suPurchase);
        r.DefaultDescription = UnitText(s, suDefault);
        r.SellingDescription = UnitText(s, suSelling);
        r.TransferQty = s.GetTransferUnitBaseQty();
        r.ReceivingQty = s.GetStockUnitBaseQty();
        r.PurchaseQty = s.GetSupplyUnitBaseQty();
        r.DefaultQty = s.UnitBaseQty(suDefault);
        r.SellingQty = s.GetSellingUnitBaseQty();
        r.BaseUnitAverageCost = s.BaseUnitAverageCost;
        r.BaseUnitCurrentCost = s.BaseUnitCurrentCost;
        if (!names.contains(r.StockID)) {
            BoSql n{QStringLiteral("select C.Description as CategoryText, G.Description as GroupText"),
                    QStringLiteral("from tblStock S join tblCategory C on C.ID = S.CategoryID left join tblGroup G on G.ID = C.GroupID"),
                    QStringLiteral("where S.ID = ?")};
            n.Bind(r.StockID);
            QStringList texts{{}, {}};
            if (auto c = BoRunOn(d, QLatin1String(label), n); c && c->IsSuccessful() && !c->IsEmpty())
                texts = {c->FieldByName(QStringLiteral("CategoryText")).AsString(), c->FieldByName(QStringLiteral("GroupText")).AsString()};
            names.insert(r.StockID, texts);
        }
        r.CategoryDesc = names[r.StockID][0];
        r.GroupDesc = names[r.StockID][1];
    }
    return QVariant::fromValue(rows);
}

QVariant SaveEntry(TDatabaseDirector& d, const TEntryColumn& e, const QVariantList& a)
{
    const int line = a[0].toInt();
    BoSql sql{QStringLiteral("update tblStockTakeLocationItem set ") + QLatin1String(e.quantity) + QStringLiteral(" = ?, ")
              + QLatin1String(e.posted) + QStringLiteral(" = ? where ID = ?")};
    sql.Bind(a[1].toDouble()).Bind(a[2].toString().trimmed().toUpper() == QLatin1String("Y") ? "Y" : "N").Bind(line);
    const int changed = BoExecuteOn(d, QLatin1String(e.procedure), sql)->GetRowsAffected();
    // The stored total follows the entries, as a save of the line would leave it.
    TStockTakeLocationItem item;
    item.ID = line;
    item.Load();
    if (item.DB()->IsLoaded()) {
        BoExecuteOn(d, QLatin1String(e.procedure),
                    BoSql{QStringLiteral("update tblStockTakeLocationItem set CountTotalBaseUnitQuantity = ? where ID = ?")}
                        .Bind(item.TotalCountAsBaseUnit())
                        .Bind(line));
    }
    return changed;
}

IStockTakeReports* g_reports = nullptr;

} // namespace

void RegisterCountSheetProcedures()
{
    TProcedureRegistry& r = Procedures();
    r.Register(QStringLiteral("qm_tblStockTakeLocationItem_Load"), 2, LoadSheet);
    for (const TEntryColumn& e : kEntries)
        r.Register(QLatin1String(e.procedure), 3,
                   [&e](TDatabaseDirector& d, const QVariantList& a) { return SaveEntry(d, e, a); });
}

// ---- Lines

bool TStockTakeLocationItem_SP_Obj::UpdateValues(int entry, bool posted, double value)
{
    if (entry < 1 || entry > 4) {
        LogActivity(QStringLiteral("TStockTakeLocationItem_SP_Obj.UpdateAdjustmentQty: entry %1 is not a count entry").arg(entry));
        return false;
    }
    double* quantities[] = {&CountBaseQuantity, &CountTransferQuantity, &CountStockQuantity, &CountPurchaseQuantity};
    bool* marks[] = {&CountBaseQuantityPosted, &CountTransferQuantityPosted, &CountStockQuantityPosted, &CountPurchaseQuantityPosted};
    *quantities[entry - 1] = value;
    *marks[entry - 1] = posted;
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return false;
    try {
        Procedures().Call(*director, QLatin1String(kEntries[entry - 1].procedure),
                          {ID, value, posted ? QStringLiteral("Y") : QStringLiteral("N")});
    } catch (const Exception&) {
        return false; // logged by the registry
    }
    return true;
}

double TStockTakeLocationItem_SP_Obj::GetCount() const
{
    double count = CountBaseQuantityPosted ? CountBaseQuantity : 0;
    if (CountTransferQuantityPosted)
        count += CountTransferQuantity * TransferQty;
    if (CountStockQuantityPosted)
        count += CountStockQuantity * ReceivingQty;
    if (CountPurchaseQuantityPosted)
        count += CountPurchaseQuantity * PurchaseQty;
    return count;
}

bool TStockTakeLocationItem_SP_Obj::HasPostedEntry() const
{
    return CountBaseQuantityPosted || CountTransferQuantityPosted || CountStockQuantityPosted || CountPurchaseQuantityPosted;
}

double TStockTakeLocationItem_SP_Obj::GetVariance() const { return HasPostedEntry() ? GetCount() - QOH : 0; }

double TStockTakeLocationItem_SP_Obj::GetAmount(TEnumStockUnitType unit, double baseQuantity) const
{
    switch (unit) {
    case suTransfer: return TCommonMath::Divide(baseQuantity, TransferQty);
    case suStock: return TCommonMath::Divide(baseQuantity, ReceivingQty);
    case suPurchase: return TCommonMath::Divide(baseQuantity, PurchaseQty);
    case suDefault: return TCommonMath::Divide(baseQuantity, DefaultQty);
    case suSelling: return TCommonMath::Divide(baseQuantity, SellingQty);
    default: return baseQuantity;
    }
}

QString TStockTakeLocationItem_SP_Obj::UnitDescription(TEnumStockUnitType unit) const
{
    switch (unit) {
    case suTransfer: return TransferDescription;
    case suStock: return ReceivingDescription;
    case suPurchase: return PurchaseDescription;
    case suDefault: return DefaultDescription;
    case suSelling: return SellingDescription;
    default: return BaseDescription;
    }
}

// ---- The sheet

void TStockTakeLocationItem_SP::Load(bool locationStockFamilyOnly)
{
    lines_.clear();
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return;
    try {
        lines_ = Procedures()
                     .Call(*director, QStringLiteral("qm_tblStockTakeLocationItem_Load"),
                           {StockTakeLocationID, locationStockFamilyOnly ? QStringLiteral("Y") : QStringLiteral("N")})
                     .value<std::vector<TStockTakeLocationItem_SP_Obj>>();
    } catch (const Exception&) {
        return; // logged by the registry; the sheet stays empty
    }
    for (auto& line : lines_)
        line.Sheet = this;
}

void TStockTakeLocationItem_SP::SetItem(int i, const TStockTakeLocationItem_SP_Obj& line)
{
    lines_.at(size_t(i)) = line;
    lines_.at(size_t(i)).Sheet = this;
}

void TStockTakeLocationItem_SP::ClearEntries()
{
    for (auto& line : lines_)
        for (int entry = 1; entry <= 4; ++entry)
            line.UpdateValues(entry, false, 0);
}

void TStockTakeLocationItem_SP::CopyLines(bool expected)
{
    for (auto& line : lines_)
        if (!line.HasPostedEntry())
            line.UpdateValues(1, true, expected ? line.QOH : 0);
}

// ---- The light stock take

void SetStockTakeReports(IStockTakeReports* reports) { g_reports = reports; }

TStockTakeDynamic::TStockTakeDynamic() : StockTake(std::make_unique<TStockTake>()) { Clear(); }
TStockTakeDynamic::~TStockTakeDynamic() = default;

const TDeclaration<TStockTakeDynamic>& TStockTakeDynamic::Declaration()
{
    static const auto d = [] {
        TDeclaration<TStockTakeDynamic> d(QStringLiteral("tblStockTake"));
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        return d;
    }();
    return d;
}

void TStockTakeDynamic::Clear()
{
    TDeclaredObject::Clear();
    StockTake->Clear();
}

void TStockTakeDynamic::Assign(const TBASEObject* source)
{
    TDeclaredObject::Assign(source);
    if (auto* s = dynamic_cast<const TStockTakeDynamic*>(source); s && s != this)
        StockTake->Assign(s->StockTake.get());
}

void TStockTakeDynamic::Initialize()
{
    StockTake->Clear();
    StockTake->ID = ID;
    if (ID != 0) {
        StockTake->Load();
        StockTake->GetLocations();
    }
}

void TStockTakeDynamic::Finalize()
{
    StockTake->SetChanged();
    StockTake->Save();
    ID = StockTake->ID;
}

TStockTakeLocation* TStockTakeDynamic::AddLocation(int locationID)
{
    Finalize();
    TmgrStockTakeLocation& locations = StockTake->GetLocations();
    TStockTakeLocation* location = locations.ObjectByLocation(locationID);
    if (!location) {
        location = locations.Add();
        location->Location->ID = locationID;
        location->Location->Load();
        location->Available = true;
        location->Owner = StockTake.get();
        location->Save();
    }
    return location;
}

bool TStockTakeDynamic::ExecuteReport_Count(int outputType, int clerkLogicalID, int locationID)
{
    if (!g_reports) {
        LogActivity(QStringLiteral("Stock take count sheet: no report printer, not handled"));
        return false;
    }
    const bool showQOH = clerkLogicalID <= 0 || CheckAccess_ByLogicalID(clerkLogicalID, kAccessStockTakeQuantityOnHand);
    return g_reports->PrintCountSheet(outputType, locationID, StockTake->ID, showQOH, StockTake->Organization->ID);
}

bool TStockTakeDynamic::ExecuteReport_Variance(int outputType, TEnumStockUnitType unit, int locationID, bool flag)
{
    if (!g_reports) {
        LogActivity(QStringLiteral("Stock take variance report: no report printer, not handled"));
        return false;
    }
    return g_reports->PrintVariance(outputType, unit, StockTake->ID, -1, -1, locationID, StockTake->Organization->ID, flag);
}

} // namespace bv
