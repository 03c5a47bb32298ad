#include "intake/sale_import_elements.h"

#include "core/module_libraries.h"
#include "intake/clerk_clocking.h"
#include "intake/sale_import_services.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace bv {

namespace {

QString Element(const char* tag, quint32 n)
{
    const QString name = QLatin1String(tag);
    return QStringLiteral("<%1>%2</%1>").arg(name).arg(n);
}

bool IsTrimmed(char c)
{
    return quint8(c) <= 0x20 || c == 0x7F;
}

// The text up to its first zero byte, trimmed, at most its last 11 characters.
QByteArray NumberWindow(const QByteArray& text)
{
    QByteArray t = text.left(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0'));
    qsizetype b = 0, e = t.size();
    while (b < e && IsTrimmed(t[b]))
        ++b;
    while (e > b && IsTrimmed(t[e - 1]))
        --e;
    t = t.mid(b, e - b);
    if (t.size() > 11)
        t = t.right(11);
    // The reader skips blanks before the number, as the C conversions do.
    qsizetype skip = 0;
    while (skip < t.size() && IsTrimmed(t[skip]))
        ++skip;
    return t.mid(skip);
}

// A sign and a decimal number from the front of [p, end); false when there are no digits.
template <typename T>
bool ReadFront(const char* p, const char* end, T& value)
{
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    if (p == end || ((*p < '0' || *p > '9') && !(std::is_floating_point_v<T> && *p == '.')))
        return false;
    T v{};
    const auto r = std::from_chars(p, end, v);
    if (r.ec == std::errc::result_out_of_range)
        v = negative ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
    else if (r.ec != std::errc())
        return false;
    value = negative ? -v : v;
    return true;
}

} // namespace

QString ClerkIDElement(quint32 clerk)
{
    return Element("CLERKID", clerk);
}

QString WastageCodeIDElement(quint32 code)
{
    return code == 0 ? QString() : Element("WASTAGECODEID", code);
}

QString MemberIDElement(quint32 member)
{
    return Element("MEMBERID", member);
}

long double ReadDecimalText(const QByteArray& text)
{
    const QByteArray t = NumberWindow(text);
    double v = 0;
    if (!ReadFront(t.constData(), t.constData() + t.size(), v) || !std::isfinite(v))
        return 0;
    return v;
}

qint32 ReadIntegerText(const QByteArray& text)
{
    const QByteArray t = NumberWindow(text);
    qint32 v = 0;
    return ReadFront(t.constData(), t.constData() + t.size(), v) ? v : 0;
}

qint32 StrToIntDef(const QByteArray& text, qint32 fallback)
{
    const QByteArray t = text.left(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0'));
    const char* p = t.constData();
    const char* end = p + t.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    qint32 v = 0;
    const auto r = std::from_chars(p, end, v);
    if (p == end || r.ec != std::errc() || r.ptr != end)
        return fallback;
    return negative ? -v : v;
}

QString FloatToStr(double value)
{
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, value);
    QString s = QString::fromLatin1(text, int(r.ptr - text));
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

namespace {

bool ClockByOption(bool on, qint32 clerk, quint16 terminal, bool flag, const QDateTime& when)
{
    ISaleImportObjects* objects = SaleImportObjects();
    if (!objects || objects->OrganisationOption(terminal, 5000) != QLatin1String("Y"))
        return true;
    const TImportTill till = objects->LoadTill(terminal);
    QString text;
    if (on)
        RunClockEvent(TClockEvent::ClockOn, clerk, till.LocationId, terminal, 0, when, text);
    else
        RunClockEvent(TClockEvent::ClockOff, clerk, till.LocationId, terminal, 0, when, text, flag);
    RequestPendingTillUpdates();
    return true;
}

} // namespace

bool ClerkClockOnByOption(qint32 clerk, quint16 terminal, const QDateTime& when)
{
    return ClockByOption(true, clerk, terminal, false, when);
}

bool ClerkClockOffByOption(qint32 clerk, quint16 terminal, bool flag, const QDateTime& when)
{
    return ClockByOption(false, clerk, terminal, flag, when);
}

} // namespace bv
