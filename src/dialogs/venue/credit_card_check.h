#pragma once
// The card verification window: queued card checks sent one at a time to the card-verification
// library, whose answer comes back through a callback; a window shows the progress and the
// results. Each check has a callback of its own (a fixed set of entry points, each tied to a
// slot), so an answer for a check that timed out or finished is dropped, never taken for
// another. Card numbers and expiries never leave the check in clear and are wiped after it.

#include "objects/sales/tip.h"
#include "ui/dialog_director.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTimer;

namespace bv {

struct TCreditCheckObject {
    quint16 CodeKept = 0, CodeSent = 0;
    quint32 Terminal = 0, SaleNumber = 0;
    QString Option118, CreditFile, CreditBatch, Kind = QStringLiteral("SALE");
    quint32 Clerk = 0;
    qint32 Amount1 = 0, Amount2 = 0, Amount3 = 0;
    QString CardNumber, CardExpiry, Reference;
    std::unique_ptr<TTip> Tip = std::make_unique<TTip>();
    bool Flag = false;
    // Overwrites the card number and expiry before they go.
    void Wipe();
};

class TfrmCreditCardCheck : public QDialog {
public:
    explicit TfrmCreditCardCheck(QWidget* parent = nullptr);
    QLabel* lblPleaseWait;
    QProgressBar* waiting;
    QPlainTextEdit* mmoResults;
    QProgressBar* proProgress;
    QPushButton *btnOk, *btnCancel, *btnHelp;
    QTimer* tmeFlash;
    // Esc: what the director says (a running batch is cancelled, never left behind).
    std::function<void()> OnEscape;

protected:
    void reject() override
    {
        if (OnEscape)
            OnEscape();
        else
            QDialog::reject();
    }
};

class TddCreditCardCheck {
public:
    TddCreditCardCheck();
    ~TddCreditCardCheck();
    TddCreditCardCheck(const TddCreditCardCheck&) = delete;
    TddCreditCardCheck& operator=(const TddCreditCardCheck&) = delete;

    bool AddCreditData(quint16 codeKept, quint16 codeSent, quint32 terminal, quint32 saleNumber, quint32 clerk, qint32 amount1,
                       qint32 amount2, qint32 amount3, const QString& cardNumber, const QString& cardExpiry, const QString& reference,
                       const TTip* tip, bool flag);
    // Modal: true only when the window closed with OK after an approval. Modeless: true once started.
    // False, with the message, when the library cannot be had.
    bool Start(bool modal, bool closeWhenDone);
    // One tick of the window's timer (tests drive it themselves).
    void OnFlash();
    void OnOK();
    void OnCancel();

    // For the caller after Start: the result text (card number and expiry masked), and the
    // authorisation and expiry (16 characters after an approval, empty after a failure).
    QString ResultText, Authorisation, Expiry;
    int LastOutcome = 0; // 0 none, 1 approved, 2 failed
    bool Running() const { return running_; }

    TfrmCreditCardCheck* Frm = nullptr;

    // The library's file, "Kerrowin_v1_5_XX.dll" (Kerrowin_v1_5_XX.so in the program folder).
    static QString LibraryName();
    // The timer's interval (1000 ms); the checks time out after 60 ticks.
    static void SetTickInterval(int milliseconds);
    // A card number (all but its last four digits) and an expiry masked wherever they occur.
    static QString Masked(const QString& text, const QString& cardNumber, const QString& cardExpiry);
    // Forgets the library (its load is tried once a run otherwise) and frees every callback slot.
    static void ResetLibrary();

private:
    void CheckNextCreditCardCheck();
    void DoNextCreditCardCheck();
    void EndBatch();
    void Finish(int outcome, const QString& message, const QString& expiry, const QString& authorisation);

    std::vector<std::unique_ptr<TCreditCheckObject>> queue_;
    std::size_t next_ = 0;
    TCreditCheckObject* current_ = nullptr;
    int slot_ = -1;
    int ticks_ = 0;
    bool flash_ = false, cancelled_ = false, modal_ = false, closeWhenDone_ = false, running_ = false;
};

} // namespace bv
