// Master-table records (cash-media products, categories, groups, exchange rates, upsizes,
// rules) filled from the business objects as stored on each engine.

#include "downloads/table_records.h"
#include "objects/sales/cashroom.h"
#include "objects/sales/money_lookups.h"
#include "objects/sales/product_group.h"
#include "objects/sales/rule.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/upsize.h"
#include "objects/venue/tests/venue_fixture.h"

#include <cstring>

namespace bv::test {
namespace {

class TableRecords : public VenueTest {
protected:
    template <typename T>
    static T Filled(char fill)
    {
        T r;
        std::memset(static_cast<void*>(&r), fill, sizeof r);
        return r;
    }
    template <typename T>
    static QByteArray Bytes(const T& r, int at, int size)
    {
        return QByteArray(reinterpret_cast<const char*>(&r) + at, size);
    }
};

TEST_P(TableRecords, CategoryWithLinksGroupRuleAndModifiers)
{
    Run("insert into tblGroup (ID, LogicalID, Description) values (7, 4, 'Mains')");
    Run("insert into tblStock (ID, PLU, Description) values (50, 1234, 'Chips')");
    Run("insert into tblRule (ID, LogicalID, Description) values (8, 20, 'Drink')");
    TStockCategory other;
    other.LogicalID = 12;
    other.Description = "Sides";
    ASSERT_TRUE(other.Save());

    TStockCategory c;
    c.LogicalID = 3;
    c.Description = QString::fromUtf8("Steaks and grills à la carte");
    c.Group->ID = 7;
    c.Rule->ID = 8;
    c.Fractional = true;
    c.AutoAdd = false;
    c.NonSale = true;
    c.Link1->LinkType = ltStock;
    c.Link1->SetLinkID(50);
    c.Link2->LinkType = ltCategory;
    c.Link2->SetLinkID(other.ID);
    c.GetModifiers().SetDescriptionList("Small,_Large,Jumbo");
    c.ModifiersChanged = true;
    ASSERT_TRUE(c.Save());

    TStockCategory loaded;
    loaded.ID = c.ID;
    loaded.Load();
    ASSERT_TRUE(loaded.DB()->IsLoaded());
    auto r = Filled<CategoryStruct>('\x77');
    FillCategoryRecord(loaded, r);
    EXPECT_EQ(r.ID, 3);
    EXPECT_EQ(r.Changed, 0x77) << "not the filler's";
    EXPECT_EQ(QByteArray(r.Name, 17), QByteArray("Steaks and grill\0", 17));
    EXPECT_EQ(Bytes(r, 20, 3), QByteArray("\x01\x00\x00", 3)) << "fractional, instruction, auto-add";
    EXPECT_EQ(r.NonSale, 1);
    EXPECT_EQ(r.ModifierCount, 3);
    EXPECT_EQ(r.DefaultModifier, 1) << "Large, counted from 0";
    EXPECT_EQ(r.Link1, 1234) << "the product's PLU";
    EXPECT_EQ(r.Link2, 20012);
    EXPECT_EQ(r.GroupID, 4);
    EXPECT_EQ(r.RuleNumber, 20);

    // A link to a product that is not there gives 0; the record is still filled.
    Run("delete from tblStock where ID = 50");
    TStockCategory broken;
    broken.ID = c.ID;
    broken.Load();
    FillCategoryRecord(broken, r);
    EXPECT_EQ(r.Link1, 0);
    EXPECT_EQ(r.ID, 3);
}

TEST_P(TableRecords, RulesByKind)
{
    Run("insert into tblCategory (ID, LogicalID, Description) values (61, 9, 'Beer'), (62, 11, 'Wine')");
    const PriceLevelList levels{3, 1, 5, 8};
    auto rule = [&](int logicalID, int type, std::initializer_list<std::tuple<double, int, int>> items) {
        TRule r;
        r.LogicalID = logicalID;
        r.Description = "Happy hour specials";
        r.RuleTypeID = type;
        r.Quantity = 3;
        r.Rate = 8.9;
        for (const auto& [quantity, category, level] : items) {
            TRuleItem* item = r.GetItems().Add();
            item->Quantity = quantity;
            item->CategoryID = category;
            item->PriceLevelID = level;
        }
        r.GetItems().SetChanged();
        EXPECT_TRUE(r.Save());
        TRule loaded;
        loaded.ID = r.ID;
        loaded.Load();
        auto record = Filled<RuleStruct>('\x33');
        FillRuleRecord(loaded, record, levels);
        return record;
    };

    const RuleStruct volume = rule(1, 0, {{2.9, 0, 5}, {-4.5, 0, 8}});
    EXPECT_EQ(volume.ID, 1);
    EXPECT_EQ(QByteArray(volume.Name, 17), QByteArray("Happy hour speci\0", 17));
    EXPECT_EQ(volume.Kind, 0);
    const qint32 volumePairs[4][2] = {{2, 5}, {-4, 8}, {0, 0}, {0, 0}};
    EXPECT_EQ(Bytes(volume, 40, 32), QByteArray(reinterpret_cast<const char*>(volumePairs), 32));
    EXPECT_EQ(Bytes(volume, 72, 16), QByteArray(16, '\0')) << "time ranges cleared";

    const RuleStruct combo = rule(2, 1, {{1, 61, 0}, {2, 62, 0}, {3, 0, 0}, {4, 61, 0}, {5, 62, 0}});
    const qint32 comboPairs[4][2] = {{9, 1}, {11, 2}, {0, 3}, {9, 4}};
    EXPECT_EQ(Bytes(combo, 40, 32), QByteArray(reinterpret_cast<const char*>(comboPairs), 32)) << "the first four items";

    const RuleStruct keyed = rule(3, 4, {});
    EXPECT_EQ(keyed.Kind, 4);
    EXPECT_EQ(Bytes(keyed, 40, 8), QByteArray("\x03\x00\xF4\xFF\x00\x00\x03\x00", 8)) << "quantity, FFF4, 0, the place of level 8";
    EXPECT_EQ(Bytes(keyed, 48, 4), QByteArray(4, '\x33'));

    const RuleStruct discount = rule(4, 50, {{1, 61, 0}});
    EXPECT_EQ(discount.Kind, 2);
    EXPECT_EQ(Bytes(discount, 40, 8), QByteArray(8, '\x33')) << "no pairs for kind 50";

    TRule none;
    auto untouched = Filled<RuleStruct>('\x33');
    none.Description = "ignored";
    FillRuleRecord(none, untouched, levels);
    EXPECT_EQ(untouched.ID, 0);
    EXPECT_EQ(Bytes(untouched, 2, int(sizeof(RuleStruct)) - 2), QByteArray(int(sizeof(RuleStruct)) - 2, '\x33'));
}

TEST_P(TableRecords, CashMediaGroupsExchangeRatesAndUpsizes)
{
    TCashMedia media;
    media.LogicalID = 19004;
    media.Description = "Twenty dollar notes bundle";
    ASSERT_TRUE(media.Save());
    TCashMedia storedMedia;
    storedMedia.ID = media.ID;
    storedMedia.Load();
    auto product = Filled<ProdStruct>('\x44');
    FillCashMediaPLU(storedMedia, product);
    EXPECT_EQ(product.ID, 19004);
    EXPECT_EQ(QByteArray(product.Name, 20), QByteArray("Twenty dollar notes\0", 20));
    EXPECT_EQ(product.Category, 0);
    EXPECT_EQ(product.ModifierBase, 0);
    for (qint32 price : product.Prices)
        EXPECT_EQ(price, 100000100);
    EXPECT_EQ(product.Codes[0], 0);
    EXPECT_EQ(product.Codes[1], 0x44);

    TGroup group;
    group.LogicalID = 6;
    group.Description = "Desserts and cheeses";
    auto g = Filled<GroupStruct>('\x44');
    FillGroupRecord(group, g);
    EXPECT_EQ(Bytes(g, 0, 20), QByteArray("\x06\x00\x44", 3) + QByteArray("Desserts and che\0", 17));

    // Exchange rates: 50000 + n is record n + 1; a small number is out of the table's range.
    const struct {
        int logicalID;
        int record;
    } rates[] = {{50000, 1}, {50003, 4}, {50015, 16}, {3, 15540}};
    for (const auto& c : rates) {
        TExchangeRate rate;
        rate.LogicalID = c.logicalID;
        rate.Description = "Euro";
        rate.Rate = 1.0825;
        auto e = Filled<ExchangeRateStruct>('\x44');
        FillExchangeRateRecord(rate, e);
        EXPECT_EQ(e.ID, c.record) << c.logicalID;
        EXPECT_EQ(QByteArray(e.Name, 17), QByteArray("Euro").leftJustified(17, '\0'));
        EXPECT_EQ(Bytes(e, 21, 3), QByteArray(3, '\x44'));
        EXPECT_EQ(e.Rate, 1.0825);
    }

    TStockCategory category;
    category.LogicalID = 14;
    ASSERT_TRUE(category.Save());
    TUpsize upsize;
    upsize.LogicalID = 2;
    upsize.Description = "Large";
    upsize.Category->ID = category.ID;
    upsize.Offset = -150;
    ASSERT_TRUE(upsize.Save());
    TUpsize storedUpsize;
    storedUpsize.ID = upsize.ID;
    storedUpsize.Load();
    auto u = Filled<UpsizeStruct>('\x44');
    FillUpsizeRecord(storedUpsize, u);
    EXPECT_EQ(u.ID, 2);
    EXPECT_EQ(QByteArray(u.Name, 17), QByteArray("Large").leftJustified(17, '\0'));
    EXPECT_EQ(u.CategoryID, 14);
    EXPECT_EQ(u.Offset, -150);
}

INSTANTIATE_TEST_SUITE_P(Engines, TableRecords, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
