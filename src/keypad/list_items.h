#pragma once
// The designer's lookups over list controls whose items carry their number (TAttachedData).

#include "ui/attached_data.h"

#include <QComboBox>
#include <QListWidget>

namespace bv {

inline int ItemId(const QComboBox* combo, int index)
{
    const TAttachedData* d = ItemObject(combo, index);
    return d ? d->ID : 0;
}

inline int ItemId(const QListWidget* list, int index)
{
    const TAttachedData* d = ItemObject(list, index);
    return d ? d->ID : 0;
}

// The row of the item numbered `id`, else the last item numbered 0, else -1.
inline int FindListBoxObject(const QListWidget* list, int id)
{
    int zero = -1;
    for (int i = 0; i < list->count(); ++i) {
        if (ItemId(list, i) == id)
            return i;
        if (ItemId(list, i) == 0)
            zero = i;
    }
    return zero;
}

// The index of the item numbered `id`, or -1.
inline int FindComboObject(const QComboBox* combo, int id)
{
    for (int i = 0; i < combo->count(); ++i)
        if (ItemId(combo, i) == id)
            return i;
    return -1;
}

} // namespace bv
