// Keypad and member records filled from the business objects as stored on each engine.

#include "downloads/keypad_records.h"
#include "downloads/location_records.h"
#include "objects/sales/member.h"
#include "objects/sales/tag.h"
#include "objects/venue/keypad.h"
#include "objects/venue/keypad_menu.h"
#include "objects/venue/tests/venue_fixture.h"

#include <cstring>
#include <memory>

namespace bv::test {
namespace {

class RecordFillers : public VenueTest {
protected:
    static std::unique_ptr<KeypadStruct> Blank(char fill)
    {
        auto r = std::make_unique<KeypadStruct>();
        std::memset(static_cast<void*>(r.get()), fill, sizeof(KeypadStruct));
        return r;
    }
    static QByteArray Bytes(const KeypadStruct& r, int at, int size)
    {
        return QByteArray(reinterpret_cast<const char*>(&r) + at, size);
    }
    static int U16(const KeypadStruct& r, int at)
    {
        const auto* p = reinterpret_cast<const quint8*>(&r) + at;
        return p[0] | (p[1] << 8);
    }
    static qint32 I32(const KeypadStruct& r, int at)
    {
        qint32 v;
        std::memcpy(&v, reinterpret_cast<const char*>(&r) + at, 4);
        return v;
    }
    static QList<int> Values(const KeypadStruct& r, int at)
    {
        QList<int> v;
        for (int i = 0; i < 8; ++i)
            v << U16(r, at + 2 * i);
        return v;
    }
};

TEST_P(RecordFillers, KeypadHeaderAndKeysFromTheStoredKeypad)
{
    TKeypad keypad;
    keypad.LogicalID = 12;
    keypad.Description = QString::fromUtf8("Café bar and grill, upstairs");
    keypad.TerminalType->ID = 7;
    keypad.FastClerkKeyLogicalID = 0x0203;
    keypad.Sticky = true;
    keypad.CS = true;
    keypad.DefaultFinaliser = -5;
    auto add = [&](int logicalID, int type, const QString& till) {
        TKeypadKey* key = keypad.GetKeys().Add();
        key->LogicalID = logicalID;
        key->KeyType->ID = type;
        key->TillDescription = till;
        return key;
    };
    TKeypadKey* lager = add(1, 1, "Lager pint");
    lager->Description = "Lager";
    lager->DiscountAmount = -12.9;
    lager->Data = 77;
    lager->HasPassword = true;
    lager->PasswordText = "tap";
    lager->SetFontColourAsInteger(13);
    lager->Security = 3;
    add(301, 1, "Stout")->Description = "Stout";
    add(5, 82, "5 10 15");
    add(6, 60, "260");
    add(7, 60, "");
    add(8, 264, "1,2,3,4,5,6,7,8,9");
    keypad.Keys->SetChanged();
    ASSERT_TRUE(keypad.Save());

    TKeypad loaded;
    loaded.LogicalID = 12;
    loaded.LoadByKey = true;
    loaded.Load();
    ASSERT_TRUE(loaded.DB()->IsLoaded());
    auto r = Blank('\xEE');
    FillKeypadHeader(loaded, *r);
    EXPECT_EQ(U16(*r, 0), 12);
    EXPECT_EQ(quint8(Bytes(*r, 2, 1)[0]), 0xEE) << "byte 2 is not the filler's";
    EXPECT_EQ(Bytes(*r, 3, 20), QByteArray("Caf\xE9 bar and grill,\0", 20)) << "19 characters, Windows-1252";
    EXPECT_EQ(Bytes(*r, 23, 2), QByteArray("\x07\x01", 2));
    EXPECT_EQ(U16(*r, 25), 0x0203);
    EXPECT_EQ(Bytes(*r, 28, 2), QByteArray("\x00\x01", 2));
    EXPECT_EQ(I32(*r, 30), -5);

    // Keys in stored order: the later of 1 and 301 wins entry 1.
    TmgrKeypadKey& keys = loaded.GetKeys();
    ASSERT_EQ(keys.GetCount(), 6);
    for (int i = 0; i < keys.GetCount(); ++i)
        FillKeypadKey(*keys.GetItem(i), *r);
    const int e1 = 35 + 146;
    EXPECT_EQ(Bytes(*r, e1 + 2, 41), QByteArray("Stout").leftJustified(41, '\0'));
    lager = nullptr;
    for (int i = 0; i < keys.GetCount(); ++i) {
        if (keys.GetItem(i)->Description == "Lager")
            lager = keys.GetItem(i);
        if (keys.GetItem(i)->Description == "Stout") {
            EXPECT_EQ(keys.GetItem(i)->LogicalID, 1) << "the key keeps its entry number";
        }
    }
    ASSERT_NE(lager, nullptr);
    FillKeypadKey(*lager, *r);
    EXPECT_EQ(U16(*r, e1), 1);
    EXPECT_EQ(I32(*r, e1 + 43), -12) << "cut toward zero";
    EXPECT_EQ(Bytes(*r, e1 + 49, 41), QByteArray("Lager pint").leftJustified(41, '\0'));
    EXPECT_EQ(U16(*r, e1 + 94), 77);
    EXPECT_EQ(Bytes(*r, e1 + 96, 42), QByteArray("\x01tap").leftJustified(42, '\0'));
    EXPECT_EQ(Bytes(*r, e1 + 143, 2), QByteArray("\x0D\x03", 2));

    // Value lists: the key entry's limits.
    EXPECT_EQ(Values(*r, 35 + 146 * 5 + 49), (QList<int>{5, 10, 15, 60000, 60000, 60000, 60000, 60000}));
    EXPECT_EQ(Values(*r, 35 + 146 * 6 + 49), (QList<int>{260, 255, 255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(Values(*r, 35 + 146 * 7 + 49), QList<int>(8, 255));
    EXPECT_EQ(Values(*r, 35 + 146 * 8 + 49), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(quint8(Bytes(*r, 35 + 146 * 8 + 65, 1)[0]), 0xEE) << "the rest of the till text is left";
}

TEST_P(RecordFillers, MenuKeypadNodesFromTheStoredTree)
{
    TKeypad keypad;
    keypad.LogicalID = 9;
    ASSERT_TRUE(keypad.Save());
    TmgrKeypadMenu menu;
    menu.Keypad = &keypad;
    auto node = [&](int index, int root, TKeypadMenuNodeType type, int item, const char* text) {
        TKeypadMenu* n = menu.Add();
        n->NodeIndex = index;
        n->RootNodeIndex = root;
        n->NodeType = type;
        n->ItemLogicalID = item;
        n->Description = text;
        return n;
    };
    node(1, 0, ntRoot, 0, "Root")->SortType = stDescending;
    TKeypadMenu* drinks = node(2, 1, ntMenu, 30003, "Drinks and a long name");
    drinks->Sticky = true;
    drinks->LinkNodeIndex = 4;
    node(3, 2, ntProduct, 1234, "Cola");
    TKeypadMenu* key = node(4, 2, ntKey, 0, "Mixers");
    key->KeyTypeID = 60;
    key->TillDescription = "260";
    key->PasswordText = "pw";
    key->FontColourID = 4;
    node(1001, 2, ntKey, 0, "Too far");
    node(5, 2, ntMenu, 30300, "No menu slot");
    menu.SetChanged();
    menu.Save();

    TmgrKeypadMenu stored;
    stored.Flt()->KeypadLogicalID = 9;
    stored.Load();
    ASSERT_EQ(stored.GetCount(), 6);
    auto r = Blank('\xEE');
    const QByteArray before = Bytes(*r, 0, sizeof(KeypadStruct));
    for (int i = 0; i < stored.GetCount(); ++i)
        FillKeypadMenuNode(*stored.GetItem(i), *r);

    EXPECT_EQ(Bytes(*r, 34, 24), QByteArray("\x01Root", 5).leftJustified(18, '\0') + QByteArray("\x01\x00\x02\x00\x00\x00", 6))
        << "the root's entry, sort '2'";
    EXPECT_EQ(Bytes(*r, 34 + 24 * 2, 24),
              QByteArray("\x03") + "Drinks and a long" + QByteArray("\x00\x01\x00\x00\x00\x00", 6));
    const int n2 = 6410 + 153;
    EXPECT_EQ(Bytes(*r, n2, 7), QByteArray("\x00\x00\x02\x33\x75\x04\x00", 7)) << "root 1 + 1, item 30003, link 4";
    EXPECT_EQ(quint8(Bytes(*r, n2 + 8, 1)[0]), 0xEE) << "a menu node has no key fields";
    const int n3 = 6410 + 153 * 2;
    EXPECT_EQ(Bytes(*r, n3, 7), QByteArray("\x00\x00\x03\xD2\x04\x00\x00", 7));
    const int n4 = 6410 + 153 * 3;
    EXPECT_EQ(U16(*r, n4 + 8), 60);
    EXPECT_EQ(Bytes(*r, n4 + 10, 41), QByteArray("Mixers").leftJustified(41, '\0'));
    EXPECT_EQ(Values(*r, n4 + 57), QList<int>(8, 255)) << "260 is above a node's limit";
    EXPECT_EQ(Bytes(*r, n4 + 105, 41), QByteArray("pw").leftJustified(41, '\0'));
    EXPECT_EQ(quint8(Bytes(*r, n4 + 151, 1)[0]), 4);

    // Nothing written beyond the menu entries 1-265 and node entries 1-1000.
    EXPECT_EQ(Bytes(*r, 34 + 24 * 299, 24), before.mid(34 + 24 * 299, 24));
    EXPECT_EQ(Bytes(*r, 6410 + 153 * 1000, int(sizeof(KeypadStruct)) - 6410 - 153 * 1000),
              before.mid(6410 + 153 * 1000));
    const int n5 = 6410 + 153 * 4;
    EXPECT_EQ(Bytes(*r, n5, 7), QByteArray("\x00\x00\x03\x5C\x76\x00\x00", 7)) << "its node entry still";
}

TEST_P(RecordFillers, MemberRecordFromATagAndItsMember)
{
    TMember member;
    member.LogicalID = 40;
    member.PointsObtained = 12.75;
    ASSERT_TRUE(member.Save());
    TTag stored;
    stored.LogicalID = 900;
    stored.Name = "Jo Bloggs-Smithington";
    stored.Balance = -0.07;
    stored.CreditLimit = 150.29;
    stored.MemberID = member.ID;
    stored.WriteBalance = true;
    ASSERT_TRUE(stored.Save());

    TTag tag;
    tag.ID = stored.ID;
    tag.Load();
    ASSERT_TRUE(tag.DB()->IsLoaded());
    CustomerStruct r;
    std::memset(&r, 0x5A, sizeof r);
    FillMemberRecord(tag, r);
    EXPECT_EQ(QByteArray(r.Name, 17), QByteArray("Jo Bloggs-Smithi\0", 17));
    EXPECT_EQ(r.MemberID, 900u);
    EXPECT_EQ(r.Limit, 15029);
    EXPECT_EQ(r.Balance, -7);
    EXPECT_EQ(r.Points, 12.75);
    EXPECT_EQ(r.ID, 0x5A5A) << "other fields are left";
    EXPECT_EQ(r.MemberType, 0x5A5A);

    // Tag types 65530 and 65531 carry no balance; a tag never loaded has no number.
    TTag fresh;
    fresh.LogicalID = 5;
    fresh.Balance = 3;
    fresh.TagType->ID = 65531;
    FillMemberRecord(fresh, r);
    EXPECT_EQ(r.MemberID, 0u);
    EXPECT_EQ(r.Balance, 0);
    EXPECT_EQ(r.Points, 12.75) << "no member, the points are left";
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordFillers, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
