// The keypad records of single keys and of the keys the server adds, from a recording path.

#include "core/numbers.h"
#include "core/record_defaults.h"
#include "downloads/keypad_download.h"
#include "downloads/product_download.h"
#include "downloads/send_path.h"
#include "recording_path.h"

#include <cstring>
#include <map>
#include <gtest/gtest.h>

using namespace bv;
using bv::test::B;
using bv::test::U16;

namespace {

struct TKeyRecord {
    int Type = -1;
    int Value = -1;
};

struct TSent {
    QList<QByteArray> Records;
    std::map<int, TKeyRecord> Keys;  // position: last 'K' record
    std::map<int, QByteArray> Texts; // position: 'M' bytes
    QStringList Log;
    TKeypadResult Result = TKeypadResult::Failed;
};

std::shared_ptr<KeypadStruct> ClassOneKeypad()
{
    auto pad = std::make_shared<KeypadStruct>();
    InitNewKeypadRecord(*pad, nullptr);
    ClearKeypadKeys(*pad);
    pad->ID = 1;
    pad->Kind = 1;
    return pad;
}

KeypadKeyStruct& Key(KeypadStruct& pad, int p, int type, int value, const char* caption = "Key")
{
    KeypadKeyStruct& k = pad.Keys[p];
    k.Type = qint16(type);
    k.Data2 = quint16(value);
    std::strcpy(k.Prompt, caption);
    return k;
}

TKeypadInput Input(std::shared_ptr<KeypadStruct> pad, int version = 586, int type = 1)
{
    TKeypadInput in;
    in.Record.Number = 5;
    in.Record.Type = quint8(type);
    in.Record.Version = quint16(version);
    InitLocationRecord(in.Location);
    in.Location.ID = 1;
    in.Location.MemberLookup = 1;
    in.Location.MasterTerminal = 0;
    in.Levels = {4, 1, 2, 3, 4};
    in.Keypad = std::move(pad);
    in.Lookups = std::make_shared<TKeypadLookups>();
    return in;
}

TSent RunKeypad(const TKeypadInput& in, int refuseAt = 0)
{
    test::TRecordingPath path;
    path.RefuseAt = refuseAt;
    TRecordSender out(path, 5, KDMStruct{}, 0, 1);
    TSent sent;
    sent.Result = SendKeypadUpdate(out, in, sent.Log);
    sent.Records = path.Bytes();
    for (const QByteArray& r : sent.Records) {
        if (r.startsWith('K'))
            for (qsizetype i = 1; i + 4 <= r.size(); i += 4)
                sent.Keys[quint8(r[i])] = {quint8(r[i + 1]), quint8(r[i + 2]) | (quint8(r[i + 3]) << 8)};
        if (r.startsWith('M'))
            for (qsizetype i = 1; i + 17 <= r.size(); i += 17)
                sent.Texts[quint8(r[i])] = r.mid(i + 1, 16);
    }
    return sent;
}

QByteArray Text16(const char* text)
{
    return QByteArray(text).leftJustified(16, ' ');
}

} // namespace

// Designer key types as the till gets them, one key at position 0 (class 1, the first free
// reserved position 243 at version 586).
TEST(KeypadKeys, ConversionTable)
{
    struct Case {
        const char* name;
        int version;
        std::function<void(KeypadStruct&, TKeypadInput&)> make;
        std::map<int, TKeyRecord> keys;
        std::map<int, QByteArray> texts;
    };
    const std::vector<Case> cases = {
        {"price level 2497, default 3", 586,
         [](KeypadStruct& p, TKeypadInput& in) {
             Key(p, 0, 18, 2497);
             in.Location.DefaultPriceLevel = 3;
         },
         {{0, {18, 203}}}, {}},
        {"currency below 568", 567,
         [](KeypadStruct& p, TKeypadInput& in) {
             Key(p, 0, 30, 2);
             std::const_pointer_cast<TKeypadLookups>(in.Lookups)->ExchangeRates[2] = 1.5;
         },
         {{0, {30, 200}}}, {}},
        {"currency from 568", 568,
         [](KeypadStruct& p, TKeypadInput& in) {
             Key(p, 0, 30, 2);
             std::const_pointer_cast<TKeypadLookups>(in.Lookups)->ExchangeRates[2] = 1.5;
         },
         {{0, {30, EncodeScaledValue(1.5)}}}, {}},
        {"currency without rate", 568, [](KeypadStruct& p, TKeypadInput&) { Key(p, 0, 30, 2); }, {{0, {30, 100}}}, {}},
        {"fast clerk 2 at 521", 521, [](KeypadStruct& p, TKeypadInput&) { Key(p, 0, 67, 2); }, {{0, {72, 0}}}, {}},
        {"fast clerk 2 at 520", 520, [](KeypadStruct& p, TKeypadInput&) { Key(p, 0, 67, 2); }, {{0, {67, 0}}}, {}},
        {"fast product with a menu", 586,
         [](KeypadStruct& p, TKeypadInput&) {
             KeypadKeyStruct& k = Key(p, 0, 1, 12, "Snacks");
             k.Data = 131072;
             k.Amount = 7;
         },
         {{0, {64, 243}}, {243, {1, 12}}, {244, {74, 7}}},
         {{0, U16(244) + U16(255) + QByteArray(12, '\0')}, {244, QByteArray("Snacks         ~")}}},
        {"multi media of three", 586,
         [](KeypadStruct& p, TKeypadInput& in) {
             KeypadKeyStruct& k = Key(p, 0, 264, 1);
             const quint16 values[8] = {2, 3, 65535, 65535, 65535, 65535, 65535, 65535};
             std::memcpy(k.Prompt, values, sizeof values);
             auto* l = std::const_pointer_cast<TKeypadLookups>(in.Lookups).get();
             l->MediaNames = {{1, "Cash"}, {2, "Card"}, {3, "Voucher"}};
         },
         {{0, {84, 243}}, {243, {4, 1}}, {244, {4, 2}}, {245, {4, 3}}},
         {{0, U16(244) + U16(245) + QByteArray(12, '\xFF')},
          {243, Text16("Cash")},
          {244, Text16("Card")},
          {245, Text16("Voucher")}}},
        {"password at 446", 446,
         [](KeypadStruct& p, TKeypadInput&) {
             KeypadKeyStruct& k = Key(p, 0, 249, 9, "Report");
             k.PasswordFlag = 1;
             std::strcpy(k.Password, "1234");
         },
         {{0, {71, 9}}}, {{0, Text16("Report")}}},
        {"password at 447", 447,
         [](KeypadStruct& p, TKeypadInput&) {
             KeypadKeyStruct& k = Key(p, 0, 249, 9, "Report");
             k.PasswordFlag = 1;
             std::strcpy(k.Password, "1234");
         },
         // Below 586 four price keys come first: the first free reserved position is 246.
         {{0, {75, 246}}, {246, {71, 9}}}, {{0, Text16("1234")}, {246, Text16("Report")}}},
        {"modifier 0x0203", 586, [](KeypadStruct& p, TKeypadInput&) { Key(p, 0, 62, 0x0203); },
         {{0, {62, 0x0203 + 128}}}, {{0, Text16("Unknown")}}},
        {"discount amount 1250", 586,
         [](KeypadStruct& p, TKeypadInput&) { Key(p, 0, 36, 4, "Staff").Amount = 1250; },
         {{0, {26, 243}}, {243, {36, 4}}}, {{0, Text16("12.50")}, {243, Text16("Staff")}}},
        {"263 in file mode", 586, [](KeypadStruct& p, TKeypadInput&) { Key(p, 0, 263, 5); }, {{0, {0, 5}}}, {}},
        {"keypad change key", 586, [](KeypadStruct& p, TKeypadInput&) { Key(p, 0, 261, 4); },
         {{0, {13, 0xFD04 & 0xFFFF}}}, {{0, Text16("Keypad Change")}}},
        {"credit item with spare 5", 586, [](KeypadStruct& p, TKeypadInput&) { Key(p, 0, 51, 0, "Refund").Data = 5; },
         {{0, {51, 0}}}, {{0, Text16("_Refund")}}},
    };
    for (const Case& c : cases) {
        auto pad = ClassOneKeypad();
        TKeypadInput in = Input(pad, c.version);
        in.Lookups = std::make_shared<TKeypadLookups>();
        c.make(*pad, in);
        const TSent sent = RunKeypad(in);
        ASSERT_EQ(sent.Result, TKeypadResult::Sent) << c.name;
        for (const auto& [p, want] : c.keys) {
            ASSERT_TRUE(sent.Keys.count(p)) << c.name << " position " << p;
            EXPECT_EQ(sent.Keys.at(p).Type, want.Type) << c.name << " position " << p;
            EXPECT_EQ(sent.Keys.at(p).Value, want.Value) << c.name << " position " << p;
        }
        for (const auto& [p, want] : c.texts) {
            ASSERT_TRUE(sent.Texts.count(p)) << c.name << " position " << p;
            EXPECT_EQ(sent.Texts.at(p), want) << c.name << " position " << p;
        }
    }
}

// Price keys, credit item and no sale by version, 'p' 80 below 580, 'v' from 580.
TEST(KeypadKeys, AddedKeysByVersionAndMemberLookup)
{
    {
        const TSent sent = RunKeypad(Input(ClassOneKeypad(), 585));
        for (int p = 240; p <= 243; ++p)
            EXPECT_EQ(sent.Keys.at(p).Type, 18) << p;
        EXPECT_EQ(sent.Keys.at(243).Value, 104);
        EXPECT_EQ(sent.Keys.at(244).Type, 51);
        EXPECT_EQ(sent.Keys.at(245).Type, 6);
        EXPECT_EQ(sent.Keys.at(245).Value, 99);
        EXPECT_FALSE(sent.Records.contains(B({'p', 80, 1})));
        EXPECT_TRUE(std::any_of(sent.Records.begin(), sent.Records.end(),
                                [](const QByteArray& r) { return r.startsWith('v') && r.size() == 256; }));
    }
    {
        TKeypadInput in = Input(ClassOneKeypad(), 579);
        in.Keypad->Byte27 = 1;
        const TSent sent = RunKeypad(in);
        EXPECT_TRUE(sent.Records.contains(B({'p', 80, 1})));
        EXPECT_FALSE(std::any_of(sent.Records.begin(), sent.Records.end(),
                                 [](const QByteArray& r) { return r.startsWith('v'); }));
    }
    {
        // Member lookup 2: the member-price key has its own entry after the price key.
        TKeypadInput in = Input(ClassOneKeypad(), 586);
        in.Location.MemberLookup = 2;
        in.Location.MemberPriceLevels[0] = 3;
        const TSent sent = RunKeypad(in);
        EXPECT_EQ(sent.Keys.at(240).Value, 101);
        EXPECT_EQ(sent.Keys.at(241).Type, 18);
        EXPECT_EQ(sent.Keys.at(241).Value, 103);
        EXPECT_EQ(sent.Texts.at(241), Text16("Price Level 3"));
        EXPECT_TRUE(sent.Records.contains(B({'p', 30, 241})));
        EXPECT_EQ(sent.Keys.at(242).Type, 51);
        EXPECT_EQ(sent.Keys.at(243).Type, 6);
    }
}

// No keypad: 'p' 15 0 and the class's layout; type 25 without one and a keypad of another
// class get nothing and clear the kind.
TEST(KeypadKeys, MissingAndMismatchedKeypads)
{
    TKeypadInput none = Input(nullptr);
    TSent sent = RunKeypad(none);
    ASSERT_EQ(sent.Result, TKeypadResult::Sent);
    EXPECT_EQ(sent.Records.first(), B({'p', 15, 0}));
    EXPECT_EQ(sent.Records.last(), "R");

    TKeypadInput type25 = Input(nullptr, 586, 25);
    sent = RunKeypad(type25);
    EXPECT_EQ(sent.Result, TKeypadResult::Cleared);
    EXPECT_TRUE(sent.Records.isEmpty());

    auto touch = ClassOneKeypad();
    touch->Kind = 7;
    TKeypadInput mismatch = Input(touch, 586, 5);
    sent = RunKeypad(mismatch);
    EXPECT_EQ(sent.Result, TKeypadResult::Cleared);
    EXPECT_TRUE(sent.Records.isEmpty());
    EXPECT_EQ(sent.Log, QStringList{"No keypad update. Invalid keypad type - Terminal#5"});
    mismatch.Kind = 16;
    EXPECT_EQ(RunKeypad(mismatch).Log, QStringList{"No keypad change. Invalid keypad type - Terminal#5"});
}

// When the reserved positions run out the key that needs one more goes without its
// expansion, never over another key; a refused record ends the download.
TEST(KeypadKeys, ReservedPositionsRunOutAndRefusals)
{
    auto pad = ClassOneKeypad();
    for (int p = 0; p < 13; ++p) {
        KeypadKeyStruct& k = Key(*pad, p, 249, 100 + p, "Report");
        k.PasswordFlag = 1;
        std::strcpy(k.Password, "pw");
    }
    const TSent sent = RunKeypad(Input(pad, 586));
    ASSERT_EQ(sent.Result, TKeypadResult::Sent);
    for (int p = 0; p < 12; ++p) {
        EXPECT_EQ(sent.Keys.at(p).Type, 75) << p;
        EXPECT_EQ(sent.Keys.at(243 + p).Value, 100 + p) << p;
    }
    EXPECT_EQ(sent.Keys.at(12).Type, 71);
    EXPECT_EQ(sent.Keys.at(12).Value, 112);
    EXPECT_TRUE(sent.Log.contains("Warning: Number of virtual keys exceeded!"));
    EXPECT_FALSE(sent.Log.join('\n').contains("pw"));

    for (int at : {1, 6, 9}) {
        const TSent refused = RunKeypad(Input(ClassOneKeypad(), 586), at);
        EXPECT_EQ(refused.Result, TKeypadResult::Failed) << at;
        EXPECT_FALSE(refused.Records.contains("R")) << at;
    }
}

// Class 21 walks its own order and keeps its 101 reserved positions; class 10 sends keys
// 0 to 10 and adds none.
TEST(KeypadKeys, ClassOrders)
{
    const std::vector<int> order = KeyOrder(21);
    ASSERT_EQ(order.size(), 154u);
    EXPECT_EQ(order[0], 0x50);
    EXPECT_EQ(order[41], 0x7E);
    EXPECT_EQ(order[42], 0x23);
    EXPECT_EQ(order[49], 0);
    EXPECT_EQ(order[76], 27);
    EXPECT_EQ(order[77], 0x50 + 128);
    EXPECT_EQ(ReservedPositions(21).size(), 101u);
    EXPECT_EQ(ReservedPositions(21).back(), 247);

    auto pad = ClassOneKeypad();
    pad->Kind = 10;
    const TSent sent = RunKeypad(Input(pad, 586, 10));
    ASSERT_EQ(sent.Result, TKeypadResult::Sent);
    EXPECT_EQ(sent.Keys.size(), 11u);
    EXPECT_EQ(sent.Keys.rbegin()->first, 10);
}

// Keys of the tills sharing the master: file mode a '$' per till with pairs, no pass after one
// that sent; database mode every till of every pass in one '$', also with no pair.
TEST(KeypadKeys, SharedKeysPerTillInFileModeInOneMessageInDatabaseMode)
{
    auto here = ClassOneKeypad();
    Key(*here, 10, 4, 3, "Cash");
    auto other = [](int position, int value) {
        auto pad = ClassOneKeypad();
        Key(*pad, position, 4, value, "Media");
        return std::shared_ptr<const KeypadStruct>(pad);
    };
    const std::vector<TSharedTerminal> shared{{6, 0, other(20, 3)}, {7, 1, other(30, 3)}, {8, 1, other(40, 9)}};
    auto dollars = [](const TSent& s) {
        QList<QByteArray> out;
        for (const QByteArray& r : s.Records)
            if (r.startsWith('$'))
                out << r;
        return out;
    };
    for (bool database : {false, true}) {
        TKeypadInput in = Input(here, 586, 3);
        in.Location.MasterTerminal = 9;
        in.Database = database;
        in.Shared = shared;
        const TSent sent = RunKeypad(in);
        ASSERT_EQ(sent.Result, TKeypadResult::Sent) << database;
        if (!database) {
            EXPECT_EQ(dollars(sent), QList<QByteArray>{B({'$', 20, 10})}) << "the first pass sent: no second";
            continue;
        }
        // Till 8's media 9 is not here: it is added on the first free reserved position.
        const QList<QByteArray> got = dollars(sent);
        ASSERT_EQ(got.size(), 1);
        ASSERT_EQ(got[0].size(), 7);
        EXPECT_EQ(got[0].left(5), B({'$', 20, 10, 30, 10}));
        EXPECT_EQ(quint8(got[0][5]), 40);
        const int added = quint8(got[0][6]);
        EXPECT_EQ(sent.Keys.at(added).Type, 4);
        EXPECT_EQ(sent.Keys.at(added).Value, 9);
    }
    TKeypadInput none = Input(here, 586, 3);
    none.Location.MasterTerminal = 9;
    none.Database = true;
    EXPECT_EQ(dollars(RunKeypad(none)), QList<QByteArray>{"$"});
}

// Key type 263: a multi product key of the given products in database mode, empty otherwise.
TEST(KeypadKeys, CategoryDefaultsKeyIsAMultiProductKeyInDatabaseMode)
{
    auto pad = ClassOneKeypad();
    Key(*pad, 0, 263, 0, "Defaults");
    TKeypadInput in = Input(pad);
    EXPECT_EQ(RunKeypad(in).Keys.at(0).Type, 0) << "file mode: an empty key";
    in.Database = true;
    in.CategoryDefaults = std::array<quint16, 9>{12, 15, 60000, 60000, 60000, 60000, 60000, 60000, 60000};
    auto products = std::make_shared<std::vector<ProdStruct>>();
    for (int plu : {12, 15}) {
        ProdStruct p{};
        p.ID = quint16(plu);
        std::strcpy(p.Name, plu == 12 ? "Lager" : "Stout");
        products->push_back(p);
    }
    in.Tables = std::make_shared<const TProductTables>(products, std::make_shared<const std::vector<CategoryStruct>>());
    const TSent sent = RunKeypad(in);
    EXPECT_EQ(sent.Keys.at(0).Type, 82);
    EXPECT_EQ(sent.Keys.at(0).Value, 12);
    EXPECT_EQ(sent.Texts.at(0), U16(15) + QByteArray(14, '\0')) << "the other products of the key";
}
