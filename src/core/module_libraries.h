#pragma once
// Calls into the module libraries bound by name: the data-access module ("Sarnveld.dll"),
// the display library ("Tovalex.dll"), the kitchen-monitor libraries ("Quillfen.dll",
// else "Brasswick.dll") and the banquet library ("Larkmoot.dll"). A library or function
// that is missing makes its call do nothing and return 0 or false.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace bv {

// Exports of the data-access module, as the module declares them (C calling convention;
// texts NUL-terminated 8-bit; date-times as doubles).
namespace dataaccess {
using AddTillUpdateFn = void (*)(int32_t till, int32_t kind, int32_t priority, const char* text, bool wholeLocation);
using SetTillUpdateFn = void (*)(int32_t till, int32_t kind, const char* text);
using SetTillUpdate2Fn = void (*)(int32_t till, int32_t kind, const char* text, int32_t priority);
using RemoveTillUpdateFn = void (*)(int32_t till, int32_t kind);
using TillInformationSetFn = void (*)(int32_t till, const char* commaText);
using UpdateClose2Fn = void (*)(int32_t updateId, int32_t outcome);
using RequestUpdatesFn = void (*)();
using XMLTillOnlineFn = int32_t (*)(const char* xml);
using SetUpdateProcedure3Fn = void (*)(void* procedure);
using SetUpdateInformationFn = void (*)(int32_t value);
using UpdateStateFn = void (*)(bool on, int32_t value);
using SetReceiptDetailedFn = void (*)(bool detailed);
using ConsolidatedTillReportFn = int32_t (*)(int32_t clerk, double dateTime, int32_t clerkNumber, int32_t terminal,
                                             int32_t kind);
using RequestSaleReceipt2Fn = int32_t (*)(int32_t till, int32_t clerk, int32_t saleNumber, int32_t printingTill,
                                          const char* reference);
using RequestLoyaltyCentralServerTillUpdateFn = int32_t (*)(int32_t terminal, int32_t kind, const char* ids);
using RequestVemraSQLExchangeTillUpdateFn = void (*)(int32_t terminal, int32_t kind);
} // namespace dataaccess

// Data-access wrappers: each binds its export once (a missing one is logged once).
void CallAddTillUpdate(int32_t till, int32_t kind, bool priority, const QString& data, bool wholeLocation);
void CallSetTillUpdate(int32_t till, int32_t kind, const QString& text); // till 0: all tills
// Priority gives 100, else 0. Nothing for kind <= 0.
void CallSetTillUpdate2(int32_t till, int32_t kind, const QString& text, bool priority);
void CallRemoveTillUpdate(int32_t till, int32_t kind);
// Up to eight texts joined with ","; a missing text is an empty field.
void CallTillInformationSet(int32_t till, const QStringList& texts);
// Outcome 0 pending again, 1 updated, 2 failed. A failure inside the module is logged
// "Exception in UpdateClose, DBID: <id> Value: <value>".
void CallUpdateClose2(int32_t updateId, int32_t outcome);
int32_t CallXMLTillOnline(const QString& packet);
void CallSetUpdateProcedure3(void* procedure);
// "SetUpdateInformation2" with 10, or "SetUpdateInformation" with 1 when the newer name is missing.
void CallSetUpdateInformation();
void CallUpdateState(bool on, int32_t value);
void CallSetReceiptDetailed(bool detailed);
// Hands the module the program's activity log for its own lines (failures it reports).
void CallSetOutputProcedure();
// The program's procedure for each sale the module submits: its lines and its amount.
using SaleOutputCallback = void (*)(const char* const* lines, int32_t count, double value);
void CallSetSaleOutputProcedure(SaleOutputCallback procedure);
// The program's charge of a tag's automatic top-up (a BvCardChargeProcedure; null: none).
using CardChargeCallback = bool (*)(double amount, const char* cardNumber, const char* cardExpiry);
void CallSetCardChargeProcedure(CardChargeCallback procedure);
void CallInitializeVemraSQLExchange();
void CallSarnveldMode(int32_t mode);
// 0 when unbound.
int32_t CallRequestSaleReceipt2(int32_t till, int32_t clerk, int32_t saleNumber, int32_t printingTill,
                                const QString& reference);
int32_t CallConsolidatedTillReport(int32_t clerk, double dateTime, int32_t clerkNumber, int32_t terminal, int32_t kind);
bool CallRequestLoyaltyCentralServerTillUpdate(int32_t terminal, int32_t kind, const QString& ids);
void CallRequestVemraSQLExchangeTillUpdate(int32_t terminal, int32_t kind);

// Asks the module to process pending till updates now: "RequestTillUpdates2" when
// selective updates are on, else "ProcessPriorityUpdates2". The settings record installs
// the test of its selective-update switches.
void SetSelectiveUpdatesSource(std::function<bool()> source);
void RequestPendingTillUpdates();

// Display library.
constexpr int32_t TovalexRequiredVersion = 1000004;
// Binds "version" quietly once; an older library (or one without "version") logs
// "Tovalex version 4.0.0.1+ required." and is still used. Missing library: nothing logged.
void TovalexCheckVersion();
// Binds "init" (logged when missing) and the other entries, and calls "init".
void TovalexInit();
void TovalexFinit();
bool TovalexDisplay(uint16_t till, uint16_t length, const void* data);
void TovalexForm(uint16_t till, const QString& caption, void* control);
void TovalexRemove(uint16_t till);

// Send callback handed to the kitchen-monitor and banquet libraries.
using ModuleSendCallback = int32_t (*)(int32_t till, const uint8_t* payload, uint16_t length, int32_t count,
                                       int32_t tag);
using ModulePrintCallback = int32_t (*)(int32_t till, const char* text);

// Binds "InitKM" quietly from the newer library, else the older. Without a callback it
// only binds and says whether it was found. With one it logs a missing library (once a
// start: that is the start-up call) or calls it (callback, program
// version text, language name, settings byte); a result below 10200 logs
// "Kitchen monitor not supported. Requires v1.2.0+" and gives false. With the older
// library `onOlderLibrary` then runs (the terminal table adds its pseudo-terminal).
bool InitKitchenMonitor(ModuleSendCallback callback, const QString& languageName = {}, uint8_t settingsByte = 0,
                        const std::function<void()>& onOlderLibrary = {});
// The kitchen monitor's copy of one sale block: (terminal, the 253-byte block body, capacity of
// the sale in entries, last block, 1, last block, 0, 0, table number), from the library that
// "InitKM" came from. Nothing without it (start-up said so once).
using KMSendSaleFn = void (*)(int32_t terminal, const uint8_t* body, int32_t capacity, bool last, uint8_t a, bool b,
                              uint8_t c, uint8_t d, uint16_t kitchenValue);
void KMSendSale(uint16_t terminal, const void* body, int32_t capacity, bool last, uint8_t a, bool b, uint8_t c,
                uint8_t d, uint16_t kitchenValue);
// "InitKMPrintFunc", newer library first; any failure is swallowed.
void KMInitPrintFunc(ModulePrintCallback callback);
// True when the older kitchen-monitor library is the one bound.
bool KitchenMonitorIsOlder();

// Banquet library: "InitBanquet" bound quietly once and called (callback, value, version text).
// Without it, in database mode with bit 10 of SiteSwitches set, the data-access module's
// "InitBanquetEx", "BanquetMsgRcvEx" (the length in its first spare argument) and
// "BanquetTillNotifyEx" serve the banquet terminals, replying through the callback.
void InitBanquetModule(ModuleSendCallback callback, int32_t value);
void BanquetMessageReceived(int32_t terminal, const uint8_t* bytes, int32_t length);
void BanquetTillNotify(int32_t terminal, bool online);

// Forgets every binding (the libraries are being unloaded).
void ResetModuleBindings();

} // namespace bv
