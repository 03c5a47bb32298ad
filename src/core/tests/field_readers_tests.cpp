#include "core/field_readers.h"

#include <gtest/gtest.h>

using namespace bv;

namespace {
// One reader case: input, expected result, whether the value was stored, and the stored value.
template <typename T>
struct Case {
    QByteArray in;
    bool result;
    bool stored;
    T value;
};

template <typename T, typename Read>
void RunCases(const std::vector<Case<T>>& cases, Read read, T untouched)
{
    for (const auto& c : cases) {
        SCOPED_TRACE("input \"" + c.in.toStdString() + "\"");
        T out = untouched;
        FieldCursor cursor = c.in.constData();
        EXPECT_EQ(read(out, cursor), c.result);
        EXPECT_EQ(out, c.stored ? c.value : untouched);
    }
}
} // namespace

TEST(FieldReaders, Separators)
{
    const char* text = " ;: ,,7";
    FieldCursor c = text;
    EXPECT_TRUE(SkipFieldSeparator(c));
    EXPECT_EQ(*c, ','); // a second comma is an empty field
    FieldCursor lf = " \n";
    EXPECT_FALSE(SkipFieldSeparator(lf));
    FieldCursor ff = "\xFF";
    EXPECT_FALSE(SkipFieldSeparator(ff));
    FieldCursor end = "";
    EXPECT_TRUE(SkipFieldSeparator(end));
    FieldCursor next = "  ,x";
    EXPECT_TRUE(SkipToNextField(next));
    EXPECT_EQ(*next, ',');
    FieldCursor bad = "  x";
    EXPECT_FALSE(SkipToNextField(bad));
}

TEST(FieldReaders, UnsignedNumbers)
{
    const std::vector<Case<uint32_t>> u32 = {
        {"12,", true, true, 12},     {",12", true, true, 12},   {" : 42", true, true, 42},
        {",,5", true, false, 0},     {"\n", true, false, 0},    {"", true, false, 0},
        {"\xFF", true, false, 0},    {"1000", true, true, 1000}, {"1001", true, false, 0},
        {"99999999999999999999,", true, false, 0}, // however long, never stored
        {"x5", false, false, 0},     {"-5", false, false, 0},
    };
    RunCases<uint32_t>(u32, [](uint32_t& o, FieldCursor& c) { return ParseUInt32Field(o, c, 1000); }, 777);

    const std::vector<Case<uint16_t>> u16 = {
        {"65535", true, true, 65535}, {"65536", true, false, 0}, {"70000", true, false, 0}, {"0", true, true, 0}};
    RunCases<uint16_t>(u16, [](uint16_t& o, FieldCursor& c) { return ParseUInt16Field(o, c, 65535); }, 777);

    const std::vector<Case<uint8_t>> u8 = {{"255", true, true, 255}, {"256", true, false, 0}, {"300", true, false, 0}};
    RunCases<uint8_t>(u8, [](uint8_t& o, FieldCursor& c) { return ParseUInt8Field(o, c, 255); }, 77);

    // The Ex form clears first and tells a bad field by what follows it.
    const std::vector<Case<uint16_t>> ex = {
        {"12,", true, true, 12}, {"", false, true, 0},     {"abc", false, true, 0},
        {",,", true, true, 0},   {"500", false, true, 0},  {"500;", true, true, 0}, {"100", true, true, 100},
    };
    RunCases<uint16_t>(ex, [](uint16_t& o, FieldCursor& c) { return ParseU16FieldEx(o, c, 100); }, 777);

    const std::vector<Case<uint32_t>> u32b = {
        {"12", true, true, 12}, {",,", true, true, 0}, {"", false, false, 0},
        {"x", false, false, 0}, {"500", true, false, 0}, {"100", true, true, 100},
    };
    RunCases<uint32_t>(u32b, [](uint32_t& o, FieldCursor& c) { return ParseU32Field(o, c, 100); }, 777);
}

TEST(FieldReaders, FloatsAndAmounts)
{
    const std::vector<Case<double>> floats = {
        {"1.2345", true, true, 1.234}, {"-2.5", true, true, -2.5}, {"7", true, true, 7},
        {".5", true, true, 0.5},       {"abc", true, false, 0},    {"", true, false, 0},
    };
    for (const auto& c : floats) {
        double out = 777;
        FieldCursor cursor = c.in.constData();
        EXPECT_EQ(ParseFloatField(out, cursor), c.result) << c.in.toStdString();
        EXPECT_NEAR(out, c.stored ? c.value : 777, 1e-9) << c.in.toStdString();
    }

    const std::vector<Case<int32_t>> amounts = {
        {"12.34", true, true, 1234},  {"12", true, true, 1200},   {"12.3", true, true, 1230},
        {"1.239", true, true, 123},   {"1-2.5", true, true, -1250}, {" 3 . 5 ,9", true, true, 350},
        {"1.2.3", false, false, 0},   {"abc", false, false, 0},   {",,", true, false, 0},
        {"99999999999", true, false, 0},
    };
    RunCases<int32_t>(amounts, [](int32_t& o, FieldCursor& c) { return ParseAmountField(o, c); }, 777);
}

TEST(FieldReaders, Texts)
{
    const std::vector<Case<QByteArray>> texts = {
        {"\"abc\"", true, true, "abc"},   {"\"\"", true, true, ""},      {"\"abcdefg\"", true, true, "abcde"},
        {"\"a,b\"", false, false, {}},    {"\"ab", false, false, {}},    {"\"a\nb\"", false, false, {}},
        {"abc", false, false, {}},        {"", true, false, {}},         {" , \"x\"", true, true, "x"},
    };
    RunCases<QByteArray>(texts, [](QByteArray& o, FieldCursor& c) { return ParseTextField(o, c, 5); }, "old");

    QByteArray out;
    FieldCursor doubled = "\"ab\"\",next";
    EXPECT_TRUE(ParseTextField(out, doubled, 5));
    EXPECT_EQ(*doubled, ','); // the quote after the closing one is skipped

    const std::vector<Case<QByteArray>> quoted = {
        {"\"a,b\nc\"", true, true, "a,b\nc"}, {"\"ab\xFF\"", false, false, {}}, {"\"ab", false, false, {}},
        {"\"abcdefgh\"", true, true, "abcde"},
    };
    RunCases<QByteArray>(quoted, [](QByteArray& o, FieldCursor& c) { return ParseQuotedTextField(o, c, 5); }, "old");

    const std::vector<Case<QByteArray>> raw = {
        {" ,abc,x", true, true, "abc"}, {" ,abc def,x", true, true, "abc d"}, {"abc\n", true, true, "abc"}, {"abcdefgh", true, true, "abcde"}};
    RunCases<QByteArray>(raw, [](QByteArray& o, FieldCursor& c) { return ParseRawField(o, c, 5); }, "old");
}
