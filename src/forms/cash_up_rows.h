#pragma once
// The rows of the cash-up dialog (tips, takings, sales and their items) and the pure pieces of
// its work: amounts to whole cents, the tip-commit request, and the reprint
// text of one printer cut into the pieces a till takes.

#include "core/record_layouts.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

namespace bv {

struct TillRequestStruct;

// A tip amount no one entered yet.
constexpr qint32 kNoTip = -100000100;

struct TipsStruct {
    qint32 ID = 0;
    qint16 Changed = 0;
    QDateTime DateTime = QDateTime::currentDateTime();
    qint32 Authorisation = 0;
    qint32 ClerkID = 0;
    qint32 RefID = 0;
    qint32 TillID = 0;
    qint32 TipType = 0; // 0 card, else cash
    qint32 TableID = 0;
    qint32 SaleTotal = 0;
    qint32 TaxTotal = 0;
    qint32 PriorAuthAmount = 0;
    QString CardNumber; // masked as stored
    qint32 TipAmount = 0;
    bool Committing = false; // a payment thread was started for it by this dialog
    qint32 DeletedID = 0;
};

struct TakingsStruct {
    qint32 ID = 0;
    qint16 Changed = 0;
    QDateTime DateTime = QDateTime::currentDateTime();
    qint32 TillID = 0;
    qint32 LocationID = 0;
    qint32 ClerkID = 0;
    double Takings = 0;
    qint32 DeletedID = 0;
};

struct SaleHeaderData {
    qint32 ID = 0;
    qint32 SaleID = 0;
    qint32 TillID = 0;
    qint32 LocationID = 0;
    qint32 ClerkID = 0;
    qint32 Time = 0; // seconds after midnight
};

struct SaleItemData {
    qint32 PLU = 0;
    quint8 IsVoid = 0;
    double Quantity = 0;
    double LinePrice = 0;
    qint32 PriceLevel = 0;
    QString StringPLU;
};

// A sale's payment row.
struct SaleMediaData {
    qint32 MediaID = 0;
    qint32 Amount = 0; // cents, as stored
};

// An amount times 100, rounded decimally half away from zero (0.29 -> 29, 1.005 -> 101).
qint64 CentsOf(double amount);

// The item of a stored PLU: 20005 is PLU 5, voided.
SaleItemData SaleItemOf(qint32 storedPLU, double quantity, qint32 linePriceCents, qint32 priceLevel,
                        const QString& stringPLU);

// "%06lu%05lu%05lu" of authorisation, terminal and reference, at most 16 characters.
QByteArray TipKey(qint32 authorisation, qint32 till, qint32 reference);

// The 220-byte tip-commit request (mode 0xF009) of a tip, with the clear card number and expiry.
TillRequestStruct TipCommitRequest(const TipsStruct& tip, const QByteArray& cardNumber, const QByteArray& expiry);

// The text one printer gets of a sale (empty: nothing to send).
struct TReprintInput {
    const TillStruct* SaleTill = nullptr;
    const TillStruct* PrintTill = nullptr;
    int Port = 0;
    const quint8* Categories = nullptr; // 32 bytes
    int Kind = 0;                       // 1 receipt printer, 9 journal printer
    const std::vector<SaleItemData>* Items = nullptr;
    const std::vector<SaleMediaData>* Media = nullptr; // null: no sale focused
    QDateTime Now;
};
QByteArray BuildReprintText(const TReprintInput& in);

// Pieces of at most `limit` bytes once the till's escapes ("\XX") are expanded; an escape is
// never cut.
std::vector<QByteArray> ReprintPieces(const QByteArray& text, int limit);

} // namespace bv
