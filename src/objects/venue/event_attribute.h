#pragma once
// Event attributes (tblEventAttribute): named measures events carry, such as "Attendance";
// and the value and weight of one attribute for one event (tblEventAttributeValue).

#include "objects/declared.h"

namespace bv {

class TEvent;

class TEventAttribute : public TDeclaredObject<TEventAttribute> {
public:
    static const TDeclaration<TEventAttribute>& Declaration();
    QString DisplayString() const override { return Description; }
    QString Description;
    QString AttributeType;
};

class TmgrEventAttribute : public TDeclaredManager<TEventAttribute> {
public:
    TEventAttribute* ObjectByName(const QString& name);
    TEventAttribute* ObjectByAttributeType(const QString& type);
};

bool EventAttributeNameExists(int id, const QString& name);

class TEventAttributeValue : public TDeclaredObject<TEventAttributeValue> {
public:
    static const TDeclaration<TEventAttributeValue>& Declaration();
    TEventAttributeValue() { Clear(); }
    QString DisplayString() const override { return Value; }

    TEvent* Event = nullptr; // the owning event
    int EventID = 0;         // as read from the row
    std::unique_ptr<TEventAttribute> Attribute = std::make_unique<TEventAttribute>();
    QString Value;
    int Weight = 0;
};

class TfltEventAttributeValue : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltEventAttributeValue, TEventAttributeValue>& Criteria();
    void Clear() override { *this = TfltEventAttributeValue(); }
    int EventID = 0;
    int AttributeID = 0;
};

class TmgrEventAttributeValue : public TDeclaredManager<TEventAttributeValue, TfltEventAttributeValue> {
public:
    TEventAttributeValue* Add(); // takes the list's event
    TEventAttributeValue* ObjectByAttribute(const TEventAttribute* attribute);
    TEventAttributeValue* ObjectByAttributeName(const QString& name);
    // "0" when the event has no value of that name.
    QString ValueByAttributeName(const QString& name);
    // True when a value of that name existed and was changed; a new value for a catalogued
    // attribute is added (and the answer is false), an unknown name changes nothing.
    bool SetValueByAttributeName(const QString& name, const QString& value);
    int CalculatedTotalWeights() const;
    TEvent* Event = nullptr;
};

TmgrEventAttributeValue& EventAttributeValueRef();

} // namespace bv
