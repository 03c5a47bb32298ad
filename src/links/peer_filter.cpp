#include "links/peer_filter.h"

#include "core/activity_log.h"

namespace bv {

TPeerFilter::TPeerFilter()
{
    SetAllowed(DefaultList());
}

void TPeerFilter::SetAllowed(const QString& list)
{
    ranges_.clear();
    any_ = false;
    for (const QString& raw : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString item = raw.trimmed().toLower();
        if (item == QLatin1String("any")) {
            any_ = true;
        } else if (item == QLatin1String("loopback")) {
            ranges_ << QHostAddress::parseSubnet(QStringLiteral("127.0.0.0/8"))
                    << QHostAddress::parseSubnet(QStringLiteral("::1/128"));
        } else if (item == QLatin1String("private")) {
            for (const char* r : {"10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16", "169.254.0.0/16", "fc00::/7",
                                  "fe80::/10"})
                ranges_ << QHostAddress::parseSubnet(QString::fromLatin1(r));
        } else {
            QPair<QHostAddress, int> range = QHostAddress::parseSubnet(item.contains(QLatin1Char('/'))
                                                                           ? item
                                                                           : item + (item.contains(QLatin1Char(':'))
                                                                                         ? QStringLiteral("/128")
                                                                                         : QStringLiteral("/32")));
            if (range.first.isNull())
                LogActivity(QStringLiteral("Allowed peer list: cannot read \"%1\"").arg(raw.trimmed()));
            else
                ranges_ << range;
        }
    }
}

bool TPeerFilter::Allows(const QHostAddress& peer) const
{
    if (any_)
        return true;
    QHostAddress address = peer;
    bool mapped = false;
    const quint32 v4 = peer.toIPv4Address(&mapped);
    if (mapped)
        address = QHostAddress(v4); // an IPv4 peer seen on a dual-stack socket
    for (const auto& range : ranges_)
        if (address.isInSubnet(range))
            return true;
    return false;
}

} // namespace bv
