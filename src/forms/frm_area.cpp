// The locations form's frame: working copies, the area list (add, copy, delete, renumber,
// rename), change marking, and OK.

#include "forms/frm_area.h"

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/record_defaults.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "ui/grid_selection.h"
#include "platform/text8.h"
#include "ui/grid_director.h"
#include "ui/translate.h"
#include "updatefiles/master_mirror.h"

#include <QPlainTextEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>
#include <QVBoxLayout>
#include <cstring>

namespace bv {

namespace {

const QString kAreaListLayout = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmArea\\ggAreaList\\");
const QString kAreaListSelection = QStringLiteral("\\Forms\\frmArea\\ggAreaList\\");
const QString kMemberTypeLayout = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmArea\\ggMTList\\");
const QString kQOHLayout = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmArea\\ggQOH\\");
const QString kTransferLayout = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmArea\\ggTransfers\\");
constexpr quint16 kMaxAreaId = 999;

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

template <class Fn>
void ForEachTerminalOf(ListStruct* terminals, qint32 areaId, Fn fn)
{
    for (quint32 cursor = 0; char* r = NextRecordPtr(cursor, terminals);) {
        auto* till = reinterpret_cast<TillStruct*>(r);
        if (till->Number == 0)
            break;
        if (till->LocationID == areaId)
            fn(*till);
    }
}

} // namespace

TfrmArea::TfrmArea(QWidget* parent, QString localStore) : TfrmDialog(parent), store_(std::move(localStore))
{
    setObjectName(QStringLiteral("frmArea"));
    setWindowTitle(QStringLiteral("Locations"));
    ++loading_;
    BuildForm();

    // Working copies: nothing reaches the live tables before OK. The terminal copy carries only
    // the flags this form raises.
    MasterTables& live = Tables();
    areas_ = live.Areas ? new ListStruct(*live.Areas) : new ListStruct(1000, sizeof(AreaStruct), 0, true);
    terminals_ = live.Terminals ? new ListStruct(*live.Terminals) : new ListStruct(2000, sizeof(TillStruct), 0, false);
    plcs_ = live.PriceLevelChanges ? new ListStruct(*live.PriceLevelChanges)
                                   : new ListStruct(100, sizeof(PriceLevelChangeStruct), 0, true);
    kpcs_ = live.KeypadChanges ? new ListStruct(*live.KeypadChanges)
                               : new ListStruct(100, sizeof(KeypadChangeStruct), 0, true);
    ClearListFlags(terminals_);

    const SystemSettingsStruct& settings = SystemSettings();
    gpbAlco->setVisible(settings.DrinkingAge != 0);
    const bool stock = settings.StockControl != 0;
    pgeAreas->setTabVisible(pgeAreas->indexOf(tabQOH), stock);
    pgeAreas->setTabVisible(pgeAreas->indexOf(tabTransfers), stock);
    pgeAreas->setCurrentWidget(tabSetup);
    FillChoiceLists();
    ConnectPages();
    BuildAreaList();
    qohGrid_->LoadFromRegistry(kQOHLayout);
    transferGrid_->LoadFromRegistry(kTransferLayout);
    --loading_;
    AreaFocusChanged();
    Loaded();
}

TfrmArea::~TfrmArea()
{
    // The base frees the items' objects: no handler of this form may hear of it.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    if (areaGrid_) {
        areaGrid_->SaveToRegistry(kAreaListLayout);
        SaveGridListSelection(*areaGrid_, kAreaListSelection, RegistryHive::User);
    }
    if (mtGrid_)
        mtGrid_->SaveToRegistry(kMemberTypeLayout);
    qohGrid_->SaveToRegistry(kQOHLayout);
    transferGrid_->SaveToRegistry(kTransferLayout);
    // The directors go before the grids they talk to.
    areaGrid_.reset();
    plcGrid_.reset();
    kpcGrid_.reset();
    mtGrid_.reset();
    qohGrid_.reset();
    transferGrid_.reset();
    delete areas_;
    delete terminals_;
    delete plcs_;
    delete kpcs_;
}

// ---- The area list ----

void TfrmArea::BuildAreaList()
{
    areaRows_.clear();
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, areas_);)
        areaRows_.push_back(reinterpret_cast<const AreaStruct*>(r)->ID);

    areaGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggArea, false);
    TGridColumn* id = areaGrid_->AddFieldInteger(QStringLiteral("ggArea_ID"), QStringLiteral("ID"), 40);
    id->Editable = true;
    TGridColumn* name = areaGrid_->AddField(QStringLiteral("ggArea_Description"), QStringLiteral("Description"), 120, {}, 16);
    name->Editable = true;
    areaGrid_->SetOptionFooter(false);
    areaGrid_->SetOptionFilterRow(false);
    areaGrid_->SetOptionMultiSelect(false);
    areaGrid_->SetOptionAutoWidth(true);
    areaGrid_->AssignDataSource(
        [this](int row, int column) -> QVariant {
            if (row < 0 || row >= int(areaRows_.size()))
                return {};
            const char* r = areas_->FindRecord(areaRows_[std::size_t(row)]);
            if (!r)
                return {};
            const auto* area = reinterpret_cast<const AreaStruct*>(r);
            if (column == 0)
                return int(area->ID);
            if (column == 1)
                return ReadField(area->Name);
            return {};
        },
        [this] { return int(areaRows_.size()); });
    areaGrid_->AssignDataUpdate([this](int row, int column, const QVariant& value) {
        if (column == 0)
            RenumberArea(row, value.toString().trimmed().toInt());
        else if (column == 1)
            RenameArea(row, value.toString());
    });
    areaGrid_->RefreshGrid();
    areaGrid_->LoadFromRegistry(kAreaListLayout);
    connect(areaGrid_->GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { AreaFocusChanged(); });
    // The list's own delete command deletes the area (nothing else).
    areaGrid_->GridView()->installEventFilter(this);
    LoadGridListSelection(*areaGrid_, int(areaRows_.size()), kAreaListSelection, RegistryHive::User);
}

bool TfrmArea::eventFilter(QObject* watched, QEvent* event)
{
    if (areaGrid_ && watched == areaGrid_->GridView() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteArea();
        return true;
    }
    // A click anywhere on the idle group goes to its message.
    if (memIdleString && watched == memIdleString->parentWidget() && event->type() == QEvent::MouseButtonPress)
        memIdleString->setFocus(Qt::MouseFocusReason);
    return TfrmDialog::eventFilter(watched, event);
}

AreaStruct* TfrmArea::FocusedArea() const
{
    if (!areaGrid_)
        return nullptr;
    const int row = areaGrid_->SelectedIndex();
    if (row < 0 || row >= int(areaRows_.size()))
        return nullptr;
    char* r = areas_->FindRecord(areaRows_[std::size_t(row)]);
    auto* area = reinterpret_cast<AreaStruct*>(r);
    return area && area->ID != 0 ? area : nullptr;
}

void TfrmArea::AreaFocusChanged()
{
    if (loading_)
        return;
    AreaStruct* focused = FocusedArea();
    const quint16 now = focused ? focused->ID : 0;
    if (shownArea_ != 0 && now != shownArea_) {
        char* left = areas_->FindRecord(shownArea_);
        if (left && reinterpret_cast<AreaStruct*>(left)->ID == shownArea_)
            StoreAreaTexts(reinterpret_cast<AreaStruct*>(left));
    }
    ShowArea(focused);
}

void TfrmArea::FocusAreaRow(int row)
{
    if (areaGrid_)
        FocusGridCell(*areaGrid_, row, true);
}

void TfrmArea::AreaListChanged(int focusRow)
{
    // The grid forgets its focus on a refresh: the area shown keeps its texts first.
    if (AreaStruct* shown = shownArea_ ? reinterpret_cast<AreaStruct*>(areas_->FindRecord(shownArea_)) : nullptr;
        shown && shown->ID == shownArea_)
        StoreAreaTexts(shown);
    ++loading_;
    areaGrid_->RefreshGrid();
    --loading_;
    shownArea_ = 0;
    if (focusRow >= 0 && focusRow < int(areaRows_.size()))
        FocusAreaRow(focusRow);
    AreaFocusChanged();
}

void TfrmArea::AddArea()
{
    AreaStruct record;
    InitNewLocationRecord(record, areas_);
    if (record.ID == 0 || record.ID > kMaxAreaId)
        return;
    areas_->AddRecord(&record);
    mirrorAlways_.insert(record.ID);
    areaRows_.push_back(record.ID);
    AreaListChanged(int(areaRows_.size()) - 1);
}

void TfrmArea::CopyArea()
{
    const AreaStruct* source = FocusedArea();
    if (!source)
        return;
    AreaStruct record;
    std::memcpy(static_cast<void*>(&record), source, sizeof record);
    record.ID = NextFreeLocationId(areas_);
    if (record.ID == 0 || record.ID > kMaxAreaId)
        return;
    FormatLocationName(record);
    // The copy's quantity rows are its own: made at its first stock page.
    record.StockFamily = 0;
    areas_->AddRecord(&record);
    mirrorAlways_.insert(record.ID);
    areaRows_.push_back(record.ID);
    AreaListChanged(int(areaRows_.size()) - 1);
}

bool TfrmArea::AreaHasTerminals(quint16 id) const
{
    bool found = false;
    ForEachTerminalOf(terminals_, id, [&](TillStruct&) { found = true; });
    return found;
}

void TfrmArea::DeleteArea()
{
    const int row = areaGrid_ ? areaGrid_->SelectedIndex() : -1;
    AreaStruct* area = FocusedArea();
    if (!area)
        return;
    const QString name = ReadField(area->Name);
    if (AreaHasTerminals(area->ID)) {
        ShowMessageBox(Tr("Location ") + QLatin1Char('"') + name + QLatin1Char('"')
                           + Tr(" is assigned to a terminal and cannot be deleted."),
                       Tr("Error"), MB_OK | MB_ICONWARNING);
        return;
    }
    if (ShowMessageBox(Tr("Delete location ") + QLatin1Char('"') + name + QStringLiteral("\"?"), Tr("Confirm"),
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    shownArea_ = 0; // nothing of the deleted area is stored
    areaRows_.erase(areaRows_.begin() + row);
    area->ID = 0;
    area->Changed = 1;
    AreaListChanged(std::min(row, int(areaRows_.size()) - 1));
}

void TfrmArea::RenumberArea(int row, int newId)
{
    if (row < 0 || row >= int(areaRows_.size()))
        return;
    const quint16 oldId = areaRows_[std::size_t(row)];
    if (newId == oldId || newId <= 0 || newId > kMaxAreaId)
        return;
    if (const char* other = areas_->FindRecord(quint32(newId)); other && reinterpret_cast<const AreaStruct*>(other)->ID != 0)
        return;
    if (AreaStruct* shown = reinterpret_cast<AreaStruct*>(areas_->FindRecord(oldId)); shown && shownArea_ == oldId)
        StoreAreaTexts(shown);
    ForEachTerminalOf(terminals_, oldId, [&](TillStruct& till) {
        till.LocationID = newId;
        till.Flags[kFlagLocation] = 1;
    });
    // The area's schedules go with it.
    for (ListStruct* schedules : {plcs_, kpcs_})
        for (quint32 id = 1; id < schedules->Capacity(); ++id) {
            char* r = schedules->FindRecord(id);
            if (!r)
                continue;
            auto* s = reinterpret_cast<PriceLevelChangeStruct*>(r); // both share bytes 0-24
            if (s->ID != 0 && s->AreaID == oldId) {
                s->AreaID = quint16(newId);
                s->Changed = 1;
            }
        }
    areas_->SwapRecords(oldId, quint32(newId));
    AreaStruct removed;
    InitLocationRecord(removed);
    removed.ID = 0;
    removed.Changed = 1;
    areas_->PutRecord(oldId, &removed);
    auto* area = reinterpret_cast<AreaStruct*>(areas_->FindRecord(quint32(newId)));
    area->ID = quint16(newId);
    area->Changed = 1;
    if (mirrorAlways_.remove(oldId))
        mirrorAlways_.insert(quint16(newId));
    areaRows_[std::size_t(row)] = quint16(newId);
    shownArea_ = quint16(newId);
    MarkAreaChanged(area, 0);
    // Same rows: the cell is redrawn, the editor that wrote it closes in peace.
    areaGrid_->GridView()->viewport()->update();
    ShowArea(area);
}

void TfrmArea::RenameArea(int row, const QString& name)
{
    if (row < 0 || row >= int(areaRows_.size()))
        return;
    auto* area = reinterpret_cast<AreaStruct*>(areas_->FindRecord(areaRows_[std::size_t(row)]));
    if (!area || area->ID == 0 || name == ReadField(area->Name))
        return;
    area->Changed = 1;
    WriteField(area->Name, name.left(16));
    MarkAreaChanged(area, 0);
}

bool TfrmArea::MarkAreaChanged(AreaStruct* area, int kind)
{
    if (!area)
        return true;
    area->Changed = 1;
    ForEachTerminalOf(terminals_, area->ID, [&](TillStruct& till) {
        switch (kind) {
        case 0: till.Flags[kFlagLocation] = 1; break;
        case 1: till.Flags[kWordAllProducts] = 1; break;
        case 2:
            till.Flags[kFlagProducts] = 1;
            SetPendingAll(till.PendingPLUs);
            break;
        case 3:
            till.Flags[kFlagMembers] = 1;
            SetPendingAll(till.PendingMembers);
            break;
        case 4:
            till.Flags[kFlagClerks] = 1;
            SetPendingAll(till.PendingClerks);
            break;
        case 5: till.Flags[kWordProductReset] = 1; break;
        case 6: till.Flags[kFlagKeypad] = 1; break;
        case 7: till.Flags[kFlagSystem] = 1; break;
        default: break;
        }
    });
    return true;
}

void TfrmArea::FlagAreaTillsForMemberUpdate(const AreaStruct& area)
{
    ForEachTerminalOf(terminals_, area.ID, [&](TillStruct& till) {
        till.Flags[kFlagMembers] = 1;
        SetPendingAll(till.PendingMembers);
    });
}

// ---- OK ----

void TfrmArea::cmbOKClick()
{
    if (areaGrid_)
        StoreAreaTexts(FocusedArea());
    // Schedules deleted while active take their area's terminals off them.
    for (quint32 id = 1; id < kpcs_->Capacity(); ++id)
        if (const char* r = kpcs_->FindRecord(id)) {
            const auto* s = reinterpret_cast<const KeypadChangeStruct*>(r);
            if (s->ID == 0 && s->Active)
                FlagLocationTillsForKeypadChange(*s, 0, terminals_);
        }
    for (quint32 id = 1; id < plcs_->Capacity(); ++id)
        if (const char* r = plcs_->FindRecord(id)) {
            const auto* s = reinterpret_cast<const PriceLevelChangeStruct*>(r);
            if (s->ID == 0 && s->Active)
                FlagLocationTillsForPriceLevel(*s, 0, terminals_, areas_);
        }
    if (WriteCommitted())
        accept();
}

bool TfrmArea::WriteCommitted()
{
    MasterTables& live = Tables();
    QStringList failed;
    if (live.Terminals) {
        // Flags the rest of the program set meanwhile are merged, not overwritten.
        MergeAndSwapListStructs(terminals_, live.Terminals);
    }
    QSqlDatabase db = QSqlDatabase::database(store_, false);
    if (db.isOpen()) {
        for (quint32 key = 1; key < areas_->Capacity(); ++key) {
            const char* r = areas_->FindRecord(key);
            if (!r)
                continue;
            const auto* area = reinterpret_cast<const AreaStruct*>(r);
            if ((area->Changed || mirrorAlways_.contains(quint16(key))) && !SQLMirrorLocation(db, *area, key))
                failed << QStringLiteral("tblLocation ") + QString::number(key);
        }
    } else {
        LogActivity(QStringLiteral("Locations: the local store is not open, tblLocation not updated"));
    }
    if (live.Areas)
        SwapListStructs(areas_, live.Areas);
    if (live.Terminals && !live.Terminals->SaveToFile())
        failed << live.Terminals->DataFile();
    if (live.Areas && !live.Areas->SaveToFile())
        failed << live.Areas->DataFile();
    if (live.PriceLevelChanges) {
        SwapListStructs(plcs_, live.PriceLevelChanges);
        if (!live.PriceLevelChanges->SaveToFile())
            failed << live.PriceLevelChanges->DataFile();
    }
    if (live.KeypadChanges) {
        SwapListStructs(kpcs_, live.KeypadChanges);
        if (!live.KeypadChanges->SaveToFile())
            failed << live.KeypadChanges->DataFile();
    }
    if (!failed.isEmpty()) {
        LogActivity(QStringLiteral("Locations: not written: ") + failed.join(QStringLiteral(", ")), {.Show = true});
        ShowMessageBox(Tr("Error has occurred in saving a system file, check disk space"), Tr("Error"),
                       MB_OK | MB_ICONWARNING);
    }
    // The tables are in place whatever was written; the form closes.
    return true;
}

} // namespace bv
