#pragma once
// The Ethernet-module table: one record per module the site knows, found by module id.

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace bv {

#pragma pack(push, 1)
struct ECMStruct {
    quint32 ModuleID;       // 0 marks an empty record
    quint8 Flags;           // bit 0: edited in the communications dialog
    char Name[17];
    quint16 Allow;          // 0: the module's connections are refused
    quint8 Address[4];      // configured address; 0.0.0.0 = DHCP
    quint8 SubnetMask[4];
    quint8 Gateway[4];
    quint8 HostAddress[4];
    quint32 Version;        // hundredths
    quint16 Broadcast;
    quint16 DHCP;
    quint8 CurrentAddress[4]; // where its connection last came from
    char RAMFile[256];
    quint32 Reserved1;
    char Password[17];
    quint8 HostAddress2[4];
    quint8 Reserved2[3];
    qint32 TimeOffset;      // minutes
    quint32 Port;
};
#pragma pack(pop)
static_assert(sizeof(ECMStruct) == 344);
static_assert(offsetof(ECMStruct, Name) == 5);
static_assert(offsetof(ECMStruct, Allow) == 22);
static_assert(offsetof(ECMStruct, Version) == 40);
static_assert(offsetof(ECMStruct, CurrentAddress) == 48);
static_assert(offsetof(ECMStruct, RAMFile) == 52);
static_assert(offsetof(ECMStruct, Password) == 312);
static_assert(offsetof(ECMStruct, HostAddress2) == 329);
static_assert(offsetof(ECMStruct, TimeOffset) == 336);
static_assert(offsetof(ECMStruct, Port) == 340);

// A record with the defaults of a new module: id 1, name "ECM", allowed, addresses
// 0.0.0.0, DHCP and broadcast set, version 0, `password`, offset 0, port 8884.
void InitECMRecord(ECMStruct& record, const QString& password);

// The table of 1000 records. Main thread, like the dialog that edits it.
class TEthernetModuleTable {
public:
    static constexpr int Capacity = 1000;

    TEthernetModuleTable();

    // The first record with this id, or null.
    ECMStruct* FindRecordById(quint32 id);
    // Adds the record, or replaces the one with the same id; written through to the
    // table's store. False when the table is full.
    bool AddRecord(const ECMStruct& record);
    int Count() const;
    void Clear();

    // Where added records are written through (the table file's owner sets it).
    std::function<void(const ECMStruct&)> WriteThrough;

private:
    std::vector<ECMStruct> records_;
};

// The program's table.
TEthernetModuleTable& EthernetModuleTable();

// Dotted text of four address octets, and back (false when not an IPv4 text).
QString AddressText(const quint8 (&octets)[4]);
bool ParseAddress(const QString& text, quint8 (&octets)[4]);

} // namespace bv
