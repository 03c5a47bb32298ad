#pragma once
// The event-day order requests: one thread per request opens, recreates or prints a suite
// customer's order, shown at the tills as an open table of the logical till 2. The thread
// works on copies and its own connection; replies go onto the links' send queue, log lines
// are written when it ends. Database mode only: in file mode a request ends at once.

#include "core/till_map.h"
#include "requests/table_rows.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <mutex>
#include <optional>

namespace bv {

class TSuiteOrderDynamic;
class TLocation;
class TCustomer;
class TSuite;
class TEvent;
class TClerk;
class QSuiteOrderSummaryTransaction;
class QmgrSuiteOrderSummaryTransaction;
class QSuiteOrderItem;
class QmgrSuiteOrderItem;

enum TEDORequestMode {
    edoCustomerOrder = 0,
    edoTableSync = 1,
    edoCustomerSummary = 3,
    edoOrderSummaryList = 4,
    edoSuitesWithoutOrder = 5,
    edoRestoreOrders = 6,
};

// What a starter hands the thread (copied).
struct TEDORequest {
    int RequestMode = 0;
    int SuiteID = 0;
    KDMStruct TillKDM{}; // till number 0: nobody to answer
    int CustomerID = 0;
    int LocationID = 0;
    int ClerkID = 0;
    QDateTime RequestTime;
    QByteArray TableRecord;          // 279 bytes or empty (then only the logical till 2)
    int TableItemCount = 0;
    std::optional<QByteArray> AckRecord; // 500 bytes
    std::optional<QString> OrderIDText;  // one order id a line
    QString RequestText;
    quint8 StoreFlag = 0;
    bool ModuleRequest = false;
};

// An order's till table being built: the row and its items, in order.
struct TOrderTable {
    TStoreTable Table;
    TStoreItems Items;
    void Add(int plu, int quantity, int price);
};

class TEDOADOThread {
public:
    explicit TEDOADOThread(const TEDORequest& request);
    ~TEDOADOThread();
    // Runs the request on the calling thread.
    void Execute();

    // The request fields.
    int SuiteID = 0, CustomerID = 0, LocationID = 0, ClerkID = 0;
    QDateTime RequestTime;
    KDMStruct TillKDM{};
    QString LogText, TillMessage, RequestText, ReceiptText;
    std::array<quint8, 500> ReplyBuffer{};
    int ReplyCount = 0;
    int TableItemCount = 0;
    int RequestMode = 0;
    bool HasAck = false;
    std::unique_ptr<QStringList> OrderIDList;
    QByteArray AckRecord, TableRecord;
    std::unique_ptr<TOrderTable> TillTable;
    int KeypadTillID = 0;
    quint8 StoreFlag = 0;
    QStringList LogLines;
    bool ModuleRequest = false;
    // Mode 1: whether the table changed the order's items or payments, the tag of new tag
    // payments, the taxes of the order in cents (per tax number and in total).
    bool ItemsChanged = false, PaymentsChanged = false;
    int TagLogicalID = 0;
    std::array<int, 4> ExclusiveTax{}, InclusiveTax{};
    int ExclusiveTaxTotal = 0, InclusiveTaxTotal = 0;
    // Mode 1: 0 a stored table, 1 a full packet of a settled tab, 2 its last packet.
    quint8 PacketMode() const { return quint8(TableRecord[7]); }

    // Replies (0.12/12.271): nothing is sent for till number 0.
    void SendTillMessage();
    void SendPreAuthFailureNotice();
    bool SendToRequestingTill(int type, int count, int tag, quint16 till, const QByteArray& payload, const KDMStruct& route,
                              int priority);
    void SendOrderNotice(TSuiteOrderDynamic& order);
    void SendReceiptText();
    void PrintSuiteText(int till, const QString& text);
    void WriteLogLines();
    // The text ends the request: sent, nothing more.
    struct TEndRequest {};
    [[noreturn]] void EndWith(const QString& text);

    // Order work.
    void StartNewOrder(TSuiteOrderDynamic& order, TLocation& location, TEvent& event, TCustomer& customer, TSuite& suite,
                       TClerk& clerk);
    void CreateEventDayOrder(TSuiteOrderDynamic& order, TLocation& location);
    void BuildOrderTable(TOrderTable& table, TSuiteOrderDynamic& order, TLocation& location);

    // Card requests made so far by this process (advanced by each pre-authorisation).
    static quint16 NextCardRequestCounter();

private:
    friend class TTableSync;
    void CustomerOrder();
    void RestoreOrders(TLocation& location);
    void CustomerSummary();
    void OrderSummaryList();
    void SuitesWithoutOrder();
    void TableSync();
    void PrintCustomerSummary(TSuiteOrderDynamic& order, int width, int copies, int till, bool& hadLines);
    int Copies(int organizationID, const QString& what);
    void PreAuthorise(TSuiteOrderDynamic& order, int payment, double amount, double totalTax, double& authorised);
    void AddStockLines(TOrderTable& table, TSuiteOrderDynamic& order, int orderType, bool closed);
    int MediaKey(int mediaLogicalID);
};

// A text block: a header (plu, 65524, 16) and two items carrying 8 characters each.
void AddTextBlock(TOrderTable& table, int plu, const QByteArray& text);
// The 32-bit total of a table's items and the order value (tips left out), in cents.
qint32 CalculateTableTotal(const TStoreItems& items, qint32* orderValue = nullptr);
// Drops a new payment item that cancels an earlier one (non-card media), or one of price 0.
bool RemoveCancellingPayment(TStoreItems& items, const TBVTableItem& item, bool cardMedia);
// The pieces of a suite print queued as update rows: 1022 characters, never ending inside a
// backslash escape.
QStringList CutSuitePrint(const QString& text);
// A card request record's little-endian 16- and 32-bit fields.
void PutRequestWord(QByteArray& record, int at, int value);
void PutRequestLong(QByteArray& record, int at, qint32 value);
// The letters and digits of a reply's text field.
QString AlphanumericText(const QByteArray& bytes);
// A card number as it may be stored, printed or shown: the first six and last four digits.
QString MaskCardText(const QString& number);
// A card number as a till or the order gave it matches a payment's number in clear, or the
// masked form of it; an empty number matches nothing.
bool TableCardNumberMatches(const QString& clear, const QString& number);
// Whole currency units: `RoundDecimal` with no places.
double RoundWhole(double amount);

// Keypad look-ups (bound values throughout).
int MediaForKeypadKey(int till, int key);
int KeypadKeyForMedia(int till, int media);
int FindSuiteKeypadTill();
// The order's till table of `logicalTill`: its timeout and last till; false when none.
bool FindOrderTable(const TSuiteOrderDynamic& order, int logicalTill, QDateTime& timeout, int& lastTill);

// The first payment not removed, of a card media, whose number (deciphered, trimmed) is `number`.
QSuiteOrderSummaryTransaction* FindCardTransaction(QmgrSuiteOrderSummaryTransaction& payments, const QString& number);
// The tip lines (stock PLU = the settings' TipPLU) folded into the first, which is returned
// (null when none): later ones add their value to its unit price and are removed.
QSuiteOrderItem* FindTipLine(QmgrSuiteOrderItem& lines);

// A venue object loaded by its logical ID; false when there is none.
template <class T>
bool LoadByLogicalID(T& object, int logicalID)
{
    object.LogicalID = logicalID;
    object.LoadByKey = true;
    object.Load();
    return object.DB()->IsLoaded();
}
// The organisation of the location's department, 0 when none.
int LocationOrganization(const TLocation& location);
// An organisation's option as stored, empty when it has none.
QString OrganizationOptionText(int organizationID, int option);
// Held while receipts and summaries are printed, so that the prints of two requests do not
// interleave.
std::mutex& EDOPrintLock();
// The pending till updates are taken up by the main thread; the request does not wait.
void AskForPendingTillUpdates();

// A text for the requesting till: to a till of type 12 as 'D' messages of 250 characters at
// most (stops at the first that is not queued), to any other as a printer line.
void SendTextToRequester(TEDOADOThread& thread, quint16 till, int terminalType, const KDMStruct& route, const QString& text);

// Starts a request on a thread of its own that frees itself.
void StartEDORequest(const TEDORequest& request);
// Runs a request on a thread of its own and returns when it has ended; on the main thread
// the event loop keeps running meanwhile.
void RunEDORequestAndWait(const TEDORequest& request);
// Waits (up to `ms`) for the running requests; false when some still run.
bool WaitForEDORequests(int ms);
// The requests of the module callbacks: restore a list of orders / open a customer's order.
int SuiteRestoreRequest(const QString& orderIDs);
int SuiteCustomerOrderRequest(int suite, int customer, int location, int clerk);

} // namespace bv
