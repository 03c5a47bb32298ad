#include "dialogs/catalogue/supplier_stock.h"

#include "core/activity_log.h"
#include "dialogs/catalogue/catalogue_forms.h"
#include "objects/stock/stock_supplier.h"

#include <QAction>
#include <QFormLayout>
#include <QMenu>
#include <set>

namespace bv {

using namespace catalogue;

TfrmSupplierStockItemSelDevExTab::TfrmSupplierStockItemSelDevExTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmSupplierStockItemSelDevExTab"));
    pgcPageControl->setTabText(0, QStringLiteral("&Stock"));
    for (QAction* a : {pAdd, pModify, pDelete, pReload, pReset})
        a->setVisible(false);
    const auto item = [this](const char* name, const QString& caption) { return Named(jvPopup->addAction(caption), name); };
    pSelectAll = item("pSelectAll", QStringLiteral("Select All"));
    pUnselectAll = item("pUnselectAll", QStringLiteral("Unselect All"));
    jvPopup->addSeparator();
    pSelectHighlighted = item("pSelectHighlighted", QStringLiteral("Select Highlighted"));
    pUnselectHighlighted = item("pUnselectHighlighted", QStringLiteral("Unselect Highlighted"));
}

TddSupplierStockItemSelDevExTab::TddSupplierStockItemSelDevExTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    CreateForm(form_);
    InitializeForm(form_, false);
    ExecuteFilterVisible(false);
    QObject::connect(form_->pSelectAll, &QAction::triggered, form_, [this] { SelectAll(true); });
    QObject::connect(form_->pUnselectAll, &QAction::triggered, form_, [this] { SelectAll(false); });
    QObject::connect(form_->pSelectHighlighted, &QAction::triggered, form_, [this] { SelectHighlighted(true); });
    QObject::connect(form_->pUnselectHighlighted, &QAction::triggered, form_, [this] { SelectHighlighted(false); });
    SetupReportView();
    InitializeFormState(DialogKey(QStringLiteral("Corvanth"), QStringLiteral("EventTypeMod")));
    ActivateFormState();
}

TddSupplierStockItemSelDevExTab::~TddSupplierStockItemSelDevExTab()
{
    Finalize();
    delete form_;
}

void TddSupplierStockItemSelDevExTab::SetupReportView()
{
    GridDirector->ClearFields();
    GridDirector->SetOptionFooter(false);
    GridDirector->AddFieldBoolean(QStringLiteral("fldSelected"), QStringLiteral("Selected"), 70);
    GridDirector->AddField(QStringLiteral("fldStock"), QStringLiteral("Stock"), 100);
    GridDirector->AddField(QStringLiteral("fldStockCode"), QStringLiteral("Code"), 100);
    GridDirector->AddField(QStringLiteral("fldStockCategory"), QStringLiteral("Category"), 100);
    GridDirector->AddField(QStringLiteral("fldStockGroup"), QStringLiteral("Group"), 100);
}

void TddSupplierStockItemSelDevExTab::InitializeSupplier(const TSupplier* supplier)
{
    supplier_.Clear();
    if (supplier)
        supplier_.Assign(supplier);
    current_.Flt()->Clear();
    current_.Flt()->AnySupplierID = supplier_.ID;
    current_.Flt()->OrganizationID = supplier_.OrganizationID;
    current_.Reload();
    GridDirector->SetFieldEditable(QStringLiteral("fldSelected"), true, true);
    names_.Reload();
    ExecuteRefreshData();
}

void TddSupplierStockItemSelDevExTab::ExecuteRefreshData()
{
    candidates_.Flt()->Clear();
    candidates_.Flt()->TypeSupplied = bfFilterYes;
    candidates_.Flt()->OrganizationID = supplier_.OrganizationID;
    candidates_.Reload();
    std::set<int> current;
    for (int i = 0; i < current_.GetCount(); ++i)
        current.insert(current_.GetItem(i)->ID);
    rows_.clear();
    for (int i = 0; i < candidates_.GetCount(); ++i) {
        TStock* stock = candidates_.GetItem(i);
        const bool has = current.count(stock->ID) > 0;
        rows_.push_back({stock, has, has});
    }
    if (GridDirector)
        GridDirector->RefreshGrid();
}

QVariant TddSupplierStockItemSelDevExTab::PopulateGridRow(int row, int column)
{
    if (row < 0 || row >= GetRecordCount())
        return {};
    const TSupplierStockItemSelObj& r = rows_[std::size_t(row)];
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("fldSelected"))
        return r.Selected;
    if (name == QLatin1String("fldStock"))
        return r.Stock->DisplayString();
    if (name == QLatin1String("fldStockCode"))
        return r.Stock->Code;
    if (name == QLatin1String("fldStockCategory"))
        return names_.Category(r.Stock->CategoryID);
    if (name == QLatin1String("fldStockGroup"))
        return names_.Group(r.Stock->CategoryID);
    return {};
}

void TddSupplierStockItemSelDevExTab::UpdateGridData(int row, int column, const QVariant& value)
{
    if (row >= 0 && row < GetRecordCount() && GridDirector->FieldNameByIndex(column) == QLatin1String("fldSelected"))
        rows_[std::size_t(row)].Selected = value.toBool();
}

TBASEObject* TddSupplierStockItemSelDevExTab::ObjectByIndex(int row, int& id, QString& description)
{
    TStock* stock = row >= 0 && row < GetRecordCount() ? rows_[std::size_t(row)].Stock : nullptr;
    id = stock ? stock->ID : 0;
    description = stock ? stock->DisplayString() : QString();
    return stock;
}

void TddSupplierStockItemSelDevExTab::SelectAll(bool selected)
{
    for (TSupplierStockItemSelObj& r : rows_)
        r.Selected = selected;
    GridDirector->RefreshGrid();
}

void TddSupplierStockItemSelDevExTab::SelectHighlighted(bool selected)
{
    for (int row : GridDirector->SelectedRows())
        if (row >= 0 && row < GetRecordCount())
            rows_[std::size_t(row)].Selected = selected;
    GridDirector->RefreshGrid();
}

bool TddSupplierStockItemSelDevExTab::FinalizeSupplier(QString* failed)
{
    std::vector<TSupplierStockItemSelObj*> changed;
    for (TSupplierStockItemSelObj& r : rows_)
        if (r.Selected != r.Current)
            changed.push_back(&r);
    if (changed.empty())
        return true;
    QString current;
    const bool stored = InOneTransaction([&] {
        for (TSupplierStockItemSelObj* r : changed) {
            TStock* stock = r->Stock;
            current = stock->DisplayString();
            stock->ActivateSubjects(true, false);
            TmgrStockSupplier& links = *stock->StockSuppliers;
            TStockSupplier* link = links.ObjectBySupplier(supplier_.ID);
            if (r->Selected) {
                if (link && link->IsRemoved())
                    link->SetUnRemoved();
                else if (!link) {
                    link = links.Add();
                    link->SupplierID = supplier_.ID;
                }
                link->SetChanged();
            } else if (link)
                link->SetRemoved();
            links.SetChanged();
            stock->SetChanged();
            if (!stock->Save())
                return false;
        }
        return true;
    });
    if (!stored) {
        // What was read before stays the truth: the items are read again.
        LogActivity(QStringLiteral("Supplier stock items not saved: \"") + current + QStringLiteral("\" could not be stored"));
        if (failed)
            *failed = current;
        current_.Reload();
        return false;
    }
    for (TSupplierStockItemSelObj* r : changed)
        r->Current = r->Selected;
    return true;
}

// ---- The dialog

TfrmSupplierStockMod::TfrmSupplierStockMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmSupplierStockMod"));
    setWindowTitle(QStringLiteral("Add/Modify Supplier Stocks"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    auto* top = new QFormLayout;
    edtDescription = Edit(pnlDialogMain, "edtDescription");
    edtDescription->setReadOnly(true);
    top->addRow(QStringLiteral("Supplier"), edtDescription);
    main->addLayout(top);
    pgcDetails = Named(new QTabWidget(pnlDialogMain), "pgcDetails");
    main->addWidget(pgcDetails, 1);
    resize(640, 480);
}

TddSupplierStockMod::TddSupplierStockMod(void* owner, bool stayOnTop) : TddBASEMod(owner, stayOnTop)
{
    UseFormState = false;
    CreateForm(Frm);
    InitializeFormState(Frm, {});
    SetModeModify();
    tab_ = std::make_unique<TddSupplierStockItemSelDevExTab>(this);
    tab_->InitializePC(Frm->pgcDetails);
    tab_->InitializeCaption(QStringLiteral("&Stock"));
}

TddSupplierStockMod::~TddSupplierStockMod()
{
    tab_.reset();
    DestroyForm(Frm);
}

void TddSupplierStockMod::InitializeData(const TSupplier* supplier)
{
    supplier_.Clear();
    if (supplier)
        supplier_.Assign(supplier);
    tab_->InitializeSupplier(&supplier_);
}

bool TddSupplierStockMod::FinalizeData() { return tab_->FinalizeSupplier(); }

void TddSupplierStockMod::CopyObjectToGUI() { Frm->edtDescription->setText(supplier_.DisplayString()); }

void TddSupplierStockMod::ValidateGUI()
{
    QString failed;
    if (!tab_->FinalizeSupplier(&failed))
        ErrorList << QStringLiteral("Stock item \"") + failed + QStringLiteral("\" could not be saved; nothing was stored.");
}

} // namespace bv
