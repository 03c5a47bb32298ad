#include "core/small_files.h"

#include "core/activity_log.h"
#include "core/file_helpers.h"
#include "core/list_struct.h"
#include "core/program_context.h"
#include "core/record_layouts.h"
#include "platform/program_folder.h"
#include "platform/text8.h"

#include <QFile>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace bv {

namespace {

QString DataFile(const char* extension)
{
    return DataFilePath(QString::fromLatin1(extension));
}

// Reads the whole of a small file; empty when it is missing.
QByteArray ReadSmallFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens (creating) a small file and makes it at least `size` bytes, the missing bytes
// taken from `defaults`. False when it cannot be opened or written.
bool EnsureSmallFile(const QString& path, const QByteArray& defaults)
{
    const bool existed = QFile::exists(path);
    int handle = OpenFile(path, O_RDWR | O_CREAT, ShareMode::DenyReadWrite, 0644);
    if (handle < 0) {
        LogActivity(QStringLiteral("Error: unable to open or create %1").arg(path));
        return false;
    }
    const off_t size = ::lseek(handle, 0, SEEK_END);
    bool ok = true;
    if (size >= 0 && size < defaults.size()) {
        // A file that was there but short lost its end: say so, and keep what it held.
        if (existed) {
            const QString copy = size > 0 ? KeepDamagedCopy(path) : QString();
            LogActivity(QStringLiteral("%1 damaged (%2 of %3 bytes): padded with the defaults%4")
                            .arg(path)
                            .arg(size)
                            .arg(defaults.size())
                            .arg(copy.isEmpty() ? QString() : QStringLiteral("; a copy is kept as ") + copy));
        }
        ok = WriteExact(handle, defaults.constData() + size, std::size_t(defaults.size() - size));
    }
    CloseFile(handle);
    if (!ok)
        LogActivity(QStringLiteral("Error: unable to write %1").arg(path));
    return ok;
}

bool WriteSmallRecord(const QString& path, qint64 offset, const void* bytes, qint64 n)
{
    int handle = OpenFile(path, O_RDWR | O_CREAT, ShareMode::DenyReadWrite, 0644);
    const bool ok = handle >= 0 && ::lseek(handle, offset, SEEK_SET) == offset && WriteExact(handle, bytes, std::size_t(n));
    CloseFile(handle);
    if (!ok)
        LogActivity(QStringLiteral("Error: unable to write %1").arg(path));
    return ok;
}

} // namespace

// ---- Terminal texts ----

bool TillPromptText(int index, QString& name)
{
    if (index < 0 || index >= kTerminalTextCount || index == kHiddenTerminalText)
        return false;
    name = index == kRemoteTerminalText ? QStringLiteral("Remote terminal") : QStringLiteral("Prompt %1").arg(index);
    return true;
}

void TillPromptTextOld(int index, char buffer[kTerminalTextSize])
{
    QString name;
    if (!TillPromptText(index, name))
        name.clear();
    WriteField(buffer, kTerminalTextSize, name, FieldEnd::Full);
}

QByteArray DefaultTerminalTexts()
{
    QByteArray table(kTerminalTextCount * kTerminalTextSize, '\0');
    for (int n = 0; n < kTerminalTextCount; ++n)
        TillPromptTextOld(n, table.data() + n * kTerminalTextSize);
    return table;
}

bool EnsureTerminalTextTable()
{
    return EnsureSmallFile(DataFile(".int"), DefaultTerminalTexts());
}

QString ReadTerminalText(int index)
{
    if (index < 0 || index >= kTerminalTextCount)
        return {};
    const QByteArray table = ReadSmallFile(DataFile(".int"));
    if (table.size() < (index + 1) * kTerminalTextSize)
        return {};
    return ReadField(table.constData() + index * kTerminalTextSize, kTerminalTextSize);
}

bool WriteTerminalText(int index, const QString& text)
{
    if (index < 0 || index >= kTerminalTextCount)
        return false;
    char slot[kTerminalTextSize];
    WriteField(slot, kTerminalTextSize, text, FieldEnd::Full);
    return WriteSmallRecord(DataFile(".int"), qint64(index) * kTerminalTextSize, slot, kTerminalTextSize);
}

// ---- Trading times ----

TradingTimesStruct& TradingTimes()
{
    static TradingTimesStruct times = [] {
        TradingTimesStruct t;
        ResetTradingTimes(t);
        return t;
    }();
    return times;
}

void ResetTradingTimes(TradingTimesStruct& times)
{
    std::memset(&times, 0, sizeof times);
    times.YearStartDay = 1;
    times.YearStartMonth = 1;
}

bool LoadTradingTimes()
{
    TradingTimesStruct defaults;
    ResetTradingTimes(defaults);
    const QString path = DataFile(".trd");
    if (!EnsureSmallFile(path, QByteArray(reinterpret_cast<const char*>(&defaults), sizeof defaults)))
        return false;
    const QByteArray stored = ReadSmallFile(path);
    if (stored.size() < int(sizeof(TradingTimesStruct)))
        return false;
    std::memcpy(&TradingTimes(), stored.constData(), sizeof(TradingTimesStruct));
    return true;
}

bool SaveTradingTimes()
{
    return WriteSmallRecord(DataFile(".trd"), 0, &TradingTimes(), sizeof(TradingTimesStruct));
}

// ---- Levies ----

void ResetLevyRecord(LevyStruct& levy)
{
    std::memset(&levy, 0, sizeof levy);
}

bool EnsureLevyFile()
{
    return EnsureSmallFile(DataFile(".lvy"), QByteArray(kLevyCount * int(sizeof(LevyStruct)), '\0'));
}

bool ReadLevy(int index, LevyStruct& levy)
{
    ResetLevyRecord(levy);
    if (index < 0 || index >= kLevyCount)
        return false;
    const QByteArray stored = ReadSmallFile(DataFile(".lvy"));
    if (stored.size() < (index + 1) * int(sizeof(LevyStruct)))
        return false;
    std::memcpy(&levy, stored.constData() + index * sizeof(LevyStruct), sizeof levy);
    return true;
}

bool WriteLevy(int index, const LevyStruct& levy)
{
    if (index < 0 || index >= kLevyCount)
        return false;
    return WriteSmallRecord(DataFile(".lvy"), qint64(index) * qint64(sizeof levy), &levy, sizeof levy);
}

// ---- Button file ----

bool RemoveFileRecord(quint32 key, quint16 kind, quint16 count, ListStruct* terminals, int* fileHandle,
                      bool matchCount)
{
    const QString path = DataFile(".cnb");
    const QString work = ProgramFile(QStringLiteral("cnbrmv.tmp"));
    if (fileHandle)
        CloseFile(*fileHandle);
    auto reopen = [&] {
        if (fileHandle)
            *fileHandle = OpenFile(path, O_RDWR | O_CREAT, ShareMode::DenyReadWrite, 0644);
    };

    const QByteArray stored = ReadSmallFile(path);
    if (!QFile::exists(path)) {
        reopen();
        return false;
    }
    const int entries = int(stored.size() / sizeof(ButtonStruct));
    std::vector<ButtonStruct> kept;
    int firstRemoved = -1;
    int removed = 0;
    for (int n = 0; n < entries; ++n) {
        ButtonStruct entry;
        std::memcpy(&entry, stored.constData() + n * sizeof(ButtonStruct), sizeof entry);
        const bool match = entry.Number == key
                           && (kind == 999
                               || (entry.Kind == kind && ((matchCount && count >= entry.Count) || kind == 997))
                               || (kind == 0xFFEF && entry.Kind == 999));
        if (match) {
            if (firstRemoved < 0)
                firstRemoved = n;
            ++removed;
        } else {
            kept.push_back(entry);
        }
    }
    if (removed == 0) {
        reopen();
        return false;
    }

    QFile::remove(work);
    if (!QFile::rename(path, work)) {
        LogActivity(QStringLiteral("Error: unable to rename %1 to %2").arg(path, work));
        reopen();
        return false;
    }
    QFile out(path);
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const ButtonStruct& entry : kept)
        ok = ok && out.write(reinterpret_cast<const char*>(&entry), sizeof entry) == qint64(sizeof entry);
    out.close();
    if (!ok) {
        // Put the old file back rather than lose the buttons.
        QFile::remove(path);
        QFile::rename(work, path);
        LogActivity(QStringLiteral("Error: unable to rewrite %1").arg(path));
        reopen();
        return false;
    }
    QFile::remove(work);

    if (terminals) {
        for (quint32 cursor = 0; char* record = terminals->GetNextPtr(cursor);) {
            auto* till = reinterpret_cast<TillStruct*>(record);
            if (till->Number == 0 || till->ButtonCounter < firstRemoved)
                continue;
            till->ButtonCounter = quint16(std::max(0, int(till->ButtonCounter) - removed));
            terminals->PutRecord(till->Number, till, 0, 0, true);
        }
    }
    reopen();
    return true;
}

} // namespace bv
