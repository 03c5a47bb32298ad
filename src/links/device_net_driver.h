#pragma once
// The device-net driver of a serial, modem or radio line as the send queue and the link
// events use it (`TVemraNet2` implements it; tests may use their own).

#include <QtGlobal>

namespace bv {

class IDeviceNetDriver {
public:
    virtual ~IDeviceNetDriver() = default;
    // Any thread: queues a copy of the payload.
    virtual bool SendRx(qint32 count, qint32 dbTag, qint32 type, quint16 tillID, int priority, quint16 length,
                        const quint8* data) = 0;
    virtual void DeviceDeQueue(quint16 tillID, quint8 flag) = 0;
    virtual void DeviceTagDeQueue(quint16 tillID, qint32 type, quint8 flag) = 0;
    virtual void DeQueueAll() = 0;
    virtual int GetMessageCount() const = 0;
};

} // namespace bv
