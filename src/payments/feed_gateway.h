#pragma once
// The XML card gateway ("FEED"): requests of kinds 0 to 4 with elements named by ISO 8583 data
// element, replies searched for the elements the system reads; over TLS unless the site sets
// "CC_FEED_SSL" to 0.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace bv {

class fTrans_Thread_Call;

// What a request carried, so that a reversal can carry the same.
struct TFeedSent {
    QByteArray ProcessingCode;
    qint64 Amount = 0; // cents, not negative
    QByteArray Reference; // ISO_11
};

// The request text of `kind`. A reversal (kind 2) given `reversing` carries its processing
// code and amount.
QByteArray BuildFeedRequest(const fTrans_Thread_Call& thread, int kind, const QString& merchant,
                            const QDateTime& now, TFeedSent* sent = nullptr, const TFeedSent* reversing = nullptr);

enum class TFeedVerdict { Approved, Declined, Broken };
// Judges a whole reply: fills AuthNumber, the approval record's code and second field, or
// the decline text. A reply naming another ISO_11 than `expectedReference` is Broken, as is
// any reply that is no answer (NAK, wrong message type, no auth code or response code).
TFeedVerdict ParseFeedReply(fTrans_Thread_Call& thread, const QByteArray& reply,
                            const QByteArray& expectedReference);
// Whether `received` holds a whole reply: a NAK, or a document up to its closing root tag.
bool FeedReplyWhole(const QByteArray& received);

// One exchange: request, reply, reversal of a request left without a judged answer; answers
// the till and returns the reply record, or null. `approved` (optional) tells the outcome.
const quint8* RunFeedTransaction(fTrans_Thread_Call& thread, int kind, bool* approved = nullptr);

} // namespace bv
