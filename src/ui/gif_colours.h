#pragma once
// The colour indexes of a GIF file's first image.

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace bv {

// The pixel count of each colour index of the first image; nullopt when the bytes are not
// a GIF image this reader understands (`error` then holds a number for the message).
std::optional<std::array<quint32, 256>> GifColourCounts(const QByteArray& gif, int* error = nullptr);

// The most frequent colour index of the file's first image (the lowest on equal counts;
// `index` untouched when every count is 0). 0 on success, else an error number.
int CountGIFColours(const QString& path, int& index);

// A GIF of one image of `width` x `height` pixels with the given colour indexes (row by
// row) over a 256-colour table; what the key graphics and their tests are made of.
QByteArray MakeIndexedGif(int width, int height, const QByteArray& pixels, const std::array<quint32, 256>& palette);

} // namespace bv
