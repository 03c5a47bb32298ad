#include "core/data_files.h"

// Placeholder until the settings record and master tables exist.

namespace bv {

bool OpenSettingsFiles()
{
    return true;
}

void OpenMasterTables() {}

void CloseMasterTables() {}

} // namespace bv
