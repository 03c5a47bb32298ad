#pragma once
// The journal of a stored sale: the sale writer calls it once a sale is in the day sale
// file. It decodes the sale, logs its lines, appends its journal text to the journal set
// (".ajl" and the journal locations) and its account records to "account.chg", each in
// one write, and hands back the rows of the sale's database copy.

#include "intake/account_change.h"
#include "intake/sale_decoder.h"

#include <QByteArray>
#include <vector>

namespace bv {

struct TSaleJournalResult {
    bool Written = false;
    TSaleDecode Decode;
    QByteArray JournalText; // as the journals hold it (lines end CR LF)
    std::vector<TAccountChange> AccountChanges;
};

class ISaleJournal {
public:
    virtual ~ISaleJournal() = default;
    // False when the journal set could not be opened or written (logged); the sale stays
    // stored either way.
    virtual bool WriteSaleJournal(const TStoredSale& sale) = 0;
};

class TSaleJournalWriter : public ISaleJournal {
public:
    bool WriteSaleJournal(const TStoredSale& sale) override { return Write(sale).Written; }
    // The same, with everything the sale gave.
    TSaleJournalResult Write(const TStoredSale& sale, const TDecoderOptions& options = DecoderOptionsFromSettings());
};

// The program's journal writer; any thread, one sale at a time.
ISaleJournal& SaleJournal();

// The journal text of a decoded sale (lines end LF), and its account records.
QByteArray SaleJournalText(const TStoredSale& decoded, const TSaleDecode& decode,
                           std::vector<TAccountChange>& accountChanges);

} // namespace bv
