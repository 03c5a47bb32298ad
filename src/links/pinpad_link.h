#pragma once
// The pinpad link: card pinpads connect to the site server's listener ("CC_GLOBAL_PORT"),
// name their till in their first four bytes (big-endian, modulo 100000) and then send pinpad
// traffic (starting STX, ACK or NAK), which goes to that till as port messages in 254-byte
// pieces; what a till sends on port 12 goes back to its pinpad. Every step is a line of the
// pinpad debug log; byte dumps only when "CC_DEBUG_DUMP" is set, with long digit runs masked.

#include "links/process_struct.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace bv {

class TLinksHost;

class TPinpadLink : public QObject {
    Q_OBJECT
public:
    explicit TPinpadLink(TLinksHost& host, QObject* parent = nullptr);
    ~TPinpadLink() override;

    // Opens the listener; throws bv::Exception when the port cannot be listened on.
    void Open(quint16 port);
    void Close();
    quint16 Port() const;

    // A till's port-12 message: its bytes to the till's pinpad (the last one connected).
    void Relay(const Process_Struct& message);

    // Where the debug lines go (the program's pinpad debug log); unset: nowhere.
    std::function<void(const QString&)> DebugLog;

    // Connections open now, for tests.
    int ConnectionCount() const { return int(clients_.size()); }

private:
    struct TClient {
        QTcpSocket* Socket = nullptr;
        qint32 ModuleID = 0;
    };
    void Accept();
    void DataAvailable(QTcpSocket* socket);
    void Received(TClient& client, QByteArray data);
    void Drop(QTcpSocket* socket);
    TClient* Find(QTcpSocket* socket);
    void Debug(const QString& line);
    void Dump(const QString& head, const QByteArray& data);

    TLinksHost& host_;
    QTcpServer* server_;
    std::vector<TClient> clients_;
};

// The program's pinpad link, installed by the program while its links run; null: none.
void SetPinpadLink(TPinpadLink* link);
TPinpadLink* PinpadLink();

// Each run of 13 or more ASCII digits with its middle digits replaced by '*' (first six and
// last four kept): what a byte dump may show of card data.
QByteArray MaskDigitBytes(const QByteArray& data);

} // namespace bv
