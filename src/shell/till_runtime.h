#pragma once
// Start-up clean-up of a terminal record's run-time fields: what a previous run left
// scheduled or flagged more than once is brought back to a single pending state.

#include <cstddef>

namespace bv {

// Byte positions inside the terminal record.
namespace till_offsets {
constexpr std::size_t UpdateFlags = 20;          // 32-bit flags of update types 0..
constexpr int ResetUpdateFlagCount = 16;          // types 0-15; the keypad-change flag (16) is kept
constexpr std::size_t SeenOnline = 96;            // 32-bit
constexpr std::size_t ScheduledPriceLevel = 2119; // 32-bit, -1 = none
constexpr std::size_t ScheduledKeypad = 5668;     // 32-bit, 0 = none
constexpr std::size_t MinimumRecordSize = ScheduledKeypad + 4;
} // namespace till_offsets

// Resets the run-time fields of one record in place (`size` bytes); true when any changed,
// so the caller stores the record back. A record too small to hold them is left alone.
bool ResetTillRunTimeFields(unsigned char* record, std::size_t size);

// Resets every record of the core's terminal table, from the first to the first with
// number 0; a changed record is stored back through the table, which writes its file.
void ResetTerminalRunTimeFields();

} // namespace bv
