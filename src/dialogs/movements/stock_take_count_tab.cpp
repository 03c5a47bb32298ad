#include "dialogs/movements/stock_take_count_tab.h"

#include "dialogs/dialog_pattern.h"
#include "dialogs/movements/movements_common.h"
#include "framework/common.h"
#include "framework/message_manager.h"
#include "objects/stock/count_sheet.h"
#include "ui/small_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace bv {

namespace {

const QString kModule = QStringLiteral("Rathmoss");

} // namespace

// The stock take's light form for its reports.
bool StockTakeCountReport(int stockTakeID, int output, int clerkLogicalID, int locationID)
{
    TStockTakeDynamic take;
    take.ActivateSubjects(true, false);
    take.ID = stockTakeID;
    take.Initialize();
    return take.ExecuteReport_Count(output, clerkLogicalID, locationID);
}

bool StockTakeVarianceReport(int stockTakeID, int output, TEnumStockUnitType unit, int locationID, bool showZero)
{
    TStockTakeDynamic take;
    take.ActivateSubjects(true, false);
    take.ID = stockTakeID;
    take.Initialize();
    return take.ExecuteReport_Variance(output, unit, locationID, showZero);
}

bool AskSnapshotDate(QDate& date, QWidget* owner)
{
    if (!TCommonGUI::ConfirmDialog(QStringLiteral("Taking a snapshot of the current stock quantity on hand will\r"
                                                  "overwrite previously recorded stock values for this stocktake.\r\r") +
                                   QString(20, QLatin1Char(' ')) + QStringLiteral("Do you wish to continue?")))
        return false;
    TddDateTimePicker picker(owner);
    picker.SetCaption(QStringLiteral("Select date for snapshot to be taken"));
    picker.InitializeDateTime(QDateTime::currentDateTime());
    if (picker.Direct() != 1)
        return false;
    date = picker.GetSelectedDate().date();
    if (date != QDate::currentDate() &&
        !TCommonGUI::ConfirmDialog(QStringLiteral("Taking a snapshot for a particular day will tie up\r"
                                                  "system resources for a long period of time.\r\r"
                                                  "You may like to check wth the IT manager to ensure\r"
                                                  "this will not detrimentally effect the system performance.\r\r") +
                                   QString(16, QLatin1Char(' ')) + QStringLiteral("Do you wish to continue?")))
        return false;
    return true;
}

// ---- The count sheet

TfrmStockTakeLocationItemQuantumTab::TfrmStockTakeLocationItemQuantumTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmStockTakeLocationItemQuantumTab"));
    chkLocationStockFamily = MovementCheck(dxFilters, QStringLiteral("chkLocationStockFamily"), QStringLiteral("Location Stock Family Only"));
    dxFilters->layout()->addWidget(chkLocationStockFamily);
    dxDisplay->layout()->addWidget(new QLabel(QStringLiteral("Display Unit"), dxDisplay));
    cmbDisplayUnit = MovementCombo(dxDisplay, QStringLiteral("cmbDisplayUnit"));
    dxDisplay->layout()->addWidget(cmbDisplayUnit);
    chkCountSheet = MovementCheck(dxDisplay, QStringLiteral("chkCountSheet"), QStringLiteral("Count Sheet Format"));
    dxDisplay->layout()->addWidget(chkCountSheet);
    dxWizardRefreshData = MovementButton(dxWizards, "dxWizardRefreshData", QStringLiteral("Refresh Stock Family"));
    dxWizardClear = MovementButton(dxWizards, "dxWizardClear", QStringLiteral("Clear All Counts"));
    dxWizardZeros = MovementButton(dxWizards, "dxWizardZeros", QStringLiteral("Zero's into Blank Entries"));
    dxWizardExpected = MovementButton(dxWizards, "dxWizardExpected", QStringLiteral("Expected into Blank Entries"));
    dxWizardSnapshot = MovementButton(dxWizards, "dxWizardSnapshot", QStringLiteral("Snapshot QOH"));
    for (QPushButton* b : {dxWizardRefreshData, dxWizardClear, dxWizardZeros, dxWizardExpected, dxWizardSnapshot})
        dxWizards->layout()->addWidget(b);
    grpReportsVariance =
        MovementReportGroup(dxReports, "grpReportsVariance", QStringLiteral("Variance"), btnPrintVariance, btnPreviewVariance, "btnPrintVariance", "btnPreviewVariance");
    chkShowZeroVariance = MovementCheck(grpReportsVariance, QStringLiteral("chkShowZeroVariance"), QStringLiteral("Show Zero Variance"));
    grpReportsVariance->layout()->addWidget(chkShowZeroVariance);
    grpReportsCount =
        MovementReportGroup(dxReports, "grpReportsCount", QStringLiteral("Count Sheet"), btnPrintCount, btnPreviewCount, "btnPrintCount", "btnPreviewCount");
    dxReports->layout()->addWidget(grpReportsVariance);
    dxReports->layout()->addWidget(grpReportsCount);
}

TddStockTakeLocationItemQuantumTab::TddStockTakeLocationItemQuantumTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    Loading = true;
    sheet_ = std::make_unique<TStockTakeLocationItem_SP>();
    CreateForm(Frm);
    InitializeForm(Frm, true);
    ExecuteFooterVisible(false);
    Frm->cmbDisplayUnit->addItems(TStockUnitType::AsStrings(ShowSuppliers()));
    Frm->cmbDisplayUnit->setCurrentIndex(0);
    TDevExQuantumGridDirector& g = *GridDirector;
    g.ClearFields();
    g.SetOptionBand(true);
    const QString stock = QStringLiteral("Stock"), counts = QStringLiteral("Counts"), totals = QStringLiteral("Totals");
    for (const QString& band : {stock, counts, totals})
        g.AddBand(band);
    g.AddField(QStringLiteral("Column_StockDescription"), QStringLiteral("Description"), 120, stock);
    g.SetFieldSummary(QStringLiteral("Column_StockDescription"), true, QString());
    g.AddField(QStringLiteral("Column_StockCode"), QStringLiteral("Code"), 80, stock);
    g.AddField(QStringLiteral("Column_Category"), QStringLiteral("Category"), 120, stock);
    g.AddField(QStringLiteral("Column_Group"), QStringLiteral("Group"), 120, stock);
    g.AddFieldInteger(QStringLiteral("Column_PLU"), QStringLiteral("PLU"), 40, stock);
    g.AddFieldBoolean(QStringLiteral("Column_Chargeable"), QStringLiteral("Chargeable"), 60, stock);
    g.AddFieldFloat(QStringLiteral("Column_Base"), QStringLiteral("Base Qty"), 80, counts, 2);
    g.AddField(QStringLiteral("Column_Base_Unit"), QStringLiteral("Base Unit"), 120, stock);
    g.AddFieldFloat(QStringLiteral("Column_Transfer"), QStringLiteral("Transfer Qty"), 80, counts, 2);
    g.AddField(QStringLiteral("Column_Transfer_Unit"), QStringLiteral("Transfer Unit"), 120, stock);
    g.AddFieldFloat(QStringLiteral("Column_Stock"), QStringLiteral("Receiving Qty"), 80, counts, 2);
    g.AddField(QStringLiteral("Column_Stock_Unit"), QStringLiteral("Receiving Unit"), 120, stock);
    g.AddFieldFloat(QStringLiteral("Column_Purchase"), QStringLiteral("Purchase Qty"), 80, counts, 2);
    g.AddField(QStringLiteral("Column_Purchase_Unit"), QStringLiteral("Purchase Unit"), 120, stock);
    g.AddFieldFloat(QStringLiteral("Column_QOH"), QStringLiteral("Snapped QOH"), 80, totals, 2);
    g.AddFieldFloat(QStringLiteral("Column_Count"), QStringLiteral("Count QOH"), 80, totals, 2);
    g.AddFieldFloat(QStringLiteral("Column_Variance"), QStringLiteral("Variance"), 80, totals, 2);
    g.AddFieldCurrency(QStringLiteral("Column_CountCost"), QStringLiteral("Count Cost"), 80, totals, 2);
    g.SetFieldSummary(QStringLiteral("Column_CountCost"), false, QString());
    g.AddFieldCurrency(QStringLiteral("Column_VarianceCost"), QStringLiteral("Variance Cost"), 80, totals, 2);
    g.SetFieldSummary(QStringLiteral("Column_VarianceCost"), false, QString());
    g.SetOptionFooter(true);
    g.AssignDataSource([this](int r, int c) { return PopulateGridRow(r, c); }, [this] { return GetRecordCount(); });
    g.AssignDataUpdate([this](int r, int c, const QVariant& v) { UpdateGridData(r, c, v); });
    // An entered count is drawn in the edited style.
    g.AssignOverrideStyle([this](int row, int column, const TcxStyle* style) -> const TcxStyle* {
        if (row < 0 || row >= sheet_->GetCount())
            return style;
        const TStockTakeLocationItem_SP_Obj* l = sheet_->GetItem(row);
        const QString name = GridDirector->FieldNameByIndex(column);
        const bool entered = (name == QLatin1String("Column_Base") && l->CountBaseQuantityPosted) ||
                             (name == QLatin1String("Column_Transfer") && l->CountTransferQuantityPosted) ||
                             (name == QLatin1String("Column_Stock") && l->CountStockQuantityPosted) ||
                             (name == QLatin1String("Column_Purchase") && l->CountPurchaseQuantityPosted);
        return entered ? &GridDirector->styleEdited : style;
    });
    QObject::connect(Frm->cmbDisplayUnit, &QComboBox::currentIndexChanged, Frm, [this] {
        TStockUnitType unit;
        unit.SetAsString(Frm->cmbDisplayUnit->currentText());
        unit_ = unit.Value;
        GridDirector->RefreshGrid();
    });
    QObject::connect(Frm->chkLocationStockFamily, &QCheckBox::clicked, Frm, [this] { OnChangeFilter(); });
    QObject::connect(Frm->chkCountSheet, &QCheckBox::clicked, Frm, [this] { OnChangeCountSheetFormat(); });
    QObject::connect(Frm->dxWizardRefreshData, &QPushButton::clicked, Frm, [this] { OnClickWizard_Refresh(); });
    QObject::connect(Frm->dxWizardClear, &QPushButton::clicked, Frm, [this] { OnClickWizard_Clear(); });
    QObject::connect(Frm->dxWizardZeros, &QPushButton::clicked, Frm, [this] { OnClickWizard_Zeros(); });
    QObject::connect(Frm->dxWizardExpected, &QPushButton::clicked, Frm, [this] { OnClickWizard_Expected(); });
    QObject::connect(Frm->dxWizardSnapshot, &QPushButton::clicked, Frm, [this] { OnClickWizard_Snapshot(); });
    ConnectStockTakeReports(Frm, [this](bool variance, int output) { OnClickReport(variance, output); });
    InitializeFormState(DialogKey(kModule, QStringLiteral("StockTakeLocationItemsRvw")));
    ActivateFormState();
    ExecuteFilterVisible(false);
    Loading = false;
}

TddStockTakeLocationItemQuantumTab::~TddStockTakeLocationItemQuantumTab()
{
    Finalize();
    delete Frm;
}

void TddStockTakeLocationItemQuantumTab::InitializeLocation(const TCountSheetPlace& place, const TClerk& clerk)
{
    Place = place;
    clerk_.Assign(&clerk);
}

int TddStockTakeLocationItemQuantumTab::GetRecordCount() { return sheet_->GetCount(); }

bool TddStockTakeLocationItemQuantumTab::Committed() const
{
    return Place.Committed;
}

void TddStockTakeLocationItemQuantumTab::ExecuteReloadData()
{
    if (Loading || Place.StockTakeLocationID == 0)
        return;
    sheet_->StockTakeLocationID = Place.StockTakeLocationID;
    sheet_->Load(Frm->chkLocationStockFamily->isChecked());
    ExecuteRefreshData();
}

void TddStockTakeLocationItemQuantumTab::ExecuteRefreshData()
{
    const bool editable = !Committed();
    for (const char* name : {"Column_Base", "Column_Transfer", "Column_Stock", "Column_Purchase"})
        GridDirector->SetFieldEditable(QLatin1String(name), editable, editable);
    for (QPushButton* b : {Frm->dxWizardRefreshData, Frm->dxWizardClear, Frm->dxWizardZeros, Frm->dxWizardExpected, Frm->dxWizardSnapshot})
        b->setEnabled(editable);
    if (!Loading)
        Frm->grpReportsVariance->setEnabled(Place.Snapped);
    GridDirector->RefreshGrid();
}

QVariant TddStockTakeLocationItemQuantumTab::PopulateGridRow(int row, int column)
{
    if (row < 0 || row >= sheet_->GetCount())
        return {};
    const TStockTakeLocationItem_SP_Obj* l = sheet_->GetItem(row);
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("Column_StockDescription"))
        return l->StockDesc;
    if (name == QLatin1String("Column_StockCode"))
        return l->StockCode;
    if (name == QLatin1String("Column_Category"))
        return l->CategoryDesc;
    if (name == QLatin1String("Column_Group"))
        return l->GroupDesc;
    if (name == QLatin1String("Column_PLU"))
        return l->PLU;
    if (name == QLatin1String("Column_Chargeable"))
        return l->IsChargeable;
    // An entry not posted shows empty.
    if (name == QLatin1String("Column_Base"))
        return l->CountBaseQuantityPosted ? QVariant(l->CountBaseQuantity) : QVariant();
    if (name == QLatin1String("Column_Transfer"))
        return l->CountTransferQuantityPosted ? QVariant(l->CountTransferQuantity) : QVariant();
    if (name == QLatin1String("Column_Stock"))
        return l->CountStockQuantityPosted ? QVariant(l->CountStockQuantity) : QVariant();
    if (name == QLatin1String("Column_Purchase"))
        return l->CountPurchaseQuantityPosted ? QVariant(l->CountPurchaseQuantity) : QVariant();
    if (name == QLatin1String("Column_Base_Unit"))
        return l->BaseDescription;
    if (name == QLatin1String("Column_Transfer_Unit"))
        return l->TransferDescription;
    if (name == QLatin1String("Column_Stock_Unit"))
        return l->ReceivingDescription;
    if (name == QLatin1String("Column_Purchase_Unit"))
        return l->PurchaseDescription;
    if (name == QLatin1String("Column_QOH"))
        return l->GetAmount(unit_, l->QOH);
    if (name == QLatin1String("Column_Count"))
        return l->GetAmount(unit_, l->GetCount());
    if (name == QLatin1String("Column_Variance"))
        return l->GetAmount(unit_, l->GetVariance());
    if (name == QLatin1String("Column_CountCost"))
        return l->GetCount_Cost();
    if (name == QLatin1String("Column_VarianceCost"))
        return l->GetVariance_Cost();
    return {};
}

void TddStockTakeLocationItemQuantumTab::UpdateGridData(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= sheet_->GetCount() || Committed())
        return;
    static const QStringList entries{QStringLiteral("Column_Base"), QStringLiteral("Column_Transfer"), QStringLiteral("Column_Stock"),
                                     QStringLiteral("Column_Purchase")};
    const int entry = int(entries.indexOf(GridDirector->FieldNameByIndex(column))) + 1;
    if (entry <= 0)
        return;
    Loading = true;
    const QString text = value.toString().trimmed();
    // An emptied cell is a count not entered.
    if (text.isEmpty())
        sheet_->GetItem(row)->UpdateValues(entry, false, 0);
    else
        sheet_->GetItem(row)->UpdateValues(entry, true, NumberText(text));
    Loading = false;
    UpdateDataEntered();
    GridDirector->RefreshGrid();
}

void TddStockTakeLocationItemQuantumTab::UpdateDataEntered()
{
    bool entered = false;
    for (int i = 0; i < sheet_->GetCount() && !entered; ++i)
        entered = sheet_->GetItem(i)->HasPostedEntry();
    if (OnDataEntered)
        OnDataEntered(entered);
}

void TddStockTakeLocationItemQuantumTab::OnChangeCountSheetFormat()
{
    GridDirector->ClearGrouping();
    GridDirector->ClearSorting();
    if (Frm->chkCountSheet->isChecked()) {
        GridDirector->SetFieldGrouped(QStringLiteral("Column_Category"), 0);
        GridDirector->ApplyFieldSorted(QStringLiteral("Column_StockDescription"), true);
        GridDirector->ApplyFieldSorted(QStringLiteral("Column_Category"), true);
    }
}

void TddStockTakeLocationItemQuantumTab::OnClickWizard_Refresh()
{
    if (!VemraMessages().ShowConfirmYesNo(QStringLiteral("Are you sure you want to refresh the stock family?")))
        return;
    if (OnRefreshFamily)
        OnRefreshFamily();
    ExecuteReloadData();
}

void TddStockTakeLocationItemQuantumTab::OnClickWizard_Clear()
{
    if (!VemraMessages().ShowConfirmYesNo(QStringLiteral("Are you sure you want to clear all entries?")))
        return;
    sheet_->ClearEntries();
    UpdateDataEntered();
    ExecuteRefreshData();
}

void TddStockTakeLocationItemQuantumTab::OnClickWizard_Zeros()
{
    if (!VemraMessages().ShowConfirmYesNo(QStringLiteral("Are you sure you want to write zeros into blank counts?")))
        return;
    sheet_->CopyZeros();
    UpdateDataEntered();
    ExecuteRefreshData();
}

void TddStockTakeLocationItemQuantumTab::OnClickWizard_Expected()
{
    if (!VemraMessages().ShowConfirmYesNo(QStringLiteral("Are you sure you want to write expected into blank counts?")))
        return;
    sheet_->CopyExpected();
    UpdateDataEntered();
    ExecuteRefreshData();
}

void TddStockTakeLocationItemQuantumTab::OnClickWizard_Snapshot()
{
    QDate date;
    if (!OnSnapshot || !AskSnapshotDate(date, Frm) || !OnSnapshot(date))
        return;
    Place.Snapped = true;
    ExecuteReloadData();
}

// The count sheet goes out with the logged-on clerk: his rights decide whether quantities on hand
// are printed.
void TddStockTakeLocationItemQuantumTab::OnClickReport(bool variance, int output)
{
    if (variance)
        StockTakeVarianceReport(Place.StockTakeID, output, unit_, Place.LocationID, Frm->chkShowZeroVariance->isChecked());
    else
        StockTakeCountReport(Place.StockTakeID, output, clerk_.LogicalID, Place.LocationID);
}

} // namespace bv
