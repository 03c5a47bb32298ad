#pragma once
// The keypad snoop panel a till's screen window carries: a drawing of the till's keypad whose
// keys, clicked, press the till's keys (message 19 {0x69, key low, key high}); the presses
// sent can be recorded and played back at a set rate.

#include "ui/snoop_layouts.h"

#include <QByteArray>
#include <QFrame>
#include <QImage>
#include <map>
#include <memory>
#include <vector>

class QLabel;
class QSlider;
class QTimer;
class QToolButton;

namespace bv {

struct KeypadStruct;

// What the panel asks of the program: sending a key message to a till and the till's keypad.
class ISnoopKeys {
public:
    virtual ~ISnoopKeys() = default;
    // Queues `message` (3 bytes) for the till; false when it was not queued.
    virtual bool SendKey(quint16 till, const QByteArray& message) = 0;
    // Fills `keypad` with the till's keypad; false when the till or its keypad is not found.
    virtual bool LoadKeypad(quint16 till, KeypadStruct& keypad) = 0;
    // The picture of key graphic `graphic` (kind-7 keys); a null image when it cannot be read.
    virtual QImage KeyPicture(quint16 graphic)
    {
        Q_UNUSED(graphic);
        return {};
    }
};

class TSnoopPanel : public QFrame {
    Q_OBJECT
public:
    TSnoopPanel(QWidget* owner, int terminalType, ISnoopKeys& keys);
    ~TSnoopPanel() override;

    // Stores the till and loads its keypad; the layout then follows the keypad's type.
    void StartForTill(quint16 till);
    bool SendKey(const QByteArray& message);

    // Handlers.
    void tbtnRecordClick();
    void tbtnPlayClick();
    void tbtnStopClick();
    void tbtnRewindClick() { MovePlay(-1); }
    void tbtnFastForwardClick() { MovePlay(1); }
    void JumpToStartClick();
    void JumpToEndClick();
    void FastForward10KPClick() { MovePlay(10); }
    void Rewind10KPClick() { MovePlay(-10); }
    void trkReplyRateChange();
    void tmrPlaybackTimer();
    // A left press and release on the keypad picture at (x, y).
    void imgKeypadMouseDown(int x, int y);
    void imgKeypadMouseUp();

    quint16 Till() const { return till_; }
    int LayoutKind() const;
    int Level() const { return level_; }
    bool SecondPage() const { return secondPage_; }
    int KeyWidth() const { return keyWidth_; }
    int KeyHeight() const { return keyHeight_; }
    const KeypadStruct& Keypad() const { return *keypad_; }
    int RecordedCount() const { return int(presses_.size()); }
    QSlider* PlayPosition() const { return trkPlay_; }
    QSlider* ReplayRate() const { return trkRate_; }
    QToolButton* PlayButton() const { return tbtnPlay_; }
    QToolButton* RecordButton() const { return tbtnRecord_; }
    QTimer* PlaybackTimer() const { return timer_; }
    QLabel* Picture() const { return picture_; }
    const QImage& Drawing() const { return bitmap_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void Relayout(int pictureWidth);
    void Redraw();
    void DrawCell(const TSnoopCell& cell, int key);
    void DrawCaption(const QRect& face, const QString& caption, const QColor& colour, int key);
    void DrawArrow(const TSnoopCell& cell, bool up, const QColor& fill);
    void DrawLogo(const TSnoopCell& cell);
    void DrawKey(int key);
    TSnoopCell* CellOfKey(int key);
    TSnoopCell* Current();
    void ShowBitmap();
    void MovePlay(int by);
    const QImage& KeyPicture(quint16 graphic);

    ISnoopKeys& keys_;
    QWidget* toolArea_ = nullptr;
    QWidget* host_ = nullptr;
    QLabel* picture_ = nullptr;
    QSlider* trkPlay_ = nullptr;
    QSlider* trkRate_ = nullptr;
    QToolButton* tbtnPlay_ = nullptr;
    QToolButton* tbtnRecord_ = nullptr;
    QTimer* timer_ = nullptr;
    bool recording_ = false;
    std::vector<QByteArray> presses_; // the key messages sent while recording
    quint16 till_ = 0;
    QImage bitmap_;
    TSnoopGrid grid_;
    int curRow_ = -1, curCol_ = -1; // the current cell; -1 none
    int lastKey_ = 0;
    int keyWidth_ = 33;
    int keyHeight_ = 25;
    std::unique_ptr<KeypadStruct> keypad_; // its Kind is the layout kind
    bool secondPage_ = false;
    bool logo_ = false;
    int level_ = 1;
    bool setupDown_ = false;
    std::map<quint16, QImage> pictures_; // key pictures read once per keypad
};

} // namespace bv
