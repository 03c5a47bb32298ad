// A stored-value library for tests, loaded by the program as stiapi32.so. Answers from
// "stiapi32.script": "<result> <balance> <delay ms> [throw]"; calls recorded in
// "stiapi32.calls", with "OVERLAP" when two calls were inside the library at once.

#include "script_file.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>

namespace {

std::atomic<int> inside{0};

struct Answer {
    int32_t Result = 0;
    int32_t Balance = 0;
    int DelayMs = 0;
    bool Throw = false;
};

Answer Take(const std::string& call)
{
    if (inside.fetch_add(1) > 0)
        bvdouble::Record("stiapi32.calls", "OVERLAP");
    bvdouble::Record("stiapi32.calls", call);
    Answer a;
    std::istringstream in(bvdouble::NextAnswer("stiapi32.script"));
    std::string word;
    in >> a.Result >> a.Balance >> a.DelayMs >> word;
    a.Throw = word == "throw";
    std::this_thread::sleep_for(std::chrono::milliseconds(a.DelayMs));
    inside.fetch_sub(1);
    if (a.Throw)
        throw std::runtime_error("stored-value host lost");
    return a;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t _STI_GetBalance(char* account, int32_t* balance, uint16_t location)
{
    const Answer a = Take("GetBalance " + std::string(account) + " " + std::to_string(location));
    if (a.Result == 0)
        *balance = a.Balance;
    return a.Result;
}

__attribute__((visibility("default"))) int32_t _STI_DebitAccount(char* account, int32_t amount, int32_t zero,
                                                                  uint16_t location, int32_t* result)
{
    const Answer a = Take("Debit " + std::string(account) + " " + std::to_string(amount) + " " + std::to_string(zero) +
                          " " + std::to_string(location));
    *result = a.Result;
    return a.Result;
}

__attribute__((visibility("default"))) int32_t _STI_CreditAccount(char* account, int32_t amount, int32_t zero,
                                                                   uint16_t location)
{
    return Take("Credit " + std::string(account) + " " + std::to_string(amount) + " " + std::to_string(zero) + " " +
                std::to_string(location))
        .Result;
}
}
