#include "links/traffic.h"

#include "links/link_log.h"

namespace bv {

namespace {

quint32 NowTicks()
{
    return static_cast<quint32>(TickCount()) + 1; // never 0, which means "none yet"
}

QString Line(const QString& key, const TrafficData& d)
{
    return key + QLatin1Char('\t') + QString::number(d.Count) + QLatin1Char('\t') + QString::number(d.Sales) +
           QLatin1Char('\t') + QString::number(d.Rate(), 'g', 15);
}

} // namespace

double TrafficData::Rate() const
{
    if (Last == First)
        return 0.0;
    return Sales / (static_cast<quint32>(Last - First) * 0.001);
}

void TTraffic::Count(quint16 key, bool completedSale, quint32 now)
{
    if (now == 0)
        now = NowTicks();
    std::lock_guard lock(mutex_);
    for (TrafficData& d : entries_) {
        if (d.Key != key)
            continue;
        ++d.Count;
        if (completedSale) {
            if (d.First == 0)
                d.First = now;
            else
                ++d.Sales;
            d.Last = now;
        }
        return;
    }
    TrafficData d;
    d.Key = key;
    d.Count = 1;
    if (completedSale) {
        d.Sales = 1;
        d.First = d.Last = now;
    }
    entries_.push_back(d);
}

void TTraffic::Reset()
{
    std::lock_guard lock(mutex_);
    for (TrafficData& d : entries_)
        d.Count = d.Sales = 0, d.First = d.Last = 0;
}

std::vector<TrafficData> TTraffic::Entries() const
{
    std::lock_guard lock(mutex_);
    return entries_;
}

QStringList TTraffic::Lines() const
{
    QStringList lines;
    TrafficData total;
    std::lock_guard lock(mutex_);
    for (const TrafficData& d : entries_) {
        lines << Line(QString::number(d.Key), d);
        total.Count += d.Count;
        total.Sales += d.Sales;
        if (d.First != 0 && (total.First == 0 || d.First < total.First))
            total.First = d.First;
        if (d.Last > total.Last)
            total.Last = d.Last;
    }
    lines << Line(QStringLiteral("Total"), total);
    return lines;
}

} // namespace bv
