// The download builders' records, byte for byte, against layouts written out by hand.

#include "core/record_defaults.h"
#include "downloads/location_settings.h"
#include "downloads/print_tokens.h"
#include "downloads/record_helpers.h"
#include "downloads/seat_config.h"
#include "downloads/send_path.h"
#include "downloads/site_options.h"
#include "recording_path.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::test::TRecordingPath;
using bv::test::B;
using bv::test::U16;

namespace {

TEST(RecordsPerMessage, PortLimitsAndHeads)
{
    const TPortLimit ethernet;
    const TPortLimit serial128{true, 128};
    const TPortLimit serial300{true, 300};
    const TPortLimit serial40{true, 40};
    struct Case {
        quint16 head, size;
        TPortLimit port;
        quint16 want;
    } cases[] = {
        {10, 28, ethernet, 8},    {10, 28, serial128, 4},  {128, 28, serial128, 4}, // head >= max: 256 again
        {1, 17, ethernet, 15},    {10, 0, ethernet, 246},  {10, 28, serial300, 8},  // above 256 counts as 256
        {256, 28, ethernet, 0},   {300, 1, ethernet, 0},   {30, 0, serial40, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordsPerMessage(c.head, c.size, c.port), c.want) << c.head << " " << c.size;
}

TEST(AmountToCents, DecimalValueHalvesAwayFromZero)
{
    struct Case {
        double amount;
        qint32 cents;
    } cases[] = {{0.125, 13}, {0.124, 12}, {12.5, 1250}, {-0.07, -7}, {-0.124, -12}, {-0.125, -13},
                 {0.29, 29},  {0.285, 29}, {0.0, 0},      {1e7, 1000000000}};
    for (const Case& c : cases)
        EXPECT_EQ(AmountToCents(c.amount), c.cents) << c.amount;
    EXPECT_EQ(DecimalTextToCents(QStringLiteral("0.29")), 29);
    EXPECT_EQ(DecimalTextToCents(QStringLiteral("0.05")), 5);
    EXPECT_EQ(DecimalTextToCents(QStringLiteral("abc"), 7), 7);
}

TEST(SiteOptions, BothModes)
{
    SystemSettingsStruct s{};
    s.RoundingAmount = 10;
    s.RoundingMode = 2;
    s.MaxTender = 1500;
    s.MaxTableNumber = 300;
    s.Clock24Hour = 0;
    s.DrinkingAge = 21;
    s.TableCoversPLU = 19700;
    const TSiteOptions file = TSiteOptions::FileMode(s);
    EXPECT_EQ(file.GetRoundingAmountCents(), 10);
    EXPECT_EQ(file.GetRoundingModeCode(), 2);
    EXPECT_EQ(file.GetDollarEntryMaximum(), 1500);
    EXPECT_EQ(file.GetMaxTableNumber(), 300);
    EXPECT_EQ(file.Is24HourClock(), 0);
    EXPECT_EQ(file.GetMinimumDrinkingAge(), 21);
    EXPECT_EQ(file.GetTableNumberPLU(), 19700);

    auto db = [&](QHash<int, QString> options) { return TSiteOptions::DatabaseMode(s, std::move(options)); };
    EXPECT_EQ(db({{132, "0.05"}}).GetRoundingAmountCents(), 5);
    EXPECT_EQ(db({{132, "0.29"}}).GetRoundingAmountCents(), 29);
    EXPECT_EQ(db({{134, "150000"}}).GetDollarEntryMaximum(), 1500);
    EXPECT_EQ(db({}).GetDollarEntryMaximum(), 10000);
    EXPECT_EQ(db({}).GetRoundingModeCode(), 0);
    EXPECT_EQ(db({{131, "1"}}).GetRoundingModeCode(), 2);
    EXPECT_EQ(db({{131, "3"}}).GetRoundingModeCode(), 1);
    EXPECT_EQ(db({{143, "y"}}).Is24HourClock(), 1);
    EXPECT_EQ(db({{143, "Y"}}).Is24HourClock(), 0);
    EXPECT_EQ(db({{141, "abc"}}).GetMaxTableNumber(), 5000);
    EXPECT_EQ(db({{160, "N"}}).GetAutoSortCode(), 3);
    EXPECT_EQ(db({{160, "E"}}).GetAutoSortCode(), 1);
    EXPECT_EQ(db({{192, "18"}}).GetMinimumDrinkingAge(), 18);
    EXPECT_EQ(db({}).GetTableNumberPLU(), 19788);
    AreaStruct suite{};
    suite.StockFamily = -1;
    AreaStruct plain{};
    EXPECT_EQ(db({{140, "Y"}}).IsTableIndexing(suite), 0);
    EXPECT_EQ(db({{140, "Y"}}).IsTableIndexing(plain), 1);
    // Without an organisation: the column's own values.
    const TSiteOptions none = TSiteOptions::DatabaseMode(s, std::nullopt);
    EXPECT_EQ(none.GetRoundingAmountCents(), 0);
    EXPECT_EQ(none.IsDollarEntry(), 1);
    EXPECT_EQ(none.GetDollarEntryMaximum(), 0);
    EXPECT_EQ(none.GetMaxTableNumber(), 5000);
    EXPECT_EQ(none.Is24HourClock(), 1);
}

TEST(PrintTokens, TokensNumbersAndCuts)
{
    QByteArray t("Served by <Clerk_Name> at <HH:MM>");
    BuildPrintTokens(t, 255);
    EXPECT_EQ(t, "Served by ~C at ~5");
    QByteArray jobs("<Print Job999><Print Job9999><Print Job99>");
    BuildPrintTokens(jobs, 255);
    EXPECT_EQ(jobs, "~N~N~N");
    QByteArray longText(300, 'a');
    longText.replace(260, 7, "<HH:MM>");
    BuildPrintTokens(longText, 255);
    EXPECT_EQ(longText, QByteArray(255, 'a'));
    QByteArray money("~$12.50 end");
    BuildPrintTokens(money, 255);
    const quint16 code = 20000 + 1250;
    EXPECT_EQ(money, QByteArray("~$") + U16(code) + " end");
}

TEST(PrintTokens, IdleLayout)
{
    quint8 out[256];
    struct Case {
        QByteArray idle;
        int n;
        QByteArray laidOut;
    } cases[] = {
        {"Welcome\r~4~5", 32, QByteArray("Welcome").leftJustified(16) + QByteArray("~4~5").leftJustified(16)},
        {"~4\r", 32, QByteArray("~4").leftJustified(9) + QByteArray(23, ' ')},
        {"", 32, QByteArray(32, ' ')},
        {QByteArray(100, 'x'), 96, QByteArray(96, 'x')},
        {"A\nB", 32, QByteArray("AB").leftJustified(32)},
    };
    for (const Case& c : cases) {
        std::memset(out, 0xEE, sizeof out);
        EXPECT_EQ(LayoutIdleText(c.idle, out), c.n) << c.idle.constData();
        EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out) + 2, c.n), c.laidOut) << c.idle.constData();
    }
    quint8 d[16];
    EXPECT_EQ(CopyTextCrLf("A\r\nB", d, 10), 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(d), 4), B({'A', 13, 10, 'B'}));
    EXPECT_EQ(CopyTextEscapes("AB\\00C", d), 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(d), 4), B({'A', 'B', 0, 'C'}));
}

TEST(SeatConfig, RecordsChunksAndOverlongItems)
{
    auto run = [](int type, const std::vector<TSeatItem>& items, QStringList* log = nullptr) {
        TRecordingPath path;
        TRecordSender out(path, 7, KDMStruct{});
        qint32 counter = 0;
        QStringList lines;
        EXPECT_TRUE(SendSeatConfigItems(out, counter, type, items, lines));
        if (log)
            *log = lines;
        return path.Bytes();
    };
    EXPECT_EQ(run(15, {}), QList<QByteArray>{B({6, 10, 0})});
    EXPECT_EQ(run(9, {}), (QList<QByteArray>{B({5, 10, 0}), B({5, 0})}));

    TSeatItem row{2, "Row", 1, {{"A", "M"}, {"N", "Z"}}};
    QByteArray want = B({6, 10, 2}) + QByteArray("Row").leftJustified(16, '\0') + B({1, 'A', 0, 'M', 0, 'N', 0, 'Z', 0});
    EXPECT_EQ(run(15, {row}), (QList<QByteArray>{B({6, 10, 0}), want}));

    TSeatItem wide{3, "Seat number long!", 3, {}};
    for (int i = 0; i < 30; ++i)
        wide.Ranges.append({QByteArray::number(100 + i), QByteArray::number(200 + i)});
    QList<QByteArray> got = run(15, {wide});
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[1].size(), 252);
    EXPECT_EQ(got[2].size(), 28);
    EXPECT_EQ(got[1].mid(3, 16), "Seat number long");
    EXPECT_EQ(got[2].left(20), got[1].left(20));
    EXPECT_EQ(got[2].mid(20), QByteArray("129\0", 4) + QByteArray("229\0", 4));
    wide.Ranges.removeLast();
    EXPECT_EQ(run(15, {wide}).size(), 2);

    QStringList log;
    TSeatItem huge{1, "Section", 118, {{"a", "b"}}};
    EXPECT_EQ(run(15, {huge}, &log), QList<QByteArray>{B({6, 10, 0})});
    EXPECT_EQ(log.size(), 1);
}

// A location record as the worked example has it: location 3, default level 2, mask and texts.
AreaStruct ExampleLocation()
{
    AreaStruct a{};
    InitLocationRecord(a);
    a.ID = 3;
    std::strcpy(a.Name, "Main Bar");
    a.DefaultPriceLevel = 2;
    a.PriceLevels[0] = 1;
    a.PriceLevels[1] = 2;
    a.DataInputMode = 2;
    a.MemberLookup = 1;
    a.MasterTerminal = 4;
    a.IdleDelay = 30;
    a.ScrollRate = 5;
    a.Scrollable = 1;
    a.DisplayMode = 2;
    std::strcpy(a.IdleText, "Welcome");
    std::strcpy(a.ReceiptHeader, "Main Bar\rThanks");
    std::strcpy(a.ReceiptTrailer, "Bye");
    a.Byte2720 = 1;
    a.CashWarning = 50000;
    return a;
}

TLocationSettingsInput ExampleInput(int type, quint32 version)
{
    TLocationSettingsInput in;
    in.Location = ExampleLocation();
    in.Terminal = 12;
    in.TerminalType = type;
    in.Version = version;
    in.PriceLevels = LocationPriceLevels(&in.Location);
    SystemSettingsStruct s{};
    s.TableCoversPLU = 19788;
    s.CardNumberPLU = 19500;
    s.CardExpiryPLU = 19501;
    s.CardAuthPLU = 19502;
    s.TipPLU = 19503;
    in.Options = TSiteOptions::FileMode(s);
    return in;
}

// The records of the worked example, written out from the layouts.
QList<QByteArray> ExampleRecords()
{
    const QByteArray mask = QByteArray("-XXXXXXXX-------------------").leftJustified(40, '-');
    QList<QByteArray> r;
    r << B({'p', 13, 0}) << B({'p', 44}) + U16(19788) + U16(0) << B({'p', 18, 2}) << B({'p', 17, 1})
      << B({'p', 32}) + U16(4) + U16(0) + U16(0) << B({'p', 19}) + mask << B({'p', 3, 30, 5, 1, 0}) << B({'p', 5, 2})
      << B({'p', 2}) + QByteArray("Welcome").leftJustified(32) << B({'p', 110, 1}) << B({'p', 96, 0})
      << B({'p', 101}) + U16(19500) + U16(19501) + U16(19502) + U16(0) + U16(20) << B({'L', 2}) << B({'p', 91, 3})
      << B({'p', 28, 0}) << B({'p', 45, 0}) << B({'k'}) + QByteArray(32, '\0') + B({5, 0, 0, 0, 0}) << B({'p', 70, 0})
      << B({'p', 39}) << B({'p', 64, 0}) << B({'p', 40}) << B({'p', 18, 2}) << B({'p', 31, 2}) << B({'p', 15, 0})
      << B({'p', 12, 0}) << B({'p', 0}) + "Main Bar\r\nThanks" << B({'p', 1}) + "Bye" << B({'p', 202}) << B({'p', 26, 0})
      << B({'p', 59}) + U16(50000) + U16(0) << B({'p', 61, 0}) << B({'p', 97, 0}) << B({'p', 107, 255})
      << B({'p', 105, 0}) << "R";
    return r;
}

TEST(LocationSettings, WorkedExampleByteForByte)
{
    TRecordingPath path;
    TRecordSender out(path, 12, KDMStruct{}, 0, 1);
    const TLocationSettingsResult r = SendLocationSettings(out, ExampleInput(1, 601));
    EXPECT_TRUE(r.Ok);
    EXPECT_TRUE(r.LevelSent);
    EXPECT_EQ(r.Log, QStringList{"Sending Default PLV 2 AreaID 3 Terminal 12"});
    const QList<test::SentRecord> sent = path.Records();
    EXPECT_EQ(path.Bytes(), ExampleRecords());
    for (int i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].Type, 5);
        EXPECT_EQ(sent[i].Count, i + 1 < sent.size() ? i + 1 : 0);
        EXPECT_EQ(sent[i].Flag, 1);
    }
}

QString Names(const QList<QByteArray>& records)
{
    QStringList names;
    for (const QByteArray& r : records) {
        if (r[0] == 'p')
            names << QStringLiteral("p%1").arg(quint8(r[1]));
        else if (r[0] == 5 || r[0] == 6)
            names << QStringLiteral("s%1").arg(quint8(r[1]));
        else
            names << QString(QChar(r[0]));
    }
    return names.join(' ');
}

TEST(LocationSettings, OrderByTypeAndVersion)
{
    const QString tail = "p18 p31 p15 p12 p0 p1 p202 p26";
    struct Case {
        int type;
        quint32 version;
        QString names;
    } cases[] = {
        {1, 601, "p13 p44 p18 p17 p32 p19 p3 p5 p2 p110 p96 p101 L p91 p28 p45 k p70 p39 p64 p40 " + tail + " p59 p61 p97 p107 p105 R"},
        {2, 601, "p18 p17 p32 p19 p3 p5 p2 p110 p96 p101 L p91 p28 p45 k p70 p39 p64 p40 " + tail + " p59 p61 p97 p107 p105 R"},
        {9, 601, "s11 s11 s0 p44 s10 s0 p18 p17 p32 p19 p3 p5 p2 p110 p96 p101 L p91 p28 p45 k p70 p39 p64 p40 " + tail + " p59 p61 p97 p107 p105 R"},
        {11, 452, "p18 p17 p32 p19 p3 p5 p2 R"},
        {13, 451, "p18 p17 p19 p3 p5 p2 p110 p101 L p91 p28 p45 " + tail + " p97 p107 p105 R"},
        {15, 499, "p13 p44 s10 p18 p17 p32 p19 p3 p5 p2 p110 p101 L p91 p28 p45 " + tail + " p97 p107 p105 R"},
        {16, 500, "p13 p44 p18 p17 p32 p19 p3 p5 p2 p110 R"},
        {1, 518, "p13 p44 p18 p17 p32 p19 p3 p5 p2 p110 p101 L p91 p28 p45 p70 p39 p64 p40 " + tail + " p61 p97 p107 p105 R"},
        {1, 519, "p13 p44 p18 p17 p32 p19 p3 p5 p2 p110 p101 L p91 p28 p45 p70 p39 p64 p40 " + tail + " p59 p61 p97 p107 p105 R"},
        {1, 585, "p13 p44 p18 p17 p32 p19 p3 p5 p2 p110 p101 L p91 p28 p45 p70 p39 p64 p40 " + tail + " p59 p61 p97 p107 p105 R"},
        {1, 586, "p13 p44 p18 p17 p32 p19 p3 p5 p2 p110 p96 p101 L p91 p28 p45 k p70 p39 p64 p40 " + tail + " p59 p61 p97 p107 p105 R"},
    };
    for (const Case& c : cases) {
        TRecordingPath path;
        TRecordSender out(path, 12, KDMStruct{});
        TLocationSettingsInput in = ExampleInput(c.type, c.version);
        in.Facts.DoorDelay = 700;
        EXPECT_TRUE(SendLocationSettings(out, in).Ok);
        EXPECT_EQ(Names(path.Bytes()), c.names) << c.type << " " << c.version;
        if (c.type == 11) {
            EXPECT_EQ(path.Bytes()[0], B({'p', 18, 2}));
            EXPECT_EQ(path.Bytes()[1], B({'p', 17, 3}));
            EXPECT_EQ(path.Bytes()[2].mid(2, 2), U16(700));
        }
    }
    // The old card layout: expiry first, a tip PLU only with tips, 20.
    TRecordingPath path;
    TRecordSender out(path, 12, KDMStruct{});
    TLocationSettingsInput in = ExampleInput(1, 585);
    in.Location.TipMode = 1;
    SendLocationSettings(out, in);
    EXPECT_TRUE(path.Bytes().contains(B({'p', 101}) + U16(19501) + U16(19500) + U16(19502) + U16(19503) + U16(20)));
}

TEST(LocationSettings, RefusalTrailerPort10AndDrinkingAge)
{
    {
        TRecordingPath path;
        path.RefuseAt = 6; // 'p' 19
        TRecordSender out(path, 12, KDMStruct{});
        EXPECT_FALSE(SendLocationSettings(out, ExampleInput(1, 601)).Ok);
        EXPECT_EQ(path.Bytes(), ExampleRecords().mid(0, 5));
    }
    {
        TRecordingPath path;
        TRecordSender out(path, 12, KDMStruct{});
        TLocationSettingsInput in = ExampleInput(1, 601);
        QByteArray trailer(300, 't');
        std::memcpy(in.Location.ReceiptTrailer, trailer.constData(), 300);
        in.Location.ReceiptTrailer[300] = 0;
        in.Facts.Port10 = true;
        in.Options.Settings.DrinkingAge = 187;
        in.Location.DrinkMode = 0;
        in.Location.Byte2732 = 1;
        in.Location.Byte2733 = 2;
        in.Location.Word2734 = 5;
        SendLocationSettings(out, in);
        const QList<QByteArray> got = path.Bytes();
        EXPECT_EQ(got[0], B({'p', 13, 105}));
        const QByteArray prefix("\x7E\x4B\x1B\x7E\x32\x0D\x0A", 7);
        QByteArray p1, p202;
        for (const QByteArray& r : got) {
            if (r.startsWith(B({'p', 1})))
                p1 = r;
            if (r.startsWith(B({'p', 202})))
                p202 = r;
        }
        EXPECT_EQ(p1, B({'p', 1}) + prefix + QByteArray(247, 't'));
        EXPECT_EQ(p202, B({'p', 202}) + QByteArray(53, 't'));
        EXPECT_TRUE(got.contains(B({'p', 70, 1})));
        EXPECT_TRUE(got.contains(B({'p', 12, 1})));
        EXPECT_TRUE(got.contains(B({'p', 97, 1})));
        EXPECT_TRUE(got.contains(B({'p', 107, 255})));
        EXPECT_TRUE(got.contains(B({'p', 105, 187})));
    }
    {
        TRecordingPath path;
        TRecordSender out(path, 12, KDMStruct{});
        TLocationSettingsInput in = ExampleInput(1, 601);
        std::memset(in.Location.ReceiptTrailer, 'u', 300);
        in.Location.ReceiptTrailer[300] = 0;
        SendLocationSettings(out, in);
        EXPECT_TRUE(path.Bytes().contains(B({'p', 1}) + QByteArray(254, 'u')));
        EXPECT_TRUE(path.Bytes().contains(B({'p', 202}) + QByteArray(46, 'u')));
    }
    for (auto [mode, amount, want] : {std::tuple{2, 5, 105}, {1, 5, 5}, {0, 5, 0}, {2, 0, 0}})
        EXPECT_EQ(RoundingByte(quint16(amount), qint8(mode)), want);
}

TEST(LocationSettings, DatabaseModeRecords)
{
    TRecordingPath path;
    TRecordSender out(path, 12, KDMStruct{});
    TLocationSettingsInput in = ExampleInput(1, 601);
    in.Options = TSiteOptions::DatabaseMode(in.Options.Settings, std::nullopt);
    in.Location.Byte2721 = 1;
    in.Location.SeatID = 4;
    in.Location.Words2736[0] = 19499;
    in.Location.Words2736[1] = 1234;
    in.Location.Word2712 = 1;
    in.Location.Reserved965[0] = 1;
    in.Location.ID = 300;
    EXPECT_TRUE(SendLocationSettings(out, in).Ok);
    const QList<QByteArray> got = path.Bytes();
    EXPECT_EQ(got[1], B({'p', 44}) + U16(19788) + U16(19799) + U16(52267) + U16(1234));
    EXPECT_EQ(got[2], B({'p', 58, 1}));
    EXPECT_TRUE(got.contains(B({'L', 2, 1})));
    EXPECT_TRUE(got.contains(B({'p', 91, 0})));
    EXPECT_FALSE(Names(got).contains("p64"));
}

} // namespace

namespace {

TEST(KeyCodeToIndex, RangesAndTheList)
{
    const PriceLevelList list{3, 2, 7, 9};
    struct Case {
        qint32 code, index;
    } cases[] = {{405, 5}, {499, 49}, {510, 30}, {-1, -1}, {448, 48}, {498, 48}, {421, 21}, {501, 21},
                 {7, 2},   {8, 1},    {450, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(KeyCodeToIndex(c.code, list), c.index) << c.code;
}

TEST(SeatConfig, FileModeItemsFromTheLocalStore)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seats"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* sql :
             {"create table tblSeat (ID integer primary key, Description varchar(40))",
              "create table tblSeatConfigItems (ID integer primary key, Description varchar(40))",
              "create table tblSeatConfig (ID integer primary key, SeatConfigID integer, SeatConfigItemID integer, "
              "Enabled integer, SLength integer)",
              "create table tblSeatConfigRanges (ID integer primary key, SeatConfigID integer, Start varchar(40), "
              "Finish varchar(40))",
              "insert into tblSeat values (4, 'Stand')",
              "insert into tblSeatConfigItems values (1, 'Section'), (2, 'Row'), (3, 'Seat')",
              "insert into tblSeatConfig values (10, 4, 2, 1, 0), (11, 4, 3, 0, 0), (12, 4, 1, 1, 0), (13, 5, 1, 1, 0)",
              "insert into tblSeatConfigRanges values (1, 10, 'A', 'M'), (2, 10, 'N', 'Z'), (3, 12, '', ''), "
              "(4, 11, '1', '99')"})
            ASSERT_TRUE(q.exec(QLatin1String(sql))) << sql;
        QStringList log;
        const std::vector<TSeatItem> items = ReadFileSeatItems(QStringLiteral("seats"), 4, log);
        ASSERT_EQ(items.size(), 2u) << "the disabled seat item is not read";
        TRecordingPath path;
        TRecordSender out(path, 7, KDMStruct{});
        qint32 counter = 0;
        EXPECT_TRUE(SendSeatConfigItems(out, counter, 15, items, log));
        const QByteArray row = B({6, 10, 2}) + QByteArray("Row").leftJustified(16, '\0') +
                               B({1, 'A', 0, 'M', 0, 'N', 0, 'Z', 0});
        EXPECT_EQ(path.Bytes(), (QList<QByteArray>{B({6, 10, 0}), row})) << "an item with empty ranges sends nothing";
        EXPECT_TRUE(log.isEmpty());
        EXPECT_TRUE(ReadFileSeatItems(QStringLiteral("seats"), 9, log).empty());
        q.exec(QStringLiteral("drop table tblSeatConfigRanges"));
        ReadFileSeatItems(QStringLiteral("seats"), 4, log);
        EXPECT_FALSE(log.isEmpty()) << "a store error is logged";
    }
    QSqlDatabase::removeDatabase(QStringLiteral("seats"));
}

} // namespace
