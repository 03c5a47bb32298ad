#pragma once
// The card data checks of the payment thread and the shared trailer of the approval
// program's request files.

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QIODevice;

namespace bv {

class fTrans_Thread_Call;

// At least 10 digits, nothing else (blanks and control characters around them ignored), that
// the card number check passes.
bool IsValidCardNumber(const QString& text);
// "MMYY": true while the first day of the month after lies ahead of `now` (the clock when invalid).
bool IsExpiryDateCurrent(const QString& text, const QDateTime& now = QDateTime());
// The low 24 bits of `word` as a signed value.
qint32 SignExtend24(quint32 word);
// Lines 7, 109, 8002, 152 and 110 of an approval-program request file; sets the thread's
// TransactionReference to till x 1000 + number mod 1000, also when `file` is null.
void WriteApprovalFileTrailer(fTrans_Thread_Call& thread, QIODevice* file, quint32 till, quint32 sale, quint32 word,
                              quint32 number);

} // namespace bv
