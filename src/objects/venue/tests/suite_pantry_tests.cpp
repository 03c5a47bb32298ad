// Suite pantries, their categories, family pantries and categories, stock links on both
// engines: round trips, filter twins, the printer-type letters, and a family's pantry list.

#include "venue_fixture.h"

#include "objects/tests/declared_checks.h"

#include "objects/venue/suite_pantry.h"

namespace bv::test {
namespace {

class SuitePantry : public VenueTest {};

TEST_P(SuitePantry, EveryObjectSurvivesItsTableUnchanged)
{
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TSuitePantry>("suite pantry", [](TSuitePantry& p) { p.PrinterType = sptTill; }),
        RoundTrip<TSuitePantryCategory>("suite pantry category"),
        RoundTrip<TSuiteFamilyPantry>("suite family pantry"),
        RoundTrip<TSuiteFamilyCategory>("suite family category"),
        RoundTrip<TSuiteStockLink>("suite stock link"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_P(SuitePantry, AnUnknownPrinterLetterIsTheSystemPrinter)
{
    Run("insert into tblSuitePantry (Description, PrinterType) values ('odd', 'X')");
    TmgrSuitePantry pantries;
    pantries.Load();
    ASSERT_EQ(pantries.GetCount(), 1);
    TSuitePantry* p = pantries.GetItem(0);
    EXPECT_EQ(p->PrinterType, sptWindows);
    p->SetChanged();
    p->Save();
    EXPECT_EQ(Scalar("select PrinterType from tblSuitePantry").toString(), "W");
    EXPECT_TRUE(SuitePantryNameExists(0, "odd"));
    EXPECT_FALSE(SuitePantryNameExists(p->ID, "odd"));
}

TEST_P(SuitePantry, FiltersMatchTheirSqlTwins)
{
    QList<int> pantries;
    for (auto [name, receipt, org] : {std::tuple{"Grill", true, 5}, {"Bar", false, 5}, {"Cold", false, 6}}) {
        TSuitePantry p;
        p.Description = name;
        p.ReceiptPrinter = receipt;
        p.OrganizationID = org;
        p.Save();
        pantries << p.ID;
    }
    using P = TmgrSuitePantry;
    CheckFilter<P>({{"ids", [&](P& m) { m.Flt()->IDs = QString::number(pantries[1]) + ",x"; }, {pantries[1]}},
                    {"receipt printer", [](P& m) { m.Flt()->ReceiptPrinter = bfFilterYes; }, {pantries[0]}},
                    {"not receipt printer", [](P& m) { m.Flt()->ReceiptPrinter = bfFilterNo; }, {pantries[1], pantries[2]}},
                    {"organisation", [](P& m) { m.Flt()->OrganizationID = 6; }, {pantries[2]}}},
                   [](const TSuitePantry& p) { return p.ID; });

    QList<int> families;
    for (auto [clerk, org] : {std::pair{3, 5}, {4, 5}}) {
        TSuiteFamily f;
        f.ClerkID = clerk;
        f.OrganizationID = org;
        f.Save();
        families << f.ID;
    }
    Run("insert into tblSuiteFamilyPantry (SuiteFamilyID, SuitePantryID) values (?, ?)", {families[1], pantries[2]});
    using F = TmgrSuiteFamily;
    CheckFilter<F>({{"clerk", [](F& m) { m.Flt()->ClerkID = 3; }, {families[0]}},
                    {"pantry", [&](F& m) { m.Flt()->SuitePantryID = pantries[2]; }, {families[1]}, false},
                    {"organisation", [](F& m) { m.Flt()->OrganizationID = 5; }, {families[0], families[1]}}},
                   [](const TSuiteFamily& f) { return f.ID; });

    Run("insert into tblStock (Code, Description) values ('B100', 'Lager'), ('W_1', 'Red 50%')");
    const int lager = Scalar("select ID from tblStock where Code = 'B100'").toInt();
    const int red = Scalar("select ID from tblStock where Code = 'W_1'").toInt();
    QList<int> links;
    for (int stock : {lager, red}) {
        TSuiteStockLink l;
        l.StockID = stock;
        l.OrganizationID = 5;
        l.Save();
        links << l.ID;
    }
    using L = TmgrSuiteStockLink;
    CheckFilter<L>({{"stock", [&](L& m) { m.Flt()->StockID = red; }, {links[1]}},
                    {"by code", [](L& m) { m.Flt()->CodeOrDesc = "b1"; }, {links[0]}, false},
                    {"by description", [](L& m) { m.Flt()->CodeOrDesc = "lag"; }, {links[0]}, false},
                    {"wildcards are text", [](L& m) { m.Flt()->CodeOrDesc = "50%"; }, {links[1]}, false},
                    {"organisation", [](L& m) { m.Flt()->OrganizationID = 5; }, {links[0], links[1]}}},
                   [](const TSuiteStockLink& l) { return l.ID; });
}

TEST_P(SuitePantry, AFamilyListsItsPantries)
{
    QList<int> ids;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        TSuitePantry p;
        p.Description = name;
        p.Save();
        ids << p.ID;
    }
    TSuiteFamily family;
    family.Save();
    TmgrSuiteFamilyPantry pantries;
    pantries.Owner = &family;
    pantries.SetPantryIDList(QStringLiteral("%1,%2,%3,%4").arg(ids[0]).arg(ids[1]).arg(ids[2]).arg(ids[3]));
    pantries.GetItem(1)->SetRemoved();
    EXPECT_EQ(pantries.PantryNames(2), "A , C ...");
    EXPECT_EQ(pantries.PantryNames(3), "A , C , D");
    EXPECT_EQ(pantries.PantryByIndex(3)->SuitePantryID, ids[2]);
    EXPECT_EQ(pantries.PantryByIndex(5), nullptr);
    pantries.GetItem(1)->SetUnRemoved();
    pantries.SaveOwned();

    TmgrSuiteFamilyPantry stored;
    stored.Owner = &family;
    stored.LoadWithPantries();
    ASSERT_EQ(stored.GetCount(), 4);
    stored.SetPantryIDList(QStringLiteral("%1,%2").arg(ids[0]).arg(ids[4]));
    stored.SaveOwned();
    stored.LoadWithPantries();
    EXPECT_EQ(stored.GetPantryIDList(), QStringLiteral("%1,%2").arg(ids[0]).arg(ids[4]));
    EXPECT_EQ(stored.PantryNames(5), "A , E");
}

INSTANTIATE_TEST_SUITE_P(Engines, SuitePantry, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
