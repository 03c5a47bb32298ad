// A module library for the loader's tests: exports by plain name, records unloading.

#include <cstdio>
#include <cstdlib>

extern "C" {

__attribute__((visibility("default"))) int BvTestAdd(int a, int b)
{
    return a + b;
}

} // extern "C"

namespace {
// Appends this module's name to the file named by BV_UNLOAD_LOG when the library goes.
struct UnloadRecorder {
    ~UnloadRecorder()
    {
        if (const char* path = std::getenv("BV_UNLOAD_LOG")) {
            if (FILE* f = std::fopen(path, "a")) {
                std::fputs(BV_MODULE_NAME "\n", f);
                std::fclose(f);
            }
        }
    }
} g_recorder;
} // namespace
