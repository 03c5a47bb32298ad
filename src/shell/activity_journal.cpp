#include "shell/activity_journal.h"

#include "platform/text8.h"

#include <QFile>

namespace bv {

QString JournalFileName(const QDate& date, bool yearFirst)
{
    const QString day = QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
    const QString month = QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
    const QString year = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    return (yearFirst ? year + month + day : day + month + year) + QStringLiteral(".zad");
}

JournalWrite AppendJournalLines(const QString& path, const QStringList& lines)
{
    QFile file(path);
    const bool existed = file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return JournalWrite::CannotOpen;
    if (!existed)
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    for (const QString& line : lines) {
        const QByteArray bytes = ToWin1252(line) + "\r\n";
        if (file.write(bytes) != bytes.size())
            return JournalWrite::ShortWrite;
    }
    if (!file.flush())
        return JournalWrite::ShortWrite;
    return JournalWrite::Written;
}

} // namespace bv
