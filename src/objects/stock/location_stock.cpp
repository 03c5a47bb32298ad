// rep_tblLocationStockAdvanced(location, stock, department): one row per stored balance of a
//   supplied item not deleted, narrowed by each argument that is not 0 (the department is the
//   location's). QOH is the stored quantity; TransfersIn/Out the base units of transfers in
//   transit to and from the location (0 while the transfer tables do not exist); CurrentCost the
//   item's current base-unit cost; Price its price at the location's default price level (level 1
//   when the location names none); Markup the price over the selling-unit cost in percent (0
//   without a cost); ParLevel the item's reorder level; the unit columns the item's units.

#include "objects/stock/location_stock.h"

#include "framework/bo_sql.h"
#include "framework/common_math.h"
#include "framework/procedure_registry.h"
#include "objects/venue/location_links.h"
#include "platform/exception.h"

namespace bv {

// ---- The row

TLocationStock::TLocationStock() : Location(std::make_unique<TLocation>()), Stock(std::make_unique<TStock>()) {}

const TDeclaration<TLocationStock>& TLocationStock::Declaration()
{
    using T = TLocationStock;
    static const auto d = [] {
        TDeclaration<T> d("tblLocationStock");
        d.Object("LocationID", &T::Location, cfEager | cfKey)
            .Object("StockID", &T::Stock, cfEager | cfKey)
            .Real("Quantity", &T::Quantity);
        return d;
    }();
    return d;
}

TLocation* TLocationStock::GetLocation()
{
    if (Location->ID != 0 && !Location->DB()->IsLoaded())
        Location->Load();
    return Location.get();
}

const TFilterDeclaration<TfltLocationStock, TLocationStock>& TfltLocationStock::Criteria()
{
    using F = TfltLocationStock;
    using T = TLocationStock;
    static const auto d = [] {
        TFilterDeclaration<F, T> d;
        d.Equal("LocationID", &F::LocationID, [](const T& o) { return o.Location->ID; })
            .Equal("StockID", &F::StockID, [](const T& o) { return o.Stock->ID; })
            .Add({[](const F&) { return true; },
                  [](const F&, BoSql& s) {
                      s.Add(QStringLiteral("  ( StockID in (select ID from tblStock where StockType = 'S' and "
                                           "ISNULL( IsDeleted , 'N' ) = 'N' ) ) "));
                  },
                  [](const F&, const T& o) { return o.Stock->StockType == stSupplied && !o.Stock->IsDeleted; }})
            .Add({[](const F& f) { return f.FamilyID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( StockID in (select StockID from tblStockFamilyItem where FamilyID = ? ) ) "),
                            f.FamilyID);
                  },
                  nullptr})
            .Tri(&F::WareHouse, QStringLiteral("  ( LocationID IN ( select ID from tblLocation where Warehouse = 'Y' ) ) "),
                 QStringLiteral("  ( LocationID IN ( select ID from tblLocation where Warehouse = 'N' ) ) "),
                 [](const T& o) { return o.Location->Warehouse; });
        return d;
    }();
    return d;
}

TmgrLocationStock::TmgrLocationStock() = default;

double TmgrLocationStock::CalculatedQuantityOnHand() const
{
    double sum = 0;
    for (int i = 0; i < GetCount(); ++i)
        sum += GetItem(i)->Quantity;
    return sum;
}

void AdjustLocationStock(int locationID, int stockID, double quantity)
{
    if (quantity == 0)
        return;
    TDatabaseDirector* director = BoDirector();
    if (!director)
        throw Exception(QStringLiteral("AdjustLocationStock: no database"));
    BoSql sql;
    sql.Add(QStringLiteral("insert into tblLocationStock (LocationID, StockID, Quantity) values (?, ?, ?)"), locationID)
        .Bind(stockID)
        .Bind(quantity)
        .Add(QStringLiteral("on conflict (LocationID, StockID) do update set Quantity = tblLocationStock.Quantity + excluded.Quantity"));
    BoExecuteOn(*director, QStringLiteral("AdjustLocationStock"), sql);
    BoMarkTableChanged(QStringLiteral("tblLocationStock"));
}

// ---- The balance report

double TLocationStockAdvanced_SP_Obj::UnitQty(TEnumStockUnitType unitType) const
{
    switch (unitType) {
    case suTransfer: return TransferQty;
    case suStock: return ReceivingQty;
    case suPurchase: return PurchaseQty;
    case suDefault: return DefaultQty;
    case suSelling: return SellingQty;
    default: return 1;
    }
}

double TLocationStockAdvanced_SP_Obj::GetAmount(TEnumStockUnitType unitType, double x) const
{
    return TCommonMath::Divide(x, UnitQty(unitType));
}

double TLocationStockAdvanced_SP_Obj::GetPrice(TEnumStockUnitType unitType, double x) const { return x * UnitQty(unitType); }

QString TLocationStockAdvanced_SP_Obj::UnitDescription(TEnumStockUnitType unitType) const
{
    switch (unitType) {
    case suTransfer: return TransferDescription;
    case suStock: return ReceivingDescription;
    case suPurchase: return PurchaseDescription;
    case suDefault: return DefaultDescription;
    case suSelling: return SellingDescription;
    default: return BaseDescription;
    }
}

void TLocationStockAdvanced_SP::Clear(bool all)
{
    Rows.clear();
    if (all) {
        Location = nullptr;
        Stock = nullptr;
        DepartmentID = 0;
    }
}

bool TLocationStockAdvanced_SP::Load()
{
    Rows.clear();
    const bool loaded = (Location && Location->DB()->IsLoaded()) || (Stock && Stock->DB()->IsLoaded());
    if (loaded)
        LoadData();
    return loaded;
}

void TLocationStockAdvanced_SP::LoadData()
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return;
    QVariant result;
    try {
        result = Procedures().Call(*director, QStringLiteral("rep_tblLocationStockAdvanced"),
                                   {Location ? Location->ID : 0, Stock ? Stock->ID : 0, DepartmentID});
    } catch (const Exception&) {
        return; // logged by the registry; the list stays empty
    }
    Rows = result.value<std::vector<TLocationStockAdvanced_SP_Obj>>();
    for (auto& r : Rows)
        if (r.Price >= 1000000) // the disabled and open-price markers
            r.Price = 0;
}

TLocationStockAdvanced_SP_Obj* TLocationStockAdvanced_SP::ObjectByLocationID(int id)
{
    for (auto& r : Rows)
        if (r.LocationID == id)
            return &r;
    return nullptr;
}

namespace {

// The base units in transit (transfer state 'T') into or out of a location, per item.
double InTransit(TDatabaseDirector& d, const char* side, int locationID, int stockID)
{
    if (!VenueTableExists(QStringLiteral("tblStockTransfer")) || !VenueTableExists(QStringLiteral("tblStockTransferItem")))
        return 0;
    BoSql sql;
    sql.Add(QStringLiteral("select COALESCE(sum(I.BaseUnitQty), 0) as Qty from tblStockTransferItem I, tblStockTransfer T"))
        .Add(QStringLiteral("where T.ID = I.StockTransferID and T.TransferState = 'T' and ISNULL(T.IsDeleted, 'N') = 'N'"))
        .Add(QStringLiteral("  and T.") + QLatin1String(side) + QStringLiteral(" = ? and I.StockID = ?"), locationID)
        .Bind(stockID);
    auto q = BoExecuteOn(d, QStringLiteral("rep_tblLocationStockAdvanced"), sql);
    return q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("Qty")).AsFloat();
}

QVariant LocationStockAdvanced(TDatabaseDirector& d, const QVariantList& a)
{
    const int location = a[0].toInt(), stock = a[1].toInt(), department = a[2].toInt();
    BoSql sql;
    sql.Add(QStringLiteral("select L.Description as LocationDescription, D.Description as DepartmentDescription,"))
        .Add(QStringLiteral("  S.Description as StockDescription, S.Code as StockCode, S.PLU as StockPLU,"))
        .Add(QStringLiteral("  C.Description as CategoryDescription, G.Description as GroupDescription,"))
        .Add(QStringLiteral("  LS.LocationID, LS.StockID, LS.Quantity as QOH, S.BaseUnitCurrentCost as CurrentCost,"))
        .Add(QStringLiteral("  S.ReorderLevel as ParLevel, S.SellingUnitType, S.DataInputUnitType,"))
        .Add(QStringLiteral("  S.TransferUnitBaseQty, S.StockUnitBaseQty, S.DS_SupplyUnitBaseQty, S.DS_SupplyUnitType,"))
        .Add(QStringLiteral("  BU.Description as BaseDescription, TU.Description as TransferDescription,"))
        .Add(QStringLiteral("  SU.Description as ReceivingDescription,"))
        .Add(QStringLiteral("  COALESCE(( select P.Price from tblStockPriceLevel P where P.StockID = S.ID and P.PriceLevelID ="))
        .Add(QStringLiteral("    case when L.DefaultPriceLevelID > 0 then L.DefaultPriceLevelID else 1 end ), 0) as Price"))
        .Add(QStringLiteral("from tblLocationStock LS"))
        .Add(QStringLiteral("  join tblStock S on S.ID = LS.StockID"))
        .Add(QStringLiteral("  join tblLocation L on L.ID = LS.LocationID"))
        .Add(QStringLiteral("  left join tblDepartment D on D.ID = L.DepartmentID"))
        .Add(QStringLiteral("  left join tblCategory C on C.ID = S.CategoryID"))
        .Add(QStringLiteral("  left join tblGroup G on G.ID = C.GroupID"))
        .Add(QStringLiteral("  left join tblUnit BU on BU.ID = S.BaseUnitID"))
        .Add(QStringLiteral("  left join tblUnit TU on TU.ID = S.TransferUnitID"))
        .Add(QStringLiteral("  left join tblUnit SU on SU.ID = S.StockUnitID"))
        .Add(QStringLiteral("where S.StockType = 'S' and ISNULL(S.IsDeleted, 'N') = 'N'"));
    if (location != 0)
        sql.Add(QStringLiteral("  and LS.LocationID = ?"), location);
    if (stock != 0)
        sql.Add(QStringLiteral("  and LS.StockID = ?"), stock);
    if (department != 0)
        sql.Add(QStringLiteral("  and L.DepartmentID = ?"), department);
    sql.Add(QStringLiteral("order by L.Description, S.Description"));
    auto q = BoExecuteOn(d, QStringLiteral("rep_tblLocationStockAdvanced"), sql);

    std::vector<TLocationStockAdvanced_SP_Obj> rows;
    for (q->First(); !q->Eof(); q->Next()) {
        auto text = [&](const char* c) { return q->FieldByName(QLatin1String(c)).AsString(); };
        auto real = [&](const char* c) { return q->FieldByName(QLatin1String(c)).AsFloat(); };
        auto atLeastOne = [](double x) { return x == 0 ? 1.0 : x; };
        TLocationStockAdvanced_SP_Obj r;
        r.LocationDescription = text("LocationDescription");
        r.DepartmentDescription = text("DepartmentDescription");
        r.StockDescription = text("StockDescription");
        r.StockCode = text("StockCode");
        r.StockPLU = q->FieldByName(QStringLiteral("StockPLU")).AsInteger();
        r.CategoryDescription = text("CategoryDescription");
        r.GroupDescription = text("GroupDescription");
        r.LocationID = q->FieldByName(QStringLiteral("LocationID")).AsInteger();
        const int stockID = q->FieldByName(QStringLiteral("StockID")).AsInteger();
        r.QOH = real("QOH");
        r.TransfersIn = InTransit(d, "DestLocationID", r.LocationID, stockID);
        r.TransfersOut = InTransit(d, "SourceLocationID", r.LocationID, stockID);
        r.CurrentCost = real("CurrentCost");
        r.Price = real("Price");
        r.ParLevel = real("ParLevel");
        r.BaseDescription = text("BaseDescription");
        r.TransferDescription = text("TransferDescription");
        r.ReceivingDescription = text("ReceivingDescription");
        r.PurchaseDescription = text("DS_SupplyUnitType").isEmpty() ? r.BaseDescription : text("DS_SupplyUnitType");
        r.TransferQty = atLeastOne(real("TransferUnitBaseQty"));
        r.ReceivingQty = atLeastOne(real("StockUnitBaseQty"));
        r.PurchaseQty = atLeastOne(real("DS_SupplyUnitBaseQty"));
        // The input and selling units are one of the others; one that names none is the base unit.
        auto plain = [](TEnumStockUnitType t) { return t == suDefault || t == suSelling ? suBase : t; };
        const TEnumStockUnitType selling = plain(StockUnitTypeFromChar(text("SellingUnitType")));
        const QString inputLetter = text("DataInputUnitType");
        const TEnumStockUnitType input = StockUnitTypeFromChar(inputLetter) == suSelling ? selling
                                                                                       : plain(StockUnitTypeFromChar(inputLetter));
        r.DefaultQty = r.GetPrice(input, 1);
        r.DefaultDescription = r.UnitDescription(input);
        r.SellingQty = r.GetPrice(selling, 1);
        r.SellingDescription = r.UnitDescription(selling);
        const double sellingCost = r.CurrentCost * r.SellingQty;
        r.Markup = sellingCost > 0 && r.Price < 1000000 ? (r.Price - sellingCost) / sellingCost * 100 : 0.0;
        rows.push_back(r);
    }
    return QVariant::fromValue(rows);
}

} // namespace

void RegisterLocationStockProcedures()
{
    Procedures().Register(QStringLiteral("rep_tblLocationStockAdvanced"), 3, LocationStockAdvanced);
}

} // namespace bv
