#pragma once
// One port slot (`TBVemraNet2`), index 0 to 11: a serial, modem or radio line with its
// device-net driver, or the Ethernet slot (marker 13) that stands for every TCP terminal
// connection. A modem line also holds its modem, its idle timer and the dial-list entry
// it was dialled for. Main thread only; senders reach the slot's driver through the send
// queue, under its lock.

#include "links/device_net_driver.h"
#include "links/vemra_net.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTimer;

namespace bv {

class TModemLine;
class TVemraNet2;

class TBVemraNet2 : public QObject {
    Q_OBJECT
public:
    explicit TBVemraNet2(QObject* parent = nullptr);
    ~TBVemraNet2() override;

    // Relayed driver events (the modem line's idle timer restarts on traffic).
    std::function<void(TBVemraNet2*, quint32 tag, quint32 dbTag, quint32 typeTag, quint16 device, quint32 lowLag,
                       quint32 highLag)> OnSendOK;
    std::function<void(TBVemraNet2*)> OnMsgCountRefresh;
    std::function<void(TBVemraNet2*, const QByteArray& body)> OnMessage;

    int Tag = 0; // the slot index
    std::unique_ptr<IDeviceNetDriver> Net; // a `TVemraNet2`, or a test's driver
    qint32 EthernetMarker = 0;
    bool ICMplus = false;
    int ComPort = 0; // the port number 1-12 of a line
    std::unique_ptr<TModemLine> TapiDevice;
    qint32 DialEntryID = 0;
    quint32 IdleInterval = 60000;
    qint32 DialEntryOffset = 0;
    QTimer* IdleTimer = nullptr;
    QString ModemName;
    bool AutoAnswer = false;
    QString StatusPanel; // the name of its status-bar panel
    bool MessageSeen = false;
    bool TestSelected = false;
    // Whether a terminal on this modem line still has an update to receive (set by the links).
    std::function<bool(const TBVemraNet2*)> LineInUseCheck;

    bool IsEthernet() const { return EthernetMarker > 0; }

    void CreateNet();
    TVemraNet2* Driver() const; // null without one (or with a test's driver)
    void SetComPort(quint8 n);
    quint8 GetComPort() const;
    bool GetOpen() const;
    // Opening raises std::runtime_error when the line cannot be opened.
    void SetOpen(bool open);
    ISerialLine* GetApdComPort();
    int GetMessageCount() const;

    void SetStatusPollRate(quint16 v);
    void SetAckResponseTimeOut(quint16 v);
    void SetMessagePollRate(quint16 v);
    void SetAttempts(quint16 v);
    void SetTimeoutFactor(quint8 v);

    void SetOnOnline(std::function<void(TVemraNet2*)> f);
    void SetOnOffline(std::function<void(TVemraNet2*)> f);
    void SetOnICMplus(std::function<void(TVemraNet2*)> f);
    void SetOnDeviceUp(std::function<void(TVemraNet2*, quint16)> f);
    void SetOnDeviceDown(std::function<void(TVemraNet2*, quint16)> f);
    void SetOnSendFail(std::function<void(TVemraNet2*, quint32, quint32, quint32, quint16, int)> f);

    // Modem lines.
    void Dial(const QString& number);
    void ResetDial();
    void StartIdleTimer(quint32 interval);
    void IdleTimerExpired();
    bool LineInUse() const { return LineInUseCheck && LineInUseCheck(this); }

    // The driver's relays.
    void NetSendOK(quint32 tag, quint32 dbTag, quint32 typeTag, quint16 device, quint32 lowLag, quint32 highLag);
    void NetMsgCountRefresh();
    void NetMessage(const QByteArray& body);

private:
    void RestartIdleTimer();
    void ReleaseModem();
};

} // namespace bv
