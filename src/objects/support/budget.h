#pragma once
// Budget sections (tblBudgetSection: a heading of budget figures with a calculation type),
// budget templates (tblBudgetTemplate: how often figures are entered) with their options
// (tblBudgetTemplateOption: a section under a description of its own, fixed and/or percentage),
// production groups (tblProductionGroup: a stock item with a factor), weekly takings types
// (tblWeeklyTakingsType) and wastage codes (tblWastageCode, numbered 1 to 20). Templates,
// sections and options are deleted logically; the rest outright.

#include "objects/support/reference_base.h"

namespace bv {

enum TEntryType { etDaily, etWeekly, etMonthly, edtQuarterly };

class TBudgetSection : public TKeepsDeleted<TBudgetSection> {
public:
    static const TDeclaration<TBudgetSection>& Declaration();
    QString DisplayString() const override { return Description; }

    QString Description;
    bool IsDeleted = false;
    int OrganizationID = 0;
    int CalculationType = 0;
};
using TfltBudgetSection = TfltDescribed<TBudgetSection>;
using TmgrBudgetSection = TDescribedManager<TBudgetSection>;

class TBudgetTemplate;

class TBudgetTemplateOption : public TDeclaredObject<TBudgetTemplateOption> {
public:
    static const TDeclaration<TBudgetTemplateOption>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("BudgetTemplateID"); }
    void Clear() override;
    QString DisplayString() const override { return Description; }
    // "F" Fixed Only, "P" Percentage Only, anything else Fixed and Percentage ("B").
    QString CalculationTypeGetAsString() const;
    void CalculationTypeSetFromString(const QString& text);

    TBudgetTemplate* Owner = nullptr; // not owned
    int OwnerID = 0;
    std::unique_ptr<TBudgetSection> BudgetSection = std::make_unique<TBudgetSection>();
    QString Description;
    QString CalculationType = QStringLiteral("B");
    bool IsDeleted = false; // read back; every save writes 'N', only the delete sets 'Y'
};

// Logically deleted options are left out.
struct TfltBudgetTemplateOption : TObjectFilter {
    static const TFilterDeclaration<TfltBudgetTemplateOption, TBudgetTemplateOption>& Criteria();
};
using TmgrBudgetTemplateOption = TOwnedChildren<TBudgetTemplateOption, TBudgetTemplate, TfltBudgetTemplateOption>;

class TBudgetTemplate : public TListOwner<TBudgetTemplate, TmgrBudgetTemplateOption, TKeepsDeleted<TBudgetTemplate>> {
public:
    static const TDeclaration<TBudgetTemplate>& Declaration();
    void Clear() override;
    QString DisplayString() const override { return Description; }
    // D, W, M, Q; any other text reads as daily.
    QString GetEntryTypeAsChar() const;
    void SetEntryTypeAsChar(const QString& text);
    TmgrBudgetTemplateOption& Options() { return Children(); }

    QString Description;
    bool IsDeleted = false;
    int OrganizationID = 0;
    TEntryType EntryType = etMonthly;
};
using TfltBudgetTemplate = TfltDescribed<TBudgetTemplate>;
using TmgrBudgetTemplate = TDescribedManager<TBudgetTemplate>;

bool BudgetTemplateNameExists(int id, const QString& description, int organizationID);
bool BudgetSectionNameExists(int id, const QString& description, int organizationID);

class TProductionGroup : public TDeclaredObject<TProductionGroup> {
public:
    static const TDeclaration<TProductionGroup>& Declaration();
    QString DisplayString() const override { return Description; }

    QString Description;
    int OrganizationID = 0;
    int StockID = 0; // the stock item, held by its ID
    double Factor = 0;
};
using TfltProductionGroup = TfltDescribed<TProductionGroup>;
using TmgrProductionGroup = TDescribedManager<TProductionGroup>;

// Deleted or not, another row of the organisation has the description.
bool ProductionGroupNameExists(int id, const QString& description, int organizationID);

class TWeeklyTakingsType : public TDeclaredObject<TWeeklyTakingsType> {
public:
    static const TDeclaration<TWeeklyTakingsType>& Declaration();
    QString DisplayString() const override { return Description; }

    QString Description;
    bool ShowCreditCards = false, ShowCoupons = false, ShowMemberCredits = false, ShowMemberDebits = false;
};

struct TfltWeeklyTakingsType : TObjectFilter {
    static const TFilterDeclaration<TfltWeeklyTakingsType, TWeeklyTakingsType>& Criteria();
    void Clear() override { IDs.clear(); }
    QString IDs; // comma-separated keys
};
using TmgrWeeklyTakingsType = TDeclaredManager<TWeeklyTakingsType, TfltWeeklyTakingsType>;

bool WeeklyTakingsTypeNameExists(int id, const QString& description);

class TWastageCode : public TDeclaredObject<TWastageCode> {
public:
    static const TDeclaration<TWastageCode>& Declaration();
    QString DisplayString() const override { return Description; }
    // An unused number from 1 to 20; false (and the number unchanged) when all twenty are taken.
    bool GenerateLogicalID();

    int LogicalID = 0;
    QString Description;
};

class TmgrWastageCode : public TDescribedManager<TWastageCode, TNoFilter> {};

bool WastageCodeDescriptionExists(int id, const QString& description);
bool WastageCodeLogicalIDExists(int id, int logicalID);

} // namespace bv
