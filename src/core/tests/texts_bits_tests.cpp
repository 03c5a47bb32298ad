#include "core/bits.h"
#include "core/program_context.h"
#include "core/texts.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace bv;

TEST(Texts, ExpandEscapes)
{
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"\\1D\\56\\01\r\n", QByteArray("\x1D\x56\x01\r\n")},
        {"\\41", "A"},
        {"\\\\41", "A"},
        {"\\x41", "A"},
        {"\\\\x4a", "J"},
        {"\\00", "\\00"},      // left for CopyTextCrLf
        {"\\x00", "\x01"},     // other zero escapes become 1
        {"\\4", "\\4"},        // one digit is no escape
        {"\\zz", "\\zz"},
        {"end\\", "end\\"},
        {"\\X41", "\\X41"},
    };
    for (const auto& [in, out] : cases) {
        QByteArray text = in;
        ExpandEscapes(text);
        EXPECT_EQ(text, out) << in.toStdString();
        EXPECT_LE(text.size(), in.size());
    }
    QByteArray crlf = "a\\r\\nb\\t";
    ExpandCRLFEscapes(crlf);
    EXPECT_EQ(crlf, QByteArray("a\r\nb\\t"));
}

TEST(Texts, CopyTextCrLf)
{
    EXPECT_EQ(CopyTextCrLf("a\rb\nc"), QByteArray("a\r\nbc"));
    EXPECT_EQ(CopyTextCrLf("x\\00y"), QByteArray("x\0y", 3));
    EXPECT_EQ(CopyTextCrLf(QByteArray(300, 'a')).size(), 255);
    const QByteArray edge = CopyTextCrLf(QByteArray(254, 'a') + "\r");
    EXPECT_EQ(edge.size(), 255);
    EXPECT_EQ(edge.back(), '\r');

    // The two steps of a text message to a till.
    QByteArray text = "\\1D\\56\\01\r\nCut\\00";
    ExpandEscapes(text);
    EXPECT_EQ(CopyTextCrLf(text), QByteArray("\x1D\x56\x01\r\nCut\0", 9));
}

TEST(Texts, EscapesForLinesAndLogs)
{
    struct Case {
        QByteArray in;
        std::size_t max;
        QByteArray rpl, log;
    };
    const Case cases[] = {
        {"a,b", 255, "a\\2Cb", "a\\2Cb"},
        {"\"q\"", 255, "\\22q\\22", "\\22q\\22"},
        {"\\\\", 255, "\\5C\\", "\\\\"},
        {"bell\x07", 255, "bell\\07", "bell\\07"},
        {"ab,cd", 5, "ab\\2C", "ab\\2C"},
        {"ab,cd", 4, "ab", "ab"}, // never cut inside an escape
        {"caf\xE9", 255, "caf\xE9", "caf\xE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        char buffer[300] = {};
        std::memcpy(buffer, c.in.constData(), std::size_t(c.in.size()));
        EscapeRPLText(buffer, c.max);
        EXPECT_EQ(QByteArray(buffer), c.rpl);
        const char* logged = EscapeForLog(c.in, c.max);
        EXPECT_EQ(logged, SharedTextBuffer());
        EXPECT_EQ(QByteArray(logged), c.log);
    }
    char counted[32] = "a,b,c";
    EscapeRPLText(counted, 31, 2);
    EXPECT_EQ(QByteArray(counted), QByteArray("a\\2C"));
    EXPECT_EQ(QByteArray(EscapeForLog(QByteArray(2000, '"'))).size(), 255);

    char dst[4] = {'x', 'x', 'x', 'x'};
    EXPECT_TRUE(SafeStrNCopy("abcdef", dst, 3));
    EXPECT_EQ(QByteArray(dst, 4), QByteArray("abcx"));
    EXPECT_TRUE(SafeStrNCopy("a", dst, 3));
    EXPECT_EQ(QByteArray(dst), QByteArray("a"));
}

TEST(Bits, FlagBlocksCountFromTheTopBit)
{
    const std::tuple<int, int, uint8_t> cases[] = {{0, 0, 0x80}, {7, 0, 0x01}, {8, 1, 0x80}, {255, 31, 0x01}, {130, 16, 0x20}};
    for (const auto& [bit, byte, mask] : cases) {
        uint8_t map[32] = {};
        SetFlagBit(bit, map);
        EXPECT_EQ(map[byte], mask) << bit;
        EXPECT_TRUE(TestFlagBit(bit, map));
        EXPECT_FALSE(TestFlagBit(bit == 0 ? 1 : bit - 1, map));
        ClearFlagBit(bit, map);
        EXPECT_EQ(map[byte], 0);
    }
    uint8_t block[32];
    std::memset(block, 7, 32);
    InitFlagBlock32(block, true);
    EXPECT_EQ(block[0], 128);
    EXPECT_EQ(block[31], 0);
    FillBits(block, 0, 4);
    EXPECT_EQ(block[1], 0);
    FillBits(block, 1, 3);
    EXPECT_EQ(block[2], 0xFF);
    EXPECT_EQ(block[3], 0);
    uint8_t src[32] = {};
    src[3] = 9;
    CopyNonZero32(block, src);
    EXPECT_EQ(block[0], 0xFF);
    EXPECT_EQ(block[3], 9);
    Copy32(block, src);
    EXPECT_EQ(block[0], 0);

    uint16_t m16 = 0;
    SetBit16(17, m16);
    EXPECT_EQ(m16, 2);
    EXPECT_TRUE(TestBit16(1, m16));
    EXPECT_TRUE(TestBit16(33, m16));
    ClearBit16(1, m16);
    EXPECT_EQ(m16, 0);
    uint32_t m32 = 0;
    SetBit32(31, m32);
    EXPECT_TRUE(TestBit32(31, m32));
    EXPECT_EQ(m32, 0x80000000u);
    uint8_t b = 0;
    SetByteBit(9, b);
    EXPECT_EQ(b, 0x40);
    EXPECT_TRUE(TestByteBit(1, b));
    ClearByteBit(1, b);
    EXPECT_EQ(b, 0);

    uint8_t flags[50];
    SetAllFlags50(flags);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[49], 1);
}

TEST(Bits, ListsOfTen)
{
    uint8_t list[10];
    ClearList10(list);
    for (uint8_t v = 1; v <= 10; ++v)
        EXPECT_TRUE(AddToList10(list, v));
    EXPECT_TRUE(AddToList10(list, 5)); // present already
    EXPECT_FALSE(AddToList10(list, 11)); // full
    EXPECT_TRUE(ByteInList10(list, 10));
    EXPECT_FALSE(ByteInList10(list, 11));
    uint8_t copy[10];
    CopyList10(copy, list);
    EXPECT_TRUE(EqualList10(copy, list));
    copy[9] = 0;
    EXPECT_FALSE(EqualList10(copy, list));
    EXPECT_TRUE(AddToList10(copy, 42));
    EXPECT_EQ(copy[9], 42);
}
