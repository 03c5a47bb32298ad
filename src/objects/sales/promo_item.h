#pragma once
// Promotion items (tblPromoItem): a numbered promotion of a stock item by an amount, applied
// to the stock categories linked to it (tblPromoItemCategory). The stock item and the
// categories are held by their IDs; category numbers are read from tblCategory.

#include "objects/declared.h"

namespace bv {

class TPromoItem;

class TPromoItemCategory : public TDeclaredObject<TPromoItemCategory> {
public:
    static const TDeclaration<TPromoItemCategory>& Declaration();
    QString DisplayString() const override { return QString::number(CategoryLogicalID); }
    TPromoItem* PromoItem = nullptr; // written as PromoItemID, never read back
    int CategoryID = 0;
    int CategoryLogicalID = 0; // not stored: the category's number, when known
};

using TPromoItemCategoryDB = TDeclaredDB<TPromoItemCategory>;

class TfltPromoItemCategory : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltPromoItemCategory, TPromoItemCategory>& Criteria();
    void Clear() override { PromoItem = nullptr; }
    TPromoItem* PromoItem = nullptr;
};

class TmgrPromoItemCategory : public TDeclaredManager<TPromoItemCategory, TfltPromoItemCategory> {
public:
    TPromoItemCategory* Add();
    TPromoItemCategory* ObjectByCategory(int categoryID) const;
    // The numbers of the linked categories, in list order, joined with ",".
    QString GetLogicalIDList();
    // The links follow a comma-separated list of category numbers (applied at the next save).
    void SetLogicalIDList(const QString& list);
    // Adds a link to the category numbered n unless one (removed ones included) has it.
    void AddCategoryStubByID(int logicalID);

private:
    void FillCategoryNumbers();
};

class TPromoItem : public TDeclaredObject<TPromoItem> {
public:
    static const TDeclaration<TPromoItem>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }


    int LogicalID = 0;
    QString Description;
    int StockID = 0;
    double Amount = 0;
    std::unique_ptr<TmgrPromoItemCategory> Categories;
};

using TPromoItemDB = TDeclaredDB<TPromoItem>;

class TfltPromoItem : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltPromoItem, TPromoItem>& Criteria();
    void Clear() override
    {
        Description.clear();
        OrganizationID = 0;
    }
    QString Description; // contained, letter case ignored
    // Items whose stock item is in a category of one of the organisation's groups (SQL only).
    int OrganizationID = 0;
};

class TmgrPromoItem : public TDeclaredManager<TPromoItem, TfltPromoItem> {
public:
    TPromoItem* ObjectByDescription(const QString& text);
    TPromoItem* ObjectByCode(const QString& text) { return ObjectByDescription(text); }
    TPromoItem* ObjectByLogicalID(int logicalID);
    static int DescriptionCompare(const TBASEObject* a, const TBASEObject* b);
    void SortByDescription() { Sort(DescriptionCompare); }
};

bool PromoItemNameExists(int id, const QString& description);
bool PromoItemLogicalIDExists(int id, int logicalID);

} // namespace bv
