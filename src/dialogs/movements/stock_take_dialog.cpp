#include "dialogs/movements/stock_take_dialog.h"

#include "dialogs/movements/long_run.h"
#include "dialogs/movements/movements_common.h"
#include "framework/common.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "objects/venue/location.h"
#include "ui/small_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBox>

namespace bv {

namespace {

const QString kModule = QStringLiteral("Rathmoss");

// The counted locations' names (their rows bring only the location's key).
void NameLocations(QStockTake& take)
{
    for (int i = 0; i < take.Locations.GetCount(); ++i) {
        auto* l = static_cast<QStockTakeLocation*>(take.Locations.GetItem(i));
        l->StockTake = &take;
        if (l->Location.ID == 0 || !l->Location.LongDescription.isEmpty())
            continue;
        TLocation location;
        location.ID = l->Location.ID;
        location.Load();
        l->Location.LongDescription = location.LongDescription;
        l->Location.Description = location.Description;
    }
}

} // namespace

// Here rather than beside the count sheet: the stock-take rows' state names clash with the sheet's.
bool TakeSnapshots(const std::vector<int>& stockTakeLocationIDs, const QDate& date)
{
    const auto snap = [&](TLongRunSteps& steps) {
        QInTransaction([&] {
            for (const int id : stockTakeLocationIDs) {
                QStockTakeLocation location;
                location.ID = id;
                location.ExecuteSnapshot_ByDate(date);
                steps.Step();
            }
        });
    };
    if (RunBehindProgress(QStringLiteral("Snapshot QOH"), int(stockTakeLocationIDs.size()), false, snap) == TLongRunResult::Done)
        return true;
    VemraMessages().ShowModal(QStringLiteral("The snapshot could not be taken; no location was changed."));
    return false;
}

// ---- The location dialog

TfrmStockTakeLocationMod::TfrmStockTakeLocationMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmStockTakeLocationMod"));
    setWindowTitle(QStringLiteral("Add/Modify Stock Take Location"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    main->setContentsMargins(0, 0, 0, 0);
    pgcPageControl = new QTabWidget(pnlDialogMain);
    pgcPageControl->setObjectName(QStringLiteral("pgcPageControl"));
    main->addWidget(pgcPageControl);
    btnOk->setDefault(false);
    btnCancel->setEnabled(false);
    resize(1000, 600);
}

TddStockTakeLocationMod::TddStockTakeLocationMod(void* owner) : TddBASEMod(owner, false)
{
    CreateForm(Frm);
    countTab_ = std::make_unique<TddStockTakeLocationItemQuantumTab>(this);
    countTab_->InitializePC(Frm->pgcPageControl);
    Frm->pgcPageControl->setTabText(0, QStringLiteral("Items"));
    Frm->pgcPageControl->tabBar()->hide();
    Frm->pgcPageControl->setCurrentIndex(0);
    InitializeFormState(Frm, DialogKey(kModule, QStringLiteral("StockTakeLocationMod")));
    ActivateFormState();
}

TddStockTakeLocationMod::~TddStockTakeLocationMod()
{
    FinalizeFormState();
    countTab_.reset();
    DestroyForm(Frm);
}

void TddStockTakeLocationMod::ImportData(QStockTakeLocation* location, const TClerk& clerk)
{
    if (!location)
        return;
    Frm->setWindowTitle(Frm->windowTitle() + QStringLiteral("   -    ") + location->DisplayString());
    TCountSheetPlace place;
    place.StockTakeLocationID = location->ID;
    place.LocationID = location->Location.ID;
    place.StockTakeID = location->StockTakeID;
    place.Committed = location->StockTake && location->StockTake->StockTakeState == stCommitted;
    place.Snapped = location->SnapShotTaken;
    countTab_->OnSnapshot = [location](const QDate& date) {
        if (!TakeSnapshots({location->ID}, date))
            return false;
        location->SnapShotTaken = true;
        return true;
    };
    countTab_->OnRefreshFamily = [location] { location->RefreshData(); };
    countTab_->OnDataEntered = [location](bool entered) {
        location->DataEntered = entered;
        location->UpdateVarianceCost();
    };
    countTab_->InitializeLocation(place, clerk);
    countTab_->ExecuteReloadDataFromExternal();
}

// ---- The locations page

TfrmStockTakeDynamicLocationQuantumTab::TfrmStockTakeDynamicLocationQuantumTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmStockTakeDynamicLocationQuantumTab"));
    dxWizardSnapshot = MovementButton(dxWizards, "dxWizardSnapshot", QStringLiteral("Snapshot QOH"));
    dxWizards->layout()->addWidget(dxWizardSnapshot);
    grpReportsVariance =
        MovementReportGroup(dxReports, "grpReportsVariance", QStringLiteral("Variance"), btnPrintVariance, btnPreviewVariance, "btnPrintVariance", "btnPreviewVariance");
    chkShowZeroVariance = MovementCheck(grpReportsVariance, QStringLiteral("chkShowZeroVariance"), QStringLiteral("Show Zero Variance"));
    grpReportsVariance->layout()->addWidget(chkShowZeroVariance);
    grpReportsCount =
        MovementReportGroup(dxReports, "grpReportsCount", QStringLiteral("Count Sheet"), btnPrintCount, btnPreviewCount, "btnPrintCount", "btnPreviewCount");
    chkPrintAllLocations = MovementCheck(dxReports, QStringLiteral("chkPrintAllLocations"), QStringLiteral("Report on all locations"));
    dxReports->layout()->addWidget(grpReportsVariance);
    dxReports->layout()->addWidget(grpReportsCount);
    dxReports->layout()->addWidget(chkPrintAllLocations);
}

TddStockTakeDynamicLocationQuantumTab::TddStockTakeDynamicLocationQuantumTab(void* owner, QStockTake* stockTake)
    : TddBASEDevExQuantumGridTab(owner), stockTake_(stockTake)
{
    Loading = true;
    CreateForm(Frm);
    InitializeForm(Frm, true);
    ExecuteFooterVisible(true);
    Frm->btnCopy->hide();
    TDevExQuantumGridDirector& g = *GridDirector;
    g.ClearFields();
    g.SetOptionFooter(false);
    g.AddField(QStringLiteral("Column_Display"), QStringLiteral("Location"), 120);
    g.AddFieldBoolean(QStringLiteral("Column_Snapped"), QStringLiteral("Snapped"), 80);
    g.AddFieldBoolean(QStringLiteral("Column_DataEntered"), QStringLiteral("Data Entered"), 80);
    g.AddFieldCurrency(QStringLiteral("Column_VarianceCost"), QStringLiteral("Variance Cost"), 80, QString(), 2);
    g.AssignDataSource([this](int r, int c) { return PopulateGridRow(r, c); }, [this] { return GetRecordCount(); });
    QObject::connect(Frm->dxWizardSnapshot, &QPushButton::clicked, Frm, [this] { OnClickSnapshot(); });
    ConnectStockTakeReports(Frm, [this](bool variance, int output) { OnClickReport(variance, output); });
    InitializeFormState(DialogKey(kModule, QStringLiteral("StockTakeLocationRvw")));
    ActivateFormState();
    ExecuteFilterVisible(false);
    Loading = false;
}

TddStockTakeDynamicLocationQuantumTab::~TddStockTakeDynamicLocationQuantumTab()
{
    Finalize();
    delete Frm;
}

void TddStockTakeDynamicLocationQuantumTab::ExecuteReloadData()
{
    for (QPushButton* b : {Frm->dxWizardSnapshot, Frm->btnAdd, Frm->btnDelete})
        b->setEnabled(!readOnly_);
    ExecuteRefreshData();
}

void TddStockTakeDynamicLocationQuantumTab::ExecuteRefreshData()
{
    if (Loading)
        return;
    rows_.clear();
    for (int i = 0; i < stockTake_->Locations.GetCount(); ++i) {
        auto* l = static_cast<QStockTakeLocation*>(stockTake_->Locations.GetItem(i));
        if (l->IsNotRemoved())
            rows_.push_back(l);
    }
    GridDirector->RefreshGrid();
}

QVariant TddStockTakeDynamicLocationQuantumTab::PopulateGridRow(int row, int column)
{
    const QStockTakeLocation* l = Row(row);
    return l ? l->GetColumnValue(GridDirector->FieldNameByIndex(column)) : QVariant();
}

void TddStockTakeDynamicLocationQuantumTab::ExecuteAddItem()
{
    if (readOnly_)
        return;
    // The organisation's locations not counted yet (the location grid of the foundation shows
    // empty cells, so the plain pick list offers them).
    TmgrLocation locations;
    locations.Flt()->OrganizationID = stockTake_->Organization.ID;
    locations.Load();
    locations.SortByDescription();
    TddSelectListQuantum select;
    for (int i = 0; i < locations.GetCount(); ++i) {
        TLocation* l = locations.GetItem(i);
        const auto* counted = static_cast<const QmgrStockTakeLocation&>(stockTake_->Locations).ObjectByLocationID(l->ID);
        if (!counted || counted->IsRemoved())
            select.AddItem(l->DisplayString(), l);
    }
    if (!select.Direct())
        return;
    std::vector<int> chosen;
    while (void* l = select.GetNextSelectedObject())
        chosen.push_back(static_cast<TLocation*>(l)->ID);
    for (int id : chosen) {
        stockTake_->SetChanged();
        stockTake_->Save();
        stockTake_->AddLocation(id);
    }
    NameLocations(*stockTake_);
    ExecuteRefreshData();
}

void TddStockTakeDynamicLocationQuantumTab::ExecuteModifyItem()
{
    QStockTakeLocation* l = Row(GridDirector->SelectedIndex());
    if (!l) {
        VemraMessages().ShowModal(QStringLiteral("No Location selected."));
        return;
    }
    TddStockTakeLocationMod dialog(nullptr);
    dialog.SetModeModify();
    l->StockTake = stockTake_;
    dialog.ImportData(l, clerk_);
    if (readOnly_) {
        dialog.Frm->btnOk->setEnabled(false);
        dialog.Frm->btnCancel->setEnabled(true);
    }
    if (dialog.DirectBoolean())
        ExecuteRefreshData();
    // The counts were stored as typed: the location's flags are read again.
    QStockTakeLocation fresh;
    fresh.ID = l->ID;
    if (fresh.Load()) {
        l->DataEntered = fresh.DataEntered;
        l->VarianceCost = fresh.VarianceCost;
        l->SnapShotTaken = fresh.SnapShotTaken;
    }
    ExecuteRefreshData();
}

void TddStockTakeDynamicLocationQuantumTab::ExecuteDeleteItem()
{
    if (readOnly_)
        return;
    // Marked removed here; the stock take's save on OK deletes them.
    TddDeleteObjectDevExQuantum dialog(nullptr);
    for (int row : GridDirector->SelectedRows())
        if (const QStockTakeLocation* l = Row(row))
            dialog.AddObject(l->ID, row, l->DisplayString());
    if (dialog.DeleteObjects.empty())
        return;
    dialog.InitializeObjectList();
    if (dialog.Direct() != 1)
        return;
    for (const TDeleteObject& d : dialog.DeleteObjects)
        if (d.Selected)
            if (QStockTakeLocation* l = Row(d.RecordIndex))
                l->SetRemoved();
    ExecuteRefreshData();
}

void TddStockTakeDynamicLocationQuantumTab::OnClickSnapshot()
{
    QDate date;
    if (readOnly_ || !AskSnapshotDate(date, Frm))
        return;
    std::vector<int> ids;
    for (const QStockTakeLocation* l : rows_)
        ids.push_back(l->ID);
    if (!TakeSnapshots(ids, date))
        return;
    for (QStockTakeLocation* l : rows_)
        l->SnapShotTaken = true;
    ExecuteReloadData();
}

void TddStockTakeDynamicLocationQuantumTab::OnClickReport(bool variance, int output)
{
    int location = 0;
    if (Frm->chkPrintAllLocations->isChecked())
        location = -1;
    else if (const QStockTakeLocation* l = Row(GridDirector->SelectedIndex()))
        location = l->Location.ID;
    if (location == 0)
        return;
    if (variance)
        StockTakeVarianceReport(stockTake_->ID, output, suBase, location, Frm->chkShowZeroVariance->isChecked());
    else
        StockTakeCountReport(stockTake_->ID, output, clerk_.LogicalID, location);
}

// ---- The stock take dialog

TfrmStockTakeDynamicMod::TfrmStockTakeDynamicMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmStockTakeDynamicMod"));
    setWindowTitle(QStringLiteral("Add/Modify Stock Take"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    pnlMainTop = new QWidget(pnlDialogMain);
    pnlMainTop->setObjectName(QStringLiteral("pnlMainTop"));
    auto* top = new QFormLayout(pnlMainTop);
    edtDescription = MovementEdit(pnlMainTop, QStringLiteral("edtDescription"));
    cxClerk = MovementCombo(pnlMainTop, QStringLiteral("cxClerk"));
    dtpActualDate = new QDateTimeEdit(QDateTime::currentDateTime(), pnlMainTop);
    dtpActualDate->setObjectName(QStringLiteral("dtpActualDate"));
    dtpActualDate->setCalendarPopup(true);
    edtOrganization = MovementEdit(pnlMainTop, QStringLiteral("edtOrganization"), true);
    edtDepartment = MovementEdit(pnlMainTop, QStringLiteral("edtDepartment"), true);
    dtpDateCreated = new QDateTimeEdit(pnlMainTop);
    dtpDateCreated->setObjectName(QStringLiteral("dtpDateCreated"));
    dtpDateCreated->setReadOnly(true);
    lblOrganization = new QLabel(QStringLiteral("Organization"), pnlMainTop);
    lblDepartment = new QLabel(QStringLiteral("Department"), pnlMainTop);
    lblDepartment->setObjectName(QStringLiteral("lblDepartment"));
    top->addRow(QStringLiteral("Description"), edtDescription);
    top->addRow(QStringLiteral("Clerk"), cxClerk);
    top->addRow(QStringLiteral("Actual Date"), dtpActualDate);
    top->addRow(lblOrganization, edtOrganization);
    top->addRow(lblDepartment, edtDepartment);
    top->addRow(QStringLiteral("Date Created"), dtpDateCreated);
    main->addWidget(pnlMainTop);
    pgcMain = new QTabWidget(pnlDialogMain);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    main->addWidget(pgcMain, 1);
    // A stock take being edited is left with OK.
    btnCancel->setEnabled(false);
    resize(760, 560);
}

TddStockTakeDynamicMod::TddStockTakeDynamicMod(void* owner) : TddBASEMod(owner, false)
{
    CreateForm(Frm);
    InitializeFormState(Frm, DialogKey(kModule, QStringLiteral("StockTakeMod")));
    locationsTab_ = std::make_unique<TddStockTakeDynamicLocationQuantumTab>(this, &Working);
    locationsTab_->InitializePC(Frm->pgcMain);
    Frm->pgcMain->setTabText(0, QStringLiteral("Locations"));
    Frm->lblOrganization->setVisible(ShowOrganizations());
    Frm->edtOrganization->setVisible(ShowOrganizations());
    Frm->lblDepartment->setVisible(ShowSites());
    Frm->edtDepartment->setVisible(ShowSites());
    Frm->lblDepartment->setText(CONST_DEPARTMENT_STR());
    ActivateFormState();
}

TddStockTakeDynamicMod::~TddStockTakeDynamicMod()
{
    FinalizeFormState();
    locationsTab_.reset();
    DestroyForm(Frm);
}

void TddStockTakeDynamicMod::ChangeSystemClerk() { locationsTab_->InitializeClerk(SystemClerk); }

void TddStockTakeDynamicMod::CopyObjectToGUI()
{
    Loading = true;
    Frm->edtDescription->setText(Working.Description);
    Frm->dtpActualDate->setDateTime(Working.ActualDate.isValid() ? Working.ActualDate : QDateTime::currentDateTime());
    clerks_.Flt()->Clear();
    clerks_.Clear();
    clerks_.Flt()->OrganizationOrNoneID = Working.Organization.ID;
    clerks_.Reload();
    FillCombo(Frm->cxClerk, clerks_, WILDCARDSTRINGNULL(), Working.Clerk.ID);
    Frm->edtOrganization->setText(Working.Organization.Description);
    Frm->edtDepartment->setText(Working.Department.DisplayString());
    Frm->dtpDateCreated->setDateTime(Working.DateStarted);
    const bool committed = Working.StockTakeState == stCommitted;
    if (committed) {
        // A committed stock take can only be looked at.
        Frm->pnlMainTop->setEnabled(false);
        locationsTab_->InitializeReadOnly(true);
        Frm->btnOk->setEnabled(false);
        Frm->btnCancel->setEnabled(true);
    }
    Loading = false;
    locationsTab_->ExecuteReloadData();
}

void TddStockTakeDynamicMod::CopyGUIToObject()
{
    Working.Description = Frm->edtDescription->text();
    Working.Clerk.ID = ComboID(Frm->cxClerk);
    Working.ActualDate = Frm->dtpActualDate->dateTime();
}

int ExecuteModifyStockTake(int id, void* owner, const TClerk* clerk, bool existing)
{
    TddStockTakeDynamicMod director(owner);
    QStockTake& take = director.Working;
    if (existing)
        take.ID = id;
    else {
        // Made at once, off the main thread: it stays when the dialog is cancelled.
        int made = 0;
        const auto create = [&](TLongRunSteps& steps) {
            QStockTake fresh;
            fresh.CreateStockTake(id);
            made = fresh.ID;
            steps.Step();
        };
        if (RunBehindProgress(QStringLiteral("Creating stock take"), 1, false, create) != TLongRunResult::Done) {
            VemraMessages().ShowModal(QStringLiteral("The stock take could not be created."));
            return 0;
        }
        take.ID = made;
        take.SetChanged();
    }
    if (take.ID == 0)
        return 0;
    director.SetModeModify();
    director.InitializeSystemClerk(clerk);
    take.Load();
    take.Locations.GetFilter()->StockTakeID = take.ID;
    take.Locations.Load();
    NameLocations(take);
    director.Object = nullptr;
    if (!director.DirectBoolean())
        return 0;
    take.SetChanged();
    take.Save();
    return 1;
}

} // namespace bv
