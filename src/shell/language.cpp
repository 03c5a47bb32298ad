#include "shell/language.h"

#include "core/activity_log.h"
#include "core/library_binding.h"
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
    static LanguageContext context{[] { return false; }, [] { return false; },
                                   [] { return QStringLiteral("English"); }, nullptr};
    return context;
}

QString LanguageText(const QString& text)
{
    const LanguageContext& ctx = Language();
    const bool database = ctx.DatabaseMode && ctx.DatabaseMode();
    auto fn = reinterpret_cast<GetLanguageStringFn>(Bind(database ? State().dbString : State().fileString));
    if (!fn || (database && !(ctx.NewerLayerUp && ctx.NewerLayerUp())))
        return text;
    try {
        const QByteArray source = ToWin1252(text);
        const QByteArray language = ToWin1252(ctx.LanguageName ? ctx.LanguageName() : QStringLiteral("English"));
        const char* translated = fn(ctx.MainWindow, source.constData(), language.constData());
        return translated ? FromWin1252(QByteArray(translated)) : text;
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Get Language exception: ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        LogActivity(QStringLiteral("Get Language exception: unknown"));
    }
    return text;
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
