#include "objects/support/budget.h"

#include "framework/bo_object_db.h"

namespace bv {

namespace {
// The logical delete of the deletable rows here: "IsDeleted = 'Y'".
template <class T>
void DeletesLogically(TDeclaration<T>& d)
{
    d.KeyMode = itAutoNumberIdentity;
    d.LogicalDelete = true;
    d.AuditKind = TDeleteKind::IsDeleted;
}
} // namespace

const TDeclaration<TBudgetSection>& TBudgetSection::Declaration()
{
    static const auto d = [] {
        using S = TBudgetSection;
        TDeclaration<S> d("tblBudgetSection");
        d.Reference = true;
        DeletesLogically(d);
        d.Text("Description", &S::Description)
            .Boolean("IsDeleted", &S::IsDeleted)
            .Integer("OrganizationID", &S::OrganizationID)
            .Integer("CalculationType", &S::CalculationType);
        return d;
    }();
    return d;
}

const TDeclaration<TBudgetTemplateOption>& TBudgetTemplateOption::Declaration()
{
    static const auto d = [] {
        using O = TBudgetTemplateOption;
        TDeclaration<O> d("tblBudgetTemplateOption");
        DeletesLogically(d);
        DeclareOwnerColumn(d);
        d.Object("BudgetSectionID", &O::BudgetSection, cfEager)
            .Text("Description", &O::Description)
            .Text("CalculationType", &O::CalculationType)
            .Boolean("IsDeleted", &O::IsDeleted);
        d.Columns.back().Write = [](const O&) { return QVariant(QStringLiteral("N")); };
        return d;
    }();
    return d;
}

void TBudgetTemplateOption::Clear()
{
    TDeclaredObject::Clear();
    CalculationType = QStringLiteral("B");
}

QString TBudgetTemplateOption::CalculationTypeGetAsString() const
{
    if (CalculationType == QLatin1String("F"))
        return QStringLiteral("Fixed Only");
    if (CalculationType == QLatin1String("P"))
        return QStringLiteral("Percentage Only");
    return QStringLiteral("Fixed and Percentage");
}

void TBudgetTemplateOption::CalculationTypeSetFromString(const QString& text)
{
    if (text == QLatin1String("Fixed Only"))
        CalculationType = QStringLiteral("F");
    else if (text == QLatin1String("Percentage Only"))
        CalculationType = QStringLiteral("P");
    else
        CalculationType = QStringLiteral("B");
}

const TFilterDeclaration<TfltBudgetTemplateOption, TBudgetTemplateOption>& TfltBudgetTemplateOption::Criteria()
{
    using F = TfltBudgetTemplateOption;
    static const auto d = [] {
        TFilterDeclaration<F, TBudgetTemplateOption> d;
        d.Add({[](const F&) { return true; }, [](const F&, BoSql& s) { s.Add(QStringLiteral("  ( ISNULL(IsDeleted,'N') <> 'Y' )")); },
               [](const F&, const TBudgetTemplateOption& o) { return !o.IsDeleted; }});
        return d;
    }();
    return d;
}

namespace {
const char* const kEntryLetters[] = {"D", "W", "M", "Q"};

TEntryType EntryTypeOf(const QString& text)
{
    for (int e = etDaily; e <= edtQuarterly; ++e)
        if (text == QLatin1String(kEntryLetters[e]))
            return TEntryType(e);
    return etDaily;
}
QString LetterOf(TEntryType e)
{
    return e >= etDaily && e <= edtQuarterly ? QString::fromLatin1(kEntryLetters[e]) : QString();
}
} // namespace

const TDeclaration<TBudgetTemplate>& TBudgetTemplate::Declaration()
{
    static const auto d = [] {
        using T = TBudgetTemplate;
        TDeclaration<T> d("tblBudgetTemplate");
        d.Reference = true;
        DeletesLogically(d);
        d.Text("Description", &T::Description)
            .Boolean("IsDeleted", &T::IsDeleted)
            .Integer("OrganizationID", &T::OrganizationID)
            .Enum<TEntryType, QString>(
                "EntryType", &T::EntryType, LetterOf, [](const TBASEField& f) { return EntryTypeOf(f.AsString()); }, etMonthly);
        DeclareList(d);
        return d;
    }();
    return d;
}

void TBudgetTemplate::Clear()
{
    TListOwner::Clear();
    EntryType = etMonthly;
}

QString TBudgetTemplate::GetEntryTypeAsChar() const
{
    return LetterOf(EntryType);
}

void TBudgetTemplate::SetEntryTypeAsChar(const QString& text)
{
    EntryType = EntryTypeOf(text);
}

bool BudgetTemplateNameExists(int id, const QString& description, int organizationID)
{
    return OrganizationNameExists(QStringLiteral("tblBudgetTemplate"), id, description, organizationID, true);
}

bool BudgetSectionNameExists(int id, const QString& description, int organizationID)
{
    return OrganizationNameExists(QStringLiteral("tblBudgetSection"), id, description, organizationID, true);
}

const TDeclaration<TProductionGroup>& TProductionGroup::Declaration()
{
    static const auto d = [] {
        using G = TProductionGroup;
        TDeclaration<G> d("tblProductionGroup");
        d.Reference = true;
        d.KeyMode = itAutoNumberIdentity;
        d.Text("Description", &G::Description)
            .Integer("OrganizationID", &G::OrganizationID)
            .Integer("StockID", &G::StockID)
            .Real("Factor", &G::Factor);
        return d;
    }();
    return d;
}

bool ProductionGroupNameExists(int id, const QString& description, int organizationID)
{
    return OrganizationNameExists(QStringLiteral("tblProductionGroup"), id, description, organizationID, false);
}

const TDeclaration<TWeeklyTakingsType>& TWeeklyTakingsType::Declaration()
{
    static const auto d = [] {
        using W = TWeeklyTakingsType;
        TDeclaration<W> d("tblWeeklyTakingsType");
        d.Reference = true;
        d.Text("Description", &W::Description, cfUnique)
            .Boolean("ShowCreditCards", &W::ShowCreditCards)
            .Boolean("ShowCoupons", &W::ShowCoupons)
            .Boolean("ShowMemberCredits", &W::ShowMemberCredits)
            .Boolean("ShowMemberDebits", &W::ShowMemberDebits);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltWeeklyTakingsType, TWeeklyTakingsType>& TfltWeeklyTakingsType::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltWeeklyTakingsType, TWeeklyTakingsType> d;
        d.IDList("ID", &TfltWeeklyTakingsType::IDs, [](const TWeeklyTakingsType& w) { return w.ID; });
        return d;
    }();
    return d;
}

bool WeeklyTakingsTypeNameExists(int id, const QString& description)
{
    return Exists<TWeeklyTakingsType>(id, QStringLiteral("Description"), description);
}

const TDeclaration<TWastageCode>& TWastageCode::Declaration()
{
    static const auto d = [] {
        TDeclaration<TWastageCode> d("tblWastageCode");
        d.Reference = true;
        d.Integer("LogicalID", &TWastageCode::LogicalID, cfKey | cfUnique).Text("Description", &TWastageCode::Description, cfUnique);
        return d;
    }();
    return d;
}

bool TWastageCode::GenerateLogicalID()
{
    const int n = UnusedLogicalID(DB(), 1, 20);
    if (n == 0)
        return false;
    LogicalID = n;
    return true;
}

bool WastageCodeDescriptionExists(int id, const QString& description)
{
    return Exists<TWastageCode>(id, QStringLiteral("Description"), description);
}

bool WastageCodeLogicalIDExists(int id, int logicalID)
{
    return Exists<TWastageCode>(id, QStringLiteral("LogicalID"), logicalID);
}

} // namespace bv
