#include "ui/snapshot_window.h"

#include "core/message_box.h"
#include "platform/message_service.h"
#include "platform/program_folder.h"
#include "ui/frm_color_font.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cstring>

namespace bv {

QList<QRgb> TillColourTable()
{
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table << KeyPaletteColour(i).rgb();
    return table;
}

// ---- The manager ----

TKDDispManager::~TKDDispManager()
{
    for (const QPointer<TfrmKDDisp>& window : windows_)
        delete window.data();
}

TfrmKDDisp* TKDDispManager::FindSnapshotWindow(qint32 till) const
{
    for (const QPointer<TfrmKDDisp>& window : windows_)
        if (window && window->Till() == till)
            return window;
    return nullptr;
}

bool TKDDispManager::ShowHeader(qint32 till, int height, int width, int bitsPerPixel, int blocks)
{
    TfrmKDDisp* window = FindSnapshotWindow(till);
    if (window) {
        window->SetGeometry(height, width, bitsPerPixel, blocks);
    } else {
        window = new TfrmKDDisp(*this, till, height, width, bitsPerPixel, blocks);
        windows_.push_back(window);
    }
    window->show();
    return true;
}

bool TKDDispManager::DrawBlock(qint32 till, int block, const quint8* words)
{
    TfrmKDDisp* window = FindSnapshotWindow(till);
    return window && window->DrawBlock(block, words);
}

void TKDDispManager::RemoveWindow(TfrmKDDisp* window)
{
    std::erase_if(windows_, [window](const QPointer<TfrmKDDisp>& w) { return !w || w == window; });
}

// ---- The window ----

TfrmKDDisp::TfrmKDDisp(TKDDispManager& manager, qint32 till, int height, int width, int bitsPerPixel, int blocks)
    : TfrmDialog(nullptr), manager_(manager), till_(till)
{
    setObjectName(QStringLiteral("TfrmKDDisp"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Terminal %1 snapshot").arg(till));
    resize(553, 395);
    pnlBottom->hide();
    auto* sheet = new QVBoxLayout(tabGeneric);
    sheet->setContentsMargins(0, 0, 0, 0);
    imgChar_ = new QLabel(tabGeneric);
    imgChar_->setObjectName(QStringLiteral("imgChar"));
    imgChar_->setScaledContents(true);
    imgChar_->setMinimumSize(1, 1);
    sheet->addWidget(imgChar_, 1);
    progress_ = new QProgressBar(tabGeneric);
    progress_->setFixedHeight(17);
    progress_->setTextVisible(false);
    sheet->addWidget(progress_);

    auto* menus = new QMenuBar(this);
    QMenu* file = menus->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Save"), this, &TfrmKDDisp::Save);
    file->addAction(QStringLiteral("Load"), this, &TfrmKDDisp::Load);
    file->addAction(QStringLiteral("Snapshot"), this, &TfrmKDDisp::Snapshot);
    file->addAction(QStringLiteral("Close"), this, &QWidget::close);
    layout()->setMenuBar(menus);

    SetGeometry(height, width, bitsPerPixel, blocks);
    Loaded();
}

TfrmKDDisp::~TfrmKDDisp()
{
    manager_.RemoveWindow(this);
}

void TfrmKDDisp::SetGeometry(int height, int width, int bitsPerPixel, int blocks)
{
    blocks_ = blocks;
    bitsPerPixel_ = bitsPerPixel > 0 && bitsPerPixel <= 32 ? bitsPerPixel : 8;
    width_ = width > 0 ? width : 1024;
    height_ = height > 0 ? height : 768;
    pixelsPerWord_ = std::max(1, 32 / bitsPerPixel_);
    shiftStep_ = 32 / pixelsPerWord_;
    pixelMask_ = shiftStep_ >= 32 ? 0xFFFFFFFFu : (1u << shiftStep_) - 1;
    progress_->setRange(0, std::max(0, blocks));
    progress_->setValue(0);
    // The picture is the size drawn into: a header of zero sizes gets the full frame.
    if (bitmap_.width() != width_ || bitmap_.height() != height_) {
        bitmap_ = QImage(width_, height_, QImage::Format_Indexed8);
        bitmap_.setColorTable(TillColourTable());
        bitmap_.fill(0);
        ShowPicture();
    }
}

bool TfrmKDDisp::DrawBlock(int block, const quint8* words)
{
    progress_->setValue(std::clamp(block, progress_->minimum(), progress_->maximum()));
    const quint32 start = quint32(block - 1) * TKDDispManager::WordsPerBlock * quint32(pixelsPerWord_);
    const quint32 startColumn = start % quint32(width_);
    const quint32 startRow = start / quint32(width_);
    bool whole = true;
    for (int i = 0; i < TKDDispManager::WordsPerBlock && whole; ++i) {
        quint32 word = 0;
        std::memcpy(&word, words + 4 * i, 4);
        for (int j = 0; j < pixelsPerWord_; ++j) {
            const quint64 shifted = j * shiftStep_ >= 32 ? 0 : word >> (j * shiftStep_);
            const quint32 value = quint32(shifted) & pixelMask_;
            quint64 column = quint64(startColumn) + quint64(i) * pixelsPerWord_ + j;
            quint64 row = startRow;
            if (column >= quint64(width_)) {
                row += column / quint64(width_);
                column %= quint64(width_);
            }
            if (row >= quint64(height_)) {
                whole = false;
                break;
            }
            if (value > 255)
                continue; // outside the palette
            bitmap_.setPixel(int(column), int(row), value);
        }
    }
    ShowPicture();
    return whole;
}

void TfrmKDDisp::ShowPicture()
{
    imgChar_->setPixmap(QPixmap::fromImage(bitmap_));
}

bool TfrmKDDisp::SaveTo(const QString& file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    return bitmap_.save(file, "BMP");
}

bool TfrmKDDisp::LoadFrom(const QString& file)
{
    QImage loaded;
    if (!loaded.load(file, "BMP")) {
        ShowMessageBox(TranslateText(QStringLiteral("Not a valid bitmap: ")) + file, windowTitle(), MB_OK | MB_ICONERROR);
        return false;
    }
    bitmap_ = loaded;
    ShowPicture();
    return true;
}

void TfrmKDDisp::Save()
{
    if (folder_.isEmpty())
        folder_ = ProgramFolder();
    const QString file = QFileDialog::getSaveFileName(this, QString(), folder_, QStringLiteral("*.bmp"));
    if (file.isEmpty())
        return;
    SaveTo(QFileInfo(file).suffix().isEmpty() ? file + QStringLiteral(".bmp") : file);
}

void TfrmKDDisp::Load()
{
    if (folder_.isEmpty())
        folder_ = ProgramFolder();
    const QString file = QFileDialog::getOpenFileName(this, QString(), folder_, QStringLiteral("*.bmp"));
    if (!file.isEmpty())
        LoadFrom(file);
}

void TfrmKDDisp::Snapshot()
{
    const QString text = TranslateText(QStringLiteral(
                             "Requesting a snapshot will generate heavy network traffic & may adversly affect Vemranet "
                             "performance. It is recommended that this functionality only be utilised when the site is "
                             "not trading. ")) +
                         QStringLiteral("\r\n\r\n") + TranslateText(QStringLiteral("Do you wish to continue?"));
    if (ShowMessageBox(text, TranslateText(QStringLiteral("Warning")), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    manager_.RequestSnapshot(till_);
}

void TfrmKDDisp::closeEvent(QCloseEvent* event)
{
    manager_.RemoveWindow(this);
    TfrmDialog::closeEvent(event);
}

} // namespace bv
