#pragma once
// Tax styles (tblTaxStyle) and tax levels (tblTaxLevel) with their exception lists: the stock
// categories (tblTaxLevelCategoryEx) and price levels (tblTaxLevelPriceLevelEx) a level does not
// charge, and a further level/category link (tblTaxLevelCategory). A level is deleted logically.
// `CalculateTaxes` is the arithmetic of a sale line's tax on its levels, to the cent.
//
// Stock categories and price levels are held by their IDs until their objects exist.

#include "objects/declared.h"

namespace bv {

class TTaxLevel;

class TTaxStyle : public TDeclaredObject<TTaxStyle> {
public:
    static const TDeclaration<TTaxStyle>& Declaration();
    QString DisplayString() const override { return Description; }
    QString Description;
    bool IncludedInItemPrice = false; // Y: contained in the prices; N: added on top
};
using TTaxStyleDB = TDeclaredDB<TTaxStyle>;

struct TfltTaxStyle : TObjectFilter {
    static const TFilterDeclaration<TfltTaxStyle, TTaxStyle>& Criteria();
    void Clear() override { IDList.clear(); }
    QString IDList;
};

class TmgrTaxStyle : public TDeclaredManager<TTaxStyle, TfltTaxStyle> {
public:
    TTaxStyle* ObjectByDescription(const QString& description);
};

bool TaxStyleNameExists(int id, const QString& name);

// ---- The exception lists: one element per exempt category or price level.

enum class TTaxLinkKind { CategoryEx, PriceLevelEx, Category };

template <TTaxLinkKind K>
class TTaxLevelLink : public TDeclaredObject<TTaxLevelLink<K>> {
public:
    static const TDeclaration<TTaxLevelLink>& Declaration();
    TTaxLevel* TaxLevel = nullptr; // not owned; set before the element is written
    int LinkedID = 0;              // CategoryID or PriceLevelID
};

template <TTaxLinkKind K>
class TmgrTaxLevelLink : public TDeclaredManager<TTaxLevelLink<K>> {
public:
    using Link = TTaxLevelLink<K>;
    void FilterSQL(BoSql& sql) const override;
    Link* Add();
    // The first element (removed ones included) with that category or price level; the list is not loaded.
    Link* ObjectByLinkedID(int id) const;
    // The keys in list order joined with ","; a category exception's key is the category's
    // number (LogicalID), the others' the linked row's ID.
    QString GetLogicalIDList() const;
    // Removes elements not listed and adds one for each listed key (a number above 0) without
    // one; a category number no category has is left out (logged).
    void SetLogicalIDList(const QString& list);
    // Adds an element for the row ID unless one has it.
    Link* AddStubByID(int id);
    // The category of that number; none when there is no such category.
    Link* AddCategoryStubByLogicalID(int number);
    TTaxLevel* TaxLevel = nullptr;
};

using TTaxLevelCategoryEx = TTaxLevelLink<TTaxLinkKind::CategoryEx>;
using TTaxLevelPriceLevelEx = TTaxLevelLink<TTaxLinkKind::PriceLevelEx>;
using TTaxLevelCategory = TTaxLevelLink<TTaxLinkKind::Category>;
using TmgrTaxLevelCategoryEx = TmgrTaxLevelLink<TTaxLinkKind::CategoryEx>;
using TmgrTaxLevelPriceLevelEx = TmgrTaxLevelLink<TTaxLinkKind::PriceLevelEx>;
using TmgrTaxLevelCategory = TmgrTaxLevelLink<TTaxLinkKind::Category>;

// ---- The tax level

enum TThresholdType { thtNone, thtLessThanQuantity, thtGreaterThanQuantity, thtLessThanAmount, thtGreaterThanAmount };

// What a threshold rule and the exceptions read of a sale line.
struct TTaxItem {
    int CategoryID = 0;
    int PriceLevelID = 0;
    double Quantity = 0;
    double Amount = 0; // the line's price as charged (inclusive taxes contained)
};

class TTaxLevel : public TDeclaredObject<TTaxLevel> {
public:
    static const TDeclaration<TTaxLevel>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // With the till-update flag set: kind 2 (tax) to the tills of the level's organisation (0: every till).
    bool Save() override;


    // The highest number of the table (deleted levels too) plus 1.
    int GenerateNewLogicalID();
    // True when the threshold rule takes this tax off a sale of these lines.
    bool ClearThresholdTax(const std::vector<TTaxItem>& items);
    // The level does not charge this category or price level (the exception lists are loaded first).
    bool IsExempt(int categoryID, int priceLevelID);
    QString GetThresholdTypeAsChar() const;
    void SetThresholdTypeAsChar(const QString& text);
    bool GetIsNett() const { return !IsGross; }
    bool IsInclusive() const { return TaxStyle->IncludedInItemPrice; }
    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }

    int LogicalID = 0;
    QString Description;
    std::unique_ptr<TTaxStyle> TaxStyle = std::make_unique<TTaxStyle>();
    double Rate = 0; // percent
    double MinThreshold = 0;
    bool DisplayTax = true;
    bool Active = true;
    bool IsGross = false;
    bool IsDeleted = false;
    int OrganizationID = 0;
    TThresholdType ThresholdType = thtNone;
    QString Code;            // not a column
    bool TillUpdate = false; // not a column: the editor's request to send the change to the tills

    std::unique_ptr<TmgrTaxLevelCategoryEx> CategoryExceptions;
    std::unique_ptr<TmgrTaxLevelPriceLevelEx> PriceLevelExceptions;
};
using TTaxLevelDB = TDeclaredDB<TTaxLevel>;

class TfltTaxLevel : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltTaxLevel, TTaxLevel>& Criteria();
    void Clear() override;
    QString LogicalIDList;
    TBooleanFilter Deleted = bfFilterNo;
    int OrganizationID = 0; // its levels and those of every organisation (0)
    QString DescriptionLike;
};

class TmgrTaxLevel : public TDeclaredManager<TTaxLevel, TfltTaxLevel> {
public:
    TTaxLevel* ObjectByLogicalID(int logicalID);
    TTaxLevel* ObjectByCode(const QString& code);
};

// Deleted levels do not count.
bool TaxLevelNameExists(int id, const QString& name);
bool TaxLevelLogicalIDExists(int id, int logicalID);

// ---- Tax arithmetic

struct TTaxAmount {
    double Inclusive = 0; // contained in the amount
    double Exclusive = 0; // added on top of it
};

// The tax of each level (nullptr: no level in that slot) on a line's amount, each rounded to
// the cent (halves away from zero). Inactive and deleted levels, and levels that exempt the
// line's category or price level, charge nothing. Inclusive levels are contained in the amount:
// gross ones as their rate of the amount, nett ones as their rate of what remains without them
// (the net price); exclusive levels are their rate of the net price (nett) or of the amount (gross).
std::vector<TTaxAmount> CalculateTaxes(const std::vector<TTaxLevel*>& levels, double amount, int categoryID = 0,
                                       int priceLevelID = 0);

} // namespace bv
