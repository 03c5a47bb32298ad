#pragma once
// Historical event groups (tblHistoricalEventGroup): the past events from which a coming
// event's stock needs are predicted. A percentage group holds three events with a percentage
// each and names one as the default; an average group holds up to ten events.

#include "objects/venue/event.h"

#include <array>

namespace bv {

enum THistoricalEventGroupType { gtPercentage, gtAverage };
QString ReturnHistoricalEventGroupTypeAsChar(THistoricalEventGroupType type);
// Exactly "A" is an average group; anything else a percentage group.
THistoricalEventGroupType ReturnCharAsHistoricalEventGroupType(const QString& text);

class THistoricalEventGroup : public TDeclaredObject<THistoricalEventGroup> {
public:
    static const TDeclaration<THistoricalEventGroup>& Declaration();
    THistoricalEventGroup();
    QString DisplayString() const override { return Description; }
    void Clear() override;

    QString GetGroupTypeAsChar() const { return ReturnHistoricalEventGroupTypeAsChar(GroupType); }
    void SetGroupTypeAsChar(const QString& text) { GroupType = ReturnCharAsHistoricalEventGroupType(text); }
    // The n-th loaded average event (slots without a loaded event are skipped); none past them.
    TEvent* AvgEventValid(int n) const;
    // The percentage event numbered PercEventDefault when it is loaded.
    TEvent* PercEventDefaultEvent() const;
    double PercEventDefaultPercentage() const;
    TEvent* PercEvent(int n) const { return n >= 1 && n <= 3 ? PercEvents[n - 1].get() : nullptr; }

    QString Description;
    THistoricalEventGroupType GroupType = gtPercentage;
    int PercEventDefault = 1;
    std::array<std::unique_ptr<TEvent>, 3> PercEvents;
    std::array<double, 3> PercEventPercent{100, 100, 100};
    std::array<std::unique_ptr<TEvent>, 10> AvgEvents;
    bool IsDefault = false;
};

class TfltHistoricalEventGroup : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltHistoricalEventGroup, THistoricalEventGroup>& Criteria();
    void Clear() override { IDList.clear(); }
    QString IDList;
};

class TmgrHistoricalEventGroup : public TDeclaredManager<THistoricalEventGroup, TfltHistoricalEventGroup> {
public:
    THistoricalEventGroup* ObjectByDescription(const QString& text);
    THistoricalEventGroup* DefaultObject();
    // Without loading: the group of that ID becomes the default, the others not; all are saved.
    void SetDefaultById(int id);
};

bool HistoricalEventGroupNameExists(int id, const QString& name);

} // namespace bv
