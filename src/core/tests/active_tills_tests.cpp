#include "core/active_tills.h"

#include <QStringList>
#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace bv;

namespace {

struct Recorder {
    std::set<quint16> records{5};
    QStringList packets;
    QList<quint16> infoRequests;

    TActiveTillsHooks Hooks()
    {
        TActiveTillsHooks h;
        h.HasTerminalRecord = [this](quint16 n) { return records.count(n) > 0; };
        h.AddDefaultTerminalRecord = [this](quint16 n) { records.insert(n); };
        h.SendInfoRequest = [this](quint16 n, const KDMStruct&) { infoRequests << n; };
        h.ReportDataPacket = [this](const QString& p) { packets << p; };
        return h;
    }
};

} // namespace

TEST(ActiveTills, TableOfCases)
{
    Recorder rec;
    TActiveTills tills(true);
    TActiveTills lastKnown;
    tills.SetHooks(rec.Hooks());
    tills.SetLastKnown(&lastKnown);

    struct Case {
        const char* what;
        quint16 till;
        bool addFlag;
        bool registered;
        bool recordAfter;
        int infoRequests;
    };
    const Case cases[] = {
        {"known till", 5, false, true, true, 0},
        {"unknown with add flag gets a record", 6, true, true, true, 0},
        {"unknown without add flag: info request, no record", 7, false, true, false, 1},
        {"till 0 is never registered", 0, true, false, false, 1},
    };
    for (const Case& c : cases) {
        KDMStruct entry;
        entry.RemoteHost = QStringLiteral("untouched");
        const bool ok = tills.SetOnline(entry, c.till, 3, c.addFlag, 2, QStringLiteral("10.0.0.9"), 44);
        EXPECT_EQ(ok, c.registered) << c.what;
        EXPECT_EQ(rec.records.count(c.till) > 0, c.recordAfter) << c.what;
        EXPECT_EQ(rec.infoRequests.size(), c.infoRequests) << c.what;
        KDMStruct found;
        EXPECT_EQ(tills.Find(c.till, found), c.registered) << c.what;
        if (c.registered) {
            EXPECT_EQ(found.TillNum, c.till);
            EXPECT_EQ(found.PortNum, 3);
            EXPECT_EQ(found.Check_Sale, 1);
            EXPECT_EQ(found.Ethernet.Host, QStringLiteral("10.0.0.9"));
            EXPECT_EQ(found.Ethernet.Port, 2);
            EXPECT_EQ(found.Ethernet.SiteID, 44);
            EXPECT_EQ(entry.TillNum, c.till) << "the stored entry is copied out";
        } else {
            EXPECT_EQ(entry.RemoteHost, QStringLiteral("untouched"));
        }
    }
    EXPECT_EQ(tills.Count(), 3);
    EXPECT_EQ(rec.packets.size(), 3) << "one TILLONLINE per till that came on line";

    // An update keeps one entry and moves the route.
    KDMStruct entry;
    tills.SetOnline(entry, 5, 4, false, 0, QStringLiteral("10.0.0.1"), 0);
    EXPECT_EQ(tills.Count(), 3);
    EXPECT_EQ(entry.PortNum, 4);

    // Walk in till order.
    QList<quint16> order;
    int index = 0;
    while (tills.GetNext(index, entry))
        order << entry.TillNum;
    EXPECT_EQ(order, (QList<quint16>{5, 6, 7}));

    // Through the stored entry and through Modify.
    ASSERT_NE(tills.FindEntry(6), nullptr);
    tills.FindEntry(6)->SnoopMode = 1;
    EXPECT_TRUE(tills.Modify(6, [](KDMStruct& e) { e.RemoteHost = QStringLiteral("ws1"); }));
    tills.Find(6, entry);
    EXPECT_EQ(entry.SnoopMode, 1);
    EXPECT_EQ(entry.RemoteHost, QStringLiteral("ws1"));
    EXPECT_EQ(tills.FindEntry(0), nullptr);
    EXPECT_EQ(tills.FindEntry(99), nullptr);
    EXPECT_FALSE(tills.Modify(99, [](KDMStruct&) {}));

    // Off line by host: 6 and 7 share 10.0.0.9.
    rec.packets.clear();
    EXPECT_EQ(tills.SetOffline(QStringLiteral("10.0.0.9"), 0), 2);
    ASSERT_EQ(rec.packets.size(), 1);
    EXPECT_EQ(rec.packets[0], QStringLiteral("<DATAPACKET><TILLONLINEDATA><TILLOFFLINE TillID=\"6\"/>"
                                             "<TILLOFFLINE TillID=\"7\"/></TILLONLINEDATA></DATAPACKET>"));
    EXPECT_EQ(tills.SetOffline(QStringLiteral("10.0.0.9"), 0), 0) << "safe when nothing matches";
    EXPECT_EQ(rec.packets.size(), 2) << "the packet goes also when nothing matched";

    // By port, then device down.
    tills.SetOnline(entry, 8, 4, true, 0, {}, 0);
    EXPECT_EQ(tills.RemovePort(4), 2);
    EXPECT_EQ(tills.Count(), 0);
    tills.SetOnline(entry, 9, 1, true, 0, {}, 0);
    tills.SetOnlineFromRecord(9);
    EXPECT_FALSE(tills.Find(9, entry));
    tills.SetOnlineFromRecord(9); // already gone: nothing

    // The last-known list kept every route.
    EXPECT_EQ(lastKnown.Count(), 5);
    ASSERT_TRUE(lastKnown.Find(7, entry));
    EXPECT_EQ(entry.Ethernet.Host, QStringLiteral("10.0.0.9"));
}

TEST(ActiveTills, SiteIdMattersOnlyByID)
{
    TActiveTills tills;
    bool byID = true;
    TActiveTillsHooks h;
    h.MatchSiteID = [&] { return byID; };
    tills.SetHooks(h);
    KDMStruct e;
    tills.SetOnline(e, 1, 0, true, 0, QStringLiteral("h"), 1);
    tills.SetOnline(e, 2, 0, true, 1, QStringLiteral("h"), 2);
    EXPECT_EQ(tills.SetOffline(QStringLiteral("h"), 2), 1);
    byID = false;
    EXPECT_EQ(tills.SetOffline(QStringLiteral("h"), 2), 1);
}

TEST(ActiveTills, ReadersAndWritersOnSeveralThreads)
{
    TActiveTills tills;
    std::atomic<bool> stop{false};
    std::atomic<long> bad{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < 3; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < 3000; ++i) {
                const quint16 n = static_cast<quint16>(1 + (i * 7 + w) % 50);
                KDMStruct e;
                if (i % 3 == 2)
                    tills.SetOnlineFromRecord(n);
                else
                    tills.SetOnline(e, n, 1, true, 0, QStringLiteral("host-%1").arg(n), n);
            }
        });
    for (int r = 0; r < 4; ++r)
        threads.emplace_back([&] {
            while (!stop) {
                for (quint16 n = 1; n <= 50; ++n) {
                    KDMStruct e;
                    if (tills.Find(n, e) && (e.TillNum != n || e.Ethernet.Host != QStringLiteral("host-%1").arg(n)))
                        ++bad;
                }
                int index = 0;
                KDMStruct e;
                while (tills.GetNext(index, e))
                    if (e.Ethernet.SiteID != e.TillNum)
                        ++bad;
            }
        });
    for (int w = 0; w < 3; ++w)
        threads[w].join();
    stop = true;
    for (std::size_t t = 3; t < threads.size(); ++t)
        threads[t].join();
    EXPECT_EQ(bad, 0);
    EXPECT_LE(tills.Count(), 50);
}
