#pragma once
// One running instance per name: a kernel lock (flock) on "<name>.lock" in the program
// folder, held for the life of the process. The lock dies with its process, so a crashed
// owner, a process id reused after a restart or an empty or garbled lock file never
// blocks a start; a second live instance is refused. The file names the holder's process
// id for people; nothing reads it back.

#include <QString>

namespace bv {

class SingleInstance {
public:
    // The lock file is "<name>.lock" in `folder` (the program folder when empty).
    explicit SingleInstance(const QString& name, const QString& folder = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock (or already held it).
    bool TryAcquire();
    bool Held() const { return fd_ >= 0; }
    QString LockFilePath() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};

} // namespace bv
