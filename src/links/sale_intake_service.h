#pragma once
// What the dispatcher asks of sale intake. Sale intake registers one implementation at
// start-up; until it does, a sale block is logged as not handled and never acknowledged.

#include "core/till_map.h"
#include "links/process_struct.h"

#include <QString>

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
};

} // namespace bv
