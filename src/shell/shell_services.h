#pragma once
// What the main window needs of the rest of the program, filled in at start-up by the
// program entry. Each hook is optional: an empty one is skipped, so the window runs with
// whatever subsystems are linked in (tests fill only what they look at).

#include <QString>
#include <cstddef>
#include <functional>

class QDialog;
class QWidget;

namespace bv {

class TfrmMain;

// The settings-record fields the main window reads.
struct TShellSettings {
    bool DatabaseMode = false;        // byte 1874
    bool ClerkLogonRequired = false;  // byte 1872
    quint8 SiteType = 0;              // byte 1881
    quint32 SiteSwitches = 0;         // 32-bit at 1864; bit 10 enables BanquetValue
    quint16 BanquetValue = 0;         // 16-bit at 1938
    bool SalesIntakeEnabled = true;   // byte 630
    bool ActivityDetail = false;      // byte 270
    quint16 SelectiveUpdateMask = 255; // 16-bit at 252
};

struct TShellServices {
    // Settings record.
    std::function<TShellSettings()> ReadSettings;
    std::function<void()> UpgradeOnNewVersion;
    std::function<void()> WriteSettingsRecord; // write-back of the whole record; skipped when it cannot open

    // Start-up, in the order the main window calls them.
    std::function<void()> ApplyStartupSettings;  // database mode: data-access module and the newer layer ("GLOBAL")
    std::function<void()> BindKitchenMonitor;    // binds the library only
    std::function<void()> BuildLocalStore;       // file mode: tables of the local store
    std::function<void(const std::function<bool(unsigned char* record, std::size_t size)>&)> ForEachTerminalRecord;
    std::function<void()> ApplyDueSchedules;     // price-level and keypad schedules due now
    std::function<void()> StartProcessThread;
    std::function<void()> RegisterDataAccessCallbacks; // database mode
    std::function<void(quint16 banquetValue)> InitBanquetModule;
    std::function<void()> InitKitchenMonitor;    // with the send callback, then its print callback
    std::function<void(TfrmMain&)> OpenCommunications; // the till links; may throw

    // Running.
    std::function<int()> TillsOnlineCount;
    std::function<void()> SendPendingUpdates;    // file mode, each tick
    std::function<void()> PollRPLDropFile;       // file mode, each tick
    std::function<void()> MinuteWork;            // the rest of the once-a-minute routine
    std::function<void()> DayChange;             // once when the date changes
    std::function<bool()> RequestClerkLogon;     // true when a clerk logged on; false ends the program
    std::function<QDialog*(int command, QWidget* parent)> CreateDialog; // numbered dialogs 1-7

    // Shutdown, in the order the main window calls them.
    std::function<void()> CloseListeners;        // site link, Ethernet modules, UDP responder
    std::function<void()> StopProcessThread;     // asks it to end and waits for it
    std::function<void()> ClosePortSlots;        // handlers cleared, open links closed, slots freed
    std::function<void()> ClearTillsOnline;      // screen-mirror flags of tills still on line, then the lists
    std::function<void()> FinaliseDataAccess;    // the newer layer's manager and the data-access module
};

} // namespace bv
