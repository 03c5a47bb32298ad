#include "requests/table_store_thread.h"

#include "core/activity_log.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "intake/sale_copy.h"

namespace bv {

TTableStoreThread::TTableStoreThread(QString localStore) : localStore_(std::move(localStore)) {}

TTableStoreThread::~TTableStoreThread()
{
    Stop();
}

void TTableStoreThread::Start()
{
    std::lock_guard lock(mutex_);
    if (thread_.joinable())
        return;
    stopping_ = false;
    thread_ = std::thread([this] { Run(); });
}

void TTableStoreThread::Stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

bool TTableStoreThread::Post(TTableMessage message)
{
    {
        std::lock_guard lock(mutex_);
        if (queue_.size() >= MaxQueued) {
            if (!full_)
                LogActivity(QStringLiteral("Table store queue full (%1 messages): table messages are dropped until "
                                           "it drains")
                                .arg(MaxQueued),
                            {.Show = true});
            full_ = true;
            return false;
        }
        full_ = false;
        queue_.push_back(std::move(message));
    }
    wake_.notify_one();
    return true;
}

void TTableStoreThread::Run()
{
    for (;;) {
        TTableMessage message;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                break;
            message = std::move(queue_.front());
            queue_.pop_front();
        }
        HandleOne(message);
    }
    CloseThreadStoreConnection(localStore_);
    if (TDatabaseDirector* director = BoDirector())
        director->CloseThreadConnection();
}

void TTableStoreThread::HandleOne(const TTableMessage& message)
{
    ITableReplies& replies = Replies ? *Replies : linkReplies_;
    if (message.DatabaseMode) {
        TDatabaseDirector* director = BoDirector();
        if (!director) {
            LogActivity(QStringLiteral("Table store: no site database, Till %1").arg(message.Terminal), {.Show = true});
            return;
        }
        TDatabaseTableRows rows(*director);
        TTableStore(rows, replies).Handle(message);
    } else {
        TLocalTableRows rows(ThreadStoreConnection(localStore_));
        TTableStore(rows, replies).Handle(message);
    }
}

} // namespace bv
