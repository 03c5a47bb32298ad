#include "objects/support/stock_query.h"

#include "framework/application_manager.h"
#include "framework/common_convert.h"
#include "framework/common_math.h"
#include "framework/gateway.h"
#include "objects/declared.h"
#include "platform/exception.h"

#include <algorithm>

namespace bv {

namespace {

const QString P = QStringLiteral("STOCK_");

void UnitColumns(QStringList& lines, const QString& t, const QString& f)
{
    for (const char* c : {"ID", "Description", "PluralDescription", "Symbol"})
        lines << QStringLiteral("%1.%3 as %2_%3").arg(t, f, QLatin1String(c));
}

QUnit LoadUnit(const TBASEQuery& q, const QString& f)
{
    QUnit u;
    u.ID = q.FieldByName(f + QStringLiteral("_ID")).AsInteger();
    u.Description = q.FieldByName(f + QStringLiteral("_Description")).AsString();
    u.PluralDescription = q.FieldByName(f + QStringLiteral("_PluralDescription")).AsString();
    u.Symbol = q.FieldByName(f + QStringLiteral("_Symbol")).AsString();
    return u;
}

class QStockDB : public QBASEObjectDB {
public:
    QString TablePrefix() const override { return QStringLiteral("S"); }
    void GetFieldStrings(const QFieldSet& fields, QStringList& lines) const override
    {
        const auto own = [&](std::initializer_list<const char*> columns) {
            for (const char* c : columns)
                lines << QStringLiteral("S.%1 as STOCK_%1").arg(QLatin1String(c));
        };
        if (fields.Contains(qfPLU))
            own({"PLU"});
        if (fields.Contains(qfCode))
            own({"Code"});
        if (fields.Contains(qfDescription))
            own({"Description", "ShortDescription", "StringPLU", "Saleable", "ExcludedSuiteServiceCharge", "Base"});
        if (fields.Contains(qfStockType))
            own({"StockType"});
        if (fields.Contains(qfBarcode))
            own({"Barcode"});
        if (fields.Contains(qfCategory))
            lines << QStringLiteral("C.ID as CATEGORY_ID") << QStringLiteral("C.LogicalID as CATEGORY_LogicalID")
                  << QStringLiteral("C.Description as CATEGORY_Description") << QStringLiteral("C.GroupID as CATEGORY_GroupID");
        if (fields.Contains(qfUnits)) {
            UnitColumns(lines, QStringLiteral("BU"), QStringLiteral("BASEUNITS"));
            UnitColumns(lines, QStringLiteral("TU"), QStringLiteral("TRANSFERUNITS"));
            UnitColumns(lines, QStringLiteral("SU"), QStringLiteral("STOCKUNITS"));
            own({"TransferUnitBaseQty", "StockUnitBaseQty", "SellingUnitType", "DataInputUnitType"});
        }
        if (fields.Contains(qfDefaultStockSupplier)) {
            for (const char* c : {"ID", "SupplierID", "SupplierCode", "SupplyUnitCost", "SupplyUnitBaseQty", "SupplyUnitTransferQty", "OrderUnitQty", "SupplyUnitType"})
                lines << QStringLiteral("SS.%1 as SS_%1").arg(QLatin1String(c));
            UnitColumns(lines, QStringLiteral("SUPU"), QStringLiteral("SUPPLYUNIT"));
        }
    }
    // Every part is joined (left outer, one row each), so that criteria on the category and
    // group hold whatever columns are asked for.
    void GetTableStrings(QStringList& lines) const override
    {
        lines << QStringLiteral("tblStock S") << QStringLiteral("left outer join tblCategory C on (C.ID = S.CategoryID )")
              << QStringLiteral("left outer join tblGroup G on (G.ID = C.GroupID )")
              << QStringLiteral("left outer join tblUnit BU on (BU.ID = S.BaseUnitID )")
              << QStringLiteral("left outer join tblUnit TU on (TU.ID = S.TransferUnitID )")
              << QStringLiteral("left outer join tblUnit SU on (SU.ID = S.StockUnitID )")
              << QStringLiteral("left outer join tblStockSupplier SS on ( (SS.SupplierID = S.DefaultSupplierID ) and (SS.StockID = S.ID ) )")
              << QStringLiteral("left outer join tblUnit SUPU on (SUPU.ID = SS.SupplyUnitID )");
    }
};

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

QStock::QStock() : QBASEObject(std::make_unique<QStockDB>(), std::make_unique<QStockFilter>()) {}

void QStock::Clear()
{
    QBASEObject::Clear();
    PLU = 0;
    Code.clear();
    Description.clear();
    ShortDescription.clear();
    Barcode.clear();
    StockType = stSupplied;
    Base = StringPLU = Saleable = ExcludedSuiteServiceCharge = false;
    Category = {};
    BaseUnit = TransferUnit = StockUnit = {};
    TransferUnitBaseQty = StockUnitBaseQty = 0;
    SellingUnitType = DataInputUnitType = suBase;
    DefaultStockSupplier = {};
}

void QStock::Assign(const QBASEObject* source)
{
    QBASEObject::Assign(source);
    const auto* s = dynamic_cast<const QStock*>(source);
    if (!s || s == this)
        return;
    PLU = s->PLU;
    Code = s->Code;
    Description = s->Description;
    ShortDescription = s->ShortDescription;
    Barcode = s->Barcode;
    StockType = s->StockType;
    Base = s->Base;
    StringPLU = s->StringPLU;
    Saleable = s->Saleable;
    ExcludedSuiteServiceCharge = s->ExcludedSuiteServiceCharge;
    Category = s->Category;
    BaseUnit = s->BaseUnit;
    TransferUnit = s->TransferUnit;
    StockUnit = s->StockUnit;
    TransferUnitBaseQty = s->TransferUnitBaseQty;
    StockUnitBaseQty = s->StockUnitBaseQty;
    SellingUnitType = s->SellingUnitType;
    DataInputUnitType = s->DataInputUnitType;
    DefaultStockSupplier = s->DefaultStockSupplier;
}

void QStock::LoadObject(const TBASEQuery& q)
{
    QBASEObject::LoadObject(q);
    const QFieldSet& f = Fields();
    const auto field = [&](const char* name) { return q.FieldByName(P + QLatin1String(name)); };
    if (f.Contains(qfPLU))
        PLU = field("PLU").AsInteger();
    if (f.Contains(qfCode))
        Code = field("Code").AsString();
    if (f.Contains(qfDescription)) {
        Description = field("Description").AsString();
        ShortDescription = field("ShortDescription").AsString();
        StringPLU = field("StringPLU").AsBoolean();
        Saleable = field("Saleable").AsBoolean();
        ExcludedSuiteServiceCharge = field("ExcludedSuiteServiceCharge").AsBoolean();
        Base = field("Base").AsBoolean();
    }
    if (f.Contains(qfStockType))
        StockType = ReturnCharAsStockType(field("StockType").AsString());
    if (f.Contains(qfCategory)) {
        Category.ID = q.FieldByName(QStringLiteral("CATEGORY_ID")).AsInteger();
        Category.LogicalID = q.FieldByName(QStringLiteral("CATEGORY_LogicalID")).AsInteger();
        Category.Description = q.FieldByName(QStringLiteral("CATEGORY_Description")).AsString();
        Category.GroupID = q.FieldByName(QStringLiteral("CATEGORY_GroupID")).AsInteger();
    }
    if (f.Contains(qfBarcode))
        Barcode = field("Barcode").AsString();
    if (f.Contains(qfUnits)) {
        BaseUnit = LoadUnit(q, QStringLiteral("BASEUNITS"));
        TransferUnit = LoadUnit(q, QStringLiteral("TRANSFERUNITS"));
        StockUnit = LoadUnit(q, QStringLiteral("STOCKUNITS"));
        TransferUnitBaseQty = field("TransferUnitBaseQty").AsFloat();
        StockUnitBaseQty = field("StockUnitBaseQty").AsFloat();
        SellingUnitType = StockUnitTypeFromChar(field("SellingUnitType").AsString());
        const QString input = field("DataInputUnitType").AsString().trimmed().toUpper();
        DataInputUnitType = input.isEmpty() || input == QLatin1String("D") ? suBase : StockUnitTypeFromChar(input);
    }
    if (f.Contains(qfDefaultStockSupplier)) {
        QStockSupplier& s = DefaultStockSupplier;
        s.ID = q.FieldByName(QStringLiteral("SS_ID")).AsInteger();
        s.SupplierID = q.FieldByName(QStringLiteral("SS_SupplierID")).AsInteger();
        s.SupplierCode = q.FieldByName(QStringLiteral("SS_SupplierCode")).AsString();
        s.SupplyUnitCost = q.FieldByName(QStringLiteral("SS_SupplyUnitCost")).AsFloat();
        s.SupplyUnitBaseQty = q.FieldByName(QStringLiteral("SS_SupplyUnitBaseQty")).AsFloat();
        s.OrderUnitQty = q.FieldByName(QStringLiteral("SS_OrderUnitQty")).AsFloat();
        s.SupplyUnitTransferQty = q.FieldByName(QStringLiteral("SS_SupplyUnitTransferQty")).AsFloat();
        s.SupplyUnitType = ReturnStringAsSupplyUnitType(q.FieldByName(QStringLiteral("SS_SupplyUnitType")).AsString());
        s.SupplyUnit = LoadUnit(q, QStringLiteral("SUPPLYUNIT"));
    }
}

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

QmgrStock::QmgrStock() : QmgrBASEObject(std::make_unique<QStockDB>(), std::make_unique<QStockFilter>()) {}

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

std::unique_ptr<QBASEObject> QmgrStock::NextObject(const TBASEQuery& query)
{
    auto stock = std::make_unique<QStock>();
    stock->InitializeSet(Fields());
    stock->LoadObject(query);
    return stock;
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
