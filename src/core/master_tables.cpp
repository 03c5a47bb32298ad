#include "core/master_tables.h"

#include "core/private_files.h"
#include "core/program_context.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"

#include <QFile>

namespace bv {

namespace {

constexpr ListKey kId16{0, 2};
constexpr ListKey kId32{0, 4};
constexpr quint32 kModifierTail = 50 * 17;

#define BV_TABLE(member, ext, temp, cap, type, id, keyed, key, tail, present) \
    {&MasterTables::member, ext, temp, cap, quint32(sizeof(type)), id, keyed, key, tail, present}

struct ToolbarRecord {
    char Bytes[841];
};

const MasterTableInfo kCatalog[] = {
    BV_TABLE(Terminals, ".trm", "", 2000, TillStruct, 0, false, kId16, 0, false),
    BV_TABLE(Products, ".prd", "KS_plu.tmp", 20000, ProdStruct, 6, true, kId16, 0, false),
    BV_TABLE(Categories, ".cat", "KS_cat.tmp", 255, CategoryStruct, 7, true, kId16, kModifierTail, false),
    BV_TABLE(Groups, nullptr, "KS_group.tmp", 16, GroupStruct, 19, false, kId16, 0, false),
    BV_TABLE(Areas, ".are", "KS_area.tmp", 1000, AreaStruct, 0, true, kId16, 0, false),
    BV_TABLE(Customers, ".cus", "KS_cust.tmp", 20000, CustomerStruct, 0, true, kId16, 0, false),
    BV_TABLE(MemberTypes, ".mty", "", 100, MemberTypeStruct, 0, true, kId16, 0, false),
    BV_TABLE(Taxes, ".tax", "tax.tmp", 51, TaxStruct, 0, true, kId16, 0, false),
    BV_TABLE(Keypads, ".tep", "", 500, KeypadStruct, 0, true, kId16, 0, false),
    BV_TABLE(DiscountTypes, ".dty", "KS_dt.tmp", 21, DiscountTypeStruct, 0, true, kId16, 0, false),
    BV_TABLE(ClerkTypes, ".cty", "KS_ct.tmp", 255, ClerkTypeStruct, 0, true, kId16, 0, false),
    BV_TABLE(Media, ".fin", "", 2000, MediaStruct, 0, false, kId16, 0, false),
    BV_TABLE(PriceLevelNames, ".pln", "", 501, PriceLevelNameStruct, 0, true, kId16, 0, false),
    BV_TABLE(ExchangeRates, ".exr", "", 16, ExchangeRateStruct, 52, true, kId16, 0, false),
    BV_TABLE(Graphics, ".vtg", "", 1000, GraphicStruct, 55, true, kId16, 0, false),
    BV_TABLE(AJLs, ".ajc", "", 10, AJLStruct, 0, true, kId16, 0, true),
    BV_TABLE(Rules, ".crl", "CRules.tmp", 255, RuleStruct, 37, true, kId16, 0, false),
    BV_TABLE(Upsizes, ".ups", "USize.tmp", 255, UpsizeStruct, 58, true, kId16, 0, false),
    BV_TABLE(LoyaltyConditions, ".lyt", "Lylt.tmp", 100, LoyaltyConditionStruct, 0, true, kId16, 0, false),
    BV_TABLE(TerminalFonts, ".tff", "TF.tmp", 100, TerminalFontStruct, 0, true, kId16, 0, false),
    BV_TABLE(PLUPromos, ".ppr", "", 100, PLUPromoRecord, 0, true, kId16, 0, false),
    BV_TABLE(DataNames, ".atm", "ATM.tmp", 100, DataNameStruct, 0, true, kId16, 0, false),
    BV_TABLE(MemberRanges, ".elt", "", 255, MemberRangeStruct, 61, true, kId16, 0, false),
    BV_TABLE(ECMs, ".ecm", "KS_ecm.tmp", 1000, ECMStruct, 0, false, kId32, 0, false),
    BV_TABLE(ModemDials, ".mdm", "KS_mdm.tmp", 500, ModemDialStruct, 0, true, kId16, 0, false),
    BV_TABLE(FTPs, ".ftp", "KS_ftp.tmp", 100, FTPStruct, 0, true, kId16, 0, false),
    BV_TABLE(PriceLevelChanges, ".plc", "KS_plc.tmp", 100, PriceLevelChangeStruct, 0, true, kId16, 0, false),
    BV_TABLE(KeypadChanges, ".kpc", "KS_kpc.tmp", 100, KeypadChangeStruct, 0, true, kId16, 0, false),
    BV_TABLE(Toolbar, ".tbm", "KS_tool.tmp", 50, ToolbarRecord, 62, false, kId16, 0, false),
};

#undef BV_TABLE

} // namespace

MasterTables& Tables()
{
    static MasterTables tables;
    return tables;
}

HashStruct& CustomerHash()
{
    static HashStruct hash;
    return hash;
}

quint16& FirstFreeCustomer()
{
    static quint16 firstFree = 0;
    return firstFree;
}

const MasterTableInfo* MasterTableCatalog(int& count)
{
    count = int(std::size(kCatalog));
    return kCatalog;
}

void OpenAllMasterTables()
{
    MasterTables& tables = Tables();
    for (const MasterTableInfo& info : kCatalog) {
        ListStruct*& table = tables.*info.Table;
        delete table;
        table = nullptr;
        const QString temp = QString::fromLatin1(info.TempName);
        if (!info.Extension) {
            table = new ListStruct(info.Capacity, info.RecordSize, info.TableID, info.Keyed, info.Key, info.TailSize);
            continue;
        }
        const QString path = DataFilePath(QString::fromLatin1(info.Extension));
        // The journal-location table names the day's journal too, so file mode always has
        // one (empty without its file); database mode keeps it only when its file is there.
        if (info.OnlyWhenPresent && IsDatabaseMode() && !QFile::exists(path))
            continue;
        table = new ListStruct(temp, info.Capacity, info.RecordSize, info.TableID, path, info.Keyed, info.Key,
                               info.TailSize);
    }
    // Module and FTP passwords are kept in these two.
    for (ListStruct* secret : {tables.ECMs, tables.FTPs})
        if (secret && !secret->DataFile().isEmpty())
            MarkPrivateFile(secret->DataFile());
    BuildCustomerHash(CustomerHash(), FirstFreeCustomer(), tables.Customers);
}

void CloseAllMasterTables()
{
    MasterTables& tables = Tables();
    if (ListStruct* terminals = tables.Terminals; terminals && !terminals->LoadFailed()) {
        if (!IsDatabaseMode()) {
            for (quint32 cursor = 0; char* record = terminals->GetNextPtr(cursor);)
                reinterpret_cast<TillStruct*>(record)->Snoop = 0;
        }
        terminals->SaveToFile();
    }
    for (const MasterTableInfo& info : kCatalog) {
        ListStruct*& table = tables.*info.Table;
        delete table;
        table = nullptr;
    }
    CustomerHash().Clear();
    FirstFreeCustomer() = 0;
}

void SetAllMasterTablesMemoryOnly(bool memoryOnly)
{
    MasterTables& tables = Tables();
    for (const MasterTableInfo& info : kCatalog) {
        if (ListStruct* table = tables.*info.Table)
            table->MemoryOnly = memoryOnly ? 1 : 0;
    }
}

void BuildCustomerHash(HashStruct& hash, quint16& firstFree, const ListStruct* customers)
{
    hash.Clear();
    firstFree = 0;
    if (!customers)
        return;
    for (quint32 id = 1; id < customers->Capacity(); ++id) {
        const auto* customer = reinterpret_cast<const CustomerStruct*>(customers->FindRecord(id));
        if (!customer || customer->ID == 0) {
            if (firstFree == 0)
                firstFree = quint16(id);
            continue;
        }
        if (customer->MemberActive || customer->AccountActive)
            hash.Insert(customer->MemberID, customer->ID);
    }
}

char* CustomerRecordByNumber(quint32 memberNumber)
{
    const quint16 id = CustomerHash().Lookup(memberNumber);
    return id ? GetListRecord(id, Tables().Customers) : nullptr;
}

} // namespace bv
