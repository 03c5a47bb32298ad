#pragma once
// Site-wide options: numbered rows of tblSystemOption, and texts by code in
// tblSystemOptionText. Both layers read them through SystemOptionValueByID.

#include "objects/declared.h"

namespace bv {

class TSystemOption : public TDeclaredObject<TSystemOption> {
public:
    static const TDeclaration<TSystemOption>& Declaration();
    QString DisplayString() const override { return Description; }

    QString Value;
    QString Description; // also the option's code
};

class TmgrSystemOption : public TDeclaredManager<TSystemOption> {
public:
    // Loads the list, then the first option whose trimmed Description equals the code.
    TSystemOption* ObjectByCode(const QString& code);
    QString GetValueByCode(const QString& code);
    void SetValueByCode(const QString& code, const QString& value);
};

// The numbers of the options the program reads: site-wide (`SystemOptionValueByID`) and
// per organisation (`TOrganization::GetSystemOptionByID_Query`).
namespace SystemOptionID {
inline constexpr int AdvanceDayOrderPriceLevel = 77; // organisation
inline constexpr int EventDayOrderPriceLevel = 78;   // organisation
inline constexpr int CreditCardConfig = 92;
inline constexpr int PurchaseTaxLevel = 93; // organisation: a delivery's tax level
inline constexpr int DayStartTime = 106;
inline constexpr int CloseAdvanceOrdersAtEventStart = 109; // "Y"
inline constexpr int AutoCreateEvents = 125;
inline constexpr int DatabaseLanguage = 145;
inline constexpr int CustomerBeforeSuite = 169; // organisation: event-day order listing order
inline constexpr int ReceiptOption = 171;       // organisation
inline constexpr int LoyaltyOption = 184;       // organisation
inline constexpr int RecipeFamiliesOff = 256;   // "Y": recipes pass no stock families down
inline constexpr int OrganisationButton = 300;  // "Y"
inline constexpr int ClerksByDepartment = 311;  // "Y": clerk numbers prefixed by the department
inline constexpr int CashCountEscapeCodes = 504; // organisation: printer codes after the cash count
inline constexpr int PantryShowCode = 3000;     // organisation
inline constexpr int PantryTrailer = 3002;      // organisation
inline constexpr int SuiteOrderFooter = 3010;   // organisation
inline constexpr int OrderDiscountExcludingTax = 6015; // organisation: "Y"
} // namespace SystemOptionID

// The value of option `number`; empty when there is no such row.
QString SystemOptionValueByID(int number);
// Writes an existing option; false (nothing written) when there is no such row.
bool SetSystemOptionValueByID(int number, const QString& value);
QString SystemOptionTextValueByCode(const QString& code);
// Writes the text under the code, creating the row when needed; true when it was stored.
bool SetSystemOptionTextValueByCode(const QString& code, const QString& value);

} // namespace bv
