#include "objects/support/stock_query.h"

#include "framework/application_manager.h"
#include "framework/common_convert.h"
#include "framework/common_math.h"
#include "framework/gateway.h"
#include "framework/procedure_registry.h"
#include "objects/declared.h"
#include "objects/support/stock_conversion.h"
#include "platform/exception.h"

#include <algorithm>

namespace bv {

namespace {

// A unit read under its join alias; `unit` reaches it from the stock row.
template <class A>
void DeclareUnit(QDeclaration<QStock>& d, const QString& alias, A unit)
{
    d.From(alias)
        .Integer(QStringLiteral("ID"), Of(unit, &QUnit::ID))
        .Text(QStringLiteral("Description"), Of(unit, &QUnit::Description))
        .Text(QStringLiteral("PluralDescription"), Of(unit, &QUnit::PluralDescription))
        .Text(QStringLiteral("Symbol"), Of(unit, &QUnit::Symbol));
}

TEnumStockUnitType ReadDataInputUnitType(const TBASEField& f)
{
    const QString input = f.AsString().trimmed().toUpper();
    return input.isEmpty() || input == QLatin1String("D") ? suBase : StockUnitTypeFromChar(input);
}

} // namespace

const QDeclaration<QStock>& QStock::Declaration()
{
    static const auto d = [] {
        using S = QStock;
        QDeclaration<S> d(QStringLiteral("tblStock"), QStringLiteral("S"), QStringLiteral("STOCK"));
        d.When(qfPLU).Integer(QStringLiteral("PLU"), &S::PLU);
        d.When(qfCode).Text(QStringLiteral("Code"), &S::Code);
        d.When(qfDescription)
            .Text(QStringLiteral("Description"), &S::Description)
            .Text(QStringLiteral("ShortDescription"), &S::ShortDescription)
            .Boolean(QStringLiteral("StringPLU"), &S::StringPLU)
            .Boolean(QStringLiteral("Saleable"), &S::Saleable)
            .Boolean(QStringLiteral("ExcludedSuiteServiceCharge"), &S::ExcludedSuiteServiceCharge)
            .Boolean(QStringLiteral("Base"), &S::Base);
        d.When(qfStockType).Value<TStockType>(QStringLiteral("StockType"), &S::StockType,
                                              [](const TBASEField& f) { return ReturnCharAsStockType(f.AsString()); }, stSupplied);
        d.When(qfBarcode).Text(QStringLiteral("Barcode"), &S::Barcode);
        const auto group = &S::ProductionGroupSize;
        d.When(qfProductionGroupSize)
            .Real(QStringLiteral("ProductionDefaultWastage"), &S::ProductionDefaultWastage)
            .Real(QStringLiteral("ProductionCutSize"), &S::ProductionCutSize)
            .From(QStringLiteral("PGS"))
            .Integer(QStringLiteral("ID"), Of(group, &QProductionGroupSize::ID))
            .Text(QStringLiteral("Description"), Of(group, &QProductionGroupSize::Description))
            .From({});
        const auto category = &S::Category;
        d.When(qfCategory)
            .From(QStringLiteral("C"))
            .Integer(QStringLiteral("ID"), Of(category, &QCategory::ID))
            .Integer(QStringLiteral("LogicalID"), Of(category, &QCategory::LogicalID))
            .Text(QStringLiteral("Description"), Of(category, &QCategory::Description))
            .Integer(QStringLiteral("GroupID"), Of(category, &QCategory::GroupID));
        d.When(qfUnits);
        DeclareUnit(d, QStringLiteral("BU"), &S::BaseUnit);
        DeclareUnit(d, QStringLiteral("TU"), &S::TransferUnit);
        DeclareUnit(d, QStringLiteral("SU"), &S::StockUnit);
        d.From({})
            .Real(QStringLiteral("TransferUnitBaseQty"), &S::TransferUnitBaseQty)
            .Real(QStringLiteral("StockUnitBaseQty"), &S::StockUnitBaseQty)
            .Value<TEnumStockUnitType>(QStringLiteral("SellingUnitType"), &S::SellingUnitType,
                                       [](const TBASEField& f) { return StockUnitTypeFromChar(f.AsString()); }, suBase)
            .Value<TEnumStockUnitType>(QStringLiteral("DataInputUnitType"), &S::DataInputUnitType, ReadDataInputUnitType, suBase);
        const auto supplier = &S::DefaultStockSupplier;
        d.When(qfDefaultStockSupplier)
            .From(QStringLiteral("SS"))
            .Integer(QStringLiteral("ID"), Of(supplier, &QStockSupplier::ID))
            .Integer(QStringLiteral("SupplierID"), Of(supplier, &QStockSupplier::SupplierID))
            .Text(QStringLiteral("SupplierCode"), Of(supplier, &QStockSupplier::SupplierCode))
            .Real(QStringLiteral("SupplyUnitCost"), Of(supplier, &QStockSupplier::SupplyUnitCost))
            .Real(QStringLiteral("SupplyUnitBaseQty"), Of(supplier, &QStockSupplier::SupplyUnitBaseQty))
            .Real(QStringLiteral("SupplyUnitTransferQty"), Of(supplier, &QStockSupplier::SupplyUnitTransferQty))
            .Real(QStringLiteral("OrderUnitQty"), Of(supplier, &QStockSupplier::OrderUnitQty))
            .Value<TSupplyUnitType>(QStringLiteral("SupplyUnitType"), Of(supplier, &QStockSupplier::SupplyUnitType),
                                    [](const TBASEField& f) { return ReturnStringAsSupplyUnitType(f.AsString()); }, sfStock);
        DeclareUnit(d, QStringLiteral("SUPU"), Of(supplier, &QStockSupplier::SupplyUnit));
        d.From({});
        // The item's conversions, one select per row; neither cleared nor copied.
        d.When(qfConversion).Add({qfConversion, nullptr,
                                  [](S& o, const TBASEQuery&, const QReader&) {
                                      if (!o.Conversions)
                                          o.Conversions = std::make_unique<QmgrStockConversion>();
                                      o.Conversions->LoadForStock(o.ID);
                                  },
                                  nullptr, nullptr, nullptr});
        // Every part is joined (left outer, one row each), so that criteria on the category and
        // group hold whatever columns are asked for.
        d.When(std::nullopt)
            .Join(QStringLiteral("left outer join tblCategory C on (C.ID = S.CategoryID )"))
            .Join(QStringLiteral("left outer join tblGroup G on (G.ID = C.GroupID )"))
            .Join(QStringLiteral("left outer join tblUnit BU on (BU.ID = S.BaseUnitID )"))
            .Join(QStringLiteral("left outer join tblUnit TU on (TU.ID = S.TransferUnitID )"))
            .Join(QStringLiteral("left outer join tblUnit SU on (SU.ID = S.StockUnitID )"))
            .Join(QStringLiteral("left outer join tblStockSupplier SS on ( (SS.SupplierID = S.DefaultSupplierID ) and (SS.StockID = S.ID ) )"))
            .Join(QStringLiteral("left outer join tblUnit SUPU on (SUPU.ID = SS.SupplyUnitID )"))
            .Join(QStringLiteral("left outer join tblProductionGroupSize PGS on (PGS.ID = S.ProductionGroupSizeID )"));
        return d;
    }();
    return d;
}

namespace {

// A list criterion inside a sub-select, as one condition line.
void SubSelectIDList(BoSql& sql, const QString& head, const QString& column, const QString& list)
{
    BoSql inner;
    IDListCondition(inner, column, list);
    BoSql line{head + inner.Lines().join(QString()) + QStringLiteral(" ) ")};
    for (const auto& v : inner.Values())
        line.Bind(v);
    sql.Append(line);
}

TdsdDozurIdoager& Gateway()
{
    TdsdDozurIdoager* gateway = AppMgr ? AppMgr->DataServicesDirector() : nullptr;
    static TdsdDozurIdoager own; // without AppMgr: the same functions on the objects' database
    return gateway ? *gateway : own;
}

} // namespace

void QStock::UpdateObject()
{
    QRunProcedure(QStringLiteral("QStock.UpdateObject"), QStringLiteral("qm_tblStock_Update"),
                  {ID, ProductionGroupSize.ID, ProductionDefaultWastage, ProductionCutSize});
}

void RegisterStockQueryProcedures()
{
    // Changes nothing but the item's production group size, default wastage and cut size.
    Procedures().Register(QStringLiteral("qm_tblStock_Update"), 4, [](TDatabaseDirector& d, const QVariantList& a) {
        auto q = BoExecuteOn(d, QStringLiteral("qm_tblStock_Update"),
                             BoSql{QStringLiteral("update tblStock set ProductionGroupSizeID = ?, ProductionDefaultWastage = ?,"
                                                  " ProductionCutSize = ? where ID = ?")}
                                 .Bind(a[1].toInt())
                                 .Bind(a[2].toDouble())
                                 .Bind(a[3].toDouble())
                                 .Bind(a[0].toInt()));
        if (q->GetRowsAffected() == 0)
            throw Exception(QStringLiteral("Stock item %1 is not there; its production settings are not written.").arg(a[0].toInt()));
        return a[0];
    });
}

const QDeclaration<QProductionGroupSizeRow>& QProductionGroupSizeRow::Declaration()
{
    static const auto d = [] {
        using R = QProductionGroupSizeRow;
        QDeclaration<R> d(QStringLiteral("tblProductionGroupSize"), QStringLiteral("PGS"), QStringLiteral("PGS"));
        d.When(qfDescription).Text(QStringLiteral("Description"), &R::Description);
        return d;
    }();
    return d;
}

namespace {
QString Suffix(double quantity, const QUnit& unit)
{
    return QStringLiteral(" of ") + TCommonConvert::FloatToStringFull(quantity) + QLatin1Char(' ')
           + (quantity != 1 ? unit.Plural() : unit.Description);
}
} // namespace

QString QStockSupplier::BaseQtySuffix(const QStock& owner) const { return Suffix(SupplyUnitBaseQty, owner.BaseUnit); }
QString QStockSupplier::TransferQtySuffix(const QStock& owner) const { return Suffix(SupplyUnitTransferQty, owner.TransferUnit); }

QString QStockSupplier::SupplyUnitDisplayString(const QStock& owner) const
{
    switch (SupplyUnitType) {
    case sfBaseMultiple: return SupplyUnit.Description + BaseQtySuffix(owner);
    case sfTransferMultiple: return SupplyUnit.Description + TransferQtySuffix(owner);
    default: return owner.StockUnitDisplayString();
    }
}

void QStockFilter::Clear()
{
    Code.clear();
    Description.clear();
    OrganizationID = OrganizationOrGlobalID = 0;
    StockTypes = {stSupplied, stRecipe};
    FamilyIDs.clear();
    Saleable = 0;
    PLU = 0;
    CategoryIDs.clear();
    PLURange = 0;
}

void QStockFilter::GetConditions(BoSql& sql) const
{
    if (!StockTypes.isEmpty()) {
        BoSql line{QStringLiteral("S.StockType in ( ") + BoMarks(int(StockTypes.size())) + QStringLiteral(" )")};
        for (TStockType t : StockTypes)
            line.Bind(ReturnStockTypeAsChar(t));
        sql.Append(line);
    }
    if (!IDList.trimmed().isEmpty())
        IDListCondition(sql, QStringLiteral("S.ID"), IDList);
    if (!Code.isEmpty())
        sql.Add(QStringLiteral("S.Code = ?"), Code);
    if (!Description.isEmpty())
        sql.Add(QStringLiteral("S.Description = ?"), Description);
    if (PLU != 0)
        sql.Add(QStringLiteral("S.PLU = ?"), PLU);
    if (OrganizationID != 0)
        sql.Add(QStringLiteral("G.OrganizationID = ?"), OrganizationID);
    if (OrganizationOrGlobalID != 0)
        sql.Add(QStringLiteral(" ( (G.OrganizationID = ?) or S.PLU >= 19000 )"), OrganizationOrGlobalID);
    if (!FamilyIDs.trimmed().isEmpty())
        SubSelectIDList(sql, QStringLiteral("S.ID in ( select StockID from tblStockFamilyItem where "), QStringLiteral("FamilyID"), FamilyIDs);
    if (Saleable != 0)
        sql.Add(QStringLiteral("S.Saleable = ?"), Saleable == 1 ? QStringLiteral("Y") : QStringLiteral("N"));
    if (PLURange == 1)
        sql.Add(QStringLiteral("S.PLU >= 19000"));
    else if (PLURange == 2)
        sql.Add(QStringLiteral("S.PLU < 19000"));
    if (!CategoryIDs.trimmed().isEmpty())
        IDListCondition(sql, QStringLiteral("C.ID"), CategoryIDs);
    sql.Add(QStringLiteral("COALESCE( S.IsDeleted , 'N' ) = 'N'"));
}

QStock::QStock() = default;

QStock::~QStock() = default;

double QStock::GetSellingUnitBaseQty() const
{
    switch (SellingUnitType) {
    case suTransfer: return TransferUnitBaseQty;
    case suStock: return StockUnitBaseQty;
    default: return 1;
    }
}

QString QStock::StockUnitDisplayString() const
{
    const double r = TCommonMath::Divide(StockUnitBaseQty, TransferUnitBaseQty);
    if (StockUnit.ID == TransferUnit.ID && r == 1) {
        if (BaseUnit.ID == TransferUnit.ID && TransferUnitBaseQty == 1)
            return StockUnit.Plural();
        if (TransferUnitBaseQty != 1)
            return StockUnit.Plural() + QStringLiteral(" of ") + TCommonConvert::FloatToStringFull(TransferUnitBaseQty) + QLatin1Char(' ')
                   + BaseUnit.Plural();
        return StockUnit.Plural() + QStringLiteral(" of  ") + BaseUnit.Plural();
    }
    return StockUnit.Plural() + QStringLiteral(" of ") + TCommonConvert::FloatToStringFull(r) + QLatin1Char(' ')
           + (r != 1 ? TransferUnit.Plural() : TransferUnit.Description);
}

double QStock::CalculatedQuantityOnHandAtLocationQuick(int locationID) const
{
    if (locationID == 0)
        throw Exception(QStringLiteral("CalculatedQuantityOnHandAtLocation - Unexpected nil parameter"));
    return BoScalar(QStringLiteral("QStockQuantity.CalculatedQuantityOnHandAtLocationQuick"),
                    BoSql{QStringLiteral("select Quantity"), QStringLiteral("from tblLocationStock"), QStringLiteral("where LocationID = ?"),
                          QStringLiteral("and StockID = ?")}
                        .Bind(locationID)
                        .Bind(ID),
                    QStringLiteral("Quantity"))
        .toDouble();
}


void QmgrStock::SortByPLU()
{
    Sort([](const QBASEObject* a, const QBASEObject* b) {
        const int pa = static_cast<const QStock*>(a)->PLU, pb = static_cast<const QStock*>(b)->PLU;
        return pa < pb ? -1 : (pa > pb ? 1 : 0);
    });
}

void QmgrStock::ExportCategories(QList<QCategory>& categories) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const QCategory& c = GetItem(i)->Category;
        if (std::none_of(categories.begin(), categories.end(), [&](const QCategory& k) { return k.ID == c.ID; }))
            categories << c;
    }
}

TEnumStockUnitType QStockQuantity::Effective() const { return UnitType == suDefault ? Stock.DataInputUnitType : UnitType; }

double QStockQuantity::Factor(TEnumStockUnitType type) const
{
    switch (type == suDefault ? Stock.DataInputUnitType : type) {
    case suTransfer: return Stock.TransferUnitBaseQty;
    case suStock: return Stock.StockUnitBaseQty;
    case suPurchase: return Stock.DefaultStockSupplier.SupplyUnitBaseQty;
    case suSelling: return Stock.GetSellingUnitBaseQty();
    default: return 1;
    }
}

double QStockQuantity::GetAmountPOS() const { return TCommonMath::Divide(AmountPOS, Factor(UnitType)); }
double QStockQuantity::GetAmountNEG() const { return TCommonMath::Divide(AmountNEG, Factor(UnitType)); }
double QStockQuantity::GetAltPrice() const { return AltPrice * Factor(UnitType); }
void QStockQuantity::SetAmountPOS(double x) { AmountPOS = x * Factor(UnitType); }
void QStockQuantity::SetAmountNEG(double x) { AmountNEG = x * Factor(UnitType); }
void QStockQuantity::SetAltPrice(double x) { AltPrice = TCommonMath::Divide(x, Factor(UnitType)); }

double QStockQuantity::CalculatedTotal() const { return TCommonMath::RoundDecimal((GetAmountPOS() - GetAmountNEG()) * GetAltPrice(), 2); }

QString QStockQuantity::AmountPOSAsString(int places) const { return TCommonConvert::FloatToStringFull(TCommonMath::RoundDecimal(GetAmountPOS(), places)); }
QString QStockQuantity::AmountNEGAsString(int places) const { return TCommonConvert::FloatToStringFull(TCommonMath::RoundDecimal(GetAmountNEG(), places)); }
QString QStockQuantity::AltPriceAsString(int places) const { return TCommonConvert::FloatToStringFull(TCommonMath::RoundDecimal(GetAltPrice(), places)); }

QString QStockQuantity::UnitDescription() const
{
    switch (UnitType == suSelling ? Stock.SellingUnitType : Effective()) {
    case suTransfer: return Stock.TransferUnit.Description;
    case suStock: return Stock.StockUnit.Description;
    case suPurchase: return Stock.DefaultStockSupplier.SupplyUnitDisplayString(Stock);
    default: return Stock.BaseUnit.Description;
    }
}

double QStockQuantity::CalculatedTaxExclusive(int eventID, int locationID, int priceLevelID) const
{
    const double total = CalculatedTotal();
    return total == 0 ? 0 : Gateway().Function_func_tblEventLocation_StockTax_Exclusive(eventID, locationID, Stock.ID, priceLevelID, total);
}

double QStockQuantity::CalculatedTaxInclusive(int eventID, int locationID, int priceLevelID) const
{
    const double total = CalculatedTotal();
    return total == 0 ? 0 : Gateway().Function_func_tblEventLocation_StockTax_Inclusive(eventID, locationID, Stock.ID, priceLevelID, total);
}

double QStockQuantity::CalculatedTaxByLevel(int eventID, int locationID, int priceLevelID, bool exclusive, std::array<double, 4>& taxes) const
{
    const double total = CalculatedTotal();
    for (int k = 1; k <= 4; ++k)
        taxes[std::size_t(k - 1)] =
            Gateway().Function_func_tblEventLocation_StockTax_By_TaxStyle(eventID, locationID, Stock.ID, priceLevelID, k, exclusive ? 1 : 2, total);
    return taxes[0] + taxes[1] + taxes[2] + taxes[3];
}

double QStockQuantity::CalculatedTaxByConfiguration(int orderID, int configurationID, bool exclusive, std::array<double, 4>& taxes) const
{
    const double total = CalculatedTotal();
    for (int k = 1; k <= 4; ++k)
        taxes[std::size_t(k - 1)] =
            Gateway().Function_func_tblExternalOrder_StockTax_By_TaxConfiguration(orderID, Stock.ID, configurationID, k, exclusive ? 1 : 2, total);
    return taxes[0] + taxes[1] + taxes[2] + taxes[3];
}

} // namespace bv
