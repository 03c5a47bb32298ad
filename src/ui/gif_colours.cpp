#include "ui/gif_colours.h"

#include <QFile>
#include <vector>

namespace bv {

namespace {

// Reads the data sub-blocks that follow `pos` into one stream.
bool ReadSubBlocks(const QByteArray& gif, int& pos, QByteArray& out)
{
    while (pos < gif.size()) {
        const int n = quint8(gif[pos++]);
        if (n == 0)
            return true;
        if (pos + n > gif.size())
            return false;
        out.append(gif.constData() + pos, n);
        pos += n;
    }
    return false;
}

// LZW decoding of an image's data: calls `pixel` for every colour index; false when the
// stream is damaged.
template <class Pixel>
bool Decode(const QByteArray& data, int minCodeSize, qint64 pixels, Pixel pixel)
{
    if (minCodeSize < 2 || minCodeSize > 8)
        return false;
    const int clear = 1 << minCodeSize, end = clear + 1;
    std::vector<int> prefix(4096, -1);
    std::vector<quint8> suffix(4096), stack;
    for (int i = 0; i < clear; ++i)
        suffix[std::size_t(i)] = quint8(i);
    int codeSize = minCodeSize + 1, next = end + 1, previous = -1;
    quint32 bits = 0;
    int bitCount = 0, at = 0;
    qint64 written = 0;
    auto firstOf = [&](int code) {
        while (prefix[std::size_t(code)] >= 0)
            code = prefix[std::size_t(code)];
        return suffix[std::size_t(code)];
    };
    while (written < pixels) {
        while (bitCount < codeSize) {
            if (at >= data.size())
                return written == pixels;
            bits |= quint32(quint8(data[at++])) << bitCount;
            bitCount += 8;
        }
        const int code = int(bits & ((1u << codeSize) - 1));
        bits >>= codeSize;
        bitCount -= codeSize;
        if (code == clear) {
            codeSize = minCodeSize + 1;
            next = end + 1;
            previous = -1;
            continue;
        }
        if (code == end)
            break;
        int c = code;
        stack.clear();
        if (code >= next) {
            if (previous < 0 || code > next)
                return false;
            stack.push_back(firstOf(previous));
            c = previous;
        }
        while (c >= 0) {
            stack.push_back(suffix[std::size_t(c)]);
            c = prefix[std::size_t(c)];
        }
        for (auto it = stack.rbegin(); it != stack.rend() && written < pixels; ++it, ++written)
            pixel(*it);
        if (previous >= 0 && next < 4096) {
            prefix[std::size_t(next)] = previous;
            suffix[std::size_t(next)] = stack.back(); // the first character of what was just written
            ++next;
            if (next == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        previous = code;
    }
    return written == pixels;
}

} // namespace

std::optional<std::array<quint32, 256>> GifColourCounts(const QByteArray& gif, int* error)
{
    auto fail = [&](int e) {
        if (error)
            *error = e;
        return std::nullopt;
    };
    if (gif.size() < 13 || !(gif.startsWith("GIF87a") || gif.startsWith("GIF89a")))
        return fail(1);
    int pos = 13;
    const quint8 flags = quint8(gif[10]);
    if (flags & 0x80)
        pos += 3 * (1 << ((flags & 7) + 1));
    while (pos < gif.size()) {
        const quint8 kind = quint8(gif[pos++]);
        if (kind == 0x21) { // extension
            if (pos >= gif.size())
                return fail(2);
            ++pos;
            QByteArray skip;
            if (!ReadSubBlocks(gif, pos, skip))
                return fail(2);
        } else if (kind == 0x2C) { // the first image
            if (pos + 9 > gif.size())
                return fail(3);
            const int w = quint8(gif[pos + 4]) | quint8(gif[pos + 5]) << 8;
            const int h = quint8(gif[pos + 6]) | quint8(gif[pos + 7]) << 8;
            const quint8 local = quint8(gif[pos + 8]);
            pos += 9;
            if (local & 0x80)
                pos += 3 * (1 << ((local & 7) + 1));
            if (pos >= gif.size())
                return fail(3);
            const int minCodeSize = quint8(gif[pos++]);
            QByteArray data;
            if (!ReadSubBlocks(gif, pos, data))
                return fail(4);
            std::array<quint32, 256> counts{};
            if (!Decode(data, minCodeSize, qint64(w) * h, [&](quint8 index) { ++counts[index]; }))
                return fail(5);
            return counts;
        } else {
            return fail(6);
        }
    }
    return fail(7);
}

int CountGIFColours(const QString& path, int& index)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 8;
    int error = 0;
    const auto counts = GifColourCounts(file.readAll(), &error);
    if (!counts)
        return error;
    quint32 best = 0;
    for (int i = 0; i < 256; ++i)
        if ((*counts)[std::size_t(i)] > best) {
            best = (*counts)[std::size_t(i)];
            index = i;
        }
    return 0;
}

QByteArray MakeIndexedGif(int width, int height, const QByteArray& pixels, const std::array<quint32, 256>& palette)
{
    QByteArray gif("GIF89a");
    auto word = [&](int v) {
        gif.append(char(v & 0xFF));
        gif.append(char((v >> 8) & 0xFF));
    };
    word(width);
    word(height);
    gif.append(char(0xF7)); // a global table of 256 colours
    gif.append(char(0));
    gif.append(char(0));
    for (quint32 c : palette) { // the table is red, green, blue
        gif.append(char(c & 0xFF));
        gif.append(char((c >> 8) & 0xFF));
        gif.append(char((c >> 16) & 0xFF));
    }
    gif.append(char(0x2C));
    word(0);
    word(0);
    word(width);
    word(height);
    gif.append(char(0));
    gif.append(char(8));
    // Every pixel as a literal 9-bit code, with a clear code often enough that the code
    // width never grows.
    QByteArray data;
    quint32 bits = 0;
    int bitCount = 0;
    auto put = [&](int code) {
        bits |= quint32(code) << bitCount;
        bitCount += 9;
        while (bitCount >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    put(256);
    for (int i = 0; i < pixels.size(); ++i) {
        if (i > 0 && i % 250 == 0)
            put(256);
        put(quint8(pixels[i]));
    }
    put(257);
    if (bitCount > 0)
        data.append(char(bits & 0xFF));
    for (int at = 0; at < data.size(); at += 255) {
        const int n = qMin(255, int(data.size()) - at);
        gif.append(char(n));
        gif.append(data.mid(at, n));
    }
    gif.append(char(0));
    gif.append(char(0x3B));
    return gif;
}

} // namespace bv
