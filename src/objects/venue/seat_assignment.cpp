#include "objects/venue/seat_assignment.h"

#include "framework/common_convert.h"
#include "objects/venue/location.h"

#include <QSet>

namespace bv {

namespace {

constexpr int MaxRangeSteps = 100;

QString RangeLetter(TEnumSeatAssignmentRangeType t)
{
    return t == saRow ? QStringLiteral("R") : t == saSection ? QStringLiteral("C") : QStringLiteral("S");
}

TEnumSeatAssignmentRangeType RangeTypeOf(const QString& text)
{
    const QString s = text.toUpper();
    return s == QLatin1String("R") ? saRow : s == QLatin1String("C") ? saSection : saSeat;
}

QString RangeText(const TSeatAssignmentRange& r) { return QLatin1Char('(') + r.RangeStartQty + QLatin1Char(' ') + r.RangeEndQty + QLatin1Char(')'); }

} // namespace

// ---- Ranges

const TDeclaration<TSeatAssignmentRange>& TSeatAssignmentRange::Declaration()
{
    static const auto d = [] {
        using R = TSeatAssignmentRange;
        TDeclaration<R> d("tblSeatAssignmentRange");
        d.Owner("SeatAssignmentID", &R::SeatAssignment)
            .Enum<TEnumSeatAssignmentRangeType, QString>(
                "RangeType", &R::RangeType, RangeLetter, [](const TBASEField& f) { return RangeTypeOf(f.AsString()); }, saSeat)
            .Text("RangeStartQty", &R::RangeStartQty)
            .Text("RangeEndQty", &R::RangeEndQty);
        return d;
    }();
    return d;
}

QString TSeatAssignmentRange::GetRangeTypeAsChar() const { return RangeLetter(RangeType); }

void TSeatAssignmentRange::SetRangeTypeAsChar(const QString& text) { RangeType = RangeTypeOf(text); }

QStringList TSeatAssignmentRange::Codes() const
{
    QStringList codes{RangeStartQty};
    QString code = RangeStartQty;
    while (code != RangeEndQty) {
        if (codes.size() > MaxRangeSteps)
            return {};
        code = TCommonConvert::AlphaNumericIncrement(code);
        codes << code;
    }
    return codes;
}

QString TSeatAssignmentRange::CheckRange() const { return Codes().isEmpty() ? RangeText(*this) : QString(); }

void TmgrSeatAssignmentRange::FilterSQL(BoSql& sql) const
{
    if (Flt()->SeatAssignmentID != 0)
        sql.Add(QStringLiteral("  SeatAssignmentID = ?"), Flt()->SeatAssignmentID);
    if (!Flt()->RangeType.isEmpty())
        sql.Add(QStringLiteral("  RangeType = ?"), Flt()->RangeType);
}

QString TmgrSeatAssignmentRange::CheckRanges() const
{
    QStringList failing;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->IsNotRemoved())
            if (const QString text = GetItem(i)->CheckRange(); !text.isEmpty())
                failing << text;
    return failing.join(QLatin1Char(' '));
}

QString TmgrSeatAssignmentRange::CheckOverlaps() const
{
    std::vector<std::pair<const TSeatAssignmentRange*, QSet<QString>>> ranges;
    for (int i = 0; i < GetCount(); ++i) {
        const TSeatAssignmentRange* r = GetItem(i);
        if (r->IsNotRemoved()) {
            const QStringList codes = r->Codes();
            ranges.emplace_back(r, QSet<QString>(codes.begin(), codes.end()));
        }
    }
    QStringList clashes;
    for (std::size_t i = 0; i < ranges.size(); ++i)
        for (std::size_t j = i + 1; j < ranges.size(); ++j)
            if (ranges[i].second.intersects(ranges[j].second))
                clashes << RangeText(*ranges[i].first) + QStringLiteral(" and ") + RangeText(*ranges[j].first);
    return clashes.join(QStringLiteral(", "));
}

// ---- Schemes

const TDeclaration<TSeatAssignment>& TSeatAssignment::Declaration()
{
    static const auto d = [] {
        using S = TSeatAssignment;
        TDeclaration<S> d("tblSeatAssignment");
        d.Reference = true;
        d.Text("Description", &S::Description, cfUnique)
            .Boolean("SeatEnabled", &S::SeatEnabled)
            .Boolean("RowEnabled", &S::RowEnabled)
            .Boolean("SectionEnabled", &S::SectionEnabled)
            .Integer("SeatLength", &S::SeatLength)
            .Integer("RowLength", &S::RowLength)
            .Integer("SectionLength", &S::SectionLength)
            .Text("SeatDescription", &S::SeatDescription)
            .Text("RowDescription", &S::RowDescription)
            .Text("SectionDescription", &S::SectionDescription);
        // Ranges are filed by the list they are in, whatever type they held.
        const std::pair<std::unique_ptr<TmgrSeatAssignmentRange> S::*, TEnumSeatAssignmentRangeType> levels[] = {
            {&S::SeatRanges, saSeat}, {&S::RowRanges, saRow}, {&S::SectionRanges, saSection}};
        for (auto [list, type] : levels)
            d.List(list, {.Link = [type](TmgrSeatAssignmentRange& l, S& s) {
                              l.Flt()->SeatAssignmentID = s.ID;
                              l.Flt()->RangeType = RangeLetter(type);
                          },
                          .LinkItem = [type](TSeatAssignmentRange& r, S& s) {
                              r.SeatAssignment = &s;
                              r.RangeType = type;
                          },
                          .New = TListNew::List});
        return d;
    }();
    return d;
}

template <class F>
void TSeatAssignment::ForEachLevel(F f)
{
    f(SeatRanges, saSeat, SeatEnabled, "Seat");
    f(RowRanges, saRow, RowEnabled, "Row");
    f(SectionRanges, saSection, SectionEnabled, "Section");
}

void TSeatAssignment::Clear()
{
    TDeclaredObject::Clear();
    SeatEnabled = RowEnabled = SectionEnabled = true;
    SeatDescription = QStringLiteral("Seat");
    RowDescription = QStringLiteral("Row");
    SectionDescription = QStringLiteral("Section");
    LocationUpdatePending = false;
    ForEachLevel([](auto& list, auto, bool, const char*) {
        if (list)
            list->Clear();
    });
}

QString TSeatAssignment::CheckRanges() const
{
    QString text;
    const_cast<TSeatAssignment*>(this)->ForEachLevel([&](auto& list, auto, bool, const char* name) {
        if (!list)
            return;
        if (const QString limits = list->CheckRanges(); !limits.isEmpty())
            text += QString::fromLatin1(name) + QStringLiteral(" range must be limited to 100 options ") + limits + QLatin1Char('\n');
        if (const QString clashes = list->CheckOverlaps(); !clashes.isEmpty())
            text += QString::fromLatin1(name) + QStringLiteral(" ranges must not overlap ") + clashes + QLatin1Char('\n');
    });
    return text;
}

bool TSeatAssignment::Save()
{
    ForEachLevel([](auto& list, auto, bool enabled, const char*) {
        if (list && !enabled)
            list->SetAllRemoved();
    });
    if (const QString problems = CheckRanges(); !problems.isEmpty()) {
        BoShowMessage(QStringLiteral("Seat assignment ") + Description + QStringLiteral(" is not saved:\n") + problems);
        return false;
    }
    const bool saved = TDeclaredObject::Save();
    const bool pending = LocationUpdatePending;
    LocationUpdatePending = false;
    return pending && saved && ID != 0 ? DoLocationUpdate() : saved;
}

bool TSeatAssignment::DoLocationUpdate() { return PostLocationSeatAssignmentUpdate(this); }

const TFilterDeclaration<TfltSeatAssignment, TSeatAssignment>& TfltSeatAssignment::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltSeatAssignment, TSeatAssignment> d;
        d.IDList("ID", &TfltSeatAssignment::IDList, [](const TSeatAssignment& s) { return s.ID; });
        return d;
    }();
    return d;
}

TSeatAssignment* TmgrSeatAssignment::ObjectByDescription(const QString& description)
{
    Load();
    return Find([&](const TSeatAssignment& s) { return s.Description == description; });
}

bool SeatAssignmentNameExists(int id, const QString& description)
{
    return Exists<TSeatAssignment>(id, QStringLiteral("Description"), description);
}

} // namespace bv
