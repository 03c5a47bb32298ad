#pragma once
// The data-access module's one interface object: the state its exports share between calls
// (the open cash count, the host's callbacks, the till-update handler) and the result of the
// last call (code and text, read with ResultID and ResultMessage). The exports forward to it
// one at a time under SarnveldGuard(), but for plain sales' submissions, which run side by
// side (TSubmissionGate); the result is each calling thread's own.

#include "core/data_access_abi.h"
#include "framework/module_interface.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <condition_variable>
#include <map>
#include <thread>
#include <memory>
#include <mutex>

namespace bv {

class TCashroom;
class TClerk;
class TTill;
class TLocation;
class TTillUpdateHandler;
class TTillReportThread;
struct TSaleToSubmit;

class TSarnveldInterface : public TBASEModuleInterface {
public:
    TSarnveldInterface();
    ~TSarnveldInterface() override;

    // ---- Frame
    // Makes AppMgr and connects "GLOBAL" (1002 "Already Initialized." when AppMgr exists,
    // 1001 "Initialization Failed." when that raises). Without a callback the database's
    // version is not checked. True when the start ran.
    bool Initialize(BvOutputProcedure callback);
    // Frees AppMgr; 1092 "Already Finalized." when there is none.
    void Finalize();
    void SetOutputProcedure(BvOutputProcedure procedure);
    void SetSaleOutputProcedure(BvSaleOutputProcedure procedure) { SaleOutputProcedure = procedure; }
    void SetReceiptDetailed(bool detailed) { ReceiptDetailed = detailed; }
    // 0 and 1 choose the first and second edition; any other value changes nothing.
    void SarnveldMode(int mode);
    // Lines for the host's activity log: its output procedure when set, else the log here.
    void Output(const QStringList& lines) const;

    // ---- Sale submission: 0 stored (now or by an earlier call of the same sale), 1 not.
    int SubmitSale(const TSaleToSubmit& sale, TagBandHistoryList* history);

    // ---- Cash counts
    void CashCountOpen(int till, double dropEnd, bool temporary);
    void CashCountAddMedia(int media, double quantity);
    void CashCountAddClerk(int clerk);
    int CashCountClose();

    // ---- Till information and tills on line
    void TillInformationSet(int till, const QString& text);
    int XMLTillOnline(const QString& xml);
    // A till's stock movement packet, kept once (1023: an empty packet).
    int MovementXMLAdd(const QString& packet);
    // The logical numbers of the tills on line at any workstation, comma-separated.
    QString GetTillsOnline();

    // ---- Queries, receipts and reports
    void CalculateEventTaxes(int eventNumber);
    bool IsClerkAVendor(int clerk);
    double CreditCardTypeLimit(const QString& description);
    // One catalogued column of one catalogued table (see README); anything else is refused.
    QString TableGetValue(const QString& table, const QString& field, const QString& condition);
    double CustomerEscrowBalanceByDate(double date, int customer);
    int ReportCustomerPayment(int customer, double from, double to);
    void ReportLocationGLCodeGenerate(const QString& text);
    void ReportEventLocationTillGenerate(const QString& filter);
    int PerformEODWastage(int a, int b, double date);
    // 1 when a receipt was queued for the printing till; 0 (nothing queued) otherwise.
    int RequestSaleReceipt2(int saleTill, int saleNumber, int printingTill, const QString& cardText);

    // ---- Till reports: the worker runs from LocalInit until the library is let go.
    void StartTillReports();
    void StopTillReports();
    // Queues one request; 0 as the host expects, also when it is refused (said in the log).
    int ConsolidatedTillReport(int clerk, double dateTime, int clerkNumber, int terminal, int kind);
    TTillReportThread& TillReports() { return *reports_; }

    // Says that the call is not handled (1098) and lets the host's log know.
    void NotHandled(const QString& what);

    TTillUpdateHandler& Handler() { return *handler_; }

    BvOutputProcedure OutputProcedure = nullptr;
    BvSaleOutputProcedure SaleOutputProcedure = nullptr; // kept; nothing calls it
    bool ReceiptDetailed = false;                        // kept; nothing reads it

private:
    // The count being built between CashCountOpen and CashCountClose, one per calling
    // thread: the counts of tills stored on different store threads never mix.
    struct TCashCountState {
        TCashCountState();
        ~TCashCountState();
        std::unique_ptr<TCashroom> Count;
        bool IsOpen = false;
        bool HasMedia = false;
        std::unique_ptr<TClerk> Clerk;
        std::unique_ptr<TTill> Till;
        std::unique_ptr<TLocation> Location;
        QDateTime DropEnd;
    };
    TCashCountState& CashCount();
    TClerk& ValidatedCurrentClerk(TCashCountState& c);

    std::mutex cashCountsMutex_;
    std::map<std::thread::id, std::unique_ptr<TCashCountState>> cashCounts_;

    std::unique_ptr<TTillUpdateHandler> handler_;
    std::unique_ptr<TTillReportThread> reports_;
    std::unique_ptr<QObject> hostContext_;

    bool RunIfBuilt(const QString& caller, const QString& procedure, const QVariantList& args);
};

// The module's interface object, made on first use.
TSarnveldInterface& Sarnveld();
// Held around every export but a plain sale's submission: those calls never overlap.
std::recursive_mutex& SarnveldGuard();

// Plain sales' submissions go in side by side (shared); every other call into the module
// waits until none is under way and keeps them out meanwhile (exclusive, taken before
// SarnveldGuard). A waiting exclusive call goes before submissions that come after it.
class TSubmissionGate {
public:
    void LockShared();
    void UnlockShared();
    // Re-entered on the same thread without waiting (an export inside an export).
    void Lock();
    bool TryLock();
    void Unlock();
    // Exclusive calls waiting (for tests).
    int Waiting();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int shared_ = 0;
    int writersWaiting_ = 0;
    bool exclusive_ = false;
    std::thread::id owner_;
    int depth_ = 0;
};
TSubmissionGate& SubmissionGate();

// A call that keeps submissions out: the gate exclusively, then SarnveldGuard().
class TExclusiveCall {
public:
    TExclusiveCall();
    ~TExclusiveCall();
    TExclusiveCall(const TExclusiveCall&) = delete;
    TExclusiveCall& operator=(const TExclusiveCall&) = delete;
};

// A sale with no card number to encipher: its submission may run beside other tills' ones,
// holding the shared rows it writes (tags, tag bands) for itself.
bool SubmitsBesideOthers(const TSaleToSubmit& sale, const TagBandHistoryList* history);

// Forgets the tills and locations sales met, so their places and options are read again.
void ForgetSalePlaces();

// The database procedures the module's calls run (captured sales, submitted sales); idempotent.
void RegisterDataAccessProcedures();

} // namespace bv
