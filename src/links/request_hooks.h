#pragma once
// Till requests served by the program's own windows on the main thread (the printer error
// window, the product notes exchange): the request services hand them to the registry's
// IWindowRequests (the forms' module provides it). A kind it does not take keeps the links'
// "No handler" line.

#include "links/link_services.h"

namespace bv {

class IWindowRequests {
public:
    virtual ~IWindowRequests() = default;
    // True when a window took the request.
    virtual bool Serve(const TTillRequest& request) = 0;
};

} // namespace bv
