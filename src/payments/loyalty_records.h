#pragma once
// The loyalty module's exports and records as this platform lays them out (C, no Qt), shared
// by the program's binding and the test stand-in.

#include <cstdint>

// The module's records as this platform lays them out: wide texts are NUL-terminated UTF-16,
// null meaning empty.
extern "C" {
struct TollivantLoyalty {
    uint32_t ID;
    const char16_t* Name_;
    uint32_t PointsBalance;
    double DollarBalance;
    double DollarLimit;
    double ConversionRatio;
};
struct TollivantCCDetails {
    const char16_t* CCNumber;
    const char16_t* CCExpiry;
    const char16_t* FirstName;
    const char16_t* LastName;
    const char16_t* Zip;
    const char16_t* BillingAddress;
    const char16_t* City;
    const char16_t* State;
    const char16_t* PhoneNumber;
};
using RequestLoyaltyRecordFn = const TollivantLoyalty* (*)(int32_t member);
using RequestCCDetailsFn = const TollivantCCDetails* (*)(int32_t member);
// Fills `text` (room for `capacity` UTF-16 units, NUL included) with the last failure.
using GetErrorMessageFn = void (*)(char16_t* text, int32_t capacity);
}
