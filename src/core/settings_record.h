#pragma once
// The settings record: one program-wide record held for the whole run, read whole from
// the settings file (stem + ".sys") at start-up and written back whole at offset 0.

#include "core/file_helpers.h"
#include "core/settings_layout.h"

#include <QString>
#include <functional>

namespace bv {

constexpr int kSettingsRecordSize = static_cast<int>(sizeof(SystemSettingsStruct));

// The program's settings record.
SystemSettingsStruct& SystemSettings();

// A new record: every field at its default.
void ResetSystemSettings(SystemSettingsStruct& settings);
// Port block `portNumber` (1-12) at its defaults.
void ResetCommPort(CommPortStruct& port, int portNumber);
// The timing set of a port: slow (remote and RF ports) or local.
void SetPortTimingDefaults(CommPortStruct& port, bool slow);

// The settings record of an older, shorter file: the stored bytes kept field by field,
// a field the old file does not hold whole at its default. A stored image longer than
// the record is cut to it.
void UpgradeSettingsRecord(SystemSettingsStruct& settings, const QByteArray& stored);

// Opens the settings file; -1 when it cannot be opened (errno set).
int OpenSettingsFile(int openFlags, ShareMode share, int permission = 0644);
// Writes the whole record at offset 0 of an open settings file; false (and nothing
// written) when the handle is -1. A short write closes the file and sets -1; otherwise
// the caller closes.
bool WriteSettingsRecord(const SystemSettingsStruct& settings, int& handle);
// Open, write, close. In database mode the selective-update state goes to the
// data-access module first.
bool SaveSettingsFile();

enum class SettingsLoad { Read, Created, Upgraded, Failed };
// Start-up: reads the settings file into the program's record (created with defaults
// when missing, upgraded when shorter) and writes it back whole.
SettingsLoad LoadSettingsFile();

// Fields the rest of the program asks about.
bool IsDatabaseMode();
quint8 SiteType();
bool ClerkLogonRequired();

// The start-up settings routine: in database mode marks every master table memory-only,
// starts the data access (hook), passes the update information and state to the
// data-access module and saves the settings file; the menus follow the data mode in
// both modes. Reads the switches of the given record (the
// program's record at start-up).
void ApplyStartupSettings(const SystemSettingsStruct& settings);

// The system language: file mode the name at 1758; database mode the system option
// when set; else "English".
QString GetLanguageName();

} // namespace bv
