#pragma once
// One running instance per name: a lock file in the program folder, held for the
// life of the process. A lock left by a process that is gone does not block.

#include <QString>
#include <memory>

class QLockFile;

namespace bv {

class SingleInstance {
public:
    // The lock file is "<name>.lock" in `folder` (the program folder when empty).
    explicit SingleInstance(const QString& name, const QString& folder = {});
    ~SingleInstance();

    // True when this process now holds the lock (or already held it).
    bool TryAcquire();
    bool Held() const;
    QString LockFilePath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace bv
