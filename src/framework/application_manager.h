#pragma once
// The newer layer's one application manager (AppMgr): edition and the areas it shows,
// version, help, messages, the helper bundle, and the directors the database layer hangs
// on it. It exists only in database mode.

#include "framework/message_manager.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace bv {

class TCommon;
class TdsdDozurIdoager;
class TDatasourceDirector;

// Editions; the ordinals are fixed (they cross module boundaries as integers).
enum TApplicationType : int {
    atOrbisane = 0,
    atFennaroCorporate = 1,
    atVemraHospitality = 2,
    atDadirAZI = 3,
    atBrenvault = 4,
    atZorvane = 5,
};

QString ApplicationTypeName(TApplicationType type); // "Orbisane", "FennaroCorporate", ...

// The program's version, compiled in.
class TVersion {
public:
    TVersion();
    void SetFileName(const QString& path) { fileName_ = path; }
    QString FileName() const { return fileName_; }
    QString VersionAsString() const;     // "major.minor.release"
    QString VersionAsStringFull() const; // "major.minor.release.build"
    QString BuildAsString() const;
    bool IsDebug() const { return debug_; }
    bool IsPreRelease() const { return preRelease_; }

private:
    QString fileName_;
    int major_ = 0, minor_ = 0, release_ = 0, build_ = 0;
    bool debug_ = false, preRelease_ = false;
};

// Opens the help file at a topic or context number, or says "Could not find help file.".
class THelpInterface {
public:
    // How a help file is opened (the desktop's viewer by default): file, topic, context number.
    using Opener = std::function<bool(const QString& file, const QString& topic, int context)>;

    THelpInterface();
    void SetHelpFile(const QString& path) { helpFile_ = path; }
    QString HelpFile() const { return helpFile_; }
    void SetOpener(Opener opener);

    bool CallTopic(const QString& topic); // empty: the default page
    bool CallContext(int context);

private:
    bool Open(const QString& topic, int context);

    QString helpFile_;
    Opener opener_;
};

// The log-on slot: the interface layer installs its log-on director here; AppMgr runs it at the end of its start.
class TApplicationLogon {
public:
    virtual ~TApplicationLogon() = default;
    virtual bool Direct() = 0;
};

class TApplicationManager {
public:
    TApplicationManager();
    ~TApplicationManager();
    TApplicationManager(const TApplicationManager&) = delete;
    TApplicationManager& operator=(const TApplicationManager&) = delete;

    // Edition. n = 2..6 selects types 1..5, anything else type 0; also picks the help file.
    void ApplicationTypeSetFromInteger(int n);
    void SetApplicationType(TApplicationType type);
    TApplicationType GetApplicationType() const { return type_; }
    // The edition as module entries take it, the inverse of ApplicationTypeSetFromInteger (0 for Orbisane, else ordinal + 1).
    int ApplicationTypeAsInteger() const { return type_ == atOrbisane ? 0 : static_cast<int>(type_) + 1; }

    // Areas each edition shows.
    bool ShowEvents() const { return type_ == atOrbisane; }
    bool ShowChargeable() const { return type_ == atOrbisane; }
    bool ShowSites() const { return type_ == atFennaroCorporate; }
    bool ShowOrganizations() const;
    bool ShowSuppliers() const { return type_ != atDadirAZI && type_ != atBrenvault; }
    bool ShowRetail() const { return type_ != atDadirAZI && type_ != atBrenvault; }
    bool ShowGLCodes() const { return ShowRetail(); }
    bool ShowOrders() const { return true; }
    bool ShowSeatAssignment() const { return true; }
    // Whether several organisations are kept where the edition allows it (else one, ID 1).
    bool OrganizationsShown = true;

    quintptr OwnerWindow = 0; // window handle of the host that owns the dialogs
    QString Title;
    QString Company;

    TVersion& Version() { return version_; }
    THelpInterface& Help() { return help_; }
    TVemraMessageManager& MessageManager() { return messages_; }
    TCommon& Common();

    // Directors of the database layer, made and installed by it; freed with AppMgr, gateway first.
    void SetDataServicesDirector(std::shared_ptr<TdsdDozurIdoager> director) { dataServices_ = std::move(director); }
    TdsdDozurIdoager* DataServicesDirector() const { return dataServices_.get(); }
    void SetDatasourceDirector(std::shared_ptr<TDatasourceDirector> director) { datasource_ = std::move(director); }
    TDatasourceDirector* DatasourceDirector() const { return datasource_.get(); }

    // Objects of higher layers made with AppMgr (the progress windows, the message display):
    // a hook added here runs on each new AppMgr; what it keeps is freed with AppMgr, first.
    using CreateHook = std::function<void(TApplicationManager&)>;
    static void AddCreateHook(CreateHook hook);
    void Keep(std::shared_ptr<void> companion) { companions_.push_back(std::move(companion)); }

    void SetLoginDialogDirector(std::unique_ptr<TApplicationLogon> director);
    TApplicationLogon* LoginDialogDirector() const { return login_.get(); }

    // The start sequence: the database start the database layer installs (connect "GLOBAL",
    // check the version, identify the workstation), then the installed logon. True on success.
    using StartProcedure = std::function<bool(TApplicationManager&)>;
    static void SetStartProcedure(StartProcedure procedure);
    bool Run();

    // Appends `line` and a line break to a text file of the program folder (created when missing);
    // a failure to write is swallowed.
    static void LogStringAndClose(const QString& fileName, const QString& line);

    // The help file of an edition: "<edition>.chm" in the program folder.
    static QString HelpFileFor(TApplicationType type);

private:
    TApplicationType type_ = atOrbisane;
    TVersion version_;
    THelpInterface help_;
    TVemraMessageManager messages_;
    std::shared_ptr<TDatasourceDirector> datasource_;
    std::shared_ptr<TdsdDozurIdoager> dataServices_;
    std::unique_ptr<TApplicationLogon> login_;
    std::vector<std::shared_ptr<void>> companions_;
};

// The one application manager, null outside database mode.
extern TApplicationManager* AppMgr;

// Makes AppMgr (when there is none) / frees it. Main thread.
TApplicationManager& CreateAppMgr();
void FreeAppMgr();

} // namespace bv
