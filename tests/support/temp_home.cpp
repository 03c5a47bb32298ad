#include "support/temp_home.h"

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

} // namespace bv::test
