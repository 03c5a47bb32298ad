// The product form's ingredients and recipes: the Ingredients tab and the product's Recipe
// page. "tblRecipeItems" is read once; its changes wait in memory until OK writes them.

#include "forms/frm_plu.h"

#include "core/activity_log.h"
#include "forms/frm_plu_common.h"
#include "platform/text8.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace bv {

using namespace plu;

namespace {

constexpr quint16 kIngredientCapacity = 20000;

double QuantityOf(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace

void TfrmPLU::BuildIngredientsTab()
{
    auto* main = new QHBoxLayout(tabIngredients);
    auto* left = new QVBoxLayout;
    ggIngredients = Named(new TcxGrid(tabIngredients), "ggIngredients");
    left->addWidget(ggIngredients, 1);
    auto* bar = new QHBoxLayout;
    JvXPButton9 = Named(new QPushButton(QStringLiteral("Add"), tabIngredients), "JvXPButton9");
    JvXPButton10 = Named(new QPushButton(QStringLiteral("Delete"), tabIngredients), "JvXPButton10");
    for (QPushButton* b : {JvXPButton9, JvXPButton10}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    left->addLayout(bar);
    main->addLayout(left, 3);

    Panel18 = Named(new QWidget(tabIngredients), "Panel18");
    auto* uses = new QHBoxLayout(Panel18);
    auto* in = new QVBoxLayout;
    lblInIngredients = Named(new QLabel(Panel18), "lblInIngredients");
    ggSelRecipe = Named(new TcxGrid(Panel18), "ggSelRecipe");
    in->addWidget(lblInIngredients);
    in->addWidget(ggSelRecipe, 1);
    uses->addLayout(in, 1);
    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    BitBtn5 = Named(new QPushButton(QStringLiteral("<"), Panel18), "BitBtn5");
    BitBtn6 = Named(new QPushButton(QStringLiteral(">"), Panel18), "BitBtn6");
    BitBtn7 = Named(new QPushButton(QStringLiteral("<<"), Panel18), "BitBtn7");
    BitBtn8 = Named(new QPushButton(QStringLiteral(">>"), Panel18), "BitBtn8");
    for (QPushButton* b : {BitBtn5, BitBtn6, BitBtn7, BitBtn8}) {
        b->setAutoDefault(false);
        moves->addWidget(b);
    }
    moves->addStretch(1);
    uses->addLayout(moves);
    auto* out = new QVBoxLayout;
    lblNotInIngredients = Named(new QLabel(Panel18), "lblNotInIngredients");
    ggUnSelRecipe = Named(new TcxGrid(Panel18), "ggUnSelRecipe");
    out->addWidget(lblNotInIngredients);
    out->addWidget(ggUnSelRecipe, 1);
    auto* filter = Named(new QGroupBox(QStringLiteral("Filter"), Panel18), "GroupBox2");
    auto* f = new QHBoxLayout(filter);
    f->addWidget(new QLabel(QStringLiteral("Category"), filter));
    cbxIngredientCat = Named(new QComboBox(filter), "cbxIngredientCat");
    f->addWidget(cbxIngredientCat, 1);
    out->addWidget(filter);
    uses->addLayout(out, 1);
    main->addWidget(Panel18, 4);

    connect(JvXPButton9, &QPushButton::clicked, this, [this] { AddIngredient(); });
    connect(JvXPButton10, &QPushButton::clicked, this, [this] { DeleteIngredient(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { MoveIngredientUse(true, false); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { MoveIngredientUse(false, false); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { MoveIngredientUse(true, true); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { MoveIngredientUse(false, true); });
    connect(cbxIngredientCat, &QComboBox::activated, this, [this] { SplitIngredientUseLists(); });

    // The four recipe grids.
    auto grid = [this](TcxGrid* control, const char* nameColumn, const char* quantityColumn,
                       std::vector<RecipeItemsStruct*>& rows, bool productNames, bool productPage) {
        auto director = std::make_unique<TDevExQuantumGridDirector>(control, false);
        director->AddField(QString::fromLatin1(nameColumn), QStringLiteral("Name"), 150);
        if (quantityColumn)
            director->AddField(QString::fromLatin1(quantityColumn), QStringLiteral("Quantity"), 60)->Editable = true;
        director->SetOptionFooter(false);
        director->SetOptionFilterRow(false);
        director->SetOptionMultiSelect(true);
        director->SetOptionAutoWidth(true);
        director->AssignDataSource(
            [&rows, productNames](int row, int column) -> QVariant {
                if (row < 0 || row >= int(rows.size()))
                    return {};
                const RecipeItemsStruct* item = rows[std::size_t(row)];
                if (column == 0)
                    return productNames ? item->PLUName : item->IngredientName;
                return QString::number(item->Quantity, 'g', 6);
            },
            [&rows] { return int(rows.size()); });
        if (quantityColumn)
            director->AssignDataUpdate([this, productPage](int row, int column, const QVariant& value) {
                if (column == 1)
                    SetRecipeQuantity(productPage, row, value.toString());
            });
        director->RefreshGrid();
        connect(director->GridView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { UpdateMoveButtons(); });
        return director;
    };
    pSelGrid_ = grid(ggPSelRecipe, "ggPSelRecipe_PLUName", "ggPSelRecipe_Quantity", pSel_, false, true);
    pUnSelGrid_ = grid(ggPUnSelRecipe, "ggPUnSelRecipe_PLUName", nullptr, pUnSel_, false, true);
    iSelGrid_ = grid(ggSelRecipe, "ggSelRecipe_PLUName", "ggSelRecipe_Quantity", iSel_, true, false);
    iUnSelGrid_ = grid(ggUnSelRecipe, "ggUnSelRecipe_PLUName", nullptr, iUnSel_, true, false);
    pSelGrid_->SetDoubleClick([this] { RemoveFromRecipe(); });
    pUnSelGrid_->SetDoubleClick([this] { AddToRecipe(); });
}

IngredientRecord* TfrmPLU::Ingredient(quint16 id) const
{
    const auto it = ingredients_.find(id);
    return it != ingredients_.end() && !it->second->Deleted && it->second->ID != 0 ? it->second.get() : nullptr;
}

void TfrmPLU::LoadIngredients()
{
    if (ingredientsLoaded_)
        return;
    ingredientsLoaded_ = true;
    QSqlDatabase db = QSqlDatabase::database(store_, false);
    QSqlQuery q(db);
    if (!db.isOpen() || !q.exec(QStringLiteral("SELECT * FROM tblIngredients"))) {
        if (db.isOpen())
            LogActivity(QStringLiteral("Product Setup: tblIngredients not read: ") + q.lastError().text());
        return;
    }
    while (q.next()) {
        const QSqlRecord row = q.record();
        const int id = row.value(QStringLiteral("ID")).toInt();
        if (id <= 0 || id >= kIngredientCapacity)
            continue;
        auto ing = std::make_unique<IngredientRecord>();
        ing->ID = quint16(id);
        ing->Name = row.value(QStringLiteral("Name")).toString().left(50);
        ing->UnitLabel = row.value(QStringLiteral("UnitLabel")).toString().left(50);
        ing->TransferLabel = row.value(QStringLiteral("TransferLabel")).toString().left(50);
        ing->Cost = row.value(QStringLiteral("Cost")).toDouble();
        ing->TransferUnits = row.value(QStringLiteral("TransferUnits")).toInt();
        ingredients_[quint16(id)] = std::move(ing);
    }
}

void TfrmPLU::OpenRecipeTable()
{
    if (recipesOpen_)
        return;
    recipesOpen_ = true;
    QSqlDatabase db = QSqlDatabase::database(store_, false);
    recipesAvailable_ = db.isOpen() && db.tables().contains(QStringLiteral("tblRecipeItems"), Qt::CaseInsensitive);
    if (!recipesAvailable_)
        return;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT ID, PLUID, IngredientID, Quantity FROM tblRecipeItems ORDER BY ID"))) {
        LogActivity(QStringLiteral("Product Setup: tblRecipeItems not read: ") + q.lastError().text());
        recipesAvailable_ = false;
        return;
    }
    while (q.next()) {
        RecipeRow row;
        row.ID = q.value(0).toInt();
        row.PLUID = q.value(1).toInt();
        row.IngredientID = q.value(2).toInt();
        row.Quantity = q.value(3).toDouble();
        recipes_[{row.PLUID, row.IngredientID}] = row;
    }
    storedRecipes_ = recipes_;
}

std::vector<RecipeRow> TfrmPLU::PendingRecipeRows() const
{
    std::vector<RecipeRow> rows;
    for (const auto& [key, row] : recipes_)
        rows.push_back(row);
    return rows;
}

void TfrmPLU::SetRecipeRow(qint32 product, qint32 ingredient, bool stored, double quantity)
{
    if (!recipesAvailable_)
        return;
    if (stored) {
        RecipeRow& row = recipes_[{product, ingredient}];
        row.PLUID = product;
        row.IngredientID = ingredient;
        row.Quantity = quantity;
    } else {
        recipes_.erase({product, ingredient});
    }
}

bool TfrmPLU::WriteRecipes(QSqlDatabase& db)
{
    if (!recipesAvailable_)
        return true;
    for (const auto& [key, row] : storedRecipes_) {
        if (recipes_.count(key))
            continue;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("DELETE FROM tblRecipeItems WHERE PLUID = ? AND IngredientID = ?"));
        q.addBindValue(key.first);
        q.addBindValue(key.second);
        if (!q.exec())
            return false;
    }
    for (const auto& [key, row] : recipes_) {
        const auto old = storedRecipes_.find(key);
        if (old != storedRecipes_.end() && old->second.Quantity == row.Quantity)
            continue;
        QSqlQuery q(db);
        if (old != storedRecipes_.end())
            q.prepare(QStringLiteral("UPDATE tblRecipeItems SET Quantity = ? WHERE PLUID = ? AND IngredientID = ?"));
        else
            q.prepare(QStringLiteral("INSERT INTO tblRecipeItems (Quantity, PLUID, IngredientID) VALUES (?, ?, ?)"));
        q.addBindValue(row.Quantity);
        q.addBindValue(key.first);
        q.addBindValue(key.second);
        if (!q.exec())
            return false;
    }
    return true;
}

// ---- The Recipe page ----

void TfrmPLU::BuildProductRecipeLists()
{
    pItems_.clear();
    pSel_.clear();
    pUnSel_.clear();
    const ProdStruct* p = FocusedProduct();
    if (p && ingredientsLoaded_ && recipesAvailable_) {
        for (const auto& [id, ing] : ingredients_) {
            if (!Ingredient(id))
                continue;
            auto item = std::make_unique<RecipeItemsStruct>();
            item->PLUID = p->ID;
            item->Category = p->Category;
            item->PLUName = ReadField(p->Name);
            item->IngredientID = id;
            item->IngredientName = ing->Name;
            item->UnitCost = ing->Cost;
            pItems_.push_back(std::move(item));
        }
        // Rows of ingredients that are gone are dropped with the next OK.
        std::vector<qint32> orphans;
        for (const auto& [key, row] : recipes_) {
            if (key.first != p->ID)
                continue;
            const auto it = std::lower_bound(pItems_.begin(), pItems_.end(), row.IngredientID,
                                             [](const auto& item, qint32 id) { return item->IngredientID < id; });
            if (it == pItems_.end() || (*it)->IngredientID != row.IngredientID) {
                orphans.push_back(row.IngredientID);
                continue;
            }
            (*it)->Stored = true;
            (*it)->Quantity = row.Quantity;
        }
        for (qint32 i : orphans)
            SetRecipeRow(p->ID, i, false, 0);
    }
    SplitProductRecipeLists();
    if (p)
        RecalculateRecipeCost(p->ID, false);
    else
        ShowRecipeCost();
}

void TfrmPLU::SplitProductRecipeLists()
{
    pSel_.clear();
    pUnSel_.clear();
    for (const auto& item : pItems_)
        (item->Stored ? pSel_ : pUnSel_).push_back(item.get());
    RefreshRecipeGrids();
}

void TfrmPLU::RefreshRecipeGrids()
{
    for (auto* g : {pSelGrid_.get(), pUnSelGrid_.get(), iSelGrid_.get(), iUnSelGrid_.get()})
        if (g)
            g->RefreshGrid();
    UpdateMoveButtons();
}

double TfrmPLU::RecipeSum(const std::vector<RecipeItemsStruct*>& items) const
{
    double sum = 0;
    for (const RecipeItemsStruct* item : items)
        sum += item->Quantity * item->UnitCost;
    return sum;
}

void TfrmPLU::RecalculateRecipeCost(qint32 product, bool force)
{
    LoadIngredients();
    auto* p = Record<ProdStruct>(products_, quint32(product));
    if (!p)
        return;
    double sum = 0;
    bool found = false;
    for (const auto& [key, row] : recipes_) {
        if (key.first != product)
            continue;
        if (const IngredientRecord* ing = Ingredient(quint16(row.IngredientID))) {
            sum += row.Quantity * ing->Cost;
            found = true;
        }
    }
    if (force || found) {
        const qint32 cost = CostCents(sum);
        if (cost != p->Cost) {
            p->Cost = cost;
            p->Changed = 1;
        }
    }
    ShowRecipeCost();
}

void TfrmPLU::ShowRecipeCost()
{
    if (panel27Height_ < 0)
        panel27Height_ = Panel27->height();
    const ProdStruct* p = FocusedProduct();
    const bool stock = !Panel28->isHidden();
    if (pSel_.empty()) {
        edtCost->setReadOnly(false);
        edtCost->setText(p ? QString::number(double(p->Cost) / 100.0, 'f', 2) : QString());
        Label9->hide();
        ggPSelRecipe->hide();
    } else {
        edtCost->setReadOnly(true);
        if (stock) {
            Label9->show();
            ggPSelRecipe->show();
        }
        edtCost->setText(QString::number(RecipeSum(pSel_), 'f', 2));
    }
}

void TfrmPLU::AddToRecipe()
{
    qint32 last = 0;
    std::vector<RecipeItemsStruct*> moving;
    for (int row : pUnSelGrid_->SelectedRows())
        if (row >= 0 && row < int(pUnSel_.size()))
            moving.push_back(pUnSel_[std::size_t(row)]);
    for (RecipeItemsStruct* item : moving) {
        item->Stored = true;
        item->Quantity = 1.0;
        SetRecipeRow(item->PLUID, item->IngredientID, true, item->Quantity);
        last = item->PLUID;
    }
    SplitProductRecipeLists();
    if (last)
        RecalculateRecipeCost(last, false);
}

void TfrmPLU::RemoveFromRecipe()
{
    std::vector<RecipeItemsStruct*> moving;
    for (int row : pSelGrid_->SelectedRows())
        if (row >= 0 && row < int(pSel_.size()))
            moving.push_back(pSel_[std::size_t(row)]);
    if (moving.empty())
        return;
    for (RecipeItemsStruct* item : moving) {
        item->Stored = false;
        SetRecipeRow(item->PLUID, item->IngredientID, false, 0);
    }
    SplitProductRecipeLists();
    RecalculateRecipeCost(moving.front()->PLUID, true);
}

void TfrmPLU::SetRecipeQuantity(bool productPage, int row, const QString& text)
{
    const std::vector<RecipeItemsStruct*>& rows = productPage ? pSel_ : iSel_;
    if (row < 0 || row >= int(rows.size()))
        return;
    RecipeItemsStruct* item = rows[std::size_t(row)];
    const double q = QuantityOf(text);
    if (q == item->Quantity)
        return;
    item->Quantity = q;
    SetRecipeRow(item->PLUID, item->IngredientID, true, q);
    if (productPage)
        edtCost->setText(QString::number(RecipeSum(pSel_), 'f', 2));
    RecalculateRecipeCost(item->PLUID, false);
}

// ---- The Ingredients tab ----

void TfrmPLU::SetUpIngredientGrid()
{
    ingRows_.clear();
    for (const auto& [id, ing] : ingredients_)
        if (Ingredient(id))
            ingRows_.push_back(id);
    ingGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggIngredients, false);
    ingGrid_->AddField(QStringLiteral("ggIngredients_Description"), QStringLiteral("Description"), 150, {}, 50)->Editable =
        true;
    ingGrid_->AddField(QStringLiteral("ggIngredients_Cost"), QStringLiteral("Cost"), 60)->Editable = true;
    ingGrid_->AddField(QStringLiteral("ggIngredients_UnitsLabel"), QStringLiteral("Units Label"), 80, {}, 50)->Editable =
        true;
    ingGrid_->AddFieldInteger(QStringLiteral("ggIngredients_TransferUnits"), QStringLiteral("Transfer Units (Base units)"),
                              80)
        ->Editable = true;
    ingGrid_->AddField(QStringLiteral("ggIngredients_TransferLabel"), QStringLiteral("Transfer Label"), 80, {}, 50)
        ->Editable = true;
    ingGrid_->SetOptionFooter(false);
    ingGrid_->SetOptionFilterRow(false);
    ingGrid_->SetOptionMultiSelect(false);
    ingGrid_->AssignDataSource(
        [this](int row, int column) -> QVariant {
            if (row < 0 || row >= int(ingRows_.size()))
                return {};
            const IngredientRecord* ing = Ingredient(ingRows_[std::size_t(row)]);
            if (!ing)
                return {};
            switch (column) {
            case 0: return ing->Name;
            case 1: return QString::number(ing->Cost, 'g', 10);
            case 2: return ing->UnitLabel;
            case 3: return ing->TransferUnits;
            case 4: return ing->TransferLabel;
            default: return {};
            }
        },
        [this] {
            Panel18->setEnabled(!ingRows_.empty());
            return int(ingRows_.size());
        });
    ingGrid_->AssignDataUpdate([this](int row, int column, const QVariant& value) { SetIngredientCell(row, column, value); });
    ingGrid_->RefreshGrid();
    ingGrid_->LoadFromRegistry(LayoutKey("ggIngredientList"));
    connect(ingGrid_->GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!loading_)
            BuildIngredientUseLists();
    });
    LoadGridListSelection(*ingGrid_, int(ingRows_.size()), SelectionKey("ggIngredientList"), RegistryHive::User);
}

IngredientRecord* TfrmPLU::FocusedIngredient() const
{
    if (!ingGrid_)
        return nullptr;
    const int row = ingGrid_->SelectedIndex();
    if (row < 0 || row >= int(ingRows_.size()))
        return nullptr;
    return Ingredient(ingRows_[std::size_t(row)]);
}

void TfrmPLU::FocusIngredientRow(int row)
{
    if (ingGrid_)
        FocusGridCell(*ingGrid_, row, true);
}

void TfrmPLU::BuildIngredientUseLists()
{
    iItems_.clear();
    const IngredientRecord* ing = FocusedIngredient();
    const QString name = ing ? ing->Name : QString();
    lblNotInIngredients->setText(QStringLiteral("\"") + name + Tr("\" is not an ingredient of"));
    lblInIngredients->setText(QStringLiteral("\"") + name + Tr("\" is an ingredient of"));
    if (ing && recipesAvailable_) {
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, products_);) {
            const auto* p = reinterpret_cast<const ProdStruct*>(r);
            if (p->ID == 0)
                continue;
            auto item = std::make_unique<RecipeItemsStruct>();
            item->PLUID = p->ID;
            item->Category = p->Category;
            item->PLUName = ReadField(p->Name);
            item->IngredientID = ing->ID;
            item->IngredientName = ing->Name;
            item->UnitCost = ing->Cost;
            iItems_.push_back(std::move(item));
        }
        std::vector<qint32> orphans;
        for (const auto& [key, row] : recipes_) {
            if (key.second != ing->ID)
                continue;
            const auto it = std::lower_bound(iItems_.begin(), iItems_.end(), row.PLUID,
                                             [](const auto& item, qint32 id) { return item->PLUID < id; });
            if (it == iItems_.end() || (*it)->PLUID != row.PLUID) {
                orphans.push_back(row.PLUID);
                continue;
            }
            (*it)->Stored = true;
            (*it)->Quantity = row.Quantity;
        }
        for (qint32 p : orphans)
            SetRecipeRow(p, ing->ID, false, 0);
    }
    SplitIngredientUseLists();
}

void TfrmPLU::SplitIngredientUseLists()
{
    if (cbxIngredientCat->currentIndex() < 0)
        cbxIngredientCat->setCurrentIndex(cbxIngredientCat->findData(0));
    const qint32 filter = cbxIngredientCat->currentIndex() < 0 ? 0 : cbxIngredientCat->currentData().toInt();
    iSel_.clear();
    iUnSel_.clear();
    for (const auto& item : iItems_) {
        if (item->Stored)
            iSel_.push_back(item.get());
        else if (filter == 0 || filter == item->Category)
            iUnSel_.push_back(item.get());
    }
    RefreshRecipeGrids();
}

void TfrmPLU::MoveIngredientUse(bool select, bool all)
{
    const std::vector<RecipeItemsStruct*>& from = select ? iUnSel_ : iSel_;
    TDevExQuantumGridDirector* grid = select ? iUnSelGrid_.get() : iSelGrid_.get();
    std::vector<RecipeItemsStruct*> moving;
    if (all)
        moving = from;
    else
        for (int row : grid->SelectedRows())
            if (row >= 0 && row < int(from.size()))
                moving.push_back(from[std::size_t(row)]);
    for (RecipeItemsStruct* item : moving) {
        item->Stored = select;
        SetRecipeRow(item->PLUID, item->IngredientID, select, item->Quantity);
        RecalculateRecipeCost(item->PLUID, !select);
    }
    SplitIngredientUseLists();
}

void TfrmPLU::SetIngredientCell(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= int(ingRows_.size()))
        return;
    IngredientRecord* ing = Ingredient(ingRows_[std::size_t(row)]);
    if (!ing)
        return;
    const QString text = value.toString();
    auto textField = [&](QString& field) {
        if (text != field) {
            field = text.left(50);
            ing->Changed = 1;
        }
    };
    switch (column) {
    case 0: textField(ing->Name); break;
    case 2: textField(ing->UnitLabel); break;
    case 4: textField(ing->TransferLabel); break;
    case 3:
        if (const int units = text.trimmed().toInt(); units != ing->TransferUnits) {
            ing->TransferUnits = units;
            ing->Changed = 1;
        }
        break;
    case 1: {
        const double cost = QuantityOf(text);
        if (cost == ing->Cost)
            break;
        ing->Cost = cost;
        ing->Changed = 1;
        // Every product using it costs anew.
        if (recipesAvailable_) {
            std::vector<qint32> users;
            for (const auto& [key, r] : recipes_)
                if (key.second == ing->ID)
                    users.push_back(key.first);
            for (qint32 p : users)
                RecalculateRecipeCost(p, false);
        }
        for (const auto& item : iItems_)
            item->UnitCost = ing->Cost;
        break;
    }
    default: break;
    }
}

void TfrmPLU::AddIngredient()
{
    if (!ingGrid_)
        return;
    quint16 id = 1;
    while (id < kIngredientCapacity && ingredients_.count(id) && ingredients_[id]->ID != 0 && !ingredients_[id]->Deleted)
        ++id;
    if (id >= kIngredientCapacity)
        return;
    auto ing = std::make_unique<IngredientRecord>();
    ing->ID = id;
    ing->Changed = 1;
    ing->Name = Tr("Ingredient") + QStringLiteral(" ") + QString::number(id);
    ing->UnitLabel = QStringLiteral("each");
    ing->TransferUnits = 1;
    ing->TransferLabel = QStringLiteral("box");
    ingredients_[id] = std::move(ing);
    ingRows_.push_back(id);
    ingGrid_->RefreshGrid();
    FocusIngredientRow(int(ingRows_.size()) - 1);
}

void TfrmPLU::DeleteIngredient()
{
    const int row = ingGrid_ ? ingGrid_->SelectedIndex() : -1;
    IngredientRecord* ing = FocusedIngredient();
    if (!ing)
        return;
    const quint16 id = ing->ID;
    ingRows_.erase(ingRows_.begin() + row);
    ing->Changed = 1;
    ing->Deleted = 1;
    if (recipesAvailable_) {
        std::vector<qint32> users;
        for (const auto& [key, r] : recipes_)
            if (key.second == id)
                users.push_back(key.first);
        for (qint32 p : users) {
            SetRecipeRow(p, id, false, 0);
            RecalculateRecipeCost(p, false);
        }
    }
    ++loading_;
    ingGrid_->RefreshGrid();
    FocusIngredientRow(std::min(row, int(ingRows_.size()) - 1));
    --loading_;
    BuildIngredientUseLists();
}

} // namespace bv
