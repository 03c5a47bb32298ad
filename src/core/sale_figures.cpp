#include "core/sale_figures.h"

#include <mutex>

namespace bv {

namespace {
std::mutex g_lock;
std::function<TSaleFigures()> g_source;
} // namespace

void SetSaleFiguresSource(std::function<TSaleFigures()> source)
{
    std::lock_guard guard(g_lock);
    g_source = std::move(source);
}

bool CurrentSaleFigures(TSaleFigures& figures)
{
    std::lock_guard guard(g_lock);
    if (!g_source)
        return false;
    figures = g_source();
    return true;
}

} // namespace bv
