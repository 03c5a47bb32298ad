// The exports of the data-access module library. Each takes the module's guard, so calls
// never overlap (sales' submissions apart, which run side by side, each holding the rows it
// writes), and catches whatever its work raises: a failure becomes the call's result
// code and text (read with ResultID and ResultMessage) and a safe return value.

#include "core/activity_log.h"
#include "core/data_access_abi.h"
#include "dataaccess/banquet_manager.h"
#include "dataaccess/loyalty_apply.h"
#include "dataaccess/loyalty_link.h"
#include "dataaccess/sale_to_submit.h"
#include "dataaccess/sarnveld_interface.h"
#include "dataaccess/till_update_handler.h"
#include "dataaccess/till_update_rows.h"
#include "platform/text8.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>
#include <memory>
#include <mutex>
#include <cstring>
#include <type_traits>

using namespace bv;

namespace {

// A failure inside a call that its own steps did not report.
constexpr int kExceptionCode = 1099;
// A call of a service this module does not offer.
constexpr int kNotHandledCode = 1098;

QString Text8(const char* text) { return text ? FromWin1252(QByteArray(text)) : QString(); }

template <typename R, typename F>
R Guarded(const char* name, R failed, F&& work)
{
    TExclusiveCall call;
    try {
        return work(Sarnveld());
    } catch (const std::exception& e) {
        Sarnveld().SetResult(QLatin1String(name) + QStringLiteral(" Failed - ") + QString::fromUtf8(e.what()), kExceptionCode);
    } catch (...) {
        Sarnveld().SetResult(QLatin1String(name) + QStringLiteral(" Failed - unknown failure."), kExceptionCode);
    }
    Sarnveld().Output({Sarnveld().Message()});
    return failed;
}

template <typename F>
void GuardedVoid(const char* name, F&& work)
{
    Guarded<int>(name, 0, [&](TSarnveldInterface& s) {
        work(s);
        return 0;
    });
}

// A service of the module that is not built here: said once per call, never answered as done.
template <typename R>
R NotHandled(const char* name, R value)
{
    return Guarded<R>(name, value, [&](TSarnveldInterface& s) {
        s.SetResult(QLatin1String(name) + QStringLiteral(" is not handled by this module."), kNotHandledCode);
        s.Output({s.Message()});
        return value;
    });
}

// One lock per shared row a submission writes: a till (its sales one at a time, whichever
// thread makes them), a tag (payment, member points, tag tenders, top-up) and a tag band.
enum class TRow { Till, Tag, TagBand };
std::mutex& RowLock(TRow kind, int64_t id)
{
    static std::mutex locks;
    static std::map<std::pair<TRow, int64_t>, std::unique_ptr<std::mutex>> rows;
    std::lock_guard lock(locks);
    std::unique_ptr<std::mutex>& m = rows[{kind, id}];
    if (!m)
        m = std::make_unique<std::mutex>();
    return *m;
}

// The rows of `sale`, locked in one order (so two sales never wait on each other crosswise)
// until the submission has committed. Two tags of one member meet again at the member's
// row in the database, which the transaction holds from its update to its commit.
class TSaleRowLocks {
public:
    TSaleRowLocks(const TSaleToSubmit& sale, const TagBandHistoryList* history)
    {
        std::set<std::pair<TRow, int64_t>> rows{{TRow::Till, sale.LoyaltySale.TerminalID}};
        if (sale.LoyaltySale.LoyaltyID > 0)
            rows.insert({TRow::Tag, sale.LoyaltySale.LoyaltyID});
        if (sale.MemberID > 0)
            rows.insert({TRow::Tag, sale.MemberID});
        for (const bv::VLSTender2& t : sale.LoyaltySale.Tenders)
            if (t.Misc1 != 0)
                rows.insert({TRow::Tag, int64_t(t.Misc1)});
        for (uint32_t i = 0; history && history->Items && i < history->Count; ++i)
            rows.insert({TRow::TagBand, history->Items[i].TagBandListID});
        for (const auto& [kind, id] : rows)
            held_.emplace_back(RowLock(kind, id));
    }

private:
    std::vector<std::unique_lock<std::mutex>> held_;
};

// How this thread's submission holds the module: beside other tills' sales (the gate shared)
// or alone (the gate and the guard), as the export took them.
enum class THold { None, Shared, Alone };
thread_local THold t_submission = THold::None;

// The host's top-up charge may wait for its card window on the host's main thread, which may
// meanwhile call into this module: the submission steps out of the module for the wait (its
// transaction, on its own connection, and its rows stay its own) and takes it again before
// it goes on. Only the tag's credit and the commit are left by then.
bool ChargeThroughHost(BvCardChargeProcedure procedure, double amount, const QString& number, const QString& expiry)
{
    QByteArray card = ToWin1252(number), date = ToWin1252(expiry);
    struct StepAside {
        THold hold;
        explicit StepAside(THold h) : hold(h)
        {
            if (hold == THold::Shared) {
                SubmissionGate().UnlockShared();
            } else if (hold == THold::Alone) {
                SarnveldGuard().unlock();
                SubmissionGate().Unlock();
            }
        }
        ~StepAside()
        {
            if (hold == THold::Shared) {
                SubmissionGate().LockShared();
            } else if (hold == THold::Alone) {
                SubmissionGate().Lock();
                SarnveldGuard().lock();
            }
        }
    };
    bool approved = false;
    {
        StepAside aside(t_submission);
        approved = procedure(amount, card.constData(), date.constData());
    }
    card.fill('\0');
    date.fill('\0');
    return approved;
}

template <typename Record>
int32_t Submit(const char* name, const Record* record, TagBandHistoryList* history)
{
    // A sale goes in beside the other tills' sales, on this thread's own connection in its own
    // transaction, holding only the rows it writes; one with a card number to encipher (the
    // database's key is the module's one state) goes alone, as every other call does.
    TSaleToSubmit sale;
    QString why;
    if (record && SaleFromRecord(record, sale, why) && SubmitsBesideOthers(sale, history)) {
        struct Shared {
            Shared()
            {
                SubmissionGate().LockShared();
                t_submission = THold::Shared;
            }
            ~Shared()
            {
                t_submission = THold::None;
                SubmissionGate().UnlockShared();
            }
        } shared;
        const TSaleRowLocks rows(sale, history);
        try {
            return Sarnveld().SubmitSale(sale, history);
        } catch (const std::exception& e) {
            Sarnveld().SetResult(QLatin1String(name) + QStringLiteral(" Failed - ") + QString::fromUtf8(e.what()), kExceptionCode);
        } catch (...) {
            Sarnveld().SetResult(QLatin1String(name) + QStringLiteral(" Failed - unknown failure."), kExceptionCode);
        }
        Sarnveld().Output({Sarnveld().Message()});
        return 1;
    }
    return Guarded<int32_t>(name, 1, [&](TSarnveldInterface& s) {
        if (!record || !SaleFromRecord(record, sale, why)) {
            s.SetResult(QStringLiteral("SubmitVLSSale Failed - ") + why + QLatin1Char('.'), 1020);
            s.Output({s.Message()});
            return 1;
        }
        struct Alone {
            Alone() { t_submission = THold::Alone; }
            ~Alone() { t_submission = THold::None; }
        } alone;
        return s.SubmitSale(sale, history);
    });
}

void RefuseUnknown(TSarnveldInterface& s, const char* name, int till, bool known)
{
    if (known)
        s.SetResult(QLatin1String(name) + QStringLiteral(" OK."), 0);
    else
        s.SetResult(QLatin1String(name) + QStringLiteral(" Failed - Invalid Till ID") + TBASEModuleInterface::RepInt(till), 1005);
}

} // namespace

#define BV_EXPORT extern "C" __attribute__((visibility("default")))
// Every export has the type its callers bind it as.
#define BV_CHECK(name) static_assert(std::is_same_v<decltype(&::name), name##Fn>, #name " differs from its type")

// ---- Frame

BV_EXPORT int32_t LocalInit(BvOutputProcedure callback)
{
    return Guarded<int32_t>("LocalInit", 0, [&](TSarnveldInterface& s) {
        if (!s.Initialize(callback))
            return 0;
        StartLoyaltyLinks();
        return 1;
    });
}
BV_CHECK(LocalInit);

// The library is about to be unloaded: its timer must not tick into code that is gone.
BV_EXPORT void PerformBeforeDLLDestroy()
{
    // The report worker may be waiting for the guard: it is stopped before the guard is taken.
    Sarnveld().StopTillReports();
    GuardedVoid("PerformBeforeDLLDestroy", [](TSarnveldInterface& s) {
        s.Handler().EnableTimer(false);
        FreeBanquetManager();
        FreeLoyaltyLinks();
    });
}
BV_CHECK(PerformBeforeDLLDestroy);

// The calling thread's own result: read without waiting for other threads' calls.
BV_EXPORT int32_t ResultID()
{
    return Sarnveld().ResultID();
}
BV_CHECK(ResultID);

BV_EXPORT void ResultMessage(unsigned char* buffer)
{
    if (!buffer)
        return;
    Sarnveld().ResultMessage(buffer);
}
BV_CHECK(ResultMessage);

BV_EXPORT void SetLog(int32_t) {}
BV_CHECK(SetLog);

BV_EXPORT void SetOutputProcedure(BvOutputProcedure procedure)
{
    GuardedVoid("SetOutputProcedure", [&](TSarnveldInterface& s) { s.SetOutputProcedure(procedure); });
}
BV_CHECK(SetOutputProcedure);

BV_EXPORT void SetSaleOutputProcedure(BvSaleOutputProcedure procedure)
{
    GuardedVoid("SetSaleOutputProcedure", [&](TSarnveldInterface& s) { s.SetSaleOutputProcedure(procedure); });
}
BV_CHECK(SetSaleOutputProcedure);

BV_EXPORT void SetCardChargeProcedure(BvCardChargeProcedure procedure)
{
    GuardedVoid("SetCardChargeProcedure", [&](TSarnveldInterface&) {
        if (!procedure) {
            SetCardCharge({});
            return;
        }
        SetCardCharge([procedure](double amount, const QString& number, const QString& expiry) {
            return ChargeThroughHost(procedure, amount, number, expiry);
        });
    });
}
BV_CHECK(SetCardChargeProcedure);

BV_EXPORT void SetReceiptDetailed(bool detailed)
{
    GuardedVoid("SetReceiptDetailed", [&](TSarnveldInterface& s) { s.SetReceiptDetailed(detailed); });
}
BV_CHECK(SetReceiptDetailed);

BV_EXPORT void SarnveldMode(int32_t mode)
{
    GuardedVoid("SarnveldMode", [&](TSarnveldInterface& s) { s.SarnveldMode(mode); });
}
BV_CHECK(SarnveldMode);

BV_EXPORT void InitializeVemraSQLExchange() {}
BV_CHECK(InitializeVemraSQLExchange);
BV_EXPORT void RequestVemraSQLExchangeTillUpdate(int32_t, int32_t) {}
BV_CHECK(RequestVemraSQLExchangeTillUpdate);
BV_EXPORT void RequestVemraSQLExchangeSalesProcess() {}
BV_CHECK(RequestVemraSQLExchangeSalesProcess);
BV_EXPORT void SendEmail(const char*, const char*, const char*, const char*, const char*, const char*, const char*) {}
BV_CHECK(SendEmail);
BV_EXPORT int32_t MovementXMLAdd(const char* packet)
{
    return Guarded<int32_t>("MovementXMLAdd", kExceptionCode,
                            [&](TSarnveldInterface& s) { return s.MovementXMLAdd(Text8(packet)); });
}
BV_CHECK(MovementXMLAdd);
BV_EXPORT int32_t ConsolidatedTillReport(int32_t clerk, double dateTime, int32_t clerkNumber, int32_t terminal, int32_t kind)
{
    return Guarded<int32_t>("ConsolidatedTillReport", 0, [&](TSarnveldInterface& s) {
        return s.ConsolidatedTillReport(clerk, dateTime, clerkNumber, terminal, kind);
    });
}
BV_CHECK(ConsolidatedTillReport);

BV_EXPORT int32_t RequestLoyaltyCentralServerTillUpdate(int32_t till, int32_t kind, const char* ids)
{
    return Guarded<int32_t>("RequestLoyaltyCentralServerTillUpdate", 0, [&](TSarnveldInterface&) {
        TmgrLCSInterface* links = LoyaltyLinks();
        return links && links->RequestVemraSQLEchangeTillUpdate(till, kind, Text8(ids)) ? 1 : 0;
    });
}
BV_CHECK(RequestLoyaltyCentralServerTillUpdate);

// ---- Sale submission

BV_EXPORT int32_t SubmitSale_3(const VemraSale3* sale, TagBandHistoryList* history)
{
    return Submit("SubmitSale_3", sale, history);
}
BV_CHECK(SubmitSale_3);
BV_EXPORT int32_t SubmitSale_2(const VemraSale2* sale, TagBandHistoryList* history)
{
    return Submit("SubmitSale_2", sale, history);
}
BV_CHECK(SubmitSale_2);
BV_EXPORT int32_t SubmitSale_1(const VemraSale1* sale, TagBandHistoryList* history)
{
    return Submit("SubmitSale_1", sale, history);
}
BV_CHECK(SubmitSale_1);
BV_EXPORT int32_t SubmitVLSSaleCreditData(const VemraSaleCreditData* sale, TagBandHistoryList* history)
{
    return Submit("SubmitVLSSaleCreditData", sale, history);
}
BV_CHECK(SubmitVLSSaleCreditData);

// ---- Cash counts

BV_EXPORT void CashCountOpen(int32_t till, double dropEnd, bool temporary)
{
    GuardedVoid("CashCountOpen", [&](TSarnveldInterface& s) { s.CashCountOpen(till, dropEnd, temporary); });
}
BV_CHECK(CashCountOpen);
BV_EXPORT void CashCountAddMedia(int32_t media, double quantity)
{
    GuardedVoid("CashCountAddMedia", [&](TSarnveldInterface& s) { s.CashCountAddMedia(media, quantity); });
}
BV_CHECK(CashCountAddMedia);
BV_EXPORT void CashCountAddClerk(int32_t clerk)
{
    GuardedVoid("CashCountAddClerk", [&](TSarnveldInterface& s) { s.CashCountAddClerk(clerk); });
}
BV_CHECK(CashCountAddClerk);
BV_EXPORT int32_t CashCountClose()
{
    return Guarded<int32_t>("CashCountClose", kExceptionCode, [](TSarnveldInterface& s) { return s.CashCountClose(); });
}
BV_CHECK(CashCountClose);

// ---- Till-update rows

BV_EXPORT void SetTillUpdate(int32_t till, int32_t kind, const char* text)
{
    GuardedVoid("SetTillUpdate", [&](TSarnveldInterface& s) {
        RefuseUnknown(s, "SetTillUpdate", till, bv::SetTillUpdate(till, kind, Text8(text)));
    });
}
BV_CHECK(SetTillUpdate);
BV_EXPORT void SetTillUpdate2(int32_t till, int32_t kind, const char* text, int32_t priority)
{
    GuardedVoid("SetTillUpdate2", [&](TSarnveldInterface& s) {
        RefuseUnknown(s, "SetTillUpdate2", till, bv::SetTillUpdate2(till, kind, Text8(text), priority));
    });
}
BV_CHECK(SetTillUpdate2);
BV_EXPORT void AddTillUpdate(int32_t till, int32_t kind, int32_t priority, const char* text, bool wholeLocation)
{
    GuardedVoid("AddTillUpdate", [&](TSarnveldInterface& s) {
        RefuseUnknown(s, "AddTillUpdate", till, bv::AddTillUpdate(till, kind, priority, Text8(text), wholeLocation));
    });
}
BV_CHECK(AddTillUpdate);
BV_EXPORT void SetKeypadUpdate(int32_t keypad)
{
    GuardedVoid("SetKeypadUpdate", [&](TSarnveldInterface& s) {
        if (bv::SetKeypadUpdate(keypad))
            s.SetResult(QStringLiteral("SetKeypadUpdate OK."), 0);
        else
            s.SetResult(QStringLiteral("SetKeypadUpdate Failed - Invalid Keypad ID") + TBASEModuleInterface::RepInt(keypad), 1006);
    });
}
BV_CHECK(SetKeypadUpdate);
BV_EXPORT void SetLocationUpdate(int32_t location, int32_t kind)
{
    GuardedVoid("SetLocationUpdate", [&](TSarnveldInterface& s) {
        if (bv::SetLocationUpdate(location, kind))
            s.SetResult(QStringLiteral("SetLocationUpdate OK."), 0);
        else
            s.SetResult(QStringLiteral("SetLocationUpdate Failed - Invalid Location ID") + TBASEModuleInterface::RepInt(location),
                        1004);
    });
}
BV_CHECK(SetLocationUpdate);
BV_EXPORT void RemoveTillUpdate(int32_t till, int32_t kind)
{
    GuardedVoid("RemoveTillUpdate", [&](TSarnveldInterface& s) {
        RefuseUnknown(s, "RemoveTillUpdate", till, bv::RemoveTillUpdate(till, kind));
    });
}
BV_CHECK(RemoveTillUpdate);
BV_EXPORT void TillUpdateFlagReset(int32_t till)
{
    GuardedVoid("TillUpdateFlagReset", [&](TSarnveldInterface& s) {
        RefuseUnknown(s, "TillUpdateFlagReset", till, bv::TillUpdateFlagReset(till));
    });
}
BV_CHECK(TillUpdateFlagReset);

// ---- The till-update handler

BV_EXPORT void SetUpdateProcedure(BvUpdateProcedure procedure)
{
    GuardedVoid("SetUpdateProcedure", [&](TSarnveldInterface& s) { s.Handler().UpdateProcedure = procedure; });
}
BV_CHECK(SetUpdateProcedure);
BV_EXPORT void SetUpdateProcedure2(BvUpdateProcedure2 procedure)
{
    GuardedVoid("SetUpdateProcedure2", [&](TSarnveldInterface& s) { s.Handler().UpdateProcedure2 = procedure; });
}
BV_CHECK(SetUpdateProcedure2);
BV_EXPORT void SetUpdateProcedure3(BvUpdateProcedure3 procedure)
{
    GuardedVoid("SetUpdateProcedure3", [&](TSarnveldInterface& s) { s.Handler().UpdateProcedure3 = procedure; });
}
BV_CHECK(SetUpdateProcedure3);
// Rows per batch.
BV_EXPORT void SetUpdateInformation(int32_t value)
{
    GuardedVoid("SetUpdateInformation", [&](TSarnveldInterface& s) { s.Handler().MaxUpdates = value < 0 ? 0 : value; });
}
BV_CHECK(SetUpdateInformation);
BV_EXPORT void SetUpdateInformation2(int32_t value)
{
    GuardedVoid("SetUpdateInformation2", [&](TSarnveldInterface& s) { s.Handler().MaxUpdates = value < 0 ? 0 : value; });
}
static_assert(std::is_same_v<decltype(&::SetUpdateInformation2), SetUpdateInformationFn>);
// The host's update switch: the minute timer runs while it is on.
BV_EXPORT void UpdateState(bool on, int32_t)
{
    GuardedVoid("UpdateState", [&](TSarnveldInterface& s) { s.Handler().EnableTimer(on); });
}
BV_CHECK(UpdateState);

BV_EXPORT void RequestTillUpdates()
{
    GuardedVoid("RequestTillUpdates", [](TSarnveldInterface& s) { s.Handler().RequestUpdates(); });
}
BV_EXPORT void RequestTillUpdates2()
{
    GuardedVoid("RequestTillUpdates2", [](TSarnveldInterface& s) { s.Handler().RequestUpdates2(); });
}
BV_EXPORT void ProcessPriorityUpdates()
{
    GuardedVoid("ProcessPriorityUpdates", [](TSarnveldInterface& s) { s.Handler().RequestPriorityMessages(); });
}
BV_EXPORT void ProcessPriorityUpdates2()
{
    GuardedVoid("ProcessPriorityUpdates2", [](TSarnveldInterface& s) { s.Handler().RequestPriorityMessages2(); });
}
static_assert(std::is_same_v<decltype(&::RequestTillUpdates2), RequestUpdatesFn>);

BV_EXPORT void UpdateClose(int32_t updateId, bool passed)
{
    GuardedVoid("UpdateClose", [&](TSarnveldInterface& s) { s.Handler().ExecuteUpdateClose(updateId, passed); });
}
BV_CHECK(UpdateClose);
BV_EXPORT void UpdateClose2(int32_t updateId, int32_t outcome)
{
    GuardedVoid("UpdateClose2", [&](TSarnveldInterface& s) { s.Handler().ExecuteUpdateClose2(updateId, outcome); });
}
BV_CHECK(UpdateClose2);
BV_EXPORT void UpdateCloseTill(int32_t till, bool done)
{
    GuardedVoid("UpdateCloseTill", [&](TSarnveldInterface& s) {
        const int id = TillIDByLogicalID(till);
        RefuseUnknown(s, "UpdateCloseTill", till, id != 0);
        if (id != 0)
            s.Handler().ExecuteUpdateCloseTill(id, done);
    });
}
BV_CHECK(UpdateCloseTill);

// ---- Queries, receipts and reports of the module

BV_EXPORT void CalculateEventTaxes(int32_t event)
{
    GuardedVoid("CalculateEventTaxes", [&](TSarnveldInterface& s) { s.CalculateEventTaxes(event); });
}
BV_CHECK(CalculateEventTaxes);
BV_EXPORT int32_t IsClerkAVendor(int32_t clerk)
{
    return Guarded<int32_t>("IsClerkAVendor", 0, [&](TSarnveldInterface& s) { return s.IsClerkAVendor(clerk) ? 1 : 0; });
}
BV_CHECK(IsClerkAVendor);
BV_EXPORT double CreditCardTypeLimit(const char* description)
{
    return Guarded<double>("CreditCardTypeLimit", 0, [&](TSarnveldInterface& s) { return s.CreditCardTypeLimit(Text8(description)); });
}
BV_CHECK(CreditCardTypeLimit);
// The value goes into the caller's buffer (at most 255 characters and the terminating zero).
BV_EXPORT int32_t TableGetValue(const char* table, const char* field, const char* condition, char* buffer, int32_t size)
{
    if (buffer && size > 0)
        buffer[0] = '\0';
    return Guarded<int32_t>("TableGetValue", 0, [&](TSarnveldInterface& s) {
        const QByteArray value = ToWin1252(s.TableGetValue(Text8(table), Text8(field), Text8(condition))).left(255);
        if (!buffer || size <= 0)
            return 0;
        const int n = std::min(int(value.size()), int(size) - 1);
        std::memcpy(buffer, value.constData(), std::size_t(n));
        buffer[n] = '\0';
        return int32_t(n);
    });
}
BV_CHECK(TableGetValue);
// No free SQL text reaches the database.
BV_EXPORT int32_t ExternalExecSQL(const char*)
{
    return Guarded<int32_t>("ExternalExecSQL", 0, [](TSarnveldInterface& s) {
        s.SetResult(QStringLiteral("ExternalExecSQL Failed - statements from outside are refused."), kNotHandledCode);
        s.Output({s.Message()});
        return 0;
    });
}
BV_CHECK(ExternalExecSQL);
BV_EXPORT double CustomerEscrowBalanceByDate(double date, int32_t customer)
{
    return Guarded<double>("CustomerEscrowBalanceByDate", 0,
                           [&](TSarnveldInterface& s) { return s.CustomerEscrowBalanceByDate(date, customer); });
}
BV_CHECK(CustomerEscrowBalanceByDate);
BV_EXPORT int32_t ReportCustomerPayment(int32_t customer, double from, double to)
{
    return Guarded<int32_t>("ReportCustomerPayment", 0,
                            [&](TSarnveldInterface& s) { return s.ReportCustomerPayment(customer, from, to); });
}
BV_CHECK(ReportCustomerPayment);
BV_EXPORT void ReportLocationGLCodeGenerate(const char* text)
{
    GuardedVoid("ReportLocationGLCodeGenerate", [&](TSarnveldInterface& s) { s.ReportLocationGLCodeGenerate(Text8(text)); });
}
BV_CHECK(ReportLocationGLCodeGenerate);
BV_EXPORT void ReportEventLocationTillGenerate(const char* filter)
{
    GuardedVoid("ReportEventLocationTillGenerate", [&](TSarnveldInterface& s) { s.ReportEventLocationTillGenerate(Text8(filter)); });
}
BV_CHECK(ReportEventLocationTillGenerate);
BV_EXPORT int32_t RequestSaleReceipt2(int32_t till, int32_t, int32_t saleNumber, int32_t printingTill, const char* cardText)
{
    return Guarded<int32_t>("RequestSaleReceipt2", 0, [&](TSarnveldInterface& s) {
        return s.RequestSaleReceipt2(till, saleNumber, printingTill, Text8(cardText));
    });
}
BV_CHECK(RequestSaleReceipt2);
BV_EXPORT int32_t RequestSaleReceipt(int32_t till, int32_t clerk, int32_t saleNumber, int32_t printingTill)
{
    return RequestSaleReceipt2(till, clerk, saleNumber, printingTill, "");
}
BV_CHECK(RequestSaleReceipt);
BV_EXPORT int32_t PerformEODWastage(int32_t a, int32_t b, double date)
{
    return Guarded<int32_t>("PerformEODWastage", 0, [&](TSarnveldInterface& s) { return s.PerformEODWastage(a, b, date); });
}
BV_CHECK(PerformEODWastage);

// ---- Till information and tills on line

BV_EXPORT void TillInformationSet(int32_t till, const char* commaText)
{
    GuardedVoid("TillInformationSet", [&](TSarnveldInterface& s) { s.TillInformationSet(till, Text8(commaText)); });
}
BV_CHECK(TillInformationSet);
BV_EXPORT int32_t XMLTillOnline(const char* xml)
{
    return Guarded<int32_t>("XMLTillOnline", kExceptionCode, [&](TSarnveldInterface& s) { return s.XMLTillOnline(Text8(xml)); });
}
BV_CHECK(XMLTillOnline);
BV_EXPORT int32_t GetTillsOnline(char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    return Guarded<int32_t>("GetTillsOnline", 0, [&](TSarnveldInterface& s) {
        const QByteArray text = ToWin1252(s.GetTillsOnline()).left(size - 1);
        std::memcpy(buffer, text.constData(), std::size_t(text.size()));
        buffer[text.size()] = '\0';
        return 0;
    });
}
BV_CHECK(GetTillsOnline);

// ---- Banquet terminals: every entry on the host's one thread for them (the manager's timer
// runs there); before InitBanquetEx the others do nothing.

BV_EXPORT void InitBanquetEx(BanquetReplyFn callback, int32_t value)
{
    GuardedVoid("InitBanquetEx", [&](TSarnveldInterface&) { InitBanquet(callback, value); });
}
BV_CHECK(InitBanquetEx);

// The message's length comes in the first spare argument: nothing is read beyond it.
BV_EXPORT void BanquetMsgRcvEx(int32_t terminal, const uint8_t* message, int32_t length, int32_t, int32_t)
{
    GuardedVoid("BanquetMsgRcvEx", [&](TSarnveldInterface&) {
        if (TBQMsgManager* m = BanquetManager())
            m->MessageReceived(terminal, message, length);
    });
}
BV_CHECK(BanquetMsgRcvEx);

BV_EXPORT void BanquetTillNotifyEx(int32_t terminal, bool online)
{
    GuardedVoid("BanquetTillNotifyEx", [&](TSarnveldInterface&) {
        if (TBQMsgManager* m = BanquetManager())
            m->TillNotify(terminal, online);
    });
}
BV_CHECK(BanquetTillNotifyEx);

BV_EXPORT void SetTerminalUpdate(int32_t terminal, int32_t updateType, int32_t id, int32_t extra)
{
    GuardedVoid("SetTerminalUpdate", [&](TSarnveldInterface&) {
        QueueBanquetUpdate(terminal, updateType, id, extra);
    });
}
BV_CHECK(SetTerminalUpdate);
