#pragma once
// Program-wide values set by the program entry: data-file stem and names, the
// command-line switches, version and help texts, and the shared text buffer.

#include <QString>
#include <QStringList>
#include <functional>

namespace bv {

// `name` with every "MIRROR" removed (a mirror copy of the program shares the data files).
QString RemoveMirrorFromName(const QString& name);

// The executable's base name with every "MIRROR" removed: the stem of every data file,
// the application title and the prefix of the shutdown line.
QString DataFileStem();

// A data file of the program folder: the stem followed by `extension` (".sys", ".int", ".trm", ...).
QString DataFilePath(const QString& extension);

// The settings record's file: stem + ".sys" in the program folder.
QString SettingsFileName();

// Command-line switches. Every argument (from the first, the program itself included)
// is lower-cased and compared whole.
struct CommandLineSwitches {
    bool Maud = false;     // "/maud": the "BVDB" local store, the older journal (".ajl") names
    bool Novel = false;    // "/novel": the "BVDB" local store
    bool ExUpdate = false; // "/ex_update": exclusive-update mode from the start
};
CommandLineSwitches ParseCommandLine(const QStringList& arguments);

// Sets the program's switches (the entry calls it once; tests may call it again).
void SetCommandLineSwitches(const CommandLineSwitches& switches);
const CommandLineSwitches& Switches();

// Folder name of the local store below the program folder: "BVDB" with "/maud" or
// "/novel", else "Kestrum32DB".
QString LocalStoreFolderName();

// On with "/ex_update", or once an update file's "XU" record has been read.
bool ExclusiveUpdatesOn();
void SetExclusiveUpdatesOn(bool on);

// "1.5.60".
QString ProgramVersionText();

// The help file: program folder + "MorvessaHelp.chm".
QString HelpFileName();

// The data-access module library ("Sarnveld.dll"), bound by name.
QString DataAccessModuleName();

// Show flag of the links' diagnostic lines: 0 for the life of the program.
quint8 VerboseDisplay();

// Folder of the last terminal-manager upload; empty at start-up.
QString PeripheralFileFolder();
void SetPeripheralFileFolder(const QString& folder);

// Size of the shared text buffer.
constexpr int SharedTextBufferSize = 1250;
// The one process-wide scratch buffer of 1250 bytes, allocated at start-up. Main thread only.
char* SharedTextBuffer();

// Year-first dated file names (settings byte 500). The settings record installs its
// reader here; without one, names are day first.
void SetYearFirstDatesSource(std::function<bool()> source);
bool UseYearFirstDates();

} // namespace bv
