#pragma once
// The frame the catalogue wizards share: a stack of pages with Back, Next, Finish and Cancel.
// Next asks the director whether the page may be left and tells it the page entered; Finish
// asks it to finish and closes with OK only when it did.

#include "dialogs/catalogue/catalogue_forms.h"

#include <QDialog>
#include <functional>

namespace bv {

class TfrmCatalogueWizard : public QDialog {
public:
    TfrmCatalogueWizard(QWidget* parent, const char* name, const QString& caption);
    // A page with its header; its layout takes the page's controls.
    QWidget* AddPage(const char* name, const QString& title, const QString& subtitle);
    void ShowPage(int page);
    int Page() const;
    bool IsLastPage() const;
    // Next from the current page (through CanLeave and Entered); false when it stayed.
    bool GoNext();
    void GoBack();
    // Finish: closes with OK when the director finished.
    bool GoFinish();

    QStackedWidget* JvWizard1;
    catalogue::TWizardButtons Buttons;
    std::function<bool(int page)> CanLeave;
    std::function<void(int page)> Entered;
    std::function<bool()> Finish;

protected:
    QVBoxLayout* box_;
};

} // namespace bv
