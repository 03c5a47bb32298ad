#pragma once
// Event types (tblEventType): kinds of events with their order price levels, staff rate,
// budget, default event-day times, the historical event group that predicts their sales, the
// locations that normally take part (tblEventTypeLocation), the stock each guest consumes
// (tblEventTypeStock) and the attributes their events carry (tblEventTypeAttribute). Price
// levels and stock items are held by their IDs.

#include "objects/venue/event_attribute.h"
#include "objects/venue/location.h"

namespace bv {

class TEventType;
class THistoricalEventGroup;

// The zero date (times of day are held on it).
QDateTime ZeroDateTime(const QTime& time);

class TEventTypeStock : public TDeclaredObject<TEventTypeStock> {
public:
    static const TDeclaration<TEventTypeStock>& Declaration();
    // A zero amount deletes the row (a new one writes nothing).
    bool Save() override;
    TEventType* EventType = nullptr;
    int EventTypeID = 0;
    int StockID = 0;
    double PerPersonAmount = 0;
};

class TEventTypeLocation : public TDeclaredObject<TEventTypeLocation> {
public:
    static const TDeclaration<TEventTypeLocation>& Declaration();
    QString DisplayString() const override { return Location->Description; }
    TEventType* EventType = nullptr;
    int EventTypeID = 0;
    std::unique_ptr<TLocation> Location = std::make_unique<TLocation>();
};

class TEventTypeAttribute : public TDeclaredObject<TEventTypeAttribute> {
public:
    static const TDeclaration<TEventTypeAttribute>& Declaration();
    QString DisplayString() const override { return DefaultValue; }
    TEventType* EventType = nullptr;
    int EventTypeID = 0;
    std::unique_ptr<TEventAttribute> Attribute = std::make_unique<TEventAttribute>();
    QString DefaultValue;
    int DefaultWeight = 0;
};

// The rows of one event type, in SQL and in memory; new rows take the type.
template <class T>
class TmgrEventTypeLink : public TDeclaredManager<T> {
public:
    void FilterSQL(BoSql& sql) const override
    {
        if (EventType)
            sql.Add(QStringLiteral("  ( EventTypeID = ? )"), TypeID());
    }
    bool FilterMatches(const TBASEObject* object) const override
    {
        auto* o = static_cast<const T*>(object);
        return !EventType || (o->EventType ? o->EventType->ID : o->EventTypeID) == TypeID();
    }
    T* Add()
    {
        T* row = TDeclaredManager<T>::Add();
        row->EventType = EventType;
        return row;
    }
    void SaveOwned()
    {
        for (int i = 0; i < this->GetCount(); ++i)
            this->GetItem(i)->EventType = EventType;
        this->Save();
    }
    TEventType* EventType = nullptr;

private:
    int TypeID() const;
};

class TmgrEventTypeStock : public TmgrEventTypeLink<TEventTypeStock> {
public:
    TEventTypeStock* ObjectByStockID(int stockID) const;
};

class TmgrEventTypeLocation : public TmgrEventTypeLink<TEventTypeLocation> {
public:
    TEventTypeLocation* ObjectByLocation(const TLocation* location) const;
    bool ExportLocations(TmgrLocation* target) const;
    // The rows become the source's locations: others are marked removed, missing ones added,
    // removed ones taken back.
    void ImportLocations(const TmgrLocation* source);
};

class TmgrEventTypeAttribute : public TmgrEventTypeLink<TEventTypeAttribute> {
public:
    TEventTypeAttribute* ObjectByAttribute(const TEventAttribute* attribute);
    TEventTypeAttribute* ObjectByAttributeName(const QString& name);
    // The empty text when the type does not carry the attribute.
    QString ValueByAttributeName(const QString& name);
    int CalculatedTotalWeights() const;
};

TmgrEventTypeAttribute& EventTypeAttributeRef();

class TEventType : public TDeclaredObject<TEventType> {
public:
    static const TDeclaration<TEventType>& Declaration();
    TEventType();
    ~TEventType() override;
    QString DisplayString() const override { return Description; }
    void Clear() override;

    // The group object, made (and loaded when the type names one) on first use.
    THistoricalEventGroup* CreateHistoricalEventGroup();
    void FreeHistoricalEventGroup();
    THistoricalEventGroup* HistoricalEventGroup() const { return group_.get(); }
    void ActivateSubjects_LocationsOnly() { ActivateSubjects(true, false); }
    bool ValidateWeights();


    QString Code;
    QString Description;
    int HistoricalEventGroupID = 0;
    int AdvanceDayOrderPriceLevelID = 0, EventDayOrderPriceLevelID = 0, RestockOrderPriceLevelID = 0;
    int BanquetOrderPriceLevelID = 0, OtherOrderPriceLevelID = 0;
    double NonProfitStaffRate = 0;
    bool IsDefault = false;
    bool PrintChargeableOnly = false;
    double Budget = 0;
    bool AutoCreateDisabled = false;
    QDateTime StartTime;
    QDateTime EndTime;
    bool DisableSuitePantryPrinting = false;
    std::unique_ptr<TmgrEventTypeAttribute> Attributes;
    std::unique_ptr<TmgrEventTypeLocation> Locations;

private:
    std::unique_ptr<THistoricalEventGroup> group_;
};

template <class T>
int TmgrEventTypeLink<T>::TypeID() const
{
    return EventType ? EventType->ID : 0;
}

class TfltEventType : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltEventType, TEventType>& Criteria();
    void Clear() override { *this = TfltEventType(); }
    QString IDList;
    TBooleanFilter HEGTypeAverage = bfUnfiltered;
};

class TmgrEventType : public TDeclaredManager<TEventType, TfltEventType> {
public:
    TEventType* ObjectByCode(const QString& code);
    TEventType* DefaultEventType();
    // The type of that ID becomes the default (none for a negative ID); every type is saved.
    void SetDefaultByID(int id);
};

bool EventTypeNameExists(int id, const QString& name);
// Event types carry no number of their own: a code stands for them.
bool EventTypeCodeExists(int id, const QString& code);

} // namespace bv
