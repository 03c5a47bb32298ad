#pragma once
// The kinds of a database-mode till-update row (`CallSetTillUpdate2`, `PostTillUpdate...`):
// what the till-update thread sends the till for a row of that kind. Kinds 0 to 16 match
// the file-mode update flags of the terminal record (`TillFlag`).

namespace bv {

namespace TillUpdateKind {
inline constexpr int All = 0; // removing rows: every kind
inline constexpr int CodeUpgrade = 1;
inline constexpr int Tax = 2;
inline constexpr int Prompts = 3;
inline constexpr int Location = 5;
inline constexpr int Keypad = 6;
inline constexpr int System = 7;
inline constexpr int Terminal = 8;
inline constexpr int Products = 9; // the changed products
inline constexpr int Categories = 10;
inline constexpr int Members = 11;
inline constexpr int Clerks = 12; // the selected clerks
inline constexpr int PriceLevelChange = 13;
inline constexpr int CodeReset = 14; // the RAM reset
inline constexpr int Sales = 15;     // reset the terminal's data
inline constexpr int KeypadChange = 16;
inline constexpr int FlagFullUpdate = 18;
inline constexpr int Parameters = 19; // posted with empty data
inline constexpr int SiteDataChanged = 21; // rebuild of the update messages
inline constexpr int Time = 22;
inline constexpr int Snoop = 23; // data "1" or "0"
inline constexpr int AllProducts = 24;
inline constexpr int AllClerks = 25;
inline constexpr int PrinterText = 26;
inline constexpr int KeypadGraphics = 28; // remove keypad list entries, then the keypad
inline constexpr int FullUpdate = 29;     // with the printed notice
inline constexpr int ProductDisable = 35; // data "terminal,product"
inline constexpr int ProductEnable = 36;
inline constexpr int PrintedText = 37;
inline constexpr int TableNames = 38;
inline constexpr int Wristbands = 39;
inline constexpr int CategoryDisable = 41; // data "terminal,category"
inline constexpr int CategoryEnable = 42;
inline constexpr int ClerkLogOff = 43;
inline constexpr int AllMembers = 44;
} // namespace TillUpdateKind

} // namespace bv
