#pragma once
// What the dispatcher asks of sale intake. Sale intake registers one implementation at
// start-up; until it does, a sale block is logged as not handled and never acknowledged.

#include "core/till_map.h"
#include "links/process_struct.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

namespace bv {

// The sender of a sale message as the dispatcher found it.
struct TSaleSender {
    quint16 TerminalID = 0; // the till the connection carries
    QString TerminalName;   // empty when the terminal table does not hold it
    quint16 LocationID = 0;
    QString LocationName;
    KDMStruct Route{};      // the reply route for the send queue
};

class ISaleIntake {
public:
    virtual ~ISaleIntake() = default;
    // 'S': holds the block in the till's sales buffer and only then queues its
    // acknowledgement ('Q', or 'A' with the sale id and entry total on the last block).
    // False when the block was refused (nothing acknowledged; the till resends).
    virtual bool HandleSaleBlock(const Process_Struct& message, const TSaleSender& sender) = 0;
    // 'h' with body byte 0 == 0: stores a complete sale still in the till's buffer.
    // True when the buffer is clear.
    virtual bool RecoverLostSale(const TSaleSender& sender) = 0;
    // The same, the outcome handed to `done` in the main thread once known: intake may store
    // the sale on a thread of its own. Unless overridden, at once.
    virtual void RecoverLostSaleThen(const TSaleSender& sender, std::function<void(bool cleared)> done)
    {
        done(RecoverLostSale(sender));
    }

    // Services of sale intake the till handlers call. Until intake overrides one, the call
    // is logged unhandled and answers "not done".
    // The priority message a site attaches to a function code (a printout, a page, a program).
    virtual void RoutePriorityMessage(quint16 code, quint16 till, quint16 locationID, const QByteArray& text);
    // A 20-byte record of the day's clock file; false when not written.
    virtual bool AppendClockRecord(quint8 kind, const QDateTime& when, quint16 clerk);
    // 0 clocked in, 1 already clocked in, 2 clerk not valid (and any failure); -1 not handled.
    virtual int InsertClerkClockData(quint8 kind, qint32 jobCode, const QDateTime& when, quint16 clerk,
                                     quint16 locationID, qint32 till);
    // Adds `amount` to a member's balance; false when not done.
    virtual bool AddToMemberBalance(qint32 member, double amount);
};

} // namespace bv
