// A stand-in for the maker's module libraries: the display library, the language
// libraries, a dialog module and a kitchen monitor in one. Copied into a test's program folder under the
// name the program looks for; environment variables say what it answers, and every call
// is appended to the file named by BV_FAKE_LOG.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#define BV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
void Record(const char* what)
{
    if (const char* path = std::getenv("BV_FAKE_LOG")) {
        if (FILE* f = std::fopen(path, "a")) {
            std::fprintf(f, "%s\n", what);
            std::fclose(f);
        }
    }
}
int EnvInt(const char* name, int def)
{
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : def;
}
} // namespace

BV_EXPORT int version()
{
    Record("version");
    return EnvInt("BV_FAKE_VERSION", 1000004);
}

BV_EXPORT void init()
{
    Record("init");
}

BV_EXPORT void finit()
{
    Record("finit");
}

BV_EXPORT unsigned char DialogUnloadReady()
{
    Record("DialogUnloadReady");
    return EnvInt("BV_FAKE_DIALOG_OPEN", 0) ? 0 : 1;
}

BV_EXPORT unsigned char DialogClose()
{
    Record("DialogClose");
    return 1;
}

BV_EXPORT const char* GetLanguageString(void*, const char* text, const char* language)
{
    thread_local std::string buffer;
    buffer = std::string("[") + language + "] " + text;
    return buffer.c_str();
}

BV_EXPORT const char* GetLanguageFirst()
{
    return "Deutsch";
}

BV_EXPORT const char* GetLanguageNext()
{
    static int calls = 0;
    return calls++ == 0 ? "Francais" : nullptr;
}

// Kitchen monitor: keeps the program's send callback and, like a library whose worker is
// still busy while it is unloaded, sends once more from its finalisation.
using SendCallback = int (*)(int till, const unsigned char* payload, unsigned short length, int count, int tag);
namespace {
SendCallback g_send = nullptr;
struct SendAtUnload {
    ~SendAtUnload()
    {
        if (!g_send)
            return;
        const unsigned char payload[] = {1, 2, 3};
        const int sent = g_send(EnvInt("BV_FAKE_SEND_TILL", 7), payload, sizeof payload, 0, 0);
        Record(sent ? "sent at unload" : "not sent at unload");
    }
} g_sendAtUnload;
} // namespace

BV_EXPORT int InitKM(SendCallback send, const char*, const char*, int)
{
    g_send = send;
    Record(send ? "InitKM callback" : "InitKM");
    return 10200;
}
