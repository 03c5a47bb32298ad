#include "dataaccess/sale_to_submit.h"

namespace bv {

namespace {

QString Text(const char* utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

// Arrays come as a pointer and a count: a count without its pointer is a broken record.
template <typename T>
bool ArrayPresent(const T* items, uint32_t count, const char* what, QString& why)
{
    if (count == 0 || items)
        return true;
    why = QStringLiteral("the sale's %1 are missing").arg(QLatin1String(what));
    return false;
}

// The older tender shapes lack the tip, the drawer or both: they stay 0.
template <typename T>
VLSTender2 Tender(const T& t)
{
    VLSTender2 out;
    out.ID = t.ID;
    out.Amount = t.Amount;
    out.CardNumber = Text(t.CardNumber);
    out.Misc1 = t.Misc1;
    out.Misc2 = t.Misc2;
    out.CardExpiry = Text(t.CardExpiry);
    out.CardAuth = Text(t.CardAuth);
    if constexpr (requires { t.TipAmount; })
        out.TipAmount = t.TipAmount;
    if constexpr (requires { t.DrawerIndex; })
        out.DrawerIndex = t.DrawerIndex;
    return out;
}

template <typename Header>
bool CopyHeader(const Header* h, VLSSale2& out, QString& why)
{
    if (!h) {
        why = QStringLiteral("the sale has no header");
        return false;
    }
    if (!ArrayPresent(h->SaleItems, h->SaleItemCount, "items", why) ||
        !ArrayPresent(h->TaxItems, h->TaxItemCount, "tax lines", why) ||
        !ArrayPresent(h->Tenders, h->TenderCount, "tenders", why))
        return false;
    out.Day = h->Day;
    out.Month = h->Month;
    out.Year = h->Year;
    out.Hour = h->Hour;
    out.Minute = h->Minute;
    out.Second = h->Second;
    out.ID = h->ID;
    out.LoyaltyID = h->LoyaltyID;
    out.TerminalID = h->TerminalID;
    out.RevenueCenterID = h->RevenueCenterID;
    out.SaleItems.clear();
    for (uint32_t i = 0; i < h->SaleItemCount; ++i) {
        const ::VLSSaleItemFractional& s = h->SaleItems[i];
        VLSSaleItemFractional item;
        item.ID = s.ID;
        item.Qty = s.Qty;
        item.LineTotal = s.LineTotal;
        item.StringData = Text(s.StringData);
        item.Misc1 = s.Misc1;
        item.Misc2 = s.Misc2;
        item.Misc3 = s.Misc3;
        out.SaleItems.push_back(item);
    }
    out.TaxItems.clear();
    for (uint32_t i = 0; i < h->TaxItemCount; ++i)
        out.TaxItems.push_back({h->TaxItems[i].ID, h->TaxItems[i].Amount});
    out.Tenders.clear();
    for (uint32_t i = 0; i < h->TenderCount; ++i)
        out.Tenders.push_back(Tender(h->Tenders[i]));
    return true;
}

template <typename Record>
bool CopyRecord(const Record* r, TSaleForm form, TSaleToSubmit& sale, QString& why)
{
    if (!r) {
        why = QStringLiteral("no sale record was given");
        return false;
    }
    sale = TSaleToSubmit();
    sale.Form = form;
    if (!CopyHeader(r->LoyaltySale, sale.LoyaltySale, why))
        return false;
    sale.ClerkID = r->ClerkID;
    sale.TableNumber = r->TableNumber;
    sale.MemberID = r->MemberID;
    sale.CreditCard = Text(r->CreditCard);
    sale.Redemption = r->Redemption;
    sale.ClerkClockOnID = r->ClerkClockOnID;
    sale.ClerkClockOffID = r->ClerkClockOffID;
    sale.LCSSaleSent = r->LCSSaleSent;
    return true;
}

} // namespace

QDateTime TSaleToSubmit::SaleTime() const
{
    const VLSSale2& s = LoyaltySale;
    const QDate date(s.Year, s.Month, s.Day);
    const QTime time(s.Hour, s.Minute, s.Second);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

bool SaleFromRecord(const ::VemraSale3* r, TSaleToSubmit& sale, QString& why) { return CopyRecord(r, sfSale3, sale, why); }
bool SaleFromRecord(const ::VemraSale2* r, TSaleToSubmit& sale, QString& why) { return CopyRecord(r, sfSale2, sale, why); }
bool SaleFromRecord(const ::VemraSale1* r, TSaleToSubmit& sale, QString& why) { return CopyRecord(r, sfSale1, sale, why); }
bool SaleFromRecord(const ::VemraSaleCreditData* r, TSaleToSubmit& sale, QString& why)
{
    return CopyRecord(r, sfCreditData, sale, why);
}

} // namespace bv
