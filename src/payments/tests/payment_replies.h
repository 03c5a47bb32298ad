#pragma once
// What the payment threads of the folder's tests answered: a send callback that keeps every
// reply record, and the decline record a till expects.

#include "payments/payment_thread.h"

#include <QByteArray>
#include <QList>
#include <QtEndian>

namespace bv::test {

inline QList<QByteArray> sent;

inline bool Record(qint32, qint32, qint32, quint16, int length, const quint8* data, const KDMStruct*, qint32, qint32,
                   quint16)
{
    sent << QByteArray(reinterpret_cast<const char*>(data), length);
    return true;
}

// 0, reference, 'F', 0, 0, the text cut or blank-padded to 32, 0.
inline QByteArray Declined(quint16 ref, const QByteArray& text)
{
    QByteArray d(6, '\0');
    qToLittleEndian<quint16>(ref, d.data() + 1);
    d[3] = 0x46;
    return d + text.left(32).leftJustified(32, ' ') + QByteArray(1, '\0');
}

} // namespace bv::test
