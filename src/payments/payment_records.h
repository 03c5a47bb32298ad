#pragma once
// The records a payment thread is handed and answers with: the till's 220-byte request, the
// parameter record its creators fill, and the approval and decline replies.

#include "core/till_map.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstring>

namespace bv {

constexpr int kTillRequestSize = 220;
constexpr int kCardFieldSize = 100;

// The till's request from the mode on, little-endian; bytes past the request are zero.
struct TillRequestStruct {
    quint8 Bytes[kTillRequestSize] = {};

    quint16 Word(int at) const { return qFromLittleEndian<quint16>(Bytes + at); }
    qint32 Long(int at) const { return qFromLittleEndian<qint32>(Bytes + at); }
    void SetWord(int at, quint16 v) { qToLittleEndian(v, Bytes + at); }
    void SetLong(int at, qint32 v) { qToLittleEndian(v, Bytes + at); }
    // The text at `at` up to its NUL, at most `max` bytes and never past the record.
    QByteArray Text(int at, int max) const;
    // Writes `text` at `at` into a field of `width` bytes, NUL-padded, never past the record.
    void SetText(int at, int width, const QByteArray& text);

    quint16 Mode() const { return Word(0); }
    // A copy of `data` cut after 219 bytes and NUL-terminated, the rest zero.
    static TillRequestStruct FromMessage(const quint8* data, int length);
    static TillRequestStruct FromBytes(const QByteArray& bytes);
    QByteArray ToBytes() const { return QByteArray(reinterpret_cast<const char*>(Bytes), kTillRequestSize); }
};

// What every creator fills and hands over by value.
struct Thread_Struct {
    KDMStruct Terminal;
    quint16 TillNumber = 0;
    qint32 TerminalSequence = 0;
    QByteArray ExtraText;
    quint8 VerificationSoftware = 0;
    QString VerificationProgramPath;
    QString VerificationInputFolder;
    QString VerificationBatchFolder;
    QString ItemText;
    qint32 MerchantIndex = 0;
    TillRequestStruct Request;
    qint32 SendFlag = 0;
};

// The card settings of the settings record, as the creators copy them.
void FillCardSettings(Thread_Struct& params);

// Approval reply: 81 bytes, of which 69 minus the length adjustment are sent.
struct ApprovalStruct {
    quint8 Bytes[81] = {};
};

// Decline reply: 0, reference, 'F', 0, 0, 32 blank-padded characters, 0.
struct DeclineStruct {
    quint8 Bytes[39] = {};
    // The text blank-padded to 32 and cut at `room` (32, or 33 using the last byte).
    void Fill(quint16 reference, const QByteArray& text, int room = 32);
    QByteArray Text() const { return QByteArray(reinterpret_cast<const char*>(Bytes + 6), 32); }
};
constexpr int kShortTextSize = 38; // the short text record: 0, reference, 70, 33 characters

// The approval program's answer as the card thread keeps it (fields by number).
struct TApprovalAnswer {
    quint16 TransactionCode = 0; // 1
    qint64 AmountCents = 0;      // 2, exact ("1.15" is 115)
    qint32 AccountType = 0;      // 23
    QByteArray Date, Time, Field35, Reference, Sequence; // 32, 33, 35, 42, 43 (6 characters)
    qint64 BalanceCents = 0;     // 632, exact
    QByteArray ResponseText;     // 1004
    QByteArray Field1009;
    QByteArray ErrorText;        // 1010
    bool SawResult = false;      // a 1003 line with a whole number
    bool Garbled = false;        // a number field that is no number
};

} // namespace bv
