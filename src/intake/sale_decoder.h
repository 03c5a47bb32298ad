#pragma once
// The sale decoder: reads a stored sale once, entry by entry, and gives back what the
// sale means: its journal lines for the activity log, the typed rows of its database
// copy, the quantity records, the stock text of a movement, its totals; and acts on the
// events a sale carries (clock events, tag-band commands, price levels, levy buttons).
// Every decode owns its state; nothing is shared between decodes.

#include "core/dates.h"
#include "intake/sale_entries.h"
#include "intake/sale_text.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace bv {

// Rows of the sale's database copy. The sale's database id is set by the writer.
struct TSaleItemRow {
    quint32 PLU = 0; // as sent: a modifier keeps 20001-40000
    double Quantity = 0;
    qint64 LinePrice = 0; // hundredths
    qint32 ClerkID = 0;
    quint32 PriceLevel = 0;
    qint32 LoyaltyMultiplier = 100;
    QString StringPLU; // a text product's text (card numbers masked)
    bool operator==(const TSaleItemRow&) const = default;
};

struct TSaleMediaRow {
    quint32 MediaID = 0;
    qint64 Amount = 0; // hundredths
    bool operator==(const TSaleMediaRow&) const = default;
};

struct TTagBandListRow {
    QString TagDescription;
    QDateTime DateAdded;
    quint8 Handled = 0;
    double Balance = 0;
    qint32 TagBandCount = 0;
    QDateTime ZappedDate; // invalid: never
    double ZappedBalance = 0;
    qint32 ZappedTagBandCount = 0;
    QString Code;
    QString Reason;
    QString Name;
    quint8 IsBlacklisted = 0;
    bool operator==(const TTagBandListRow&) const = default;
};

// A change to tblTagBandList, applied by the writer: the row of `Description` is found
// or, when missing, `NewRow` is inserted; a command then changes a found row.
struct TTagBandChange {
    QChar Command; // 'y', 'm', 'c', 'x', '!', or 0 for a top-up (find or add)
    QString Description;
    TTagBandListRow NewRow;
    QDateTime When;
    bool operator==(const TTagBandChange&) const = default;
};

struct TTagBandHistoryRow {
    QString Description; // the tag band, its list id resolved by the writer
    double AmountAfter = 0;
    double ChargeAmount = 0;
    quint32 TagBandCount = 0;
    QChar Code;
    quint8 Handled = 0;
    QDateTime DateAdded;
    bool operator==(const TTagBandHistoryRow&) const = default;
};

struct TSaleHeaderRow {
    QDateTime DateTime;
    quint16 SaleID = 0;
    quint16 TillID = 0;
    quint16 LocationID = 0;
    quint32 PLV = 0;
    quint32 ClerkID = 0;
    quint32 MemberID = 0;
    quint32 AccountID = 0;
    double AwardedPoints = 0; // two decimals
    QString TableID = QStringLiteral("0");
    qint32 PreviousBalance = 0;
    bool operator==(const TSaleHeaderRow&) const = default;
};

// The sale's drinks added to the newest drink-log row of the sale and till.
struct TDrinkLogUpdate {
    quint16 RefID = 0;
    quint16 TillID = 0;
    double Drinks = 0;
    bool operator==(const TDrinkLogUpdate&) const = default;
};

// One sold line for the stock update.
struct TQOHUpdate {
    float Quantity = 0;
    qint32 PLU = 0;
    qint32 LocationID = 0;
    QString Text;
    bool operator==(const TQOHUpdate&) const = default;
};

struct TDecoderOptions {
    bool Print = true;     // journal lines to the activity log
    bool FileMode = true;  // clock events are acted on in file mode only
    bool KeepRejected = false; // a rejected clock event stays in the buffer
};
TDecoderOptions DecoderOptionsFromSettings();

struct TSaleDecode {
    bool Complete = false;
    quint8 SaleKind = 0; // 1, 2, 3 by the trailer; 6 a stock movement
    QStringList JournalLines; // in order, as logged
    // Rows of the database copy.
    TSaleHeaderRow Header;
    std::vector<TSaleItemRow> Items;
    std::vector<TSaleMediaRow> Media;
    std::vector<TTagBandChange> TagBands;
    std::vector<TTagBandHistoryRow> TagBandHistory;
    std::optional<TDrinkLogUpdate> DrinkLog;
    std::vector<TQOHUpdate> Quantities;
    QString StockText;
    // What the sale told.
    TimeRecord Time;
    DateRecord Date;
    quint16 LocationID = 0;
    PriceLevelList PriceLevels{};
    quint16 SaleClerk = 0;
    quint32 MemberNumber = 0;
    quint32 AccountNumber = 0;
    qint32 AccountBalance = 0;
    qint32 MemberPoints[2] = {0, 0};
    qint64 MemberTenderTotal = 0; // hundredths
    qint64 SaleBalance = 0;       // hundredths: products subtract, adjustments add
    qint64 TenderTotal = 0;       // hundredths
    double LoyaltyBase = 0;
    double StoredValueBase = 0;
    bool HasTable = false, HasClockIn = false, HasClockOut = false;
    // Rate entries (0xFFFA) by the sale-wide entry index; code 0 where none.
    std::vector<SaleEntry> Adjustments;
};

// Decodes `sale`, rewriting its blocks as the decode does (a table entry becomes 0xFFF7,
// a date entry in second place moves first, price levels are remapped, key indexes
// translated, rejected clock events erased). The writer stores the rewritten entries in
// the day sale file; the sales buffer keeps the till's own bytes, so a block the till
// resends still matches the one held and a store tried again decodes the same sale.
TSaleDecode ScanSaleInfo(TStoredSale& sale, const TDecoderOptions& options);

} // namespace bv
