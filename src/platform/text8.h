#pragma once
// Fixed-size 8-bit text fields of stored and sent records (Windows-1252), to and from QString.

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace bv {

// Windows-1252 bytes to text and back. Characters with no byte become '?'.
QString FromWin1252(const char* data, std::size_t length);
QString FromWin1252(const QByteArray& bytes);
QByteArray ToWin1252(const QString& text);

// Reads a field of `size` bytes: the text up to the first NUL, or all `size` bytes when none.
QString ReadField(const char* field, std::size_t size);

// How a field is written.
enum class FieldEnd {
    Terminated, // at most size-1 characters, always followed by NUL (a C string in the record)
    Full,       // up to size characters; NUL only when shorter
};

// Writes `text` into a field of `size` bytes, cutting it to fit and filling the rest with NUL.
void WriteField(char* field, std::size_t size, const QString& text, FieldEnd end = FieldEnd::Terminated);

template <std::size_t N>
QString ReadField(const char (&field)[N]) { return ReadField(field, N); }
template <std::size_t N>
void WriteField(char (&field)[N], const QString& text, FieldEnd end = FieldEnd::Terminated)
{
    WriteField(field, N, text, end);
}

} // namespace bv
