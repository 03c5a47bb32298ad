// The update file export against golden files written by hand from the record formats,
// the keypad position maps, and a round trip through the reader.

#include "core/program_context.h"
#include "core/rpl_files.h"
#include "core/small_files.h"
#include "platform/message_service.h"
#include "rpl_fixture.h"
#include "support/temp_home.h"
#include "updatefiles/rpl_export.h"
#include "updatefiles/rpl_positions.h"
#include "updatefiles/rpl_reader.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

using namespace bv;
using namespace bv::test;

namespace {

QByteArray Golden(const char* name)
{
    QFile f(QStringLiteral(BV_RPL_GOLDEN "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines of a file that begin with `prefix`.
QList<QByteArray> LinesStarting(const QByteArray& file, const QByteArray& prefix)
{
    QList<QByteArray> found;
    for (const QByteArray& line : file.split('\n'))
        if (line.startsWith(prefix))
            found << line.chopped(line.endsWith('\r') ? 1 : 0);
    return found;
}

TEST(RPLPositions, PlacesAndKeysAsTabled)
{
    TRPLKeyTables maps;
    FillRPLKeyTables(maps);
    struct Place {
        TRPLKeyMap map;
        int l, r, c, key;
    };
    for (const Place& p : std::initializer_list<Place>{
             {TRPLKeyMap::K, 1, 11, 1, 120}, {TRPLKeyMap::K, 2, 1, 4, 120}, {TRPLKeyMap::K, 2, 11, 1, 240},
             {TRPLKeyMap::K, 3, 1, 1, 240}, {TRPLKeyMap::K, 3, 2, 4, 254}, {TRPLKeyMap::K, 3, 2, 5, 0},
             {TRPLKeyMap::E, 2, 1, 1, 128}, {TRPLKeyMap::E, 1, 1, 1, 0}, {TRPLKeyMap::E, 2, 4, 13, 128},
             {TRPLKeyMap::E, 1, 5, 1, 126}, {TRPLKeyMap::E, 1, 6, 1, 127}, {TRPLKeyMap::E, 1, 6, 2, 118},
             {TRPLKeyMap::E, 2, 6, 2, 246}, {TRPLKeyMap::D, 1, 10, 17, 15}, {TRPLKeyMap::D, 2, 10, 17, 143},
             {TRPLKeyMap::D, 2, 1, 1, 0}, {TRPLKeyMap::KC, 2, 11, 7, 155}, {TRPLKeyMap::KL, 2, 2, 3, 122},
         })
        EXPECT_EQ(RPLMapEntry(maps, p.map, p.r, p.c, p.l), p.key) << int(p.map) << " L" << p.l << " R" << p.r << " C" << p.c;

    struct Reference {
        quint8 kind;
        int key;
        bool found;
        int l, r, c;
    };
    for (const Reference& ref : std::initializer_list<Reference>{
             {1, 120, true, 1, 11, 1}, {1, 240, true, 2, 11, 1}, {1, 241, false, 0, 0, 0}, {24, 0, true, 1, 1, 4},
             {7, 0, true, 1, 1, 5}, {7, 254, true, 1, 10, 9}, {7, 255, false, 0, 0, 0}, {7, 215, true, 6, 6, 10},
             {5, 28, false, 0, 0, 0}, {10, 11, true, 1, 1, 1}, {21, 155, true, 2, 11, 7},
         }) {
        TRPLPlace place;
        ASSERT_EQ(KeyIndexToPosition(ref.key, ref.kind, maps, place), ref.found) << int(ref.kind) << " key " << ref.key;
        if (ref.found) {
            EXPECT_EQ(std::tie(place.Level, place.Row, place.Column), std::tie(ref.l, ref.r, ref.c))
                << int(ref.kind) << " key " << ref.key;
        }
    }
    EXPECT_EQ(SelvarinKeyAt(0, 5, 1), 256);
}

// Notes of a test's own, walked as the product-notes library walks them.
class TNotes final : public IProductNotes {
public:
    std::vector<std::pair<qint32, QByteArray>> Notes;
    qint32 FindFirstMethod(QByteArray& text) override
    {
        at_ = 0;
        return FindNextMethod(text);
    }
    qint32 FindNextMethod(QByteArray& text) override
    {
        if (at_ >= Notes.size())
            return 0;
        text = Notes[at_].second;
        return Notes[at_++].first;
    }
    QByteArray RetrieveMethod(qint32) override { return {}; }
    qint32 SetMethod(qint32, const QByteArray&) override { return 0; }

private:
    std::size_t at_ = 0;
};

class RPLExport : public RPLTest {
protected:
    void SetUp() override
    {
        RPLTest::SetUp();
        source.Tables = &tables;
        source.Settings = &settings;
        source.Store = connection;
        source.Notes = &notes;
        boxes = std::make_shared<ScriptedMessageService>();
        previous = SetMessageService(boxes);
    }
    void TearDown() override
    {
        SetMessageService(previous);
        RPLTest::TearDown();
    }
    bool Export(TRPLCategories on, bool overwrite = true, quint16 location = 0, quint16 keypad = 0)
    {
        TRPLExportOptions o;
        o.FileName = file;
        o.Categories = on;
        o.Overwrite = overwrite;
        o.LocationID = location;
        o.KeypadID = keypad;
        return ExportRPLFile(o, source);
    }
    template <class R>
    void Put(ListStruct* table, const R& r)
    {
        ASSERT_TRUE(table->AddRecord(&r));
    }

    void BuildSite();

    TempHome home;
    QString file = home.File(QStringLiteral("out.rpl"));
    TNotes notes;
    TRPLExportSource source;
    std::shared_ptr<ScriptedMessageService> boxes;
    std::shared_ptr<MessageService> previous;
};

void RPLExport::BuildSite()
{
    settings.AutoInsert = 1;
    settings.RoundingMode = 1;
    settings.RoundingAmount = 5;
    settings.YearFirstFileDates = 1;
    settings.LoyaltyPointValue = 10;
    TradingTimes().DayStartHour = 6;
    TradingTimes().DayStartMinute = 5;

    AJLStruct ajl{};
    ajl.ID = 2;
    Text(ajl.Extension, "xyz");
    Put(tables.AJLs, ajl);
    for (auto [id, name] : {std::pair{7, "Drinks"}, std::pair{9, "Food"}}) {
        GroupStruct g{};
        g.ID = quint16(id);
        Text(g.Name, name);
        Put(tables.Groups, g);
    }
    {
        std::vector<char> beer(tables.Categories->StoredSize(), 0);
        auto& c = *reinterpret_cast<CategoryStruct*>(beer.data());
        c.ID = 5;
        Text(c.Name, "Beer");
        c.ModifierCount = 3;
        c.DefaultModifier = 3;
        c.Link1 = 20006;
        c.Fractional = 1;
        c.GroupID = 9;
        c.RuleNumber = 20;
        const char* mods[] = {"Small", "Large", "Jug"};
        for (int i = 0; i < 3; ++i)
            std::strcpy(beer.data() + sizeof(CategoryStruct) + 17 * i, mods[i]);
        ASSERT_TRUE(tables.Categories->PutRecord(5, beer.data(), 0, tables.Categories->StoredSize()));
        CategoryStruct wine{};
        wine.ID = 6;
        Text(wine.Name, "Wine");
        wine.Link1 = 57;
        ASSERT_TRUE(tables.Categories->PutRecord(6, &wine, 0, sizeof wine));
    }
    Exec({"INSERT INTO tblStockFamily (ID, Name) VALUES (3, 'Lagers')",
          "INSERT INTO tblPLUFamily (FamilyID, PLUID) VALUES (3, 5)",
          "INSERT INTO tblPLUFamily (FamilyID, PLUID) VALUES (3, 77)",
          "INSERT INTO Clerks (ID, Name, Address, PhoneH, PhoneW, Type, Password, DOB) VALUES "
          "(12, 'Ann', '1 Main St, Town', '555', '', 2, 4321, '1980-03-07T00:00:00.000')"});
    {
        ProdStruct p{};
        p.ID = 5;
        Text(p.Name, "Lager");
        p.Category = 5;
        p.Prices[0] = 100000100;
        p.Prices[1] = -100000100;
        p.Prices[2] = 100000099;
        p.Prices[3] = 1250;
        p.Prices[4] = -100000099;
        Text(p.Codes, "501;502");
        p.ModifierBase = 1;
        Put(tables.Products, p);
        ProdStruct last{};
        last.ID = 19999;
        Text(last.Name, "Last");
        last.Category = 99;
        Put(tables.Products, last);
    }
    {
        auto a = std::make_unique<AreaStruct>();
        std::memset(a.get(), 0, sizeof(AreaStruct));
        a->ID = 3;
        Text(a->Name, "Bar");
        a->RunningSubtotal = 1;
        a->ClerkMode = 2;
        a->PriceLevels[0] = 1;
        a->PriceLevels[1] = 2;
        a->PriceLevels[2] = 5;
        a->DefaultPriceLevel = 1;
        a->MemberLookup = 2;
        Text(a->InputMask, "---XX");
        a->MasterTerminal = 1;
        Text(a->IdleText, "Hi, there");
        a->IdleDelay = 30;
        a->Scrollable = 1;
        a->ScrollRate = 5;
        a->DisplayMode = 2;
        Text(a->ReceiptHeader, "Line1\r\nLine2\"");
        Text(a->ReceiptTrailer, "C:\\x");
        Text(a->InstructionHighlight, "ESC1");
        Text(a->NormalHighlight, "ESC0");
        a->Family = 4;
        a->MemberPriceLevels[1] = 2;
        a->MemberPriceLevels[3] = -1;
        ASSERT_TRUE(tables.Areas->PutRecord(3, a.get(), 0, sizeof(AreaStruct)));
    }
    for (auto [id, name] : {std::pair{1, "Gold"}, std::pair{3, "Staff"}}) {
        MemberTypeStruct m{};
        m.ID = quint16(id);
        Text(m.Name, name);
        Put(tables.MemberTypes, m);
    }
    for (quint16 id : {1, 2}) {
        CustomerStruct c{};
        c.ID = id;
        c.MemberID = id == 1 ? 42 : 0;
        Text(c.Name, "Kim");
        Text(c.Address, "2 High St");
        Text(c.PhoneH, "777");
        Text(c.PhoneW, "888");
        c.AccountActive = c.MemberActive = 1;
        c.MemberType = 1;
        c.Balance = -1250;
        c.Limit = 50000;
        c.Points = 12.5;
        Put(tables.Customers, c);
    }
    {
        TaxStruct gst{};
        gst.ID = 1;
        Text(gst.Name, "GST");
        gst.Type = 1;
        gst.Rate = 1000;
        gst.Active = 1;
        gst.DisplayVAT = 1;
        gst.Categories[0] = 0x80 | (0x80 >> 5);
        gst.PriceLevels[0] = (0x80 >> 2) | (0x80 >> 5);
        Put(tables.Taxes, gst);
        TaxStruct levy{};
        levy.ID = 2;
        Text(levy.Name, "Levy");
        levy.Style = 1;
        levy.Rate = 250;
        levy.Threshold = 100000;
        levy.Active = 1;
        levy.Categories[0] = (0x80 >> 5) | (0x80 >> 6) | (0x80 >> 7);
        Put(tables.Taxes, levy);
        TaxStruct old{};
        old.ID = 3;
        Text(old.Name, "Old");
        Put(tables.Taxes, old);
    }
    {
        auto k = std::make_unique<KeypadStruct>();
        std::memset(k.get(), 0, sizeof(KeypadStruct));
        k->ID = 1;
        Text(k->Name, "Hand");
        k->Kind = 9;
        k->Menu.Menus[0].MenuID = 4;
        Text(k->Menu.Menus[0].Label, "Mains");
        k->Menu.Menus[0].Sticky = 1;
        k->Menu.Menus[0].Sorted = 2;
        k->Menu.Items[0] = {1, 4, 5, 0, {}};
        k->Menu.Items[1] = {2, 4, 50002, 0, {}};
        k->Menu.Items[1].Key.FontSize = 99; // cleared in the export's copy only
        KeypadMenuItem& multi = k->Menu.Items[2];
        multi.ItemID = 50001;
        multi.Key.Type = 82;
        multi.Key.Data2 = 12;
        const quint16 rest[8] = {60001, 15, 0, 0, 0, 0, 0, 0};
        std::memcpy(multi.Key.Prompt, rest, sizeof rest);
        Text(multi.Key.Label, "Multi");
        Text(multi.Key.Password, "secret"); // flag clear: not written
        ASSERT_TRUE(tables.Keypads->PutRecord(1, k.get()));
    }
    tables.Terminals->Clear();
    for (auto [number, name, location, keypad, receipt, journal] :
         {std::tuple{1, "Till 1", 3, 1, 1, 2}, std::tuple{2, "Till 2", 0, 0, 0, 0}, std::tuple{5, "Till 5", 9, 0, 2, 1}}) {
        TillStruct till{};
        till.Number = quint16(number);
        Text(till.Name, name);
        till.LocationID = location;
        till.KeypadID = keypad;
        till.ReceiptMode = receipt;
        till.JournalMode = journal;
        Put(tables.Terminals, till);
    }
    {
        QFile prompts(home.File(DataFileStem() + QStringLiteral(".int")));
        ASSERT_TRUE(prompts.open(QIODevice::WriteOnly));
        QByteArray texts(32, '\0');
        std::memcpy(texts.data(), "Hello", 5);
        std::memcpy(texts.data() + 16, "World", 5);
        prompts.write(texts);
    }
    DiscountTypeStruct d{};
    d.ID = 1;
    Text(d.Name, "Staff");
    d.Percentage = 10.0;
    d.PriceLevel = 2;
    Put(tables.DiscountTypes, d);
    notes.Notes = {{5, "Cold, crisp"}, {77, "gone"}, {19999, ""}};
    ClerkTypeStruct ct{};
    ct.ID = 1;
    Text(ct.Name, "Manager");
    ct.KeyGroups = 127;
    Put(tables.ClerkTypes, ct);
    tables.Media->Clear();
    for (auto [id, name] : {std::pair{1, "Cash"}, std::pair{9995, "Disc"}, std::pair{65030, "Stock"}}) {
        MediaStruct m{};
        m.ID = quint16(id);
        Text(m.Name, name);
        Put(tables.Media, m);
    }
    for (auto [id, name] : {std::pair{1, "Happy"}, std::pair{499, "Free"}}) {
        PriceLevelNameStruct p{};
        p.ID = quint16(id);
        Text(p.Name, name);
        Put(tables.PriceLevelNames, p);
    }
    ExchangeRateStruct e{};
    e.ID = 1;
    Text(e.Name, "USD");
    e.Rate = 0.75;
    Put(tables.ExchangeRates, e);
    GraphicStruct g{};
    g.ID = 1;
    Text(g.Name, "Logo");
    Text(g.Path, "logo.bmp");
    g.SizeFlag = 1;
    Put(tables.Graphics, g);
}

TEST_F(RPLExport, EverySwitchOffWritesTheImportLinesAloneOwnerOnly)
{
    ASSERT_TRUE(Export({}));
    EXPECT_EQ(ReadAll(file), Golden("all_off.rpl"));
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
    EXPECT_TRUE(ActivityWindowQueue().Count() > 0);
    bool logged = false;
    for (const ZAD_Struct& line : ActivityWindowQueue().TakeAll())
        logged = logged || (line.Text.contains(file) && line.Text.contains(QLatin1String("Import Lines")));
    EXPECT_TRUE(logged);
}

TEST_F(RPLExport, AFixtureSiteWithEverySwitchMatchesItsGolden)
{
    BuildSite();
    ASSERT_TRUE(Export(kAllRPLCategories));
    const QByteArray written = ReadAll(file), golden = Golden("site.rpl");
    const QList<QByteArray> a = written.split('\n'), b = golden.split('\n');
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        ASSERT_EQ(a[i], b[i]) << "line " << i + 1;
    EXPECT_EQ(written, golden);
    // The export's working copies were changed, never the tables.
    const auto* hand = reinterpret_cast<const KeypadStruct*>(GetListRecord(1, tables.Keypads));
    EXPECT_EQ(hand->Menu.Items[1].Key.FontSize, 99);
}

TEST_F(RPLExport, PromptSlotsSkip85AndAnExistingFileAnsweredNoIsLeftAsItWas)
{
    {
        QFile prompts(home.File(DataFileStem() + QStringLiteral(".int")));
        ASSERT_TRUE(prompts.open(QIODevice::WriteOnly));
        prompts.write(QByteArray(93 * 16, 'p'));
    }
    TRPLCategories system{};
    system[kRplSystem] = true;
    ASSERT_TRUE(Export(system));
    const QByteArray first = ReadAll(file);
    const QList<QByteArray> prompts = LinesStarting(first, "eN,");
    EXPECT_EQ(prompts.size(), 92);
    EXPECT_EQ(LinesStarting(first, "eN,   85").size(), 0);
    EXPECT_EQ(prompts.back(), "eN,   92, \"pppppppppppppppp\"");
    EXPECT_EQ(LinesStarting(first, "ePL,").size(), 52);

    for (int answer : {IDNO, IDCANCEL}) {
        boxes->Answer(answer);
        EXPECT_TRUE(Export({}, false));
        EXPECT_EQ(ReadAll(file), first);
    }
    boxes->Answer(IDYES);
    EXPECT_TRUE(Export({}, false));
    EXPECT_EQ(ReadAll(file), Golden("all_off.rpl"));
    ASSERT_EQ(boxes->Boxes().size(), 3u);
    EXPECT_EQ(boxes->Boxes()[0].text, QStringLiteral("File Exists, Do you wish to overwrite"));
    EXPECT_EQ(boxes->Boxes()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(boxes->Boxes()[0].flags, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
}

TEST_F(RPLExport, AFailedWriteIsFalseAndLeavesTheEarlierFile)
{
    ASSERT_TRUE(Export({}));
    const QByteArray before = ReadAll(file);
    // A symbolic link at the name is replaced, never followed.
    const QString target = home.File(QStringLiteral("target.txt"));
    {
        QFile t(target);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("keep");
    }
    const QString link = home.File(QStringLiteral("link.rpl"));
    ASSERT_TRUE(QFile::link(target, link));
    file = link;
    ASSERT_TRUE(Export({}));
    EXPECT_EQ(ReadAll(target), "keep");
    EXPECT_FALSE(QFileInfo(link).isSymLink());

    file = home.File(QStringLiteral("missing/out.rpl"));
    EXPECT_FALSE(Export({}));
    EXPECT_FALSE(QFile::exists(file));
    bool logged = false;
    for (const ZAD_Struct& line : ActivityWindowQueue().TakeAll())
        logged = logged || (line.Text.contains(QLatin1String("RPL export to ")) && line.Text.contains(QLatin1String("failed")));
    EXPECT_TRUE(logged);
    EXPECT_EQ(ReadAll(home.File(QStringLiteral("out.rpl"))), before);
}

TEST_F(RPLExport, AnEscapedIdleTextIsCutTo108CharactersNeverInsideAnEscape)
{
    auto a = std::make_unique<AreaStruct>();
    std::memset(a.get(), 0, sizeof(AreaStruct));
    a->ID = 9;
    std::memset(a->IdleText, ',', 40);
    ASSERT_TRUE(tables.Areas->PutRecord(9, a.get(), 0, sizeof(AreaStruct)));
    ASSERT_TRUE(Export({}, true, 9));
    const QList<QByteArray> lines = LinesStarting(ReadAll(file), "eR, 9, ");
    ASSERT_EQ(lines.size(), 1);
    QByteArray thirtySix;
    for (int i = 0; i < 36; ++i)
        thirtySix += "\\2C";
    EXPECT_TRUE(lines[0].contains(", 0, \"" + thirtySix + "\", 0, ")) << lines[0].toStdString();
}

TEST_F(RPLExport, KeypadsGiveTheirLineCountsAndAdditionalDataByRegion)
{
    struct Kind {
        quint8 kind;
        const char *line, *option;
        int keyLines, optionLines, properties;
    };
    const Kind kinds[] = {
        {1, "eK, ", "eKO, ", 257, 257, 257},   {24, "eK, ", "eKO, ", 257, 257, 257}, {3, "eD, ", "eDO, ", 254, 254, 254},
        {5, "eE, ", "eEO, ", 254, 254, 254},   {6, "eE, ", "eEO, ", 254, 254, 254},  {21, "eKC, ", "eKCO, ", 154, 154, 154},
        {10, "eKL, ", "eKLO, ", 12, 12, 12},   {7, "eW, ", "eWO, ", 262, 256, 262},
    };
    for (const Kind& k : kinds) {
        tables.Keypads->Clear();
        auto pad = std::make_unique<KeypadStruct>();
        std::memset(pad.get(), 0, sizeof(KeypadStruct));
        pad->ID = 4;
        Text(pad->Name, "Pad");
        pad->Kind = k.kind;
        pad->NextKey = 255;
        for (auto& key : pad->Keys) {
            key.Type = 2;
            key.Data = 70000;
            key.Amount = -150;
        }
        ASSERT_TRUE(tables.Keypads->PutRecord(4, pad.get()));
        TRPLCategories on{};
        on[kRplKeypad] = true;
        ASSERT_TRUE(Export(on));
        const QByteArray out = ReadAll(file);
        const QList<QByteArray> keys = LinesStarting(out, QByteArray(k.line) + "\"Pad\", R");
        // The fast-clerk line is one of them.
        EXPECT_EQ(keys.size(), k.keyLines + 1) << int(k.kind);
        EXPECT_EQ(LinesStarting(out, k.option).size(), k.optionLines) << int(k.kind);
        EXPECT_EQ(LinesStarting(out, "eWC, ").size(), k.properties) << int(k.kind);
        EXPECT_EQ(keys.front(), QByteArray(k.line) + "\"Pad\", R0, C0, L0, 255");
        int wide = 0, narrow = 0;
        for (const QByteArray& line : keys.mid(1)) {
            wide += line.endsWith(", -1.50, 70000");
            narrow += line.endsWith(", -1.50, 4464");
        }
        const int expectWide = k.kind == 3 ? 2 * (6 + 21 + 16 + 68) : (k.kind == 5 || k.kind == 6) ? 2 * 17 : 0;
        EXPECT_EQ(wide, expectWide) << int(k.kind);
        EXPECT_EQ(wide + narrow, keys.size() - 1) << int(k.kind);
    }
}

TEST_F(RPLExport, AKeyLineCarriesItsListsAndALevelThreePasswordKeyItsTightField)
{
    auto pad = std::make_unique<KeypadStruct>();
    std::memset(pad.get(), 0, sizeof(KeypadStruct));
    pad->ID = 2;
    Text(pad->Name, "Main");
    pad->Kind = 1;
    KeypadKeyStruct& multi = pad->Keys[3]; // R1 C1 L1
    multi.Type = 60;
    multi.Data2 = 120;
    const quint16 refs[8] = {240, 241, 5, 0, 0, 0, 0, 0};
    std::memcpy(multi.Prompt, refs, sizeof refs);
    Text(multi.Label, "Both");
    KeypadKeyStruct& typeOne = pad->Keys[2]; // R1 C2 L1
    typeOne.Type = 1;
    Text(typeOne.Prompt, "hidden");
    Text(typeOne.Label, "Say \"hi\"");
    KeypadKeyStruct& locked = pad->Keys[251]; // L3 R2 C1
    locked.Type = 9;
    locked.PasswordFlag = 1;
    Text(locked.Password, "pw");
    locked.Data = 7;
    ASSERT_TRUE(tables.Keypads->PutRecord(2, pad.get()));
    TRPLCategories on{};
    on[kRplKeypad] = true;
    ASSERT_TRUE(Export(on, true, 0, 2));
    const QByteArray out = ReadAll(file);
    // The chosen keypad first, then again in its place among all.
    EXPECT_EQ(LinesStarting(out, "eK, \"Main\", R0").size(), 2);
    EXPECT_EQ(LinesStarting(out, "eK, \"Main\", R1, C1, L1,").value(0), "eK, \"Main\", R1, C1, L1, 60, \"1,11,1;2,11,1;\", \"Both\", \"\"");
    EXPECT_EQ(LinesStarting(out, "eK, \"Main\", R1, C2, L1,").value(0),
              "eK, \"Main\", R1, C2, L1, 1, \"\", \"Say \"hi\"\", 0, \"\", 0.00, 0");
    EXPECT_EQ(LinesStarting(out, "eK, \"Main\", R2, C1, L3,").value(0), "eK, \"Main\", R2, C1, L3, 9, \"\", \"\", 0, \"pw\", 0.00,7");
    EXPECT_EQ(LinesStarting(out, "eWC, \"Main\", R1, C4, L1,").value(0), "eWC, \"Main\", R1, C4, L1, 8, 0, 15, 0");
}

TEST_F(RPLExport, AnExportedSiteReadsBackIntoAnEmptyOneAndExportsTheSame)
{
    BuildSite();
    {
        // One keypad of each placed kind beside the menu keypad.
        for (auto [id, kind] : {std::pair{2, 1}, std::pair{3, 3}, std::pair{4, 5}, std::pair{5, 7}, std::pair{6, 21}, std::pair{7, 10}}) {
            auto pad = std::make_unique<KeypadStruct>();
            std::memset(pad.get(), 0, sizeof(KeypadStruct));
            pad->ID = quint16(id);
            Text(pad->Name, QByteArray("Pad" + QByteArray::number(id)).constData());
            pad->Kind = quint8(kind);
            pad->NextKey = 255;
            for (int k = 0; k < 262; ++k) {
                KeypadKeyStruct& key = pad->Keys[k];
                ClearKeypadKey(key);
                key.Type = qint16(2 + k % 5);
                Text(key.Label, QByteArray("L" + QByteArray::number(k)).constData());
                key.Data2 = quint16(k);
                key.Amount = k * 3;
                key.Group = quint8(k % 7);
            }
            ASSERT_TRUE(tables.Keypads->PutRecord(quint32(id), pad.get()));
        }
    }
    CreateDefaultMedia(tables.Media); // as every file run leaves them
    // The terminal texts as a site keeps them, every slot.
    QFile::remove(home.File(DataFileStem() + QStringLiteral(".int")));
    ASSERT_TRUE(EnsureTerminalTextTable());
    const QString first = file;
    ASSERT_TRUE(Export(kAllRPLCategories));
    const QByteArray before = ReadAll(first);

    for (auto& table : owned)
        if (table.get() != tables.Terminals)
            table->Clear();
    Exec({"DELETE FROM tblStockFamily", "DELETE FROM tblPLUFamily", "DELETE FROM Clerks"});
    settings = {};
    TradingTimes() = {};
    std::FILE* f = std::fopen(QFile::encodeName(first).constData(), "rb");
    ASSERT_TRUE(f);
    ASSERT_TRUE(RunRPLFile(f, state));
    std::fclose(f);

    file = home.File(QStringLiteral("again.rpl"));
    ASSERT_TRUE(Export(kAllRPLCategories));
    const QByteArray after = ReadAll(file);
    // What the file cannot carry back: a clerk's date of birth (the clerk line's reader
    // does not take it) and the key of a menu item in no menu (it has no WD line, so its
    // WP line finds no item to hold it).
    auto lossless = [](const QByteArray& file) {
        QList<QByteArray> lines;
        for (QByteArray line : file.split('\n')) {
            if (line.startsWith("eWP, \"Hand\", 3, "))
                continue;
            if (line.startsWith("eC,"))
                line = line.left(line.lastIndexOf(',', line.lastIndexOf(',', line.lastIndexOf(',') - 1) - 1));
            lines << line;
        }
        return lines;
    };
    const QList<QByteArray> a = lossless(before), b = lossless(after);
    EXPECT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        ASSERT_EQ(a[i], b[i]) << "line " << i + 1;
    EXPECT_NE(before, after); // the lossy fields are in the site
}

} // namespace
