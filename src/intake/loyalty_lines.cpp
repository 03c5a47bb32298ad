#include "intake/loyalty_lines.h"

namespace bv {

namespace {

// Hundredths to currency units, worked in extended precision and never rounded again.
double Units(qint64 hundredths)
{
    return double(static_cast<long double>(hundredths) * 0.01L);
}

VLSSaleItemFractional Item(const TRBSaleObjectStruct& r, qint64 amount)
{
    VLSSaleItemFractional item;
    item.ID = std::uint32_t(r.ID);
    item.Qty = r.Qty;
    item.LineTotal = Units(amount);
    item.StringData = StripNonPrintable(r.Text);
    item.Misc2 = std::uint32_t(r.PriceLevel);
    return item;
}

} // namespace

QString StripNonPrintable(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() <= 0x7E)
            out += c;
    return out;
}

void CopyIntoLoyaltySale(const SaleImportState& lines, VLSSale2& sale)
{
    sale.SaleItems.clear();
    for (const TRBSaleObjectStruct& r : lines.SaleLines)
        sale.SaleItems.push_back(Item(r, r.Amount));
    sale.Tenders.clear();
    for (const TRBSaleObjectStruct& r : lines.TenderLines) {
        VLSTender2 t;
        t.ID = std::uint32_t(r.ID);
        t.Amount = Units(r.Amount);
        t.CardNumber = StripNonPrintable(r.CardNumber);
        // The expiry never reaches the import: the loyalty sale gets none.
        t.CardAuth = StripNonPrintable(r.CardAuth);
        t.TipAmount = Units(r.TipAmount);
        t.DrawerIndex = std::uint32_t(r.DrawerIndex);
        sale.Tenders.push_back(t);
    }
    sale.TaxItems.clear();
    for (const TRBSaleObjectStruct& r : lines.TaxLines)
        sale.TaxItems.push_back({std::uint32_t(r.ID), Units(r.Amount)});
    for (const TRBSaleObjectStruct& r : lines.AdjustmentLines)
        sale.SaleItems.push_back(Item(r, -qint64(r.Amount)));
}

} // namespace bv
