#include "links/ecm_record.h"

#include "platform/text8.h"

#include <QHostAddress>
#include <cstring>

namespace bv {

void InitECMRecord(ECMStruct& record, const QString& password)
{
    std::memset(&record, 0, sizeof record);
    record.ModuleID = 1;
    WriteField(record.Name, QStringLiteral("ECM"));
    record.Allow = 1;
    record.Broadcast = 1;
    record.DHCP = 1;
    WriteField(record.Password, password);
    record.Port = 8884;
}

TEthernetModuleTable::TEthernetModuleTable()
{
    records_.reserve(Capacity);
}

ECMStruct* TEthernetModuleTable::FindRecordById(quint32 id)
{
    for (auto& r : records_)
        if (r.ModuleID == id)
            return &r;
    return nullptr;
}

bool TEthernetModuleTable::AddRecord(const ECMStruct& record)
{
    ECMStruct* slot = FindRecordById(record.ModuleID);
    if (!slot) {
        if (int(records_.size()) >= Capacity)
            return false;
        records_.push_back(record);
        slot = &records_.back();
    } else {
        *slot = record;
    }
    if (WriteThrough)
        WriteThrough(*slot);
    return true;
}

int TEthernetModuleTable::Count() const
{
    return int(records_.size());
}

void TEthernetModuleTable::Clear()
{
    records_.clear();
}

TEthernetModuleTable& EthernetModuleTable()
{
    static TEthernetModuleTable table;
    return table;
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
