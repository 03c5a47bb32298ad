#pragma once
// The customer receipt of a debit-card transaction, in English and French, ready for a till's
// receipt printer: lines ended by CR LF, the organisation's name and address in database mode,
// the card masked (first six and last four at most), the paper cut at the end.

#include <QByteArray>
#include <QString>
#include <memory>

namespace bv {

class TTill;

struct TDebitReceipt {
    quint16 Till = 0;
    int AccountType = 0; // 0 chequing, else savings
    qint32 Amount = 0;   // cents; below zero a refund
    QByteArray CardText; // a track (";...=...") or a number
    QByteArray ResponseCode;
    QByteArray Date;     // yymmdd from the host
    QByteArray Time;     // hhmmss from the host
    QByteArray Reference;
    QByteArray Sequence;
    QByteArray Authorisation;
    qint32 Result = 0;   // 0 and -5 approve
    QByteArray Suffix;
};

// `slot` holds the till for the organisation look-up (filled on first use).
QByteArray BuildDebitReceipt(const TDebitReceipt& receipt, std::unique_ptr<TTill>& slot);

} // namespace bv
