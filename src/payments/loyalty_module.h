#pragma once
// The loyalty-access module `Tollivant.dll` (the file Tollivant.so in the program folder): a
// member's loyalty record, the card kept for the member, and the module's last failure. The
// data-access module is loaded first, on every call; each export is bound once per process
// and a failed binding is logged once. The module owns what it returns: the callers copy the
// fields at once and never free them.

#include "framework/vls_types.h"
#include "payments/loyalty_records.h"

#include <optional>

namespace bv {

// None when the export is missing or the module has no record.
std::optional<VLSLoyalty> CallRequestLoyaltyRecord(qint32 member);
std::optional<VLSCCDetails> CallRequestCCDetails(qint32 member);
// No text when the export is missing.
std::optional<QString> CallLoyaltyGetErrorMessage();

// Tests: forget the bindings, as a restart of the program would.
void ResetLoyaltyBindingsForTests();

} // namespace bv
