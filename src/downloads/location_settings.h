#pragma once
// The location settings download: a terminal's location settings as a fixed sequence of
// records of message type 5 ('p' settings, gateway, seat, 'L', 'k'), closed by 'R'.
// Everything it reads is in its input, copied on the main thread, so it runs on the
// downloads worker.

#include "core/record_layouts.h"
#include "downloads/seat_config.h"
#include "downloads/site_options.h"
#include "downloads/terminal_lookups.h"

#include <QStringList>
#include <optional>

namespace bv {

class TRecordSender;

struct TLocationSettingsInput {
    AreaStruct Location{};
    quint16 Terminal = 0;
    int TerminalType = 1;
    QByteArray TerminalName; // up to 16 bytes, empty when not known
    quint32 Version = 601;
    PriceLevelList PriceLevels{};
    TSiteOptions Options;
    TTerminalFacts Facts;
    std::optional<PLUPromoRecord> Promotion; // the location's promotion, when found
    std::vector<TSeatItem> SeatItems;         // read before the download (types 15 and 9)
};

struct TLocationSettingsResult {
    bool Ok = false;
    bool LevelSent = false;
    quint8 SentLevel = 0; // the default price level, when LevelSent
    QStringList Log;
};

TLocationSettingsResult SendLocationSettings(TRecordSender& out, TLocationSettingsInput in);

// The rounding byte: 0 without an amount or mode, the amount plus 100 in mode 2.
quint8 RoundingByte(quint16 amount, qint8 mode);

} // namespace bv
