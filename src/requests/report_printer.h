#pragma once
// The printer a report for a terminal goes to.

#include "core/record_layouts.h"

namespace bv {

// The printer of a terminal record: an own port of kind 1-3 assigned 1, else the first port
// above 3 routed (third byte 1) to a printer (top byte) of a terminal (low half). 0 when none.
int ReportPrinterOf(const TillStruct& terminal, quint16& targetTill);

} // namespace bv
