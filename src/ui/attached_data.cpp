#include "ui/attached_data.h"

#include <QComboBox>
#include <QListWidget>

namespace bv {

namespace {

TAttachedDataPtr Make(const QString& str, qint32 id, qint32 mlu, qint32 plv, qint32 extra)
{
    return std::make_shared<TAttachedData>(TAttachedData{id, mlu, plv, str, extra});
}

QVariant Hold(TAttachedDataPtr object)
{
    return QVariant::fromValue(std::move(object));
}

TAttachedData* Held(const QVariant& v)
{
    return v.canConvert<TAttachedDataPtr>() ? v.value<TAttachedDataPtr>().get() : nullptr;
}

// The id finders' walk: the first item of `id`, else the last item of id 0, else 0.
// An item without object matches nothing.
template <class ObjectAt>
int FindWithFallback(int count, qint32 id, ObjectAt objectAt)
{
    int fallback = 0;
    for (int i = 0; i < count; ++i) {
        const TAttachedData* d = objectAt(i);
        if (!d)
            continue;
        if (d->ID == id)
            return i;
        if (d->ID == 0)
            fallback = i;
    }
    return fallback;
}

template <class ObjectAt>
int FindExact(int count, qint32 id, ObjectAt objectAt)
{
    for (int i = 0; i < count; ++i)
        if (const TAttachedData* d = objectAt(i); d && d->ID == id)
            return i;
    return -1;
}

void AddListItem(QListWidget* list, int row, const QString& text, TAttachedDataPtr object, bool checkable)
{
    auto* item = new QListWidgetItem(text);
    item->setData(AttachedDataRole, Hold(std::move(object)));
    if (checkable) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    list->insertItem(row, item);
}

} // namespace

int TStrings::IndexOf(const QString& text) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[std::size_t(i)].Text.compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TAttachedData* ItemObject(const QComboBox* combo, int index)
{
    return combo && index >= 0 && index < combo->count() ? Held(combo->itemData(index, AttachedDataRole)) : nullptr;
}

TAttachedData* ItemObject(const QListWidget* list, int index)
{
    const QListWidgetItem* item = list ? list->item(index) : nullptr;
    return item ? Held(item->data(AttachedDataRole)) : nullptr;
}

void AddStringsItem(TStrings& list, const QString& text, qint32 id, qint32 mlu, qint32 plv)
{
    list.AddObject(text, Make({}, id, mlu, plv, 0));
}

void AddStringsItemText(TStrings& list, const QString& text, qint32 id, qint32 mlu, qint32 plv)
{
    list.AddObject(text, Make(text, id, mlu, plv, 0));
}

void AddComboItem(QComboBox* combo, const QString& text, qint32 id, qint32 mlu, qint32 plv)
{
    combo->addItem(text);
    combo->setItemData(combo->count() - 1, Hold(Make(text, id, mlu, plv, 0)), AttachedDataRole);
}

void AddCxComboItem(QComboBox* combo, const QString& text, qint32 id, qint32 mlu, qint32 plv)
{
    AddComboItem(combo, text, id, mlu, plv);
}

void AddCxMRUItem(QComboBox* edit, const QString& text, qint32 id, qint32 mlu, qint32 plv)
{
    AddComboItem(edit, text, id, mlu, plv);
}

void AddCxListBoxItem(QListWidget* list, const QString& text, qint32 id, qint32 mlu, qint32 plv, qint32 extra)
{
    AddListItem(list, list->count(), text, Make(text, id, mlu, plv, extra), false);
}

void AddJvCheckListItem(QListWidget* list, const QString& text, qint32 id, qint32 mlu, qint32 plv, qint32 extra)
{
    AddListItem(list, list->count(), text, Make(text, id, mlu, plv, extra), true);
}

void AddCxCheckListItem(QListWidget* list, const QString& text, qint32 id, qint32 mlu, qint32 plv, qint32 extra)
{
    AddListItem(list, list->count(), text, Make(text, id, mlu, plv, extra), true);
}

void InsertCxCheckListItem(QListWidget* list, const QString& text, qint32 id, qint32 mlu, qint32 plv, qint32 extra)
{
    AddListItem(list, 0, text, Make(text, id, mlu, plv, extra), true);
}

void AddObjectListItem(std::vector<TAttachedDataPtr>& list, const QString& text, qint32 id, qint32 mlu, qint32 plv)
{
    list.push_back(Make(text, id, mlu, plv, 0));
}

int FindStringsItem(const TStrings& list, qint32 id)
{
    return FindWithFallback(list.Count(), id, [&](int i) { return list[i].Object.get(); });
}

int FindComboItem(const QComboBox* combo, qint32 id)
{
    return FindWithFallback(combo->count(), id, [&](int i) { return ItemObject(combo, i); });
}

int FindCxComboItem(const QComboBox* combo, qint32 id)
{
    return FindComboItem(combo, id);
}

int FindCxMRUItem(const QComboBox* edit, qint32 id)
{
    return FindComboItem(edit, id);
}

int FindCxListBoxItem(const QListWidget* list, qint32 id)
{
    return FindWithFallback(list->count(), id, [&](int i) { return ItemObject(list, i); });
}

int FindStringsItemSafe(const TStrings& list, qint32 id)
{
    int fallback = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const TAttachedData* d = list[i].Object.get();
        if (!d)
            return 0;
        if (d->ID == id)
            return i;
        if (d->ID == 0)
            fallback = i;
    }
    return fallback;
}

int FindStringsItemExact(const TStrings& list, qint32 id)
{
    return FindExact(list.Count(), id, [&](int i) { return list[i].Object.get(); });
}

int FindCxComboItemExact(const QComboBox* combo, qint32 id)
{
    return FindExact(combo->count(), id, [&](int i) { return ItemObject(combo, i); });
}

int FindCxCheckListItem(const QListWidget* list, qint32 id)
{
    return FindExact(list->count(), id, [&](int i) { return ItemObject(list, i); });
}

int FindCxComboItemByText(const QComboBox* combo, const QString& text)
{
    int fallback = 0;
    for (int i = 0; i < combo->count(); ++i) {
        const TAttachedData* d = ItemObject(combo, i);
        if (!d)
            continue;
        if (d->STR == text)
            return i;
        if (d->ID == 0)
            fallback = i;
    }
    return fallback;
}

int IndexOfStringsText(const TStrings& list, const QString& text)
{
    return list.Count() == 0 ? -1 : list.IndexOf(text);
}

bool GetStringsItemIdEx(const TStrings& list, const QString& text, qint32& id)
{
    if (list.Count() == 0)
        return false;
    const int found = list.IndexOf(text);
    const TAttachedData* d = list[found < 0 ? 0 : found].Object.get();
    if (!d)
        return false;
    id = d->ID;
    return true;
}

qint32 GetStringsItemId(const TStrings& list, const QString& text)
{
    qint32 id = 0;
    GetStringsItemIdEx(list, text, id);
    return id;
}

void DeleteCxListBoxItem(QListWidget* list, int index)
{
    delete list->takeItem(index); // the object goes with the item
}

void DeleteCxCheckListItem(QListWidget* list, int index)
{
    if (QListWidgetItem* item = list->item(index))
        item->setData(AttachedDataRole, {});
    delete list->takeItem(index);
}

void FreeListItemObjects(QWidget* dialog, QWidget* component)
{
    if (!component)
        return;
    for (QObject* child : component->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w)
            continue;
        if (!w->children().isEmpty())
            FreeListItemObjects(dialog, w);
        // Every combo box and list of ours carries its objects the same way, the grid pack's
        // look-alikes included, so all of them are cleared.
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = combo->count() - 1; i >= 0; --i)
                if (ItemObject(combo, i))
                    combo->setItemData(i, {}, AttachedDataRole);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = list->count() - 1; i >= 0; --i)
                if (ItemObject(list, i))
                    list->item(i)->setData(AttachedDataRole, {});
        }
    }
}

} // namespace bv
