#pragma once
// A product that stands for a set of others (its suite stock link names a stock quantity family)
// is added to a suite order with its components: a head line linked to itself and one line per
// component (and component of a component) linked to the head product, their quantities
// multiplied down the levels by the family's amounts (fractions kept). Component lines are
// priced 0; where the link includes the items' prices, each component's price at the order's
// price level (times its amount) is added to the head line's price instead. A product whose
// components lead back to it is refused whole.

#include "objects/sales/suite_order_summary.h"

#include <QString>

namespace bv {

// The head line, or nullptr when the product is not there or its components form a cycle
// (`message` then says why; nothing is added).
QSuiteOrderItem* AddStockWithComponents(QSuiteOrder& order, int stockID, double quantity, double returned, double price, const QString& note,
                                        bool priceFromLevel, QString* message = nullptr);

} // namespace bv
