// Stands in for the card-verification library: each call takes the next outcome of the script
// in BV_KERROWIN_SCRIPT ("approve,decline,late,never,garbled,emptyauth,otherthread"; approve
// when the script has run out) and records what it was given in BV_KERROWIN_LOG. A "late"
// answer is given during the next call, through the callback of the check it belonged to.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using Callback = bool (*)(bool approved, const char* message, const char* expiry, const char* authorisation);

int g_call = 0;
Callback g_late = nullptr;
char g_garbled[300];

std::string g_script;

std::string NextOutcome()
{
    const char* script = std::getenv("BV_KERROWIN_SCRIPT");
    std::string s = script ? script : "";
    // A new script starts from its first outcome.
    if (s != g_script) {
        g_script = s;
        g_call = 0;
    }
    int index = 0;
    std::size_t start = 0;
    while (index < g_call) {
        const std::size_t comma = s.find(',', start);
        if (comma == std::string::npos)
            return "approve";
        start = comma + 1;
        ++index;
    }
    ++g_call;
    const std::size_t end = s.find(',', start);
    const std::string outcome = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return outcome.empty() ? "approve" : outcome;
}

void Record(const char* entry, unsigned code, unsigned terminal, const char* card, const char* expiry, int amount)
{
    if (const char* log = std::getenv("BV_KERROWIN_LOG")) {
        if (FILE* f = std::fopen(log, "a")) {
            std::fprintf(f, "%s %u %u %s %s %d\n", entry, code, terminal, card, expiry, amount);
            std::fclose(f);
        }
    }
}

int Answer(Callback callback, const char* card)
{
    const char* script = std::getenv("BV_KERROWIN_SCRIPT");
    if (g_late && g_script == (script ? script : "")) {
        Callback late = g_late;
        g_late = nullptr;
        late(true, "APPROVED LATE", "1299", "LATEAUTH");
    }
    g_late = nullptr;
    const std::string outcome = NextOutcome();
    if (outcome == "approve") {
        callback(true, "APPROVED", "1228", "AUTH123");
    } else if (outcome == "decline") {
        std::string message = std::string("DECLINED CARD ") + card + " EXP 1228";
        callback(false, message.c_str(), "", "");
    } else if (outcome == "late") {
        g_late = callback;
    } else if (outcome == "garbled") {
        std::memset(g_garbled, 'x', sizeof g_garbled);
        callback(true, g_garbled, "1228", "AUTH123");
    } else if (outcome == "emptyauth") {
        callback(true, "APPROVED", "1228", "");
    } else if (outcome == "otherthread") {
        std::thread t([callback] { callback(true, "APPROVED", "1228", "AUTH123"); });
        t.join();
    }
    // "never": no answer at all.
    return 0;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int CCVerify4(unsigned short code, unsigned terminal, unsigned sale,
                                                              const char* option118, const char* creditFile, const char* creditBatch,
                                                              const char* kind, unsigned clerk, int amount1, int amount2, int amount3,
                                                              const char* cardNumber, const char* cardExpiry, Callback callback,
                                                              int zero, int flag)
{
    (void)sale, (void)option118, (void)creditFile, (void)creditBatch, (void)kind, (void)clerk, (void)amount2, (void)amount3, (void)zero,
        (void)flag;
    Record("CCVerify4", code, terminal, cardNumber, cardExpiry, amount1);
    return Answer(callback, cardNumber);
}

extern "C" __attribute__((visibility("default"))) int CCTipVerify2(unsigned short code, unsigned terminal, unsigned sale,
                                                                 const char* option118, const char* creditFile,
                                                                 const char* creditBatch, const char* kind, unsigned referenceNumber,
                                                                 unsigned clerk, int zero, int amount1, int amount2, int amount3,
                                                                 const char* cardNumber, const char* cardExpiry, const char* reference,
                                                                 Callback callback, int zero2)
{
    (void)sale, (void)option118, (void)creditFile, (void)creditBatch, (void)kind, (void)referenceNumber, (void)clerk, (void)zero,
        (void)amount2, (void)amount3, (void)reference, (void)zero2;
    Record("CCTipVerify2", code, terminal, cardNumber, cardExpiry, amount1);
    return Answer(callback, cardNumber);
}
