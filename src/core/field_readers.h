#pragma once
// Readers of comma-separated fields of update text files and node answer files. The
// cursor walks a NUL-terminated byte text; a line ends at a line feed, a zero byte or
// the byte 0xFF. Each reader first skips the separator before its field; at the line's
// end it returns true and stores nothing. A value above its maximum is never stored,
// however many digits it has.

#include <QByteArray>
#include <cstdint>

namespace bv {

using FieldCursor = const char*;

// Skips blanks, ":" and ";" and at most one ","; false at a line feed or 0xFF.
bool SkipFieldSeparator(FieldCursor& cursor);
// Skips blanks; true at a comma (not consumed) or the line's end, false otherwise.
bool SkipToNextField(FieldCursor& cursor);

// Unsigned decimal digits (no sign, no point). Stored when there are digits and the
// value is at most `max`; otherwise nothing is stored and the result is SkipToNextField's.
bool ParseUInt32Field(uint32_t& out, FieldCursor& cursor, uint32_t max);
inline bool ParseIntField(uint32_t& out, FieldCursor& cursor, uint32_t max) { return ParseUInt32Field(out, cursor, max); }
bool ParseUInt16Field(uint16_t& out, FieldCursor& cursor, uint16_t max);
inline bool ParseByteField(uint16_t& out, FieldCursor& cursor, uint16_t max) { return ParseUInt16Field(out, cursor, max); }
inline bool ParseU16FieldAlt(uint16_t& out, FieldCursor& cursor, uint16_t max) { return ParseUInt16Field(out, cursor, max); }
inline bool ParseUInt16FieldAlt(uint16_t& out, FieldCursor& cursor, uint16_t max) { return ParseUInt16Field(out, cursor, max); }
bool ParseUInt8Field(uint8_t& out, FieldCursor& cursor, uint8_t max);
inline bool ParseU16Field(uint8_t& out, FieldCursor& cursor, uint8_t max) { return ParseUInt8Field(out, cursor, max); }

// out = 0 first. False at the end of the text. No digits or above `limit` (0: none):
// out stays 0 and the result is true only at a comma, semicolon or colon.
bool ParseU16FieldEx(uint16_t& out, FieldCursor& cursor, uint16_t limit);
// True for a number (stored unless above `limit`, 0: none) or an empty field (0 stored);
// false at the end of the text or a field that starts with something else.
bool ParseU32Field(uint32_t& out, FieldCursor& cursor, uint32_t limit);

// Optional "-", digits, point, decimals (beyond the third ignored). No digits: not stored. Always true.
bool ParseFloatField(double& out, FieldCursor& cursor);
// An amount in hundredths up to the next comma: blanks skipped, a "-" anywhere negates,
// at most two decimals kept, a whole number times 100. A second point fails, nothing
// stored. No digits: SkipToNextField's result.
bool ParseAmountField(int32_t& out, FieldCursor& cursor);
inline bool ParseTimeField(int32_t& out, FieldCursor& cursor) { return ParseAmountField(out, cursor); }

// A quoted text. Not a quote: nothing stored, SkipToNextField's result. `""` gives an
// empty text. Bytes beyond `max` are dropped; a quote right after the closing one is
// skipped. A comma, line feed, zero byte or 0xFF inside the quotes fails.
bool ParseTextField(QByteArray& out, FieldCursor& cursor, int max);
// A quoted text that may hold commas and line breaks; fails at 0xFF or the text's end.
bool ParseQuotedTextField(QByteArray& out, FieldCursor& cursor, int max);
// Blanks and one comma skipped, then everything up to the next comma or the line's end.
bool ParseRawField(QByteArray& out, FieldCursor& cursor, int max);

} // namespace bv
