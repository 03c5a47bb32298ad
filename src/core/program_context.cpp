#include "core/program_context.h"

#include "platform/program_folder.h"

#include <atomic>
#include <mutex>

namespace bv {

namespace {
CommandLineSwitches g_switches;
std::atomic<bool> g_exclusiveUpdates{false};
std::mutex g_mutex; // guards the peripheral folder and the date-order source
QString g_peripheralFolder;
std::function<bool()> g_yearFirst;
} // namespace

QString RemoveMirrorFromName(const QString& name)
{
    QString stem = name;
    stem.remove(QStringLiteral("MIRROR"));
    return stem;
}

QString DataFileStem()
{
    return RemoveMirrorFromName(ProgramBaseName());
}

QString DataFilePath(const QString& extension)
{
    return ProgramFile(DataFileStem() + extension);
}

QString SettingsFileName()
{
    return DataFilePath(QStringLiteral(".sys"));
}

CommandLineSwitches ParseCommandLine(const QStringList& arguments)
{
    CommandLineSwitches s;
    for (const QString& arg : arguments) {
        const QString a = arg.toLower();
        if (a == QLatin1String("/maud"))
            s.Maud = true;
        else if (a == QLatin1String("/novel"))
            s.Novel = true;
        else if (a == QLatin1String("/ex_update"))
            s.ExUpdate = true;
    }
    return s;
}

void SetCommandLineSwitches(const CommandLineSwitches& switches)
{
    g_switches = switches;
    SetExclusiveUpdatesOn(switches.ExUpdate);
}

const CommandLineSwitches& Switches()
{
    return g_switches;
}

QString LocalStoreFolderName()
{
    return (g_switches.Maud || g_switches.Novel) ? QStringLiteral("BVDB") : QStringLiteral("Kestrum32DB");
}

bool ExclusiveUpdatesOn()
{
    return g_exclusiveUpdates.load();
}

void SetExclusiveUpdatesOn(bool on)
{
    g_exclusiveUpdates.store(on);
}

QString ProgramVersionText()
{
    return QStringLiteral("%1.%2.%3").arg(1).arg(5).arg(60);
}

QString HelpFileName()
{
    return ProgramFile(QStringLiteral("MorvessaHelp.chm"));
}

QString DataAccessModuleName()
{
    return QStringLiteral("Sarnveld.dll");
}

quint8 VerboseDisplay()
{
    return 0;
}

QString PeripheralFileFolder()
{
    std::lock_guard lock(g_mutex);
    return g_peripheralFolder;
}

void SetPeripheralFileFolder(const QString& folder)
{
    std::lock_guard lock(g_mutex);
    g_peripheralFolder = folder;
}

char* SharedTextBuffer()
{
    static char buffer[SharedTextBufferSize] = {};
    return buffer;
}

void SetYearFirstDatesSource(std::function<bool()> source)
{
    std::lock_guard lock(g_mutex);
    g_yearFirst = std::move(source);
}

bool UseYearFirstDates()
{
    std::function<bool()> source;
    {
        std::lock_guard lock(g_mutex);
        source = g_yearFirst;
    }
    return source ? source() : false;
}

} // namespace bv
