#pragma once
// The about box: program, version and release lines over a picture, and an OK button.

#include <QDialog>

class QLabel;
class QPushButton;

namespace bv {

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* Label3 = nullptr; // version
    QLabel* Label4 = nullptr; // Ethernet
    QLabel* Label2 = nullptr; // release date
    QLabel* Label6 = nullptr; // memory-manager library (database mode)
    QWidget* Panel1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;

private:
    void FormCreate();
};

} // namespace bv
