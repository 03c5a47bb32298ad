#include "links/site_link_parser.h"
#include "links_test_support.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace bv;
using namespace bv::test;

namespace {

struct Frame {
    quint8 type;
    QByteArray body;
    bool operator==(const Frame& o) const { return type == o.type && body == o.body; }
};

// Feeds `bytes` in the given pieces; collects complete frames, stops at an oversize one.
QList<Frame> Parse(TSiteLinkParser& p, const QByteArray& bytes, const QList<int>& cuts, bool* oversize = nullptr)
{
    QList<Frame> out;
    int start = 0;
    QList<int> ends = cuts;
    ends << bytes.size();
    for (int end : ends) {
        const auto* data = reinterpret_cast<const quint8*>(bytes.constData()) + start;
        const int size = end - start;
        int used = 0;
        while (used < size) {
            const auto step = p.Feed(data, size, used);
            if (step == TSiteLinkParser::Step::NeedMore)
                break;
            if (step == TSiteLinkParser::Step::Oversize) {
                if (oversize)
                    *oversize = true;
                p.Reset();
                return out;
            }
            out.push_back({p.Type(), QByteArray(reinterpret_cast<const char*>(p.Body()), p.BodyLength)});
            p.Reset();
        }
        start = end;
    }
    return out;
}

QByteArray Bytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}

} // namespace

TEST(SiteLinkParser, FramesEveryType)
{
    QByteArray msg256(256, 'x');
    struct Case {
        const char* what;
        QByteArray stream;
        quint8 type;
        int body;
    };
    const Case cases[] = {
        {"no body (0)", Bytes("00"), 0, 0},
        {"no body (14)", Bytes("0e"), 14, 0},
        {"type 15 and above alone", Bytes("ff"), 255, 0},
        {"device up", SiteFrames::DeviceUp(0x10007, 3), 4, 5},
        {"device down", SiteFrames::DeviceDown(7), 5, 5},
        {"message of 3", SiteFrames::Message(7, QByteArray("S\x01\x02", 3), 2), 6, 9},
        {"message of 256 (length 0)", SiteFrames::Message(7, msg256, 0), 6, 262},
        {"failed", SiteFrames::Failed(1, 2, 3, 4, 5), 7, 17},
        {"delivered", SiteFrames::Delivered(1, 2, 3, 4, 5), 8, 25},
        {"version", SiteFrames::Version(201), 11, 2},
    };
    for (const Case& c : cases) {
        TSiteLinkParser p;
        const QList<Frame> frames = Parse(p, c.stream, {});
        ASSERT_EQ(frames.size(), 1) << c.what;
        EXPECT_EQ(frames[0].type, c.type) << c.what;
        EXPECT_EQ(frames[0].body.size(), c.body) << c.what;
        EXPECT_EQ(p.HeaderState, 0) << c.what;
    }
}

TEST(SiteLinkParser, DeclaredBodyAbove300IsRefusedAt301)
{
    for (int length : {294, 295, 65535}) {
        QByteArray frame(1, 6);
        PutU16(frame, static_cast<quint16>(length));
        TSiteLinkParser p;
        int used = 0;
        const auto step =
            p.Feed(reinterpret_cast<const quint8*>(frame.constData()), static_cast<int>(frame.size()), used);
        EXPECT_EQ(step == TSiteLinkParser::Step::Oversize, length + 6 > 300) << length;
        EXPECT_EQ(p.BodyLength, length + 6) << "no 16-bit wrap of the declared length";
    }
}

TEST(SiteLinkParser, SplitLengthBytesWaitForBoth)
{
    const QByteArray frame = SiteFrames::Message(9, QByteArray(40, 'a'), 1);
    TSiteLinkParser p;
    // Type byte, then one length byte, then the rest.
    const QList<Frame> frames = Parse(p, frame, {1, 2});
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].body.size(), 46);
}

// Fuzz: a healthy stream cut at random places decodes the same; random bytes never crash
// and never leave the parser past its buffer.
TEST(SiteLinkParser, FuzzSegmentsAndNoise)
{
    QRandomGenerator rng(20261214);
    for (int round = 0; round < 300; ++round) {
        QByteArray stream;
        QList<Frame> expected;
        const int n = 1 + rng.bounded(20);
        for (int i = 0; i < n; ++i) {
            QByteArray frame;
            switch (rng.bounded(6)) {
            case 0: frame = SiteFrames::DeviceUp(rng.generate(), quint8(rng.bounded(9))); break;
            case 1: frame = SiteFrames::DeviceDown(quint16(rng.bounded(65536))); break;
            case 2: {
                QByteArray msg(1 + rng.bounded(256), Qt::Uninitialized);
                for (char& ch : msg)
                    ch = char(rng.bounded(256));
                frame = SiteFrames::Message(qint32(rng.generate()), msg, quint8(rng.bounded(9)));
                break;
            }
            case 3: frame = SiteFrames::Failed(rng.generate(), 0, 6, 7, 4); break;
            case 4: frame = SiteFrames::Delivered(0, 0, 6, 7, 0); break;
            default: frame = QByteArray(1, char(15 + rng.bounded(241))); break;
            }
            stream += frame;
            expected.push_back({quint8(frame[0]), frame.mid(frame[0] == 6 ? 3 : 1)});
        }
        QList<int> cuts;
        for (int c = 0; c < rng.bounded(10); ++c)
            cuts << rng.bounded(int(stream.size()) + 1);
        std::sort(cuts.begin(), cuts.end());
        TSiteLinkParser p;
        EXPECT_EQ(Parse(p, stream, cuts), expected) << "round " << round;
    }
    for (int round = 0; round < 2000; ++round) {
        QByteArray noise(rng.bounded(1024), Qt::Uninitialized);
        for (char& ch : noise)
            ch = char(rng.bounded(256));
        TSiteLinkParser p;
        bool oversize = false;
        for (const Frame& f : Parse(p, noise, {int(noise.size()) / 2}, &oversize))
            ASSERT_LE(f.body.size(), kSiteLinkMaxBody);
        EXPECT_LE(p.BodyCount, kSiteLinkMaxBody);
    }
}
