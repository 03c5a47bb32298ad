#include "objects/support/stock_query.h"

#include "framework/application_manager.h"
#include "framework/common_convert.h"
#include "framework/common_math.h"
#include "framework/gateway.h"
#include "objects/declared.h"
#include "objects/support/stock_conversion.h"
#include "platform/exception.h"

#include <algorithm>

namespace bv {

namespace {

const QStringList UnitNames{QStringLiteral("Description"), QStringLiteral("PluralDescription"), QStringLiteral("Symbol")};

QUnit ReadUnit(const TBASEQuery& q, const QString& alias)
{
    const QReader r(q, alias);
    return {r.Integer(QStringLiteral("ID")), r.Text(QStringLiteral("Description")), r.Text(QStringLiteral("PluralDescription")),
            r.Text(QStringLiteral("Symbol"))};
}

void UnitColumns(QStringList& lines, const QString& alias)
{
    lines << QColumnLine(alias, QStringLiteral("ID"), alias);
    for (const auto& c : UnitNames)
        lines << QColumnLine(alias, c, alias);
}

} // namespace

void QStockDB::Columns(QStringList& lines, const QString& t, const QString& f) const
{
    if (Set.Contains(qfPLU))
        AddColumns(lines, t, f, {QStringLiteral("PLU")});
    if (Set.Contains(qfCode))
        AddColumns(lines, t, f, {QStringLiteral("Code")});
    if (Set.Contains(qfDescription))
        AddColumns(lines, t, f,
                   {QStringLiteral("Description"), QStringLiteral("ShortDescription"), QStringLiteral("StringPLU"), QStringLiteral("Saleable"),
                    QStringLiteral("ExcludedSuiteServiceCharge"), QStringLiteral("Base")});
    if (Set.Contains(qfStockType))
        AddColumns(lines, t, f, {QStringLiteral("StockType")});
    if (Set.Contains(qfBarcode))
        AddColumns(lines, t, f, {QStringLiteral("Barcode")});
    if (Set.Contains(qfCategory))
        AddColumns(lines, QStringLiteral("C"), QStringLiteral("C"),
                   {QStringLiteral("ID"), QStringLiteral("LogicalID"), QStringLiteral("Description"), QStringLiteral("GroupID")});
    if (Set.Contains(qfUnits)) {
        for (const char* alias : {"BU", "TU", "SU"})
            UnitColumns(lines, QLatin1String(alias));
        AddColumns(lines, t, f,
                   {QStringLiteral("TransferUnitBaseQty"), QStringLiteral("StockUnitBaseQty"), QStringLiteral("SellingUnitType"),
                    QStringLiteral("DataInputUnitType")});
    }
    if (Set.Contains(qfDefaultStockSupplier)) {
        AddColumns(lines, QStringLiteral("SS"), QStringLiteral("SS"),
                   {QStringLiteral("ID"), QStringLiteral("SupplierID"), QStringLiteral("SupplierCode"), QStringLiteral("SupplyUnitCost"),
                    QStringLiteral("SupplyUnitBaseQty"), QStringLiteral("SupplyUnitTransferQty"), QStringLiteral("OrderUnitQty"),
                    QStringLiteral("SupplyUnitType")});
        UnitColumns(lines, QStringLiteral("SUPU"));
    }
}

// Every part is joined (left outer, one row each), so that criteria on the category and group
// hold whatever columns are asked for.
void QStockDB::Joins(QStringList& lines, bool includeJoins) const
{
    if (!includeJoins)
        return;
    lines << QStringLiteral("left outer join tblCategory C on (C.ID = S.CategoryID )")
          << QStringLiteral("left outer join tblGroup G on (G.ID = C.GroupID )")
          << QStringLiteral("left outer join tblUnit BU on (BU.ID = S.BaseUnitID )")
          << QStringLiteral("left outer join tblUnit TU on (TU.ID = S.TransferUnitID )")
          << QStringLiteral("left outer join tblUnit SU on (SU.ID = S.StockUnitID )")
          << QStringLiteral("left outer join tblStockSupplier SS on ( (SS.SupplierID = S.DefaultSupplierID ) and (SS.StockID = S.ID ) )")
          << QStringLiteral("left outer join tblUnit SUPU on (SUPU.ID = SS.SupplyUnitID )");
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

QStock::QStock() : QRow(std::make_unique<QStockDB>(), std::make_unique<QStockFilter>()) {}

QStock::~QStock() = default;

void QStock::Clear()
{
    QRow::Clear();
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
    QRow::Assign(source);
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

void QStock::LoadFields(const TBASEQuery& q, const QReader& row)
{
    const QFieldSet& f = GetDB()->Set;
    if (f.Contains(qfPLU))
        PLU = row.Integer(QStringLiteral("PLU"));
    if (f.Contains(qfCode))
        Code = row.Text(QStringLiteral("Code"));
    if (f.Contains(qfDescription)) {
        Description = row.Text(QStringLiteral("Description"));
        ShortDescription = row.Text(QStringLiteral("ShortDescription"));
        StringPLU = row.Boolean(QStringLiteral("StringPLU"));
        Saleable = row.Boolean(QStringLiteral("Saleable"));
        ExcludedSuiteServiceCharge = row.Boolean(QStringLiteral("ExcludedSuiteServiceCharge"));
        Base = row.Boolean(QStringLiteral("Base"));
    }
    if (f.Contains(qfStockType))
        StockType = ReturnCharAsStockType(row.Text(QStringLiteral("StockType")));
    if (f.Contains(qfCategory)) {
        const QReader c(q, QStringLiteral("C"));
        Category = {c.Integer(QStringLiteral("ID")), c.Integer(QStringLiteral("LogicalID")), c.Integer(QStringLiteral("GroupID")),
                    c.Text(QStringLiteral("Description"))};
    }
    if (f.Contains(qfBarcode))
        Barcode = row.Text(QStringLiteral("Barcode"));
    if (f.Contains(qfUnits)) {
        BaseUnit = ReadUnit(q, QStringLiteral("BU"));
        TransferUnit = ReadUnit(q, QStringLiteral("TU"));
        StockUnit = ReadUnit(q, QStringLiteral("SU"));
        TransferUnitBaseQty = row.Float(QStringLiteral("TransferUnitBaseQty"));
        StockUnitBaseQty = row.Float(QStringLiteral("StockUnitBaseQty"));
        SellingUnitType = StockUnitTypeFromChar(row.Text(QStringLiteral("SellingUnitType")));
        const QString input = row.Text(QStringLiteral("DataInputUnitType")).trimmed().toUpper();
        DataInputUnitType = input.isEmpty() || input == QLatin1String("D") ? suBase : StockUnitTypeFromChar(input);
    }
    if (f.Contains(qfDefaultStockSupplier)) {
        const QReader ss(q, QStringLiteral("SS"));
        QStockSupplier& s = DefaultStockSupplier;
        s.ID = ss.Integer(QStringLiteral("ID"));
        s.SupplierID = ss.Integer(QStringLiteral("SupplierID"));
        s.SupplierCode = ss.Text(QStringLiteral("SupplierCode"));
        s.SupplyUnitCost = ss.Float(QStringLiteral("SupplyUnitCost"));
        s.SupplyUnitBaseQty = ss.Float(QStringLiteral("SupplyUnitBaseQty"));
        s.SupplyUnitTransferQty = ss.Float(QStringLiteral("SupplyUnitTransferQty"));
        s.OrderUnitQty = ss.Float(QStringLiteral("OrderUnitQty"));
        s.SupplyUnitType = ReturnStringAsSupplyUnitType(ss.Text(QStringLiteral("SupplyUnitType")));
        s.SupplyUnit = ReadUnit(q, QStringLiteral("SUPU"));
    }
    if (f.Contains(qfConversion)) {
        if (!Conversions)
            Conversions = std::make_unique<QmgrStockConversion>();
        Conversions->LoadForStock(ID);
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
