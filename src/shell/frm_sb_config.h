#pragma once
// "Statusbar Configuration": the time of the daily automatic reset of the sale figures.

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTimeEdit;

namespace bv {

class TfrmSBConfig : public QDialog {
    Q_OBJECT
public:
    // Edits `resetTime` (0 off, else 1 + time of day in 1/3600 of a day); the value is
    // written when OK is pressed and takes effect at the next once-a-minute check.
    TfrmSBConfig(qint32& resetTime, QWidget* parent = nullptr);

    QCheckBox* chkAutoReset;
    QTimeEdit* dteResetTime;
    QPushButton* cmbOK;

private:
    void cmbOKClick();
    qint32& resetTime_;
};

} // namespace bv
