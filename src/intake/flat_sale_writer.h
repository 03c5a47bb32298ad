#pragma once
// The flat-file sale writer (FW_Sale): reads a complete sale from a terminal's sales
// buffer, builds the entries of its day sale file in memory (header, date, account
// balance, price level, the till's entries with their multipliers, points and member
// balance), appends them in one write, once, and logs the stored sale.

#include "intake/sale_decoder.h"
#include "links/sale_intake_service.h"

#include <QString>
#include <functional>

namespace bv {

// The member-balance entry of a change of `a` or, when not 0, `b` hundredths, turned:
// second field 1 for zero or more, 0xFFFF below; value the size in whole hundredths,
// rounded half away from zero.
SaleEntry MemberBalanceEntry(double a, double b);

// The sale's day sale file entries, in their order, and its journal text. Settles the
// sale's date and time in `context` (its own date entry, else now). False when the
// journal text could not be made.
bool BuildDaySaleEntries(TBufferedSale& sale, TSaleContext& context, const TSaleScan& scan, ISaleDecoder* decoder,
                         QByteArray& entries, QByteArray& journal);

class TFlatSaleWriter {
public:
    ISaleDecoder* Decoder = nullptr;
    // The status-bar sale statistics (terminal, whole hundredths); unset: not counted.
    std::function<void(quint16 terminal, qint32 amount)> CountSale;
    QString CurrencySymbol = QStringLiteral("$");

    // Stores the sale of `blockCount` blocks that `buffer` holds from its current position
    // (block 1). `nameBuffer` gets the day sale file's name, `clerkId` the sale's clerk.
    // True when the sale is in its day sale file (also when an earlier attempt put it there).
    bool FW_Sale(quint32 blockCount, int& buffer, QString& nameBuffer, const TSaleSender& sender, quint16& clerkId,
                 bool detail);

private:
    void FinishStoredSale(const TBufferedSale& sale, const TSaleContext& context, const TSaleScan& scan);
};

} // namespace bv
