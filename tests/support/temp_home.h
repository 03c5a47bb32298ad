#pragma once
// Test helpers: a throw-away program folder, and waiting on the event loop.

#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <functional>

namespace bv::test {

// Points BRENVAULT_HOME at a new empty folder for the life of the object.
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString Path() const { return dir_.path(); }
    QString File(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_;
};

// Runs the event loop until `done` is true or the time is up; returns `done()`.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace bv::test
