#pragma once
// A send path that keeps what it is given, refuses the n-th record on request, and can be
// held shut so that a test sees who waits for it; and the byte helpers of the record tests.

#include "downloads/send_path.h"

#include <QByteArray>
#include <QList>
#include <condition_variable>
#include <initializer_list>
#include <mutex>

namespace bv::test {

// Records written out by hand: bytes, and little-endian 16- and 32-bit numbers.
inline QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray r;
    for (int b : bytes)
        r += char(b);
    return r;
}
inline QByteArray U16(int v)
{
    return B({v & 0xFF, (v >> 8) & 0xFF});
}
inline QByteArray U32(quint32 v)
{
    return U16(int(v & 0xFFFF)) + U16(int(v >> 16));
}

struct SentRecord {
    qint32 Type = 0;
    qint32 Count = 0;
    qint32 Tag = 0;
    quint16 Till = 0;
    qint32 Priority = 0;
    quint16 Flag = 0;
    QByteArray Bytes;
};

class TRecordingPath : public ISendPath {
public:
    bool Send(qint32 type, qint32& counter, qint32 tag, quint16 till, const KDMStruct&, const QByteArray& record,
              quint16 flag, qint32 priority) override
    {
        return Take({type, ++counter, tag, till, priority, flag, record});
    }
    bool Push(qint32 type, qint32 count, qint32 tag, quint16 till, const QByteArray& record, const KDMStruct&,
              qint32 priority, quint16 flag) override
    {
        return Take({type, count, tag, till, priority, flag, record});
    }

    QList<SentRecord> Records() const
    {
        std::lock_guard g(lock_);
        return records_;
    }
    QList<QByteArray> Bytes() const
    {
        QList<QByteArray> out;
        for (const SentRecord& r : Records())
            out << r.Bytes;
        return out;
    }
    void Hold(bool held)
    {
        {
            std::lock_guard g(lock_);
            held_ = held;
        }
        cv_.notify_all();
    }
    int RefuseAt = 0; // 1-based index of the record to refuse, 0 none

private:
    bool Take(SentRecord r)
    {
        std::unique_lock g(lock_);
        cv_.wait(g, [this] { return !held_; });
        if (RefuseAt != 0 && records_.size() + 1 + refused_ == RefuseAt) {
            ++refused_;
            return false;
        }
        records_ << r;
        return true;
    }
    mutable std::mutex lock_;
    std::condition_variable cv_;
    bool held_ = false;
    int refused_ = 0;
    QList<SentRecord> records_;
};

} // namespace bv::test
