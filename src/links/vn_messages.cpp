#include "links/vn_messages.h"

#include <cmath>

namespace bv {

QString TvnMessage::GetdOutput() const
{
    QString text;
    for (char c : PeekOutput())
        text += QStringLiteral("[%1] ").arg(quint8(c));
    return text;
}

void TvnmGeneric::MessageRaw(int len, const quint8* data)
{
    if (len < 1 || !data)
        return;
    Raw = QByteArray(reinterpret_cast<const char*>(data), len);
    Retry = data[0] <= 0x80;
    if (!Retry)
        Raw[0] = char(data[0] - 0x80);
}

namespace VnField {

void U16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xFF)).append(char(v >> 8));
}

void U32(QByteArray& out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

void Money(QByteArray& out, double amount)
{
    U32(out, static_cast<quint32>(static_cast<qint32>(std::trunc(amount * 100.0 + (amount >= 0 ? 1e-9 : -1e-9)))));
}

void Text(QByteArray& out, const QString& text, int width)
{
    QByteArray bytes = text.toLatin1().left(width);
    bytes.append(QByteArray(width - bytes.size(), ' '));
    out.append(bytes);
}

} // namespace VnField

namespace Vn {

using namespace VnField;

QByteArray ResetCode(quint32 guard)
{
    QByteArray m("!");
    U32(m, guard);
    return m;
}

QByteArray GoCode(quint32 guard)
{
    QByteArray m(1, char(0x40));
    U32(m, guard);
    return m;
}

QByteArray RemoveSale(quint16 a, quint16 b)
{
    QByteArray m("A");
    U16(m, a);
    U16(m, b);
    return m;
}

QByteArray RequestSaleTotal() { return QByteArray("B"); }
QByteArray AcceptMessage() { return QByteArray("Q"); }
QByteArray GetInformation() { return QByteArray("R"); }
QByteArray SalesExist() { return QByteArray("h"); }
QByteArray OpenDrawer() { return QByteArray("O"); }

QByteArray ClerkLogOnOff(quint8 mode, quint16 clerk, quint8 flag)
{
    QByteArray m("C");
    m.append(char(mode));
    U16(m, clerk);
    return m.append(char(flag));
}

QByteArray LocalPort(quint8 port, const QByteArray& text)
{
    return QByteArray("D").append(char(port)).append(text.left(254));
}

QByteArray FinaliseSale(quint16 id, const QString& name, double amount)
{
    QByteArray m("X");
    U16(m, id);
    Text(m, name, 16);
    Money(m, amount);
    return m;
}

QByteArray SetPluPrice(quint8 level, const std::vector<Price>& prices)
{
    QByteArray m("P");
    m.append(char(level == 0 ? '1' : level));
    for (size_t i = 0; i < prices.size() && i < 42; ++i) {
        m.append(char(prices[i].Plu & 0xFF));
        Money(m, prices[i].Amount);
    }
    return m;
}

QByteArray SetKeyDescription(const std::vector<KeyText>& keys)
{
    QByteArray m("M");
    for (size_t i = 0; i < keys.size() && i < 15; ++i) {
        m.append(char(keys[i].Key));
        Text(m, keys[i].Description, 16);
    }
    return m;
}

QByteArray SystemTime(const QDateTime& at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    return QByteArray("p").append(char(0x06)).append(char(t.minute())).append(char(t.hour())).append(char(d.day()))
        .append(char(d.month())).append(char(d.year() - 1900)).append(char(t.second()));
}

QByteArray Setting(quint8 subCode, quint8 value)
{
    return QByteArray("p").append(char(subCode)).append(char(value));
}

QByteArray SetName(const QString& name)
{
    QByteArray m("p");
    m.append(char(0x22));
    Text(m, name, 16);
    return m;
}

QByteArray ReceiptText(bool trailer, const QByteArray& text)
{
    return QByteArray("p").append(char(trailer ? 0x01 : 0x00)).append(text.left(254));
}

QByteArray GenerateKeypress(const QByteArray& keys)
{
    return QByteArray("i").append(keys.left(8));
}

bool ExpectsReply(quint8 b)
{
    return b <= 0x80 && b != 0x00 && b != 0x04 && b != 'A' && b != 'B' && b != 'Q';
}

} // namespace Vn

} // namespace bv
