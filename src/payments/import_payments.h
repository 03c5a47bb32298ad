#pragma once
// The sale import's payment requests: each starts the reversal (0xF020) of the stored payment
// its text names, for the till of the authorisation, answered to no till (database mode only).

namespace bv {

class TServiceRegistry;

void ProvideImportPayments(TServiceRegistry& registry);

} // namespace bv
