#pragma once
// Receipt and idle texts as the tills take them: readable tokens ("<HH:MM>") become the
// tills' two-character codes, "\00" a zero byte, line ends CR LF, and the idle text is
// laid out in display lines. Texts are 8-bit bytes.

#include <QByteArray>

namespace bv {

// Cuts the text to `maxLength`, replaces the tokens and the "~$" numbers in place.
void BuildPrintTokens(QByteArray& text, quint16 maxLength);
// Lays the idle text out at out[2..]: pairs of 16-character lines, at most 96 positions
// counted (returned); `out` holds 256 bytes.
int LayoutIdleText(const QByteArray& idle, quint8* out);
// CR becomes CR LF, LF is dropped, "\00" a zero byte; stops once `limit` bytes are written
// (a CR may write one more). Returns the bytes written.
int CopyTextCrLf(const QByteArray& source, quint8* dest, int limit);
// "\00" becomes a zero byte, everything else is copied; `dest` may be the source's bytes.
int CopyTextEscapes(const QByteArray& source, quint8* dest);

} // namespace bv
