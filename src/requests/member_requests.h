#pragma once
// Members for the tills: the member list pages of file mode (type '1', `MemberList_Thread`)
// and the member look-ups, door requests and account postings (`Member2_Thread`) through the
// outside member node ('L') or the customer table. What a request needs from the main thread's
// tables is copied there; the thread builds and sends the replies through the send queue.

#include "core/record_layouts.h"
#include "core/till_map.h"
#include "downloads/people_downloads.h"
#include "downloads/record_helpers.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace bv {

struct TTillRequest;

// One member of the name index.
struct TSendMemberData {
    quint16 RecordID = 0;
    quint32 MemberID = 0;
    QByteArray Name; // as stored, at most 16 characters
};
using TMemberIndex = std::vector<TSendMemberData>;

// The index of the customers in `customers` with a member number and the loyalty flag, sorted
// by name (letters compared without case).
TMemberIndex BuildMemberIndex(const TCustomerSnapshot& customers);
// The index for this snapshot of the customer table: built once under a lock and shared; a new
// snapshot replaces it, and threads still walking the old one keep theirs until they end.
std::shared_ptr<const TMemberIndex> MemberIndexFor(const std::shared_ptr<const TCustomerSnapshot>& customers);

// The two 255-byte messages of a page for the request's mode, anchor and filter.
QList<QByteArray> MemberListPage(const TMemberIndex& index, quint8 mode, quint32 anchor, const QByteArray& filter);

// What a member-list request copies on the main thread.
struct TMemberListRequest {
    TillStruct Terminal{};
    quint8 Mode = 0;
    KDMStruct Route{};
    QByteArray Filter;
    quint32 Member = 0;
    AreaStruct Location{};
    PriceLevelList Levels{};
    TPortLimit Port;
    bool Database = false;
    CustomerStruct Single{}; // a single member's record (id 0 when unknown)
    std::shared_ptr<const TCustomerSnapshot> Customers;
};
// Main thread: the request of a type-'1' message (byte 2 mode, bytes 3-6 member, text from 7).
TMemberListRequest MemberListRequestOf(const QByteArray& message, quint16 till, const KDMStruct& route);
// Starts a `MemberList_Thread` for the request (a thread of its own that frees itself).
void StartMemberList(TMemberListRequest request);

// A member look-up, door request or account posting, as `Member2_Thread` gets it.
struct TMemberRequest {
    int Kind = 0;            // 0 and 1 look-ups, 2 door, 4 and 5 account postings
    quint32 Member = 0;
    KDMStruct Route{};
    char Block = ' ';        // '*': the ten numbers Member x 10 + 0 to + 9
    QByteArray Code;         // operation 16: the tag code
    qint32 PostAmount = 0;   // hundredths
    int Source = 0;
    int Operation = 0;
    qint32 Clerk = 0;        // the clerk of a redemption sale (logical id)
    quint32 TopUp = 0;       // operation 19792: the amount, whole units
    // Copied on the main thread.
    TillStruct Terminal{};
    AreaStruct Location{};
    PriceLevelList Levels{};
    TPortLimit Port;
    bool Database = false;
    quint16 Ratio = 0;                        // the settings record's redemption ratio
    std::vector<MemberRangeStruct> Ranges;    // member ranges holding the number, in table order
    std::vector<CustomerStruct> Customers;    // file mode: the records of the numbers asked for
};
// Main thread: the request of a till handler's member request, with the tables' copies.
TMemberRequest MemberRequestOf(const TTillRequest& request);

// The replies of one member request, in the order they go to the till.
struct TMemberReplies {
    QList<QByteArray> Messages; // each with its priority in Priorities
    QList<int> Priorities;
    QStringList Log;
    int NewRatio = -1;          // the node's ratio to store in the settings record, -1 none
    QString TicketText;         // a ticket line (text kind 1, at least 32 characters)
    bool NodeFailed = false;
    int KeySequence = 0;        // database mode: sent after a single member, 0 none
    qsizetype KeySequenceAt = 0; // ... before Messages[KeySequenceAt] (or after the last)
};
// The thread's work without the sending: node step, then the customer table (file mode).
TMemberReplies RunMemberRequest(const TMemberRequest& request, int nodeTimeoutMs = 60000);
// Starts a `Member2_Thread` for the request: it sends the replies, logs, and hands a new ratio to
// the main thread, which writes the settings record itself.
void StartMemberRequest(TMemberRequest request);
// Waits until no member thread runs, at most `ms`; true when none is left.
bool WaitForMemberRequests(int ms);

} // namespace bv
