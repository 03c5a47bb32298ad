#include "dialogs/venue/credit_card_check.h"

#include "core/activity_log.h"
#include "framework/library_manager.h"
#include "framework/message_manager.h"
#include "objects/venue/system_option.h"
#include "platform/registry.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace bv {

namespace {

using VerifyCallback = bool (*)(bool approved, const char* message, const char* expiry, const char* authorisation);
using CCVerify4 = int (*)(quint16 code, quint32 terminal, quint32 sale, const char* option118, const char* creditFile,
                          const char* creditBatch, const char* kind, quint32 clerk, qint32 amount1, qint32 amount2, qint32 amount3,
                          const char* cardNumber, const char* cardExpiry, VerifyCallback callback, int zero, int flag);
using CCTipVerify2 = int (*)(quint16 code, quint32 terminal, quint32 sale, const char* option118, const char* creditFile,
                             const char* creditBatch, const char* kind, quint32 referenceNumber, quint32 clerk, int zero,
                             qint32 amount1, qint32 amount2, qint32 amount3, const char* cardNumber, const char* cardExpiry,
                             const char* reference, VerifyCallback callback, int zero2);

// The library, loaded once a run: a failed load is not tried again.
struct TLibrary {
    std::mutex mutex;
    bool tried = false;
    std::unique_ptr<TDynamicDLLManager> dll;
    CCVerify4 verify = nullptr;
    CCTipVerify2 tipVerify = nullptr;
};
TLibrary& Library()
{
    static TLibrary library;
    return library;
}

std::atomic<int> g_tickInterval{1000};
std::atomic<TddCreditCardCheck*> g_inFlight{nullptr};

// One callback slot per check in flight. A slot abandoned by a time-out is not given out again
// for a while, so a late answer through it finds nobody and is dropped.
constexpr int kSlots = 16;
constexpr qint64 kQuarantineSeconds = 600;
struct TSlot {
    std::mutex mutex;
    bool owned = false, answered = false;
    std::thread::id caller;
    QDateTime abandonedAt;
    int status = 1; // 0 approved, 2 failed
    QString message, expiry, authorisation;
};
std::array<TSlot, kSlots>& Slots()
{
    static std::array<TSlot, kSlots> table;
    return table;
}

// A text of the library: null is empty; without a NUL within 256 bytes it is not a text.
bool ReadText(const char* p, QString& text)
{
    text.clear();
    if (!p)
        return true;
    const void* end = std::memchr(p, 0, 256);
    if (!end)
        return false;
    text = QString::fromLatin1(p, int(static_cast<const char*>(end) - p));
    return true;
}

bool Store(int index, bool approved, const char* message, const char* expiry, const char* authorisation)
{
    TSlot& slot = Slots()[std::size_t(index)];
    std::lock_guard lock(slot.mutex);
    if (!slot.owned || slot.answered) {
        LogActivity(QStringLiteral("Card verification: an answer for a finished check was dropped"));
        return approved;
    }
    QString m, e, a;
    const bool texts = ReadText(message, m) && ReadText(expiry, e) && ReadText(authorisation, a);
    slot.answered = true;
    if (std::this_thread::get_id() != slot.caller) {
        slot.status = 2;
        slot.message = QStringLiteral("Declined: the answer came from another thread");
        slot.expiry.clear();
        slot.authorisation.clear();
    } else if (!texts) {
        slot.status = 2;
        slot.message = QStringLiteral("Declined: the answer could not be read");
        slot.expiry.clear();
        slot.authorisation.clear();
    } else {
        slot.status = approved ? 0 : 2;
        slot.message = m;
        slot.expiry = e;
        slot.authorisation = a;
    }
    return approved;
}

template <std::size_t... I>
constexpr std::array<VerifyCallback, sizeof...(I)> MakeCallbacks(std::index_sequence<I...>)
{
    return {{[](bool approved, const char* m, const char* e, const char* a) { return Store(int(I), approved, m, e, a); }...}};
}
const std::array<VerifyCallback, kSlots> kCallbacks = MakeCallbacks(std::make_index_sequence<kSlots>{});

int ClaimSlot()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < kSlots; ++i) {
        TSlot& slot = Slots()[std::size_t(i)];
        std::lock_guard lock(slot.mutex);
        if (slot.owned || (slot.abandonedAt.isValid() && slot.abandonedAt.secsTo(now) < kQuarantineSeconds))
            continue;
        slot.owned = true;
        slot.answered = false;
        slot.abandonedAt = {};
        slot.caller = std::this_thread::get_id();
        slot.status = 1;
        slot.message.clear();
        slot.expiry.clear();
        slot.authorisation.clear();
        return i;
    }
    return -1;
}

void ReleaseSlot(int index, bool abandoned)
{
    if (index < 0)
        return;
    TSlot& slot = Slots()[std::size_t(index)];
    std::lock_guard lock(slot.mutex);
    slot.owned = false;
    slot.answered = false;
    slot.abandonedAt = abandoned ? QDateTime::currentDateTimeUtc() : QDateTime();
    slot.message.clear();
    slot.expiry.clear();
    slot.authorisation.clear();
}

QString Fit16(const QString& text) { return text.left(16).leftJustified(16, QLatin1Char(' ')); }

bool Printable(const QString& text)
{
    if (text.trimmed().isEmpty())
        return false;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

void WipeText(QString& text)
{
    text.fill(QLatin1Char('0'));
    text.clear();
}

} // namespace

void TCreditCheckObject::Wipe()
{
    WipeText(CardNumber);
    WipeText(CardExpiry);
}

TfrmCreditCardCheck::TfrmCreditCardCheck(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCreditCardCheck"));
    setWindowTitle(QStringLiteral("Credit Card Verification"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowCloseButtonHint);
    auto* box = new QVBoxLayout(this);
    lblPleaseWait = new QLabel(QStringLiteral("Please Wait ..."), this);
    lblPleaseWait->setObjectName(QStringLiteral("lblPleaseWait"));
    QFont bold = lblPleaseWait->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    lblPleaseWait->setFont(bold);
    box->addWidget(lblPleaseWait);
    waiting = new QProgressBar(this);
    waiting->setObjectName(QStringLiteral("waiting"));
    waiting->setRange(0, 0); // moving while a check waits
    waiting->setTextVisible(false);
    waiting->setMaximumHeight(10);
    box->addWidget(waiting);
    mmoResults = new QPlainTextEdit(this);
    mmoResults->setObjectName(QStringLiteral("mmoResults"));
    mmoResults->setReadOnly(true);
    mmoResults->setMinimumHeight(308);
    box->addWidget(mmoResults, 1);
    proProgress = new QProgressBar(this);
    proProgress->setObjectName(QStringLiteral("proProgress"));
    box->addWidget(proProgress);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = new QPushButton(QStringLiteral("Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnHelp);
    box->addLayout(bottom);
    tmeFlash = new QTimer(this);
    tmeFlash->setObjectName(QStringLiteral("tmeFlash"));
    resize(441, 403);
}

TddCreditCardCheck::TddCreditCardCheck()
{
    Frm = new TfrmCreditCardCheck;
    Frm->tmeFlash->stop();
    QObject::connect(Frm->tmeFlash, &QTimer::timeout, Frm, [this] { OnFlash(); });
    QObject::connect(Frm->btnOk, &QPushButton::clicked, Frm, [this] { OnOK(); });
    QObject::connect(Frm->btnCancel, &QPushButton::clicked, Frm, [this] { OnCancel(); });
    Frm->OnEscape = [this] { running_ ? OnCancel() : OnOK(); };
}

TddCreditCardCheck::~TddCreditCardCheck()
{
    if (running_) {
        ReleaseSlot(slot_, true);
        TddCreditCardCheck* self = this;
        g_inFlight.compare_exchange_strong(self, nullptr);
    }
    for (auto& check : queue_)
        check->Wipe();
    delete Frm;
}

QString TddCreditCardCheck::LibraryName() { return QStringLiteral("Kerrowin_v1_5_XX.dll"); }

void TddCreditCardCheck::SetTickInterval(int milliseconds) { g_tickInterval = milliseconds > 0 ? milliseconds : 1000; }

void TddCreditCardCheck::ResetLibrary()
{
    TLibrary& library = Library();
    std::lock_guard lock(library.mutex);
    library.tried = false;
    library.verify = nullptr;
    library.tipVerify = nullptr;
    // Kept loaded: an answer may still come through a callback the library was given.
    static std::vector<std::unique_ptr<TDynamicDLLManager>> retired;
    if (library.dll)
        retired.push_back(std::move(library.dll));
    // A library loaded afresh starts with every callback free.
    for (int i = 0; i < kSlots; ++i)
        ReleaseSlot(i, false);
}

QString TddCreditCardCheck::Masked(const QString& text, const QString& cardNumber, const QString& cardExpiry)
{
    QString masked = text;
    const QString digits = QString(cardNumber).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (digits.length() >= 4) {
        const QString shown = QString(digits.length() - 4, QLatin1Char('*')) + digits.right(4);
        masked.replace(cardNumber, shown);
        masked.replace(digits, shown);
    }
    const QString expiry = cardExpiry.trimmed();
    if (!expiry.isEmpty())
        masked.replace(expiry, QString(expiry.length(), QLatin1Char('*')));
    return masked;
}

bool TddCreditCardCheck::AddCreditData(quint16 codeKept, quint16 codeSent, quint32 terminal, quint32 saleNumber, quint32 clerk,
                                       qint32 amount1, qint32 amount2, qint32 amount3, const QString& cardNumber,
                                       const QString& cardExpiry, const QString& reference, const TTip* tip, bool flag)
{
    auto check = std::make_unique<TCreditCheckObject>();
    check->CodeKept = codeKept;
    check->CodeSent = codeSent;
    check->Terminal = terminal;
    check->SaleNumber = saleNumber;
    check->Clerk = clerk;
    check->Amount1 = amount1;
    check->Amount2 = amount2;
    check->Amount3 = amount3;
    check->CardNumber = cardNumber;
    check->CardExpiry = cardExpiry;
    check->Reference = reference;
    check->Flag = flag;
    if (tip)
        check->Tip->Assign(tip);
    check->Option118 = SystemOptionValueByID(118);
    Registry reg(RegistryHive::Machine);
    if (reg.OpenKeyReadOnly(QStringLiteral("Software\\Vemra POS\\Morvessa\\System Settings\\"))) {
        check->CreditFile = reg.ReadString(QStringLiteral("CC_CreditFile"));
        check->CreditBatch = reg.ReadString(QStringLiteral("CC_CreditBatch"));
    }
    queue_.push_back(std::move(check));
    return true;
}

bool TddCreditCardCheck::Start(bool modal, bool closeWhenDone)
{
    TLibrary& library = Library();
    {
        std::lock_guard lock(library.mutex);
        if (!library.tried) {
            library.tried = true;
            library.dll = std::make_unique<TDynamicDLLManager>(LibraryName());
            if (library.dll->IsValid()) {
                library.verify = reinterpret_cast<CCVerify4>(library.dll->GetProcedureAddress(QStringLiteral("CCVerify4")));
                library.tipVerify = reinterpret_cast<CCTipVerify2>(library.dll->GetProcedureAddress(QStringLiteral("CCTipVerify2")));
            }
        }
        if (!library.dll || !library.dll->IsValid()) {
            VemraMessages().ShowModal(QStringLiteral("Could not load '") + LibraryName() + QStringLiteral("'."), vmkError);
            return false;
        }
    }
    if (queue_.empty())
        return false;
    TddCreditCardCheck* none = nullptr;
    if (!g_inFlight.compare_exchange_strong(none, this)) {
        VemraMessages().ShowModal(QStringLiteral("Another card verification is in progress."), vmkError);
        return false;
    }
    Frm->proProgress->setRange(0, int(queue_.size()));
    Frm->proProgress->setValue(0);
    next_ = 0;
    ticks_ = 0;
    running_ = true;
    Frm->tmeFlash->setInterval(g_tickInterval);
    Frm->tmeFlash->start();
    Frm->proProgress->show();
    Frm->lblPleaseWait->show();
    Frm->waiting->show();
    Frm->waiting->setEnabled(true);
    cancelled_ = false;
    closeWhenDone_ = closeWhenDone;
    modal_ = modal;
    Frm->btnCancel->setEnabled(true);
    Frm->btnOk->setEnabled(false);
    CheckNextCreditCardCheck();
    // A batch that ended while it was sent (no entry, no slot) closes as it would have.
    if (modal && !running_ && (closeWhenDone_ || cancelled_))
        return LastOutcome == 1;
    if (modal)
        return Frm->exec() == 1;
    Frm->show();
    return true;
}

void TddCreditCardCheck::CheckNextCreditCardCheck()
{
    if (next_ < queue_.size() && !cancelled_) {
        // Advanced first: a check that fails while it is sent goes on to the next one.
        current_ = queue_[next_++].get();
        Frm->proProgress->setValue(Frm->proProgress->value() + 1);
        DoNextCreditCardCheck();
        return;
    }
    EndBatch();
}

void TddCreditCardCheck::DoNextCreditCardCheck()
{
    ticks_ = 0;
    slot_ = ClaimSlot();
    if (slot_ < 0) {
        Finish(2, QStringLiteral("Declined: too many card checks without an answer"), {}, {});
        return;
    }
    TLibrary& library = Library();
    const TCreditCheckObject& c = *current_;
    const QByteArray option = c.Option118.toLatin1(), file = c.CreditFile.toLatin1(), batch = c.CreditBatch.toLatin1(),
                     kind = c.Kind.toLatin1();
    QByteArray card = c.CardNumber.toLatin1(), expiry = c.CardExpiry.toLatin1();
    const VerifyCallback callback = kCallbacks[std::size_t(slot_)];
    bool called = false;
    if (!c.Reference.isEmpty()) {
        if (library.tipVerify) {
            bool ok = false;
            const quint32 number = c.Reference.mid(11, 5).toUInt(&ok);
            const QByteArray reference = c.Reference.left(6).toLatin1();
            library.tipVerify(c.CodeSent, c.Terminal, c.SaleNumber, option.constData(), file.constData(), batch.constData(), kind.constData(),
                              ok ? number : 0, c.Clerk, 0, c.Amount1, c.Amount2, c.Amount3, card.constData(), expiry.constData(),
                              reference.constData(), callback, 0);
            called = true;
        }
    } else if (library.verify) {
        library.verify(c.CodeSent, c.Terminal, c.SaleNumber, option.constData(), file.constData(), batch.constData(), kind.constData(),
                       c.Clerk, c.Amount1, c.Amount2, c.Amount3, card.constData(), expiry.constData(), callback, 0, c.Flag ? 1 : 0);
        called = true;
    }
    card.fill('0');
    expiry.fill('0');
    if (!called) {
        ReleaseSlot(slot_, false);
        slot_ = -1;
        Finish(2, QStringLiteral("Declined: the card verification library lacks its entry"), {}, {});
    }
}

void TddCreditCardCheck::OnFlash()
{
    if (!running_)
        return;
    Frm->lblPleaseWait->setVisible(flash_);
    flash_ = !flash_;
    if (!current_)
        return;
    if (ticks_ == 60) {
        ReleaseSlot(slot_, true);
        slot_ = -1;
        ++ticks_;
        Finish(2, QStringLiteral("Time out"), {}, {});
        return;
    }
    ++ticks_;
    if (slot_ < 0)
        return;
    TSlot& slot = Slots()[std::size_t(slot_)];
    int status = 1;
    QString message, expiry, authorisation;
    {
        std::lock_guard lock(slot.mutex);
        if (!slot.answered)
            return;
        status = slot.status;
        message = slot.message;
        expiry = slot.expiry;
        authorisation = slot.authorisation;
    }
    ReleaseSlot(slot_, false);
    slot_ = -1;
    if (status == 0 && !Printable(authorisation))
        Finish(2, QStringLiteral("Declined: approved without an authorisation"), {}, {});
    else
        Finish(status == 0 ? 1 : 2, message, expiry, authorisation);
}

void TddCreditCardCheck::Finish(int outcome, const QString& message, const QString& expiry, const QString& authorisation)
{
    TCreditCheckObject* c = current_;
    current_ = nullptr;
    if (!c)
        return;
    if (outcome == 1) {
        Authorisation = Fit16(authorisation);
        const QString shownExpiry = Fit16(expiry);
        Expiry = Fit16(QString(expiry.trimmed().length(), QLatin1Char('*')));
        Frm->mmoResults->appendPlainText(Masked(QStringLiteral("APPROVED ... AUTH=") + Authorisation + QStringLiteral(" EXPIRY="),
                                                c->CardNumber, c->CardExpiry)
                                         + shownExpiry);
        ResultText = QStringLiteral("APPROVED ... AUTH=") + Authorisation + QStringLiteral(" EXPIRY=") + Expiry;
        LastOutcome = 1;
        if (c->Tip && c->Tip->ID != 0) {
            c->Tip->Handled = thsDeleted;
            c->Tip->SetChanged();
            c->Tip->Save();
            c->Tip->DB()->SetDirty();
        }
    } else {
        const QString text = Masked(message, c->CardNumber, c->CardExpiry);
        ResultText = text;
        Authorisation.clear();
        Expiry.clear();
        Frm->mmoResults->appendPlainText(QStringLiteral("FAILED   ... ") + text);
        LastOutcome = 2;
    }
    c->Wipe();
    // The event loop that runs the ticks goes on by itself: no nested event processing here,
    // which could run the next tick inside this one.
    CheckNextCreditCardCheck();
}

void TddCreditCardCheck::EndBatch()
{
    Frm->tmeFlash->stop();
    Frm->proProgress->hide();
    Frm->lblPleaseWait->hide();
    Frm->waiting->hide();
    Frm->waiting->setEnabled(false);
    Frm->btnCancel->setEnabled(false);
    Frm->btnOk->setEnabled(true);
    if (running_) {
        running_ = false;
        TddCreditCardCheck* self = this;
        g_inFlight.compare_exchange_strong(self, nullptr);
    }
    if (cancelled_ || (closeWhenDone_ && (LastOutcome == 1 || LastOutcome == 2)))
        Frm->done(LastOutcome);
}

void TddCreditCardCheck::OnOK()
{
    if (running_)
        return;
    Frm->done(LastOutcome);
    Frm->hide();
}

void TddCreditCardCheck::OnCancel()
{
    if (!running_ || cancelled_)
        return;
    cancelled_ = true;
    Frm->mmoResults->appendPlainText(QStringLiteral("Cancelled by user, waiting for current request to return."));
}

} // namespace bv
