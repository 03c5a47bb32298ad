#include "objects/venue/country.h"

#include "objects/venue/location_links.h"

namespace bv {

const TDeclaration<TCountry>& TCountry::Declaration()
{
    static const auto d = [] {
        using C = TCountry;
        TDeclaration<C> d("tblCountry");
        d.Reference = true;
        d.Integer("LogicalID", &C::LogicalID, cfKey | cfUnique)
            .Text("Code", &C::Code)
            .Text("Name", &C::Name, cfUnique)
            .Integer("CurrencyID", &C::CurrencyID)
            .Text("EUCode", &C::EUCode)
            .Text("MainTimeZone", &C::MainTimeZone);
        return d;
    }();
    return d;
}

// The cash media of the country go in the same save as the country.
void TCountryDB::BeforeDelete()
{
    if (OwnerID() != 0 && VenueTableExists(QStringLiteral("tblCountryCashMedia")))
        BoExecute(QStringLiteral("TCountry.BeforeDelete"),
                  BoSql{QStringLiteral("delete from tblCountryCashMedia where CountryID = ?")}.Bind(OwnerID()));
}

bool TCountry::GenerateLogicalID()
{
    try {
        LogicalID = DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 1, 65535, QString());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TCountry* TmgrCountry::ObjectByCode(const QString& code)
{
    Load();
    return Find([&](const TCountry& c) { return c.Code == code; });
}

bool CountryNameExists(int id, const QString& name)
{
    return Exists<TCountry>(id, QStringLiteral("Name"), name);
}

bool CountryLogicalIDExists(int id, int logicalID)
{
    return Exists<TCountry>(id, QStringLiteral("LogicalID"), logicalID);
}

const TDeclaration<TCountryState>& TCountryState::Declaration()
{
    static const auto d = [] {
        using S = TCountryState;
        TDeclaration<S> d("tblCountryState");
        d.Integer("CountryID", &S::CountryID)
            .Text("Name", &S::Name)
            .Text("Abbreviation", &S::Abbreviation)
            .Real("Timezone", &S::Timezone);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltCountryState, TCountryState>& TfltCountryState::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltCountryState, TCountryState> d;
        d.Equal("CountryID", &TfltCountryState::CountryID, [](const TCountryState& s) { return s.CountryID; });
        return d;
    }();
    return d;
}

void TmgrCountryState::SortByDisplayString()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        return static_cast<const TCountryState*>(a)->Name.compare(static_cast<const TCountryState*>(b)->Name,
                                                                 Qt::CaseInsensitive);
    });
}

} // namespace bv
