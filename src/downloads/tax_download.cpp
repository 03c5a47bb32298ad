#include "downloads/tax_download.h"

#include "core/bits.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "downloads/record_helpers.h"
#include "downloads/send_path.h"

#include <cstring>

namespace bv {

namespace {

constexpr qint32 kTax = 2;

bool IsValid(const std::optional<TaxStruct>& tax)
{
    return tax && tax->ID != 0 && tax->Active != 0;
}

// A valid record, or the defaults of tax number `number`.
TaxStruct Effective(const std::optional<TaxStruct>& tax, int number)
{
    if (IsValid(tax))
        return *tax;
    TaxStruct d{};
    d.ID = quint16(number);
    d.Changed = 1;
    d.Type = 1;
    d.Style = 1;
    d.Categories[0] = 128;
    d.DisplayVAT = 1;
    std::memset(d.PriceLevels, 0xFF, sizeof d.PriceLevels);
    return d;
}

} // namespace

QByteArray TaxLevelRecord(const TTaxInput& in)
{
    int valid = 0;
    for (int i = 0; i < 4; ++i)
        if (IsValid(in.Taxes[i]))
            valid = i + 1;
    QByteArray r("j");
    quint32 netSum = 0;
    for (int i = 0; i < 4; ++i) {
        const TaxStruct t = Effective(in.Taxes[i], i + 1);
        const bool gross = t.Style == 0;
        QByteArray name = t.Type != 0 && t.DisplayVAT == 0 ? " " + FixedText(t.Name, sizeof t.Name, 15)
                                                          : FixedText(t.Name, sizeof t.Name, 16);
        name = name.leftJustified(16, ' ', true);
        quint16 rate = quint16(t.Rate);
        if (in.Version >= 702) {
            if (gross)
                name[15] = '_';
        } else if (gross) {
            rate = quint16((netSum + 10000) * quint32(quint16(t.Rate)) / 10000);
        } else {
            netSum += quint16(t.Rate);
        }
        if (i >= valid)
            continue;
        r += char(t.Type & 0xFF);
        AppendU16(r, rate);
        AppendU32(r, t.Threshold);
        r += name;
        r.append(reinterpret_cast<const char*>(t.Categories), 32);
    }
    return r;
}

QByteArray TaxPriceLevelRecord(const TTaxInput& in)
{
    QByteArray r(":");
    for (int s = 0; s < 10; ++s) {
        const quint8 level = in.PriceLevels[s + 1];
        for (int t = 0; t < 4; ++t) {
            const TaxStruct tax = Effective(in.Taxes[t], t + 1);
            // The bitmap holds levels below 80; a higher level is outside it.
            const bool in = level < 8 * sizeof tax.PriceLevels && TestFlagBit(level, tax.PriceLevels);
            r += char(level == 0 || in ? 1 : 0);
        }
    }
    return r;
}

bool SendTaxUpdate(TRecordSender& out, const TTaxInput& in)
{
    qint32 counter = 0;
    if (!out.Counted(kTax, counter, TaxLevelRecord(in), 0))
        return false;
    if (in.Version >= 581 && !out.Counted(kTax, counter, TaxPriceLevelRecord(in), 0))
        return false;
    return out.Closing(kTax, 0, QByteArray("R"), 0);
}

std::array<std::optional<TaxStruct>, 4> FileTaxes()
{
    std::array<std::optional<TaxStruct>, 4> taxes;
    if (!Tables().Taxes)
        return taxes;
    for (int i = 0; i < 4; ++i) {
        if (const char* r = GetListRecord(quint32(i + 1), Tables().Taxes)) {
            TaxStruct t;
            std::memcpy(&t, r, sizeof t);
            taxes[i] = t;
        }
    }
    return taxes;
}

} // namespace bv
