#include "dialogs/catalogue/group_dialog.h"

#include "dialogs/catalogue/catalogue_entries.h"
#include "dialogs/catalogue/catalogue_forms.h"
#include "dialogs/organisation/organisation_dialog.h"
#include "framework/bo_object_gui.h"
#include "framework/db_director.h"
#include "framework/language.h"
#include "framework/sql_builder.h"

#include <QFormLayout>
#include <QHBoxLayout>

namespace bv {

using namespace catalogue;

int FreeGroupLogicalID(bool printable, int organizationID)
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return 0;
    const QString live = QStringLiteral("COALESCE(IsDeleted, 'N') = 'N'");
    const qint64 id = printable ? GetIntegerFieldUnused(*director, QStringLiteral("tblGroup"), QStringLiteral("LogicalID"), 1, 16,
                                                        live + QStringLiteral(" and OrganizationID = ?"), {organizationID})
                                : GetIntegerFieldUnused(*director, QStringLiteral("tblGroup"), QStringLiteral("LogicalID"), 17, 20000, live);
    return id > 0 ? int(id) : 0;
}

TfrmGroupMod::TfrmGroupMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmGroupMod"));
    setWindowTitle(QStringLiteral("Add/Modify Group"));
    auto* form = new QFormLayout(pnlDialogMain);
    lblDescription = Label(pnlDialogMain, "lblDescription", QStringLiteral("Description"));
    lblOrganization = Label(pnlDialogMain, "lblOrganization", QStringLiteral("Organization"));
    edtDescription = Edit(pnlDialogMain, "edtDescription");
    chkPrintable = Check(pnlDialogMain, "chkPrintable", QStringLiteral("Printable"));
    cmbOrganization = Combo(pnlDialogMain, "cmbOrganization");
    btnAddOrganization = Button(pnlDialogMain, "btnAddOrganization", QStringLiteral("..."));
    btnAddOrganization->setMaximumWidth(30);
    auto* organisation = new QHBoxLayout;
    organisation->addWidget(cmbOrganization, 1);
    organisation->addWidget(btnAddOrganization);
    form->addRow(lblDescription, edtDescription);
    form->addRow(QString(), chkPrintable);
    form->addRow(lblOrganization, organisation);
    resize(360, 150);
}

TddGroupMod::TddGroupMod(void* owner) : TddObjectMod(owner, DialogKey(QStringLiteral("Welcarn"), QStringLiteral("GroupMod")))
{
    organisations_.Load();
    organisations_.Sort([](const TBASEObject* a, const TBASEObject* b) { return QString::compare(a->DisplayString(), b->DisplayString()); });
    FillOrganizations(0);
    QObject::connect(Frm->btnAddOrganization, &QPushButton::clicked, Frm, [this] { OnSelectAddOrganization(); });
    QObject::connect(Frm->edtDescription, &QLineEdit::textChanged, Frm,
                     [this] { SetEditColorValid(Frm->edtDescription, ValidEditLength(Frm->edtDescription, 1, 16)); });
}

void TddGroupMod::FillOrganizations(int selected) { FillCombo(Frm->cmbOrganization, organisations_, WILDCARDSTRINGNULL(), selected); }

void TddGroupMod::BeforeDirect()
{
    TddObjectMod::BeforeDirect();
    if (ShowOrganizations())
        return;
    Frm->lblOrganization->hide();
    Frm->cmbOrganization->hide();
    Frm->btnAddOrganization->hide();
}

void TddGroupMod::ChangeSystemClerk()
{
    const int organisation = ClerkOrganizationID(SystemClerk);
    if (organisation == 0)
        return;
    Frm->cmbOrganization->setCurrentIndex(Frm->cmbOrganization->findData(organisation));
    Working.Organization->ID = organisation;
    Working.Organization->Load();
    Frm->lblOrganization->setEnabled(false);
    Frm->cmbOrganization->setEnabled(false);
}

void TddGroupMod::CopyObjectToGUI()
{
    if (Working.LogicalID < 1)
        Working.LogicalID = FreeGroupLogicalID(false, 0);
    Frm->edtDescription->setText(Working.Description);
    Frm->chkPrintable->setChecked(Working.LogicalID >= 1 && Working.LogicalID <= 16);
    const int organisation = Frm->cmbOrganization->findData(Working.Organization->ID);
    Frm->cmbOrganization->setCurrentIndex(organisation >= 0 ? organisation : 0);
}

void TddGroupMod::CopyGUIToObject()
{
    const int organisation = ComboID(Frm->cmbOrganization);
    if (organisation != Working.Organization->ID) {
        Working.Organization->Clear();
        Working.Organization->ID = organisation;
        if (organisation != 0)
            Working.Organization->Load();
    }
    Working.Description = Frm->edtDescription->text();
    const bool printable = Frm->chkPrintable->isChecked();
    if (printable && (Working.LogicalID > 16 || Working.LogicalID == 0))
        Working.LogicalID = FreeGroupLogicalID(true, organisation);
    else if (!printable && Working.LogicalID <= 16)
        Working.LogicalID = FreeGroupLogicalID(false, 0);
}

void TddGroupMod::ValidateGUI()
{
    const QString description = Frm->edtDescription->text().trimmed();
    CopyGUIToObject();
    const int organisation = ComboID(Frm->cmbOrganization);
    if (description.isEmpty())
        ErrorList << QStringLiteral("Must enter a Description.");
    else {
        if (GroupNameExists(Working.ID, description, organisation))
            ErrorList << QStringLiteral("Description already exists. ");
        if (description.size() > 64)
            ErrorList << QStringLiteral("Description must not be longer than 64 characters.");
    }
    if (organisation == 0)
        ErrorList << QStringLiteral("Must select an Organization.");
    if (Frm->chkPrintable->isChecked() && (Working.LogicalID > 16 || Working.LogicalID == 0)) {
        Working.LogicalID = FreeGroupLogicalID(true, organisation);
        if (Working.LogicalID == 0)
            ErrorList << QStringLiteral("You already have 16 groups defined as printable.");
    }
}

void TddGroupMod::OnSelectAddOrganization()
{
    QString description;
    bool ok = false;
    {
        TddOrganizationMod director(this);
        director.InitializeAdd(&organisations_);
        ok = director.DirectBoolean();
        description = director.Working.Description;
    }
    if (!ok)
        return;
    organisations_.Save();
    const TOrganization* added = organisations_.ObjectByDescription(description);
    FillOrganizations(added ? added->ID : 0);
}

bool ExecuteModifyGroup(TGroup* group, void* owner, const TClerk* clerk) { return catalogue::RunModify<TddGroupMod>(group, owner, clerk); }

bool ExecuteAddGroup(TmgrGroup* list, void* owner, const TClerk* clerk) { return catalogue::RunAdd<TddGroupMod>(list, owner, clerk); }

} // namespace bv
