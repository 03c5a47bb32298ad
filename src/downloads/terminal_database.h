#pragma once
// Database mode: the terminal records and till facts the links ask of the site database.

#include "core/terminal_records.h"

namespace bv {

class TTerminalDatabase final : public ITerminalDatabase {
public:
    bool LoadTerminalRecord(quint16 number, TillStruct& record) override;
    bool TillFacts(quint16 number, quint32& version, int& terminalType) override;
};

} // namespace bv
