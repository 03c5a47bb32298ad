#include "dialogs/tax_level_dialog.h"

#include "framework/application_manager.h"
#include "framework/bo_object_gui.h"
#include "framework/bo_sql.h"
#include "framework/gateway.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "framework/procedure_registry.h"
#include "dialogs/organisation/organisation_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bv {

namespace {

// A check list page with its Select All / Select None popup.
QListWidget* CheckListPage(QTabWidget* pages, const char* name, const QString& caption, QMenu*& popup, QAction*& all, QAction*& none)
{
    auto* list = new QListWidget;
    list->setObjectName(QLatin1String(name));
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    popup = new QMenu(list);
    all = popup->addAction(QStringLiteral("Select All"));
    none = popup->addAction(QStringLiteral("Select None"));
    const auto tickAll = [list](Qt::CheckState state) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(state);
    };
    QObject::connect(all, &QAction::triggered, list, [tickAll] { tickAll(Qt::Checked); });
    QObject::connect(none, &QAction::triggered, list, [tickAll] { tickAll(Qt::Unchecked); });
    QObject::connect(list, &QListWidget::customContextMenuRequested, list,
                     [list, popup](const QPoint& at) { popup->popup(list->viewport()->mapToGlobal(at)); });
    pages->addTab(list, caption);
    return list;
}

void AddItem(QListWidget* list, const QString& text, int id)
{
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setData(Qt::UserRole, id);
    item->setCheckState(Qt::Checked);
}

// An item is ticked when the level has no exception for it, or only one marked removed.
template <class L>
void TickFrom(QListWidget* list, const L* exceptions)
{
    for (int i = 0; i < list->count(); ++i) {
        const auto* e = exceptions ? exceptions->ObjectByLinkedID(list->item(i)->data(Qt::UserRole).toInt()) : nullptr;
        list->item(i)->setCheckState(e && !e->IsRemoved() ? Qt::Unchecked : Qt::Checked);
    }
}

// A ticked item's exception is removed; an unticked one keeps (restores) or gets one.
template <class L>
void ReadExceptions(const QListWidget* list, L* exceptions)
{
    if (!exceptions)
        return;
    for (int i = 0; i < list->count(); ++i) {
        const int id = list->item(i)->data(Qt::UserRole).toInt();
        auto* e = exceptions->ObjectByLinkedID(id);
        if (list->item(i)->checkState() == Qt::Checked) {
            if (e)
                e->SetRemoved();
            continue;
        }
        if (!e) {
            e = exceptions->Add();
            e->LinkedID = id;
        }
        e->SetUnRemoved();
        e->SetChanged();
    }
    exceptions->SetChanged();
}

} // namespace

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
    pgcDetails = new QTabWidget(pnlDialogMain);
    pgcDetails->setObjectName(QStringLiteral("pgcDetails"));
    chbPriceLevels = CheckListPage(pgcDetails, "chbPriceLevels", QStringLiteral("Price Levels"), jvPopupPL, pSelectAllPL, pSelectNonePL);
    chbCategories = CheckListPage(pgcDetails, "chbCategories", QStringLiteral("Categories"), jvPopupC, pSelectAllC, pSelectNoneC);
    chbCategories->setSortingEnabled(true);
    form->addRow(pgcDetails);
    resize(420, 640);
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
    QObject::connect(Frm->cmbOrganization, &QComboBox::currentIndexChanged, Frm, [this] { PopulateOrganizations(true); });
}

void TddTaxLevelMod::InitializeData()
{
    priceLevels_.Load();
    organisation_.ID = Working.OrganizationID;
    if (organisation_.ID != 0) {
        organisation_.Load();
        CompletePriceLevels(organisation_);
    }
    PopulateOrganizations(false);
}

void TddTaxLevelMod::PopulateOrganizations(bool fromCombo)
{
    if (Loading)
        return;
    if (fromCombo) {
        Working.OrganizationID = ComboID(Frm->cmbOrganization);
        organisation_.Clear();
        organisation_.SetNew();
        organisation_.ID = Working.OrganizationID;
        if (organisation_.ID != 0)
            organisation_.Load();
    }
    const bool loaded = organisation_.ID != 0 && organisation_.DB()->IsLoaded();
    categories_.Flt()->Clear();
    categories_.Flt()->OrganizationID = loaded ? organisation_.ID : 0;
    categories_.Reload();
    Frm->chbCategories->clear();
    for (int i = 0; i < categories_.GetCount(); ++i)
        AddItem(Frm->chbCategories, categories_.GetItem(i)->DisplayString(), categories_.GetItem(i)->ID);
    if (organisation_.ID != 0)
        CompletePriceLevels(organisation_);
    Frm->chbPriceLevels->clear();
    for (int i = 0; i < priceLevels_.GetCount(); ++i) {
        const TPriceLevel* level = priceLevels_.GetItem(i);
        const TOrganizationPriceLevel* own =
            loaded && organisation_.PriceLevels ? organisation_.PriceLevels->ObjectByPriceLevelID(level->ID) : nullptr;
        // A level the organisation does not use is not offered.
        if (own && !own->Enabled)
            continue;
        AddItem(Frm->chbPriceLevels, own ? own->DisplayString() : level->DisplayString(), level->ID);
    }
    TickExceptions();
}

void TddTaxLevelMod::TickExceptions()
{
    TickFrom(Frm->chbCategories, Working.CategoryExceptions.get());
    TickFrom(Frm->chbPriceLevels, Working.PriceLevelExceptions.get());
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
    TickExceptions();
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
    Working.ActivateSubjects(true, false);
    ReadExceptions(Frm->chbCategories, Working.CategoryExceptions.get());
    ReadExceptions(Frm->chbPriceLevels, Working.PriceLevelExceptions.get());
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
        director.InitializeData();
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
            // Every exception becomes the new row's; a removed one is simply not carried over
            // (the old row, kept as history, keeps its own).
            for (int i = 0; i < list->GetCount(); ++i) {
                TBASEObject* e = list->GetItem(i);
                const bool removed = e->IsRemoved();
                e->ID = 0;
                e->SetNew();
                if (removed)
                    e->SetRemoved();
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
