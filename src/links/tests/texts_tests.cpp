#include "links/peer_filter.h"
#include "links/send_fail.h"
#include "links/traffic.h"

#include <gtest/gtest.h>

using namespace bv;

TEST(SendFailTexts, WordingByReasonAndKind)
{
    struct Case {
        qint32 reason;
        quint32 typeTag, tag;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {0, 2, 0, "", "#0-ICM to Terminal communication fault"},
        {4, 2, 0, "", "#4-Message not received by terminal"},
        {6, 2, 0, "", "#6-Terminal Timeout:Storing message"},
        {7, 1, 10000, "", "#7-Sale(s) active in terminal"},
        {7, 1, 3, "", "#7-Invalid code"},
        {7, 9, 0, "", "#7-Memory full/Invalid price level"},
        {7, 11, 0, "", "#7-Memory full"},
        {7, 5, 0, "", "#7-Message not supported/Invalid data"},
        {8, 0, 0, "", "#8-Message stuck"},
        {9, 0, 0, "", "#9-Unknown"},
        {7, 5, 0, "Bad PLU", "#7-Bad PLU"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TillErrorText(c.reason, c.typeTag, c.tag, QString::fromLatin1(c.text)), QLatin1String(c.expected));

    EXPECT_EQ(UpdateTypeName(9, true), QStringLiteral("#9-Stock"));
    EXPECT_EQ(UpdateTypeName(9, false), QStringLiteral("#9-Product"));
    EXPECT_EQ(UpdateTypeName(4, false), QStringLiteral("#4-Wristband"));
    EXPECT_EQ(UpdateTypeName(17, false), QStringLiteral("#17-Unknown"));
    EXPECT_EQ(UpdateTypeName(18, false), QStringLiteral("#4-Levy"));
    EXPECT_EQ(UpdateCompletionPhrase(9, false), QStringLiteral("PLU update to"));
    EXPECT_EQ(UpdateCompletionPhrase(17, false), QStringLiteral("Table name update to"));
    EXPECT_TRUE(UpdateCompletionPhrase(14, false).isEmpty());
    EXPECT_EQ(PriceLevelText(499), QStringLiteral(" Open"));
    EXPECT_EQ(PriceLevelText(503), QStringLiteral(" DT3"));
    EXPECT_EQ(PriceLevelText(12), QStringLiteral(" 12"));
}

TEST(Traffic, CountsMessagesAndCompletedSales)
{
    TTraffic t;
    t.Count(0x0153, true, 500); // first ever, completing a sale: count 1, sales 1, rate 0
    for (int i = 0; i < 10; ++i)
        t.Count(0x0041, false, 600);
    // An existing key: the first completed block sets first only.
    for (quint32 tick : {1000u, 2000u, 3000u})
        t.Count(0x0041, true, tick);
    const auto e = t.Entries();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].Count, 1);
    EXPECT_EQ(e[0].Sales, 1);
    EXPECT_EQ(e[0].Rate(), 0.0);
    EXPECT_EQ(e[1].Count, 13);
    EXPECT_EQ(e[1].Sales, 2);
    EXPECT_EQ(e[1].First, 1000u);
    EXPECT_EQ(e[1].Last, 3000u);
    EXPECT_DOUBLE_EQ(e[1].Rate(), 1.0);
    const QStringList lines = t.Lines();
    EXPECT_EQ(lines.last(), QStringLiteral("Total\t14\t3\t1.2")); // 3 sales from 500 to 3000 ms
    t.Reset();
    EXPECT_EQ(t.Lines()[1], QStringLiteral("65\t0\t0\t0"));
}

TEST(PeerFilter, DefaultAllowsLoopbackAndPrivateOnly)
{
    TPeerFilter f;
    for (const char* a : {"127.0.0.1", "::1", "10.2.3.4", "172.16.9.9", "192.168.1.1", "::ffff:192.168.1.1"})
        EXPECT_TRUE(f.Allows(QHostAddress(QString::fromLatin1(a)))) << a;
    for (const char* a : {"8.8.8.8", "172.32.0.1", "2001:db8::1", "::ffff:8.8.4.4"})
        EXPECT_FALSE(f.Allows(QHostAddress(QString::fromLatin1(a)))) << a;
    f.SetAllowed(QStringLiteral("192.168.5.0/24, 8.8.8.8, nonsense"));
    EXPECT_TRUE(f.Allows(QHostAddress(QStringLiteral("8.8.8.8"))));
    EXPECT_TRUE(f.Allows(QHostAddress(QStringLiteral("192.168.5.77"))));
    EXPECT_FALSE(f.Allows(QHostAddress(QStringLiteral("127.0.0.1"))));
    f.SetAllowed(QStringLiteral("any"));
    EXPECT_TRUE(f.Allows(QHostAddress(QStringLiteral("1.2.3.4"))));
}
