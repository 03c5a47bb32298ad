#include "core/activity_log.h"

#include "core/dates.h"
#include "core/file_helpers.h"
#include "platform/log_sink.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <cstdio>
#include <fcntl.h>

namespace bv {

namespace {
std::atomic<bool> g_echo{false};

// Opens the day's journal for appending, exclusively, creating it when missing. Another
// process (the mirror copy) holds it only for one flush, so a held lock is waited for briefly.
int OpenJournal(const QString& name)
{
    for (int attempt = 0;; ++attempt) {
        int fd = OpenDataFile(name, O_WRONLY | O_APPEND, ShareMode::DenyReadWrite);
        if (fd < 0 && errno == ENOENT)
            fd = OpenDataFile(name, O_WRONLY | O_APPEND | O_CREAT, ShareMode::DenyReadWrite, 0600);
        if (fd >= 0 || errno != EWOULDBLOCK || attempt == 100)
            return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Appends one line to an open journal (-1 after a short write, which closes it) and,
// headless, to standard output.
void WriteJournalLine(int& journal, const QString& text, bool echo)
{
    const QByteArray bytes = text.toUtf8();
    if (journal >= 0) {
        const QByteArray record = bytes + "\r\n";
        WriteExact(journal, record.constData(), std::size_t(record.size()));
    }
    if (echo)
        std::fprintf(stdout, "%s\n", bytes.constData());
}

// While this thread flushes: where its own new lines go, so they join the flush.
thread_local std::deque<ZAD_Struct>* t_flushLines = nullptr;

void AddLine(std::deque<ZAD_Struct>& lines, ZAD_Struct line)
{
    if (line.ReplaceLast && !lines.empty() && lines.back().Transient)
        lines.pop_back();
    lines.push_back(std::move(line));
}
} // namespace

void TActivityWindowQueue::Add(ZAD_Struct line)
{
    std::lock_guard lock(mutex_);
    AddLine(lines_, std::move(line));
}

std::vector<ZAD_Struct> TActivityWindowQueue::TakeAll()
{
    std::deque<ZAD_Struct> taken;
    {
        std::lock_guard lock(mutex_);
        taken.swap(lines_);
    }
    return {std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())};
}

bool TActivityWindowQueue::TakeFirst(ZAD_Struct& line)
{
    std::lock_guard lock(mutex_);
    if (lines_.empty())
        return false;
    line = std::move(lines_.front());
    lines_.pop_front();
    return true;
}

std::size_t TActivityWindowQueue::Count() const
{
    std::lock_guard lock(mutex_);
    return lines_.size();
}

void TActivityWindowQueue::Clear()
{
    std::lock_guard lock(mutex_);
    lines_.clear();
}

TActivityWindowQueue& ActivityWindowQueue()
{
    static TActivityWindowQueue queue;
    return queue;
}

void LogActivity(const QString& text, quint8 transient, quint8 replaceLast, quint8 show, quint8 saleLine)
{
    ZAD_Struct line;
    if (transient) {
        line.Text = text;
    } else {
        const QTime now = CoreNow().time();
        line.Text = QStringLiteral("[%1:%2:%3] ")
                        .arg(now.hour(), 2, 10, QLatin1Char('0'))
                        .arg(now.minute(), 2, 10, QLatin1Char('0'))
                        .arg(now.second(), 2, 10, QLatin1Char('0')) +
                    text;
    }
    line.Transient = transient;
    line.ReplaceLast = replaceLast;
    line.Show = show;
    line.SaleLine = saleLine;
    if (t_flushLines)
        AddLine(*t_flushLines, std::move(line));
    else
        ActivityWindowQueue().Add(std::move(line));
}

QString ActivityJournalName()
{
    DateRecord today;
    GetDateNow(today);
    return MakeDateFileName(today, QStringLiteral("zad"));
}

void FlushActivityQueue(const ShowActivityLines& show)
{
    // The lines are taken out under the lock and shown and written outside it, so a thread
    // that logs meanwhile never waits on the window or the disk; its lines wait for the next
    // flush. Lines this thread logs during the flush (from `show`, or a journal that cannot
    // open) join this one, journaled after the rest.
    std::vector<ZAD_Struct> taken = ActivityWindowQueue().TakeAll();
    if (taken.empty())
        return;
    const std::deque<ZAD_Struct> lines(std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
    std::deque<ZAD_Struct> joined;
    t_flushLines = &joined;
    struct Done {
        ~Done() { t_flushLines = nullptr; }
    } done;
    if (show)
        show(lines);
    int journal = OpenJournal(ActivityJournalName());
    if (journal < 0)
        LogActivity(QStringLiteral("Unable to open Activity Window Journal!"));
    t_flushLines = nullptr; // writing logs nothing; a line from here on waits for the next flush

    const bool echo = g_echo.load();
    const auto write = [&](const std::deque<ZAD_Struct>& part) {
        for (const ZAD_Struct& line : part) {
            if (!line.Transient)
                WriteJournalLine(journal, line.Text, echo);
        }
    };
    write(lines);
    write(joined);
    if (echo)
        std::fflush(stdout);
    CloseFile(journal);
}

void JournalActivityLine(const QString& text)
{
    int journal = OpenJournal(ActivityJournalName());
    if (journal < 0) {
        LogActivity(QStringLiteral("Unable to open Activity Window Journal!"));
        return;
    }
    const bool echo = g_echo.load();
    WriteJournalLine(journal, text, echo);
    if (echo)
        std::fflush(stdout);
    CloseFile(journal);
}

void SetActivityEcho(bool on)
{
    g_echo.store(on);
}

void InstallPlatformLogSink()
{
    SetPlatformLogSink([](const QString& line) { LogActivity(line); });
}

} // namespace bv
