#include "shell/sale_import_tag_bands.h"

#include "core/dates.h"
#include "intake/sale_import_services.h"
#include "objects/sales/tag_band.h"

namespace bv {

std::optional<qint32> ApplyTagBandCommandRow(const TTagBandCommandRule& rule, const QString& tag, const QDateTime& when)
{
    const QString handled = QString::fromLatin1(rule.NewHandled);
    TmgrTagBandBlackList bands;
    bands.Flt()->Description = tag; // narrows the load; the row taken is the exact tag's
    if (TTagBandBlackList* band = bands.ObjectByTagDescription(tag)) {
        if (rule.ChangesExisting && (!band->IsBlackListed || band->Handled != handled)) {
            band->IsBlackListed = true;
            band->Handled = handled;
            band->TillUpdate = rule.TillUpdate;
            if (rule.NewZapped)
                band->ZappedDate = when;
            band->SetChanged();
            if (!band->Save() || !band->DB()->IsLoaded())
                return std::nullopt;
        }
        return band->ID;
    }
    TTagBandBlackList band;
    band.TagDescription = tag;
    band.Name = tag;
    band.DateAdded = when;
    band.IsBlackListed = rule.NewBlackListed;
    band.Handled = handled;
    band.ZappedDate = rule.NewZapped ? when : DoubleToDateTime(0);
    band.Code = QString::fromLatin1(rule.Code);
    band.Reason = QString::fromLatin1(rule.Reason);
    band.TillUpdate = rule.TillUpdate;
    if (!band.Save() || !band.DB()->IsLoaded())
        return std::nullopt;
    return band.ID;
}

std::optional<qint32> TTagBandCommandRows::TagBandCommand(const TTagBandCommandRule& rule, const QString& tag,
                                                          const QDateTime& when)
{
    return ApplyTagBandCommandRow(rule, tag, when);
}

} // namespace bv
