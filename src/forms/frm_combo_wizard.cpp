// The combo wizard's form: five pages reached with Back and Next, six record grids, the
// per-page checks with the status bar's hint, and the review grids of the summary.

#include "forms/frm_combo_wizard.h"

#include "core/message_box.h"
#include "forms/form_parts.h"
#include "platform/text8.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"
#include "ui/record_grid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

namespace bv {

using forms::Named;
using forms::Tr;

namespace {

constexpr int kItemKind = 0;

QGroupBox* Group(QWidget* parent, const char* caption, QBoxLayout* into, int stretch = 1)
{
    auto* box = new QGroupBox(QString::fromLatin1(caption), parent);
    into->addWidget(box, stretch);
    return box;
}

QLineEdit* CategoryBox(QWidget* parent, const char* name)
{
    return Named(new QLineEdit(parent), name);
}

QSpinBox* NumberBox(QWidget* parent, const char* name, int low, int high)
{
    auto* box = Named(new QSpinBox(parent), name);
    box->setRange(low, high);
    box->setGroupSeparatorShown(true);
    box->setAlignment(Qt::AlignRight);
    return box;
}

} // namespace

void SetDefaultRowNames(ComboWData& row, int kind)
{
    const QByteArray n = QByteArray::number(row.Number);
    const QByteArray name = (kind == kItemKind ? QByteArray("Item") : QByteArray("Option")) + n;
    const QByteArray prefix = kind == kItemKind ? name : name + "(C)";
    qstrncpy(row.Name, name.constData(), sizeof row.Name);
    qstrncpy(row.Prefix, prefix.constData(), sizeof row.Prefix);
}

TfrmComboWizard::TfrmComboWizard(QWidget* parent) : TfrmDialog(parent)
{
    setObjectName(QStringLiteral("frmComboWizard"));
    setWindowTitle(QStringLiteral("Combo Wizard"));
    BuildForm();
    txtItemCategory->setText(QStringLiteral("Item"));
    txtComboCategory->setText(QStringLiteral("Combo"));
    txtOption1Category->setText(QStringLiteral("Option 1"));
    txtOption2Category->setText(QStringLiteral("Option 2"));
    pgeComboWizard->setCurrentWidget(tabPrimary);
    Loaded();
}

TfrmComboWizard::~TfrmComboWizard()
{
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    cwGrid_.reset();
    plvGrid_.reset();
    rulesGrid_.reset();
    upsizeGrid_.reset();
    // The grids point into the row lists: they go first.
    for (TOvcCustomTable1* grid : {ggPLUSize, ggOption1Size, ggOption2Size, ggPLU, ggOption1, ggOption2})
        delete grid;
}

void TfrmComboWizard::SetTables(ListStruct* products, ListStruct* categories, ListStruct* terminals,
                                ListStruct* rules, ListStruct* upsizes)
{
    products_ = products;
    categories_ = categories;
    terminals_ = terminals;
    rules_ = rules;
    upsizes_ = upsizes;
}

// ---- Building ----

void TfrmComboWizard::BuildForm()
{
    pnlBottom->hide();
    auto* main = new QVBoxLayout(tabGeneric);
    pgeComboWizard = Named(new TcxPageControl(tabGeneric), "pgeComboWizard");
    pgeComboWizard->tabBar()->hide();
    main->addWidget(pgeComboWizard, 1);
    tabPrimary = forms::AddPage(pgeComboWizard, "tabPrimary", "Combo Items");
    tabOption1 = forms::AddPage(pgeComboWizard, "tabOption1", "Option 1");
    tabOption2 = forms::AddPage(pgeComboWizard, "tabOption2", "Option 2");
    tabPLUOptions = forms::AddPage(pgeComboWizard, "tabPLUOptions", "PLU Options");
    tabSummary = forms::AddPage(pgeComboWizard, "tabSummary", "Summary");

    // Combo items and sizes.
    {
        auto* page = new QVBoxLayout(tabPrimary);
        auto* items = new QVBoxLayout(Group(tabPrimary, "Combo item(s)", page));
        ggPLU = forms::RecordGrid(tabPrimary, "ggPLU", items);
        QGroupBox* details = Group(tabPrimary, "Combo details", page);
        auto* detailBox = new QVBoxLayout(details);
        detailBox->addWidget(new QLabel(QStringLiteral("Size(s)"), details));
        ggPLUSize = forms::RecordGrid(details, "ggPLUSize", detailBox);
        auto* comboRow = new QHBoxLayout;
        comboRow->addWidget(new QLabel(QStringLiteral("Category"), details));
        txtComboCategory = CategoryBox(details, "txtComboCategory");
        comboRow->addWidget(txtComboCategory, 1);
        detailBox->addLayout(comboRow);
        QGroupBox* category = Group(tabPrimary, "Category", page, 0);
        txtItemCategory = CategoryBox(category, "txtItemCategory");
        (new QHBoxLayout(category))->addWidget(txtItemCategory);
    }
    // The option groups.
    for (int g = 0; g < 2; ++g) {
        QWidget* tab = g == 0 ? tabOption1 : tabOption2;
        auto* page = new QVBoxLayout(tab);
        QGroupBox* category = Group(tab, "Category", page, 0);
        QLineEdit*& box = g == 0 ? txtOption1Category : txtOption2Category;
        box = CategoryBox(category, g == 0 ? "txtOption1Category" : "txtOption2Category");
        (new QHBoxLayout(category))->addWidget(box);
        auto* sizes = new QVBoxLayout;
        auto* items = new QVBoxLayout;
        TOvcCustomTable1*& sizeGrid = g == 0 ? ggOption1Size : ggOption2Size;
        TOvcCustomTable1*& itemGrid = g == 0 ? ggOption1 : ggOption2;
        // Option 1 shows its sizes first, option 2 its items.
        QGroupBox* first = Group(tab, g == 0 ? "Size descriptions" : "Item(s)", page);
        QGroupBox* second = Group(tab, g == 0 ? "Item(s)" : "Size descriptions", page);
        (g == 0 ? first : second)->setLayout(sizes);
        (g == 0 ? second : first)->setLayout(items);
        sizeGrid = forms::RecordGrid(g == 0 ? first : second, g == 0 ? "ggOption1Size" : "ggOption2Size", sizes);
        itemGrid = forms::RecordGrid(g == 0 ? second : first, g == 0 ? "ggOption1" : "ggOption2", items);
    }
    // Numbering.
    {
        auto* page = new QVBoxLayout(tabPLUOptions);
        auto* start = new QHBoxLayout;
        start->addWidget(new QLabel(QStringLiteral("Starting PLU#"), tabPLUOptions));
        edtStartPLU = NumberBox(tabPLUOptions, "edtStartPLU", 1, 20000);
        start->addWidget(edtStartPLU);
        start->addStretch(1);
        page->addLayout(start);
        auto* offset = new QHBoxLayout;
        offset->addWidget(new QLabel(QStringLiteral("PLU Offset"), tabPLUOptions));
        edtPLUOffset = NumberBox(tabPLUOptions, "edtPLUOffset", 0, 10);
        offset->addWidget(edtPLUOffset);
        lblOffsetLimit = Named(new QLabel(QStringLiteral("must be greater than "), tabPLUOptions), "lblOffsetLimit");
        offset->addWidget(lblOffsetLimit);
        offset->addStretch(1);
        page->addLayout(offset);
        page->addStretch(1);
    }
    // Summary.
    {
        auto* page = new QVBoxLayout(tabSummary);
        auto* top = new QHBoxLayout;
        ggCW = Named(new TcxGrid(tabSummary), "ggCW");
        ggPLV = Named(new TcxGrid(tabSummary), "ggPLV");
        top->addWidget(ggCW, 3);
        top->addWidget(ggPLV, 2);
        page->addLayout(top, 2);
        page->addWidget(new QLabel(QStringLiteral("Rules"), tabSummary));
        ggCWRules = Named(new TcxGrid(tabSummary), "ggCWRules");
        page->addWidget(ggCWRules, 1);
        page->addWidget(new QLabel(QStringLiteral("Upsize"), tabSummary));
        ggCWUpsize = Named(new TcxGrid(tabSummary), "ggCWUpsize");
        page->addWidget(ggCWUpsize, 1);
    }

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnBack = Named(new QPushButton(QStringLiteral("<< Back"), tabGeneric), "btnBack");
    btnNext = Named(new QPushButton(QStringLiteral("Next >>"), tabGeneric), "btnNext");
    btnCancel = Named(new QPushButton(QStringLiteral("Cancel"), tabGeneric), "btnCancel");
    btnBack->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    btnNext->setDefault(true);
    for (QPushButton* b : {btnBack, btnNext, btnCancel})
        bottom->addWidget(b);
    main->addLayout(bottom);
    StatusBar1 = Named(new QStatusBar(tabGeneric), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setAutoFillBackground(true);
    main->addWidget(StatusBar1);
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pgeComboWizard, &QTabWidget::currentChanged, this, [this] { pgeComboWizardChange(); });

    SetUpSizeGrid(ggPLUSize, sizes_, 0, true);
    SetUpItemGrid(ggPLU, items_, kItemKind, ggPLUSize, 0);
    SetUpSizeGrid(ggOption1Size, option1Sizes_, 1, false);
    SetUpItemGrid(ggOption1, option1_, 1, ggOption1Size, 1);
    SetUpSizeGrid(ggOption2Size, option2Sizes_, 2, false);
    SetUpItemGrid(ggOption2, option2_, 2, ggOption2Size, 2);
    resize(900, 620);
}

// An item grid: combo items (with their own prices) or an option group's items. The item in
// focus is kept apart: while the grid moves its focus its current row is already the new one.
void TfrmComboWizard::SetUpItemGrid(TOvcCustomTable1* grid, Rows& rows, int kind, TOvcCustomTable1* sizeGrid,
                                    int priceSet)
{
    const bool comboItems = priceSet == 0;
    grid->SupressSort = true;
    grid->LockedCol = true;
    grid->OnDefineColumns = [comboItems](TOvcCustomTable1& g) {
        const ComboWData r{};
        auto text = [&](const char* heading, const char (&field)[40], int width) {
            TGridData c;
            c.Heading = comboItems ? QString::fromLatin1(heading) : Tr(heading);
            c.Type = ksString;
            c.Offset = TOvcCustomTable1::GridDataOffset(r, field);
            c.Width = width;
            g.AddCellComponent(std::move(c));
        };
        text(comboItems ? "Combo prefix" : "Combo name", r.Prefix, 70);
        text(comboItems ? "PLU name" : "Name", r.Name, 100);
        if (comboItems)
            for (int k = 0; k < ComboWData::kLevels; ++k)
                g.AddCellComponent(QStringLiteral("PLV%1").arg(k + 1), ksDoubleCurrency,
                                   TOvcCustomTable1::GridDataOffset(r, r.Prices[k]), 40);
    };
    auto add = [&rows, kind](quint32& id, void*& adata) {
        auto row = std::make_unique<ComboWData>();
        rows.push_back(std::move(row));
        ComboWData* r = rows.back().get();
        r->Number = qint32(rows.size());
        SetDefaultRowNames(*r, kind);
        id = quint32(r->Number);
        adata = r;
    };
    grid->OnAdd = [add, sizeGrid](TOvcCustomTable1&, quint32& id, void*& adata) {
        sizeGrid->CommitChanges(); // for the item leaving the focus
        add(id, adata);
    };
    grid->OnLoadData = [add](TOvcCustomTable1& g) {
        quint32 id = 0;
        void* adata = nullptr;
        add(id, adata);
        g.AddTList(id, adata);
        g.SetRows();
    };
    grid->OnDelete = [this, priceSet](TOvcCustomTable1&, quint32, void* adata) {
        auto* r = static_cast<ComboWData*>(adata);
        r->Number = 0;
        r->Deleted = 1;
        if (focused_[priceSet] == r)
            focused_[priceSet] = nullptr;
    };
    // The size grid shows the prices of the item in focus.
    grid->OnActiveRowChange = [this, sizeGrid, priceSet](TOvcCustomTable1&, quint32 id, void* adata) {
        focused_[priceSet] = id != 0 ? static_cast<ComboWData*>(adata) : nullptr;
        sizeGrid->RefreshAll();
        sizeGrid->viewport()->update();
    };
    grid->OnLeavingRowChange = [sizeGrid](TOvcCustomTable1&, quint32&, void*&) { sizeGrid->CommitChanges(); };
    grid->Loaded();
}

// A size grid: the combo sizes, or an option group's size descriptions (made from the combo
// sizes, no Add or Delete). Its price columns are those of the item in focus on `itemGrid`.
void TfrmComboWizard::SetUpSizeGrid(TOvcCustomTable1* grid, Rows& rows, int priceSet, bool editable)
{
    grid->SupressSort = true;
    grid->LockedCol = true;
    grid->OnDefineColumns = [this, priceSet](TOvcCustomTable1& g) {
        const ComboWData r{};
        TGridData name;
        name.Heading = Tr("Name");
        name.Type = ksString;
        name.Offset = TOvcCustomTable1::GridDataOffset(r, r.Name);
        name.Width = 100;
        g.AddCellComponent(std::move(name));
        for (int k = 0; k < ComboWData::kLevels; ++k) {
            TGridData price;
            price.Heading = TranslateText(QStringLiteral("PLV%1").arg(k + 1));
            price.Type = ksDoubleCurrency;
            price.Width = 40;
            price.OnUpdateString = [this, priceSet, k](TGridData&, quint32, const void*& itemdata, void* adata, int) {
                double& buffer = priceBuffer_[priceSet][k];
                const auto* size = static_cast<const ComboWData*>(adata);
                if (const ComboWData* item = focused_[priceSet]; item && size)
                    buffer = item->SizePrices[size->Number][k];
                itemdata = &buffer;
            };
            price.OnSaveString = [this, priceSet, k](TOvcCustomTable1&, quint32 id, void* adata,
                                                     const TCellValue& value) {
                const auto* size = static_cast<const ComboWData*>(adata);
                if (id != 0 && size && focused_[priceSet])
                    focused_[priceSet]->SizePrices[size->Number][k] = value.Double;
            };
            g.AddCellComponent(std::move(price));
        }
    };
    if (editable) {
        grid->OnAdd = [this, &rows](TOvcCustomTable1&, quint32& id, void*& adata) {
            // A size's number is its price slot: the slots end at 49.
            if (rows.size() >= std::size_t(kMaxComboSize)) {
                ShowMessageBox(Tr("A combo holds at most 49 sizes."), Tr("Information"), MB_OK | MB_ICONINFORMATION);
                return;
            }
            rows.push_back(std::make_unique<ComboWData>());
            ComboWData* r = rows.back().get();
            r->Number = qint32(rows.size());
            SetDefaultRowNames(*r, 1);
            id = quint32(r->Number);
            adata = r;
        };
        grid->OnLoadData = [&rows](TOvcCustomTable1& g) {
            for (const char* name : {"Sml", "Med", "Lrg"}) {
                rows.push_back(std::make_unique<ComboWData>());
                ComboWData* r = rows.back().get();
                r->Number = qint32(rows.size());
                SetDefaultRowNames(*r, 1);
                qstrncpy(r->Name, name, sizeof r->Name);
                g.AddTList(quint32(r->Number), r);
            }
            g.SetRows();
        };
        grid->OnDelete = [](TOvcCustomTable1&, quint32, void* adata) {
            auto* r = static_cast<ComboWData*>(adata);
            r->Number = 0;
            r->Deleted = 1;
        };
    }
    grid->Loaded();
}

// ---- Pages ----

std::vector<ComboWData*> TfrmComboWizard::Shown(const TOvcCustomTable1* grid)
{
    std::vector<ComboWData*> rows;
    for (int i = 0; i < grid->RowCount(); ++i)
        if (auto* r = static_cast<ComboWData*>(grid->GetItemAt(i)); r && r->Number != 0)
            rows.push_back(r);
    return rows;
}

void TfrmComboWizard::SetStatus(const QString& text, bool red)
{
    StatusBar1->showMessage(text);
    QPalette palette = StatusBar1->palette();
    palette.setColor(QPalette::Window, red ? QColor(Qt::red) : palette.color(QPalette::Button));
    StatusBar1->setPalette(palette);
    StatusBar1->setProperty("red", red);
}

QString TfrmComboWizard::StatusText() const
{
    return StatusBar1->currentMessage();
}

bool TfrmComboWizard::StatusRed() const
{
    return StatusBar1->property("red").toBool();
}

bool TfrmComboWizard::ValidatePage()
{
    btnNext->setText(QStringLiteral("Next >>"));
    StatusBar1->showMessage(QString());
    auto hint = [this](const char* text, bool result) {
        StatusBar1->showMessage(QString::fromLatin1(text));
        return result;
    };
    QWidget* page = pgeComboWizard->currentWidget();
    if (page == tabPrimary) {
        ggPLUSize->CommitChanges();
        if (txtItemCategory->text().isEmpty())
            return hint("Enter category name...", false);
        if (ggPLU->RowCount() == 0)
            return hint("Add items...", false);
        if (ggPLUSize->RowCount() == 0)
            return hint("Add sizes...", false);
        return true;
    }
    if (page == tabOption1) {
        if (txtOption1Category->text().isEmpty())
            return hint("Enter category name...", false);
        if (ggOption1->RowCount() == 0)
            return hint("Add items...", false);
        if (ggOption1Size->RowCount() == 0)
            return hint("Add sizes...", false);
        return true;
    }
    if (page == tabOption2) {
        // The second option group is optional.
        if (txtOption2Category->text().isEmpty())
            return hint("Enter category name...", ggOption2->RowCount() == 0);
        if (ggOption2->RowCount() == 0)
            return hint("Add items...", true);
        if (ggOption2Size->RowCount() == 0)
            return hint("Add sizes...", false);
        return true;
    }
    if (page == tabPLUOptions) {
        const int n = ggPLUSize->RowCount() + 1;
        lblOffsetLimit->setText(QStringLiteral("(must be greater than %1)").arg(n));
        // The box's top never falls below its floor.
        edtPLUOffset->setMaximum(std::max(10, n));
        if (edtPLUOffset->value() < n)
            edtPLUOffset->setValue(n);
        edtPLUOffset->setMinimum(n);
        return hint("Modify PLU options...", true);
    }
    if (page == tabSummary) {
        btnNext->setText(QStringLiteral("Finish"));
        return hint("Review data to be created, then press Finish button.", true);
    }
    return true;
}

void TfrmComboWizard::btnNextClick()
{
    const int index = pgeComboWizard->currentIndex();
    if (index < pgeComboWizard->count() - 1) {
        if (!ValidatePage()) {
            SetStatus(StatusText(), true);
            return;
        }
        SetStatus(StatusText(), false);
        pgeComboWizard->setCurrentIndex(std::max(0, index + 1));
        return; // the page change runs pgeComboWizardChange
    }
    if (CreateComboRecords())
        accept();
}

void TfrmComboWizard::btnBackClick()
{
    const int index = pgeComboWizard->currentIndex();
    if (index <= 0)
        return;
    pgeComboWizard->setCurrentIndex(std::max(0, index - 1));
}

void TfrmComboWizard::pgeComboWizardChange()
{
    QWidget* page = pgeComboWizard->currentWidget();
    if (page == tabSummary) {
        BuildSummary();
        SetUpReviewGrids();
    } else if (page == tabOption1) {
        MirrorComboSizes(1);
    } else if (page == tabOption2) {
        MirrorComboSizes(2);
    }
    ValidatePage();
}

void TfrmComboWizard::MirrorComboSizes(int group)
{
    TOvcCustomTable1* grid = group == 1 ? ggOption1Size : ggOption2Size;
    Rows& rows = group == 1 ? option1Sizes_ : option2Sizes_;
    auto& mirrored = mirrored_[group - 1];
    ggPLUSize->CommitChanges();
    grid->CommitChanges();
    std::vector<std::pair<qint32, QByteArray>> now;
    for (const ComboWData* size : Shown(ggPLUSize))
        now.emplace_back(size->Number, QByteArray(size->Name));
    // Rebuilt whenever the sizes differ in number or name, not only in count.
    if (now == mirrored && grid->RowCount() == int(now.size()))
        return;
    // A description typed for a size still there is kept.
    std::map<qint32, QByteArray> typed;
    for (const ComboWData* old : Shown(grid)) {
        const auto was = std::find_if(mirrored.begin(), mirrored.end(),
                                      [&](const auto& m) { return m.first == old->Number; });
        if (was != mirrored.end() && was->second != QByteArray(old->Name))
            typed[old->Number] = QByteArray(old->Name);
    }
    grid->ClearList();
    rows.clear();
    for (const ComboWData* size : Shown(ggPLUSize)) {
        rows.push_back(std::make_unique<ComboWData>(*size));
        ComboWData* r = rows.back().get();
        if (const auto t = typed.find(r->Number); t != typed.end())
            qstrncpy(r->Name, t->second.constData(), sizeof r->Name);
        grid->AddTList(quint32(r->Number), r);
    }
    grid->SetRows();
    mirrored = std::move(now);
}

void TfrmComboWizard::CommitAll()
{
    for (TOvcCustomTable1* g : {ggPLU, ggPLUSize, ggOption1, ggOption1Size, ggOption2, ggOption2Size})
        g->CommitChanges();
}

void TfrmComboWizard::SetUpReviewGrids()
{
    if (!cwGrid_) {
        cwGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggCW, false);
        cwGrid_->AddFieldInteger(QStringLiteral("ggCW_PLU"), QStringLiteral("PLU#"), 60);
        cwGrid_->AddField(QStringLiteral("ggCW_PLUName"), QStringLiteral("PLU name"), 160);
        cwGrid_->AddField(QStringLiteral("ggCW_Category"), QStringLiteral("Category"), 160);
        cwGrid_->SetOptionFooter(false);
        cwGrid_->SetOptionFilterRow(false);
        cwGrid_->SetOptionMultiSelect(false);
        cwGrid_->AssignDataSource(
            [this](int row, int column) -> QVariant {
                if (row < 0 || row >= int(cwProducts_.size()))
                    return 0;
                const CWData& l = *cwProducts_[std::size_t(row)];
                switch (column) {
                case 0: return l.Number;
                case 1: return l.Name;
                case 2: return l.Category;
                default: return 0;
                }
            },
            [this] { return int(cwProducts_.size()); });
        // A line whose number holds a product would overwrite it: shown red.
        static const TcxStyle red{QStringLiteral("styleExists"), QColor(0xFF, 0x80, 0x80)};
        cwGrid_->AssignOverrideStyle([this](int row, int, const TcxStyle* style) -> const TcxStyle* {
            return ProductLineExists(row) ? &red : style;
        });
        connect(cwGrid_->GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
            if (plvGrid_)
                plvGrid_->RefreshGrid();
        });
    }
    cwGrid_->RefreshGrid();
    FocusGridCell(*cwGrid_, 0, true);
    if (!plvGrid_) {
        plvGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggPLV, false);
        plvGrid_->AddField(QStringLiteral("ggPLV_Name"), QStringLiteral("Price Level"), 100);
        plvGrid_->AddFieldCurrency(QStringLiteral("ggPLV_Price"), QStringLiteral("Prices"), 80, {}, 2);
        plvGrid_->SetOptionFooter(false);
        plvGrid_->SetOptionFilterRow(false);
        plvGrid_->AssignDataSource(
            [this](int row, int column) -> QVariant {
                const int line = cwGrid_ ? cwGrid_->SelectedIndex() : -1;
                if (line < 0 || line >= int(cwProducts_.size()))
                    return 0;
                if (column == 0)
                    return Tr("Price level ") + QString::number(row + 1);
                return column == 1 ? QVariant(cwProducts_[std::size_t(line)]->Prices[row]) : QVariant(0);
            },
            [this] {
                const int line = cwGrid_ ? cwGrid_->SelectedIndex() : -1;
                return line >= 0 && line < int(cwProducts_.size()) ? 50 : 0;
            });
    }
    plvGrid_->RefreshGrid();
    if (!rulesGrid_) {
        rulesGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggCWRules, false);
        rulesGrid_->AddField(QStringLiteral("ggCWRules_Name"), QStringLiteral("Name"), 130);
        for (int i = 1; i <= 3; ++i) {
            rulesGrid_->AddField(QStringLiteral("ggCWRules_Category%1").arg(i), QStringLiteral("Category"), 130);
            rulesGrid_->AddFieldInteger(QStringLiteral("ggCWRules_Offset%1").arg(i),
                                        i < 3 ? QStringLiteral("Offset") : QString(), 50);
        }
        rulesGrid_->SetOptionFooter(false);
        rulesGrid_->SetOptionFilterRow(false);
        rulesGrid_->AssignDataSource(
            [this](int row, int column) -> QVariant {
                if (row < 0 || row >= int(cwRules_.size()))
                    return 0;
                const CWData& l = *cwRules_[std::size_t(row)];
                switch (column) {
                case 0: return l.Name;
                case 1: return l.Category1;
                case 2: return l.Offset1;
                case 3: return l.Category2;
                case 4: return l.Offset2;
                case 5: return l.Category3;
                case 6: return l.Offset3;
                default: return 0;
                }
            },
            [this] { return int(cwRules_.size()); });
    }
    rulesGrid_->RefreshGrid();
    if (!upsizeGrid_) {
        upsizeGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggCWUpsize, false);
        upsizeGrid_->AddField(QStringLiteral("ggCWUpsize_Name"), QStringLiteral("Name"), 160);
        upsizeGrid_->AddField(QStringLiteral("ggCWUpsize_Category"), QStringLiteral("Category"), 160);
        upsizeGrid_->AddFieldInteger(QStringLiteral("ggCWUpsize_Offset"), QStringLiteral("Offset"), 60);
        upsizeGrid_->SetOptionFooter(false);
        upsizeGrid_->SetOptionFilterRow(false);
        upsizeGrid_->AssignDataSource(
            [this](int row, int column) -> QVariant {
                if (row < 0 || row >= int(cwUpsizes_.size()))
                    return 0;
                const CWData& l = *cwUpsizes_[std::size_t(row)];
                switch (column) {
                case 0: return l.Name;
                case 1: return l.Category;
                case 2: return l.Offset1;
                default: return 0;
                }
            },
            [this] { return int(cwUpsizes_.size()); });
    }
    upsizeGrid_->RefreshGrid();
}

} // namespace bv
