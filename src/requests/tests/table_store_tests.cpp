// The open-table store on real rows, once in database mode per engine and once in file mode;
// replies compared byte for byte.

#include "table_store_fixture.h"

#include "requests/string_data.h"

#include <numeric>
#include <thread>

namespace bv::test {

INSTANTIATE_TEST_SUITE_P(Engines, DbTableStore, BV_DATABASE_ENGINES, EngineName);

using ItemList = std::vector<std::tuple<int, int, int>>;

QByteArray Packet(int host, int table, int countByte, int packet, const QByteArray& entries = {})
{
    return Bytes({0, host, 0, 110, table & 0xFF, table >> 8, countByte, packet}) + entries;
}

QByteArray Ack(int host, int table, int packet, int byte6 = 0)
{
    return Bytes({0, host, 0, 62, table & 0xFF, table >> 8, byte6, packet});
}

QByteArray Numbers(int kind, int table = 0)
{
    return Bytes({0, 5, 0, 113, kind, 0, table & 0xFF, table >> 8});
}

// The PLUs of a recall packet's entries.
QList<int> PLUs(const QByteArray& packet)
{
    QList<int> out;
    for (int at = 8; at + 8 <= packet.size(); at += 8)
        out << (quint8(packet[at]) | (quint8(packet[at + 1]) << 8));
    return out;
}

QList<int> Range(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}

BV_TABLE_STORE_TEST(OrderAutomaticNumbersAndCovers)
{
    h.CountersFromYesterday(5);
    EXPECT_EQ(h.Payloads(Numbers(1)), QList<QByteArray>{Bytes({0, 5, 0, 0x71, 0, 0})});
    EXPECT_EQ(h.Payloads(Numbers(1)), QList<QByteArray>{Bytes({0, 5, 0, 0x71, 1, 0})});
    EXPECT_TRUE(h.Log().join('\n').contains("Sent Table Order Number, Till 7, OrderNum 1"));
    EXPECT_TRUE(h.Send(Numbers(0)).empty());
    EXPECT_TRUE(h.Send(Numbers(4)).empty());

    // The counter gives 0, 1 and 2; 49001 and 49002 are taken.
    h.CountersFromYesterday(5);
    h.StoreTable(5, 49001, {});
    h.StoreTable(5, 49002, {});
    EXPECT_EQ(h.Payloads(Numbers(3)), QList<QByteArray>{Bytes({0, 5, 0, 0x71, 0x6B, 0xBF})});
    // File mode hands out order and automatic numbers from one counter.
    EXPECT_EQ(h.Payloads(Numbers(1)), QList<QByteArray>{Bytes({0, 5, 0, 0x71, h.Database() ? 0 : 3, 0})});

    // Covers: the quantity of the covers product.
    h.StoreTable(5, 12, {{19788, 0, 0}, {10, 1, 100}, {19788, 4, 0}});
    EXPECT_EQ(h.Payloads(Numbers(2, 12)), QList<QByteArray>{Bytes({0, 5, 0, 0x71, 4, 0})});
    h.StoreTable(5, 13, {{39788, 3, 0}});
    EXPECT_EQ(h.Payloads(Numbers(2, 13)), QList<QByteArray>{Bytes({0, 5, 0, 0x71, h.Database() ? 3 : 0, 0})});
    EXPECT_EQ(h.Payloads(Numbers(2, 99)), QList<QByteArray>{Bytes({0, 5, 0, 0x71, 0, 0})});

    // A counter that cannot be read gives no number at all.
    h.Log();
    h.Exec(h.Database() ? "DROP TABLE tblHostPacket" : "DROP TABLE tblTableMasterPacket");
    EXPECT_TRUE(h.Send(Numbers(1)).empty());
    EXPECT_TRUE(h.Send(Numbers(3)).empty());
    EXPECT_TRUE(h.Log().join('\n').contains("Table number not sent, Till 7"));
}

BV_TABLE_STORE_TEST(PacketsAreStoredOnceAndAcknowledged)
{
    const QByteArray packet = Packet(5, 12, 3, 1, Entry(10, 1, 150) + Entry(11, 2, 200) + Entry(12, 1, 50));
    const QList<QByteArray> ack{Bytes({0, 5, 0, 0x3E, 0x0C, 0, 3, 1})};
    EXPECT_EQ(h.Payloads(packet), ack);
    EXPECT_EQ(h.Items(5, 12), (ItemList{{10, 1, 150}, {11, 2, 200}, {12, 1, 50}}));
    EXPECT_EQ(h.Value("SELECT TotalValue FROM tblTable WHERE LogicalID = 12").toInt(), 600);
    // Sent again (the acknowledgement was lost): acknowledged again, nothing stored twice.
    EXPECT_EQ(h.Payloads(packet), ack);
    EXPECT_EQ(h.Items(5, 12).size(), 3u);
    EXPECT_TRUE(h.Log().join('\n').contains("Invalid Table Msg 1"));
    // The same table number of another host is another table.
    EXPECT_EQ(h.Payloads(Packet(6, 12, 3, 1, Entry(10, 1, 150))), QList<QByteArray>{Bytes({0, 6, 0, 0x3E, 0x0C, 0, 3, 1})});
    EXPECT_EQ(h.Items(6, 12).size(), 1u);

    // No entries (length 8, and 15): saved and finished; a recall lock ends.
    if (h.Database())
        h.Exec("UPDATE tblTable SET LastTillLogicalID = 9 WHERE LogicalID = 12");
    EXPECT_EQ(h.Payloads(Packet(5, 12, 0, 2)), QList<QByteArray>{Bytes({0, 5, 0, 0x3E, 0x0C, 0, 0, 2})});
    EXPECT_EQ(h.Payloads(Packet(5, 12, 0, 3) + QByteArray(7, 'x')), QList<QByteArray>{Bytes({0, 5, 0, 0x3E, 0x0C, 0, 0, 3})});
    EXPECT_EQ(h.Items(5, 12).size(), 3u);
    if (h.Database()) {
        EXPECT_EQ(h.Value("SELECT LastTillLogicalID FROM tblTable WHERE LogicalID = 12 AND TillLogicalID = 5").toInt(), 0);
    }

    // The final flag: acknowledged without it, the table and its items gone.
    EXPECT_EQ(h.Payloads(Packet(5, 12, 0x85, 4, Entry(10, 1, 150))),
              QList<QByteArray>{Bytes({0, 5, 0, 0x3E, 0x0C, 0, 0x05, 4})});
    EXPECT_EQ(h.Count("tblTable", "LogicalID = 12 AND TillLogicalID = 5"), 0);
    EXPECT_EQ(h.Count(h.ItemTable()), 1); // host 6's
}

BV_TABLE_STORE_TEST(TheDuplicateMemoryKeysOnTerminalHostAndTable)
{
    const QByteArray a = Packet(5, 20, 1, 0, Entry(10, 1, 100));
    // A fresh terminal's first packet 0 is stored.
    EXPECT_EQ(h.Send(a).size(), 1u);
    EXPECT_EQ(h.Items(5, 20).size(), 1u);
    // Another terminal's packet of the same number is its own (the table's last packet
    // refuses it in file mode, where packet 0 never is).
    EXPECT_EQ(h.Send(a, 8).size(), 1u);
    EXPECT_EQ(h.Items(5, 20).size(), 2u);
    // The memory is in the store, so a store started afresh still knows the packet.
    EXPECT_EQ(h.Send(a, 8).size(), 1u);
    EXPECT_EQ(h.Items(5, 20).size(), 2u);
    // The same packet number for host 6's table 20 is another packet.
    EXPECT_EQ(h.Send(Packet(6, 20, 1, 0, Entry(10, 1, 100)), 8).size(), 1u);
    EXPECT_EQ(h.Items(6, 20).size(), 1u);
}

BV_TABLE_STORE_TEST(AFailedPacketStoresNothingAndIsNotAcknowledged)
{
    h.Exec(h.Database() ? "DROP TABLE tblTableItem2" : "DROP TABLE tblTableItem");
    h.Log();
    EXPECT_TRUE(h.Send(Packet(5, 30, 1, 1, Entry(10, 1, 100))).empty());
    EXPECT_EQ(h.Count("tblTable"), 0);
    EXPECT_EQ(h.Count("tblTablePacketMemory"), 0);
    EXPECT_TRUE(h.Log().join('\n').contains("Table packet not stored, Table 30, Till 7, Packet 1"));
}

BV_TABLE_STORE_TEST(RecallSendsPacketsEachAfterTheAcknowledgementOfTheOneBefore)
{
    ItemList sixty;
    for (int i = 1; i <= 60; ++i)
        sixty.emplace_back(i, 1, 100);
    h.StoreTable(5, 12, sixty);
    const auto first = h.Payloads(Bytes({0, 5, 0, 111, 12, 0, 0, 0}));
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].size(), 240);
    EXPECT_EQ(first[0].left(7), Bytes({0, 5, 0, 0x6E, 0x0C, 0, 0x1D}));
    EXPECT_EQ(PLUs(first[0]), Range(1, 29));
    EXPECT_EQ(h.Count(h.ItemTable(), "State = 7"), 29);

    const auto second = h.Payloads(Ack(5, 12, quint8(first[0][7])));
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second[0].size(), 240);
    EXPECT_EQ(quint8(second[0][6]), 0x1D);
    EXPECT_EQ(PLUs(second[0]), Range(30, 58));
    EXPECT_NE(second[0][7], first[0][7]);

    const auto third = h.Payloads(Ack(5, 12, quint8(second[0][7])));
    ASSERT_EQ(third.size(), 1);
    EXPECT_EQ(third[0].size(), 24);
    EXPECT_EQ(quint8(third[0][6]), 2);
    EXPECT_EQ(PLUs(third[0]), Range(59, 60));

    // The last acknowledgement empties the table; nothing follows it.
    EXPECT_TRUE(h.Send(Ack(5, 12, quint8(third[0][7]))).empty());
    EXPECT_EQ(h.Count(h.ItemTable()), 0);
    // File mode deletes the table; database mode keeps it while bytes 6-7 are not 0, and
    // the next recall finds it empty and deletes it.
    EXPECT_EQ(h.Count("tblTable"), h.Database() ? 1 : 0);
    EXPECT_EQ(h.Payloads(Bytes({0, 5, 0, 111, 12, 0, 0, 0})).value(0).mid(3, 4), Bytes({0x6E, 0x0C, 0, 0}));
    EXPECT_EQ(h.Count("tblTable"), 0);
}

BV_TABLE_STORE_TEST(ALateAcknowledgementStillKeepsItsItemsFromComingBack)
{
    ItemList sixty;
    for (int i = 1; i <= 60; ++i)
        sixty.emplace_back(i, 1, 100);
    h.StoreTable(5, 12, sixty);
    const auto first = h.Payloads(Bytes({0, 5, 0, 111, 12, 0, 0, 0}));
    ASSERT_EQ(first.size(), 1);
    h.Now = h.Now.addSecs(120); // the claims have lapsed
    const auto next = h.Payloads(Ack(5, 12, quint8(first[0][7])));
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(PLUs(next[0]), Range(30, 58));
    EXPECT_EQ(h.Count(h.ItemTable()), 31);
    // An acknowledgement for a table not stored is ignored.
    EXPECT_TRUE(h.Send(Ack(5, 77, 1)).empty());
    EXPECT_EQ(h.Count("tblTable"), 1);
}

BV_TABLE_STORE_TEST(TextGroupsTravelWholeAndCountOnce)
{
    ItemList items{{1, 1, 10}, {2, 1, 10}, {3, 1, 10}, {4, 1, 10}, {19500, 65524, 0}, {0x4241, 0x4443, 0}, {0, 0, 0}};
    for (int i = 0; i < 30; ++i)
        items.emplace_back(100 + i, 1, 10);
    h.StoreTable(5, 12, items);
    const auto packet = h.Payloads(Bytes({0, 5, 0, 111, 12, 0, 0, 0}));
    ASSERT_EQ(packet.size(), 1);
    EXPECT_EQ(packet[0].size(), 8 + 30 * 8);
    EXPECT_EQ(quint8(packet[0][6]), 28);

    // A group whose first entry would be the 29th goes whole in the next packet.
    ItemList late;
    for (int i = 0; i < 28; ++i)
        late.emplace_back(200 + i, 1, 10);
    late.insert(late.end(), {{19500, 65524, 0}, {0x4241, 0x4443, 0}, {0, 0, 0}, {300, 1, 10}});
    h.StoreTable(5, 13, late);
    const auto one = h.Payloads(Bytes({0, 5, 0, 111, 13, 0, 0, 0}));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(quint8(one[0][6]), 28);
    EXPECT_EQ(one[0].size(), 8 + 28 * 8);
    const auto two = h.Payloads(Ack(5, 13, quint8(one[0][7])));
    ASSERT_EQ(two.size(), 1);
    EXPECT_EQ(quint8(two[0][6]), 2); // 4 entries, one group
    EXPECT_EQ(PLUs(two[0]).value(0), 19500);
}

TEST_P(DbTableStore, ALockedOrProcessedTableIsRefused)
{
    TableStoreHarness& h = *this;
    Run("INSERT INTO tblTill (LogicalID, Description) VALUES (7, 'Bar-1')");
    h.StoreTable(5, 12, {{10, 1, 100}});
    Run("UPDATE tblTable SET LastTillLogicalID = 7, Timeout = ? WHERE LogicalID = 12", {h.Now.addSecs(120)});
    auto refused = h.Send(Bytes({0, 5, 0, 111, 12, 0, 0, 0}), 9);
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].Payload.left(7), Bytes({0, 5, 0, 0x6E, 0x0C, 0, 0xFF}));
    EXPECT_EQ(refused[0].Payload.size(), 8);
    EXPECT_TRUE(refused[1].Text);
    EXPECT_EQ(refused[1].Payload, "Err:Order open on Bar-1(7)");
    EXPECT_EQ(h.Count("tblTableItem2", "State = 0"), 1);
    // The holder gets its items.
    auto held = h.Send(Bytes({0, 5, 0, 111, 12, 0, 0, 0}), 7);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].Payload.size(), 16);

    // Host 2: an order submitted two minutes ago is still being processed.
    h.StoreTable(2, 50100, {{10, 1, 100}});
    Run("UPDATE tblTable SET Timeout = ? WHERE LogicalID = 50100", {h.Now.addSecs(180)});
    auto processing = h.Send(Bytes({0, 2, 0, 111, 0xB4, 0xC3, 0, 0}), 9);
    ASSERT_EQ(processing.size(), 2u);
    EXPECT_EQ(quint8(processing[0].Payload[6]), 0xFF);
    EXPECT_EQ(processing[1].Payload, "Err:Order processing. Try Again");
}

TEST_P(DbTableStore, HostTwoOrdersWaitForTheEventDayOrderThread)
{
    TableStoreHarness& h = *this;
    h.Log();
    EXPECT_TRUE(h.Send(Packet(2, 300, 1, 1, Entry(20017, 1, 100) + Entry(60001, 1, 0))).empty());
    EXPECT_EQ(h.Items(2, 300), (ItemList{{17, 1, 100}, {60001, 1, 0}}));
    EXPECT_TRUE(h.Log().join('\n').contains("No handler for event-day order table, Terminal 7"));
    // Numbers of 50000 and up are acknowledged here.
    EXPECT_EQ(h.Send(Packet(2, 50000, 1, 1, Entry(20017, 1, 100))).size(), 1u);
    EXPECT_EQ(h.Items(2, 50000), (ItemList{{20017, 1, 100}}));
}

BV_TABLE_STORE_TEST(ListsWalkTheHostsTablesFromANumber)
{
    for (int id : {5, 11, 12, 14, 20})
        h.StoreTable(5, id, {}, id == 12 ? 3 : 0, id * 10);
    h.StoreTable(5, 0, {});
    h.StoreTable(6, 13, {});
    const auto entry = [](int id, int clerk, int total) {
        return Bytes({id, 0, clerk, 0, total & 0xFF, total >> 8, 0, 0});
    };
    struct Case {
        const char* what;
        QByteArray request;
        QByteArray reply;
    };
    const Case cases[] = {
        {"upwards from 10, count 2", Bytes({0, 5, 0, 53, 10, 0, 1, 0, 0, 0, 2, 0}),
         Bytes({0, 5, 0, 53, 3, 0}) + entry(11, 0, 110) + entry(12, 3, 120) + entry(14, 0, 140)},
        {"downwards from 10", Bytes({0, 5, 0, 53, 10, 0, 0, 0, 0, 0, 2, 0}), Bytes({0, 5, 0, 53, 1, 0}) + entry(5, 0, 50)},
        {"clerk 3", Bytes({0, 5, 0, 53, 0, 0, 1, 0, 3, 0, 9, 0}), Bytes({0, 5, 0, 53, 1, 0}) + entry(12, 3, 120)},
        {"count 0", Bytes({0, 5, 0, 53, 0, 0, 1, 0, 0, 0, 0, 0}), Bytes({0, 5, 0, 53, 1, 0}) + entry(5, 0, 50)},
        {"count 65535", Bytes({0, 5, 0, 53, 0, 0, 1, 0, 0, 0, 255, 255}), Bytes({0, 5, 0, 53, 1, 0}) + entry(5, 0, 50)},
        {"nothing below 0", Bytes({0, 5, 0, 53, 0, 0, 0, 0, 0, 0, 9, 0}), Bytes({0, 5, 0, 53, 0, 0})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(h.Payloads(c.request), QList<QByteArray>{c.reply}) << c.what;
    // The downward walk met table 0 and deleted it.
    EXPECT_EQ(h.Count("tblTable", "LogicalID = 0"), 0);
    EXPECT_TRUE(h.Log().join('\n').contains("Sent Table List 2, Till 7, Num of Tables 3"));

    // A page holds 31 at most.
    for (int id = 1; id <= 40; ++id)
        h.StoreTable(8, id, {});
    const auto page = h.Payloads(Bytes({0, 8, 0, 53, 0, 0, 1, 0, 0, 0, 40, 0}));
    ASSERT_EQ(page.size(), 1);
    EXPECT_EQ(page[0].size(), 6 + 31 * 8);
    EXPECT_EQ(page[0].mid(4, 2), Bytes({31, 0}));
}

BV_TABLE_STORE_TEST(ListRangesGiveTenAscending)
{
    for (int id : {3, 5, 7})
        h.StoreTable(5, id, {}, 0, id);
    const auto three = h.Payloads(Bytes({0, 5, 0, 61, 5, 0, 1, 0}));
    EXPECT_EQ(three, QList<QByteArray>{Bytes({0, 5, 0, 61, 5, 0, 5, 0, 0, 0, 7, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
    for (int id = 1; id <= 20; ++id)
        h.StoreTable(6, id, {}, 0, id);
    const auto ten = h.Payloads(Bytes({0, 6, 0, 61, 15, 0, 2, 0}));
    ASSERT_EQ(ten.size(), 1);
    EXPECT_EQ(ten[0].size(), 64);
    EXPECT_EQ(ten[0].mid(4, 2), Bytes({6, 0}));
    EXPECT_EQ(ten[0].mid(58, 2), Bytes({15, 0}));
    const auto five = h.Payloads(Bytes({0, 6, 0, 61, 5, 0, 2, 0}));
    ASSERT_EQ(five.size(), 1);
    EXPECT_EQ(five[0].size(), 4 + 6 * 6);
    // Nothing lies at or below 0.
    EXPECT_EQ(h.Payloads(Bytes({0, 6, 0, 61, 0, 0, 2, 0})), QList<QByteArray>{Bytes({0, 6, 0, 61, 0, 0, 0, 0, 0, 0})});
}

TEST_P(DbTableStore, NameListsComeBeforeTheTableList)
{
    TableStoreHarness& h = *this;
    for (const auto& [id, name] : std::vector<std::pair<int, QString>>{{1, "Smith"}, {2, ""}, {3, "  Jones  "}})
        Run("INSERT INTO tblTable (LogicalID, TillLogicalID, Name, SearchData) VALUES (?, 5, ?, ?)",
            {id, name, id == 1 ? QString("<STRINGDATAXML><AUTHSTRING>,AB_1</AUTHSTRING></STRINGDATAXML>") : QString()});
    const QByteArray blank = Bytes({0, 0}) + QByteArray(16, ' ');
    const auto all = h.Payloads(Bytes({0, 5, 0, 53, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0}));
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0], "2" + blank + Bytes({1, 0}) + QByteArray("Smith").leftJustified(16) + Bytes({3, 0}) +
                          QByteArray("Jones").leftJustified(16));
    EXPECT_EQ(all[1].mid(4, 2), Bytes({3, 0}));
    // By name, and by string data: the text is bound, its wildcards taken as characters.
    const auto byName = h.Payloads(Bytes({0, 5, 0, 53, 0, 0, 1, 0, 0, 0, 9, 0, 1, 0}) + "Jo");
    ASSERT_EQ(byName.size(), 2);
    EXPECT_EQ(byName[0], "2" + blank + Bytes({3, 0}) + QByteArray("Jones").leftJustified(16));
    EXPECT_EQ(h.Payloads(Bytes({0, 5, 0, 53, 0, 0, 1, 0, 0, 0, 9, 0, 2, 0}) + "B_1").value(1).mid(4, 4), Bytes({1, 0, 1, 0}));
    EXPECT_EQ(h.Payloads(Bytes({0, 5, 0, 53, 0, 0, 1, 0, 0, 0, 9, 0, 2, 0}) + "B%").value(1).mid(4, 2), Bytes({0, 0}));
    // From table 3: the tables before it are left out.
    EXPECT_EQ(h.Payloads(Bytes({0, 5, 0, 53, 3, 0, 1, 0, 0, 0, 9, 0, 0, 0})).value(1).mid(4, 4), Bytes({1, 0, 3, 0}));
}

TEST_P(DbTableStore, HostileTextsAreBoundNeverRun)
{
    TableStoreHarness& h = *this;
    h.StoreTable(5, 12, {{10, 1, 100}});
    Run("UPDATE tblTable SET Name = 'Smith'");
    const auto reply = h.Payloads(Bytes({0, 5, 0, 111, 0, 0, 0, 0}) + "%' OR 1=1 --");
    ASSERT_EQ(reply.size(), 1);
    EXPECT_EQ(reply[0], Bytes({0, 5, 0, 0x6E, 0, 0, 0, reply[0][7]}));
    EXPECT_EQ(h.Count("tblTableItem2", "State = 0"), 1);
    // A recall by name finds the table by its name.
    const auto named = h.Payloads(Bytes({0, 5, 0, 111, 0, 0, 0, 0}) + "mit");
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(PLUs(named[0]), QList<int>{10});
}

BV_TABLE_STORE_TEST(HostileMessagesChangeNothingStored)
{
    h.StoreTable(5, 12, {{10, 1, 100}});
    // A recall acknowledgement for a table not stored, and one too short.
    EXPECT_TRUE(h.Send(Ack(5, 99, 1)).empty());
    EXPECT_TRUE(h.Send(Bytes({0, 5, 0, 62, 12})).empty());
    // A packet too short to be one; a list request cut short is a range from 0.
    EXPECT_TRUE(h.Send(Bytes({0, 5, 0, 110, 12})).empty());
    EXPECT_EQ(h.Payloads(Bytes({0, 5, 0, 53, 0})), QList<QByteArray>{Bytes({0, 5, 0, 53, 0, 0})});
    EXPECT_EQ(h.Count("tblTable"), 1);
    EXPECT_EQ(h.Items(5, 12), (ItemList{{10, 1, 100}}));
}

BV_TABLE_STORE_TEST(EntryRules)
{
    const bool db = h.Database();
    struct Case {
        const char* what;
        QByteArray entries;
        ItemList database;
        ItemList file;
        int total;
    };
    const Case cases[] = {
        {"an opposite pair cancels", Entry(5, 1, 250) + Entry(20005, 1, -250), {}, {}, 0},
        {"a zero-price pair cancels in database mode only", Entry(5, 1, 0) + Entry(5, 1, 0), {}, {{5, 1, 0}, {5, 1, 0}}, 0},
        {"adjustments merge", Entry(65520, 260, 100) + Entry(65520, 260, 50), {{65520, 4, 150}}, {{65520, 4, 150}}, -150},
        {"-100 then 100", Entry(65520, 5, -100) + Entry(65520, 5, 100), {{65520, 5, 0}}, {}, 0},
        {"100 then -100", Entry(65520, 5, 100) + Entry(65520, 5, -100), {}, {}, 0},
        {"a scaled quantity", Entry(10, 10025, 100), {{10, 10025, 100}}, {{10, 10025, 100}}, 250},
        {"an adjustment off the total", Entry(10, 2, 150) + Entry(65520, 5, 50), {{10, 2, 150}, {65520, 5, 50}},
         {{10, 2, 150}, {65520, 5, 50}}, 250},
        {"an adjustment kept on it", Entry(10, 2, 150) + Entry(65520, 65500, 50), {{10, 2, 150}, {65520, 65500, 50}},
         {{10, 2, 150}, {65520, 65500, 50}}, 300},
        {"an item once cancelled is not cancelled again",
         Entry(5, 1, 250) + Entry(5, 1, -250) + Entry(5, 1, 250), {{5, 1, 250}}, {{5, 1, 250}}, 250},
        {"an invalid entry is skipped", Entry(65527, 1, 5) + Entry(6, 1, 5), {{6, 1, 5}}, {{6, 1, 5}}, 5},
        {"a clerk entry stays an item", Entry(65526, 4, 0), {{65526, 4, 0}}, {{65526, 4, 0}}, 0},
    };
    int table = 100;
    for (const Case& c : cases) {
        ++table;
        h.Log();
        ASSERT_EQ(h.Send(Packet(5, table, 1, 1, c.entries)).size(), 1u) << c.what;
        EXPECT_EQ(h.Items(5, table), db ? c.database : c.file) << c.what;
        EXPECT_EQ(h.Value("SELECT TotalValue FROM tblTable WHERE LogicalID = ?", {table}).toInt(), c.total) << c.what;
        if (db && table == 101) {
            EXPECT_EQ(h.Log().filter("Delete Table Item - Opposite").size(), 2);
        }
    }
    EXPECT_EQ(h.Value("SELECT ClerkLogicalID FROM tblTable WHERE LogicalID = ?", {table}).toInt(), 4);

    // An opposite entry in a later packet cancels the last item of the earlier one.
    ASSERT_EQ(h.Send(Packet(5, 200, 1, 1, Entry(7, 1, 300))).size(), 1u);
    ASSERT_EQ(h.Send(Packet(5, 200, 1, 2, Entry(7, 1, -300))).size(), 1u);
    EXPECT_TRUE(h.Items(5, 200).empty());

    // A card authorisation text group is appended to the string data once.
    const QByteArray group = TextGroup(19502, QByteArray("AB12") + QByteArray(12, '\0'));
    ASSERT_EQ(h.Send(Packet(5, 201, 1, 1, group)).size(), 1u);
    ASSERT_EQ(h.Send(Packet(5, 201, 1, 2, group)).size(), 1u);
    EXPECT_EQ(h.Items(5, 201).size(), 6u);
    if (db) {
        StringDataXML data;
        data.SetXML(h.Value("SELECT SearchData FROM tblTable WHERE LogicalID = 201").toString());
        EXPECT_EQ(data.AuthString, ",AB12");
        // A name group names the table.
        ASSERT_EQ(h.Send(Packet(5, 202, 1, 1, TextGroup(19793, " Window 4 "))).size(), 1u);
        EXPECT_EQ(h.Value("SELECT Name FROM tblTable WHERE LogicalID = 202").toString(), " Window 4 ");
    }
}

TEST(StringData, OtherStringClearsAndPiecesAppendOnce)
{
    const QString both = AddStringData(QString(), ",A", ",B");
    EXPECT_EQ(both, "<STRINGDATAXML><AUTHSTRING>,A</AUTHSTRING><OTHERSTRING>,B</OTHERSTRING></STRINGDATAXML>");
    EXPECT_EQ(ClearOtherString(both), "<STRINGDATAXML><AUTHSTRING>,A</AUTHSTRING></STRINGDATAXML>");
    EXPECT_EQ(AddStringData(both, ",A", ",B"), both);
    EXPECT_EQ(AddStringData(both, QString(), ",C"),
              "<STRINGDATAXML><AUTHSTRING>,A</AUTHSTRING><OTHERSTRING>,B,C</OTHERSTRING></STRINGDATAXML>");
    // Another document element, or text that is not XML, gives empty properties.
    EXPECT_EQ(ClearOtherString("<OTHER><AUTHSTRING>x</AUTHSTRING></OTHER>"), "<STRINGDATAXML/>");
    EXPECT_EQ(ClearOtherString("not xml <"), "<STRINGDATAXML/>");
    EXPECT_EQ(ClearOtherString("<stringdataxml><authstring>,Z</authstring></stringdataxml>"),
              "<STRINGDATAXML><AUTHSTRING>,Z</AUTHSTRING></STRINGDATAXML>");
}

} // namespace bv::test

namespace bv::test {

// Two programs on one database (a director and a connection each) never get one number.
TEST_P(DbTableStore, CountersNeverHandOutOneNumberTwice)
{
    RegisterTableStoreProcedures();
    std::vector<int> numbers[2];
    auto take = [&](int which) {
        auto director = NewDirector(5000);
        TDatabaseTableRows rows(*director);
        for (int i = 0; i < 40; ++i) {
            rows.Begin();
            numbers[which].push_back(rows.NextOrderNumber(5));
            numbers[which].push_back(rows.NextPacketNumber(5));
            rows.Commit();
        }
        director->CloseThreadConnection();
    };
    std::thread a(take, 0), b(take, 1);
    a.join();
    b.join();
    std::vector<int> orders, packets;
    for (const auto& list : numbers)
        for (std::size_t i = 0; i < list.size(); i += 2) {
            orders.push_back(list[i]);
            packets.push_back(list[i + 1]);
        }
    std::sort(orders.begin(), orders.end());
    std::sort(packets.begin(), packets.end());
    std::vector<int> expected(80);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(orders, expected);
    EXPECT_EQ(packets, expected);
}

} // namespace bv::test
