#pragma once
// The traffic window: the message counters by traffic key and the rate of completed
// sales, refreshed every 500 ms, with a button that clears them.

#include <QDialog>

class QListWidget;
class QPushButton;
class QTimer;

namespace bv {

class TTraffic;

class TfrmTraffic : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTraffic(TTraffic& traffic, QWidget* parent = nullptr);
    ~TfrmTraffic() override;

    // Refills the list: one line per key (key, count, sales, rate) and the total.
    void ShowCounters();

    QListWidget* ListBox1;
    QPushButton* btnOK;
    QPushButton* btnClear;
    QTimer* Timer1;

private:
    TTraffic& traffic_;
};

// The open traffic window, or null.
TfrmTraffic* frmTraffic();

// The main window's "Terminal traffic" item: creates the window and shows it modally.
void ShowTrafficWindow(TTraffic& traffic, QWidget* parent);

} // namespace bv
