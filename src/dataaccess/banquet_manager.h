#pragma once
// The banquet terminals' side of the module: the terminals known with what each one shows,
// the request codes 5 to 24 answered from "GLOBAL", and the pump that pushes queued changes
// (tblBanquetUpdate) every 30 seconds and at once after a change from a terminal.

#include "core/data_access_abi.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <vector>

class QObject;
class QTimer;

namespace bv {

struct KnownTerminal {
    int Terminal = 0;
    int ViewLocation = 0;
    int ViewSession = 0;
    int ViewLayout = 0;
    int ViewPageRow = 0;
    int ViewPageColumn = 0;
    int ViewDay = 0;
    int ViewMonth = 0;
    int ViewYear = 0; // minus 2000
    bool ViewSet() const { return ViewSession != 0 && ViewLocation != 0; }
};

class TBQMsgManager {
public:
    static constexpr int TimerInterval = 30000;
    // Longest message a terminal may send.
    static constexpr int MaxMessage = 254;
    static constexpr int MaxMergeItems = 100;

    // The timer runs on the creating thread when `startTimer` (it needs an event loop there).
    TBQMsgManager(BanquetReplyFn callback, int value, bool startTimer = true);
    ~TBQMsgManager();

    // A message of `length` bytes from a terminal: registers the terminal, then answers it.
    // A message too short for its code, longer than MaxMessage or out of range is refused
    // and logged.
    void MessageReceived(int terminal, const uint8_t* message, int length);
    void TillNotify(int terminal, bool online);
    void SetTerminalUpdate(int terminal, int updateType, int id, int extra);
    // The pump; also run straight after a terminal's change.
    void OnTimerTick();

    const std::vector<KnownTerminal>& Terminals() const { return terminals_; }
    KnownTerminal* Find(int terminal);
    bool TimerActive() const;

    int InitValue = 0;
    BanquetReplyFn ReplyCallback = nullptr;

    // Minimum request length of a code; 0 for a code without an operation.
    static int RequestLength(int code);

private:
    using Msg = const uint8_t*;
    void Register(int terminal);
    void Send(int terminal, const QByteArray& bytes);
    void Refuse(int terminal, int code, const QString& why);
    bool Dispatch(int terminal, Msg m, int length);

    void RequestForSessions(int terminal, Msg m);
    void RequestForLocations(int terminal, Msg m);
    void RequestForOccasionTypes(int terminal, Msg m);
    void RequestForDefaultNotes(int terminal, Msg m);
    void RequestForLocationSessionLayout(int terminal, Msg m, int layoutFilter);
    void RequestForLayoutItems(int terminal, Msg m, bool pageUpdate);
    void RequestForSessionReservations(int terminal, Msg m, const QString& reservationFilter);
    void RequestForReservationNotes(int terminal, Msg m);
    void IncomingReservation(int terminal, Msg m);
    void RequestForLayoutItemsByLocationAndTime(int terminal, Msg m);
    void RequestForSessionReservationsByLocationAndTime(int terminal, Msg m);
    void RequestForOptions(int terminal);
    void ReceiveTerminalSync(int terminal, Msg m);
    void RequestForTerminalSync(int terminal);
    void IncomingLayoutItemMergeUnmerge(int terminal, Msg m, int length);
    void RequestPoll(int terminal, Msg m);
    void IncomingReservationNotes(int terminal, Msg m, int length);
    void RequestLayoutAvailablility(int terminal, Msg m);
    void RequestForLocationSessionLayoutNotes(int terminal, Msg m);

    void SendLayout(int terminal, int code, const QVariantMap& layout);
    void EnsureTillRow(int terminal);
    bool HandleRow(int terminal, int type, const QString& idList);

    std::vector<KnownTerminal> terminals_;
    std::unique_ptr<QObject> timerOwner_;
    QTimer* timer_ = nullptr;
    bool pumping_ = false;
};

// The module's one manager: made by InitBanquetEx (a second call makes it again), freed when
// the module is unloaded.
TBQMsgManager* BanquetManager();
void InitBanquet(BanquetReplyFn callback, int value);
void FreeBanquetManager();
// Queues a push (ban_tblBanquetUpdate_AddUpdate); needs no manager.
void QueueBanquetUpdate(int terminal, int updateType, int id, int extra);

} // namespace bv
