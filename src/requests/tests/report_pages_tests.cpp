// Report lines and the pages a sale's receipt is cut into.

#include "requests/report_requests.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

TEST(ReportLines, LabelPaddedOrCutAndValueRightAligned)
{
    EXPECT_EQ(PadLine("Beer", "12.50", false), QStringLiteral("Beer") + QString(22, ' ') + "12.50");
    EXPECT_EQ(PadLine(QString(40, 'x'), "12.50", false), QString(26, 'x') + "12.50");
    EXPECT_EQ(PadLine("Beer", "12.50", true).size(), 32);
    EXPECT_TRUE(PadLine("Beer", "1", true).endsWith('\r'));
    EXPECT_EQ(PadLine("Beer", QString(35, '9'), false), QString(35, '9')); // a long value stands alone
    EXPECT_EQ(PadLineInt("Count", -42, false), QStringLiteral("Count") + QString(23, ' ') + "-42");
}

TEST(ReceiptPages, PagesEndAtTheirLastLineAndLongLinesWrap)
{
    // Ten lines of 30 characters: 8 lines (248) on the first page, 2 (62) on the second.
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << QString(30, QChar('a' + i));
    const QList<QByteArray> pages = ReceiptTextPages(ten);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].size(), 248);
    EXPECT_EQ(pages[1].size(), 62);
    EXPECT_TRUE(pages[0].startsWith(QByteArray(30, 'a') + '\r'));
    EXPECT_TRUE(pages[1].startsWith(QByteArray(30, 'i') + '\r'));

    // A line of 40 characters arrives as lines of 32 and 8.
    EXPECT_EQ(ReceiptTextPages({QString(40, 'z')}), QList<QByteArray>{QByteArray(32, 'z') + '\r' + QByteArray(8, 'z') + '\r'});

    // One line of 300 characters: wrapped, so every page ends at a CR and nothing is lost.
    const QList<QByteArray> wrapped = ReceiptTextPages({QString(300, 'w')});
    QByteArray all;
    for (const QByteArray& p : wrapped) {
        EXPECT_LE(p.size(), 249);
        EXPECT_TRUE(p.endsWith('\r'));
        all += p;
    }
    EXPECT_EQ(all.count('w'), 300);

    EXPECT_TRUE(ReceiptTextPages({}).isEmpty());
}

} // namespace
} // namespace bv
