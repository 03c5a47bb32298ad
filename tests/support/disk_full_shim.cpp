// A full disk for the real program, loaded with LD_PRELOAD: while the file named by
// BV_DISK_FULL_FLAG exists, a write to a regular file under BV_DISK_FULL_FOLDER puts half
// its bytes down and reports that short count, and the next one fails with ENOSPC, as a
// file system that has run out of space does.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool DiskFull(int fd)
{
    const char* flag = std::getenv("BV_DISK_FULL_FLAG");
    const char* folder = std::getenv("BV_DISK_FULL_FOLDER");
    struct stat st {};
    if (!flag || !folder || ::stat(flag, &st) != 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
    return n > 0 && std::strncmp(path, folder, std::strlen(folder)) == 0;
}

template <typename Fn>
Fn Next(const char* name)
{
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

ssize_t write(int fd, const void* bytes, size_t n)
{
    static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
    if (n == 0 || !DiskFull(fd))
        return real(fd, bytes, n);
    const size_t room = n / 2;
    if (room == 0) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, bytes, room);
}

ssize_t pwrite64(int fd, const void* bytes, size_t n, off64_t offset)
{
    static const auto real = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    if (n == 0 || !DiskFull(fd))
        return real(fd, bytes, n, offset);
    errno = ENOSPC;
    return -1;
}

ssize_t pwrite(int fd, const void* bytes, size_t n, off_t offset)
{
    return pwrite64(fd, bytes, n, offset);
}

} // extern "C"
