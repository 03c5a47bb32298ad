#include "shell/utilities.h"

#include "platform/exception.h"
#include "platform/program_folder.h"
#include "platform/registry.h"
#include "platform/text8.h"
#include "shell/shell_clock.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace bv {

TLaunchedPrograms::TLaunchedPrograms() = default;

TLaunchedPrograms::~TLaunchedPrograms() = default;

bool TLaunchedPrograms::Start(const QString& program, const QStringList& arguments)
{
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable())
        return false;
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    // Not waited for: the till links run on this thread. A start that fails later leaves
    // the item not running, and the next look-up drops it.
    process->start();
    if (process->state() == QProcess::NotRunning)
        return false;
    items_.push_back({info.fileName(), std::move(process)});
    return true;
}

QProcess* TLaunchedPrograms::FindStartedProgram(const QString& fileName)
{
    for (std::size_t i = 0; i < items_.size();) {
        if (items_[i].fileName != fileName) {
            ++i;
            continue;
        }
        if (items_[i].process->state() != QProcess::NotRunning)
            return items_[i].process.get();
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return nullptr;
}

bool TLaunchedPrograms::CloseOtherInstance(int index)
{
    if (index < 0 || index >= Count())
        return false;
    QProcess* process = FindStartedProgram(items_[index].fileName);
    if (!process)
        return false;
    process->terminate();
    return true;
}

void TLaunchedPrograms::CloseAll()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (i < Count())
            CloseOtherInstance(i);
}

QRect ReadFloatRect(const Registry& openKey, const QString& word)
{
    const int left = openKey.ReadInteger(word + QStringLiteral("_Left"), 0);
    const int top = openKey.ReadInteger(word + QStringLiteral("_Top"), 0);
    const int width = openKey.ReadInteger(word + QStringLiteral("_Width"), 0);
    const int height = openKey.ReadInteger(word + QStringLiteral("_Height"), 0);
    return QRect(left, top, width, height);
}

QString SdcDebugLogName(const QDate& date)
{
    return QStringLiteral("SDC_%1%2%3.zad")
        .arg(date.year(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

void WriteSdcDebugLog(const QString& text)
{
    QFile file(ProgramFile(SdcDebugLogName(Clock().Now().date())));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw Exception(QStringLiteral("Cannot open %1: %2").arg(file.fileName(), file.errorString()));
    const QByteArray bytes = ToWin1252(text) + "\r\n";
    if (file.write(bytes) != bytes.size())
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString()));
}

} // namespace bv
