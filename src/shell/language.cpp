#include "shell/language.h"

#include "core/activity_log.h"
#include "core/library_binding.h"
#include "core/message_box.h"
#include "core/settings_record.h"
#include "framework/application_manager.h"
#include "framework/language.h"
#include "platform/exception.h"
#include "platform/program_folder.h"
#include "platform/text8.h"

#include <exception>
#include <mutex>

namespace bv {

namespace {

using GetLanguageStringFn = const char* (*)(void* owner, const char* text, const char* language);
using GetLanguageListFn = const char* (*)();

// One binding per library function, attempted once per run.
struct Binding {
    const char* library;
    const char* function;
    bool attempted = false;
    void* entry = nullptr;
};

struct Bindings {
    std::mutex mutex;
    Binding fileString{"Tindravel.dll", "GetLanguageString"};
    Binding dbString{"Sorvelline.dll", "GetLanguageString"};
    Binding first{"Tindravel.dll", "GetLanguageFirst"};
    Binding next{"Tindravel.dll", "GetLanguageNext"};
};

Bindings& State()
{
    static Bindings bindings;
    return bindings;
}

void* Bind(Binding& b)
{
    std::lock_guard lock(State().mutex);
    if (!b.attempted) {
        b.attempted = true;
        b.entry = LoadDLLFunction(QString::fromLatin1(b.function), ProgramFile(QString::fromLatin1(b.library)), true);
    }
    return b.entry;
}

} // namespace

LanguageContext& Language()
{
    static LanguageContext context{[] { return AppMgr != nullptr; }, [] { return GetLanguageName(); }, nullptr};
    return context;
}

namespace {

// The library's translation; throws what the library throws.
QString LibraryText(Binding& binding, const QString& text)
{
    auto fn = reinterpret_cast<GetLanguageStringFn>(Bind(binding));
    if (!fn)
        return text;
    const LanguageContext& ctx = Language();
    const QByteArray source = ToWin1252(text);
    const QByteArray language = ToWin1252(ctx.LanguageName ? ctx.LanguageName() : QStringLiteral("English"));
    const char* translated = fn(ctx.MainWindow, source.constData(), language.constData());
    return translated ? FromWin1252(QByteArray(translated)) : text;
}

} // namespace

QString LanguageText(const QString& text)
{
    const bool database = IsDatabaseMode();
    if (database && !(Language().NewerLayerUp && Language().NewerLayerUp()))
        return text;
    try {
        return LibraryText(database ? State().dbString : State().fileString, text);
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Get Language exception: ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        LogActivity(QStringLiteral("Get Language exception: unknown"));
    }
    return text;
}

void InstallLanguageHooks(void* owner)
{
    Language().MainWindow = owner;
    SetTranslateHook(LanguageText);
    // The newer layer shows its own message when the library fails.
    SetLanguageTranslator([](const QString& text, bool) {
        try {
            return LibraryText(State().dbString, text);
        } catch (const std::exception& e) {
            throw Exception(QString::fromLocal8Bit(e.what()));
        }
    });
}

void RemoveLanguageHooks(void* owner)
{
    if (Language().MainWindow != owner)
        return;
    Language().MainWindow = nullptr;
    SetTranslateHook({});
    SetLanguageTranslator({});
}

QString GetLanguageFirst()
{
    auto fn = reinterpret_cast<GetLanguageListFn>(Bind(State().first));
    if (!fn)
        return QStringLiteral("English");
    const char* name = fn();
    return name ? FromWin1252(QByteArray(name)) : QStringLiteral("English");
}

std::optional<QString> GetLanguageNext()
{
    auto fn = reinterpret_cast<GetLanguageListFn>(Bind(State().next));
    if (!fn)
        return std::nullopt;
    const char* name = fn();
    if (!name)
        return std::nullopt;
    return FromWin1252(QByteArray(name));
}

void ResetLanguageBinding()
{
    Bindings& s = State();
    std::lock_guard lock(s.mutex);
    for (Binding* b : {&s.fileString, &s.dbString, &s.first, &s.next}) {
        b->attempted = false;
        b->entry = nullptr;
    }
}

} // namespace bv
