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
        d.Integer("LogicalID", &TReportList::LogicalID, cfKey).Text("Description", &TReportList::Description);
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

void TReportList::CreateSubjects()
{
    Reports = std::make_unique<TmgrReportListReport>();
    Reports->ReportList = this;
    TBASEObject::CreateSubjects();
}

void TReportList::DestroySubjects()
{
    Reports.reset();
    TBASEObject::DestroySubjects();
}

void TReportList::LoadSubjects()
{
    if (Reports && ID != 0)
        Reports->Reload();
    TBASEObject::LoadSubjects();
}

void TReportList::SaveSubjects()
{
    if (!Reports)
        return;
    for (int i = 0; i < Reports->GetCount(); ++i)
        Reports->GetItem(i)->ReportList = this;
    Reports->Save();
}

void TReportList::AssignSubjects(const TBASEObject* source)
{
    if (auto* s = dynamic_cast<const TReportList*>(source); s && Reports && s->Reports)
        Reports->Assign(s->Reports.get());
    TBASEObject::AssignSubjects(source);
}

void TReportList::SetSubjectsNew()
{
    if (Reports)
        Reports->SetNew();
    TBASEObject::SetSubjectsNew();
}

void TReportList::SetSubjectsRemoved()
{
    if (Reports)
        Reports->SetAllRemoved();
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
    return DeclaredValueExists("tblReportList", "Description", description, id);
}

TmgrReportList& ReportListRef()
{
    static TmgrReportList list;
    return list;
}

} // namespace bv
