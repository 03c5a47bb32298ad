// The product form's frame: working copies, tabs, terminal update flags, OK and Cancel.

#include "forms/frm_plu.h"

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "forms/form_parts.h"
#include "forms/frm_combo_wizard.h"
#include "forms/frm_plu_common.h"
#include "platform/text8.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"
#include "ui/translate.h"
#include "updatefiles/master_mirror.h"
#include "updatefiles/stock_mirror.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace bv {

using namespace plu;

namespace {

TfrmPLU* g_instance = nullptr;

bool IsKeypadTill(const TillStruct& till)
{
    return till.Type == 15 || till.Type == 9;
}

bool CodeChar(char c)
{
    return c != 0 && c != ' ' && c != ';' && c != '\'' && c != '\n';
}

} // namespace

int CountBarcodes(const char* codes, std::size_t size)
{
    const std::size_t n = ::strnlen(codes, size);
    auto codeAt = [&](std::size_t i) { return i < n && CodeChar(codes[i]); };
    if (!codeAt(0))
        return 0;
    int count = 1;
    for (std::size_t i = 0; i < n; ++i) {
        if (codes[i] != ';')
            continue;
        if (!codeAt(i + 1))
            break;
        ++count;
    }
    return count;
}

double GrossMarginPercent(qint32 price, qint32 cost)
{
    if (cost == 0)
        return 0;
    return (double(price) - double(cost)) / double(cost) * 100.0;
}

qint32 CostCents(double value)
{
    return qint32(std::trunc(value * 100.0 + 0.5));
}

TfrmPLU* TfrmPLU::Instance()
{
    return g_instance;
}

TfrmPLU::TfrmPLU(QWidget* parent, QString localStore) : TfrmDialog(parent), store_(std::move(localStore))
{
    g_instance = this;
    setObjectName(QStringLiteral("frmPLU"));
    setWindowTitle(QStringLiteral("Product Setup"));
    ++loading_;
    MasterTables& live = Tables();
    // The terminal copy carries only the flags this form raises.
    terminals_ = live.Terminals ? new ListStruct(*live.Terminals) : new ListStruct(2000, sizeof(TillStruct), 0, false);
    ClearListFlags(terminals_);
    BuildForm();
    lblLink1->setText(lblLink1->text() + QStringLiteral(" &1"));
    lblLink2->setText(lblLink2->text() + QStringLiteral(" &2"));
    const bool stock = SystemSettings().StockControl != 0;
    pgeProducts->setTabVisible(pgeProducts->indexOf(tabIngredients), stock);
    if (!stock) {
        // The recipe page shows the cost alone.
        Label9->hide();
        ggPSelRecipe->hide();
        Panel28->hide();
    }
    edtCost->setReadOnly(false);

    // Creation.
    products_ = live.Products ? new ListStruct(*live.Products) : new ListStruct(20000, sizeof(ProdStruct), 0, true);
    categories_ = live.Categories ? new ListStruct(*live.Categories)
                                  : new ListStruct(255, sizeof(CategoryStruct), 0, true, {}, 50 * 17);
    FillRuleCombo();
    LoadFamilies();
    SetUpMemberGrids();
    chkAutoIns->setChecked(SystemSettings().AutoInsert != 0);
    chkAutoSort->setChecked(SystemSettings().AutoSort != 0);
    pgeProducts->setCurrentWidget(tabPLU);
    --loading_;
    pgeProductsChange();
    connect(pgeProducts, &QTabWidget::currentChanged, this, [this] {
        if (!loading_)
            pgeProductsChange();
    });
    Loaded();
}

TfrmPLU::~TfrmPLU()
{
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    const struct {
        TDevExQuantumGridDirector* grid;
        const char* name;
    } lists[] = {{pluGrid_.get(), "ggPLUList"},
                 {catGrid_.get(), "ggCatList"},
                 {grpGrid_.get(), "ggGrpList"},
                 {ingGrid_.get(), "ggIngredientList"},
                 {famGrid_.get(), "ggFamilyList"}};
    for (const auto& l : lists)
        if (l.grid) {
            l.grid->SaveToRegistry(LayoutKey(l.name));
            SaveGridListSelection(*l.grid, SelectionKey(l.name), RegistryHive::User);
        }
    for (auto* g : {&pluGrid_, &plvGrid_, &pluFamGrid_, &catGrid_, &modGrid_, &grpGrid_, &famGrid_, &selFamGrid_,
                    &unselFamGrid_, &ingGrid_, &pSelGrid_, &pUnSelGrid_, &iSelGrid_, &iUnSelGrid_})
        g->reset();
    // After OK these are the replaced masters.
    delete terminals_;
    delete products_;
    delete categories_;
    delete groups_;
    delete rules_;
    delete upsizes_;
    if (g_instance == this)
        g_instance = nullptr;
}

void TfrmPLU::closeEvent(QCloseEvent* event)
{
    TfrmDialog::closeEvent(event);
}

void TfrmPLU::BuildForm()
{
    auto* main = new QVBoxLayout(tabGeneric);
    pgeProducts = Named(new TcxPageControl(tabGeneric), "pgeProducts");
    main->addWidget(pgeProducts, 1);
    auto page = [&](const char* name, const char* caption) { return forms::AddPage(pgeProducts, name, caption); };
    tabPLU = page("tabPLU", "&PLU");
    tabCategory = page("tabCategory", "&Category");
    tabLinking = page("tabLinking", "Category Linking");
    tabGroup = page("tabGroup", "&Group");
    tabFamily = page("tabFamily", "&Family");
    tabIngredients = page("tabIngredients", "Ingredients");
    BuildPLUTab();
    BuildCategoryTab();
    BuildLinkingTab();
    BuildGroupTab();
    BuildFamilyTab();
    BuildIngredientsTab();

    cxButton1 = Named(new QPushButton(QStringLiteral("Combo Wizard"), pnlBottom), "cxButton1");
    cxButton1->setAutoDefault(false);
    if (auto* bar = qobject_cast<QBoxLayout*>(Panel2->layout())) {
        cxButton1->setParent(Panel2);
        bar->insertWidget(0, cxButton1);
        Panel2->setFixedWidth(Panel2->maximumWidth() + 110);
    }
    connect(cxButton1, &QPushButton::clicked, this, [this] { btnUpgradeClick(); });
    disconnect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbOK, &QPushButton::clicked, this, [this] {
        if (cmbOKClick())
            accept();
    });
    cmbApply->hide();
    resize(1000, 640);
}

// ---- Tabs ----

void TfrmPLU::pgeProductsChange()
{
    QWidget* tab = pgeProducts->currentWidget();
    ++loading_;
    if (tab == tabPLU) {
        if (!pluTabMade_) {
            pluTabMade_ = true;
            BuildProductList();
            LoadFamilyLinks();
            SetUpPriceGrid();
            SetUpProductFamilyGrid();
            SetUpProductGrid();
        }
        pgePLU->setCurrentWidget(tabPrices);
        FillCategoryChoices();
        forms::RefreshKeepingFocus(*pluGrid_);
        if (!familiesLoaded_)
            LoadFamilies();
        pluFamGrid_->RefreshGrid();
        --loading_;
        ShowProduct();
        return;
    }
    if (tab == tabCategory) {
        if (!catTabMade_) {
            catTabMade_ = true;
            SetUpCategoryGrid();
        }
        FillGroupCombo();
        --loading_;
        CategoryFocusChanged();
        ShowCategory(FocusedCategory());
        return;
    }
    if (tab == tabGroup) {
        if (!grpTabMade_) {
            grpTabMade_ = true;
            MakeGroups();
            SetUpGroupGrid();
        }
    } else if (tab == tabLinking) {
        BuildLinkTrees();
    } else if (tab == tabFamily) {
        LoadFamilies();
        const qint32 filter = cbxFamilyCat->currentData().toInt();
        FillCategoryFilter(cbxFamilyCat);
        if (famGrid_) {
            --loading_;
            ShowFamilyMembers(FocusedFamily());
            ++loading_;
        } else {
            famTabMade_ = true;
            SetUpFamilyGrid();
        }
        cbxFamilyCat->setCurrentIndex(std::max(0, cbxFamilyCat->findData(filter)));
        --loading_;
        ShowFamilyMembers(FocusedFamily());
        return;
    } else if (tab == tabIngredients) {
        if (!ingTabMade_) {
            ingTabMade_ = true;
            LoadIngredients();
            SetUpIngredientGrid();
        }
        OpenRecipeTable();
        const qint32 filter = cbxIngredientCat->currentData().toInt();
        FillCategoryFilter(cbxIngredientCat);
        cbxIngredientCat->setCurrentIndex(std::max(0, cbxIngredientCat->findData(filter)));
        LoadIngredients();
        --loading_;
        BuildIngredientUseLists();
        return;
    }
    --loading_;
}

void TfrmPLU::BuildProductList()
{
    pluList_.clear();
    const bool separator = SystemSettings().FineDining != 0;
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, products_);) {
        const auto* p = reinterpret_cast<const ProdStruct*>(r);
        if (p->ID == 0 || (p->ID == kSeparatorPLU && !separator))
            continue;
        TSendPLUData e;
        e.PLU = p->ID;
        e.Name = QByteArray(p->Name, int(::strnlen(p->Name, sizeof p->Name)));
        pluList_.push_back(std::move(e));
    }
    SortPLUList(pluList_);
}

void TfrmPLU::FillCategoryFilter(QComboBox* combo)
{
    combo->clear();
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, categories_);) {
        const auto* c = reinterpret_cast<const CategoryStruct*>(r);
        if (c->ID != 0)
            combo->addItem(ReadField(c->Name), int(c->ID));
    }
    combo->addItem(QStringLiteral(" ") + Tr(" <None>"), 0);
}

void TfrmPLU::MakeGroups()
{
    if (groups_)
        return;
    groups_ = Tables().Groups ? new ListStruct(*Tables().Groups) : new ListStruct(17, sizeof(GroupStruct), 0, true);
}

// ---- Terminal update flags ----

void TfrmPLU::MarkFocusedProductChanged(bool full)
{
    ProdStruct* p = FocusedProduct();
    if (!p)
        return;
    p->Changed = 1;
    const qint32 id = p->ID;
    ForEachTerminal(terminals_, [&](TillStruct& till) {
        if (IsKeypadTill(till))
            till.Flags[kFlagKeypad] = 1;
        till.Flags[kFlagProducts] = 1;
        AddPendingPLU(till, id);
        if (full) {
            for (int f : {int(kFlagButton), int(kFlagLevy), int(kFlagKeypad), int(kFlagProducts),
                          int(kFlagCategories), int(kFlagMembers), int(kFlagClerks), int(kWordAllProducts)})
                till.Flags[f] = 1;
            SetPendingAll(till.PendingPLUs);
            SetPendingAll(till.PendingMembers);
            SetPendingAll(till.PendingClerks);
        }
    });
}

void TfrmPLU::FlagTerminalsForCategories(int mode)
{
    ForEachTerminal(terminals_, [&](TillStruct& till) {
        if (till.Type == 253) {
            till.Flags[kFlagProducts] = 1;
            till.Flags[kFlagCategories] = 1;
            SetPendingAll(till.PendingPLUs);
            return;
        }
        if (IsKeypadTill(till))
            till.Flags[kFlagKeypad] = 1;
        till.Flags[kFlagCategories] = 1;
        if (mode == 2) {
            till.Flags[kFlagProducts] = 1;
            SetPendingAll(till.PendingPLUs);
        } else if (mode >= 1) {
            for (int f : {int(kFlagButton), int(kFlagLevy), int(kFlagKeypad), int(kFlagProducts),
                          int(kFlagCategories), int(kFlagMembers), int(kFlagClerks), int(kWordAllProducts)})
                till.Flags[f] = 1;
            SetPendingAll(till.PendingPLUs);
            SetPendingAll(till.PendingMembers);
            SetPendingAll(till.PendingClerks);
        }
    });
}

void TfrmPLU::FlagTerminalsForModifierDefault()
{
    ForEachTerminal(terminals_, [&](TillStruct& till) {
        till.Flags[kFlagKeypad] = 1;
        till.Flags[kFlagProducts] = 1;
        SetPendingAll(till.PendingPLUs);
    });
}

// ---- Combo Wizard ----

void TfrmPLU::btnUpgradeClick()
{
    MasterTables& live = Tables();
    if (!upsizes_)
        upsizes_ = live.Upsizes ? new ListStruct(*live.Upsizes) : new ListStruct(255, sizeof(UpsizeStruct), 0, true);
    if (!rules_)
        rules_ = live.Rules ? new ListStruct(*live.Rules) : new ListStruct(255, sizeof(RuleStruct), 0, true);
    auto* wizard = new TfrmComboWizard(this);
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    wizard->SetTables(products_, categories_, terminals_, rules_, upsizes_);
    if (wizard->exec() != QDialog::Accepted)
        return;
    // The lists again from the working tables, the wizard's products among them.
    // The product and category in focus keep it.
    ++loading_;
    if (pluTabMade_) {
        const ProdStruct* focused = FocusedProduct();
        const quint16 id = focused ? focused->ID : 0;
        BuildProductList();
        forms::RefreshKeepingFocus(*pluGrid_, std::max(0, ProductRow(id)));
    }
    if (catGrid_) {
        const CategoryStruct* focused = FocusedCategory();
        const quint16 id = focused ? focused->ID : 0;
        BuildCategoryRows();
        forms::RefreshKeepingFocus(*catGrid_, std::max(0, CategoryRow(id)));
    }
    FillCategoryChoices();
    --loading_;
    if (pluTabMade_)
        ShowProduct();
}

// ---- OK ----

bool TfrmPLU::cmbOKClick()
{
    if (famGrid_)
        ShowFamilyMembers(FocusedFamily());
    if (catGrid_)
        if (CategoryStruct* c = FocusedCategory())
            StoreCategory(c);

    // A product that lost barcodes sends the terminals their whole product set.
    const ListStruct* master = Tables().Products;
    for (quint32 key = 1; key < products_->Capacity() && master; ++key) {
        const auto* p = reinterpret_cast<const ProdStruct*>(products_->FindRecord(key));
        if (!p || !p->Changed || p->ID == 0)
            continue;
        const auto* old = reinterpret_cast<const ProdStruct*>(master->FindRecord(p->ID));
        if (old && old->ID == p->ID
            && CountBarcodes(old->Codes, sizeof old->Codes) > CountBarcodes(p->Codes, sizeof p->Codes)) {
            ResetPLUFlags(terminals_);
            break;
        }
    }

    // The store first, in one transaction: when it fails nothing is replaced.
    QSqlDatabase db = QSqlDatabase::database(store_, false);
    if (db.isOpen()) {
        // The terminal flags of the family writes are undone with the store.
        ListStruct flagsBefore(*terminals_);
        QString failure;
        if (!db.transaction() || !WriteStore(db, failure) || !db.commit()) {
            if (failure.isEmpty())
                failure = db.lastError().text();
            db.rollback();
            ListStruct* restored = new ListStruct(flagsBefore);
            std::swap(restored, terminals_);
            delete restored;
            LogActivity(QStringLiteral("Product Setup: the local store was not written, nothing saved: ") + failure,
                        {.Show = true});
            ShowMessageBox(Tr("The product changes could not be saved: ") + failure, Tr("Error"),
                           MB_OK | MB_ICONWARNING);
            return false;
        }
        for (qint32 family : changedFamilies_)
            DropCachedFamily(family);
    } else {
        LogActivity(QStringLiteral("Product Setup: the local store is not open, its tables not updated"));
    }

    // Auto sort and auto insert.
    SystemSettingsStruct& settings = SystemSettings();
    const quint8 sort = chkAutoSort->isChecked() ? 1 : 0, insert = chkAutoIns->isChecked() ? 1 : 0;
    QStringList failed;
    if ((settings.AutoSort != 0) != bool(sort) || (settings.AutoInsert != 0) != bool(insert)) {
        settings.AutoSort = sort;
        settings.AutoInsert = insert;
        ForEachTerminal(terminals_, [](TillStruct& till) { till.Flags[kFlagCategories] = 1; });
        if (!SaveSettingsFile())
            failed << QStringLiteral("the settings file");
    }

    MasterTables& live = Tables();
    for (quint32 cursor = 0; char* r = NextRecordPtr(cursor, products_);)
        reinterpret_cast<ProdStruct*>(r)->Holder = 0;
    if (live.Products)
        SwapListStructs(products_, live.Products);
    if (groups_ && live.Groups)
        SwapListStructs(groups_, live.Groups);
    if (live.Categories)
        SwapListStructs(categories_, live.Categories);
    if (rules_ && live.Rules) {
        SwapListStructs(rules_, live.Rules);
        if (!live.Rules->SaveToFile())
            failed << live.Rules->DataFile();
    }
    if (upsizes_ && live.Upsizes) {
        SwapListStructs(upsizes_, live.Upsizes);
        if (!live.Upsizes->SaveToFile())
            failed << live.Upsizes->DataFile();
    }
    if (live.Terminals)
        MergeAndSwapListStructs(terminals_, live.Terminals);
    for (ListStruct* t : {live.Terminals, live.Products, live.Categories, groups_ ? live.Groups : nullptr})
        if (t && !t->SaveToFile())
            failed << t->DataFile();
    committed_ = true;
    if (!failed.isEmpty()) {
        LogActivity(QStringLiteral("Product Setup: not written: ") + failed.join(QStringLiteral(", ")), {.Show = true});
        ShowMessageBox(Tr("Error has occurred in saving a system file, check disk space"), Tr("Error"),
                       MB_OK | MB_ICONWARNING);
    }
    return true;
}

bool TfrmPLU::WriteStore(QSqlDatabase& db, QString& failure)
{
    if (recipesOpen_ && !WriteRecipes(db)) {
        failure = QStringLiteral("tblRecipeItems");
        return false;
    }
    if (groups_) {
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, groups_);) {
            const auto* g = reinterpret_cast<const GroupStruct*>(r);
            if (g->ID != 0 && g->Changed && !SQLMirrorGroup(db, *g, g->ID)) {
                failure = QStringLiteral("tblGroup ") + QString::number(g->ID);
                return false;
            }
        }
        // A deleted group's row goes by its former id.
        for (quint16 id : deletedGroups_) {
            GroupStruct gone{};
            if (!SQLMirrorGroup(db, gone, id)) {
                failure = QStringLiteral("tblGroup ") + QString::number(id);
                return false;
            }
        }
    }
    for (quint32 key = 1; key < products_->Capacity(); ++key) {
        const auto* p = reinterpret_cast<const ProdStruct*>(products_->FindRecord(key));
        if (p && p->Changed && !SQLMirrorPLU(db, *p, key)) {
            failure = QStringLiteral("tblPLU ") + QString::number(key);
            return false;
        }
    }
    for (quint32 key = 1; key < categories_->Capacity(); ++key) {
        const auto* c = reinterpret_cast<const CategoryStruct*>(categories_->FindRecord(key));
        if (c && c->Changed && !SQLMirrorCategory(db, *c, key)) {
            failure = QStringLiteral("tblCategory ") + QString::number(key);
            return false;
        }
    }
    if (linksLoaded_ && !WriteFamilyLinks(db)) {
        failure = QStringLiteral("tblPLUFamily");
        return false;
    }
    for (const auto& [key, ing] : ingredients_) {
        if (!ing->Changed)
            continue;
        IngredientStruct row;
        row.ID = ing->ID;
        row.Name = ing->Name;
        row.Cost = ing->Cost;
        row.UnitLabel = ing->UnitLabel;
        row.TransferUnits = ing->TransferUnits;
        row.TransferLabel = ing->TransferLabel;
        row.Deleted = ing->Deleted;
        if (!SQLMirrorIngredient(db, row, key)) {
            failure = QStringLiteral("tblIngredients ") + QString::number(key);
            return false;
        }
    }
    if (familiesLoaded_ && !WriteFamilies(db)) {
        failure = QStringLiteral("tblStockFamily");
        return false;
    }
    return true;
}

} // namespace bv
