#pragma once
// Stock dockets: the printed copies of a stock take, a transfer, a delivery or a purchase order a
// till asks for (stock request 14), and the printing of a docket on the docket printers of the
// requesting till: each of its own ports that prints dockets, and each route to a printer of
// another terminal that is on line.

#include "core/record_layouts.h"
#include "core/till_map.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <functional>

namespace bv {

inline constexpr int kDocketPieceSize = 254;

// Docket kinds as the till names them.
enum TDocketKind { dkStockTake = 0, dkTransfer = 1, dkDelivery = 2, dkPurchaseOrder = 3 };

struct TDocket {
    bool Loaded = false;     // false: the failure docket and its reply text
    QByteArray Text;         // the docket, lines ending CR LF
    QByteArray FailureText;  // the reply text when not loaded
};

// Builds the docket of the document; `organizationID` 0 accepts any organisation.
TDocket BuildStockDocket(TDocketKind kind, int id, int organizationID, const QDateTime& now);

// One print message: 'D', the port + 1, a piece of the docket.
struct TDocketPrint {
    quint16 Till = 0;
    KDMStruct Route{};
    QByteArray Payload;
};
// The docket with six line ends and the paper cut, cut into pieces, for every printing port of the
// record. `findOnline` finds the route of another terminal (false when it is off line).
QList<TDocketPrint> DocketPrints(const TillStruct& record, const KDMStruct& route, const QByteArray& docket,
                                 const std::function<bool(quint16, KDMStruct&)>& findOnline);

// Prints the docket on the till's docket printers. From any thread: the terminal record and the
// routes are read, and the pieces queued, on the main thread.
void PrintStockDocket(quint16 till, const KDMStruct& route, const QByteArray& docket);

} // namespace bv
