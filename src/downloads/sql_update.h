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
#include <optional>
#include <array>
#include <vector>

namespace bv {

class TDownloadsWorker;
class TRecordSender;
struct TJobResult;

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
    bool Priority = false;
    bool Closed = false;
    bool Reopened = false; // closed not done: pending again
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
// The keypad (6) or keypad change (16) of a till with keys of its own (not a printer, menu
// board or handheld); the row closes when its 'R' is delivered.
bool SQLSendKeypad(TSQLUpdate& u, qint32 kind);
// A wristband's number from its text: the last eight characters read as hexadecimal, below
// 1,000,000,000; 0 when not a number.
qint32 WristbandNumber(const QString& text);
// A table's 16-byte label: the suite code, then the customer's name (or code) where it fits.
QByteArray SuiteTableLabel(const QString& suiteCode, const QString& customerName, const QString& customerCode);

// The main thread's side: the one-slot rule and the job of each accepted row.
class TSQLTillUpdates {
public:
    explicit TSQLTillUpdates(TDownloadsWorker& worker) : worker_(worker) {}
    // The module's offer (main thread). True: offer the next row of this pass.
    bool Start(TSQLUpdateRequest request);
    bool Busy() const { return busy_; }
    // The tills on line and the window's switches, as the program provides them.
    std::function<bool(quint16, KDMStruct&)> FindOnline;
    std::function<void(TSQLUpdateRequest&)> ReadSwitches;

private:
    TDownloadsWorker& worker_;
    bool busy_ = false;
};

// The program's procedure for the module (its `SetUpdateProcedure3`); nothing is started
// while no `TSQLTillUpdates` is installed.
void SetSQLTillUpdates(TSQLTillUpdates* updates);
bool StartSQLTillUpdate(int32_t requestId, int32_t till, int32_t version, int32_t terminalType, int32_t updateType,
                        int32_t priority, const char* idList, const char* priceLevels, const char* extra);

} // namespace bv
