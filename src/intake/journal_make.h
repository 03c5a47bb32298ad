#pragma once
// The sale journal: one-letter records of every stored sale (H header, I item, T tender,
// A account, M member, ...), built block by block in memory and appended to the journal
// set in one write, with the account change records of the sale.

#include "intake/account_change.h"
#include "intake/sale_entries.h"
#include "intake/sale_text.h"

#include <QByteArray>
#include <vector>

namespace bv {

// What links the blocks of one sale. One per sale: nothing is shared between sales.
struct TJournalState {
    quint16 Terminal = 0;
    quint32 SaleID = 0;
    quint16 Location = 0;
    TimeRecord Time;
    DateRecord Date;
    // A text product's text, written whole once it is complete.
    quint32 TextAnnounced = 0, TextWritten = 0;
    quint16 TextPLU = 0;
    QByteArray TextBytes;
    bool AccountPending = false;
    QByteArray AccountLine;
    qint32 Member = 0;
    qint64 RunningTotal = 0; // hundredths
    bool SkipFirstEntry = false; // the next block's first entry was read with this one
    bool Ended = false;          // the rest of the sale lies outside the journal's range
    std::vector<TAccountChange> AccountChanges;
};

struct TJournalRange {
    TimeRecord StartTime;
    DateRecord StartDate;
    TimeRecord EndTime; // not included
    DateRecord EndDate;
};

// Adds the lines of one block to `journal`. `saleStart` (code 0xFFF3: sale id, terminal,
// location) and `saleDate` (code 0xFFF5) come with the first block, `saleEnd` (code
// 0xFFFE: sign, amount) with the last; code 0 otherwise. `following` is the next block's
// first entry, or null.
bool JournalMake(const PriceLevelList& levels, const SaleEntry& saleStart, SaleEntry& saleDate,
                 const SaleEntry& saleEnd, SaleEntry* entries, int count, const SaleEntry* following,
                 QByteArray& journal, const TJournalRange& range, TJournalState& state);

// The closing lines of a sale: a pending account line gets its amount, a member number
// left over gets its M line.
void CloseJournal(QByteArray& journal, TJournalState& state);

} // namespace bv
