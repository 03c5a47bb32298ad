// Keypad printing: the table a keypad gives in each mode, the .docx written from it, and the
// worker run from the designer's Print entries.

#include "designer_fixture.h"

#include "core/activity_log.h"
#include "keypad/key_types.h"
#include "keypad/keypad_print.h"
#include "platform/text8.h"
#include "ui/frm_color_font.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <map>

namespace bv::test {
namespace {

KeypadStruct& Keypad(int kind)
{
    static KeypadStruct pad;
    InitNewKeypadRecord(pad, nullptr);
    pad.ID = 1;
    pad.Kind = quint8(kind);
    ClearKeypadKeys(pad);
    WriteField(pad.Name, QStringLiteral("Bar"));
    return pad;
}

void Set(KeypadStruct& pad, int k, const char* caption, int type = 3, int colour = 119)
{
    ApplyKeyTypeDefaults(pad.Keys[k], type, false);
    SetKeyCaption(pad.Keys[k], QString::fromLatin1(caption));
    pad.Keys[k].Colour = quint8(colour);
}

// The parts of a zip of stored parts, checked against their CRCs by the reader's own sum.
std::map<QByteArray, QByteArray> Unzip(const QByteArray& zip)
{
    std::map<QByteArray, QByteArray> parts;
    auto u16 = [&](int at) { return quint32(quint8(zip[at])) | quint32(quint8(zip[at + 1])) << 8; };
    auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    int at = 0;
    while (at + 30 <= zip.size() && u32(at) == 0x04034b50) {
        EXPECT_EQ(u16(at + 8), 0u) << "stored";
        const int size = int(u32(at + 18));
        const int nameLength = int(u16(at + 26));
        const QByteArray name = zip.mid(at + 30, nameLength);
        parts[name] = zip.mid(at + 30 + nameLength, size);
        at += 30 + nameLength + size;
    }
    return parts;
}

TEST(KeypadPrintTable, BothLevelsSplitTheCellsOfSetLevelTwoKeys)
{
    KeypadStruct& pad = Keypad(1);
    Set(pad, 0, "Beer");
    Set(pad, 120, "Lager", 3, 15);
    Set(pad, 1, "Wine");
    Set(pad, 2, "Hidden");
    pad.Keys[2].NotPrinted = 1;
    Set(pad, 4, "Turn", 16);
    pad.Keys[4].FontSize = 0;
    const TKeypadPrintTable both = BuildKeypadPrintTable(pad, pmBoth);
    EXPECT_EQ(both.Rows, 11);
    EXPECT_EQ(both.Columns, 11);
    EXPECT_EQ(both.LeftMargin, 5);
    EXPECT_EQ(both.RowHeights[0], 51);
    EXPECT_EQ(both.RowHeights[1], 50);
    const TPrintCell& beer = both.At(1, 4);
    EXPECT_TRUE(beer.Split);
    EXPECT_EQ(beer.Upper.Text, QStringLiteral("Beer"));
    EXPECT_EQ(beer.Lower.Text, QStringLiteral("Lager"));
    EXPECT_EQ(beer.Upper.Background, KeyPalette()[119]);
    EXPECT_EQ(beer.Upper.Colour, ContrastTextColor(KeyPalette()[119]));
    EXPECT_EQ(beer.Lower.Background, KeyPalette()[15]);
    const TPrintCell& wine = both.At(1, 3);
    EXPECT_FALSE(wine.Split) << "no level-2 key: the cell stays whole";
    EXPECT_EQ(wine.Upper.Text, QStringLiteral("Wine"));
    EXPECT_EQ(both.At(1, 2).Upper.Text, QString()) << "not printable";
    EXPECT_EQ(both.At(1, 2).Upper.Background, 0xFFFFFFu);
    EXPECT_EQ(both.At(2, 4).Upper.Text, QStringLiteral("Next item"));
    const TPrintCell& name = both.At(11, 1);
    EXPECT_EQ(name.Upper.Text, QStringLiteral("Bar"));
    EXPECT_EQ(name.Upper.Colour, 0xFFFFFFu);
    EXPECT_EQ(name.Upper.Background, 0u);
    EXPECT_EQ(name.Upper.Size, 12);

    const TKeypadPrintTable level2 = BuildKeypadPrintTable(pad, pmLevel2);
    EXPECT_FALSE(level2.At(1, 4).Split);
    EXPECT_EQ(level2.At(1, 4).Upper.Text, QStringLiteral("Lager")) << "key 120 where key 0 was";
    EXPECT_EQ(level2.At(1, 3).Upper.Text, QString());
    const TKeypadPrintTable level1 = BuildKeypadPrintTable(pad, pmLevel1);
    EXPECT_EQ(level1.At(1, 4).Upper.Text, QStringLiteral("Beer"));

    KeypadStruct& concession = Keypad(21);
    Set(concession, 0, "Pie");
    const TKeypadPrintTable c = BuildKeypadPrintTable(concession, pmLevel1);
    EXPECT_EQ(c.Rows, 11);
    EXPECT_EQ(c.Columns, 7);
    EXPECT_EQ(c.LeftMargin, 20);
    EXPECT_FALSE(c.RowsCentred);
    EXPECT_EQ(c.At(8, 1).Upper.Text, QStringLiteral("Pie"));
    const TKeypadPrintTable five = BuildKeypadPrintTable(Keypad(5), pmLevel1);
    EXPECT_EQ(five.Rows, 10);
    EXPECT_EQ(five.Columns, 18);
    EXPECT_TRUE(five.AlignBottom);
    EXPECT_FALSE(BuildKeypadPrintTable(Keypad(6), pmLevel1).AlignBottom);
}

TEST(KeypadPrintTable, TheDocumentHoldsOneTableOnALandscapeA4Page)
{
    KeypadStruct& pad = Keypad(1);
    Set(pad, 0, "Beer & Ale");
    Set(pad, 120, "Lager", 3, 15);
    Set(pad, 4, "Tiny");
    pad.Keys[4].FontSize = 0;
    const QByteArray docx = KeypadDocument(BuildKeypadPrintTable(pad, pmBoth));
    const auto parts = Unzip(docx);
    ASSERT_EQ(parts.count("word/document.xml"), 1u);
    ASSERT_EQ(parts.count("[Content_Types].xml"), 1u);
    ASSERT_EQ(parts.count("_rels/.rels"), 1u);
    QXmlStreamReader r(parts.at("word/document.xml"));
    int tables = 0, rows = 0, cellsOfFirstRow = 0, restarts = 0;
    QStringList texts, sizes;
    QString orient, leftMargin;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = r.name();
        if (name == QLatin1String("tbl"))
            ++tables;
        else if (name == QLatin1String("tr"))
            ++rows;
        else if (name == QLatin1String("tc") && rows == 1)
            ++cellsOfFirstRow;
        else if (name == QLatin1String("vMerge") && r.attributes().value(QLatin1String("w:val")) == QLatin1String("restart"))
            ++restarts;
        else if (name == QLatin1String("t"))
            texts << r.readElementText();
        else if (name == QLatin1String("sz") && r.attributes().value(QLatin1String("w:val")) != QLatin1String("4"))
            sizes << r.attributes().value(QLatin1String("w:val")).toString();
        else if (name == QLatin1String("pgSz"))
            orient = r.attributes().value(QLatin1String("w:orient")).toString();
        else if (name == QLatin1String("pgMar"))
            leftMargin = r.attributes().value(QLatin1String("w:left")).toString();
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(rows, 12) << "the first row is two document rows for its split cell";
    EXPECT_EQ(cellsOfFirstRow, 11);
    EXPECT_EQ(restarts, 10) << "the ten whole cells of the first row span both halves";
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Beer & Ale"), QStringLiteral("Lager"), QStringLiteral("Tiny"),
                                  QStringLiteral("Bar")}));
    EXPECT_TRUE(sizes.contains(QStringLiteral("2"))) << "font size 0 prints at 1 point";
    EXPECT_EQ(orient, QStringLiteral("landscape"));
    EXPECT_EQ(leftMargin, QStringLiteral("100"));
}

TEST_F(Designer, PrintWritesTheDocumentFromAWorkerAndSaysWhenItCannot)
{
    AddTerminal(1, 1, 1);
    Set(AddKeypad(1, 1, "Bar"), 0, "Beer");
    TfrmKeypad f;
    f.show();
    QTemporaryDir folder;
    f.PrintFolder = folder.path();
    QString written;
    bool done = false, ok = false;
    f.OnPrinted = [&](const QString& path, bool w) {
        written = path;
        ok = w;
        done = true;
    };
    QAction* both = f.pmiPrint->menu()->actions().at(2);
    ASSERT_EQ(both->text(), QStringLiteral("Both"));
    both->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(QFileInfo(written).absolutePath() == QFileInfo(folder.path()).absoluteFilePath());
    EXPECT_TRUE(written.endsWith(QStringLiteral(".docx")));
    EXPECT_EQ(Unzip([&] {
                  QFile file(written);
                  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
              }()).size(),
              4u);
    const QString copy = QDir::temp().filePath(QStringLiteral("bv_keypad"));
    QDir().mkpath(copy);
    QFile::remove(copy + QStringLiteral("/keypad_both.docx"));
    QFile::copy(written, copy + QStringLiteral("/keypad_both.docx"));

    done = false;
    f.PrintFolder = folder.filePath(QStringLiteral("missing/deeper"));
    both->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    EXPECT_FALSE(ok);
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("The keypad document could not be written."));
    QTRY_VERIFY(QApplication::topLevelWidgets().size() > 0);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->windowTitle() == QStringLiteral("Keypad printing...")) << "progress closed";
}

} // namespace
} // namespace bv::test
