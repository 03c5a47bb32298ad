#pragma once
// Pictures of a till's screen: the till answers a snapshot request with a header and the
// picture in numbered blocks of 62 words; one window per till paints them into an 8-bit
// picture with the till palette, which can be saved and loaded as ".bmp".

#include "ui/frm_dialog.h"

#include <QImage>
#include <QPointer>
#include <functional>
#include <vector>

class QLabel;
class QProgressBar;

namespace bv {

class TfrmKDDisp;

class TKDDispManager {
public:
    static constexpr int WordsPerBlock = 62;

    ~TKDDispManager(); // the windows still open go with it

    // Queues the snapshot request for a till on line; false when it is not on line.
    std::function<bool(qint32 till)> SendRequest;
    bool RequestSnapshot(qint32 till) { return SendRequest && SendRequest(till); }

    TfrmKDDisp* FindSnapshotWindow(qint32 till) const;
    // Opens (or resets) the till's window and shows it; always true.
    bool ShowHeader(qint32 till, int height, int width, int bitsPerPixel, int blocks);
    // False when the till has no window or the block runs past the picture.
    bool DrawBlock(qint32 till, int block, const quint8* words);
    void RemoveWindow(TfrmKDDisp* window);

private:
    std::vector<QPointer<TfrmKDDisp>> windows_;
};

class TfrmKDDisp : public TfrmDialog {
    Q_OBJECT
public:
    TfrmKDDisp(TKDDispManager& manager, qint32 till, int height, int width, int bitsPerPixel, int blocks);
    ~TfrmKDDisp() override;

    void SetGeometry(int height, int width, int bitsPerPixel, int blocks);
    bool DrawBlock(int block, const quint8* words);

    // The menu's items; Save and Load take the file the dialog would ask for.
    bool SaveTo(const QString& file);
    bool LoadFrom(const QString& file);
    void Save();
    void Load();
    void Snapshot();

    qint32 Till() const { return till_; }
    const QImage& Picture() const { return bitmap_; }
    QProgressBar* Progress() const { return progress_; }
    int PixelsPerWord() const { return pixelsPerWord_; }
    quint32 PixelMask() const { return pixelMask_; }
    int ShiftStep() const { return shiftStep_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowPicture();

    TKDDispManager& manager_;
    qint32 till_;
    int bitsPerPixel_ = 8;
    int blocks_ = 0;
    int height_ = 768;
    int width_ = 1024;
    int pixelsPerWord_ = 4;
    quint32 pixelMask_ = 0xFF;
    int shiftStep_ = 8;
    QImage bitmap_;
    QLabel* imgChar_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QString folder_;
};

// The till palette as an indexed picture's colour table.
QList<QRgb> TillColourTable();

} // namespace bv
