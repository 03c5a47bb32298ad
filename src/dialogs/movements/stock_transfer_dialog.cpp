#include "dialogs/movements/stock_transfer_dialog.h"

#include "core/activity_log.h"
#include "dataaccess/report_generator_manager.h"
#include "dialogs/movements/long_run.h"
#include "dialogs/movements/movements_common.h"
#include "framework/bo_object_gui.h"
#include "framework/bo_sql.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "objects/sales/clerk_type.h"
#include "objects/stock/purchasing_common.h"
#include "objects/stock/stock_category.h"
#include "objects/support/stock_transfer_queries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <set>

namespace bv {

namespace {

const QString kModule = QStringLiteral("Rathmoss");
constexpr int kAccessAuthoriseTransfer = 655370;

std::set<int> IDsOf(const QString& label, const BoSql& sql)
{
    std::set<int> ids;
    BoQueryPtr q = BoRun(label, sql);
    if (q && q->IsSuccessful())
        for (q->First(); !q->Eof(); q->Next())
            ids.insert(q->FieldByName(QStringLiteral("ID")).AsInteger());
    return ids;
}

// Every exported transfer, its items and state, or none of them.
bool SaveTransfers(TmgrStockTransfer& transfers)
{
    return InOneTransaction([&] {
        for (int i = 0; i < transfers.GetCount(); ++i) {
            TStockTransfer* t = transfers.GetItem(i);
            t->SetChanged();
            if (!t->Save() || t->ID == 0)
                return false;
        }
        return true;
    });
}

int SelectedID(const QComboBox* combo) { return combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0; }

void Select(QComboBox* combo, int id)
{
    const int index = combo->findData(id);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

// ---- The stock selection

TddStockTransferStockSelect::TddStockTransferStockSelect(QWidget* owner) : Form(new TfrmStockTransferStockSelect(owner))
{
    GridDirector = std::make_unique<TDevExQuantumGridDirector>(Form->cxReview, true);
    GridDirector->AddFieldInteger(QStringLiteral("fldStockPLU"), QStringLiteral("PLU"), 80);
    GridDirector->AddField(QStringLiteral("fldStockCode"), QStringLiteral("Code"), 100);
    GridDirector->AddField(QStringLiteral("fldStockDesc"), QStringLiteral("Description"), 120);
    GridDirector->AddField(QStringLiteral("fldStockCat"), QStringLiteral("Category"), 120);
    GridDirector->AddField(QStringLiteral("fldStockType"), QStringLiteral("Type"), 80);
    GridDirector->SetOptionFooter(false);
    GridDirector->SetOptionMultiSelect(true);
    GridDirector->SetDoubleClick([this] { Form->btnOK->click(); });
    GridDirector->AssignDataSource([this](int r, int c) { return PopulateGridRow(r, c); }, [this] { return stock_.GetCount(); });
}

TddStockTransferStockSelect::~TddStockTransferStockSelect()
{
    GridDirector.reset();
    delete Form;
}

bool TddStockTransferStockSelect::Direct()
{
    Form->setWindowTitle(GetLanguageStringDLL(QStringLiteral("Select")));
    if (!loaded_) {
        loaded_ = true;
        TfltStock& f = *stock_.Flt();
        f.TypeSupplied = bfFilterYes;
        f.TypeRecipe = bfFilterYes;
        f.EitherType = true;
        f.OrganizationID = OrganizationID;
        stock_.Load();
    }
    GridDirector->RefreshGrid();
    chosen_.clear();
    cursor_ = 0;
    if (Form->exec() != QDialog::Accepted)
        return false;
    for (int row : GridDirector->SelectedRows())
        if (row >= 0 && row < stock_.GetCount())
            chosen_.push_back(row);
    return true;
}

TStock* TddStockTransferStockSelect::NextSelectedItem()
{
    if (cursor_ >= chosen_.size())
        return nullptr;
    return stock_.GetItem(chosen_[cursor_++]);
}

QVariant TddStockTransferStockSelect::PopulateGridRow(int row, int column) const
{
    if (row < 0 || row >= stock_.GetCount())
        return {};
    const TStock* s = stock_.GetItem(row);
    switch (column) {
    case 0: return s->PLU;
    case 1: return s->Code;
    case 2: return s->Description;
    case 3: return DisplayOf<TStockCategory>(s->CategoryID);
    case 4: return s->GetStockTypeAsString();
    default: return {};
    }
}

// ---- A destination's page

TfrmStockTransferDynamicLocationQuantumTab::TfrmStockTransferDynamicLocationQuantumTab(QWidget* parent)
    : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmStockTransferDynamicLocationQuantumTab"));
    const auto added = ButtonsAfter(static_cast<QHBoxLayout*>(pnlTabMainFooter->layout()), btnAdd,
                                    {{"btnAddBlank", QStringLiteral("Add &Blank")}, {"btnAddRetail", QStringLiteral("Add &Retail")}});
    btnAddBlank = added[0];
    btnAddRetail = added[1];
}

TddStockTransferDynamicLocationQuantumTab::TddStockTransferDynamicLocationQuantumTab(void* owner,
                                                                                     TStockTransferDynamicLocation* destination)
    : TddBASEDevExQuantumGridTab(owner), Destination(destination)
{
    CreateForm(Frm);
    InitializeForm(Frm, true);
    QObject::connect(Frm->btnAddBlank, &QPushButton::clicked, Frm, [this] { OnClickAddBlank(); });
    QObject::connect(Frm->btnAddRetail, &QPushButton::clicked, Frm, [this] { OnClickAddRetail(); });
    ExecuteFooterVisible(true);
    Frm->btnModify->hide();
    Frm->btnCopy->hide();
    TDevExQuantumGridDirector& g = *GridDirector;
    g.ClearFields();
    g.SetOptionFooter(false);
    g.AddFieldInteger(QStringLiteral("StockPLU"), QStringLiteral("PLU"), 80)->Visible = false;
    g.AddField(QStringLiteral("StockCode"), QStringLiteral("Code"), 80);
    g.AddField(QStringLiteral("StockDesc"), QStringLiteral("Description"), 100);
    g.AddField(QStringLiteral("StockCategory"), QStringLiteral("Category"), 100)->Visible = false;
    g.AddField(QStringLiteral("UnitDesc"), QStringLiteral("Units"), 80);
    g.AddFieldFloat(QStringLiteral("UnitQuantity"), QStringLiteral("Quantity"), 80, QString(), 6);
    g.AddFieldFloat(QStringLiteral("BaseUnitQuantity"), QStringLiteral("Base Quantity"), 80, QString(), 6);
    g.AddFieldFloat(QStringLiteral("SourceQuantityOnHand"), QStringLiteral("From QOH"), 80, QString(), 6);
    g.AddFieldFloat(QStringLiteral("DestQuantityOnHand"), QStringLiteral("To QOH"), 80, QString(), 6);
    g.AddFieldFloat(QStringLiteral("ParLevel"), QStringLiteral("ParLevel"), 80, QString(), 6);
    g.AddFieldCombo(QStringLiteral("DisplayUnits"), QStringLiteral("Display Units"), 100, QString(),
                    TStockUnitType::AsStrings(ShowSuppliers()), true);
    g.AssignDataSource([this](int r, int c) { return PopulateGridRow(r, c); }, [this] { return GetRecordCount(); });
    g.AssignDataUpdate([this](int r, int c, const QVariant& v) { UpdateGridData(r, c, v); });
    // The code is typed only on a blank line.
    g.AssignOverrideStyle([this](int row, int column, const TcxStyle* style) -> const TcxStyle* {
        const TStockTransferDynamicLocationStock* l = Row(row);
        if (l && l->Quantity.Stock->ID == 0 && GridDirector->FieldNameByIndex(column) == QLatin1String("StockCode"))
            return &GridDirector->styleEdit;
        return style;
    });
    QObject::connect(g.GridView()->selectionModel(), &QItemSelectionModel::currentChanged, Frm, [this] {
        const TStockTransferDynamicLocationStock* l = Row(GridDirector->SelectedIndex());
        GridDirector->SetFieldEditable(QStringLiteral("StockCode"), !readOnly_ && l && l->Quantity.Stock->ID == 0, false);
    });
    InitializeFormState(DialogKey(kModule, QStringLiteral("StockTransferItemDestNewRvw")));
    ActivateFormState();
    SetupReportViewDefaults();
    InitializeCaption(Destination->DisplayString());
}

TddStockTransferDynamicLocationQuantumTab::~TddStockTransferDynamicLocationQuantumTab()
{
    Finalize();
    delete Frm;
}

void TddStockTransferDynamicLocationQuantumTab::SetupReportViewDefaults()
{
    GridDirector->SetFieldEditable(QStringLiteral("UnitQuantity"), !readOnly_, !readOnly_);
    GridDirector->SetFieldEditable(QStringLiteral("BaseUnitQuantity"), !readOnly_, !readOnly_);
    GridDirector->SetFieldEditable(QStringLiteral("DisplayUnits"), true, true);
    const TStockTransferDynamicLocationStock* l = Row(GridDirector->SelectedIndex());
    GridDirector->SetFieldEditable(QStringLiteral("StockCode"), !readOnly_ && l && l->Quantity.Stock->ID == 0, false);
}

void TddStockTransferDynamicLocationQuantumTab::InitializeReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    for (QPushButton* b : {Frm->btnAdd, Frm->btnAddBlank, Frm->btnAddRetail, Frm->btnDelete})
        b->setEnabled(!readOnly);
    SetupReportViewDefaults();
}

void TddStockTransferDynamicLocationQuantumTab::ExecuteRefreshData()
{
    if (updating_)
        return;
    rows_.clear();
    TmgrStockTransferDynamicLocationStock& lines = Lines();
    for (int i = 0; i < lines.GetCount(); ++i) {
        TStockTransferDynamicLocationStock* l = lines.GetItem(i);
        if (l->IsRemoved())
            continue;
        if (familyID_ != 0 && l->Quantity.Stock->ID != 0 && !StockInFamily(l->Quantity.Stock->ID, familyID_))
            continue;
        rows_.push_back(l);
    }
    GridDirector->RefreshGrid();
}

QVariant TddStockTransferDynamicLocationQuantumTab::PopulateGridRow(int row, int column)
{
    const TStockTransferDynamicLocationStock* l = Row(row);
    if (!l)
        return {};
    const QString name = GridDirector->FieldNameByIndex(column);
    const TStock& s = *l->Quantity.Stock;
    const TEnumStockUnitType unit = l->DisplayUnit;
    if (name == QLatin1String("StockPLU"))
        return s.PLU;
    if (name == QLatin1String("StockCode"))
        return s.Code;
    if (name == QLatin1String("StockDesc"))
        return s.ID ? s.DisplayString() : QString();
    if (name == QLatin1String("StockCategory"))
        return DisplayOf<TStockCategory>(s.CategoryID);
    if (name == QLatin1String("UnitDesc"))
        return s.ID ? TStockUnitType(unit).AsStockUnitDescription(&s, true) : QString();
    if (name == QLatin1String("UnitQuantity"))
        return l->Quantity.AmountFromDisplay(unit);
    if (name == QLatin1String("BaseUnitQuantity"))
        return l->BaseUnitQuantity;
    if (name == QLatin1String("SourceQuantityOnHand"))
        return l->Quantity.AmountFromDisplay(unit, l->SourceQuantityOnHand.Amount - l->BaseUnitQuantity - l->Quantity.Amount);
    if (name == QLatin1String("DestQuantityOnHand"))
        return l->Quantity.AmountFromDisplay(unit, l->DestQuantityOnHand.Amount + l->BaseUnitQuantity + l->Quantity.Amount);
    if (name == QLatin1String("ParLevel"))
        return l->ParLevel.AmountFromDisplay(unit);
    if (name == QLatin1String("DisplayUnits"))
        return TStockUnitType(unit).GetAsString();
    return {};
}

void TddStockTransferDynamicLocationQuantumTab::UpdateGridData(int row, int column, const QVariant& value)
{
    TStockTransferDynamicLocationStock* l = Row(row);
    if (!l)
        return;
    const QString name = GridDirector->FieldNameByIndex(column);
    if (readOnly_ && name != QLatin1String("DisplayUnits"))
        return;
    updating_ = true;
    l->SetChanged();
    Destination->SetChanged();
    Lines().SetChanged();
    bool replicate = false;
    if (name == QLatin1String("UnitQuantity") || name == QLatin1String("BaseUnitQuantity")) {
        // Text that is not a number, or 0, stores 0.
        bool ok = false;
        const double typed = value.toString().trimmed().toDouble(&ok);
        const double number = ok ? typed : 0;
        if (name == QLatin1String("UnitQuantity"))
            l->Quantity.SetAmountIn(l->DisplayUnit, number);
        else
            l->BaseUnitQuantity = number;
        replicate = true;
    } else if (name == QLatin1String("StockCode") && l->Quantity.Stock->ID == 0) {
        const QString code = value.toString().trimmed();
        TmgrStockTransferDynamicLocationStock& lines = Lines();
        TStockTransferDynamicLocationStock* other = nullptr;
        for (int i = 0; i < lines.GetCount() && !other; ++i)
            if (lines.GetItem(i) != l && lines.GetItem(i)->Quantity.Stock->ID != 0 &&
                lines.GetItem(i)->Quantity.Stock->Code.compare(code, Qt::CaseInsensitive) == 0)
                other = lines.GetItem(i);
        if (other) {
            if (other->IsRemoved())
                other->SetUnRemoved();
            updating_ = false;
            VemraMessages().ShowModal(QStringLiteral("Stock '") + code + QStringLiteral("' already exists in transfer list."));
            ExecuteRefreshData();
            SetValueFocused(other->Quantity.Stock->Code);
            return;
        }
        // Supplied, recipe and retail items, the code in any case.
        const int id = BoScalar(QStringLiteral("TddStockTransferDynamicLocationQuantumTab.Code"),
                                BoSql{QStringLiteral("select min(ID) as ID from tblStock where upper(Code) = upper(?)"
                                                     " and StockType in ('S', 'R', 'T') and ISNULL(IsDeleted, 'N') = 'N'")}
                                    .Bind(code),
                                QStringLiteral("ID"))
                           .toInt();
        TStock found;
        if (id != 0) {
            found.ID = id;
            found.Load();
        }
        const TStock* match = id != 0 && found.DB()->IsLoaded() ? &found : nullptr;
        if (match) {
            l->SetStock(*match);
            replicate = true;
        }
    } else if (name == QLatin1String("DisplayUnits")) {
        TStockUnitType unit;
        unit.SetAsString(value.toString());
        l->SetDisplayUnits(unit.Value);
    }
    updating_ = false;
    if (replicate && Destination->OnReplicateStock)
        Destination->OnReplicateStock(*l);
    ExecuteRefreshData();
}

void TddStockTransferDynamicLocationQuantumTab::ExecuteAddItem()
{
    if (Destination->OnAddStock)
        Destination->OnAddStock(*Destination);
    ExecuteRefreshData();
}

void TddStockTransferDynamicLocationQuantumTab::ExecuteDeleteItem()
{
    const std::vector<int> selected = GridDirector->SelectedRows();
    if (selected.empty())
        return;
    if (!VemraMessages().ShowErrorConfirm(QStringLiteral("Are you sure you want to delete the selected items?")))
        return;
    for (int row : selected)
        if (TStockTransferDynamicLocationStock* l = Row(row)) {
            l->SetRemoved();
            Lines().SetChanged();
        }
    ExecuteRefreshData();
}

void TddStockTransferDynamicLocationQuantumTab::SetValueFocused(const QString& code)
{
    for (int row = 0; row < GetRecordCount(); ++row)
        if (Row(row)->Quantity.Stock->Code.compare(code, Qt::CaseInsensitive) == 0) {
            QTableView* view = GridDirector->GridView();
            auto* proxy = GridDirector->Proxy();
            view->setCurrentIndex(proxy->mapFromSource(GridDirector->DataSource()->index(row, 1)));
            return;
        }
}

void TddStockTransferDynamicLocationQuantumTab::OnClickAddBlank()
{
    TmgrStockTransferDynamicLocationStock& lines = Lines();
    TStockTransferDynamicLocationStock* blank =
        lines.Find([](const TStockTransferDynamicLocationStock& l) { return l.Quantity.Stock->ID == 0; });
    if (blank && blank->IsRemoved()) {
        blank->SetUnRemoved();
        ExecuteRefreshData();
        return;
    }
    if (blank) {
        VemraMessages().ShowModal(QStringLiteral("Blank item already exists in order."));
        if (GetRecordCount() > 0)
            GridDirector->GridView()->selectRow(GetRecordCount() - 1);
        return;
    }
    lines.AddTransferItem(nullptr, 0, 0, false, lines.GetCount() > 0 ? lines.GetItem(0)->DisplayUnit : suTransfer);
    lines.SetChanged();
    ExecuteRefreshData();
    GridDirector->ApplyFieldSorted(QStringLiteral("StockCode"), false);
    QTableView* view = GridDirector->GridView();
    view->setFocus();
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QModelIndex index = GridDirector->Proxy()->mapToSource(view->model()->index(r, 0));
        if (Row(index.row()) && Row(index.row())->Quantity.Stock->ID == 0) {
            view->setCurrentIndex(view->model()->index(r, 1));
            break;
        }
    }
    SetupReportViewDefaults();
}

void TddStockTransferDynamicLocationQuantumTab::OnClickAddRetail()
{
    TDepartment department;
    department.ID = Destination->Location->DepartmentID;
    if (department.ID != 0)
        department.Load();
    std::vector<int> retail;
    if (!LaunchRetailSelection(department.OrganizationID, 0, retail))
        return;
    for (int retailID : retail) {
        std::vector<int> chosen;
        if (!LaunchStockSelection(retailID, chosen))
            continue;
        for (int stockID : chosen) {
            TStock stock;
            stock.ID = stockID;
            stock.Load();
            TStockTransferDynamicLocationStock* l = Destination->AddTransferItem(&stock, 0, 0, false);
            if (Destination->OnReplicateStock)
                Destination->OnReplicateStock(*l);
        }
    }
    ExecuteRefreshData();
}

// ---- The dialog

TfrmStockTransferMod::TfrmStockTransferMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmStockTransferMod"));
    setWindowTitle(QStringLiteral("Add/Modify Stock Transfer"));
    auto* outer = new QHBoxLayout(pnlDialogMain);
    pnlDialogMainLeft = new QWidget(pnlDialogMain);
    pnlDialogMainLeft->setObjectName(QStringLiteral("pnlDialogMainLeft"));
    auto* left = new QFormLayout(pnlDialogMainLeft);
    cmbDisplayUnit = MovementCombo(pnlDialogMainLeft, QStringLiteral("cmbDisplayUnit"));
    cmbStockFamily = MovementCombo(pnlDialogMainLeft, QStringLiteral("cmbStockFamily"));
    chkAutoPopulate = MovementCheck(pnlDialogMainLeft, QStringLiteral("chkAutoPopulate"), QStringLiteral("Auto populate"));
    chkReplicationMode =
        MovementCheck(pnlDialogMainLeft, QStringLiteral("chkReplicationMode"), QStringLiteral("Replicate entered values to all locations"));
    left->addRow(new QLabel(QStringLiteral("Filters"), pnlDialogMainLeft));
    left->addRow(QStringLiteral("Display Unit"), cmbDisplayUnit);
    left->addRow(QStringLiteral("Stock Family"), cmbStockFamily);
    left->addRow(new QLabel(QStringLiteral("Options"), pnlDialogMainLeft));
    left->addRow(chkAutoPopulate);
    left->addRow(chkReplicationMode);
    outer->addWidget(pnlDialogMainLeft);

    auto* right = new QVBoxLayout;
    outer->addLayout(right, 1);
    pnlHeader = new QWidget(pnlDialogMain);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    auto* grid = new QGridLayout(pnlHeader);
    grid->setContentsMargins(0, 0, 0, 0);
    cmbOrganization = MovementCombo(pnlHeader, QStringLiteral("cmbOrganization"));
    lblOrganization = new QLabel(QStringLiteral("Organization"), pnlHeader);
    edtRef = MovementEdit(pnlHeader, QStringLiteral("edtRef"));
    btnGenerateRef = new QToolButton(pnlHeader);
    btnGenerateRef->setObjectName(QStringLiteral("btnGenerateRef"));
    btnGenerateRef->setText(QStringLiteral("..."));
    auto* ref = new QHBoxLayout;
    ref->addWidget(edtRef, 1);
    ref->addWidget(btnGenerateRef);
    grpTransferType = new QGroupBox(QStringLiteral("Transfer Type"), pnlHeader);
    grpTransferType->setObjectName(QStringLiteral("grpTransferType"));
    auto* types = new QHBoxLayout(grpTransferType);
    const auto radio = [](QWidget* parent, const char* name, const QString& caption) {
        auto* r = new QRadioButton(caption, parent);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    rdbInternal = radio(grpTransferType, "rdbInternal", QStringLiteral("Internal"));
    rdbExternal = radio(grpTransferType, "rdbExternal", QStringLiteral("External"));
    rdbEvent = radio(grpTransferType, "rdbEvent", QStringLiteral("Event"));
    for (QRadioButton* r : {rdbInternal, rdbExternal, rdbEvent})
        types->addWidget(r);
    grpTransferState = new QGroupBox(QStringLiteral("Transfer State"), pnlHeader);
    grpTransferState->setObjectName(QStringLiteral("grpTransferState"));
    auto* states = new QHBoxLayout(grpTransferState);
    rdbST_Requested = radio(grpTransferState, "rdbST_Requested", QStringLiteral("Requested"));
    rdbST_Pending = radio(grpTransferState, "rdbST_Pending", QStringLiteral("Pending"));
    rdbST_PreEvent = radio(grpTransferState, "rdbST_PreEvent", QStringLiteral("Pre-Event"));
    rdbST_Complete = radio(grpTransferState, "rdbST_Complete", QStringLiteral("Complete"));
    rdbST_Cancelled = radio(grpTransferState, "rdbST_Cancelled", QStringLiteral("Cancelled"));
    for (QRadioButton* r : {rdbST_Requested, rdbST_Pending, rdbST_PreEvent, rdbST_Complete, rdbST_Cancelled})
        states->addWidget(r);
    cxEvent = MovementCombo(pnlHeader, QStringLiteral("cxEvent"));
    lblEvent = new QLabel(QStringLiteral("Event"), pnlHeader);
    edtEvent = MovementEdit(pnlHeader, QStringLiteral("edtEvent"), true);
    edtEvent->hide();
    cxTransferFrom = MovementCombo(pnlHeader, QStringLiteral("cxTransferFrom"));
    cmbTransferTo = new QListWidget(pnlHeader);
    cmbTransferTo->setObjectName(QStringLiteral("cmbTransferTo"));
    cmbTransferTo->setMaximumHeight(90);
    btnTransferToLT = new QPushButton(QStringLiteral("LT"), pnlHeader);
    btnTransferToLT->setObjectName(QStringLiteral("btnTransferToLT"));
    btnTransferToLT->setMaximumWidth(30);
    btnTransferToLT->setAutoDefault(false);
    cmbLocationType = MovementCombo(pnlHeader, QStringLiteral("cmbLocationType"));
    cmbLocationType->hide();
    auto* to = new QGridLayout;
    to->addWidget(cmbTransferTo, 0, 0);
    to->addWidget(btnTransferToLT, 0, 1, Qt::AlignTop);
    to->addWidget(cmbLocationType, 1, 0);
    cxClerkAuth = MovementCombo(pnlHeader, QStringLiteral("cxClerkAuth"));
    cxClerkAccept = MovementCombo(pnlHeader, QStringLiteral("cxClerkAccept"));
    dtpDateCreated = MovementDate(pnlHeader, QStringLiteral("dtpDateCreated"));
    dtpDateCreated->setEnabled(false);
    dtpDateActual = MovementDate(pnlHeader, QStringLiteral("dtpDateActual"));
    grid->addWidget(lblOrganization, 0, 0);
    grid->addWidget(cmbOrganization, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Transfer #"), pnlHeader), 1, 0);
    grid->addLayout(ref, 1, 1);
    grid->addWidget(grpTransferType, 2, 0, 1, 2);
    grid->addWidget(lblEvent, 3, 0);
    auto* event = new QHBoxLayout;
    event->addWidget(cxEvent, 1);
    event->addWidget(edtEvent, 1);
    grid->addLayout(event, 3, 1);
    grid->addWidget(grpTransferState, 4, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Transfer From"), pnlHeader), 0, 2);
    grid->addWidget(cxTransferFrom, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Transfer To"), pnlHeader), 1, 2, Qt::AlignTop);
    grid->addLayout(to, 1, 3, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Authorized By"), pnlHeader), 5, 0);
    grid->addWidget(cxClerkAuth, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("Accepted By"), pnlHeader), 5, 2);
    grid->addWidget(cxClerkAccept, 5, 3);
    grid->addWidget(new QLabel(QStringLiteral("Date Created"), pnlHeader), 6, 0);
    grid->addWidget(dtpDateCreated, 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("ActualDate"), pnlHeader), 6, 2);
    grid->addWidget(dtpDateActual, 6, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    right->addWidget(pnlHeader);
    pgcMain = new QTabWidget(pnlDialogMain);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    tabNotes = new QWidget;
    tabNotes->setObjectName(QStringLiteral("tabNotes"));
    auto* notes = new QVBoxLayout(tabNotes);
    mmoNotes = new QPlainTextEdit(tabNotes);
    mmoNotes->setObjectName(QStringLiteral("mmoNotes"));
    notes->addWidget(mmoNotes);
    pgcMain->addTab(tabNotes, QStringLiteral("Notes"));
    right->addWidget(pgcMain, 1);

    const auto added = ButtonsAfter(static_cast<QHBoxLayout*>(pnlDialogBottom->layout()), btnOk,
                                    {{"btnContinue", QStringLiteral("Continue")}, {"btnOkAndPrint", QStringLiteral("OK and Print")}});
    btnContinue = added[0];
    btnOkAndPrint = added[1];
    resize(1000, 680);
}

TddStockTransferMod::TddStockTransferMod(void* owner) : TddBASEMod(owner, false)
{
    filling_ = true;
    CreateForm(Frm);
    InitializeFormState(Frm, DialogKey(kModule, QStringLiteral("StockTransferMod")));
    QObject::disconnect(Frm->btnOk, nullptr, Frm, nullptr);
    QObject::connect(Frm->btnOk, &QPushButton::clicked, Frm, [this] { OnClickOK(false, false); });
    QObject::connect(Frm->btnOkAndPrint, &QPushButton::clicked, Frm, [this] { OnClickOK(true, false); });
    QObject::connect(Frm->btnContinue, &QPushButton::clicked, Frm, [this] { OnClickOK(false, true); });
    Working.ActivateSubjects(true, false);
    FillUnitCombo(Frm->cmbDisplayUnit, suTransfer);
    QObject::connect(Frm->btnGenerateRef, &QToolButton::clicked, Frm, [this] { OnGenerateRefClick(); });
    for (QRadioButton* r : {Frm->rdbInternal, Frm->rdbExternal, Frm->rdbEvent})
        QObject::connect(r, &QRadioButton::clicked, Frm, [this] { OnChangeTransferType(); });
    QObject::connect(Frm->cmbOrganization, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeOrganization(); });
    QObject::connect(Frm->cmbStockFamily, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeStockFamily(); });
    QObject::connect(Frm->cxTransferFrom, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeTransferFrom(); });
    QObject::connect(Frm->cxEvent, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeEvent(); });
    QObject::connect(Frm->cmbLocationType, &QComboBox::activated, Frm, [this] { OnChangeLocationType(); });
    QObject::connect(Frm->cmbTransferTo, &QListWidget::itemChanged, Frm, [this] { OnTransferToChanged(); });
    QObject::connect(Frm->btnTransferToLT, &QPushButton::clicked, Frm, [this] {
        Frm->cmbLocationType->show();
        Frm->cmbLocationType->setFocus();
        Frm->cmbLocationType->showPopup();
    });
    QObject::connect(Frm->chkAutoPopulate, &QCheckBox::clicked, Frm, [this] { OnClickAutoPopulate(); });
    QObject::connect(Frm->cmbDisplayUnit, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeDisplayUnits(); });
    select_ = std::make_unique<TddStockTransferStockSelect>(Frm);
    organisations_.Load();
    FillCombo(Frm->cmbOrganization, organisations_, WILDCARDSTRINGNULL(), 0);
    Frm->rdbInternal->setChecked(true);
    ActivateFormState();
    filling_ = false;
}

TddStockTransferMod::~TddStockTransferMod()
{
    // The replication choice is the clerk's, kept for the next transfer.
    if (SystemClerk.DB()->IsLoaded())
        SystemClerk.SetOptionByID(206, Frm->chkReplicationMode->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    FinalizeFormState();
    tabs_.clear();
    select_.reset();
    DestroyForm(Frm);
}

void TddStockTransferMod::ChangeSystemClerk()
{
    Frm->chkReplicationMode->setChecked(SystemClerk.GetOptionByIDAsBoolean(206));
    if (const int organisation = ClerkOrganizationID(SystemClerk); organisation != 0) {
        Working.Organization->ID = organisation;
        Working.Organization->Load();
    }
}

void TddStockTransferMod::BeforeDirect()
{
    TddBASEMod::BeforeDirect();
    Frm->chkAutoPopulate->setChecked(AutoPopulate);
    Frm->lblOrganization->setVisible(ShowOrganizations());
    Frm->cmbOrganization->setVisible(ShowOrganizations());
    for (QWidget* w : std::initializer_list<QWidget*>{Frm->rdbEvent, Frm->rdbST_PreEvent, Frm->cxEvent, Frm->lblEvent})
        w->setVisible(ShowEvents());
}

bool TddStockTransferMod::ReadOnlyTransfer() const
{
    return Working.TransferState == tsComplete || Working.TransferState == tsCancelled;
}

void TddStockTransferMod::InitializeReadOnly()
{
    readOnly_ = ReadOnlyTransfer();
    if (readOnly_) {
        Frm->pnlHeader->setEnabled(false);
        Frm->mmoNotes->setReadOnly(true);
        for (auto& [id, tab] : tabs_)
            tab->InitializeReadOnly(true);
    }
    for (QPushButton* b : {Frm->btnOk, Frm->btnOkAndPrint, Frm->btnContinue})
        b->setEnabled(!readOnly_);
    if (Working.TransferState == tsTransit)
        Frm->grpTransferType->setEnabled(false);
}

void TddStockTransferMod::DisableTransferType() { Frm->grpTransferType->setEnabled(false); }

TddStockTransferDynamicLocationQuantumTab* TddStockTransferMod::TabOf(int locationID) const
{
    const auto it = tabs_.find(locationID);
    return it == tabs_.end() ? nullptr : it->second.get();
}

// Pages for destinations that have one, shown while they are selected; a new page goes first.
void TddStockTransferMod::SyncTabs()
{
    TmgrStockTransferDynamicLocation& entries = *Working.Locations;
    for (int i = 0; i < entries.GetCount(); ++i) {
        TStockTransferDynamicLocation* e = entries.GetItem(i);
        const int id = e->Location->ID;
        TddStockTransferDynamicLocationQuantumTab* tab = TabOf(id);
        if (!tab && e->HasTab && e->IsNotRemoved()) {
            auto made = std::make_unique<TddStockTransferDynamicLocationQuantumTab>(this, e);
            made->InitializePC(Frm->pgcMain);
            Frm->pgcMain->tabBar()->moveTab(Frm->pgcMain->count() - 1, 0);
            Frm->pgcMain->setTabText(0, e->DisplayString());
            made->InitializeReadOnly(readOnly_);
            made->SetStockFamily(SelectedID(Frm->cmbStockFamily));
            tab = made.get();
            tabs_[id] = std::move(made);
        }
        if (!tab)
            continue;
        const int index = Frm->pgcMain->indexOf(tab->Frm->tabBASE);
        if (index >= 0)
            Frm->pgcMain->setTabVisible(index, e->IsNotRemoved());
        tab->ExecuteRefreshData();
    }
}

void TddStockTransferMod::OnGenerateRefClick()
{
    Working.GenerateUniqueTransferNumber();
    Frm->edtRef->setText(Working.Ref);
}

void TddStockTransferMod::RefreshTransferStateObjects()
{
    for (QRadioButton* r : {Frm->rdbST_Pending, Frm->rdbST_Complete, Frm->rdbST_Cancelled})
        r->setEnabled(true);
    switch (Working.TransferState) {
    case tsRequested: Frm->rdbST_Requested->setChecked(true); break;
    case tsTransit:
        Frm->rdbST_PreEvent->setChecked(true);
        for (QRadioButton* r : {Frm->rdbST_Pending, Frm->rdbST_Complete, Frm->rdbST_Cancelled})
            r->setEnabled(false);
        break;
    case tsComplete: Frm->rdbST_Complete->setChecked(true); break;
    case tsCancelled: Frm->rdbST_Cancelled->setChecked(true); break;
    default: Frm->rdbST_Pending->setChecked(true); break;
    }
}

void TddStockTransferMod::CopyObjectToGUI()
{
    filling_ = true;
    if (IsModeAdd() || OpenedForLocation) {
        Working.DestDate = Working.ActualDate = QDateTime::currentDateTime();
        OnGenerateRefClick();
        if (SystemClerk.GetOptionByIDAsBoolean(203))
            Working.TransferState = tsComplete;
    }
    Frm->edtRef->setText(Working.Ref);
    Frm->mmoNotes->setPlainText(Working.SourceComments);
    switch (Working.TransferType) {
    case ttPreEvent:
    case ttEvent: Frm->rdbEvent->setChecked(true); break;
    case ttExternal: Frm->rdbExternal->setChecked(true); break;
    default: Frm->rdbInternal->setChecked(true); break;
    }
    RefreshTransferStateObjects();
    Frm->dtpDateCreated->setDate(Working.DestDate.date());
    Frm->dtpDateActual->setDate(Working.ActualDate.date());
    if (Working.Organization->ID != 0 && !Working.Organization->DB()->IsLoaded())
        Working.Organization->Load();
    Select(Frm->cmbOrganization, Working.Organization->ID);
    const bool organised = !(IsModeAdd() && Working.Organization->ID == 0);
    if (organised) {
        if (Working.DestEvent->ID != 0) {
            Frm->edtEvent->setText(Working.DestEvent->DisplayString());
            Frm->edtEvent->show();
        }
        PopulateAvailableTransferTo();
        PopulateAvailableTransferFrom();
        PopulateAvailableClerks();
        Select(Frm->cxTransferFrom, Working.SourceLocation->ID);
        Select(Frm->cxClerkAccept, Working.DestClerk->ID);
        Select(Frm->cxClerkAuth, Working.SourceClerk->ID);
        if (!IsModeAdd())
            Frm->edtRef->setEnabled(false);
        Frm->cmbOrganization->setEnabled(false);
        if (Working.SourceLocation->ID != 0) {
            Working.SourceLocation->Load();
            if (Working.SourceLocation->DB()->IsLoaded())
                Frm->grpTransferType->setEnabled(false);
        }
        if (!OpenedForLocation)
            Frm->cxTransferFrom->setEnabled(Working.SourceLocation->ID == 0);
        Working.CalculateQOH();
        locationTypes_.Flt()->OrganizationID = Working.Organization->ID;
        locationTypes_.Reload();
        FillCombo(Frm->cmbLocationType, locationTypes_, WILDCARDSTRINGNONE(), 0);
        families_.Flt()->OrganizationID = Working.Organization->ID;
        families_.Reload();
        FillCombo(Frm->cmbStockFamily, families_, WILDCARDSTRINGNONE(), 0);
    }
    Frm->dtpDateCreated->setEnabled(false);
    SyncTabs();
    filling_ = false;
    OnChangeDisplayUnits();
}

void TddStockTransferMod::CopyGUIToObject()
{
    const int organisation = ComboID(Frm->cmbOrganization);
    if (organisation != Working.Organization->ID) {
        Working.Organization->Clear();
        Working.Organization->ID = organisation;
        if (organisation != 0)
            Working.Organization->Load();
    }
    Working.Ref = Frm->edtRef->text().trimmed();
    Working.SourceComments = Frm->mmoNotes->toPlainText();
    Working.DestDate = Frm->dtpDateCreated->date().startOfDay().addSecs(Working.DestDate.time().msecsSinceStartOfDay() / 1000);
    Working.ActualDate = Frm->dtpDateActual->date().startOfDay().addSecs(QTime::currentTime().msecsSinceStartOfDay() / 1000);
    Working.SourceClerk->ID = SelectedID(Frm->cxClerkAuth);
    Working.DestClerk->ID = SelectedID(Frm->cxClerkAccept);
    CopyGUIToObject_TransferType();
    if (Frm->rdbST_Pending->isChecked())
        Working.TransferState = tsPending;
    else if (Frm->rdbST_Requested->isChecked())
        Working.TransferState = tsRequested;
    else if (Frm->rdbST_PreEvent->isChecked())
        Working.TransferState = tsTransit;
    else if (Frm->rdbST_Complete->isChecked())
        Working.TransferState = tsComplete;
    else if (Frm->rdbST_Cancelled->isChecked())
        Working.TransferState = tsCancelled;
}

void TddStockTransferMod::CopyGUIToObject_TransferType()
{
    const bool was = filling_;
    filling_ = true;
    if (Frm->rdbInternal->isChecked()) {
        Working.TransferType = ttInternal;
        Frm->cmbTransferTo->setEnabled(true);
        Frm->cxEvent->setCurrentIndex(-1);
        Frm->cxEvent->setEnabled(false);
    } else if (Frm->rdbExternal->isChecked()) {
        Working.TransferType = ttExternal;
        if (!IsModeAdd())
            Frm->grpTransferType->setEnabled(false);
        Frm->cmbTransferTo->setEnabled(false);
        Frm->cxEvent->setCurrentIndex(-1);
        Frm->cxEvent->setEnabled(false);
    } else if (Frm->rdbEvent->isChecked()) {
        const bool started = Working.DestEvent->ID != 0 && !Working.DestEvent->IsStatePending();
        Working.TransferType = started ? ttEvent : ttPreEvent;
        Frm->cxEvent->setEnabled(true);
        if (Frm->cxEvent->count() == 0) {
            events_.Flt()->Clear();
            events_.Flt()->StatePending = bfFilterYes;
            events_.Flt()->StateProgress = bfFilterYes;
            events_.Flt()->StatesAnyOf = true;
            events_.Reload();
            FillCombo(Frm->cxEvent, events_, WILDCARDSTRINGNULL(), Working.DestEvent->ID);
        }
        Frm->cmbTransferTo->setEnabled(true);
    }
    const bool preEvent = Working.TransferType == ttPreEvent;
    for (QRadioButton* r : {Frm->rdbST_Pending, Frm->rdbST_Complete, Frm->rdbST_Cancelled})
        r->setEnabled(!preEvent);
    filling_ = was;
}

void TddStockTransferMod::PopulateAvailableTransferTo()
{
    transferTo_.Flt()->Clear();
    transferTo_.Clear();
    const bool external = Working.TransferType == ttExternal;
    if (external && Working.SourceLocation->ID != ExternalLocationID())
        transferTo_.Flt()->IDList = QString::number(ExternalLocationID());
    else
        transferTo_.Flt()->ExternalFilter = bfFilterNo;
    if (external)
        transferTo_.Flt()->ExternalFilter = bfUnfiltered;
    else
        transferTo_.Flt()->OrganizationID = Working.Organization->ID;
    transferTo_.Reload();
    transferTo_.SortByDescription();
    std::set<int> allowed;
    bool eventType = Working.TransferType == ttPreEvent || Working.TransferType == ttEvent;
    if (eventType) {
        allowed = IDsOf(QStringLiteral("TddStockTransferMod.EventLocations"),
                        BoSql{QStringLiteral("select LocationID as ID from tblEventLocation where EventID = ?")}.Bind(Working.DestEvent->ID));
        // Warehouses that take part in no open event are offered too.
        const std::set<int> busy = IDsOf(QStringLiteral("TddStockTransferMod.BusyLocations"),
                                         BoSql{QStringLiteral("select LocationID as ID from tblEventLocation where EventID in"
                                                              " (select ID from tblEvent where ProgressStateID = 1)")});
        for (int i = 0; i < transferTo_.GetCount(); ++i) {
            const TLocation* l = transferTo_.GetItem(i);
            if (l->Warehouse && !busy.count(l->ID))
                allowed.insert(l->ID);
        }
    }
    const bool was = filling_;
    filling_ = true;
    Frm->cmbTransferTo->clear();
    for (int i = 0; i < transferTo_.GetCount(); ++i) {
        const TLocation* l = transferTo_.GetItem(i);
        if (eventType && !allowed.count(l->ID))
            continue;
        auto* item = new QListWidgetItem(l->LongDescription.isEmpty() ? l->Description : l->LongDescription, Frm->cmbTransferTo);
        item->setData(Qt::UserRole, l->ID);
        item->setToolTip(l->Description);
        const TStockTransferDynamicLocation* entry = Working.Locations->ObjectByLocationID(l->ID);
        const bool destination = entry && entry->IsNotRemoved();
        const bool enabled = !external && (IsModeAdd() || !(destination && entry->TransferID != 0));
        item->setFlags(enabled ? (Qt::ItemIsEnabled | Qt::ItemIsUserCheckable) : Qt::ItemIsUserCheckable);
        item->setCheckState(destination || !enabled ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = was;
}

void TddStockTransferMod::PopulateAvailableTransferFrom()
{
    transferFrom_.Flt()->Clear();
    transferFrom_.Clear();
    if (Working.Organization->ID != 0) {
        transferFrom_.Flt()->OrganizationID = Working.Organization->ID;
        transferFrom_.Reload();
    }
    std::set<int> excluded, allowed;
    if (Working.TransferType == ttExternal)
        excluded = IDsOf(QStringLiteral("TddStockTransferMod.OpenEventLocations"),
                         BoSql{QStringLiteral("select LocationID as ID from tblEventLocation where EventID in"
                                              " (select ID from tblEvent where ProgressStateID = 1)")});
    if (Working.TransferType == ttEvent)
        allowed = IDsOf(QStringLiteral("TddStockTransferMod.EventLocations"),
                        BoSql{QStringLiteral("select LocationID as ID from tblEventLocation where EventID = ?")}.Bind(Working.DestEvent->ID));
    const bool was = filling_;
    filling_ = true;
    const int keep = SelectedID(Frm->cxTransferFrom) ? SelectedID(Frm->cxTransferFrom) : Working.SourceLocation->ID;
    Frm->cxTransferFrom->clear();
    Frm->cxTransferFrom->addItem(WILDCARDSTRINGNULL(), 0);
    for (int i = 0; i < transferFrom_.GetCount(); ++i) {
        const TLocation* l = transferFrom_.GetItem(i);
        if (excluded.count(l->ID) || (Working.TransferType == ttEvent && !allowed.count(l->ID) && !l->Warehouse))
            continue;
        Frm->cxTransferFrom->addItem(l->DisplayString(), l->ID);
    }
    Select(Frm->cxTransferFrom, keep);
    filling_ = was;
}

void TddStockTransferMod::PopulateAvailableClerks()
{
    clerks_.Flt()->Clear();
    clerks_.Clear();
    clerks_.Flt()->OrganizationOrNoneID = Working.Organization->ID;
    clerks_.Flt()->AccessAreas[caArea655370] = bfFilterYes;
    clerks_.Reload();
    const bool was = filling_;
    filling_ = true;
    FillCombo(Frm->cxClerkAuth, clerks_, WILDCARDSTRINGNULL(), Working.SourceClerk->ID);
    FillCombo(Frm->cxClerkAccept, clerks_, WILDCARDSTRINGNULL(), Working.DestClerk->ID);
    filling_ = was;
}

void TddStockTransferMod::CopyGUIToObject_DestLocations()
{
    const bool external = Working.TransferType == ttExternal;
    TmgrStockTransferDynamicLocation& entries = *Working.Locations;
    for (int i = 0; i < entries.GetCount(); ++i) {
        const int id = entries.GetItem(i)->Location->ID;
        if (external ? id != ExternalLocationID() : id == ExternalLocationID())
            Working.SetDestLocation(id, false);
    }
    const int copyMode = Frm->chkReplicationMode->isChecked() ? 2 : 1;
    if (AutoPopulate) {
        std::set<int> families;
        for (int i = 0; i < Frm->cmbTransferTo->count(); ++i) {
            const QListWidgetItem* item = Frm->cmbTransferTo->item(i);
            if (item->checkState() != Qt::Checked)
                continue;
            const int id = item->data(Qt::UserRole).toInt();
            if (const TStockTransferDynamicLocation* entry = entries.ObjectByLocationID(id)) {
                if (!entry->AutoPopulated)
                    families.insert(entry->Location->StockFamilyID);
            } else if (const TLocation* location = transferTo_.Find([id](const TLocation& l) { return l.ID == id; }))
                families.insert(location->StockFamilyID);
        }
        PreloadAutoPopulate(families);
    }
    const auto onAdd = [this](TStockTransferDynamicLocation& d) { OnAddStock(d); };
    const auto onReplicate = [this](TStockTransferDynamicLocationStock& l) { OnReplicateStock(l); };
    for (int i = 0; i < Frm->cmbTransferTo->count(); ++i) {
        QListWidgetItem* item = Frm->cmbTransferTo->item(i);
        const int id = item->data(Qt::UserRole).toInt();
        const bool checked = item->checkState() == Qt::Checked;
        TStockTransferDynamicLocation* entry = Working.SetDestLocation(id, checked, onAdd, onReplicate, false, copyMode);
        if (!entry || !checked)
            continue;
        if (AutoPopulate && !entry->AutoPopulated)
            AutoPopulateEntry(*entry, entry->Location->StockFamilyID);
        if (Working.SourceLocation->ID == 0 && entry->Location->TransferFromLocationID != 0) {
            Working.SourceLocation->ID = entry->Location->TransferFromLocationID;
            Working.SourceLocation->Load();
            const bool was = filling_;
            filling_ = true;
            Select(Frm->cxTransferFrom, Working.SourceLocation->ID);
            filling_ = was;
        }
    }
    SyncTabs();
}

void TddStockTransferMod::OnChangeOrganization()
{
    if (filling_)
        return;
    CopyGUIToObject();
    PopulateAvailableTransferTo();
    PopulateAvailableTransferFrom();
    PopulateAvailableClerks();
    Frm->cmbOrganization->setEnabled(false);
    filling_ = true;
    locationTypes_.Flt()->OrganizationID = Working.Organization->ID;
    locationTypes_.Reload();
    FillCombo(Frm->cmbLocationType, locationTypes_, WILDCARDSTRINGNONE(), 0);
    families_.Flt()->OrganizationID = Working.Organization->ID;
    families_.Reload();
    FillCombo(Frm->cmbStockFamily, families_, WILDCARDSTRINGNONE(), 0);
    filling_ = false;
}

void TddStockTransferMod::OnChangeTransferType()
{
    if (filling_)
        return;
    CopyGUIToObject_TransferType();
    PopulateAvailableTransferTo();
    PopulateAvailableTransferFrom();
    CopyGUIToObject_DestLocations();
    Working.CalculateQOH();
}

void TddStockTransferMod::OnChangeEvent()
{
    if (filling_)
        return;
    if (!IsModeAdd())
        Frm->grpTransferType->setEnabled(false);
    const int id = SelectedID(Frm->cxEvent);
    Working.DestEvent->Clear();
    Working.DestEvent->ID = id;
    if (id != 0)
        Working.DestEvent->Load();
    filling_ = true;
    if (id != 0 && !Working.DestEvent->IsStatePending()) {
        for (QRadioButton* r : {Frm->rdbST_Pending, Frm->rdbST_Complete, Frm->rdbST_Cancelled})
            r->setEnabled(true);
        Working.TransferType = ttEvent;
        if (!Frm->rdbST_Pending->isChecked() && !Frm->rdbST_Complete->isChecked())
            (SystemClerk.GetOptionByIDAsBoolean(203) ? Frm->rdbST_Complete : Frm->rdbST_Pending)->setChecked(true);
    } else {
        for (QRadioButton* r : {Frm->rdbST_Pending, Frm->rdbST_Complete, Frm->rdbST_Cancelled})
            r->setEnabled(false);
        Frm->rdbST_PreEvent->setChecked(true);
        Working.TransferType = ttPreEvent;
    }
    filling_ = false;
    PopulateAvailableTransferTo();
    PopulateAvailableTransferFrom();
}

void TddStockTransferMod::OnChangeTransferFrom()
{
    if (filling_)
        return;
    Working.SourceLocation->Clear();
    Working.SourceLocation->ID = SelectedID(Frm->cxTransferFrom);
    if (Working.SourceLocation->ID != 0)
        Working.SourceLocation->Load();
    if (Frm->rdbExternal->isChecked()) {
        TStockTransferDynamicLocation* entry = Working.SetDestLocation(ExternalLocationID(), true, {}, {}, true, 1);
        if (entry && AutoPopulate && !entry->AutoPopulated) {
            const int family = Working.SourceLocation->StockFamilyID != 0 ? Working.SourceLocation->StockFamilyID
                                                                         : entry->Location->StockFamilyID;
            PreloadAutoPopulate({family});
            AutoPopulateEntry(*entry, family);
        }
    }
    TmgrStockTransferDynamicLocation& entries = *Working.Locations;
    for (int i = 0; i < entries.GetCount(); ++i) {
        TmgrStockTransferDynamicLocationStock& lines = entries.GetItem(i)->GetLines();
        for (int j = 0; j < lines.GetCount(); ++j)
            lines.GetItem(j)->DestQOHAssigned = lines.GetItem(j)->SourceQOHAssigned = false;
    }
    Working.CalculateQOH();
    SyncTabs();
}

void TddStockTransferMod::OnTransferToChanged()
{
    if (filling_)
        return;
    const bool autoPopulate = AutoPopulate;
    AutoPopulate = false;
    if (!IsModeAdd())
        Frm->grpTransferType->setEnabled(false);
    CopyGUIToObject_DestLocations();
    Working.CalculateQOH();
    AutoPopulate = autoPopulate && Frm->chkAutoPopulate->isChecked();
    if (AutoPopulate) {
        CopyGUIToObject_DestLocations();
        Working.CalculateQOH();
    }
    SyncTabs();
}

void TddStockTransferMod::PreloadAutoPopulate(const std::set<int>& families)
{
    std::vector<int> wanted;
    for (const int family : families)
        if (!familyStock_.count(family))
            wanted.push_back(family);
    if (wanted.empty())
        return;
    std::map<int, std::vector<std::unique_ptr<TStock>>> read;
    const auto load = [&](TLongRunSteps& steps) {
        for (const int family : wanted) {
            read[family] = TStockTransferDynamicLocation::AutoPopulateStock(family);
            steps.Step();
        }
    };
    if (RunBehindProgress(QStringLiteral("auto populating"), int(wanted.size()), false, load) != TLongRunResult::Done) {
        VemraMessages().ShowModal(QStringLiteral("The stock family's items could not be read; nothing was added."));
        return;
    }
    for (auto& [family, stock] : read)
        familyStock_[family] = std::move(stock);
}

void TddStockTransferMod::AutoPopulateEntry(TStockTransferDynamicLocation& entry, int family)
{
    // A family that could not be read leaves the entry to be populated at the next change.
    const auto it = familyStock_.find(family);
    if (it != familyStock_.end())
        entry.AutoPopulateWith(it->second, unit_);
}

void TddStockTransferMod::OnChangeLocationType()
{
    const int type = ComboID(Frm->cmbLocationType);
    Frm->cmbLocationType->hide();
    if (type == 0)
        return;
    TLocationType locationType;
    locationType.ID = type;
    locationType.Load();
    TmgrLocation members;
    locationType.GetLocations(&members);
    filling_ = true;
    for (int i = 0; i < Frm->cmbTransferTo->count(); ++i) {
        QListWidgetItem* item = Frm->cmbTransferTo->item(i);
        if ((item->flags() & Qt::ItemIsEnabled) &&
            members.Find([&](const TLocation& l) { return l.ID == item->data(Qt::UserRole).toInt(); }))
            item->setCheckState(Qt::Checked);
    }
    filling_ = false;
    CopyGUIToObject_DestLocations();
    Working.CalculateQOH();
    SyncTabs();
}

void TddStockTransferMod::OnChangeStockFamily()
{
    if (filling_)
        return;
    for (auto& [id, tab] : tabs_) {
        tab->SetStockFamily(ComboID(Frm->cmbStockFamily));
        tab->ExecuteReloadData();
    }
}

void TddStockTransferMod::OnChangeDisplayUnits()
{
    if (filling_)
        return;
    unit_ = UnitOfCombo(Frm->cmbDisplayUnit);
    Working.SetDisplayUnits(unit_);
    for (auto& [id, tab] : tabs_)
        tab->ExecuteReloadData();
}

void TddStockTransferMod::OnClickAutoPopulate()
{
    AutoPopulate = Frm->chkAutoPopulate->isChecked();
    CopyGUIToObject_DestLocations();
    Working.CalculateQOH();
    SyncTabs();
}

void TddStockTransferMod::OnAddStock(TStockTransferDynamicLocation&)
{
    select_->OrganizationID = Working.Organization->ID;
    if (!select_->Direct())
        return;
    while (TStock* s = select_->NextSelectedItem())
        Working.AddTransferItem(*s, 0, 0, false, unit_);
    Working.CalculateQOH();
    SyncTabs();
}

void TddStockTransferMod::OnReplicateStock(TStockTransferDynamicLocationStock& line)
{
    if (line.Quantity.Stock->ID == 0)
        return;
    TmgrStockTransferDynamicLocation& entries = *Working.Locations;
    const bool replicate = Frm->chkReplicationMode->isChecked();
    for (int i = 0; i < entries.GetCount(); ++i) {
        TStockTransferDynamicLocation* e = entries.GetItem(i);
        TStockTransferDynamicLocationStock* own = e->GetLines().ObjectByStockID(line.Quantity.Stock->ID);
        if (own == &line)
            continue;
        if (replicate)
            e->AddTransferItem(line.Quantity.Stock.get(), line.Quantity.Amount, line.BaseUnitQuantity, true, line.DisplayUnit);
        else if (!own || own->IsRemoved())
            e->AddTransferItem(line.Quantity.Stock.get(), 0, 0, true, line.DisplayUnit);
    }
    Working.CalculateQOH();
    SyncTabs();
}

void TddStockTransferMod::ValidateGUI()
{
    if (Working.Organization->ID == 0)
        ErrorList << QStringLiteral("You must select an Organization.");
    if (IsModeAdd() && StockTransferRefExists(Working.Ref))
        ErrorList << QStringLiteral("Reference Number is already in use.");
    if (Working.SourceClerk->ID == 0)
        ErrorList << QStringLiteral("You must select a clerk to authorize this transfer.");
    if ((Frm->rdbST_Complete->isChecked() || Frm->rdbST_PreEvent->isChecked()) && Working.DestClerk->ID == 0)
        ErrorList << QStringLiteral("You must select a clerk to Accept this transfer.");
    if (Working.SourceLocation->ID == 0)
        ErrorList << QStringLiteral("You must select a Transfer From location to transfer from.");
    const TStockTransferDynamicLocation* live =
        Working.Locations->Find([](const TStockTransferDynamicLocation& e) { return e.IsNotRemoved(); });
    if (!live)
        ErrorList << QStringLiteral("You must select destination location(s) to transfer to.");
    else if (!Working.HasTransferItems())
        ErrorList << QStringLiteral("Must enter at least one item to transfer.");
    if (Frm->dtpDateActual->date() > QDate::currentDate())
        ErrorList << QStringLiteral("Actual Date cannot be set greater than today.");
    // The date the user entered decides, not the one the dialog was filled with.
    if (Working.Organization->ID != 0 && Working.Organization->DB()->IsLoaded() &&
        !Working.Organization->IsPeriodAvailable(Working.ActualDate))
        ErrorList << QStringLiteral("Transfers cannot be created for a closed period.");
}

// The transfers are stored here, all of them or none: a failure is shown and the dialog stays
// open with everything entered.
void TddStockTransferMod::OnClickOK(bool print, bool continueAfter)
{
    PrintAfterSave = print;
    ContinueAfterSave = continueAfter;
    if (readOnly_)
        return;
    // The destinations follow the list as it is now.
    CopyGUIToObject_DestLocations();
    CopyGUIToObject();
    GUICopied = true;
    if (!ValidatedGUI())
        return;
    Working.SetChanged();
    Exported.Clear();
    Working.ExportTransfers(Exported);
    if (!SaveTransfers(Exported)) {
        Exported.Clear();
        VemraMessages().ShowModal(QStringLiteral("Transfer ") + Working.Ref + QStringLiteral(" could not be saved; nothing was stored."),
                                  vmkError);
        return;
    }
    FormOK = true;
    Frm->done(QDialog::Accepted);
}

void PrintTransfers(TmgrStockTransfer& transfers, TClerk& clerk, bool printAll)
{
    const int option205 = clerk.GetOptionByIDAsInteger(205);
    for (int i = 0; i < transfers.GetCount(); ++i) {
        TStockTransfer* t = transfers.GetItem(i);
        bool print = printAll;
        if (!print && option205 == 2)
            print = t->TransferState == tsTransit || t->TransferState == tsComplete;
        if (!print && option205 == 3)
            print = t->TransferState == tsPending;
        if (!print)
            continue;
        const bool printed = BoScalar(QStringLiteral("PrintTransfers"),
                                      BoSql{QStringLiteral("select Printed from tblStockTransfer where ID = ?")}.Bind(t->ID),
                                      QStringLiteral("Printed"))
                                 .toString() == QLatin1String("Y");
        if (printed) {
            TLocation from, to;
            from.ID = t->SourceLocation->ID;
            from.Load();
            to.ID = t->DestLocation->ID;
            to.Load();
            if (!VemraMessages().ShowConfirmYesNo(QStringLiteral("The transfer from '") + from.DisplayString() + QStringLiteral("' to '") +
                                                  to.DisplayString() +
                                                  QStringLiteral("' has already been printed.  Do you wish to reprint it?")))
                continue;
        }
        TReportGeneratorManager* reports = ReportGeneratorManager();
        if (!reports) {
            LogActivity(QStringLiteral("No handler for printing transfer ") + t->Ref);
            return;
        }
        const int result = reports->Print_Transfer(0, t->ID, t->Organization->ID, clerk.GetOptionByIDAsBoolean(202) ? 1 : 0,
                                                   clerk.GetOptionByIDAsBoolean(200) ? 1 : 0, clerk.GetOptionByIDAsBoolean(201) ? 1 : 0);
        if (result != 0)
            return; // an error stops the remaining ones
        QStockTransfer stored;
        stored.ID = t->ID;
        stored.SetTransferPrinted();
    }
}

namespace {

void LoadByRef(TmgrStockTransfer& stored, const QString& ref)
{
    stored.Flt()->Clear();
    stored.Flt()->Ref = ref;
    stored.Load();
    for (int i = 0; i < stored.GetCount(); ++i)
        stored.GetItem(i)->ActivateSubjects(true, false);
}

} // namespace

bool ExecuteModifyStockTransfer(const QString& ref, void* owner, const TClerk* clerk, int mode, TStockTransfer* transfer,
                                TLocation* location, TEvent* event, int stockID)
{
    bool saved = false;
    bool again = false;
    TClerk user;
    if (clerk)
        user.Assign(clerk);
    {
        TddStockTransferMod director(owner);
        director.InitializeModify(&director.Working);
        director.InitializeSystemClerk(clerk);
        director.AutoPopulate = user.GetOptionByIDAsBoolean(204);
        TStockTransferDynamic& w = director.Working;
        TmgrStockTransfer stored;
        switch (mode) {
        case 0:
            director.SetModeAdd();
            if (user.DB()->IsLoaded() && user.ID != 1) {
                w.SourceClerk->ID = user.ID;
                w.DestClerk->ID = user.ID;
            }
            break;
        case 1:
            director.SetModeModify();
            LoadByRef(stored, ref);
            w.ImportTransfers(stored, true, false, false);
            break;
        case 2:
        case 3:
            director.SetModeAdd();
            LoadByRef(stored, ref);
            w.ImportTransfers(stored, true, true, mode == 3);
            break;
        case 4:
            // The reversal is new transfers: it takes a reference of its own.
            director.SetModeAdd();
            if (transfer) {
                transfer->Load();
                transfer->ActivateSubjects(true, false);
                w.ImportTransfer(*transfer, true, true, true);
            }
            director.DisableTransferType();
            break;
        case 5:
        case 6:
            director.SetModeModify();
            director.OpenedForLocation = true;
            if (location) {
                location->Load();
                w.TransferType = ttEvent;
                if (event) {
                    w.DestEvent->Assign(event);
                    w.DestEvent->ID = event->ID;
                }
                TDepartment department;
                department.ID = location->DepartmentID;
                department.Load();
                w.Organization->ID = department.OrganizationID;
                w.Organization->Load();
                const int dest = mode == 5 ? location->ID : location->TransferFromLocationID;
                const int source = mode == 5 ? location->TransferFromLocationID : location->ID;
                w.SourceLocation->ID = source;
                w.SourceLocation->Load();
                w.SetDestLocation(dest, true, [&director](TStockTransferDynamicLocation& d) { director.OnAddStock(d); },
                                  [&director](TStockTransferDynamicLocationStock& l) { director.OnReplicateStock(l); });
                if (stockID != 0)
                    w.AddTransferItem(stockID, 0, 0, true);
            }
            break;
        default: director.SetModeModify(); break;
        }
        // Imported destinations get their pages and callbacks.
        for (int i = 0; i < w.Locations->GetCount(); ++i) {
            TStockTransferDynamicLocation* e = w.Locations->GetItem(i);
            if (!e->HasTab) {
                e->HasTab = e->TabShown = e->IsNotRemoved();
                e->OnAddStock = [&director](TStockTransferDynamicLocation& d) { director.OnAddStock(d); };
                e->OnReplicateStock = [&director](TStockTransferDynamicLocationStock& l) { director.OnReplicateStock(l); };
            }
        }
        if (mode >= 2 && mode <= 6 && !director.IsModeAdd())
            director.DisableTransferType();
        director.ReadOnlyRequested = mode == 1;
        if (director.DirectBoolean()) {
            saved = true;
            PrintTransfers(director.Exported, user, director.PrintAfterSave);
            again = director.ContinueAfterSave;
        }
    }
    if (again)
        ExecuteModifyStockTransfer(QString(), owner, clerk, 0);
    return saved;
}

} // namespace bv
