#include "objects/sales/price_level.h"

namespace bv {

const TDeclaration<TPriceLevel>& TPriceLevel::Declaration()
{
    static const auto d = [] {
        TDeclaration<TPriceLevel> d("tblPriceLevel");
        d.Reference = true;
        d.Text("Description", &TPriceLevel::Description);
        return d;
    }();
    return d;
}

TPriceLevel* TmgrPriceLevel::ObjectByCode(const QString& text)
{
    Load();
    return Find([&](const TPriceLevel& p) { return p.Description == text; });
}

const TDeclaration<TPriceLevelProfile>& TPriceLevelProfile::Declaration()
{
    static const auto d = [] {
        TDeclaration<TPriceLevelProfile> d("tblPriceLevelProfile");
        d.Reference = true;
        d.Text("Description", &TPriceLevelProfile::Description, cfUnique);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltPriceLevelProfile, TPriceLevelProfile>& TfltPriceLevelProfile::Criteria()
{
    static const auto d = [] {
        using F = TfltPriceLevelProfile;
        using P = TPriceLevelProfile;
        TFilterDeclaration<F, P> d;
        d.IDList("ID", &F::IDList, [](const P& p) { return p.ID; })
            .Add({[](const F& f) { return !f.Description.isEmpty(); },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral(" ( Description = ? ) "), f.Description); },
                  [](const F& f, const P& p) { return p.Description == f.Description; }});
        return d;
    }();
    return d;
}

TPriceLevelProfile* TmgrPriceLevelProfile::ObjectByDescription(const QString& text)
{
    Load();
    return Find([&](const TPriceLevelProfile& p) { return p.Description == text; });
}

bool PriceLevelProfileNameExists(int id, const QString& name)
{
    return Exists<TPriceLevelProfile>(id, QStringLiteral("Description"), name);
}

} // namespace bv
