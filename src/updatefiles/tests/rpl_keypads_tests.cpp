// Update-file lines for keypad keys, their security levels and the handheld menu keypads.

#include "core/terminal_records.h"
#include "rpl_fixture.h"

using namespace bv;
using namespace bv::test;

namespace {

class RPLKeypads : public RPLTest {
protected:
    // Runs a line; true when it was taken (not reported as a bad line).
    bool Taken(const char* line)
    {
        Line(line);
        const QString log = Logged().join('\n');
        return !log.contains(QStringLiteral("Invalid Line Format: #%1").arg(number));
    }
    const KeypadStruct* Keypad(const char* name) const
    {
        for (quint32 cursor = 0; const char* r = tables.Keypads->GetNextPtr(cursor);) {
            const auto* k = reinterpret_cast<const KeypadStruct*>(r);
            if (k->ID != 0 && std::strcmp(k->Name, name) == 0)
                return k;
        }
        return nullptr;
    }
    static quint16 ListKey(const KeypadKeyStruct& key, int n) // n 2-9
    {
        quint16 v = 0;
        std::memcpy(&v, key.Prompt + 2 * (n - 2), 2);
        return v;
    }
    void UseKeypad(quint16 till, quint16 keypad)
    {
        TillStruct t = Till(till);
        t.KeypadID = keypad;
        std::memset(t.Flags, 0, sizeof t.Flags);
        tables.Terminals->PutRecord(till, &t);
    }
    QByteArray Bytes(const char* name) const
    {
        const KeypadStruct* k = Keypad(name);
        return k ? QByteArray(reinterpret_cast<const char*>(k), sizeof(KeypadStruct)) : QByteArray();
    }
};

TEST_F(RPLKeypads, TouchPositionsGiveTheirKeyNumbers)
{
    struct Case {
        const char* Line;
        int Key; // -1: rejected
    };
    const Case cases[] = {
        {"aW\"Touch\",R0C6L1,1,\"P\",\"L\",1", 257},
        {"aW\"Touch\",R8C2L1,1,\"P\",\"L\",1", 227},
        {"aW\"Touch\",R2C3L2,1,\"P\",\"L\",1", 40},
        {"aW\"Touch\",R0C6L0,1,\"P\",\"L\",1", -1}, // row 0 needs a level
        {"aW\"Touch\",R8C2L2,1,\"P\",\"L\",1", -1}, // rows 7-10 have levels 0 and 1
        {"aW\"Touch\",R1C1L1,1,\"P\",\"L\",1", -1}, // below key 0
        {"aW\"Touch\",R11C1L1,1,\"P\",\"L\",1", -1},
        {"aW\"Touch\",R2L1C3,1,\"P\",\"L\",1", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Taken(c.Line), c.Key >= 0) << c.Line;
        if (c.Key >= 0) {
            EXPECT_EQ(Keypad("Touch")->Keys[c.Key].Type, 1) << c.Line;
        }
    }
    EXPECT_EQ(Keypad("Touch")->Kind, 7);
}

TEST_F(RPLKeypads, AKeyLineStoresTheKeyAsLaidOut)
{
    ASSERT_TRUE(Taken("aK\"Main\",12,7,\"Beer\",\"Lager\",501,\"1234\",-3"));
    const KeypadStruct* main = Keypad("Main");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->ID, 1);
    EXPECT_EQ(main->Kind, 1);
    EXPECT_EQ(main->NextKey, 255);
    KeypadKeyStruct expected{};
    ClearKeypadKey(expected);
    expected.Type = 7;
    std::strcpy(expected.Prompt, "Beer");
    std::strcpy(expected.Label, "Lager");
    expected.Data2 = 501;
    std::strcpy(expected.Password, "1234");
    expected.PasswordFlag = 1;
    const qint16 amount = -3;
    std::memcpy(&expected.Amount, &amount, 2);
    EXPECT_EQ(std::memcmp(&main->Keys[12], &expected, sizeof expected), 0);
    KeypadKeyStruct cleared{};
    ClearKeypadKey(cleared);
    EXPECT_EQ(std::memcmp(&main->Keys[11], &cleared, sizeof cleared), 0);

    // The password "0" leaves the flag off.
    ASSERT_TRUE(Taken("eK\"Main\",12,7,\"Beer\",\"Lager\",501,\"0\",-3"));
    EXPECT_EQ(Keypad("Main")->Keys[12].PasswordFlag, 0);
}

TEST_F(RPLKeypads, TablePositionsAndTheirLimits)
{
    // The layout's own map: row 1 column 1 level 1 is key 3, level 2 key 123.
    EXPECT_TRUE(Taken("aK\"Main\",R1C1L1,7,\"P\",\"L\",1"));
    EXPECT_TRUE(Taken("aK\"Main\",R1C1L2,6,\"P\",\"L\",1"));
    EXPECT_EQ(Keypad("Main")->Keys[3].Type, 7);
    EXPECT_EQ(Keypad("Main")->Keys[123].Type, 6);
    EXPECT_TRUE(Taken("aK\"Main\",5,7,\"P\",\"L\",1"));
    state.KeyTables.Kadrimel.assign(48 * 12, 0);
    for (int r = 1; r <= 11; ++r)
        for (int c = 0; c <= 11; ++c)
            for (int l = 0; l <= 3; ++l)
                state.KeyTables.Kadrimel[std::size_t(48 * r + 4 * c + l)] = (r * 12 + c) % 100 + 100 * (l % 2);
    struct Case {
        const char* Line;
        int Key; // -1: rejected
    };
    const Case cases[] = {
        {"aK\"Main\",R1C1L1,8,\"P\",\"L\",1", 113},
        {"aK\"Main\",R2C4L3,8,\"P\",\"L\",1", 128},
        {"aK\"Main\",R3C1L3,8,\"P\",\"L\",1", -1},
        {"aK\"Main\",R2C5L3,8,\"P\",\"L\",1", -1},
        {"aK\"Main\",R1C12L0,8,\"P\",\"L\",1", -1},
        {"aK\"Main\",R0C1L1,8,\"P\",\"L\",1", -1}, // row 0 is the touch keypad's
        {"aK\"Main\",R1C1,8,\"P\",\"L\",1", -1},
        {"aK\"Main\",301,8,\"P\",\"L\",1", -1},
        {"aK\"Main\",-4,8,\"P\",\"L\",1", -1},
        {"aK\"Main\",1000000000000000000000000,8,\"P\",\"L\",1", -1},
        {"aK\"Main\",,8,\"P\",\"L\",1", -1}, // neither a position nor a key
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Taken(c.Line), c.Key >= 0) << c.Line;
        if (c.Key >= 0) {
            EXPECT_EQ(Keypad("Main")->Keys[c.Key].Type, 8) << c.Line;
        }
    }
}

TEST_F(RPLKeypads, EachTableKindHasItsOwnGrid)
{
    // Each table holds the index the position gives, so the stored key shows which table and stride were used.
    auto fill = [](std::vector<qint32>& table, int size, int offset) {
        table.resize(std::size_t(size));
        for (int i = 0; i < size; ++i)
            table[std::size_t(i)] = (i + offset) % 262;
    };
    fill(state.KeyTables.Sanyo645, 54 * 11, 0);
    fill(state.KeyTables.Sanyo445, 57 * 11, 1);
    fill(state.KeyTables.Concession, 48 * 12, 2);
    fill(state.KeyTables.Loyalty, 48 * 12, 3);
    struct Case {
        const char* Line;
        const char* Keypad;
        int Key; // -1: rejected
        quint8 Kind;
    };
    const Case cases[] = {
        {"aD\"Old\",R1C17L2,9,\"P\",\"L\",1", "Old", 54 + 51 + 2, 3},
        {"aD\"Old\",R1C18L0,9,\"P\",\"L\",1", "Old", -1, 3},
        {"aD\"Old\",R1C1L3,9,\"P\",\"L\",1", "Old", -1, 3},
        {"aE\"Older\",R2C18L1,9,\"P\",\"L\",1", "Older", (114 + 54 + 1 + 1) % 262, 5},
        {"aE\"Older\",R11C1L1,9,\"P\",\"L\",1", "Older", -1, 5},
        {"aKC\"Stand\",R1C7L2,9,\"P\",\"L\",1", "Stand", 48 + 28 + 2 + 2, 21},
        {"aKC\"Stand\",R1C8L0,9,\"P\",\"L\",1", "Stand", -1, 21},
        {"aKL\"Node\",R1C1L1,9,\"P\",\"L\",1", "Node", 48 + 4 + 1 + 3, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Taken(c.Line), c.Key >= 0) << c.Line;
        const KeypadStruct* k = Keypad(c.Keypad);
        ASSERT_TRUE(k) << c.Line; // made before the position is read
        EXPECT_EQ(k->Kind, c.Kind) << c.Line;
        if (c.Key >= 0) {
            EXPECT_EQ(k->Keys[c.Key].Type, 9) << c.Line;
        }
    }
}

TEST_F(RPLKeypads, NextKeyKindsAndTerminalFlags)
{
    ASSERT_TRUE(Taken("aK\"Main\",3,7,\"P\",\"L\",1"));
    const quint16 id = Keypad("Main")->ID;
    UseKeypad(1, id);
    ASSERT_TRUE(Taken("aK\"Main\",R0C0L0,12"));
    EXPECT_EQ(Keypad("Main")->NextKey, 12);
    EXPECT_EQ(Till(1).Flags[kFlagKeypad], 1);
    EXPECT_EQ(Till(2).Flags[kFlagKeypad], 0);
    ASSERT_TRUE(Taken("aK\"Main\",R0C0L0"));
    EXPECT_EQ(Keypad("Main")->NextKey, 255);

    // Storing the same key again flags nobody.
    UseKeypad(1, id);
    ASSERT_TRUE(Taken("aK\"Main\",3,7,\"P\",\"L\",1"));
    EXPECT_EQ(Till(1).Flags[kFlagKeypad], 0);

    // A D line takes the keypad over as its kind; a WC line keeps the kind.
    ASSERT_TRUE(Taken("aD\"Main\",4,7,\"P\",\"L\",1"));
    EXPECT_EQ(Keypad("Main")->Kind, 3);
    ASSERT_TRUE(Taken("aWO\"Main\",4,6"));
    ASSERT_TRUE(Taken("aWC\"Main\",4,12,1,9,2"));
    const KeypadStruct* main = Keypad("Main");
    EXPECT_EQ(main->Kind, 7); // WO set it
    EXPECT_EQ(main->Keys[4].FontSize, 12);
    EXPECT_EQ(main->Keys[4].Bold, 1);
    EXPECT_EQ(main->Keys[4].Colour, 9);
    EXPECT_EQ(main->Keys[4].Size, 2);
    EXPECT_EQ(main->Keys[4].Group, 6); // the security level stays beside the colour
    ASSERT_TRUE(Taken("aE\"Main\",4,7,\"P\",\"L\",1"));
    ASSERT_TRUE(Taken("aWC\"Main\",4,10,0,3,0"));
    EXPECT_EQ(Keypad("Main")->Kind, 5);
    EXPECT_TRUE(Taken("dWC\"Main\""));
    EXPECT_EQ(Keypad("Main")->Kind, 5);
}

TEST_F(RPLKeypads, KeyListsByType)
{
    ASSERT_TRUE(Taken("aW\"Touch\",10,1,\"P\",\"L\",1"));
    KeypadStruct* stored = reinterpret_cast<KeypadStruct*>(tables.Keypads->FindRecord(Keypad("Touch")->ID));
    for (int n = 0; n < 8; ++n) {
        const quint16 old = quint16(900 + n);
        std::memcpy(stored->Keys[10].Prompt + 2 * n, &old, 2);
    }
    // Products: the first as data, the second as key 2, the rest keep their values.
    ASSERT_TRUE(Taken("aW\"Touch\",10,82,\"5, 6\",\"Pick\",\"\""));
    const KeypadKeyStruct& key = Keypad("Touch")->Keys[10];
    EXPECT_EQ(key.Data2, 5);
    EXPECT_EQ(ListKey(key, 2), 6);
    for (int n = 3; n <= 9; ++n)
        EXPECT_EQ(ListKey(key, n), 900 + n - 2) << n;
    EXPECT_STREQ(key.Label, "Pick");
    ASSERT_TRUE(Taken("aW\"Touch\",10,82,\"7,x,70000\",\"Pick\",\"\""));
    EXPECT_EQ(ListKey(Keypad("Touch")->Keys[10], 2), 60000);
    EXPECT_EQ(ListKey(Keypad("Touch")->Keys[10], 3), 901);
    ASSERT_TRUE(Taken("aW\"Touch\",10,264,\"70000,x\",\"Pick\",\"\""));
    EXPECT_EQ(Keypad("Touch")->Keys[10].Data2, 7);
    EXPECT_EQ(ListKey(Keypad("Touch")->Keys[10], 2), 65535);

    // Multi keys: an entry with level 0 still takes its row and column, so the next keeps its place.
    ASSERT_TRUE(Taken("aW\"Touch\",11,60,\"2,2,3, 0,5,5, 1,8,2\",\"Multi\",\"\""));
    const KeypadKeyStruct& multi = Keypad("Touch")->Keys[11];
    EXPECT_EQ(multi.Data2, 40);
    EXPECT_EQ(ListKey(multi, 2), 255);
    EXPECT_EQ(ListKey(multi, 3), 227);
    for (int n = 4; n <= 9; ++n)
        EXPECT_EQ(ListKey(multi, n), 255) << n;
    EXPECT_EQ(multi.Type, 60);

    // An unclosed list rejects the line and leaves the key.
    const QByteArray before = Bytes("Touch");
    EXPECT_FALSE(Taken("aW\"Touch\",11,60,\"2,2,3,\"Multi\",\"\"\n"));
    EXPECT_FALSE(Taken("aW\"Touch\",11,60,\"2,2,3"));
    EXPECT_EQ(Bytes("Touch"), before);
}

TEST_F(RPLKeypads, SecurityLevelsAndDeletes)
{
    ASSERT_TRUE(Taken("aK\"Main\",12,7,\"P\",\"L\",1"));
    ASSERT_TRUE(Taken("aW\"Touch\",40,7,\"P\",\"L\",1"));
    const quint16 main = Keypad("Main")->ID, touch = Keypad("Touch")->ID;
    UseKeypad(1, main);
    UseKeypad(2, touch);
    struct Case {
        const char* Line;
        bool Taken;
    };
    const Case cases[] = {
        {"aKO\"Main\",12,128", true},
        {"aWO\"Touch\",R2C3L2,3", true},
        {"aKO\"Main\",R0C0L0,9", true}, // no key, nothing changes
        {"dKO\"Main\",12,1", true},
        {"aKO\"Main\",12,256", true},    // out of range: the level stays
        {"aKO\"\",12,1", false},
        {"aKO\"Main\",302,1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Taken(c.Line), c.Taken) << c.Line;
    EXPECT_EQ(Keypad("Main")->Keys[12].Group, 128);
    EXPECT_EQ(Keypad("Touch")->Keys[40].Group, 3);
    EXPECT_EQ(Keypad("Main")->NextKey, 255);
    EXPECT_EQ(Till(1).Flags[kFlagKeypad], 1);
    EXPECT_EQ(Till(2).Flags[kFlagKeypad], 1);

    UseKeypad(1, main);
    UseKeypad(2, touch);
    EXPECT_TRUE(Taken("dK\"Main\""));
    EXPECT_EQ(Keypad("Main"), nullptr);
    EXPECT_EQ(Till(1).KeypadID, 0);
    EXPECT_EQ(Till(1).Flags[kFlagKeypad], 1);
    EXPECT_EQ(Till(2).KeypadID, touch);
    EXPECT_EQ(Till(2).Flags[kFlagKeypad], 0);
    EXPECT_TRUE(Taken("dK-1"));
    EXPECT_EQ(tables.Keypads->Count(), 0u);
    EXPECT_EQ(Till(2).KeypadID, 0);
    EXPECT_EQ(Till(2).Flags[kFlagKeypad], 1);
    EXPECT_TRUE(Logged().isEmpty());
}

TEST_F(RPLKeypads, BadLinesChangeNothingStored)
{
    ASSERT_TRUE(Taken("aK\"Main\",12,7,\"P\",\"L\",1"));
    const QByteArray before = Bytes("Main");
    const char* lines[] = {
        "aK,12,7,\"P\",\"L\",1",
        "aK\"\",12,7,\"P\",\"L\",1",
        "aK\"Main\"",
        "aK\"Main\",12,7,\"P\",\"L\",x",
        "aK\"Main\",12,7,\"Prompt,with comma\",\"L\",1",
        "aK\"Main\",12,99999999999999999999999,\"P\",\"L\",1",
        "aWC\"Main\",12,x",
    };
    for (const char* line : lines) {
        EXPECT_FALSE(Taken(line)) << line;
        EXPECT_EQ(Bytes("Main"), before) << line;
    }
    EXPECT_EQ(tables.Keypads->Count(), 1u);
}

TEST_F(RPLKeypads, HandheldMenusItemsAndKeys)
{
    ASSERT_TRUE(Taken("aK\"Main\",12,7,\"P\",\"L\",1"));
    ASSERT_TRUE(Taken("aWM\"Hand\",3,\"Drinks\",1,2"));
    const KeypadStruct* hand = Keypad("Hand");
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->ID, 2);
    EXPECT_EQ(hand->Kind, 9);
    KeypadMenuEntry entry{};
    entry.MenuID = 3;
    std::strcpy(entry.Label, "Drinks");
    entry.Sticky = 1;
    entry.Sorted = 2;
    EXPECT_EQ(std::memcmp(&hand->Menu.Menus[2], &entry, sizeof entry), 0);

    UseKeypad(1, 2);
    ASSERT_TRUE(Taken("dWM\"Hand\",3,\"Food\",0,0"));
    EXPECT_STREQ(Keypad("Hand")->Menu.Menus[2].Label, "Food");
    EXPECT_EQ(Till(1).Flags[kFlagKeypad], 1);
    EXPECT_FALSE(Taken("aWM\"Hand\",0,\"None\""));
    EXPECT_FALSE(Taken("aWM\"Hand\",256,\"None\""));
    ASSERT_TRUE(Taken("aWM\"Hand\""));
    EXPECT_EQ(Keypad("Hand")->Menu.Menus[0].MenuID, 1);

    ASSERT_TRUE(Taken("aWD\"Hand\",5,3,20001,1000"));
    KeypadMenuItem item{};
    ClearKeypadKeyEx(item);
    item.ItemNumber = 5;
    item.MenuID = 3;
    item.ItemID = 20001;
    item.LinkID = 1000;
    EXPECT_EQ(std::memcmp(&Keypad("Hand")->Menu.Items[4], &item, sizeof item), 0);
    EXPECT_FALSE(Taken("aWD\"Hand\",1001,3,1,1"));
    EXPECT_FALSE(Taken("aWD\"Hand\",x,3,1,1"));

    // A WP line rebuilds the item's key; what WD stored stays, so an exported menu keypad reads back.
    ASSERT_TRUE(Taken("aWP\"Hand\",5,7,\"Beer\",\"Lager\",501,\"0\",-2"));
    KeypadMenuItem key{};
    key.ItemNumber = 5;
    key.MenuID = 3;
    key.ItemID = 20001;
    key.LinkID = 1000;
    key.Key.Type = 7;
    std::strcpy(key.Key.Prompt, "Beer");
    std::strcpy(key.Key.Label, "Lager");
    key.Key.Data2 = 501;
    key.Key.PasswordFlag = 1; // any password sets it here
    std::strcpy(key.Key.Password, "0");
    key.Key.Amount = -2;
    EXPECT_EQ(std::memcmp(&Keypad("Hand")->Menu.Items[4], &key, sizeof key), 0);

    ASSERT_TRUE(Taken("aWP\"Hand\",6,60,\"17\",\"Multi\",\"\""));
    const KeypadMenuItem& multi = Keypad("Hand")->Menu.Items[5];
    EXPECT_EQ(multi.Key.Data2, 17);
    for (int n = 2; n <= 9; ++n)
        EXPECT_EQ(ListKey(multi.Key, n), 255) << n;
    ASSERT_TRUE(Taken("aWP\"Hand\",7,60,\"1,2,3,4,5,6,7,8,9,1,0\",\"Multi\",\"\""));
    const KeypadMenuItem& levels = Keypad("Hand")->Menu.Items[6];
    EXPECT_EQ(ListKey(levels.Key, 2), 2);
    EXPECT_EQ(ListKey(levels.Key, 3), 255);
    EXPECT_EQ(ListKey(levels.Key, 4), 255); // a missing level is the last one read
    EXPECT_EQ(Keypad("Main")->Kind, 1);

    // WK: a known keypad becomes a menu keypad; dWK removes one.
    UseKeypad(2, 1);
    ASSERT_TRUE(Taken("aWK\"Main\""));
    EXPECT_EQ(Keypad("Main")->Kind, 9);
    EXPECT_EQ(Till(2).Flags[kFlagKeypad], 1);
    ASSERT_TRUE(Taken("dWK\"Hand\""));
    EXPECT_EQ(Keypad("Hand"), nullptr);
    EXPECT_FALSE(Taken("aWK\"\""));
}

TEST_F(RPLKeypads, KeypadCategoryOffSkipsTheLines)
{
    state.Categories[kRplKeypad] = false;
    Line("aK\"Main\",12,7,\"P\",\"L\",1");
    EXPECT_EQ(tables.Keypads->Count(), 0u);
    EXPECT_TRUE(Logged().isEmpty());
}

} // namespace
