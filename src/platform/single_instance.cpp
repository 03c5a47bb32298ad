#include "platform/single_instance.h"

#include "platform/program_folder.h"

#include <QDir>
#include <QLockFile>

namespace bv {

SingleInstance::SingleInstance(const QString& name, const QString& folder)
    : path_(QDir(folder.isEmpty() ? ProgramFolder() : folder).absoluteFilePath(name + QStringLiteral(".lock"))),
      lock_(std::make_unique<QLockFile>(path_))
{
    // Never treat a live owner's lock as stale by age; a dead owner is detected by its process id.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::TryAcquire()
{
    if (lock_->isLocked())
        return true;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    return lock_->tryLock(0);
}

bool SingleInstance::Held() const
{
    return lock_->isLocked();
}

} // namespace bv
