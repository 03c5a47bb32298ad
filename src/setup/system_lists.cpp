#include "setup/system_lists.h"

#include "core/list_struct.h"
#include "core/message_box.h"
#include "platform/registry.h"
#include "platform/text8.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"
#include "ui/translate.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <cmath>
#include <algorithm>
#include <cstring>

namespace bv {

namespace {

constexpr char kGrids[] = "\\Software\\Vemra POS\\Morvessa\\Grids\\frmSystem\\";
constexpr char kForms[] = "\\Forms\\frmSystem\\";

template <typename T>
T Get(const char* record, int offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

template <typename T>
bool Put(char* record, int offset, T value)
{
    if (Get<T>(record, offset) == value)
        return false;
    std::memcpy(record + offset, &value, sizeof value);
    return true;
}

QString ItemText(const TListColumn& c, qint32 id)
{
    for (const auto& [text, itemId] : c.Items)
        if (itemId == id)
            return text;
    return {};
}

} // namespace

QString MediaKindName(quint32 n)
{
    if (n >= 65025 && n <= 65279)
        return TranslateText(QStringLiteral("Stock"));
    if (n == 0 || n == 99 || n == 100 || (n >= 9995 && n <= 9999) || n >= 65024)
        return TranslateText(QStringLiteral("System"));
    return TranslateText(QStringLiteral("Normal"));
}

bool MediaNumberEditable(quint32 n)
{
    return !(n == 0 || n == 99 || n == 100 || (n >= 9988 && n <= 9999) || n >= 65024);
}

TSystemList::TSystemList(TListLayout layout, TcxGrid* grid, ListStruct* work, bool viewOnly)
    : layout_(std::move(layout)), work_(work)
{
    if (work_)
        for (quint32 cursor = 0; char* r = work_->GetNextPtr(cursor);)
            if (IdOf(r) != 0)
                rows_.push_back(r);
    director_ = std::make_unique<TDevExQuantumGridDirector>(grid, true);
    TDevExQuantumGridDirector& d = *director_;
    for (const TListColumn& c : layout_.Columns) {
        switch (c.What) {
        case TListColumn::Id:
        case TListColumn::IdShown:
        case TListColumn::Byte:
        case TListColumn::Word:
            d.AddFieldInteger(c.Field, c.Caption, c.Width);
            break;
        case TListColumn::Double:
            d.AddFieldFloat(c.Field, c.Caption, c.Width, {}, 2);
            break;
        case TListColumn::Percent:
            d.AddFieldPercentage(c.Field, c.Caption, c.Width, {}, 2);
            break;
        case TListColumn::Combo: {
            QStringList items;
            for (const auto& item : c.Items)
                items << item.first;
            d.AddFieldCombo(c.Field, c.Caption, c.Width, {}, items, true);
            break;
        }
        default:
            d.AddField(c.Field, c.Caption, c.Width, {}, c.What == TListColumn::Text ? c.Length : 0);
        }
        const bool readOnly = c.What == TListColumn::IdShown || c.What == TListColumn::LevelName ||
                              c.What == TListColumn::MediaKind;
        d.SetFieldEditable(c.Field, !viewOnly && !readOnly, false);
    }
    d.AssignDataSource([this](int row, int col) { return Value(row, director_->FieldNameByIndex(col)); },
                       [this] { return Count(); });
    d.AssignDataUpdate([this](int row, int col, const QVariant& value) {
        if (Update(row, director_->FieldNameByIndex(col), value))
            director_->RefreshGrid();
    });
    d.SetOptionAutoWidth(true);
    d.SetOptionFooter(false);
    d.SetOptionMultiSelect(false);
    d.RefreshGrid();
    if (!layout_.Key.isEmpty()) {
        d.LoadFromRegistry(QLatin1String(kGrids) + layout_.Key + QLatin1Char('\\'));
        LoadGridListSelection(d, Count(), QLatin1String(kForms) + layout_.Key + QLatin1Char('\\'), RegistryHive::User);
    }
    if (FocusedRow() < 0 && Count() > 0)
        FocusGridCell(d, 0, true);
}

TSystemList::~TSystemList() = default;

void TSystemList::SaveLayout()
{
    director_->SaveToRegistry(QLatin1String(kGrids) + layout_.Key + QLatin1Char('\\'));
    SaveGridListSelection(*director_, QLatin1String(kForms) + layout_.Key + QLatin1Char('\\'), RegistryHive::User);
}

quint16 TSystemList::IdOf(const char* record)
{
    return record ? Get<quint16>(record, 0) : 0;
}

int TSystemList::FocusedRow() const
{
    QItemSelectionModel* selection = director_->GridView()->selectionModel();
    if (!selection)
        return -1;
    const QModelIndex current = selection->currentIndex();
    return current.isValid() ? director_->Proxy()->mapToSource(current).row() : -1;
}

const TListColumn* TSystemList::Column(const QString& field) const
{
    for (const TListColumn& c : layout_.Columns)
        if (c.Field == field)
            return &c;
    return nullptr;
}

void TSystemList::SetChanged(char* record) const
{
    if (layout_.FlagOffset < 0)
        return;
    const quint16 flags = Get<quint16>(record, layout_.FlagOffset);
    Put<quint16>(record, layout_.FlagOffset, quint16(flags | 1));
}

QVariant TSystemList::Value(int row, const QString& field) const
{
    const char* r = Row(row);
    const TListColumn* c = Column(field);
    if (!r || !c)
        return 0;
    switch (c->What) {
    case TListColumn::Id:
    case TListColumn::IdShown:
        return IdOf(r);
    case TListColumn::Text:
        return ReadField(r + c->Offset, size_t(c->Full ? c->Length : c->Length + 1));
    case TListColumn::Byte:
        return Get<quint8>(r, c->Offset);
    case TListColumn::Word:
        return Get<quint16>(r, c->Offset);
    case TListColumn::Double:
    case TListColumn::Percent:
        return Get<double>(r, c->Offset);
    case TListColumn::Combo:
        return ItemText(*c, c->Length == 1 ? Get<quint8>(r, c->Offset) : Get<quint16>(r, c->Offset));
    case TListColumn::LevelName: {
        const quint16 id = IdOf(r);
        if (id == 499)
            return TranslateText(QStringLiteral("Open"));
        if (id == 500)
            return TranslateText(QStringLiteral("Zero"));
        return TranslateText(QStringLiteral("Level")) + QString::number(id);
    }
    case TListColumn::MediaKind:
        return MediaKindName(IdOf(r));
    }
    return 0;
}

bool TSystemList::Update(int row, const QString& field, const QVariant& value)
{
    char* r = Row(row);
    const TListColumn* c = Column(field);
    if (!r || !c)
        return false;
    bool changed = false;
    bool marks = true; // whether the record's changed bit follows the edit
    switch (c->What) {
    case TListColumn::Id: {
        bool number = false;
        const uint id = value.toUInt(&number);
        if (!number || id > 0xFFFF)
            return false;
        return Renumber(r, quint16(id));
    }
    case TListColumn::Text: {
        const QString text = value.toString();
        if (text == Value(row, field).toString())
            return false;
        char field8[512] = {};
        const size_t size = size_t(c->Full ? c->Length : c->Length + 1);
        WriteField(field8, size, text, c->Full ? FieldEnd::Full : FieldEnd::Terminated);
        changed = std::memcmp(r + c->Offset, field8, size) != 0;
        std::memcpy(r + c->Offset, field8, size);
        break;
    }
    case TListColumn::Byte:
        changed = Put<quint8>(r, c->Offset, quint8(value.toUInt()));
        break;
    case TListColumn::Word:
        changed = Put<quint16>(r, c->Offset, quint16(value.toUInt()));
        break;
    case TListColumn::Double:
    case TListColumn::Percent:
        changed = Put<double>(r, c->Offset, value.toDouble());
        break;
    case TListColumn::Combo: {
        const QString text = value.toString();
        for (const auto& [itemText, id] : c->Items)
            if (itemText == text) {
                changed = c->Length == 1 ? Put<quint8>(r, c->Offset, quint8(id)) : Put<quint16>(r, c->Offset, quint16(id));
                break;
            }
        // The media options raise the media update without marking the record.
        marks = !layout_.Media;
        break;
    }
    default:
        return false;
    }
    if (!changed)
        return false;
    if (marks)
        SetChanged(r);
    if (Changed)
        Changed(r);
    return true;
}

bool TSystemList::Renumber(char* r, quint16 id)
{
    const quint16 old = IdOf(r);
    if (id == old || id == 0 || (layout_.IdLimit && id >= layout_.IdLimit) || !work_)
        return false;
    if (layout_.Media) {
        // Found by number: the record takes the new one in place.
        if (id > 65024 || !MediaNumberEditable(old) || work_->FindRecord(id))
            return false;
    } else {
        if (id >= work_->Capacity() || old >= work_->Capacity())
            return false;
        if (const char* taken = work_->FindRecord(id); taken && IdOf(taken) != 0)
            return false;
    }
    if (Referenced) {
        if (const QString why = Referenced(old); !why.isEmpty()) {
            ShowMessageBox(why, TranslateText(QStringLiteral("Error")), MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    if (!layout_.Media) {
        if (!work_->SwapRecords(old, id))
            return false;
        // OK drops the old id from the file through this empty record.
        std::vector<char> empty(work_->RecordSize(), 0);
        Put<quint16>(empty.data(), 2, 1);
        work_->PutRecord(old, empty.data());
    }
    std::memcpy(r, &id, sizeof id);
    SetChanged(r);
    if (Changed)
        Changed(r);
    return true;
}

char* TSystemList::Add()
{
    if (!work_ || !layout_.InitNew)
        return nullptr;
    std::vector<char> fresh(work_->RecordSize(), 0);
    const quint16 id = layout_.InitNew(fresh.data(), work_);
    if (id == 0 || (layout_.IdLimit && id >= layout_.IdLimit) || !work_->AddRecord(fresh.data()))
        return nullptr;
    char* stored = work_->FindRecord(id);
    if (!stored)
        return nullptr;
    rows_.push_back(stored);
    director_->RefreshGrid();
    FocusGridCell(*director_, Count() - 1, true);
    return stored;
}

char* AddTableRecord(ListStruct* table, const std::function<void(char* record)>& init)
{
    if (!table)
        return nullptr;
    std::vector<char> fresh(table->RecordSize(), 0);
    init(fresh.data());
    const quint16 id = Get<quint16>(fresh.data(), 0);
    if (id == 0 || !table->AddRecord(fresh.data()))
        return nullptr;
    return table->FindRecord(id);
}

void MarkRecordDeleted(char* record)
{
    std::memset(record, 0, 2);
    Put<quint16>(record, 2, 1);
}

void RefocusRows(TDevExQuantumGridDirector& director, int count, int row)
{
    director.RefreshGrid();
    if (count > 0)
        FocusGridCell(director, std::clamp(row, 0, count - 1), true);
}

char* TSystemList::Delete()
{
    const int row = FocusedRow();
    char* r = Row(row);
    if (!r)
        return nullptr;
    rows_.erase(rows_.begin() + row);
    std::memset(r, 0, 2);
    if (layout_.FlagOffset >= 0)
        Put<quint16>(r, layout_.FlagOffset, 1);
    director_->RefreshGrid();
    return r;
}

} // namespace bv
