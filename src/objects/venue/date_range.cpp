#include "objects/venue/date_range.h"

namespace bv {

const TDeclaration<TDateTimeRange>& TDateTimeRange::Declaration()
{
    static const auto d = [] {
        using R = TDateTimeRange;
        TDeclaration<R> d("tblDateRange");
        d.Reference = true;
        d.Integer("LogicalID", &R::LogicalID, cfKey | cfUnique)
            .Text("Description", &R::Description, cfUnique)
            .DateTime("StartDate", &R::StartDate)
            .DateTime("EndDate", &R::EndDate);
        return d;
    }();
    return d;
}

TDateTimeRange::TDateTimeRange()
{
    Clear();
    ReferenceList = &DateTimeRangeRef();
}

bool TDateTimeRange::GenerateLogicalID()
{
    try {
        LogicalID = DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 1, 20000, QString());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

const TFilterDeclaration<TfltDateTimeRange, TDateTimeRange>& TfltDateTimeRange::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltDateTimeRange, TDateTimeRange> d;
        d.IDList("LogicalID", &TfltDateTimeRange::LogicalIDList, [](const TDateTimeRange& r) { return r.LogicalID; });
        return d;
    }();
    return d;
}

TDateTimeRange* TmgrDateTimeRange::ObjectByDescription(const QString& text)
{
    Load();
    return Find([&](const TDateTimeRange& r) { return r.Description == text; });
}

TDateTimeRange* TmgrDateTimeRange::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TDateTimeRange& r) { return r.LogicalID == logicalID; });
}

bool DateTimeRangeNameExists(int id, const QString& name)
{
    return Exists<TDateTimeRange>(id, QStringLiteral("Description"), name);
}

bool DateTimeRangeLogicalIDExists(int id, int logicalID)
{
    return Exists<TDateTimeRange>(id, QStringLiteral("LogicalID"), logicalID);
}

TmgrDateTimeRange& DateTimeRangeRef()
{
    static TmgrDateTimeRange list;
    return list;
}

} // namespace bv
