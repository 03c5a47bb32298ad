#pragma once
// Till requests served by the program's own windows on the main thread (the printer error
// window, the product notes exchange): the request services hand them over here. A kind
// without a hook keeps the links' "No handler" line.

#include "links/link_services.h"

#include <functional>

namespace bv {

using TTillRequestHook = std::function<void(const TTillRequest& request)>;

// Set once by the program at start (empty: withdrawn).
void SetTillRequestHook(TTillRequest::Kind kind, TTillRequestHook hook);
// True when a hook took the request.
bool RunTillRequestHook(const TTillRequest& request);

} // namespace bv
