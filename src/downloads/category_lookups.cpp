#include "downloads/category_lookups.h"

#include "core/list_struct.h"

#include <cstring>

namespace bv {

namespace {

constexpr int kModifierNames = 50;
constexpr int kModifierName = 17;

} // namespace

QByteArray CategoryModifierName(const ListStruct* categories, quint32 category, int index)
{
    const QByteArray unknown("Unknown");
    char* record = nullptr;
    if (!categories || !categories->GetRecordPtr(category, record) || !record)
        return unknown;
    CategoryStruct c;
    std::memcpy(&c, record, sizeof c);
    const int count = qint16(c.ModifierCount);
    if (c.ID == 0 || count <= 0 || index < 0 || index >= count || index >= kModifierNames ||
        categories->StoredSize() < sizeof c + kModifierNames * kModifierName)
        return unknown;
    const char* name = record + sizeof c + index * kModifierName;
    const QByteArray text(name, qsizetype(qstrnlen(name, kModifierName)));
    return text.isEmpty() ? unknown : text.left(16);
}

bool IsValueInList(qint32 value, const qint32* list, int count)
{
    return list && std::find(list, list + std::max(count, 0), value) != list + std::max(count, 0);
}

bool ReadCategoryRecord(const ListStruct* categories, quint32 category, CategoryStruct& out)
{
    std::memset(&out, 0, sizeof out);
    return categories && categories->GetRecord(category, &out, 0, sizeof out);
}

} // namespace bv
