#include "framework/application_manager.h"

#include "framework/common.h"
#include "framework/language.h"
#include "core/message_box.h"
#include "platform/program_folder.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#ifndef BV_VERSION_TEXT
#define BV_VERSION_TEXT "0.0.0"
#endif

namespace bv {

TApplicationManager* AppMgr = nullptr;

namespace {
std::mutex g_startMutex;
TApplicationManager::StartProcedure g_start;
} // namespace

QString ApplicationTypeName(TApplicationType type)
{
    switch (type) {
    case atOrbisane: return QStringLiteral("Orbisane");
    case atFennaroCorporate: return QStringLiteral("FennaroCorporate");
    case atVemraHospitality: return QStringLiteral("VemraHospitality");
    case atDadirAZI: return QStringLiteral("DadirAZI");
    case atBrenvault: return QStringLiteral("Brenvault");
    case atZorvane: return QStringLiteral("Zorvane");
    }
    return QStringLiteral("Orbisane");
}

TVersion::TVersion()
{
    const QStringList parts = QStringLiteral(BV_VERSION_TEXT).split(QLatin1Char('.'));
    int* fields[] = {&major_, &minor_, &release_, &build_};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        *fields[i] = parts[i].toInt();
#ifndef NDEBUG
    debug_ = true;
#endif
}

QString TVersion::VersionAsString() const
{
    return QStringLiteral("%1.%2.%3").arg(major_).arg(minor_).arg(release_);
}

QString TVersion::VersionAsStringFull() const
{
    return VersionAsString() + QLatin1Char('.') + BuildAsString();
}

QString TVersion::BuildAsString() const
{
    return QString::number(build_);
}

THelpInterface::THelpInterface()
{
    SetOpener({});
}

void THelpInterface::SetOpener(Opener opener)
{
    if (opener) {
        opener_ = std::move(opener);
        return;
    }
    opener_ = [](const QString& file, const QString& topic, int context) {
        QUrl url = QUrl::fromLocalFile(file);
        if (!topic.isEmpty())
            url.setFragment(topic);
        else if (context != 0)
            url.setFragment(QString::number(context));
        return QDesktopServices::openUrl(url);
    };
}

bool THelpInterface::Open(const QString& topic, int context)
{
    if (helpFile_.isEmpty() || !QFileInfo(helpFile_).isFile()) {
        VemraMessages().Show(QStringLiteral("Could not find help file."), vmkError);
        return false;
    }
    return opener_(helpFile_, topic, context);
}

bool THelpInterface::CallTopic(const QString& topic)
{
    return Open(topic, 0);
}

bool THelpInterface::CallContext(int context)
{
    return Open(QString(), context);
}

TApplicationManager::TApplicationManager()
{
    help_.SetHelpFile(HelpFileFor(type_));
}

TApplicationManager::~TApplicationManager()
{
    // Reverse order of making: the companions, the logon, the gateway, then the connections it used.
    while (!companions_.empty())
        companions_.pop_back();
    login_.reset();
    dataServices_.reset();
    datasource_.reset();
}

void TApplicationManager::ApplicationTypeSetFromInteger(int n)
{
    SetApplicationType(n >= 2 && n <= 6 ? static_cast<TApplicationType>(n - 1) : atOrbisane);
}

void TApplicationManager::SetApplicationType(TApplicationType type)
{
    type_ = type;
    help_.SetHelpFile(HelpFileFor(type));
}

bool TApplicationManager::ShowOrganizations() const
{
    if (type_ == atVemraHospitality || type_ == atDadirAZI || type_ == atBrenvault)
        return false;
    return OrganizationsShown;
}

TCommon& TApplicationManager::Common()
{
    return bv::Common();
}

void TApplicationManager::SetLoginDialogDirector(std::unique_ptr<TApplicationLogon> director)
{
    login_ = std::move(director);
}

void TApplicationManager::SetStartProcedure(StartProcedure procedure)
{
    std::lock_guard lock(g_startMutex);
    g_start = std::move(procedure);
}

bool TApplicationManager::Run()
{
    StartProcedure start;
    {
        std::lock_guard lock(g_startMutex);
        start = g_start;
    }
    if (start && !start(*this))
        return false;
    return login_ ? login_->Direct() : true;
}

void TApplicationManager::LogStringAndClose(const QString& fileName, const QString& line)
{
    const QString path = QFileInfo(fileName).isAbsolute() ? fileName : ProgramFile(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file.write((line + QLatin1Char('\n')).toUtf8());
}

QString TApplicationManager::HelpFileFor(TApplicationType type)
{
    return ProgramFile(ApplicationTypeName(type) + QStringLiteral(".chm"));
}

namespace {
std::vector<TApplicationManager::CreateHook>& CreateHooks()
{
    static std::vector<TApplicationManager::CreateHook> hooks;
    return hooks;
}
} // namespace

void TApplicationManager::AddCreateHook(CreateHook hook)
{
    CreateHooks().push_back(std::move(hook));
}

TApplicationManager& CreateAppMgr()
{
    if (!AppMgr) {
        AppMgr = new TApplicationManager;
        ResetTranslatedConstants();
        SetMessageBoxHook(&VemraMessageBox); // the older layer's boxes go through the newer layer now
        for (const auto& hook : CreateHooks())
            hook(*AppMgr);
    }
    return *AppMgr;
}

void FreeAppMgr()
{
    // Cleared first so that nothing freed with it reaches it through AppMgr.
    TApplicationManager* manager = AppMgr;
    AppMgr = nullptr;
    SetMessageBoxHook({});
    delete manager;
    ResetTranslatedConstants();
}

} // namespace bv
