#pragma once
// `TBSMTP`: one plain-text mail to one recipient, sent on the calling thread over a blocking
// socket: every reply code checked, a time-out on each step, STARTTLS when the server offers
// it, addresses in angle brackets, body lines dot-stuffed. A failure is logged once and the
// caller goes on.

#include <QString>
#include <QStringList>

namespace bv {

class TBSMTP {
public:
    QString MailServer;
    quint16 Port = 25;
    QString MessageTo;
    QString MessageFrom;
    QString MessageSubject;
    QStringList MessageText;
    int StepTimeoutMs = 30000;

    // True when the server took the message; false (one log line) otherwise.
    bool SendMail();
    // Why the last SendMail failed; empty after a success.
    QString LastError() const { return error_; }

private:
    QString error_;
};

// The body lines as they go after DATA: a line that begins with "." gets a second one.
QStringList DotStuffed(const QStringList& lines);

} // namespace bv
