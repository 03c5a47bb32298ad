#include "ui/selection_dialogs.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>


#include "framework/language.h"
#include "objects/stock/stock.h"
#include "objects/stock/stock_list.h"
#include "objects/support/venue_lookup_queries.h"


namespace bv {

namespace {
QHBoxLayout* Footer(QDialog* form, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("OK"), form);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), form);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(ok, &QPushButton::clicked, form, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, form, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
} // namespace

// ---------------------------------------------------------------------------------------
// Stock selection

TfrmStockSelectListQuantum::TfrmStockSelectListQuantum(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStockSelectListQuantum"));
    setWindowTitle(QStringLiteral("Select Stock"));
    auto* layout = new QVBoxLayout(this);
    cxReview = new TcxGrid(this);
    layout->addWidget(cxReview, 1);
    layout->addLayout(Footer(this, btnOK, btnCancel));
    jvPopup = new QMenu(this);
    pSelectAll = jvPopup->addAction(QStringLiteral("Select All"));
    pSelectVisible = jvPopup->addAction(QStringLiteral("Select Visible"));
    pSelectNone = jvPopup->addAction(QStringLiteral("Select None"));
    cxReview->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxReview->View(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { jvPopup->popup(cxReview->View()->viewport()->mapToGlobal(at)); });
    resize(520, 360);
}

TddStockSelectListQuantum::TddStockSelectListQuantum()
    : Form(new TfrmStockSelectListQuantum), Offered(std::make_unique<TmgrStock>())
{
    QObject::connect(Form->pSelectAll, &QAction::triggered, Form, [this] { OnSelectAll(); });
    QObject::connect(Form->pSelectVisible, &QAction::triggered, Form, [this] { OnSelectAllVisible(); });
    QObject::connect(Form->pSelectNone, &QAction::triggered, Form, [this] { OnSelectNone(); });
    GridDirector = std::make_unique<TDevExQuantumGridDirector>(Form->cxReview, true);
    GridDirector->AssignDataSource([this](int r, int c) { return PopulateGridRow(r, c); }, [this] { return GetRecordCount(); });
    GridDirector->SetDoubleClick([this] { Form->accept(); });
    GridDirector->AssignDataUpdate([this](int r, int c, const QVariant& v) { UpdateGridData(r, c, v); });
    GridDirector->SetOptionFooter(false);
    GridDirector->AddFieldBoolean(QStringLiteral("StockSelect"), QStringLiteral("Selected"), 80);
    GridDirector->AddField(QStringLiteral("StockRetail"), QStringLiteral("Retail"), 100);
    GridDirector->AddField(QStringLiteral("StockDescription"), QStringLiteral("Description"), 100);
    GridDirector->AddFieldInteger(QStringLiteral("StockPLU"), QStringLiteral("PLU"), 80);
    GridDirector->AddField(QStringLiteral("StockCode"), QStringLiteral("Code"), 80);
    GridDirector->SetFieldEditable(QStringLiteral("StockSelect"), true, true);
}

TddStockSelectListQuantum::~TddStockSelectListQuantum()
{
    GridDirector.reset();
    delete Form;
}

void TddStockSelectListQuantum::InitializeAvailStock(const TmgrStock* stock)
{
    Offered->Clear();
    if (stock)
        Offered->Assign(stock);
    Chosen.clear();
}

void TddStockSelectListQuantum::SetRetailVisible(bool visible)
{
    GridDirector->SetFieldVisible(QStringLiteral("StockRetail"), visible);
}

int TddStockSelectListQuantum::GetRecordCount() const
{
    return Offered->GetCount();
}

QVariant TddStockSelectListQuantum::PopulateGridRow(int row, int column) const
{
    if (row < 0 || row >= GetRecordCount())
        return {};
    const TStock* s = Offered->GetItem(row);
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("StockSelect"))
        return std::find(Chosen.begin(), Chosen.end(), s) != Chosen.end();
    if (name == QLatin1String("StockRetail"))
        return s->RetailID != 0 ? QVariant(s->RetailID) : QVariant();
    if (name == QLatin1String("StockCode"))
        return s->Code;
    if (name == QLatin1String("StockDescription"))
        return s->Description;
    if (name == QLatin1String("StockPLU"))
        return s->PLU;
    return {};
}

void TddStockSelectListQuantum::UpdateGridData(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= GetRecordCount() || GridDirector->FieldNameByIndex(column) != QLatin1String("StockSelect"))
        return;
    TStock* s = Offered->GetItem(row);
    const auto at = std::find(Chosen.begin(), Chosen.end(), s);
    if (value.toBool() && at == Chosen.end())
        Chosen.push_back(s);
    else if (!value.toBool() && at != Chosen.end())
        Chosen.erase(at);
}

bool TddStockSelectListQuantum::Direct()
{
    GridDirector->RefreshGrid();
    return Form->exec() == QDialog::Accepted;
}

TStock* TddStockSelectListQuantum::GetNextSelectedStock()
{
    if (Cursor < 0 || Cursor >= static_cast<int>(Chosen.size()))
        return nullptr;
    return Chosen[static_cast<std::size_t>(Cursor++)];
}

void TddStockSelectListQuantum::OnSelectAll()
{
    for (int i = 0; i < GetRecordCount(); ++i)
        if (std::find(Chosen.begin(), Chosen.end(), Offered->GetItem(i)) == Chosen.end())
            Chosen.push_back(Offered->GetItem(i));
    GridDirector->RefreshGrid();
}

void TddStockSelectListQuantum::OnSelectAllVisible()
{
    for (int row : GridDirector->VisibleRows())
        if (std::find(Chosen.begin(), Chosen.end(), Offered->GetItem(row)) == Chosen.end())
            Chosen.push_back(Offered->GetItem(row));
    GridDirector->RefreshGrid();
}

void TddStockSelectListQuantum::OnSelectNone()
{
    Chosen.clear();
    GridDirector->RefreshGrid();
}

// ---------------------------------------------------------------------------------------
// Location selection

TfrmStockTransferStockSelect::TfrmStockTransferStockSelect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStockTransferStockSelect"));
    setWindowTitle(QStringLiteral("Select"));
    auto* layout = new QVBoxLayout(this);
    cxReview = new TcxGrid(this);
    layout->addWidget(cxReview, 1);
    layout->addLayout(Footer(this, btnOK, btnCancel));
    resize(480, 360);
}

TddAutoGrid::TddAutoGrid(QWidget* owner, TComboType type) : Form(new TfrmStockTransferStockSelect(owner)), Type(type)
{
    if (type == TComboType::ctLocation) {
        List = std::make_unique<QmgrLocation>();
        List->InitializeSet({qfDescription, qf_LOC_ExtendedObjects});
    }
    GridDirector = std::make_unique<TDevExQuantumGridDirector>(Form->cxReview, true);
    GridDirector->SetDoubleClick([this] { Form->btnOK->click(); });
    GridDirector->AssignDataSource([this](int r, int c) { return PopulateGridRow(r, c); }, [this] { return GetRecordCount(); });
    GridDirector->SetOptionFooter(false);
    GridDirector->SetOptionFilterRow(true);
    SetupReportView();
}

TddAutoGrid::~TddAutoGrid()
{
    GridDirector.reset();
    delete Form;
}

void TddAutoGrid::InitializeOrganization(int organisationID)
{
    if (List)
        static_cast<QLocationFilter*>(List->Filter())->OrganizationID = organisationID;
}

bool TddAutoGrid::DirectBoolean()
{
    if (Type == TComboType::ctLocation)
        Form->setWindowTitle(GetLanguageStringDLL(QStringLiteral("Please select a location(s)")));
    ExecuteReloadData();
    return Form->exec() == QDialog::Accepted;
}

QBASEObject* TddAutoGrid::NextSelectedItem()
{
    const std::vector<int> rows = GridDirector->SelectedRows();
    if (!List || Cursor < 0 || Cursor >= static_cast<int>(rows.size()))
        return nullptr;
    const int row = rows[static_cast<std::size_t>(Cursor++)];
    return row >= 0 && row < List->GetCount() ? List->GetItem(row) : nullptr;
}

void TddAutoGrid::ExecuteReloadData()
{
    if (List)
        List->Load();
    ExecuteRefreshData();
}

void TddAutoGrid::ExecuteRefreshData()
{
    GridDirector->RefreshGrid();
}

void TddAutoGrid::SetupReportView()
{
    GridDirector->ClearFields();
    if (Type != TComboType::ctLocation)
        return;
    GridDirector->AddField(QStringLiteral("Column_Code"), QStringLiteral("Code"), 80);
    GridDirector->AddField(QStringLiteral("Column_Display"), QStringLiteral("Description"), 120);
    GridDirector->AddField(QStringLiteral("Column_Department"), QStringLiteral("Department"), 120);
    GridDirector->AddField(QStringLiteral("Column_Organization"), QStringLiteral("Organization"), 120);
}

int TddAutoGrid::GetRecordCount() const
{
    return List ? List->GetCount() : 0;
}

QVariant TddAutoGrid::PopulateGridRow(int row, int column) const
{
    if (!List || row < 0 || row >= List->GetCount())
        return {};
    return static_cast<QLocation*>(List->GetItem(row))->GetColumnValue(GridDirector->FieldNameByIndex(column));
}

// ---------------------------------------------------------------------------------------
// Error list

TfrmErrorListBox::TfrmErrorListBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmErrorListBox"));
    setWindowTitle(QStringLiteral("Error"));
    auto* layout = new QVBoxLayout(this);
    mmoError = new QPlainTextEdit(this);
    mmoError->setObjectName(QStringLiteral("mmoError"));
    mmoError->setReadOnly(true);
    mmoError->setFrameShape(QFrame::NoFrame);
    mmoError->setMaximumHeight(90);
    mmoError->viewport()->setAutoFillBackground(false);
    lstItems = new QListWidget(this);
    lstItems->setObjectName(QStringLiteral("lstItems"));
    layout->addWidget(mmoError);
    layout->addWidget(lstItems, 1);
    layout->addLayout(Footer(this, btnOK, btnCancel));
    resize(420, 320);
}

TddErrorListBox::TddErrorListBox()
{
    CreateForm(ErrorForm);
    InitializeForm(ErrorForm);
}

TddErrorListBox::~TddErrorListBox()
{
    delete ErrorForm;
}

void TddErrorListBox::AddString(const QString& line)
{
    ErrorForm->lstItems->addItem(line);
}

int TddErrorListBox::Count() const
{
    return ErrorForm->lstItems->count();
}

void TddErrorListBox::SetErrorMessage(const QString& text)
{
    ErrorForm->mmoError->appendPlainText(text);
}

} // namespace bv
