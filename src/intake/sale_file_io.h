#pragma once
// Every write and flush of sale intake's files (sales buffers, their copies, day sale
// files, store marks) goes through here, so a test can make a write fail as a full disk
// or a failing device would, and can report a chosen free space, on the real files.

#include <QString>
#include <cstddef>
#include <functional>

namespace bv {

// One write of `n` bytes at the handle's position. A short write closes the handle,
// sets it to -1 and returns false (as WriteExact). n = 0 succeeds.
bool SaleWrite(int& handle, const void* bytes, std::size_t n);
// The same at `offset` (the handle's position is moved there first).
bool SaleWriteAt(int& handle, qint64 offset, const void* bytes, std::size_t n);
// The same at `offset` (pwrite: the handle's position stays), leaving the handle open
// whatever happens: its opener closes it.
bool SaleWriteKept(int handle, qint64 offset, const void* bytes, std::size_t n);
// Flushes the file's data to stable storage (fdatasync). False on failure.
bool SaleSync(int handle);
// Flushes the program folder's entries, so a file just created survives a power cut.
bool SaleSyncFolder();
// Bytes free for the program on the file system of `folder`; -1 when it cannot be asked.
qint64 SaleFreeBytes(const QString& folder);

// Test faults. A fault sees the file's path and the length of a write about to be
// made; returning true makes the write fail with ENOSPC after `allowed` bytes went to
// the file (0 for a refused write). Unset (the default) means no fault.
using SaleWriteFault = std::function<bool(const QString& path, std::size_t n, std::size_t& allowed)>;
void SetSaleWriteFault(SaleWriteFault fault);
// A flush fault: true makes the flush of the file at `path` fail (EIO). Unset: none.
void SetSaleSyncFault(std::function<bool(const QString& path)> fault);
// A free-space answer instead of the file system's; unset for the real one.
void SetSaleFreeSpaceProbe(std::function<qint64(const QString& folder)> probe);

} // namespace bv
