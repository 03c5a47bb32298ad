// The category download: which tables each code version gets, and their bytes against
// layouts written out by hand.

#include "core/bits.h"
#include "core/record_defaults.h"
#include "downloads/category_download.h"
#include "downloads/send_path.h"
#include "recording_path.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::test::TRecordingPath;
using bv::test::B;
using bv::test::U16;

namespace {

ProdStruct Product(quint16 id, quint16 category)
{
    ProdStruct p{};
    p.ID = id;
    std::snprintf(p.Name, sizeof p.Name, "P%d", id);
    p.Category = category;
    return p;
}

struct Fixture {
    std::vector<ProdStruct> products{Product(31, 5), Product(32, 5)};
    std::vector<CategoryStruct> categories;
    std::vector<GroupStruct> groups;
    std::vector<RuleStruct> rules;

    Fixture()
    {
        CategoryStruct c{};
        c.ID = 5;
        std::strcpy(c.Name, "Wine");
        c.Link1 = 20005;
        c.Link2 = 20007;
        c.Fractional = 1;
        c.AutoAdd = 1;
        c.GroupID = 2;
        c.RuleNumber = 3;
        categories.push_back(c);
        for (quint16 id : {1, 2}) {
            GroupStruct g{};
            g.ID = id;
            std::strcpy(g.Name, id == 1 ? "Food" : "Drink");
            groups.push_back(g);
        }
        RuleStruct r{};
        r.ID = 3;
        r.Kind = 2;
        r.Pairs[0][0] = 2 | (0x1234 << 16); // quantity 2, discount PLU 0x1234
        r.Pairs[0][1] = 0 | (1500 << 16);    // no special PLU, 15.00 %
        rules.push_back(r);
    }

    TCategoryInput Input(quint16 version, quint8 type = 1) const
    {
        TCategoryInput in;
        in.Terminal = 7;
        in.TerminalType = type;
        in.Version = version;
        InitLocationRecord(in.Location);
        in.Location.ID = 3;
        in.Levels = {1, 1};
        in.Tables = std::make_shared<const TProductTables>(std::make_shared<const std::vector<ProdStruct>>(products),
                                                           std::make_shared<const std::vector<CategoryStruct>>(categories));
        in.Groups = std::make_shared<const std::vector<GroupStruct>>(groups);
        in.Rules = std::make_shared<const std::vector<RuleStruct>>(rules);
        return in;
    }
};

QList<QByteArray> Send(const TCategoryInput& in)
{
    TRecordingPath path;
    TRecordSender out(path, 7, KDMStruct{}, 0, 1);
    EXPECT_TRUE(SendCategoryUpdate(out, in));
    for (const auto& r : path.Records())
        EXPECT_EQ(r.Type, 10);
    return path.Bytes();
}

// Each record as its code byte and length.
QStringList Shape(const QList<QByteArray>& records)
{
    QStringList out;
    for (const QByteArray& r : records)
        out << QStringLiteral("%1%2").arg(QChar(r[0])).arg(r.size());
    return out;
}

TEST(CategoryDownload, WhatEachVersionGets)
{
    const Fixture f;
    struct Case {
        quint16 version;
        quint8 type;
        QStringList shape;
    } cases[] = {
        {499, 1, {"d2", "d6", "k33", "R1"}},
        {500, 1, {"d2", "d6", "k33", "u251", "u251", "u11", "k34", "k34", "R1"}},
        {518, 1, {"d2", "d6", "k33", "u251", "u251", "u11", "k34", "k34", "R1"}},
        {518, 4, {"{241", "d2", "d6", "k33", "u251", "u251", "u11", "k34", "k34", "|255", "R1"}},
        {530, 1, {"{241", "d2", "d6", "k33", "u251", "u251", "u11", "k34", "k34", "|255", "R1"}},
        {581, 1, {"{241", "d2", "d6", "8241", "7256", "k33", "u251", "u251", "u11", "k34", "k34", "|255", "R1"}},
        {702, 1, {"{241", "d2", "d6", "8241", "7256", "?20", "k33", "u251", "u251", "u11", "k34", "k34", "|255", "R1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shape(Send(f.Input(c.version, c.type))), c.shape) << c.version << " type " << int(c.type);
}

TEST(CategoryDownload, TablesByteForByte)
{
    const QList<QByteArray> got = Send(Fixture().Input(702));
    ASSERT_EQ(got.size(), 14);
    EXPECT_EQ(got[0], QByteArray("{") + QByteArray("Food").leftJustified(16) + QByteArray("Drink").leftJustified(16) +
                          QByteArray(13 * 16, char(0xFF)));
    EXPECT_EQ(got[1], B({'d', 0}));
    EXPECT_EQ(got[2], B({'d', 5}) + U16(31) + U16(32));
    // Rule 3 (type 2) takes position 0; category 5 points at it: 0 + 21.
    EXPECT_EQ(got[3], QByteArray("8") + U16(2) + U16(0x1234) + U16(0) + U16(1500) + QByteArray(4, '\0') +
                          QByteArray(228, char(0xFF)));
    QByteArray rules = QByteArray("7") + QByteArray(255, '\0');
    rules[6] = 21;
    EXPECT_EQ(got[4], rules);
    EXPECT_EQ(got[5], B({'?', 0, 0, 5}) + QByteArray("Wine").leftJustified(16));
    QByteArray set = QByteArray("k") + QByteArray(32, '\0');
    SetFlagBit(5, reinterpret_cast<uint8_t*>(set.data() + 1));
    EXPECT_EQ(got[6], set);
    // Links 20005 and 20007 give the word 07 05 at category 5's place.
    QByteArray links = B({'u', 1}) + QByteArray(249, '\0');
    links[10] = 5;
    links[11] = 7;
    EXPECT_EQ(got[7], links);
    EXPECT_EQ(got[8], B({'u', 126}) + QByteArray(249, '\0'));
    EXPECT_EQ(got[9], B({'u', 251}) + QByteArray(9, '\0'));
    EXPECT_EQ(got[10], set + '\1');
    EXPECT_EQ(got[11], set + '\2');
    QByteArray ordinals = QByteArray("|") + QByteArray(254, '\0');
    ordinals[6] = 2;
    EXPECT_EQ(got[12], ordinals);
}

// More than 20 rules: the first 20 go; a category pointing at one left out gets 0. The
// drinking-age rule comes first, as type 2.
TEST(CategoryDownload, RuleTableHoldsTwentyAndTheAgeRuleLeads)
{
    Fixture f;
    f.rules.clear();
    for (int i = 1; i <= 25; ++i) {
        RuleStruct r{};
        r.ID = quint16(i);
        r.Kind = 1;
        f.rules.push_back(r);
    }
    f.categories[0].RuleNumber = 22;
    TCategoryInput in = f.Input(581);
    in.AgeVerification = true;
    const QList<QByteArray> got = Send(in);
    const QByteArray table = got[3], rules = got[4];
    EXPECT_EQ(table.mid(1, 12), U16(0xFFFF) + QByteArray(10, '\0'));
    // Combo entries with no items: FF 0 0 four times.
    EXPECT_EQ(table.mid(13, 12), B({0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0}));
    EXPECT_EQ(table.mid(1 + 12 * 19, 12), B({0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0}));
    EXPECT_EQ(table.size(), 241);
    EXPECT_EQ(rules[6], '\0');
    // A category pointing at rule 19 (position 19, type 1): 19 + 1.
    f.categories[0].RuleNumber = 19;
    in = f.Input(581);
    in.AgeVerification = true;
    EXPECT_EQ(int(Send(in)[4][6]), 20);
}

TEST(CategoryDownload, ShortPortAndFullMemberBlocks)
{
    Fixture f;
    f.products.clear();
    for (int i = 0; i < 128; ++i)
        f.products.push_back(Product(quint16(1000 + i), 5));
    TCategoryInput in = f.Input(702);
    in.Port.PortKind = 5;
    const QList<QByteArray> got = Send(in);
    EXPECT_EQ(got[0].size(), 225);
    QByteArray full = B({'d', 5});
    for (int i = 0; i < 127; ++i)
        full += U16(1000 + i);
    EXPECT_EQ(got[1], full);
    EXPECT_EQ(got[1].size(), 256);
    EXPECT_EQ(got[2], B({'d', 0}));
    EXPECT_EQ(got[3], B({'d', 5}) + U16(1127));
    EXPECT_EQ(got[5].size(), 252); // category rules
    EXPECT_EQ(got[got.size() - 2].size(), 252); // group ordinals
}

TEST(CategoryDownload, FourteenNamesGoAsOneMessage)
{
    Fixture f;
    f.categories.clear();
    for (int i = 1; i <= 14; ++i) {
        CategoryStruct c{};
        c.ID = quint16(i);
        std::snprintf(c.Name, sizeof c.Name, "C%d", i);
        f.categories.push_back(c);
    }
    const QStringList shape = Shape(Send(f.Input(702)));
    EXPECT_EQ(shape.count(QStringLiteral("?254")), 1);
    EXPECT_EQ(shape.filter(QStringLiteral("?")).size(), 1);
}

TEST(CategoryDownload, CategoriesNotSoldAtTheLocationAreLeftOut)
{
    Fixture f;
    TCategoryInput in = f.Input(702);
    std::memset(in.Location.Categories, 0, sizeof in.Location.Categories);
    SetFlagBit(0, reinterpret_cast<uint8_t*>(in.Location.Categories));
    const QStringList shape = Shape(Send(in));
    EXPECT_FALSE(shape.contains(QStringLiteral("d6")));
    EXPECT_FALSE(shape.contains(QStringLiteral("?20")));
}

} // namespace
