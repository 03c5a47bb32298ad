#pragma once
// Where the platform layer reports what it cannot throw. The core's activity log
// installs itself here at start-up; until then lines go to standard error.

#include <QString>
#include <functional>

namespace bv {

using LogSink = std::function<void(const QString& line)>;

void SetPlatformLogSink(LogSink sink);
void PlatformLog(const QString& line);

} // namespace bv
