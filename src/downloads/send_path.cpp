#include "downloads/send_path.h"

#include "links/send_queue.h"

namespace bv {

bool TQueueSendPath::Send(qint32 type, qint32& counter, qint32 tag, quint16 till, const KDMStruct& route,
                          const QByteArray& record, quint16 flag, qint32 priority)
{
    return SendToTill(type, &counter, tag, till, &route, int(record.size()),
                      reinterpret_cast<const quint8*>(record.constData()), flag, priority);
}

bool TQueueSendPath::Push(qint32 type, qint32 count, qint32 tag, quint16 till, const QByteArray& record,
                          const KDMStruct& route, qint32 priority, quint16 flag)
{
    return PushMsgToQueue(type, count, tag, till, int(record.size()),
                          reinterpret_cast<const quint8*>(record.constData()), &route, priority, flag);
}

ISendPath& QueueSendPath()
{
    static TQueueSendPath path;
    return path;
}

bool TRecordSender::Counted(qint32 type, qint32& counter, const QByteArray& record, qint32 priority)
{
    if (!Proceed(type))
        return false;
    const bool sent = path_.Send(type, counter, tag_, till_, route_, record, flag_, priority_.value_or(priority));
    refused_ |= !sent;
    return sent;
}

bool TRecordSender::Closing(qint32 type, qint32 count, const QByteArray& record, qint32 priority)
{
    if (!Proceed(type))
        return false;
    const bool sent = path_.Push(type, count, tag_, till_, record, route_, priority_.value_or(priority), flag_);
    refused_ |= !sent;
    return sent;
}

} // namespace bv
