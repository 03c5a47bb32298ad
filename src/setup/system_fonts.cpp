// The fonts page of the system settings dialog: the terminal's own 6 x 11 characters, drawn
// from a desktop font into a work bitmap, windowed, panned and edited dot by dot.

#include "setup/frm_system.h"

#include "core/list_struct.h"
#include "core/message_box.h"
#include "core/record_defaults.h"
#include "core/record_layouts.h"
#include "platform/text8.h"
#include "setup/system_lists.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <cstring>

namespace bv {

namespace {

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

constexpr int kCellColumns = 6, kCellRows = 11, kWorkWidth = 18, kWorkHeight = 33, kZoom = 12;

// A monochrome bitmap of white (index 0) and black (index 1) dots, all white.
QImage MonoBitmap(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    return image;
}

bool Black(const QImage& image, int x, int y)
{
    return image.valid(x, y) && image.pixelIndex(x, y) == 1;
}

QSpinBox* Spin(QWidget* parent, const char* name, int value)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(-1000, 1000); // the ranges stand in the labels
    box->setValue(value);
    return box;
}

} // namespace

QWidget* TfrmSystem::BuildFontsPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    ggTF = new TcxGrid(page);
    ggTF->setObjectName(QStringLiteral("ggTF"));
    left->addWidget(ggTF, 1);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(Tr("Add"), page);
    add->setObjectName(QStringLiteral("JvXPButton22"));
    auto* del = new QPushButton(Tr("Delete"), page);
    del->setObjectName(QStringLiteral("JvXPButton25"));
    for (QPushButton* b : {add, del}) {
        b->setEnabled(!viewOnly_);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    left->addLayout(buttons);
    layout->addLayout(left, 1);
    connect(add, &QPushButton::clicked, this, [this] { AddFont(); });
    connect(del, &QPushButton::clicked, this, [this] { DeleteFont(); });
    auto* right = new QVBoxLayout;
    layout->addLayout(right);
    imgChar = new QLabel(page);
    imgChar->setObjectName(QStringLiteral("imgChar"));
    imgChar->setFixedSize(kCellColumns * kZoom, kCellRows * kZoom);
    imgChar->setScaledContents(true);
    imgChar->setFrameShape(QFrame::Box);
    imgChar->installEventFilter(this);
    right->addWidget(imgChar);
    auto* form = new QFormLayout;
    numFontAscii = Spin(page, "numFontAscii", 65);
    numFontAscii->setRange(0, 255);
    form->addRow(Tr("ASCII code"), numFontAscii);
    right->addLayout(form);
    auto* apply = new QGroupBox(Tr("Apply changes"), page);
    auto* applyForm = new QFormLayout(apply);
    cbxFont = new QComboBox(apply);
    cbxFont->setObjectName(QStringLiteral("cbxFont"));
    cbxFont->addItems(QFontDatabase::families());
    numFontHeight = Spin(apply, "numFontHeight", 11);
    numFontX = Spin(apply, "numFontX", 0);
    numFontY = Spin(apply, "numFontY", 0);
    applyForm->addRow(Tr("Font"), cbxFont);
    applyForm->addRow(Tr("Height (1->20)"), numFontHeight);
    applyForm->addRow(Tr("X Offset (-6->6)"), numFontX);
    applyForm->addRow(Tr("Y Offset (-11->11)"), numFontY);
    right->addWidget(apply);
    right->addStretch();
    connect(cbxFont, &QComboBox::currentTextChanged, this, [this] { cbxFontChange(); });
    for (QSpinBox* box : {numFontAscii, numFontHeight})
        connect(box, &QSpinBox::valueChanged, this, [this] { cbxFontChange(); });
    // The offsets move the window over what the work bitmap holds, without drawing it again.
    for (QSpinBox* box : {numFontX, numFontY})
        connect(box, &QSpinBox::valueChanged, this, [this] {
            if (!loading_) {
                CopyCharacterCell();
                systemUpdate_ = true;
            }
        });
    return page;
}

void TfrmSystem::LoadFontsPage()
{
    ListStruct* fonts = Work(&MasterTables::TerminalFonts);
    if (!fonts || fontDirector_)
        return;
    charBitmap_ = MonoBitmap(kCellColumns, kCellRows);
    workBitmap_ = MonoBitmap(kWorkWidth, kWorkHeight);
    for (quint32 cursor = 0; char* r = fonts->GetNextPtr(cursor);)
        if (reinterpret_cast<TerminalFontStruct*>(r)->ID != 0)
            fontRows_.push_back(reinterpret_cast<TerminalFontStruct*>(r));
    fontDirector_ = std::make_unique<TDevExQuantumGridDirector>(ggTF, true);
    TDevExQuantumGridDirector& d = *fontDirector_;
    d.AddFieldInteger(QStringLiteral("ggTF_ID"), Tr("ID"), 40);
    d.AddField(QStringLiteral("ggTF_Name"), Tr("Name"), 120, {}, 16);
    d.AssignDataSource(
        [this](int row, int col) -> QVariant {
            if (row < 0 || row >= int(fontRows_.size()))
                return {};
            const TerminalFontStruct& f = *fontRows_[size_t(row)];
            return fontDirector_->FieldNameByIndex(col) == QLatin1String("ggTF_ID") ? QVariant(f.ID)
                                                                                     : QVariant(ReadField(f.Name));
        },
        [this] { return int(fontRows_.size()); });
    d.SetOptionFooter(false);
    d.SetOptionMultiSelect(false);
    d.SetOptionAutoWidth(true);
    d.RefreshGrid();
    d.LoadFromRegistry(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmSystem\\ggTFList\\"));
    if (!fontRows_.empty())
        FocusGridCell(d, 0, true);
    connect(d.GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex& previous) {
                if (previous.isValid()) {
                    const int row = fontDirector_->Proxy()->mapToSource(previous).row();
                    if (row >= 0 && row < int(fontRows_.size()))
                        SaveTFData(fontRows_[size_t(row)]);
                }
                LoadTFData(FocusedFont());
            });
    LoadTFData(FocusedFont());
}

void TfrmSystem::AddFont()
{
    if (viewOnly_ || !fontDirector_)
        return;
    if (AddPageRecord(Work(&MasterTables::TerminalFonts), fontRows_, *fontDirector_, &InitNewFontRecord, [this] {
            if (TerminalFontStruct* left = FocusedFont())
                SaveTFData(left);
        })) {
        LoadTFData(FocusedFont());
        systemUpdate_ = true;
    }
}

void TfrmSystem::DeleteFont()
{
    if (!viewOnly_ && fontDirector_ && DeletePageRecord(fontRows_, *fontDirector_, FocusedIndex(fontDirector_.get()))) {
        LoadTFData(FocusedFont());
        systemUpdate_ = true;
    }
}

TerminalFontStruct* TfrmSystem::FocusedFont() const
{
    const int row = FocusedIndex(fontDirector_.get());
    return row >= 0 && row < int(fontRows_.size()) ? fontRows_[size_t(row)] : nullptr;
}

void TfrmSystem::cbxFontChange()
{
    if (loading_ || workBitmap_.isNull())
        return;
    RedrawFont();
    systemUpdate_ = true;
}

void TfrmSystem::RedrawFont()
{
    if (cbxFont->currentText().isEmpty())
        return;
    const int code = numFontAscii->value() == 0 ? 32 : numFontAscii->value();
    // Painters do not draw on monochrome bitmaps: draw in colour, then keep the dark dots.
    QImage drawn(kWorkWidth, kWorkHeight, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter p(&drawn);
        QFont font(cbxFont->currentText());
        font.setPixelSize(std::max(1, numFontHeight->value()));
        font.setStyleStrategy(QFont::NoAntialias);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, kWorkWidth, kWorkHeight), Qt::AlignLeft | Qt::AlignTop, QString(QChar(code)));
    }
    workBitmap_ = MonoBitmap(kWorkWidth, kWorkHeight);
    for (int y = 0; y < kWorkHeight; ++y)
        for (int x = 0; x < kWorkWidth; ++x)
            if (qGray(drawn.pixel(x, y)) < 128)
                workBitmap_.setPixel(x, y, 1);
    CopyCharacterCell();
}

void TfrmSystem::CopyCharacterCell()
{
    if (workBitmap_.isNull())
        return;
    const int x0 = numFontX->value(), y0 = numFontY->value();
    charBitmap_ = MonoBitmap(kCellColumns, kCellRows);
    for (int row = 0; row < kCellRows; ++row)
        for (int column = 0; column < kCellColumns; ++column)
            if (Black(workBitmap_, x0 + column, y0 + row))
                charBitmap_.setPixel(column, row, 1);
    imgChar->setPixmap(QPixmap::fromImage(charBitmap_.scaled(kCellColumns * kZoom, kCellRows * kZoom)));
}

void TfrmSystem::LoadTFData(const TerminalFontStruct* record)
{
    if (!record || workBitmap_.isNull())
        return;
    workBitmap_ = MonoBitmap(kWorkWidth, kWorkHeight);
    const int x0 = numFontX->value(), y0 = numFontY->value();
    for (int row = 0; row < kCellRows; ++row)
        for (int column = 0; column < kCellColumns; ++column)
            if ((record->Rows[row] >> (5 - column)) & 1)
                if (workBitmap_.valid(x0 + column, y0 + row))
                    workBitmap_.setPixel(x0 + column, y0 + row, 1);
    loading_ = true;
    numFontAscii->setValue(int(record->Code));
    loading_ = false;
    CopyCharacterCell();
}

void TfrmSystem::SaveTFData(TerminalFontStruct* record)
{
    if (!record || charBitmap_.isNull())
        return;
    TerminalFontStruct before = *record;
    record->Code = quint32(numFontAscii->value() == 0 ? 32 : numFontAscii->value());
    for (int row = 0; row < kCellRows; ++row) {
        quint8 bits = 0;
        for (int column = 0; column < kCellColumns; ++column)
            if (Black(charBitmap_, column, row))
                bits |= quint8(1u << (5 - column));
        record->Rows[row] = bits;
    }
    if (std::memcmp(&before, record, sizeof before) != 0)
        record->Changed = 1;
}

QPoint TfrmSystem::CharCell(const QPoint& at) const
{
    const int columnWidth = std::max(1, imgChar->width() / kCellColumns);
    const int rowHeight = std::max(1, imgChar->height() / kCellRows);
    return {at.x() / columnWidth, at.y() / rowHeight};
}

bool TfrmSystem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != imgChar || workBitmap_.isNull())
        return TfrmDialog::eventFilter(watched, event);
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse)
        return TfrmDialog::eventFilter(watched, event);
    const QPoint cell = CharCell(mouse->position().toPoint());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            downCell_ = cell;
            dragCell_ = QPoint(-1, -1);
        }
        return true;
    case QEvent::MouseMove:
        if (downCell_.x() < 0)
            return true;
        if (dragCell_.x() < 0)
            dragCell_ = downCell_;
        if (cell != dragCell_) {
            loading_ = true;
            numFontX->setValue(numFontX->value() + dragCell_.x() - cell.x());
            numFontY->setValue(numFontY->value() + dragCell_.y() - cell.y());
            loading_ = false;
            dragCell_ = cell;
            CopyCharacterCell();
            systemUpdate_ = true;
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton && cell == downCell_) {
            const int x = numFontX->value() + cell.x(), y = numFontY->value() + cell.y();
            if (workBitmap_.valid(x, y)) {
                workBitmap_.setPixel(x, y, Black(workBitmap_, x, y) ? 0 : 1);
                CopyCharacterCell();
                SaveTFData(FocusedFont());
                systemUpdate_ = true;
            }
        }
        downCell_ = dragCell_ = QPoint(-1, -1);
        return true;
    default:
        return TfrmDialog::eventFilter(watched, event);
    }
}

} // namespace bv
