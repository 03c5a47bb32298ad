#pragma once
// Program-wide context set by the program entry: data-file stem and names.

#include <QString>

namespace bv {

// The executable's base name with every "MIRROR" removed: the stem of every data file.
QString DataFileStem();

// A data file of the program folder: the stem followed by `extension` (".sys", ".int", ".trm", ...).
QString DataFilePath(const QString& extension);

} // namespace bv
