#pragma once
// The terminal map: where each till on line is reached. Entries are values, copied
// into requests and threads.

#include <QString>

namespace bv {

// The TCP part of a till's route.
struct EthernetSocket {
    QString Host;       // peer address of the till's TCP connection
    quint16 Port = 0;   // socket slot: site-link slot 0-8, 1 for Ethernet terminals
    qint32 SiteID = 0;  // module / site identifier
};

struct KDMStruct {
    quint16 TillNum = 0;  // 0: no till to answer
    qint16 PortNum = 0;   // port slot 0-11; 13 for module pseudo-terminals
    quint8 Check_Sale = 0; // 1 on registered entries
    EthernetSocket Ethernet;
    qint32 SnoopMode = 0; // 0 none, 1 mirrored to a workstation, else the till that mirrors this one
    QString RemoteHost;   // the watching workstation's address
};

} // namespace bv
