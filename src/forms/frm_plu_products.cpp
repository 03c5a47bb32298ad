// The product form's PLU tab: the product list (add, delete, renumber, cells) and the
// focused product's prices and cost.

#include "forms/frm_plu.h"

#include "core/master_tables.h"
#include "core/record_defaults.h"
#include "forms/frm_plu_common.h"
#include "platform/text8.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"
#include "ui/number_text.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <cstring>

namespace bv {

using namespace plu;

namespace {

constexpr quint16 kMaxProductId = 19500;

QString PriceChoiceText(qint32 price)
{
    if (price == kPriceDisabled)
        return Tr("Disabled");
    if (price == kPriceOpen)
        return Tr("Open");
    if (price == kPriceString)
        return Tr("String");
    return {};
}

} // namespace

void TfrmPLU::BuildPLUTab()
{
    auto* main = new QHBoxLayout(tabPLU);
    auto* left = new QVBoxLayout;
    ggPLUList = Named(new TcxGrid(tabPLU), "ggPLUList");
    ggPLUList->setMinimumWidth(460);
    left->addWidget(ggPLUList, 1);
    auto* bar = new QHBoxLayout;
    JvXPButton1 = Named(new QPushButton(QStringLiteral("Add"), tabPLU), "JvXPButton1");
    JvXPButton2 = Named(new QPushButton(QStringLiteral("Delete"), tabPLU), "JvXPButton2");
    for (QPushButton* b : {JvXPButton1, JvXPButton2}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    left->addLayout(bar);
    main->addLayout(left, 3);

    pgePLU = Named(new TcxPageControl(tabPLU), "pgePLU");
    main->addWidget(pgePLU, 2);
    tabPrices = Named(new QWidget, "tabPrices");
    tabPLUFamily = Named(new QWidget, "tabPLUFamily");
    tabStockIngredients = Named(new QWidget, "tabStockIngredients");
    pgePLU->addTab(tabPrices, QStringLiteral("P&rices"));
    pgePLU->addTab(tabPLUFamily, QStringLiteral("Famil&y"));
    pgePLU->addTab(tabStockIngredients, QStringLiteral("Recipe"));
    ggPLVs = Named(new TcxGrid(tabPrices), "ggPLVs");
    (new QVBoxLayout(tabPrices))->addWidget(ggPLVs);
    ggPLUFamily = Named(new TcxGrid(tabPLUFamily), "ggPLUFamily");
    (new QVBoxLayout(tabPLUFamily))->addWidget(ggPLUFamily);

    // Recipe page: the recipe items over the ingredients, the cost below.
    auto* recipe = new QVBoxLayout(tabStockIngredients);
    Panel27 = Named(new QWidget(tabStockIngredients), "Panel27");
    auto* p27 = new QVBoxLayout(Panel27);
    p27->setContentsMargins(0, 0, 0, 0);
    Label9 = Named(new QLabel(QStringLiteral("Recipe items"), Panel27), "Label9");
    ggPSelRecipe = Named(new TcxGrid(Panel27), "ggPSelRecipe");
    p27->addWidget(Label9);
    p27->addWidget(ggPSelRecipe, 1);
    Panel30 = Named(new QWidget(Panel27), "Panel30");
    auto* p30 = new QHBoxLayout(Panel30);
    p30->setContentsMargins(0, 0, 0, 0);
    p30->addWidget(new QLabel(QStringLiteral("Cost"), Panel30));
    edtCost = Named(new QLineEdit(Panel30), "edtCost");
    p30->addWidget(edtCost, 1);
    p27->addWidget(Panel30);
    recipe->addWidget(Panel27, 1);
    Panel28 = Named(new QWidget(tabStockIngredients), "Panel28");
    auto* p28 = new QVBoxLayout(Panel28);
    p28->setContentsMargins(0, 0, 0, 0);
    auto* moves = new QHBoxLayout;
    BitBtn10 = Named(new QPushButton(QStringLiteral("Add"), Panel28), "BitBtn10");
    BitBtn9 = Named(new QPushButton(QStringLiteral("Remove"), Panel28), "BitBtn9");
    for (QPushButton* b : {BitBtn10, BitBtn9}) {
        b->setAutoDefault(false);
        moves->addWidget(b);
    }
    p28->addLayout(moves);
    p28->addWidget(new QLabel(QStringLiteral("Ingredients"), Panel28));
    ggPUnSelRecipe = Named(new TcxGrid(Panel28), "ggPUnSelRecipe");
    p28->addWidget(ggPUnSelRecipe, 1);
    recipe->addWidget(Panel28, 1);

    connect(JvXPButton1, &QPushButton::clicked, this, [this] { AddProduct(); });
    connect(JvXPButton2, &QPushButton::clicked, this, [this] { DeleteProduct(); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { AddToRecipe(); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { RemoveFromRecipe(); });
    connect(edtCost, &QLineEdit::textEdited, this, [this] { edtCostChange(); });
}

void TfrmPLU::FillCategoryChoices()
{
    categoryChoices_.clear();
    categoryChoices_.emplace_back(Tr(" <None>"), 0);
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, categories_);) {
        const auto* c = reinterpret_cast<const CategoryStruct*>(r);
        if (c->ID != 0)
            categoryChoices_.emplace_back(ReadField(c->Name), c->ID);
    }
    if (pluGrid_) {
        QStringList items;
        for (const auto& [text, id] : categoryChoices_)
            items << text;
        pluGrid_->BeginUpdate();
        pluGrid_->SetFieldComboItems(QStringLiteral("ggPLU_Category"), items);
        pluGrid_->EndUpdate();
    }
}

void TfrmPLU::SetUpProductGrid()
{
    pluGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggPLUList, false);
    pluGrid_->AddFieldInteger(QStringLiteral("ggPLU_ID"), QStringLiteral("ID"), 50)->Editable = true;
    pluGrid_->AddField(QStringLiteral("ggPLU_Description"), QStringLiteral("Description"), 130, {}, 16)->Editable = true;
    pluGrid_->AddFieldCombo(QStringLiteral("ggPLU_Category"), QStringLiteral("Category"), 110, {}, {}, false)->Editable =
        true;
    pluGrid_->AddField(QStringLiteral("ggPLU_Barcode"), QStringLiteral("Barcode"), 110, {}, 299)->Editable = true;
    pluGrid_->AddFieldBoolean(QStringLiteral("ggPLU_BaseModifier"), QStringLiteral("Base modifier"), 70)->Editable = true;
    FillCategoryChoices();
    pluGrid_->SetOptionFooter(false);
    pluGrid_->SetOptionFilterRow(false);
    pluGrid_->SetOptionMultiSelect(false);
    pluGrid_->AssignDataSource(
        [this](int row, int column) -> QVariant {
            if (row < 0 || row >= int(pluList_.size()))
                return {};
            const auto* p = Record<ProdStruct>(products_, quint32(pluList_[std::size_t(row)].PLU));
            if (!p)
                return {};
            switch (column) {
            case 0: return int(p->ID);
            case 1: return ReadField(p->Name);
            case 2:
                for (const auto& [text, id] : categoryChoices_)
                    if (id == p->Category)
                        return text;
                return {};
            case 3: return ReadField(p->Codes);
            case 4: return p->ModifierBase != 0;
            default: return {};
            }
        },
        [this] { return int(pluList_.size()); });
    pluGrid_->AssignDataUpdate([this](int row, int column, const QVariant& value) {
        switch (column) {
        case 0: RenumberProduct(row, value.toString().trimmed().toInt()); break;
        case 1: RenameProduct(row, value.toString()); break;
        case 2: SetProductCategory(row, value.toString()); break;
        case 3: SetProductBarcodes(row, value.toString()); break;
        case 4: SetProductBaseModifier(row, value.toBool()); break;
        default: break;
        }
    });
    pluGrid_->RefreshGrid();
    pluGrid_->LoadFromRegistry(LayoutKey("ggPLUList"));
    connect(pluGrid_->GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ProductFocusChanged(); });
    LoadGridListSelection(*pluGrid_, int(pluList_.size()), SelectionKey("ggPLUList"), RegistryHive::User);
}

void TfrmPLU::SetUpPriceGrid()
{
    plvGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggPLVs, false);
    plvGrid_->AddField(QStringLiteral("ggPLVs_Level"), QStringLiteral("Level"), 110);
    plvGrid_->AddFieldCombo(QStringLiteral("ggPLVs_Price"), QStringLiteral("Price"), 90, {},
                            {Tr("Disabled"), Tr("Open"), Tr("String")}, false)
        ->Editable = true;
    plvGrid_->AddField(QStringLiteral("ggPLVs_GMP"), QStringLiteral("GM%"), 60);
    plvGrid_->SetOptionFooter(false);
    plvGrid_->SetOptionFilterRow(false);
    plvGrid_->SetOptionMultiSelect(false);
    plvGrid_->SetOptionAutoWidth(true);
    plvGrid_->AssignDataSource(
        [this](int row, int column) -> QVariant {
            const int level = row + 1;
            if (column == 0) {
                const ListStruct* names = Tables().PriceLevelNames;
                if (const auto* n = Record<PriceLevelNameStruct>(names, quint32(level)))
                    return ReadField(n->Name);
                return QStringLiteral("Price Level ") + QString::number(level);
            }
            if (column == 1)
                return PriceText(level);
            if (column == 2)
                return GMPText(level);
            return {};
        },
        [this] { return pluGrid_ ? 50 : 0; });
    plvGrid_->AssignDataUpdate([this](int row, int column, const QVariant& value) {
        if (column == 1)
            SetPrice(row + 1, value.toString());
    });
    plvGrid_->RefreshGrid();
}

ProdStruct* TfrmPLU::FocusedProduct() const
{
    if (!pluGrid_)
        return nullptr;
    const int row = pluGrid_->SelectedIndex();
    if (row < 0 || row >= int(pluList_.size()))
        return nullptr;
    return Record<ProdStruct>(products_, quint32(pluList_[std::size_t(row)].PLU));
}

void TfrmPLU::FocusProductRow(int row)
{
    if (pluGrid_)
        FocusGridCell(*pluGrid_, row, true);
}

int TfrmPLU::ProductRow(quint16 id) const
{
    for (std::size_t i = 0; i < pluList_.size(); ++i)
        if (pluList_[i].PLU == id)
            return int(i);
    return -1;
}

void TfrmPLU::ProductFocusChanged()
{
    if (!loading_)
        ShowProduct();
}

void TfrmPLU::ShowProduct()
{
    ProdStruct* p = FocusedProduct();
    pgePLU->setEnabled(p != nullptr);
    if (p && linksLoaded_ && !holders_.count(p->ID))
        SetFamilyLink(p->ID, 0, false, false);
    OpenRecipeTable();
    LoadIngredients();
    BuildProductRecipeLists();
    if (plvGrid_)
        plvGrid_->RefreshGrid();
    if (pluFamGrid_)
        pluFamGrid_->RefreshGrid();
}

// ---- Cells ----

void TfrmPLU::RenameProduct(int row, const QString& name)
{
    if (row < 0 || row >= int(pluList_.size()))
        return;
    auto* p = Record<ProdStruct>(products_, quint32(pluList_[std::size_t(row)].PLU));
    if (!p || name == ReadField(p->Name))
        return;
    WriteField(p->Name, name.left(16));
    pluList_[std::size_t(row)].Name = QByteArray(p->Name, int(::strnlen(p->Name, sizeof p->Name)));
    FocusProductRow(row);
    MarkFocusedProductChanged(false);
}

void TfrmPLU::SetProductCategory(int row, const QString& text)
{
    if (row < 0 || row >= int(pluList_.size()))
        return;
    auto* p = Record<ProdStruct>(products_, quint32(pluList_[std::size_t(row)].PLU));
    if (!p)
        return;
    qint32 id = 0;
    for (const auto& [itemText, itemId] : categoryChoices_)
        if (itemText == text) {
            id = itemId;
            break;
        }
    if (id == p->Category)
        return;
    p->Changed = 1;
    p->Category = quint16(id);
    FlagTerminalsForCategories(0);
}

void TfrmPLU::SetProductBarcodes(int row, const QString& text)
{
    if (row < 0 || row >= int(pluList_.size()))
        return;
    auto* p = Record<ProdStruct>(products_, quint32(pluList_[std::size_t(row)].PLU));
    if (!p || text == ReadField(p->Codes))
        return;
    WriteField(p->Codes, text.left(299));
    FocusProductRow(row);
    MarkFocusedProductChanged(false);
}

void TfrmPLU::SetProductBaseModifier(int row, bool on)
{
    if (row < 0 || row >= int(pluList_.size()))
        return;
    auto* p = Record<ProdStruct>(products_, quint32(pluList_[std::size_t(row)].PLU));
    if (!p || (p->ModifierBase != 0) == on)
        return;
    p->ModifierBase = on ? 1 : 0;
    FocusProductRow(row);
    MarkFocusedProductChanged(false);
}

void TfrmPLU::RenumberProduct(int row, int newId)
{
    if (row < 0 || row >= int(pluList_.size()))
        return;
    const quint16 oldId = quint16(pluList_[std::size_t(row)].PLU);
    if (newId == oldId || newId <= 0 || newId > kMaxProductId || Record<ProdStruct>(products_, quint32(newId)))
        return;
    FocusProductRow(row);
    if (Record<ProdStruct>(Tables().Products, oldId))
        MarkFocusedProductChanged(true);
    auto* p = Record<ProdStruct>(products_, oldId);
    if (!p)
        return;
    if (p->FormerID == 0)
        p->FormerID = qint16(oldId);
    if (!products_->SwapRecords(oldId, quint32(newId)))
        return;
    ProdStruct removed;
    removed.Reset();
    removed.ID = 0;
    removed.Changed = 1;
    products_->PutRecord(oldId, &removed);
    auto* moved = reinterpret_cast<ProdStruct*>(products_->FindRecord(quint32(newId)));
    moved->ID = quint16(newId);
    moved->Changed = 1;
    pluList_[std::size_t(row)].PLU = newId;
    MoveProductReferences(oldId, quint16(newId));
    pluGrid_->GridView()->viewport()->update();
    ShowProduct();
}

// Category links, family memberships and recipe rows follow a renumbered product.
void TfrmPLU::MoveProductReferences(quint16 oldId, quint16 newId)
{
    for (quint32 cursor = 0; char* r = NextRecordPtr(cursor, categories_);) {
        auto* c = reinterpret_cast<CategoryStruct*>(r);
        if (c->ID == 0)
            continue;
        bool moved = false;
        for (quint16* link : {&c->Link1, &c->Link2})
            if (*link == oldId) {
                *link = newId;
                moved = true;
            }
        if (moved) {
            c->Changed = 1;
            FlagTerminalsForCategories(0);
        }
    }
    if (linksLoaded_) {
        std::vector<qint32> families;
        for (const auto& link : links_)
            if (link->PLUID == oldId && link->ID != 0 && link->Selected)
                families.push_back(link->FamilyID);
        for (const auto& link : links_)
            if (link->PLUID == oldId)
                link->SetState(false);
        holders_.erase(oldId);
        for (qint32 f : families)
            SetFamilyLink(newId, f, true, true);
    }
    std::vector<RecipeRow> moving;
    for (const auto& [key, row] : recipes_)
        if (row.PLUID == oldId)
            moving.push_back(row);
    for (const RecipeRow& row : moving) {
        SetRecipeRow(oldId, row.IngredientID, false, 0);
        SetRecipeRow(newId, row.IngredientID, true, row.Quantity);
    }
}

void TfrmPLU::AddProduct()
{
    if (!pluGrid_)
        return;
    ProdStruct record;
    record.InitNew(products_);
    if (record.ID == 0 || record.ID > kMaxProductId)
        return;
    products_->AddRecord(&record);
    TSendPLUData e;
    e.PLU = record.ID;
    e.Name = QByteArray(record.Name, int(::strnlen(record.Name, sizeof record.Name)));
    pluList_.push_back(std::move(e));
    ++loading_;
    pluGrid_->RefreshGrid();
    FocusProductRow(int(pluList_.size()) - 1);
    --loading_;
    MarkFocusedProductChanged(false);
    ShowProduct();
}

void TfrmPLU::DeleteProduct()
{
    const int row = pluGrid_ ? pluGrid_->SelectedIndex() : -1;
    ProdStruct* p = FocusedProduct();
    if (!p || p->ID > kMaxProductId)
        return;
    const qint32 id = p->ID;
    pluList_.erase(pluList_.begin() + row);
    for (const auto& link : links_)
        if (link->PLUID == id) {
            link->ID = 0;
            link->Changed = 1;
            link->Selected = false;
        }
    p->ID = 0;
    p->Changed = 1;
    if (recipesOpen_) {
        std::vector<qint32> ingredients;
        for (const auto& [key, r] : recipes_)
            if (r.PLUID == id)
                ingredients.push_back(r.IngredientID);
        for (qint32 i : ingredients)
            SetRecipeRow(id, i, false, 0);
    }
    ++loading_;
    pluGrid_->RefreshGrid();
    FocusProductRow(std::min(row, int(pluList_.size()) - 1));
    --loading_;
    ShowProduct();
}

// ---- Prices ----

QString TfrmPLU::PriceText(int level) const
{
    const ProdStruct* p = FocusedProduct();
    if (!p || level < 1 || level > 50)
        return {};
    const qint32 price = p->Prices[level - 1];
    const QString choice = PriceChoiceText(price);
    if (!choice.isEmpty())
        return choice;
    return QStringLiteral("$") + QString::number(double(price) / 100.0, 'f', 2);
}

QString TfrmPLU::GMPText(int level) const
{
    const ProdStruct* p = FocusedProduct();
    if (!p || level < 1 || level > 50)
        return {};
    const qint32 price = p->Prices[level - 1];
    if (price == 0 || price <= -kPriceDisabled || price >= kPriceDisabled)
        return {};
    bool ok = false;
    const double cost = edtCost->text().toDouble(&ok);
    const qint32 c = ok ? qint32(std::llround(cost * 100.0)) : 0;
    return QString::number(GrossMarginPercent(price, c), 'f', 2);
}

void TfrmPLU::SetPrice(int level, const QString& text)
{
    ProdStruct* p = FocusedProduct();
    if (!p || level < 1 || level > 50)
        return;
    qint32 value = 0;
    bool choice = false;
    for (qint32 id : {kPriceDisabled, kPriceOpen, kPriceString})
        if (text == PriceChoiceText(id)) {
            value = id;
            choice = true;
        }
    if (!choice)
        value = CurrencyTextToCents(text, 0);
    if (value == p->Prices[level - 1])
        return;
    p->Prices[level - 1] = value;
    MarkFocusedProductChanged(false);
}

void TfrmPLU::edtCostChange()
{
    ProdStruct* p = FocusedProduct();
    if (!p || edtCost->isReadOnly())
        return;
    const qint32 cost = CostCents(edtCost->text().toDouble());
    if (cost != p->Cost) {
        p->Cost = cost;
        p->Changed = 1;
    }
    if (plvGrid_)
        plvGrid_->GridView()->viewport()->update();
}

} // namespace bv
