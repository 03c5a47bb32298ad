#include "shell/program_services.h"

#include "shell/shell_run.h"

namespace bv {

// The program's modules, one per src/ folder, each after the folders it uses. A folder joins
// with one line here: its <folder>_module.cpp defines <Name>Module(), and the shell links it.
// The downloads and the requests come after the shell, whose module holds the links host for
// now: their threads stop while the host still stands.
#define BV_PROGRAM_MODULES(X) \
    X(Core)                   \
    X(Framework)              \
    X(Links)                  \
    X(UpdateFiles)            \
    X(Intake)                 \
    X(Objects)                \
    X(Venue)                  \
    X(Sales)                  \
    X(Stock)                  \
    X(Support)                \
    X(DataAccess)             \
    X(Shell)                  \
    X(Downloads)              \
    X(Requests)               \
    X(Payments)

#define BV_DECLARE_MODULE(Name) std::unique_ptr<TModule> Name##Module();
BV_PROGRAM_MODULES(BV_DECLARE_MODULE)

TProgram::TProgram(std::vector<std::unique_ptr<TModule>> joining)
{
#define BV_ADD_MODULE(Name) modules_.Add(Name##Module());
    BV_PROGRAM_MODULES(BV_ADD_MODULE)
    for (auto& module : joining)
        modules_.Add(std::move(module));
}

void TProgram::Start()
{
    modules_.Start();
}

TShellSeams TProgram::Seams() const
{
    return ShellSeamsOf(Services());
}

int TProgram::Run(bool headless)
{
    Start();
    TShellSeams seams = Seams();
    seams.StopWorkers = [this] { modules_.StopBeforeUnload(); };
    const int rc = RunMainWindow(seams, headless);
    // Their threads call into the module libraries, which the core unloads next.
    modules_.StopBeforeUnload();
    return rc;
}

} // namespace bv
