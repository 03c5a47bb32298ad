#pragma once
// A worker that takes texts from a queue one by one, and a thread-safe list of texts.

#include "platform/threads.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace bv {

// Frees itself when it ends. Texts are handled oldest first by ProcessXML; a failure there is
// swallowed. With nothing to do it waits a little longer each turn (1 ms more, up to 1000 ms);
// a new text wakes it and starts the wait over.
class TBASEStringListThread : public TThread {
public:
    static constexpr int kMaxIdleMilliseconds = 1000;

    TBASEStringListThread();
    ~TBASEStringListThread() override;

    void AddXML(const QString& text);
    // Starts the thread; `*reference` (where the creator keeps it) is cleared when it ends.
    void Run(TBASEStringListThread** reference);
    // Ends after the text in hand.
    void SetTerminating();
    int Pending() const;

protected:
    virtual void ProcessXML(const QString& text);
    void Execute() override;

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<QString> queue_;
    int idleWait_ = 0;
    bool terminating_ = false;
    TBASEStringListThread** reference_ = nullptr;
};

// A list of texts shared between threads.
class TThdStringList {
public:
    void Add(const QString& text);
    bool Remove(const QString& text); // one occurrence
    void Clear();
    int Count() const;
    QStringList Items() const;

private:
    mutable std::mutex mutex_;
    QStringList items_;
};

// Live query objects and live business objects, for the diagnostic report.
TThdStringList& LiveQueryObjects();
TThdStringList& LiveBusinessObjects();

} // namespace bv
