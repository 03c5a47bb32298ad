#include "objects/sales/rule.h"

#include "framework/bo_sql.h"
#include "framework/sql_builder.h"

namespace bv {

QString RuleTypeAsString(int ruleTypeID)
{
    switch (ruleTypeID) {
    case 0: return QStringLiteral("Volume Discount");
    case 1: return QStringLiteral("Combo");
    case 2: return QStringLiteral("Category Discount (Percentage)");
    case 3: return QStringLiteral("Category Discount (Amount)");
    case 4: return QStringLiteral("Category Discount (Price Level)");
    case 50: return QStringLiteral("Drinking");
    default: return {};
    }
}

const TDeclaration<TRuleItem>& TRuleItem::Declaration()
{
    static const auto d = [] {
        using T = TRuleItem;
        TDeclaration<T> d(QStringLiteral("tblRuleItem"));
        d.Owner("RuleID", &T::Owner)
            .Real("Quantity", &T::Quantity)
            .Integer("CategoryID", &T::CategoryID)
            .Integer("PriceLevelID", &T::PriceLevelID)
            .Integer("DiscountTypeID", &T::DiscountTypeID)
            .Integer("StockID", &T::StockID);
        return d;
    }();
    return d;
}

const TDeclaration<TRule>& TRule::Declaration()
{
    static const auto d = [] {
        using T = TRule;
        TDeclaration<T> d(QStringLiteral("tblRule"));
        d.Reference = true;
        d.Text("Description", &T::Description, cfUnique)
            .Integer("LogicalID", &T::LogicalID, cfKey | cfUnique)
            .Integer("RuleTypeID", &T::RuleTypeID)
            .Integer("OrganizationID", &T::OrganizationID)
            .Integer("StockID", &T::StockID)
            .Boolean("IsSpecial", &T::IsSpecial)
            .Integer("SpecialStockID", &T::SpecialStockID)
            .Integer("Quantity", &T::Quantity)
            .Real("Rate", &T::Rate);
        d.List(&TRule::Items, {.Save = [](TmgrRuleItem& items, TRule&) {
                                   items.SetChanged();
                                   items.Save();
                               },
                               .Assign = CopyItems<TRule, TmgrRuleItem>, .New = TListNew::List});
        return d;
    }();
    return d;
}

TmgrRuleItem& TRule::GetItems()
{
    ActivateSubjects(true, false);
    return *Items;
}

int TRule::GenerateLogicalID()
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return 0;
    const auto n = bv::GetIntegerFieldUnused(*director, QStringLiteral("tblRule"), QStringLiteral("LogicalID"), 1, 255,
                                             QStringLiteral("OrganizationID = ?"), {OrganizationID});
    if (n < 1 || n > 255)
        return 0;
    LogicalID = int(n);
    return LogicalID;
}

const TFilterDeclaration<TfltRule, TRule>& TfltRule::Criteria()
{
    static const auto d = [] {
        using F = TfltRule;
        TFilterDeclaration<F, TRule> d;
        d.Equal("OrganizationID", &F::OrganizationID, [](const TRule& r) { return r.OrganizationID; })
            .Like("Description", &F::Description, [](const TRule& r) { return r.Description; });
        return d;
    }();
    return d;
}

void TfltRule::Clear()
{
    Description.clear();
    OrganizationID = 0;
}

bool RuleDescriptionExists(int id, const QString& description, int organizationID)
{
    return Exists<TRule>(id, QStringLiteral("Description"), description,
                         BoSql{QStringLiteral("and (OrganizationID = ?)")}.Bind(organizationID));
}

bool RuleLogicalIDExists(int id, int logicalID, int organizationID)
{
    return Exists<TRule>(id, QStringLiteral("LogicalID"), logicalID,
                         BoSql{QStringLiteral("and (OrganizationID = ?)")}.Bind(organizationID));
}

} // namespace bv
