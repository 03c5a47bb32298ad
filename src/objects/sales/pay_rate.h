#pragma once
// Pay rates (tblPayRate) with their range table (tblPayRateRange), and commission groups
// (tblCommissionGroup) with theirs (tblCommissionGroupRange). A range runs from its start to
// its end; an end of -1 has no upper end. A reconciled table has no gaps: the first range
// starts at 1, each next one a unit above the end before it, the open-ended range last.
// RangeFor gives the range an amount falls in: the one with the smallest end at or above it,
// else the open-ended one.

#include "objects/declared.h"
#include "objects/venue/organization.h"

namespace bv {

// Filter of a range table: the owning pay rate or group.
template <class P, class R>
class TfltRange : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltRange, R>& Criteria()
    {
        static const auto d = [] {
            TFilterDeclaration<TfltRange, R> d;
            d.Add({[](const TfltRange& f) { return f.Parent != nullptr; },
                   [](const TfltRange& f, BoSql& s) { s.Add(QStringLiteral("  ") + R::OwnerColumn() + QStringLiteral(" = ?"), f.Parent->ID); },
                   [](const TfltRange& f, const R& r) { return r.Parent && r.Parent->ID == f.Parent->ID; }});
            return d;
        }();
        return d;
    }
    void Clear() override { Parent = nullptr; }
    P* Parent = nullptr;
};

// The algorithms both range tables share. `SkipRemoved`: the open-ended range and the highest
// finite end are looked for among ranges not removed only.
template <class R, class F, bool SkipRemoved>
class TRangeManager : public TDeclaredManager<R, F> {
    using Base = TDeclaredManager<R, F>;

public:
    R* Add()
    {
        R* r = Base::Add();
        if (!r->Parent)
            r->Parent = this->Flt()->Parent;
        return r;
    }

    // By end ascending, the open-ended range last; 0 when either is missing or the ends are equal.
    static int RangeEndCompare(const TBASEObject* a, const TBASEObject* b)
    {
        auto* x = static_cast<const R*>(a);
        auto* y = static_cast<const R*>(b);
        if (!x || !y || x->End() == y->End())
            return 0;
        if (x->IsRangeEndInfinite())
            return 1;
        if (y->IsRangeEndInfinite())
            return -1;
        return x->End() > y->End() ? 1 : -1;
    }
    void SortByRangeEnd() { this->Sort(RangeEndCompare); }

    R* ObjectByInfiniteRangeEnd() const
    {
        return this->Find([](const R& r) { return r.IsRangeEndInfinite() && (!SkipRemoved || r.IsNotRemoved()); });
    }

    // The range with the smallest end above `value` (at or above it, and not yet placed, when
    // inclusive); else the open-ended range; none for -1.
    R* ObjectByNextHighestRangeEnd(double value, bool inclusive) const
    {
        if (value == -1)
            return nullptr;
        R* best = nullptr;
        for (int i = 0; i < this->GetCount(); ++i) {
            R* r = this->GetItem(i);
            if (r->IsRemoved())
                continue;
            const bool qualifies = inclusive ? (r->End() >= value && !r->Reconciled) : r->End() > value;
            if (qualifies && (!best || r->End() < best->End()))
                best = r;
        }
        return best ? best : ObjectByInfiniteRangeEnd();
    }

    double GetHighestRangeStart() const
    {
        double highest = 0;
        for (int i = 0; i < this->GetCount(); ++i)
            highest = std::max(highest, this->GetItem(i)->Start());
        return highest;
    }
    double GetHighestFiniteRangeEnd() const
    {
        double highest = 0;
        for (int i = 0; i < this->GetCount(); ++i) {
            const R* r = this->GetItem(i);
            if (!SkipRemoved || r->IsNotRemoved())
                highest = std::max(highest, r->End());
        }
        return highest;
    }

    // Valid: the ranges not removed, in end order, each starting after the end before it and at
    // most a unit above it (no overlap, no gap), none ending before it starts, one open end at most.
    bool ValidateRanges() const
    {
        std::vector<const R*> ranges;
        for (int i = 0; i < this->GetCount(); ++i)
            if (this->GetItem(i)->IsNotRemoved())
                ranges.push_back(this->GetItem(i));
        std::stable_sort(ranges.begin(), ranges.end(), [](const R* a, const R* b) { return RangeEndCompare(a, b) < 0; });
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            const R* r = ranges[i];
            if (r->IsRangeEndInfinite() ? i + 1 != ranges.size() : r->End() < r->Start())
                return false;
            if (i > 0 && (r->Start() <= ranges[i - 1]->End() || r->Start() > ranges[i - 1]->End() + 1 + 1e-9))
                return false;
        }
        return true;
    }

    void ReconcileRanges()
    {
        ReconcileRanges_Infinity();
        ReconcileRanges_StartQtys();
    }
    void ReconcileRanges_Infinity()
    {
        if (this->Find([](const R& r) { return r.IsRangeEndInfinite(); }))
            return;
        const double start = GetHighestRangeStart();
        R* r = Add();
        r->SetStart(start);
        r->SetEnd(-1);
        this->SetChanged();
    }
    void ReconcileRanges_StartQtys()
    {
        ClearAllReconciledFlags();
        double x = 0;
        bool inclusive = false;
        while (R* r = ObjectByNextHighestRangeEnd(x, inclusive)) {
            r->SetStart(x + 1);
            r->Reconciled = true;
            r->SetChanged();
            x = r->End();
            inclusive = true;
        }
        ClearAllReconciledFlags();
        this->SetChanged();
    }
    void ClearAllReconciledFlags()
    {
        for (int i = 0; i < this->GetCount(); ++i)
            this->GetItem(i)->Reconciled = false;
    }

    // The range an amount falls in (see the header); none for a negative amount or an empty table.
    R* RangeFor(double amount) const
    {
        if (amount < 0)
            return nullptr;
        R* best = nullptr;
        for (int i = 0; i < this->GetCount(); ++i) {
            R* r = this->GetItem(i);
            if (r->IsNotRemoved() && !r->IsRangeEndInfinite() && r->End() >= amount && (!best || r->End() < best->End()))
                best = r;
        }
        return best ? best : this->Find([](const R& r) { return r.IsRangeEndInfinite() && r.IsNotRemoved(); });
    }
};

// What a range shows of its end: the start followed by "+" when open-ended, else the end as a
// whole number.
QString RangeEndText(double start, double end);

// ---- Pay rates

enum TPayRateType { rtFlat, rtHourly, rtWeekly };

class TPayRate;

class TPayRateRange : public TDeclaredObject<TPayRateRange> {
public:
    static const TDeclaration<TPayRateRange>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("PayRateID"); }
    QString DisplayString() const override { return {}; }

    bool IsRangeEndInfinite() const { return RangeEnd == -1; }
    QString RangeEndDisplayString() const { return RangeEndText(RangeStart, RangeEnd); }
    double MaximumPreviousRangeEnd() const { return RangeEnd - 1; }
    double IdealPreviousRangeEnd() const { return RangeStart - 1; }
    double IdealNextRangeStart() const { return RangeEnd + 1; }
    double Start() const { return RangeStart; }
    double End() const { return RangeEnd; }
    void SetStart(double v) { RangeStart = v; }
    void SetEnd(double v) { RangeEnd = v; }

    TPayRate* Parent = nullptr; // written as PayRateID, never read back
    double RangeStart = 0;
    double RangeEnd = 0;
    double RangeRate = 0;
    bool Reconciled = false; // placed during a reconcile
};

using TPayRateRangeDB = TDeclaredDB<TPayRateRange>;
using TfltPayRateRange = TfltRange<TPayRate, TPayRateRange>;

class TmgrPayRateRange : public TRangeManager<TPayRateRange, TfltPayRateRange, false> {};

class TPayRate : public TDeclaredObject<TPayRate> {
public:
    static const TDeclaration<TPayRate>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    // The first unused number from 1 to 99999999, kept in LogicalID.
    int GenerateLogicalID();
    // The rate of the range the amount falls in; 0 when none.
    double RateFor(double amount);


    int LogicalID = 0;
    QString Description;
    TPayRateType RateType = rtFlat;
    double FlatRate = 0;
    std::unique_ptr<TOrganization> Organization = std::make_unique<TOrganization>();
    std::unique_ptr<TmgrPayRateRange> Ranges;
};

using TPayRateDB = TDeclaredDB<TPayRate>;

class TfltPayRate : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltPayRate, TPayRate>& Criteria();
    void Clear() override
    {
        IDList.clear();
        OrganizationID = 0;
    }
    QString IDList;
    int OrganizationID = 0;
};

class TmgrPayRate : public TDeclaredManager<TPayRate, TfltPayRate> {
public:
    TPayRate* ObjectByDescription(const QString& text);
    bool ExportDescriptionsToStrings(QStringList* strings) const;
};

bool PayRateDescriptionExists(int id, const QString& description);
bool PayRateLogicalIDExists(int id, int logicalID);

// ---- Commission groups

class TCommissionGroup;

class TCommissionGroupRange : public TDeclaredObject<TCommissionGroupRange> {
public:
    static const TDeclaration<TCommissionGroupRange>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("CommissionGroupID"); }
    QString DisplayString() const override;

    bool IsRangeEndQtyInfinite() const { return RangeEndQty == -1; }
    bool IsRangeEndInfinite() const { return IsRangeEndQtyInfinite(); }
    QString RangeEndQtyDisplayString() const { return RangeEndText(RangeStartQty, RangeEndQty); }
    double MaximumPreviousRangeEndQty() const { return RangeEndQty - 1; }
    double IdealPreviousRangeEndQty() const { return RangeStartQty - 1; }
    double IdealNextRangeStartQty() const { return RangeEndQty + 1; }
    double Start() const { return RangeStartQty; }
    double End() const { return RangeEndQty; }
    void SetStart(double v) { RangeStartQty = v; }
    void SetEnd(double v) { RangeEndQty = v; }

    TCommissionGroup* Parent = nullptr; // written as CommissionGroupID, never read back
    double RangeStartQty = 0;
    double RangeEndQty = 0;
    double CommissionRate = 0;
    double DollarRate = 0;
    bool Reconciled = false;
};

using TCommissionGroupRangeDB = TDeclaredDB<TCommissionGroupRange>;
using TfltCommissionGroupRange = TfltRange<TCommissionGroup, TCommissionGroupRange>;

class TmgrCommissionGroupRange : public TRangeManager<TCommissionGroupRange, TfltCommissionGroupRange, true> {
public:
    void SortByRangeEndQty() { SortByRangeEnd(); }
    static int RangeEndQtyCompare(const TBASEObject* a, const TBASEObject* b) { return RangeEndCompare(a, b); }
    TCommissionGroupRange* ObjectByInfiniteRangeEndQty() const { return ObjectByInfiniteRangeEnd(); }
    TCommissionGroupRange* ObjectByNextHighestRangeEndQty(double value, bool inclusive) const
    {
        return ObjectByNextHighestRangeEnd(value, inclusive);
    }
    double GetHighestRangeStartQty() const { return GetHighestRangeStart(); }
    double GetHighestFiniteRangeEndQty() const { return GetHighestFiniteRangeEnd(); }
};

class TCommissionGroup : public TDeclaredObject<TCommissionGroup> {
public:
    static const TDeclaration<TCommissionGroup>& Declaration();
    TCommissionGroup();
    QString DisplayString() const override { return Description; }
    void Clear() override;


    QString Description;
    bool IsFixedRate = false;
    bool IsDollarRange = false;
    std::unique_ptr<TmgrCommissionGroupRange> Ranges;
};

using TCommissionGroupDB = TDeclaredDB<TCommissionGroup>;

class TfltCommissionGroup : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltCommissionGroup, TCommissionGroup>& Criteria();
    void Clear() override { IDList.clear(); }
    QString IDList;
};

class TmgrCommissionGroup : public TDeclaredManager<TCommissionGroup, TfltCommissionGroup> {
public:
    TCommissionGroup* ObjectByDescription(const QString& text);
    bool ExportDescriptionsToStrings(QStringList* strings) const;
};

bool CommissionGroupNameExists(int id, const QString& description);

} // namespace bv
