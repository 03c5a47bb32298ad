// The system, terminal, tax, clerk and member downloads and the short system messages,
// byte for byte against layouts written out by hand.

#include "core/bits.h"
#include "core/record_defaults.h"
#include "core/terminal_records.h"
#include "downloads/people_downloads.h"
#include "downloads/send_path.h"
#include "downloads/system_download.h"
#include "downloads/system_messages.h"
#include "downloads/tax_download.h"
#include "downloads/terminal_download.h"
#include "recording_path.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::test::SentRecord;
using bv::test::TRecordingPath;
using bv::test::B;
using bv::test::U16;
using bv::test::U32;

namespace {

TEST(AddMinutesToDateTime, BorrowsCarriesAndKeepsTheLeapDay)
{
    struct Case {
        TDateTimeParts at;
        int minutes;
        TDateTimeParts want;
    } cases[] = {
        {{2023, 12, 31, 23, 45, 7}, 90, {2024, 1, 1, 1, 15, 7}},
        {{2024, 2, 29, 12, 0, 0}, 0, {2024, 2, 29, 12, 0, 0}},
        {{2024, 3, 1, 0, 10, 0}, -30, {2024, 2, 29, 23, 40, 0}},
        {{2023, 3, 1, 0, 10, 0}, -30, {2023, 2, 28, 23, 40, 0}},
        {{2024, 2, 28, 23, 50, 0}, 30, {2024, 2, 29, 0, 20, 0}},
        {{2023, 2, 28, 23, 50, 0}, 30, {2023, 3, 1, 0, 20, 0}},
        {{2024, 1, 1, 0, 5, 0}, -10, {2023, 12, 31, 23, 55, 0}},
        {{2024, 6, 10, 10, 0, 0}, -60, {2024, 6, 10, 9, 0, 0}},
        {{1900, 3, 1, 0, 0, 0}, -1, {1900, 2, 28, 23, 59, 0}}, // 1900 is no leap year
    };
    for (const Case& c : cases) {
        TDateTimeParts t = c.at;
        AddMinutesToDateTime(t, c.minutes);
        EXPECT_EQ(t, c.want) << c.at.Year << "-" << c.at.Month << "-" << c.at.Day << " " << c.minutes;
    }
}

TEST(SystemMessages, TimeResetLogOffAndAFailedPreambleStops)
{
    TRecordingPath path;
    TRecordSender out(path, 7, KDMStruct{}, 0, 1);
    const QDateTime now(QDate(2007, 5, 6), QTime(23, 45, 9));
    ASSERT_TRUE(SendTimeSync(out, now, 90));
    EXPECT_FALSE(SendClerkLogOff(out, 0));
    ASSERT_TRUE(SendClerkLogOff(out, 0x1234));
    ASSERT_TRUE(SendResetTerminalData(out));
    const QList<SentRecord> r = path.Records();
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].Bytes, B({'p', 6, 15, 1, 7, 5, 107, 9}));
    EXPECT_EQ(r[0].Type, 19);
    EXPECT_EQ(r[0].Count, 0);
    EXPECT_EQ(r[0].Priority, 1);
    EXPECT_EQ(r[1].Bytes, B({'C', 0, 0x34, 0x12, 0xFF}));
    EXPECT_EQ(r[2].Bytes, B({'p', 'b'}));
    EXPECT_EQ(r[2].Count, 1);

    TRecordingPath refusing;
    refusing.RefuseAt = 2;
    TRecordSender second(refusing, 7, KDMStruct{}, 0, 1);
    EXPECT_FALSE(SendSystemPreamble(second, now, 0));
    EXPECT_EQ(refusing.Bytes(), QList<QByteArray>{B({'I', 0, 0, 0})});
    // A refused time synchronisation is reported, so the driver keeps the stored date.
    TRecordingPath shut;
    shut.RefuseAt = 1;
    TRecordSender third(shut, 7, KDMStruct{}, 0, 1);
    EXPECT_FALSE(SendTimeSync(third, now, 0));
    TRecordingPath shut2;
    shut2.RefuseAt = 1;
    TRecordSender fourth(shut2, 7, KDMStruct{}, 0, 1);
    EXPECT_FALSE(SendClerkLogOff(fourth, 5));
}

TSystemInput SystemInput(quint16 type, quint16 version)
{
    TSystemInput in;
    in.Options = TSiteOptions::FileMode(SystemSettingsStruct{});
    in.Options.Settings.LoyaltyPointValue = 0x0102;
    in.Options.Settings.MemberTimingCharge = 1.5;
    in.Options.Settings.ApprovalDelay = 3;
    in.Options.Settings.MaxTableNumber = 300;
    in.Options.Settings.MaxTender = 0x10000 + 500;
    in.Options.Settings.DollarEntry = 1;
    InitLocationRecord(in.Location);
    in.Version = version;
    in.TerminalType = type;
    in.PriceLevels = {2, 1, 2};
    in.Now = QDateTime(QDate(2024, 2, 29), QTime(10, 0, 0));
    return in;
}

TEST(SystemDownload, PrinterTerminalAtVersion600)
{
    TRecordingPath path;
    TRecordSender out(path, 7, KDMStruct{}, 0, 12);
    TSystemInput in = SystemInput(12, 600);
    DataNameStruct extra{};
    extra.ID = 1;
    extra.Parameter = 120;
    extra.Data = 0x0304;
    in.ExtraMessages.push_back(extra);
    ASSERT_TRUE(SendSystemUpdate(out, in));
    const QList<SentRecord> r = path.Records();
    QList<QByteArray> want{B({'I', 0, 0, 0}), B({'p', 8, 1}), B({'p', 9, 40}), B({'p', 7, 20}),
                           B({'p', 6, 0, 10, 29, 2, 124, 0}), B({'p', 60, 0}), B({'p', 62, 0}),
                           QByteArray(";") + QByteArray(B({1, 0, 0})).repeated(20), B({'p', 102}) + U16(1000),
                           B({'p', 74, 0}), B({'p', 79}) + U16(0x0102) + U16(150), B({'p', 103}) + U16(300),
                           B({'p', 104}) + U16(500), B({'p', 36, 1}), B({'p', 93, 0}), B({'p', 63, 0}),
                           B({'p', 58, 0}), B({'p', 11, 1}), B({'p', 25, 1, 1}), B({'p', 120, 4, 3}), "R"};
    EXPECT_EQ(path.Bytes(), want);
    QList<int> counts, types;
    for (const SentRecord& s : r) {
        counts << s.Count;
        types << s.Type;
    }
    EXPECT_EQ(counts, (QList<int>{1, 2, 3, 4, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 14, 0}));
    EXPECT_EQ(types, (QList<int>{19, 19, 19, 19, 19, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 19, 7, 7}));
}

TEST(SystemDownload, FontsDiscountsShortLoyaltyAndARefusedMessage)
{
    TSystemInput in = SystemInput(1, 600);
    in.Options.Settings.EuroFont = 1;
    for (quint32 code : {65u, 200u}) {
        TerminalFontStruct f{};
        f.ID = quint16(code);
        f.Code = code;
        f.Rows[0] = 0x11;
        in.Fonts.push_back(f);
    }
    in.Discounts = {{3, 2, 12.5}, {0, 1, 50}, {21, 1, 50}};
    TRecordingPath path;
    TRecordSender out(path, 7, KDMStruct{}, 0, 1);
    ASSERT_TRUE(SendSystemUpdate(out, in));
    QList<QByteArray> glyphs;
    QByteArray discounts, loyalty;
    for (const QByteArray& b : path.Bytes()) {
        if (b.startsWith('6'))
            glyphs << b.mid(1, 2);
        if (b.startsWith(';'))
            discounts = b;
        if (b.startsWith(QByteArray("p") + char(79)))
            loyalty = b;
    }
    EXPECT_EQ(glyphs, (QList<QByteArray>{U16(1056), U16(363), U16(1848)}));
    ASSERT_EQ(discounts.size(), 61);
    EXPECT_EQ(discounts.mid(7, 3), B({2}) + U16(8750));
    EXPECT_EQ(discounts.mid(1, 3), B({1, 0, 0}));
    EXPECT_EQ(loyalty, B({'p', 79, 0x02}));

    // Type 2 and version 583 get no font characters.
    for (auto [type, version] : {std::pair{2, 600}, std::pair{1, 583}}) {
        TRecordingPath none;
        TRecordSender o(none, 7, KDMStruct{}, 0, quint16(type));
        TSystemInput i = in;
        i.TerminalType = quint16(type);
        i.Version = quint16(version);
        ASSERT_TRUE(SendSystemUpdate(o, i));
        for (const QByteArray& b : none.Bytes())
            EXPECT_FALSE(b.startsWith('6')) << type << " " << version;
    }

    // A refused highest-table-number message ends the download: no dollar amount, no 'R'.
    TRecordingPath refusing;
    refusing.RefuseAt = 15; // preamble 5, 60, 62, ';', three glyphs, 102, 74, 79, then 103
    TRecordSender o(refusing, 7, KDMStruct{}, 0, 1);
    EXPECT_FALSE(SendSystemUpdate(o, in));
    const QList<QByteArray> sent = refusing.Bytes();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last(), B({'p', 79, 0x02}));
    // A refused 'R' is a failed download.
    TRecordingPath last;
    last.RefuseAt = 23;
    TRecordSender l(last, 7, KDMStruct{}, 0, 1);
    EXPECT_FALSE(SendSystemUpdate(l, in));
    EXPECT_EQ(last.Bytes().size(), 22);
}

TillPortEntry Port(quint16 entry, qint32 number, qint32 kind = 1)
{
    TillPortEntry p;
    ResetPortSettings(p);
    p.Slot = entry;
    p.PortNumber = number;
    p.Kind = kind;
    return p;
}

TEST(TerminalDownload, SlotsRoutesKindsAndDelays)
{
    TTerminalInput in;
    in.Record.Number = 5;
    in.Record.Type = 1; // three ports of its own
    std::strcpy(in.Record.Name, "Bar-1");
    in.Record.Version = 600;
    in.Record.MagStripe = 1;
    in.Record.Ports[0] = Port(1, 1, 30);
    in.Record.Ports[0].CTS = 1;
    in.Record.Ports[0].Delay = 300;
    in.Record.Ports[0].ErrorDetection = 2;
    in.Record.Ports[0].StockFamily = 4;
    in.Record.Ports[1] = Port(2, 4, 7 | (3 << 16) | (2 << 24)); // to terminal 7 port 2, kind 3
    in.Record.Ports[1].Delay = 300;
    SetFlagBit(253, in.Record.Ports[1].Categories);
    TillPortEntry target = Port(1, 2);
    std::memset(target.Categories, 0, 32);
    target.Categories[5] = 0x0F;
    in.Targets[7] = {target};
    in.Record.Ports[2] = Port(3, 6, 9);
    in.Record.Ports[3] = Port(4, 1); // the same local port again: no slot
    TRecordingPath path;
    TRecordSender out(path, 5, KDMStruct{}, 0, 1);
    QStringList log;
    ASSERT_TRUE(SendTerminalUpdate(out, in, log));
    QList<QByteArray> ys, routes;
    for (const QByteArray& b : path.Bytes()) {
        if (b.startsWith('Y'))
            ys << b;
        if (b.startsWith(']'))
            routes << b;
    }
    ASSERT_EQ(ys.size(), 8); // three ports and five free portSlots
    EXPECT_EQ(ys[0].size(), 47);
    QList<int> portSlots;
    for (const QByteArray& y : ys)
        portSlots << (quint8(y[1]) | quint8(y[2]) << 8);
    EXPECT_EQ(portSlots, (QList<int>{1, 8, 7, 2, 3, 4, 5, 6}));
    EXPECT_EQ(routes[0], B({']'}) + U16(1) + U16(0) + U16(1));
    EXPECT_EQ(routes[1], B({']'}) + U16(8) + U16(7) + U16(3));
    EXPECT_EQ(routes[2], B({']'}) + U16(7) + U16(2) + U16(4));
    // Kind 30 goes as 9 with its error detection; handshake delay 1001; family sequence 1.
    EXPECT_EQ(ys[0].mid(5, 2), U16(9 + 256 * 2));
    EXPECT_EQ(ys[0].mid(7, 2), U16(1001));
    EXPECT_EQ(ys[0].mid(45, 2), U16(1));
    // The redirected port: real kind 3, delay 100, no categories (kind 3), no family.
    EXPECT_EQ(ys[1].mid(5, 2), U16(3));
    EXPECT_EQ(ys[1].mid(7, 2), U16(100));
    // A default port: baud 9600, kind 0, delay 0, time-out 3.
    EXPECT_EQ(ys[3].mid(3, 8), U16(9600) + U16(0) + U16(0) + U16(3));
    const QList<QByteArray> all = path.Bytes();
    EXPECT_EQ(all.first(), B({'p', 22, 1}));
    EXPECT_EQ(all.mid(all.size() - 7),
              (QList<QByteArray>{B({'p', 85, 0}), B({'p', 99, 0}), B({'p', 24, 0}), B({'p', 4, 0}),
                                 QByteArray("p\"Bar-1           "), B({'p', 64, 0}), "R"}));
}

TEST(TerminalDownload, RedirectedPortTakesTheTargetCategories)
{
    TPortSlotMap map{};
    TillPortEntry p = Port(2, 4, 7 | (1 << 16) | (2 << 24));
    SetFlagBit(253, p.Categories);
    TillPortEntry target = Port(1, 2);
    std::memset(target.Categories, 0, 32);
    target.Categories[5] = 0x0F;
    TTargetPorts targets{{7, {Port(1, 1), target}}};
    EXPECT_EQ(ResolvePortSlot(p, map, 3, targets), 8);
    EXPECT_EQ(p.Kind, 1);
    EXPECT_EQ(p.Categories[5], 0x0F);
    EXPECT_FALSE(TestFlagBit(253, p.Categories));
    // Type 10 gets no default ports and no mode messages.
    TTerminalInput in;
    in.Record.Type = 10;
    in.Record.Version = 600;
    TRecordingPath path;
    TRecordSender out(path, 5, KDMStruct{}, 0, 10);
    QStringList log;
    ASSERT_TRUE(SendTerminalUpdate(out, in, log));
    EXPECT_EQ(path.Bytes(), (QList<QByteArray>{B({'p', 22, 0}), QByteArray("p\"").append(16, ' '), B({'p', 64, 0}), "R"}));
}

TaxStruct Tax(int id, int rate, bool net, const char* name)
{
    TaxStruct t{};
    t.ID = quint16(id);
    t.Type = 1;
    t.Style = net ? 1 : 0;
    t.Rate = qint16(rate);
    t.Active = 1;
    t.DisplayVAT = 1;
    std::strcpy(t.Name, name);
    std::memset(t.PriceLevels, 0xFF, sizeof t.PriceLevels);
    return t;
}

TEST(TaxDownload, RatesNamesAndLengths)
{
    TTaxInput in;
    in.Taxes[0] = Tax(1, 1000, true, "GST");
    in.Taxes[1] = Tax(2, 500, false, "Levy");
    in.Version = 701;
    QByteArray j = TaxLevelRecord(in);
    ASSERT_EQ(j.size(), 1 + 55 * 2);
    EXPECT_EQ(j.mid(2, 2), U16(1000));
    EXPECT_EQ(j.mid(57, 2), U16(550));
    in.Version = 702;
    j = TaxLevelRecord(in);
    EXPECT_EQ(j.mid(57, 2), U16(500));
    EXPECT_EQ(j.mid(56 + 7, 16), QByteArray("Levy           _"));
    EXPECT_EQ(j.mid(1 + 7, 16), QByteArray("GST             "));

    TTaxInput third;
    third.Taxes[2] = Tax(3, 700, true, "VAT");
    third.Taxes[2]->DisplayVAT = 0;
    third.Version = 600;
    j = TaxLevelRecord(third);
    ASSERT_EQ(j.size(), 166);
    EXPECT_EQ(j.mid(1 + 7, 16), QByteArray(16, ' '));
    EXPECT_EQ(j.mid(1 + 110 + 7, 16), QByteArray(" VAT            "));
    EXPECT_EQ(TaxLevelRecord(TTaxInput{}), QByteArray("j"));

    // ':' for 581 and later; a level outside a tax's bitmap gives 0.
    third.PriceLevels = {2, 1, 3};
    ClearFlagBit(3, reinterpret_cast<uint8_t*>(third.Taxes[2]->PriceLevels));
    const QByteArray colon = TaxPriceLevelRecord(third);
    ASSERT_EQ(colon.size(), 41);
    EXPECT_EQ(colon.mid(1, 8), B({1, 1, 1, 1, 1, 1, 0, 1}));
    EXPECT_EQ(colon.mid(9, 4), B({1, 1, 1, 1})); // code 0 keeps 1
    TRecordingPath path;
    TRecordSender out(path, 5, KDMStruct{}, 0, 1);
    third.Version = 580;
    ASSERT_TRUE(SendTaxUpdate(out, third));
    EXPECT_EQ(path.Bytes().size(), 2); // 'j' and 'R'
    TRecordingPath refusing;
    refusing.RefuseAt = 2;
    TRecordSender o(refusing, 5, KDMStruct{}, 0, 1);
    third.Version = 600;
    EXPECT_FALSE(SendTaxUpdate(o, third));
    EXPECT_EQ(refusing.Bytes().size(), 1);
}

class ClerkDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("create table Clerks (ID integer primary key, Name varchar(100), Address varchar(100), "
                           "PhoneH varchar(50), PhoneW varchar(50), Type integer, Password integer)"));
        for (int id = 1; id <= 20; ++id) {
            q.prepare("insert into Clerks (ID, Name, Type, Password) values (?, ?, ?, ?)");
            q.addBindValue(id);
            q.addBindValue(id == 1 ? QStringLiteral("A very long clerk name") : QStringLiteral("Bob"));
            q.addBindValue(id == 3 ? 2 : 1);
            q.addBindValue(1000 + id);
            ASSERT_TRUE(q.exec());
        }
        in.Record.Number = 5;
        in.Record.Type = 1;
        in.Record.Flags[21] = 1;
        InitLocationRecord(in.Location);
        std::memset(in.Location.ClerkTypes, 0, 32);
        SetFlagBit(1, in.Location.ClerkTypes);
        SetFlagBit(2, in.Location.ClerkTypes);
        in.TypeValues = {{1, 0x11}, {2, 0x22}};
        in.LocalStore = name;
    }
    void TearDown() override { QSqlDatabase::removeDatabase(name); }
    const QString name = QStringLiteral("clerk-download-test");
    TClerkInput in;
};

TEST_F(ClerkDownload, TwentyClerksInNineNineTwo)
{
    TRecordingPath path;
    TRecordSender out(path, 5, KDMStruct{}, 0, 1);
    QStringList log;
    EXPECT_EQ(SendClerkUpdate(out, in, log), TPeopleResult::Sent);
    QList<int> sizes;
    for (const QByteArray& b : path.Bytes())
        sizes << int(b.size());
    EXPECT_EQ(sizes, (QList<int>{254, 254, 58, 1}));
    const QByteArray first = path.Bytes()[0];
    EXPECT_EQ(first.left(2), B({'a', 103}));
    EXPECT_EQ(first.mid(2, 28), U32(1) + "A very long cler" + U32(0x11) + U32(1001));
    EXPECT_EQ(first.mid(30 + 28, 28), U32(3) + QByteArray("Bob").leftJustified(16) + U32(0x22) + U32(1003));
}

TEST_F(ClerkDownload, ListedClerksStopAfterTheLastAndTypeFifteen)
{
    in.Record.Flags[21] = 0;
    in.Record.Type = 15;
    std::memset(in.Record.PendingClerks, 0, sizeof in.Record.PendingClerks);
    qint32 five = 5, nine = 9;
    std::memcpy(reinterpret_cast<char*>(in.Record.PendingClerks), &five, 4);
    std::memcpy(reinterpret_cast<char*>(in.Record.PendingClerks) + 4, &nine, 4);
    TRecordingPath path;
    TRecordSender out(path, 5, KDMStruct{}, 0, 15);
    QStringList log;
    EXPECT_EQ(SendClerkUpdate(out, in, log), TPeopleResult::Sent);
    const QList<QByteArray> sent = path.Bytes();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].size(), 2 + 2 * 28);
    EXPECT_EQ(sent[0].mid(1, 5), B({3, 5, 0, 0, 0}));
    EXPECT_EQ(sent[0].mid(30, 4), U32(9));
    EXPECT_EQ(sent[1], B({6, 127, 1}));
    EXPECT_EQ(sent[2], "R");
}

TEST_F(ClerkDownload, ARefusedSendEndsTheDownload)
{
    for (int refuse : {1, 2, 3, 4}) {
        TRecordingPath path;
        path.RefuseAt = refuse;
        TRecordSender out(path, 5, KDMStruct{}, 0, 1);
        QStringList log;
        EXPECT_EQ(SendClerkUpdate(out, in, log), TPeopleResult::Failed) << refuse;
        EXPECT_EQ(path.Bytes().size(), refuse - 1);
    }
}

CustomerStruct Member(quint16 id, quint32 number, quint16 type = 1)
{
    CustomerStruct c{};
    c.ID = id;
    c.MemberID = number;
    c.MemberType = type;
    c.MemberActive = 1;
    c.Points = 12.9;
    std::strcpy(c.Name, "Ann");
    return c;
}

TEST(MemberEntries, PriceKeysNamesAndSkips)
{
    AreaStruct a{};
    InitLocationRecord(a);
    a.MemberPriceLevels[1] = 3;
    const PriceLevelList levels{6, 1, 2, 3, 4, 5, 6};
    struct Case {
        int type, version, lookup;
        qint32 code;
        QByteArray key;
    } cases[] = {
        {1, 600, 0, 3, B({240, 174, 103, 0})}, {1, 585, 0, 3, U32(242)},   {1, 585, 0, 5, U32(255)},
        {5, 600, 0, 498, U32(151)},            {12, 600, 2, 498, U32(209)}, {3, 585, 2, 2, U32(185)},
        {21, 600, 0, -1, U32(255)},            {21, 600, 0, 6, B({28, 174, 106, 0})},
    };
    for (const Case& c : cases) {
        a.MemberLookup = quint8(c.lookup);
        a.MemberPriceLevels[1] = c.code;
        EXPECT_EQ(MemberPriceKey(Member(1, 7), false, quint16(c.version), c.type, levels, a, true), c.key)
            << c.type << " " << c.version << " " << c.code;
    }
    EXPECT_EQ(MemberPriceKey(Member(1, 7), false, 600, 1, levels, a, false), U32(255));

    TEntryBuffer b;
    b.Start(2);
    PackMemberEntryByType(b, Member(1, 0), false, 600, 1, levels, a, true, false);
    PackMemberEntryByType(b, Member(0, 55), false, 600, 1, levels, a, true, false);
    EXPECT_EQ(b.Count, 0);
    PackMemberEntryByType(b, Member(0, 55), false, 601, 1, levels, a, true, false);
    PackMemberEntry(b, Member(1, 56), 650, true, false);
    PackMemberEntry(b, Member(1, 57), 700, true, false);
    ASSERT_EQ(b.Count, 3);
    EXPECT_EQ(b.Record.mid(2 + 4, 16), QByteArray(16, '\0'));
    EXPECT_EQ(b.Record.mid(2 + 24, 4), U32(12));
    EXPECT_EQ(quint8(b.Record[30 + 4]), quint8('A' | 0x80));
    EXPECT_EQ(b.Record.mid(58 + 4, 16), QByteArray("Ann").leftJustified(16));
}

TEST(MemberDownload, AccountsThenLoyaltyAndNothingToSend)
{
    TMemberInput in;
    in.Record.Number = 5;
    in.Record.Type = 1;
    in.Record.Version = 600;
    in.Record.Flags[21] = 1;
    InitLocationRecord(in.Location);
    std::memset(in.Location.MemberTypes, 0, 32);
    SetFlagBit(1, in.Location.MemberTypes);
    in.Location.Accounts = 1;
    auto customers = std::make_shared<TCustomerSnapshot>();
    for (quint16 i = 1; i <= 12; ++i) {
        CustomerStruct c = Member(i, 100 + i);
        c.AccountActive = i <= 2;
        c.Limit = -5000;
        customers->push_back(c);
    }
    in.Customers = customers;
    TRecordingPath path;
    TRecordSender out(path, 5, KDMStruct{}, 0, 1);
    EXPECT_EQ(SendMemberUpdate(out, in), TPeopleResult::Sent);
    QList<QByteArray> heads;
    for (const QByteArray& b : path.Bytes())
        heads << (b == "R" ? b : b.left(2) + char(b.size() / 28));
    EXPECT_EQ(heads, (QList<QByteArray>{B({'a', 102, 9}), B({'a', 101, 2}), B({'a', 102, 3}), QByteArray("R")}));

    TMemberInput none = in;
    std::memset(none.Location.MemberTypes, 0, 32);
    none.Location.Accounts = 0;
    TRecordingPath empty;
    TRecordSender o(empty, 5, KDMStruct{}, 0, 1);
    EXPECT_EQ(SendMemberUpdate(o, none), TPeopleResult::NothingToSend);
    EXPECT_TRUE(empty.Bytes().isEmpty());
}

TEST(TagBandBlackList, NumbersAreUniqueAndFreeOfMembers)
{
    EXPECT_EQ(TagBandNumber(QStringLiteral("00FF")), 255u);
    EXPECT_EQ(TagBandNumber(QStringLiteral("ABCD123400FF")), 0x123400FFu % 1000000000u);
    EXPECT_EQ(TagBandNumber(QStringLiteral("xyz")), 0u);
    EXPECT_EQ(TagBandNumber(QStringLiteral("FFFFFFFF")), 0u);
    TRecordingPath path;
    TRecordSender out(path, 5, KDMStruct{}, 0, 1);
    EXPECT_EQ(SendTagBandBlackList(out, {QStringLiteral("00FF"), QStringLiteral("0000FF"), QStringLiteral("0100")},
                                   {257}, TPortLimit{}),
              TPeopleResult::Sent);
    const QList<SentRecord> r = path.Records();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].Bytes.size(), 2 + 3 * 28);
    EXPECT_EQ(r[0].Type, 4);
    EXPECT_EQ(r[0].Priority, 1);
    EXPECT_EQ(r[0].Bytes.mid(2, 20), U32(255) + QByteArray("            00FF"));
    EXPECT_EQ(r[0].Bytes.mid(30, 4), U32(256));
    EXPECT_EQ(r[0].Bytes.mid(58, 4), U32(258));
    EXPECT_EQ(r[1].Bytes, "R");
    TRecordingPath empty;
    TRecordSender o(empty, 5, KDMStruct{}, 0, 1);
    EXPECT_EQ(SendTagBandBlackList(o, {QStringLiteral("zz")}, {}, TPortLimit{}), TPeopleResult::NothingToSend);
    EXPECT_TRUE(empty.Bytes().isEmpty());
}

} // namespace
