#include "links/request_hooks.h"

#include <map>
#include <mutex>

namespace bv {

namespace {

std::mutex g_mutex;

std::map<int, TTillRequestHook>& Hooks()
{
    static std::map<int, TTillRequestHook> hooks;
    return hooks;
}

} // namespace

void SetTillRequestHook(TTillRequest::Kind kind, TTillRequestHook hook)
{
    std::lock_guard lock(g_mutex);
    if (hook)
        Hooks()[int(kind)] = std::move(hook);
    else
        Hooks().erase(int(kind));
}

bool RunTillRequestHook(const TTillRequest& request)
{
    TTillRequestHook hook;
    {
        std::lock_guard lock(g_mutex);
        const auto it = Hooks().find(int(request.What));
        if (it == Hooks().end())
            return false;
        hook = it->second;
    }
    hook(request);
    return true;
}

} // namespace bv
