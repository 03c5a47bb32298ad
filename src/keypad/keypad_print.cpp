#include "keypad/keypad_print.h"

#include "core/activity_log.h"
#include "core/message_box.h"
#include "keypad/key_location.h"
#include "platform/text8.h"
#include "ui/frm_color_font.h"
#include "ui/progress.h"
#include "ui/stored_zip.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProgressBar>
#include <QTemporaryFile>
#include <QUrl>
#include <QXmlStreamWriter>

namespace bv {

namespace {


QString PageTurnWord(int type, const TPageTurnWords& w)
{
    switch (type) {
    case 16: return w.NextItem;
    case 17: return w.PreviousItem;
    case 251: return w.PreviousPage;
    case 252: return w.NextPage;
    default: return QString();
    }
}

// The table cell of a key, 1-based; false when the key has no place in the table.
bool PlaceKey(const TKeypadPrintTable& t, int key, int& row, int& column)
{
    quint8 r = 0, c = 0;
    if (key > 254 || !GetKeyLocation(quint8(key), quint8(t.Kind), r, c))
        return false;
    row = (t.Layout <= 1 ? r + 1 : r);
    column = c + 1;
    return row >= 1 && row <= t.Rows && column >= 1 && column <= t.Columns;
}

QString Hex(quint32 bgr)
{
    const int red = int(bgr & 0xFF), green = int((bgr >> 8) & 0xFF), blue = int((bgr >> 16) & 0xFF);
    return QStringLiteral("%1%2%3").arg(red, 2, 16, QLatin1Char('0')).arg(green, 2, 16, QLatin1Char('0')).arg(blue, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

TKeypadPrintTable BuildKeypadPrintTable(const KeypadStruct& keypad, int mode, const TPageTurnWords& words)
{
    TKeypadPrintTable t;
    t.Kind = keypad.Kind;
    t.Name = ReadField(keypad.Name);
    int levelOffset = 128;
    switch (keypad.Kind) {
    case 21:
    case 24: t.Layout = 1, t.Rows = 11, t.Columns = 7, t.ColumnWidth = 74, t.LeftMargin = 20, t.RowsCentred = false; break;
    case 3: t.Layout = 2, t.Rows = 10, t.Columns = 17, t.ColumnWidth = 44; break;
    case 5:
    case 6: t.Layout = 3, t.Rows = 10, t.Columns = 18, t.ColumnWidth = 44; break;
    default: t.Layout = 0, t.Rows = 11, t.Columns = 11, t.ColumnWidth = 74; levelOffset = 120; break;
    }
    t.AlignBottom = keypad.Kind == 5;
    for (int r = 1; r <= t.Rows; ++r)
        t.RowHeights.push_back(t.Layout == 0 ? (r % 2 ? 51 : 50) : t.Layout == 1 ? 51 : 44);
    t.Cells.assign(std::size_t(t.Rows * t.Columns), TPrintCell{});
    const int level2Last = t.Layout == 0 ? 239 : 254;
    auto printable = [&](int k) { return keypad.Keys[k].Type != 0 && keypad.Keys[k].NotPrinted != 1; };
    auto write = [&](int k, bool upper) {
        int row, column;
        if (!PlaceKey(t, k, row, column))
            return;
        const KeypadKeyStruct& key = keypad.Keys[k];
        TPrintCell& cell = t.At(row, column);
        TPrintCellPart& part = upper || !cell.Split ? cell.Upper : cell.Lower;
        part.Background = KeyPalette()[key.Colour];
        part.Colour = ContrastTextColor(part.Background);
        const QString word = PageTurnWord(key.Type, words);
        part.Text = word.isEmpty() ? ReadField(key.Label) : word;
        part.Size = key.FontSize & 0xFF;
    };
    if (mode == pmBoth)
        for (int k = levelOffset; k <= level2Last; ++k) {
            int row, column;
            if (printable(k) && PlaceKey(t, k, row, column))
                t.At(row, column).Split = true;
        }
    if (mode == pmLevel1 || mode == pmBoth)
        for (int k = 0; k < levelOffset; ++k)
            if (printable(k))
                write(k, mode == pmBoth);
    if (mode == pmLevel2 || mode == pmBoth)
        for (int k = levelOffset; k <= level2Last; ++k)
            if (mode == pmLevel2 || printable(k))
                write(k, mode == pmLevel2);
    TPrintCell& nameCell = t.At(t.Rows, 1);
    TPrintCellPart& name = nameCell.Split ? nameCell.Lower : nameCell.Upper;
    name.Text = t.Name;
    name.Size = 12;
    name.Colour = 0xFFFFFF;
    name.Background = 0;
    return t;
}

QByteArray KeypadDocument(const TKeypadPrintTable& t)
{
    const QString w = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    QByteArray body;
    QXmlStreamWriter x(&body);
    x.writeStartDocument(QStringLiteral("1.0"), true);
    x.writeNamespace(w, QStringLiteral("w"));
    x.writeStartElement(w, QStringLiteral("document"));
    x.writeStartElement(w, QStringLiteral("body"));
    auto attr = [&](const char* name, const QString& value) { x.writeAttribute(w, QString::fromLatin1(name), value); };
    auto element = [&](const char* name, std::initializer_list<std::pair<const char*, QString>> attrs) {
        x.writeStartElement(w, QString::fromLatin1(name));
        for (const auto& [n, v] : attrs)
            attr(n, v);
        x.writeEndElement();
    };
    auto paragraph = [&](const TPrintCellPart* part) {
        x.writeStartElement(w, QStringLiteral("p"));
        x.writeStartElement(w, QStringLiteral("pPr"));
        element("spacing", {{"before", QStringLiteral("0")}, {"after", QStringLiteral("0")}, {"line", QStringLiteral("240")}, {"lineRule", QStringLiteral("auto")}});
        element("jc", {{"val", QStringLiteral("center")}});
        x.writeStartElement(w, QStringLiteral("rPr"));
        element("sz", {{"val", QStringLiteral("4")}});
        x.writeEndElement();
        x.writeEndElement();
        if (part && !part->Text.isEmpty()) {
            x.writeStartElement(w, QStringLiteral("r"));
            x.writeStartElement(w, QStringLiteral("rPr"));
            element("rFonts", {{"ascii", QStringLiteral("Arial")}, {"hAnsi", QStringLiteral("Arial")}, {"cs", QStringLiteral("Arial")}});
            element("color", {{"val", Hex(part->Colour)}});
            const int size = part->Size == 0 ? 1 : part->Size;
            element("sz", {{"val", QString::number(size * 2)}});
            element("szCs", {{"val", QString::number(size * 2)}});
            x.writeEndElement();
            x.writeStartElement(w, QStringLiteral("t"));
            x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            x.writeCharacters(part->Text);
            x.writeEndElement();
            x.writeEndElement();
        }
        x.writeEndElement();
    };
    const QString cellWidth = QString::number(t.ColumnWidth * 20);
    auto cell = [&](const TPrintCellPart* part, const char* merge) {
        x.writeStartElement(w, QStringLiteral("tc"));
        x.writeStartElement(w, QStringLiteral("tcPr"));
        element("tcW", {{"w", cellWidth}, {"type", QStringLiteral("dxa")}});
        if (merge)
            element("vMerge", {{"val", QString::fromLatin1(merge)}});
        if (part && (part->Background & 0xFFFFFF) != 0xFFFFFF)
            element("shd", {{"val", QStringLiteral("clear")}, {"color", QStringLiteral("auto")}, {"fill", Hex(part->Background)}});
        element("vAlign", {{"val", QStringLiteral("center")}});
        x.writeEndElement();
        paragraph(part);
        x.writeEndElement();
    };
    x.writeStartElement(w, QStringLiteral("tbl"));
    x.writeStartElement(w, QStringLiteral("tblPr"));
    element("tblW", {{"w", QString::number(t.ColumnWidth * 20 * t.Columns)}, {"type", QStringLiteral("dxa")}});
    if (t.RowsCentred)
        element("jc", {{"val", QStringLiteral("center")}});
    x.writeStartElement(w, QStringLiteral("tblBorders"));
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        element(side, {{"val", QStringLiteral("single")}, {"sz", QStringLiteral("4")}, {"space", QStringLiteral("0")}, {"color", QStringLiteral("000000")}});
    x.writeEndElement();
    element("tblLayout", {{"type", QStringLiteral("fixed")}});
    element("tblCellMar", {});
    x.writeEndElement();
    x.writeStartElement(w, QStringLiteral("tblGrid"));
    for (int c = 0; c < t.Columns; ++c)
        element("gridCol", {{"w", cellWidth}});
    x.writeEndElement();
    auto rowStart = [&](int twips) {
        x.writeStartElement(w, QStringLiteral("tr"));
        x.writeStartElement(w, QStringLiteral("trPr"));
        element("trHeight", {{"val", QString::number(twips)}, {"hRule", QStringLiteral("exact")}});
        if (t.RowsCentred)
            element("jc", {{"val", QStringLiteral("center")}});
        x.writeEndElement();
    };
    for (int r = 1; r <= t.Rows; ++r) {
        bool anySplit = false;
        for (int c = 1; c <= t.Columns; ++c)
            anySplit = anySplit || t.At(r, c).Split;
        const int height = t.RowHeights[std::size_t(r - 1)] * 20;
        if (!anySplit) {
            rowStart(height);
            for (int c = 1; c <= t.Columns; ++c)
                cell(&t.At(r, c).Upper, nullptr);
            x.writeEndElement();
            continue;
        }
        // A row holding split cells is two document rows: whole cells span both.
        rowStart(height / 2);
        for (int c = 1; c <= t.Columns; ++c)
            cell(&t.At(r, c).Upper, t.At(r, c).Split ? nullptr : "restart");
        x.writeEndElement();
        rowStart(height - height / 2);
        for (int c = 1; c <= t.Columns; ++c)
            cell(t.At(r, c).Split ? &t.At(r, c).Lower : nullptr, t.At(r, c).Split ? nullptr : "continue");
        x.writeEndElement();
    }
    x.writeEndElement(); // tbl
    paragraph(nullptr);
    x.writeStartElement(w, QStringLiteral("sectPr"));
    element("pgSz", {{"w", QStringLiteral("16838")}, {"h", QStringLiteral("11906")}, {"orient", QStringLiteral("landscape")}});
    element("pgMar", {{"top", QStringLiteral("100")}, {"right", QStringLiteral("100")}, {"bottom", QStringLiteral("100")},
                      {"left", QString::number(t.LeftMargin * 20)}, {"header", QStringLiteral("0")}, {"footer", QStringLiteral("0")},
                      {"gutter", QStringLiteral("0")}});
    element("vAlign", {{"val", t.AlignBottom ? QStringLiteral("bottom") : QStringLiteral("center")}});
    x.writeEndElement();
    x.writeEndElement(); // body
    x.writeEndElement(); // document
    x.writeEndDocument();

    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "</Types>";
    const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>";
    const QByteArray documentRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";
    return StoredZip({{"[Content_Types].xml", types},
                {"_rels/.rels", rels},
                {"word/_rels/document.xml.rels", documentRels},
                {"word/document.xml", body}});
}

// ---- The worker ----

TKeypadPrint::TKeypadPrint(const KeypadStruct& keypad, int mode, TfrmProgress* progress, QString folder)
    : keypad_(std::make_unique<KeypadStruct>(keypad)), mode_(mode), progress_(progress), folder_(std::move(folder))
{
    words_.NextItem = TranslateText(QStringLiteral("Next item"));
    words_.PreviousItem = TranslateText(QStringLiteral("Previous item"));
    words_.PreviousPage = TranslateText(QStringLiteral("Previous page"));
    words_.NextPage = TranslateText(QStringLiteral("Next page"));
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TKeypadPrint::~TKeypadPrint() = default;

void TKeypadPrint::StepProgress()
{
    QMetaObject::invokeMethod(qApp, [p = progress_] {
        if (p)
            p->pgbProgress->setValue(p->pgbProgress->value() + 1);
    }, Qt::QueuedConnection);
}

void TKeypadPrint::run()
{
    const TKeypadPrintTable table = BuildKeypadPrintTable(*keypad_, mode_, words_);
    StepProgress();
    const QByteArray bytes = KeypadDocument(table);
    for (int step = 0; step < 4; ++step)
        StepProgress();
    // The file name is made here, never from the keypad's name.
    QTemporaryFile file(QDir(folder_).filePath(QStringLiteral("Keypad_%1_XXXXXX.docx").arg(keypad_->ID)));
    file.setAutoRemove(false);
    bool written = file.open() && file.write(bytes) == bytes.size() && file.flush();
    const QString path = file.fileName();
    file.close();
    if (!written && !path.isEmpty())
        QFile::remove(path);
    StepProgress();
    auto done = OnDone;
    QMetaObject::invokeMethod(qApp, [p = progress_, path, written, done] {
        if (p)
            p->close();
        if (written) {
            const QString platform = QGuiApplication::platformName();
            const bool desktop = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
            if (!desktop || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
                LogActivity(QStringLiteral("Keypad document written to ") + path);
        } else {
            LogActivity(QStringLiteral("Keypad document could not be written in ") + QFileInfo(path).absolutePath());
            ShowMessageBox(TranslateText(QStringLiteral("The keypad document could not be written.")),
                           TranslateText(QStringLiteral("Keypad printing")), MB_OK | MB_ICONERROR);
        }
        if (done)
            done(written ? path : QString(), written);
    }, Qt::QueuedConnection);
}

} // namespace bv
