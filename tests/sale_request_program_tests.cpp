// Requests a till makes inside a sale, in database mode through the real program and its
// link: a tag-band command changes the band's row, a payment request starts the reversal of
// the payment it names, and a suite order request is answered by its request thread.

#include "sale_site.h"
#include "sale_till.h"
#include "support/database_mode.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::test::SaleSite;
using bv::test::Till;

namespace {

const QDateTime kSaleTime(QDate(2024, 3, 10), QTime(9, 5, 0));

// A text field start and its 16 bytes.
void AddText(QList<SaleEntry>& e, quint16 plu, const QByteArray& text)
{
    e.append({SaleCode::TextStart, plu, 16});
    const QByteArray bytes = text.leftJustified(16, ' ', true);
    for (int i = 0; i < 2; ++i) {
        SaleEntry t;
        std::memcpy(&t, bytes.constData() + 8 * i, 8);
        e.append(t);
    }
}

} // namespace

TEST(SaleRequestProgram, RequestsInsideSalesGetTheirRowsAndReplies)
{
    SaleSite site({7});
    ASSERT_TRUE(site.WriteSettings([](SystemSettingsStruct& s) { s.DataMode = 1; }));
    ASSERT_TRUE(site.Start()) << site.Output().toStdString(); // with the data-access module beside it
    ASSERT_TRUE(test::ProgramDatabaseRuns(site.home, QStringLiteral("insert into tblTill (LogicalID, Description) values (7, 'Bar 1')")));
    Till t(7, 0);
    ASSERT_TRUE(t.Connect(site.ecmPort)) << site.Output().toStdString();
    t.till->ResendMs = 5000;

    // What the till received since frame `from`, other than its sale acknowledgements.
    const auto others = [&](qsizetype from) {
        QList<QByteArray> other;
        for (qsizetype i = from; i < t.module->Frames.size(); ++i) {
            const QByteArray& p = t.module->Frames[i].Payload;
            if (!p.isEmpty() && p[0] != 'Q' && p[0] != 'A')
                other << p;
        }
        return other;
    };
    // Sends the sale and waits for its acknowledgement; the first frame after it was sent.
    const auto send = [&](quint16 saleId, const QList<SaleEntry>& sale) {
        const qsizetype before = t.module->Frames.size();
        EXPECT_TRUE(t.till->Send(saleId, sale));
        EXPECT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.contains(saleId); })) << site.Output().toStdString();
        return before;
    };
    const auto order = [&](quint16 trailer) {
        QList<SaleEntry> e{sim::DateEntry(kSaleTime), {SaleCode::ClerkMember, 5, 0}, {18993, 1, 0}};
        AddText(e, 17995, "no onions");
        e.append({0xFFF2, trailer, 0});
        return e;
    };

    // A tag-band command: the band is listed and the tills asked for the list; its history
    // row is stored with the sale, once, though the till sends the sale again.
    QList<SaleEntry> band{sim::DateEntry(kSaleTime)};
    AddText(band, 19795, "yBAND9");
    band.append({600, 1, 500});
    band.append({SaleCode::Media, 1, 500});
    for (int sent = 1; sent <= 2; ++sent) {
        SCOPED_TRACE(sent);
        t.till->Acknowledged.clear();
        send(12, band);
        EXPECT_EQ(test::ProgramDatabaseValue(site.home, QStringLiteral("select count(*) from tblTagBandBlackList where TagDescription = "
                                                          "'BAND9' and IsBlackListed = 'Y' and Handled = 'N' and "
                                                          "Reason = 'New Tag'")).toInt(), 1)
            << site.Output().toStdString();
        EXPECT_EQ(test::ProgramDatabaseValue(site.home, QStringLiteral("select count(*) from tblTillUpdate where UpdateTypeID = 39")).toInt(), 1);
        EXPECT_EQ(test::ProgramDatabaseValue(site.home, QStringLiteral("select count(*) from tblTagBandHistory h join tblTagBandBlackList b on "
                                                          "b.ID = h.TagBandBlackListID join tblCapturedSaleNew s on "
                                                          "s.ID = h.CapturedSaleNewID where b.TagDescription = 'BAND9' "
                                                          "and h.Code = 'Y' and s.SaleNumber = 12")).toInt(), 1);
    }
    EXPECT_EQ(test::ProgramDatabaseValue(site.home, QStringLiteral("select count(*) from tblTagBandHistory")).toInt(), 1);

    // A payment request: the reversal of the payment it names starts (till 12 is not set up
    // here, so it ends there); the sale is stored and no till hears of it.
    QList<SaleEntry> payment{sim::DateEntry(kSaleTime)};
    AddText(payment, 19798, "AB12340001200345");
    payment.append({600, 1, 500});
    payment.append({SaleCode::Media, 1, 500});
    EXPECT_TRUE(others(send(13, payment)).isEmpty());
    EXPECT_TRUE(test::WaitUntil([&] {
        return site.Output().contains(QLatin1String("Error Message: Undefined Till"));
    })) << site.Output().toStdString();

    // Suite order requests (event-day order, order summary) start their request: suite 7 and
    // the till's location are not set up here, and each says so on the message line.
    for (const auto& [trailer, text] : {std::pair{quint16(0x270A), QByteArray("Invalid suite, #7")},
                                        std::pair{quint16(0x2709), QByteArray("Invalid Location!")}}) {
        const quint16 saleId = trailer == 0x270A ? 14 : 15;
        SCOPED_TRACE(saleId);
        const qsizetype from = send(saleId, order(trailer));
        ASSERT_TRUE(test::WaitUntil([&] { return !others(from).isEmpty(); })) << site.Output().toStdString();
        EXPECT_EQ(others(from), QList<QByteArray>{QByteArray("D\x01", 2) + text.leftJustified(32, ' ')});
    }
    EXPECT_TRUE(site.Stop());
}
