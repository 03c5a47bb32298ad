#pragma once
// Sale intake in file mode: each sale block a till sends is held in the till's sales
// buffer ("<T>.sls") and flushed before its acknowledgement is queued; a complete sale
// leaves the buffer for the day sale file when the till's next sale begins, when the
// till clears its own buffer ('h'), or at start-up.

#include "intake/flat_sale_writer.h"
#include "links/sale_intake_service.h"

#include <QString>
#include <deque>
#include <functional>
#include <mutex>

namespace bv {

// Adds the entry counts of the blocks of sale `saleId` that the open buffer holds from
// block 1, stopping at another sale's block or a short read. False when the header
// could not be read.
bool AddSaleEntryCounts(quint32& total, quint16 saleId, int handle);

// Writes the incomplete-sale copy "<T>_<S>.cps" of an open buffer: its header and blocks.
bool WriteIncompleteSaleCopy(int buffer, const SaleBufferHeader& header, quint16 terminal, quint16 saleId);

class TSaleIntake : public ISaleIntake {
public:
    TSaleIntake();

    bool HandleSaleBlock(const Process_Struct& message, const TSaleSender& sender) override;
    bool RecoverLostSale(const TSaleSender& sender) override;
    // A till's priority request (priority_routing.cpp).
    void RoutePriorityMessage(quint16 code, quint16 till, quint16 locationID, const QByteArray& text) override;

    // Adds one received block to the sender's buffer; true when it is held there.
    bool WriteSaleToFile(const Process_Struct& message, const TSaleSender& sender);
    // Stores the complete sale of the open `buffer` (at block 1) under the sale lock and
    // notes it in the terminal's record.
    bool StoreTerminalSale(quint16 terminal, quint16 saleId, quint32 blockCount, int& buffer, QString& nameBuffer,
                           const TSaleSender& sender);
    bool StoreSale(quint32 blockCount, int& buffer, QString& nameBuffer, const TSaleSender& sender,
                   quint16& clerkId);
    // Stores the complete sale held in the terminal's buffer; false when it is not stored.
    bool StoreBufferedSale(quint16 terminal, const TSaleSender& sender);
    // The entry total of sale `saleId` in the terminal's buffer; false when it cannot be read.
    virtual bool CountSaleEntries(quint32& total, quint16 terminal, quint16 saleId);
    // Start-up: cuts back what a killed store left in a day sale file, then stores every
    // complete sale still buffered (the buffers keep them, so a resent block is known).
    void RecoverAtStartup();

    TFlatSaleWriter Writer;
    // Database mode: the sale import; unset, a sale is kept in its buffer and logged.
    std::function<bool(quint32 blockCount, int& buffer, QString& nameBuffer)> ImportTillSale;
    // Queues a reply to the till; PushMsgToQueue unless replaced.
    std::function<bool(quint16 till, int length, const quint8* payload, const KDMStruct& route)> Reply;
    // Database mode: when set, a till's finished sale is imported (and then acknowledged) in
    // a job handed to it, one import per job; the program runs each in a turn of its event
    // loop of its own, so other tills are answered between imports. Unset: at once.
    std::function<void(std::function<void()> job)> DeferImport;

private:
    struct TPendingImport {
        quint16 Terminal = 0;
        quint16 SaleID = 0;
        TSaleSender Sender;
    };
    void QueueImport(quint16 terminal, quint16 saleId, const TSaleSender& sender);
    void RunNextImport();
    // Queues 'A' with the sale id and the buffer's entry total; false when it cannot be read.
    bool AcknowledgeSale(quint16 terminal, quint16 saleId, const TSaleSender& sender);

    std::mutex saleLock_; // one sale stored at a time
    std::deque<TPendingImport> pending_; // one per terminal, oldest first
    bool importQueued_ = false;
};

} // namespace bv
