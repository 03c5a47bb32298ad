#include "intake/card_masking.h"

#include "intake/sale_import_entries.h"
#include "intake/store_switches.h"

#include <cstring>

namespace bv {

namespace {

constexpr int kTextEntries = 2; // a text field is 16 bytes

// Entries that the readers of a sale handle by their code even inside a text.
bool HandledByCode(quint16 code)
{
    return code == SaleCode::MovementParameter || code == SaleCode::MovementStart || code == SaleCode::Loyalty ||
           (code >= SaleCode::Media && code != SaleCode::TableDone);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

TCardTextPLUs CardTextPLUs(const TStoreSwitches& switches)
{
    TCardTextPLUs plus;
    plus.Number[0] = switches.CardNumberPLU % 20000;
    plus.Expiry[0] = switches.CardExpiryPLU % 20000;
    if (switches.DatabaseMode) {
        plus.Number[1] = kCardNumberPLU % 20000;
        plus.Expiry[1] = kCardExpiryPLU % 20000;
    }
    return plus;
}

void TCardTextMasker::MaskText(SaleEntry& e)
{
    char bytes[sizeof e];
    std::memcpy(bytes, &e, sizeof e);
    if (mode_ == CardMask::Whole) {
        std::memset(bytes, 'X', sizeof bytes);
    } else if (kind_ == Expiry) {
        for (char& c : bytes)
            c = IsDigit(c) ? 'X' : c;
    } else {
        // The first entry of the number shows its first six digits, the second its last four.
        int digits = 0;
        for (char c : bytes)
            digits += IsDigit(c) ? 1 : 0;
        int seen = 0;
        for (char& c : bytes) {
            if (!IsDigit(c))
                continue;
            const bool shown = textTaken_ == 0 ? seen < 6 : seen >= digits - 4;
            if (!shown)
                c = 'X';
            ++seen;
        }
    }
    std::memcpy(&e, bytes, sizeof e);
}

bool TCardTextMasker::Mask(SaleEntry* entries, int count)
{
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        SaleEntry& e = entries[i];
        if (e.Code == SaleCode::TextStart) {
            const quint32 plu = e.Word % 20000u;
            const auto is = [plu](const quint32(&list)[2]) { return plu != 0 && (plu == list[0] || plu == list[1]); };
            kind_ = is(plus_.Number) ? Number : is(plus_.Expiry) ? Expiry : None;
            textLeft_ = kTextEntries;
            textTaken_ = 0;
            continue;
        }
        if (textLeft_ == 0 || HandledByCode(e.Code))
            continue;
        if (kind_ != None) {
            const SaleEntry before = e;
            MaskText(e);
            changed = changed || std::memcmp(&before, &e, sizeof e) != 0;
        }
        --textLeft_;
        ++textTaken_;
    }
    return changed;
}

void MaskCardTexts(std::vector<SaleBufferBlock>& blocks, const TCardTextPLUs& plus, CardMask mode)
{
    TCardTextMasker masker(plus, mode);
    for (SaleBufferBlock& block : blocks)
        masker.Mask(block);
}

} // namespace bv
