#include "dialogs/catalogue/catalogue_wizard.h"

namespace bv {

TfrmCatalogueWizard::TfrmCatalogueWizard(QWidget* parent, const char* name, const QString& caption) : QDialog(parent)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    box_ = new QVBoxLayout(this);
    JvWizard1 = catalogue::Named(new QStackedWidget(this), "JvWizard1");
    box_->addWidget(JvWizard1, 1);
    Buttons.AddTo(this, box_);
    connect(Buttons.btnNext, &QPushButton::clicked, this, [this] { GoNext(); });
    connect(Buttons.btnBack, &QPushButton::clicked, this, [this] { GoBack(); });
    connect(Buttons.btnFinish, &QPushButton::clicked, this, [this] { GoFinish(); });
    connect(Buttons.btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* TfrmCatalogueWizard::AddPage(const char* name, const QString& title, const QString& subtitle)
{
    QWidget* page = catalogue::WizardPage(name, title, subtitle);
    JvWizard1->addWidget(page);
    ShowPage(0);
    return page;
}

void TfrmCatalogueWizard::ShowPage(int page)
{
    JvWizard1->setCurrentIndex(page);
    Buttons.btnBack->setEnabled(page > 0);
    Buttons.btnNext->setEnabled(page + 1 < JvWizard1->count());
    Buttons.btnFinish->setEnabled(IsLastPage());
}

int TfrmCatalogueWizard::Page() const { return JvWizard1->currentIndex(); }

bool TfrmCatalogueWizard::IsLastPage() const { return JvWizard1->currentIndex() + 1 >= JvWizard1->count(); }

bool TfrmCatalogueWizard::GoNext()
{
    const int page = Page();
    if (page + 1 >= JvWizard1->count() || (CanLeave && !CanLeave(page)))
        return false;
    ShowPage(page + 1);
    if (Entered)
        Entered(page + 1);
    return true;
}

void TfrmCatalogueWizard::GoBack()
{
    if (Page() > 0)
        ShowPage(Page() - 1);
}

bool TfrmCatalogueWizard::GoFinish()
{
    if (Finish && !Finish())
        return false;
    accept();
    return true;
}

} // namespace bv
