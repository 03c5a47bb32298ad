#pragma once
// The black-list side of a till's tag-band command: the band's row found by its exact tag
// in tblTagBandBlackList, made or changed as the command's rule says, saved through the
// band objects (a row saved with its till-update mark asks the tills for the list again).

#include "intake/sale_import_services.h"
#include "intake/sale_import_tagbands.h"

#include <optional>

namespace bv {

std::optional<qint32> ApplyTagBandCommandRow(const TTagBandCommandRule& rule, const QString& tag, const QDateTime& when);

// The sale import's tag-band commands, as the shell's module provides them in database mode.
class TTagBandCommandRows final : public ITagBandCommands {
public:
    std::optional<qint32> TagBandCommand(const TTagBandCommandRule& rule, const QString& tag, const QDateTime& when) override;
};

} // namespace bv
