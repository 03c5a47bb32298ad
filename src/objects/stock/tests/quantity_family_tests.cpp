// Quantity families on both engines: the rows, the summary of the first names, the filter's SQL
// against its twin, and the list operations.

#include "stock_fixture.h"

#include "objects/stock/stock_quantity_family.h"
#include "objects/tests/declared_checks.h"

namespace bv::test {
namespace {

class QuantityFamilies : public StockTest {
protected:
    // A stored family of the named items (stored as supplied items), one unit of each.
    std::unique_ptr<TStockQuantityFamily> Family(const QString& name, const QStringList& items, int organizationID = 1)
    {
        auto f = std::make_unique<TStockQuantityFamily>();
        f->Description = name;
        f->OrganizationID = organizationID;
        f->ActivateSubjects(true, false);
        for (const QString& item : items) {
            TStockQuantityFamilyItem* i = f->Items->Add();
            i->Quantity.Stock->Assign(StockNamed(item));
            i->Quantity.Amount = 1;
        }
        f->Save();
        return f;
    }
    TStock* StockNamed(const QString& name)
    {
        for (const auto& s : stock_)
            if (s->Description == name)
                return s.get();
        stock_.push_back(Item(name, name.startsWith('R') ? stRecipe : stSupplied));
        return stock_.back().get();
    }
    std::unique_ptr<TStockQuantityFamily> Reloaded(int id)
    {
        auto f = std::make_unique<TStockQuantityFamily>();
        f->ID = id;
        f->Load();
        f->ActivateSubjects(true, false);
        return f;
    }
    std::vector<std::unique_ptr<TStock>> stock_;
};

TEST_P(QuantityFamilies, RowsSurviveTheirTables)
{
    TStockQuantityFamily owner;
    owner.Save();
    TStock* item = StockNamed("Gin");
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TStockQuantityFamily>("family"),
        RoundTrip<TStockQuantityFamilyItem>("item", [&](TStockQuantityFamilyItem& i) {
            i.Owner = &owner;
            i.Quantity.Stock->ID = item->ID;
        }),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_P(QuantityFamilies, TheSummaryNamesTheFirstFive)
{
    struct Case {
        QStringList items;
        const char* summary;
    };
    const Case cases[] = {
        {{"A", "B", "C", "D", "E", "F", "G"}, "A , B , C , D , E ..."},
        {{"A", "B", "C", "D", "E"}, "A , B , C , D , E"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary);
        auto f = Family(QStringLiteral("Order %1").arg(c.items.size()), c.items);
        EXPECT_EQ(Scalar("select ItemDescriptions from tblStockQuantityFamily where ID = ?", {f->ID}).toString(), c.summary);
        auto loaded = Reloaded(f->ID);
        ASSERT_EQ(loaded->Items->GetCount(), c.items.size());
        for (int n = 1; n <= c.items.size(); ++n)
            EXPECT_EQ(loaded->StockName(n), c.items[n - 1]) << "items keep their order and load their item";
        EXPECT_EQ(loaded->StockItem(c.items.size() + 1), nullptr);
    }
}

TEST_P(QuantityFamilies, AmountsAndTipAreKeptToTheCentAndARemovedFamilyTakesItsItems)
{
    auto f = Family("Suite", {"Gin", "Tonic"});
    f->TipAmount = 12.345;
    f->Items->GetItem(0)->Quantity.Amount = 2.505;
    f->Items->GetItem(0)->SetChanged();
    f->SetChanged();
    f->Save();
    EXPECT_DOUBLE_EQ(Scalar("select TipAmount from tblStockQuantityFamily where ID = ?", {f->ID}).toDouble(), 12.35);
    EXPECT_DOUBLE_EQ(Scalar("select Amount from tblStockQuantityFamilyItem where StockID = ?", {StockNamed("Gin")->ID}).toDouble(), 2.51);

    auto loaded = std::make_unique<TStockQuantityFamily>();
    loaded->ID = f->ID;
    loaded->Load(); // items not read
    loaded->SetRemoved();
    loaded->Save();
    EXPECT_EQ(Count("tblStockQuantityFamily"), 0);
    EXPECT_EQ(Count("tblStockQuantityFamilyItem"), 0) << "no item is left without its family";
}

TEST_P(QuantityFamilies, FilterSqlAndMemoryAgree)
{
    Family("One", {"Gin"});
    Family("Two", {"Gin"});
    Family("Three", {"Gin"}, 2);
    using M = TmgrStockQuantityFamily;
    const std::vector<FilterCase<M>> cases = {
        {"all", [](M&) {}, {1, 2, 3}},
        {"organisation", [](M& m) { m.Flt()->OrganizationID = 1; }, {1, 2}},
        {"listed IDs", [](M& m) { m.Flt()->IDs = "3,9"; }, {3}},
        {"a list without a number", [](M& m) { m.Flt()->IDs = "1 or 1=1"; }, {}},
    };
    CheckFilter<M>(cases, [](const TStockQuantityFamily& f) { return f.ID; });
    EXPECT_TRUE(StockQuantityFamilyNameExists(0, "Three")) << "a name of another organisation counts";
    EXPECT_FALSE(StockQuantityFamilyNameExists(3, "Three")) << "its own name";
    EXPECT_FALSE(StockQuantityFamilyNameExists(0, "Four"));
}

TEST_P(QuantityFamilies, ListOperations)
{
    auto bar = Family("Bar", {"Gin", "Rum", "Tonic"});
    auto mixers = Family("Mixers", {"Tonic", "Gin", "Soda"});

    TStockQuantityFamily both;
    const QList<TStockQuantityFamily*> families{bar.get(), mixers.get()};
    ASSERT_TRUE(both.ImportInclusiveFamilies(&families));
    EXPECT_EQ(both.StockNames(5), "Gin , Tonic") << "the items every family has, in the first one's order";
    const QList<TStockQuantityFamily*> none;
    TStockQuantityFamily empty;
    EXPECT_FALSE(empty.ImportInclusiveFamilies(&none));
    EXPECT_FALSE(empty.ImportInclusiveFamilies(nullptr));
    EXPECT_EQ(empty.StockNames(5), "");

    auto copy = Reloaded(bar->ID);
    ASSERT_TRUE(copy->ImportInclusiveFamily(mixers.get()));
    EXPECT_EQ(copy->StockNames(5), "Gin , Tonic");
    EXPECT_TRUE(copy->HasStock(StockNamed("Tonic")->ID));
    EXPECT_FALSE(copy->HasStock(StockNamed("Rum")->ID));

    TStockQuantityFamily joined;
    ASSERT_TRUE(joined.ImportFamily(bar.get()));
    joined.StripNonSuppliedItems();
    EXPECT_EQ(joined.StockNames(5), "Gin , Tonic") << "a recipe is not supplied";
    joined.Description = "Joined";
    joined.Save();
    EXPECT_EQ(Count("tblStockQuantityFamilyItem", "FamilyID = ?", {joined.ID}), 2) << "copies are stored as new items";

    // Amounts come over for the items both lists hold, not onto a removed one.
    auto target = Reloaded(mixers->ID);
    auto source = Reloaded(bar->ID);
    for (int i = 0; i < source->Items->GetCount(); ++i)
        source->Items->GetItem(i)->Quantity.Amount = 4 + i;
    target->Items->GetItem(1)->SetRemoved(); // Gin
    target->Items->ImportStockQuantityFamilyItemAmounts(source->Items.get());
    EXPECT_DOUBLE_EQ(target->Items->ObjectByStockID(StockNamed("Tonic")->ID)->Quantity.Amount, 6);
    EXPECT_DOUBLE_EQ(target->Items->ObjectByStockID(StockNamed("Gin")->ID)->Quantity.Amount, 1);
    EXPECT_DOUBLE_EQ(target->Items->ObjectByStockID(StockNamed("Soda")->ID)->Quantity.Amount, 1) << "the other list lacks it";
    EXPECT_EQ(target->Items->ObjectByStockID(-1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, QuantityFamilies, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
