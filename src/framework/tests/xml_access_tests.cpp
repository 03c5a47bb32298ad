// The XML property serialiser over the widget property classes.

#include "framework/xml_access.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

TEST(XMLAccess, ShapeGivesItsPropertiesInNameOrderOnOneLine)
{
    TMyShapeObjectXML shape;
    shape.PenWidth = 1;
    shape.PenColour = 0;
    shape.PenColour16 = 0;
    shape.BrushColour = 16777215;
    shape.BrushColour16 = 65535;
    EXPECT_EQ(shape.GetXML(), QStringLiteral("<TMYSHAPEOBJECTXML><BRUSHCOLOUR>16777215</BRUSHCOLOUR><BRUSHCOLOUR16>65535"
                                             "</BRUSHCOLOUR16><PENCOLOUR>0</PENCOLOUR><PENCOLOUR16>0</PENCOLOUR16>"
                                             "<PENWIDTH>1</PENWIDTH></TMYSHAPEOBJECTXML>"));
    TMyShapeObjectXML back;
    back.SetXML(shape.GetXML());
    EXPECT_EQ(back.BrushColour, 16777215);
    EXPECT_EQ(back.BrushColour16, 65535);
    EXPECT_EQ(back.PenWidth, 1);
}

TEST(XMLAccess, PropertyOrderClearsBitFiveAndPutsPrefixesFirst)
{
    const auto names = [](const TXMLAccess& o) {
        QStringList l;
        for (const auto& p : o.Properties())
            l << p.Name.toUpper();
        return l.join(QLatin1Char(' '));
    };
    EXPECT_EQ(names(TMyMenuboardObjectXML()), QStringLiteral("BGCOLOUR BGCOLOUR16 CYCLETIME ORIENTATION"));
    EXPECT_EQ(names(TMyTextObjectXML()),
              QStringLiteral("ACCEPTFOCUS COLOUR COLOUR16 FONTCOLOR16 FONTCOLOUR FONTID HORIZALIGNINDEX IMAGEINDEX SHOWPRICE "
                             "STOCKIDLIST USETERMDESCRIPTION VERTALIGNINDEX"));
    EXPECT_EQ(names(TMyImageObjectXML()), QStringLiteral("FRAMESPERSECOND VIDEOFRAMES"));
}

TEST(XMLAccess, ReadingChecksTheRootWithoutCaseAndTheChildrenWithCase)
{
    TMyShapeObjectXML shape;
    shape.PenWidth = 7;
    try {
        shape.SetXML(QStringLiteral("<TMYTEXTOBJECTXML><PENWIDTH>3</PENWIDTH></TMYTEXTOBJECTXML>"));
        ADD_FAILURE() << "another class's root was taken";
    } catch (const EXMLAccessError& e) {
        EXPECT_STREQ(e.what(), "wrong tag name");
    }
    EXPECT_EQ(shape.PenWidth, 7);
    // A lower-case root is accepted; a lower-case child is not the property's element.
    shape.SetXML(QStringLiteral("<tmyshapeobjectxml><penwidth>3</penwidth><PENCOLOUR>255</PENCOLOUR></tmyshapeobjectxml>"));
    EXPECT_EQ(shape.PenWidth, 7);
    EXPECT_EQ(shape.PenColour, 255);
    // Text that is not XML is refused and changes nothing.
    EXPECT_THROW(shape.SetXML(QStringLiteral("<TMYSHAPEOBJECTXML><PENCOLOUR>1</PENCOLOUR>")), EXMLAccessError);
    EXPECT_EQ(shape.PenColour, 255);
}

TEST(XMLAccess, ValuesByNameAndTheirTexts)
{
    TMyShapeObjectXML shape;
    shape.SetValue(QStringLiteral("penwidth"), QStringLiteral("4"));
    EXPECT_EQ(shape.PenWidth, 4);
    EXPECT_EQ(shape.GetValue(QStringLiteral("PENWIDTH")), QStringLiteral("4"));
    EXPECT_EQ(shape.GetValue(QStringLiteral("BRUSHCOLOR16")), QString()); // more than case differs
    shape.SetValue(QStringLiteral("PenWidth"), QStringLiteral("True"));
    EXPECT_EQ(shape.PenWidth, 0);
    shape.SetValue(QStringLiteral("PenWidth"), true);
    EXPECT_EQ(shape.PenWidth, 1);
    shape.SetValue(QStringLiteral("PenColour"), QVariant());
    EXPECT_EQ(shape.PenColour, 0);
    shape.SetValue(QStringLiteral("PenColour"), QVariant(12));
    EXPECT_EQ(shape.PenColour, 12);

    // An empty text property is left out; an integer is always written.
    TMyTextObjectXML text;
    EXPECT_FALSE(text.GetXML().contains(QStringLiteral("STOCKIDLIST")));
    EXPECT_TRUE(text.GetXML().contains(QStringLiteral("<FONTCOLOR16>0</FONTCOLOR16>")));
    text.StockIDList = QStringLiteral("1,2<3");
    TMyTextObjectXML back;
    back.SetXML(text.GetXML());
    EXPECT_EQ(back.StockIDList, QStringLiteral("1,2<3"));

    QStringList list{QStringLiteral("StockIDList=old"), QStringLiteral("Other=x")};
    TMyTextObjectXML().GetValues(list);
    EXPECT_FALSE(list.contains(QStringLiteral("StockIDList=old")));
    EXPECT_TRUE(list.contains(QStringLiteral("FontID=0")));
    back.SetValues({QStringLiteral("FontID=9")});
    EXPECT_EQ(back.FontID, 9);
    EXPECT_EQ(back.StockIDList, QString());
}

} // namespace
} // namespace bv
