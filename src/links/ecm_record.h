#pragma once
// The Ethernet-module table as the links use it: one `ECMStruct` per module the site
// knows, found by module id, in the ".ecm" master table.

#include "core/record_layouts.h"

#include <QString>

namespace bv {

class ListStruct;

class TEthernetModuleTable {
public:
    // Over the table `*table` points at (followed when the table is swapped for a
    // working copy); the program's ".ecm" table when null.
    explicit TEthernetModuleTable(ListStruct* const* table = nullptr);

    // The first record with this module id, or null.
    ECMStruct* FindRecordById(quint32 id) const;
    // Adds the record, or replaces the one with its id, written through to the file.
    // False when the table is full or absent.
    bool AddRecord(const ECMStruct& record);
    int Count() const;

private:
    ListStruct* Table() const;
    ListStruct* const* table_;
};

// Dotted text of four address octets, and back (false when not an IPv4 text).
QString AddressText(const quint8 (&octets)[4]);
bool ParseAddress(const QString& text, quint8 (&octets)[4]);

} // namespace bv
