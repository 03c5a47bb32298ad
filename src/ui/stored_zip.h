#pragma once
// A zip archive of stored (uncompressed) entries: the package of the office documents written.

#include <QByteArray>
#include <utility>
#include <vector>

namespace bv {

// Entries as (name, bytes), in order.
QByteArray StoredZip(const std::vector<std::pair<QByteArray, QByteArray>>& entries);

} // namespace bv
