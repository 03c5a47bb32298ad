// Menu-board widgets: the settings read back by name from either stored form, the 16-bit
// colours, and the rows on both engines (round trip, the board filter, the reference keypad).

#include "venue_fixture.h"

#include "framework/xml_access.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "objects/venue/keypad_widget.h"

#include <chrono>
#include <thread>

namespace bv::test {
namespace {

TEST(KeypadWidgetValues, SettingsByNameFromEitherForm)
{
    TMyTextObjectXML white;
    white.FontColour = 0xFFFFFF;
    white.FontColor16 = Color24BitTo16Bit(0xFFFFFF);
    white.StockIDList = QStringLiteral("0");
    struct Case {
        int type;
        QString list, xml, name, expected;
    } cases[] = {
        {4, {}, white.GetXML(), "FONTCOLOUR16", "65535"},
        {4, {}, white.GetXML(), "FONTCOLOUR", "16777215"},
        {4, {}, white.GetXML(), "fontcolour", "16777215"}, // XML names ignore case
        {1, "1,0,0,16777215,65535", {}, "PENWIDTH", "1"},
        {1, "1,0,0,16777215,65535", {}, "BRUSHCOLOUR16", "65535"},
        {1, "1,0,0,16777215,65535", {}, "penwidth", "0"}, // list names are exact
        {12, "120,25", {}, "VIDEOFRAMES", "120"},
        {12, "120,25", {}, "FRAMESPERSECOND", "25"},
        {12, "120", {}, "FRAMESPERSECOND", "0"}, // too short
        {5, "3,0,0,0,0,1,1,1,1,1,0,17;4", {}, "STOCKIDLIST", "17;4"},
        {5, "3,,0", {}, "FONTCOLOUR", "0"}, // empty entry
        {13, "1,255,63488,5", {}, "CYCLETIME", "5"},
        {1, "1,2,3,4,5", {}, "NOSUCH", "0"},
    };
    for (const Case& c : cases) {
        TKeypadWidget w;
        w.WidgetTypeID = c.type;
        w.PropertiesData = c.list;
        w.PropertiesDataXML = c.xml;
        EXPECT_EQ(w.GetWidgetPropertyValue(c.name), c.expected) << c.name.toStdString() << " of " << c.list.toStdString();
    }
}

TEST(KeypadWidgetValues, ParsedSettingsFollowTheirText)
{
    TKeypadWidget w;
    w.WidgetTypeID = 1;
    TMyShapeObjectXML shape;
    shape.PenWidth = 3;
    w.PropertiesDataXML = shape.GetXML();
    EXPECT_EQ(w.GetWidgetPropertyValue("PenWidth"), "3");
    shape.PenWidth = 7;
    w.PropertiesDataXML = shape.GetXML();
    EXPECT_EQ(w.GetWidgetPropertyValue("PenWidth"), "7");
    w.PropertiesDataXML = TMyImageObjectXML().GetXML();
    EXPECT_THROW(w.GetWidgetPropertyValue("PenWidth"), EXMLAccessError); // XML of another class
    w.PropertiesDataXML.clear();
    w.PropertiesData = "9,0,0,0,0";
    EXPECT_EQ(w.GetWidgetPropertyValue("PENWIDTH"), "9");
}

TEST(KeypadWidgetValues, ColoursAndTypes)
{
    for (auto [c, expected] : {std::pair{0xFFFFFF, 65535}, {0x0000FF, 63488}, {0xFF00FF, 63519}, {0x808080, 33808}, {0, 0}})
        EXPECT_EQ(Color24BitTo16Bit(c), expected) << c;
    EXPECT_EQ(MenuboardWidgetTypeEnumToInteger(wtBackground), 13);
    EXPECT_EQ(IntegerToMenuboardWidgetTypeEnum(3), wtCirlce);
    for (auto [type, kind] : {std::pair{1, moShape}, {4, moText}, {8, moText}, {9, moMultimedia}, {12, moMultimedia},
                              {13, moNone}, {99, moNone}}) {
        TKeypadWidget w;
        w.WidgetTypeID = type;
        EXPECT_EQ(w.WidgetTypeIDAsMenuboardGenericObject(), kind) << type;
    }
}

class KeypadWidgets : public VenueTest {};

TEST_P(KeypadWidgets, RowsOfOneBoardAndTheReferenceKeypad)
{
    const QString longText(220, QLatin1Char('x'));
    TmgrKeypadWidget board;
    board.ReferenceKeypadID = 12;
    for (int i = 0; i < 3; ++i) {
        TKeypadWidget* w = board.Add();
        w->SequenceNumber = 3 - i;
        w->Description = QStringLiteral("Text'%1").arg(i); // a quote reaches the row bound
        w->WidgetTypeID = 4;
        w->WLeft = 10 * i;
        w->WTop = 20;
        w->Width = 300;
        w->Height = 40;
        w->Data = longText;
        w->PropertiesData = "1,2,3";
        w->PropertiesDataXML = TMyTextObjectXML().GetXML();
        w->SetChanged();
    }
    board.SetChanged();
    board.Save();
    TKeypadWidget other;
    other.KeypadID = 13;
    other.Description = "Elsewhere";
    other.Save();

    TmgrKeypadWidget loaded;
    loaded.Flt()->KeypadID = 12;
    loaded.Load();
    ASSERT_EQ(loaded.GetCount(), 3);
    loaded.SortBySequenceNumber();
    EXPECT_EQ(loaded.GetItem(0)->SequenceNumber, 1);
    EXPECT_EQ(loaded.GetItem(0)->Description, "Text'2");
    EXPECT_EQ(loaded.GetItem(0)->KeypadID, 12);
    EXPECT_EQ(loaded.GetItem(0)->Data, longText);
    EXPECT_EQ(loaded.GetItem(2)->WLeft, 0);
    EXPECT_EQ(loaded.GetItem(1)->PropertiesData, "1,2,3");
    EXPECT_EQ(loaded.GetItem(1)->GetWidgetPropertyValue("FONTID"), "0");
    EXPECT_NE(loaded.GetItem(0)->ID, loaded.GetItem(1)->ID);
    EXPECT_EQ(Scalar("select count(*) from tblKeypadWidget").toInt(), 4);
}

// Every board's widgets come from one shared read until tblKeypadWidget changes: each list takes
// its own board's rows (settings already parsed), a widget saved through the objects is seen at
// the next load, and without change tracking each list reads the database itself.
TEST_P(KeypadWidgets, SharedCopyIsReadAgainOnlyAfterTheTableChanged)
{
    ClearKeypadWidgetCache();
    TMyTextObjectXML white;
    white.FontColour = 0xFFFFFF;
    for (const auto& [keypad, name] : {std::pair{12, "A"}, {12, "B"}, {13, "C"}}) {
        TKeypadWidget w;
        w.KeypadID = keypad;
        w.Description = QString::fromLatin1(name);
        w.WidgetTypeID = 4;
        w.PropertiesDataXML = white.GetXML();
        w.Save();
    }
    // A load in the clock tick of a change reads again at the next load: let the tick pass.
    const auto nextTick = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
    nextTick();
    auto names = [](int keypad) {
        TmgrKeypadWidget list;
        list.Flt()->KeypadID = keypad;
        list.LoadShared();
        QStringList got;
        for (int i = 0; i < list.GetCount(); ++i) {
            got << list.GetItem(i)->Description;
            EXPECT_EQ(list.GetItem(i)->GetWidgetPropertyValue("FONTCOLOUR"), "16777215");
        }
        got.sort();
        return got;
    };
    const qint64 loads = KeypadWidgetCacheLoads();
    EXPECT_EQ(names(12), (QStringList{"A", "B"}));
    EXPECT_EQ(names(13), (QStringList{"C"}));
    EXPECT_EQ(names(12), (QStringList{"A", "B"}));
    EXPECT_EQ(names(0).size(), 3) << "no board: every widget";
    EXPECT_EQ(KeypadWidgetCacheLoads(), loads + 1);

    TmgrKeypadWidget board;
    board.Flt()->KeypadID = 13;
    board.LoadShared();
    ASSERT_EQ(board.GetCount(), 1);
    board.GetItem(0)->Description = "D";
    board.GetItem(0)->SetChanged();
    board.SetChanged();
    board.Save();
    nextTick();
    EXPECT_EQ(Scalar("select Description from tblKeypadWidget where KeypadID = 13").toString(), "D");
    EXPECT_EQ(names(13), (QStringList{"D"}));
    EXPECT_EQ(KeypadWidgetCacheLoads(), loads + 2);

    BoDirector()->ChangeTracking = false;
    Exec({"update tblKeypadWidget set Description = 'E' where KeypadID = 13"});
    EXPECT_EQ(names(13), (QStringList{"E"}));
    BoDirector()->ChangeTracking = true;
    EXPECT_EQ(KeypadWidgetCacheLoads(), loads + 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, KeypadWidgets, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
