#include "framework/db_messages.h"

#include "core/activity_log.h"
#include "framework/application_manager.h"
#include "platform/message_service.h"
#include "platform/program_folder.h"

#include <QDateTime>
#include <mutex>

namespace bv {

namespace {
std::mutex g_mutex;
DatabaseMessageHandler g_messageHandler;
DatabaseLogHandler g_logHandler;
std::mutex g_fileMutex;
} // namespace

void ShowDatabaseMessage(const QString& text, unsigned flags)
{
    DatabaseMessageHandler handler;
    {
        std::lock_guard lock(g_mutex);
        handler = g_messageHandler;
    }
    if (handler)
        handler(text, flags);
    else
        ShowMessage(text, QStringLiteral("Database"), flags);
}

DatabaseMessageHandler SetDatabaseMessageHandler(DatabaseMessageHandler handler)
{
    std::lock_guard lock(g_mutex);
    std::swap(handler, g_messageHandler);
    return handler;
}

void LogDatabaseActivity(const QString& line)
{
    DatabaseLogHandler handler;
    {
        std::lock_guard lock(g_mutex);
        handler = g_logHandler;
    }
    if (handler)
        handler(line);
    else
        LogActivity(line);
}

DatabaseLogHandler SetDatabaseLogHandler(DatabaseLogHandler handler)
{
    std::lock_guard lock(g_mutex);
    std::swap(handler, g_logHandler);
    return handler;
}

QString QueryErrorFile(const QDate& day)
{
    return ProgramFile(QStringLiteral("QueryErrors_%1.txt").arg(day.toString(QStringLiteral("yyyyMMdd"))));
}

void LogQueryError(const QString& line)
{
    const QDateTime now = QDateTime::currentDateTime();
    std::lock_guard lock(g_fileMutex); // whole lines from concurrent threads
    TApplicationManager::LogStringAndClose(QueryErrorFile(now.date()), now.toString(QStringLiteral("[hh:mm:ss] ")) + line);
}

} // namespace bv
