#pragma once
// Look-ups over the category table for the keypad key records.

#include "core/record_layouts.h"

#include <QByteArray>

namespace bv {

class ListStruct;

// The first 16 characters of modifier `index` of a category, or "Unknown" when the
// category, its modifiers or that name are missing.
QByteArray CategoryModifierName(const ListStruct* categories, quint32 category, int index);
// Whether `value` is among the first `count` entries.
bool IsValueInList(qint32 value, const qint32* list, int count);
// The category's record (a missing one cleared); whether the table gave one.
bool ReadCategoryRecord(const ListStruct* categories, quint32 category, CategoryStruct& out);

} // namespace bv
