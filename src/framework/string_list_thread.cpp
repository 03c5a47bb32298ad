#include "framework/string_list_thread.h"

#include <chrono>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace bv {

TBASEStringListThread::TBASEStringListThread()
{
    FreeOnTerminate = true;
}

TBASEStringListThread::~TBASEStringListThread() = default;

void TBASEStringListThread::AddXML(const QString& text)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(text);
        idleWait_ = 0;
        wake_.notify_one(); // under the lock: the thread frees itself once it has it
    }
}

void TBASEStringListThread::Run(TBASEStringListThread** reference)
{
    reference_ = reference;
    if (reference_)
        *reference_ = this;
    Start();
}

void TBASEStringListThread::SetTerminating()
{
    {
        std::lock_guard lock(mutex_);
        terminating_ = true;
        wake_.notify_one();
    }
}

int TBASEStringListThread::Pending() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size());
}

void TBASEStringListThread::ProcessXML(const QString&) {}

void TBASEStringListThread::Execute()
{
    // Background work: below the threads that serve the tills.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5);
    for (;;) {
        QString text;
        {
            std::unique_lock lock(mutex_);
            if (terminating_ || Terminated())
                break;
            if (queue_.empty()) {
                if (idleWait_ < kMaxIdleMilliseconds)
                    ++idleWait_;
                wake_.wait_for(lock, std::chrono::milliseconds(idleWait_));
                continue;
            }
            text = queue_.front();
            queue_.pop_front();
            idleWait_ = 0;
        }
        try {
            ProcessXML(text);
        } catch (...) {
            // a text that fails is dropped; the next one goes on
        }
    }
    if (reference_)
        *reference_ = nullptr;
}

void TThdStringList::Add(const QString& text)
{
    std::lock_guard lock(mutex_);
    items_.append(text);
}

bool TThdStringList::Remove(const QString& text)
{
    std::lock_guard lock(mutex_);
    return items_.removeOne(text);
}

void TThdStringList::Clear()
{
    std::lock_guard lock(mutex_);
    items_.clear();
}

int TThdStringList::Count() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(items_.size());
}

QStringList TThdStringList::Items() const
{
    std::lock_guard lock(mutex_);
    return items_;
}

TThdStringList& LiveQueryObjects()
{
    static TThdStringList list;
    return list;
}

TThdStringList& LiveBusinessObjects()
{
    static TThdStringList list;
    return list;
}

} // namespace bv
