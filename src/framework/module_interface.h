#pragma once
// The frame of the module interfaces the program exports: every call leaves a result code and
// text that the caller reads with ResultID and ResultMessage; the dialog modules add opening a
// dialog modeless and closing it when it is done or idle.

#include "framework/message_manager.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>

class QTimer;

namespace bv {

class TBASEModuleInterface {
public:
    virtual ~TBASEModuleInterface() = default;

    // The result is the calling thread's own (calls of several threads may run side by side);
    // a thread that has made no call reads the last result made on any thread.
    void SetResult(const QString& text, std::int32_t code);
    std::int32_t ResultID() const { return Current().Code; }
    // Prefix and message as a counted string (length byte, at most 255 characters, Windows-1252)
    // into the caller's buffer of at least 256 bytes.
    void ResultMessage(unsigned char* buffer) const;
    QString ResultMessageText() const; // the same text, cut to 255
    static QString RepInt(int n) { return QStringLiteral(" (") + QString::number(n) + QLatin1Char(')'); }

    void SetModulePrefix(const QString& prefix) { prefix_ = prefix; }
    QString ModulePrefix() const { return prefix_; }
    QString Message() const { return Current().Message; }

private:
    struct TResult {
        QString Message;
        std::int32_t Code = 0;
    };
    TResult Current() const;

    QString prefix_;
    mutable std::mutex lastMutex_;
    TResult last_; // the last result of any thread
};

class TBaseCaderwynModuleInterface : public TBASEModuleInterface {
public:
    static constexpr int kIdleMilliseconds = 900000;
    static constexpr int kReadyToCloseMilliseconds = 500;

    TBaseCaderwynModuleInterface();
    ~TBaseCaderwynModuleInterface() override;

    QString ModuleName;
    int OpenDialogs() const { return openDialogs_; }

    // Makes AppMgr (1002 "Already Initialized." when it exists), hands it the output procedure,
    // runs it; 1001 "Initialization Failed." when that raises. Returns the run's result.
    bool Initialize(TVemraMessageManager::TOutputProcedure output = {});
    // Frees AppMgr: 1011 while a dialog is open, 1012 when there is none.
    void Finalize();
    // Opens the dialog (or brings it to the front) under `parent`.
    void InvokeDialogModelessHandle(quintptr parent);
    // Frees the dialog when it says it is done.
    void OnTimerReadyToClose();

    QTimer* ReadyToCloseTimer() const { return readyTimer_.get(); }
    QTimer* IdleTimer() const { return idleTimer_.get(); }

protected:
    virtual bool DialogAllowed() { return openDialogs_ == 0; }
    virtual bool DialogReadyToClose() { return false; }
    virtual void DialogCreate() { ++openDialogs_; }
    virtual void DialogDirect() {}
    virtual void DialogFree() { --openDialogs_; }
    virtual void DialogToFront() {}

    quintptr Parent = 0;

private:
    void CreateTimers();
    void OnIdle();

    int openDialogs_ = 0;
    std::unique_ptr<QTimer> readyTimer_;
    std::unique_ptr<QTimer> idleTimer_;
};

} // namespace bv
