#pragma once
// The loyalty sale made of the lines the sale import collects while it reads a till's sale
// (four lists in its state), copied only when the whole sale has been read and it is an
// ordinary sale.

#include "framework/vls_types.h"
#include "intake/sale_import_state.h"

#include <QString>

namespace bv {

// The two fixed line ids of an adjustment: a media entry of sub-code 0xFFFD, and of 0.
constexpr qint32 kAdjustmentLineFFFD = 19496;
constexpr qint32 kAdjustmentLineZero = 19497;
// The line id of the pending account line.
constexpr qint32 kPendingAccountLine = 65535;

// Only the codes 0x20 to 0x7E of the text.
QString StripNonPrintable(const QString& text);

// Fills the loyalty sale's items (products, then adjustments with their amounts turned),
// tax lines and tenders from the lists; amounts in currency units, texts printable only.
void CopyIntoLoyaltySale(const SaleImportState& lines, VLSSale2& sale);

} // namespace bv
