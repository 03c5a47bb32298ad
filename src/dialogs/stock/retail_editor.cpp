#include "dialogs/stock/retail_editor.h"

#include "dialogs/organisation/organisation_dialog.h"
#include "dialogs/stock/stock_common.h"
#include "framework/bo_object_db.h"
#include "framework/bo_object_gui.h"
#include "framework/bo_sql.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "framework/procedure_registry.h"
#include "objects/sales/money_lookups.h"
#include "objects/sales/price_level.h"
#include "objects/stock/stock_calc.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_supplier.h"
#include "objects/stock/supplier.h"
#include "ui/grid_director.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bv {

using stockui::kDisabledPrice;
using stockui::Number;
using stockui::PriceFromMarkerText;
using stockui::PriceText;
using stockui::SelectID;

namespace {

constexpr int kLastPriceLevel = 50;

QLineEdit* Edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

TcxComboBox* Combo(QWidget* parent, const char* name, bool addButton)
{
    auto* c = new TcxComboBox(parent);
    c->setObjectName(QLatin1String(name));
    if (addButton)
        c->AddButton(QStringLiteral("+"));
    return c;
}

// Cut to 16 and trimmed, as a terminal shows it.
QString Fit16(const QString& text) { return text.left(16).trimmed(); }

TEnumStockUnitType SellingTypeOfIndex(int index) { return index == 1 ? suTransfer : index == 2 ? suStock : suBase; }
int IndexOfSellingType(TEnumStockUnitType type) { return type == suTransfer ? 1 : type == suStock ? 2 : 0; }

} // namespace

// ---------------------------------------------------------------------------------------
// The form

TfrmRetailMod::TfrmRetailMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmRetailMod"));
    setWindowTitle(QStringLiteral("Add/Modify Retail"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    JvWizard1 = new QTabWidget(pnlDialogMain);
    JvWizard1->setObjectName(QStringLiteral("JvWizard1"));
    main->addWidget(JvWizard1, 1);

    pgDefinition = new QWidget;
    pgDefinition->setObjectName(QStringLiteral("pgDefinition"));
    auto* definition = new QGridLayout(pgDefinition);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    definition->addWidget(new QLabel(QStringLiteral("Please define"), pgDefinition), 0, 0, 1, 2);
    definition->addLayout(left, 1, 0);
    definition->addLayout(right, 1, 1);
    edtDescription = Edit(pgDefinition, "edtDescription");
    edtTillDescription = Edit(pgDefinition, "edtTillDescription");
    edtCode = Edit(pgDefinition, "edtCode");
    cmbOrganization = Combo(pgDefinition, "cmbOrganization", true);
    lblOrganization = new QLabel(QStringLiteral("Organization"), pgDefinition);
    cmbCategory = Combo(pgDefinition, "cmbCategory", false);
    cmbSellingUnit = new QComboBox(pgDefinition);
    cmbSellingUnit->setObjectName(QStringLiteral("cmbSellingUnit"));
    cmbSellingUnit->addItems({QStringLiteral("BASE"), QStringLiteral("TRANSFER"), QStringLiteral("RECEIVING")});
    cmbDataInput = new QComboBox(pgDefinition);
    cmbDataInput->setObjectName(QStringLiteral("cmbDataInput"));
    cmbSaleableGLCode = Combo(pgDefinition, "cmbSaleableGLCode", false);
    chkColourFirst = new QCheckBox(QStringLiteral("Color first"), pgDefinition);
    chkColourFirst->setObjectName(QStringLiteral("chkColourFirst"));
    left->addRow(QStringLiteral("Description"), edtDescription);
    left->addRow(QStringLiteral("Terminal Description"), edtTillDescription);
    left->addRow(QStringLiteral("Code Prefix"), edtCode);
    left->addRow(lblOrganization, cmbOrganization);
    left->addRow(QStringLiteral("Category"), cmbCategory);
    left->addRow(QStringLiteral("Selling Unit"), cmbSellingUnit);
    left->addRow(QStringLiteral("Input from terminal"), cmbDataInput);
    left->addRow(QStringLiteral("GL Code"), cmbSaleableGLCode);
    left->addRow(chkColourFirst);
    cmbBaseUnit = Combo(pgDefinition, "cmbBaseUnit", true);
    cmbTransferUnit = Combo(pgDefinition, "cmbTransferUnit", true);
    edtTransferUnitQuantity = Edit(pgDefinition, "edtTransferUnitQuantity");
    cmbStockUnit = Combo(pgDefinition, "cmbStockUnit", true);
    edtStockUnitQuantity = Edit(pgDefinition, "edtStockUnitQuantity");
    chkStockUnitQuantity = new QCheckBox(QStringLiteral("Enter receiving in base units"), pgDefinition);
    chkStockUnitQuantity->setObjectName(QStringLiteral("chkStockUnitQuantity"));
    cmbSuppliedGLCode = Combo(pgDefinition, "cmbSuppliedGLCode", false);
    cmbSupplier = Combo(pgDefinition, "cmbSupplier", false);
    edtMinOrderQty = Edit(pgDefinition, "edtMinOrderQty");
    right->addRow(QStringLiteral("Base"), cmbBaseUnit);
    right->addRow(QStringLiteral("Transfer"), cmbTransferUnit);
    right->addRow(QStringLiteral("Quantity"), edtTransferUnitQuantity);
    right->addRow(QStringLiteral("Receiving"), cmbStockUnit);
    right->addRow(QStringLiteral("Quantity"), edtStockUnitQuantity);
    right->addRow(chkStockUnitQuantity);
    right->addRow(QStringLiteral("Supplied GL Code"), cmbSuppliedGLCode);
    right->addRow(QStringLiteral("Supplier"), cmbSupplier);
    right->addRow(QStringLiteral("Min Order Qty"), edtMinOrderQty);
    right->addRow(QStringLiteral("Supplier Tax"),
                  stockui::SupplierTaxRadios(pgDefinition, QStringLiteral("rdb"), rdbInclusive, rdbExclusive, rdbExempt));
    JvWizard1->addTab(pgDefinition, QStringLiteral("Definition"));

    pgStyles = new QWidget;
    pgStyles->setObjectName(QStringLiteral("pgStyles"));
    auto* styles = new QHBoxLayout(pgStyles);
    cklStyles = new QListWidget(pgStyles);
    cklStyles->setObjectName(QStringLiteral("cklStyles"));
    styles->addWidget(cklStyles, 1);
    grpPrices = new QGroupBox(QStringLiteral("Details for ..."), pgStyles);
    grpPrices->setObjectName(QStringLiteral("grpPrices"));
    auto* prices = new QVBoxLayout(grpPrices);
    auto* cost = new QHBoxLayout;
    lblCost = new QLabel(QStringLiteral("Cost"), grpPrices);
    edtCost = Edit(grpPrices, "edtCost");
    cost->addWidget(lblCost);
    cost->addWidget(edtCost, 1);
    prices->addLayout(cost);
    chkApplyToStock = new QCheckBox(QStringLiteral("Apply changes to previously created stock"), grpPrices);
    chkApplyToStock->setObjectName(QStringLiteral("chkApplyToStock"));
    chkApplyAllSizes = new QCheckBox(QStringLiteral("Apply changes to all selected styles"), grpPrices);
    chkApplyAllSizes->setObjectName(QStringLiteral("chkApplyAllSizes"));
    prices->addWidget(chkApplyToStock);
    prices->addWidget(chkApplyAllSizes);
    cxReviewPrices = new TcxGrid(grpPrices);
    cxReviewPrices->setObjectName(QStringLiteral("cxReviewPrices"));
    prices->addWidget(cxReviewPrices, 1);
    styles->addWidget(grpPrices, 2);
    JvWizard1->addTab(pgStyles, QStringLiteral("Styles"));

    pgColours = new QWidget;
    pgColours->setObjectName(QStringLiteral("pgColours"));
    auto* colours = new QVBoxLayout(pgColours);
    cklColours = new QListWidget(pgColours);
    cklColours->setObjectName(QStringLiteral("cklColours"));
    colours->addWidget(cklColours);
    JvWizard1->addTab(pgColours, QStringLiteral("Colors"));

    pgStock = new QWidget;
    pgStock->setObjectName(QStringLiteral("pgStock"));
    auto* stock = new QVBoxLayout(pgStock);
    chkCodeBarcode = new QCheckBox(QStringLiteral("Copy into barcode"), pgStock);
    chkCodeBarcode->setObjectName(QStringLiteral("chkCodeBarcode"));
    stock->addWidget(chkCodeBarcode);
    cxReview = new TcxGrid(pgStock);
    cxReview->setObjectName(QStringLiteral("cxReview"));
    stock->addWidget(cxReview, 1);
    JvWizard1->addTab(pgStock, QStringLiteral("Stock"));

    auto* bottom = static_cast<QHBoxLayout*>(pnlDialogBottom->layout());
    btnBack = new QPushButton(QStringLiteral("< &Back"), pnlDialogBottom);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnNext = new QPushButton(QStringLiteral("&Next >"), pnlDialogBottom);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnFinish = new QPushButton(QStringLiteral("&Finish"), pnlDialogBottom);
    btnFinish->setObjectName(QStringLiteral("btnFinish"));
    for (QPushButton* b : {btnBack, btnNext, btnFinish}) {
        b->setAutoDefault(false);
        bottom->insertWidget(bottom->indexOf(btnOk), b);
    }
    btnOk->hide(); // Finish confirms
    btnHelp->hide();
    resize(860, 560);
}

// ---------------------------------------------------------------------------------------
// The director

TddRetailMod::TddRetailMod(void* owner) : TddObjectMod(owner, DialogKey(QStringLiteral("Welcarn"), QStringLiteral("RetailMod")))
{
    QObject::connect(Frm->btnFinish, &QPushButton::clicked, Frm, [this] { OnSelectButtonOK(); });
    QObject::connect(Frm->btnNext, &QPushButton::clicked, Frm, [this] {
        Frm->JvWizard1->setCurrentIndex(std::min(Frm->JvWizard1->currentIndex() + 1, Frm->JvWizard1->count() - 1));
    });
    QObject::connect(Frm->btnBack, &QPushButton::clicked, Frm,
                     [this] { Frm->JvWizard1->setCurrentIndex(std::max(Frm->JvWizard1->currentIndex() - 1, 0)); });
    QObject::connect(Frm->JvWizard1, &QTabWidget::currentChanged, Frm, [this](int page) {
        const int left = previousPage_;
        previousPage_ = page;
        if (left == 0)
            CopyDefinition();
        else if (left == 1)
            CopyStyles();
        else if (left == 2)
            CopyColours();
        if (page == 3)
            GenerateStock();
    });
    Frm->cmbOrganization->OnButtonClick = [this](int) {
        const int before = Organisations.GetCount();
        if (!RunObjectDialog(QStringLiteral("ExecuteAddOrganization"), nullptr, &Organisations, nullptr, Frm))
            return;
        Organisations.Save();
        if (Organisations.GetCount() <= before)
            return;
        const int id = Organisations.GetItem(Organisations.GetCount() - 1)->ID;
        Working.Organization->ID = id;
        Working.Organization->Load();
        Loading = true;
        Organisations.SortByDisplayString();
        Organisations.GUI()->LoadComboBoxWildcard(Frm->cmbOrganization, WILDCARDSTRINGNULL());
        Loading = false;
        Frm->cmbOrganization->setCurrentIndex(Frm->cmbOrganization->findData(id));
    };
    QObject::connect(Frm->cmbOrganization, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeOrganization(); });
    for (TcxComboBox* c : {Frm->cmbBaseUnit, Frm->cmbTransferUnit, Frm->cmbStockUnit})
        c->OnButtonClick = [this, c](int) {
            const int before = Units.GetCount();
            if (!RunObjectDialog(QStringLiteral("ExecuteAddUniit"), nullptr, &Units, nullptr, Frm))
                return;
            Units.Save();
            if (Units.GetCount() <= before)
                return;
            const int id = Units.GetItem(Units.GetCount() - 1)->ID;
            Units.SortByDisplayString();
            for (TcxComboBox* other : {Frm->cmbBaseUnit, Frm->cmbTransferUnit, Frm->cmbStockUnit}) {
                const int chosen = ComboID(other);
                Units.GUI()->LoadComboBoxWildcard(other, WILDCARDSTRINGNONE());
                other->setCurrentIndex(std::max(0, other->findData(other == c ? id : chosen)));
            }
        };
    QObject::connect(Frm->chkStockUnitQuantity, &QCheckBox::clicked, Frm, [this] {
        Loading = true;
        Frm->edtStockUnitQuantity->setText(Number(Frm->chkStockUnitQuantity->isChecked() ? Working.StockUnitBaseQty
                                                                                          : Working.GetStockUnitTransferQty()));
        Loading = false;
    });
    QObject::connect(Frm->cklStyles, &QListWidget::currentRowChanged, Frm, [this](int row) { SelectStyle(row); });
    QObject::connect(Frm->cklStyles, &QListWidget::itemChanged, Frm, [this](QListWidgetItem* item) {
        if (!Loading)
            SelectStyle(Frm->cklStyles->row(item));
    });
    QObject::connect(Frm->edtCost, &QLineEdit::textEdited, Frm, [this] { OnCostChange(); });
    QObject::connect(Frm->chkApplyToStock, &QCheckBox::clicked, Frm, [this] { OnApplyFlag(); });

    CategoryCombo = std::make_unique<TAutoCombo>(Frm->cmbCategory, TComboType::ctCategory, WILDCARDSTRINGNULL());
    SupplierCombo = std::make_unique<TAutoCombo>(Frm->cmbSupplier, TComboType::ctSupplier, WILDCARDSTRINGNULL());
    SuppliedGLCombo = std::make_unique<TAutoCombo>(Frm->cmbSuppliedGLCode, TComboType::ctGLCode, QString());
    SaleableGLCombo = std::make_unique<TAutoCombo>(Frm->cmbSaleableGLCode, TComboType::ctGLCode, QString());
    for (TAutoCombo* c : {CategoryCombo.get(), SupplierCombo.get(), SuppliedGLCombo.get(), SaleableGLCombo.get()})
        c->AddEllipsis();
    Organisations.Load();
    Organisations.SortByDisplayString();
    Organisations.GUI()->LoadComboBoxWildcard(Frm->cmbOrganization, WILDCARDSTRINGNULL());
    Units.Load();
    Units.SortByDisplayString();
    for (TcxComboBox* c : {Frm->cmbBaseUnit, Frm->cmbTransferUnit, Frm->cmbStockUnit})
        Units.GUI()->LoadComboBoxWildcard(c, WILDCARDSTRINGNONE());
    Frm->cmbDataInput->addItems(TStockUnitType::AsStrings(!AppMgr || AppMgr->ShowSuppliers()));
    StylePriceGrid = std::make_unique<TDevExQuantumGridDirector>(Frm->cxReviewPrices, true);
    stockui::AddPriceLevelColumns(*StylePriceGrid, QStringLiteral("stylePriceLevel"), 120, QStringLiteral("stylePrice"), 120);
    StylePriceGrid->SetFieldEditable(QStringLiteral("stylePrice"), true, false);
    StylePriceGrid->AssignDataSource([this](int r, int c) { return StylePriceValue(r, c); },
                                     [this] { return static_cast<int>(PriceLevelIDs.size()); });
    StylePriceGrid->AssignDataUpdate([this](int r, int c, const QVariant& v) { StylePriceUpdate(r, c, v); });
    StockGrid = std::make_unique<TDevExQuantumGridDirector>(Frm->cxReview, true);
    StockGrid->AssignDataSource([this](int r, int c) { return StockValue(r, c); }, [this] { return static_cast<int>(Generated.size()); });
    StockGrid->AssignDataUpdate([this](int r, int c, const QVariant& v) { StockUpdate(r, c, v); });
    SetupStockGrid();
    Frm->grpPrices->setEnabled(false);
    if (!ShowOrganizations()) {
        Frm->lblOrganization->hide();
        Frm->cmbOrganization->hide();
    }
}

TddRetailMod::~TddRetailMod()
{
    StockGrid.reset();
    StylePriceGrid.reset();
    CategoryCombo.reset();
    SupplierCombo.reset();
    SuppliedGLCombo.reset();
    SaleableGLCombo.reset();
}

void TddRetailMod::InitializeClerk(const TClerk* clerk)
{
    if (!clerk)
        return;
    InitializeSystemClerk(clerk);
    ChangeSystemClerk();
}

void TddRetailMod::ChangeSystemClerk()
{
    const int organisation = ClerkOrganizationID(SystemClerk);
    if (organisation != 0) {
        Frm->cmbOrganization->setCurrentIndex(Frm->cmbOrganization->findData(organisation));
        Working.Organization->ID = organisation;
        Working.Organization->Load();
        Frm->lblOrganization->setEnabled(false);
        Frm->cmbOrganization->setEnabled(false);
        SetupOrganisation();
    }
    for (TAutoCombo* c : {CategoryCombo.get(), SupplierCombo.get(), SuppliedGLCombo.get(), SaleableGLCombo.get()})
        c->InitializeSystemClerk(&SystemClerk);
}

void TddRetailMod::SetupStockGrid()
{
    StockGrid->ClearFields();
    StockGrid->SetOptionGrouping(false);
    StockGrid->SetOptionFooter(false);
    StockGrid->AddField(QStringLiteral("stockDescription"), QStringLiteral("Description"), 100);
    StockGrid->AddField(QStringLiteral("stockTillDescription"), QStringLiteral("Terminal Description"), 100, QString(), 16);
    StockGrid->AddField(QStringLiteral("stockCode"), QStringLiteral("Code"), 80);
    StockGrid->AddFieldInteger(QStringLiteral("stockPLU"), QStringLiteral("PLU"), 50);
    StockGrid->AddField(QStringLiteral("stockBarcode"), QStringLiteral("Barcode"), 80);
    StockGrid->AddFieldCurrency(QStringLiteral("stockCost"), QStringLiteral("Cost"), 80, QString(), 2);
    for (std::size_t n = 0; n < PriceLevelIDs.size(); ++n)
        StockGrid->AddFieldCombo(QStringLiteral("stockPrice%1").arg(n + 1), PriceLevelNames[n], 65, QString(),
                                 {QStringLiteral("Disabled"), QStringLiteral("Open")}, false);
    for (int c = 0; c < 6 + static_cast<int>(PriceLevelIDs.size()); ++c)
        StockGrid->SetFieldEditable(StockGrid->FieldNameByIndex(c), true, false);
    StockGrid->RefreshGrid();
}

void TddRetailMod::CopyObjectToGUI()
{
    Loading = true;
    Working.ActivateSubjects(true, false);
    if (IsModeAdd()) {
        int logical = 1;
        while (logical < 99999999
               && BoScalar(QStringLiteral("TddRetailMod.CopyObjectToGUI"),
                           BoSql{QStringLiteral("select count(*) as N from tblRetail where LogicalID = ? and COALESCE(IsDeleted, 'N') = 'N'")}.Bind(logical),
                           QStringLiteral("N"))
                          .toInt()
                      > 0)
            ++logical;
        Working.LogicalID = logical;
    }
    Frm->edtDescription->setText(Working.Description);
    Frm->edtTillDescription->setText(Fit16(Working.TillDescription));
    Frm->edtCode->setText(Working.Code);
    Frm->cmbOrganization->setCurrentIndex(std::max(0, Frm->cmbOrganization->findData(Working.Organization->ID)));
    Frm->cmbSellingUnit->setCurrentIndex(IndexOfSellingType(Working.SellingUnitType));
    Frm->cmbDataInput->setCurrentIndex(TStockUnitType(Working.DataInputUnitType).AsIndex(!AppMgr || AppMgr->ShowSuppliers()));
    Frm->chkColourFirst->setChecked(Working.ColourFirst);
    Frm->cmbBaseUnit->setCurrentIndex(std::max(0, Frm->cmbBaseUnit->findData(Working.BaseUnit->ID)));
    Frm->cmbTransferUnit->setCurrentIndex(std::max(0, Frm->cmbTransferUnit->findData(Working.TransferUnit->ID)));
    Frm->cmbStockUnit->setCurrentIndex(std::max(0, Frm->cmbStockUnit->findData(Working.StockUnit->ID)));
    Frm->edtTransferUnitQuantity->setText(Number(Working.GetTransferUnitBaseQty()));
    Frm->edtStockUnitQuantity->setText(Number(Frm->chkStockUnitQuantity->isChecked() ? Working.GetStockUnitBaseQty()
                                                                                      : Working.GetStockUnitTransferQty()));
    Loading = false;
    SetupOrganisation();
    Loading = true;
    SelectID(*CategoryCombo, Frm->cmbCategory, Working.Category->ID);
    SelectID(*SupplierCombo, Frm->cmbSupplier, Working.SupplierID);
    SelectID(*SuppliedGLCombo, Frm->cmbSuppliedGLCode, Working.SuppliedGLCode->ID);
    SelectID(*SaleableGLCombo, Frm->cmbSaleableGLCode, Working.SaleableGLCode->ID);
    Frm->edtMinOrderQty->setText(Number(Working.OrderUnitQty));
    Frm->rdbInclusive->setChecked(Working.TaxType == QLatin1String("I"));
    Frm->rdbExclusive->setChecked(Working.TaxType != QLatin1String("I"));
    if (Working.TaxExempt)
        Frm->rdbExempt->setChecked(true);
    Loading = false;
}

void TddRetailMod::OnChangeOrganization()
{
    if (Loading)
        return;
    SetupOrganisation();
}

void TddRetailMod::SetupOrganisation()
{
    const int id = ComboID(Frm->cmbOrganization);
    TOrganization organisation;
    organisation.ID = id;
    if (id != 0)
        organisation.Load();
    if (id == 0 || !organisation.DB()->IsLoaded())
        return;
    for (TAutoCombo* c : {CategoryCombo.get(), SupplierCombo.get(), SuppliedGLCombo.get(), SaleableGLCombo.get()})
        c->InitializeOrganization(&organisation);
    const bool was = Loading;
    Loading = true;
    const auto fill = [](auto& list, QListWidget* box, int organisationID, auto has) {
        list.Clear();
        list.Flt()->Clear();
        list.Flt()->OrganizationID = organisationID;
        list.Reload();
        list.SortByLogicalIDAsc();
        box->clear();
        for (int i = 0; i < list.GetCount(); ++i) {
            auto* item = new QListWidgetItem(list.GetItem(i)->DisplayString(), box);
            item->setData(Qt::UserRole, list.GetItem(i)->ID);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(has(list.GetItem(i)->ID) ? Qt::Checked : Qt::Unchecked);
        }
    };
    fill(Styles, Frm->cklStyles, id, [this](int styleID) {
        TRetailStyle* s = Working.GetStyles().ObjectByStyleID(styleID);
        return s && s->IsNotRemoved();
    });
    fill(Colours, Frm->cklColours, id, [this](int colourID) {
        TRetailColour* c = Working.GetColours().ObjectByColourID(colourID);
        return c && c->IsNotRemoved();
    });
    Loading = was;
}

void TddRetailMod::CopyDefinition()
{
    SelectedStyle = nullptr;
    Working.Organization->ID = ComboID(Frm->cmbOrganization);
    if (Working.Organization->ID != 0)
        Working.Organization->Load();
    PriceLevelIDs.clear();
    PriceLevelNames.clear();
    if (Working.Organization->DB()->IsLoaded()) {
        TOrganization& organisation = *Working.Organization;
        organisation.ActivateSubjects(true, false);
        CompletePriceLevels(organisation);
        for (int i = 0; i < organisation.PriceLevels->GetCount(); ++i)
            if (TOrganizationPriceLevel* p = organisation.PriceLevels->GetItem(i); p->Enabled && p->IsNotRemoved()) {
                PriceLevelIDs.push_back(p->PriceLevelID);
                PriceLevelNames.push_back(p->DisplayString());
            }
    }
    Working.Category->ID = ComboID(Frm->cmbCategory);
    if (Working.Category->ID != 0)
        Working.Category->Load();
    Working.Description = Frm->edtDescription->text();
    Working.TillDescription = Frm->edtTillDescription->text();
    Working.Code = Frm->edtCode->text();
    Working.SellingUnitType = SellingTypeOfIndex(Frm->cmbSellingUnit->currentIndex());
    TStockUnitType input;
    input.SetFromIndex(Frm->cmbDataInput->currentIndex(), !AppMgr || AppMgr->ShowSuppliers());
    Working.DataInputUnitType = input.Value;
    Working.SaleableGLCode->ID = ComboID(Frm->cmbSaleableGLCode);
    Working.SuppliedGLCode->ID = ComboID(Frm->cmbSuppliedGLCode);
    Working.SupplierID = ComboID(Frm->cmbSupplier);
    Working.OrderUnitQty = Frm->edtMinOrderQty->text().toDouble();
    Working.TaxExempt = false;
    if (Frm->rdbExempt->isChecked()) {
        Working.TaxType = QStringLiteral("I");
        Working.TaxExempt = true;
    } else
        Working.TaxType = Frm->rdbInclusive->isChecked() ? QStringLiteral("I") : QStringLiteral("E");
    Working.ColourFirst = Frm->chkColourFirst->isChecked();
    const auto unit = [this](QComboBox* c, TUniit& to) {
        if (TBASEObject* u = Units.ObjectByID(ComboID(c)))
            to.Assign(u);
        else
            to.ID = 0;
    };
    unit(Frm->cmbBaseUnit, *Working.BaseUnit);
    unit(Frm->cmbTransferUnit, *Working.TransferUnit);
    unit(Frm->cmbStockUnit, *Working.StockUnit);
    Working.TransferUnitBaseQty = Frm->edtTransferUnitQuantity->text().toDouble();
    const double receiving = Frm->edtStockUnitQuantity->text().toDouble();
    if (Frm->chkStockUnitQuantity->isChecked())
        Working.StockUnitBaseQty = receiving;
    else
        Working.SetStockUnitTransferQty(receiving);
    SetupStockGrid();
    StylePriceGrid->RefreshGrid();
}

// A ticked entry restores or adds its row; an unticked one marks its row removed.
void TddRetailMod::CopyStyles()
{
    TmgrRetailStyle& rows = Working.GetStyles();
    for (int i = 0; i < Frm->cklStyles->count(); ++i) {
        const int id = Frm->cklStyles->item(i)->data(Qt::UserRole).toInt();
        TRetailStyle* row = rows.ObjectByStyleID(id);
        if (Frm->cklStyles->item(i)->checkState() == Qt::Checked) {
            if (!row) {
                row = rows.Add();
                row->Owner = &Working;
                row->Style->Assign(Styles.ObjectByID(id));
                row->ActivateSubjects(true, false);
            } else if (row->IsRemoved())
                row->SetUnRemoved();
        } else if (row && !row->IsRemoved()) {
            if (row->Prices)
                row->Prices->SetAllRemoved();
            row->SetRemoved();
        }
    }
    rows.SetChanged();
}

void TddRetailMod::CopyColours()
{
    TmgrRetailColour& rows = Working.GetColours();
    for (int i = 0; i < Frm->cklColours->count(); ++i) {
        const int id = Frm->cklColours->item(i)->data(Qt::UserRole).toInt();
        TRetailColour* row = rows.ObjectByColourID(id);
        if (Frm->cklColours->item(i)->checkState() == Qt::Checked) {
            if (!row) {
                row = rows.Add();
                row->Owner = &Working;
                row->Colour->Assign(Colours.ObjectByID(id));
            } else if (row->IsRemoved())
                row->SetUnRemoved();
        } else if (row && !row->IsRemoved())
            row->SetRemoved();
    }
    rows.SetChanged();
}

void TddRetailMod::SelectStyle(int row)
{
    QListWidgetItem* item = row >= 0 ? Frm->cklStyles->item(row) : nullptr;
    if (item && item->checkState() == Qt::Checked) {
        Frm->grpPrices->setEnabled(true);
        CopyStyles();
        Frm->grpPrices->setTitle(QStringLiteral("Details for ") + item->text());
        SelectedStyle = Working.GetStyles().ObjectByStyleID(item->data(Qt::UserRole).toInt());
        SelectedStyle->ActivateSubjects(true, false);
        Frm->chkApplyToStock->setChecked(applyToStock_[SelectedStyle]);
        Loading = true;
        Frm->edtCost->setText(Number(SelectedStyle->Cost));
        Loading = false;
        const bool supplier = Working.SupplierID != 0;
        Frm->lblCost->setEnabled(supplier);
        Frm->edtCost->setEnabled(supplier);
        SelectedStyle->SetChanged();
    } else {
        Frm->grpPrices->setEnabled(false);
        Frm->grpPrices->setTitle(QStringLiteral("Details for ..."));
        SelectedStyle = nullptr;
    }
    StylePriceGrid->RefreshGrid();
}

void TddRetailMod::OnCostChange()
{
    if (Loading)
        return;
    const double cost = Frm->edtCost->text().toDouble();
    TmgrRetailStyle& rows = Working.GetStyles();
    for (int i = 0; i < rows.GetCount(); ++i)
        if (TRetailStyle* s = rows.GetItem(i); s->IsNotRemoved() && (Frm->chkApplyAllSizes->isChecked() || s == SelectedStyle)) {
            s->Cost = cost;
            s->SetChanged();
        }
}

void TddRetailMod::OnApplyFlag()
{
    TmgrRetailStyle& rows = Working.GetStyles();
    for (int i = 0; i < rows.GetCount(); ++i)
        if (TRetailStyle* s = rows.GetItem(i); s->IsNotRemoved() && (Frm->chkApplyAllSizes->isChecked() || s == SelectedStyle))
            applyToStock_[s] = Frm->chkApplyToStock->isChecked();
}

QVariant TddRetailMod::StylePriceValue(int row, int column)
{
    if (row < 0 || row >= static_cast<int>(PriceLevelIDs.size()))
        return {};
    if (column == 0)
        return PriceLevelNames[std::size_t(row)];
    double price = kDisabledPrice;
    if (SelectedStyle) {
        TmgrRetailStylePrice& prices = SelectedStyle->GetPrices();
        TRetailStylePrice* p = prices.ObjectByPriceLevelID(PriceLevelIDs[std::size_t(row)]);
        if (!p) {
            p = prices.Add();
            p->PriceLevel->ID = PriceLevelIDs[std::size_t(row)];
            p->Price = kDisabledPrice;
            prices.SetChanged();
        }
        price = p->Price;
    }
    return PriceText(price);
}

void TddRetailMod::StylePriceUpdate(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= static_cast<int>(PriceLevelIDs.size()) || column != 1)
        return;
    const double price = PriceFromMarkerText(value.toString());
    const int level = PriceLevelIDs[std::size_t(row)];
    const auto store = [&](TRetailStyle* s) {
        s->ActivateSubjects(true, false);
        TmgrRetailStylePrice& prices = s->GetPrices();
        TRetailStylePrice* p = prices.ObjectByPriceLevelID(level);
        if (!p) {
            p = prices.Add();
            p->PriceLevel->ID = level;
        }
        p->Price = price;
        p->SetChanged();
        prices.SetChanged();
        s->SetChanged();
    };
    if (Frm->chkApplyAllSizes->isChecked()) {
        TmgrRetailStyle& rows = Working.GetStyles();
        for (int i = 0; i < rows.GetCount(); ++i)
            if (rows.GetItem(i)->IsNotRemoved())
                store(rows.GetItem(i));
    } else if (SelectedStyle)
        store(SelectedStyle);
    StylePriceGrid->RefreshGrid();
}

void TddRetailMod::GenerateStock()
{
    SetupStockGrid();
    Items.Clear();
    if (Working.ID != 0) {
        Items.Flt()->Clear();
        Items.Flt()->RetailID = Working.ID;
        Items.Flt()->TypeRetail = bfUnfiltered;
        Items.Reload();
        for (int i = 0; i < Items.GetCount(); ++i)
            Items.GetItem(i)->SetRemoved();
    }
    const int organisation = Working.Organization->ID;
    int candidate = 18999;
    bool exhausted = false;
    TmgrRetailStyle& styles = Working.GetStyles();
    TmgrRetailColour& colours = Working.GetColours();
    for (int s = 0; s < styles.GetCount(); ++s) {
        TRetailStyle* style = styles.GetItem(s);
        if (style->IsRemoved())
            continue;
        style->ActivateSubjects(true, false);
        for (int c = 0; c < colours.GetCount(); ++c) {
            TRetailColour* colour = colours.GetItem(c);
            if (colour->IsRemoved())
                continue;
            TStock* item = Items.Find([&](const TStock& i) { return i.StyleID == style->Style->ID && i.ColourID == colour->Colour->ID; });
            const bool isNew = item == nullptr;
            if (item)
                item->SetUnRemoved();
            else {
                if (exhausted)
                    continue;
                const int plu = Procedures()
                                    .Call(*BoDirector(), QStringLiteral("sp_tblStock_GenerateRetailPLU"), {candidate, organisation})
                                    .toInt();
                if (plu <= 0) {
                    // Refused rather than given a PLU another item holds.
                    VemraMessages().ShowModal(QStringLiteral("No free PLU is left below 19000 for the new retail stock items."));
                    exhausted = true;
                    continue;
                }
                item = static_cast<TStock*>(Items.Add());
                item->ActivateSubjects(true, false);
                item->StyleID = style->Style->ID;
                item->ColourID = colour->Colour->ID;
                item->RetailID = Working.ID;
                item->PLU = plu;
                candidate = plu - 1;
            }
            item->ActivateSubjects(true, false);
            // Levels 1 to 50: level 50 is a price level like the others.
            if (applyToStock_[style] || isNew)
                for (int level = 1; level <= kLastPriceLevel; ++level)
                    item->SetPriceByPriceLevelID(level, style->GetPrices().Price(level));
            item->CategoryID = Working.Category->ID;
            if (isNew) {
                const QString a = Working.ColourFirst ? colour->DisplayString() : style->DisplayString();
                const QString b = Working.ColourFirst ? style->DisplayString() : colour->DisplayString();
                const QString tail = QLatin1Char(' ') + a + QLatin1Char(' ') + b;
                item->Description = Working.Description + tail;
                item->ShortDescription = Fit16(Working.TillDescription + tail);
                item->Code = Fit16(Working.Code + tail);
                if (Frm->chkCodeBarcode->isChecked())
                    item->SetBarcodesAsString(item->Code);
            }
            item->SellingUnitType = Working.SellingUnitType;
            item->DataInputUnitType = Working.DataInputUnitType;
            item->SaleableGLCodeID = Working.SaleableGLCode->ID;
            item->SuppliedGLCodeID = Working.SuppliedGLCode->ID;
            item->BaseUnit->Assign(Working.BaseUnit.get());
            item->TransferUnit->Assign(Working.TransferUnit.get());
            item->StockUnit->Assign(Working.StockUnit.get());
            item->TransferUnitBaseQty = Working.TransferUnitBaseQty;
            item->StockUnitBaseQty = Working.StockUnitBaseQty;
            item->StockType = stRetail;
            item->Saleable = true;
            item->SupplierTaxExempt = Working.TaxExempt;
            if (Working.SupplierID != 0) {
                TmgrStockSupplier& links = *item->StockSuppliers;
                links.SetStock(item);
                TStockSupplier* link = links.ObjectBySupplier(Working.SupplierID);
                if (!link) {
                    link = links.Add();
                    link->SupplierID = Working.SupplierID;
                }
                for (int l = 0; l < links.GetCount(); ++l)
                    if (links.GetItem(l) != link)
                        links.GetItem(l)->SetRemoved();
                link->SupplierCode = item->Code;
                link->SupplyUnitBaseQty = Working.TransferUnitBaseQty;
                link->OrderUnitQty = Working.OrderUnitQty;
                if (applyToStock_[style] || isNew)
                    link->SupplyUnitCost = style->Cost;
                link->SetTaxTypeAsChar(Working.TaxType == QLatin1String("I") ? QStringLiteral("I") : QStringLiteral("E"));
                link->SetChanged();
                links.SetChanged();
                item->DefaultSupplierID = Working.SupplierID;
                item->TakeDefaultTerms(*link);
            }
            item->Calc().Recalculate();
            if (StockCodeExists(item->ID, item->Code))
                item->GenerateNewCode();
            item->SetChanged();
        }
    }
    Generated.clear();
    for (int i = 0; i < Items.GetCount(); ++i)
        if (!Items.GetItem(i)->IsRemoved())
            Generated.push_back(Items.GetItem(i));
    StockGrid->RefreshGrid();
}

QVariant TddRetailMod::StockValue(int row, int column)
{
    if (row < 0 || row >= static_cast<int>(Generated.size()))
        return {};
    TStock* item = Generated[std::size_t(row)];
    const QString name = StockGrid->FieldNameByIndex(column);
    if (name == QLatin1String("stockDescription"))
        return item->Description;
    if (name == QLatin1String("stockTillDescription"))
        return item->ShortDescription;
    if (name == QLatin1String("stockCode"))
        return item->Code;
    if (name == QLatin1String("stockPLU"))
        return item->PLU;
    if (name == QLatin1String("stockBarcode"))
        return item->GetBarcodesAsString();
    if (name == QLatin1String("stockCost")) {
        TStockSupplier* link = item->StockSuppliers ? item->StockSuppliers->ObjectBySupplier(item->DefaultSupplierID) : nullptr;
        return link ? link->SupplyUnitCost : item->DS_SupplyUnitCost;
    }
    if (name.startsWith(QLatin1String("stockPrice"))) {
        const int n = name.mid(10).toInt();
        if (n >= 1 && n <= static_cast<int>(PriceLevelIDs.size()))
            return PriceText(item->Price(PriceLevelIDs[std::size_t(n - 1)]));
    }
    return {};
}

void TddRetailMod::StockUpdate(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= static_cast<int>(Generated.size()))
        return;
    TStock* item = Generated[std::size_t(row)];
    const QString name = StockGrid->FieldNameByIndex(column);
    const QString text = value.toString();
    const auto clash = [&](const std::function<bool(const TStock&)>& same) {
        for (TStock* other : Generated)
            if (other != item && (other->StyleID != item->StyleID || other->ColourID != item->ColourID) && same(*other))
                return true;
        return false;
    };
    if (name == QLatin1String("stockDescription"))
        item->Description = text;
    else if (name == QLatin1String("stockTillDescription"))
        item->ShortDescription = Fit16(text);
    else if (name == QLatin1String("stockCode")) {
        if (StockCodeExists(item->ID, text) || clash([&](const TStock& o) { return o.Code == text; })) {
            VemraMessages().ShowModal(QStringLiteral("Code '") + text + QStringLiteral("' already exists."));
            return;
        }
        item->Code = Fit16(text);
    } else if (name == QLatin1String("stockBarcode"))
        item->SetBarcodesAsString(text);
    else if (name == QLatin1String("stockPLU")) {
        bool ok = false;
        int plu = text.trimmed().toInt(&ok);
        if (!ok)
            plu = item->PLU;
        if (StockPLUExists_ByOrganization(item->ID, plu, Working.Organization->ID) || clash([&](const TStock& o) { return o.PLU == plu; })) {
            VemraMessages().ShowModal(QStringLiteral("PLU ") + QString::number(plu) + QStringLiteral(" already exists."));
            return;
        }
        if (plu >= 19000) {
            VemraMessages().ShowModal(QStringLiteral("PLU must be less than 19000"));
            return;
        }
        item->PLU = plu;
    } else if (name == QLatin1String("stockCost")) {
        const double cost = text.toDouble();
        if (Working.SupplierID != 0)
            if (TStockSupplier* link = item->StockSuppliers->ObjectBySupplier(Working.SupplierID)) {
                link->SupplyUnitCost = cost;
                link->SetChanged();
                item->StockSuppliers->SetChanged();
            }
        item->DS_SupplyUnitCost = cost;
    } else if (name.startsWith(QLatin1String("stockPrice"))) {
        const int n = name.mid(10).toInt();
        if (n < 1 || n > static_cast<int>(PriceLevelIDs.size()))
            return;
        item->SetPriceByPriceLevelID(PriceLevelIDs[std::size_t(n - 1)], PriceFromMarkerText(text));
    } else
        return;
    item->SetChanged();
    StockGrid->RefreshGrid();
}

bool TddRetailMod::FinalizeStock(TRetail& saved)
{
    Items.SetChanged();
    for (int i = 0; i < Items.GetCount(); ++i) {
        TStock* item = Items.GetItem(i);
        item->RetailID = saved.ID;
        item->TillDataChanged = true;
        item->SetChanged();
    }
    Items.Save();
    return true;
}

// ---------------------------------------------------------------------------------------
// Entry points

namespace {

bool SaveRetail(TddRetailMod& director, TRetail& object)
{
    const bool ok = InOneTransaction([&] {
        if (!object.Save())
            return false;
        return director.FinalizeStock(object);
    });
    if (!ok)
        VemraMessages().ShowModal(QStringLiteral("The retail item and its stock were not saved."));
    return ok;
}

} // namespace

bool RunRetailEditor(TRetail* retail, void* owner, const TClerk* clerk)
{
    if (!retail)
        return false;
    TddRetailMod director(owner);
    director.InitializeModify(retail);
    director.InitializeClerk(clerk);
    if (!director.DirectBoolean())
        return false;
    retail->Assign(&director.Working);
    retail->SetChanged();
    return SaveRetail(director, *retail);
}

bool RunAddRetail(void* owner, const TClerk* clerk)
{
    TddRetailMod director(owner);
    director.InitializeAdd(nullptr);
    director.InitializeClerk(clerk);
    if (!director.DirectBoolean())
        return false;
    return SaveRetail(director, director.Working);
}

void RegisterRetailProcedures()
{
    // (candidate[, organisation]): the highest PLU at or below the candidate, from 1, that no
    // item of the organisation (of any, without one) holds; 0 when none is free.
    Procedures().Register(QStringLiteral("sp_tblStock_GenerateRetailPLU"), -1, [](TDatabaseDirector& d, const QVariantList& a) {
        const int candidate = std::min(a.value(0).toInt(), 18999);
        const int organisation = a.value(1).toInt();
        if (candidate < 1)
            return QVariant(0);
        BoSql sql{QStringLiteral("select PLU from tblStock where IsDeleted = 'N' and PLU between 1 and ?")};
        sql.Bind(candidate);
        if (organisation != 0)
            sql.Add(QStringLiteral(" and CategoryID in (select ID from tblCategory where GroupID in "
                                   "(select ID from tblGroup where OrganizationID = ?))"),
                    organisation);
        BoQueryPtr q = BoExecuteOn(d, QStringLiteral("sp_tblStock_GenerateRetailPLU"), sql);
        QSet<int> taken;
        for (q->First(); !q->Eof(); q->Next())
            taken.insert(q->Field(0).AsInteger());
        for (int plu = candidate; plu >= 1; --plu)
            if (!taken.contains(plu))
                return QVariant(plu);
        return QVariant(0);
    });
}

} // namespace bv
