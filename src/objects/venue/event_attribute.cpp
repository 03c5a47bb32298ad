#include "objects/venue/event_attribute.h"

#include "objects/venue/event.h"

namespace bv {

const TDeclaration<TEventAttribute>& TEventAttribute::Declaration()
{
    static const auto d = [] {
        TDeclaration<TEventAttribute> d("tblEventAttribute");
        d.Reference = true;
        d.Text("Description", &TEventAttribute::Description, cfUnique).Text("AttributeType", &TEventAttribute::AttributeType);
        return d;
    }();
    return d;
}

TEventAttribute* TmgrEventAttribute::ObjectByName(const QString& name)
{
    Load();
    return Find([&](const TEventAttribute& a) { return a.Description == name; });
}

TEventAttribute* TmgrEventAttribute::ObjectByAttributeType(const QString& type)
{
    Load();
    return Find([&](const TEventAttribute& a) { return a.AttributeType == type; });
}

bool EventAttributeNameExists(int id, const QString& name)
{
    return Exists<TEventAttribute>(id, QStringLiteral("Description"), name);
}

const TDeclaration<TEventAttributeValue>& TEventAttributeValue::Declaration()
{
    static const auto d = [] {
        using V = TEventAttributeValue;
        TDeclaration<V> d("tblEventAttributeValue");
        d.Owner("EventID", &V::Event, &V::EventID)
            .Integer("EventID", &V::EventID, cfSelectOnly)
            .Object("AttributeID", &V::Attribute, cfEager)
            .Text("Value", &V::Value)
            .Integer("Weight", &V::Weight);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltEventAttributeValue, TEventAttributeValue>& TfltEventAttributeValue::Criteria()
{
    static const auto d = [] {
        using F = TfltEventAttributeValue;
        using V = TEventAttributeValue;
        TFilterDeclaration<F, V> d;
        d.Equal("EventID", &F::EventID, [](const V& v) { return v.Event ? v.Event->ID : v.EventID; })
            .Equal("AttributeID", &F::AttributeID, [](const V& v) { return v.Attribute->ID; });
        return d;
    }();
    return d;
}

TEventAttributeValue* TmgrEventAttributeValue::Add()
{
    TEventAttributeValue* v = TDeclaredManager::Add();
    v->Event = Event;
    return v;
}

TEventAttributeValue* TmgrEventAttributeValue::ObjectByAttribute(const TEventAttribute* attribute)
{
    if (!attribute || attribute->ID == 0)
        return nullptr;
    Load();
    return Find([&](const TEventAttributeValue& v) { return v.Attribute->ID == attribute->ID; });
}

TEventAttributeValue* TmgrEventAttributeValue::ObjectByAttributeName(const QString& name)
{
    Load();
    return Find([&](const TEventAttributeValue& v) { return v.Attribute->Description == name; });
}

QString TmgrEventAttributeValue::ValueByAttributeName(const QString& name)
{
    TEventAttributeValue* v = ObjectByAttributeName(name);
    return v ? v->Value : QStringLiteral("0");
}

bool TmgrEventAttributeValue::SetValueByAttributeName(const QString& name, const QString& value)
{
    if (TEventAttributeValue* v = ObjectByAttributeName(name)) {
        v->Value = value;
        v->SetChanged();
        SetChanged();
        return true;
    }
    TmgrEventAttribute catalogue;
    if (TEventAttribute* attribute = catalogue.ObjectByName(name)) {
        TEventAttributeValue* v = Add();
        v->Attribute->Assign(attribute);
        v->Value = value;
        SetChanged();
    }
    return false;
}

int TmgrEventAttributeValue::CalculatedTotalWeights() const
{
    int total = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->IsNotRemoved())
            total += GetItem(i)->Weight;
    return total;
}

TmgrEventAttributeValue& EventAttributeValueRef()
{
    static TmgrEventAttributeValue list;
    return list;
}

} // namespace bv
