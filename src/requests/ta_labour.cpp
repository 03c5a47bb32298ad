#include "requests/ta_labour.h"

#include "core/dates.h"
#include "core/numbers.h"

#include <QLocale>
#include <cmath>
#include <cstring>

namespace bv {

namespace {

struct TEntry {
    quint16 Code;
    quint16 Word;
    qint32 Value;
};
static_assert(sizeof(TEntry) == 8);

qint64 Stamp(int year, int month, int day, int hour, int minute, int second)
{
    return ((((qint64(year) * 100 + month) * 100 + day) * 100 + hour) * 100 + minute) * 100 + second;
}

} // namespace

void ReadHourlySales(const QByteArray& file, const TSalesScan& scan, THourlySalesData& hours)
{
    double balance = 0, stored = 0;
    bool ignoreMedia = false, skipping = false;
    quint16 saleLocation = 0;
    int hour = -1;
    qint64 textLeft = 0;
    const auto settle = [&] {
        if (hour >= 0 && balance < 0) {
            if (stored != 0)
                hours[size_t(hour)].Media[-1] += -balance;
            else
                hours[size_t(hour)].Media[1] += balance;
        }
        balance = 0;
        stored = 0;
        ignoreMedia = false;
        hour = -1;
    };
    const auto stampOf = [](const QDateTime& t) {
        return Stamp(t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
                     t.time().second());
    };
    const qint64 from = stampOf(scan.From), to = stampOf(scan.To);
    const qsizetype count = file.size() / qsizetype(sizeof(TEntry));
    for (qsizetype i = 0; i < count; ++i) {
        TEntry e;
        std::memcpy(&e, file.constData() + i * qsizetype(sizeof e), sizeof e);
        if (e.Code == 0xFFF3) {
            settle();
            textLeft = 0;
            saleLocation = quint16(quint32(e.Value) >> 16);
            skipping = scan.Location != 0 && saleLocation != scan.Location;
            continue;
        }
        if (skipping)
            continue;
        if (textLeft > 0 && e.Code < 0xFFF0) {
            textLeft -= 8;
            continue;
        }
        textLeft = 0;
        switch (e.Code) {
        case 0xFFF5: {
            TimeRecord t;
            DateRecord d;
            UnpackTerminalDateTime(t, d, quint32(e.Code) | (quint32(e.Word) << 16), quint32(e.Value));
            // Compared as numbers: a date-time per sale costs more than the rest of the sale.
            const qint64 when = Stamp(d.Year, d.Month, d.Day, t.Hour % 24, t.Minute, t.Second);
            if (when < from || when > to) {
                balance = 0;
                stored = 0;
                ignoreMedia = false;
                hour = -1;
                skipping = true;
            } else {
                hour = t.Hour % 24;
            }
            break;
        }
        case 0xFFF0: {
            if (hour < 0 || e.Word == 0xFFFA || e.Word == 0xFFFE)
                break;
            if (e.Word == 0xFFFF) {
                stored = e.Value;
                ignoreMedia = true;
                break;
            }
            if (ignoreMedia)
                break;
            if (e.Word != 100)
                balance -= e.Value;
            hours[size_t(hour)].Media[e.Word] += e.Value;
            break;
        }
        case 0xFFF9: textLeft = e.Value; break;
        default:
            if (e.Code >= 0xFFF0 || hour < 0)
                break;
            const double value = ScaledQuantityTimes(e.Word, e.Value);
            THourSalesStruct& slot = hours[size_t(hour)];
            if (scan.SpecialPLU != 0 && e.Code == scan.SpecialPLU)
                slot.Media[-2] += -value;
            auto p = slot.Products.find(e.Code);
            if (p == slot.Products.end()) {
                TTAPLUData d;
                d.ListPrice = scan.ListPrice ? scan.ListPrice(e.Code, saleLocation) : 0;
                p = slot.Products.insert(e.Code, d);
            }
            p->Quantity += ScaledValueToDouble(e.Word, e.Value);
            p->Value += value;
            balance += value;
            break;
        }
    }
    settle();
}

namespace {

QString Percent(double labour, double sales, const char* format, const char* blank)
{
    const double p = std::trunc(labour / sales * 100);
    return p < 101 ? QString::asprintf(format, int(p)) : QLatin1String(blank);
}

QString Money(double units, int decimals)
{
    const QLocale locale = QLocale::system();
    return locale.toCurrencyString(units, locale.currencySymbol(), decimals);
}

} // namespace

QString LabourTable(THourlySalesData& hours, const THourlyLabour& labour, const std::vector<TJobGroup>& groups,
                    const TTASettings& s)
{
    // Labour by group and slot (index 24 the day); the list's own sums count a job code once.
    std::vector<std::array<double, 25>> byGroup(groups.size());
    std::array<double, 25> listLabour{};
    for (int h = 0; h < 24; ++h)
        for (auto it = labour[size_t(h)].cbegin(); it != labour[size_t(h)].cend(); ++it) {
            bool any = false;
            for (size_t g = 0; g < groups.size(); ++g)
                if (groups[g].JobCodes.contains(it.key())) {
                    byGroup[g][size_t(h)] += it.value();
                    byGroup[g][24] += it.value();
                    any = true;
                }
            if (any) {
                listLabour[size_t(h)] += it.value();
                listLabour[24] += it.value();
            }
        }
    double day = 0;
    for (THourSalesStruct& slot : hours) {
        slot.Sales = 0;
        for (auto m = slot.Media.cbegin(); m != slot.Media.cend(); ++m)
            if (!(s.SalesType != 0 && m.key() == 0))
                slot.Sales += m.value();
        if (s.SalesType != 0)
            for (const TTAPLUData& p : slot.Products)
                if (p.ListPrice * p.Quantity > p.Value)
                    slot.Sales += p.ListPrice * p.Quantity - p.Value;
        day += slot.Sales;
    }
    const double fe = s.FE_Cost / (s.FE_Duration == 0 ? 1 : s.FE_Duration);

    QString t = QStringLiteral("\r\n              Sales ");
    for (const TJobGroup& g : groups)
        t += g.Name.left(3) + QLatin1Char(' ');
    t += QStringLiteral("Total\r\n");
    int rows = 0;
    for (int h = 0; h < 24; ++h) {
        const double sales = hours[size_t(h)].Sales * 0.01;
        if (listLabour[size_t(h)] == 0 && hours[size_t(h)].Sales == 0)
            continue;
        ++rows;
        t += QString::asprintf("%.2i:00-%.2i:00", h, h + 1) + QString::asprintf("%8s ", qPrintable(Money(sales, 0)));
        if (sales != 0) {
            double sum = 0;
            for (size_t g = 0; g < groups.size(); ++g) {
                t += Percent(byGroup[g][size_t(h)], sales, "%3i%%", "   %");
                sum += byGroup[g][size_t(h)];
            }
            t += Percent(sum + fe, sales, "%5i%%\r\n", "     %\r\n");
        } else {
            for (size_t g = 0; g < groups.size(); ++g)
                t += QStringLiteral("   %");
            t += QStringLiteral("     %\r\n");
        }
    }
    const double daySales = day * 0.01;
    t += QStringLiteral("\r\nTotals     ") + QString::asprintf("%8s ", qPrintable(Money(daySales, 2)));
    if (daySales != 0) {
        double sum = 0;
        for (size_t g = 0; g < groups.size(); ++g) {
            t += Percent(byGroup[g][24], daySales, "%3i%%", "   %");
            sum += byGroup[g][24];
        }
        t += Percent(rows * fe + sum, daySales, "%5i%%\r\n", "     %\r\n");
    } else {
        for (size_t g = 0; g < groups.size(); ++g)
            t += QStringLiteral("   %");
        t += QStringLiteral("     %\r\n");
    }
    return t;
}

} // namespace bv
