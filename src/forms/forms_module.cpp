#include "forms/forms_module.h"

#include "forms/frm_area.h"
#include "forms/frm_cash_up.h"
#include "forms/frm_clerk.h"
#include "forms/frm_member.h"
#include "forms/frm_minor_error.h"
#include "forms/frm_outside_programs.h"
#include "forms/frm_plu.h"
#include "forms/frm_plu_notes.h"
#include "forms/frm_printer_error.h"
#include "forms/plu_notes_exchange.h"
#include "forms/frm_report_periods.h"
#include "links/message_kinds.h"
#include "payments/store_tip.h"
#include "links/request_hooks.h"
#include "downloads/downloads.h"
#include "requests/ta_report.h"
#include "ui/forms_registry.h"
#include "ui/frm_logon.h"

#include <QApplication>
#include <atomic>

namespace bv {

namespace {

// The automatic check's minors alert in the minor error window; outlives the module for the
// report threads still running.
class TMinorAlerts final : public IMinorAlerts {
public:
    void ShowMinorAlert(const QString& text) override { ShowMinorError(text); }
} minorAlerts;

// Till requests the forms serve until the module stops.
class TWindowRequests final : public IWindowRequests {
public:
    bool Serve(const TTillRequest& request) override
    {
        if (!serving.load())
            return false;
        switch (request.What) {
        case TTillRequest::PrinterError: {
            // Opens (or adds to) the printer error window, on the main thread: an unprinted
            // job with its destination and port, a port's piece without.
            const bool job = request.Mode == TillMsg::NotPrinted;
            QMetaObject::invokeMethod(qApp, [till = request.Till, data = request.Text, job] {
                if (job)
                    AppendPrinterError(PrinterErrorWindow(true), till, data);
                else
                    AppendPrinterErrorFromMain(PrinterErrorWindow(true), till, data);
            });
            return true;
        }
        case TTillRequest::ProductNotes:
            // Goes to the outside notes program.
            StartNotesExchange({.Product = qint32(request.A), .Mode = request.Mode,
                                .Program = QString::fromLocal8Bit(request.Text), .Till = request.Till,
                                .Route = request.Entry});
            return true;
        default:
            return false;
        }
    }
    std::atomic<bool> serving{true};
};

class TFormsModule final : public TModule {
public:
    const char* Name() const override { return "forms"; }
    // The window keeps one instance open at a time (its launcher brings an open one forward).
    void Init(TServiceRegistry& r) override
    {
        Forms().Register(QStringLiteral("TfrmArea"), [](QWidget* parent) -> QDialog* { return new TfrmArea(parent); });
        // Opened after a card logon; its clerk may delete rows when his type opens the System area.
        Forms().Register(QStringLiteral("TfrmCashUp"), [](QWidget* parent) -> QDialog* {
            const TCardLogonClerk& clerk = LastCardLogon();
            const bool system = clerk.Granted && clerk.Rights[std::size_t(MapAccessArea(9))] == aaFull;
            return new TfrmCashUp(parent, system, clerk.ClerkID);
        });
        Forms().Register(QStringLiteral("TfrmClerk"), [](QWidget* parent) -> QDialog* { return new TfrmClerk(parent); });
        Forms().Register(QStringLiteral("TfrmOLoyalty"), [](QWidget* parent) -> QDialog* { return new TfrmOLoyalty(parent); });
        Forms().Register(QStringLiteral("TfrmODozurido"), [](QWidget* parent) -> QDialog* { return new TfrmODozurido(parent); });
        r.Provide<IMinorAlerts>(&minorAlerts);
        r.Provide<ICashUpWindow>(&OpenCashUpWindow());
        Forms().Register(QStringLiteral("TfrmPLU"), [](QWidget* parent) -> QDialog* { return new TfrmPLU(parent); });
        r.Provide<IWindowRequests>(&windowRequests_);
        Forms().Register(QStringLiteral("TfrmPLUNotes"), [](QWidget* parent) -> QDialog* { return new TfrmPLUNotes(parent); });
        Forms().Register(QStringLiteral("TfrmReportPeriods"),
                         [](QWidget* parent) -> QDialog* { return new TfrmReportPeriods(parent); });
        Forms().Register(QStringLiteral("TfrmMember"), [](QWidget* parent) -> QDialog* { return new TfrmMember(parent); });
    }
    // The product form's family changes reach the downloads' cached member lists.
    void Start(TServiceRegistry& r) override
    {
        auto* downloads = dynamic_cast<TDownloads*>(r.Get<IDownloads>());
        SetFamilyCacheDrop(downloads ? std::function<void(int)>([downloads](int family) { downloads->DropFamily(family); })
                                     : std::function<void(int)>());
    }
    void Stop() override
    {
        SetFamilyCacheDrop({});
        windowRequests_.serving = false;
        WaitForNotesExchanges();
        if (TfrmPrinterError* window = PrinterErrorWindow(false))
            delete window;
        // The minor alerts stay (a report thread may still be calling them); the window takes no more.
        DestroyMinorErrorWindow();
    }

private:
    TWindowRequests windowRequests_;
};

} // namespace

std::unique_ptr<TModule> FormsModule()
{
    return std::make_unique<TFormsModule>();
}

} // namespace bv
