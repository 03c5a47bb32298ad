#pragma once
// Sale intake in file mode: each sale block a till sends is held in the till's sales
// buffer ("<T>.sls") and flushed before its acknowledgement is queued; a complete sale
// leaves the buffer for the day sale file when the till's next sale begins, when the
// till clears its own buffer ('h'), or at start-up.

#include "intake/card_masking.h"
#include "intake/flat_sale_writer.h"
#include "intake/store_switches.h"
#include "links/sale_intake_service.h"

#include <QDeadlineTimer>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <functional>
#include <mutex>

namespace bv {

class TSaleStoreWorker;
struct TBlockWrite;

// Adds the entry counts of the blocks of sale `saleId` that the open buffer holds from
// block 1, stopping at another sale's block or a short read. False when the header
// could not be read.
bool AddSaleEntryCounts(quint32& total, quint16 saleId, int handle);

// Writes the incomplete-sale copy "<T>_<S>.cps" of an open buffer: its header and blocks,
// card texts masked whole.
bool WriteIncompleteSaleCopy(int buffer, const SaleBufferHeader& header, quint16 terminal, quint16 saleId,
                             const TCardTextPLUs& plus);

// What a block of a new sale does with the complete sale it displaces from the buffer.
struct THeldSale {
    std::optional<quint16> Imported; // the sale known imported already: not stored again
};

class TSaleIntake : public ISaleIntake {
public:
    TSaleIntake();

    bool HandleSaleBlock(const Process_Struct& message, const TSaleSender& sender) override;
    bool RecoverLostSale(const TSaleSender& sender) override;
    // A till's priority request (priority_routing.cpp).
    void RoutePriorityMessage(quint16 code, quint16 till, quint16 locationID, const QByteArray& text) override;
    // The dispatcher's clock events (clock_records.cpp over the program's clerk store).
    bool AppendClockRecord(quint8 kind, const QDateTime& when, quint16 clerk) override;
    int InsertClerkClockData(quint8 kind, qint32 jobCode, const QDateTime& when, quint16 clerk, quint16 locationID,
                             qint32 till) override;
    // A member's balance in the customer table (cents); the tills are flagged for a member update.
    bool AddToMemberBalance(qint32 member, double amount) override;

    // Adds one received block to the sender's buffer; true when it is held there.
    bool WriteSaleToFile(const Process_Struct& message, const TSaleSender& sender, const TStoreSwitches& switches,
                         const THeldSale& held = {});
    // Stores the complete sale of the open `buffer` (at block 1) under the sale lock and
    // notes it in the terminal's record.
    bool StoreTerminalSale(quint16 terminal, quint16 saleId, quint32 blockCount, int buffer, QString& nameBuffer,
                           const TSaleSender& sender, const TStoreSwitches& switches);
    bool StoreSale(quint32 blockCount, int buffer, QString& nameBuffer, const TSaleSender& sender,
                   quint16& clerkId, const TStoreSwitches& switches = TStoreSwitches::Now());
    // Stores the complete sale held in the terminal's buffer; false when it is not stored.
    bool StoreBufferedSale(quint16 terminal, const TSaleSender& sender, const TStoreSwitches& switches);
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
    // When set, every block of a till is written (and a sale it completes or displaces
    // stored) on the till's own lane of the worker, which queues the replies in order; so
    // are the till's lost-sale clears. Unset, everything is handled at once in the caller's
    // thread.
    TSaleStoreWorker* Worker = nullptr;

    void RecoverLostSaleThen(const TSaleSender& sender, std::function<void(bool cleared)> done) override;

private:
    bool HandleBlockHere(const Process_Struct& message, const TSaleSender& sender, const TStoreSwitches& switches,
                         const THeldSale& held);
    bool RecoverLostSaleWith(const TSaleSender& sender, const TStoreSwitches& switches);
    // Cases b and g of WriteSaleToFile: a new sale over a complete one, stored first.
    bool ReplaceCompleteSale(const TBlockWrite& w, const TSaleSender& sender, const TStoreSwitches& switches,
                             const THeldSale& held);
    // Runs `job` on the worker after the terminal's earlier jobs there (main thread only).
    void RunOnWorker(quint16 terminal, std::function<void()> job);
    // Queues 'A' with the sale id and the buffer's entry total; false when it cannot be read.
    bool AcknowledgeSale(quint16 terminal, quint16 saleId, const TSaleSender& sender);
    // Database mode: a terminal of the terminal table that setup made in the database.
    bool TerminalIsSetUp(quint16 terminal);

    // One sale of a terminal stored at a time; other terminals' sales are stored beside it.
    // The main thread never waits for it while Worker is set: the store holding it waits on
    // the main thread (RunInMainThread), so each would wait for the other.
    std::mutex& TerminalLock(quint16 terminal);
    std::mutex terminalLocksMutex_;
    std::map<quint16, std::unique_ptr<std::mutex>> terminalLocks_;
    // Database mode: the sale each terminal's buffer holds complete and imported since its
    // last block was written (main thread). A new sale over it needs no store.
    std::map<quint16, quint16> imported_;
    std::map<quint16, QDeadlineTimer> setUpSeen_; // tills found in the database's till table
};

} // namespace bv
