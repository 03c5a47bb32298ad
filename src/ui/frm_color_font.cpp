#include "ui/frm_color_font.h"

#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/record_layouts.h"
#include "core/terminal_records.h"
#include "platform/text8.h"
#include "ui/attached_data.h"
#include "ui/gif_colours.h"
#include "ui/translate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bv {

const std::array<quint32, 256>& KeyPalette()
{
    static const std::array<quint32, 256> palette = {
        0x000000, 0x000080, 0x008000, 0x004080, 0x800000, 0x800080, 0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
        0x202020, 0x008080, 0xDFDFDF, 0xA0A0A0, 0xF3EFEF, 0xEFEFEF, 0x688DA2, 0x804000, 0xFF8000, 0x80FF00, 0x000040, 0x400040, 0x800040, 0x808040, 0x400080, 0xFF0080,
        0x404080, 0x408080, 0xC08080, 0xFF8080, 0x00FF80, 0xFFFF80, 0xF0C8A4, 0xC0DCC0, 0x8000FF, 0x0080FF, 0xC080FF, 0xFF80FF, 0x8080FF, 0x80FFFF, 0xF0FBFF, 0xE8FFFF,
        0x330000, 0x660000, 0x990000, 0xCC0000, 0x000033, 0x330033, 0x660033, 0x990033, 0xCC0033, 0xFF0033, 0x000066, 0x330066, 0x660066, 0x990066, 0xCC0066, 0xFF0066,
        0x000099, 0x330099, 0x660099, 0x990099, 0xCC0099, 0xFF0099, 0x0000CC, 0x3300CC, 0x6600CC, 0x9900CC, 0xCC00CC, 0xFF00CC, 0x3300FF, 0x6600FF, 0x9900FF, 0xCC00FF,
        0x003300, 0x333300, 0x663300, 0x993300, 0xCC3300, 0xFF3300, 0x003333, 0x333333, 0x663333, 0x993333, 0xCC3333, 0xFF3333, 0x003366, 0x333366, 0x663366, 0x993366,
        0xCC3366, 0xFF3366, 0x003399, 0x333399, 0x663399, 0x993399, 0xCC3399, 0xFF3399, 0x0033CC, 0x3333CC, 0x6633CC, 0x9933CC, 0xCC33CC, 0xFF33CC, 0x0033FF, 0x3333FF,
        0x6633FF, 0x9933FF, 0xCC33FF, 0xFF33FF, 0x006600, 0x336600, 0x666600, 0x996600, 0xCC6600, 0xFF6600, 0x006633, 0x336633, 0x666633, 0x996633, 0xCC6633, 0xFF6633,
        0x006666, 0x336666, 0x666666, 0x996666, 0xCC6666, 0xFF6666, 0x006699, 0x336699, 0x666699, 0x996699, 0xCC6699, 0xFF6699, 0x0066CC, 0x3366CC, 0x6666CC, 0x9966CC,
        0xCC66CC, 0xFF66CC, 0x0066FF, 0x3366FF, 0x6666FF, 0x9966FF, 0xCC66FF, 0xFF66FF, 0x009900, 0x339900, 0x669900, 0x999900, 0xCC9900, 0xFF9900, 0x009933, 0x339933,
        0x669933, 0x999933, 0xCC9933, 0xFF9933, 0x009966, 0x339966, 0x669966, 0x999966, 0xCC9966, 0xFF9966, 0x009999, 0x339999, 0x669999, 0x999999, 0xCC9999, 0xFF9999,
        0x0099CC, 0x3399CC, 0x6699CC, 0x9999CC, 0xCC99CC, 0xFF99CC, 0x0099FF, 0x3399FF, 0x6699FF, 0x9999FF, 0xCC99FF, 0xFF99FF, 0x00CC00, 0x33CC00, 0x66CC00, 0x99CC00,
        0xCCCC00, 0xFFCC00, 0x00CC33, 0x33CC33, 0x66CC33, 0x99CC33, 0xCCCC33, 0xFFCC33, 0x00CC66, 0x33CC66, 0x66CC66, 0x99CC66, 0xCCCC66, 0xFFCC66, 0x00CC99, 0x33CC99,
        0x66CC99, 0x99CC99, 0xCCCC99, 0xFFCC99, 0x00CCCC, 0x33CCCC, 0x66CCCC, 0x99CCCC, 0xCCCCCC, 0xFFCCCC, 0x00CCFF, 0x33CCFF, 0x66CCFF, 0x99CCFF, 0xCCCCFF, 0xFFCCFF,
        0x33FF00, 0x66FF00, 0x99FF00, 0xCCFF00, 0x00FF33, 0x33FF33, 0x66FF33, 0x99FF33, 0xCCFF33, 0xFFFF33, 0x00FF66, 0x33FF66, 0x66FF66, 0x99FF66, 0xCCFF66, 0xFFFF66,
        0x00FF99, 0x33FF99, 0x66FF99, 0x99FF99, 0xCCFF99, 0xFFFF99, 0x00FFCC, 0x33FFCC, 0x66FFCC, 0x99FFCC, 0xCCFFCC, 0xFFFFCC, 0x33FFFF, 0x66FFFF, 0x99FFFF, 0xCCFFFF,
    };
    return palette;
}

namespace {

QColor Rgb(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

const GraphicStruct* Graphic(int id)
{
    const ListStruct* table = Tables().Graphics;
    return table && id > 0 ? reinterpret_cast<const GraphicStruct*>(GetListRecord(quint32(id), table)) : nullptr;
}

} // namespace

QColor KeyPaletteColour(int index)
{
    return Rgb(KeyPalette()[std::size_t(index & 0xFF)]);
}

quint32 ContrastTextColor(quint32 colour)
{
    const quint32 red = colour & 0xFF, green = (colour >> 8) & 0xFF;
    return (267 * green + 33 * red) / 765 <= 90 ? 0xFFFFFF : 0x000000;
}

int CalculateDominantColor(const QString& path)
{
    int index = 0;
    if (const int error = CountGIFColours(path, index); error != 0) {
        ShowMessageBox(QStringLiteral("Error getting GIF info error #:") + QString::number(error),
                       QStringLiteral("Error - CalculateDominantColor()"), MB_OK | MB_ICONWARNING);
        return 0;
    }
    return index;
}

TfrmColorFont::TfrmColorFont(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmColorFont"));
    setWindowTitle(QStringLiteral("Key display properties."));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel2"));
    auto* topRow = new QHBoxLayout(top);
    Label1 = new QLabel(QStringLiteral("Colour"), top);
    pnlColor = new QLabel(top);
    pnlColor->setObjectName(QStringLiteral("pnlColor"));
    pnlColor->setFixedSize(40, 40);
    pnlColor->setAutoFillBackground(true);
    pnlColor->setFrameShape(QFrame::Panel);
    rdgFont = new TRadioGroup(QStringLiteral("Font Size"), top);
    rdgFont->setObjectName(QStringLiteral("rdgFont"));
    auto* sizes = new QHBoxLayout(rdgFont);
    const char* texts[] = {"8", "10", "12", "14"};
    for (int i = 0; i < 4; ++i) {
        fontButtons[i] = new QRadioButton(QString::fromLatin1(texts[i]), rdgFont);
        sizes->addWidget(fontButtons[i]);
    }
    chbBold = new QCheckBox(QStringLiteral("Bold"), top);
    chbPrintable = new QCheckBox(QStringLiteral("Printable"), top);
    topRow->addWidget(Label1);
    topRow->addWidget(pnlColor);
    topRow->addWidget(rdgFont);
    topRow->addWidget(chbBold);
    topRow->addWidget(chbPrintable);
    layout->addWidget(top);

    pgcColour = new QTabWidget(this);
    pgcColour->setObjectName(QStringLiteral("pgcColour"));
    auto* colourPage = new QWidget;
    auto* colourLayout = new QVBoxLayout(colourPage);
    img256Colors = new QLabel(colourPage);
    img256Colors->setObjectName(QStringLiteral("img256Colors"));
    img256Colors->setFixedSize(240, 240);
    img256Colors->installEventFilter(this);
    colourLayout->addWidget(img256Colors, 0, Qt::AlignCenter);
    pgcColour->addTab(colourPage, QStringLiteral("Colour "));
    tbsBitmap = new QWidget;
    tbsBitmap->setObjectName(QStringLiteral("tbsBitmap"));
    auto* imageLayout = new QGridLayout(tbsBitmap);
    lblGraphic = new QLabel(QStringLiteral("Key Graphic:"), tbsBitmap);
    cbxGraphic = new QComboBox(tbsBitmap);
    cbxGraphic->setObjectName(QStringLiteral("cbxGraphic"));
    imgGraphic = new QLabel(tbsBitmap);
    imgGraphic->setObjectName(QStringLiteral("imgGraphic"));
    imgGraphic->setFrameShape(QFrame::Panel);
    imgGraphic->setFrameShadow(QFrame::Sunken);
    imgGraphic->setMinimumSize(120, 120);
    imageLayout->addWidget(lblGraphic, 0, 0);
    imageLayout->addWidget(cbxGraphic, 0, 1);
    imageLayout->addWidget(imgGraphic, 1, 0, 1, 2);
    pgcColour->addTab(tbsBitmap, QStringLiteral("Key Image"));
    layout->addWidget(pgcColour, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    layout->addLayout(bottom);
    connect(btnOK, &QPushButton::clicked, this, &TfrmColorFont::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmColorFont::btnCancelClick);
    connect(cbxGraphic, &QComboBox::activated, this, [this] { cbxGraphicChange(); });

    if (Tag != 0)
        setWindowTitle(TranslateText(windowTitle()));
    TranslateControls(this, true);
}

void TfrmColorFont::LoadKeyGraphicChoices(KeypadKeyStruct* key, KeypadStruct* keypad)
{
    key_ = key;
    keypad_ = keypad;
    graphicId_ = 0;
    graphicChanged_ = false;
    cbxGraphic->clear();
    if (const ListStruct* table = Tables().Graphics) {
        quint32 cursor = 0;
        table->StartIteration(cursor);
        while (const char* record = table->GetNextPtr(cursor)) {
            const auto* g = reinterpret_cast<const GraphicStruct*>(record);
            if (g->ID != 0)
                AddCxComboItem(cbxGraphic, ReadField(g->Name), g->ID, 0, 0);
        }
    }
    AddCxComboItem(cbxGraphic, TranslateText(QStringLiteral(" <None>")), 0, 0, 0);
    if (keypad->Kind == 7 || keypad->Kind == 9)
        chbPrintable->hide();
    chbBold->setChecked(key->Bold != 0);
    chbPrintable->setChecked(key->NotPrinted == 0);
    const QString size = QString::number(qint16(key->FontSize));
    int font = 0;
    for (int i = 0; i < 4; ++i)
        if (fontButtons[i]->text() == size)
            font = i;
    fontButtons[font]->setChecked(true);
    selectedIndex_ = -1;
    dominant_ = -1;
    pgcColour->setCurrentIndex(0);
    loading_ = true;
    if (key->Graphic != 0) {
        cbxGraphic->setCurrentIndex(FindCxComboItem(cbxGraphic, key->Graphic));
        cbxGraphicChange();
    } else {
        cbxGraphic->setCurrentIndex(cbxGraphic->count() - 1);
    }
    loading_ = false;
    DrawPalette();
    pgcColour->setTabVisible(1, keypad->Kind == 7);
}

void TfrmColorFont::DrawPalette()
{
    FillColorPalette(KeyPalette());
    palette_ = QImage(240, 240, QImage::Format_RGB32);
    QPainter p(&palette_);
    for (const ColorCellStruct& cell : ColorPalette())
        p.fillRect(QRect(cell.Left, cell.Top, kPaletteCellSize, kPaletteCellSize), Rgb(quint32(cell.GetColor())));
    p.end();
    // The key's own colour starts selected (drawing it is no change of the key).
    SelectCell(key_ ? key_->Colour : 0);
}

void TfrmColorFont::SelectCell(int index)
{
    if (index < 0 || index > 255)
        return;
    QPainter p(&palette_);
    if (selectedIndex_ >= 0) {
        const ColorCellStruct& old = PaletteCell(selectedIndex_);
        p.fillRect(QRect(old.Left, old.Top, kPaletteCellSize, kPaletteCellSize), Rgb(quint32(old.GetColor())));
    }
    const ColorCellStruct& cell = PaletteCell(index);
    p.fillRect(QRect(cell.Left, cell.Top, kPaletteCellSize, kPaletteCellSize), Rgb(quint32(cell.GetColor())));
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Rgb(ContrastTextColor(quint32(cell.GetColor()))));
    p.drawText(QRect(cell.Left + 5, cell.Top + 2, 12, 13), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("*"));
    p.end();
    selectedIndex_ = index;
    img256Colors->setPixmap(QPixmap::fromImage(palette_));
    QPalette pal = pnlColor->palette();
    pal.setColor(QPalette::Window, Rgb(quint32(cell.GetColor())));
    pnlColor->setPalette(pal);
}

void TfrmColorFont::img256ColorsMouseDown(int x, int y)
{
    if (const ColorCellStruct* cell = PaletteCellAt(x, y))
        SelectCell(cell->GetIndex());
}

bool TfrmColorFont::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == img256Colors && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        img256ColorsMouseDown(at.x(), at.y());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmColorFont::cbxGraphicChange()
{
    const TAttachedData* item = ItemObject(cbxGraphic, cbxGraphic->currentIndex());
    graphicId_ = item ? item->ID : 0;
    imgGraphic->clear();
    if (graphicId_ > 0) {
        if (const GraphicStruct* g = Graphic(graphicId_)) {
            const QString path = ReadField(g->Path);
            if (QFileInfo::exists(path)) {
                imgGraphic->setPixmap(QPixmap(path));
                dominant_ = CalculateDominantColor(path);
                if (!loading_)
                    SelectCell(dominant_);
            }
        }
    }
    if (!loading_)
        graphicChanged_ = true;
}

void TfrmColorFont::btnOKClick()
{
    if (key_ && keypad_) {
        const QByteArray before(reinterpret_cast<const char*>(key_), sizeof(KeypadKeyStruct));
        key_->Colour = quint8(selectedIndex_ < 0 ? key_->Colour : selectedIndex_);
        key_->Bold = chbBold->isChecked() ? 1 : 0;
        key_->NotPrinted = chbPrintable->isChecked() ? 0 : 1;
        int size = 10;
        for (QRadioButton* b : fontButtons)
            if (b->isChecked()) {
                bool ok = false;
                const int s = b->text().toInt(&ok);
                size = ok ? s : 10;
            }
        key_->FontSize = qint16(size);
        key_->Graphic = quint16(graphicId_);
        if (graphicChanged_ && graphicId_ > 0)
            RemoveTillListEntry(Tables().Terminals, quint8(graphicId_), 0);
        // Only a real change marks the keypad for its terminals.
        if (QByteArray(reinterpret_cast<const char*>(key_), sizeof(KeypadKeyStruct)) != before)
            keypad_->Modified = 1;
    }
    accept();
}

void TfrmColorFont::btnCancelClick()
{
    reject();
}

} // namespace bv
