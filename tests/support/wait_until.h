#pragma once
// Waiting on a condition while the event loop runs: the one wait of the tests and tools.

#include <chrono>
#include <functional>

namespace bv::test {

// Runs the event loop until `done` is true or the time is up; returns `done()`.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace bv::test
