#include "dialogs/tax_level_dialog.h"

#include "framework/application_manager.h"
#include "framework/bo_object_gui.h"
#include "framework/bo_sql.h"
#include "framework/gateway.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "framework/procedure_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bv {

TfrmTaxLevelMod::TfrmTaxLevelMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmTaxLevelMod"));
    setWindowTitle(QStringLiteral("Add/Modify Tax Level"));
    auto* form = new QFormLayout(pnlDialogMain);
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(pnlDialogMain);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edtLogicalID = edit("edtLogicalID");
    btnNewLogicalID = new QPushButton(QStringLiteral("..."), pnlDialogMain);
    btnNewLogicalID->setObjectName(QStringLiteral("btnNewLogicalID"));
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(edtLogicalID, 1);
    idRow->addWidget(btnNewLogicalID);
    form->addRow(QStringLiteral("ID"), idRow);
    edtDescription = edit("edtDescription");
    form->addRow(QStringLiteral("Description"), edtDescription);
    cmbOrganization = new QComboBox(pnlDialogMain);
    cmbOrganization->setObjectName(QStringLiteral("cmbOrganization"));
    lblOrganization = new QLabel(QStringLiteral("Organization"), pnlDialogMain);
    form->addRow(lblOrganization, cmbOrganization);
    cmbTaxStyle = new QComboBox(pnlDialogMain);
    cmbTaxStyle->setObjectName(QStringLiteral("cmbTaxStyle"));
    form->addRow(QStringLiteral("Tax Style"), cmbTaxStyle);
    edtTaxRate = edit("edtTaxRate");
    form->addRow(QStringLiteral("Tax Rate"), edtTaxRate);
    auto* applied = new QGroupBox(QStringLiteral("Applied As"), pnlDialogMain);
    auto* appliedRow = new QHBoxLayout(applied);
    rdbNet = new QRadioButton(QStringLiteral("Net"), applied);
    rdbGross = new QRadioButton(QStringLiteral("Gross"), applied);
    appliedRow->addWidget(rdbNet);
    appliedRow->addWidget(rdbGross);
    form->addRow(applied);
    chkDisplayTax = new QCheckBox(QStringLiteral("Display Tax"), pnlDialogMain);
    chkActive = new QCheckBox(QStringLiteral("Active"), pnlDialogMain);
    form->addRow(chkDisplayTax);
    form->addRow(chkActive);
    auto* threshold = new QGroupBox(QStringLiteral("Threshold Tax"), pnlDialogMain);
    auto* thresholdBox = new QVBoxLayout(threshold);
    const char* captions[] = {"None", "Less than or equal to quantity", "Greater than or equal to quantity",
                              "Less than or equal to amount", "Greater than or equal to amount"};
    for (std::size_t i = 0; i < rdbThreshold.size(); ++i) {
        rdbThreshold[i] = new QRadioButton(QLatin1String(captions[i]), threshold);
        thresholdBox->addWidget(rdbThreshold[i]);
    }
    edtMinThreshold = new QLineEdit(threshold);
    edtMinThreshold->setObjectName(QStringLiteral("edtMinThreshold"));
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(new QLabel(QStringLiteral("Rate"), threshold));
    rateRow->addWidget(edtMinThreshold, 1);
    thresholdBox->addLayout(rateRow);
    form->addRow(threshold);
}

TddTaxLevelMod::TddTaxLevelMod(void* owner) : TddObjectMod(owner, DialogKey(QStringLiteral("Welcarn"), QStringLiteral("TaxLevelMod")))
{
    QObject::connect(Frm->btnNewLogicalID, &QPushButton::clicked, Frm, [this] {
        TTaxLevel probe;
        Frm->edtLogicalID->setText(QString::number(probe.GenerateNewLogicalID()));
    });
    styles_.Load();
    styles_.GUI()->LoadComboBox(Frm->cmbTaxStyle);
    Loading = true;
    organisations_.Load();
    organisations_.GUI()->LoadComboBoxWildcard(Frm->cmbOrganization, WILDCARDSTRINGSYSTEM());
    Loading = false;
}

void TddTaxLevelMod::ChangeSystemClerk()
{
    const int organisation = ClerkOrganizationID(SystemClerk);
    if (organisation == 0)
        return;
    const int index = Frm->cmbOrganization->findData(organisation);
    const QString text = index >= 0 ? Frm->cmbOrganization->itemText(index) : QString();
    Frm->cmbOrganization->clear();
    Frm->cmbOrganization->addItem(text, organisation);
    Frm->cmbOrganization->setCurrentIndex(0);
    Frm->cmbOrganization->setEnabled(false);
}

void TddTaxLevelMod::BeforeDirect()
{
    TddObjectMod::BeforeDirect();
    if (!ShowOrganizations()) {
        Frm->lblOrganization->hide();
        Frm->cmbOrganization->hide();
    }
}

void TddTaxLevelMod::CopyObjectToGUI()
{
    if (IsModeAdd())
        Working.GenerateNewLogicalID();
    Frm->edtLogicalID->setText(QString::number(Working.LogicalID));
    Frm->edtDescription->setText(Working.Description);
    Frm->cmbTaxStyle->setCurrentIndex(Frm->cmbTaxStyle->findData(Working.TaxStyle->ID));
    Frm->edtTaxRate->setText(QString::number(Working.Rate));
    Frm->edtMinThreshold->setText(QString::number(Working.MinThreshold));
    (Working.IsGross ? Frm->rdbGross : Frm->rdbNet)->setChecked(true);
    Frm->chkDisplayTax->setChecked(Working.DisplayTax);
    Frm->chkActive->setChecked(Working.Active);
    const int organisation = Frm->cmbOrganization->findData(Working.OrganizationID);
    Frm->cmbOrganization->setCurrentIndex(organisation >= 0 ? organisation : 0);
    Frm->rdbThreshold[std::size_t(Working.ThresholdType)]->setChecked(true);
}

void TddTaxLevelMod::CopyGUIToObject()
{
    Working.LogicalID = Frm->edtLogicalID->text().trimmed().toInt();
    Working.Description = Frm->edtDescription->text();
    Working.Rate = Frm->edtTaxRate->text().toDouble();
    Working.MinThreshold = Frm->edtMinThreshold->text().toDouble();
    Working.IsGross = Frm->rdbGross->isChecked();
    Working.DisplayTax = Frm->chkDisplayTax->isChecked();
    Working.Active = Frm->chkActive->isChecked();
    Working.TaxStyle->ID = ComboID(Frm->cmbTaxStyle);
    Working.OrganizationID = ComboID(Frm->cmbOrganization);
    Working.ThresholdType = thtNone;
    for (std::size_t i = 0; i < Frm->rdbThreshold.size(); ++i)
        if (Frm->rdbThreshold[i]->isChecked()) {
            Working.ThresholdType = TThresholdType(i);
            break;
        }
    if (Working.ThresholdType == thtNone)
        Working.MinThreshold = 0;
}

void TddTaxLevelMod::ValidateGUI()
{
    bool number = false;
    const int id = Frm->edtLogicalID->text().trimmed().toInt(&number);
    if (!number || id < 1 || id > 255)
        ErrorList << QStringLiteral("Logical ID must be a number between 1 and ") + QStringLiteral("255") + QStringLiteral(".");
    else if (TaxLevelLogicalIDExists(Working.ID, id))
        ErrorList << QStringLiteral("Logical ID already exists. ");
    const QString description = Frm->edtDescription->text().trimmed();
    if (description.isEmpty())
        ErrorList << QStringLiteral("Must enter a Description.");
    else {
        if (TaxLevelNameExists(Working.ID, description))
            ErrorList << QStringLiteral("Description already exists. ");
        if (description.size() > 64)
            ErrorList << QStringLiteral("Description must not be longer than 64 characters.");
    }
    if (Frm->cmbOrganization->currentIndex() < 0)
        ErrorList << QStringLiteral("Must select an Organization.");
    if (Frm->cmbTaxStyle->currentIndex() < 0)
        ErrorList << QStringLiteral("Must select a Tax Style.");
}

bool ExecuteModifyTaxLevel(TTaxLevel* taxLevel, void* owner, const TClerk* clerk)
{
    if (!taxLevel)
        return false;
    if (!taxLevel->IsChanged())
        taxLevel->Load();
    taxLevel->ActivateSubjects(true, false);
    TTaxLevel old;
    old.ActivateSubjects(true, false);
    old.Assign(taxLevel);
    {
        TddTaxLevelMod director(owner);
        director.InitializeModify(taxLevel);
        director.InitializeSystemClerk(clerk);
        if (!director.DirectBoolean())
            return false;
    }
    TTaxLevel edited;
    edited.ActivateSubjects(true, false);
    edited.Assign(taxLevel);
    int newID = 0;
    const bool stored = InOneTransaction([&] {
        old.IsDeleted = true;
        old.SetChanged();
        if (!old.Save())
            return false;
        edited.ID = 0;
        edited.SetNew();
        for (auto* list : {static_cast<TBASEObjectManager*>(edited.CategoryExceptions.get()),
                           static_cast<TBASEObjectManager*>(edited.PriceLevelExceptions.get())}) {
            for (int i = 0; i < list->GetCount(); ++i)
                if (!list->GetItem(i)->IsRemoved()) {
                    list->GetItem(i)->ID = 0;
                    list->GetItem(i)->SetNew();
                }
            list->SetChanged();
        }
        if (!edited.Save() || edited.ID == 0)
            return false;
        newID = edited.ID;
        if (TdsdDozurIdoager* gateway = AppMgr ? AppMgr->DataServicesDirector() : nullptr)
            return gateway->StoredProc_sp_tblTaxLevel_Delete(old.ID, newID) != 0;
        Procedures().Call(*BoDirector(), QStringLiteral("sp_tblTaxLevel_Delete"), {old.ID, newID});
        return true;
    });
    if (!stored) {
        VemraMessages().ShowModal(QStringLiteral("Tax level ") + old.Description + QStringLiteral(" was not saved."), vmkError);
        taxLevel->Assign(&old);
        taxLevel->IsDeleted = false;
        return false;
    }
    taxLevel->Assign(&edited);
    taxLevel->ID = newID;
    edited.DB()->SetDirty();
    return true;
}

void RegisterTaxLevelProcedures()
{
    Procedures().Register(QStringLiteral("sp_tblTaxLevel_Delete"), 2, [](TDatabaseDirector& d, const QVariantList& a) {
        for (int level = 1; level <= 8; ++level) {
            const QString column = QStringLiteral("TaxLevel%1").arg(level, 2, 10, QLatin1Char('0'));
            BoExecuteOn(d, QStringLiteral("sp_tblTaxLevel_Delete"),
                        BoSql{QStringLiteral("update tblDepartment set ") + column + QStringLiteral(" = ? where ") + column + QStringLiteral(" = ?")}
                            .Bind(a.value(1).toInt())
                            .Bind(a.value(0).toInt()));
        }
        return QVariant();
    });
}

} // namespace bv
