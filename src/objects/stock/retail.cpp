#include "objects/stock/retail.h"

#include "framework/bo_sql.h"
#include "framework/common_math.h"
#include "objects/stock/stock_declared.h"

namespace bv {

bool LogicalIDInList(int logicalID, const QString& list)
{
    for (const QString& piece : list.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = piece.trimmed().toInt(&ok);
        if (ok && n >= 0 && n == logicalID)
            return true;
    }
    return false;
}

namespace {

// The organisation as a member of the thing itself (the declaration's members are the thing's).
template <class T>
std::unique_ptr<TOrganization> T::*OrganizationMember()
{
    return static_cast<std::unique_ptr<TOrganization> T::*>(&TNumberedRetailEntry<T>::Organization);
}

// The first four columns of a style or a colour, in the table's order.
template <class T>
TDeclaration<T> NumberedEntry(const char* table)
{
    TDeclaration<T> d(QString::fromLatin1(table));
    d.Reference = true;
    d.LogicalDelete = true;
    d.AuditKind = TDeleteKind::IsDeleted;
    d.Integer("LogicalID", &T::LogicalID)
        .Text("Description", &T::Description)
        .Boolean("IsDeleted", &T::IsDeleted)
        .Object("OrganizationID", OrganizationMember<T>(), cfEager);
    return d;
}

// Another entry not deleted holds the value (in the organisation when one is given).
bool NumberedValueExists(const char* table, const char* column, const QVariant& value, int id, int organizationID,
                         bool inOrganization)
{
    BoSql extra;
    extra.Add(QStringLiteral("and (ISNULL(IsDeleted, 'N') = 'N')"));
    if (inOrganization)
        extra.Add(QStringLiteral("and (OrganizationID = ?)"), organizationID);
    return DeclaredValueExists(QString::fromLatin1(table), QString::fromLatin1(column), value, id, extra);
}

} // namespace

template <class T>
const TFilterDeclaration<TfltNumberedRetail<T>, T>& TfltNumberedRetail<T>::Criteria()
{
    using F = TfltNumberedRetail<T>;
    static const auto d = [] {
        TFilterDeclaration<F, T> d;
        d.Add({[](const F& f) { return (f.LogicalIDMode == 1 || f.LogicalIDMode == 2) && !f.LogicalIDs.trimmed().isEmpty(); },
               [](const F& f, BoSql& s) {
                   if (f.LogicalIDMode == 2)
                       NotInIDListCondition(s, QStringLiteral("LogicalID"), f.LogicalIDs);
                   else
                       IDListCondition(s, QStringLiteral("LogicalID"), f.LogicalIDs);
               },
               [](const F& f, const T& o) {
                   const bool listed = IDInIDList(o.LogicalID, f.LogicalIDs);
                   return f.LogicalIDMode == 2 ? !listed : listed;
               }})
            .Like("Description", &F::Description, [](const T& o) { return o.Description; })
            .Tri(&F::IsDeleted, QStringLiteral(" ( ISNULL( IsDeleted, 'N' ) = 'Y' ) "),
                 QStringLiteral(" ( ISNULL( IsDeleted, 'N' ) = 'N' ) "), [](const T& o) { return o.IsDeleted; })
            .Equal("OrganizationID", &F::OrganizationID, [](const T& o) { return o.Organization->ID; });
        return d;
    }();
    return d;
}

const TDeclaration<TStyle>& TStyle::Declaration()
{
    static const auto d = NumberedEntry<TStyle>("tblStyle");
    return d;
}

const TDeclaration<TColour>& TColour::Declaration()
{
    static const auto d = NumberedEntry<TColour>("tblColour");
    return d;
}

bool StyleNameExists(int id, const QString& name, int organizationID)
{
    return NumberedValueExists("tblStyle", "Description", name, id, organizationID, true);
}

bool StyleLogicalIDExists(int id, int logicalID, int organizationID)
{
    return NumberedValueExists("tblStyle", "LogicalID", logicalID, id, organizationID, true);
}

bool ColourNameExists(int id, const QString& name, int organizationID)
{
    return NumberedValueExists("tblColour", "Description", name, id, organizationID, true);
}

bool ColourLogicalIDExists(int id, int logicalID) { return NumberedValueExists("tblColour", "LogicalID", logicalID, id, 0, false); }

// ---- Style prices, styles and colours of a retail item

TRetailStylePrice::TRetailStylePrice() : PriceLevel(std::make_unique<TPriceLevel>()) {}

const TDeclaration<TRetailStylePrice>& TRetailStylePrice::Declaration()
{
    using T = TRetailStylePrice;
    static const auto d = [] {
        TDeclaration<T> d("tblRetailStylePrice");
        DeclareOwnerColumn(d);
        d.Object("PriceLevelID", &T::PriceLevel, cfEager).Real("Price", &T::Price);
        return d;
    }();
    return d;
}

TRetailStyle::TRetailStyle() : Style(std::make_unique<TStyle>()) {}
TRetailStyle::~TRetailStyle() = default;

const TDeclaration<TRetailStyle>& TRetailStyle::Declaration()
{
    using T = TRetailStyle;
    static const auto d = [] {
        TDeclaration<T> d("tblRetailStyle");
        DeclareOwnerColumn(d);
        d.Object("StyleID", &T::Style, cfEager).Real("Cost", &T::Cost);
        d.List(&TRetailStyle::Prices);
        return d;
    }();
    return d;
}

void TRetailStyle::Clear()
{
    TDeclaredObject::Clear();
    if (Prices)
        Prices->Clear();
}

TmgrRetailStylePrice& TRetailStyle::GetPrices()
{
    ActivateSubjects(true, false);
    return *Prices;
}


TRetailColour::TRetailColour() : Colour(std::make_unique<TColour>()) {}

const TDeclaration<TRetailColour>& TRetailColour::Declaration()
{
    using T = TRetailColour;
    static const auto d = [] {
        TDeclaration<T> d("tblRetailColour");
        DeclareOwnerColumn(d);
        d.Object("ColourID", &T::Colour, cfEager);
        return d;
    }();
    return d;
}

// ---- Retail items

TRetail::TRetail()
    : Category(std::make_unique<TStockCategory>()), BaseUnit(std::make_unique<TUniit>()),
      TransferUnit(std::make_unique<TUniit>()), StockUnit(std::make_unique<TUniit>()),
      SaleableGLCode(std::make_unique<TGLCode>()), SuppliedGLCode(std::make_unique<TGLCode>())
{
}

TRetail::~TRetail() = default;

const TDeclaration<TRetail>& TRetail::Declaration()
{
    using T = TRetail;
    static const auto d = [] {
        TDeclaration<T> d("tblRetail");
        d.Reference = true;
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.Integer("LogicalID", &T::LogicalID)
            .Text("Description", &T::Description)
            .Text("TillDescription", &T::TillDescription)
            .Boolean("IsDeleted", &T::IsDeleted)
            .Object("OrganizationID", OrganizationMember<T>(), cfEager)
            .Object("CategoryID", &T::Category, cfEager)
            .Object("BaseUnitID", &T::BaseUnit, cfEager)
            .Object("TransferUnitID", &T::TransferUnit, cfEager)
            .Object("StockUnitID", &T::StockUnit, cfEager)
            .Real("TransferUnitBaseQty", &T::TransferUnitBaseQty)
            .Real("StockUnitBaseQty", &T::StockUnitBaseQty)
            .Column(StockUnitTypeColumn<T>(QStringLiteral("SellingUnitType"), &T::SellingUnitType, false))
            .Column(StockUnitTypeColumn<T>(QStringLiteral("DataInputUnitType"), &T::DataInputUnitType, true))
            .Object("SaleableGLCodeID", &T::SaleableGLCode, cfEager)
            .Object("SuppliedGLCodeID", &T::SuppliedGLCode, cfEager)
            .Text("Code", &T::Code)
            .Integer("SupplierID", &T::SupplierID)
            .Real("SupplyUnitCost", &T::SupplyUnitCost)
            .Real("OrderUnitQty", &T::OrderUnitQty)
            .Column({"TaxType", 0, 'e', [](const T& o) { return QVariant(o.TaxType); }, nullptr,
                     [](T& o, const TBASEField& f) { o.SetTaxTypeAsChar(f.AsString()); },
                     [](T& o) { o.TaxType = QStringLiteral("E"); }, [](T& o, const T& s) { o.TaxType = s.TaxType; }})
            .Boolean("ColourFirst", &T::ColourFirst)
            .Boolean("TaxExempt", &T::TaxExempt);
        d.List(&TRetail::Styles).List(&TRetail::Colours);
        return d;
    }();
    return d;
}

void TRetail::Clear()
{
    TDeclaredObject::Clear();
    if (Styles)
        Styles->Clear();
    if (Colours)
        Colours->Clear();
}

double TRetail::GetStockUnitTransferQty() const { return TCommonMath::Divide(StockUnitBaseQty, TransferUnitBaseQty); }

void TRetail::SetTaxTypeAsChar(const QString& letter)
{
    TaxType = letter.trimmed().toUpper() == QLatin1String("I") ? QStringLiteral("I") : QStringLiteral("E");
}

TmgrRetailStyle& TRetail::GetStyles()
{
    ActivateSubjects(true, false);
    return *Styles;
}

TmgrRetailColour& TRetail::GetColours()
{
    ActivateSubjects(true, false);
    return *Colours;
}

bool RetailNameExists(int id, const QString& name, int organizationID)
{
    return NumberedValueExists("tblRetail", "Description", name, id, organizationID, true);
}

bool RetailLogicalIDExists(int id, int logicalID) { return NumberedValueExists("tblRetail", "LogicalID", logicalID, id, 0, false); }

void RetailSelectionCandidates(int organizationID, int supplierID, TmgrRetail& into)
{
    TmgrRetail all;
    all.Load();
    for (int i = 0; i < all.GetCount(); ++i) {
        const TRetail* r = all.GetItem(i);
        if ((organizationID == 0 || r->Organization->ID == organizationID) && (supplierID == 0 || r->SupplierID == supplierID))
            into.AddObject(r);
    }
}

template struct TfltNumberedRetail<TStyle>;
template struct TfltNumberedRetail<TColour>;
template struct TfltNumberedRetail<TRetail>;

} // namespace bv
