#include "framework/common.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>

using namespace bv;

namespace {
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Switches the process locale to one that writes "1,5" for the life of the object.
class CommaLocale {
public:
    CommaLocale() : previous_(QLocale())
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const char* c = std::setlocale(LC_ALL, nullptr);
        cPrevious_ = c ? c : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
            if (std::setlocale(LC_ALL, name))
                break;
    }
    ~CommaLocale()
    {
        QLocale::setDefault(previous_);
        std::setlocale(LC_ALL, cPrevious_.c_str());
    }

private:
    QLocale previous_;
    std::string cPrevious_;
};
} // namespace

TEST(CommonConvert, AlphaNumericIncrementCountsLikeAnOdometer)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", "1"},      {"0", "1"},       {"8", "9"},     {"9", "10"},      {"Z", "AA"},     {"z", "aa"},
        {"A9", "B0"},   {"az", "ba"},     {"Y", "Z"},     {"y", "z"},       {"1-9", "2-0"},  {"-", "1-"},
        {"Zz9", "AAa0"}, {"a-", "b-"},    {"99", "100"},  {"zZ", "aaA"},    {"9Z", "10A"},   {"AB-ZZ", "AC-AA"},
        {"-9", "1-0"},  {"T100", "T101"}, {"x9z", "y0a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCommonConvert::AlphaNumericIncrement(S(c.in)), S(c.out)) << c.in;
}

TEST(CommonConvert, NumbersAsTextRoundDecimallyAndIgnoreTheProcessLocale)
{
    CommaLocale comma;
    const struct {
        double x;
        int places;
        const char* text;
    } cases[] = {
        {2.005, 2, "2.01"},   {-2.005, 2, "-2.01"}, {1.005, 2, "1.01"},  {2.004999, 2, "2.00"}, {0.0, 2, "0.00"},
        {-0.001, 2, "0.00"},  {1234567.891, 2, "1234567.89"},         {0.5, 0, "1"},         {-0.5, 0, "-1"},
        {2.5, -3, "3"},       {9.995, 2, "10.00"},  {1e-7, 3, "0.000"},  {12.3456, 3, "12.346"}, {1e21, 1, "1000000000000000000000.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCommonConvert::FloatToNPlaceString(c.x, c.places), S(c.text)) << c.x << " " << c.places;

    EXPECT_EQ(TCommonConvert::FloatToString(2.005), S("2.01"));
    EXPECT_EQ(TCommonConvert::FloatToString(-3), S("-3.00"));
    EXPECT_EQ(TCommonConvert::FloatToCurrencyString(2.005), S("$2.01"));
    EXPECT_EQ(TCommonConvert::FloatToCurrencyString(-12.5), S("$-12.50"));
    EXPECT_EQ(TCommonConvert::FloatToStringFull(0.1), S("0.1"));
    EXPECT_EQ(TCommonConvert::FloatToStringFull(-1234.5678), S("-1234.5678"));
    EXPECT_EQ(TCommonConvert::FloatToStringFull(NAN), S("0"));

    const struct {
        const char* text;
        double value;
    } reads[] = {{"1.5", 1.5}, {" -2.25 ", -2.25}, {"1,5", 0}, {"", 0}, {"abc", 0}, {"12abc", 0},
                 {"1e3", 1000}, {"inf", 0}, {"1,000.5", 0}};
    for (const auto& r : reads)
        EXPECT_EQ(TCommonConvert::StringToFloat(S(r.text)), r.value) << r.text;
}

TEST(CommonConvert, BooleansDatesAndTimes)
{
    CommaLocale comma;
    const struct {
        const char* text;
        bool value;
    } bools[] = {{"1", true}, {"T", true}, {"Y", true}, {"t", true}, {"y", true}, {"Yes", true},
                 {"", false}, {"0", false}, {"N", false}, {"F", false}, {" Y", false}, {"2", false}};
    for (const auto& b : bools)
        EXPECT_EQ(TCommonConvert::StringToBoolean(S(b.text)), b.value) << b.text;
    EXPECT_EQ(TCommonConvert::BooleanToSQLString(true), S("'Y'"));
    EXPECT_EQ(TCommonConvert::BooleanToQuotedString(false), S("'N'"));
    EXPECT_EQ(TCommonConvert::BooleanToString(true), S("Y"));
    EXPECT_EQ(TCommonConvert::BooleanToInteger(false), 0);

    const QDateTime when(QDate(2026, 3, 7), QTime(14, 5, 9, 42));
    EXPECT_EQ(TCommonConvert::DateToSQLString(when), S("'2026-03-07 14:05:09.042'"));
    EXPECT_EQ(TCommonConvert::DateToDisplayString(when), S("07 Mar 2026"));
    EXPECT_EQ(TCommonConvert::TimeToDisplayString(when.time()), S("14:05"));

    const struct {
        const char* text;
        QTime time;
    } times[] = {
        {"120000a", QTime(0, 0)},     {"120000p", QTime(12, 0)},  {"010203p", QTime(13, 2, 3)},
        {"010203a", QTime(1, 2, 3)},  {"115959x", QTime(11, 59, 59)}, {"120000", QTime(0, 0)},
        {"1200000p", QTime(0, 0)},    {"", QTime(0, 0)},          {"1a0000p", QTime(0, 0)},
        {"126000a", QTime(0, 0)},     {"130000p", QTime(0, 0)},   {"013000P", QTime(1, 30)},
    };
    for (const auto& t : times)
        EXPECT_EQ(TCommonConvert::TimeFromStringSpecial(S(t.text)), t.time) << t.text;
}

TEST(CommonConvert, LineListsAndDelimitedTexts)
{
    const struct {
        const char* text;
        QStringList pieces;
    } splits[] = {
        {"", {}},           {"a", {"a"}},           {"a,", {"a"}},          {",a", {"", "a"}},
        {"a,,b", {"a", "", "b"}}, {",", {""}},      {"a,b,", {"a", "b"}},   {",,", {"", ""}},
    };
    for (const auto& s : splits) {
        QStringList out{"stale"};
        TCommonConvert::DelimStringToStrings(S(s.text), S(","), out);
        EXPECT_EQ(out, s.pieces) << s.text;
    }
    EXPECT_EQ(TCommonConvert::StringsToDelimString({}, S(","), true), S(""));
    EXPECT_EQ(TCommonConvert::StringsToDelimString({"a", "b"}, S(","), false), S("a,b"));
    EXPECT_EQ(TCommonConvert::StringsToDelimString({"a", "b"}, S(","), true), S("a,b,"));
    EXPECT_EQ(TCommonConvert::StringsToDelimString({""}, S(","), false), S(""));

    EXPECT_EQ(TCommonConvert::StringsToSQLString({"it's", "", "x"}), S("'it''s<C!R><C!R>x<C!R>'"));
    const QList<QStringList> lists = {{}, {""}, {"one"}, {"a", "", "b"}, {"", ""}, {"quote ' here", "last"}};
    for (const QStringList& lines : lists) {
        QString sql = TCommonConvert::StringsToSQLString(lines);
        // the value as the database gives it back: unquoted, quotes single again
        sql = sql.mid(1, sql.size() - 2).replace(S("''"), S("'"));
        QStringList back{"stale"};
        TCommonConvert::SQLStringToStrings(sql, back);
        EXPECT_EQ(back, lines) << lines.join(S("|")).toStdString();
    }
}

TEST(CommonMath, RoundDecimalRoundsHalvesAwayFromZeroInTwoSteps)
{
    CommaLocale comma;
    const struct {
        double x;
        int places;
        double expected;
    } cases[] = {
        {2.45, 0, 3},       {2.44, 0, 2},        {-2.45, 0, -3},     {1.005, 2, 1.01},  {1.005, -2, 1.01},
        {2.005, 2, 2.01},   {-2.005, 2, -2.01},  {2.675, 2, 2.68},   {0.0, 2, 0},       {1.0049, 2, 1.01},
        {1.0044, 2, 1.0},   {123.456, 1, 123.5}, {-0.04, 1, -0.0},   {99.995, 2, 100},  {0.5, 0, 1},
        {1e-9, 2, 0},       {12345678.125, 2, 12345678.13},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TCommonMath::RoundDecimal(c.x, c.places), c.expected) << c.x << " " << c.places;
    EXPECT_TRUE(std::isnan(TCommonMath::RoundDecimal(NAN, 2)));
}

TEST(CommonMath, DivisionRangesAndPricing)
{
    EXPECT_EQ(TCommonMath::Divide(1, 0), 0);
    EXPECT_EQ(TCommonMath::Divide(-6, 3), -2);
    EXPECT_EQ(TCommonMath::Floor(-1.5), -2);
    EXPECT_EQ(TCommonMath::Ceil(-1.5), -1);

    const struct {
        double a1, a2, b1, b2;
        bool inclusive;
        int compare;
        bool overlap;
    } ranges[] = {
        {1, 5, 1, 5, true, 0, true},     {5, 1, 1, 5, false, 0, true},   // identical, one pair reversed
        {2, 4, 1, 5, true, -1, true},    {1, 5, 2, 4, false, 1, true},   // nested both ways
        {5, 9, 1, 3, true, -3, false},   {1, 3, 5, 9, true, 3, false},   // apart on either side
        {5, 9, 1, 5, true, -2, true},    {5, 9, 1, 5, false, -3, false}, // touching at a's start
        {1, 5, 5, 9, true, 2, true},     {1, 5, 9, 5, false, 3, false},  // touching at a's end, b reversed
        {1, 5, 3, 9, false, 2, true},    {3, 9, 1, 5, false, -2, true},  // partial overlap
        {3, 3, 3, 3, false, 0, true},    {1, 5, 5, 5, false, 1, true},   // points
    };
    for (const auto& r : ranges) {
        EXPECT_EQ(TCommonMath::RangeCompare(r.a1, r.a2, r.b1, r.b2, r.inclusive), r.compare)
            << r.a1 << "," << r.a2 << " / " << r.b1 << "," << r.b2 << " " << r.inclusive;
        EXPECT_EQ(TCommonMath::RangeOverlap(r.a1, r.a2, r.b1, r.b2, r.inclusive), r.overlap);
    }

    EXPECT_DOUBLE_EQ(TCommonMath::GrossMarginPercentFromSellPriceAndCostPrice(10, 6), 40);
    EXPECT_DOUBLE_EQ(TCommonMath::GrossMarginPercentFromSellPriceAndCostPrice(0, 6), 100);
    EXPECT_DOUBLE_EQ(TCommonMath::MarkupPercentFromSellPriceAndCostPrice(10, 8), 25);
    EXPECT_DOUBLE_EQ(TCommonMath::MarkupPercentFromSellPriceAndCostPrice(10, 0), -100);
    EXPECT_DOUBLE_EQ(TCommonMath::CostOfSalePercentFromSellPriceAndCostPrice(10, 3), 30);
    EXPECT_DOUBLE_EQ(TCommonMath::CostOfSalePercentFromSellPriceAndCostPrice(0, 3), 0);
    EXPECT_DOUBLE_EQ(TCommonMath::SellPriceFromCostPriceAndGrossMarginPercent(6, 40), 10);
    EXPECT_DOUBLE_EQ(TCommonMath::SellPriceFromCostPriceAndGrossMarginPercent(6, 100), 0);
    EXPECT_DOUBLE_EQ(TCommonMath::SellPriceFromCostPriceAndMarkupPercent(8, 25), 10);
    EXPECT_DOUBLE_EQ(TCommonMath::SellPriceFromCostPriceAndCostOfSalePercent(3, 30), 10);
    EXPECT_DOUBLE_EQ(TCommonMath::SellPriceFromCostPriceAndCostOfSalePercent(3, 0), 0);
    EXPECT_DOUBLE_EQ(TCommonMath::TaxAmountFromGrossAmountAndTaxPercent(110, 10), 10);
    EXPECT_DOUBLE_EQ(TCommonMath::TaxAmountFromGrossAmountAndTaxPercent(110, -100), 0);
    EXPECT_DOUBLE_EQ(TCommonMath::TaxAmountFromNetAmountAndTaxPercent(200, 7.5), 15);
}

TEST(CommonString, PaddingAndCutting)
{
    const struct {
        const char* text;
        int width;
        const char* pad;
        const char* padLeft;
        const char* padCut;
    } cases[] = {
        {"ab", 4, "ab..", "..ab", "ab.."},   {"ab", -4, "..ab", "ab..", "..ab"}, {"abcd", 4, "abcd", "abcd", "abcd"},
        {"abcdef", 3, "abcdef", "abcdef", "abc"}, {"abcdef", -3, "abcdef", "abcdef", "abc"}, {"", 0, "", "", ""},
        {"", 2, "..", "..", ".."},           {"ab", 0, "ab", "ab", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TStringCollection::Pad(S(c.text), c.width, QLatin1Char('.')), S(c.pad)) << c.text << c.width;
        EXPECT_EQ(TStringCollection::PadLeft(S(c.text), c.width, QLatin1Char('.')), S(c.padLeft)) << c.text << c.width;
        EXPECT_EQ(TStringCollection::PadCut(S(c.text), c.width, QLatin1Char('.')), S(c.padCut)) << c.text << c.width;
    }

    EXPECT_EQ(TStringCollection::Center(S("ab"), 7, QLatin1Char('*')), S("**ab***"));
    EXPECT_EQ(TStringCollection::Center(S("abc"), 7, QLatin1Char('*')), S("**abc**"));
    EXPECT_EQ(TStringCollection::Center(S("abcdefgh"), 7, QLatin1Char('*')), S("abcdefgh"));
    EXPECT_EQ(TStringCollection::Center(S(""), -2, QLatin1Char('*')), S(""));

    const struct {
        const char* text;
        int from, count;
        const char* cut;
        const char* left;
    } cuts[] = {
        {"abcdef", 2, 3, "bcd", "aef"}, {"abcdef", 0, 2, "ab", "cdef"}, {"abcdef", 5, 9, "ef", "abcd"},
        {"abcdef", 7, 1, "", "abcdef"}, {"abcdef", 1, 0, "", "abcdef"}, {"abcdef", -3, -1, "", "abcdef"},
        {"", 1, 1, "", ""},
    };
    for (const auto& c : cuts) {
        QString text = S(c.text);
        EXPECT_EQ(TStringCollection::Cut(text, c.from, c.count), S(c.cut)) << c.text << c.from << c.count;
        EXPECT_EQ(text, S(c.left));
    }

    EXPECT_EQ(TStringCollection::Copy(S("abcdef"), 0, 2), S("ab"));
    EXPECT_EQ(TStringCollection::Copy(S("abcdef"), 6, 5), S("f"));
    EXPECT_EQ(TStringCollection::Copy(S("abcdef"), 7, 1), S(""));
    EXPECT_EQ(TStringCollection::SetMaxLength(S("abcdef"), 4), S("abcd"));
    EXPECT_EQ(TStringCollection::CutSpecial(S("abc"), -1), S(""));
}

TEST(CommonString, SearchingAndSplitting)
{
    const struct {
        const char* part;
        const char* text;
        bool ignoreCase;
        int from;
        int pos;
    } positions[] = {
        {"b", "abcabc", false, 0, 2}, {"b", "abcabc", false, 3, 5}, {"b", "abcabc", false, 5, 5},
        {"b", "abcabc", false, 6, 0}, {"B", "abcabc", false, 0, 0}, {"B", "abcabc", true, 0, 2},
        {"", "abc", false, 0, 0},     {"x", "", false, 0, 0},       {"c", "abc", false, -4, 3},
        {"abc", "ab", false, 0, 0},
    };
    for (const auto& p : positions)
        EXPECT_EQ(TStringCollection::Pos(S(p.part), S(p.text), p.ignoreCase, p.from), p.pos)
            << p.part << " in " << p.text << " from " << p.from;

    EXPECT_EQ(TStringCollection::Before(S("="), S("key=value=x")), S("key"));
    EXPECT_EQ(TStringCollection::Before(S("="), S("key=value=x"), 5), S("key=value"));
    EXPECT_EQ(TStringCollection::Before(S("="), S("novalue")), S("novalue"));
    EXPECT_EQ(TStringCollection::After(S("="), S("key=value=x")), S("value=x"));
    EXPECT_EQ(TStringCollection::After(S("="), S("novalue")), S(""));
    EXPECT_EQ(TStringCollection::After(S("="), S("key=")), S(""));
    EXPECT_EQ(TStringCollection::BetweenIC(S("<B>"), S("</b>"), S("x<b>bold</B>y</b>")), S("bold"));
    EXPECT_EQ(TStringCollection::BetweenIC(S("<b>"), S("</b>"), S("x<b>bold")), S(""));
    EXPECT_EQ(TStringCollection::BetweenIC(S("<b>"), S("</b>"), S("bold</b>")), S(""));
    EXPECT_EQ(TStringCollection::BetweenIC(S("["), S("]"), S("[]")), S(""));

    QString text = S("a,b,,c");
    QStringList parsed;
    while (!text.isEmpty())
        parsed << TStringCollection::Parse(S(","), text);
    EXPECT_EQ(parsed, (QStringList{"a", "b", "", "c"}));
    text = S("  ,x,y");
    EXPECT_EQ(TStringCollection::Parse(S(","), text), S("x"));
    EXPECT_EQ(text, S(",y"));
    text = S("plain");
    EXPECT_EQ(TStringCollection::Parse(S(","), text), S("plain"));
    EXPECT_EQ(text, S(""));

    const struct {
        const char* text;
        int n;
        const char* token;
    } tokens[] = {{"a|b|c", 1, "a"}, {"a|b|c", 2, "b"}, {"a|b|c", 3, "c"}, {"a|b|c", 4, ""},
                  {"a||c", 2, ""},   {"", 1, ""},       {"abc", 1, "abc"}, {"a|b", 0, ""}};
    for (const auto& t : tokens)
        EXPECT_EQ(TCommonString::GetToken(S(t.text), S("|"), t.n), S(t.token)) << t.text << " #" << t.n;
}

TEST(CommonString, CharacterSetsAndComparisons)
{
    EXPECT_EQ(TStringCollection::Replace(S("aXbXc"), S("X"), S("--")), S("a--b--c"));
    EXPECT_EQ(TStringCollection::Replace(S("aXbx"), S("x"), S("")), S("aXb"));
    EXPECT_EQ(TStringCollection::Replace(S("abc"), S(""), S("z")), S("abc"));
    EXPECT_EQ(TStringCollection::ReplaceChars(S("a-b_c"), S("-_"), QLatin1Char(' ')), S("a b c"));
    EXPECT_EQ(TStringCollection::GetChars(S("a1b2c3"), S("123")), S("123"));
    EXPECT_EQ(TStringCollection::GetIntCharSet(S("+12.5e-3 kg")), S("+125-3"));
    EXPECT_EQ(TStringCollection::AlphaNumeric(S("Ab 1+2-3!@#\u00e9_")), S("Ab 1+2-3"));
    EXPECT_EQ(TStringCollection::Del(S("ab"), S("xabyabz")), S("xyz"));
    EXPECT_EQ(TStringCollection::UpCase(S("abC1")), S("ABC1"));

    const struct {
        const char* in;
        const char* out;
    } strips[] = {{"  a   b  ", "a b"}, {"", ""}, {"    ", ""}, {"a", "a"}, {"a  b c", "a b c"}};
    for (const auto& s : strips)
        EXPECT_EQ(TStringCollection::Strip(S(s.in)), S(s.out)) << s.in;
    EXPECT_EQ(TStringCollection::Strip(S("--a--b--"), QLatin1Char('-')), S("a-b"));

    EXPECT_TRUE(TStringCollection::IsSameIC(S("  Bar "), S("bAR")));
    EXPECT_TRUE(TStringCollection::IsSameIC(S("**x*"), S("X"), QLatin1Char('*')));
    EXPECT_FALSE(TStringCollection::IsSameIC(S("a b"), S("ab")));
    EXPECT_TRUE(TStringCollection::IsSubStringIC(S("BC"), S("abcd")));
    EXPECT_FALSE(TStringCollection::IsSubString(S("BC"), S("abcd")));
    EXPECT_TRUE(TCommon::IsSubString(S(""), S("abcd")));
    EXPECT_EQ(TCommon::iifString(true, S("a"), S("b")), S("a"));
    EXPECT_EQ(TCommon::CompareValueReal(1, 2), -1);
    EXPECT_EQ(TCommon::CompareValueReal(2, 2), 0);
    EXPECT_EQ(TCommon::CompareValueReal(3, 2), 1);
}

TEST(CommonSystem, MachineFacts)
{
    EXPECT_FALSE(TCommonSystem::WindowsComputerName().isEmpty());
    EXPECT_FALSE(TCommonSystem::WindowsUserName().isEmpty());
    const QString ip = TCommonSystem::IPAddress();
    EXPECT_EQ(ip.count(QLatin1Char('.')), 3) << ip.toStdString();
    EXPECT_TRUE(TCommonSystem::GetModulePath().endsWith(S("bv_framework_tests")));
    EXPECT_EQ(&Common(), &Common());
}

TEST(CommonGUI, ControlsAreDisabledOrMadeReadOnlyAndCombosClearOnBackspace)
{
    QWidget panel;
    auto* edit = new QLineEdit(&panel);
    auto* memo = new QPlainTextEdit(&panel);
    auto* inner = new QWidget(&panel);
    auto* deep = new QLineEdit(inner);

    TCommonGUI::ControlSetEnabled(memo, false);
    EXPECT_TRUE(memo->isEnabled());
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->palette().color(QPalette::Base), QApplication::palette(memo).color(QPalette::Button));
    TCommonGUI::ControlSetEnabled(memo, false, true);
    EXPECT_FALSE(memo->isEnabled());

    TCommonGUI::ControlSetEnabledRecursive(&panel, false);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(deep->isEnabled());
    TCommonGUI::ControlSetEnabledRecursive(&panel, true, true);
    EXPECT_TRUE(deep->isEnabled());
    EXPECT_EQ(deep->palette().color(QPalette::Base), QApplication::palette(deep).color(QPalette::Base));

    QComboBox combo;
    combo.addItems({S("a"), S("b")});
    combo.setCurrentIndex(1);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(TCommon::OnKeyPressBackspaceClearCombo(&combo, &other));
    EXPECT_EQ(combo.currentIndex(), 1);
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_TRUE(TCommon::OnKeyPressBackspaceClearCombo(&combo, &backspace));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_FALSE(TCommon::OnKeyPressBackspaceClearCombo(edit, &backspace));
}
