#pragma once
// Pricing rules of an organisation (tblRule) that the tills apply while selling, each with its
// lines (tblRuleItem): a quantity with a stock category, price level, discount type or product.
// Organisation, products, categories, price levels and discount types are held by their row IDs.

#include "objects/sales/owned_list.h"

namespace bv {

class TRule;

QString RuleTypeAsString(int ruleTypeID);

class TRuleItem : public TDeclaredObject<TRuleItem> {
public:
    static const TDeclaration<TRuleItem>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("RuleID"); }
    QString DisplayString() const override { return {}; }
    TRule* Owner = nullptr;
    double Quantity = 0;
    int CategoryID = 0;
    int PriceLevelID = 0;
    int DiscountTypeID = 0;
    int StockID = 0;
};

class TmgrRuleItem : public TOwnedManager<TRuleItem, TRule> {
public:
    void OrderSQL(BoSql& sql) const override { sql.Add(QStringLiteral("order by ID")); }
};

class TRule : public TDeclaredObject<TRule> {
public:
    static const TDeclaration<TRule>& Declaration();
    QString DisplayString() const override { return Description; }
    TmgrRuleItem& GetItems();

    // The lowest number from 1 to 255 no rule of the organisation uses; 0 (number kept) when none.
    int GenerateLogicalID();
    QString RuleTypeAsString() const { return bv::RuleTypeAsString(RuleTypeID); }

    QString Description;
    int LogicalID = 0;
    int RuleTypeID = 0;
    int OrganizationID = 0;
    int StockID = 0;
    bool IsSpecial = false;
    int SpecialStockID = 0;
    int Quantity = 0;
    double Rate = 0;
    std::unique_ptr<TmgrRuleItem> Items;
};

class TfltRule : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltRule, TRule>& Criteria();
    void Clear() override;
    QString Description;
    int OrganizationID = 0;
};

class TmgrRule : public TDeclaredManager<TRule, TfltRule> {};

// Another rule of the organisation with this description (number).
bool RuleDescriptionExists(int id, const QString& description, int organizationID);
bool RuleLogicalIDExists(int id, int logicalID, int organizationID);

} // namespace bv
