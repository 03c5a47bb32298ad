// Update-file lines for taxes, levies, media, price levels, discount types, graphics, the
// settings fields, the trading times, the button file and the terminal commands that need
// no till on line.

#include "core/bits.h"
#include "core/small_files.h"
#include "core/terminal_records.h"
#include "rpl_fixture.h"
#include "support/temp_home.h"

#include <QFile>

using namespace bv;
using namespace bv::test;

namespace {

class RPLSettings : public RPLTest {
protected:
    TempHome home;
};

TEST_F(RPLSettings, TaxLinesStoreTheTaxRecord)
{
    struct Case {
        const char* Line;
        bool Result;
        quint16 Type;
    };
    const Case cases[] = {
        {"aT1,\"State\",VAT_A,NET,12.5,100,1,\"all\"", true, 2},
        {"aT2,\"Vat\",VAT,GROSS,10,0,1", true, 1},
        {"aT3,\"Sales\",USA,NET,5,0,1,\"Food\",\"Drink\"", true, 0},
        {"aT4,\"Goods\",GST,NET,5", false, 0},
        {"aT4,\"Big\",VAT,NET,100.01", false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Line(c.Line), c.Result) << c.Line;
        if (c.Result) {
            EXPECT_EQ(Record<TaxStruct>(tables.Taxes, quint32(number)).Type, c.Type) << c.Line;
        }
    }
    TaxStruct expected{};
    ResetPriceLevelChangeRecord(expected);
    expected.ID = 1;
    std::memset(expected.Name, 0, sizeof expected.Name);
    std::strcpy(expected.Name, "State");
    expected.Type = 2;
    expected.Style = 1;
    expected.Rate = 1250;
    expected.Threshold = 10000;
    std::memset(expected.Categories, 0, sizeof expected.Categories);
    SetFlagBit(0, expected.Categories);
    expected.Active = 1;
    const TaxStruct stored = Record<TaxStruct>(tables.Taxes, 1);
    EXPECT_EQ(std::memcmp(&stored, &expected, sizeof stored), 0);
    const TaxStruct sales = Record<TaxStruct>(tables.Taxes, 3);
    EXPECT_TRUE(TestFlagBit(1, sales.Categories)); // "Food" made category 1
    EXPECT_TRUE(TestFlagBit(2, sales.Categories));
    EXPECT_FALSE(TestFlagBit(0, sales.Categories));
    EXPECT_EQ(GetListRecord(4, tables.Taxes), nullptr);
    EXPECT_TRUE(Logged().join('\n').contains("Invalid Line Format: #4"));

    EXPECT_TRUE(Line("eTP2,1,3"));
    TaxStruct vat = Record<TaxStruct>(tables.Taxes, 2);
    EXPECT_TRUE(TestFlagBit(1, vat.PriceLevels));
    EXPECT_TRUE(TestFlagBit(3, vat.PriceLevels));
    EXPECT_FALSE(Line("dTP2,3"));
    vat = Record<TaxStruct>(tables.Taxes, 2);
    EXPECT_FALSE(TestFlagBit(3, vat.PriceLevels));
    EXPECT_TRUE(TestFlagBit(1, vat.PriceLevels));
    EXPECT_TRUE(Line("dT-1"));
    EXPECT_EQ(tables.Taxes->Count(), 0u);
}

TEST_F(RPLSettings, SmallRecordsAndSettingsFieldsTakeTheirLines)
{
    struct Case {
        const char* Line;
        bool Result;
        const char* Logged; // "" nothing
    };
    const Case cases[] = {
        {"aL2,\"Surf\",\"all\"", false, ""},        // L yields false to the line loop
        {"eL2,\"Surf\",\"all\"", false, ""},        // identical: nothing written
        {"eL5,\"Far\"", false, "Invalid Line Format: #3"},
        {"eME9996,\"Change\"", true, "Unable to modify system media, line#4"},
        {"aME7,\"Voucher\"", true, ""},
        {"aPL7,\"Happy\"", true, ""},
        {"dPL-1", true, ""},
        {"eDA300", true, ""},
        {"aDT3,\"Staff\",12.5,2", true, ""},
        {"aDT25,\"Far\",1,1", true, "Invalid ID10"},
        {"eRD1,5", true, ""},
        {"eFF1", true, ""},
        {"eLR12", true, ""},
        {"eS77", false, ""},
        {"eS77", false, ""},
        {"eTR6,30", true, ""},
        {"eER17,\"Euro\",1.1", true, "Invalid ID17"},
        {"aLG anything", true, ""},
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
    LevyStruct levy{};
    ASSERT_TRUE(ReadLevy(2, levy));
    EXPECT_STREQ(levy.Name, "Surf");
    EXPECT_EQ(levy.Enabled, 1);
    EXPECT_TRUE(TestFlagBit(0, levy.Categories));
    EXPECT_TRUE(state.LevyChanged); // the first L line
    EXPECT_EQ(Record<MediaStruct>(tables.Media, 7).ID, 7);
    EXPECT_STREQ(Record<MediaStruct>(tables.Media, 7).Name, "Voucher");
    EXPECT_EQ(Rows("select Description from tblMedia where ID = 7"), QStringList{"Voucher"});
    EXPECT_EQ(GetListRecord(9996, tables.Media), nullptr);
    EXPECT_EQ(QString::fromLatin1(Record<PriceLevelNameStruct>(tables.PriceLevelNames, 7).Name), "Price Level 7");
    EXPECT_STREQ(Record<PriceLevelNameStruct>(tables.PriceLevelNames, 499).Name, "Open");
    EXPECT_STREQ(Record<PriceLevelNameStruct>(tables.PriceLevelNames, 500).Name, "Zero");
    EXPECT_EQ(settings.DrinkingAge, 44); // byte 26: the low byte of 300
    EXPECT_EQ(Till(1).Flags[kFlagLocation], 1);
    const DiscountTypeStruct staff = Record<DiscountTypeStruct>(tables.DiscountTypes, 3);
    EXPECT_STREQ(staff.Name, "Staff");
    EXPECT_EQ(staff.Percentage, 12.5);
    EXPECT_EQ(staff.PriceLevel, 2);
    EXPECT_EQ(settings.RoundingMode, 1);   // byte 98
    EXPECT_EQ(settings.RoundingAmount, 5); // byte 100
    EXPECT_EQ(settings.YearFirstFileDates, 1); // byte 500
    EXPECT_EQ(settings.LoyaltyPointValue, 12); // byte 2084
    EXPECT_EQ(settings.SiteValue, 77);         // byte 312
    EXPECT_TRUE(state.SystemChanged);
    EXPECT_EQ(TradingTimes().DayStartHour, 6);
    EXPECT_EQ(TradingTimes().DayStartMinute, 30);

    EXPECT_FALSE(Line("dL-1")); // L lines yield false to the line loop
    ASSERT_TRUE(ReadLevy(2, levy));
    EXPECT_EQ(levy.Enabled, 0);
    EXPECT_TRUE(Line("dME-1"));
    EXPECT_EQ(GetListRecord(7, tables.Media), nullptr);
    EXPECT_STREQ(Record<MediaStruct>(tables.Media, 1).Name, "Cash");
    EXPECT_EQ(Rows("select Description from tblMedia where ID = 1"), QStringList{"Cash"});
}

TEST_F(RPLSettings, GraphicPathsStayInTheProgramFolder)
{
    struct Case {
        const char* Line;
        bool Stored;
    };
    const QByteArray inside = "aGI1,\"Logo\",\"" + home.File("pics/logo.bmp").toLatin1() + "\",1";
    const Case cases[] = {
        {"aGI2,\"Cup\",\"pics\\cup.bmp\",0", true},
        {inside.constData(), true},
        {"aGI3,\"Pw\",\"/etc/passwd\",0", false},
        {"aGI4,\"Up\",\"pics/../../secret.bmp\",0", false},
        {"aGI5,\"Up\",\"..\\secret.bmp\",0", false},
    };
    for (const Case& c : cases) {
        Logged();
        Line(c.Line);
        const QString log = Logged().join('\n');
        EXPECT_EQ(log.contains(QLatin1String("outside the program folder")), !c.Stored) << c.Line;
    }
    EXPECT_STREQ(Record<GraphicStruct>(tables.Graphics, 2).Path, "pics\\cup.bmp");
    EXPECT_EQ(Record<GraphicStruct>(tables.Graphics, 1).SizeFlag, 1);
    for (quint32 id : {3, 4, 5})
        EXPECT_EQ(GetListRecord(id, tables.Graphics), nullptr);
    EXPECT_EQ(Till(1).Flags[kFlagKeypad], 1);
}

TEST_F(RPLSettings, ButtonEntriesAndTerminalSwitches)
{
    EXPECT_TRUE(Line("eB1234,\"Gift\",2,5,10,1"));
    EXPECT_TRUE(Line("eB1234,\"Gift\",1,5,10,1"));
    EXPECT_TRUE(Line("dB1234"));
    EXPECT_TRUE(state.ButtonsChanged);
    QFile file(state.File(".cnb"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), qsizetype(sizeof(ButtonStruct)));
    ButtonStruct entry{};
    std::memcpy(&entry, bytes.constData(), sizeof entry);
    EXPECT_EQ(entry.Number, 1234u);
    EXPECT_EQ(entry.Kind, 999);

    ClearTillFlags();
    TillStruct two = Till(2);
    two.Flags[kWordExclusiveUpdate] = 1;
    two.Flags[kFlagProducts] = 1;
    tables.Terminals->PutRecord(2, &two);
    EXPECT_TRUE(Line("eCP2,0"));
    EXPECT_EQ(Till(2).Flags[kFlagProducts], 1); // its exclusive word is set
    EXPECT_TRUE(Line("eCP2,1"));
    EXPECT_EQ(Till(2).Flags[kFlagProducts], 0);
    EXPECT_FALSE(Line("eXU1,OFF"));
    EXPECT_EQ(Till(1).Flags[kWordExclusiveUpdate], 0);
    EXPECT_FALSE(Line("eXU1"));
    EXPECT_EQ(Till(1).Flags[kWordExclusiveUpdate], 1);
    EXPECT_FALSE(Line("eU OFF"));
    EXPECT_EQ(state.SavedSelectiveMask, 0);
    EXPECT_FALSE(Line("eU ON"));
    EXPECT_EQ(state.SavedSelectiveMask, 255);
    // No till on line: nothing queued, the record fails.
    EXPECT_FALSE(Line("eKP4,12"));
    EXPECT_FALSE(Line("eDM4,1"));
    EXPECT_FALSE(Line("dKP4,12"));
    EXPECT_TRUE(Logged().join('\n').contains("Invalid Line Format: #"));
}

TEST_F(RPLSettings, TerminalsLocationLevelsAndPrompts)
{
    ClearTillFlags();
    EXPECT_FALSE(Line("eZ7,\"Far\""));
    EXPECT_TRUE(Logged().join('\n').contains("Till 7 is not available to be updated on this system, line #1"));
    EXPECT_FALSE(Line("eZ1,\"Bar 1\",\"Lounge\",\"Drinks\",1,2,4"));
    const TillStruct one = Till(1);
    EXPECT_STREQ(one.Name, "Bar 1");
    const auto* lounge = reinterpret_cast<const AreaStruct*>(GetListRecord(quint32(one.LocationID), tables.Areas));
    ASSERT_TRUE(lounge);
    EXPECT_STREQ(lounge->Name, "Lounge");
    const auto* drinks = reinterpret_cast<const KeypadStruct*>(GetListRecord(quint32(one.KeypadID), tables.Keypads));
    ASSERT_TRUE(drinks);
    EXPECT_STREQ(drinks->Name, "Drinks");
    EXPECT_EQ(one.ReceiptMode, 1);
    EXPECT_EQ(one.JournalMode, 2);
    EXPECT_EQ(one.Type, 4);
    for (int flag : {kFlagLocation, kFlagKeypad, kFlagTerminal})
        EXPECT_EQ(one.Flags[flag], 1) << flag;
    EXPECT_EQ(Rows("select ID, Description from tblTill"), QStringList{"1|Bar 1"});
    EXPECT_EQ(Till(2).Flags[kFlagTerminal], 0);

    EXPECT_FALSE(Line("aRP999,2,5")); // no such location
    EXPECT_TRUE(Line("aRP" + QByteArray::number(one.LocationID) + ",0,5"));
    EXPECT_EQ(Till(1).Flags[kFlagMembers], 0);
    EXPECT_TRUE(Line("aRP" + QByteArray::number(one.LocationID) + ",2,5"));
    EXPECT_EQ(reinterpret_cast<const AreaStruct*>(GetListRecord(quint32(one.LocationID), tables.Areas))->MemberPriceLevels[2], 5);
    EXPECT_EQ(Till(1).Flags[kFlagMembers], 1);
    EXPECT_EQ(Till(1).PendingMembers[0], kPendingAll);
    EXPECT_EQ(Till(2).Flags[kFlagMembers], 0);

    EXPECT_FALSE(Line("eN3,\"ABCDEFGHIJKLMNOP\""));
    EXPECT_EQ(ReadTerminalText(3), QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(Till(1).Flags[kFlagPrompts], 1);
    EXPECT_FALSE(Line("eN93,\"Far\""));
    EXPECT_TRUE(Logged().join('\n').contains("Invalid Line Format: #"));
    EXPECT_FALSE(Line("dN-1"));
    char text[kTerminalTextSize] = {};
    TillPromptTextOld(3, text);
    EXPECT_EQ(ReadTerminalText(3), QString::fromLatin1(text, int(qstrnlen(text, kTerminalTextSize))));
}

TEST_F(RPLSettings, LocationLinesStoreTheirFields)
{
    struct Case {
        const char* Line;
        quint8 Levels[10];
    };
    const Case cases[] = {
        {"aR3,\"Bar\",1,2,A\"3,5\",4,1,\"####\",7,\"Idle\\r\\nnow\",30,1,5,2,\"Head\",\"Tail\",\"<i>\",\"<n>\",9",
         {3, 5, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"eR3,\"Bar\",1,2,6", {1, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"eR3,\"Bar\",1,2,0", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"eR3,\"Bar\",1,2,A\"1,2,5,6,7\",,,,,,,,,,,,,,,24", {3, 4, 0, 0, 7, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Line(c.Line)) << c.Line; // R lines yield false to the line loop
        const auto* area = reinterpret_cast<const AreaStruct*>(GetListRecord(3, tables.Areas));
        ASSERT_TRUE(area) << c.Line << Logged().join('\n').toStdString();
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(area->PriceLevels), 10).toHex(),
                  QByteArray(reinterpret_cast<const char*>(c.Levels), 10).toHex())
            << c.Line;
    }
    const auto* bar = reinterpret_cast<const AreaStruct*>(GetListRecord(3, tables.Areas));
    EXPECT_STREQ(bar->Name, "Bar");
    EXPECT_EQ(bar->RunningSubtotal, 1);
    EXPECT_EQ(bar->ClerkMode, 2);
    EXPECT_EQ(bar->DefaultPriceLevel, 4);
    EXPECT_STREQ(bar->InputMask, "####");
    EXPECT_EQ(bar->MasterTerminal, 7);
    EXPECT_STREQ(bar->IdleText, "Idle\r\nnow");
    EXPECT_EQ(bar->IdleDelay, 30);
    EXPECT_EQ(bar->ScrollRate, 5);
    EXPECT_EQ(bar->DisplayMode, 2);
    EXPECT_STREQ(bar->ReceiptTrailer, "Tail");
    EXPECT_STREQ(bar->NormalHighlight, "<n>");
    EXPECT_EQ(bar->Family, 9);
    EXPECT_EQ(Rows("select ID, Description from tblLocation"), QStringList{"3|Bar"});

    TillStruct one = Till(1);
    one.LocationID = 3;
    tables.Terminals->PutRecord(1, &one);
    EXPECT_FALSE(Line("dR3"));
    EXPECT_EQ(GetListRecord(3, tables.Areas), nullptr);
    EXPECT_EQ(Till(1).LocationID, 0);
    EXPECT_EQ(Till(1).Flags[kFlagLocation], 1);
    EXPECT_TRUE(Rows("select ID from tblLocation").isEmpty());
}

} // namespace
