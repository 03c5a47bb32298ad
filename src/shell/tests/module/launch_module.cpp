// A dialog module that offers only some of the launcher's entries: built once per set
// (BV_ONLY_CLERK, BV_ONLY_HANDLE, BV_ALL). Every call is appended to BV_FAKE_LOG.

#include <cstdio>
#include <cstdlib>
#include <cstdarg>

#define BV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Record(const char* format, ...)
{
    const char* path = std::getenv("BV_FAKE_LOG");
    FILE* f = path ? std::fopen(path, "a") : nullptr;
    if (!f)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(f, format, args);
    va_end(args);
    std::fputc('\n', f);
    std::fclose(f);
}
} // namespace

#if defined(BV_ALL)
BV_EXPORT void DialogInvokeHandleClerkModeDate(void*, int clerk, int mode, unsigned, unsigned)
{
    Record("ClerkModeDate %d %d", clerk, mode);
}
BV_EXPORT void InitializeSuiteRestoreFunction2(int (*)(int, int, int, int))
{
    Record("InitializeSuiteRestoreFunction2");
}
#endif

#if defined(BV_ALL) || defined(BV_ONLY_CLERK)
BV_EXPORT void DialogInvokeHandleClerk(void*, int clerk)
{
    Record("Clerk %d", clerk);
}
#endif

#if defined(BV_ALL) || defined(BV_ONLY_HANDLE)
BV_EXPORT void DialogInvokeHandle(void*)
{
    Record("Handle");
}
#endif
