#pragma once
// One till's live screen: its 11 lines, a recording of what it showed, playback of that
// recording, and the keypad control the host hands over.

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>

class QFile;
class QLabel;
class QSlider;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace bv::display {

class TFMirolane : public QWidget {
    Q_OBJECT
public:
    TFMirolane();
    ~TFMirolane() override;

    void SetDevice(quint16 device);
    quint16 Device() const { return device_; }
    // Shows a block of screen data (byte 0 the highlighted line, then screen codes).
    void DecodeDisplayData(const quint8* data, int length);
    bool IsRecording() const { return recording_; }
    // On: empties the recorded lines and "snoop<device>.txt" in the program folder. A file that
    // cannot be made leaves recording off and says why.
    void SetRecording(bool on);
    // The host's keypad control: the window owns it from now on; one embedded before is destroyed.
    void SetHostControl(QWidget* control);
    bool HasHostControl() const { return !control_.isNull(); }
    // Shows or hides the keypad panel by the "Display keypad" button and sizes the window to it.
    void ApplyKeypadPanel();
    // Shows the recorded frame at the play position, when it is whole.
    void UpdatePlaybackDisplay();

    QString LineText(int line) const; // 1 (top) to 11
    const QStringList& RecordedLines() const { return recorded_; }
    QString RecordingPath() const;

    // The controls, by the names staff and tests know them by.
    QToolButton* RecordButton() const { return tbtnRecord_; }
    QToolButton* PlayButton() const { return tbtnPlay_; }
    QToolButton* StopButton() const { return stop_; }
    QToolButton* RewindButton() const { return tbtnRewind_; }
    QToolButton* FastForwardButton() const { return tbtnFastForward_; }
    QToolButton* KeypadButton() const { return keypadButton_; }
    QSlider* PlayPosition() const { return trkPlay_; }
    QSlider* ReplyRate() const { return trkReplyRate_; }
    QTimer* PlaybackTimer() const { return tmrPlayback_; }
    QWidget* BottomPanel() const { return pnlBottom_; }
    QStatusBar* StatusBar() const { return myStatusBar_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowLine(int line, const QString& text);
    void RecordLine(const QString& text);
    void MoveFrames(int frames);
    void PlayToggled(bool down);
    void PlaybackTick();

    quint16 device_ = 0;
    std::array<QLabel*, 12> lines_{}; // 1 to 11
    QStringList recorded_;
    bool recording_ = false;
    std::unique_ptr<QFile> file_;
    QPointer<QWidget> control_;

    QToolBar* myToolBar_ = nullptr;
    QToolButton* tbtnRecord_ = nullptr;
    QSlider* trkPlay_ = nullptr;
    QToolButton* tbtnRewind_ = nullptr;
    QToolButton* tbtnFastForward_ = nullptr;
    QToolButton* tbtnPlay_ = nullptr;
    QToolButton* stop_ = nullptr;
    QSlider* trkReplyRate_ = nullptr;
    QToolButton* keypadButton_ = nullptr;
    QWidget* pnlScreen_ = nullptr;
    QWidget* pnlBottom_ = nullptr;
    QStatusBar* myStatusBar_ = nullptr;
    QLabel* devicePanel_ = nullptr;
    QTimer* tmrPlayback_ = nullptr;
};

} // namespace bv::display
