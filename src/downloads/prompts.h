#pragma once
// The prompt download: a terminal's numbered prompt texts as 'w' messages of 17-byte
// entries (message type 0), closed by 'R'. File mode reads the terminal-text table
// (".int"), database mode the till prompts with the organisation's overrides.

#include "core/record_layouts.h"
#include "downloads/record_helpers.h"

#include <QByteArray>
#include <QList>
#include <QPair>

namespace bv {

class TOrganization;
class TRecordSender;

struct TPromptInput {
    bool Database = false;
    int TerminalType = 0;
    AreaStruct Location{}; // its drink mode, stock family and name
    TPortLimit Port;
    QByteArray Table; // file mode: the table's bytes, 16 per prompt
    // Database mode: (prompt number, its text) in list order.
    QList<QPair<int, QByteArray>> Prompts;
    bool HasLocation = false, TableFirstMode = false, TableSeatMode = false;
};

bool SendPromptUpdate(TRecordSender& out, const TPromptInput& in);

// File mode: the terminal-text table of the program folder; empty when it cannot be read.
QByteArray ReadTerminalTextTable();
// Database mode: the till prompts with `organisation`'s overrides (may be null).
QList<QPair<int, QByteArray>> LoadTillPrompts(TOrganization* organisation);

} // namespace bv
