#include "objects/venue/port_type.h"

namespace bv {

namespace {

// Both lookups share one shape: Description, Disabled, and a caller's Code beside them.
template <class T>
TDeclaration<T> LookupDeclaration(const QString& table)
{
    TDeclaration<T> d(table);
    d.Reference = true;
    d.Text("Description", &T::Description).Boolean("Disabled", &T::Disabled);
    return d;
}

template <class T, class M>
T* ByCode(M& list, const QString& code)
{
    list.Load();
    return list.Find([&](const T& t) { return t.Code == code; });
}

} // namespace

const TDeclaration<TPortType>& TPortType::Declaration()
{
    static const auto d = LookupDeclaration<TPortType>("tblPortType");
    return d;
}

void TPortType::Clear()
{
    TDeclaredObject::Clear();
    Code.clear();
}

void TPortType::Assign(const TBASEObject* source)
{
    if (auto* o = dynamic_cast<const TPortType*>(source))
        Code = o->Code;
    TDeclaredObject::Assign(source);
}

TPortType* TmgrPortType::ObjectByCode(const QString& code) { return ByCode<TPortType>(*this, code); }

bool PortTypeNameExists(int id, const QString& description)
{
    return DeclaredValueExists("tblPortType", "Description", description, id);
}

const TDeclaration<TTerminalType>& TTerminalType::Declaration()
{
    static const auto d = LookupDeclaration<TTerminalType>("tblTerminalType");
    return d;
}

void TTerminalType::Clear()
{
    TDeclaredObject::Clear();
    Code.clear();
}

void TTerminalType::Assign(const TBASEObject* source)
{
    if (auto* o = dynamic_cast<const TTerminalType*>(source))
        Code = o->Code;
    TDeclaredObject::Assign(source);
}

TTerminalType* TmgrTerminalType::ObjectByCode(const QString& code) { return ByCode<TTerminalType>(*this, code); }

bool TerminalTypeNameExists(int id, const QString& description)
{
    return DeclaredValueExists("tblTerminalType", "Description", description, id);
}

} // namespace bv
