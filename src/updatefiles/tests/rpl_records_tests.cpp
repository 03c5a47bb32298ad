// Update-file lines: the field readers, the record dispatcher, the product, category,
// group and family records and the clerk and member records, each line's stored bytes
// and rows compared with what it names, and hostile lines that change nothing.

#include "core/terminal_records.h"
#include "objects/password_hash.h"
#include "rpl_fixture.h"
#include "updatefiles/rpl_fields.h"
#include "updatefiles/rpl_reader.h"

#include <cstdio>

using namespace bv;
using namespace bv::test;

namespace {

TEST(RPLFields, ReadersTakeWhatTheLineSays)
{
    struct Case {
        const char* Text;
        char Kind; // s signed (max 20000), m money, k keyword open/string
        bool Ok;
        qint32 Value; // after the read, from 7
    };
    const Case cases[] = {
        {"5\n", 's', true, 5},        {",5\n", 's', true, 5},          {":5\n", 's', true, 5},
        {"   5\n", 's', true, 5},     {",,5\n", 's', true, 7},         {"1.5\n", 's', true, 15},
        {"1.50\n", 's', true, 150},   {"1.505\n", 's', true, 150},     {"12.5\n", 's', true, 125},     {"-12\n", 's', true, -12},
        {"+12\n", 's', true, 12},     {"20001\n", 's', true, 7},       {"1234567890123456789012345\n", 's', true, 7},
        {"12x\n", 's', true, 12},     {"x\n", 's', false, 7},          {"\n", 's', true, 7},
        {"12.5\n", 'm', true, 1250},  {"12\n", 'm', true, 1200},       {"$3.25\n", 'm', true, 325},
        {"-$3.25\n", 'm', true, -325}, {"12.5.1\n", 'm', false, 7},    {"1.999\n", 'm', true, 199},
        {"OPEN\n", 'k', true, 1},     {"\"string\"\n", 'k', true, 0},  {"\n", 'k', true, 7},
        {"3.50\n", 'k', false, 7},
    };
    for (const Case& c : cases) {
        FieldCursor cursor = c.Text;
        qint32 value = 7;
        int code = 7;
        bool ok = false;
        if (c.Kind == 's') {
            ok = ParseSignedField(value, cursor, 20000);
        } else if (c.Kind == 'm') {
            ok = ParseMoneyField(value, cursor);
        } else {
            ok = ParseKeywordField(code, cursor, "open", "string");
            value = code;
        }
        EXPECT_EQ(ok, c.Ok) << c.Text;
        if (ok) {
            EXPECT_EQ(value, c.Value) << c.Text;
        }
    }
}

TEST(RPLFields, ALineLongerThan849CharactersIsReadAsTwoAndCarriageReturnsBeforeLineFeedsAreDropped)
{
    std::FILE* f = std::tmpfile();
    ASSERT_TRUE(f);
    const QByteArray longLine = "aC1,\"" + QByteArray(893, 'x') + "\"\r\n";
    const QByteArray text = longLine + "aC2\r\n" + "a\rb";
    std::fwrite(text.constData(), 1, std::size_t(text.size()), f);
    std::rewind(f);
    QByteArray line;
    ASSERT_EQ(ReadRPLLine(f, line), TRPLLineRead::Line);
    EXPECT_EQ(line, longLine.left(849));
    ASSERT_EQ(ReadRPLLine(f, line), TRPLLineRead::Line);
    EXPECT_EQ(line, QByteArray(49, 'x') + "\"\n");
    ASSERT_EQ(ReadRPLLine(f, line), TRPLLineRead::Line);
    EXPECT_EQ(line, "aC2\n");
    ASSERT_EQ(ReadRPLLine(f, line), TRPLLineRead::Line);
    EXPECT_EQ(line, "a\rb"); // a lone carriage return stays
    EXPECT_EQ(ReadRPLLine(f, line), TRPLLineRead::End);
    std::fclose(f);
}

class RPLRecords : public RPLTest {};

// The product of a P line, built by hand from its layout.
ProdStruct Product(quint16 id, const char* name, quint16 category)
{
    ProdStruct p{};
    p.Reset();
    p.ID = id;
    Text(p.Name, name);
    p.Category = category;
    return p;
}

TEST_F(RPLRecords, ProductLinesStoreTheirBytesAndFlagTheTerminals)
{
    EXPECT_FALSE(Line("aP5,\"Lager\",3.5,OPEN,string,,12.5,\"x\""));
    ProdStruct expected = Product(5, "Lager", 0);
    expected.Prices[0] = 350;
    expected.Prices[1] = kPriceOpen;
    expected.Prices[2] = kPriceString;
    expected.Prices[4] = 1250;
    expected.Prices[5] = 0; // "x" is no price: the field is invalid
    // The line fails at "x": nothing of the product is stored.
    EXPECT_EQ(GetListRecord(5, tables.Products), nullptr);
    EXPECT_TRUE(Logged().join('\n').contains("Invalid Line Format: #1"));

    EXPECT_TRUE(Line("aP5,\"Lager\",3.5,OPEN,string,,12.5,6,7,8,9,10,\"501;502\",\"Beer\",1,11"));
    const ProdStruct stored = Record<ProdStruct>(tables.Products, 5);
    const CategoryStruct beer = Record<CategoryStruct>(tables.Categories, 1);
    EXPECT_STREQ(beer.Name, "Beer");
    expected = Product(5, "Lager", 1);
    const qint32 prices[] = {350, kPriceOpen, kPriceString, kPriceDisabled, 1250, 600, 700, 800, 900, 1000, 1100};
    std::copy(std::begin(prices), std::end(prices), expected.Prices);
    for (int n = 11; n < 50; ++n)
        expected.Prices[n] = kPriceOpen; // after the line's end
    Text(expected.Codes, "501;502");
    expected.ModifierBase = 1;
    EXPECT_EQ(std::memcmp(&stored, &expected, sizeof stored), 0);
    for (quint16 n : {1, 2}) {
        EXPECT_EQ(Till(n).Flags[kFlagProducts], 1);
        EXPECT_EQ(Till(n).PendingPLUs[0], 5);
        EXPECT_EQ(Till(n).Flags[kFlagCategories], 1);
        EXPECT_EQ(Till(n).Flags[kFlagKeypad], 1);
    }
    EXPECT_EQ(Rows("select ID, Description from tblPLU"), QStringList{"5|Lager"});

    // The ID after blanks or a colon; a P line that ends after the name.
    EXPECT_TRUE(Line("eP   6 \"Cider\""));
    EXPECT_TRUE(Line("eP:7:\"Stout\""));
    for (quint16 id : {6, 7}) {
        const ProdStruct p = Record<ProdStruct>(tables.Products, id);
        EXPECT_EQ(p.ID, id);
        EXPECT_EQ(p.Prices[0], kPriceOpen);
        EXPECT_EQ(p.Prices[49], kPriceOpen);
        EXPECT_EQ(p.Category, 0);
    }
    // Two commas: the ID keeps its default 0, which is no product.
    Logged();
    EXPECT_TRUE(Line("eP,,\"None\""));
    EXPECT_TRUE(Logged().join('\n').contains("Invalid PLU ID: #5"));
    EXPECT_TRUE(Line("eP20000,\"Big\""));
    EXPECT_TRUE(Logged().join('\n').contains("Invalid PLU ID: #6"));

    EXPECT_TRUE(Line("dP6"));
    EXPECT_EQ(GetListRecord(6, tables.Products), nullptr);
    EXPECT_TRUE(Line("dP-1"));
    EXPECT_EQ(tables.Products->Count(), 0u);
    EXPECT_TRUE(Rows("select ID from tblPLU").isEmpty());
    EXPECT_TRUE(Logged().join('\n').contains("emptied the product table"));
}

TEST_F(RPLRecords, TheDispatcherPicksTheRecordByItsCode)
{
    struct Case {
        const char* Line;
        bool Result;
        const char* Logged; // "" nothing
    };
    state.Categories[kRplPLU] = false;
    const Case cases[] = {
        {"aP5,\"Off\"", true, ""},                          // category off: skipped, true
        {"ap5,\"Lower\"", false, "Invalid Line Format: #2"}, // codes are upper case
        {"a$5", false, "Invalid Line Format: #3"},
        {"aQ", false, ""},
        {"aH anything", false, ""},
        {"aK1,2,3", true, "Invalid Line Format: #6"},      // a keypad key's result is the opposite
    };
    for (const Case& c : cases) {
        Logged();
        EXPECT_EQ(Line(c.Line), c.Result) << c.Line;
        const QString log = Logged().join('\n');
        if (*c.Logged) {
            EXPECT_TRUE(log.contains(QLatin1String(c.Logged))) << c.Line << ": " << log.toStdString();
        } else {
            EXPECT_TRUE(log.isEmpty()) << c.Line << ": " << log.toStdString();
        }
    }
    EXPECT_EQ(tables.Products->Count(), 0u);
    EXPECT_TRUE(state.QuitRequest);
    EXPECT_FALSE(state.ButtonsChanged || state.LevyChanged || state.SystemChanged);
}

TEST_F(RPLRecords, CategoryLinesKeepModifiersLinksAndGroups)
{
    EXPECT_FALSE(Line("aJ3,\"Drinks\""));
    EXPECT_EQ(Record<GroupStruct>(tables.Groups, 3).ID, 3);
    EXPECT_EQ(Rows("select ID, Description from tblGroup"), QStringList{"3|Drinks"});
    EXPECT_FALSE(Line("aJ16,\"Big\""));
    EXPECT_TRUE(Logged().join('\n').contains("Invalid Group ID: #2"));

    // Keys of modifiers 2 and on of category 4 go; modifier 1 stays.
    KeypadStruct* keypad = new KeypadStruct{};
    keypad->ID = 9;
    keypad->Keys[0].Type = 62;
    keypad->Keys[0].Data = (4 << 8) | 1;
    keypad->Keys[1].Type = 62;
    keypad->Keys[1].Data = (4 << 8) | 2;
    Text(keypad->Keys[1].Label, "Old");
    tables.Keypads->AddRecord(keypad);
    delete keypad;

    EXPECT_FALSE(Line("aG4,\"Spirits\",\"Ice\",\"Lime\",\"none\",1,LC5,L\"none\",f,n,\"Drinks\",20"));
    std::vector<char> stored(tables.Categories->StoredSize());
    ASSERT_TRUE(tables.Categories->GetRecord(4, stored.data(), 0, quint32(stored.size())));
    CategoryStruct expected{};
    expected.ID = 4;
    Text(expected.Name, "Spirits");
    expected.Fractional = 1;
    expected.NonSale = 1;
    expected.ModifierCount = 2;
    expected.Link1 = 20005;
    expected.Link2 = 20000;
    expected.GroupID = 3;
    expected.DefaultModifier = 1;
    expected.RuleNumber = 20;
    EXPECT_EQ(std::memcmp(stored.data(), &expected, sizeof expected), 0);
    EXPECT_STREQ(stored.data() + 44, "Ice");
    EXPECT_STREQ(stored.data() + 44 + 17, "Lime");
    const auto* keys = reinterpret_cast<const KeypadStruct*>(tables.Keypads->FindRecord(9))->Keys;
    EXPECT_EQ(keys[0].Type, 62);
    EXPECT_EQ(keys[1].Type, 0);
    EXPECT_STREQ(keys[1].Label, "");

    // A GC line keeps the modifiers; L20000 clears a link; L123 in the second field is a product.
    EXPECT_FALSE(Line("aGC4,\"Spirits\",L20000,L123")); // a GC line that worked yields false
    ASSERT_TRUE(tables.Categories->GetRecord(4, stored.data(), 0, quint32(stored.size())));
    const auto& after = *reinterpret_cast<const CategoryStruct*>(stored.data());
    EXPECT_EQ(after.ModifierCount, 2);
    EXPECT_EQ(after.Link1, 123);
    EXPECT_EQ(after.Link2, 0);
    EXPECT_EQ(after.GroupID, 0);

    // Without an ID, a new name takes the first free id; a taken name is refused.
    EXPECT_FALSE(Line("aG\"Wine\""));
    EXPECT_STREQ(Record<CategoryStruct>(tables.Categories, 1).Name, "Wine");
    EXPECT_FALSE(Line("aG7,\"Wine\""));
    EXPECT_TRUE(Logged().join('\n').contains("Duplicate Category Name: #6"));
    EXPECT_EQ(GetListRecord(7, tables.Categories), nullptr);
    EXPECT_FALSE(Line("aG300,\"Far\""));
    EXPECT_TRUE(Logged().join('\n').contains("Invalid Category ID: #7"));

    EXPECT_FALSE(Line("dG4"));
    EXPECT_EQ(GetListRecord(4, tables.Categories), nullptr);
    EXPECT_TRUE(IsDeletedCategory(state, 4));
    EXPECT_FALSE(IsDeletedCategory(state, 1));
}

TEST_F(RPLRecords, CategoryLinesAsTheExportWritesThemReadBack)
{
    Line("aJ1,\"Drinks\"");
    // No modifiers: no default-modifier field, and empty flag fields each take their comma.
    Line("eG,     6, \"Wine\", l57, lc0, , , , , \"Drinks\", 20");
    Line("eG,     7, \"Ale\", \"Half\", 1, lc6, lc0, f, , a, , \"\", 3");
    EXPECT_FALSE(Logged().join('\n').contains("Invalid")) << Logged().join('\n').toStdString();
    const auto wine = Record<CategoryStruct>(tables.Categories, 6);
    EXPECT_EQ(std::tie(wine.Link1, wine.Link2, wine.GroupID, wine.RuleNumber, wine.Fractional),
              std::tuple(quint16(57), quint16(0), quint16(1), quint16(20), quint8(0)));
    const auto ale = Record<CategoryStruct>(tables.Categories, 7);
    EXPECT_EQ(std::tie(ale.Link1, ale.GroupID, ale.RuleNumber, ale.Fractional, ale.Instruction, ale.AutoAdd, ale.NonSale),
              std::tuple(quint16(20006), quint16(0), quint16(3), quint8(1), quint8(0), quint8(1), quint8(0)));
}

TEST_F(RPLRecords, FamiliesAndTheirItemsAreLocalStoreRows)
{
    Exec({"insert into tblPLUFamily (ID, FamilyID, PLUID) values (40, 9, 9)"});
    EXPECT_TRUE(Line("aSF3,\"  Mixers \""));
    EXPECT_EQ(Rows("select ID, Name from tblStockFamily"), QStringList{"3|Mixers"});
    EXPECT_TRUE(Line("aFI3,12"));
    EXPECT_TRUE(Line("aFI3,12")); // an existing link changes nothing
    EXPECT_TRUE(Line("aFI3,13"));
    EXPECT_EQ(Rows("select FamilyID, PLUID from tblPLUFamily where FamilyID = 3 order by ID"),
              (QStringList{"3|12", "3|13"}));
    EXPECT_EQ(Rows("select count(distinct ID) from tblPLUFamily"), QStringList{"3"});
    EXPECT_EQ(Till(1).Flags[kFlagProducts], 1);
    EXPECT_TRUE(Line("aSF0,\"Zero\""));
    EXPECT_TRUE(Logged().join('\n').contains("Invalid ID!5"));
    EXPECT_TRUE(Line("dFI3,12"));
    EXPECT_EQ(Rows("select PLUID from tblPLUFamily where FamilyID = 3"), QStringList{"13"});
    EXPECT_TRUE(Line("dSF3"));
    EXPECT_TRUE(Rows("select ID from tblStockFamily").isEmpty());
    EXPECT_EQ(Rows("select PLUID from tblPLUFamily"), QStringList{"9"});
}

TEST_F(RPLRecords, AClerkLineWritesTheCodeWithItsLogonHash)
{
    EXPECT_TRUE(Line("aC12,\"  Ann Lee \",\"1 Main St\",\"555\",\"556\",3,4321"));
    const QStringList rows = Rows("select ID, Name, Address, PhoneH, PhoneW, Type, Password from Clerks");
    EXPECT_EQ(rows, QStringList{"12|Ann Lee|1 Main St|555|556|3|4321"});
    const QString hash = Rows("select PasswordHash from Clerks").value(0);
    EXPECT_TRUE(VerifyClerkCode(QStringLiteral("4321"), hash));
    for (quint16 n : {1, 2}) {
        EXPECT_EQ(Till(n).Flags[kFlagClerks], 1);
        EXPECT_EQ(Till(n).PendingClerks[0], 12);
    }
    const QString log = Logged().join('\n');
    EXPECT_FALSE(log.contains("4321")) << log.toStdString();

    // A new code: code and hash change together; an unchanged line flags nothing.
    EXPECT_TRUE(Line("eC12,\"Ann Lee\",,,,,99"));
    EXPECT_EQ(Rows("select Password from Clerks"), QStringList{"99"});
    EXPECT_TRUE(VerifyClerkCode(QStringLiteral("99"), Rows("select PasswordHash from Clerks").value(0)));
    ClearTillFlags();
    EXPECT_TRUE(Line("eC12,\"Ann Lee\""));
    EXPECT_EQ(Till(1).Flags[kFlagClerks], 0);

    EXPECT_TRUE(Line("dC12"));
    EXPECT_TRUE(Rows("select ID from Clerks").isEmpty());
}

TEST_F(RPLRecords, ClerkTypesFlagTheirClerks)
{
    Exec({"insert into Clerks (ID, Name, Type, Password) values (5, 'Bo', 2, 1)",
          "insert into Clerks (ID, Name, Type, Password) values (6, 'Cy', 3, 1)",
          "insert into Clerks (ID, Name, Type, Password) values (0, 'Nobody', 2, 1)"});
    EXPECT_TRUE(Line("aCT2,\"Bar\",5"));
    const ClerkTypeStruct type = Record<ClerkTypeStruct>(tables.ClerkTypes, 2);
    EXPECT_STREQ(type.Name, "Bar");
    EXPECT_EQ(type.KeyGroups, 5u);
    EXPECT_EQ(Till(1).PendingClerks[0], 5);
    EXPECT_EQ(Till(1).PendingClerks[1], 0);
    EXPECT_TRUE(Rows("select ID from Clerks where ID = 0").isEmpty());
    EXPECT_TRUE(Line("aCT300,\"Far\""));
    EXPECT_TRUE(Logged().join('\n').contains("Invalid ID2"));
}

TEST_F(RPLRecords, MemberLinesKeepEachPartOfAMember)
{
    EXPECT_TRUE(Line("aA1001,\"Kim\",25.50,-100,0,\"2 High St\\r\\nTown\",\"1\",\"2\""));
    EXPECT_FALSE(Logged().join('\n').contains("override"));
    const CustomerStruct kim = Record<CustomerStruct>(tables.Customers, 1);
    EXPECT_EQ(kim.MemberID, 1001u);
    EXPECT_EQ(kim.AccountActive, 1);
    EXPECT_EQ(kim.Balance, 2550);
    EXPECT_EQ(kim.Limit, -10000);
    EXPECT_STREQ(kim.Address, "2 High St\r\nTown");
    EXPECT_EQ(Till(1).PendingMembers[0], 1001);
    EXPECT_EQ(Rows("select count(*) from tblCustomer"), QStringList{"1"});

    EXPECT_TRUE(Line("eA1001,\"\",30"));
    EXPECT_TRUE(Logged().join('\n').contains("Acc balance override, #1001, prev 2550, new 3000"));
    EXPECT_TRUE(Line("eM1001,\"\",7,12.5"));
    EXPECT_TRUE(Logged().join('\n').contains("Mem balance override, #1001, prev 0.000000, new 12.500000"));
    EXPECT_TRUE(Line("eM1001,\"\",1001"));
    CustomerStruct both = Record<CustomerStruct>(tables.Customers, 1);
    EXPECT_EQ(both.MemberType, 7); // 1001 is out of range: kept
    EXPECT_EQ(both.Points, 12.5);

    EXPECT_TRUE(Line("dA1001,\"\""));
    both = Record<CustomerStruct>(tables.Customers, 1);
    EXPECT_EQ(both.AccountActive, 0);
    EXPECT_EQ(both.MemberActive, 1);
    EXPECT_TRUE(Line("dML1001"));
    EXPECT_EQ(GetListRecord(1, tables.Customers), nullptr);
    EXPECT_EQ(hash.Lookup(1001), 0);

    EXPECT_TRUE(Line("aM2002,\"Lu\",1,5"));
    EXPECT_TRUE(Line("aA2002,\"Lu\",1"));
    EXPECT_TRUE(Line("dMA2002"));
    const CustomerStruct lu = Record<CustomerStruct>(tables.Customers, hash.Lookup(2002));
    EXPECT_EQ(lu.MemberActive, 1);
    EXPECT_EQ(lu.AccountActive, 0);
    EXPECT_TRUE(Line("dM-1,\"\""));
    EXPECT_EQ(tables.Customers->Count(), 0u);

    EXPECT_TRUE(Line("aMT4,\"Gold\""));
    EXPECT_STREQ(Record<MemberTypeStruct>(tables.MemberTypes, 4).Name, "Gold");
    EXPECT_EQ(Rows("select ID, Name from tblMemberType"), QStringList{"4|Gold"});
}

TEST_F(RPLRecords, HostileLinesChangeNothing)
{
    EXPECT_TRUE(Line("aC12,\"Ann\",,,,1,4321"));
    EXPECT_TRUE(Line("aP5,\"Lager\",3.5"));
    EXPECT_TRUE(Line("aA1001,\"Kim\",5"));
    const QStringList clerks = Rows("select * from Clerks");
    const ProdStruct product = Record<ProdStruct>(tables.Products, 5);
    const CustomerStruct member = Record<CustomerStruct>(tables.Customers, 1);
    Logged();
    struct Case {
        const char* Line;
        const char* Logged;
    };
    const Case cases[] = {
        {"eC12,\"Ann", "Invalid Line Format: #"},                              // unclosed quote
        {"eC-12,\"Eve\"", "Invalid Clerk ID: #"},                              // negative id on an e line
        {"eP5,\"Lager\",1234567890123456789012345.5.5", "Invalid Line Format: #"}, // second point
        {"eA-1001,\"Kim\",0", "Invalid Member ID: #"},
        {"eM-1,\"Kim\"", "Invalid Member ID: #"},
        {"eP-5,\"Lager\"", "Invalid PLU ID: #"},
    };
    for (const Case& c : cases) {
        Line(c.Line);
        const QString log = Logged().join('\n');
        EXPECT_TRUE(log.contains(QLatin1String(c.Logged))) << c.Line << ": " << log.toStdString();
    }
    // A 25-digit number is out of range: the ID keeps 0 and the line names it.
    Line("eC1234567890123456789012345,\"Big\"");
    EXPECT_TRUE(Logged().join('\n').contains("Invalid Clerk ID: #"));
    EXPECT_EQ(Rows("select * from Clerks"), clerks);
    const ProdStruct productAfter = Record<ProdStruct>(tables.Products, 5);
    EXPECT_EQ(std::memcmp(&productAfter, &product, sizeof product), 0);
    const CustomerStruct memberAfter = Record<CustomerStruct>(tables.Customers, 1);
    EXPECT_EQ(std::memcmp(&memberAfter, &member, sizeof member), 0);
}

} // namespace
