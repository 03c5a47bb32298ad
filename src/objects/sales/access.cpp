#include "objects/sales/access.h"

namespace bv {

namespace {

// The list's first object whose (never stored) code is the text.
template <class M>
auto ByCode(M& list, const QString& text)
{
    list.Load();
    return list.Find([&](const auto& o) { return o.Code == text; });
}

template <class T>
bool SameCode(const T& self, const TBASEObject* other)
{
    auto* o = dynamic_cast<const T*>(other);
    return o && o->Code == self.Code;
}

} // namespace

// ---- Access levels

const TDeclaration<TAccessLevel>& TAccessLevel::Declaration()
{
    static const auto d = [] {
        TDeclaration<TAccessLevel> d("tblAccessLevel");
        d.Reference = true;
        d.Integer("LogicalID", &TAccessLevel::LogicalID, cfUnique).Text("Description", &TAccessLevel::Description, cfUnique);
        return d;
    }();
    return d;
}

void TAccessLevel::Clear()
{
    TDeclaredObject::Clear();
    Code.clear();
}

void TAccessLevel::Assign(const TBASEObject* source)
{
    if (auto* o = dynamic_cast<const TAccessLevel*>(source))
        Code = o->Code;
    TDeclaredObject::Assign(source);
}

const TFilterDeclaration<TfltAccessLevel, TAccessLevel>& TfltAccessLevel::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltAccessLevel, TAccessLevel> d;
        d.IDList("LogicalID", &TfltAccessLevel::LogicalIDList, [](const TAccessLevel& l) { return l.LogicalID; });
        return d;
    }();
    return d;
}

TAccessLevel* TmgrAccessLevel::ObjectByCode(const QString& text) { return ByCode(*this, text); }

// ---- Access areas

const TDeclaration<TAccessArea>& TAccessArea::Declaration()
{
    static const auto d = [] {
        TDeclaration<TAccessArea> d("tblAccessArea");
        d.Reference = true;
        d.Text("Description", &TAccessArea::Description, cfUnique);
        return d;
    }();
    return d;
}

void TAccessArea::Clear()
{
    TDeclaredObject::Clear();
    Code.clear();
}

void TAccessArea::Assign(const TBASEObject* source)
{
    if (auto* o = dynamic_cast<const TAccessArea*>(source))
        Code = o->Code;
    TDeclaredObject::Assign(source);
}

const TFilterDeclaration<TfltAccessArea, TAccessArea>& TfltAccessArea::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltAccessArea, TAccessArea> d;
        d.IDList("ID", &TfltAccessArea::IDList, [](const TAccessArea& a) { return a.ID; });
        return d;
    }();
    return d;
}

TAccessArea* TmgrAccessArea::ObjectByCode(const QString& text) { return ByCode(*this, text); }

// ---- Online access areas

const TDeclaration<TAccessAreaOnline>& TAccessAreaOnline::Declaration()
{
    static const auto d = [] {
        TDeclaration<TAccessAreaOnline> d("tblAccessAreaOnline");
        d.Reference = true;
        d.Text("Description", &TAccessAreaOnline::Description, cfUnique).Integer("ParentID", &TAccessAreaOnline::ParentID);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltAccessAreaOnline, TAccessAreaOnline>& TfltAccessAreaOnline::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltAccessAreaOnline, TAccessAreaOnline> d;
        d.IDList("ID", &TfltAccessAreaOnline::IDList, [](const TAccessAreaOnline& a) { return a.ID; });
        return d;
    }();
    return d;
}

// ---- Unit functions

bool AccessLevelNameExists(int id, const QString& description)
{
    return Exists<TAccessLevel>(id, QStringLiteral("Description"), description);
}

bool AccessLevelLogicalIDExists(int id, int logicalID)
{
    return Exists<TAccessLevel>(id, QStringLiteral("LogicalID"), logicalID);
}

bool AccessAreaNameExists(int id, const QString& description)
{
    return Exists<TAccessArea>(id, QStringLiteral("Description"), description);
}

bool AccessAreaOnlineNameExists(int id, const QString& description)
{
    return Exists<TAccessAreaOnline>(id, QStringLiteral("Description"), description);
}

} // namespace bv
