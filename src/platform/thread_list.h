#pragma once
// A list shared between threads: every access holds its lock, as the class library's thread-safe list.

#include <algorithm>
#include <mutex>
#include <vector>

namespace bv {

template <typename T>
class ThreadList {
public:
    // Holds the lock for as long as it lives; use it for walks and compound changes.
    class Locked {
    public:
        explicit Locked(ThreadList& list) : lock_(list.mutex_), items_(list.items_) {}
        std::vector<T>& operator*() { return items_; }
        std::vector<T>* operator->() { return &items_; }

    private:
        std::unique_lock<std::recursive_mutex> lock_;
        std::vector<T>& items_;
    };

    Locked LockList() { return Locked(*this); }

    void Add(const T& item)
    {
        std::lock_guard lock(mutex_);
        items_.push_back(item);
    }

    bool Remove(const T& item)
    {
        std::lock_guard lock(mutex_);
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end())
            return false;
        items_.erase(it);
        return true;
    }

    void Clear()
    {
        std::lock_guard lock(mutex_);
        items_.clear();
    }

    std::size_t Count() const
    {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

    std::vector<T> Snapshot() const
    {
        std::lock_guard lock(mutex_);
        return items_;
    }

private:
    mutable std::recursive_mutex mutex_;
    std::vector<T> items_;
};

} // namespace bv
