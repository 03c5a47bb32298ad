#include "platform/service_registry.h"

#include "platform/log_sink.h"

namespace bv {

void TServiceRegistry::Put(std::type_index key, void* service, const char* name)
{
    if (Sealed()) {
        PlatformLog(QStringLiteral("Service registry: %1 offered after the start; refused").arg(QLatin1String(name)));
        return;
    }
    std::lock_guard guard(lock_);
    if (service)
        services_[key] = service;
    else
        services_.erase(key);
}

void* TServiceRegistry::Find(std::type_index key) const
{
    if (Sealed()) {
        auto it = services_.find(key);
        return it == services_.end() ? nullptr : it->second;
    }
    std::lock_guard guard(lock_);
    auto it = services_.find(key);
    return it == services_.end() ? nullptr : it->second;
}

void TServiceRegistry::ReportMissing(const QString& what) const
{
    {
        std::lock_guard guard(lock_);
        if (reported_.contains(what))
            return;
        reported_.insert(what);
    }
    PlatformLog(QStringLiteral("No handler for ") + what);
}

void TServiceRegistry::Clear()
{
    std::lock_guard guard(lock_);
    sealed_.store(false, std::memory_order_release);
    services_.clear();
    reported_.clear();
}

TServiceRegistry& Services()
{
    static TServiceRegistry registry;
    return registry;
}

TModuleList::~TModuleList()
{
    Stop();
}

TModuleList& TModuleList::Add(std::unique_ptr<TModule> module)
{
    modules_.push_back(std::move(module));
    return *this;
}

void TModuleList::Start()
{
    for (auto& m : modules_)
        m->Init(registry_);
    registry_.Seal();
    stopped_.assign(modules_.size(), false);
    for (auto& m : modules_) {
        m->Start(registry_);
        ++started_;
    }
}

void TModuleList::StopBeforeUnload()
{
    for (std::size_t i = started_; i-- > 0;)
        if (!stopped_[i] && modules_[i]->StopsBeforeUnload()) {
            modules_[i]->Stop();
            stopped_[i] = true;
        }
}

void TModuleList::Stop()
{
    while (started_ > 0) {
        --started_;
        if (!stopped_[started_])
            modules_[started_]->Stop();
    }
    stopped_.clear();
    registry_.Clear();
}

} // namespace bv
