#include "objects/sales/pay_rate.h"

#include "framework/common_convert.h"
#include "objects/sales/reference.h"

namespace bv {

QString RangeEndText(double start, double end)
{
    if (end == -1)
        return TCommonConvert::FloatToNPlaceString(start, 0) + QLatin1Char('+');
    return TCommonConvert::FloatToNPlaceString(end, 0);
}

namespace {

// The range list of a pay rate or group: created pointing at its owner, loaded by it, every
// range pointed at it before saving.
template <class O, class M>
void CreateRanges(O* owner, std::unique_ptr<M>& ranges)
{
    ranges = std::make_unique<M>();
    ranges->Flt()->Parent = owner;
}

template <class O, class M>
void SaveRanges(O* owner, M* ranges)
{
    if (!ranges)
        return;
    for (int i = 0; i < ranges->GetCount(); ++i)
        ranges->GetItem(i)->Parent = owner;
    ranges->Save();
}

template <class M>
bool ExportDescriptions(const M& list, QStringList* strings)
{
    if (!strings)
        return false;
    strings->clear();
    for (int i = 0; i < list.GetCount(); ++i)
        *strings << list.GetItem(i)->Description;
    return true;
}

} // namespace

// ---- Pay rates

const TDeclaration<TPayRateRange>& TPayRateRange::Declaration()
{
    static const auto d = [] {
        using R = TPayRateRange;
        TDeclaration<R> d("tblPayRateRange");
        d.Owner("PayRateID", &R::Parent).Real("RangeStart", &R::RangeStart);
        TwoDecimals(d);
        d.Real("RangeEnd", &R::RangeEnd);
        TwoDecimals(d);
        d.Real("RangeRate", &R::RangeRate);
        TwoDecimals(d);
        return d;
    }();
    return d;
}

const TDeclaration<TPayRate>& TPayRate::Declaration()
{
    static const auto d = [] {
        using P = TPayRate;
        TDeclaration<P> d("tblPayRate");
        d.Reference = true;
        d.Integer("LogicalID", &P::LogicalID)
            .Text("Description", &P::Description)
            .Enum<TPayRateType, int>(
                "RateType", &P::RateType, [](TPayRateType t) { return int(t); },
                [](const TBASEField& f) {
                    const int n = f.AsInteger();
                    return n >= rtFlat && n <= rtWeekly ? TPayRateType(n) : rtFlat;
                },
                rtFlat)
            .Real("FlatRate", &P::FlatRate)
            .Object("OrganizationID", &P::Organization, cfEager);
        return d;
    }();
    return d;
}

void TPayRate::Clear()
{
    TDeclaredObject::Clear();
    if (Ranges)
        Ranges->Clear();
}

int TPayRate::GenerateLogicalID()
{
    LogicalID = DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 1, 99999999, QString());
    return LogicalID;
}

double TPayRate::RateFor(double amount)
{
    ActivateSubjects(true, false);
    const TPayRateRange* r = Ranges ? Ranges->RangeFor(amount) : nullptr;
    return r ? r->RangeRate : 0;
}

void TPayRate::CreateSubjects()
{
    CreateRanges(this, Ranges);
    TDeclaredObject::CreateSubjects();
}

void TPayRate::DestroySubjects()
{
    Ranges.reset();
    TDeclaredObject::DestroySubjects();
}

void TPayRate::LoadSubjects()
{
    if (ID != 0 && Ranges)
        Ranges->Reload();
    TDeclaredObject::LoadSubjects();
}

void TPayRate::SaveSubjects() { SaveRanges(this, Ranges.get()); }

void TPayRate::AssignSubjects(const TBASEObject* source)
{
    auto* o = dynamic_cast<const TPayRate*>(source);
    if (o && Ranges && o->Ranges)
        Ranges->Assign(o->Ranges.get());
    TDeclaredObject::AssignSubjects(source);
}

void TPayRate::SetSubjectsNew()
{
    if (Ranges)
        Ranges->SetAllNew();
    TDeclaredObject::SetSubjectsNew();
}

void TPayRate::SetSubjectsRemoved()
{
    if (Ranges)
        Ranges->SetAllRemoved();
}

const TFilterDeclaration<TfltPayRate, TPayRate>& TfltPayRate::Criteria()
{
    static const auto d = [] {
        using F = TfltPayRate;
        TFilterDeclaration<F, TPayRate> d;
        d.IDList("ID", &F::IDList, [](const TPayRate& p) { return p.ID; })
            .Equal("OrganizationID", &F::OrganizationID, [](const TPayRate& p) { return p.Organization->ID; });
        return d;
    }();
    return d;
}

TPayRate* TmgrPayRate::ObjectByDescription(const QString& text)
{
    Load();
    return Find([&](const TPayRate& p) { return p.Description == text; });
}

bool TmgrPayRate::ExportDescriptionsToStrings(QStringList* strings) const { return ExportDescriptions(*this, strings); }

bool PayRateDescriptionExists(int id, const QString& description)
{
    return DeclaredValueExists(QStringLiteral("tblPayRate"), QStringLiteral("Description"), description, id);
}

bool PayRateLogicalIDExists(int id, int logicalID)
{
    return DeclaredValueExists(QStringLiteral("tblPayRate"), QStringLiteral("LogicalID"), logicalID, id);
}

// ---- Commission groups

const TDeclaration<TCommissionGroupRange>& TCommissionGroupRange::Declaration()
{
    static const auto d = [] {
        using R = TCommissionGroupRange;
        TDeclaration<R> d("tblCommissionGroupRange");
        d.Owner("CommissionGroupID", &R::Parent).Real("RangeStartQty", &R::RangeStartQty);
        TwoDecimals(d);
        d.Real("RangeEndQty", &R::RangeEndQty);
        TwoDecimals(d);
        d.Real("CommissionRate", &R::CommissionRate);
        TwoDecimals(d);
        d.Real("DollarRate", &R::DollarRate);
        TwoDecimals(d);
        return d;
    }();
    return d;
}

QString TCommissionGroupRange::DisplayString() const
{
    return TCommonConvert::FloatToStringFull(RangeStartQty) + QStringLiteral(" to ") + TCommonConvert::FloatToStringFull(RangeEndQty);
}

TCommissionGroup::TCommissionGroup() { ReferenceList = &CommissionGroupRef(); }

const TDeclaration<TCommissionGroup>& TCommissionGroup::Declaration()
{
    static const auto d = [] {
        using G = TCommissionGroup;
        TDeclaration<G> d("tblCommissionGroup");
        d.Reference = true;
        d.Text("Description", &G::Description).Boolean("IsFixedRate", &G::IsFixedRate).Boolean("IsDollarRange", &G::IsDollarRange);
        return d;
    }();
    return d;
}

void TCommissionGroup::Clear()
{
    TDeclaredObject::Clear();
    if (Ranges)
        Ranges->Clear();
}

void TCommissionGroup::CreateSubjects()
{
    CreateRanges(this, Ranges);
    TDeclaredObject::CreateSubjects();
}

void TCommissionGroup::DestroySubjects()
{
    Ranges.reset();
    TDeclaredObject::DestroySubjects();
}

void TCommissionGroup::LoadSubjects()
{
    if (ID != 0 && Ranges)
        Ranges->Reload();
    TDeclaredObject::LoadSubjects();
}

void TCommissionGroup::SaveSubjects() { SaveRanges(this, Ranges.get()); }

void TCommissionGroup::AssignSubjects(const TBASEObject* source)
{
    auto* o = dynamic_cast<const TCommissionGroup*>(source);
    if (o && Ranges && o->Ranges)
        Ranges->Assign(o->Ranges.get());
    TDeclaredObject::AssignSubjects(source);
}

void TCommissionGroup::SetSubjectsNew()
{
    if (Ranges)
        Ranges->SetAllNew();
    TDeclaredObject::SetSubjectsNew();
}

void TCommissionGroup::SetSubjectsRemoved()
{
    if (Ranges)
        Ranges->SetAllRemoved();
}

const TFilterDeclaration<TfltCommissionGroup, TCommissionGroup>& TfltCommissionGroup::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltCommissionGroup, TCommissionGroup> d;
        d.IDList("ID", &TfltCommissionGroup::IDList, [](const TCommissionGroup& g) { return g.ID; });
        return d;
    }();
    return d;
}

TCommissionGroup* TmgrCommissionGroup::ObjectByDescription(const QString& text)
{
    Load();
    return Find([&](const TCommissionGroup& g) { return g.Description == text; });
}

bool TmgrCommissionGroup::ExportDescriptionsToStrings(QStringList* strings) const { return ExportDescriptions(*this, strings); }

bool CommissionGroupNameExists(int id, const QString& description)
{
    return DeclaredValueExists(QStringLiteral("tblCommissionGroup"), QStringLiteral("Description"), description, id);
}

} // namespace bv
