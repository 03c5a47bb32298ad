// The list pages of the system settings dialog (promos, terminal data names, member types,
// exchange rates, journal locations, upsizes, price levels and discount types, media), the
// tax page's price-level list and the small one-value pages.

#include "setup/frm_system.h"
#include "setup/system_lists.h"

#include "core/activity_log.h"
#include "core/bits.h"
#include "core/list_struct.h"
#include "core/message_box.h"
#include "core/record_defaults.h"
#include "core/record_layouts.h"
#include "core/terminal_records.h"
#include "platform/text8.h"
#include "ui/attached_data.h"
#include "ui/grid_director.h"
#include "ui/translate.h"
#include "updatefiles/master_mirror.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstring>

namespace bv {

namespace {

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

TListColumn Col(const char* field, const char* caption, TListColumn::Kind kind, int offset = 0, int length = 16,
                int width = 100)
{
    TListColumn c;
    c.Field = QLatin1String(field);
    c.Caption = Tr(caption);
    c.What = kind;
    c.Offset = offset;
    c.Length = length;
    c.Width = width;
    return c;
}

template <typename Record, void (*Init)(Record&, const ListStruct*)>
quint16 InitNew(char* buffer, const ListStruct* table)
{
    Record r{};
    Init(r, table);
    std::memcpy(buffer, &r, sizeof r);
    return r.ID;
}

quint16 InitPromo(char* buffer, const ListStruct* table)
{
    PLUPromoRecord r{};
    InitNewPLUPromoRecord(r, table);
    if (r.ID > 100)
        r.ID = 0;
    std::memcpy(buffer, &r, sizeof r);
    return r.ID;
}

// The list grids of each page, in the order they stand on it.
std::vector<TListLayout> LayoutsOf(int page, const std::vector<std::pair<QString, qint32>>& levels,
                               const std::vector<std::pair<QString, qint32>>& categories)
{
    using K = TListColumn;
    std::vector<TListLayout> layouts;
    const auto layout = [&](const char* grid, const char* key, ListStruct* MasterTables::*table, const char* add,
                          const char* del) -> TListLayout& {
        TListLayout s;
        s.Grid = QLatin1String(grid);
        s.Key = QLatin1String(key);
        s.Table = table;
        s.AddName = QLatin1String(add);
        s.DeleteName = QLatin1String(del);
        layouts.push_back(std::move(s));
        return layouts.back();
    };
    switch (page) {
    case TfrmSystem::tabPP: {
        TListLayout& s = layout("ggPPList", "ggPPList", &MasterTables::PLUPromos, "JvXPButton3", "JvXPButton1");
        s.Columns = {Col("ggPPList_ID", "ID", K::Id, 0, 0, 40), Col("ggPPList_Description", "Description", K::Text, 4)};
        s.IdLimit = 100;
        s.InitNew = InitPromo;
        break;
    }
    case TfrmSystem::tabExtraMessages: {
        TListLayout& s = layout("ggATMList", "ggATMList", &MasterTables::DataNames, "JvXPButton2", "JvXPButton4");
        s.Columns = {Col("ggATMList_Description", "Description", K::Text, 2), Col("ggATMList_Type", "Type", K::Byte, 21),
                     Col("ggATMList_Data", "Data", K::Word, 22)};
        s.FlagOffset = -1; // these records keep no changed word
        s.InitNew = InitNew<DataNameStruct, InitNewDataNameRecord>;
        break;
    }
    case TfrmSystem::tabMT: {
        TListLayout& s = layout("ggMT", "ggMTList", &MasterTables::MemberTypes, "JvXPButton16", "JvXPButton19");
        s.Columns = {Col("ggMT_ID", "ID", K::Id, 0, 0, 40), Col("ggMT_Description", "Description", K::Text, 4)};
        s.InitNew = InitNew<MemberTypeStruct, InitNewMemberTypeRecord>;
        break;
    }
    case TfrmSystem::tabExRate: {
        TListLayout& s = layout("ggERate", "", &MasterTables::ExchangeRates, "JvXPButton26", "JvXPButton29");
        s.Columns = {Col("ggERate_ID", "ID", K::Id, 0, 0, 40), Col("ggERate_Description", "Description", K::Text, 4),
                     Col("ggERate_Rate", "Rate", K::Double, 24)};
        s.InitNew = InitNew<ExchangeRateStruct, InitNewExchangeRateRecord>;
        break;
    }
    case TfrmSystem::tabAJL: {
        TListLayout& s = layout("ggAJL", "ggAJLList", &MasterTables::AJLs, "JvXPButton24", "JvXPButton27");
        TListColumn ext = Col("ggAJL_Extention", "Extension", K::Text, offsetof(AJLStruct, Extension), 4, 60);
        TListColumn path = Col("ggAJL_Path", "Path", K::Text, offsetof(AJLStruct, Folder), 259, 220);
        ext.Full = path.Full = true;
        s.Columns = {Col("ggAJL_ID", "ID", K::Id, 0, 0, 40), ext, path};
        s.InitNew = InitNew<AJLStruct, InitNewAJLRecord>;
        break;
    }
    case TfrmSystem::tabUpSize: {
        TListLayout& s = layout("ggUS", "ggUSList", &MasterTables::Upsizes, "JvXPButton30", "JvXPButton33");
        TListColumn category = Col("ggUS_Category", "Category", K::Combo, 36);
        category.Items = categories;
        s.Columns = {Col("ggUS_Description", "Description", K::Text, 4), category, Col("ggUS_Offset", "Offset", K::Word, 38)};
        s.InitNew = InitNew<UpsizeStruct, InitNewUpsizeRecord>;
        break;
    }
    case TfrmSystem::tabPLV: {
        TListLayout& names = layout("ggPLVList", "ggPLVList", &MasterTables::PriceLevelNames, "", "");
        names.Columns = {Col("ggPLVList_ID", "ID", K::IdShown, 0, 0, 40), Col("ggPLVList_PLV", "Price levels", K::LevelName),
                         Col("ggPLVList_Labels", "Labels", K::Text, 4, 31, 180)};
        TListLayout& types = layout("ggDTList", "ggDTList", &MasterTables::DiscountTypes, "JvXPButton5", "JvXPButton6");
        TListColumn level = Col("ggDTList_Level", "Price level", K::Combo, 33);
        level.Items = levels;
        TListColumn discount = Col("ggDTList_Discount", "", K::Percent, 25);
        discount.Caption.clear();
        types.Columns = {Col("ggDTList_ID", "ID", K::Id, 0, 0, 40), Col("ggDTList_Description", "Description", K::Text, 4),
                         level, discount};
        types.IdLimit = 21;
        types.InitNew = InitNew<DiscountTypeStruct, InitNewDiscountTypeRecord>;
        break;
    }
    case TfrmSystem::tabGraphics: {
        TListLayout& s = layout("ggVG", "ggVGList", &MasterTables::Graphics, "JvXPButton28", "JvXPButton31");
        TListColumn size = Col("ggVG_Size", "Size", K::Combo, offsetof(GraphicStruct, SizeFlag), 1);
        size.Items = {{Tr("Original size"), 0}, {Tr("Button size"), 1}};
        s.Columns = {Col("ggVG_ID", "ID", K::Id, 0, 0, 40), Col("ggVG_Description", "Description", K::Text, 4), size};
        s.InitNew = InitNew<GraphicStruct, InitNewGraphicRecord>;
        break;
    }
    case TfrmSystem::tabMedia: {
        TListLayout& s = layout("ggMediaList", "ggMediaList", &MasterTables::Media, "JvXPButton7", "");
        TListColumn one = Col("ggMediaList_Option1", "Option1", K::Combo, 20, 0, 150);
        one.Items = {{Tr(" <None>"), 0}, {Tr("Disable cash drawer"), 1}, {Tr("Reverse media display"), 2},
                     {Tr("Disable kitchen print"), 3}};
        TListColumn two = Col("ggMediaList_Option2", "Option2", K::Combo, 22, 0, 150);
        two.Items = {{Tr(" <None>"), 0}, {Tr("Finalise with no items"), 1}, {Tr("Back office creditcard authentication"), 2}};
        s.Columns = {Col("ggMediaList_ID", "Media#", K::Id, 0, 0, 60), Col("ggMediaList_Description", "Description", K::Text, 2),
                     Col("ggMediaList_Type", "Type", K::MediaKind, 0, 0, 70), one, two};
        s.FlagOffset = offsetof(MediaStruct, Flags);
        s.Media = true;
        s.InitNew = InitNew<MediaStruct, InitNewMediaRecord>;
        break;
    }
    default:
        break;
    }
    return layouts;
}

bool IsListPage(int page)
{
    return !LayoutsOf(page, {}, {}).empty();
}

} // namespace

TcxGrid* TfrmSystem::ListGrid(const QString& grid) const
{
    for (const auto& [name, g] : listGrids_)
        if (name == grid)
            return g;
    return nullptr;
}

TSystemList* TfrmSystem::List(const QString& grid) const
{
    for (const auto& list : lists_)
        if (list->Layout().Grid == grid)
            return list.get();
    return nullptr;
}

QWidget* TfrmSystem::BuildListPage(int page)
{
    if (!IsListPage(page))
        return BuildSmallPage(page);
    auto* sheet = new QWidget;
    auto* layout = new QVBoxLayout(sheet);
    for (const TListLayout& s : LayoutsOf(page, {}, {})) {
        auto* grid = new TcxGrid(sheet);
        grid->setObjectName(s.Grid);
        listGrids_.emplace_back(s.Grid, grid);
        layout->addWidget(grid, 1);
        auto* buttons = new QHBoxLayout;
        layout->addLayout(buttons);
        const QString name = s.Grid;
        if (!s.AddName.isEmpty()) {
            auto* add = new QPushButton(Tr("Add"), sheet);
            add->setObjectName(s.AddName);
            connect(add, &QPushButton::clicked, this, [this, name] { AddToList(name); });
            buttons->addWidget(add);
            add->setEnabled(!viewOnly_);
        }
        if (!s.DeleteName.isEmpty()) {
            auto* del = new QPushButton(Tr("Delete"), sheet);
            del->setObjectName(s.DeleteName);
            connect(del, &QPushButton::clicked, this, [this, name] { DeleteFromList(name); });
            buttons->addWidget(del);
            del->setEnabled(!viewOnly_);
        }
        buttons->addStretch();
    }
    if (page == tabGraphics)
        BuildGraphicsPanel(sheet);
    return sheet;
}

void TfrmSystem::LoadListPages(int page)
{
    if (!IsListPage(page))
        return;
    if (page == tabExtraMessages)
        ShowMessageBox(Tr("Note: this is an advanced option and should only be modified if you understand the implications"),
                       Tr("Warning"), MB_OK | MB_ICONWARNING);
    // The choices of the combo columns.
    std::vector<std::pair<QString, qint32>> levels, categories;
    if (page == tabPLV) {
        Work(&MasterTables::DiscountTypes);
        const ListStruct* names = Work(&MasterTables::PriceLevelNames);
        for (quint32 n : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u}) {
            const auto* r = names ? reinterpret_cast<const PriceLevelNameStruct*>(names->FindRecord(n)) : nullptr;
            levels.emplace_back(r && r->ID ? ReadField(r->Name) : QStringLiteral("Price Level %1").arg(n), qint32(n));
        }
    }
    if (page == tabUpSize)
        if (const ListStruct* table = Tables().Categories)
            for (quint32 cursor = 0; const char* r = table->GetNextPtr(cursor);)
                if (const auto* c = reinterpret_cast<const CategoryStruct*>(r); c->ID != 0)
                    categories.emplace_back(ReadField(c->Name), c->ID);
    for (TListLayout& s : LayoutsOf(page, levels, categories)) {
        if (List(s.Grid))
            continue;
        ListStruct* work = Work(s.Table);
        if (!work)
            continue;
        const QString grid = s.Grid;
        auto list = std::make_unique<TSystemList>(std::move(s), ListGrid(grid), work, viewOnly_);
        list->Changed = [this, grid](char* record) { ListChanged(grid, record); };
        list->Referenced = [this, grid](quint16 id) { return ListReference(grid, id); };
        lists_.push_back(std::move(list));
        if (grid == QLatin1String("ggVG"))
            ConnectGraphicsList();
    }
}

void TfrmSystem::AddToList(const QString& grid)
{
    TSystemList* list = List(grid);
    if (viewOnly_ || !list)
        return;
    if (list->Add() && grid == QLatin1String("ggMediaList"))
        mediaChanged_ = true;
    else if (grid == QLatin1String("ggVG"))
        graphics_ = true;
}

void TfrmSystem::DeleteFromList(const QString& grid)
{
    TSystemList* list = List(grid);
    if (viewOnly_ || !list)
        return;
    char* deleted = list->Delete();
    if (deleted && grid == QLatin1String("ggDTList"))
        systemUpdate_ = priceLevel_ = true;
    // The terminals drop a deleted graphic too.
    if (deleted && grid == QLatin1String("ggVG"))
        graphics_ = true;
}

void TfrmSystem::ListChanged(const QString& grid, char* record)
{
    if (grid == QLatin1String("ggPPList"))
        FlagPromoLocations(TSystemList::IdOf(record));
    else if (grid == QLatin1String("ggATMList"))
        systemUpdate_ = true;
    else if (grid == QLatin1String("ggUS") || grid == QLatin1String("ggMediaList"))
        mediaChanged_ = true;
    else if (grid == QLatin1String("ggPLVList"))
        priceLevel_ = true;
    else if (grid == QLatin1String("ggVG"))
        graphics_ = true;
    else if (grid == QLatin1String("ggDTList"))
        systemUpdate_ = priceLevel_ = true;
}

QString TfrmSystem::ListReference(const QString& grid, quint16 id) const
{
    // A location names its promo by id: renumbering would leave it pointing at nothing.
    if (grid == QLatin1String("ggPPList"))
        if (const ListStruct* areas = Tables().Areas)
            for (quint32 cursor = 0; const char* r = areas->GetNextPtr(cursor);) {
                const auto* area = reinterpret_cast<const AreaStruct*>(r);
                if (area->ID != 0 && area->PLUPromoID == id)
                    return Tr("This promo is used by the location") + QStringLiteral(" \"%1\"; ").arg(ReadField(area->Name)) +
                           Tr("its number cannot be changed.");
            }
    return {};
}

void TfrmSystem::FlagPromoLocations(quint16 promo)
{
    if (promo == 0)
        return;
    if (const ListStruct* areas = Tables().Areas)
        for (quint32 cursor = 0; const char* r = areas->GetNextPtr(cursor);) {
            const auto* area = reinterpret_cast<const AreaStruct*>(r);
            if (area->ID != 0 && area->PLUPromoID == promo)
                FlagTillsForLocationUpdate(area->ID, terminals_);
        }
}

void TfrmSystem::MirrorPriceLevels()
{
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false);
    if (!db.isOpen()) {
        LogActivity(QStringLiteral("System Setup: the local store is not open, tblPLV not updated"));
        return;
    }
    bool all = true;
    if (const ListStruct* names = WorkCopy(&MasterTables::PriceLevelNames))
        for (quint32 n = 1; n <= 50; ++n) {
            const auto* r = reinterpret_cast<const PriceLevelNameStruct*>(names->FindRecord(n));
            if (r && r->ID != 0 && r->Changed != 0)
                // The label runs to the end of the record.
                all = SQLMirrorPLV(db, ReadField(r->Name, 32), 0, r->ID, r->ID, 0, 0) && all;
        }
    // A discount type's slot is its number, so a deleted one still says which row to drop;
    // row 500 ("Zero") is never a discount type's.
    if (const ListStruct* types = WorkCopy(&MasterTables::DiscountTypes))
        for (quint32 n = 1; n < types->Capacity(); ++n) {
            const auto* t = reinterpret_cast<const DiscountTypeStruct*>(types->FindRecord(n));
            if (!t || t->Changed == 0)
                continue;
            if (t->ID == 0)
                all = SQLMirrorPLV(db, QString(), 0, 0, 500 + n, 0, 0) && all;
            else
                all = SQLMirrorPLV(db, ReadField(t->Name), 0, 500u + t->ID, 500u + t->ID, float(t->Percentage),
                                   t->PriceLevel) && all;
        }
    if (!all)
        LogActivity(QStringLiteral("System Setup: tblPLV could not be updated in full"), TLogFlags{.Show = true});
}

// ---- The tax page's price levels ----

void TfrmSystem::FillTaxPLV()
{
    if (clbTaxPLV->count() != 0)
        return;
    const ListStruct* names = Work(&MasterTables::PriceLevelNames);
    for (quint32 n = 1; n <= 50; ++n) {
        const auto* r = names ? reinterpret_cast<const PriceLevelNameStruct*>(names->FindRecord(n)) : nullptr;
        AddCxCheckListItem(clbTaxPLV, r && r->ID ? ReadField(r->Name) : QStringLiteral("Price Level %1").arg(n), qint32(n),
                           0, 0, 0);
    }
}

// ---- Small pages ----

QWidget* TfrmSystem::BuildSmallPage(int page)
{
    const auto spin = [](QWidget* parent, const char* name, int most) {
        auto* box = new QSpinBox(parent);
        box->setObjectName(QLatin1String(name));
        box->setRange(0, most);
        return box;
    };
    switch (page) {
    case tabMaxTender: {
        auto* sheet = new QWidget;
        auto* layout = new QVBoxLayout(sheet);
        auto* dollars = new QGroupBox(Tr("Dollar Entry"), sheet);
        dollars->setObjectName(QStringLiteral("rgbDollarEntry"));
        auto* dollarsLayout = new QVBoxLayout(dollars);
        rgbDollarEntry = new QButtonGroup(sheet);
        for (const char* text : {"Dollars", "Cents"}) {
            auto* b = new QRadioButton(Tr(text), dollars);
            rgbDollarEntry->addButton(b, rgbDollarEntry->buttons().size());
            dollarsLayout->addWidget(b);
        }
        layout->addWidget(dollars);
        auto* form = new QFormLayout;
        txtMaxTender = new QLineEdit(sheet);
        txtMaxTender->setObjectName(QStringLiteral("txtMaxTender"));
        form->addRow(Tr("Maximum dollar amount"), txtMaxTender);
        form->addRow(new QLabel(Tr("must be in multiples of 100"), sheet));
        layout->addLayout(form);
        layout->addStretch();
        rgbDollarEntry->button(settings_.DollarEntry != 0 ? 0 : 1)->setChecked(true);
        txtMaxTender->setText(QString::number(quint64(settings_.MaxTender) * 100));
        connect(rgbDollarEntry, &QButtonGroup::idClicked, this, [this](int id) {
            const quint8 on = id == 0 ? 1 : 0;
            if (on != settings_.DollarEntry) {
                settings_.DollarEntry = on;
                systemUpdate_ = true;
            }
        });
        connect(txtMaxTender, &QLineEdit::editingFinished, this, [this] { txtMaxTenderChange(); });
        return sheet;
    }
    case tabKMCMode: {
        auto* sheet = new QWidget;
        auto* form = new QFormLayout(sheet);
        cboKMCMode = new QComboBox(sheet);
        cboKMCMode->setObjectName(QStringLiteral("cboKMCMode"));
        AddCxComboItem(cboKMCMode, Tr("Off"), 0, 0, 0);
        AddCxComboItem(cboKMCMode, Tr("On"), 1, 0, 0);
        AddCxComboItem(cboKMCMode, Tr("Auto"), 3, 0, 0);
        form->addRow(Tr("Mode"), cboKMCMode);
        // Only a choice made by hand: showing a node's mode changes no terminal.
        connect(cboKMCMode, &QComboBox::activated, this, [this] { cboKMCModeChange(); });
        return sheet;
    }
    case tabDrinkAgeLimit: {
        auto* sheet = new QWidget;
        auto* form = new QFormLayout(sheet);
        numAgeLimit = spin(sheet, "numAgeLimit", 255);
        numDrinkDefault = spin(sheet, "numDrinkDefault", 255);
        form->addRow(Tr("Age limit"), numAgeLimit);
        form->addRow(Tr("Default drinks"), numDrinkDefault);
        numAgeLimit->setValue(settings_.DrinkingAge);
        numDrinkDefault->setValue(settings_.DefaultDrinks);
        // Attached after the boxes are filled, so filling them raises nothing.
        connect(numAgeLimit, &QSpinBox::valueChanged, this, [this](int v) {
            if (quint8(v) != settings_.DrinkingAge) {
                settings_.DrinkingAge = quint8(v);
                drinks_ = true;
            }
        });
        connect(numDrinkDefault, &QSpinBox::valueChanged, this, [this](int v) {
            if (numDrinkDefault->hasFocus() && quint8(v) != settings_.DefaultDrinks) {
                settings_.DefaultDrinks = quint8(v);
                drinks_ = true;
            }
        });
        return sheet;
    }
    case tabMaxTable: {
        auto* sheet = new QWidget;
        auto* form = new QFormLayout(sheet);
        txtMaxTable = spin(sheet, "txtMaxTable", 65535);
        txtMaxTable->setValue(settings_.MaxTableNumber);
        form->addRow(Tr("Table number"), txtMaxTable);
        connect(txtMaxTable, &QSpinBox::valueChanged, this, [this](int v) {
            if (quint16(v) != settings_.MaxTableNumber) {
                settings_.MaxTableNumber = quint16(v);
                systemUpdate_ = true;
            }
        });
        return sheet;
    }
    default:
        return nullptr;
    }
}

void TfrmSystem::txtMaxTenderChange()
{
    bool number = false;
    quint64 value = txtMaxTender->text().trimmed().toULongLong(&number);
    if (!number)
        value = 0;
    if (value % 100 != 0) {
        ShowMessageBox(Tr("Note: The maximum tender amount must be in multiples of $100."), Tr("Warning"),
                       MB_OK | MB_ICONWARNING);
        value -= value % 100;
    }
    txtMaxTender->setText(QString::number(value));
    const quint32 stored = quint32(qMin<quint64>(value / 100, 0xFFFFFFFFu));
    if (stored != settings_.MaxTender) {
        settings_.MaxTender = stored;
        systemUpdate_ = true;
    }
}

void TfrmSystem::LoadKMCMode(QTreeWidgetItem* node)
{
    // The mode the node's terminals share, or none when they differ.
    const int level = node->data(0, kLevelRole).toInt(), id = node->data(0, kIdRole).toInt();
    int mode = -1;
    bool same = true;
    if (terminals_)
        for (quint32 cursor = 0; const char* r = terminals_->GetNextPtr(cursor);) {
            const auto* t = reinterpret_cast<const TillStruct*>(r);
            if (t->Number == 0 || !(level == 1 || (level == 2 && t->LocationID == id) || (level == 3 && t->Number == id)))
                continue;
            if (mode >= 0 && mode != t->KitchenMode)
                same = false;
            mode = t->KitchenMode;
        }
    loading_ = true;
    cboKMCMode->setCurrentIndex(same && mode >= 0 ? FindCxComboItem(cboKMCMode, mode) : -1);
    loading_ = false;
}

void TfrmSystem::cboKMCModeChange()
{
    QTreeWidgetItem* node = otlSystem->currentItem();
    if (loading_ || !node || node->data(0, kCodeRole).toInt() != 72 || !terminals_)
        return;
    const TAttachedData* item = ItemObject(cboKMCMode, cboKMCMode->currentIndex());
    const quint16 mode = quint16(item ? item->ID : 0);
    const int level = node->data(0, kLevelRole).toInt(), id = node->data(0, kIdRole).toInt();
    for (quint32 cursor = 0; char* r = terminals_->GetNextPtr(cursor);) {
        auto* t = reinterpret_cast<TillStruct*>(r);
        if (t->Number == 0 || !(level == 1 || (level == 2 && t->LocationID == id) || (level == 3 && t->Number == id)))
            continue;
        if (t->KitchenMode != mode) {
            t->KitchenMode = mode;
            t->Flags[kFlagTerminal] = 1;
        }
    }
}

} // namespace bv
