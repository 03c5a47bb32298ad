#pragma once
// The program's parts behind the shell's seams, from the subsystems linked in. They live
// until the program ends: the module libraries are unloaded after the shell's shutdown,
// and their send callback reads the links' tills on line until then.

#include "shell/shell_seams.h"

#include <memory>

namespace bv {

class TProgramParts {
public:
    TProgramParts();
    ~TProgramParts();
    TProgramParts(const TProgramParts&) = delete;
    TProgramParts& operator=(const TProgramParts&) = delete;

    TShellSeams Seams();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace bv
