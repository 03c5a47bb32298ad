#pragma once
// The program assembles itself here: one module per src/ folder (TModule) and one typed
// registry of the interfaces they provide (TServiceRegistry). A module provides in Init
// what it owns and asks in Start for what it uses; the registry is sealed between the two,
// before the first thread starts, and is read-only from then until the program ends.
//
// A folder joins by its module file and one line in the program's module list
// (shell/program_services.cpp).

#include <QSet>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace bv {

class TServiceRegistry {
public:
    // Registers `service` as the provider of I; null withdraws it. Refused with a log line
    // once sealed.
    template <class I>
    void Provide(I* service)
    {
        Put(std::type_index(typeid(I)), service, typeid(I).name());
    }
    // The provider of I, or null.
    template <class I>
    I* Get() const
    {
        return static_cast<I*>(Find(std::type_index(typeid(I))));
    }
    // The provider of I; without one logs "No handler for <what>" (once per `what`) and
    // gives null, so the caller does nothing rather than answer as if handled.
    template <class I>
    I* Need(const QString& what) const
    {
        I* service = Get<I>();
        if (!service)
            ReportMissing(what);
        return service;
    }

    // Read-only from here; lookups take no lock.
    void Seal() { sealed_.store(true, std::memory_order_release); }
    bool Sealed() const { return sealed_.load(std::memory_order_acquire); }
    // Every provider withdrawn and the registry writable again; only once no thread runs.
    void Clear();

private:
    void Put(std::type_index key, void* service, const char* name);
    void* Find(std::type_index key) const;
    void ReportMissing(const QString& what) const;

    mutable std::mutex lock_;
    std::atomic<bool> sealed_{false};
    std::unordered_map<std::type_index, void*> services_;
    mutable QSet<QString> reported_;
};

// The program's registry.
TServiceRegistry& Services();

// One folder's part of the program. Init provides (the registry is writable), Start uses
// (sealed; threads may start), Stop undoes Start, last module first.
class TModule {
public:
    virtual ~TModule() = default;
    virtual const char* Name() const = 0;
    virtual void Init(TServiceRegistry&) {}
    virtual void Start(TServiceRegistry&) {}
    virtual void Stop() {}
    // True for a module whose own threads call into the module libraries: it stops before
    // the core unloads them, the others after.
    virtual bool StopsBeforeUnload() const { return false; }
};

// The modules in the folders' dependency order (lowest first).
class TModuleList {
public:
    explicit TModuleList(TServiceRegistry& registry = Services()) : registry_(registry) {}
    ~TModuleList();
    TModuleList(const TModuleList&) = delete;
    TModuleList& operator=(const TModuleList&) = delete;

    TModuleList& Add(std::unique_ptr<TModule> module);
    // Init of every module, the registry sealed, then Start of every module.
    void Start();
    // Stop of every started module, last first; then the registry is cleared.
    void Stop();
    // Stop, last first, of the started modules that stop before the libraries are unloaded.
    void StopBeforeUnload();
    const std::vector<std::unique_ptr<TModule>>& Modules() const { return modules_; }

private:
    TServiceRegistry& registry_;
    std::vector<std::unique_ptr<TModule>> modules_;
    std::size_t started_ = 0;
    std::vector<bool> stopped_;
};

// A provider for the life of a scope (tests, and parts that come and go before the seal).
template <class I>
class TProvided {
public:
    TProvided(I* service, TServiceRegistry& registry = Services()) : registry_(registry)
    {
        registry_.Provide<I>(service);
    }
    ~TProvided() { registry_.Provide<I>(nullptr); }
    TProvided(const TProvided&) = delete;
    TProvided& operator=(const TProvided&) = delete;

private:
    TServiceRegistry& registry_;
};

} // namespace bv
