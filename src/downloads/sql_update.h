#pragma once
// Database mode: the till-update rows the data-access module offers. `StartSQLTillUpdate`
// (registered with the module, called on the main thread) takes one row at a time and makes
// it a job of the downloads worker, which runs `SQLUpdateLoop`: the terminal's records are
// built from the database and queued tagged with the row id; the links close the row when
// the closing record of count 0 is delivered, or reopen it on a failure report. Rows the loop
// ends itself it closes through the module.

#include "core/record_layouts.h"
#include "core/till_map.h"
#include "intake/sale_text.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <array>
#include <vector>

namespace bv {

class TDatabaseWorkTables;
class TDownloadsWorker;
class TProductTables;
class TRecordSender;
struct TJobResult;
struct TSendPLUData;
struct TTerminalLocation;
using TPLUList = std::vector<TSendPLUData>;
using TStockFamilySlots = std::array<qint32, 16>;

// The kitchen monitor's library calls (main thread); no value when no library takes them.
using TKMTerminalCall = std::function<std::optional<bool>(quint16 till)>;
using TKMProductCall = std::function<std::optional<bool>(const TillStruct& till, const AreaStruct& location)>;
using TStockLocationsCall = std::function<void(quint16 till, const KDMStruct& route)>;

// One row as the module offers it, with what the main thread copies for its job.
struct TSQLUpdateRequest {
    qint32 RequestId = 0;
    quint16 Till = 0;
    qint32 Version = 0;
    quint16 TerminalType = 0;
    qint32 UpdateType = 0;
    bool Priority = false; // the row's priority was not 0
    QString IdList;
    QString PriceLevelText;
    QString ExtraText;
    KDMStruct Route{};
    // The main window's switches, read when the row was accepted.
    bool NoRAMUpdates = false;
    bool NoResetTills = false;
    QString NoResetTillsCaption = QStringLiteral("&No Terminal Resets");
    // The site's extra messages (system download), copied on the main thread.
    std::vector<DataNameStruct> ExtraMessages;
    // The promotion list, for the location's promotion.
    std::vector<PLUPromoRecord> Promotions;
    // The keypad download's texts: the settings' names of levels 1-10, the added keys' captions.
    std::array<QByteArray, 11> LevelNames;
    QString CreditItemText = QStringLiteral("Credit item");
    QString NoSaleText = QStringLiteral("No sale");
    QString KeypadText = QStringLiteral("Keypad");
    // The settings record's separator switch and age verification.
    bool FineDining = false;
    bool DrinkingAge = false;
    // The graphics the till holds (its record in the terminal table) and the graphics folders.
    quint8 NextGraphicSlot = 1;
    std::array<std::array<quint8, 3>, 50> GraphicList{};
    bool AllGraphics = false;
    QString GraphicsFolder, CacheFolder;
};

// The loop's view of its row: the module's row calls and the lines, on the worker.
class TSQLUpdate {
public:
    TSQLUpdate(TSQLUpdateRequest request, TRecordSender& out, TJobResult& result);

    // Closes the row: done marks it updated, not done makes it pending again.
    void Close(bool done, bool clearLine = false);
    // A follow-up row for this terminal with an empty id list and this update's priority.
    void FollowUp(qint32 updateType);
    void FollowUp(qint32 updateType, bool priority);
    void Progress(const QString& text) const;
    void Final(const QString& text) const;
    // Runs on the main thread after the job (never awaited).
    void OnMainThread(std::function<void()> work);

    const TSQLUpdateRequest& Request() const { return r_; }
    TRecordSender& Out() { return out_; }
    TJobResult& Result() { return result_; }
    // The counted price-level list of the location (count 0: levels 1 to 4).
    PriceLevelList Levels{};
    // The list a download sends prices for: count 0 as levels 1 to 4.
    PriceLevelList SentLevels() const { return Levels[0] == 0 ? PriceLevelList{4, 1, 2, 3, 4} : Levels; }
    bool Priority = false;
    bool Closed = false;
    bool Reopened = false; // closed not done: pending again
    // The organisation's work tables (worker only); the kitchen monitor's calls.
    TDatabaseWorkTables* WorkTables = nullptr;
    TKMProductCall KMSendPLUs;
    TKMTerminalCall KMSendGroups, KMSendTills;
    TStockLocationsCall StockLocations;
    QString Id() const { return QString::number(r_.RequestId); }

private:
    TSQLUpdateRequest r_;
    TRecordSender& out_;
    TJobResult& result_;
};

// The terminal and its location; without one the row is closed as done with its line.
bool LocationOrClose(TSQLUpdate& u, struct TTerminalLocation& t);
// The location object of a terminal (not loaded when it has none).
void LoadTerminalLocation(quint16 number, class TLocation& location);
// The price-level list from the module's comma text: up to ten distinct levels 1 to 500.
PriceLevelList SQLPriceLevels(const QString& text);
// Runs one row; true when the port's status panel is to be refreshed.
bool SQLUpdateLoop(TSQLUpdate& u);

// The builders of the loop; each closes its row or ends with a closing record of count 0.
bool SQLSendClerks(TSQLUpdate& u, bool replaceAll);
bool SQLSendMembers(TSQLUpdate& u, bool allTags);
void SQLSendSystem(TSQLUpdate& u);
bool SQLSendTax(TSQLUpdate& u);
bool SQLSendPLC(TSQLUpdate& u);
bool SQLSendLocation(TSQLUpdate& u);
// Enabling and disabling at one till; each closes its row once the records are queued.
bool SQLSendPLUPrice(TSQLUpdate& u);
bool SQLSendPLUDisable(TSQLUpdate& u);
bool SQLSendCategoryEnable(TSQLUpdate& u, bool enable);
// The table numbers of the suite orders of the event open at the till's location ('2').
bool SQLSendTableNames(TSQLUpdate& u);
// The black-listed wristbands not handled, as member entries ('a' 1).
bool SQLSendWristbandBlacklist(TSQLUpdate& u);
// The keypad (6) or keypad change (16): keys with their pictures, a menu board's widgets, a
// handheld's menus; the row closes when its 'R' is delivered.
bool SQLSendKeypad(TSQLUpdate& u, qint32 kind);
// A till's keypad change (0xFDnn): `keypad` built as a kind-16 download on a copy of the
// till's record, for no update row; a location that does not load gives its defaults and a line.
bool SQLKeypadChange(TSQLUpdate& u, qint32 keypad);
// Products (9 changed ones, 24 all), categories (10) and the terminal's own settings (8),
// from the organisation's work tables; a kitchen monitor's go to its library.
bool SQLSendPLU(TSQLUpdate& u, bool allProducts);
bool SQLSendCategories(TSQLUpdate& u);
bool SQLSendTerminal(TSQLUpdate& u);

// The product table and list of one download: the location's products with the count-down
// marks ('^' in the 16th place of the name) and the cash media of denominations.
struct TStockCountDown {
    std::shared_ptr<const TProductTables> Tables;
    std::shared_ptr<const TPLUList> List;
};
bool LoadStockCountDown(TDatabaseWorkTables& tables, const TTerminalLocation& t, quint16 till, bool fineDining,
                        TStockCountDown& out);
// Every cash medium of a denomination as a product (all prices 100000100) in the table, and
// in the list unless `listed` holds its number; false when the media do not load.
bool AddCashMediaProducts(std::vector<ProdStruct>& products, TPLUList& list, std::set<qint32>& listed);
// The stock families of the till's kitchen and printer ports (kinds 1 and 9) in the first free
// slots; true when slot 1 is in use.
bool CollectPortStockFamilies(quint16 till, TStockFamilySlots& families);

// A wristband's number from its text: the last eight characters read as hexadecimal, below
// 1,000,000,000; 0 when not a number.
qint32 WristbandNumber(const QString& text);
// A table's 16-byte label: the suite code, then the customer's name (or code) where it fits.
QByteArray SuiteTableLabel(const QString& suiteCode, const QString& customerName, const QString& customerCode);

// The main thread's side: the one-slot rule and the job of each accepted row.
class TSQLTillUpdates {
public:
    explicit TSQLTillUpdates(TDownloadsWorker& worker);
    // The module's offer (main thread). True: offer the next row of this pass.
    bool Start(TSQLUpdateRequest request);
    bool Busy() const { return busy_; }
    // The work tables of the worker, for other database-mode jobs there.
    std::shared_ptr<TDatabaseWorkTables> WorkTables() const { return tables_; }
    // The tills on line and the window's switches, as the program provides them.
    std::function<bool(quint16, KDMStruct&)> FindOnline;
    std::function<void(TSQLUpdateRequest&)> ReadSwitches;
    TKMProductCall KMSendPLUs;
    TKMTerminalCall KMSendGroups, KMSendTills;
    // A stock terminal's location list, asked of the request services (any thread).
    TStockLocationsCall StockLocations;

private:
    TDownloadsWorker& worker_;
    bool busy_ = false;
    std::shared_ptr<TDatabaseWorkTables> tables_; // worker only
};

// The program's procedure for the module (its `SetUpdateProcedure3`); nothing is started
// while no `TSQLTillUpdates` is installed.
void SetSQLTillUpdates(TSQLTillUpdates* updates);
bool StartSQLTillUpdate(int32_t requestId, int32_t till, int32_t version, int32_t terminalType, int32_t updateType,
                        int32_t priority, const char* idList, const char* priceLevels, const char* extra);

} // namespace bv
