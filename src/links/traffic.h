#pragma once
// Traffic counters: messages received per traffic key (type byte low, next byte high)
// and the rate of completed sale blocks.

#include <QStringList>
#include <mutex>
#include <vector>

namespace bv {

struct TrafficData {
    quint16 Key = 0;
    qint32 Count = 0;
    qint32 Sales = 0;
    quint32 First = 0; // tick of the first completed sale block, 0 when none
    quint32 Last = 0;

    double Rate() const; // completed sale blocks per second
};

class TTraffic {
public:
    // `now` is the millisecond tick; the default reads the system's.
    void Count(quint16 key, bool completedSale, quint32 now = 0);
    void Reset();
    std::vector<TrafficData> Entries() const;
    // The window's lines: key, count, sales and rate tab-separated, then "Total".
    QStringList Lines() const;

private:
    mutable std::mutex mutex_;
    std::vector<TrafficData> entries_; // in the order keys were first seen
};

} // namespace bv
