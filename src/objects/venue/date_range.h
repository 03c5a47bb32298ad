#pragma once
// Date ranges (tblDateRange): named, numbered periods.

#include "objects/declared.h"

namespace bv {

class TDateTimeRange : public TDeclaredObject<TDateTimeRange> {
public:
    static const TDeclaration<TDateTimeRange>& Declaration();
    TDateTimeRange();
    QString DisplayString() const override { return Description; }
    // The lowest unused number from 1 to 20000; false (number unchanged) when it cannot be had.
    bool GenerateLogicalID();
    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }

    int LogicalID = 0;
    QString Description;
    QDateTime StartDate;
    QDateTime EndDate;
};

class TfltDateTimeRange : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltDateTimeRange, TDateTimeRange>& Criteria();
    void Clear() override { LogicalIDList.clear(); }
    QString LogicalIDList;
};

class TmgrDateTimeRange : public TDeclaredManager<TDateTimeRange, TfltDateTimeRange> {
public:
    TDateTimeRange* ObjectByDescription(const QString& text);
    TDateTimeRange* ObjectByLogicalID(int logicalID);
};

bool DateTimeRangeNameExists(int id, const QString& name);
bool DateTimeRangeLogicalIDExists(int id, int logicalID);

TmgrDateTimeRange& DateTimeRangeRef();

} // namespace bv
