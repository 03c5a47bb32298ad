#pragma once
// The organisation's system products (PLU 19000 and up) as the option wizard prices them: the
// service charge packed as a rounding code and a percentage, and the price cells of the grid.

#include <QString>

namespace bv {

inline constexpr int ServiceChargePLU = 19499;
inline constexpr int DrinkingStatePLU = 19506;
inline constexpr int DrinkingOtherPLU = 19507;
inline constexpr double PriceOpen = 1000001;
inline constexpr double PriceDisabled = 1000000;

enum class TServiceChargeRounding { None, Down, UpDown };

// The rounding code: 0 for none, the amount in cents plus 100 for down, the amount in cents for
// up/down.
int ServiceChargeRoundingCode(TServiceChargeRounding rounding, double amount);
// ((code shl 16) + percent in hundredths) / 100, kept whole: hundredths times 100 give back both
// parts (a truncated price would read back as another percentage).
double PackServiceCharge(int roundingCode, double percent);
void UnpackServiceCharge(double price, int& roundingCode, double& percent);
void RoundingFromCode(int code, TServiceChargeRounding& rounding, double& amount);

// A price cell: "Disabled", "Open", empty (0) or an amount, "$" allowed in front. False for any
// other text, and for -222, which no price may be.
bool ParsePriceCell(const QString& text, double& price);
QString PriceCellText(double price);

} // namespace bv
