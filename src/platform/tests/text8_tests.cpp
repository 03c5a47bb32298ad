#include "platform/text8.h"

#include <gtest/gtest.h>

using namespace bv;

TEST(Text8, Windows1252RoundTripsEveryByte)
{
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(ToWin1252(FromWin1252(all)), all);
    EXPECT_EQ(FromWin1252(QByteArray("\x80\x85\x99\xe9", 4)), QString::fromUtf8("€…™é"));
    // Outside the code page: one '?' per character, surrogate pairs included.
    EXPECT_EQ(ToWin1252(QString::fromUtf8("a☃b😀c")), QByteArray("a?b?c"));
}

TEST(Text8, FieldsAreCutPaddedAndTerminatedAsTheRecordNeeds)
{
    struct Case {
        const char* text;
        FieldEnd end;
        QByteArray bytes; // the whole 6-byte field
    };
    const Case cases[] = {
        {"", FieldEnd::Terminated, QByteArray(6, '\0')},
        {"abc", FieldEnd::Terminated, QByteArray("abc\0\0\0", 6)},
        {"abcdef", FieldEnd::Terminated, QByteArray("abcde\0", 6)},
        {"abcdefgh", FieldEnd::Terminated, QByteArray("abcde\0", 6)},
        {"abcdef", FieldEnd::Full, QByteArray("abcdef", 6)},
        {"abcdefgh", FieldEnd::Full, QByteArray("abcdef", 6)},
        {"ab", FieldEnd::Full, QByteArray("ab\0\0\0\0", 6)},
    };
    for (const Case& c : cases) {
        char field[6];
        std::memset(field, 'X', sizeof field);
        WriteField(field, QString::fromLatin1(c.text), c.end);
        EXPECT_EQ(QByteArray(field, 6), c.bytes) << c.text;
    }
}

TEST(Text8, ReadFieldStopsAtNulOrTheEnd)
{
    const char full[4] = {'a', 'b', 'c', 'd'};
    const char shortField[4] = {'a', '\0', 'c', 'd'};
    const char high[3] = {'\x80', 'x', '\0'};
    EXPECT_EQ(ReadField(full), QStringLiteral("abcd"));
    EXPECT_EQ(ReadField(shortField), QStringLiteral("a"));
    EXPECT_EQ(ReadField(high), QString::fromUtf8("€x"));
}
