#pragma once
// The loyalty side of a submitted sale: the part paid from a loyalty tag comes off the tag's
// balance (with an automatic top-up from the tag's card when it runs low), and the member the
// sale names earns or redeems points. Both run on the caller's connection inside the sale's
// transaction, so a sale that is not stored charges and credits nothing.

#include "dataaccess/sale_to_submit.h"

#include <QDateTime>
#include <functional>

namespace bv {

// Where the sale happened, as the loyalty steps need it.
struct TSalePlace {
    int LocationID = 0;     // row IDs, 0 when unknown
    int DepartmentID = 0;
    int OrganizationID = 0;
    QString LoyaltyOption;  // organisation option 184: loyalty on when "T" (or empty, newer forms)
    QString ReceiptOption;  // organisation option 171
};

// Charges an amount to a card; true when approved. Filled by the card payments; empty, an
// automatic top-up is logged as not handled and nothing is charged.
using TCardCharge = std::function<bool(double amount, const QString& number, const QString& expiry)>;
void SetCardCharge(TCardCharge charge);

// A top-up decided while the sale is stored; charged as the sale's last step.
struct TPendingTopUp {
    int TagID = 0;        // row ID, 0: none
    int TagLogicalID = 0;
    double Amount = 0;
    QString CardNumber, CardExpiry;
};

struct TLoyaltyResult {
    double TagValue = 0;
    double PreviousPoints = 0;
    double Points = 0;
    TPendingTopUp TopUp;
};

bool LoyaltyOn(const TSaleToSubmit& sale, const TSalePlace& place);

// The tag's payment; returns the tag value (its balance before this sale). Raises on a
// database failure.
double ApplyTagPayment(const TSaleToSubmit& sale, const TSalePlace& place, int tagID, double amount,
                       TPendingTopUp& topUp);
// The member's points; writes the points earned per line into the sale's items (Misc3) and
// tenders (Misc2). Raises on a database failure.
void ApplyMemberPoints(TSaleToSubmit& sale, const TSalePlace& place, const QDateTime& saleTime,
                       double saleItemsTotal, double& previousPoints, double& points);
// Charges a pending top-up and, when approved, credits the tag (with its history row).
// False when the card was charged but the credit could not be written.
bool ChargeTopUp(const TPendingTopUp& topUp);

} // namespace bv
