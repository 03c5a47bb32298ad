#include "links/process_struct.h"

#include <QHash>
#include <QStringList>
#include <mutex>

namespace bv {

namespace {

// Addresses are few (one per connection ever seen), so they are kept for the program's life.
struct PeerTable {
    std::mutex mutex;
    QStringList texts{QString()};
    QHash<QString, quint32> ids;
};

PeerTable& Peers()
{
    static PeerTable table;
    return table;
}

} // namespace

TPeerAddr::TPeerAddr(const QString& address)
{
    if (address.isEmpty())
        return;
    PeerTable& t = Peers();
    std::lock_guard lock(t.mutex);
    auto it = t.ids.constFind(address);
    if (it != t.ids.constEnd()) {
        id_ = *it;
        return;
    }
    id_ = static_cast<quint32>(t.texts.size());
    t.texts << address;
    t.ids.insert(address, id_);
}

QString TPeerAddr::ToString() const
{
    if (id_ == 0)
        return {};
    PeerTable& t = Peers();
    std::lock_guard lock(t.mutex);
    return t.texts.value(static_cast<int>(id_));
}

} // namespace bv
