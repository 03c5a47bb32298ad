#pragma once
// The black-list side of a till's tag-band command: the band's row found by its exact tag
// in tblTagBandBlackList, made or changed as the command's rule says, saved through the
// band objects (a row saved with its till-update mark asks the tills for the list again).

#include "intake/sale_import_tagbands.h"

#include <optional>

namespace bv {

std::optional<qint32> ApplyTagBandCommandRow(const TTagBandCommandRule& rule, const QString& tag, const QDateTime& when);

// Fills the sale import's tag-band command and suite order steps; `false` empties them.
void SetSaleImportRequestSteps(bool on);

} // namespace bv
