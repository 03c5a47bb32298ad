#include "requests/outside_node.h"

#include "core/activity_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <map>
#include <memory>
#include <mutex>

namespace bv {

namespace {

// The two files of one letter and terminal are used by one exchange at a time.
std::mutex& ExchangeLock(char letter, quint16 terminal)
{
    static std::mutex guard;
    static std::map<std::pair<char, quint16>, std::unique_ptr<std::mutex>> locks;
    std::lock_guard lock(guard);
    auto& m = locks[{letter, terminal}];
    if (!m)
        m = std::make_unique<std::mutex>();
    return *m;
}

} // namespace

TNodeResult OutsideNodeExchange(const TNodeExchange& x, const std::function<void(const QByteArray&)>& line)
{
    const QFileInfo program(x.Program);
    const QDir folder = program.absoluteDir();
    const QString in = folder.filePath(QStringLiteral("%1%2.in").arg(QLatin1Char(x.Letter)).arg(x.Terminal));
    const QString out = folder.filePath(QStringLiteral("%1%2.out").arg(QLatin1Char(x.Letter)).arg(x.Terminal));
    std::lock_guard lock(ExchangeLock(x.Letter, x.Terminal));
    {
        QFile request(in);
        if (!request.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            LogActivity(QStringLiteral("Outside node: cannot write %1: %2").arg(in, request.errorString()));
            return TNodeResult::NotStarted;
        }
        for (const QByteArray& l : x.Lines)
            request.write(l + "\r\n");
    }
    QFile::remove(out);
    QProcess node;
    node.setProgram(x.Program);
    node.setArguments({in, out}); // an argument list: blanks in the paths need no quoting
    node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    node.setStandardOutputFile(QProcess::nullDevice());
    node.start();
    if (!node.waitForStarted(10000))
        return TNodeResult::NotStarted;
    if (!node.waitForFinished(x.TimeoutMs)) {
        node.kill(); // not left running: the next request of the terminal reuses its files
        node.waitForFinished(5000);
        return TNodeResult::TimedOut;
    }
    if (!x.NeedsAnswer)
        return TNodeResult::Answered;
    QFile answer(out);
    if (!answer.open(QIODevice::ReadOnly))
        return TNodeResult::NoAnswer;
    const int piece = std::max(1, x.LineSize - 1);
    while (!answer.atEnd()) {
        QByteArray l = answer.readLine();
        while (l.endsWith('\n') || l.endsWith('\r'))
            l.chop(1);
        for (qsizetype at = 0; at < l.size() || at == 0; at += piece) {
            line(l.mid(at, piece));
            if (l.size() <= piece)
                break;
        }
    }
    return TNodeResult::Answered;
}

void TNodeFields::SkipBlanks()
{
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == ':' || s_[at_] == ';' || s_[at_] == '\t'))
        ++at_;
}

bool TNodeFields::EndField()
{
    SkipBlanks();
    if (at_ >= s_.size())
        return true;
    if (s_[at_] != ',')
        return false;
    ++at_;
    return true;
}

bool TNodeFields::Number(quint32 limit, quint32& value, bool& stored)
{
    stored = false;
    SkipBlanks();
    if (at_ >= s_.size() || s_[at_] == ',')
        return EndField();
    if (s_[at_] < '0' || s_[at_] > '9')
        return false;
    quint64 n = 0;
    bool over = false;
    while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') {
        n = n * 10 + quint64(s_[at_] - '0');
        over = over || n > limit;
        ++at_;
    }
    if (!EndField())
        return false;
    if (!over) {
        value = quint32(n);
        stored = true;
    }
    return true;
}

bool TNodeFields::Text(int width, QByteArray& value, bool& stored)
{
    stored = false;
    SkipBlanks();
    if (at_ >= s_.size() || s_[at_] == ',')
        return EndField();
    if (s_[at_] != '"')
        return false;
    const qsizetype close = s_.indexOf('"', at_ + 1);
    if (close < 0)
        return false;
    const QByteArray text = s_.mid(at_ + 1, close - at_ - 1);
    if (text.contains(','))
        return false;
    at_ = close + 1;
    if (!EndField())
        return false;
    value = text.left(width);
    stored = true;
    return true;
}

} // namespace bv
