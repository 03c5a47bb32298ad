// Stock look-ups of the tills in database mode: a till scanning a code it does not know gets the
// product from the stock of its location, a stock terminal its list of locations.

#include "sql_update_site.h"

using namespace bv;
using namespace bv::sqlupdate;

namespace {

QByteArray U16(quint16 v)
{
    return B({v & 0xFF, v >> 8});
}

} // namespace

// Codes as the till sends them ('D', port 1-4, the text): the product with its prices at the
// location's levels (none set: levels 1-4, then level 1) and its codes, 14 bytes each, at most
// 13; a code with a quote, '%' or '_' matches nothing and changes nothing.
TEST_P(SqlUpdateProgram, ScannedCodeIsAnsweredFromTheLocationsStock)
{
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblCategory (ID, LogicalID, Description) values (30, 5, 'Beer')")));
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblStock (ID, PLU, ShortDescription, CategoryID, Saleable, Barcode) "
                                        "values (1, 12, 'Lager', 30, 'Y', '12-34 56;AB-7'), "
                                        "(2, 13, 'Stout', 30, 'Y', 'C0;C1;C2;C3;C4;C5;C6;C7;C8;C9;C10;C11;C12;C13;C14')")));
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values "
                                        "(1, 1, 1, 2.5), (2, 1, 2, 2.75), (3, 1, 3, 3), (4, 1, 4, 3.25)")));
    const QByteArray head = B({0, 0xFF, 0xFF, '0'});
    auto scan = [&](int port, const QByteArray& code) {
        const auto before = module_.Frames.size();
        module_.SendMessage(7, B({'D', port}) + code + B({0}));
        QList<QByteArray> replies;
        EXPECT_TRUE(test::WaitUntil([&] {
            Output();
            replies = Received(before, [&](const QByteArray& p) { return p.startsWith(head); });
            return !replies.isEmpty();
        })) << out_.toStdString();
        return replies.value(0);
    };

    QByteArray lager = head + U16(12) + QByteArray("Lager").leftJustified(16, ' ') + B({5});
    for (quint32 cents : {250u, 275u, 300u, 325u, 250u, 250u, 250u, 250u, 250u, 250u})
        lager += U32(cents);
    lager += QByteArray("1234").leftJustified(14, ' ') + QByteArray("AB7").leftJustified(14, ' ');
    EXPECT_EQ(scan(1, "12-34 56"), lager);
    EXPECT_EQ(lager.size(), 63 + 14 * 2);
    EXPECT_EQ(scan(4, "C14").size(), 245) << "thirteen codes at most";

    const qint64 stock = db_->Count(QStringLiteral("select count(*) from tblStock"));
    struct Case {
        int port;
        const char* code;
    };
    for (const Case& c : {Case{2, "12'34"}, Case{3, "1%4"}, Case{1, "12_34"}, Case{1, "99999"}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(scan(c.port, c.code), head);
    }
    EXPECT_EQ(db_->Count(QStringLiteral("select count(*) from tblStock")), stock);
    EXPECT_EQ(db_->Value(QStringLiteral("select Barcode from tblStock where ID = 1")).toString(), QStringLiteral("12-34 56;AB-7"));
    EXPECT_FALSE(out_.contains(QLatin1String("No handler for barcode"))) << out_.toStdString();
}

// A stock terminal (type 16) given a location row: besides the location's records it gets the
// location list its stock screens pick from, as if it had asked for it (code 6).
TEST_P(SqlUpdateProgram, StockTerminalGetsItsLocationListWithALocationRow)
{
    ASSERT_TRUE(db_->Run(QStringLiteral("update tblTill set TerminalTypeID = 16 where ID = 70")));
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblLocation (ID, LogicalID, Description) values (41, 4, 'Store')")));
    const auto before = module_.Frames.size();
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, IDList, Priority) values "
                                        "(70, 5, '', 100)")));
    AskForClerks();
    ASSERT_TRUE(AllRowsClosed()) << out_.toStdString();
    QList<QByteArray> pages;
    EXPECT_TRUE(test::WaitUntil([&] {
        Output();
        pages = Received(before, [](const QByteArray& p) { return p.startsWith(B({7, 1})); });
        return pages.size() >= 2;
    })) << out_.toStdString();
    const QByteArray entries = pages.value(0).mid(3);
    EXPECT_TRUE(entries.contains(U16(3) + QByteArray("Main Bar").leftJustified(16, ' '))) << entries.toHex().toStdString();
    EXPECT_TRUE(entries.contains(U16(4) + QByteArray("Store").leftJustified(16, ' ')));
    EXPECT_EQ(pages.last(), B({7, 1, 2}));
    EXPECT_FALSE(out_.contains(QLatin1String("No handler for the stock request"))) << out_.toStdString();
}
