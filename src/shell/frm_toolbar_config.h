#pragma once
// "Toolbar Configuration": reorder, hide, rename and re-picture the main toolbar's buttons,
// add buttons that start a module entry or a program, delete buttons, or go back to the
// defaults. Works on buttons in memory; OK stores the changed ones in the toolbar table.

#include "shell/toolbar_file.h"

#include <QDialog>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace bv {

class TfrmToolbarConfig : public QDialog {
    Q_OBJECT
public:
    explicit TfrmToolbarConfig(QWidget* parent = nullptr);
    ~TfrmToolbarConfig() override;

    // True once OK or Reset has stored the table: the toolbar is rebuilt from it.
    bool Stored() const { return stored_; }

    void LoadButtons();
    bool SaveButtons();
    void SwapButtons(int a, int b);
    // The program or icon chosen in the file dialogs, as the dialogs hand them over.
    void ChooseProgram(const QString& file);
    void ChooseIcon(const QString& file);
    static QString RelativeToProgramFolder(const QString& file);
    BTS* Selected();

    void clbButtonsClick();
    void spbButtonUpClick();
    void spbButtonDownClick();
    void btnAddClick();
    void btnDeleteClick();
    void btnOKClick();
    void btnResetClick();

    QListWidget* clbButtons;
    QToolButton* spbButtonUp;
    QToolButton* spbButtonDown;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    QRadioButton* rbType[3];
    QLineEdit* edtButtonCaption;
    QLineEdit* edtExePath;
    QPushButton* btnBrowse;
    QLineEdit* edtFunction;
    QToolButton* spbIcon;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnReset;

private:
    void ShowTypePanels(BTS& b);
    void Renumber();
    void btnBrowseClick();
    void spbIconClick();

    std::vector<std::unique_ptr<BTS>> buttons_; // deleted ones stay until stored
    QString iconFile_;
    bool stored_ = false;
    bool showing_ = false;
};

} // namespace bv
