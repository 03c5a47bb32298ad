// Database mode: the product (9, 24), category (10) and terminal (8) downloads from the
// database. The organisation's work tables are kept on the worker and rebuilt only when their
// tables changed; the download builders are those of file mode. Kitchen monitors get their
// data through the kitchen-monitor library on the main thread.

#include "downloads/sql_update.h"

#include "core/activity_log.h"
#include "core/module_libraries.h"
#include "core/record_defaults.h"
#include "core/terminal_records.h"
#include "downloads/barcode_lookup.h"
#include "downloads/category_download.h"
#include "downloads/downloads_worker.h"
#include "downloads/location_records.h"
#include "downloads/product_download.h"
#include "downloads/record_helpers.h"
#include "downloads/send_path.h"
#include "downloads/suite_entries.h"
#include "downloads/table_records.h"
#include "downloads/terminal_download.h"
#include "downloads/terminal_from_db.h"
#include "downloads/work_tables.h"
#include "framework/bo_sql.h"
#include "framework/query.h"
#include "objects/sales/cashroom.h"
#include "platform/exception.h"

#include <QRegularExpression>
#include <cstring>
#include <set>

namespace bv {

namespace {

bool IsKitchenMonitor(quint16 terminalType)
{
    return terminalType == 253 || terminalType == 13;
}

// The terminal's record from the database; none: the row goes back to pending with its line.
bool TerminalRecordOrReopen(TSQLUpdate& u, const char* caller, TillStruct& record, bool withPorts)
{
    ResetTillRecord(record);
    if (LoadTerminalRecordFromDb("RB_SQLUpdateLoop", u.Request().Till, record, false, nullptr, withPorts,
                                 &u.Result().Log))
        return true;
    u.Progress(QStringLiteral("Unable  to load terminal struct, %1, Terminal %2").arg(QLatin1String(caller)).arg(u.Request().Till));
    u.Close(false);
    return false;
}

// The kitchen monitor's hand-over, on the main thread once the job has ended; the row is
// closed there: done when the library took the data or refused it (said), failed when no
// library is bound.
void KitchenMonitorStep(TSQLUpdate& u, const char* what, std::function<std::optional<bool>()> call)
{
    const qint32 id = u.Request().RequestId;
    const quint16 till = u.Request().Till;
    u.Closed = true; // by the main-thread step
    u.OnMainThread([id, till, what, call = std::move(call)] {
        const std::optional<bool> took = call();
        const QString kind = QLatin1String(what);
        if (!took) {
            LogActivity(QStringLiteral("No handler for the kitchen-monitor %1 update, terminal %2").arg(kind).arg(till));
            CallUpdateClose2(id, 2);
            return;
        }
        if (*took)
            LogActivity(QStringLiteral("%1 update to KMC %2").arg(kind.left(1).toUpper() + kind.mid(1)).arg(till),
                        {.ReplaceLast = true, .Show = true});
        else
            LogActivity(QStringLiteral("The kitchen monitor refused the %1 update of terminal %2").arg(kind).arg(till),
                        {.ReplaceLast = true, .Show = true});
        CallUpdateClose2(id, 1);
    });
}

// The ports of other terminals a redirected port of `record` takes its categories from.
TTargetPorts DatabaseTargetPorts(const TillStruct& record)
{
    return TargetPortsOf(record, [](quint16 number) -> std::optional<std::vector<TillPortEntry>> {
        TillStruct target{};
        ResetTillRecord(target);
        if (number == 0 || !LoadTerminalRecordFromDb("RB_SQLUpdateLoop", number, target, false, nullptr, true))
            return std::nullopt;
        return std::vector<TillPortEntry>(std::begin(target.Ports), std::end(target.Ports));
    });
}

// The pending products of a changed-products download: each number of the list; a zero or
// empty field, or no field at all, means every product.
void SetPendingProducts(TillStruct& record, const QString& text)
{
    std::memset(record.PendingPLUs, 0, sizeof record.PendingPLUs);
    static const QRegularExpression separators(QStringLiteral("[ ,;:]"));
    QStringList fields = text.split(separators);
    while (!fields.isEmpty() && fields.last().trimmed().isEmpty())
        fields.removeLast();
    if (fields.isEmpty()) {
        record.PendingPLUs[0] = -1;
        return;
    }
    for (const QString& field : fields) {
        bool ok = false;
        const quint32 n = field.trimmed().toUInt(&ok);
        if (!ok || n == 0 || n > 0x7FFFFFFF)
            record.PendingPLUs[0] = -1;
        else
            AddPendingPLU(record, qint32(n));
    }
}

// A suite-catering location: the system products and the entries of its families, suites
// and customers.
std::shared_ptr<const TPLUList> SuiteCateringList(const TTerminalLocation& t, const TStockCountDown& stock)
{
    return SpecialPLUList(*stock.Tables, t.OrganisationOptions.value_or(QHash<int, QString>{}),
                          t.Location.SeparatorOption != 0);
}

} // namespace

bool LoadStockCountDown(TDatabaseWorkTables& tables, const TTerminalLocation& t, quint16 till, bool fineDining,
                        TStockCountDown& out)
{
    const std::shared_ptr<const TPLUList> list = tables.LoadLatestSQLPLU(t.LocationDBID, till, fineDining);
    if (!list)
        return false;
    auto products = std::make_shared<std::vector<ProdStruct>>();
    products->reserve(list->size() + 16);
    std::map<quint16, size_t> index;
    for (const TSendPLUData& e : *list) {
        if (e.Record.ID == 0 || e.Record.ID > 19999 || index.count(e.Record.ID))
            continue;
        index[e.Record.ID] = products->size();
        products->push_back(e.Record);
    }
    // Products on count-down carry '^' in their name's 16th place.
    const BoQueryPtr marks = BoExecute(
        QStringLiteral("LoadStockCountDown"),
        BoSql{QStringLiteral("select PLU from tblStockCountDown where LocationID = ?")}.Bind(t.LocationDBID));
    for (marks->First(); !marks->Eof(); marks->Next()) {
        const auto it = index.find(quint16(marks->FieldByName(QStringLiteral("PLU")).AsInteger()));
        if (it == index.end())
            continue;
        ProdStruct& p = (*products)[it->second];
        const qsizetype length = qsizetype(qstrnlen(p.Name, sizeof p.Name));
        for (qsizetype i = length; i < 16; ++i)
            p.Name[i] = ' ';
        p.Name[15] = '^';
        p.Name[16] = 0;
    }
    // The list as this download reads it: the table's records, so the marks go with them.
    auto entries = std::make_shared<TPLUList>();
    entries->reserve(list->size() + 16);
    std::set<qint32> listed;
    for (const TSendPLUData& e : *list) {
        TSendPLUData entry;
        entry.PLU = e.PLU;
        entry.Name = e.Name;
        entry.Category = e.Category;
        entries->push_back(std::move(entry));
        listed.insert(e.PLU);
    }
    if (!AddCashMediaProducts(*products, *entries, listed))
        return false;
    out.Tables = std::make_shared<const TProductTables>(std::move(products), tables.Categories(t.OrganisationID));
    out.List = std::move(entries);
    return true;
}

bool AddCashMediaProducts(std::vector<ProdStruct>& products, TPLUList& list, std::set<qint32>& listed)
{
    TmgrCashMedia media;
    media.Load();
    if (!media.IsLoaded())
        return false;
    for (int i = 0; i < media.GetCount(); ++i) {
        const TCashMedia& m = *media.GetItem(i);
        if (!m.Denomination || m.LogicalID < 1 || m.LogicalID > 20000)
            continue;
        ProdStruct record{};
        FillCashMediaPLU(m, record);
        const auto at = std::find_if(products.begin(), products.end(), [&](const ProdStruct& p) { return p.ID == record.ID; });
        if (at != products.end())
            *at = record;
        else
            products.push_back(record);
        if (listed.insert(m.LogicalID).second) {
            TSendPLUData entry;
            entry.PLU = m.LogicalID;
            entry.Name = QByteArray(record.Name, qsizetype(qstrnlen(record.Name, sizeof record.Name)));
            list.push_back(std::move(entry));
        }
    }
    return true;
}

bool CollectPortStockFamilies(quint16 till, TStockFamilySlots& families)
{
    TillStruct record{};
    ResetTillRecord(record);
    if (!LoadTerminalRecordFromDb("RB_SQLUpdateLoop", till, record, false, nullptr, true))
        return false;
    for (const TillPortEntry& port : record.Ports) {
        const quint32 kind = quint32(port.Kind) & 0xFF;
        if ((kind != 1 && kind != 9) || port.StockFamily == 0)
            continue;
        for (qint32& slot : families) {
            if (slot == port.StockFamily)
                break;
            if (slot == 0) {
                slot = port.StockFamily;
                break;
            }
        }
    }
    return families[0] != 0;
}

bool SQLSendPLU(TSQLUpdate& u, bool allProducts)
{
    const TSQLUpdateRequest& r = u.Request();
    TTerminalLocation t;
    if (!LocationOrClose(u, t))
        return true;
    TillStruct record{};
    if (!TerminalRecordOrReopen(u, "SQLSendPLU", record, false))
        return false;
    record.Flags[kWordAllProducts] = allProducts ? 1 : 0;
    if (!allProducts)
        SetPendingProducts(record, r.IdList);
    TDatabaseWorkTables& tables = *u.WorkTables;
    TStockCountDown stock;
    if (!tables.LoadSQLCategories(t.OrganisationID) || !LoadStockCountDown(tables, t, r.Till, r.FineDining, stock)) {
        u.Final(QStringLiteral("Unable to load the products of terminal %1").arg(r.Till));
        u.Close(false);
        return false;
    }
    if (IsKitchenMonitor(r.TerminalType)) {
        record.PendingPLUs[0] = -1;
        KitchenMonitorStep(u, "stock", [hook = u.KMSendPLUs, record, location = t.Location]() -> std::optional<bool> {
            return hook ? hook(record, location) : std::nullopt;
        });
        return true;
    }
    TProductInput in;
    in.Record = record;
    in.Location = t.Location;
    in.Levels = u.SentLevels();
    in.Port = PortLimitOf(r.Route);
    in.Database = true;
    in.Separator = r.FineDining;
    in.Tables = stock.Tables;
    in.Given = t.Location.StockFamily == -1 ? SuiteCateringList(t, stock) : stock.List;
    const bool ok = SendProductUpdate(u.Out(), in);
    // A till with a kitchen port of a stock family gets its keypad's enables again.
    TStockFamilySlots families{};
    if (CollectPortStockFamilies(r.Till, families))
        u.FollowUp(6);
    return ok;
}

bool SQLSendCategories(TSQLUpdate& u)
{
    const TSQLUpdateRequest& r = u.Request();
    TTerminalLocation t;
    if (!LocationOrClose(u, t))
        return true;
    TDatabaseWorkTables& tables = *u.WorkTables;
    TStockCountDown stock;
    if (!LoadStockCountDown(tables, t, r.Till, r.FineDining, stock) || !tables.LoadSQLCategories(t.OrganisationID) ||
        !tables.LoadSQLGroups(t.OrganisationID)) {
        u.Final(QStringLiteral("Unable to load the categories of terminal %1").arg(r.Till));
        u.Close(false);
        return false;
    }
    if (IsKitchenMonitor(r.TerminalType)) {
        KitchenMonitorStep(u, "category", [hook = u.KMSendGroups, till = r.Till]() -> std::optional<bool> {
            return hook ? hook(till) : std::nullopt;
        });
        return true;
    }
    if (!tables.LoadSQLRules(t.OrganisationID, t.Location.Categories, u.Levels)) {
        u.Final(QStringLiteral("Unable to load the rules of terminal %1").arg(r.Till));
        u.Close(false);
        return false;
    }
    TCategoryInput in;
    in.Terminal = r.Till;
    in.TerminalType = quint8(r.TerminalType);
    in.Version = quint16(r.Version & 0xFFFF);
    in.Location = t.Location;
    in.Levels = u.SentLevels();
    in.Port = PortLimitOf(r.Route);
    in.AgeVerification = r.DrinkingAge;
    in.Database = true;
    in.Separator = r.FineDining;
    // The category table of this download: the one the product table was built with.
    in.Tables = std::make_shared<const TProductTables>(stock.Tables->ProductRecords(), tables.Categories(t.OrganisationID));
    in.Groups = tables.Groups(t.OrganisationID);
    in.Rules = tables.Rules();
    in.Given = t.Location.StockFamily == -1 ? SuiteCateringList(t, stock) : stock.List;
    return SendCategoryUpdate(u.Out(), in);
}

bool SQLSendTerminal(TSQLUpdate& u)
{
    const TSQLUpdateRequest& r = u.Request();
    if (IsKitchenMonitor(r.TerminalType)) {
        KitchenMonitorStep(u, "terminal", [hook = u.KMSendTills, till = r.Till]() -> std::optional<bool> {
            return hook ? hook(till) : std::nullopt;
        });
        return true;
    }
    TTerminalInput in;
    if (!TerminalRecordOrReopen(u, "SQLSendTerminal", in.Record, true))
        return false;
    in.Record.Flags[kWordAllProducts] = 0;
    TTerminalLocation t;
    if (!LocationOrClose(u, t))
        return true;
    in.Location = t.Location;
    in.Targets = DatabaseTargetPorts(in.Record);
    in.Database = true;
    return SendTerminalUpdate(u.Out(), std::move(in), u.Result().Log);
}

} // namespace bv
