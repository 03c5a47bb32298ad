#pragma once
// Retail items (tblRetail): templates of stock items sold in styles (tblStyle) and colours
// (tblColour), with each style's cost and prices by level (tblRetailStyle, tblRetailStylePrice)
// and the colours they come in (tblRetailColour). Styles, colours and retail items are numbered
// entries of an organisation and share their filter and list.

#include "objects/declared.h"
#include "objects/sales/money_lookups.h"
#include "objects/sales/price_level.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_unit_type.h"
#include "objects/stock/unit.h"
#include "objects/venue/child_list.h"
#include "objects/venue/organization.h"

namespace bv {

// Splits at ","; true when a piece that is a number of 0 or more equals the logical ID.
bool LogicalIDInList(int logicalID, const QString& list);

// What a style, a colour and a retail item have alike.
template <class T>
class TNumberedRetailEntry : public TDeclaredObject<T> {
public:
    TNumberedRetailEntry() : Organization(std::make_unique<TOrganization>()) {}
    QString DisplayString() const override { return Description; }
    bool LogicalIDExistsInIDList(const QString& list) const { return LogicalIDInList(LogicalID, list); }

    int LogicalID = 0;
    QString Description;
    bool IsDeleted = false;
    std::unique_ptr<TOrganization> Organization;
};

// LogicalIDMode 1: only the listed numbers; 2: all but them.
template <class T>
struct TfltNumberedRetail : TObjectFilter {
    static const TFilterDeclaration<TfltNumberedRetail, T>& Criteria();
    void Clear() override { *this = TfltNumberedRetail(); }
    QString LogicalIDs;
    QString Description;
    int LogicalIDMode = 1;
    TBooleanFilter IsDeleted = bfFilterNo;
    int OrganizationID = 0;
};

template <class T>
class TmgrNumberedRetail : public TDeclaredManager<T, TfltNumberedRetail<T>> {
public:
    // Letter case counts.
    T* ObjectByDescription(const QString& text)
    {
        this->Load();
        return this->Find([&](const T& o) { return o.Description == text; });
    }
    T* ObjectByLogicalID(int logicalID)
    {
        this->Load();
        return this->Find([&](const T& o) { return o.LogicalID == logicalID; });
    }
    void SortByLogicalIDAsc()
    {
        this->Sort([](const TBASEObject* a, const TBASEObject* b) {
            return static_cast<const T*>(a)->LogicalID - static_cast<const T*>(b)->LogicalID;
        });
    }
};

class TStyle : public TNumberedRetailEntry<TStyle> {
public:
    static const TDeclaration<TStyle>& Declaration();
};
using TfltStyle = TfltNumberedRetail<TStyle>;
using TmgrStyle = TmgrNumberedRetail<TStyle>;

class TColour : public TNumberedRetailEntry<TColour> {
public:
    static const TDeclaration<TColour>& Declaration();
};
using TfltColour = TfltNumberedRetail<TColour>;
using TmgrColour = TmgrNumberedRetail<TColour>;

// Among the entries not deleted: another with the name (in the organisation); another with the
// number, within the organisation for styles and across all for colours.
bool StyleNameExists(int id, const QString& name, int organizationID);
bool StyleLogicalIDExists(int id, int logicalID, int organizationID);
bool ColourNameExists(int id, const QString& name, int organizationID);
bool ColourLogicalIDExists(int id, int logicalID);

// ---- A retail item's styles, their prices, and its colours

class TRetail;
class TRetailStyle;

// The price that marks a stock item disabled at a level.
constexpr double kRetailPriceDisabled = 1000000;

class TRetailStylePrice : public TDeclaredObject<TRetailStylePrice> {
public:
    TRetailStylePrice();
    static const TDeclaration<TRetailStylePrice>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("RetailStyleID"); }
    QString DisplayString() const override { return PriceLevel->DisplayString(); }

    TRetailStyle* Owner = nullptr; // not owned
    int OwnerID = 0;
    std::unique_ptr<TPriceLevel> PriceLevel;
    double Price = 0;
};

class TmgrRetailStylePrice : public TChildManager<TRetailStylePrice, TRetailStyle> {
public:
    // None for a negative ID.
    TRetailStylePrice* ObjectByPriceLevelID(int id) const
    {
        return id < 0 ? nullptr : Find([&](const TRetailStylePrice& p) { return p.PriceLevel->ID == id; });
    }
    // kRetailPriceDisabled for a level without a price.
    double Price(int priceLevelID) const
    {
        const TRetailStylePrice* p = ObjectByPriceLevelID(priceLevelID);
        return p ? p->Price : kRetailPriceDisabled;
    }
};

class TRetailStyle : public TDeclaredObject<TRetailStyle> {
public:
    TRetailStyle();
    ~TRetailStyle() override;
    static const TDeclaration<TRetailStyle>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("RetailID"); }
    QString DisplayString() const override { return Style->Description; }
    void Clear() override;
    TmgrRetailStylePrice& GetPrices();

    TRetail* Owner = nullptr; // not owned
    int OwnerID = 0;
    std::unique_ptr<TStyle> Style;
    double Cost = 0;
    std::unique_ptr<TmgrRetailStylePrice> Prices; // subject

protected:
};

class TRetailColour : public TDeclaredObject<TRetailColour> {
public:
    TRetailColour();
    static const TDeclaration<TRetailColour>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("RetailID"); }
    QString DisplayString() const override { return Colour->Description; }

    TRetail* Owner = nullptr; // not owned
    int OwnerID = 0;
    std::unique_ptr<TColour> Colour;
};

// The IDs of the linked entries, in list order, joined by ", ".
template <class L, class G>
QString LinkedIDList(const L& list, G linked)
{
    QStringList ids;
    for (int i = 0; i < list.GetCount(); ++i)
        ids << QString::number(linked(*list.GetItem(i)).ID);
    return ids.join(QStringLiteral(", "));
}

class TmgrRetailStyle : public TChildManager<TRetailStyle, TRetail> {
public:
    TRetailStyle* ObjectByStyleID(int id) const
    {
        return id < 0 ? nullptr : Find([&](const TRetailStyle& s) { return s.Style->ID == id; });
    }
    TRetailStyle* ObjectByStyle(const TStyle& style) const { return ObjectByStyleID(style.ID); }
    QString ListAsString() const
    {
        return LinkedIDList(*this, [](const TRetailStyle& s) -> const TStyle& { return *s.Style; });
    }
};

class TmgrRetailColour : public TChildManager<TRetailColour, TRetail> {
public:
    TRetailColour* ObjectByColourID(int id) const
    {
        return id < 0 ? nullptr : Find([&](const TRetailColour& c) { return c.Colour->ID == id; });
    }
    TRetailColour* ObjectByColour(const TColour& colour) const { return ObjectByColourID(colour.ID); }
    QString ListAsString() const
    {
        return LinkedIDList(*this, [](const TRetailColour& c) -> const TColour& { return *c.Colour; });
    }
};

// ---- Retail items

class TRetail : public TNumberedRetailEntry<TRetail> {
public:
    TRetail();
    ~TRetail() override;
    static const TDeclaration<TRetail>& Declaration();
    void Clear() override;

    // The stored quantity, 1 for 0.
    double GetTransferUnitBaseQty() const { return TransferUnitBaseQty == 0 ? 1.0 : TransferUnitBaseQty; }
    double GetStockUnitBaseQty() const { return StockUnitBaseQty == 0 ? 1.0 : StockUnitBaseQty; }
    // Stock units in transfer units, from the stored values (0 for a transfer unit of 0).
    double GetStockUnitTransferQty() const;
    void SetStockUnitTransferQty(double x) { StockUnitBaseQty = TransferUnitBaseQty * x; }
    // "I" inclusive, "E" exclusive; any other text reads as exclusive.
    QString GetTaxTypeAsChar() const { return TaxType; }
    void SetTaxTypeAsChar(const QString& letter);
    TmgrRetailStyle& GetStyles();
    TmgrRetailColour& GetColours();

    QString TillDescription;
    std::unique_ptr<TStockCategory> Category;
    std::unique_ptr<TUniit> BaseUnit, TransferUnit, StockUnit;
    double TransferUnitBaseQty = 0, StockUnitBaseQty = 0;
    TEnumStockUnitType SellingUnitType = suBase, DataInputUnitType = suBase;
    std::unique_ptr<TGLCode> SaleableGLCode, SuppliedGLCode;
    QString Code;
    int SupplierID = 0; // the supplier, held by its ID
    double SupplyUnitCost = 0, OrderUnitQty = 0;
    QString TaxType = QStringLiteral("E");
    bool ColourFirst = false, TaxExempt = false;
    std::unique_ptr<TmgrRetailStyle> Styles;   // subject
    std::unique_ptr<TmgrRetailColour> Colours; // subject

protected:
};
using TfltRetail = TfltNumberedRetail<TRetail>;
using TmgrRetail = TmgrNumberedRetail<TRetail>;

bool RetailNameExists(int id, const QString& name, int organizationID);
// Unique across all organisations.
bool RetailLogicalIDExists(int id, int logicalID);

// The retail items not deleted of the organisation (any for 0) and, when given, the supplier:
// the candidates a selection offers, in list order.
void RetailSelectionCandidates(int organizationID, int supplierID, TmgrRetail& into);

} // namespace bv
