// Shelf-label scripts and the stock quantity report as the till's printer gets them (golden
// files, byte for byte; BV_UPDATE_GOLDEN=1 writes them anew), and the pieces a print text is
// queued in.

#include "intake/till_printing.h"
#include "sale_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace bv {
namespace {

void ExpectPrintGolden(const QString& name, const QByteArray& actual)
{
    const QString path = QStringLiteral(BV_INTAKE_GOLDEN "/") + name;
    if (qEnvironmentVariableIntValue("BV_UPDATE_GOLDEN") == 1) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(actual);
        return;
    }
    EXPECT_EQ(test::ReadAll(path).toStdString(), actual.toStdString()) << "golden file " << name.toStdString();
}

QList<QByteArray> Lines(const QByteArray& script)
{
    QList<QByteArray> lines = script.split('\n');
    for (QByteArray& l : lines)
        if (l.startsWith('\r'))
            l.remove(0, 1);
    return lines;
}

TEST(ShelfLabels, ScriptsForBothLabelSizes)
{
    const TStockLabelScripts s = BuildStockLabelScripts(2, QStringLiteral("Cola 330ml"), 1234, QStringLiteral("$2.50"),
                                                        QStringLiteral("9300675024235"));
    ExpectPrintGolden(QStringLiteral("label_small.txt"), s.Small);
    ExpectPrintGolden(QStringLiteral("label_large.txt"), s.Large);
}

// A description or barcode from the database cannot add a printer command of its own.
TEST(ShelfLabels, ControlCharactersNeverReachTheScript)
{
    const TStockLabelScripts s = BuildStockLabelScripts(1, QStringLiteral("Pie\r\nEND\r\n! 0 100 80 999\tHot"), 7,
                                                        QStringLiteral("$1.00"), QStringLiteral("12\n34"));
    for (const QByteArray& script : {s.Small, s.Large}) {
        const QList<QByteArray> lines = Lines(script);
        ASSERT_EQ(lines.size(), 9) << script.toStdString(); // eight lines and the empty rest after the last end
        EXPECT_TRUE(lines[3].endsWith("PieEND! 0 100 80 999Hot")) << lines[3].toStdString();
        EXPECT_TRUE(lines[6].endsWith(" 1234")) << lines[6].toStdString();
        EXPECT_EQ(script.count("END"), 2);
    }
    EXPECT_EQ(LabelField(QStringLiteral("a\x01" "b\x7f" "c\u0085d\u00e9")), QByteArray("abcd\xe9"));
}

TEST(ShelfLabels, PriceAndBarcodePositions)
{
    const struct {
        QString price, barcode;
        QByteArray priceLine, barcodeLine; // the small label's
    } cases[] = {
        {"$2.50", "1234567890", "STRING 8X8 155 15 $2.50", "BARCODE CODE39 33 65 40 1234567890"},
        {"", "", "STRING 8X8 220 15 ", "BARCODE CODE39 83 65 40 "},
        {"$1234.50", QString(16, '1'), "STRING 8X8 116 15 $1234.50", "BARCODE CODE39 3 65 40 " + QByteArray(16, '1')},
        // Past 16 characters the code would start left of the label: it starts at its edge.
        {"$1", QString(17, '2'), "STRING 8X8 194 15 $1", "BARCODE CODE39 0 65 40 " + QByteArray(17, '2')},
        {"$1", QString(40, '3'), "STRING 8X8 194 15 $1", "BARCODE CODE39 0 65 40 " + QByteArray(40, '3')},
    };
    for (const auto& c : cases) {
        const QList<QByteArray> lines = Lines(BuildStockLabelScripts(1, QStringLiteral("X"), 1, c.price, c.barcode).Small);
        EXPECT_EQ(lines[5], c.priceLine);
        EXPECT_EQ(lines[6], c.barcodeLine);
    }
}

TStockQohReport Report()
{
    TStockQohReport r;
    r.Generated = QDateTime(QDate(2024, 3, 10), QTime(9, 5, 7));
    r.Till = 7;
    r.TillDescription = QStringLiteral("Bar 1");
    r.Plu = 412;
    r.ShortDescription = QStringLiteral("Pale Ale");
    r.Description = QStringLiteral("Pale Ale 375ml");
    r.UnitSingular = QStringLiteral("Bottle");
    r.UnitPlural = QStringLiteral("Bottles");
    return r;
}

TEST(StockQohReport, LocationsWithTheirUnitsAndTheTrailer)
{
    TStockQohReport r = Report();
    r.Rows = {{QStringLiteral("Main Bar"), 24}, {QStringLiteral("Cellar"), 1}, {QStringLiteral("Kiosk"), 0.5}};
    r.Trailer = QStringLiteral("Thank you\r\n");
    ExpectPrintGolden(QStringLiteral("stock_qoh.txt"), FormatStockQohReport(r));
}

TEST(StockQohReport, NoLocationHoldingTheProduct)
{
    const QList<QByteArray> lines = FormatStockQohReport(Report()).split('\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[4], QByteArray(11, ' ') + "Pale Ale 375ml\r");
    EXPECT_EQ(lines[5], QByteArray(32, '*') + "\r");
    EXPECT_TRUE(lines[6].isEmpty());
}

TEST(PrintPieces, QueuedPiecesNeverCutAnEscapeAndHoldTheWholeText)
{
    const auto text = [](qsizetype size, qsizetype backslashAt) {
        QByteArray t(size, 'x');
        if (backslashAt >= 0)
            t[backslashAt] = '\\';
        return t;
    };
    const struct {
        QByteArray text;
        QList<qsizetype> sizes;
    } cases[] = {
        {QByteArray(), {}},
        {text(1022, -1), {1022}},
        {text(2100, -1), {1022, 1022, 56}},
        {text(2100, 1021), {1021, 1022, 57}}, // a backslash last: it starts the next piece
        {text(2100, 1020), {1020, 1022, 58}}, // an escape at the end: both move on
        {text(1022, 1021), {1022}},           // the text's own end is no cut
    };
    for (const auto& c : cases) {
        const QList<QByteArray> pieces = SplitPrintPieces(c.text);
        QList<qsizetype> sizes;
        for (const QByteArray& p : pieces)
            sizes << p.size();
        EXPECT_EQ(sizes, c.sizes) << c.text.size();
        EXPECT_EQ(pieces.join(), c.text);
    }
}

} // namespace
} // namespace bv
