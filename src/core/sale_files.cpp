#include "core/sale_files.h"

#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace bv {

namespace {

// Reads up to n bytes; the number read (0 at the end or on an error).
int ReadSome(int handle, char* buffer, int n)
{
    int total = 0;
    while (total < n) {
        const ssize_t got = ::read(handle, buffer + total, size_t(n - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += int(got);
    }
    return total;
}

} // namespace

bool SeekSaleMarker(char entry[kSaleEntrySize], int handle)
{
    while (ReadSome(handle, entry, kSaleEntrySize) == kSaleEntrySize) {
        quint16 code;
        std::memcpy(&code, entry, 2);
        if (code == kSaleMarker) {
            ::lseek(handle, -kSaleEntrySize, SEEK_CUR);
            return true;
        }
    }
    return false;
}

bool ReadSaleFileEntries(char buffer[kSaleEntrySize * kSaleReadEntries], int& count, int handle)
{
    const int got = ReadSome(handle, buffer, kSaleEntrySize * kSaleReadEntries) / kSaleEntrySize;
    if (got < 1)
        return false;
    count = got;
    return true;
}

bool NextSaleFileEntry(char buffer[kSaleEntrySize * kSaleReadEntries], int& count, int& index, int handle,
                       char entry[kSaleEntrySize])
{
    if (index >= count) {
        if (!ReadSaleFileEntries(buffer, count, handle)) {
            index = count = 0;
            return false;
        }
        index = 0;
    }
    std::memcpy(entry, buffer + index * kSaleEntrySize, kSaleEntrySize);
    ++index;
    return true;
}

} // namespace bv
