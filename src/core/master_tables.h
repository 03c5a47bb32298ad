#pragma once
// The program's master tables: one ListStruct per master-table file, opened at start-up
// and freed at exit. A table the program did not load is null.

#include "core/list_struct.h"

#include <QString>

namespace bv {

struct MasterTables {
    ListStruct* Terminals = nullptr;         // ".trm" TillStruct, plain
    ListStruct* Products = nullptr;          // ".prd" ProdStruct
    ListStruct* Categories = nullptr;        // ".cat" CategoryStruct + 50 modifier texts
    ListStruct* Groups = nullptr;            // GroupStruct, memory only (no file of its own)
    ListStruct* Areas = nullptr;             // ".are" AreaStruct
    ListStruct* Customers = nullptr;         // ".cus" CustomerStruct
    ListStruct* MemberTypes = nullptr;       // ".mty"
    ListStruct* Taxes = nullptr;             // ".tax"
    ListStruct* Keypads = nullptr;           // ".tep"
    ListStruct* DiscountTypes = nullptr;     // ".dty"
    ListStruct* ClerkTypes = nullptr;        // ".cty"
    ListStruct* Media = nullptr;             // ".fin", plain
    ListStruct* PriceLevelNames = nullptr;   // ".pln"
    ListStruct* ExchangeRates = nullptr;     // ".exr"
    ListStruct* Graphics = nullptr;          // ".vtg"
    ListStruct* AJLs = nullptr;              // ".ajc", only when the file exists
    ListStruct* Rules = nullptr;             // ".crl"
    ListStruct* Upsizes = nullptr;           // ".ups"
    ListStruct* LoyaltyConditions = nullptr; // ".lyt"
    ListStruct* TerminalFonts = nullptr;     // ".tff"
    ListStruct* PLUPromos = nullptr;         // ".ppr"
    ListStruct* DataNames = nullptr;         // ".atm"
    ListStruct* MemberRanges = nullptr;      // ".elt"
    ListStruct* ECMs = nullptr;              // ".ecm", plain, 32-bit module id
    ListStruct* ModemDials = nullptr;        // ".mdm"
    ListStruct* FTPs = nullptr;              // ".ftp"
    ListStruct* PriceLevelChanges = nullptr; // ".plc"
    ListStruct* KeypadChanges = nullptr;     // ".kpc"
    ListStruct* Toolbar = nullptr;           // ".tbm"
};

// The program's tables.
MasterTables& Tables();

// The customer hash (member number -> customer id) and the first free customer id.
HashStruct& CustomerHash();
quint16& FirstFreeCustomer();

// One master table: where it lives and how it is laid out.
struct MasterTableInfo {
    ListStruct* MasterTables::*Table;
    const char* Extension; // nullptr: memory only
    const char* TempName;
    quint32 Capacity;
    quint32 RecordSize;
    quint16 TableID;
    bool Keyed;
    ListKey Key;
    quint32 TailSize;
    bool OnlyWhenPresent; // database mode: not created when its file is absent
};
const MasterTableInfo* MasterTableCatalog(int& count);

// Opens every master-table file with its index and builds the customer hash. A damaged
// file is logged and its table starts empty; the file is kept until the next save.
void OpenAllMasterTables();
// Writes the terminal table back first, then frees every table and the hash.
void CloseAllMasterTables();
// Database mode keeps every master table in memory only.
void SetAllMasterTablesMemoryOnly(bool memoryOnly);

// Enters member number -> record id for every customer whose loyalty or account is
// active, and gives the first empty customer slot.
void BuildCustomerHash(HashStruct& hash, quint16& firstFree, const ListStruct* customers);
// The customer of a member number through the customer hash, or null.
char* CustomerRecordByNumber(quint32 memberNumber);

} // namespace bv
