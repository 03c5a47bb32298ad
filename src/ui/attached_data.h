#pragma once
// The record an item of a list control stands for, and the helpers with which the older
// forms add, find and delete such items. Each item owns its object: it is kept in the
// item's data (a shared pointer), so removing the item or the control frees it.

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QComboBox;
class QListWidget;
class QWidget;

namespace bv {

struct TAttachedData {
    qint32 ID = 0;
    qint32 MLU = 0;
    qint32 PLV = 0;
    QString STR;
    qint32 Extra = 0;
};

// The role under which an item keeps its object.
inline constexpr int AttachedDataRole = 0x0100 + 77; // Qt::UserRole + 77

using TAttachedDataPtr = std::shared_ptr<TAttachedData>;

// A string list whose items carry objects (the class library's TStrings with objects).
class TStrings {
public:
    struct Item {
        QString Text;
        TAttachedDataPtr Object;
    };
    int Count() const { return int(items_.size()); }
    const Item& operator[](int i) const { return items_[std::size_t(i)]; }
    Item& operator[](int i) { return items_[std::size_t(i)]; }
    void AddObject(const QString& text, TAttachedDataPtr object) { items_.push_back({text, std::move(object)}); }
    int IndexOf(const QString& text) const; // case-insensitive, as the class library's lists
    void Clear() { items_.clear(); }

private:
    std::vector<Item> items_;
};

// The object of an item of a combo box or list widget; null when it has none.
TAttachedData* ItemObject(const QComboBox* combo, int index);
TAttachedData* ItemObject(const QListWidget* list, int index);

// Adding.
void AddStringsItem(TStrings& list, const QString& text, qint32 id, qint32 mlu, qint32 plv);
void AddStringsItemText(TStrings& list, const QString& text, qint32 id, qint32 mlu, qint32 plv);
void AddComboItem(QComboBox* combo, const QString& text, qint32 id, qint32 mlu, qint32 plv);
void AddCxComboItem(QComboBox* combo, const QString& text, qint32 id, qint32 mlu, qint32 plv);
void AddCxMRUItem(QComboBox* edit, const QString& text, qint32 id, qint32 mlu, qint32 plv);
void AddCxListBoxItem(QListWidget* list, const QString& text, qint32 id, qint32 mlu, qint32 plv, qint32 extra);
void AddJvCheckListItem(QListWidget* list, const QString& text, qint32 id, qint32 mlu, qint32 plv, qint32 extra);
void AddCxCheckListItem(QListWidget* list, const QString& text, qint32 id, qint32 mlu, qint32 plv, qint32 extra);
void InsertCxCheckListItem(QListWidget* list, const QString& text, qint32 id, qint32 mlu, qint32 plv, qint32 extra);
void AddObjectListItem(std::vector<TAttachedDataPtr>& list, const QString& text, qint32 id, qint32 mlu, qint32 plv);

// Finding by id: the first item of that id, else the last item of id 0, else 0.
int FindStringsItem(const TStrings& list, qint32 id);
int FindComboItem(const QComboBox* combo, qint32 id);
int FindCxComboItem(const QComboBox* combo, qint32 id);
int FindCxMRUItem(const QComboBox* edit, qint32 id);
int FindCxListBoxItem(const QListWidget* list, qint32 id);
// As FindStringsItem; an item without object on the way gives 0.
int FindStringsItemSafe(const TStrings& list, qint32 id);
// Exact: the first item of that id, else -1.
int FindStringsItemExact(const TStrings& list, qint32 id);
int FindCxComboItemExact(const QComboBox* combo, qint32 id);
int FindCxCheckListItem(const QListWidget* list, qint32 id);

// Finding by text.
int FindCxComboItemByText(const QComboBox* combo, const QString& text);
int IndexOfStringsText(const TStrings& list, const QString& text);
qint32 GetStringsItemId(const TStrings& list, const QString& text);
bool GetStringsItemIdEx(const TStrings& list, const QString& text, qint32& id);

// Deleting: the item and its object.
void DeleteCxListBoxItem(QListWidget* list, int index);
void DeleteCxCheckListItem(QListWidget* list, int index);

// Frees the objects of the items of the list controls among the widgets `component` holds,
// depth first, last item first; the items stay. `dialog` plays no part.
void FreeListItemObjects(QWidget* dialog, QWidget* component);

} // namespace bv

Q_DECLARE_METATYPE(bv::TAttachedDataPtr)
