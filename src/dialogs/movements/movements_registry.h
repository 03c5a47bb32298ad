#pragma once
// The movement dialogs (orders, deliveries, transfers, stock takes) in the object-dialog factory.

namespace bv {

void RegisterMovementsDialogs();

} // namespace bv
