#include "core/active_tills.h"

#include "core/activity_log.h"

#include <algorithm>
#include <unistd.h>

namespace bv {

namespace {

QString OfflineElement(quint16 tillNum)
{
    return QStringLiteral("<TILLOFFLINE TillID=\"%1\"/>").arg(tillNum);
}

// The host name, as the data-access module names this workstation.
QString ThisWorkstationName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromLocal8Bit(name);
}

QString Packet(const QString& elements)
{
    return QStringLiteral("<DATAPACKET><TILLONLINEDATA>") + elements + QStringLiteral("</TILLONLINEDATA></DATAPACKET>");
}

} // namespace

TActiveTills::TActiveTills(bool reporting) : reporting_(reporting) {}

TActiveTills::~TActiveTills() = default;

void TActiveTills::SetHooks(TActiveTillsHooks hooks)
{
    std::lock_guard lock(mutex_);
    hooks_ = std::move(hooks);
}

TActiveTills::Entries::iterator TActiveTills::LowerBound(quint16 tillNum)
{
    return std::lower_bound(entries_.begin(), entries_.end(), tillNum,
                            [](const std::unique_ptr<KDMStruct>& e, quint16 n) { return e->TillNum < n; });
}

TActiveTills::Entries::const_iterator TActiveTills::LowerBound(quint16 tillNum) const
{
    return std::lower_bound(entries_.begin(), entries_.end(), tillNum,
                            [](const std::unique_ptr<KDMStruct>& e, quint16 n) { return e->TillNum < n; });
}

void TActiveTills::Report(const QString& elements)
{
    if (reporting_ && hooks_.ReportDataPacket)
        hooks_.ReportDataPacket(Packet(elements));
}

void TActiveTills::NotifyChanged()
{
    if (hooks_.Changed)
        hooks_.Changed();
}

void TActiveTills::Store(const KDMStruct& entry)
{
    if (entry.TillNum == 0)
        return;
    std::lock_guard lock(mutex_);
    auto it = LowerBound(entry.TillNum);
    if (it != entries_.end() && (*it)->TillNum == entry.TillNum)
        **it = entry;
    else
        entries_.insert(it, std::make_unique<KDMStruct>(entry));
}

bool TActiveTills::SetOnline(KDMStruct& entry, quint16 tillNum, qint16 portNum, bool addIfUnknown, quint16 socketSlot,
                             const QString& peerAddr, qint32 siteID)
{
    if (tillNum == 0)
        return false;

    // The terminal table is consulted outside our lock: its hooks may log or queue sends.
    bool known = true;
    if (hooks_.HasTerminalRecord)
        known = hooks_.HasTerminalRecord(tillNum);
    if (!known && addIfUnknown && hooks_.AddDefaultTerminalRecord)
        hooks_.AddDefaultTerminalRecord(tillNum);

    bool added = false;
    {
        std::lock_guard lock(mutex_);
        auto it = LowerBound(tillNum);
        if (it == entries_.end() || (*it)->TillNum != tillNum) {
            it = entries_.insert(it, std::make_unique<KDMStruct>());
            (*it)->TillNum = tillNum;
            added = true;
        }
        KDMStruct& stored = **it;
        stored.PortNum = portNum;
        stored.Check_Sale = 1;
        stored.Ethernet.Host = peerAddr;
        stored.Ethernet.Port = socketSlot;
        stored.Ethernet.SiteID = siteID;
        entry = stored;
        // The module serves a till's update rows at the workstation named here.
        if (added)
            Report(QStringLiteral("<TILLONLINE Host=\"%1\" TillID=\"%2\" RemoteHost=\"%3\"/>")
                       .arg(ThisWorkstationName().toHtmlEscaped())
                       .arg(tillNum)
                       .arg(peerAddr.toHtmlEscaped()));
    }
    if (lastKnown_)
        lastKnown_->Store(entry);
    if (!known && !addIfUnknown && hooks_.SendInfoRequest)
        hooks_.SendInfoRequest(tillNum, entry);
    if (added)
        NotifyChanged();
    return true;
}

void TActiveTills::SetOnlineFromRecord(quint16 tillNum)
{
    if (tillNum == 0)
        return;
    {
        std::lock_guard lock(mutex_);
        auto it = LowerBound(tillNum);
        if (it == entries_.end() || (*it)->TillNum != tillNum)
            return;
        if (lastKnown_)
            lastKnown_->Store(**it);
        entries_.erase(it);
        Report(OfflineElement(tillNum));
    }
    NotifyChanged();
}

int TActiveTills::TakeOffline(const std::function<bool(const KDMStruct&)>& match, bool logPort, bool reportEmpty)
{
    int removed = 0;
    {
        std::lock_guard lock(mutex_);
        QString elements;
        for (auto it = entries_.begin(); it != entries_.end();) {
            const KDMStruct& e = **it;
            if (!match(e)) {
                ++it;
                continue;
            }
            if (logPort)
                LogActivity(QStringLiteral("Remove Port %1, Terminal %2").arg(e.PortNum).arg(e.TillNum));
            elements += OfflineElement(e.TillNum);
            if (lastKnown_)
                lastKnown_->Store(e);
            it = entries_.erase(it);
            ++removed;
        }
        if (removed || reportEmpty)
            Report(elements);
    }
    NotifyChanged();
    return removed;
}

int TActiveTills::SetOffline(const QString& host, qint32 siteID)
{
    const bool byID = hooks_.MatchSiteID && hooks_.MatchSiteID();
    // The packet goes also when nothing matched.
    auto match = [&](const KDMStruct& e) {
        return e.Ethernet.Host == host && (!byID || e.Ethernet.SiteID == siteID);
    };
    return TakeOffline(match, false, true);
}

int TActiveTills::RemovePort(qint16 portNum)
{
    return TakeOffline([&](const KDMStruct& e) { return e.PortNum == portNum; }, true, false);
}

KDMStruct* TActiveTills::Locate(quint16 tillNum) const
{
    auto it = LowerBound(tillNum);
    return tillNum != 0 && it != entries_.end() && (*it)->TillNum == tillNum ? it->get() : nullptr;
}

bool TActiveTills::Find(quint16 tillNum, KDMStruct& entry) const
{
    std::lock_guard lock(mutex_);
    const KDMStruct* stored = Locate(tillNum);
    if (stored)
        entry = *stored;
    return stored != nullptr;
}

KDMStruct* TActiveTills::FindEntry(quint16 tillNum)
{
    std::lock_guard lock(mutex_);
    return Locate(tillNum);
}

bool TActiveTills::Modify(quint16 tillNum, const std::function<void(KDMStruct&)>& change)
{
    std::lock_guard lock(mutex_);
    KDMStruct* stored = Locate(tillNum);
    if (stored)
        change(*stored);
    return stored != nullptr;
}

bool TActiveTills::GetNext(int& index, KDMStruct& entry) const
{
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return false;
    entry = *entries_[index++];
    return true;
}

qint32 TActiveTills::Count() const
{
    std::lock_guard lock(mutex_);
    return static_cast<qint32>(entries_.size());
}

} // namespace bv
