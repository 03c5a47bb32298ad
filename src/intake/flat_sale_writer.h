#pragma once
// The flat-file sale writer (FW_Sale): reads a complete sale from a terminal's sales
// buffer, decodes it (ScanSaleInfo), gathers in memory the entries of its day sale file
// (header, date, account balance, price level, the till's entries with their multipliers,
// points and member balance) and its journal text (JournalMake block by block, then the
// closing lines), then appends the entries once to the day sale file and the text to the
// journal set, one write per file, and logs the stored sale.

#include "core/record_layouts.h"
#include "intake/account_change.h"
#include "intake/card_masking.h"
#include "intake/sale_decoder.h"
#include "intake/store_switches.h"
#include "links/sale_intake_service.h"

#include <QByteArray>
#include <vector>

namespace bv {

// The member-balance entry of a change of `a` or, when not 0, `b` hundredths, turned:
// second field 1 for zero or more, 0xFFFF below; value the size in whole hundredths,
// rounded half away from zero.
SaleEntry MemberBalanceEntry(double a, double b);

// What a decoded sale puts in the flat files.
struct TSaleFiles {
    QByteArray Entries; // the day sale file's entries, in order
    QByteArray Journal; // the journal text; lines end LF
    std::vector<TAccountChange> AccountChanges;
    TimeRecord Time; // the sale's date and time: its own date entry, else now (second 0)
    DateRecord Date;
};

// Gathers the files' contents of `sale` as `decode` read it; `terminal` is the sending
// terminal's record (Number 0 when the table lacks it). False when a block's journal
// lines could not be made (logged).
// `cardPLUs` name the card texts, which the day sale file gets masked whole.
bool BuildSaleFiles(const TStoredSale& sale, const TSaleDecode& decode, const TillStruct& terminal, TSaleFiles& files,
                    const TCardTextPLUs& cardPLUs = {});

// What FW_Sale made of a stored sale, for a caller that goes on with it.
struct TWrittenSale {
    TSaleDecode Decode;
    TSaleFiles Files;
};

class TFlatSaleWriter {
public:
    // The connection of the local store that takes the sale's database copy; a store that
    // is not open takes none.
    QString LocalStore = QStringLiteral("Kestrum32DB");

    // Stores the sale of `blockCount` blocks that `buffer` holds from its current position
    // (block 1); the buffer is left open for its opener to close. `nameBuffer` gets the day
    // sale file's name, `clerkId` the sale's clerk, `written` (when given) the decode and the
    // files' contents. True when the sale is in its day sale file (also when an earlier
    // attempt put it there).
    bool FW_Sale(quint32 blockCount, int buffer, QString& nameBuffer, const TSaleSender& sender, quint16& clerkId,
                 const TStoreSwitches& switches, TWrittenSale* written = nullptr);

private:
    void FinishStoredSale(const TStoredSale& sale, const TSaleDecode& decode, const TSaleFiles& files,
                          const TStoreSwitches& switches, bool copied);
    // Sale kind 6 with the outside stock engine on: the engine takes it, or it stays buffered.
    bool HandToStockEngine(const TStoredSale& sale, const TSaleDecode& decode, const TSaleFiles& files,
                           const TStoreSwitches& switches);
    // A sale whose files were written by an earlier attempt gets the database copy that
    // attempt could not commit; true when the store holds it (or takes no copy).
    bool CopyStoredSale(TStoredSale& sale, const TStoreSwitches& switches);
};

} // namespace bv
