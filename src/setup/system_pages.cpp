// The pages of the system settings dialog: their controls, what a node prepares when it
// becomes active, and the editors that write into the working copies.

#include "setup/frm_system.h"

#include "core/activity_log.h"
#include "core/bits.h"
#include "core/list_struct.h"
#include "core/message_box.h"
#include "core/record_defaults.h"
#include "core/record_layouts.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "platform/text8.h"
#include "ui/attached_data.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstring>

namespace bv {

namespace {

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QDoubleSpinBox* Amount(QWidget* parent, const char* name, double max)
{
    auto* box = Named(new QDoubleSpinBox(parent), name);
    box->setDecimals(2);
    box->setRange(0, max);
    return box;
}

constexpr char kGrids[] = "\\Software\\Vemra POS\\Morvessa\\Grids\\frmSystem\\";
constexpr char kForms[] = "\\Forms\\frmSystem\\";

} // namespace

QWidget* TfrmSystem::BuildTradingPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    cboTradingWeek = Named(new QComboBox(page), "cboTradingWeek");
    static const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int d = 0; d < 7; ++d)
        AddCxComboItem(cboTradingWeek, Tr(days[d]), d, 0, 0);
    cboTradingWeek->setCurrentIndex(FindCxComboItem(cboTradingWeek, trading_.WeekStartDay));
    txtTradingDay = Named(new QLineEdit(page), "txtTradingDay");
    txtTradingDay->setText(QStringLiteral("%1:%2").arg(trading_.DayStartHour, 2, 10, QLatin1Char('0'))
                               .arg(trading_.DayStartMinute, 2, 10, QLatin1Char('0')));
    txtTradingYear = Named(new QLineEdit(page), "txtTradingYear");
    txtTradingYear->setMaxLength(5);
    txtTradingYear->setText(QStringLiteral("%1/%2").arg(trading_.YearStartDay, 2, 10, QLatin1Char('0'))
                                .arg(trading_.YearStartMonth, 2, 10, QLatin1Char('0')));
    form->addRow(Tr("&Week start"), cboTradingWeek);
    form->addRow(Tr("&Day start"), txtTradingDay);
    form->addRow(Tr("&Year start"), txtTradingYear);
    return page;
}

QWidget* TfrmSystem::BuildRoundingPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    nedRounding = Amount(page, "nedRounding", 327.67);
    nedRounding->setValue(settings_.RoundingAmount / 100.0);
    form->addRow(Tr("Rounding"), nedRounding);
    return page;
}

QWidget* TfrmSystem::BuildTaxPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    ggTaxList = Named(new TcxGrid(page), "ggTaxList");
    layout->addWidget(ggTaxList, 1);
    auto* details = new QWidget(page);
    auto* form = new QFormLayout(details);
    cbxTaxStyle = Named(new QComboBox(details), "cbxTaxStyle");
    nedTaxPercentage = Amount(details, "nedTaxPercentage", 327.67);
    nedTaxThreshold = Amount(details, "nedTaxThreshold", 42949672.95);
    cbxTaxVAT = Named(new QCheckBox(Tr("&Display VAT Tax"), details), "cbxTaxVAT");
    auto* calculated = Named(new QGroupBox(Tr("Calculated on"), details), "grpTaxType");
    auto* calcLayout = new QHBoxLayout(calculated);
    grpTaxType = new QButtonGroup(calculated);
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(Tr(i == 0 ? "Gross" : "Net"), calculated);
        grpTaxType->addButton(b, i);
        calcLayout->addWidget(b);
    }
    clbTaxCategories = Named(new QListWidget(details), "clbTaxCategories");
    form->addRow(Tr("&Style"), cbxTaxStyle);
    form->addRow(calculated);
    form->addRow(Tr("&Percentage"), nedTaxPercentage);
    form->addRow(Tr("&Minimum threshold"), nedTaxThreshold);
    form->addRow(cbxTaxVAT);
    form->addRow(Tr("&Categories"), clbTaxCategories);
    clbTaxPLV = Named(new QListWidget(details), "clbTaxPLV");
    form->addRow(Tr("P&rice levels"), clbTaxPLV);
    layout->addWidget(details);

    // Amounts are hundredths: the nearest one, so 0.29 stores 29.
    connect(nedTaxPercentage, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        TaxEdited([v](TaxStruct& t) {
            const qint16 rate = qint16(qRound(v * 100));
            return rate != t.Rate && (t.Rate = rate, true);
        });
    });
    connect(nedTaxThreshold, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        TaxEdited([v](TaxStruct& t) {
            const quint32 threshold = quint32(qRound64(v * 100));
            return threshold != t.Threshold && (t.Threshold = threshold, true);
        });
    });
    connect(cbxTaxVAT, &QCheckBox::toggled, this, [this](bool on) {
        TaxEdited([on](TaxStruct& t) { return t.DisplayVAT != quint16(on) && (t.DisplayVAT = quint16(on), true); });
    });
    connect(grpTaxType, &QButtonGroup::idClicked, this, [this](int id) {
        TaxEdited([id](TaxStruct& t) { return t.Style != quint16(id) && (t.Style = quint16(id), true); });
    });
    connect(cbxTaxStyle, &QComboBox::currentIndexChanged, this, [this](int index) {
        const TAttachedData* item = ItemObject(cbxTaxStyle, index);
        TaxEdited([item](TaxStruct& t) { return (t.Type = quint16(item ? item->ID : 0), true); });
    });
    connect(clbTaxCategories, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const TAttachedData* data = ItemObject(clbTaxCategories, clbTaxCategories->row(item));
        if (!data)
            return;
        const bool on = item->checkState() == Qt::Checked;
        TaxEdited([&](TaxStruct& t) {
            if (TestFlagBit(data->ID, t.Categories) == on)
                return false;
            on ? SetFlagBit(data->ID, t.Categories) : ClearFlagBit(data->ID, t.Categories);
            return true;
        });
    });
    connect(clbTaxPLV, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const TAttachedData* data = ItemObject(clbTaxPLV, clbTaxPLV->row(item));
        if (!data)
            return;
        const bool on = item->checkState() == Qt::Checked;
        TaxEdited([&](TaxStruct& t) {
            if (TestFlagBit(data->ID, t.PriceLevels) == on)
                return false;
            on ? SetFlagBit(data->ID, t.PriceLevels) : ClearFlagBit(data->ID, t.PriceLevels);
            return true;
        });
    });
    return page;
}

QWidget* TfrmSystem::BuildCoversPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    cboCovers = Named(new QComboBox(page), "cboCovers");
    form->addRow(Tr("&PLU"), cboCovers);
    AddCxComboItem(cboCovers, QStringLiteral(" <None>"), 0, 0, 0);
    if (const ListStruct* products = Tables().Products)
        for (quint32 cursor = 0; const char* r = products->GetNextPtr(cursor);) {
            const auto* p = reinterpret_cast<const ProdStruct*>(r);
            if (p->ID != 0)
                AddCxComboItem(cboCovers, ReadField(p->Name), p->ID, 0, 0);
        }
    connect(cboCovers, &QComboBox::currentIndexChanged, this, [this] { cboCoversChange(); });
    return page;
}

QWidget* TfrmSystem::BuildDrawerPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    cboDrawerMode = Named(new QComboBox(page), "cboDrawerMode");
    AddCxComboItem(cboDrawerMode, Tr("Off"), 0, 0, 0);
    AddCxComboItem(cboDrawerMode, Tr("Active when open"), 1, 0, 0);
    AddCxComboItem(cboDrawerMode, Tr("Active when closed"), 3, 0, 0);
    form->addRow(Tr("&Drawer mode"), cboDrawerMode);
    connect(cboDrawerMode, &QComboBox::activated, this, [this] { cboDrawerModeChange(); });
    return page;
}

QWidget* TfrmSystem::BuildExportPage(bool import)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* name = Named(new QLineEdit(page), import ? "txtImFileName" : "txtExFileName");
    name->setText(RegReadString(QLatin1String(import ? "LastSExportFile" : "LastExportFile"), SystemSettingsKey(),
                                RegistryHive::Machine));
    layout->addWidget(new QLabel(Tr("&File name"), page));
    layout->addWidget(name);
    auto* include = new QGroupBox(Tr("Include"), page);
    auto* grid = new QGridLayout(include);
    static const char* const captions[] = {"&Keypad", "&Stock", "&PLU", "&Clerk", "&Member",
                                           "Ta&x", "Cat&egory", "&Location", "&Terminal", "S&ystem"};
    static const char* const suffixes[] = {"Keypad", "Stock", "PLU", "Clerk", "Member",
                                           "Tax", "Category", "Area", "Till", "Prompt"};
    std::vector<QCheckBox*>& boxes = import ? chkIm : chkEx;
    for (int i = 0; i < 10; ++i) {
        auto* box = new QCheckBox(Tr(captions[i]), include);
        box->setObjectName(QLatin1String(import ? "chkIm" : "chkEx") + QLatin1String(suffixes[i]));
        grid->addWidget(box, i % 5, i / 5);
        boxes.push_back(box);
    }
    layout->addWidget(include);
    auto* button = new QPushButton(Tr(import ? "&Import" : "&Export"), page);
    button->setObjectName(QLatin1String(import ? "chkImAction" : "btnExAction"));
    layout->addWidget(button);
    layout->addStretch();
    if (import) {
        txtImFileName = name;
        chkImAction = button;
        connect(button, &QPushButton::clicked, this, [this] { chkImActionClick(); });
    } else {
        txtExFileName = name;
        btnExAction = button;
        connect(button, &QPushButton::clicked, this, [this] { btnExActionClick(); });
    }
    return page;
}

QWidget* TfrmSystem::BuildSiteExportPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    txtSExFileName = Named(new QLineEdit(page), "txtSExFileName");
    txtSExFileName->setText(RegReadString(QStringLiteral("LastImportFile"), SystemSettingsKey(), RegistryHive::Machine));
    cbxSExArea = Named(new QComboBox(page), "cbxSExArea");
    cbxSExKeypad = Named(new QComboBox(page), "cbxSExKeypad");
    AddCxComboItem(cbxSExArea, QStringLiteral(" <None>"), 0, 0, 0);
    AddCxComboItem(cbxSExKeypad, QStringLiteral(" <None>"), 0, 0, 0);
    if (const ListStruct* areas = Tables().Areas)
        for (quint32 cursor = 0; const char* r = areas->GetNextPtr(cursor);) {
            const auto* a = reinterpret_cast<const AreaStruct*>(r);
            if (a->ID != 0)
                AddCxComboItem(cbxSExArea, ReadField(a->Name), a->ID, 0, 0);
        }
    if (const ListStruct* keypads = Tables().Keypads)
        for (quint32 cursor = 0; const char* r = keypads->GetNextPtr(cursor);) {
            const auto* k = reinterpret_cast<const KeypadStruct*>(r);
            if (k->ID != 0)
                AddCxComboItem(cbxSExKeypad, ReadField(k->Name), k->ID, 0, 0);
        }
    cbxSExArea->setCurrentIndex(0);
    cbxSExKeypad->setCurrentIndex(0);
    btnSExport = Named(new QPushButton(Tr("&Export"), page), "btnSExport");
    form->addRow(Tr("&File name"), txtSExFileName);
    form->addRow(Tr("&Location"), cbxSExArea);
    form->addRow(Tr("&Keypad"), cbxSExKeypad);
    form->addRow(btnSExport);
    connect(btnSExport, &QPushButton::clicked, this, [this] { btnSExportClick(); });
    return page;
}

// ---- Page preparation ----

void TfrmSystem::LoadPageData(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const int code = node->data(0, kCodeRole).toInt();
    LoadListPages(node->data(0, kPageRole).toInt());
    switch (code) {
    case 72:
        LoadKMCMode(node);
        break;
    case 71:
        InitMaintenancePage();
        break;
    case 58:
        LoadSeats();
        break;
    case 34:
        LoadTaxPage();
        break;
    case 35:
    case 75: {
        const int plu = code == 35 ? settings_.TableCoversPLU : settings_.SeatPLU;
        loading_ = true;
        cboCovers->setCurrentIndex(std::max(0, FindCxComboItem(cboCovers, plu)));
        loading_ = false;
        break;
    }
    case 46: {
        // The mode of the first terminal the node stands for.
        loading_ = true;
        const int level = node->data(0, kLevelRole).toInt(), id = node->data(0, kIdRole).toInt();
        int mode = 0;
        if (terminals_)
            for (quint32 cursor = 0; const char* r = terminals_->GetNextPtr(cursor);) {
                const auto* t = reinterpret_cast<const TillStruct*>(r);
                if (level == 1 || (level == 2 && t->LocationID == id) || (level == 3 && t->Number == id)) {
                    mode = t->DrawerMode;
                    break;
                }
            }
        cboDrawerMode->setCurrentIndex(std::max(0, FindCxComboItem(cboDrawerMode, mode)));
        loading_ = false;
        break;
    }
    case 39:
        LoadLanguagePage();
        break;
    case 42:
        LoadLoyaltyPage();
        break;
    case 41:
        LoadMessagesPage();
        LoadMessageList();
        break;
    case 44:
        LoadClerkTypesPage();
        break;
    case 47:
        LoadRulesPage();
        break;
    case 53:
        LoadFontsPage();
        break;
    case 48:
        ShowMessageBox(Tr("Note: enabling this option can cause the corruption of sales that are downloaded if media keys "
                          "on the keypads have changed position or type."),
                       Tr("Warning"), MB_OK | MB_ICONWARNING);
        break;
    default:
        break;
    }
}

void TfrmSystem::LoadTaxPage()
{
    ListStruct* taxes = Work(&MasterTables::Taxes);
    if (!taxes)
        return;
    loading_ = true;
    if (cbxTaxStyle->count() == 0) {
        AddCxComboItem(cbxTaxStyle, Tr("USA"), 0, 0, 0);
        AddCxComboItem(cbxTaxStyle, Tr("VAT (conventional)"), 1, 0, 0);
        AddCxComboItem(cbxTaxStyle, Tr("VAT (alternative)"), 2, 0, 0);
    }
    if (clbTaxCategories->count() == 0) {
        AddCxCheckListItem(clbTaxCategories, QStringLiteral(" <All>"), 0, 0, 0, 0);
        if (const ListStruct* categories = Tables().Categories)
            for (quint32 cursor = 0; const char* r = categories->GetNextPtr(cursor);) {
                const auto* c = reinterpret_cast<const CategoryStruct*>(r);
                if (c->ID != 0)
                    AddCxCheckListItem(clbTaxCategories, ReadField(c->Name), c->ID, 0, 0, 0);
            }
    }
    Work(&MasterTables::DiscountTypes);
    Work(&MasterTables::PriceLevelNames);
    FillTaxPLV();
    loading_ = false;
    if (!taxRows_.empty()) {
        ShowTaxRecord(FocusedTax());
        return;
    }
    // A small site has four taxes, the others fifty; a missing one starts at the defaults.
    const int count = SystemSettings().SiteType != 0 ? 50 : 4;
    for (int n = 1; n <= count; ++n) {
        const auto* stored = reinterpret_cast<const TaxStruct*>(taxes->FindRecord(quint32(n)));
        if (!stored || stored->ID == 0) {
            TaxStruct fresh;
            ResetPriceLevelChangeRecord(fresh);
            WriteField(fresh.Name, QStringLiteral("Tax %1").arg(n));
            fresh.ID = quint16(n);
            taxes->PutRecord(quint32(n), &fresh);
        }
        char* r = nullptr;
        if (taxes->GetRecordPtr(quint32(n), r) && r && reinterpret_cast<TaxStruct*>(r)->ID != 0)
            taxRows_.push_back(reinterpret_cast<TaxStruct*>(r));
    }
    taxDirector_ = std::make_unique<TDevExQuantumGridDirector>(ggTaxList, true);
    TDevExQuantumGridDirector& d = *taxDirector_;
    d.AddFieldInteger(QStringLiteral("ggTaxList_ID"), Tr("ID"), 40);
    d.AddField(QStringLiteral("ggTaxList_Name"), Tr("Name"), 140, {}, 16);
    d.SetFieldEditable(QStringLiteral("ggTaxList_Name"), !viewOnly_, false);
    d.AssignDataSource(
        [this](int row, int col) -> QVariant {
            if (row < 0 || row >= TaxRowCount())
                return {};
            const TaxStruct& t = *taxRows_[size_t(row)];
            const QString field = taxDirector_->FieldNameByIndex(col);
            if (field == QLatin1String("ggTaxList_ID"))
                return t.ID;
            return ReadField(t.Name);
        },
        [this] { return TaxRowCount(); });
    d.AssignDataUpdate([this](int row, int col, const QVariant& value) {
        if (row < 0 || row >= TaxRowCount() || taxDirector_->FieldNameByIndex(col) != QLatin1String("ggTaxList_Name"))
            return;
        TaxStruct& t = *taxRows_[size_t(row)];
        WriteField(t.Name, value.toString().left(16));
        t.Changed = 1;
        taxChanged_ = true;
    });
    d.SetOptionFooter(false);
    d.SetOptionMultiSelect(false);
    d.RefreshGrid();
    d.LoadFromRegistry(QLatin1String(kGrids) + QStringLiteral("ggTaxList\\"));
    LoadGridListSelection(d, TaxRowCount(), QLatin1String(kForms) + QStringLiteral("ggTaxList\\"), RegistryHive::User);
    if (FocusedTax() == nullptr && TaxRowCount() > 0)
        FocusGridCell(d, 0, true);
    connect(d.GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ShowTaxRecord(FocusedTax()); });
    ShowTaxRecord(FocusedTax());
}

TaxStruct* TfrmSystem::FocusedTax() const
{
    const int row = FocusedIndex(taxDirector_.get());
    return row >= 0 && row < int(taxRows_.size()) ? taxRows_[size_t(row)] : nullptr;
}

void TfrmSystem::ShowTaxRecord(const TaxStruct* record)
{
    TaxStruct t;
    if (record)
        t = *record;
    else
        ResetPriceLevelChangeRecord(t);
    loading_ = true;
    nedTaxPercentage->setValue(t.Rate / 100.0);
    nedTaxThreshold->setValue(t.Threshold / 100.0);
    for (int i = 0; i < clbTaxCategories->count(); ++i)
        if (const TAttachedData* data = ItemObject(clbTaxCategories, i))
            clbTaxCategories->item(i)->setCheckState(TestFlagBit(data->ID, t.Categories) ? Qt::Checked : Qt::Unchecked);
    for (int i = 0; i < clbTaxPLV->count(); ++i)
        if (const TAttachedData* data = ItemObject(clbTaxPLV, i))
            clbTaxPLV->item(i)->setCheckState(TestFlagBit(data->ID, t.PriceLevels) ? Qt::Checked : Qt::Unchecked);
    cbxTaxStyle->setCurrentIndex(FindCxComboItem(cbxTaxStyle, t.Type));
    cbxTaxVAT->setChecked(t.DisplayVAT != 0);
    if (QAbstractButton* b = grpTaxType->button(t.Style == 1 ? 1 : 0))
        b->setChecked(true);
    loading_ = false;
}

void TfrmSystem::TaxEdited(const std::function<bool(TaxStruct&)>& edit)
{
    if (loading_)
        return;
    TaxStruct* t = FocusedTax();
    if (t && edit(*t)) {
        t->Changed = 1;
        taxChanged_ = true;
    }
}

void TfrmSystem::cboCoversChange()
{
    if (loading_)
        return;
    const int code = otlSystem->currentItem() ? otlSystem->currentItem()->data(0, kCodeRole).toInt() : -1;
    const TAttachedData* item = ItemObject(cboCovers, cboCovers->currentIndex());
    const int id = item ? item->ID : 0;
    if (code == 35 && id != settings_.TableCoversPLU) {
        settings_.TableCoversPLU = quint16(id);
        terminalUpdate_ = true;
    } else if (code == 75 && id != settings_.SeatPLU) {
        settings_.SeatPLU = qint16(id);
        terminalUpdate_ = true;
    }
}

void TfrmSystem::cboDrawerModeChange()
{
    QTreeWidgetItem* node = otlSystem->currentItem();
    if (loading_ || !node || node->data(0, kCodeRole).toInt() != 46 || !terminals_)
        return;
    const int level = node->data(0, kLevelRole).toInt(), id = node->data(0, kIdRole).toInt();
    const TAttachedData* item = ItemObject(cboDrawerMode, cboDrawerMode->currentIndex());
    const qint32 mode = item ? item->ID : 0;
    for (quint32 cursor = 0; char* r = terminals_->GetNextPtr(cursor);) {
        auto* t = reinterpret_cast<TillStruct*>(r);
        const bool mine = level == 1 || (level == 2 && t->LocationID == id) || (level == 3 && t->Number == id);
        if (mine && t->DrawerMode != mode) {
            t->DrawerMode = mode;
            t->Flags[kFlagTerminal] = 1;
        }
    }
}

} // namespace bv
