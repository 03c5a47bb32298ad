#include "payments/card_checks.h"

#include "objects/sales/card_number.h"
#include "payments/payment_thread.h"

#include <QDate>
#include <QIODevice>

namespace bv {

namespace {

// Blanks and control characters at either end.
QString TrimControls(const QString& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text[from].unicode() <= 0x20)
        ++from;
    while (to > from && text[to - 1].unicode() <= 0x20)
        --to;
    return text.mid(from, to - from);
}

// Up to two leading decimal digits; -1 when there is none.
int TwoDigits(const QString& text)
{
    int value = -1;
    for (qsizetype i = 0; i < text.size() && i < 2 && text[i].isDigit() && text[i].unicode() < 0x80; ++i)
        value = (value < 0 ? 0 : value * 10) + text[i].digitValue();
    return value;
}

} // namespace

bool IsValidCardNumber(const QString& text)
{
    const QString number = TrimControls(text);
    if (number.size() < 10)
        return false;
    for (const QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return ValidateCreditCard(number);
}

bool IsExpiryDateCurrent(const QString& text, const QDateTime& now)
{
    const int month = TwoDigits(text.left(2));
    const int year = TwoDigits(text.mid(2, 2));
    if (month < 0 || year < 0)
        return false;
    int nextMonth = month + 1, nextYear = 2000 + year;
    if (month == 12) {
        nextMonth = 1;
        ++nextYear;
    }
    const QDate first(nextYear, nextMonth, 1);
    if (!first.isValid())
        return false;
    return QDateTime(first, QTime(0, 0)) > (now.isValid() ? now : QDateTime::currentDateTime());
}

qint32 SignExtend24(quint32 word)
{
    const quint32 low = word & 0x00FFFFFFu;
    return (low & 0x00800000u) ? qint32(low | 0xFF000000u) : qint32(low);
}

void WriteApprovalFileTrailer(fTrans_Thread_Call& thread, QIODevice* file, quint32 till, quint32 sale, quint32 word,
                              quint32 number)
{
    const quint32 selector = (word >> 24) % 255;
    const quint32 reference = till * 1000 + number % 1000;
    thread.TransactionReference = qint32(reference);
    if (!file)
        return;
    auto line = [&](int field, const QString& value) {
        file->write(QStringLiteral("%1,%2\r\n").arg(field).arg(value).toLatin1());
    };
    const QString tillText = QString::number(till);
    line(7, QString::number(reference));
    if (selector != 0) {
        const QString m = QString::number(selector);
        line(109, QLatin1Char('M') + m);
        line(8002, m);
        line(152, m);
        line(110, tillText);
    } else {
        line(109, tillText);
        line(8002, tillText);
        line(152, tillText);
        line(110, QString::number(sale));
    }
}

} // namespace bv
