#include "objects/sales/promo_item.h"

#include "core/activity_log.h"
#include "objects/sales/reference.h"

#include <map>

namespace bv {

// ---- Category links

const TDeclaration<TPromoItemCategory>& TPromoItemCategory::Declaration()
{
    static const auto d = [] {
        TDeclaration<TPromoItemCategory> d("tblPromoItemCategory");
        d.Owner("PromoItemID", &TPromoItemCategory::PromoItem).Integer("CategoryID", &TPromoItemCategory::CategoryID);
        d.Order = {QStringLiteral("ORDER BY"), QStringLiteral("  CategoryID")};
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltPromoItemCategory, TPromoItemCategory>& TfltPromoItemCategory::Criteria()
{
    static const auto d = [] {
        using F = TfltPromoItemCategory;
        TFilterDeclaration<F, TPromoItemCategory> d;
        d.Add({[](const F& f) { return f.PromoItem != nullptr; },
               [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( PromoItemID = ?)"), f.PromoItem->ID); },
               [](const F& f, const TPromoItemCategory& c) { return c.PromoItem && c.PromoItem->ID == f.PromoItem->ID; }});
        return d;
    }();
    return d;
}

TPromoItemCategory* TmgrPromoItemCategory::Add()
{
    TPromoItemCategory* link = TDeclaredManager::Add();
    if (!link->PromoItem)
        link->PromoItem = Flt()->PromoItem;
    return link;
}

TPromoItemCategory* TmgrPromoItemCategory::ObjectByCategory(int categoryID) const
{
    return Find([&](const TPromoItemCategory& c) { return c.CategoryID == categoryID; });
}

// The numbers of the linked categories, read in one statement.
void TmgrPromoItemCategory::FillCategoryNumbers()
{
    QStringList ids;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->CategoryLogicalID == 0 && GetItem(i)->CategoryID != 0)
            ids << QString::number(GetItem(i)->CategoryID);
    if (ids.isEmpty())
        return;
    BoSql sql{QStringLiteral("select ID, LogicalID from tblCategory")};
    BoSql where;
    IDListCondition(where, QStringLiteral("ID"), ids.join(QLatin1Char(',')));
    sql.Append(FormatWhere(where));
    auto q = BoRun(QStringLiteral("tblCategory"), sql);
    if (!q || !q->IsSuccessful())
        return;
    std::map<int, int> numbers;
    for (q->First(); !q->Eof(); q->Next())
        numbers[q->FieldByName(QStringLiteral("ID")).AsInteger()] = q->FieldByName(QStringLiteral("LogicalID")).AsInteger();
    for (int i = 0; i < GetCount(); ++i)
        if (auto it = numbers.find(GetItem(i)->CategoryID); it != numbers.end())
            GetItem(i)->CategoryLogicalID = it->second;
}

QString TmgrPromoItemCategory::GetLogicalIDList()
{
    FillCategoryNumbers();
    QStringList numbers;
    for (int i = 0; i < GetCount(); ++i)
        numbers << QString::number(GetItem(i)->CategoryLogicalID);
    return numbers.join(QLatin1Char(','));
}

void TmgrPromoItemCategory::SetLogicalIDList(const QString& list)
{
    FillCategoryNumbers();
    QStringList entries = list.split(QLatin1Char(','));
    for (QString& e : entries)
        e = e.trimmed();
    for (int i = 0; i < GetCount(); ++i) {
        TPromoItemCategory* link = GetItem(i);
        if (!entries.contains(QString::number(link->CategoryLogicalID)))
            link->SetRemoved();
    }
    for (const QString& entry : entries)
        if (const int n = IntegerOrZero(entry); n != 0)
            AddCategoryStubByID(n);
    SetChanged();
}

void TmgrPromoItemCategory::AddCategoryStubByID(int logicalID)
{
    FillCategoryNumbers();
    if (Find([&](const TPromoItemCategory& c) { return c.CategoryLogicalID == logicalID; }))
        return;
    BoSql sql{QStringLiteral("select ID from tblCategory")};
    sql.Append(FormatWhere(BoSql{}.Add(QStringLiteral("(LogicalID = ?)"), logicalID)));
    const QVariant id = BoScalar(QStringLiteral("tblCategory"), sql, QStringLiteral("ID"));
    if (!id.isValid()) {
        LogActivity(QStringLiteral("Promotion item: no stock category numbered ") + QString::number(logicalID),
                    {.ReplaceLast = true, .Show = true});
        return;
    }
    TPromoItemCategory* link = Add();
    link->CategoryID = id.toInt();
    link->CategoryLogicalID = logicalID;
}

// ---- Promotion items

const TDeclaration<TPromoItem>& TPromoItem::Declaration()
{
    static const auto d = [] {
        using P = TPromoItem;
        TDeclaration<P> d("tblPromoItem");
        d.Reference = true;
        d.Integer("LogicalID", &P::LogicalID, cfUnique).Text("Description", &P::Description, cfUnique).Integer("StockID", &P::StockID).Real("Amount", &P::Amount);
        TwoDecimals(d);
        d.List(&TPromoItem::Categories, {.Link = [](TmgrPromoItemCategory& l, TPromoItem& p) { l.Flt()->PromoItem = &p; },
                                          .LinkItem = [](TPromoItemCategory& c, TPromoItem& p) { c.PromoItem = &p; }});
        return d;
    }();
    return d;
}

void TPromoItem::Clear()
{
    TDeclaredObject::Clear();
    if (Categories)
        Categories->Clear();
}

const TFilterDeclaration<TfltPromoItem, TPromoItem>& TfltPromoItem::Criteria()
{
    static const auto d = [] {
        using F = TfltPromoItem;
        TFilterDeclaration<F, TPromoItem> d;
        d.Like("Description", &F::Description, [](const TPromoItem& p) { return p.Description; })
            .Add({[](const F& f) { return f.OrganizationID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  StockID in ( select ID from tblStock where CategoryID in ( select ID from tblCategory "
                                           "where GroupID in ( select ID from tblGroup where OrganizationID = ? ) ) ) "),
                            f.OrganizationID);
                  },
                  nullptr});
        return d;
    }();
    return d;
}

TPromoItem* TmgrPromoItem::ObjectByDescription(const QString& text)
{
    Load();
    return Find([&](const TPromoItem& p) { return p.Description == text; });
}

TPromoItem* TmgrPromoItem::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TPromoItem& p) { return p.LogicalID == logicalID; });
}

int TmgrPromoItem::DescriptionCompare(const TBASEObject* a, const TBASEObject* b)
{
    if (!a || !b)
        return 0;
    return static_cast<const TPromoItem*>(a)->Description.compare(static_cast<const TPromoItem*>(b)->Description, Qt::CaseInsensitive);
}

bool PromoItemNameExists(int id, const QString& description)
{
    return Exists<TPromoItem>(id, QStringLiteral("Description"), description);
}

bool PromoItemLogicalIDExists(int id, int logicalID)
{
    return Exists<TPromoItem>(id, QStringLiteral("LogicalID"), logicalID);
}

} // namespace bv
