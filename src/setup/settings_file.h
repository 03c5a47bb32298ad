#pragma once
// The settings record written whole through a temporary file and a rename, so a failed
// write leaves the file as it was.

#include "core/settings_layout.h"

#include <QString>

namespace bv {

// False with the reason when the file could not be written.
bool WriteSettingsFile(const SystemSettingsStruct& record, QString& error);

} // namespace bv
