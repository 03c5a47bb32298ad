#pragma once
// "PLU Notes" (Edit > PLU notes): the outside notes engine of the product notes the tills
// ask for (on or off, the program, the request line's format), and the notes module's own
// dialog.

#include "ui/frm_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace bv {

class TfrmPLUNotes : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmPLUNotes(QWidget* parent = nullptr);

    // Stores the three settings and writes the settings file; false when it was not written.
    bool cmbOKClick();
    void btnPLUNotesBSWClick();
    void Button1Click(); // "Edit Notes"

    QCheckBox* chkPLUNotesEnable = nullptr;
    QLineEdit* txtPLUNotesApprovalSW = nullptr;
    QPushButton* btnPLUNotesBSW = nullptr;
    QComboBox* chkPLUNotesLineFormat = nullptr;
    QPushButton* Button1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
};

} // namespace bv
