#include "links/ecm_record.h"

#include "core/list_struct.h"
#include "core/master_tables.h"

#include <QHostAddress>

namespace bv {

TEthernetModuleTable::TEthernetModuleTable(ListStruct* const* table) : table_(table) {}

ListStruct* TEthernetModuleTable::Table() const
{
    return table_ ? *table_ : Tables().ECMs;
}

ECMStruct* TEthernetModuleTable::FindRecordById(quint32 id) const
{
    return reinterpret_cast<ECMStruct*>(bv::FindRecordById(Table(), id));
}

bool TEthernetModuleTable::AddRecord(const ECMStruct& record)
{
    ListStruct* t = Table();
    return t && t->AddRecord(&record, true);
}

int TEthernetModuleTable::Count() const
{
    ListStruct* t = Table();
    return t ? int(t->Count()) : 0;
}

QString AddressText(const quint8 (&o)[4])
{
    return QStringLiteral("%1.%2.%3.%4").arg(o[0]).arg(o[1]).arg(o[2]).arg(o[3]);
}

bool ParseAddress(const QString& text, quint8 (&o)[4])
{
    bool ok = false;
    const quint32 v = QHostAddress(text).toIPv4Address(&ok);
    if (!ok)
        return false;
    o[0] = quint8(v >> 24);
    o[1] = quint8(v >> 16);
    o[2] = quint8(v >> 8);
    o[3] = quint8(v);
    return true;
}

} // namespace bv
