#pragma once
// Key sequences a till asks for ('F' 19854): the stored keys of the sequence sent as 'p' 'o'
// messages of at most 13 entries, built on a worker so that the queries never stall the links.

#include "core/till_map.h"
#include "requests/stock_requests.h"

#include <QByteArray>

namespace bv {

inline constexpr int kKeySequenceEntries = 13;

// Loads the sequence by its logical ID and sends its entries to the till of `route`; nothing
// when it does not exist or has nothing to send.
void SendKeySequence(int logicalID, const KDMStruct& route, IStockReplies& replies);

} // namespace bv
