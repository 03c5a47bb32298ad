#pragma once
// Stock categories (tblCategory, logical delete): the till-level class of a product, in one
// product group, with two links (to another category or to one product), four till flags, a
// rule, a default stock item and an ordered list of modifier texts (tblCategoryModifier).

#include "objects/declared.h"
#include "objects/sales/owned_list.h"

namespace bv {

class TGroup;
class TRule;
class TStockStub;
class TStockCategory;

enum TCategoryLinkType { ltUnknown, ltCategory, ltStock };

QString CategoryLinkTypeLetter(TCategoryLinkType type);
TCategoryLinkType CategoryLinkTypeFromLetter(const QString& text);

// One of a category's two links; the linked objects are made on first use and carry only
// their IDs until activated.
class TStockCategoryLink {
public:
    TStockCategoryLink();
    ~TStockCategoryLink();
    TCategoryLinkType LinkType = ltUnknown;
    std::unique_ptr<TStockCategory> Category;
    std::unique_ptr<TStockStub> Stock;

    // Makes both objects, loading those that have an ID and were not loaded yet.
    TStockStub* Activate();
    TBASEObject* GetLinkObject();
    // The ID stored for the link: 0 when it points at nothing.
    int LinkID() const;
    void SetLinkID(int id);
    QString GetLinkTypeAsString() const { return CategoryLinkTypeLetter(LinkType); }
    void SetLinkTypeAsString(const QString& text) { LinkType = CategoryLinkTypeFromLetter(text); }
    bool IsLinkTypeCategory() const { return LinkType == ltCategory; }
    bool IsLinkTypeProduct() const { return LinkType == ltStock; }
    QString DisplayString();
    // False when the link points at a product of the given category.
    bool ValidateLink(const TStockCategory* category) const;
    void Assign(const TStockCategoryLink* other);
    void Clear();

private:
    bool categoryLoaded_ = false;
};

class TStockCategoryModifier : public TDeclaredObject<TStockCategoryModifier> {
public:
    static const TDeclaration<TStockCategoryModifier>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("CategoryID"); }
    QString DisplayString() const override { return Description; }
    TStockCategory* Owner = nullptr;
    QString Description;
    int Position = 0;
    bool DefaultMod = false;
    int RecipeQty = 0;
};

class TmgrStockCategoryModifier : public TOwnedManager<TStockCategoryModifier, TStockCategory> {
public:
    TStockCategoryModifier* ObjectByCode(const QString& text)
    {
        Load();
        return Find([&](const TStockCategoryModifier& m) { return m.Description == text; });
    }
    int IndexByObject(const TStockCategoryModifier* modifier) const;
    int GetMaximumPosition() const;
    // Numbers the entries not removed 1, 2, 3 ... in list order.
    void ResetPositions();
    bool SwapItems(int i, int j);
    void SetDefaultModifier(const TStockCategoryModifier* modifier);
    // The entries not removed, in list order, joined by ","; a default one marked by a leading "_".
    QString GetDescriptionList() const;
    // Replaces the entries by the items of the text; a leading "_" marks the default and is not
    // kept in the description. Positions count from 1, as ResetPositions does.
    void SetDescriptionList(const QString& text);
    void SortByPosition();
};

bool CategoryModifierNameExists(int id, int categoryID, const QString& description);

class TStockCategory : public TDeclaredObject<TStockCategory> {
public:
    TStockCategory();
    ~TStockCategory() override;
    static const TDeclaration<TStockCategory>& Declaration();
    QString DisplayString() const override;
    void Clear() override;
    // Raises bv::Exception when the source's links lead back to a product of its own.
    void Assign(const TBASEObject* source) override;
    // The row and its modifiers; a changed group posts the families of both groups once each.
    bool Save() override;

    bool ValidateCategoryLinks() const;
    bool ValidateStockLinks() const;
    bool IsTillConstant() const { return LogicalID == 0 || LogicalID == 253 || LogicalID == 254 || LogicalID == 255; }
    bool LogicalIDExistsInIDList(const QString& list) const;
    QString GetStockLinkNames();
    TGroup* GetGroup();
    void SetGroup(const TGroup* group);
    TStockStub* GetDefaultStock();
    TStockStub* DirectDefaultStock() const { return DefaultStock.get(); }
    void SetDefaultStock(const TBASEObject* stock);
    TmgrStockCategoryModifier& GetModifiers();

    int LogicalID = 0;
    QString Description;
    std::unique_ptr<TGroup> Group;
    bool AutoAdd = true;
    bool Fractional = false;
    bool NonSale = false;
    bool Instruction = false;
    std::unique_ptr<TStockCategoryLink> Link1 = std::make_unique<TStockCategoryLink>();
    std::unique_ptr<TStockCategoryLink> Link2 = std::make_unique<TStockCategoryLink>();
    QString ColourList, SizeList;
    std::unique_ptr<TmgrStockCategoryModifier> Modifiers;
    bool IsDeleted = false;
    std::unique_ptr<TStockStub> DefaultStock;
    bool ModifiersChanged = false;
    int LoadedGroupID = 0;
    std::unique_ptr<TRule> Rule;

protected:
};

struct TfltStockCategory : TObjectFilter {
    static const TFilterDeclaration<TfltStockCategory, TStockCategory>& Criteria();
    void Clear() override;
    TBooleanFilter TillConstant = bfFilterNo;
    QString LogicalIDs;
    QString Description;
    int GroupID = 0;
    TBooleanFilter LogicalIDFilter = bfFilterYes;
    TBooleanFilter Deleted = bfFilterNo;
    int OrganizationID = 0;
};

class TmgrStockCategory : public TDeclaredManager<TStockCategory, TfltStockCategory> {
public:
    TStockCategory* ObjectByCode(const QString& text) { return ObjectByDescription(text); }
    TStockCategory* ObjectByDescription(const QString& text)
    {
        Load();
        return Find([&](const TStockCategory& c) { return c.Description == text; });
    }
    TStockCategory* ObjectByLogicalID(int logicalID)
    {
        Load();
        return Find([&](const TStockCategory& c) { return c.LogicalID == logicalID; });
    }
    void SortByDescription();
};

// Another category of the organisation, not deleted, has this description.
bool CategoryNameExists(int id, const QString& description, int organizationID);
// Another category of any organisation, not deleted, has this number.
bool CategoryLogicalIDExists(int id, int logicalID);
// Gives every category of the department's organisation that lacks one a generic stock item.
void CreateCategoryDefaultStock(int departmentID);

} // namespace bv
