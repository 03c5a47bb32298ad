#pragma once
// Small helpers shared by the product form's files.

#include "core/list_struct.h"
#include "core/record_layouts.h"
#include "core/message_box.h"
#include "forms/form_parts.h"
#include "ui/translate.h"

#include <QString>

namespace bv::plu {

using forms::Named;
using forms::Tr;

// Every terminal record in table order, up to the first numbered 0.
template <class Fn>
void ForEachTerminal(ListStruct* terminals, Fn fn)
{
    if (!terminals)
        return;
    for (quint32 cursor = 0; char* r = NextRecordPtr(cursor, terminals);) {
        auto* till = reinterpret_cast<TillStruct*>(r);
        if (till->Number == 0)
            break;
        fn(*till);
    }
}

template <class T>
T* Record(const ListStruct* table, quint32 id)
{
    if (!table || id == 0)
        return nullptr;
    char* r = table->FindRecord(id);
    auto* record = reinterpret_cast<T*>(r);
    return record && record->ID != 0 ? record : nullptr;
}

inline const QString kNoneText = QStringLiteral(" <None>");

// Grid layouts and selected rows of the form.
inline QString LayoutKey(const char* grid)
{
    return QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmPLU\\") + QString::fromLatin1(grid)
           + QStringLiteral("\\");
}
inline QString SelectionKey(const char* grid)
{
    return QStringLiteral("\\Forms\\frmPLU\\") + QString::fromLatin1(grid) + QStringLiteral("\\");
}

} // namespace bv::plu
