#include "core/activity_log.h"

#include <QTime>

namespace bv {

void TActivityWindowQueue::Add(ZAD_Struct line)
{
    std::lock_guard lock(mutex_);
    if (line.ReplaceLast && !lines_.empty() && lines_.back().Transient)
        lines_.pop_back();
    lines_.push_back(std::move(line));
}

std::vector<ZAD_Struct> TActivityWindowQueue::TakeAll()
{
    std::lock_guard lock(mutex_);
    std::vector<ZAD_Struct> out(std::make_move_iterator(lines_.begin()), std::make_move_iterator(lines_.end()));
    lines_.clear();
    return out;
}

std::size_t TActivityWindowQueue::Count() const
{
    std::lock_guard lock(mutex_);
    return lines_.size();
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
        const QTime now = QTime::currentTime();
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
    ActivityWindowQueue().Add(std::move(line));
}

} // namespace bv
