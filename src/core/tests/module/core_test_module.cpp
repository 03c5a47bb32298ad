// A module library for the core's tests. Copied into a program folder under the names
// the program binds ("Sarnveld.so", "Tovalex.so", ...); it records each call, with the
// file name it was loaded as, in the file named by BV_MODULE_LOG.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <stdexcept>
#include <string>

namespace {
std::string SelfName()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&SelfName), &info) && info.dli_fname) {
        const char* slash = std::strrchr(info.dli_fname, '/');
        return slash ? slash + 1 : info.dli_fname;
    }
    return "?";
}

void Record(const std::string& event)
{
    const char* path = std::getenv("BV_MODULE_LOG");
    if (!path)
        return;
    if (FILE* f = std::fopen(path, "a")) {
        const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
        std::fprintf(f, "%s %s %lld\n", SelfName().c_str(), event.c_str(), ms);
        std::fclose(f);
    }
}

// Not std::to_string: its digit table is a unique symbol, which would pin the first copy loaded.
std::string Num(long long v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld", v);
    return text;
}

int EnvInt(const char* name, int def)
{
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : def;
}

struct UnloadRecorder {
    ~UnloadRecorder() { Record("unload"); }
} g_recorder;
} // namespace

#define BV_EXPORT extern "C" __attribute__((visibility("default")))

// Data-access module.
BV_EXPORT int LocalInit(void* callback)
{
    Record(callback ? "LocalInit callback" : "LocalInit");
    return 0;
}
BV_EXPORT void PerformBeforeDLLDestroy()
{
    Record("PerformBeforeDLLDestroy");
}
BV_EXPORT void SetTillUpdate2(int till, int kind, const char* text, int priority)
{
    Record("SetTillUpdate2 " + Num(till) + " " + Num(kind) + " [" + text + "] " +
           Num(priority));
}
BV_EXPORT void TillInformationSet(int till, const char* text)
{
    Record("TillInformationSet " + Num(till) + " [" + text + "]");
}
BV_EXPORT void UpdateClose2(int id, int outcome)
{
    if (outcome < 0)
        throw std::runtime_error("refused");
    Record("UpdateClose2 " + Num(id) + " " + Num(outcome));
}
BV_EXPORT void SetUpdateInformation(int value)
{
    Record("SetUpdateInformation " + Num(value));
}
BV_EXPORT int XMLTillOnline(const char* xml)
{
    Record(std::string("XMLTillOnline ") + xml);
    return 7;
}

// Display library.
BV_EXPORT int version()
{
    return EnvInt("BV_MODULE_VERSION", 1000004);
}
BV_EXPORT void init()
{
    Record("init");
}
BV_EXPORT void finit()
{
    Record("finit");
}
BV_EXPORT bool display(unsigned short device, unsigned short length, const void*)
{
    Record("display " + Num(device) + " " + Num(length));
    return true;
}

// Kitchen monitor and banquet libraries.
using SendCallback = int (*)(int, const unsigned char*, unsigned short, int, int);
BV_EXPORT int InitKM(SendCallback, const char* version, const char* language, int byte)
{
    Record(std::string("InitKM ") + version + " " + language + " " + Num(byte));
    return EnvInt("BV_KM_RESULT", 10200);
}
// A sale block: the terminal, the body's sale id, block number and entry count, then the
// capacity and the flags as handed.
BV_EXPORT void KMSendSale(int terminal, const unsigned char* body, int capacity, bool last, unsigned char a, bool b,
                          unsigned char c, unsigned char d, unsigned short value)
{
    unsigned short sale = 0;
    std::memcpy(&sale, body, 2);
    Record("KMSendSale " + Num(terminal) + " sale " + Num(sale) + " block " + Num(body[4]) + " entries " +
           Num(body[2] & 0x1F) + " capacity " + Num(capacity) + " " + Num(last) + Num(a) + Num(b) + Num(c) + Num(d) +
           " table " + Num(value));
}
using PrintCallback = int (*)(int, const char*);
BV_EXPORT void InitKMPrintFunc(PrintCallback callback)
{
    Record(callback ? "InitKMPrintFunc callback" : "InitKMPrintFunc");
}
BV_EXPORT void InitBanquet(SendCallback, int value, const char* version)
{
    Record("InitBanquet " + Num(value) + " " + version);
}
BV_EXPORT void BanquetTillNotify(int terminal, bool online)
{
    Record("BanquetTillNotify " + Num(terminal) + " " + Num(online));
}
