#pragma once
// The base of the older layer's dialogs: a page control with one hidden sheet and an OK,
// Cancel, Apply bar; the placement kept per user by the dialog's name; the texts
// translated at load; OK and Apply disabled when the clerk may only view the dialog's area;
// F1 opens the help index at the caption.

#include <QDialog>

class QFrame;
class QPushButton;

namespace bv {

class TcxPageControl;

class TfrmDialog : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDialog(QWidget* parent = nullptr);
    ~TfrmDialog() override;

    // 0: the caption is kept; otherwise it is translated and is the dialog's access tag.
    int Tag = 0;
    // True: the load-time translation does not enter plain page controls.
    bool LoadLanguageToPageControl = false;

    // Placement, translation and access; a derived dialog calls it at the end of its
    // constructor (else it runs when the dialog is first shown). Runs once.
    void Loaded();

    TcxPageControl* pgeGeneric = nullptr;
    QWidget* tabGeneric = nullptr;
    QWidget* pnlBottom = nullptr;
    QFrame* JvBevel2 = nullptr;
    QWidget* Panel2 = nullptr;
    QPushButton* cmbOK = nullptr;
    QPushButton* cmbCancel = nullptr;
    QPushButton* cmbApply = nullptr;

    // The user-hive key the placements live under.
    static QString FormsKey();

    // A clerk with no access to the dialog's area never sees it: refused and journaled.
    int exec() override;
    void setVisible(bool visible) override;
    bool Refused() const { return refused_; }

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void RestorePlacement();
    void SavePlacement();

    bool Refuse();

    bool loaded_ = false;
    bool refused_ = false;
    QString placementName_;
};

} // namespace bv
