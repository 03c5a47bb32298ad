#include "objects/venue/report_list.h"

namespace bv {

const TDeclaration<TReportListReport>& TReportListReport::Declaration()
{
    static const auto d = [] {
        using R = TReportListReport;
        TDeclaration<R> d("tblReportListReport");
        d.Owner("ReportListID", &R::ReportList, &R::ReportListID);
        // The column is read back into ReportListID (the owner is written, never read).
        d.Columns.back().Read = [](R& r, const TBASEField& f) { r.ReportListID = f.AsInteger(); };
        d.Columns.back().Flags = 0;
        d.Columns.back().Copy = [](R& r, const R& s) {
            if (!r.ReportList)
                r.ReportList = s.ReportList;
            r.ReportListID = s.ReportListID;
        };
        d.Columns.back().Clear = [](R& r) {
            r.ReportList = nullptr;
            r.ReportListID = 0;
        };
        d.Text("Description", &R::Description)
            .Integer("Data", &R::Data)
            .Integer("NodeIndex", &R::NodeIndex)
            .Integer("ParentNodeIndex", &R::ParentNodeIndex);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltReportListReport, TReportListReport>& TfltReportListReport::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltReportListReport, TReportListReport> d;
        d.IDList("ID", &TfltReportListReport::IDList, [](const TReportListReport& r) { return r.ID; });
        return d;
    }();
    return d;
}

void TmgrReportListReport::FilterSQL(BoSql& sql) const
{
    if (ReportList)
        sql.Add(QStringLiteral("  ( ReportListID = ? )"), ReportList->ID);
    TDeclaredManager::FilterSQL(sql);
}

const TDeclaration<TReportList>& TReportList::Declaration()
{
    static const auto d = [] {
        TDeclaration<TReportList> d("tblReportList");
        d.Reference = true;
        d.Integer("LogicalID", &TReportList::LogicalID, cfKey).Text("Description", &TReportList::Description, cfUnique);
        const auto list = [](auto& x, TReportList& r) { x.ReportList = &r; };
        d.List(&TReportList::Reports, {.Link = list, .LinkItem = list, .New = TListNew::List});
        return d;
    }();
    return d;
}

TReportList::TReportList() { ReferenceList = &ReportListRef(); }

void TReportList::Clear()
{
    TDeclaredObject::Clear();
    if (Reports)
        Reports->Clear();
}

const TFilterDeclaration<TfltReportList, TReportList>& TfltReportList::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltReportList, TReportList> d;
        d.IDList("ID", &TfltReportList::IDList, [](const TReportList& r) { return r.ID; });
        return d;
    }();
    return d;
}

bool ReportListNameExists(int id, const QString& description)
{
    return Exists<TReportList>(id, QStringLiteral("Description"), description);
}

TmgrReportList& ReportListRef()
{
    static TmgrReportList list;
    return list;
}

} // namespace bv
