#pragma once
// The program folder: where Brenvault keeps its settings record, master tables,
// journals, local store, database file and registry files.

#include <QString>

namespace bv {

// BRENVAULT_HOME when set and not empty, else the folder of the executable. No trailing slash.
QString ProgramFolder();

// A file name inside the program folder.
QString ProgramFile(const QString& name);

// The running executable's full path and its folder (where our own libraries are built).
QString ExecutablePath();
QString ExecutableFolder();

// The executable's file name without folder and extension ("Brenvault").
QString ProgramBaseName();

} // namespace bv
