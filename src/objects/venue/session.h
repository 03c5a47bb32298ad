#pragma once
// Sessions (tblSession): named spans of the day (lunch, dinner) by which banquet reservations
// and layouts are arranged. A new, changed or removed session asks the banquet terminals for
// the list again (kind 40).

#include "objects/declared.h"

namespace bv {

class TSession : public TDeclaredObject<TSession> {
public:
    static const TDeclaration<TSession>& Declaration();
    // "Lunch 11:30 - 14:30"
    QString DisplayString() const override;
    bool Save() override;
    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }

    int LogicalID = 0;
    QString Description;
    QDateTime StartTime; // a time of day on the zero date
    QDateTime EndTime;
};

class TfltSession : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltSession, TSession>& Criteria();
    void Clear() override { AtTime = {}; }
    bool MatchTimeFrom(const TSession& s) const { return s.StartTime <= AtTime; }
    bool MatchTimeTo(const TSession& s) const { return s.EndTime >= AtTime; }
    QDateTime AtTime; // invalid: no criterion; else the sessions that span it
};

class TmgrSession : public TDeclaredManager<TSession, TfltSession> {
public:
    TSession* ObjectByLogicalID(int logicalID);
    // Earlier start first.
    void SortByDisplayString();
};

} // namespace bv
