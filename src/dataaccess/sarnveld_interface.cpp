#include "dataaccess/sarnveld_interface.h"

#include "dataaccess/till_information.h"
#include "dataaccess/till_report_generator.h"
#include "dataaccess/till_report_thread.h"
#include "dataaccess/till_update_handler.h"

#include "core/activity_log.h"
#include "framework/app_run.h"
#include "framework/application_manager.h"
#include "framework/gateway.h"
#include "objects/sales/cashroom.h"
#include "objects/sales/clerk.h"
#include "objects/venue/location.h"
#include "objects/venue/till.h"
#include "platform/registry.h"
#include "platform/text8.h"

#include <QCoreApplication>

#include <dlfcn.h>

namespace bv {

namespace {

// The file this code was loaded from: the module library, or the program that holds it.
QString ModuleFile()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleFile), &info) && info.dli_fname)
        return QString::fromLocal8Bit(info.dli_fname);
    return {};
}

} // namespace

TSarnveldInterface::TCashCountState::TCashCountState()
    : Count(std::make_unique<TCashroom>()),
      Clerk(std::make_unique<TClerk>()),
      Till(std::make_unique<TTill>()),
      Location(std::make_unique<TLocation>())
{
}

TSarnveldInterface::TCashCountState::~TCashCountState() = default;

TSarnveldInterface::TCashCountState& TSarnveldInterface::CashCount()
{
    std::lock_guard lock(cashCountsMutex_);
    std::unique_ptr<TCashCountState>& c = cashCounts_[std::this_thread::get_id()];
    if (!c)
        c = std::make_unique<TCashCountState>();
    return *c;
}

TSarnveldInterface::TSarnveldInterface()
    : handler_(std::make_unique<TTillUpdateHandler>()),
      reports_(std::make_unique<TTillReportThread>())
{
    handler_->OutputProcedure = [this](const QString& line) { Output({line}); };
}

TSarnveldInterface::~TSarnveldInterface() = default;

bool TSarnveldInterface::Initialize(BvOutputProcedure callback)
{
    SetResult(QStringLiteral("Initialized."), 0);
    if (AppMgr) {
        SetResult(QStringLiteral("Already Initialized."), 1002);
        return false;
    }
    bool ran = false;
    try {
        SetModulePrefix(QStringLiteral("Sarnveld : "));
        RegisterDataAccessProcedures();
        RegisterTillReportProcedures();
        InstallApplicationStart();
        TApplicationManager& app = CreateAppMgr();
        app.Version().SetFileName(ModuleFile());
        app.Title = QStringLiteral("Brenvault data access");
        app.Company = QStringLiteral("Brenvault");
        auto gateway = std::make_shared<TdsdDozurIdoager>();
        if (callback) {
            SetOutputProcedure(callback);
            app.MessageManager().SetOutputProcedure([this](const QStringList& lines) { Output(lines); });
        } else {
            gateway->SkipVersionCheck = true;
        }
        app.SetDataServicesDirector(gateway);
        ran = app.Run();
    } catch (const std::exception& e) {
        SetResult(QStringLiteral("Initialization Failed."), 1001);
        Output({QStringLiteral("Initialization Failed. ") + QString::fromUtf8(e.what())});
        ran = false;
    }
    if (AppMgr)
        StartTillReports();
    return ran;
}

void TSarnveldInterface::StartTillReports()
{
    if (reports_->Running())
        return;
    {
        Registry reg(RegistryHive::Machine);
        if (reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings")) &&
            reg.ValueExists(QStringLiteral("TillReportQueueLimit")))
            reports_->MaxQueued = std::max(1, int(reg.ReadInteger(QStringLiteral("TillReportQueueLimit"), 100)));
    }
    reports_->Guard = &SarnveldGuard();
    reports_->Gate = &SubmissionGate();
    reports_->OutputProcedure = [this](const QStringList& lines) { Output(lines); };
    // The rows are passed on by the host's thread, which made this context.
    if (!hostContext_)
        hostContext_ = std::make_unique<QObject>();
    QObject* context = hostContext_.get();
    reports_->OnProcessUpdates = [this, context] {
        QMetaObject::invokeMethod(context, [this] {
            TExclusiveCall call;
            handler_->RequestPriorityMessages2();
        }, Qt::QueuedConnection);
    };
    reports_->Run();
}

void TSarnveldInterface::StopTillReports()
{
    reports_->Stop();
    if (hostContext_)
        QCoreApplication::removePostedEvents(hostContext_.get());
}

int TSarnveldInterface::ConsolidatedTillReport(int clerk, double dateTime, int clerkNumber, int terminal, int kind)
{
    SetResult(QStringLiteral("ConsolidatedTillReport OK."), 0);
    TTillReportThread::Request r;
    r.ReportType = kind;
    r.ReqClerkID = clerk;
    r.ClerkID = clerkNumber;
    r.TillID = terminal;
    r.ReqDate = dateTime;
    if (!reports_->AddXML(TTillReportThread::RequestText(r)) && !reports_->Running())
        Output({QStringLiteral("ConsolidatedTillReport: the till report worker is not running (LocalInit not called).")});
    return 0;
}

void TSarnveldInterface::Finalize()
{
    if (!AppMgr) {
        SetResult(QStringLiteral("Already Finalized."), 1092);
        return;
    }
    SetResult(QStringLiteral("Finalized"), 0);
    handler_->EnableTimer(false);
    StopTillReports();
    FreeAppMgr();
}

void TSarnveldInterface::SetOutputProcedure(BvOutputProcedure procedure) { OutputProcedure = procedure; }

void TSarnveldInterface::SarnveldMode(int mode)
{
    if (!AppMgr || (mode != 0 && mode != 1))
        return;
    AppMgr->SetApplicationType(mode == 0 ? atOrbisane : atFennaroCorporate);
}

void TSarnveldInterface::Output(const QStringList& lines) const
{
    if (!OutputProcedure) {
        for (const QString& line : lines)
            LogActivity(line);
        return;
    }
    std::vector<QByteArray> bytes;
    std::vector<const char*> pointers;
    for (const QString& line : lines)
        bytes.push_back(ToWin1252(line));
    for (const QByteArray& b : bytes)
        pointers.push_back(b.constData());
    OutputProcedure(pointers.data(), int32_t(pointers.size()));
}

TSarnveldInterface& Sarnveld()
{
    // Never freed: the host may still call while the process ends.
    static auto* object = new TSarnveldInterface;
    return *object;
}

std::recursive_mutex& SarnveldGuard()
{
    static std::recursive_mutex guard;
    return guard;
}

void TSubmissionGate::LockShared()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !exclusive_ && writersWaiting_ == 0; });
    ++shared_;
}

void TSubmissionGate::UnlockShared()
{
    std::lock_guard lock(mutex_);
    if (--shared_ == 0)
        changed_.notify_all();
}

void TSubmissionGate::Lock()
{
    std::unique_lock lock(mutex_);
    if (exclusive_ && owner_ == std::this_thread::get_id()) {
        ++depth_;
        return;
    }
    ++writersWaiting_;
    changed_.wait(lock, [this] { return !exclusive_ && shared_ == 0; });
    --writersWaiting_;
    exclusive_ = true;
    owner_ = std::this_thread::get_id();
    depth_ = 1;
}

bool TSubmissionGate::TryLock()
{
    std::lock_guard lock(mutex_);
    if (exclusive_ && owner_ == std::this_thread::get_id()) {
        ++depth_;
        return true;
    }
    if (exclusive_ || shared_ > 0)
        return false;
    exclusive_ = true;
    owner_ = std::this_thread::get_id();
    depth_ = 1;
    return true;
}

void TSubmissionGate::Unlock()
{
    std::lock_guard lock(mutex_);
    if (--depth_ > 0)
        return;
    exclusive_ = false;
    owner_ = {};
    changed_.notify_all();
}

int TSubmissionGate::Waiting()
{
    std::lock_guard lock(mutex_);
    return writersWaiting_;
}

TSubmissionGate& SubmissionGate()
{
    static TSubmissionGate gate;
    return gate;
}

TExclusiveCall::TExclusiveCall()
{
    SubmissionGate().Lock();
    SarnveldGuard().lock();
}

TExclusiveCall::~TExclusiveCall()
{
    SarnveldGuard().unlock();
    SubmissionGate().Unlock();
}

} // namespace bv
