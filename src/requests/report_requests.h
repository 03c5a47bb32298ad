#pragma once
// The tills' report queries (message type 8) in database mode: event, till, stock-on-hand and
// clerk lists, a sale's receipt and pull-back, the event sales reports and the site status. Each request is answered on a report worker; the pages go
// onto the links' send queue (type 19) in the order they are built.

#include "requests/stock_requests.h"

#include <QStringList>

namespace bv {

// One report line of 31 characters: the label cut or padded, the value right-aligned.
QString PadLine(const QString& label, const QString& value, bool addCR);
QString PadLineInt(const QString& label, qint32 value, bool addCR);

// A receipt as the texts of its pages: each line ends with a CR, lines wrap at 32 characters,
// a page holds at most 249 characters and ends at its last CR when it holds one.
QList<QByteArray> ReceiptTextPages(const QStringList& lines);

// Answers one type-8 request (the record as the till sent it from its terminal field on).
class TRanger_Thread {
public:
    TRanger_Thread(TStockRequest request, IStockReplies& replies);
    void Execute();

private:
    void EventList();   // 2
    void TillList();    // 4
    void StockOnHand(); // 9
    void ClerkList();   // 10
    void SnoopSwitch(); // 57
    void SaleReceipt(); // 58
    bool FindSaleReceipt(qint32 tillLogicalID, quint16 saleNumber, QStringList& lines);
    void SalePullBack();  // 59
    void EventSales();    // 60
    void SiteStatus();    // 61

    // Report pages (60, 61): the acknowledgement goes before the first full page or at the end;
    // a failure sends only the acknowledgement (unless a page already went).
    void ReportBegin();
    void AddLine(const QString& line);
    void AddEntry(const QString& line, quint32 id, quint8 kind);
    void ReportFail(const QByteArray& text);
    void ReportEnd();
    void AckOnce();
    void SendTextPage();
    void SendEntryPage();

    // List pages: first page flag 1, full pages 0, a closing page 2 always.
    void ListBegin(const QByteArray& head, int pageSize);
    void ListAdd(const QByteArray& entry);
    void ListClose();
    void SendAck(bool ok, const QByteArray& text);

    quint16 Word(int at) const;
    quint32 Long(int at) const;

    TStockRequest r_;
    IStockReplies& replies_;
    QByteArray list_;
    int listCount_ = 0;
    int pageSize_ = 0;
    int headSize_ = 0;

    QByteArray text_;
    QByteArray entries_;
    int entryCount_ = 0;
    bool ackSent_ = false;
    bool ok_ = true;
    QByteArray failText_;
};

} // namespace bv
