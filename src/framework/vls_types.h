#pragma once
// The loyalty service's records as the loyalty module exchanges them: plain values,
// fields in the service's order. Wide texts are QString; arrays are vectors.

#include <QString>
#include <cstdint>
#include <vector>

namespace bv {

enum VLSOperation : int { VLSReset = 0, VLSUpdate = 1, VLSDelete = 2 };
enum TaxType : int { PriceInclusive = 0, PriceExclusive = 1 };

struct VLSSaleItemFractional {
    std::uint32_t ID = 0, Misc1 = 0, Misc2 = 0;
    double Qty = 0, LineTotal = 0, Misc3 = 0;
    QString StringData;
};

struct VLSTaxLine {
    std::uint32_t ID = 0;
    double Amount = 0;
};

struct VLSTender2 {
    std::uint32_t ID = 0, Misc1 = 0, DrawerIndex = 0;
    double Amount = 0, Misc2 = 0, TipAmount = 0;
    QString CardNumber, CardExpiry, CardAuth;
};

struct VLSTender1 {
    std::uint32_t ID = 0, Misc1 = 0;
    double Amount = 0, Misc2 = 0, TipAmount = 0;
    QString CardNumber, CardExpiry, CardAuth;
};

struct VLSTenderCreditData {
    std::uint32_t ID = 0, Misc1 = 0;
    double Amount = 0, Misc2 = 0;
    QString CardNumber, CardExpiry, CardAuth;
};

// The oldest tender line: no card data.
struct VLSTender {
    std::uint32_t ID = 0, Misc1 = 0;
    double Amount = 0, Misc2 = 0;
};

// The sale headers differ only in their tender lines.
template <typename Tender>
struct VLSSaleOf {
    std::uint16_t Day = 0, Month = 0, Year = 0, Hour = 0, Minute = 0, Second = 0;
    std::vector<VLSSaleItemFractional> SaleItems;
    std::vector<VLSTaxLine> TaxItems;
    std::vector<Tender> Tenders;
    std::uint32_t ID = 0, LoyaltyID = 0, TerminalID = 0, RevenueCenterID = 0;
};

using VLSSale2 = VLSSaleOf<VLSTender2>;
using VLSSale1 = VLSSaleOf<VLSTender1>;
using VLSSaleCreditData = VLSSaleOf<VLSTenderCreditData>;
using VLSSaleFractional = VLSSaleOf<VLSTender>;

struct VLSStock {
    std::uint32_t ID = 0;
    QString Description, Option1, Option2;
};

struct VLSRevenueCenter {
    std::uint32_t ID = 0;
    QString Description;
};

struct VLSStockFamily {
    std::uint32_t ID = 0;
    QString Description;
};

struct VLSTax {
    std::uint32_t ID = 0;
    QString Description;
    TaxType Type_ = PriceInclusive;
};

struct VLSMedia {
    std::uint32_t ID = 0;
    QString Description;
};

struct VLSLoyalty {
    std::uint32_t ID = 0;
    QString Name_;
    std::uint32_t PointsBalance = 0;
    double DollarBalance = 0, DollarLimit = 0, ConversionRatio = 0;
};

struct VLSCCDetails {
    QString CCNumber, CCExpiry, FirstName, LastName, Zip, BillingAddress, City, State, PhoneNumber;
};

} // namespace bv
