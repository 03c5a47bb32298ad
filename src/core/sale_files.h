#pragma once
// Readers of the older layer's sale files: the per-terminal sales buffers ("<till>.sls")
// and the day sale files, both streams of 8-byte entries. Their names and the date
// entries are in dates.h.

namespace bv {

constexpr unsigned kSaleMarker = 0xFFF3; // first word of the entry that starts a sale
constexpr int kSaleEntrySize = 8;
constexpr int kSaleReadEntries = 10;

// Reads entries until one starts a sale, and leaves the file positioned on it. False at
// the end of the file.
bool SeekSaleMarker(char entry[kSaleEntrySize], int handle);
// Reads up to ten entries; `count` gets the number read. False at the end (count unchanged).
bool ReadSaleFileEntries(char buffer[kSaleEntrySize * kSaleReadEntries], int& count, int handle);
// The next entry of a buffered read, refilling the buffer; at the end index and count 0, false.
bool NextSaleFileEntry(char buffer[kSaleEntrySize * kSaleReadEntries], int& count, int& index, int handle,
                       char entry[kSaleEntrySize]);

} // namespace bv
