// A slow disk for the real program, loaded with LD_PRELOAD: while the file named by
// BV_SLOW_SYNC_FLAG exists, every fdatasync waits BV_SLOW_SYNC_MS (20 unless set) first, so
// a flush is under way most of the time and stores that come meanwhile share the next one.

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/stat.h>
#include <thread>

extern "C" int fdatasync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
    const char* flag = std::getenv("BV_SLOW_SYNC_FLAG");
    struct stat st {};
    if (flag && ::stat(flag, &st) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(std::getenv("BV_SLOW_SYNC_MS") ?: "20")));
    return real(fd);
}
