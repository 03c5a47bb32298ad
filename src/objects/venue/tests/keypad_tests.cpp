// Keypads, keys, menus, graphics, key types and sequences, banquet layouts and the
// external-order things on both engines: round trips, filter twins, the tills' and banquet
// terminals' updates their saves post, and the rules of their own.

#include "objects/tests/declared_checks.h"
#include "venue_fixture.h"

#include "objects/tests/declared_checks.h"

#include "objects/venue/external_order.h"
#include "objects/venue/keypad.h"
#include "objects/venue/keypad_menu.h"
#include "objects/venue/layout.h"
#include "objects/venue/till.h"

namespace bv::test {
namespace {

class Keypads : public VenueTest {
protected:
    void SetUp() override
    {
        VenueTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The banquet terminals' queue belongs to the banquet service; here a stand-in records its calls.
        Procedures().Register("ban_tblBanquetUpdate_AddUpdate", 4, [](TDatabaseDirector& d, const QVariantList& a) {
            BoExecuteOn(d, "banquet", BoSql{"CREATE TABLE IF NOT EXISTS BanquetCalls (A integer, B integer, C integer, D integer)"});
            BoExecuteOn(d, "banquet", BoSql{"insert into BanquetCalls (A, B, C, D) values (?, ?, ?, ?)"}.Bind(a[0]).Bind(a[1]).Bind(a[2]).Bind(a[3]));
            return QVariant();
        });
    }

    // The banquet calls since the last look, each as its four numbers in the procedure's order.
    QList<QList<int>> TakeBanquetCalls()
    {
        QList<QList<int>> calls;
        if (!ExecOk("select count(*) from BanquetCalls"))
            return calls;
        auto q = RunQuery(Db(), "calls", {"select A, B, C, D from BanquetCalls"});
        for (q->First(); !q->Eof(); q->Next())
            calls << QList<int>{q->Field(0).AsInteger(), q->Field(1).AsInteger(), q->Field(2).AsInteger(), q->Field(3).AsInteger()};
        Run("delete from BanquetCalls");
        return calls;
    }
    bool ExecOk(const QString& sql) { return RunQuery(Db(), "probe", {sql})->IsSuccessful(); }

    TTill& AddTill(int logicalID, int keypadID)
    {
        tills_.push_back(std::make_unique<TTill>());
        TTill& t = *tills_.back();
        t.LogicalID = logicalID;
        t.KeypadID = keypadID;
        t.Save();
        return t;
    }

private:
    std::vector<std::unique_ptr<TTill>> tills_;
};

TEST_P(Keypads, EveryObjectSurvivesItsTableUnchanged)
{
    auto notDeleted = [](auto& o) { o.IsDeleted = false; };
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TKeypad>("keypad", notDeleted),
        RoundTrip<TKeypadKey>("keypad key"),
        RoundTrip<TKeypadMenu>("keypad menu node"),
        RoundTrip<TKeypadGraphic>("keypad graphic"),
        RoundTrip<TKeypadGraphicSize>("graphic size"),
        RoundTrip<TKeyType>("key type"),
        RoundTrip<TKeySequence>("key sequence"),
        RoundTrip<TKeySequenceItem>("key sequence step"),
        RoundTrip<TLayout>("layout", notDeleted),
        RoundTrip<TLayoutItem>("layout item"),
        RoundTrip<TExternalOrderChannel>("channel", notDeleted),
        RoundTrip<TExternalOrderFreightType>("freight type", notDeleted),
        RoundTrip<TExternalOrderShippingType>("shipping type", notDeleted),
        RoundTrip<TExternalOrderDiscount>("discount", notDeleted),
        RoundTrip<TExternalOrderTaxConfiguration>("tax configuration", notDeleted),
        RoundTrip<TExternalOrderCustomer>("external-order customer", notDeleted),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_P(Keypads, AKeypadOf200KeysKeepsEveryKeyAndItsPasswordsAreNeverInClear)
{
    TKeyType sale;
    sale.Description = "Sale";
    sale.Save();
    TKeypad keypad;
    keypad.Description = "Bar";
    keypad.GenerateLogicalID();
    EXPECT_EQ(keypad.LogicalID, 1);
    for (int i = 0; i < 200; ++i) {
        TKeypadKey* key = keypad.GetKeys().Add();
        key->LogicalID = i;
        key->Description = QString("Key %1 'é'").arg(i);
        key->KeyType->ID = sale.ID;
        key->Data = 1000 + i;
        key->HasPassword = i % 50 == 0;
        key->PasswordText = key->HasPassword ? QString("pw-%1").arg(i) : QString();
        key->SetFontColourAsInteger(i % 18);
    }
    keypad.Keys->SetChanged();
    keypad.Save();
    ASSERT_NE(keypad.ID, 0);
    EXPECT_EQ(Count("tblKeypadKey", "KeypadID = ?", {keypad.ID}), 200);
    EXPECT_EQ(Count("tblKeypadKey", "PasswordText like '%pw-%'"), 0) << "passwords are stored encrypted";

    TKeypad loaded;
    loaded.LogicalID = keypad.LogicalID;
    loaded.LoadByKey = true;
    loaded.Load();
    ASSERT_EQ(loaded.ID, keypad.ID);
    TmgrKeypadKey& keys = loaded.GetKeys();
    ASSERT_EQ(keys.GetCount(), 200);
    TKeypadKey* k150 = keys.ObjectByLogicalID(150);
    ASSERT_NE(k150, nullptr);
    EXPECT_EQ(k150->Description, "Key 150 'é'");
    EXPECT_EQ(k150->PasswordText, "pw-150");
    EXPECT_EQ(k150->GetFontColourAsInteger(), 150 % 18);
    EXPECT_EQ(k150->KeyType->Description, "Sale") << "the key type is loaded with the key";

    // Copies replace the keys: the old rows go when the keypad is saved.
    TmgrKeypadKey two;
    for (int i : {7, 8})
        two.Add()->LogicalID = i;
    loaded.ReconcileNewKeys(two);
    EXPECT_EQ(Count("tblKeypadKey"), 200) << "nothing is written before the save";
    loaded.Save();
    EXPECT_EQ(Count("tblKeypadKey", "KeypadID = ?", {keypad.ID}), 2);

    // Removing the keypad marks its row deleted and deletes its keys, together.
    loaded.SetRemoved();
    loaded.Save();
    EXPECT_EQ(Count("tblKeypad", "IsDeleted = 'Y'"), 1);
    EXPECT_EQ(Count("tblKeypadKey"), 0);
    EXPECT_FALSE(KeypadNameExists(0, "Bar")) << "a deleted keypad's name is free";
    TKeypad byNumber;
    byNumber.LogicalID = keypad.LogicalID;
    byNumber.LoadByKey = true;
    byNumber.Load();
    EXPECT_FALSE(byNumber.DB()->IsLoaded()) << "a deleted keypad is not found by its number";
}

TEST_P(Keypads, SavingAKeypadPostsTheKeypadUpdateToTheTillsThatUseIt)
{
    TKeypad keypad;
    keypad.LogicalID = 4;
    keypad.Save();
    TTill& a = AddTill(101, keypad.ID);
    TTill& b = AddTill(102, keypad.ID);
    AddTill(103, keypad.ID + 1);
    TakeUpdates();

    keypad.Description = "Changed";
    keypad.SetChanged();
    keypad.Save();
    EXPECT_TRUE(TakeUpdates().empty()) << "without the flag no update is posted";

    keypad.UpdateTillsOnSave = true;
    keypad.SetChanged();
    keypad.Save();
    EXPECT_FALSE(keypad.UpdateTillsOnSave);
    auto rows = TakeUpdates();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<Row>{{a.ID, 6, "", 0}, {b.ID, 6, "", 0}}));
}

TEST_P(Keypads, KeyPositionsAndMediaKeys)
{
    struct PositionCase {
        int type, key, page, row, column;
    };
    const PositionCase positions[] = {
        {1, 0, 1, 1, 4},   {1, 120, 1, 11, 1}, {1, 121, 2, 1, 3}, {1, 125, 2, 2, 3}, {21, 35, 1, 7, 1},
        {21, 200, 2, 1, 1}, {7, 40, 2, 1, 9},  {7, 216, 1, 8, 1}, {7, 300, 1, -5, -6}, {9, 5, -7, -5, -6},
    };
    for (const auto& p : positions) {
        TKeypadKey key;
        key.LogicalID = p.key;
        int row = -5, column = -6, page = -7;
        key.GetKeyPosition(row, column, page, p.type);
        EXPECT_EQ((std::tuple{page, row, column}), (std::tuple{p.page, p.row, p.column})) << p.type << "/" << p.key;
    }

    TKeypad keypad;
    keypad.LogicalID = 2;
    for (auto [number, type, data] : {std::tuple{10, 40, 3}, std::tuple{11, 25, 7}, std::tuple{12, 4, 9}, std::tuple{13, 35, 0}}) {
        TKeypadKey* k = keypad.GetKeys().Add();
        k->LogicalID = number;
        k->KeyType->ID = type;
        k->Data = data;
    }
    keypad.Keys->SetChanged();
    keypad.Save();
    AddTill(7, keypad.ID);
    EXPECT_EQ(TillMediaLogicalIDFromKeypadKey(7, 10), 65535);
    EXPECT_EQ(TillMediaLogicalIDFromKeypadKey(7, 11), 7);
    EXPECT_EQ(TillMediaLogicalIDFromKeypadKey(7, 13), 65533);
    EXPECT_EQ(TillMediaLogicalIDFromKeypadKey(7, 99), 0);
    EXPECT_EQ(KeypadKeyLogicalIDFromTillMedia(7, 9), 12);
    EXPECT_EQ(KeypadKeyLogicalIDFromTillMedia(7, 3), 0) << "type 40 is no media key";

    TmgrKeypad list;
    keypad.Description = "Bar";
    keypad.SetChanged();
    keypad.Save();
    ASSERT_NE(list.ObjectByCode("  bAR "), nullptr);
    EXPECT_TRUE(KeypadLogicalIDExists(0, 2));
    EXPECT_FALSE(KeypadNameExists(keypad.ID, "Bar")) << "its own name";
}

TEST_P(Keypads, AMenuThreeLevelsDeepAndItsLetters)
{
    TKeypad keypad;
    keypad.LogicalID = 7;
    keypad.Save();
    TmgrKeypadMenu menu;
    menu.Keypad = &keypad;
    auto node = [&](int index, int root, TKeypadMenuNodeType type, const char* text) {
        TKeypadMenu* n = menu.Add();
        n->NodeIndex = index;
        n->RootNodeIndex = root;
        n->NodeType = type;
        n->Description = text;
        return n;
    };
    node(1, 0, ntRoot, "Root");
    node(2, 1, ntMenu, "Drinks");
    node(3, 2, ntMenu, "Beer");
    TKeypadMenu* key = node(4, 3, ntKey, "Lager");
    key->HasPassword = true;
    key->PasswordText = "tap-1";
    menu.SetChanged();
    menu.Save();
    EXPECT_EQ(Count("tblKeypadMenu", "KeypadID = ?", {keypad.ID}), 4) << "the nodes take the list's keypad";
    EXPECT_EQ(Count("tblKeypadMenu", "PasswordText = 'tap-1'"), 0);

    TmgrKeypadMenu byNumber;
    byNumber.Flt()->KeypadLogicalID = 7;
    byNumber.Flt()->RootNodeIndex = 3;
    byNumber.Load();
    ASSERT_EQ(byNumber.GetCount(), 1);
    EXPECT_EQ(byNumber.GetItem(0)->GetNodeTypeAsChar(), "K");
    EXPECT_EQ(byNumber.GetItem(0)->PasswordText, "tap-1");

    EXPECT_EQ(ReturnCharAsKeypadMenuNodeType("k"), ntKey);
    EXPECT_EQ(ReturnCharAsKeypadMenuNodeType("X"), ntMenu);
    EXPECT_EQ(ReturnCharAsKeypadMenuSortType("9"), stNone);
    EXPECT_EQ(ReturnCharAsKeypadMenuLinkType("m"), ltMenu);
    EXPECT_EQ(ReturnKeypadMenuNodeTypeAsChar(TKeypadMenuNodeType(9)), "");
    EXPECT_EQ(TKeypadMenu().GetNodeTypeAsChar(), "M");
    EXPECT_FALSE(KeypadMenuNameExists(menu.GetItem(1)->ID, "Drinks"));
    EXPECT_TRUE(KeypadMenuNameExists(0, "Drinks"));

    TKeypadMenu loose;
    loose.Save();
    EXPECT_EQ(Count("tblKeypadMenu", "KeypadID = 0"), 1);
}

TEST_P(Keypads, GraphicBytesPresetKeysAndTheTillsThatShowThem)
{
    QByteArray bytes(64 * 1024, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131 + 7) % 256);
    TKeypadGraphic picture;
    picture.Description = "Logo";
    picture.GraphicData = bytes;
    picture.KeypadGraphicTypeID = 1;
    picture.Save();
    EXPECT_EQ(picture.ID, 1) << "highest ID plus one in an empty table";
    TKeypadGraphic loaded;
    loaded.ID = picture.ID;
    loaded.Load();
    EXPECT_EQ(loaded.GraphicData, bytes) << "64 KB unchanged";
    EXPECT_EQ(loaded.KeypadGraphicTypeAsString(), "Graphic");

    TKeypadGraphic preset;
    preset.ID = 100;
    preset.Save();
    EXPECT_EQ(preset.ID, 100);
    TKeypadGraphic next;
    next.Save();
    EXPECT_EQ(next.ID, 101);

    // A preset ID that is taken is refused at once, with a message, and nothing changes.
    TakeMessages();
    TKeypadGraphic clash;
    clash.ID = 100;
    clash.Description = "Other";
    EXPECT_FALSE(clash.Save());
    EXPECT_EQ(TakeMessages(), QStringList{"Keypad graphic ID 100 already exists; the graphic was not saved."});
    EXPECT_EQ(Count("tblKeypadGraphic"), 3);
    EXPECT_EQ(Count("tblKeypadGraphic", "Description = 'Other'"), 0);

    // Kind 28 goes to the tills whose keypads show the graphic; logical tills 2 to 5 get none.
    TKeypad keypad;
    keypad.LogicalID = 1;
    keypad.GetKeys().Add()->KeypadGraphic->ID = picture.ID;
    keypad.Keys->SetChanged();
    keypad.Save();
    std::vector<int> expected;
    for (int n : {1, 3, 10, 11})
        if (TTill& t = AddTill(n, keypad.ID); n != 3)
            expected.push_back(t.ID);
    AddTill(12, 0);
    TakeUpdates();
    picture.UpdateTillsOnSave = true;
    picture.SetChanged();
    picture.Save();
    EXPECT_FALSE(picture.UpdateTillsOnSave);
    std::vector<int> posted;
    for (const auto& [till, kind, data, priority] : TakeUpdates()) {
        EXPECT_EQ(kind, 28);
        EXPECT_EQ(data, QString::number(picture.ID));
        posted.push_back(till);
    }
    std::sort(posted.begin(), posted.end());
    EXPECT_EQ(posted, expected);
    picture.SetChanged();
    picture.Save();
    EXPECT_TRUE(TakeUpdates().empty()) << "the flag lives for one save";

    EXPECT_EQ(IntegerToKeypadGraphicType(2), kgtAudio);
    EXPECT_EQ(KeypadGraphicTypeToInteger(kgtVideo), 5);
}

TEST_P(Keypads, LayoutsPostBanquetUpdateTenAndDeleteItemsOnlyWithTheirSave)
{
    TLayout layout;
    layout.LogicalID = 3;
    layout.CreateSubjects();
    for (auto [table, covers, row, column] : {std::tuple{12, 8, 1, 1}, std::tuple{10, 2, 2, 1}, std::tuple{14, 4, 2, 1}}) {
        TLayoutItem* item = layout.Items->Add();
        item->TableNumber = table;
        item->MasterTableNumber = table;
        item->Covers = covers;
        item->Row = row;
        item->Column = column;
    }
    layout.Items->SetChanged();
    layout.Save();
    EXPECT_EQ(TakeBanquetCalls(), (QList<QList<int>>{{3, 10, 0, 0}}));
    QList<int> numbers;
    for (int i = 0; i < layout.Items->GetCount(); ++i)
        numbers << layout.Items->GetItem(i)->LogicalID;
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3})) << "numbered when written";

    TLayoutItem* first = layout.Items->GetItem(0);
    EXPECT_EQ(first->DisplayString(), "12 (Covers:8)");
    first->MasterTableNumber = 10;
    EXPECT_EQ(first->DisplayString(), "12 (Covers:8 Master:10)");
    layout.Items->SortByCovers = true;
    layout.Items->SortByDisplayString();
    EXPECT_EQ(layout.Items->GetItem(0)->Covers, 2);
    EXPECT_EQ(layout.Items->GetItem(2)->Covers, 8);

    TLayout section;
    section.ID = layout.ID;
    section.SectionOnly = true;
    section.SectionNumber = 3;
    section.Load();
    section.ActivateSubjects(true, false);
    EXPECT_EQ(section.Items->GetCount(), 2) << "row 2, column 1";

    // Unchanged: nothing posted even though an item changed.
    section.Items->GetItem(0)->Covers = 6;
    section.Items->GetItem(0)->SetChanged();
    section.Save();
    EXPECT_TRUE(TakeBanquetCalls().isEmpty());

    // A changed layout with a stored item removed names itself as the fourth number.
    section.Items->GetItem(0)->SetRemoved();
    section.Description = "Ballroom";
    section.SetChanged();
    section.Save();
    EXPECT_EQ(TakeBanquetCalls(), (QList<QList<int>>{{3, 10, 0, 3}}));
    EXPECT_EQ(Count("tblLayoutItem"), 2);

    // Removing marks the items; they and the row go with the save.
    TLayout gone;
    gone.ID = layout.ID;
    gone.Load();
    gone.SetRemoved();
    EXPECT_EQ(Count("tblLayoutItem"), 2) << "nothing is deleted before the save";
    gone.Save();
    EXPECT_EQ(Count("tblLayoutItem"), 0);
    EXPECT_EQ(Count("tblLayout"), 0);
    EXPECT_EQ(TakeBanquetCalls(), (QList<QList<int>>{{3, 10, 0, 3}}));
}

TEST_P(Keypads, KeySequenceStepsAreRenumberedAndDeletedOnlyWithTheirSave)
{
    TKeySequence sequence;
    sequence.Description = "Happy hour";
    sequence.GenerateLogicalID();
    sequence.CreateSubjects();
    for (int position : {5, -1, 9, 4})
        sequence.Items->Add()->Position = position;
    sequence.Items->SetChanged();
    sequence.Save();
    EXPECT_EQ(Count("tblKeySequenceItem", "KeySequenceID = ?", {sequence.ID}), 4);

    TmgrKeySequenceItem& steps = *sequence.Items;
    steps.GetItem(3)->SetRemoved();
    steps.ResetPositions();
    QList<int> positions;
    for (int i = 0; i < steps.GetCount(); ++i)
        positions << steps.GetItem(i)->Position;
    EXPECT_EQ(positions, (QList<int>{1, -1, 2, 4}));
    EXPECT_EQ(steps.GetMaximumPosition(), 4);
    EXPECT_FALSE(steps.SwapItems(0, 7));
    EXPECT_EQ(steps.IndexByObject(steps.GetItem(2)), 2);
    TKeySequenceItem stranger;
    EXPECT_EQ(steps.IndexByObject(&stranger), -1);
    sequence.Save();

    TKeySequence loaded;
    loaded.ID = sequence.ID;
    loaded.Load();
    loaded.ActivateSubjects(true, false);
    ASSERT_EQ(loaded.Items->GetCount(), 3);
    EXPECT_EQ(loaded.Items->GetItem(0)->Position, -1) << "ordered by position";
    EXPECT_TRUE(KeySequenceLogicalIDExists(0, sequence.LogicalID));

    loaded.SetRemoved();
    EXPECT_EQ(Count("tblKeySequenceItem"), 3) << "nothing is deleted before the save";
    loaded.Save();
    EXPECT_EQ(Count("tblKeySequenceItem"), 0);
    EXPECT_EQ(Count("tblKeySequence"), 0);
}

TEST_P(Keypads, FilterTwins)
{
    TOrganization org;
    org.Description = "Org";
    org.Save();
    struct KeypadRow {
        int logical, terminal, organization;
        const char* description;
        bool deleted, isTemplate;
    };
    for (const auto& r : {KeypadRow{1, 3, 0, "Bar 100%", false, false}, KeypadRow{2, 3, org.ID, "Kitchen_A", false, true},
                          KeypadRow{3, 4, 99, "bar two", false, false}, KeypadRow{4, 3, 0, "old bar", true, false}}) {
        TKeypad k;
        k.LogicalID = r.logical;
        k.TerminalType->ID = r.terminal;
        k.Organization->ID = r.organization;
        k.Description = r.description;
        k.IsDeleted = r.deleted;
        k.IsTemplate = r.isTemplate;
        k.Save();
    }
    using MK = TmgrKeypad;
    CheckFilter<MK>({{"none", [](MK&) {}, {1, 2, 3}},
                     {"terminal types", [](MK& m) { m.Flt()->TermTypeIDList = "3"; }, {1, 2}},
                     {"numbers", [](MK& m) { m.Flt()->LogicalIDList = "3,x,4"; }, {3}},
                     {"description", [](MK& m) { m.Flt()->DescriptionLike = "BAR"; }, {1, 3}},
                     {"percent literal", [](MK& m) { m.Flt()->DescriptionLike = "100%"; }, {1}},
                     {"organisation or all", [&](MK& m) { m.Flt()->OrganizationID = org.ID; }, {1, 2}},
                     {"templates", [](MK& m) { m.Flt()->Template = bfFilterYes; }, {2}},
                     {"no templates", [](MK& m) { m.Flt()->Template = bfFilterNo; }, {1, 3}}},
                    [](const TKeypad& k) { return k.LogicalID; });

    for (const char* name : {"a", "b", "c"}) {
        TKeyType t;
        t.Description = name;
        t.Save();
    }
    using MT = TmgrKeyType;
    CheckFilter<MT>({{"in", [](MT& m) { m.Flt()->IDList = "1,3"; }, {1, 3}},
                     {"not in", [](MT& m) {
                          m.Flt()->IDList = "1,3";
                          m.Flt()->Exclude = true;
                      }, {2}}},
                    [](const TKeyType& k) { return k.ID; });
    TmgrKeyType types;
    EXPECT_EQ(types.ObjectByCode("a"), nullptr) << "loading never fills Code";

    for (auto [keypad, index] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{4, 3}}) {
        TKeypadMenu n;
        n.KeypadID = keypad; // keypad IDs 1, 2 and 4 are numbered 1, 2 and 4
        n.NodeIndex = index;
        n.Save();
    }
    using MM = TmgrKeypadMenu;
    CheckFilter<MM>({{"keypad", [](MM& m) { m.Flt()->KeypadID = 2; }, {2}},
                     {"keypad number, deleted keypads too", [](MM& m) { m.Flt()->KeypadLogicalID = 4; }, {3}},
                     {"node", [](MM& m) { m.Flt()->NodeIndex = 1; }, {1}}},
                    [](const TKeypadMenu& n) { return n.NodeIndex; });

    for (auto [type, path] : {std::pair{1, "a.png"}, std::pair{1, "A.png"}, std::pair{2, "a.png"}}) {
        TKeypadGraphic g;
        g.KeypadGraphicTypeID = type;
        g.GraphicPath = path;
        g.Save();
    }
    using MG = TmgrKeypadGraphic;
    CheckFilter<MG>({{"type and exact path", [](MG& m) {
                          m.Flt()->KeypadGraphicTypeID = 1;
                          m.Flt()->GraphicPath = "a.png";
                      }, {1}}},
                    [](const TKeypadGraphic& g) { return g.ID; });

    TLayout five;
    five.LogicalID = 5;
    five.Save();
    for (auto [layout, row, number] : {std::tuple{five.ID, 2, 1}, std::tuple{five.ID, 1, 2}, std::tuple{five.ID + 1, 2, 3}}) {
        TLayoutItem i;
        i.OwnerID = layout;
        i.Row = row;
        i.LogicalID = number;
        i.Save();
    }
    using ML = TmgrLayoutItem;
    CheckFilter<ML>({{"layout and row", [&](ML& m) {
                          m.Owner = &five;
                          m.Flt()->Row = 2;
                      }, {1}}},
                    [](const TLayoutItem& i) { return i.LogicalID; });

    for (auto [organization, deleted] : {std::pair{0, false}, std::pair{2, false}, std::pair{2, true}}) {
        TExternalOrderChannel c;
        c.Organization->ID = organization;
        c.IsDeleted = deleted;
        c.Save();
    }
    using MC = TmgrExternalOrderChannel;
    CheckFilter<MC>({{"none", [](MC&) {}, {1, 2}}, {"organisation 2", [](MC& m) { m.Flt()->OrganizationID = 2; }, {2}}},
                    [](const TExternalOrderChannel& c) { return c.ID; });
    TmgrExternalOrderChannel channels;
    EXPECT_EQ(channels.DefaultObject(), nullptr);
}

// An order as the discount and freight see it.
struct Order : IExternalOrder {
    int freight = 0, discount = 0;
    QList<Line> lines;
    double applied = -1, current = 0, freightAmount = -1;
    int FreightTypeID() const override { return freight; }
    int DiscountID() const override { return discount; }
    QList<Line> Lines() const override { return lines; }
    double GetTotalOrderDiscountAmount() const override { return current; }
    void ApplyDiscount(double amount, bool) override { applied = amount; }
    void SetFreightAmount(double amount) override { freightAmount = amount; }
};

TEST_P(Keypads, ExternalOrderDiscountsFreightAndReferences)
{
    TOrganization org;
    org.Description = "Org";
    org.Save();
    struct DiscountCase {
        TChargeType type;
        double value;
        const char* option;
        double expected;
    };
    // Lines: 15.50 ex / 17 inc discountable, 100 not discountable, 30 removed.
    const DiscountCase discounts[] = {{ctFixed, 20, "Y", 15.5}, {ctFixed, 5, "Y", 5}, {ctPercent, 10, "N", 1.7}, {ctPercent, 10, "Y", 1.55}};
    for (const auto& c : discounts) {
        ASSERT_TRUE(org.SetSystemOptionByID_Query(6015, c.option));
        TExternalOrderDiscount d;
        d.ChargeType = c.type;
        (c.type == ctFixed ? d.FixedValue : d.PercentValue) = c.value;
        d.Organization->ID = org.ID;
        d.Save();
        Order order;
        order.discount = d.ID;
        order.lines = {{false, true, 15.5, 17}, {false, false, 100, 110}, {true, true, 30, 33}};
        TExternalOrderDiscount applying;
        EXPECT_DOUBLE_EQ(applying.CalculateExternalOrder(order), c.expected) << c.value << c.option;
        EXPECT_DOUBLE_EQ(order.applied, c.expected);
    }
    Order missing;
    missing.discount = 999;
    missing.current = 4.25;
    TExternalOrderDiscount none;
    EXPECT_DOUBLE_EQ(none.CalculateExternalOrder(missing), 4.25) << "a discount not found re-applies the current total";

    TExternalOrderDiscount text;
    text.SetChargeTypeAsChar("f");
    EXPECT_EQ(text.ChargeType, ctPercent);
    text.SetChargeTypeAsChar("F");
    text.FixedValue = 5;
    EXPECT_TRUE(text.GetValueAsString().startsWith("$"));

    TExternalOrderFreightType freight;
    freight.Value = 12.5;
    freight.Save();
    Order shipped;
    shipped.freight = freight.ID;
    EXPECT_EQ(TExternalOrderFreightType().CalculateExternalOrder(shipped), 0);
    EXPECT_DOUBLE_EQ(shipped.freightAmount, 12.5);

    TExternalOrderTaxConfiguration tax;
    EXPECT_EQ(tax.AppendIDToCountryStateIDList(7), "7");
    tax.CountryStateIDList = "3,5";
    EXPECT_EQ(tax.AppendIDToCountryStateIDList(7), "3,5,7");
    tax.CountryStateIDList = "3, 5 ,7";
    EXPECT_EQ(tax.DeleteIDFromCountryStateIDList(5), "3,7");
    EXPECT_TRUE(tax.IDExistsInCountryStateIDList(7));
    EXPECT_FALSE(tax.IDExistsInCountryStateIDList(4));

    // References follow the last created customer's, past those in use.
    const std::pair<const char*, const char*> steps[] = {{"", "1"}, {"9", "10"}, {"A9", "B0"}, {"Z9", "AA0"}, {"zz", "aaa"}, {"AB-9", "AC-0"}};
    for (auto [last, next] : steps) {
        Run("delete from tblExternalOrderCustomer");
        if (*last) {
            TExternalOrderCustomer c;
            c.ReferenceNumber = last;
            c.Save();
        }
        TExternalOrderCustomer fresh;
        fresh.GenerateUniqueReferenceNumber();
        EXPECT_EQ(fresh.ReferenceNumber, next) << last;
    }
    Run("delete from tblExternalOrderCustomer");
    for (const char* reference : {"42", "41"}) {
        TExternalOrderCustomer c;
        c.ReferenceNumber = reference;
        c.Save();
    }
    TExternalOrderCustomer fresh;
    fresh.GenerateUniqueReferenceNumber();
    EXPECT_EQ(fresh.ReferenceNumber, "43");
}

INSTANTIATE_TEST_SUITE_P(Engines, Keypads, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
