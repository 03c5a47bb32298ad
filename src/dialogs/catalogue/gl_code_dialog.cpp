#include "dialogs/catalogue/gl_code_dialog.h"

#include "dialogs/catalogue/catalogue_forms.h"
#include "framework/language.h"

#include <QGridLayout>

namespace bv {

using namespace catalogue;

TfrmGLCodeMod::TfrmGLCodeMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmGLCodeMod"));
    setWindowTitle(QStringLiteral("Add/Modify GL Code"));
    auto* grid = new QGridLayout(pnlDialogMain);
    lblCode = Label(pnlDialogMain, "lblCode", QStringLiteral("Code"));
    lblDescription = Label(pnlDialogMain, "lblDescription", QStringLiteral("Description"));
    lblOrganization = Label(pnlDialogMain, "lblOrganization", QStringLiteral("Organization"));
    lblOptions = Label(pnlDialogMain, "lblOptions", QStringLiteral("Options"));
    edtCode = Edit(pnlDialogMain, "edtCode");
    edtDescription = Edit(pnlDialogMain, "edtDescription");
    cmbOrganization = Combo(pnlDialogMain, "cmbOrganization");
    chkSubContractor = Check(pnlDialogMain, "chkSubContractor", QStringLiteral("Sub Contractor"));
    chkNoAdjustments = Check(pnlDialogMain, "chkNoAdjustments", QStringLiteral("No Adjustments"));
    chkNoCoupons = Check(pnlDialogMain, "chkNoCoupons", QStringLiteral("No Coupons"));
    grid->addWidget(lblCode, 0, 0);
    grid->addWidget(edtCode, 0, 1);
    grid->addWidget(lblDescription, 1, 0);
    grid->addWidget(edtDescription, 1, 1);
    grid->addWidget(lblOrganization, 2, 0);
    grid->addWidget(cmbOrganization, 2, 1);
    grid->addWidget(lblOptions, 3, 0);
    grid->addWidget(chkSubContractor, 3, 1);
    grid->addWidget(chkNoAdjustments, 4, 1);
    grid->addWidget(chkNoCoupons, 5, 1);
    grid->setRowStretch(6, 1);
    resize(380, 230);
}

TddGLCodeMod::TddGLCodeMod(void* owner) : TddObjectMod(owner, DialogKey(QStringLiteral("Welcarn"), QStringLiteral("GLCodeMod")))
{
    organisations_.Load();
    FillCombo(Frm->cmbOrganization, organisations_, WILDCARDSTRINGSYSTEM(), 0);
    if (!ShowEvents()) {
        for (QWidget* w : std::initializer_list<QWidget*>{Frm->lblOptions, Frm->chkSubContractor, Frm->chkNoAdjustments, Frm->chkNoCoupons})
            w->hide();
        Frm->resize(Frm->width(), 145);
    }
}

void TddGLCodeMod::BeforeDirect()
{
    TddObjectMod::BeforeDirect();
    if (ShowOrganizations())
        return;
    Frm->lblOrganization->hide();
    Frm->cmbOrganization->hide();
    // The options move up one row into the organisation's place.
    auto* grid = static_cast<QGridLayout*>(Frm->pnlDialogMain->layout());
    grid->addWidget(Frm->lblOptions, 2, 0);
    grid->addWidget(Frm->chkSubContractor, 2, 1);
    grid->addWidget(Frm->chkNoAdjustments, 3, 1);
    grid->addWidget(Frm->chkNoCoupons, 4, 1);
    if (ShowEvents())
        Frm->resize(Frm->width(), 182);
}

void TddGLCodeMod::ChangeSystemClerk()
{
    const int organisation = ClerkOrganizationID(SystemClerk);
    if (organisation == 0)
        return;
    Frm->cmbOrganization->setCurrentIndex(Frm->cmbOrganization->findData(organisation));
    Working.OrganizationID = organisation;
    Frm->lblOrganization->setEnabled(false);
    Frm->cmbOrganization->setEnabled(false);
}

void TddGLCodeMod::CopyObjectToGUI()
{
    Frm->edtCode->setText(Working.Code);
    Frm->edtDescription->setText(Working.Description);
    const int organisation = Frm->cmbOrganization->findData(Working.OrganizationID);
    Frm->cmbOrganization->setCurrentIndex(organisation >= 0 ? organisation : 0);
    Frm->chkSubContractor->setChecked(Working.SubContractor);
    Frm->chkNoAdjustments->setChecked(Working.NoAdjustments);
    Frm->chkNoCoupons->setChecked(Working.NoCoupons);
}

void TddGLCodeMod::CopyGUIToObject()
{
    Working.Code = Frm->edtCode->text();
    Working.Description = Frm->edtDescription->text();
    Working.OrganizationID = ComboID(Frm->cmbOrganization);
    Working.SubContractor = Frm->chkSubContractor->isChecked();
    Working.NoAdjustments = Frm->chkNoAdjustments->isChecked();
    Working.NoCoupons = Frm->chkNoCoupons->isChecked();
}

void TddGLCodeMod::ValidateGUI()
{
    const QString code = Frm->edtCode->text().trimmed();
    if (code.isEmpty())
        ErrorList << QStringLiteral("Must enter a Code.");
    else {
        if (GLCodeNameExists(Working.ID, code))
            ErrorList << QStringLiteral("Code already exists. ");
        if (code.size() > 64)
            ErrorList << QStringLiteral("Code must not be longer than 64 characters.");
    }
    if (Frm->edtDescription->text().trimmed().isEmpty())
        ErrorList << QStringLiteral("Must enter a Description.");
    if (Frm->cmbOrganization->currentIndex() < 0)
        ErrorList << QStringLiteral("Must select an Organization.");
}

} // namespace bv
