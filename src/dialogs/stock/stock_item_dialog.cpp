#include "dialogs/stock/stock_item_dialog.h"

#include "dialogs/organisation/organisation_dialog.h"
#include "dialogs/stock/stock_barcode_tab.h"
#include "dialogs/stock/stock_common.h"
#include "dialogs/stock/stock_supplier_tab.h"
#include "dialogs/stock/retail_editor.h"
#include "dialogs/stock/stock_tabs.h"
#include "framework/bo_object_db.h"
#include "framework/bo_object_gui.h"
#include "framework/common_convert.h"
#include "framework/common_math.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "objects/sales/clerk_type.h"
#include "objects/sales/product_group.h"
#include "objects/stock/stock_calc.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_department.h"
#include "objects/stock/stock_ingredient.h"
#include "objects/stock/stock_stock_family.h"
#include "objects/venue/keypad_graphic.h"
#include "objects/venue/organization.h"
#include "objects/venue/system_option.h"
#include "ui/grid_director.h"
#include "ui/stock_location_price_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace bv {

namespace {

using stockui::kDisabledPrice;
using stockui::kOpenPrice;
using stockui::Money;
using stockui::Number;
using stockui::SelectID;
constexpr int kLastPriceLevel = 50;

QLineEdit* Edit(QWidget* parent, const char* name, bool readOnly = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

TcxComboBox* Combo(QWidget* parent, const char* name)
{
    auto* c = new TcxComboBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}


bool ImageTypeAllowed(const QString& path)
{
    const QString suffix = QStringLiteral(".") + QFileInfo(path).suffix().toUpper();
    return suffix == QLatin1String(".GIF") || suffix == QLatin1String(".BMP");
}

// The text converted with 0 for anything that is not an integer.
int PLUOrZero(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool ValidPLU(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 18999;
}

bool OptionOn(const QString& value)
{
    const QString v = value.trimmed().toUpper();
    return v == QLatin1String("Y") || v == QLatin1String("1") || v == QLatin1String("T") || v == QLatin1String("TRUE");
}

// The price of a cell's text: "Open", "Disabled", empty 0, else the number after the first "$".
bool PriceFromText(const QString& text, double& price)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("Open")) {
        price = kOpenPrice;
        return true;
    }
    if (t == QLatin1String("Disabled")) {
        price = kDisabledPrice;
        return true;
    }
    if (t.isEmpty()) {
        price = 0;
        return true;
    }
    const int dollar = t.indexOf(QLatin1Char('$'));
    bool ok = false;
    price = (dollar >= 0 ? t.mid(dollar + 1) : t).trimmed().toDouble(&ok);
    return ok;
}

TEnumStockUnitType SellingTypeOfIndex(int index)
{
    return index == 1 ? suTransfer : index == 2 ? suStock : suBase;
}

int IndexOfSellingType(TEnumStockUnitType type)
{
    return type == suTransfer ? 1 : type == suStock ? 2 : 0;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The form

TfrmStockMod::TfrmStockMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmStockMod"));
    setWindowTitle(QStringLiteral("Add/Modify Stock"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    auto* top = new QHBoxLayout;
    main->addLayout(top);

    grpGeneral = new QGroupBox(QStringLiteral("General"), pnlDialogMain);
    grpGeneral->setObjectName(QStringLiteral("grpGeneral"));
    auto* general = new QFormLayout(grpGeneral);
    edtCode = Edit(grpGeneral, "edtCode");
    btnGenerateCode = Button(grpGeneral, "btnGenerateCode", QStringLiteral("..."));
    btnGenerateCode->setMaximumWidth(28);
    auto* code = new QHBoxLayout;
    code->addWidget(edtCode, 1);
    code->addWidget(btnGenerateCode);
    general->addRow(QStringLiteral("Code"), code);
    edtShortDescription = Edit(grpGeneral, "edtShortDescription");
    general->addRow(QStringLiteral("Terminal Description"), edtShortDescription);
    edtDescription = Edit(grpGeneral, "edtDescription");
    general->addRow(QStringLiteral("Description"), edtDescription);
    cxCategory = Combo(grpGeneral, "cxCategory");
    general->addRow(QStringLiteral("Category"), cxCategory);
    edtGroup = Edit(grpGeneral, "edtGroup", true);
    general->addRow(QStringLiteral("Group"), edtGroup);
    cmbDepartment = Combo(grpGeneral, "cmbDepartment");
    lblDepartment = new QLabel(QStringLiteral("Site"), grpGeneral);
    general->addRow(lblDepartment, cmbDepartment);
    cmbDataInput = new QComboBox(grpGeneral);
    cmbDataInput->setObjectName(QStringLiteral("cmbDataInput"));
    general->addRow(QStringLiteral("Terminal input"), cmbDataInput);
    chkTaxExempt = Check(grpGeneral, "chkTaxExempt", QStringLiteral("Supplier Tax Exempt"));
    chkBase = Check(grpGeneral, "chkBase", QStringLiteral("Modifier Base"));
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkTaxExempt);
    flags->addWidget(chkBase);
    general->addRow(flags);
    grpStockType = new QGroupBox(QStringLiteral("Stock Type"), grpGeneral);
    grpStockType->setObjectName(QStringLiteral("grpStockType"));
    auto* types = new QHBoxLayout(grpStockType);
    const auto radio = [&](const char* name, const QString& caption) {
        auto* r = new QRadioButton(caption, grpStockType);
        r->setObjectName(QLatin1String(name));
        r->setAutoExclusive(false); // cleared all at once while filling
        types->addWidget(r);
        return r;
    };
    rdbStockTypeSupplied = radio("rdbStockTypeSupplied", QStringLiteral("Supplied"));
    rdbStockTypeRecipe = radio("rdbStockTypeRecipe", QStringLiteral("Recipe"));
    rdbStockTypeOther = radio("rdbStockTypeOther", QStringLiteral("Other"));
    rdbStockTypeRetail = radio("rdbStockTypeRetail", QStringLiteral("Retail"));
    rdbStockTypeRetail->hide();
    general->addRow(grpStockType);
    top->addWidget(grpGeneral, 3);

    grpSelling = new QGroupBox(QStringLiteral("Selling"), pnlDialogMain);
    grpSelling->setObjectName(QStringLiteral("grpSelling"));
    auto* selling = new QFormLayout(grpSelling);
    edtPLU = Edit(grpSelling, "edtPLU");
    btnGeneratePLU = Button(grpSelling, "btnGeneratePLU", QStringLiteral("..."));
    btnGeneratePLU->setMaximumWidth(28);
    auto* plu = new QHBoxLayout;
    plu->addWidget(edtPLU, 1);
    plu->addWidget(btnGeneratePLU);
    selling->addRow(QStringLiteral("PLU"), plu);
    cmbSellingUnit = new QComboBox(grpSelling);
    cmbSellingUnit->setObjectName(QStringLiteral("cmbSellingUnit"));
    cmbSellingUnit->addItems({QStringLiteral("BASE"), QStringLiteral("TRANSFER"), QStringLiteral("RECEIVING")});
    selling->addRow(QStringLiteral("Selling Unit"), cmbSellingUnit);
    edtSellingUnitCost = Edit(grpSelling, "edtSellingUnitCost");
    selling->addRow(QStringLiteral("Current Cost"), edtSellingUnitCost);
    cmbSaleableGLCode = Combo(grpSelling, "cmbSaleableGLCode");
    lblSaleableGLCode = new QLabel(QStringLiteral("GL Code"), grpSelling);
    selling->addRow(lblSaleableGLCode, cmbSaleableGLCode);
    chkSaleable = Check(grpSelling, "chkSaleable", QStringLiteral("Saleable"));
    chkStringPLU = Check(grpSelling, "chkStringPLU", QStringLiteral("String PLU"));
    auto* sale = new QHBoxLayout;
    sale->addWidget(chkSaleable);
    sale->addWidget(chkStringPLU);
    selling->addRow(sale);
    chkExcludeServiceCharge = Check(grpSelling, "chkExcludeServiceCharge", QStringLiteral("Exclude From Suite Service Charge"));
    selling->addRow(chkExcludeServiceCharge);
    top->addWidget(grpSelling, 2);

    pgcStockDetails = new QTabWidget(pnlDialogMain);
    pgcStockDetails->setObjectName(QStringLiteral("pgcStockDetails"));
    main->addWidget(pgcStockDetails, 1);

    // Units page
    tabUnits = new QWidget;
    tabUnits->setObjectName(QStringLiteral("tabUnits"));
    auto* units = new QHBoxLayout(tabUnits);
    auto* left = new QVBoxLayout;
    units->addLayout(left, 2);
    pnlThreeUnits = new QWidget(tabUnits);
    pnlThreeUnits->setObjectName(QStringLiteral("pnlThreeUnits"));
    auto* three = new QGridLayout(pnlThreeUnits);
    three->setContentsMargins(0, 0, 0, 0);
    const auto unitCombo = [&](const char* name) {
        TcxComboBox* c = Combo(pnlThreeUnits, name);
        c->AddButton(QStringLiteral("+"));
        return c;
    };
    cmbBaseUnit = unitCombo("cmbBaseUnit");
    edtBaseUnitCost = Edit(pnlThreeUnits, "edtBaseUnitCost", true);
    cmbTransferUnit = unitCombo("cmbTransferUnit");
    edtTransferUnitQuantity = Edit(pnlThreeUnits, "edtTransferUnitQuantity");
    edtTransferUnitCost = Edit(pnlThreeUnits, "edtTransferUnitCost", true);
    cmbStockUnit = unitCombo("cmbStockUnit");
    edtStockUnitQuantity = Edit(pnlThreeUnits, "edtStockUnitQuantity");
    chkStockUnitQuantity = Check(pnlThreeUnits, "chkStockUnitQuantity", QStringLiteral("Enter in base units"));
    edtStockUnitCost = Edit(pnlThreeUnits, "edtStockUnitCost", true);
    three->addWidget(new QLabel(QStringLiteral("Base Unit"), pnlThreeUnits), 0, 0);
    three->addWidget(cmbBaseUnit, 0, 1);
    three->addWidget(new QLabel(QStringLiteral("Cost"), pnlThreeUnits), 0, 3);
    three->addWidget(edtBaseUnitCost, 0, 4);
    three->addWidget(new QLabel(QStringLiteral("Transfer Unit"), pnlThreeUnits), 1, 0);
    three->addWidget(cmbTransferUnit, 1, 1);
    auto* transferQty = new QHBoxLayout;
    transferQty->addWidget(new QLabel(QStringLiteral("Quantity of"), pnlThreeUnits));
    transferQty->addWidget(edtTransferUnitQuantity);
    transferQty->addWidget(new QLabel(QStringLiteral("Base units"), pnlThreeUnits));
    three->addLayout(transferQty, 1, 2);
    three->addWidget(new QLabel(QStringLiteral("Cost"), pnlThreeUnits), 1, 3);
    three->addWidget(edtTransferUnitCost, 1, 4);
    three->addWidget(new QLabel(QStringLiteral("Receiving Unit"), pnlThreeUnits), 2, 0);
    three->addWidget(cmbStockUnit, 2, 1);
    auto* stockQty = new QHBoxLayout;
    stockQty->addWidget(edtStockUnitQuantity);
    stockQty->addWidget(chkStockUnitQuantity);
    three->addLayout(stockQty, 2, 2);
    three->addWidget(new QLabel(QStringLiteral("Cost"), pnlThreeUnits), 2, 3);
    three->addWidget(edtStockUnitCost, 2, 4);
    left->addWidget(pnlThreeUnits);
    grpAverageCost = new QGroupBox(pnlThreeUnits->parentWidget());
    grpAverageCost->setObjectName(QStringLiteral("grpAverageCost"));
    auto* average = new QGridLayout(grpAverageCost);
    lblAverageCost = new QLabel(QStringLiteral("Average Cost per Base Unit"), grpAverageCost);
    edtAverageCost = Edit(grpAverageCost, "edtAverageCost");
    btnResetAverageCost = Button(grpAverageCost, "btnResetAverageCost", QStringLiteral("Reset"));
    lblExpensesCost = new QLabel(QStringLiteral("Average Expense per Base Unit"), grpAverageCost);
    edtExpensesCost = Edit(grpAverageCost, "edtExpensesCost", true);
    btnResetExpensesCost = Button(grpAverageCost, "btnResetExpensesCost", QStringLiteral("Reset"));
    average->addWidget(lblAverageCost, 0, 0);
    average->addWidget(edtAverageCost, 0, 1);
    average->addWidget(btnResetAverageCost, 0, 2);
    average->addWidget(lblExpensesCost, 1, 0);
    average->addWidget(edtExpensesCost, 1, 1);
    average->addWidget(btnResetExpensesCost, 1, 2);
    left->addWidget(grpAverageCost);
    pnlReorderLevel = new QWidget(tabUnits);
    pnlReorderLevel->setObjectName(QStringLiteral("pnlReorderLevel"));
    auto* reorder = new QHBoxLayout(pnlReorderLevel);
    reorder->setContentsMargins(0, 0, 0, 0);
    lblReorderLevel = new QLabel(QStringLiteral("Re-order Level"), pnlReorderLevel);
    edtReorderLevel = Edit(pnlReorderLevel, "edtReorderLevel");
    edtReorderUnits = Edit(pnlReorderLevel, "edtReorderUnits", true);
    reorder->addWidget(lblReorderLevel);
    reorder->addWidget(edtReorderLevel);
    reorder->addWidget(edtReorderUnits);
    left->addWidget(pnlReorderLevel);
    left->addStretch();
    grpPrices = new QGroupBox(QStringLiteral("Prices"), tabUnits);
    grpPrices->setObjectName(QStringLiteral("grpPrices"));
    auto* prices = new QVBoxLayout(grpPrices);
    cxReview = new TcxGrid(grpPrices);
    cxReview->setObjectName(QStringLiteral("cxReview"));
    prices->addWidget(cxReview);
    units->addWidget(grpPrices, 3);
    pgcStockDetails->addTab(tabUnits, QStringLiteral("&Units"));

    // Image page
    tabImage = new QWidget;
    tabImage->setObjectName(QStringLiteral("tabImage"));
    auto* image = new QVBoxLayout(tabImage);
    imgStock = new QLabel(tabImage);
    imgStock->setObjectName(QStringLiteral("imgStock"));
    imgStock->setMinimumSize(120, 90);
    image->addWidget(imgStock, 1);
    auto* imageButtons = new QHBoxLayout;
    btnLoadImage = Button(tabImage, "btnLoadImage", QStringLiteral("Load Image"));
    btnClearImage = Button(tabImage, "btnClearImage", QStringLiteral("Clear Image"));
    imageButtons->addWidget(btnLoadImage);
    imageButtons->addWidget(btnClearImage);
    imageButtons->addStretch();
    image->addLayout(imageButtons);
    pgcStockDetails->addTab(tabImage, QStringLiteral("Image"));

    // Notes page
    tabNotes = new QWidget;
    tabNotes->setObjectName(QStringLiteral("tabNotes"));
    auto* notesPage = new QVBoxLayout(tabNotes);
    pgcNotes = new QTabWidget(tabNotes);
    pgcNotes->setObjectName(QStringLiteral("pgcNotes"));
    auto* notes = new QWidget;
    auto* notesForm = new QFormLayout(notes);
    mmoNotes = new QPlainTextEdit(notes);
    mmoNotes->setObjectName(QStringLiteral("mmoNotes"));
    mmoPLUNotes = new QPlainTextEdit(notes);
    mmoPLUNotes->setObjectName(QStringLiteral("mmoPLUNotes"));
    notesForm->addRow(QStringLiteral("General Notes"), mmoNotes);
    notesForm->addRow(QStringLiteral("PLU Notes"), mmoPLUNotes);
    pgcNotes->addTab(notes, QStringLiteral("Notes"));
    notesPage->addWidget(pgcNotes);
    pgcStockDetails->addTab(tabNotes, QStringLiteral("Notes"));

    auto* bottom = static_cast<QHBoxLayout*>(pnlDialogBottom->layout());
    btnRetail = Button(pnlDialogBottom, "btnRetail", QStringLiteral("Retail Wizard"));
    btnRetail->hide();
    btnAddAnother = Button(pnlDialogBottom, "btnAddAnother", QStringLiteral("Continue"));
    btnCopyAnother = Button(pnlDialogBottom, "btnCopyAnother", QStringLiteral("Copy Another"));
    bottom->insertWidget(0, btnRetail);
    bottom->insertWidget(bottom->indexOf(btnOk), btnAddAnother);
    bottom->insertWidget(bottom->indexOf(btnOk), btnCopyAnother);
    resize(900, 640);
}

// ---------------------------------------------------------------------------------------
// Construction

TddStockMod::TddStockMod(void* owner) : TddObjectMod(owner, DialogKey(QStringLiteral("Welcarn"), QStringLiteral("StockMod")))
{
    showSuppliers_ = !AppMgr || AppMgr->ShowSuppliers();
    upperCase_ = OptionOn(SystemOptionValueByID(307));
    if (upperCase_)
        for (QLineEdit* e : {Frm->edtShortDescription, Frm->edtDescription})
            QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
                if (text != text.toUpper()) {
                    const int at = e->cursorPosition();
                    e->setText(text.toUpper());
                    e->setCursorPosition(at);
                }
            });
    // OK, Continue and Copy Another confirm alike; the flags tell the caller which it was.
    QObject::disconnect(Frm->btnOk, nullptr, Frm, nullptr);
    QObject::connect(Frm->btnOk, &QPushButton::clicked, Frm, [this] { OnOK(false, false); });
    QObject::connect(Frm->btnAddAnother, &QPushButton::clicked, Frm, [this] { OnOK(true, false); });
    QObject::connect(Frm->btnCopyAnother, &QPushButton::clicked, Frm, [this] { OnOK(true, true); });
    QObject::disconnect(Frm->btnCancel, nullptr, Frm, nullptr);
    QObject::connect(Frm->btnCancel, &QPushButton::clicked, Frm, [this] {
        OnSelectButtonCancel();
        ContinueFlag = CopyFlag = false;
    });
    QObject::connect(Frm->btnRetail, &QPushButton::clicked, Frm, [this] {
        RetailWizardPressed = true;
        OnSelectButtonCancel();
        ContinueFlag = CopyFlag = false;
    });

    CategoryCombo = std::make_unique<TAutoCombo>(Frm->cxCategory, TComboType::ctCategory, QString());
    CategoryCombo->AddEllipsis();
    CategoryCombo->OnChange = [this](TAutoCombo*) { OnChangeCategory(); };
    GLCodeCombo = std::make_unique<TAutoCombo>(Frm->cmbSaleableGLCode, TComboType::ctGLCode, WILDCARDSTRINGNONE());
    GLCodeCombo->AddEllipsis();
    GLCodeCombo->Locked = true; // lists nothing until an organisation is known
    DepartmentCombo = std::make_unique<TAutoCombo>(Frm->cmbDepartment, TComboType::ctDepartment, WILDCARDSTRINGORGANIZATION());

    Frm->cmbDataInput->addItems(TStockUnitType::AsStrings(showSuppliers_));
    if (Frm->cmbDataInput->count() > 0)
        Frm->cmbDataInput->removeItem(Frm->cmbDataInput->count() - 1); // "DEFAULT" is not offered

    QObject::connect(Frm->edtPLU, &QLineEdit::textChanged, Frm, [this] { OnChangePLU(); });
    QObject::connect(Frm->btnGeneratePLU, &QPushButton::clicked, Frm, [this] { OnGeneratePLU(); });
    QObject::connect(Frm->btnGenerateCode, &QPushButton::clicked, Frm, [this] { OnGenerateCode(); });
    QObject::connect(Frm->edtCode, &QLineEdit::textChanged, Frm, [this] { OnChangeCode(); });
    QObject::connect(Frm->edtShortDescription, &QLineEdit::textChanged, Frm, [this] {
        SetEditColorValid(Frm->edtShortDescription, ValidEditLength(Frm->edtShortDescription, 1, 16));
    });
    QObject::connect(Frm->edtShortDescription, &QLineEdit::editingFinished, Frm, [this] { OnLeaveShortDescription(); });
    QObject::connect(Frm->edtDescription, &QLineEdit::textChanged, Frm, [this] { OnChangeDescription(); });
    for (QRadioButton* r : {Frm->rdbStockTypeSupplied, Frm->rdbStockTypeRecipe, Frm->rdbStockTypeOther})
        QObject::connect(r, &QRadioButton::clicked, Frm, [this, r] {
            for (QRadioButton* other : {Frm->rdbStockTypeSupplied, Frm->rdbStockTypeRecipe, Frm->rdbStockTypeOther})
                other->setChecked(other == r);
            OnChangeStockType();
        });
    QObject::connect(Frm->chkTaxExempt, &QCheckBox::clicked, Frm, [this] {
        if (!Loading)
            Working.SupplierTaxExempt = Frm->chkTaxExempt->isChecked();
    });
    QObject::connect(Frm->chkSaleable, &QCheckBox::toggled, Frm, [this] {
        if (Loading)
            return;
        Working.Saleable = Frm->chkSaleable->isChecked();
        Frm->chkStringPLU->setEnabled(Working.Saleable);
        UpdatePriceEditState();
    });
    QObject::connect(Frm->chkStringPLU, &QCheckBox::toggled, Frm, [this] {
        Working.StringPLU = Frm->chkStringPLU->isChecked();
        UpdatePriceEditState();
    });
    QObject::connect(Frm->btnLoadImage, &QPushButton::clicked, Frm, [this] { OnLoadImage(); });
    QObject::connect(Frm->btnClearImage, &QPushButton::clicked, Frm, [this] { OnClearImage(); });

    // Units page
    Units.Load();
    Units.SortByDisplayString();
    FillUnitCombos();
    for (TcxComboBox* c : {Frm->cmbBaseUnit, Frm->cmbTransferUnit, Frm->cmbStockUnit}) {
        QObject::connect(c, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeUnits(); });
        c->OnButtonClick = [this, c](int) { OnAddUnit(c); };
    }
    QObject::connect(Frm->edtTransferUnitQuantity, &QLineEdit::textEdited, Frm, [this] { OnChangeUnits(); });
    QObject::connect(Frm->edtStockUnitQuantity, &QLineEdit::textEdited, Frm, [this] { OnChangeUnits(); });
    QObject::connect(Frm->chkStockUnitQuantity, &QCheckBox::clicked, Frm, [this](bool baseUnits) {
        // Read in the unit shown before the click, then shown again in the one chosen now.
        CopyGUIToObject_Units(!baseUnits);
        CopyObjectToGUI_Units();
    });
    QObject::connect(Frm->cmbSellingUnit, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeSellingUnit(); });
    QObject::connect(Frm->edtAverageCost, &QLineEdit::textEdited, Frm, [this] { OnChangeAverageCost(); });
    QObject::connect(Frm->edtExpensesCost, &QLineEdit::textEdited, Frm,
                     [this] { Working.BaseUnitAverageExpensesCost = Frm->edtExpensesCost->text().toDouble(); });
    QObject::connect(Frm->edtSellingUnitCost, &QLineEdit::textEdited, Frm, [this] {
        if (Loading || !(Working.IsOther() || !showSuppliers_))
            return;
        const double cost = Frm->edtSellingUnitCost->text().toDouble();
        Working.ActivateSubjects(true, false);
        if (TStockSupplier* s = Working.StockSuppliers ? Working.StockSuppliers->ObjectBySupplier(Working.DefaultSupplierID) : nullptr)
            s->SupplyUnitCost = cost;
        Working.DS_SupplyUnitCost = cost;
        if (!showSuppliers_)
            Working.BaseUnitCurrentCost = cost;
    });
    QObject::connect(Frm->btnResetAverageCost, &QPushButton::clicked, Frm, [this] { OnResetAverageCost(); });
    QObject::connect(Frm->btnResetExpensesCost, &QPushButton::clicked, Frm, [this] { OnResetExpensesCost(); });
    Frm->chkStockUnitQuantity->setChecked(false);
    PriceGrid = std::make_unique<TDevExQuantumGridDirector>(Frm->cxReview, true);
    PriceGrid->SetOptionFilterRow(false);
    stockui::AddPriceLevelColumns(*PriceGrid, QStringLiteral("pricelevel"), 78, QStringLiteral("price"), 60);
    PriceGrid->AddFieldFloat(QStringLiteral("stkMarkup"), QStringLiteral("Markup %"), 72, QString(), 2);
    PriceGrid->AddFieldFloat(QStringLiteral("stkGross"), QStringLiteral("Gross Marg. %"), 93, QString(), 2);
    PriceGrid->AddFieldFloat(QStringLiteral("stkCOS"), QStringLiteral("Cost of Sales %"), 98, QString(), 2);
    for (const char* c : {"price", "stkMarkup", "stkGross", "stkCOS"})
        PriceGrid->SetFieldEditable(QLatin1String(c), false, false);
    PriceGrid->AssignDataSource([this](int r, int c) { return PopulateGridRow(r, c); }, [this] { return PriceRowCount(); });
    PriceGrid->AssignDataUpdate([this](int r, int c, const QVariant& v) { UpdateGridData(r, c, v); });
    priceLevels_.Load();
    priceLevels_.SortByID();

    // The tabs, in this order.
    IngredientTab = new TddStockIngredientRvwTab(this);
    IngredientTab->InitializePC(Frm->pgcStockDetails);
    IngredientTab->InitializeCaption(QStringLiteral("&Ingredients"));
    IngredientTab->OnChange = [this] { OnRecipeTabChange(); };
    IngredientTab->InitializeRefreshChanges([this] { OnRecipeCostRefresh(); });
    BarcodeTab = new TddStockBarcodeRvwTab(this);
    BarcodeTab->InitializePC(Frm->pgcStockDetails);
    BarcodeTab->InitializeCaption(QStringLiteral("&Barcodes"));
    FamilyTab = new TddStockStockFamilySelTab(this);
    FamilyTab->InitializePC(Frm->pgcStockDetails);
    Frm->pgcStockDetails->setTabText(Frm->pgcStockDetails->indexOf(FamilyTab->Frm->tabBASE), QStringLiteral("&Families"));
    BalanceTab = new TddStockLocationBalanceTab(this);
    BalanceTab->InitializePC(Frm->pgcStockDetails);
    BalanceTab->InitializeCaption(QStringLiteral("&QOH"));
    if (showSuppliers_) {
        SupplierTab = new TddStockSupplierRvwTab(this);
        SupplierTab->InitializePC(Frm->pgcStockDetails);
        SupplierTab->InitializeCaption(QStringLiteral("&Suppliers"));
        SupplierTab->OnTabChange = [this](TddStockSupplierRvwTab*) { OnSupplierTabChange(); };
        CostOverrideTab = new TddStockDepartmentOverrideRvwTab(this);
        CostOverrideTab->InitializePC(Frm->pgcStockDetails);
        CostOverrideTab->InitializeCaption(QStringLiteral("Cost Override"));
    }
    NotesOverrideTab = new TddStockDepartmentNotesRvwTab(this);
    NotesOverrideTab->InitializePC(Frm->pgcNotes);
    NotesOverrideTab->InitializeCaption(QStringLiteral("Overrides"));
    PriceOverrideTab = new TddStockLocationPriceRvwTab(this);
    PriceOverrideTab->InitializePC(Frm->pgcStockDetails);
    PriceOverrideTab->InitializeCaption(QStringLiteral("&Price Overrides"));
    IngredientOfTab = new TddStockIngredientOfRvwTab(this);
    IngredientOfTab->InitializePC(Frm->pgcStockDetails);
    IngredientOfTab->InitializeCaption(QStringLiteral("Ingredient &Of"));
    QObject::connect(Frm->pgcStockDetails, &QTabWidget::currentChanged, Frm, [this] { OnPageChange(); });

    if (AppMgr && !AppMgr->ShowGLCodes()) {
        Frm->lblSaleableGLCode->hide();
        Frm->cmbSaleableGLCode->hide();
    }
    if (!showSuppliers_) {
        for (QWidget* w : std::initializer_list<QWidget*>{Frm->lblExpensesCost, Frm->edtExpensesCost, Frm->btnResetExpensesCost,
                                                          Frm->pnlReorderLevel})
            w->hide();
    }
    if (!ShowEvents())
        Frm->chkExcludeServiceCharge->hide();
}

TddStockMod::~TddStockMod()
{
    // The tabs leave the page control one by one below; no page change may reach a tab already gone.
    if (Frm)
        QObject::disconnect(Frm->pgcStockDetails, &QTabWidget::currentChanged, Frm, nullptr);
    if (SupplierTab)
        SupplierTab->OnTabChange = nullptr;
    if (IngredientTab)
        IngredientTab->OnChange = nullptr;
    delete IngredientOfTab;
    delete PriceOverrideTab;
    delete NotesOverrideTab;
    delete CostOverrideTab;
    delete SupplierTab;
    delete BalanceTab;
    delete FamilyTab;
    delete BarcodeTab;
    delete IngredientTab;
    PriceGrid.reset();
    CategoryCombo.reset();
    GLCodeCombo.reset();
    DepartmentCombo.reset();
}

void TddStockMod::CopyLists(TStock& to, const TStock& from)
{
    to.ActivateSubjects(true, false);
    auto& source = const_cast<TStock&>(from);
    source.Barcodes->Stock = &source;
    CopyList(to.Barcodes, from.Barcodes);
    CopyList(to.PriceLevels, from.PriceLevels);
    CopyList(to.Ingredients, from.Ingredients);
    CopyList(to.StockSuppliers, from.StockSuppliers);
    CopyList(to.DepartmentOverrides, from.DepartmentOverrides);
    CopyList(to.DepartmentNotes, from.DepartmentNotes);
    for (int i = 0; i < to.PriceLevels->GetCount(); ++i)
        to.PriceLevels->GetItem(i)->Stock = &to;
    for (int i = 0; i < to.Barcodes->GetCount(); ++i)
        to.Barcodes->GetItem(i)->Stock = &to;
    if (to.StockSuppliers)
        to.StockSuppliers->SetStock(&to);
    if (from.Families) {
        to.CreateFamilies().Assign(from.Families.get());
        to.Families->SetChanged();
        for (int i = 0; i < to.Families->GetCount(); ++i)
            to.Families->GetItem(i)->Stock = &to;
    }
    if (from.LocationPrices) {
        to.CreateLocationPrices().Assign(from.LocationPrices.get());
        to.LocationPrices->SetChanged();
    }
}

void TddStockMod::InitializeClerk(const TClerk* clerk)
{
    if (!clerk)
        return;
    InitializeSystemClerk(clerk);
    ChangeSystemClerk();
}

void TddStockMod::HideContinueButtons()
{
    Frm->btnAddAnother->hide();
    Frm->btnCopyAnother->hide();
}

void TddStockMod::ChangeSystemClerk()
{
    CategoryCombo->InitializeSystemClerk(&SystemClerk);
    IngredientTab->SystemClerk.Assign(&SystemClerk);
    PriceOverrideTab->SystemClerk.Assign(&SystemClerk);
    Frm->chkExcludeServiceCharge->setEnabled(SystemClerk.ID == 0 || CheckAccess(SystemClerk, 196622));
}

void TddStockMod::BeforeDirect()
{
    TddObjectMod::BeforeDirect();
    if (!ShowOrganizations())
        Frm->pgcStockDetails->setTabVisible(Frm->pgcStockDetails->indexOf(Frm->tabImage), false);
    if (!ShowSites()) {
        Frm->lblDepartment->hide();
        Frm->cmbDepartment->hide();
    }
}

int TddStockMod::FormShowModal()
{
    if (IsModeAdd()) {
        Frm->btnOk->setDefault(false);
        Frm->btnAddAnother->setDefault(true);
    }
    shownShortDescription_ = Working.ShortDescription;
    shownCategoryID_ = IsModeAdd() ? -1 : Working.CategoryID;
    shownPLU_ = Frm->edtPLU->text();
    shownStringPLU_ = Working.StringPLU;
    shownPrices_ = Working.GetPriceListAsString();
    shownBarcodes_ = Working.GetBarcodesAsString();
    const int result = TddObjectMod::FormShowModal();
    SetMarkers();
    return result;
}

// Level 50 counts like the others: a change there must reach the tills too.
void TddStockMod::SetMarkers()
{
    if (!Working.TillDataChanged
        && (Working.ShortDescription != shownShortDescription_ || Working.CategoryID != shownCategoryID_ || shownCategoryID_ < 0
            || Frm->edtPLU->text() != shownPLU_ || Working.StringPLU != shownStringPLU_
            || Working.GetPriceListAsString() != shownPrices_ || Working.GetBarcodesAsString() != shownBarcodes_))
        Working.TillDataChanged = true;
    if (!Working.CategoryUpdatePending && (Working.CategoryID != shownCategoryID_ || shownCategoryID_ < 0))
        Working.CategoryUpdatePending = true;
}

int TddStockMod::OrganisationID() const
{
    const int own = Working.GetCategoryOrganizationID();
    if (own != 0)
        return own;
    return ClerkOrganizationID(const_cast<TClerk&>(SystemClerk));
}

// ---------------------------------------------------------------------------------------
// Copy to and from the form

void TddStockMod::CopyObjectToGUI()
{
    Loading = true;
    Working.ActivateSubjects(true, false);
    Working.Calc().SetManual();
    if (IsModeAdd()) {
        Working.SupplierTaxExempt = false;
        Working.GenerateNewCode();
    } else
        Working.Calc().Recalculate();
    Frm->edtCode->setText(Working.Code);
    Frm->edtDescription->setText(Working.Description);
    lastDescription_ = Working.Description;
    Frm->edtShortDescription->setText(Working.ShortDescription);
    Frm->edtPLU->setText(Working.PLU >= 1 ? QString::number(Working.PLU) : QString());
    Frm->chkSaleable->setChecked(Working.Saleable);
    Frm->chkStringPLU->setEnabled(Working.Saleable);
    CopyObjectToGUI_Units();
    Loading = true;
    if (SupplierTab) {
        SupplierTab->InitializeDefaultSupplier(Working.DefaultSupplierID);
        SupplierTab->InitializeSuppliedGLCode(Working.SuppliedGLCodeID);
        SupplierTab->InitializeStock(&Working, true);
    }
    if (CostOverrideTab)
        CostOverrideTab->InitializeStock(&Working);
    NotesOverrideTab->InitializeStock(&Working);
    ShowCategory(Working.CategoryID);
    SelectID(*GLCodeCombo, Frm->cmbSaleableGLCode, Working.SaleableGLCodeID);
    SelectID(*DepartmentCombo, Frm->cmbDepartment, Working.DepartmentID);
    Frm->cmbDataInput->setCurrentIndex(TStockUnitType(Working.DataInputUnitType).AsIndex(showSuppliers_));
    Frm->chkTaxExempt->setChecked(Working.SupplierTaxExempt);
    Frm->chkBase->setChecked(Working.Base);
    Frm->chkStringPLU->setChecked(Working.StringPLU);
    Frm->mmoNotes->setPlainText(Working.Notes);
    Frm->mmoPLUNotes->setPlainText(Working.PLUNotes);
    Frm->chkExcludeServiceCharge->setChecked(Working.ExcludedSuiteServiceCharge);
    for (QRadioButton* r : {Frm->rdbStockTypeSupplied, Frm->rdbStockTypeRecipe, Frm->rdbStockTypeOther, Frm->rdbStockTypeRetail})
        r->setChecked(false);
    Frm->btnRetail->hide();
    switch (Working.StockType) {
    case stSupplied: Frm->rdbStockTypeSupplied->setChecked(true); break;
    case stRecipe:
    case stCoupon:
        Frm->rdbStockTypeRecipe->setChecked(true);
        IngredientTab->InitializeStockType(Working.StockType);
        break;
    case stOther: Frm->rdbStockTypeOther->setChecked(true); break;
    case stRetail:
        Frm->btnRetail->show();
        Frm->rdbStockTypeRetail->show();
        Frm->rdbStockTypeRetail->setChecked(true);
        break;
    case stGeneric: break;
    }
    UpdateStockType();
    // The picture: an existing .GIF or .BMP file, else none.
    Frm->imgStock->clear();
    if (!Working.GraphicPath.isEmpty() && QFileInfo::exists(Working.GraphicPath) && ImageTypeAllowed(Working.GraphicPath)) {
        QPixmap picture(Working.GraphicPath);
        if (!picture.isNull())
            Frm->imgStock->setPixmap(picture.scaled(Frm->imgStock->minimumSize(), Qt::KeepAspectRatio));
    } else
        Working.GraphicPath.clear();
    QString recursion;
    if (!Working.CheckRecipeTreeDepth(&recursion))
        VemraMessages().ShowModal(QStringLiteral("WARNING : Recursive recipe detected.  This may produce incorrect costs unless corrected."));
    IngredientTab->InitializeStock(&Working);
    BarcodeTab->InitializeStock(&Working);
    BarcodeTab->InitializeBarcodes(Working.Barcodes.get());
    BarcodeTab->Frm->chkDontPrintBarcode->setChecked(Working.DontPrintBarcode);
    FamilyTab->InitializeStock(&Working);
    FamilyTab->InitializeDisplay(false);
    BalanceTab->InitializeStock(&Working);
    if (Frm->pgcStockDetails->currentWidget() == BalanceTab->GridForm->tabBASE)
        BalanceTab->ExecuteReloadData();
    IngredientOfTab->InitializeStock(&Working);
    if (Frm->pgcStockDetails->currentWidget() == IngredientOfTab->GridForm->tabBASE)
        IngredientOfTab->InitializeDisplay();
    Loading = false;
    Working.CreateLocationPrices();
    PriceOverrideTab->InitializeStock(&Working);
    UpdatePriceLevelsEnabled();
    UpdatePriceEditState();
    OnChangePLU();
    if (Working.IsRetail())
        LockRetail();
}

// A retail item is edited by the retail editor only: everything here is shown, nothing taken.
void TddStockMod::LockRetail()
{
    const auto disableChildren = [](QWidget* w) {
        for (QWidget* child : w->findChildren<QWidget*>())
            child->setEnabled(false);
    };
    disableChildren(Frm->grpGeneral);
    disableChildren(Frm->grpSelling);
    for (QWidget* w : std::initializer_list<QWidget*>{Frm->pnlThreeUnits, Frm->pnlReorderLevel})
        disableChildren(w);
    disableChildren(BarcodeTab->GridForm->tabBASE);
    if (SupplierTab)
        disableChildren(SupplierTab->GridForm->tabBASE);
    if (CostOverrideTab)
        disableChildren(CostOverrideTab->GridForm->tabBASE);
    disableChildren(NotesOverrideTab->GridForm->tabBASE);
    QTabWidget* pages = Frm->pgcStockDetails;
    for (QWidget* hidden : {Frm->tabNotes, Frm->tabImage, static_cast<QWidget*>(FamilyTab->Frm->tabBASE),
                            static_cast<QWidget*>(IngredientOfTab->GridForm->tabBASE), static_cast<QWidget*>(PriceOverrideTab->GridForm->tabBASE)})
        if (const int i = pages->indexOf(hidden); i >= 0)
            pages->setTabVisible(i, false);
    Frm->rdbStockTypeRetail->show();
    Frm->btnOk->setEnabled(false);
    Frm->btnAddAnother->hide();
    for (const char* c : {"price", "stkGross", "stkMarkup", "stkCOS"})
        PriceGrid->SetFieldEditable(QLatin1String(c), false, false);
    Frm->grpAverageCost->setEnabled(false);
}

void TddStockMod::CopyGUIToObject()
{
    Working.ShortDescription = Frm->edtShortDescription->text();
    Working.Description = Frm->edtDescription->text();
    Working.Code = Frm->edtCode->text();
    Working.PLU = PLUOrZero(Frm->edtPLU->text());
    Working.SaleableGLCodeID = ComboID(Frm->cmbSaleableGLCode);
    Working.DepartmentID = ComboID(Frm->cmbDepartment);
    Working.SupplierTaxExempt = Frm->chkTaxExempt->isChecked();
    Working.StockType = StockTypeFromGUI();
    if (!showSuppliers_)
        Working.BaseUnitCurrentCost = Frm->edtSellingUnitCost->text().toDouble();
    CopyGUIToObject_Units();
    Working.Saleable = Frm->chkSaleable->isChecked();
    Working.StringPLU = Frm->chkStringPLU->isChecked();
    TStockUnitType input;
    input.SetFromIndex(Frm->cmbDataInput->currentIndex(), showSuppliers_);
    Working.DataInputUnitType = input.Value;
    Working.Base = Frm->chkBase->isChecked();
    Working.Notes = Frm->mmoNotes->toPlainText();
    Working.PLUNotes = Frm->mmoPLUNotes->toPlainText();
    if (Working.IsOther() || !showSuppliers_)
        Working.BaseUnitAverageCost = Frm->edtAverageCost->text().toDouble();
    Working.ExcludedSuiteServiceCharge = Frm->chkExcludeServiceCharge->isChecked();
    const bool was = Loading;
    Loading = true;
    Working.ActivateSubjects(true, false);
    IngredientTab->FinalizeStock(&Working);
    Working.Barcodes->Assign(&BarcodeTab->Barcodes);
    for (int i = 0; i < Working.Barcodes->GetCount(); ++i)
        Working.Barcodes->GetItem(i)->Stock = &Working;
    Working.DontPrintBarcode = BarcodeTab->Frm->chkDontPrintBarcode->isChecked();
    if (SupplierTab) {
        Working.StockSuppliers->Assign(&SupplierTab->StockSuppliers);
        Working.StockSuppliers->SetStock(&Working);
        Working.StockSuppliers->SetChanged();
        Working.SuppliedGLCodeID = SupplierTab->SuppliedGLCodeID;
        Working.DefaultSupplierID = SupplierTab->DefaultSupplierID;
        Working.DefStockSupplierRefresh();
        if (CostOverrideTab)
            CostOverrideTab->InitializeSuppliers(Working.StockSuppliers.get());
    }
    FamilyTab->FinalizeStock(&Working);
    PriceOverrideTab->FinalizeStock(&Working);
    if (CostOverrideTab)
        CostOverrideTab->FinalizeStock(&Working);
    NotesOverrideTab->FinalizeStock(&Working);
    Loading = was;
}

// "Recipe" lets the ingredient tab tell recipe from coupon; anything unchecked keeps a generic
// item generic.
TStockType TddStockMod::StockTypeFromGUI() const
{
    if (Frm->rdbStockTypeSupplied->isChecked())
        return stSupplied;
    if (Frm->rdbStockTypeRecipe->isChecked())
        return IngredientTab->CouponChecked() ? stCoupon : stRecipe;
    if (Frm->rdbStockTypeOther->isChecked())
        return stOther;
    if (Frm->rdbStockTypeRetail->isChecked())
        return stRetail;
    return Working.StockType == stGeneric ? stGeneric : stOther;
}

// ---------------------------------------------------------------------------------------
// Checks

void TddStockMod::ValidateGUI()
{
    const QString code = Frm->edtCode->text().trimmed();
    if (code.isEmpty())
        ErrorList << QStringLiteral("Must enter a code.");
    else if (StockCodeExists(Working.ID, code))
        ErrorList << QStringLiteral("Code already exists.");
    if (Frm->edtCode->text().size() > 16)
        ErrorList << QStringLiteral("Code must not be longer than 16 characters.");
    if (Frm->edtShortDescription->text().trimmed().size() > 16)
        ErrorList << QStringLiteral("Short Description must not be longer than 16 characters.");
    const QString description = Frm->edtDescription->text().trimmed();
    if (description.isEmpty())
        ErrorList << QStringLiteral("Must enter a description.");
    else if (description.size() > 255)
        ErrorList << QStringLiteral("Description must not be longer than 255 characters.");
    const bool was = Loading;
    Loading = true;
    ShowCategory(Working.CategoryID);
    Loading = was;
    TStockCategory category;
    category.ID = Working.CategoryID;
    if (category.ID != 0)
        category.Load();
    if (category.ID == 0 || !category.DB()->IsLoaded())
        ErrorList << QStringLiteral("Must select a Category.");
    const QString pluText = Frm->edtPLU->text();
    if (!ValidPLU(pluText) && PLUOrZero(pluText) != 0)
        ErrorList << QStringLiteral("PLU must be empty or a number between 1 and 18,999");
    if (Working.PLU != 0) {
        const int organisation = Working.GetCategoryOrganizationID();
        if (StockPLUExists_ByOrganization(Working.ID, Working.PLU, organisation))
            ErrorList << QStringLiteral("PLU already exists for another stock item.");
        else if (Working.DepartmentID != 0 && StockPLUExists_ByDepartment(Working.ID, Working.PLU, Working.DepartmentID))
            ErrorList << QStringLiteral("PLU already exists for another stock item in this site.");
    }
    if (Working.PLU >= 19500)
        WarningList << QStringLiteral("PLU values greater than 19500 are reserverd.") + QLatin1Char('\r')
                           + QStringLiteral("If you proceed you wont be able to delete this stock.");
    if (Working.PLU == 0 && Frm->rdbStockTypeRecipe->isChecked())
        ErrorList << QStringLiteral("Recipe items must have a PLU entered.");
    const bool chargeable = !AppMgr || AppMgr->ShowChargeable();
    if (Working.IsRecipe()) {
        int lines = 0;
        for (int i = 0; i < Working.Ingredients->GetCount(); ++i)
            lines += Working.Ingredients->GetItem(i)->IsRemoved() ? 0 : 1;
        if (lines == 0)
            ErrorList << QStringLiteral("At least one Ingredient must be entered for this Recipe item.");
        else {
            if (chargeable && Working.ChargeableItemID == 0)
                ErrorList << QStringLiteral("A Chargeable Item must be selected from the Ingredients.");
            else if (chargeable) {
                TmgrStock same;
                same.Flt()->ChargeableItemID = Working.ChargeableItemID;
                same.Load();
                bool differ = false;
                for (int i = 0; i < same.GetCount() && !differ; ++i) {
                    TStock* other = same.GetItem(i);
                    if (other->ID == Working.ID)
                        continue;
                    other->ActivateSubjects(true, false);
                    for (int level = 1; level <= 10 && !differ; ++level)
                        differ = other->Price(level) != Working.Price(level);
                }
                if (differ)
                    WarningList << QStringLiteral("The chargeable item selected is a chargeable of more than one recipe with differing prices. ")
                                       + QLatin1Char('\r') + QString(17, QLatin1Char(' '))
                                       + QStringLiteral("Prices of these recipes should match to ensure standsheets balance.");
            }
            if (Working.SaleableGLCodeID != 0) {
                bool first = true;
                for (int i = 0; i < Working.Ingredients->GetCount(); ++i) {
                    TStockIngredient* line = Working.Ingredients->GetItem(i);
                    TStock* ingredient = line->IngredientQuantity.Stock.get();
                    if (line->IsRemoved() || !ingredient || ingredient->IsRecipe() || ingredient->SuppliedGLCodeID != 0)
                        continue;
                    if (first)
                        ErrorList << QStringLiteral("The following ingredients require a supplied GL Code:");
                    first = false;
                    ErrorList << QStringLiteral("*   ") + line->DisplayString();
                }
            }
        }
    }
    if (!Working.GraphicPath.isEmpty()) {
        if (!QFileInfo::exists(Working.GraphicPath))
            ErrorList << QStringLiteral("Selected image does not exist in specified path.");
        else if (!ImageTypeAllowed(Working.GraphicPath))
            ErrorList << QStringLiteral("Selected image must be of type '.GIF' or '.BMP'.");
    }
    if (Working.IsCoupon()) {
        int lines = 0;
        for (int i = 0; i < Working.Ingredients->GetCount(); ++i)
            lines += Working.Ingredients->GetItem(i)->IsRemoved() ? 0 : 1;
        if (lines == 0)
            ErrorList << QStringLiteral("At least one Recipe Ingredient must be entered for this Coupon.");
        else if (chargeable && Working.ChargeableRecipeID == 0)
            ErrorList << QStringLiteral("A Chargeable Recipe must be selected from the Ingredients.");
    }
    if (Working.IsSupplied()) {
        if (Frm->edtTransferUnitQuantity->text().trimmed().isEmpty())
            ErrorList << QStringLiteral("Must enter a Transfer Unit Quantity.");
        if (Frm->edtStockUnitQuantity->text().trimmed().isEmpty())
            ErrorList << QStringLiteral("Must enter a Receiving Unit Quantity.");
    }
    if ((!AppMgr || AppMgr->ShowGLCodes()) && Frm->chkSaleable->isChecked()) {
        TOrganization organisation;
        organisation.ID = Working.GetCategoryOrganizationID();
        if (organisation.ID != 0 && organisation.GetSystemOptionByID_Query(98).trimmed().toUpper() == QLatin1String("Y")) {
            if (Working.SaleableGLCodeID == 0)
                ErrorList << QStringLiteral("A Saleable GL Code must be selected.");
            else if (Working.IsSupplied() && Working.SuppliedGLCodeID == 0)
                ErrorList << QStringLiteral("A Supplied GL Code must be selected.");
        }
    }
    if (chargeable && !Working.CheckRecipeTreeDepth())
        ErrorList << QStringLiteral("Recursive recipe detected.");
}

void TddStockMod::OnOK(bool continueFlag, bool copyFlag)
{
    OnSelectButtonOK();
    if (!FormOK)
        return;
    ContinueFlag = continueFlag;
    CopyFlag = copyFlag;
}

// ---------------------------------------------------------------------------------------
// Main page handlers

void TddStockMod::OnChangePLU()
{
    if (Loading)
        return;
    const bool valid = ValidPLU(Frm->edtPLU->text());
    SetEditColorValid(Frm->edtPLU, valid);
    UpdatePriceEditState();
    Frm->chkStringPLU->setEnabled(valid);
    Frm->chkBase->setEnabled(valid);
    if (valid) {
        Working.Saleable = true;
        Frm->chkSaleable->setChecked(true);
    }
}

void TddStockMod::OnGeneratePLU()
{
    const int categoryID = ComboID(Frm->cxCategory);
    if (categoryID == 0) {
        VemraMessages().ShowModal(QStringLiteral("Must select a category before PLU can be generated."));
        return;
    }
    Working.CategoryID = categoryID;
    Working.GenerateNewPLU(Working.GetCategoryOrganizationID());
    Frm->edtPLU->setText(Working.PLU >= 1 ? QString::number(Working.PLU) : QString());
    Working.Saleable = true;
    Frm->chkSaleable->setChecked(true);
}

void TddStockMod::OnGenerateCode()
{
    Working.GenerateNewCode();
    Frm->edtCode->setText(Working.Code);
}

void TddStockMod::OnChangeCode()
{
    Working.Code = Frm->edtCode->text();
    SetEditColorValid(Frm->edtCode, ValidEditLength(Frm->edtCode, 1, 16));
}

void TddStockMod::ShowCategory(int categoryID)
{
    TStockCategory category;
    category.ID = categoryID;
    if (categoryID != 0)
        category.Load();
    TOrganization organisation;
    organisation.ID = categoryID != 0 && category.DB()->IsLoaded() ? Working.GetCategoryOrganizationID() : 0;
    if (organisation.ID != 0)
        organisation.Load();
    if (organisation.ID != 0 && organisation.DB()->IsLoaded())
        CategoryCombo->InitializeOrganization(&organisation);
    CategoryCombo->ForceReload();
    const int index = Frm->cxCategory->findData(categoryID);
    Frm->cxCategory->setCurrentIndex(index);
    Frm->edtGroup->setText(category.DB()->IsLoaded() && category.GetGroup() ? category.GetGroup()->Description : QString());
    if (organisation.ID != 0 && organisation.DB()->IsLoaded())
        ApplyOrganisation(organisation.ID);
}

void TddStockMod::ApplyOrganisation(int organisationID)
{
    TOrganization organisation;
    organisation.ID = organisationID;
    organisation.Load();
    if (!organisation.DB()->IsLoaded())
        return;
    const int glCode = ComboID(Frm->cmbSaleableGLCode);
    const int department = ComboID(Frm->cmbDepartment);
    const bool was = Loading;
    Loading = true;
    GLCodeCombo->InitializeOrganization(&organisation);
    GLCodeCombo->Locked = false;
    DepartmentCombo->InitializeOrganization(&organisation);
    DepartmentCombo->Locked = false;
    SelectID(*GLCodeCombo, Frm->cmbSaleableGLCode, glCode);
    SelectID(*DepartmentCombo, Frm->cmbDepartment, department);
    Loading = was;
    if (SupplierTab)
        SupplierTab->InitializeStock(&Working, false);
}

void TddStockMod::OnChangeCategory()
{
    if (Loading)
        return;
    Working.CategoryID = ComboID(Frm->cxCategory);
    TStockCategory category;
    category.ID = Working.CategoryID;
    if (category.ID != 0)
        category.Load();
    Frm->edtGroup->setText(category.DB()->IsLoaded() && category.GetGroup() ? category.GetGroup()->Description : QString());
    if (const int organisation = Working.GetCategoryOrganizationID(); organisation != 0)
        ApplyOrganisation(organisation);
    UpdatePriceLevelsEnabled();
    if (IsModeAdd())
        FamilyTab->InitializeDisplay(true);
}

void TddStockMod::OnChangeStockType()
{
    if (Loading)
        return;
    const bool onTop = SupplierTab && (Frm->pgcStockDetails->currentWidget() == SupplierTab->GridForm->tabBASE
                                       || Frm->pgcStockDetails->currentWidget() == IngredientTab->GridForm->tabBASE);
    Working.StockType = StockTypeFromGUI();
    UpdateStockType();
    UpdatePriceEditState();
    if (onTop) {
        if (Working.IsSupplied())
            Frm->pgcStockDetails->setCurrentWidget(SupplierTab->GridForm->tabBASE);
        else if (Working.IsRecipe())
            Frm->pgcStockDetails->setCurrentWidget(IngredientTab->GridForm->tabBASE);
    }
    if (Working.IsRecipe()) {
        Working.Saleable = true;
        Frm->chkSaleable->setChecked(true);
        Working.SupplierTaxExempt = false;
        Frm->chkTaxExempt->setEnabled(false);
    } else
        Frm->chkTaxExempt->setEnabled(true);
}

void TddStockMod::OnLeaveShortDescription()
{
    if (Loading)
        return;
    if (SupplierTab)
        SupplierTab->SetDescription(Working.ShortDescription, Frm->edtShortDescription->text());
    Working.ShortDescription = Frm->edtShortDescription->text();
}

void TddStockMod::OnChangeDescription()
{
    if (Loading)
        return;
    Working.Description = Frm->edtDescription->text();
    SetEditColorValid(Frm->edtDescription, ValidEditLength(Frm->edtDescription, 1, 256));
    // The terminal description follows while nobody changed it.
    if (Frm->edtShortDescription->text() == lastDescription_.left(16) || Frm->edtShortDescription->text() == lastDescription_)
        Frm->edtShortDescription->setText(Working.Description.left(16));
    lastDescription_ = Working.Description;
}

void TddStockMod::OnSupplierTabChange()
{
    if (Loading || !SupplierTab)
        return;
    Working.StockSuppliers->Assign(&SupplierTab->StockSuppliers);
    Working.StockSuppliers->SetStock(&Working);
    Working.DefaultSupplierID = SupplierTab->DefaultSupplierID;
    Working.SuppliedGLCodeID = SupplierTab->SuppliedGLCodeID;
    Working.DefStockSupplierRefresh();
    Working.Calc().Recalculate();
    ShowUnitCosts();
    ShowSellingUnitCost();
    PriceGrid->RefreshGrid();
}

void TddStockMod::OnRecipeTabChange()
{
    if (Loading)
        return;
    IngredientTab->FinalizeStock(&Working);
    Working.Calc().Recalculate();
    ShowUnitCosts();
    ShowSellingUnitCost();
}

void TddStockMod::OnPageChange()
{
    QWidget* page = Frm->pgcStockDetails->currentWidget();
    if (FamilyTab && page == FamilyTab->Frm->tabBASE)
        FamilyTab->InitializeDisplay(false);
    else if (BalanceTab && page == BalanceTab->GridForm->tabBASE) {
        Working.CategoryID = ComboID(Frm->cxCategory);
        BalanceTab->ExecuteReloadData();
    } else if (IngredientOfTab && page == IngredientOfTab->GridForm->tabBASE)
        IngredientOfTab->InitializeDisplay();
}

void TddStockMod::OnLoadImage()
{
    QString start;
    if (!Working.GraphicPath.isEmpty() && QFileInfo::exists(Working.GraphicPath) && ImageTypeAllowed(Working.GraphicPath))
        start = Working.GraphicPath;
    const QString chosen = AskImageFile ? AskImageFile(start)
                                        : QFileDialog::getOpenFileName(Frm, QString(), start,
                                                                       QStringLiteral("BMP File (*.bmp);;GIF File (*.gif);;All Supported (*.bmp *.gif)"));
    if (chosen.isEmpty())
        return;
    Working.GraphicPath = chosen;
    QPixmap picture(chosen);
    if (picture.isNull())
        VemraMessages().ShowModal(QStringLiteral("The picture could not be loaded: ") + chosen);
    else
        Frm->imgStock->setPixmap(picture.scaled(Frm->imgStock->minimumSize(), Qt::KeepAspectRatio));
}

void TddStockMod::OnClearImage()
{
    Working.KeypadGraphicID = 0;
    Working.GraphicPath.clear();
    Frm->imgStock->clear();
}

void TddStockMod::ExternalSaveKeypadGraphic()
{
    if (Working.GraphicPath.isEmpty() || !ImageTypeAllowed(Working.GraphicPath)) {
        Working.KeypadGraphicID = 0;
        Working.GraphicPath.clear();
    } else {
        TmgrKeypadGraphic graphics;
        graphics.Flt()->KeypadGraphicTypeID = 1;
        graphics.Flt()->GraphicPath = Working.GraphicPath;
        graphics.Load();
        if (graphics.GetCount() > 0)
            Working.KeypadGraphicID = graphics.GetItem(0)->ID;
        else {
            QString description = QStringLiteral("PLU ") + QString::number(Working.PLU) + QStringLiteral(" Image ");
            const int others = BoScalar(QStringLiteral("TddStockMod.ExternalSaveKeypadGraphic"),
                                        BoSql{QStringLiteral("select count(*) as N from tblKeypadGraphic where ID <> 0 and Description <> ?")}.Bind(description),
                                        QStringLiteral("N"))
                                   .toInt();
            if (others > 0)
                description += QString::number(others + 1);
            int logical = 1;
            while (logical < 1000
                   && BoScalar(QStringLiteral("TddStockMod.ExternalSaveKeypadGraphic"),
                               BoSql{QStringLiteral("select count(*) as N from tblKeypadGraphic where LogicalID = ?")}.Bind(logical),
                               QStringLiteral("N"))
                              .toInt()
                          > 0)
                ++logical;
            TKeypadGraphic* added = static_cast<TKeypadGraphic*>(graphics.Add());
            added->Description = description;
            added->LogicalID = logical;
            added->KeypadGraphicTypeID = 1;
            added->GraphicPath = Working.GraphicPath;
            added->KeypadGraphicSize->ID = 2;
            added->KeypadGraphicSize->Load();
            graphics.SetChanged();
            graphics.Save();
            Working.KeypadGraphicID = added->ID;
        }
    }
    if (IsModeAdd() && Manager && Manager->GetCount() > 0) {
        auto* last = static_cast<TStock*>(Manager->GetItem(Manager->GetCount() - 1));
        last->KeypadGraphicID = Working.KeypadGraphicID;
        last->GraphicPath = Working.GraphicPath;
    } else if (Object && Object != &Working) {
        auto* item = static_cast<TStock*>(Object);
        item->KeypadGraphicID = Working.KeypadGraphicID;
        item->GraphicPath = Working.GraphicPath;
    }
}

// ---------------------------------------------------------------------------------------
// Units, costs and prices

void TddStockMod::FillUnitCombos()
{
    const bool was = Loading;
    Loading = true;
    for (TcxComboBox* c : {Frm->cmbBaseUnit, Frm->cmbTransferUnit, Frm->cmbStockUnit}) {
        const int chosen = ComboID(c);
        Units.GUI()->LoadComboBoxWildcard(c, WILDCARDSTRINGNONE());
        c->setCurrentIndex(std::max(0, c->findData(chosen)));
    }
    Loading = was;
}

void TddStockMod::CopyObjectToGUI_Units()
{
    const bool was = Loading;
    Loading = true;
    Frm->cmbBaseUnit->setCurrentIndex(std::max(0, Frm->cmbBaseUnit->findData(Working.BaseUnit->ID)));
    Frm->cmbTransferUnit->setCurrentIndex(std::max(0, Frm->cmbTransferUnit->findData(Working.TransferUnit->ID)));
    Frm->cmbStockUnit->setCurrentIndex(std::max(0, Frm->cmbStockUnit->findData(Working.StockUnit->ID)));
    Frm->edtTransferUnitQuantity->setText(Number(Working.TransferUnitBaseQty));
    Frm->edtStockUnitQuantity->setText(Number(Frm->chkStockUnitQuantity->isChecked()
                                                  ? Working.StockUnitBaseQty
                                                  : TCommonMath::Divide(Working.StockUnitBaseQty, Working.TransferUnitBaseQty)));
    Frm->cmbSellingUnit->setCurrentIndex(IndexOfSellingType(Working.SellingUnitType));
    ShowSellingUnitCost();
    Frm->edtAverageCost->setText(Number(Working.BaseUnitAverageCost));
    Frm->edtExpensesCost->setText(Number(Working.BaseUnitAverageExpensesCost));
    Frm->edtReorderLevel->setText(Number(TCommonMath::Divide(Working.ReorderLevel, Working.StockUnitBaseQty)));
    Loading = was;
    ShowUnitCosts();
}

void TddStockMod::CopyGUIToObject_Units() { CopyGUIToObject_Units(Frm->chkStockUnitQuantity->isChecked()); }

void TddStockMod::CopyGUIToObject_Units(bool inBaseUnits)
{
    const auto unit = [this](QComboBox* c, TUniit& to) {
        if (TBASEObject* u = Units.ObjectByID(ComboID(c)))
            to.Assign(u);
        else {
            to.Clear();
            to.ID = 0;
        }
    };
    unit(Frm->cmbBaseUnit, *Working.BaseUnit);
    unit(Frm->cmbTransferUnit, *Working.TransferUnit);
    unit(Frm->cmbStockUnit, *Working.StockUnit);
    Working.TransferUnitBaseQty = Frm->edtTransferUnitQuantity->text().toDouble();
    const double stock = Frm->edtStockUnitQuantity->text().toDouble();
    if (inBaseUnits)
        Working.StockUnitBaseQty = stock;
    else
        Working.SetStockUnitTransferQty(stock);
    Working.ReorderLevel = Frm->edtReorderLevel->text().toDouble() * Working.StockUnitBaseQty;
    Working.SellingUnitType = SellingTypeOfIndex(Frm->cmbSellingUnit->currentIndex());
    if (Working.IsOther() || !showSuppliers_)
        Working.BaseUnitAverageCost = Frm->edtAverageCost->text().toDouble();
}

void TddStockMod::ShowSellingUnitCost()
{
    const bool was = Loading;
    Loading = true;
    Frm->edtSellingUnitCost->setText(Money(showSuppliers_ ? Working.CalculatedCost() : Working.BaseUnitCurrentCost));
    Frm->edtSellingUnitCost->setReadOnly(showSuppliers_ && !Working.IsOther());
    Loading = was;
}

void TddStockMod::ShowUnitCosts()
{
    Frm->edtReorderUnits->setText(Working.StockUnit->GetPluralDescription());
    Frm->edtBaseUnitCost->setText(Money(Working.CalculatedBaseUnitCost()));
    Frm->edtTransferUnitCost->setText(Money(Working.CalculatedTransferUnitCost()));
    Frm->edtStockUnitCost->setText(Money(Working.CalculatedStockUnitCost()));
}

void TddStockMod::OnChangeUnits()
{
    if (Loading)
        return;
    CopyGUIToObject_Units();
    Working.ActivateSubjects(true, false);
    if (SupplierTab) {
        SupplierTab->StockSuppliers.SetStock(&Working);
        SupplierTab->StockSuppliers.ResetAllSupplyUnit();
        Working.StockSuppliers->Assign(&SupplierTab->StockSuppliers);
        Working.StockSuppliers->SetStock(&Working);
    }
    Working.StockSuppliers->ResetAllSupplyUnit();
    Working.Calc().Recalculate();
    Working.DefStockSupplierRefresh();
    Working.ResetBaseUnitCost();
    Working.Calc().Recalculate();
    ShowSellingUnitCost();
    ShowUnitCosts();
    if (SupplierTab)
        SupplierTab->InitializeStock(&Working, false);
    PriceGrid->RefreshGrid();
}

void TddStockMod::OnAddUnit(TcxComboBox* combo)
{
    const int before = Units.GetCount();
    if (!RunObjectDialog(QStringLiteral("ExecuteAddUniit"), nullptr, &Units, nullptr, Frm))
        return;
    Units.Save();
    if (Units.GetCount() <= before)
        return;
    const int id = Units.GetItem(Units.GetCount() - 1)->ID;
    Units.SortByDisplayString();
    FillUnitCombos();
    combo->setCurrentIndex(combo->findData(id));
}

void TddStockMod::OnChangeSellingUnit()
{
    if (Loading)
        return;
    Working.SellingUnitType = SellingTypeOfIndex(Frm->cmbSellingUnit->currentIndex());
    ShowSellingUnitCost();
    PriceGrid->RefreshGrid();
}

void TddStockMod::OnChangeAverageCost()
{
    if (Loading || !(Working.IsOther() || !showSuppliers_))
        return;
    Working.BaseUnitAverageCost = Frm->edtAverageCost->text().toDouble();
    Working.Calc().Recalculate();
    PriceGrid->RefreshGrid();
}

void TddStockMod::OnResetAverageCost()
{
    if (!VemraMessages().ShowConfirm(QStringLiteral("This will reset the average cost to the current base unit cost.") + QLatin1Char('\r')
                                     + QStringLiteral("This may impact on stock accounting figures.") + QLatin1Char('\r')
                                     + QStringLiteral("Are you sure you wish to do this?")))
        return;
    Working.ReorderLevel = Frm->edtReorderLevel->text().toDouble() * Working.StockUnitBaseQty;
    Working.BaseUnitAverageCost = 0; // the item's save takes the calculated base-unit cost
    CopyObjectToGUI_Units();
}

void TddStockMod::OnResetExpensesCost()
{
    if (!VemraMessages().ShowConfirm(QStringLiteral("This will allow the average expense cost field to be editted.") + QLatin1Char('\r')
                                     + QStringLiteral("This may impact on stock accounting figures.") + QLatin1Char('\r')
                                     + QStringLiteral("Are you sure you wish to do this?")))
        return;
    Working.ReorderLevel = Frm->edtReorderLevel->text().toDouble() * Working.StockUnitBaseQty;
    Frm->edtExpensesCost->setReadOnly(false);
    CopyObjectToGUI_Units();
}

void TddStockMod::OnRecipeCostRefresh()
{
    IngredientTab->FinalizeStock(&Working);
    Working.Calc().Recalculate();
    Working.ResetAverageCost();
    Frm->edtAverageCost->setText(Number(Working.BaseUnitAverageCost));
    PriceGrid->RefreshGrid();
}

void TddStockMod::UpdateStockType()
{
    Frm->edtAverageCost->setReadOnly(showSuppliers_);
    if (NotesOverrideTab)
        Frm->pgcNotes->setTabVisible(Frm->pgcNotes->indexOf(NotesOverrideTab->GridForm->tabBASE), true);
    QTabWidget* pages = Frm->pgcStockDetails;
    const auto show = [pages](QWidget* page, bool visible) {
        if (const int i = page ? pages->indexOf(page) : -1; i >= 0)
            pages->setTabVisible(i, visible);
    };
    QWidget* suppliers = SupplierTab ? SupplierTab->GridForm->tabBASE : nullptr;
    QWidget* costs = CostOverrideTab ? CostOverrideTab->GridForm->tabBASE : nullptr;
    QWidget* ingredients = IngredientTab->GridForm->tabBASE;
    QWidget* balance = BalanceTab->GridForm->tabBASE;
    QWidget* overrides = PriceOverrideTab->GridForm->tabBASE;
    const bool was = Loading;
    Loading = true;
    switch (Working.StockType) {
    case stSupplied:
    case stRetail:
        Frm->pnlThreeUnits->show();
        Frm->pnlReorderLevel->setVisible(showSuppliers_);
        Frm->cmbSellingUnit->setEnabled(true);
        Working.SellingUnitType = SellingTypeOfIndex(Frm->cmbSellingUnit->currentIndex());
        show(suppliers, true);
        show(costs, true);
        show(ingredients, false);
        show(balance, true);
        show(overrides, true);
        break;
    case stRecipe:
    case stOther:
    case stCoupon:
        Frm->pnlThreeUnits->hide();
        Frm->pnlReorderLevel->hide();
        Frm->cmbSellingUnit->setCurrentIndex(0);
        Frm->cmbSellingUnit->setEnabled(false);
        Working.SellingUnitType = suBase;
        show(suppliers, false);
        show(costs, Working.IsOther());
        show(ingredients, !Working.IsOther());
        show(balance, false);
        show(overrides, true);
        if (Working.IsOther())
            Frm->edtAverageCost->setReadOnly(false);
        else
            IngredientTab->InitializeStockType(Working.StockType);
        break;
    case stGeneric: break;
    }
    Loading = was;
    Frm->edtSellingUnitCost->setReadOnly(showSuppliers_ && !Working.IsOther());
    ShowUnitCosts();
}

// The organisation's enabled price levels, in ID order.
void TddStockMod::UpdatePriceLevelsEnabled()
{
    shownLevels_.clear();
    shownPriceOrganisation_.clear();
    TOrganization organisation;
    organisation.ID = OrganisationID();
    if (organisation.ID != 0)
        organisation.Load();
    if (organisation.ID != 0 && organisation.DB()->IsLoaded()) {
        organisation.ActivateSubjects(true, false);
        CompletePriceLevels(organisation);
        for (int level = 1; level <= kLastPriceLevel; ++level)
            if (const TOrganizationPriceLevel* p = organisation.PriceLevels->ObjectByPriceLevelID(level); p && p->Enabled && p->IsNotRemoved())
                shownLevels_.push_back(level);
        for (int level : shownLevels_)
            shownPriceOrganisation_ += organisation.PriceLevels->ObjectByPriceLevelID(level)->DisplayString() + QLatin1Char('\n');
        // A new item is disabled at every level listed, whether or not its row was shown yet.
        if (IsModeAdd())
            for (int level : shownLevels_)
                if (!PriceRow(level, false))
                    PriceRow(level, true)->Price = kDisabledPrice;
    }
    PriceGrid->RefreshGrid();
}

TStockPriceLevel* TddStockMod::PriceRow(int levelID, bool add)
{
    Working.ActivateSubjects(true, false);
    TStockPriceLevel* row = Working.GetPriceLevels().ObjectByPriceLevelID(levelID);
    if (!row && add) {
        row = Working.PriceLevels->Add();
        row->Stock = &Working;
        row->PriceLevelID = levelID;
        Working.PriceLevels->SetChanged();
    }
    return row;
}

double TddStockMod::MarginCost() const
{
    return Working.IsOther() ? Working.BaseUnitAverageCost : Working.CalculatedCost();
}

QVariant TddStockMod::PopulateGridRow(int row, int column)
{
    if (row < 0 || row >= PriceRowCount())
        return {};
    const int level = shownLevels_[std::size_t(row)];
    const QString name = PriceGrid->FieldNameByIndex(column);
    if (name == QLatin1String("pricelevel")) {
        const QStringList names = shownPriceOrganisation_.split(QLatin1Char('\n'));
        if (row < names.size() && !names[row].isEmpty())
            return names[row];
        TBASEObject* own = priceLevels_.ObjectByID(level);
        return own ? own->DisplayString() : QString::number(level);
    }
    TStockPriceLevel* entry = PriceRow(level, false);
    if (!entry && IsModeAdd()) {
        entry = PriceRow(level, true);
        entry->Price = kDisabledPrice; // a new item starts disabled at every level shown
    }
    const double price = entry ? entry->Price : 0;
    if (name == QLatin1String("price")) {
        return stockui::PriceText(price, QStringLiteral("$"));
    }
    const double sell = price >= kDisabledPrice ? 0 : price;
    const double cost = MarginCost();
    double value = 0;
    if (name == QLatin1String("stkGross"))
        value = TCommonMath::GrossMarginPercentFromSellPriceAndCostPrice(sell, cost);
    else if (name == QLatin1String("stkMarkup"))
        value = TCommonMath::MarkupPercentFromSellPriceAndCostPrice(sell, cost);
    else if (name == QLatin1String("stkCOS"))
        value = TCommonMath::CostOfSalePercentFromSellPriceAndCostPrice(sell, cost);
    else
        return {};
    if (sell != 0 && cost != 0)
        return TCommonConvert::FloatToNPlaceString(value, 0);
    return 0;
}

void TddStockMod::UpdateGridData(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= PriceRowCount())
        return;
    const int level = shownLevels_[std::size_t(row)];
    const QString name = PriceGrid->FieldNameByIndex(column);
    double price = 0;
    if (name == QLatin1String("price")) {
        if (!PriceFromText(value.toString(), price)) {
            VemraMessages().ShowModal(QStringLiteral("Please enter a valid price"));
            return;
        }
    } else {
        const double percent = value.toString().trimmed().isEmpty() ? 0 : value.toString().toDouble();
        const double cost = MarginCost();
        if (name == QLatin1String("stkGross"))
            price = TCommonMath::SellPriceFromCostPriceAndGrossMarginPercent(cost, percent);
        else if (name == QLatin1String("stkMarkup"))
            price = TCommonMath::SellPriceFromCostPriceAndMarkupPercent(cost, percent);
        else if (name == QLatin1String("stkCOS"))
            price = TCommonMath::SellPriceFromCostPriceAndCostOfSalePercent(cost, percent);
        else
            return;
    }
    TStockPriceLevel* entry = PriceRow(level, true);
    entry->Price = price;
    entry->SetChanged();
    Working.PriceLevels->SetChanged();
    PriceGrid->RefreshGrid();
}

// Editable for a saleable item that is not a string PLU; only the retail lock takes it back.
void TddStockMod::UpdatePriceEditState()
{
    if (Working.IsRetail() || !Frm->chkSaleable->isChecked() || Frm->chkStringPLU->isChecked())
        return;
    for (const char* c : {"price", "stkGross", "stkMarkup", "stkCOS"})
        PriceGrid->SetFieldEditable(QLatin1String(c), true, true);
}

// ---------------------------------------------------------------------------------------
// Entry functions

bool ExecuteModifyStock(TStock* stock, void* owner, const TClerk* clerk, bool* continueEntry, bool* copy, bool hideContinue)
{
    if (continueEntry)
        *continueEntry = false;
    if (!stock)
        return false;
    if (!stock->IsChanged())
        stock->Load();
    stock->ActivateSubjects(true, false);
    stock->GetPriceLevels(); // read now: the working copy edits the stored rows, not new ones
    bool retail = false;
    {
        TddStockMod director(owner);
        director.InitializeModify(stock);
        director.InitializeClerk(clerk);
        if (hideContinue)
            director.HideContinueButtons();
        if (director.DirectBoolean()) {
            director.ExternalSaveKeypadGraphic(); // the run wrote the working item back already
            stock->SetChanged();
            const bool saved = InOneTransaction([&] { return stock->Save(); });
            stock->DB()->SetDirty();
            if (continueEntry)
                *continueEntry = director.ContinueFlag;
            if (copy)
                *copy = director.CopyFlag;
            return saved;
        }
        retail = director.RetailWizardPressed;
    }
    if (retail && stock->RetailID != 0) {
        TRetail object;
        object.ID = stock->RetailID;
        object.Load();
        object.ActivateSubjects(true, false);
        RunRetailEditor(&object, owner, clerk);
    }
    return false;
}

bool ExecuteAddStock(TmgrStock* manager, void* owner, const TClerk* clerk, bool* continueEntry, bool* copy, bool hideContinue)
{
    TddStockMod director(owner);
    director.InitializeAdd(manager);
    director.InitializeClerk(clerk);
    if (hideContinue)
        director.HideContinueButtons();
    if (!director.DirectBoolean())
        return false;
    director.ExternalSaveKeypadGraphic();
    if (continueEntry)
        *continueEntry = director.ContinueFlag;
    if (copy)
        *copy = director.CopyFlag;
    return true;
}

} // namespace bv
