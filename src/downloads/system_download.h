#pragma once
// The system settings download (kind 7): the preamble, the 'p' settings, the discount
// table, the printer-font characters and the site's extra messages, closed by 'R'. Its
// input is copied on the main thread, so it runs on the downloads worker.

#include "core/record_layouts.h"
#include "downloads/site_options.h"
#include "intake/sale_text.h"

#include <QDateTime>
#include <vector>

namespace bv {

class TRecordSender;

struct TDiscountEntry {
    int Number = 0; // 1 to 20 set an entry
    quint16 PriceLevel = 0;
    double Percentage = 0;
};

struct TSystemInput {
    TSiteOptions Options;
    AreaStruct Location{}; // its time offset and stock family
    quint16 Version = 0;
    quint16 TerminalType = 0;
    PriceLevelList PriceLevels{};
    std::vector<TDiscountEntry> Discounts;
    std::vector<TerminalFontStruct> Fonts; // file mode
    std::vector<DataNameStruct> ExtraMessages;
    QDateTime Now;
};

// True when the download ran to its 'R' and the queue took it.
bool SendSystemUpdate(TRecordSender& out, const TSystemInput& in);
// 'p', 102: the approval delay x 333.333 under type 7, or an explicit value under type 19.
bool SendApprovalDelay(TRecordSender& out, qint32& counter, quint32 approvalDelay, quint16 explicitValue);
// The 61-byte ';' record.
QByteArray DiscountRecord(const std::vector<TDiscountEntry>& discounts, const PriceLevelList& levels);

// File mode: the discount, printer-font and extra-message tables in table order.
std::vector<TDiscountEntry> FileDiscounts();
std::vector<TerminalFontStruct> FileTerminalFonts();
std::vector<DataNameStruct> FileExtraMessages();

} // namespace bv
