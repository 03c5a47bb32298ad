#include "links/device_list.h"

#include <atomic>

namespace bv {

namespace {
std::atomic<int> g_total{0};
}

void TDevice::MyDec()
{
    if (Life > 0)
        --Life;
}

void TDevice::MyInc()
{
    if (Life < 2)
        Life += 2;
    if (Life >= 2) {
        if (!Online)
            OnlineSince = QDateTime::currentDateTime();
        WasOnline = Online;
        Online = true;
    }
}

QString TDevice::GetStatus() const
{
    if (Version == 0 || CardBase == 0)
        return GetDeviceString() + QStringLiteral(": No Status");
    return GetDeviceString() + QStringLiteral(": v") + QStringLiteral("%1").arg(GetVersion(), 3, 'f', 2) +
           QStringLiteral(" ") + QStringLiteral("%1").arg(double(CardPart) / CardBase * 100.0, 3, 'f', 0) +
           QStringLiteral("% Card Reader: ") + (CardReader ? QStringLiteral("Present ") : QStringLiteral("Absent ")) +
           QStringLiteral("DevType: ") + QString::number(DevType);
}

bool TDevice::GetGetInfo()
{
    const QDateTime now = QDateTime::currentDateTime();
    if (Version != 0 || (LastInfoAsk.isValid() && LastInfoAsk.msecsTo(now) <= 10000))
        return false;
    LastInfoAsk = now;
    return true;
}

TMyDeviceList::TMyDeviceList()
{
    ++g_total;
}

int TMyDeviceList::GetTotal()
{
    return g_total.load();
}

TDevice* TMyDeviceList::Find(quint16 id) const
{
    for (const auto& d : table_)
        if (d->DeviceID == id)
            return d.get();
    return nullptr;
}

bool TMyDeviceList::RawInput(const quint8* record)
{
    online_.clear();
    up_.clear();
    down_.clear();
    gone_.clear();
    for (auto& d : table_)
        d->MyDec();
    const int n = std::min<int>(record[0], 128);
    for (int i = 0; i < n; ++i) {
        const quint16 id = static_cast<quint16>(record[1 + 2 * i] | (record[2 + 2 * i] << 8));
        if (TDevice* d = Find(id))
            d->MyInc();
        else
            table_.push_back(std::make_unique<TDevice>(id));
    }
    for (auto it = table_.begin(); it != table_.end();) {
        TDevice* d = it->get();
        if (d->Life <= 0) {
            if (d->Online)
                down_.push_back(d);
            gone_.push_back(std::move(*it));
            it = table_.erase(it);
            continue;
        }
        if (d->Online) {
            online_.push_back(d);
            if (!d->WasOnline)
                up_.push_back(d);
            d->WasOnline = true; // a missing record in between never reports it up again
        }
        ++it;
    }
    return !up_.empty() || !down_.empty();
}

void TMyDeviceList::AddInfo(const QByteArray& body)
{
    if (body.size() < 12)
        return;
    auto u16 = [&](int at) { return static_cast<quint16>(quint8(body[at]) | (quint8(body[at + 1]) << 8)); };
    TDevice* d = Find(u16(1));
    if (!d)
        return;
    d->Version = u16(4);
    d->CardBase = u16(6);
    d->CardPart = u16(8);
    d->CardReader = static_cast<quint8>(body[10]);
    d->DevType = static_cast<quint8>(body[11]);
    d->Life = 4;
}

bool TMyDeviceList::IsOn(quint16 id) const
{
    const TDevice* d = Find(id);
    return d && d->Online;
}

bool TMyDeviceList::TakeDown(quint16 id)
{
    std::erase_if(online_, [id](TDevice* d) { return d->DeviceID == id; });
    std::erase_if(up_, [id](TDevice* d) { return d->DeviceID == id; });
    std::erase_if(table_, [id](const std::unique_ptr<TDevice>& d) { return d->DeviceID == id; });
    return true;
}

void TMyDeviceList::Clear()
{
    online_.clear();
    up_.clear();
    down_.clear();
    gone_.clear();
    table_.clear();
}

} // namespace bv
