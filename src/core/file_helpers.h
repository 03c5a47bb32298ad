#pragma once
// Data files of the program folder opened as plain file handles, as the fixed-record
// files and journals are read and written. Share modes are advisory locks, so a
// second opener that asks for exclusive use fails while another program holds the file.

#include <QString>
#include <cstddef>

namespace bv {

enum class ShareMode {
    DenyNone,      // no lock
    DenyWrite,     // shared lock: other readers may open, an exclusive opener fails
    DenyReadWrite, // exclusive lock: any other locking opener fails
};

// Opens program folder + `name` with POSIX `openFlags` (O_RDWR, O_CREAT, O_APPEND, ...)
// and takes the lock of `share` without waiting. -1 on failure with errno set
// (ENOENT = 2 for a missing file, EWOULDBLOCK when another holds the lock).
int OpenDataFile(const QString& name, int openFlags, ShareMode share = ShareMode::DenyNone, int permission = 0600);
// The same for a full path.
int OpenFile(const QString& path, int openFlags, ShareMode share = ShareMode::DenyNone, int permission = 0600);
// Closes the handle (lock released) and sets it to -1; nothing for -1.
void CloseFile(int& handle);

// True when all `n` bytes came; on a short read closes the file, sets -1, false.
bool ReadExact(int& handle, void* buffer, std::size_t n);
// One write of `n` bytes; a short write closes the file, sets -1, false. n = 0 succeeds.
bool WriteExact(int& handle, const void* bytes, std::size_t n);

bool RemoveFile(const QString& path);
bool RemoveDataFile(const QString& name);
bool RenameDataFile(const QString& oldName, const QString& newName);
bool DataFileExists(const QString& name);

// Keeps a copy of a damaged file beside it before it is rewritten: "<path>.damaged", or
// "<path>.damaged-2" and on when that is taken. The copy's path, empty when none was made.
QString KeepDamagedCopy(const QString& path);

// Copies a whole open file from offset 0 into another in 10000-byte blocks until a
// read gives nothing. False when a handle is -1 or a write fails.
bool CopyOpenFile(int from, int to);

} // namespace bv
