#include "core/module_libraries.h"

#include "core/activity_log.h"
#include "core/data_access_abi.h"
#include "core/library_binding.h"
#include "core/program_context.h"
#include "core/settings_record.h"
#include "platform/program_folder.h"
#include "platform/text8.h"

#include <atomic>
#include <mutex>

namespace bv {

namespace {
std::mutex g_mutex;
std::function<bool()> g_selective;

QString TovalexPath() { return ProgramFile(QStringLiteral("Tovalex.dll")); }
QString NewerKitchenPath() { return ProgramFile(QStringLiteral("Quillfen.dll")); }
QString OlderKitchenPath() { return ProgramFile(QStringLiteral("Brasswick.dll")); }
QString BanquetPath() { return ProgramFile(QStringLiteral("Larkmoot.dll")); }

// Display library entries, bound once.
struct Tovalex {
    bool versionChecked = false;
    bool initBound = false;
    void (*init)() = nullptr;
    void (*finit)() = nullptr;
    bool (*display)(uint16_t, uint16_t, const void*) = nullptr;
    void (*form)(uint16_t, const char*, void*) = nullptr;
    void (*remove)(uint16_t) = nullptr;
} g_tovalex;

struct Kitchen {
    bool bound = false;
    bool older = false;
    int32_t (*initKM)(ModuleSendCallback, const char*, const char*, int32_t) = nullptr;
    KMSendSaleFn sendSale = nullptr;
} g_kitchen;

struct Banquet {
    bool bound = false;
    void (*init)(ModuleSendCallback, int32_t, const char*) = nullptr;
    void (*message)(int32_t, const uint8_t*, int32_t, int32_t, int32_t) = nullptr;
    void (*notify)(int32_t, bool) = nullptr;
    // Without the banquet library, in database mode: the data-access module's manager.
    InitBanquetExFn moduleInit = nullptr;
    BanquetMsgRcvExFn moduleMessage = nullptr;
    BanquetTillNotifyExFn moduleNotify = nullptr;
} g_banquet;

// The module's replies go out through the links' send callback given at start.
std::atomic<ModuleSendCallback> g_banquetSend{nullptr};

void BanquetReply(int32_t terminal, const uint8_t* data, int32_t length, int32_t, int32_t)
{
    const ModuleSendCallback send = g_banquetSend.load();
    if (send && data && length > 0 && length <= 0xFFFF)
        send(terminal, data, uint16_t(length), 0, 0);
}

template <typename F>
F DataAccess(const char* name)
{
    return GetDataAccessProcAs<F>(QLatin1String(name));
}

void BindKitchen()
{
    if (g_kitchen.bound)
        return;
    g_kitchen.bound = true;
    using InitKM = decltype(g_kitchen.initKM);
    g_kitchen.initKM = LoadDLLFunctionAs<InitKM>(QStringLiteral("InitKM"), NewerKitchenPath(), true);
    g_kitchen.older = false;
    if (!g_kitchen.initKM) {
        g_kitchen.initKM = LoadDLLFunctionAs<InitKM>(QStringLiteral("InitKM"), OlderKitchenPath(), true);
        g_kitchen.older = g_kitchen.initKM != nullptr;
    }
    if (g_kitchen.initKM)
        g_kitchen.sendSale = LoadDLLFunctionAs<KMSendSaleFn>(
            QStringLiteral("KMSendSale"), g_kitchen.older ? OlderKitchenPath() : NewerKitchenPath(), true);
}
} // namespace

void CallAddTillUpdate(int32_t till, int32_t kind, bool priority, const QString& data, bool wholeLocation)
{
    if (auto f = DataAccess<dataaccess::AddTillUpdateFn>("AddTillUpdate"))
        f(till, kind, priority ? 100 : 0, ToWin1252(data).constData(), wholeLocation);
}

void CallSetTillUpdate(int32_t till, int32_t kind, const QString& text)
{
    if (auto f = DataAccess<dataaccess::SetTillUpdateFn>("SetTillUpdate"))
        f(till, kind, ToWin1252(text).constData());
}

void CallSetTillUpdate2(int32_t till, int32_t kind, const QString& text, bool priority)
{
    if (kind <= 0)
        return;
    if (auto f = DataAccess<dataaccess::SetTillUpdate2Fn>("SetTillUpdate2"))
        f(till, kind, ToWin1252(text).constData(), priority ? 100 : 0);
}

void CallRemoveTillUpdate(int32_t till, int32_t kind)
{
    if (auto f = DataAccess<dataaccess::RemoveTillUpdateFn>("RemoveTillUpdate"))
        f(till, kind);
}

void CallTillInformationSet(int32_t till, const QStringList& texts)
{
    auto f = DataAccess<dataaccess::TillInformationSetFn>("TillInformationSet");
    if (!f)
        return;
    QStringList fields = texts.mid(0, 8);
    while (fields.size() < 8)
        fields << QString();
    f(till, ToWin1252(fields.join(QLatin1Char(','))).constData());
}

void CallUpdateClose2(int32_t updateId, int32_t outcome)
{
    auto f = DataAccess<dataaccess::UpdateClose2Fn>("UpdateClose2");
    if (!f)
        return;
    try {
        f(updateId, outcome);
    } catch (...) {
        LogActivity(QStringLiteral("Exception in UpdateClose, DBID: %1 Value: %2").arg(updateId).arg(outcome));
    }
}

int32_t CallXMLTillOnline(const QString& packet)
{
    auto f = DataAccess<dataaccess::XMLTillOnlineFn>("XMLTillOnline");
    return f ? f(ToWin1252(packet).constData()) : 0;
}

void CallSetUpdateProcedure3(void* procedure)
{
    if (auto f = DataAccess<dataaccess::SetUpdateProcedure3Fn>("SetUpdateProcedure3"))
        f(procedure);
}

void CallSetUpdateInformation()
{
    // The newer name is looked for quietly: an older module only has the first form.
    if (auto f = LoadDLLFunctionAs<dataaccess::SetUpdateInformationFn>(QStringLiteral("SetUpdateInformation2"),
                                                                      DataAccessModulePath(), true))
        f(10);
    else if (auto g = DataAccess<dataaccess::SetUpdateInformationFn>("SetUpdateInformation"))
        g(1);
}

void CallUpdateState(bool on, int32_t value)
{
    if (auto f = DataAccess<dataaccess::UpdateStateFn>("UpdateState"))
        f(on, value);
}

void CallSetReceiptDetailed(bool detailed)
{
    if (auto f = DataAccess<dataaccess::SetReceiptDetailedFn>("SetReceiptDetailed"))
        f(detailed);
}

namespace {
// The module's lines, in the program's activity log.
void ModuleOutput(const char* const* lines, int32_t count)
{
    for (int32_t i = 0; lines && i < count; ++i)
        if (lines[i])
            LogActivity(FromWin1252(QByteArray(lines[i])), {.Show = true});
}
} // namespace

void CallSetOutputProcedure()
{
    if (auto f = DataAccess<SetOutputProcedureFn>("SetOutputProcedure"))
        f(&ModuleOutput);
}

void CallSetSaleOutputProcedure(SaleOutputCallback procedure)
{
    if (auto f = DataAccess<SetSaleOutputProcedureFn>("SetSaleOutputProcedure"))
        f(procedure);
}

void CallSetCardChargeProcedure(CardChargeCallback procedure)
{
    if (auto f = DataAccess<SetCardChargeProcedureFn>("SetCardChargeProcedure"))
        f(procedure);
}

void CallInitializeVemraSQLExchange()
{
    if (auto f = DataAccess<InitializeVemraSQLExchangeFn>("InitializeVemraSQLExchange"))
        f();
}

void CallSarnveldMode(int32_t mode)
{
    if (auto f = DataAccess<SarnveldModeFn>("SarnveldMode"))
        f(mode);
}

int32_t CallRequestSaleReceipt2(int32_t till, int32_t clerk, int32_t saleNumber, int32_t printingTill,
                                const QString& reference)
{
    auto f = DataAccess<dataaccess::RequestSaleReceipt2Fn>("RequestSaleReceipt2");
    return f ? f(till, clerk, saleNumber, printingTill, ToWin1252(reference).constData()) : 0;
}

int32_t CallConsolidatedTillReport(int32_t clerk, double dateTime, int32_t clerkNumber, int32_t terminal, int32_t kind)
{
    auto f = DataAccess<dataaccess::ConsolidatedTillReportFn>("ConsolidatedTillReport");
    return f ? f(clerk, dateTime, clerkNumber, terminal, kind) : 0;
}

bool CallRequestLoyaltyCentralServerTillUpdate(int32_t terminal, int32_t kind, const QString& ids)
{
    auto f = DataAccess<dataaccess::RequestLoyaltyCentralServerTillUpdateFn>("RequestLoyaltyCentralServerTillUpdate");
    return f && f(terminal, kind, ToWin1252(ids).constData()) != 0;
}

void CallRequestVemraSQLExchangeTillUpdate(int32_t terminal, int32_t kind)
{
    if (auto f = DataAccess<dataaccess::RequestVemraSQLExchangeTillUpdateFn>("RequestVemraSQLExchangeTillUpdate"))
        f(terminal, kind);
}

void SetSelectiveUpdatesSource(std::function<bool()> source)
{
    std::lock_guard lock(g_mutex);
    g_selective = std::move(source);
}

void RequestPendingTillUpdates()
{
    std::function<bool()> selective;
    {
        std::lock_guard lock(g_mutex);
        selective = g_selective;
    }
    if (selective && selective()) {
        if (auto f = DataAccess<dataaccess::RequestUpdatesFn>("RequestTillUpdates2"))
            f();
    } else if (auto f = DataAccess<dataaccess::RequestUpdatesFn>("ProcessPriorityUpdates2")) {
        f();
    }
}

void TovalexCheckVersion()
{
    std::lock_guard lock(g_mutex);
    if (g_tovalex.versionChecked)
        return;
    g_tovalex.versionChecked = true;
    int code = DLL_LIBRARY_MISSING;
    auto version = LoadDLLFunctionAs<int32_t (*)()>(QStringLiteral("version"), TovalexPath(), true, &code);
    if (code == DLL_LIBRARY_MISSING)
        return;
    if (!version || version() < TovalexRequiredVersion)
        LogActivity(QStringLiteral("Tovalex version ") + QStringLiteral("4.0.0.1") + QStringLiteral("+ required."),
                    {.ReplaceLast = true, .Show = true});
}

void TovalexInit()
{
    std::lock_guard lock(g_mutex);
    if (!g_tovalex.initBound) {
        g_tovalex.initBound = true;
        const QString path = TovalexPath();
        g_tovalex.init = LoadDLLFunctionAs<void (*)()>(QStringLiteral("init"), path, false);
        if (g_tovalex.init) {
            g_tovalex.finit = LoadDLLFunctionAs<decltype(g_tovalex.finit)>(QStringLiteral("finit"), path, true);
            g_tovalex.display = LoadDLLFunctionAs<decltype(g_tovalex.display)>(QStringLiteral("display"), path, true);
            g_tovalex.form = LoadDLLFunctionAs<decltype(g_tovalex.form)>(QStringLiteral("form"), path, true);
            g_tovalex.remove = LoadDLLFunctionAs<decltype(g_tovalex.remove)>(QStringLiteral("remove"), path, true);
        }
    }
    if (g_tovalex.init)
        g_tovalex.init();
}

void TovalexFinit()
{
    std::lock_guard lock(g_mutex);
    if (g_tovalex.finit)
        g_tovalex.finit();
}

bool TovalexDisplay(uint16_t till, uint16_t length, const void* data)
{
    std::lock_guard lock(g_mutex);
    return g_tovalex.display ? g_tovalex.display(till, length, data) : false;
}

void TovalexForm(uint16_t till, const QString& caption, void* control)
{
    std::lock_guard lock(g_mutex);
    if (g_tovalex.form)
        g_tovalex.form(till, ToWin1252(caption).constData(), control);
}

void TovalexRemove(uint16_t till)
{
    std::lock_guard lock(g_mutex);
    if (g_tovalex.remove)
        g_tovalex.remove(till);
}

bool InitKitchenMonitor(ModuleSendCallback callback, const QString& languageName, uint8_t settingsByte,
                        const std::function<void()>& onOlderLibrary)
{
    bool older = false;
    decltype(g_kitchen.initKM) initKM = nullptr;
    {
        std::lock_guard lock(g_mutex);
        BindKitchen();
        initKM = g_kitchen.initKM;
        older = g_kitchen.older;
    }
    if (!callback)
        return initKM != nullptr;
    if (!initKM) {
        // Said once a start, not for every sale that would have gone to it.
        LogActivity(QStringLiteral("No kitchen monitor library: sales are not sent to a kitchen monitor"));
        return false;
    }
    const int32_t result = initKM(callback, ToWin1252(ProgramVersionText()).constData(),
                                  ToWin1252(languageName).constData(), settingsByte);
    if (result < 10200) {
        LogActivity(QStringLiteral("Kitchen monitor not supported. Requires v1.2.0+"),
                    {.ReplaceLast = true, .Show = true});
        return false;
    }
    if (older && onOlderLibrary)
        onOlderLibrary();
    return true;
}

void KMInitPrintFunc(ModulePrintCallback callback)
{
    try {
        using InitPrint = void (*)(ModulePrintCallback);
        auto f = LoadDLLFunctionAs<InitPrint>(QStringLiteral("InitKMPrintFunc"), NewerKitchenPath(), true);
        if (!f)
            f = LoadDLLFunctionAs<InitPrint>(QStringLiteral("InitKMPrintFunc"), OlderKitchenPath(), true);
        if (f)
            f(callback);
    } catch (...) {
    }
}

void KMSendSale(uint16_t terminal, const void* body, int32_t capacity, bool last, uint8_t a, bool b, uint8_t c,
                uint8_t d, uint16_t kitchenValue)
{
    KMSendSaleFn send = nullptr;
    {
        std::lock_guard lock(g_mutex);
        BindKitchen();
        send = g_kitchen.sendSale;
    }
    if (send)
        send(terminal, static_cast<const uint8_t*>(body), capacity, last, a, b, c, d, kitchenValue);
}

bool KitchenMonitorIsOlder()
{
    std::lock_guard lock(g_mutex);
    return g_kitchen.initKM && g_kitchen.older;
}

void InitBanquetModule(ModuleSendCallback callback, int32_t value)
{
    decltype(g_banquet.init) init = nullptr;
    {
        std::lock_guard lock(g_mutex);
        if (!g_banquet.bound) {
            g_banquet.bound = true;
            const QString path = BanquetPath();
            g_banquet.init = LoadDLLFunctionAs<decltype(g_banquet.init)>(QStringLiteral("InitBanquet"), path, true);
            g_banquet.message = LoadDLLFunctionAs<decltype(g_banquet.message)>(QStringLiteral("BanquetMsgRcv"), path, true);
            g_banquet.notify = LoadDLLFunctionAs<decltype(g_banquet.notify)>(QStringLiteral("BanquetTillNotify"), path, true);
        }
        init = g_banquet.init;
    }
    if (init) {
        init(callback, value, ToWin1252(ProgramVersionText()).constData());
        return;
    }
    // No banquet library: in database mode, with the banquet switch (bit 10) on, the
    // data-access module answers the banquet terminals.
    if (!IsDatabaseMode() || !(static_cast<quint32>(SystemSettings().SiteSwitches) & (1u << 10)))
        return;
    InitBanquetExFn moduleInit = nullptr;
    {
        std::lock_guard lock(g_mutex);
        if (!g_banquet.moduleInit) {
            g_banquet.moduleInit = DataAccess<InitBanquetExFn>("InitBanquetEx");
            g_banquet.moduleMessage = DataAccess<BanquetMsgRcvExFn>("BanquetMsgRcvEx");
            g_banquet.moduleNotify = DataAccess<BanquetTillNotifyExFn>("BanquetTillNotifyEx");
        }
        moduleInit = g_banquet.moduleInit;
    }
    g_banquetSend = callback;
    if (moduleInit)
        moduleInit(&BanquetReply, value);
}

void BanquetMessageReceived(int32_t terminal, const uint8_t* bytes, int32_t length)
{
    decltype(g_banquet.message) message;
    {
        std::lock_guard lock(g_mutex);
        message = g_banquet.message;
    }
    if (message) {
        message(terminal, bytes, length, 0, 0);
        return;
    }
    BanquetMsgRcvExFn moduleMessage;
    {
        std::lock_guard lock(g_mutex);
        moduleMessage = g_banquet.moduleInit ? g_banquet.moduleMessage : nullptr;
    }
    if (moduleMessage)
        moduleMessage(terminal, bytes, length, 0, 0);
}

void BanquetTillNotify(int32_t terminal, bool online)
{
    decltype(g_banquet.notify) notify;
    {
        std::lock_guard lock(g_mutex);
        notify = g_banquet.notify;
    }
    if (notify) {
        notify(terminal, online);
        return;
    }
    BanquetTillNotifyExFn moduleNotify;
    {
        std::lock_guard lock(g_mutex);
        moduleNotify = g_banquet.moduleInit ? g_banquet.moduleNotify : nullptr;
    }
    if (moduleNotify)
        moduleNotify(terminal, online);
}

void ResetModuleBindings()
{
    std::lock_guard lock(g_mutex);
    g_tovalex = {};
    g_kitchen = {};
    g_banquet = {};
}

} // namespace bv
