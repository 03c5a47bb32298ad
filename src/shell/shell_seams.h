#pragma once
// What the shell needs of the subsystems that plug into it: one small interface per owner,
// provided by its module in the service registry and handed to the window as TShellSeams. The shell reads the settings
// record, the master tables and the module libraries of the core directly.
//
// A seam left empty is checked where it is needed: the step is not done and the journal
// gets one "No handler for ..." line (once per seam), never a silent success.

#include <QSet>
#include <functional>
#include <QString>
#include <array>

class QDialog;
class QTabWidget;
class QWidget;

namespace bv {

class TfrmMain;
class TEthernetLinks;
class TEthernetModuleTable;
class TSerialLinks;
class TLinksHost;

// The till links: the links host with its process-queue thread, the port slots and listeners.
class IShellLinks {
public:
    virtual ~IShellLinks() = default;
    virtual void StartProcessThread() = 0;
    // Opens the port slots and listeners and fills the window's status bar with their panels;
    // may throw.
    virtual void OpenCommunications(TfrmMain& window) = 0;
    virtual void CloseListeners() = 0;    // site link, Ethernet modules, UDP responder
    virtual void StopProcessThread() = 0; // asks it to end and waits for it
    virtual void ClosePortSlots() = 0;    // handlers cleared, open links closed, slots freed
    virtual void ClearTillsOnline() = 0;  // screen-mirror flags of the tills still on line
    // "Cash Sales": asks every till on line for its cash sales; the number asked.
    virtual int SendCashSales() = 0;
    // The links of the last opening (null before it, and after the port slots closed): the
    // communications dialog works on them.
    virtual TEthernetLinks* EthernetLinks() { return nullptr; }
    virtual TSerialLinks* SerialLinks() { return nullptr; }
    virtual TEthernetModuleTable* EthernetModules() { return nullptr; }
    // The links host while it runs (the terminal dialogs follow its events); null otherwise.
    virtual TLinksHost* LinksHost() { return nullptr; }
};

// The kitchen-monitor and banquet libraries, started with the links' send callback.
class IModuleLibraries {
public:
    virtual ~IModuleLibraries() = default;
    virtual void InitBanquetModule(quint16 banquetValue) = 0;
    virtual void InitKitchenMonitor() = 0; // with the send callback
};

// Database mode: the data-access module and the newer layer.
class IDataAccess {
public:
    virtual ~IDataAccess() = default;
    virtual void RegisterCallbacks() = 0;
    virtual void DayChange() = 0;
    virtual void Finalise() = 0; // the newer layer's manager and the data-access module
};

// File mode: the tables of the local store.
class ILocalStore {
public:
    virtual ~ILocalStore() = default;
    virtual void BuildLocalStore() = 0;
};

// Routines of the site's settings and schedules that the shell runs at start-up and each minute.
class ISiteRoutines {
public:
    virtual ~ISiteRoutines() = default;
    virtual void UpgradeOnNewVersion() = 0;
    virtual void ApplyDueSchedules() = 0; // price-level and keypad schedules due now
    virtual void MinuteWork() = 0;        // the rest of the once-a-minute routine
};

// File mode, each Timer1 tick: pending till updates and the update drop file.
class ITillUpdates {
public:
    virtual ~ITillUpdates() = default;
    virtual void SendPendingUpdates() = 0;
    virtual void PollRPLDropFile() = 0;
};

// The access-rights array of a clerk: one byte per area, 0 allowed, 1 denied.
using TClerkRights = std::array<quint8, 50>;
inline constexpr TClerkRights kFullRights{};

// The clerk logon form.
class IClerkLogon {
public:
    virtual ~IClerkLogon() = default;
    // True when a clerk logged on; false ends the program.
    virtual bool RequestClerkLogon() = 0;
    // The clerk of the last accepted logon: the LogicalID and the rights of the clerk type.
    virtual int ClerkID() const = 0;
    virtual TClerkRights Rights() const = 0;
    // The index in the rights of an older access-area code (the mode's mapping).
    virtual int RightsIndex(int accessCode) const { return accessCode; }
    // The log-off button's hint for the clerk logged on.
    virtual QString LogoffHint() const { return QStringLiteral("Logoff"); }
    // The window goes: nobody is logged on any more.
    virtual void ClerkLoggedOff() {}
};

// The logon that guards card data: the level it reached (3 or 4 open card data).
class ICardLogon {
public:
    virtual ~ICardLogon() = default;
    virtual int RequestCardLogon(const QString& caption, const QString& cancelCaption) = 0;
};

// The maintenance forms of other subsystems the menus open, by class name ("TfrmCredit").
// Null when the form is not available.
class IBackOfficeForms {
public:
    virtual ~IBackOfficeForms() = default;
    virtual QDialog* CreateForm(const QString& form, QWidget* parent) = 0;
};

// The back-office dialogs the numbered commands 1-7 open.
class ISetupDialogs {
public:
    virtual ~ISetupDialogs() = default;
    virtual QDialog* CreateDialog(int command, QWidget* parent) = 0;
};

// The older layer's interface foundation: told after each clerk logon and log-off (the
// rights its dialogs check, the window's texts in the site's language).
class IUserInterface {
public:
    virtual ~IUserInterface() = default;
    virtual void LogonChanged(TfrmMain& window) = 0;
};

// The corporate site's "Site Manager" page: the site tree placed on the window's page control.
class ISiteManager {
public:
    virtual ~ISiteManager() = default;
    // Places the tree as a page of `pageControl` (once) for the clerk logged on.
    virtual QWidget* PlaceSiteTree(QTabWidget* pageControl, const QString& caption, int clerkLogicalID) = 0;
    // The page came on top: the tree reloads.
    virtual void ReloadSiteTree() = 0;
};

struct TShellSeams {
    IShellLinks* Links = nullptr;
    IModuleLibraries* ModuleLibraries = nullptr;
    IDataAccess* DataAccess = nullptr;
    ILocalStore* LocalStore = nullptr;
    ISiteRoutines* SiteRoutines = nullptr;
    ITillUpdates* TillUpdates = nullptr;
    IClerkLogon* ClerkLogon = nullptr;
    ISetupDialogs* SetupDialogs = nullptr;
    ICardLogon* CardLogon = nullptr;
    IBackOfficeForms* BackOfficeForms = nullptr;
    IUserInterface* UserInterface = nullptr;
    ISiteManager* SiteManager = nullptr;
    // First thing at shutdown: the modules whose threads use the links, the site database and
    // the module libraries stop, before any of those goes.
    std::function<void()> StopWorkers;
};

// The shell's seams as the modules provided them in the registry.
class TServiceRegistry;
TShellSeams ShellSeamsOf(const TServiceRegistry& registry);

// Hands out a seam, or logs "No handler for <what>" the first time it is found empty.
class TSeamCheck {
public:
    template <class I>
    I* operator()(I* seam, const QString& what)
    {
        if (!seam)
            ReportMissing(what);
        return seam;
    }
    void ReportMissing(const QString& what);

private:
    QSet<QString> reported_;
};

} // namespace bv
