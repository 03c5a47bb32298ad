#pragma once
// Card numbers and expiry texts that a till sends inside a sale (a text field start for the
// card PLU, then two entries of text bytes) are masked in place before any file holds them;
// record sizes and offsets stay as they were.
//
// The sales buffer keeps the first six and last four digits of a number (the journal and the
// import's last four still read them) and no expiry digit; the day sale file, the store mark
// and the copies of abandoned sales keep nothing of either (every text byte 'X').

#include "intake/sale_entries.h"

#include <vector>

namespace bv {

struct TStoreSwitches;

enum class CardMask {
    KeepEnds, // number: first six and last four digits kept; expiry: digits 'X'
    Whole,    // every byte of either text 'X'
};

// The text PLUs (mod 20000) that carry card data.
struct TCardTextPLUs {
    quint32 Number[2] = {};
    quint32 Expiry[2] = {};
};
// The settings' card PLUs, and in database mode the import's own (19500, 19501) as well.
TCardTextPLUs CardTextPLUs(const TStoreSwitches& switches);

// Masks the card texts of a sale's entries, block after block: a text started at the end of
// one block goes on in the next, so one masker serves the whole sale.
class TCardTextMasker {
public:
    TCardTextMasker(const TCardTextPLUs& plus, CardMask mode) : plus_(plus), mode_(mode) {}
    // Returns true when an entry was changed.
    bool Mask(SaleEntry* entries, int count);
    bool Mask(SaleBufferBlock& block) { return Mask(block.Entries, EntryCount(block)); }

private:
    enum Kind { None, Number, Expiry };
    void MaskText(SaleEntry& e);

    TCardTextPLUs plus_;
    CardMask mode_;
    Kind kind_ = None;
    int textLeft_ = 0; // text entries still to come
    int textTaken_ = 0;
};

void MaskCardTexts(std::vector<SaleBufferBlock>& blocks, const TCardTextPLUs& plus, CardMask mode);

} // namespace bv
