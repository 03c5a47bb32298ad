// The product form's families: the Family tab (families and their members) and the
// product's family page. Families and memberships are rows of the local store's
// "tblStockFamily" and "tblPLUFamily"; a product's memberships are kept in a map by its id.

#include "forms/frm_plu.h"

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/terminal_records.h"
#include "forms/frm_plu_common.h"
#include "platform/text8.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace bv {

using namespace plu;

namespace {

constexpr quint16 kFamilyCount = 255;

std::function<void(int)>& FamilyDrop()
{
    static std::function<void(int)> drop;
    return drop;
}

} // namespace

void SetFamilyCacheDrop(std::function<void(int family)> drop)
{
    FamilyDrop() = std::move(drop);
}

void TfrmPLU::BuildFamilyTab()
{
    auto* main = new QHBoxLayout(tabFamily);
    auto* left = new QVBoxLayout;
    ggFamily = Named(new TcxGrid(tabFamily), "ggFamily");
    left->addWidget(ggFamily, 1);
    auto* bar = new QHBoxLayout;
    JvXPButton7 = Named(new QPushButton(QStringLiteral("Add"), tabFamily), "JvXPButton7");
    JvXPButton8 = Named(new QPushButton(QStringLiteral("Delete"), tabFamily), "JvXPButton8");
    for (QPushButton* b : {JvXPButton7, JvXPButton8}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    left->addLayout(bar);
    main->addLayout(left, 1);

    Panel5 = Named(new QWidget(tabFamily), "Panel5");
    auto* members = new QHBoxLayout(Panel5);
    auto* sel = new QVBoxLayout;
    sel->addWidget(new QLabel(QStringLiteral("Selected"), Panel5));
    ggSelFamily = Named(new TcxGrid(Panel5), "ggSelFamily");
    sel->addWidget(ggSelFamily, 1);
    members->addLayout(sel, 1);
    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    BitBtn1 = Named(new QPushButton(QStringLiteral("<"), Panel5), "BitBtn1");
    BitBtn2 = Named(new QPushButton(QStringLiteral(">"), Panel5), "BitBtn2");
    BitBtn3 = Named(new QPushButton(QStringLiteral("<<"), Panel5), "BitBtn3");
    BitBtn4 = Named(new QPushButton(QStringLiteral(">>"), Panel5), "BitBtn4");
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4}) {
        b->setAutoDefault(false);
        moves->addWidget(b);
    }
    moves->addStretch(1);
    members->addLayout(moves);
    auto* unsel = new QVBoxLayout;
    unsel->addWidget(new QLabel(QStringLiteral("Unselected"), Panel5));
    ggUnSelFamily = Named(new TcxGrid(Panel5), "ggUnSelFamily");
    unsel->addWidget(ggUnSelFamily, 1);
    auto* filter = Named(new QGroupBox(QStringLiteral("Filter"), Panel5), "GroupBox1");
    auto* f = new QHBoxLayout(filter);
    f->addWidget(new QLabel(QStringLiteral("Category"), filter));
    cbxFamilyCat = Named(new QComboBox(filter), "cbxFamilyCat");
    f->addWidget(cbxFamilyCat, 1);
    unsel->addWidget(filter);
    members->addLayout(unsel, 1);
    main->addWidget(Panel5, 2);

    connect(JvXPButton7, &QPushButton::clicked, this, [this] { AddFamily(); });
    connect(JvXPButton8, &QPushButton::clicked, this, [this] { DeleteFamily(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { MoveFamilyMembers(true, false); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { MoveFamilyMembers(false, false); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { MoveFamilyMembers(true, true); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { MoveFamilyMembers(false, true); });
    connect(cbxFamilyCat, &QComboBox::activated, this, [this] { ShowFamilyMembers(FocusedFamily()); });
}

FamilyStruct* TfrmPLU::Family(quint16 id) const
{
    const auto it = families_.find(id);
    return it != families_.end() && it->second->ID != 0 ? it->second.get() : nullptr;
}

void TfrmPLU::LoadFamilies()
{
    if (!familiesLoaded_) {
        familiesLoaded_ = true;
        QSqlDatabase db = QSqlDatabase::database(store_, false);
        QSqlQuery q(db);
        if (db.isOpen() && q.exec(QStringLiteral("SELECT ID, Name FROM tblStockFamily ORDER BY ID"))) {
            bool zero = false;
            while (q.next()) {
                const int id = q.value(0).toInt();
                if (id == 0) {
                    zero = true;
                    continue;
                }
                if (id < 0 || id > kFamilyCount)
                    continue;
                auto family = std::make_unique<FamilyStruct>();
                family->ID = quint16(id);
                family->Name = q.value(1).toString().left(32);
                families_[quint16(id)] = std::move(family);
            }
            // Rows without an id are dropped at once.
            if (zero)
                QSqlQuery(db).exec(QStringLiteral("DELETE FROM tblStockFamily WHERE ID = 0"));
        } else if (db.isOpen()) {
            LogActivity(QStringLiteral("Product Setup: tblStockFamily not read: ") + q.lastError().text());
        }
    }
    if (famRows_.empty())
        for (const auto& [id, family] : families_)
            if (family->ID != 0)
                famRows_.push_back(id);
}

void TfrmPLU::LoadFamilyLinks()
{
    if (linksLoaded_)
        return;
    linksLoaded_ = true;
    QSqlDatabase db = QSqlDatabase::database(store_, false);
    QSqlQuery q(db);
    if (!db.isOpen() || !q.exec(QStringLiteral("SELECT ID, FamilyID, PLUID FROM tblPLUFamily ORDER BY ID"))) {
        if (db.isOpen())
            LogActivity(QStringLiteral("Product Setup: tblPLUFamily not read: ") + q.lastError().text());
        return;
    }
    bool zero = false;
    while (q.next()) {
        auto link = std::make_unique<PLUFamilyStruct>();
        link->ID = q.value(0).toInt();
        link->FamilyID = q.value(1).toInt();
        link->PLUID = q.value(2).toInt();
        if (link->ID == 0) {
            zero = true;
            continue;
        }
        link->Selected = true;
        PLUFamilyStruct* l = link.get();
        links_.push_back(std::move(link));
        FamilyStruct* family = Family(quint16(std::clamp(l->FamilyID, 0, 65535)));
        if (l->FamilyID > 0 && l->FamilyID <= kFamilyCount && family)
            family->Join(l);
        const bool product = l->PLUID > 0 && Record<ProdStruct>(products_, quint32(l->PLUID));
        if (product && l->FamilyID >= 1 && l->FamilyID <= kFamilyCount) {
            PLUFamilyStruct*& entry = holders_[l->PLUID][l->FamilyID];
            if (entry)
                entry->SetState(false);
            entry = l;
        } else if (product) {
            holders_[l->PLUID];
        }
        if (l->FamilyID == 0 || (family && !product))
            l->SetState(false);
    }
    if (zero)
        QSqlQuery(db).exec(QStringLiteral("DELETE FROM tblPLUFamily WHERE ID = 0"));
}

void TfrmPLU::SetFamilyLink(qint32 product, qint32 family, bool selected, bool apply)
{
    const bool exists = product > 0 && Record<ProdStruct>(products_, quint32(product));
    if (exists && !holders_.count(product)) {
        auto& holder = holders_[product];
        for (const auto& link : links_)
            if (link->ID != 0 && link->PLUID == product && link->FamilyID >= 1 && link->FamilyID <= kFamilyCount) {
                holder[link->FamilyID] = link.get();
                if (FamilyStruct* f = Family(quint16(link->FamilyID)); f && f->HasMembers)
                    f->Join(link.get());
            }
    }
    const auto holderIt = holders_.find(product);
    if (holderIt != holders_.end() && family != 0 && !holderIt->second.count(family)) {
        auto link = std::make_unique<PLUFamilyStruct>();
        link->PLUID = product;
        link->FamilyID = family;
        if (apply)
            link->SetState(selected);
        holderIt->second[family] = link.get();
        links_.push_back(std::move(link));
    }
    FamilyStruct* f = Family(quint16(std::clamp(family, 0, 65535)));
    if (f && !f->HasMembers) {
        f->HasMembers = true;
        for (const auto& link : links_)
            if (link->ID != 0 && link->FamilyID == family && link->PLUID != 0)
                f->Join(link.get());
    }
    if (product != 0 && holderIt != holders_.end()) {
        const auto entry = holderIt->second.find(family);
        if (entry != holderIt->second.end()) {
            if (f)
                f->Join(entry->second);
            if (apply) {
                entry->second->SetState(selected);
                changedFamilies_.insert(family);
            }
        }
    }
}

PLUFamilyStruct* TfrmPLU::EnsureProductFamilyLink(qint32 product, qint32 family)
{
    auto& holder = holders_[product];
    PLUFamilyStruct*& entry = holder[family];
    if (!entry && family != 0) {
        auto link = std::make_unique<PLUFamilyStruct>();
        link->PLUID = product;
        link->FamilyID = family;
        entry = link.get();
        links_.push_back(std::move(link));
    }
    if (FamilyStruct* f = Family(quint16(std::clamp(family, 0, 65535))); f && entry && product != 0)
        f->Join(entry);
    return entry;
}

bool TfrmPLU::ProductInFamily(qint32 product, qint32 family) const
{
    const auto it = holders_.find(product);
    if (it == holders_.end())
        return false;
    const auto entry = it->second.find(family);
    return entry != it->second.end() && entry->second && entry->second->Selected;
}

// ---- The product's family page ----

void TfrmPLU::SetUpProductFamilyGrid()
{
    pluFamGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggPLUFamily, false);
    pluFamGrid_->AddFieldBoolean(QStringLiteral("ggPLUFamily_Selected"), QStringLiteral("Selected"), 60)->Editable = true;
    pluFamGrid_->AddField(QStringLiteral("ggPLUFamily_Family"), QStringLiteral("Price"), 150);
    pluFamGrid_->SetOptionFooter(false);
    pluFamGrid_->SetOptionFilterRow(false);
    pluFamGrid_->SetOptionMultiSelect(false);
    pluFamGrid_->AssignDataSource(
        [this](int row, int column) -> QVariant {
            if (row < 0 || row >= int(famRows_.size()))
                return {};
            const quint16 id = famRows_[std::size_t(row)];
            const FamilyStruct* f = Family(id);
            if (column == 1)
                return f ? f->Name : QString();
            const ProdStruct* p = FocusedProduct();
            if (!p)
                return {};
            if (!holders_.count(p->ID))
                return false;
            const PLUFamilyStruct* link = EnsureProductFamilyLink(p->ID, id);
            return link && link->Selected;
        },
        [this] { return int(famRows_.size()); });
    pluFamGrid_->AssignDataUpdate([this](int row, int column, const QVariant& value) {
        if (column == 0)
            SetProductFamily(row, value.toBool());
    });
    pluFamGrid_->RefreshGrid();
}

void TfrmPLU::SetProductFamily(int row, bool selected)
{
    const ProdStruct* p = FocusedProduct();
    if (!p || row < 0 || row >= int(famRows_.size()))
        return;
    SetFamilyLink(p->ID, famRows_[std::size_t(row)], selected, true);
    pluFamGrid_->GridView()->viewport()->update();
}

// ---- The Family tab ----

void TfrmPLU::SetUpFamilyGrid()
{
    famGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggFamily, false);
    famGrid_->AddField(QStringLiteral("ggFamily_Description"), QStringLiteral("Description"), 160, {}, 16)->Editable =
        true;
    famGrid_->SetOptionFooter(false);
    famGrid_->SetOptionFilterRow(false);
    famGrid_->SetOptionMultiSelect(false);
    famGrid_->SetOptionAutoWidth(true);
    famGrid_->AssignDataSource(
        [this](int row, int column) -> QVariant {
            if (row < 0 || row >= int(famRows_.size()) || column != 0)
                return {};
            const FamilyStruct* f = Family(famRows_[std::size_t(row)]);
            return f ? QVariant(f->Name) : QVariant();
        },
        [this] {
            Panel5->setEnabled(!famRows_.empty());
            return int(famRows_.size());
        });
    famGrid_->AssignDataUpdate([this](int row, int column, const QVariant& value) {
        if (column == 0)
            RenameFamily(row, value.toString());
    });
    famGrid_->RefreshGrid();
    famGrid_->LoadFromRegistry(LayoutKey("ggFamilyList"));
    connect(famGrid_->GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!loading_)
            ShowFamilyMembers(FocusedFamily());
    });
    LoadGridListSelection(*famGrid_, int(famRows_.size()), SelectionKey("ggFamilyList"), RegistryHive::User);
    SetUpMemberGrids();
}

void TfrmPLU::SetUpMemberGrids()
{
    if (selFamGrid_)
        return;
    auto names = [this](TcxGrid* grid, const char* column, std::vector<qint32>& rows) {
        auto director = std::make_unique<TDevExQuantumGridDirector>(grid, false);
        director->AddField(QString::fromLatin1(column), QStringLiteral("Name"), 150);
        director->SetOptionFooter(false);
        director->SetOptionFilterRow(false);
        director->SetOptionMultiSelect(true);
        director->SetOptionAutoWidth(true);
        director->AssignDataSource(
            [this, &rows](int row, int) -> QVariant {
                if (row < 0 || row >= int(rows.size()))
                    return {};
                return ProductName(quint16(rows[std::size_t(row)]));
            },
            [&rows] { return int(rows.size()); });
        director->RefreshGrid();
        connect(director->GridView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { UpdateMoveButtons(); });
        return director;
    };
    selFamGrid_ = names(ggSelFamily, "ggSelFamily_PLUName", famSel_);
    unselFamGrid_ = names(ggUnSelFamily, "ggUnSelFamily_PLUName", famUnSel_);
    selFamGrid_->SetDoubleClick([this] { MoveFamilyMembers(false, false); });
    unselFamGrid_->SetDoubleClick([this] { MoveFamilyMembers(true, false); });
    UpdateMoveButtons();
}

void TfrmPLU::UpdateMoveButtons()
{
    if (selFamGrid_ && unselFamGrid_) {
        BitBtn1->setVisible(!unselFamGrid_->SelectedRows().empty());
        BitBtn2->setVisible(!selFamGrid_->SelectedRows().empty());
    }
    if (iSelGrid_ && iUnSelGrid_) {
        BitBtn5->setVisible(!iUnSelGrid_->SelectedRows().empty());
        BitBtn6->setVisible(!iSelGrid_->SelectedRows().empty());
    }
}

FamilyStruct* TfrmPLU::FocusedFamily() const
{
    if (!famGrid_)
        return nullptr;
    const int row = famGrid_->SelectedIndex();
    if (row < 0 || row >= int(famRows_.size()))
        return nullptr;
    return Family(famRows_[std::size_t(row)]);
}

void TfrmPLU::FocusFamilyRow(int row)
{
    if (famGrid_)
        FocusGridCell(*famGrid_, row, true);
}

void TfrmPLU::ShowFamilyMembers(FamilyStruct* family)
{
    famSel_.clear();
    famUnSel_.clear();
    if (family && family->ID != 0) {
        const qint32 filter = cbxFamilyCat->currentIndex() < 0 ? 0 : cbxFamilyCat->currentData().toInt();
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, products_);) {
            const auto* p = reinterpret_cast<const ProdStruct*>(r);
            if (p->ID == 0)
                continue;
            const PLUFamilyStruct* link = EnsureProductFamilyLink(p->ID, family->ID);
            if (link && link->Selected)
                famSel_.push_back(p->ID);
            else if (filter == 0 || filter == p->Category)
                famUnSel_.push_back(p->ID);
        }
    }
    RefreshFamilyMemberGrids();
}

void TfrmPLU::RefreshFamilyMemberGrids()
{
    if (selFamGrid_)
        selFamGrid_->RefreshGrid();
    if (unselFamGrid_)
        unselFamGrid_->RefreshGrid();
    UpdateMoveButtons();
}

void TfrmPLU::MoveFamilyMembers(bool select, bool all)
{
    FamilyStruct* family = FocusedFamily();
    if (!family || family->ID == 0)
        return;
    const std::vector<qint32>& from = select ? famUnSel_ : famSel_;
    TDevExQuantumGridDirector* grid = select ? unselFamGrid_.get() : selFamGrid_.get();
    std::vector<qint32> products;
    if (all)
        products = from;
    else
        for (int row : grid->SelectedRows())
            if (row >= 0 && row < int(from.size()))
                products.push_back(from[std::size_t(row)]);
    for (qint32 p : products)
        SetFamilyLink(p, family->ID, select, true);
    ShowFamilyMembers(family);
}

void TfrmPLU::RenameFamily(int row, const QString& name)
{
    if (row < 0 || row >= int(famRows_.size()))
        return;
    FamilyStruct* f = Family(famRows_[std::size_t(row)]);
    if (!f || name == f->Name)
        return;
    f->Name = name.left(16);
    f->Changed = 1;
}

void TfrmPLU::AddFamily()
{
    if (!famGrid_)
        return;
    quint16 id = 1;
    while (id <= kFamilyCount && Family(id))
        ++id;
    if (id > kFamilyCount)
        return;
    auto family = std::make_unique<FamilyStruct>();
    family->ID = id;
    family->Changed = 1;
    family->Name = Tr("Family") + QStringLiteral(" ") + QString::number(id);
    families_[id] = std::move(family);
    famRows_.push_back(id);
    famGrid_->RefreshGrid();
    FocusFamilyRow(int(famRows_.size()) - 1);
    if (pluFamGrid_)
        pluFamGrid_->RefreshGrid();
}

void TfrmPLU::DeleteFamily()
{
    const int row = famGrid_ ? famGrid_->SelectedIndex() : -1;
    FamilyStruct* f = FocusedFamily();
    if (!f)
        return;
    SetFamilyLink(0, f->ID, false, false);
    for (PLUFamilyStruct* link : f->Members)
        link->SetState(false);
    changedFamilies_.insert(f->ID);
    f->ID = 0;
    f->Changed = 1;
    famRows_.erase(famRows_.begin() + row);
    ++loading_;
    famGrid_->RefreshGrid();
    FocusFamilyRow(std::min(row, int(famRows_.size()) - 1));
    --loading_;
    ShowFamilyMembers(FocusedFamily());
    if (pluFamGrid_)
        pluFamGrid_->RefreshGrid();
}

// ---- OK ----

void TfrmPLU::FlagTillsForFamily(bool deleted, quint16 family, quint16 product)
{
    FlagTillsForLocationData(deleted, family, product, terminals_, Tables().Areas);
}

void TfrmPLU::DropCachedFamily(qint32 family)
{
    if (FamilyDrop())
        FamilyDrop()(family);
}

bool TfrmPLU::WriteFamilyLinks(QSqlDatabase& db)
{
    for (const auto& link : links_) {
        if (!link->Changed || link->PLUID == 0 || link->FamilyID == 0)
            continue;
        QSqlQuery find(db);
        find.prepare(QStringLiteral("SELECT ID FROM tblPLUFamily WHERE PLUID = ? AND FamilyID = ? ORDER BY ID"));
        find.addBindValue(link->PLUID);
        find.addBindValue(link->FamilyID);
        if (!find.exec())
            return false;
        const bool found = find.next();
        const qint32 rowId = link->ID != 0 ? link->ID : found ? find.value(0).toInt() : 0;
        find.finish();
        QSqlQuery q(db);
        if (link->Selected) {
            // A found row already holds the pair.
            if (!found) {
                q.prepare(QStringLiteral("INSERT INTO tblPLUFamily (FamilyID, PLUID) VALUES (?, ?)"));
                q.addBindValue(link->FamilyID);
                q.addBindValue(link->PLUID);
                if (!q.exec())
                    return false;
            }
            FlagTillsForFamily(false, quint16(link->FamilyID), quint16(link->PLUID));
        } else if (rowId != 0) {
            q.prepare(QStringLiteral("DELETE FROM tblPLUFamily WHERE ID = ?"));
            q.addBindValue(rowId);
            if (!q.exec())
                return false;
            FlagTillsForFamily(true, quint16(link->FamilyID), quint16(link->PLUID));
        } else {
            continue;
        }
        changedFamilies_.insert(link->FamilyID);
    }
    return true;
}

bool TfrmPLU::WriteFamilies(QSqlDatabase& db)
{
    for (const auto& [key, family] : families_) {
        if (!family->Changed)
            continue;
        QSqlQuery find(db);
        find.prepare(QStringLiteral("SELECT ID FROM tblStockFamily WHERE ID = ?"));
        find.addBindValue(int(key));
        if (!find.exec())
            return false;
        const bool found = find.next();
        find.finish();
        QSqlQuery q(db);
        if (found && family->ID != 0) {
            q.prepare(QStringLiteral("UPDATE tblStockFamily SET Name = ? WHERE ID = ?"));
            q.addBindValue(family->Name);
            q.addBindValue(int(key));
        } else if (found) {
            q.prepare(QStringLiteral("DELETE FROM tblStockFamily WHERE ID = ?"));
            q.addBindValue(int(key));
        } else if (family->ID != 0) {
            q.prepare(QStringLiteral("INSERT INTO tblStockFamily (ID, Name) VALUES (?, ?)"));
            q.addBindValue(int(key));
            q.addBindValue(family->Name);
        } else {
            continue;
        }
        if (!q.exec())
            return false;
        if (found && family->ID == 0) {
            FlagTillsForFamily(true, key, 0);
            changedFamilies_.insert(key);
        }
    }
    return true;
}

} // namespace bv
