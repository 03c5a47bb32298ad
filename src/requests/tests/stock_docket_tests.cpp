// Docket printing: the pieces a docket is cut into and the printers of a till that get them.

#include "requests/stock_dockets.h"

#include <cstring>
#include <gtest/gtest.h>

namespace bv {
namespace {

TillPortEntry Port(qint32 number, quint32 kind)
{
    TillPortEntry p;
    std::memset(&p, 0, sizeof p);
    p.Slot = 1;
    p.PortNumber = number;
    p.Kind = qint32(kind);
    return p;
}

// A route word to port `port` of terminal `till`, used or not.
quint32 Route(quint16 till, int port, bool used = true)
{
    return till | (used ? 1u << 16 : 0u) | (quint32(port) << 24);
}

TEST(StockDocketPrints, PiecesOf254WithTheCutInTheLastAndOnlyDocketPrintersOnLine)
{
    static TillStruct record; // large: kept off the stack
    std::memset(&record, 0, sizeof record);
    record.Number = 7;
    record.Type = 3; // three ports of its own
    KDMStruct own{};
    own.TillNum = 7;
    const auto online = [](quint16 till, KDMStruct& entry) {
        if (till != 12)
            return false;
        entry = KDMStruct{};
        entry.TillNum = 12;
        return true;
    };
    const QByteArray tail = QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n") + QByteArray("\x1D\x56\x01\r\n", 5);

    // 250 characters: 267 bytes with the line ends and the cut, as 254 and 13.
    record.Ports[0] = Port(2, 1);
    QList<TDocketPrint> prints = DocketPrints(record, own, QByteArray(250, 'x'), online);
    ASSERT_EQ(prints.size(), 2);
    EXPECT_EQ(prints[0].Payload, QByteArray("D\x03", 2) + QByteArray(250, 'x') + tail.left(4));
    EXPECT_EQ(prints[1].Payload, QByteArray("D\x03", 2) + tail.mid(4));
    EXPECT_EQ(prints[1].Payload.size(), 2 + 13);
    EXPECT_EQ(prints[0].Till, 7);

    // A text of exactly two pieces has no third.
    EXPECT_EQ(DocketPrints(record, own, QByteArray(508 - tail.size(), 'y'), online).size(), 2);

    struct Case {
        const char* name;
        TillPortEntry port;
        int prints;
        quint16 till;
        char portByte;
    };
    const Case cases[] = {
        {"own port printing dockets", Port(1, 0x0201), 1, 7, 2},
        {"own port of another kind", Port(1, 2), 0, 0, 0},
        {"route to a terminal on line", Port(5, Route(12, 4)), 1, 12, 5},
        {"route to a terminal off line", Port(5, Route(13, 4)), 0, 0, 0},
        {"route not in use", Port(5, Route(12, 4, false)), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(record.Ports, 0, sizeof record.Ports);
        record.Ports[3] = c.port;
        prints = DocketPrints(record, own, "short", online);
        ASSERT_EQ(prints.size(), c.prints);
        if (c.prints) {
            EXPECT_EQ(prints[0].Till, c.till);
            EXPECT_EQ(prints[0].Route.TillNum, c.till);
            EXPECT_EQ(prints[0].Payload.at(1), c.portByte);
        }
    }
}

} // namespace
} // namespace bv
