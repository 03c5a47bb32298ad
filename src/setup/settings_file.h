#pragma once
// The settings record written whole through a temporary file and a rename, so a failed
// write leaves the file as it was.

#include "core/settings_layout.h"

#include <QString>
#include <QStringList>

namespace bv {

// False with the reason when the file could not be written.
bool WriteSettingsFile(const SystemSettingsStruct& record, QString& error);

// The first of `files` that cannot be written (marked read-only, or its folder not
// writable); empty when all can. Empty names are skipped.
QString FirstUnwritableFile(const QStringList& files);

} // namespace bv
