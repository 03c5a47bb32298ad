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
#include "links/request_hooks.h"
#include "downloads/downloads.h"
#include "requests/ta_report.h"
#include "ui/forms_registry.h"
#include "ui/frm_logon.h"

#include <QApplication>

namespace bv {

namespace {

class TFormsModule final : public TModule {
public:
    const char* Name() const override { return "forms"; }
    // The window keeps one instance open at a time (its launcher brings an open one forward).
    void Init(TServiceRegistry&) override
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
        MinorAlertWindow() = [](const QString& text) { ShowMinorError(text); };
        Forms().Register(QStringLiteral("TfrmPLU"), [](QWidget* parent) -> QDialog* { return new TfrmPLU(parent); });
        // A till's printer error opens (or adds to) the printer error window, on the main thread:
        // an unprinted job with its destination and port, a port's piece without.
        SetTillRequestHook(TTillRequest::PrinterError, [](const TTillRequest& request) {
            const bool job = request.Mode == TillMsg::NotPrinted;
            QMetaObject::invokeMethod(qApp, [till = request.Till, data = request.Text, job] {
                if (job)
                    AppendPrinterError(PrinterErrorWindow(true), till, data);
                else
                    AppendPrinterErrorFromMain(PrinterErrorWindow(true), till, data);
            });
        });
        // A till's product notes request goes to the outside notes program.
        SetTillRequestHook(TTillRequest::ProductNotes, [](const TTillRequest& request) {
            StartNotesExchange({.Product = qint32(request.A), .Mode = request.Mode,
                                .Program = QString::fromLocal8Bit(request.Text), .Till = request.Till,
                                .Route = request.Entry});
        });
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
        SetTillRequestHook(TTillRequest::PrinterError, {});
        SetTillRequestHook(TTillRequest::ProductNotes, {});
        WaitForNotesExchanges();
        if (TfrmPrinterError* window = PrinterErrorWindow(false))
            delete window;
        // The minor alert hook stays: a report thread may still be calling it; the window takes no more.
        DestroyMinorErrorWindow();
    }
};

} // namespace

std::unique_ptr<TModule> FormsModule()
{
    return std::make_unique<TFormsModule>();
}

} // namespace bv
