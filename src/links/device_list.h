#pragma once
// The devices a device-net line sees (`TMyDeviceList`): each status record is a snapshot
// of the device numbers on the line; a short memory (`Life`) makes a device count as up
// only after two sightings and as down only after two or three missing records.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

namespace bv {

struct TDevice {
    explicit TDevice(quint16 id) : DeviceID(id) {}
    void MyDec();
    void MyInc();
    QString GetDeviceString() const { return QString::number(DeviceID); }
    double GetVersion() const { return Version / 100.0; }
    QString GetStatus() const;
    bool GetGetInfo();

    quint16 DeviceID;
    qint32 Life = 1;
    bool Online = false;
    bool WasOnline = false;
    quint16 Version = 0; // hundredths
    quint16 CardBase = 0;
    quint16 CardPart = 0;
    quint8 CardReader = 0;
    quint8 DevType = 0;
    QDateTime OnlineSince;
    QDateTime LastInfoAsk;
};

// A read-only view of one of the lists; it does not own the devices.
class TDeviceList {
public:
    explicit TDeviceList(const std::vector<TDevice*>& list) : list_(list) {}
    int GetCount() const { return int(list_.size()); }
    const TDevice* GetDevice(int i) const { return i >= 0 && i < GetCount() ? list_[size_t(i)] : nullptr; }

private:
    const std::vector<TDevice*>& list_;
};

class TMyDeviceList {
public:
    TMyDeviceList();
    // Takes a status record (N, then N little-endian numbers; 257 bytes); true when a
    // device came up or went down.
    bool RawInput(const quint8* record);
    // An information report ('R', 'T', 'U' frame body) from a device in the table.
    void AddInfo(const QByteArray& body);
    TDeviceList GetOnline() const { return TDeviceList(online_); }
    TDeviceList GetUp() const { return TDeviceList(up_); }
    TDeviceList GetDown() const { return TDeviceList(down_); }
    bool IsOn(quint16 id) const;
    bool TakeDown(quint16 id);
    void Clear();
    int GetCount() const { return int(table_.size()); }
    static int GetTotal();

private:
    TDevice* Find(quint16 id) const;

    std::vector<std::unique_ptr<TDevice>> table_; // in order of first sighting
    std::vector<TDevice*> online_, up_, down_;
    std::vector<std::unique_ptr<TDevice>> gone_;  // the last record's removals, kept for the down view
};

} // namespace bv
