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
        d.Integer("LogicalID", &P::LogicalID, cfUnique)
            .Text("Description", &P::Description, cfUnique)
            .Enum<TPayRateType, int>(
                "RateType", &P::RateType, [](TPayRateType t) { return int(t); },
                [](const TBASEField& f) {
                    const int n = f.AsInteger();
                    return n >= rtFlat && n <= rtWeekly ? TPayRateType(n) : rtFlat;
                },
                rtFlat)
            .Real("FlatRate", &P::FlatRate)
            .Object("OrganizationID", &P::Organization, cfEager);
        d.List(&TPayRate::Ranges, {.Link = [](auto& l, TPayRate& o) { l.Flt()->Parent = &o; }, .LinkItem = [](auto& r, TPayRate& o) { r.Parent = &o; }});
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
    return Exists<TPayRate>(id, QStringLiteral("Description"), description);
}

bool PayRateLogicalIDExists(int id, int logicalID)
{
    return Exists<TPayRate>(id, QStringLiteral("LogicalID"), logicalID);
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
        d.Text("Description", &G::Description, cfUnique).Boolean("IsFixedRate", &G::IsFixedRate).Boolean("IsDollarRange", &G::IsDollarRange);
        d.List(&TCommissionGroup::Ranges, {.Link = [](auto& l, TCommissionGroup& o) { l.Flt()->Parent = &o; }, .LinkItem = [](auto& r, TCommissionGroup& o) { r.Parent = &o; }});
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
    return Exists<TCommissionGroup>(id, QStringLiteral("Description"), description);
}

} // namespace bv
