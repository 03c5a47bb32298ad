#pragma once
// The working state of one database-mode sale import: what the entries of a stored sale
// leave behind (lines, totals, people, the movement packet's texts) for the step the
// sale's kind chooses after its last block. One state per import; nothing outlives it.

#include "core/dates.h"
#include "core/record_layouts.h"
#include "intake/sale_entries.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace bv {

// One line of the sale object: a sale item, adjustment, tax or tender line.
struct TRBSaleObjectStruct {
    qint32 ID = 0;           // product code, media id or fixed line id
    double Qty = 1.0;
    qint32 Amount = 0;       // hundredths
    qint32 PriceLevel = 0;
    QString Text;            // a text line's text
    qint32 TipAmount = 0;    // hundredths
    QString CardNumber;      // masked: the last four digits only
    QString CardAuth;
    bool HasCardExpiry = false; // the expiry itself is never kept
    quint16 DrawerIndex = 0;
    quint16 EntryCode = 0;
    friend bool operator==(const TRBSaleObjectStruct&, const TRBSaleObjectStruct&) = default;
};

// A tag-band charge in a sale: the band found (or made) and the history row for it.
struct TTagBandChargeRow {
    qint32 BlackListID = 0;
    QString Tag;
    double ChargeAmount = 0; // currency units
    double AmountAfter = 0;
    quint32 TagBandCount = 0;
    QString Code = QStringLiteral("S");
    QDateTime DateAdded;
    friend bool operator==(const TTagBandChargeRow&, const TTagBandChargeRow&) = default;
};

// The fields a text field start can fill; the order is the order in which a text byte
// is offered to them.
enum TImportTextField {
    itfCardAuth,
    itfCardExpiry,
    itfPaymentRequest,
    itfTagBandCommand,
    itfTagBalance,
    itfMemberNumber,
    itfEventOrder,
    itfCardNumber,
    kImportTextFields
};

// Sale kinds.
namespace SaleKind {
constexpr qint32 Ordinary = 0;
constexpr qint32 Transfer = 9;
constexpr qint32 Wastage = 13;
constexpr qint32 OrderEvent = 20;
constexpr qint32 OrderMovement = 21;
constexpr qint32 OrderCancel = 22;
constexpr qint32 CashCount = 50;
constexpr qint32 CashDrop = 51;
constexpr qint32 BarcodeLearn = 52;
constexpr qint32 CountDown = 53;
constexpr qint32 TemporaryCashCount = 54;
constexpr qint32 EndOfDay = 55;
constexpr qint32 Labels = 56;
} // namespace SaleKind

bool IsMovementKind(qint32 kind);   // 8-15, 21, 23
bool IsStockLineKind(qint32 kind);  // the movement kinds and 18, 22: product items
bool IsCashCountKind(qint32 kind);  // 50, 54

struct SaleImportState {
    quint16 TerminalId = 0;
    quint16 SaleId = 0;
    quint16 LocationId = 0;
    DateRecord SaleDate;
    TimeRecord SaleTime;
    QDateTime SaleDateTime;
    bool HasDateEntry = false;
    qint32 SaleKind = 0;
    bool Overwrite = true;
    // The terminal's record as the import found it: the table itself is the main thread's,
    // and changes reach it through ChangeTerminalRecord. Points at TerminalCopy.
    TillStruct* TerminalRecord = nullptr;
    TillStruct TerminalCopy{};
    // The settings' member data mode 1, copied in the main thread as the import starts: a
    // member sale's balance goes to the till on line.
    bool MemberBalanceToTill = false;
    qint32 CurrentPriceLevel = 0;
    qint32 NextLinePriceLevel = 0;
    bool StockItemMode = false;
    char StockUnitLetter = 'B';
    quint32 TableNumber = 0;
    qint32 SaleClerk = 0;
    quint32 RawClerk = 0;
    qint32 ClerkEntryCount = 0;
    qint32 EntryMember = 0;
    qint32 SaleMember = 0;
    quint16 DrawerFlag = 0;

    QString MovementHeader = QStringLiteral("<HEADER>");
    QString StockItemsText = QStringLiteral("<STOCKITEMS>");
    QString MediaItemsText = QStringLiteral("<MEDIAITEMS>");
    QString ClerkElement;
    QString WastageElement;
    QString MemberElement;
    quint32 MovementReference = 0;
    quint16 MovementLocation = 0;
    quint16 MovementSecondLocation = 0;
    qint32 CustomerNumber = 0;
    qint32 SuiteNumber = 0;

    qint32 BalanceDue = 0;
    qint32 NetTotal = 0;
    qint32 AccountTotal = 0;
    qint32 MemberTenderTotal = 0;
    qint32 MemberMediaTotal = 0;
    qint32 StoredValueTotal = 0;
    qint32 PendingTip = 0;
    std::optional<TRBSaleObjectStruct> PendingAccountLine;

    std::vector<TRBSaleObjectStruct> SaleLines, AdjustmentLines, TaxLines, TenderLines;
    std::vector<TTagBandChargeRow> TagBandCharges;

    // The pending text: 16 bytes announced by a text field start.
    qint32 TextLength = 0;
    qint32 TextConsumed = 0;
    qint32 TextPLU = 0;
    QByteArray TextBuffer; // the text as received; a zero byte ends it
    std::array<bool, kImportTextFields> TextFlags{};
    std::array<QByteArray, kImportTextFields> TextFields;
    qint32 TagRequestCounter = 0;

    // Set when an entry handler ends the import: the import's result.
    std::optional<bool> EndedWith;

    QByteArray SaleRecord; // the sale as the day sale file takes it

    SaleImportState();
};

} // namespace bv
