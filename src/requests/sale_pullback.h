#pragma once
// A till takes back a sale it has sent (`TRestoreSaleThread`): the server sends the sale's lines
// back (`RecallReply` packets), takes the sale out of the stored sales and voids the card
// authorisations it carries (0xF020, started, not waited for). Database mode pulls back a captured
// sale; file mode the local store's sale of today or yesterday, replaced by "Sale pull back" lines.
// A converted sale stays stored, neutralised, with its totals reversed. A till also asks for a
// sale's receipt again (`TSaleReceiptThread`, database mode). The store changes are one
// transaction; lines and voids go out only after it commits.

#include "requests/credit_sale.h"

#include <QStringList>

namespace bv {

// What one pull-back gives: the result (0 pulled back), what the till is shown and what is
// logged, the packets to send and the references to void once the store has changed.
struct TPullBack {
    int Result = 0;
    QString Display;
    QString Log;
    QList<QByteArray> Packets;
    QStringList Voids;
};

// Firmware gates: whether the till takes text lines; otherwise `notice` names what it needs.
bool PullBackStringSupport(int type, int version, int revision, bool databaseMode, QString& notice);

class TSale;

// The database's procedures a pull-back calls (both engines).
void RegisterPullBackProcedures();

// Database mode: a captured sale by number or card reference, else the event's converted sale
// (the tip retry once). `clerk` is the clerk's number (0: none).
TPullBack PullBackSale(const TCreditSaleRequest& request, int clerk, const QString& reference, bool retry);
// A converted sale: its lines built first (nothing to send: "Already pulled!", nothing changed),
// then the log row, the reversals, the neutralised lines and the media-100 tender in one
// transaction.
TPullBack PullBackConvertedSale(TSale& sale, int clerk, bool stringSupport);
// What the sale added to the event, till, clerk, media and stock totals, taken off again.
void ReverseSaleTotals(TSale& sale);
// File mode: the sale from the local store behind `connection` (the calling thread's).
TPullBack PullBackFromLocalStore(const TCreditSaleRequest& request, int clerk, bool stringSupport,
                                 const QString& connection);

// The 220-byte void (0xF020) of one `SaleReference`.
QByteArray VoidRequest(const QString& reference, int clerk);

// The card voids of a pulled-back sale, each started through the card-request seam and not
// waited for.
void StartPullBackVoids(const KDMStruct& route, const QStringList& references, int clerk);

// Each runs one request on a thread of its own; replies go through the send queue.
void StartRestoreSale(TCreditSaleRequest request);
void StartSaleReceipt(TCreditSaleRequest request);
bool WaitForRestoreRequests(int ms);

} // namespace bv
