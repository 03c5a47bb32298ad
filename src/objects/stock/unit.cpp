#include "objects/stock/unit.h"

namespace bv {

namespace {
// Texts written through their getters, so a unit saved without a description stores the defaults.
QVariant WriteDescription(const TUniit& u) { return u.GetDescription(); }
QVariant WritePlural(const TUniit& u) { return u.GetPluralDescription(); }
} // namespace

const TDeclaration<TUniit>& TUniit::Declaration()
{
    static const auto d = [] {
        TDeclaration<TUniit> d("tblUnit");
        d.Reference = true;
        d.Text("Description", &TUniit::Description, cfUnique)
            .Text("PluralDescription", &TUniit::PluralDescription)
            .Text("Symbol", &TUniit::Symbol)
            .Boolean("IsLocked", &TUniit::IsLocked)
            .Integer("LogicalID", &TUniit::LogicalID);
        d.Columns[0].Write = WriteDescription;
        d.Columns[1].Write = WritePlural;
        return d;
    }();
    return d;
}

QString TUniit::GetDescription() const
{
    return Description.isEmpty() ? QStringLiteral("unit") : Description;
}

QString TUniit::GetPluralDescription() const
{
    return PluralDescription.isEmpty() ? GetDescription() + QStringLiteral("(s)") : PluralDescription;
}

void TUniit::Assign(const TBASEObject* source)
{
    TDeclaredObject::Assign(source);
    if (auto* o = dynamic_cast<const TUniit*>(source); o && o != this) {
        Description = o->GetDescription();
        PluralDescription = o->GetPluralDescription();
    }
}

TUniit* TmgrUniit::ObjectByDescription(const QString& text)
{
    Load();
    return Find([&](const TUniit& u) { return u.GetDescription() == text; });
}

bool UniitNameExists(int id, const QString& name)
{
    return Exists<TUniit>(id, QStringLiteral("Description"), name);
}

} // namespace bv
