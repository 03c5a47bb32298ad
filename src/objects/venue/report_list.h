#pragma once
// Report lists (tblReportList): named, numbered trees of reports offered to the module
// libraries that present reports. Each node (tblReportListReport) has a description, a datum,
// its own index and its parent's; a list holds its nodes as its subject list.

#include "objects/declared.h"

namespace bv {

class TReportList;

class TReportListReport : public TDeclaredObject<TReportListReport> {
public:
    static const TDeclaration<TReportListReport>& Declaration();
    QString DisplayString() const override { return Description; }

    TReportList* ReportList = nullptr; // when set, its ID is written in place of ReportListID
    int ReportListID = 0;
    QString Description;
    int Data = 0;
    int NodeIndex = 0;
    int ParentNodeIndex = 0;
};

class TfltReportListReport : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltReportListReport, TReportListReport>& Criteria();
    void Clear() override { IDList.clear(); }
    QString IDList;
};

class TmgrReportListReport : public TDeclaredManager<TReportListReport, TfltReportListReport> {
public:
    void FilterSQL(BoSql& sql) const override;
    // Without loading; case counts.
    TReportListReport* ObjectByDescription(const QString& description) const
    {
        return Find([&](const TReportListReport& r) { return r.Description == description; });
    }
    TReportList* ReportList = nullptr;
};

class TReportList : public TDeclaredObject<TReportList> {
public:
    static const TDeclaration<TReportList>& Declaration();
    TReportList();
    QString DisplayString() const override { return Description; }
    void Clear() override;


    int LogicalID = 0;
    QString Description;
    std::unique_ptr<TmgrReportListReport> Reports;
};

class TfltReportList : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltReportList, TReportList>& Criteria();
    void Clear() override { IDList.clear(); }
    QString IDList;
};

class TmgrReportList : public TDeclaredManager<TReportList, TfltReportList> {};

bool ReportListNameExists(int id, const QString& description);

// The shared list of report lists, for the life of the program.
TmgrReportList& ReportListRef();

} // namespace bv
