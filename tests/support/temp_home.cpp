#include "support/temp_home.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace bv::test {

TempHome::TempHome() : previous_(qgetenv("BRENVAULT_HOME")), hadPrevious_(qEnvironmentVariableIsSet("BRENVAULT_HOME"))
{
    qputenv("BRENVAULT_HOME", dir_.path().toLocal8Bit());
}

TempHome::~TempHome()
{
    if (hadPrevious_)
        qputenv("BRENVAULT_HOME", previous_);
    else
        qunsetenv("BRENVAULT_HOME");
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeout.count())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace bv::test
