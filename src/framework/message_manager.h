#pragma once
// The newer layer's messages. A host may take every unforced text through its output
// procedure (the program's activity log, a module's caller); otherwise the text is shown
// by a display: message forms in the window program, the platform message service
// (logged when headless, scripted in tests) everywhere else.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>

namespace bv {

// The second argument of Show.
enum TVemraMessageKind : int { vmkInformation = 0, vmkConfirmation = 1, vmkWarning = 2, vmkError = 3 };

// The look of a message form: plain, or the blue question and notice forms.
enum class TVemraMessageStyle { Message, Confirm, ConfirmYesNo, Okay, ErrorConfirm };

struct VemraMessage {
    QString text;
    QString caption;
    unsigned flags = 0; // MB_ buttons, icon and default button (platform/message_service.h)
    TVemraMessageStyle style = TVemraMessageStyle::Message;
    int seconds = 0;    // modeless only: closes itself after this many seconds, 0 stays
};

class VemraMessageDisplay {
public:
    virtual ~VemraMessageDisplay() = default;
    virtual void ShowModeless(const VemraMessage& message) = 0;
    // Returns the button that closed it (IDOK, IDCANCEL, IDYES, IDNO ...).
    virtual int ShowModal(const VemraMessage& message) = 0;
};

// Through the platform message service in use.
class PlatformMessageDisplay : public VemraMessageDisplay {
public:
    void ShowModeless(const VemraMessage& message) override;
    int ShowModal(const VemraMessage& message) override;
};

class TVemraMessageManager {
public:
    // Takes a message as its lines; stands for the host's stdcall procedure.
    using TOutputProcedure = std::function<void(const QStringList& lines)>;

    TVemraMessageManager();

    void SetOutputProcedure(TOutputProcedure procedure);
    bool HasOutputProcedure() const;
    void SetDisplay(std::shared_ptr<VemraMessageDisplay> display);
    std::shared_ptr<VemraMessageDisplay> Display() const;

    // Non-modal message of a kind (vmkError for errors). Unless forced, the output procedure takes it when set.
    void Show(const QString& text, int kind = vmkInformation, bool forced = false);
    // Non-modal message that closes itself after `seconds` (0: stays) and says so.
    void ShowTimed(const QString& text, int seconds, bool forced = false);
    // Modal and on top; true when closed with OK; false when the output procedure took it.
    bool ShowModal(const QString& text, int kind = vmkInformation, bool forced = false);

    bool ShowConfirm(const QString& text);       // OK / Cancel, true for OK
    bool ShowConfirmYesNo(const QString& text);  // Yes / No, true for Yes
    void ShowOkay(const QString& text);          // OK only
    bool ShowErrorConfirm(const QString& text);  // OK / Cancel on an error, true for OK

    // The older layer's message box in database mode: OK/Cancel and Yes/No (also Yes/No/Cancel) boxes
    // become the confirm forms, any other box an OK notice; the answer as NewerLayerAnswer maps it
    // (IDOK or IDYES when confirmed, else 0; a notice gives IDOK).
    int MessageBox(const QString& text, const QString& caption, unsigned flags);

private:
    bool Offer(const QString& text, bool forced);

    mutable std::mutex mutex_;
    TOutputProcedure output_;
    std::shared_ptr<VemraMessageDisplay> display_;
};

// The message manager of AppMgr while it exists, else the program's own.
TVemraMessageManager& VemraMessages();

// ShowMessageBox's database-mode hook (VemraMessages().MessageBox); AppMgr installs it while it exists.
int VemraMessageBox(const QString& text, const QString& caption, unsigned flags);

// The caption of a message of a kind: "Information", "Confirm", "Warning", "Error".
QString MessageKindCaption(int kind);

} // namespace bv
