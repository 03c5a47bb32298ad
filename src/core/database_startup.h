#pragma once
// What the start-up settings routine asks of the newer layer in database mode (service
// registry; the shell's module provides it).

#include <QString>

namespace bv {

class IDatabaseStartup {
public:
    virtual ~IDatabaseStartup() = default;
    // Registers the till-update procedure and starts the newer layer's data access.
    virtual void StartDatabaseMode() = 0;
    // System option 145 (language) when the data-access layer is up; empty otherwise.
    virtual QString DatabaseLanguageName() = 0;
};

} // namespace bv
