#include "intake/sale_import_tagbands.h"

#include "core/activity_log.h"
#include "intake/sale_import_services.h"
#include "intake/sale_import_state.h"
#include "platform/service_registry.h"
#include "platform/threads.h"

namespace bv {

const TTagBandCommandRule* TagBandCommandRule(char letter)
{
    static const TTagBandCommandRule rules[] = {
        {'y', 'Y', true, "N", false, "A", "New Tag", true, true},
        {'m', 'M', false, "N", false, "M", "Price level change", false, false},
        {'c', 'C', true, "Y", true, "T", "Zapped", false, true},
        {'x', 'X', true, "Y", true, "T", "Zapped", false, true},
        {'!', '?', true, "N", false, "F", "Failed write", true, true},
    };
    for (const TTagBandCommandRule& r : rules)
        if (r.Letter == letter)
            return &r;
    return nullptr;
}

void ApplyTagBandCommand(SaleImportState& s)
{
    QByteArray& text = s.TextFields[itfTagBandCommand];
    const TTagBandCommandRule* rule = text.isEmpty() ? nullptr : TagBandCommandRule(text.at(0));
    if (!rule)
        return;
    const QString tag = QString::fromLatin1(text.mid(1)).trimmed();
    text.clear();
    if (tag.isEmpty()) {
        // No tag, no band: a command applied to whatever row came first would hit a stranger.
        LogActivity(QStringLiteral("Sale import: tag-band command '%1' without a tag, terminal %2, sale id %3")
                        .arg(QLatin1Char(rule->Letter))
                        .arg(s.TerminalId)
                        .arg(s.SaleId));
        return;
    }
    ITagBandCommands* bands = Services().Get<ITagBandCommands>();
    if (!bands) {
        LogImportNotHandled(QStringLiteral("tag-band command"), s.TerminalId, s.SaleId);
        return;
    }
    const std::optional<qint32> id = ResultInMainThread([&] { return bands->TagBandCommand(*rule, tag, s.SaleDateTime); });
    if (!id) {
        LogActivity(QStringLiteral("Sale import: tag band %1 cannot be stored, terminal %2, sale id %3")
                        .arg(tag)
                        .arg(s.TerminalId)
                        .arg(s.SaleId));
        s.EndedWith = false; // the till sends the sale again; nothing of it is stored yet
        return;
    }
    TTagBandChargeRow row;
    row.BlackListID = *id;
    row.Tag = tag;
    row.Code = QString(QLatin1Char(rule->HistoryCode));
    row.DateAdded = s.SaleDateTime;
    s.TagBandCharges.push_back(row);
}

} // namespace bv
