#pragma once
// The field readers of update-file lines beside the core's (core/field_readers.h): lines
// of at most 849 characters, keywords, signed numbers with two implied decimals and money
// in hundredths. Each reader skips the separator before its field; at the line's end it
// answers true and stores nothing.

#include "core/field_readers.h"

#include <QByteArray>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bv {

constexpr int kRPLLineMax = 849;

enum class TRPLLineRead { Line, End };
// The next line of `file` into `line`: at most 849 characters, up to and with its line
// feed; a carriage return before the line feed is dropped. The rest of a longer line is
// the next line.
TRPLLineRead ReadRPLLine(std::FILE* file, QByteArray& line);

// Moves the cursor over blanks while it is below `limit`.
void SkipBlanksBelow(FieldCursor& cursor, FieldCursor limit);

// Up to 17 characters, quotes optional, ending at a quote, comma or the line's end. Code 2
// when word 3 is contained, else 1 for word 1, else 0 for word 2 (each word matches in
// lower or upper case); false when none is. At the line's end: true, code unchanged.
bool ParseKeywordField(int& code, FieldCursor& cursor, const char* word1, const char* word2 = nullptr,
                       const char* word3 = nullptr);

// Optional sign, digits, optionally "." and up to two decimals appended to the number
// ("1.5" 15, "1.50" 150). A magnitude above `max` is not stored.
bool ParseSignedField(qint32& out, FieldCursor& cursor, qint64 max);
bool ParseSignedFieldNoMax(qint32& out, FieldCursor& cursor);

// Money in hundredths after the site's currency symbol (each of its characters skipped at
// the start, also after a minus sign). A second point fails.
bool ParseMoneyField(qint32& out, FieldCursor& cursor, const QByteArray& symbol = "$");
// Unsigned 16-bit hundredths; a value above `max` fails.
bool ParseMoney16Field(quint16& out, FieldCursor& cursor, quint16 max, const QByteArray& symbol = "$");

// Cuts a text read from a line into a fixed field, terminated.
template <std::size_t N>
void StoreText(char (&field)[N], const QByteArray& text)
{
    const std::size_t n = std::min<std::size_t>(std::size_t(text.size()), N - 1);
    std::memcpy(field, text.constData(), n);
    std::memset(field + n, 0, N - n);
}

} // namespace bv
