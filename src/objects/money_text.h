#pragma once
// Money as the back office shows it, reckoned in whole cents.

#include <QString>

namespace bv {

// Whole cents of an amount, halves away from zero.
qint64 Cents(double amount);
// "$" and two decimals; "-$1.50" for a negative amount.
QString MoneyText(double amount);
// A charge's value as its lists show it: "12.50%" for a percentage, "$5.00" for a fixed amount.
QString ChargeValueText(bool fixed, double percentValue, double fixedValue);

} // namespace bv
