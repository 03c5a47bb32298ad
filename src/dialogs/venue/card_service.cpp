#include "dialogs/venue/card_service.h"

#include "dialogs/venue/credit_card_check.h"

#include <QCoreApplication>
#include <QThread>
#include <functional>
#include <algorithm>
#include <limits>

namespace bv {

namespace {

struct TCheckResult {
    bool Started = false;
    int Outcome = 0;
    QString Text, Authorisation, Expiry;
};

TCheckResult RunCheck(quint16 code, int till, int sale, int clerk, qint64 cents, const QString& card, const QString& expiry)
{
    TCheckResult result;
    TddCreditCardCheck check;
    const qint32 amount = qint32(std::clamp<qint64>(cents, 0, std::numeric_limits<qint32>::max()));
    check.AddCreditData(code, code, quint32(till), quint32(sale), quint32(clerk), amount, amount, 0, card, expiry, {}, nullptr, false);
    result.Started = check.Start(true, true);
    result.Outcome = check.LastOutcome;
    result.Text = check.ResultText;
    result.Authorisation = check.Authorisation.trimmed();
    result.Expiry = check.Expiry.trimmed();
    return result;
}

// The window belongs to the main thread: a worker hands the check over and waits.
TCheckResult OnMainThread(std::mutex& one, const std::function<TCheckResult()>& run)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return run();
    std::lock_guard lock(one);
    TCheckResult result;
    QMetaObject::invokeMethod(app, [&] { result = run(); }, Qt::BlockingQueuedConnection);
    return result;
}

} // namespace

TCardChargeOutcome TCardVerificationService::Charge(const TCardChargeRequest& request)
{
    const TCheckResult r = OnMainThread(one_, [&] {
        return RunCheck(quint16(request.Code), request.Till, request.SaleReference, request.Clerk, request.Cents, request.CardNumber,
                        request.CardExpiry);
    });
    TCardChargeOutcome outcome;
    outcome.Completed = r.Outcome != 0;
    outcome.Response = r.Text;
    outcome.AuthCode = r.Outcome == 1 ? r.Authorisation : QString();
    outcome.CardExpiry = r.Outcome == 1 ? r.Expiry : QString();
    return outcome;
}

TExternalOrderCardOutcome TCardVerificationService::Check(const TExternalOrderCardRequest& request)
{
    const TCheckResult r = OnMainThread(one_, [&] {
        return RunCheck(quint16(request.Code), request.Till, 0, request.ClerkLogicalID, request.Cents, request.CardNumber, request.CardExpiry);
    });
    TExternalOrderCardOutcome outcome;
    outcome.Result = r.Outcome == 1 ? TCardCheckResult::Approved : r.Outcome == 2 ? TCardCheckResult::Declined : TCardCheckResult::Failed;
    outcome.Receipt = r.Text;
    outcome.AuthCode = r.Outcome == 1 ? r.Authorisation : QString();
    outcome.Message = r.Text;
    return outcome;
}

void TCardVerificationService::Install()
{
    SetCardCharge(this);
    SetExternalOrderCardCheck(this);
}

void TCardVerificationService::Remove()
{
    if (CardCharge() == this)
        SetCardCharge(nullptr);
    if (ExternalOrderCardCheck() == this)
        SetExternalOrderCardCheck(nullptr);
}

} // namespace bv
