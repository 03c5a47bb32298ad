#include "core/ajl_journal.h"

#include "core/activity_log.h"
#include "core/dates.h"
#include "core/master_tables.h"
#include "core/texts.h"
#include "core/file_helpers.h"
#include "core/list_struct.h"
#include "core/program_context.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/small_files.h"
#include "platform/program_folder.h"
#include "platform/text8.h"

#include <QDateTime>
#include <QDir>
#include <fcntl.h>
#include <unistd.h>

namespace bv {

namespace {

DateRecord DateOf(const QDate& date)
{
    return {quint16(date.day()), quint16(date.month()), quint16(date.year())};
}

int OpenJournal(const QString& path)
{
    return OpenFile(path, O_RDWR | O_CREAT, ShareMode::DenyReadWrite, 0644);
}

QByteArray Line(const QString& text)
{
    return ToWin1252(text) + "\r\n";
}

} // namespace

AJLHandles& OpenJournals()
{
    static AJLHandles handles = [] {
        AJLHandles h;
        h.fill(-1);
        return h;
    }();
    return handles;
}

bool OpenAJLFiles(const QTime& time, const QDate& date, AJLHandles& handles, const QString& locationName,
                  const ListStruct* locations)
{
    handles.fill(-1);
    if (!locations)
        return true;
    const TradingTimesStruct& trading = TradingTimes();
    const QTime dayStart(std::min<int>(trading.DayStartHour, 23), std::min<int>(trading.DayStartMinute, 59),
                         std::min<int>(trading.DayStartSecond, 59));
    const QDate journalDate = time < dayStart ? date.addDays(-1) : date;
    const QString name = Switches().Maud
                             ? MaudJournalFileName(DateOf(journalDate), locationName, UseYearFirstDates())
                             : MakeDateFileName(DateOf(journalDate), QStringLiteral("ajl"));
    handles[0] = OpenJournal(ProgramFile(name));
    bool ok = handles[0] >= 0;
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, locations);) {
        const auto* location = reinterpret_cast<const AJLStruct*>(r);
        if (location->ID == 0 || location->ID >= handles.size())
            continue;
        const QString folder = ReadField(location->Folder);
        const QString file = MakeDateFileName(DateOf(date), ReadField(location->Extension));
        const QString path = folder.isEmpty() ? ProgramFile(file) : QDir(folder).filePath(file);
        handles[location->ID] = OpenJournal(path);
        ok = ok && handles[location->ID] >= 0;
    }
    return ok;
}

bool SeekAll12(AJLHandles& handles, qint64 offset, int origin)
{
    bool ok = true;
    for (int handle : handles) {
        if (handle >= 0)
            ok = ::lseek(handle, offset, origin) >= 0 && ok;
    }
    return ok;
}

bool WriteAll12(AJLHandles& handles, const QByteArray& text)
{
    bool ok = true;
    for (int& handle : handles) {
        if (handle < 0)
            continue;
        ok = WriteExact(handle, text.constData(), std::size_t(text.size())) && ok; // a failed journal is closed
    }
    return ok;
}

void CloseAll12(AJLHandles& handles)
{
    for (int& handle : handles)
        CloseFile(handle);
}

bool WriteAJLEntry(quint16 terminal, quint16 location, quint32 number, qint32 value)
{
    AJLHandles& handles = OpenJournals();
    if (handles[0] < 0)
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    QString header = QString::asprintf("%c, %hu, %i, %2hu, %2hu, %.2hu, %.2hu, %4hu, %hu", 'H', terminal, -1,
                                       quint16(now.time().hour()), quint16(now.time().minute()),
                                       quint16(now.date().day()), quint16(now.date().month()),
                                       quint16(now.date().year()), location);
    if (SystemSettings().SaleTimeSeconds)
        header += QString::asprintf(", %2hu", quint16(now.time().second()));
    const QString money = QString::asprintf("%c, %u, %i", 'M', number, value);
    SeekAll12(handles, 0, SEEK_END);
    return WriteAll12(handles, Line(header) + Line(money));
}

bool WriteKeypadJournalLine(quint16 terminal, qint32 value)
{
    AJLHandles& handles = OpenJournals();
    if (handles[0] < 0)
        return false;
    SeekAll12(handles, 0, SEEK_END);
    return WriteAll12(handles, Line(QStringLiteral("KP, %1, %2").arg(terminal).arg(value)));
}

bool WriteAJLRequestLine(quint16 till, char tag, int value, const QByteArray& text)
{
    if (OpenJournals()[0] < 0)
        OpenAJLFiles(QTime::currentTime(), QDate::currentDate(), OpenJournals(), QString(), Tables().AJLs);
    const QByteArray line = QByteArray(1, tag) + ", " + QByteArray::number(till) + ", " + QByteArray::number(value) +
                            ", " + EscapeForLog(text, 255) + "\r\n";
    for (int attempt = 0; attempt < 100; ++attempt) {
        AJLHandles& handles = OpenJournals();
        if (handles[0] >= 0) {
            SeekAll12(handles, 0, SEEK_END);
            if (WriteAll12(handles, line))
                return true;
        }
    }
    LogActivity(QStringLiteral("Error: Unable to write to AJL file!"), {.ReplaceLast = true, .Show = true});
    return false;
}

} // namespace bv
