#pragma once
// Run periods of events (tblEventHistory): each start to stop of an event. An open period has
// no end (EndTime invalid, NULL in the table).

#include "objects/declared.h"

namespace bv {

class TEvent;

class TEventHistory : public TDeclaredObject<TEventHistory> {
public:
    static const TDeclaration<TEventHistory>& Declaration();
    QString DisplayString() const override;
    bool IsOpen() const { return StartTime.isValid() && !EndTime.isValid(); }

    TEvent* Event = nullptr;
    int EventID = 0;
    QDateTime StartTime;
    QDateTime EndTime;
};

struct TfltEventHistory : TObjectFilter {
    void Clear() override { EventID = 0; }
    int EventID = 0;
};

class TmgrEventHistory : public TDeclaredManager<TEventHistory, TfltEventHistory> {
public:
    void FilterSQL(BoSql& sql) const override;
    bool FilterMatches(const TBASEObject*) const override { return true; }
    TEventHistory* Add();
    TEventHistory* ObjectByStart(); // the open period
    TEventHistory* ObjectByStop();  // a finished period
    // The period holding the time: started before it and not ended by it.
    TEventHistory* ObjectByTime(const QDateTime& time);
    TEvent* Event = nullptr;
};

TmgrEventHistory& EventHistoryRef();

} // namespace bv
