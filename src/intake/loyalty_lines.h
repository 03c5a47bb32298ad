#pragma once
// The lines of a loyalty sale as the sale import collects them while it reads a till's
// sale: one small record per line, in four lists, copied into the loyalty sale only when
// the whole sale has been read and it is an ordinary sale.

#include "framework/vls_types.h"

#include <QString>
#include <optional>
#include <vector>

namespace bv {

// The two fixed line ids of an adjustment: a media entry of sub-code 0xFFFD, and of 0.
constexpr qint32 kAdjustmentLineFFFD = 19496;
constexpr qint32 kAdjustmentLineZero = 19497;
// The line id of the pending account line.
constexpr qint32 kPendingAccountLine = 65535;

struct TRBSaleObjectStruct {
    float Quantity = 0;   // 1 except on product lines
    qint32 LineID = 0;    // PLU, media, tax code or an adjustment id
    qint32 EntryCode = 0; // the adjustment's media sub-code; never passed on
    qint32 Amount = 0;    // hundredths
    qint32 PriceLevel = 0;
    QString Text;
    QString CardNumber;
    QString CardExpiry;
    QString CardAuth;
    qint32 TipAmount = 0; // hundredths
    qint32 DrawerIndex = 0;
};

struct TLoyaltySaleLines {
    std::vector<TRBSaleObjectStruct> SaleLines;       // products and text lines
    std::vector<TRBSaleObjectStruct> AdjustmentLines; // after the products
    std::vector<TRBSaleObjectStruct> TaxLines;
    std::vector<TRBSaleObjectStruct> TenderLines;
    std::optional<TRBSaleObjectStruct> PendingAccount; // kept aside until it is a tender
};

// Only the codes 0x20 to 0x7E of the text.
QString StripNonPrintable(const QString& text);

// Fills the loyalty sale's items (products, then adjustments with their amounts turned),
// tax lines and tenders from the lists; amounts in currency units, texts printable only.
void CopyIntoLoyaltySale(const TLoyaltySaleLines& lines, VLSSale2& sale);

} // namespace bv
