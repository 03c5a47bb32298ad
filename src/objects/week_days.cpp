#include "objects/week_days.h"

#include <QStringList>

namespace bv {

QString GetActiveDays(int startDay, int endDay)
{
    const int s = ((startDay % 7) + 7) % 7;
    const int e = ((endDay % 7) + 7) % 7;
    QStringList days{QString::number(s)};
    int d = s + 1 == 7 ? 0 : s + 1;
    while (d != e + 1) {
        days << QString::number(d);
        ++d;
        if (d == 7 && e != 6)
            d = 0;
    }
    return days.join(QLatin1Char(','));
}

} // namespace bv
