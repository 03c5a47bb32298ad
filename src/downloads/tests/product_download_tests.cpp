// The product download and the enable and disable records, byte for byte against
// records written out by hand from their layouts.

#include "core/bits.h"
#include "core/list_struct.h"
#include "core/record_defaults.h"
#include "core/terminal_records.h"
#include "downloads/product_download.h"
#include "downloads/send_path.h"
#include "recording_path.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::test::TRecordingPath;
using bv::test::B;
using bv::test::U16;
using bv::test::U32;

namespace {

ProdStruct Product(quint16 id, const char* name, quint16 category = 0, const char* codes = "")
{
    ProdStruct p{};
    p.ID = id;
    std::strncpy(p.Name, name, sizeof p.Name - 1);
    p.Category = category;
    for (int l = 0; l < 50; ++l)
        p.Prices[l] = id * 100 + l + 1; // level l + 1
    std::strncpy(p.Codes, codes, sizeof p.Codes - 1);
    return p;
}

CategoryStruct Category(quint16 id, bool nonSale = false, bool instruction = false)
{
    CategoryStruct c{};
    c.ID = id;
    std::snprintf(c.Name, sizeof c.Name, "Cat %d", id);
    c.NonSale = nonSale;
    c.Instruction = instruction;
    return c;
}

std::shared_ptr<const TProductTables> Tables(std::vector<ProdStruct> products, std::vector<CategoryStruct> categories = {})
{
    return std::make_shared<const TProductTables>(std::make_shared<const std::vector<ProdStruct>>(std::move(products)),
                                                  std::make_shared<const std::vector<CategoryStruct>>(std::move(categories)));
}

TProductInput Input(std::shared_ptr<const TProductTables> tables, PriceLevelList levels = {1, 1})
{
    TProductInput in;
    in.Record.Number = 7;
    in.Record.Type = 1;
    in.Record.Version = 600;
    in.Record.DoorDelay = 1;
    in.Record.Flags[kWordAllProducts] = 1;
    InitLocationRecord(in.Location);
    in.Location.ID = 3;
    in.Levels = levels;
    in.Tables = std::move(tables);
    return in;
}

QList<QByteArray> Send(const TProductInput& in, bool* ok = nullptr, int refuseAt = 0)
{
    TRecordingPath path;
    path.RefuseAt = refuseAt;
    TRecordSender out(path, 7, KDMStruct{}, 0, 1);
    const bool result = SendProductUpdate(out, in);
    if (ok)
        *ok = result;
    for (const auto& r : path.Records())
        EXPECT_EQ(r.Type, 9);
    return path.Bytes();
}

QByteArray Name(int plu, const QByteArray& name)
{
    return U16(plu) + name.leftJustified(16, ' ', true);
}

QByteArray Code(int subtype, int plu, const QByteArray& code)
{
    return B({'_', subtype}) + U16(plu) + code.leftJustified(14, ' ', true);
}

// 15 products at levels 1, 3 and 5: names fill one message of 14 and one of 1, each
// product's codes go at once, prices in three slots, then 'R'.
TEST(ProductDownload, FifteenProductsAtThreeLevelsByteForByte)
{
    std::vector<ProdStruct> products;
    for (int i = 1; i <= 15; ++i)
        products.push_back(Product(quint16(100 + i), QByteArray("Item ").append(char('A' + i - 1)).constData()));
    const QList<QByteArray> got = Send(Input(Tables(products), {3, 1, 3, 5}));

    QList<QByteArray> want;
    QByteArray names = "N";
    for (int i = 1; i <= 14; ++i)
        names += Name(100 + i, QByteArray("Item ").append(char('A' + i - 1)));
    ASSERT_EQ(names.size(), 253);
    // The 14th name fills its message before that product's code goes.
    for (int i = 1; i <= 13; ++i)
        want << Code(0, 100 + i, "0");
    want << names << Code(0, 114, "0") << Code(0, 115, "0") << B({'N'}) + Name(115, "Item O");
    int slot = 1;
    for (int level : {1, 3, 5}) {
        QByteArray p = B({'P', slot++});
        for (int i = 1; i <= 15; ++i)
            p += U16(100 + i) + U32((100 + i) * 100 + level);
        want << p;
    }
    want << "R";
    EXPECT_EQ(got, want);
}

TEST(ProductDownload, CodesAreCutCleanedAndStopAtAnEmptyOne)
{
    struct Case {
        const char* codes;
        QList<QByteArray> want; // subtype 0 first
    } cases[] = {
        {"123;AB-7;;9", {"123", "AB7"}},
        {"", {"0"}},
        {"ABCDEFGHIJKLMN", {"ABCDEFGHIJ"}},
        {"12345678901234", {"12345678901234"}},
        {"--;9 x", {"0", "9"}},
        {"4'5;6\n7", {"4", "6"}},
    };
    for (const Case& c : cases) {
        const QList<QByteArray> got = Send(Input(Tables({Product(12, "Cola", 0, c.codes)}), {0}));
        QList<QByteArray> want;
        for (int i = 0; i < c.want.size(); ++i)
            want << Code(i == 0 ? 0 : 1, 12, c.want[i]);
        want << B({'N'}) + Name(12, "Cola") << "R";
        EXPECT_EQ(got, want) << c.codes;
    }
}

TEST(ProductDownload, NamePrefixesByCategoryAndVersion)
{
    struct Case {
        quint16 version;
        CategoryStruct category;
        quint16 plu;
        const char* name;
        QByteArray want;
    } cases[] = {
        {499, Category(4, true), 20, "Notes", "Notes"},
        {500, Category(4, true), 20, "Notes", "]Notes"},
        {500, Category(4, true), 20, "]Notes", "]Notes"},
        {500, Category(4, true), 20, "ABCDEFGHIJKLMNOP", "]ABCDEFGHIJKLMNO"},
        {500, Category(4, false, true), 20, "No ice", " No ice"},
        {500, Category(4, true, true), 20, "]Both", " ]Both"},
        {500, Category(4, true), 19501, "Expiry#", "Expiry#"},
    };
    for (const Case& c : cases) {
        TProductInput in = Input(Tables({Product(c.plu, c.name, 4)}, {c.category}), {0});
        in.Record.Version = c.version;
        const QList<QByteArray> got = Send(in);
        ASSERT_EQ(got.size(), 3);
        EXPECT_EQ(got[1], B({'N'}) + Name(c.plu, c.want)) << c.name << " " << c.version;
    }
}

// Pending list 120 only: earlier products are passed over, 120 goes, and the download stops
// at once; the caller's record is untouched.
TEST(ProductDownload, PendingListSendsOnlyItsProductsAndStops)
{
    std::vector<ProdStruct> products{Product(110, "A"), Product(120, "B"), Product(130, "C")};
    TProductInput in = Input(Tables(products), {1, 1});
    in.Record.Flags[kWordAllProducts] = 0;
    in.Record.PendingPLUs[0] = 120;
    const TillStruct before = in.Record;
    const QList<QByteArray> got = Send(in);
    EXPECT_EQ(got, (QList<QByteArray>{Code(0, 120, "0"), B({'N'}) + Name(120, "B"),
                                      B({'P', 1}) + U16(120) + U32(12001), "R"}));
    EXPECT_EQ(std::memcmp(&before, &in.Record, sizeof before), 0);

    TillStruct copy{};
    copy.PendingPLUs[0] = 5;
    copy.PendingPLUs[1] = 120;
    EXPECT_FALSE(IsPLUPending(0, copy));
    EXPECT_TRUE(IsPLUPending(120, copy));
    EXPECT_EQ(copy.PendingPLUs[1], -2);
    EXPECT_TRUE(HasPendingPLUs(copy));
    copy.PendingPLUs[0] = -2;
    EXPECT_FALSE(HasPendingPLUs(copy));
}

TEST(ProductDownload, LevelsOutOfRangeNoLevelsAndSingleProducts)
{
    // Level 51 has no price: the disabled price goes in its slot.
    QList<QByteArray> got = Send(Input(Tables({Product(5, "A")}), {2, 0, 51}));
    EXPECT_EQ(got[2], B({'P', 1}) + U16(5) + U32(501));
    EXPECT_EQ(got[3], B({'P', 2}) + U16(5) + U32(100000000));
    // No levels: names and codes only.
    got = Send(Input(Tables({Product(5, "A")}), {0}));
    EXPECT_EQ(got, (QList<QByteArray>{Code(0, 5, "0"), B({'N'}) + Name(5, "A"), "R"}));
    // One product by number; a missing one gives the 'R' alone.
    TProductInput in = Input(Tables({Product(5, "A"), Product(6, "B", 0, "77")}), {0});
    in.SinglePLU = 6;
    EXPECT_EQ(Send(in), (QList<QByteArray>{Code(0, 6, "77"), B({'N'}) + Name(6, "B"), "R"}));
    in.SinglePLU = 9;
    bool ok = false;
    EXPECT_EQ(Send(in, &ok), QList<QByteArray>{"R"});
    EXPECT_TRUE(ok);
    // A table-service till with door delay 0 gets no codes.
    in.SinglePLU = 6;
    in.Record.Type = 15;
    in.Record.DoorDelay = 0;
    EXPECT_EQ(Send(in)[0], Code(0, 6, "0"));
}

TEST(ProductDownload, CategoriesNotSoldAtTheLocationAreLeftOut)
{
    TProductInput in = Input(Tables({Product(5, "A", 3), Product(6, "B", 4), Product(7, "C", 0)}), {0});
    std::memset(in.Location.Categories, 0, sizeof in.Location.Categories);
    SetFlagBit(3, reinterpret_cast<uint8_t*>(in.Location.Categories));
    const QList<QByteArray> got = Send(in);
    EXPECT_EQ(got.last(2).first(), B({'N'}) + Name(5, "A") + Name(7, "C"));
}

// The related product's Base flag marks the name and lends its code to a product without.
TEST(ProductDownload, BaseMarkOfTheRelatedProduct)
{
    CategoryStruct c = Category(8);
    c.ModifierCount = 3;
    c.DefaultModifier = 2;
    ProdStruct base = Product(40, "Base", 8, "B1");
    base.ModifierBase = 1;
    ProdStruct item = Product(42, "Item", 8);
    const QList<QByteArray> got = Send(Input(Tables({base, item}, {c}), {0}));
    QByteArray marked = Name(42, "Item");
    marked[2 + 15] = char(0x80 | ' ');
    // 40 relates to 38 (missing): no mark, and a base whose related product is another
    // loses its codes; 42 relates to 40.
    EXPECT_EQ(got, (QList<QByteArray>{Code(0, 40, "0"), Code(0, 42, "B1"), B({'N'}) + Name(40, "Base") + marked, "R"}));
}

TEST(ProductDownload, RefusedRecordEndsTheDownloadWithoutItsClose)
{
    std::vector<ProdStruct> products;
    for (int i = 1; i <= 20; ++i)
        products.push_back(Product(quint16(i), "X"));
    bool ok = true;
    const QList<QByteArray> got = Send(Input(Tables(products), {1, 1}), &ok, 5);
    EXPECT_FALSE(ok);
    EXPECT_EQ(got.size(), 4);
    EXPECT_NE(got.last(), "R");
}

TEST(ProductList, SystemRecordsEntriesAndSorting)
{
    ListStruct table(20000, sizeof(ProdStruct), 1, true);
    ProdStruct tip = Product(19503, "My tip");
    table.AddRecord(&tip);
    AddSystemPLURecords(&table);
    EXPECT_EQ(std::memcmp(table.FindRecord(19503), &tip, sizeof tip), 0);
    const auto* seat = reinterpret_cast<const ProdStruct*>(table.FindRecord(19787));
    ASSERT_TRUE(seat);
    EXPECT_STREQ(seat->Name, "Seat");
    EXPECT_EQ(seat->Prices[49], kStringPLUPrice);
    const auto* sep = reinterpret_cast<const ProdStruct*>(table.FindRecord(kSeparatorPLU));
    ASSERT_TRUE(sep);
    EXPECT_EQ(sep->Prices[0], 0);
    EXPECT_FALSE(table.FindRecord(19501));

    auto tables = Tables({*sep, Product(1, "tip"), Product(2, "Apple")});
    TPLUList list;
    LoadPLUList(list, *tables, false);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Name, "Apple");
    list.clear();
    LoadPLUList(list, *tables, true);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].PLU, kSeparatorPLU);

    TSendPLUData a, b;
    a.Name = "TIP";
    b.Name = "tip";
    EXPECT_EQ(ComparePLUNames(a, b), 0);

    TPLUList system;
    AddSystemPLUEntries(system, false);
    ASSERT_EQ(system.size(), 9u);
    EXPECT_EQ(system[7].Name, QByteArray("Expiry#").leftJustified(16));

    // An own-data entry: name cut to 16 and ended, codes ended inside their field.
    TSendPLUData own;
    own.UseTableRecord = false;
    own.PLU = 0x10005;
    own.Name = "ABCDEFGHIJKLMNOPQRST";
    own.Codes = QByteArray(400, '1');
    const ProdStruct* r = own.GetProdStruct(nullptr);
    EXPECT_EQ(r->ID, 5);
    EXPECT_EQ(QByteArray(r->Name, 17), QByteArray("ABCDEFGHIJKLMNOP") + '\0');
    EXPECT_EQ(r->Codes[298], '1');
    EXPECT_EQ(r->Codes[299], '\0');
    TSendPLUData missing;
    missing.PLU = 77;
    EXPECT_EQ(missing.GetProdStruct(tables.get()), nullptr);
    EXPECT_EQ(missing.GetProdStruct(nullptr), nullptr);
}

// A family's list from the local store: its products and the system entries by name.
TEST(ProductList, FamilyListFromTheLocalStore)
{
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE tblPLUFamily (ID INTEGER PRIMARY KEY, FamilyID INTEGER, PLUID INTEGER)"));
        ASSERT_TRUE(q.exec("INSERT INTO tblPLUFamily (FamilyID, PLUID) VALUES (5, 2), (5, 1), (6, 3)"));
        auto tables = Tables({Product(1, "Zest"), Product(2, "Ale"), Product(3, "Cider")});
        TFamilyData families;
        QStringList log;
        const TPLUList* list = families.Get(5, *tables, name, false, log);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->size(), 11u);
        EXPECT_EQ(list->front().PLU, 2);
        EXPECT_EQ(list->back().PLU, 1);
        EXPECT_TRUE(families.Get(256, *tables, name, false, log)->empty());
        // Held until dropped.
        ASSERT_TRUE(q.exec("DELETE FROM tblPLUFamily WHERE FamilyID = 5"));
        EXPECT_EQ(families.Get(5, *tables, name, false, log)->size(), 11u);
        families.Drop(5);
        EXPECT_EQ(families.Get(5, *tables, name, false, log)->size(), 9u);

        TProductInput in = Input(tables, {0});
        in.Location.Family = 6;
        in.Family = families.Get(6, *tables, name, false, log);
        EXPECT_EQ(Send(in), (QList<QByteArray>{Code(0, 3, "0"), B({'N'}) + Name(3, "Cider"), "R"}));
    }
    QSqlDatabase::removeDatabase(name);
}

// Enable and disable: each slot a message of `perMessage` products; 43 products go as 42 and 1.
TEST(ProductEnable, BatchesBySlotAndLimit)
{
    std::vector<ProdStruct> products;
    for (int i = 1; i <= 43; ++i)
        products.push_back(Product(quint16(i), "X"));
    std::vector<const ProdStruct*> chosen;
    for (const ProdStruct& p : products)
        chosen.push_back(&p);
    const PriceLevelList levels = ParsePriceLevelList({3, 0, 5, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(levels, (PriceLevelList{2, 3, 5}));
    EXPECT_EQ(ParsePriceLevelList({}), (PriceLevelList{4, 1, 2, 3, 4}));
    for (bool enable : {false, true}) {
        TRecordingPath path;
        TRecordSender out(path, 7, KDMStruct{}, 0, 1);
        ASSERT_TRUE(SendEnableRecords(out, EnablePrices(chosen, enable, levels), levels, 42));
        const QList<QByteArray> got = path.Bytes();
        ASSERT_EQ(got.size(), 4);
        for (int slot = 1; slot <= 2; ++slot) {
            const int level = slot == 1 ? 3 : 5;
            QByteArray first = B({'P', slot}), second = B({'P', slot});
            for (int i = 1; i <= 43; ++i)
                (i <= 42 ? first : second) += U16(i) + U32(enable ? i * 100 + level : 100000000);
            EXPECT_EQ(got[slot - 1], first);
            EXPECT_EQ(got[slot + 1], second);
        }
        EXPECT_EQ(got[0].size(), 254);
        EXPECT_EQ(path.Records().first().Type, 19);
    }
}

// The database-mode price list of a number text: the asker's number first, a 0 and an
// unknown number passed over, the asker's notes only for the asker.
TEST(ProductEnable, PriceListOfANumberText)
{
    auto tables = Tables({Product(12, "Cola"), Product(13, "Soda")});
    const PriceLevelList levels{2, 1, 3};
    for (quint16 till : {7, 8}) {
        TRecordingPath path;
        TRecordSender out(path, till, KDMStruct{});
        QStringList notes;
        ASSERT_TRUE(SendPLUPriceList(out, false, till, levels, 42, "7,0;12:99 13", *tables, notes));
        EXPECT_EQ(path.Bytes(), (QList<QByteArray>{B({'P', 1}) + U16(12) + U32(100000000) + U16(13) + U32(100000000),
                                                  B({'P', 2}) + U16(12) + U32(100000000) + U16(13) + U32(100000000)}));
        EXPECT_EQ(notes, till == 7 ? (QStringList{"Cola disabled", "Soda disabled"}) : QStringList{});
    }
    TRecordingPath path;
    TRecordSender out(path, 7, KDMStruct{});
    QStringList notes;
    ASSERT_TRUE(SendPLUPriceList(out, true, 7, levels, 42, "7", *tables, notes));
    EXPECT_TRUE(path.Bytes().isEmpty());
    ASSERT_TRUE(SendPLUPriceList(out, true, 7, levels, 42, "7,12", *tables, notes));
    EXPECT_EQ(path.Bytes().first(), B({'P', 1}) + U16(12) + U32(1201));
}

} // namespace
