#include "dialogs/stock/stock_barcode_tab.h"

#include "dialogs/stock/stock_common.h"

#include "framework/message_manager.h"
#include "objects/stock/stock.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace bv {

TfrmStockBarcodeMod::TfrmStockBarcodeMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmStockBarcodeMod"));
    setWindowTitle(QStringLiteral("Add/Modify Barcode"));
    auto* form = new QFormLayout(pnlDialogMain);
    lblDescription = new QLabel(QStringLiteral("Barcode"), pnlDialogMain);
    edtDescription = new QLineEdit(pnlDialogMain);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    form->addRow(lblDescription, edtDescription);
    resize(320, 110);
}

TddStockBarcodeMod::TddStockBarcodeMod(void* owner) : TddObjectMod(owner, QString()) { UseFormState = false; }

void TddStockBarcodeMod::CopyObjectToGUI() { Frm->edtDescription->setText(Working.Code); }

// Kept as typed: surrounding blanks stay part of the barcode.
void TddStockBarcodeMod::CopyGUIToObject() { Working.Code = Frm->edtDescription->text(); }

void TddStockBarcodeMod::ValidateGUI()
{
    const QString text = Frm->edtDescription->text().trimmed();
    if (text.isEmpty())
        ErrorList << QStringLiteral("Must enter a Description.");
    else if (text.size() > 64)
        ErrorList << QStringLiteral("Description must not be longer than 64 characters.");
    // The item keeps its barcodes joined by ";": one holding it would come back as two.
    else if (text.contains(QLatin1Char(';')))
        ErrorList << QStringLiteral("Barcode must not contain ';'.");
}

TfrmStockBarcodeRvwTab::TfrmStockBarcodeRvwTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmStockBarcodeRvwTab"));
    pgcPageControl->setTabText(0, QStringLiteral("Barcodes"));
    chkDontPrintBarcode = new QCheckBox(QStringLiteral("Don't Print Barcode"), pnlTabMainFooter);
    chkDontPrintBarcode->setObjectName(QStringLiteral("chkDontPrintBarcode"));
    static_cast<QHBoxLayout*>(pnlTabMainFooter->layout())->addWidget(chkDontPrintBarcode);
}

TddStockBarcodeRvwTab::TddStockBarcodeRvwTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    stockui::OpenStockPage(*this, Frm, true);
    stockui::ShowStockPage(*this, QStringLiteral("StockBarcodeRvw"));
}

TddStockBarcodeRvwTab::~TddStockBarcodeRvwTab()
{
    Finalize();
    delete Frm;
}

void TddStockBarcodeRvwTab::SetupReportView()
{
    GridDirector->SetOptionGrouping(false);
    GridDirector->SetOptionFooter(false);
    GridDirector->AddField(QStringLiteral("BarcodeDescription"), QStringLiteral("Barcode"), 100);
    SetupReportViewDefaults();
}

void TddStockBarcodeRvwTab::InitializeStock(TStock* stock)
{
    stock_ = stock;
    Barcodes.Stock = stock;
}

void TddStockBarcodeRvwTab::InitializeBarcodes(const TmgrStockBarcode* list)
{
    Barcodes.Clear();
    if (list)
        Barcodes.Assign(list);
    Barcodes.Stock = stock_;
    ExecuteRefreshData();
}

void TddStockBarcodeRvwTab::ExecuteRefreshData()
{
    stockui::NotRemovedRows(Barcodes, rows_);
    if (GridDirector)
        GridDirector->RefreshGrid();
}

void TddStockBarcodeRvwTab::ExecuteReloadData() { ExecuteRefreshData(); }

QVariant TddStockBarcodeRvwTab::PopulateGridRow(int row, int)
{
    return row >= 0 && row < GetRecordCount() ? QVariant(rows_[std::size_t(row)]->DisplayString()) : QVariant();
}

TBASEObject* TddStockBarcodeRvwTab::ObjectByIndex(int row, int& id, QString& description)
{
    id = 0;
    description.clear();
    if (row < 0 || row >= GetRecordCount())
        return nullptr;
    TStockBarcode* b = rows_[std::size_t(row)];
    id = row + 1; // barcodes have no key of their own
    description = b->DisplayString();
    return b;
}

TStockBarcode* TddStockBarcodeRvwTab::SelectedData() const
{
    const int row = GridDirector ? GridDirector->SelectedIndex() : -1;
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[std::size_t(row)] : nullptr;
}

void TddStockBarcodeRvwTab::ExecuteAddItem()
{
    if (Barcodes.CountActual() >= MaxBarcodes) {
        VemraMessages().ShowModal(QStringLiteral("Only 20 barcodes are allowed to be created for a single stock item."));
        return;
    }
    {
        TddStockBarcodeMod dialog(this);
        dialog.InitializeAdd(&Barcodes);
        dialog.Direct();
    }
    for (int i = 0; i < Barcodes.GetCount(); ++i)
        Barcodes.GetItem(i)->Stock = stock_;
    ExecuteRefreshData();
}

void TddStockBarcodeRvwTab::ExecuteModifyItem()
{
    TStockBarcode* barcode = SelectedData();
    if (!barcode)
        return;
    {
        TddStockBarcodeMod dialog(this);
        dialog.InitializeModify(barcode);
        dialog.Direct();
    }
    ExecuteRefreshData();
}

void TddStockBarcodeRvwTab::ExecuteDeleteItem() { ExecuteDeleteMulti(true); }

} // namespace bv
