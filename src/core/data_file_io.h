#pragma once
// Low-level opens of the fixed-record data files, with the share modes other openers
// must respect (advisory locks standing in for deny-read/deny-write opens).

#include <QString>

namespace bv {

enum class ShareMode {
    DenyNone,
    DenyWrite,     // others may read
    DenyReadWrite, // exclusive
};

// Opens `path` with the POSIX `flags` (O_RDWR, O_CREAT, ...) and takes the lock of
// `share`. Returns the handle, or -1 with errno set (EWOULDBLOCK when another opener
// holds the file).
int OpenSharedFile(const QString& path, int flags, ShareMode share, int permission = 0644);

// Reads exactly `n` bytes at the current position; false on a short read.
bool ReadExactly(int handle, void* buffer, qint64 n);
// Writes exactly `n` bytes at `offset`; false on a short write.
bool WriteAt(int handle, qint64 offset, const void* bytes, qint64 n);
// Closes and sets the handle to -1; nothing when it is already -1.
void CloseHandle(int& handle);

} // namespace bv
