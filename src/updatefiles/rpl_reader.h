#pragma once
// Reading whole update files: the drop file "<stem>.rpl" that Timer1 picks up in file
// mode, and a file staff import. Both run one file run (the master tables' writes held,
// the line loop, the tables saved) in the main thread, one file at a time.

#include "updatefiles/rpl_dispatch.h"

#include <QString>
#include <cstdio>
#include <functional>

namespace bv {

// What the reader asks of the main window (the shell's module provides it). Each gives false
// while no window serves it; that step is then logged as not handled.
class IUpdateFileWindow {
public:
    virtual ~IUpdateFileWindow() = default;
    virtual bool SyncSelectiveUpdateMenu() = 0; // the Update menu's checks
    virtual bool ResetSaleStats() = 0;          // "#ResetTotals": reset and show the sale statistics
};

// The line loop over `file`: progress row, invalid-line rows, directives, record lines to
// the dispatcher; after the last line the terminals are flagged for what the file changed.
void ReadRPLLines(std::FILE* file, TRPLFileState& state);

// One file run over an open file: the data files opened, the tables held, the line loop,
// the tables saved. False (nothing read, one log line) when a data file cannot be opened.
bool RunRPLFile(std::FILE* file, TRPLFileState& state);

// Applies the drop file at `path` with every category on and removes it. False when it
// was not taken (absent, or held by its writer) or kept for a later tick.
bool ProcessRPLDropFile(const QString& path);

// File mode, Timer1: the drop file, unless a file is being read or written.
bool PollRPLDropFile();

// Applies a chosen file with the caller's categories and keeps it. False, with the box
// "Unable to open RPL file", when it cannot be opened.
bool ImportRPLFile(const QString& path, const TRPLCategories& categories);

// True while an update file is read or written.
bool RPLFileBusy();

// Held while an update file is read or written; the drop file waits for it.
class TRPLBusy {
public:
    TRPLBusy();
    ~TRPLBusy();
    TRPLBusy(const TRPLBusy&) = delete;
    TRPLBusy& operator=(const TRPLBusy&) = delete;
};

} // namespace bv
