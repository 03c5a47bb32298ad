#pragma once
// Module libraries loaded while the program runs, by the names the system gives them
// ("Quorrel.dll" is the file Quorrel.so in the program folder or beside the program).

#include <QString>
#include <memory>

namespace bv {

class ModuleLoader;

// Loaded on request, released on request or when destroyed.
class TDLL {
public:
    explicit TDLL(const QString& fileName);
    ~TDLL();
    TDLL(const TDLL&) = delete;
    TDLL& operator=(const TDLL&) = delete;

    QString FileName() const { return fileName_; }
    bool Load();                                   // loads once; whether the library is held
    bool IsLoaded() const { return loaded_; }
    void* GetProcedureAddress(const QString& name) const; // null without library or entry
    bool Unload();                                 // whether a held library was released
    QString LastError() const { return error_; }

private:
    QString fileName_;
    std::unique_ptr<ModuleLoader> loader_;
    bool loaded_ = false;
    QString error_;
};

// Loaded when made, released when destroyed.
class TDynamicDLLManager {
public:
    explicit TDynamicDLLManager(const QString& fileName);
    bool IsValid() const { return dll_.IsLoaded(); }
    QString FileName() const { return dll_.FileName(); }
    void* GetProcedureAddress(const QString& name) const { return dll_.GetProcedureAddress(name); }

private:
    TDLL dll_;
};

// Opens the maker's dialogs: the location, till and keypad modify modules. Each library is
// loaded on first use and kept until exit. Failures show "Could not find <library>",
// "Error finding procedure <entry>" or "Error calling <entry>" as errors (the keypad's modally)
// and give 0; otherwise the entry's own result. AppMgr's edition is passed in the form the module
// entries read back with ApplicationTypeSetFromInteger.
int InvokeModuleLocation(quintptr window, int locationID, int clerkLogicalID);
int InvokeModule(quintptr window, int tillID, int clerkLogicalID);
int InvokeModuleKeypad(quintptr window, int keypadID, int value, int organisationID);

// Releases the libraries the launchers keep (at exit).
void ReleaseModuleLaunchers();

} // namespace bv
