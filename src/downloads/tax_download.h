#pragma once
// The tax download (kind 2): the first four tax levels as 'j' entries and, for newer
// terminals, the ':' table of tax levels per price level, closed by 'R'.

#include "core/record_layouts.h"
#include "intake/sale_text.h"

#include <array>
#include <optional>

namespace bv {

class TRecordSender;

struct TTaxInput {
    std::array<std::optional<TaxStruct>, 4> Taxes; // tax numbers 1 to 4 as stored
    quint16 Version = 0;
    PriceLevelList PriceLevels{};
};

// The 'j' record (1 + 55 n bytes) and the 41-byte ':' record.
QByteArray TaxLevelRecord(const TTaxInput& in);
QByteArray TaxPriceLevelRecord(const TTaxInput& in);
bool SendTaxUpdate(TRecordSender& out, const TTaxInput& in);
// File mode: taxes 1 to 4 of the tax table.
std::array<std::optional<TaxStruct>, 4> FileTaxes();

} // namespace bv
