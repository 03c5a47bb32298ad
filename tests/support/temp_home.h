#pragma once
// Test helper: a throw-away program folder.

#include "support/wait_until.h" // for the tests that still take WaitUntil from here

#include <QString>
#include <QTemporaryDir>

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

} // namespace bv::test
