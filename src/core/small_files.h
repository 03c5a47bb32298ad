#pragma once
// The small fixed data files beside the settings record: the terminal-text table
// (".int"), trading times (".trd"), levies (".lvy") and the button file (".cnb").

#include "core/small_files_layout.h"

#include <QByteArray>
#include <QString>

namespace bv {

class ListStruct;

// ---- Terminal-text table: 93 slots of 16 bytes, slot n = prompt n. A slot holds its
// text, NUL-terminated only when shorter than 16.
constexpr int kTerminalTextCount = 93;
constexpr int kTerminalTextSize = 16;
constexpr int kRemoteTerminalText = 66; // the remote-terminal name
constexpr int kHiddenTerminalText = 85; // never exported nor shown

// The default name of a terminal-text entry; false when the entry has none.
bool TillPromptText(int index, QString& name);
// The default 16 bytes of a prompt from the older list.
void TillPromptTextOld(int index, char buffer[kTerminalTextSize]);
// The whole table at its defaults (93 x 16 bytes).
QByteArray DefaultTerminalTexts();
// Start-up: opens the table, creating it with the default texts; a short file gets the
// missing slots at their defaults. False when it can be neither opened nor created.
bool EnsureTerminalTextTable();
QString ReadTerminalText(int index);
bool WriteTerminalText(int index, const QString& text);

// ---- Trading times (".trd", 20 bytes), held in memory.
TradingTimesStruct& TradingTimes();
void ResetTradingTimes(TradingTimesStruct& times);
// Reads the file; a missing file is created at the defaults.
bool LoadTradingTimes();
bool SaveTradingTimes();

// ---- Levies (".lvy": 5 records of 50 bytes, levy n at 50 n).
constexpr int kLevyCount = 5;
void ResetLevyRecord(LevyStruct& levy);
// Start-up: a missing or short file gets the missing levies at their defaults.
bool EnsureLevyFile();
bool ReadLevy(int index, LevyStruct& levy);
bool WriteLevy(int index, const LevyStruct& levy);

// ---- Button file (".cnb", 44-byte entries).
// Removes the entries whose number is `key` and whose kind and count match: `kind` 999
// removes every entry of the number; an equal kind matches when `matchCount` is set and
// `count` is at or above the entry's count, or when `kind` is 997; 0xFFEF matches the
// entries of kind 999. The file is rewritten through "cnbrmv.tmp"; terminals whose
// button position is at or after the first removed entry move back by the number removed.
// `fileHandle`, when given, is the caller's open handle of the file: closed first and
// opened again (read-write, exclusive) for the caller. False when nothing matched or a
// file could not be opened.
bool RemoveFileRecord(quint32 key, quint16 kind, quint16 count, ListStruct* terminals, int* fileHandle,
                      bool matchCount);

} // namespace bv
