#pragma once
// The screen-mirror listener ("CC_WEXMOOR_PORT"): another workstation sharing the database
// connects, registers the till it wants to watch (type 1, till number, 32-bit low byte
// first) and may press its keys (type 2, key code, 16-bit low byte first). The till is told
// to send its screen, and each screen it sends is passed down the connection as the first
// N + 13 bytes of its message record. Requests may arrive split over any number of segments.

#include "links/process_struct.h"

#include <QObject>
#include <functional>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace bv {

class TLinksHost;

class TMirrorLink : public QObject {
    Q_OBJECT
public:
    explicit TMirrorLink(TLinksHost& host, QObject* parent = nullptr);
    ~TMirrorLink() override;

    // Opens the listener; throws bv::Exception when the port cannot be listened on.
    void Open(quint16 port);
    void Close();
    quint16 Port() const;

    // A till's screen message (type 57) to the workstation registered for the till; false
    // when no connection here is registered for it.
    bool SendScreen(const Process_Struct& message);

    // Database mode: records on the till's row that its screen is mirrored; false when the
    // till could not be loaded. Unset: logged as not handled.
    std::function<bool(qint32 till)> RecordSnoopSwitch;

    int ConnectionCount() const { return int(clients_.size()); }

private:
    struct TClient {
        QTcpSocket* Socket = nullptr;
        qint32 Till = 0;        // the registered till; 0 none
        bool TypeRead = false;
        quint16 Expected = 0;   // body length of the current request
        int Received = 0;       // body bytes so far
        quint8 Buffer[5] = {};  // type byte, then the body
    };
    void Accept();
    void DataAvailable(QTcpSocket* socket);
    void Handle(TClient& client);
    void Register(TClient& client, qint32 till);
    void Drop(QTcpSocket* socket);
    TClient* Find(QTcpSocket* socket);

    TLinksHost& host_;
    QTcpServer* server_;
    std::vector<TClient> clients_;
};

// The program's mirror listener, installed by the program while its links run; null: none.
void SetMirrorLink(TMirrorLink* link);
TMirrorLink* MirrorLink();

} // namespace bv
