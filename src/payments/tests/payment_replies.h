#pragma once
// The folder's tests' requests and replies: a layout-C request record, a send callback that
// keeps every reply record, and the decline record a till expects.

#include "core/activity_log.h"
#include "payments/payment_thread.h"
#include "platform/threads.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace bv::test {

// Layout C (and D, E): mode, reference, clerk 3, table 4, sale total 2500, tendered, card field
// (up to 200 bytes, so that a test can reach past the field).
inline TillRequestStruct Request(quint16 mode, quint16 ref, qint32 tendered, const QByteArray& card)
{
    TillRequestStruct r;
    r.SetWord(0, mode);
    r.SetWord(2, ref);
    r.SetWord(4, 3);
    r.SetWord(6, 4);
    r.SetLong(8, 2500);
    r.SetLong(12, tendered);
    std::memcpy(r.Bytes + 20, card.constData(), std::min<int>(int(card.size()), 200));
    return r;
}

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

// Runs one request on the calling thread as till 7 would send it.
inline std::unique_ptr<fTrans_Thread_Call> RunRequest(const TillRequestStruct& r, TSendCallback send = &Record,
                                                      CardResultCallback store = nullptr)
{
    Thread_Struct p;
    p.Terminal.TillNum = 7;
    p.TillNumber = 7;
    p.Request = r;
    auto t = std::make_unique<fTrans_Thread_Call>(p, send, nullptr, store, QString(), 0, 3000, 0, 0);
    t->FreeOnTerminate = false;
    t->ProcessTransaction();
    return t;
}

// The activity lines logged since the last call.
inline QStringList ActivityLines()
{
    QStringList lines;
    for (const ZAD_Struct& z : ActivityWindowQueue().TakeAll())
        lines << z.Text;
    return lines;
}

// Serves the main-thread calls of started payment threads until they have all ended.
inline void WaitForPaymentThreads()
{
    for (int i = 0; i < 2000 && fTrans_Thread_Call::LiveCount() > 0; ++i) {
        ServeMainThreadCalls();
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    ServeMainThreadCalls();
}

} // namespace bv::test
