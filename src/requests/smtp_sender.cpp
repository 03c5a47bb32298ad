#include "requests/smtp_sender.h"

#include "core/activity_log.h"

#include <QSslSocket>
#include <QSysInfo>

namespace bv {

namespace {

bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// The dialogue with the server; each step returns false with `error` set.
class TSmtpDialogue {
public:
    TSmtpDialogue(QSslSocket& socket, int timeoutMs, QString& error) : s_(socket), ms_(timeoutMs), error_(error) {}

    // Reads one reply (its continuation lines included); the code, 0 on a time-out or close.
    int Reply(QStringList* lines = nullptr)
    {
        for (;;) {
            while (!s_.canReadLine()) {
                if (!s_.waitForReadyRead(ms_)) {
                    error_ = QStringLiteral("no reply from the mail server");
                    return 0;
                }
            }
            const QByteArray line = s_.readLine().trimmed();
            if (lines)
                *lines << QString::fromLatin1(line.mid(4));
            if (line.size() < 3) {
                error_ = QStringLiteral("bad reply from the mail server");
                return 0;
            }
            if (line.size() > 3 && line[3] == '-')
                continue;
            return line.left(3).toInt();
        }
    }

    bool Write(const QByteArray& bytes)
    {
        s_.write(bytes);
        while (s_.bytesToWrite() > 0)
            if (!s_.waitForBytesWritten(ms_)) {
                error_ = QStringLiteral("the mail server does not take the data");
                return false;
            }
        return true;
    }

    // Sends a command and wants one of the codes.
    bool Command(const QByteArray& command, std::initializer_list<int> codes, QStringList* lines = nullptr)
    {
        if (!Write(command + "\r\n"))
            return false;
        const int code = Reply(lines);
        if (code == 0)
            return false;
        for (int c : codes)
            if (c == code)
                return true;
        const qsizetype blank = command.indexOf(' ');
        error_ = QStringLiteral("the mail server refused %1 (%2)")
                     .arg(QString::fromLatin1(blank < 0 ? command : command.left(blank)))
                     .arg(code);
        return false;
    }

private:
    QSslSocket& s_;
    int ms_;
    QString& error_;
};

} // namespace

QStringList DotStuffed(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        out << (line.startsWith(QLatin1Char('.')) ? QLatin1Char('.') + line : line);
    return out;
}

bool TBSMTP::SendMail()
{
    error_.clear();
    const auto fail = [&](const QString& why) {
        error_ = why;
        LogActivity(QStringLiteral("Minor alert mail not sent: ") + why);
        return false;
    };
    if (MailServer.isEmpty() || MessageTo.trimmed().isEmpty())
        return fail(QStringLiteral("no mail server or recipient"));
    if (HasLineBreak(MessageTo) || HasLineBreak(MessageFrom) || HasLineBreak(MessageSubject) ||
        MessageTo.contains(QLatin1Char('<')) || MessageTo.contains(QLatin1Char('>')) ||
        MessageFrom.contains(QLatin1Char('<')) || MessageFrom.contains(QLatin1Char('>')))
        return fail(QStringLiteral("the recipient, sender or subject holds a line break or angle bracket"));

    QSslSocket socket;
    socket.connectToHost(MailServer, Port);
    if (!socket.waitForConnected(StepTimeoutMs))
        return fail(QStringLiteral("cannot connect to %1 (%2)").arg(MailServer, socket.errorString()));
    TSmtpDialogue d(socket, StepTimeoutMs, error_);
    const QByteArray host = QSysInfo::machineHostName().toLatin1().isEmpty() ? QByteArray("localhost")
                                                                            : QSysInfo::machineHostName().toLatin1();
    QStringList features;
    const auto hello = [&] {
        features.clear();
        return d.Command("EHLO " + host, {250}, &features) || d.Command("HELO " + host, {250});
    };
    bool ok = d.Reply() == 220 && hello();
    if (ok && features.contains(QStringLiteral("STARTTLS"), Qt::CaseInsensitive)) {
        ok = d.Command("STARTTLS", {220});
        if (ok) {
            socket.startClientEncryption();
            ok = socket.waitForEncrypted(StepTimeoutMs);
            if (!ok)
                error_ = QStringLiteral("no secure connection: ") + socket.errorString();
            else
                ok = hello();
        }
    }
    const QByteArray from = MessageFrom.toUtf8(), to = MessageTo.trimmed().toUtf8();
    ok = ok && d.Command("MAIL FROM:<" + from + ">", {250}) && d.Command("RCPT TO:<" + to + ">", {250, 251}) &&
         d.Command("DATA", {354});
    if (ok) {
        QByteArray message = "From: " + from + "\r\nTo: " + to + "\r\nSubject: " + MessageSubject.toUtf8() + "\r\n\r\n";
        for (const QString& line : DotStuffed(MessageText))
            message += line.toUtf8() + "\r\n";
        ok = d.Write(message) && d.Command(".", {250});
    }
    if (!ok) {
        const QString why = error_;
        socket.abort();
        return fail(why);
    }
    d.Command("QUIT", {221});
    socket.disconnectFromHost();
    error_.clear();
    return true;
}

} // namespace bv
