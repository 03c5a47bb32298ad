// The folder's module, listed in shell/program_services.cpp.
#include "downloads/downloads.h"
#include "downloads/terminal_database.h"
#include "core/module_libraries.h"
#include "platform/service_registry.h"

namespace bv {

namespace {

// The main window's "Request Updates": the module offers its pending rows now.
class TRequestUpdates final : public IUpdateRequests {
public:
    void RequestUpdates() override { RequestPendingTillUpdates(); }
};

// The till data downloads the links hand their requests to; the worker runs from Start to Stop.
class TDownloadsModule final : public TModule {
public:
    const char* Name() const override { return "downloads"; }
    void Init(TServiceRegistry& r) override
    {
        downloads_ = std::make_unique<TDownloads>();
        r.Provide<IDownloads>(downloads_.get());
        r.Provide<IUpdateRequests>(&requests_);
        r.Provide<ITerminalDatabase>(&terminals_);
    }
    void Start(TServiceRegistry& r) override
    {
        downloads_->SetRequestServices(r.Get<IRequestServices>());
        downloads_->Start();
    }
    bool StopsBeforeUnload() const override { return true; }
    void Stop() override
    {
        if (downloads_)
            downloads_->Stop();
    }

private:
    std::unique_ptr<TDownloads> downloads_;
    TRequestUpdates requests_;
    TTerminalDatabase terminals_;
};

} // namespace

std::unique_ptr<TModule> DownloadsModule()
{
    return std::make_unique<TDownloadsModule>();
}

} // namespace bv
