#pragma once
// Countries (tblCountry) with their currency, codes and main time zone, and the states of a
// country (tblCountryState). A country's cash media rows (tblCountryCashMedia) go with the
// country when its deletion is saved, never before. Currencies are held by their IDs.

#include "objects/declared.h"

namespace bv {

class TCountryDB : public TDeclaredDB<class TCountry> {
public:
    using TDeclaredDB::TDeclaredDB;
    void BeforeDelete() override;
};

class TCountry : public TDeclaredObject<TCountry, TCountryDB> {
public:
    static const TDeclaration<TCountry>& Declaration();
    QString DisplayString() const override { return Name; }
    // The lowest unused number from 1 to 65535; false (number unchanged) when it cannot be had.
    bool GenerateLogicalID();

    int LogicalID = 0;
    QString Code;
    QString Name;
    int CurrencyID = 0;
    QString EUCode;
    QString MainTimeZone;
};

class TmgrCountry : public TDeclaredManager<TCountry> {
public:
    TCountry* ObjectByCode(const QString& code);
};

bool CountryNameExists(int id, const QString& name);
bool CountryLogicalIDExists(int id, int logicalID);

class TCountryState : public TDeclaredObject<TCountryState> {
public:
    static const TDeclaration<TCountryState>& Declaration();
    QString DisplayString() const override { return Abbreviation + QStringLiteral(" - ") + Name; }
    int CountryID = 0;
    QString Name;
    QString Abbreviation;
    double Timezone = 0;
};

class TfltCountryState : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltCountryState, TCountryState>& Criteria();
    void Clear() override { CountryID = 0; }
    int CountryID = 0; // 0 = every country
};

class TmgrCountryState : public TDeclaredManager<TCountryState, TfltCountryState> {
public:
    void SortByDisplayString(); // by name, case-insensitive
};

} // namespace bv
