#pragma once
// The seam between the flat-file sale writer and the sale decoder with its journal
// text. The decoder is registered at start-up (TSaleIntake::SetDecoder); without one
// the writer stores the sale's entries and logs that no journal text was written.

#include "core/dates.h"
#include "core/record_layouts.h"
#include "intake/sale_layout.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <vector>

namespace bv {

// A complete sale as read from a terminal's sales buffer.
struct TBufferedSale {
    quint16 TerminalID = 0; // of the first block
    quint16 SaleID = 0;     // of the first block
    std::vector<SaleBufferBlock> Blocks;
    QByteArray Image; // the block count and the blocks as read: what names this sale
};

// Who sent it and where, and what the writer settled about it.
struct TSaleContext {
    QString TerminalName;
    quint16 LocationID = 0;
    QString LocationName;
    TillStruct Terminal{}; // the sending terminal's record; Number 0 when the table lacks it
    bool Detail = false;   // the "Detail" switch: the decoder lists the sale's lines
    DateRecord SaleDate{};
    TimeRecord SaleTime{};
};

// What the decoder reports about a sale; all zero without a decoder.
struct TSaleScan {
    quint16 ClerkID = 0;
    qint32 AccountNumber = 0;  // the account charged; 0 none
    qint32 AccountBalance = 0; // its balance before this sale, hundredths
    qint32 MemberNumber = 0;   // the loyalty member; 0 none
    double MemberPoints = 0;   // the member's points before this sale
    double MemberAmount = 0;   // charged to the member, hundredths
    double PointsValue1 = 0;   // the two points values of the member posting, hundredths
    double PointsValue2 = 0;
    double SaleAmount = 0;     // hundredths
    double ExtraAmount = 0;
    quint8 SaleKind = 0;
    std::map<quint32, SaleEntry> Multipliers; // sale-wide entry index -> its 0xFFFA entry
};

// One block handed to the journal text, with the entries the writer added before it.
struct TJournalBlock {
    const SaleBufferBlock* Block = nullptr;
    int FirstEntry = 0; // entries before it were used up (a date entry)
    SaleEntry Header{};
    SaleEntry Date{};
    const SaleEntry* MemberBalance = nullptr; // on the last block when there is one
};

class ISaleDecoder {
public:
    virtual ~ISaleDecoder() = default;
    // Decodes the sale and fills `scan`. False: the sale is not stored (already logged).
    virtual bool ScanSaleInfo(TBufferedSale& sale, const TSaleContext& context, TSaleScan& scan) = 0;
    // Appends the journal lines of one block to `text`; false fails the store.
    virtual bool JournalMake(const TJournalBlock& block, const TSaleContext& context, const TSaleScan& scan,
                             QByteArray& text) = 0;
    // The lines still owed when the last block is done (a pending amount).
    virtual bool JournalFinish(const TSaleContext& context, QByteArray& text) = 0;
    // Once the entries are in the day sale file: appends the text to the day's journals.
    virtual bool WriteJournals(const QByteArray& text, const TSaleContext& context) = 0;
};

} // namespace bv
