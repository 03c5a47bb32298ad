#pragma once
// Stock families (tblStockFamily): named sets of stock items of one organisation, defined by
// links to groups, categories, items and retail items. The database resolves the links into
// the members (tblStockFamilyItem); this side only reads them. Organisations, groups,
// categories and retail items are held by their IDs.

#include "objects/declared.h"

namespace bv {

class TStockStub;
class TmgrStock;
class TmgrStockCategory;
class TmgrStockFamilyItem;

// One member of a family: the item by its ID; its stub is loaded on first use.
class TStockFamilyItem : public TDeclaredObject<TStockFamilyItem> {
public:
    TStockFamilyItem();
    ~TStockFamilyItem() override;
    static const TDeclaration<TStockFamilyItem>& Declaration();
    QString DisplayString() const override;
    // Members are written by the database's link procedures only.
    bool Save() override { return true; }
    TStockStub* GetStockStub();
    int FamilyID = 0;
    int StockID = 0;

private:
    std::unique_ptr<TStockStub> Stub;
};

struct TfltStockFamilyItem : TObjectFilter {
    static const TFilterDeclaration<TfltStockFamilyItem, TStockFamilyItem>& Criteria();
    void Clear() override { FamilyID = 0; }
    int FamilyID = 0;
};

class TmgrStockFamilyItem : public TDeclaredManager<TStockFamilyItem, TfltStockFamilyItem> {
public:
    TStockFamilyItem* ObjectByStockID(int id) const
    {
        return id < 0 ? nullptr : Find([&](const TStockFamilyItem& i) { return i.StockID == id; });
    }
    // By the stub's category description, then its name, letter case ignored.
    void SortByCategory();
};

class TStockFamily : public TDeclaredObject<TStockFamily> {
public:
    TStockFamily();
    ~TStockFamily() override;
    static const TDeclaration<TStockFamily>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // The row, then (when the links changed) the four link lists and one till update.
    bool Save() override;
    // Removing a family removes all its links with it.
    void SetRemoved() override;

    int GenerateLogicalID();
    QString GetStockFamilyGroupIDs() const { return LinkIDs(QStringLiteral("tblStockFamilyGroup"), QStringLiteral("GroupID")); }
    QString GetStockFamilyCategoryIDs() const { return LinkIDs(QStringLiteral("tblStockFamilyCategory"), QStringLiteral("CategoryID")); }
    QString GetStockFamilyStockIDs() const { return LinkIDs(QStringLiteral("tblStockFamilyStock"), QStringLiteral("StockID")); }
    QString GetStockFamilyRetailIDs() const { return LinkIDs(QStringLiteral("tblStockFamilyRetail"), QStringLiteral("RetailID")); }
    QString GetStockFamilyFamilyIDs() const { return LinkIDs(QStringLiteral("tblStockFamilyFamily"), QStringLiteral("FamilyID")); }
    bool StockExistsInItems(int stockID) const;
    // A member through a group, category or retail link, not a link of its own.
    bool StockAssignedByInheritance(int stockID) const;

    // Members counted from 1; nullptr / empty when there is no member n.
    TStockFamilyItem* StockItem(int n);
    TStockStub* StockStub(int n);
    QString StockStubName(int n);
    QString StockStubNames(int count);
    bool HasStockStub(int stockID);
    void StripNonSuppliedItems();
    bool ImportFamily(TStockFamily* other);
    bool ImportInclusiveFamily(TStockFamily* other);
    bool ImportInclusiveFamilies(const QList<TStockFamily*>* families);
    // Adds to the list every member's category (or item) it lacks, read from its table, and
    // takes back a removed one; false when there is no list.
    bool ExportCategories(TmgrStockCategory* categories);
    bool ExportStock(TmgrStock* stock);

    QString Description;
    QString Comments;
    int OrganizationID = 0;
    int LogicalID = 0;
    bool IsDeleted = false;
    std::unique_ptr<TmgrStockFamilyItem> Items;
    QString GroupIDs, CategoryIDs, StockIDs, RetailIDs;
    bool LinksChanged = false;

protected:

private:
    QString LinkIDs(const QString& table, const QString& column) const;
    TmgrStockFamilyItem& Members();
};

struct TfltStockFamily : TObjectFilter {
    static const TFilterDeclaration<TfltStockFamily, TStockFamily>& Criteria();
    void Clear() override
    {
        IDs.clear();
        OrganizationID = 0;
    }
    QString IDs;
    int OrganizationID = 0;
};

class TmgrStockFamily : public TDeclaredManager<TStockFamily, TfltStockFamily> {
public:
    TStockFamily* ObjectByDescription(const QString& text) const
    {
        return Find([&](const TStockFamily& f) { return f.Description == text; });
    }
};

// The names of the first `count` members not removed, joined by " , " (empty names left out),
// and " ..." when the member at the next position is there and not removed.
QString MemberNames(int members, int count, const std::function<bool(int)>& removed, const std::function<QString(int)>& name);

bool StockFamilyNameExists(int id, const QString& description, int organizationID);
void StockFamilyAddTillUpdate_ByStockFamily(int familyID);
// Each family linked to either group posts once.
void StockFamilyAddTillUpdate_ByGroup(int groupID1, int groupID2);
// The families of the group, and those of either category that were not posted with them.
void StockFamilyAddTillUpdate_ByCategory(int categoryID1, int categoryID2, int groupID);

// The family's members resolved again from its links, after a link was written directly.
void ResolveStockFamilyMembers(int familyID);

// The family link procedures and the family till update (called by RegisterStockProcedures).
void RegisterStockFamilyProcedures();
// Lets a removed product group post the till updates of its families (database-mode start).
void InstallGroupFamilyUpdates();

} // namespace bv
