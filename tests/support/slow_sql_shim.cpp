// A slow database for the real program, loaded with LD_PRELOAD: while the file named by
// BV_SLOW_SQL_FLAG exists, every SQLite statement step waits BV_SLOW_SQL_MS first, as a
// busy database server answers.

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/stat.h>
#include <thread>

struct sqlite3_stmt;

extern "C" int sqlite3_step(sqlite3_stmt* statement)
{
    static const auto real = reinterpret_cast<int (*)(sqlite3_stmt*)>(::dlsym(RTLD_NEXT, "sqlite3_step"));
    const char* flag = std::getenv("BV_SLOW_SQL_FLAG");
    struct stat st {};
    if (flag && ::stat(flag, &st) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(std::getenv("BV_SLOW_SQL_MS") ?: "50")));
    return real(statement);
}
