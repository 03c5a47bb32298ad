#include "platform/log_sink.h"

#include <cstdio>
#include <mutex>

namespace bv {

namespace {
std::mutex g_sinkMutex;
LogSink g_sink;
} // namespace

void SetPlatformLogSink(LogSink sink)
{
    std::lock_guard lock(g_sinkMutex);
    g_sink = std::move(sink);
}

void PlatformLog(const QString& line)
{
    LogSink sink;
    {
        std::lock_guard lock(g_sinkMutex);
        sink = g_sink;
    }
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

} // namespace bv
