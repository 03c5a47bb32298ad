#include "framework/module_interface.h"

#include "framework/application_manager.h"
#include "platform/text8.h"

#include <QTimer>
#include <cstring>
#include <exception>
#include <unordered_map>

namespace bv {

namespace {

// Each thread's results, by interface object.
thread_local std::unordered_map<const void*, std::pair<QString, std::int32_t>> t_results;

} // namespace

void TBASEModuleInterface::SetResult(const QString& text, std::int32_t code)
{
    t_results[this] = {text, code};
    std::lock_guard lock(lastMutex_);
    last_ = {text, code};
}

TBASEModuleInterface::TResult TBASEModuleInterface::Current() const
{
    if (const auto mine = t_results.find(this); mine != t_results.end())
        return {mine->second.first, mine->second.second};
    std::lock_guard lock(lastMutex_);
    return last_;
}

QString TBASEModuleInterface::ResultMessageText() const
{
    return (prefix_ + Message()).left(255);
}

void TBASEModuleInterface::ResultMessage(unsigned char* buffer) const
{
    if (!buffer)
        return;
    const QByteArray bytes = ToWin1252(ResultMessageText()).left(255);
    buffer[0] = static_cast<unsigned char>(bytes.size());
    std::memcpy(buffer + 1, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TBaseCaderwynModuleInterface::TBaseCaderwynModuleInterface() = default;
TBaseCaderwynModuleInterface::~TBaseCaderwynModuleInterface() = default;

void TBaseCaderwynModuleInterface::CreateTimers()
{
    if (!readyTimer_) {
        readyTimer_ = std::make_unique<QTimer>();
        readyTimer_->setInterval(kReadyToCloseMilliseconds);
        QObject::connect(readyTimer_.get(), &QTimer::timeout, [this] { OnTimerReadyToClose(); });
    }
    if (!idleTimer_) {
        idleTimer_ = std::make_unique<QTimer>();
        idleTimer_->setSingleShot(true);
        idleTimer_->setInterval(kIdleMilliseconds);
        QObject::connect(idleTimer_.get(), &QTimer::timeout, [this] { OnIdle(); });
    }
}

bool TBaseCaderwynModuleInterface::Initialize(TVemraMessageManager::TOutputProcedure output)
{
    SetResult(QStringLiteral("Initialized."), 0);
    if (AppMgr) {
        SetResult(QStringLiteral("Already Initialized."), 1002);
        return false;
    }
    bool result = false;
    try {
        TApplicationManager& manager = CreateAppMgr();
        if (output)
            manager.MessageManager().SetOutputProcedure(std::move(output));
        result = manager.Run();
        CreateTimers();
    } catch (const std::exception&) {
        SetResult(QStringLiteral("Initialization Failed."), 1001);
        result = false;
    }
    return result;
}

void TBaseCaderwynModuleInterface::Finalize()
{
    if (openDialogs_ > 0) {
        SetResult(QStringLiteral("No Dialog Instances to Finalize."), 1011);
        return;
    }
    if (!AppMgr) {
        SetResult(QStringLiteral("Already Finalized."), 1012);
        return;
    }
    FreeAppMgr();
    SetResult(QStringLiteral("Finalized"), 0);
}

void TBaseCaderwynModuleInterface::InvokeDialogModelessHandle(quintptr parent)
{
    SetResult(QStringLiteral("Dialog Invoked."), 0);
    if (!AppMgr) {
        SetResult(QStringLiteral("Could not invoke Dialog as AppMgr was not initialized."), 1003);
        return;
    }
    try {
        Parent = parent;
        CreateTimers();
        if (DialogAllowed()) {
            DialogCreate();
            DialogDirect();
        } else {
            DialogToFront();
        }
        readyTimer_->start();
        idleTimer_->start();
    } catch (const std::exception&) {
        SetResult(QStringLiteral("Error invoking Dialog."), 1004);
    }
}

void TBaseCaderwynModuleInterface::OnTimerReadyToClose()
{
    if (openDialogs_ > 0 && DialogReadyToClose()) {
        if (idleTimer_)
            idleTimer_->stop();
        DialogFree();
    }
    if (openDialogs_ == 0 && readyTimer_)
        readyTimer_->stop();
}

void TBaseCaderwynModuleInterface::OnIdle()
{
    if (openDialogs_ > 0)
        DialogFree();
    if (openDialogs_ == 0 && readyTimer_)
        readyTimer_->stop();
}

} // namespace bv
