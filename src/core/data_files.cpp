#include "core/data_files.h"

#include "core/master_tables.h"
#include "core/settings_record.h"
#include "core/small_files.h"

namespace bv {

bool OpenSettingsFiles()
{
    const bool texts = EnsureTerminalTextTable();
    const bool settings = LoadSettingsFile() != SettingsLoad::Failed;
    return texts && settings;
}

void OpenMasterTables()
{
    OpenAllMasterTables();
    LoadTradingTimes();
    EnsureLevyFile();
}

void CloseMasterTables()
{
    CloseAllMasterTables();
}

} // namespace bv
