#pragma once
// The program: one module per src/ folder, in the folders' dependency order. Each module
// provides its interfaces in the service registry (Init), the registry is sealed, then each
// starts (Start). Modules whose threads call into the module libraries, the site database
// and the links stop first when the main window closes, before any of those goes; the rest stop last first
// when the program object goes, after the unloading (the libraries' send callback reads the
// links' tills on line until then).

#include "platform/service_registry.h"
#include "shell/shell_seams.h"

#include <memory>
#include <vector>

namespace bv {

class TProgram {
public:
    // `joining`: modules of the program itself (src/app) that join folders the shell does not
    // reach, such as the interface forms behind the shell's seams; they start last.
    explicit TProgram(std::vector<std::unique_ptr<TModule>> joining = {});
    // Init, the registry sealed, Start; once the settings are read (modules provide by mode).
    void Start();
    // The shell's seams as the modules provided them.
    TShellSeams Seams() const;
    // Start, then the main window until the program ends; the exit code.
    int Run(bool headless);

private:
    TModuleList modules_;
};

} // namespace bv
