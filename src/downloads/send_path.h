#pragma once
// Where a download's records go. The program's path is the send queue; a builder sees only
// `TRecordSender`, which numbers the records, asks its job whether to go on, and sends.

#include "core/till_map.h"

#include <QByteArray>
#include <functional>
#include <optional>

namespace bv {

class ISendPath {
public:
    virtual ~ISendPath() = default;
    // `SendToTill`: adds 1 to `counter` and queues with its new value as the count.
    virtual bool Send(qint32 type, qint32& counter, qint32 tag, quint16 till, const KDMStruct& route,
                      const QByteArray& record, quint16 flag, qint32 priority) = 0;
    // `PushMsgToQueue` with a given count (the closing records: 0).
    virtual bool Push(qint32 type, qint32 count, qint32 tag, quint16 till, const QByteArray& record,
                      const KDMStruct& route, qint32 priority, quint16 flag) = 0;
};

// The program's send queue; callable from any thread.
class TQueueSendPath : public ISendPath {
public:
    bool Send(qint32 type, qint32& counter, qint32 tag, quint16 till, const KDMStruct& route, const QByteArray& record,
              quint16 flag, qint32 priority) override;
    bool Push(qint32 type, qint32 count, qint32 tag, quint16 till, const QByteArray& record, const KDMStruct& route,
              qint32 priority, quint16 flag) override;
};
ISendPath& QueueSendPath();

// One till's records of one job: its route, tag and flag, and the job's go-on check.
class TRecordSender {
public:
    TRecordSender(ISendPath& path, quint16 till, const KDMStruct& route, qint32 tag = 0, quint16 flag = 0,
                  std::function<bool(qint32 type)> proceed = {})
        : path_(path), till_(till), route_(route), tag_(tag), flag_(flag), proceed_(std::move(proceed))
    {
    }

    // A counted record; false when the job is to stop or the queue refused it.
    bool Counted(qint32 type, qint32& counter, const QByteArray& record, qint32 priority);
    // A record with its own count (closing records 0, starts 10000).
    bool Closing(qint32 type, qint32 count, const QByteArray& record, qint32 priority);

    quint16 Till() const { return till_; }
    const KDMStruct& Route() const { return route_; }
    qint32 Tag() const { return tag_; }
    quint16 Flag() const { return flag_; }
    // True once the queue refused a record (not when the job was told to stop).
    bool Refused() const { return refused_; }
    // The same till and job with another tag and the senders' own priorities (messages
    // outside the download).
    TRecordSender WithTag(qint32 tag) const
    {
        TRecordSender copy(*this);
        copy.tag_ = tag;
        copy.priority_.reset();
        return copy;
    }
    // Every record of this sender goes with this priority, so a download keeps its order.
    void SetPriority(std::optional<qint32> priority) { priority_ = priority; }
    void SetFlag(quint16 flag) { flag_ = flag; }

private:
    bool Proceed(qint32 type) { return !proceed_ || proceed_(type); }

    ISendPath& path_;
    quint16 till_;
    KDMStruct route_;
    qint32 tag_;
    quint16 flag_;
    std::function<bool(qint32)> proceed_;
    bool refused_ = false;
    std::optional<qint32> priority_;
};

} // namespace bv
