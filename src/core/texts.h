#pragma once
// Byte texts as tills and update files carry them: escapes in both directions and copies.

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace bv {

// Replaces, in place, each escape of a backslash, an optional second backslash, an
// optional "x" and two hexadecimal digits by the byte it names (0 becomes 1). The plain
// escape "\00" stays as it is (CopyTextCrLf makes it a zero byte). Never grows.
void ExpandEscapes(QByteArray& text);
// The two-character escapes "\r" and "\n" become CR and LF, in place.
void ExpandCRLFEscapes(QByteArray& text);
// CR becomes CR LF, LF is dropped, "\00" becomes a zero byte; at most 255 bytes.
QByteArray CopyTextCrLf(const QByteArray& text);

// Non-printable bytes (below 32 and 127), ",", and double quotes as a backslash and two
// upper-case hex digits; with `backslashPairs` also a backslash that another follows.
// Cut to `max` bytes, never inside an escape.
QByteArray EscapeText(const QByteArray& text, std::size_t max, bool backslashPairs);

// EscapeText for a log line, written into the shared text buffer (main thread only);
// returns the buffer.
const char* EscapeForLog(const QByteArray& text, std::size_t max = 255);

// Rewrites `text` (a NUL-terminated buffer of at least max + 1 bytes) in place for an
// update-file line: the first `count` bytes (0: up to the terminator) escaped as
// EscapeText with backslash pairs, cut to `max` and terminated.
void EscapeRPLText(char* text, std::size_t max, std::size_t count = 0);

// Copies at most n bytes; no terminator when the source is longer. Returns true.
bool SafeStrNCopy(const char* source, char* destination, std::size_t n);

// A time offset in minutes as "hh:mm" / "-hh:mm" ("-01:30" for -90), and read back from "h:mm" or
// "-h:mm" ("-0:45" is -45); text that is no number reads as 0.
QString FormatTimeOffset(qint32 minutes);
qint32 ParseTimeOffset(const QString& text);

} // namespace bv
