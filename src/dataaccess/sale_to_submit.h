#pragma once
// A till's sale as the module stores it, whichever record shape it arrived in: the C records
// of the export (core/data_access_abi.h) are copied into this one form, with the differences
// of the older shapes kept in `Form`. The caller's record is only read.

#include "core/data_access_abi.h"
#include "framework/vls_types.h"

#include <QDateTime>
#include <QString>

namespace bv {

enum TSaleForm {
    sfSale3,      // SubmitSale_3
    sfSale2,      // SubmitSale_2: 16-bit numbers, otherwise the same
    sfSale1,      // SubmitSale_1: tenders without a drawer; the older loyalty steps
    sfCreditData, // SubmitVLSSaleCreditData: tenders without tip or drawer; the sale's location decides
};

struct TSaleToSubmit {
    TSaleForm Form = sfSale3;
    VLSSale2 LoyaltySale; // tenders widened to the newest shape
    int ClerkID = 0;
    int TableNumber = 0;
    int MemberID = 0;
    QString CreditCard;
    double Redemption = 0;
    int ClerkClockOnID = 0;
    int ClerkClockOffID = 0;
    bool LCSSaleSent = false;

    // The sale's moment from its date and time fields; invalid when they are no date.
    QDateTime SaleTime() const;
    // The older loyalty steps (SubmitSale_1, SubmitVLSSaleCreditData).
    bool OlderLoyalty() const { return Form == sfSale1 || Form == sfCreditData; }
};

// Copies a C record; false with the reason when a pointer it needs is missing.
bool SaleFromRecord(const ::VemraSale3* record, TSaleToSubmit& sale, QString& why);
bool SaleFromRecord(const ::VemraSale2* record, TSaleToSubmit& sale, QString& why);
bool SaleFromRecord(const ::VemraSale1* record, TSaleToSubmit& sale, QString& why);
bool SaleFromRecord(const ::VemraSaleCreditData* record, TSaleToSubmit& sale, QString& why);

} // namespace bv
