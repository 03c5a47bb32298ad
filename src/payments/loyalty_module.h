#pragma once
// The loyalty-access module `Tollivant.dll` (the file Tollivant.so in the program folder): a
// member's loyalty record, the card kept for the member, and the module's last failure. The
// data-access module is loaded first, on every call; each export is bound once per process
// and a failed binding is logged once. The module owns what it returns: the callers copy the
// fields at once and never free them.

#include "framework/vls_types.h"

#include <cstdint>
#include <optional>

namespace bv {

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

// None when the export is missing or the module has no record.
std::optional<VLSLoyalty> CallRequestLoyaltyRecord(qint32 member);
std::optional<VLSCCDetails> CallRequestCCDetails(qint32 member);
// No text when the export is missing.
std::optional<QString> CallLoyaltyGetErrorMessage();

// Tests: forget the bindings, as a restart of the program would.
void ResetLoyaltyBindingsForTests();

} // namespace bv
