// The cash-up dialog's commit of the card tips: one payment thread per tip, at most five at a
// time. Pending tips wait in a queue; a timer starts the next one as a slot frees, so the
// dialog never waits in a loop and never runs the commit twice at once.

#include "forms/frm_cash_up.h"

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/terminal_records.h"
#include "links/send_queue.h"
#include "payments/payment_thread.h"
#include "payments/payments.h"
#include "payments/store_tip.h"

#include <QDateEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstring>

namespace bv {

namespace {

// Overwrites a clear card value before its memory is given back.
void Wipe(QByteArray& clear)
{
    if (!clear.isEmpty())
        std::memset(clear.data(), 0, std::size_t(clear.size()));
    clear.clear();
}

} // namespace

void TfrmCashUp::CommitCardTips()
{
    if (!SaveTips())
        return;
    if (ShowMessageBox(TranslateText(QStringLiteral("Are you sure you want to commit all entered CC tips?")),
                       TranslateText(QStringLiteral("Confirm")), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    for (const auto& tip : allTips_) {
        if (tip->TipAmount == kNoTip || tip->Committing || tip->ID == 0)
            continue;
        tip->Committing = true; // never sent twice by this dialog
        pending_.push_back(tip.get());
    }
    if (pending_.empty())
        return;
    SetCommitRunning(true);
    StartNextCommits();
}

void TfrmCashUp::StartNextCommits()
{
    std::atomic<qint32>* commitSlots = CashUpCommitSlots();
    for (int i = 0; i < kCommitSlots && !pending_.empty(); ++i) {
        if (commitSlots[i].load() != 0)
            continue;
        TipsStruct* tip = pending_.front();
        pending_.pop_front();
        StartCommit(tip, i);
    }
    bool busy = !pending_.empty();
    for (int i = 0; i < kCommitSlots; ++i)
        busy = busy || commitSlots[i].load() != 0;
    if (!busy)
        SetCommitRunning(false);
}

void TfrmCashUp::SetCommitRunning(bool running)
{
    for (QWidget* w : {static_cast<QWidget*>(dedLoadedDate), static_cast<QWidget*>(JvXPButton1),
                       static_cast<QWidget*>(JvXPButton2), static_cast<QWidget*>(btnDelete),
                       static_cast<QWidget*>(Button3)})
        w->setEnabled(!running);
    if (running)
        commitTimer_.start();
    else
        commitTimer_.stop();
}

void TfrmCashUp::StartCommit(TipsStruct* tip, int slot)
{
    // The full card number and expiry exist in clear only while the request is built.
    QByteArray number, expiry;
    {
        QSqlQuery q(QSqlDatabase::database(store_, false));
        q.prepare(QStringLiteral("SELECT CardNumberEncrypted, ExpiryEncrypted FROM tblTips WHERE ID = ?"));
        q.addBindValue(tip->ID);
        if (q.exec() && q.next()) {
            const QByteArray key = LocalCardKey(store_);
            if (!key.isEmpty()) {
                if (!q.value(0).isNull())
                    number = OpenCardValue(key, q.value(0).toByteArray(), tip->ID).value_or(QByteArray());
                if (!q.value(1).isNull())
                    expiry = OpenCardValue(key, q.value(1).toByteArray(), tip->ID).value_or(QByteArray());
            }
        }
    }
    Thread_Struct params;
    params.TillNumber = quint16(tip->TillID);
    TillStruct* record = nullptr;
    if (FindTerminalRecord(record, params.TillNumber, Tables().Terminals) && record->Number != 0)
        params.TerminalSequence = record->PaymentRequestSeq++;
    FillCardSettings(params);
    params.Request = TipCommitRequest(*tip, number, expiry);
    Wipe(number);
    Wipe(expiry);

    std::atomic<qint32>& creatorSlot = CashUpCommitSlots()[slot];
    creatorSlot.store(1);
    try {
        auto thread = std::make_unique<fTrans_Thread_Call>(params, &PushMsgToQueueStd, &creatorSlot, &StoreTip,
                                                           QString(), 0, 3000, 0, 0);
        thread->Start();
        thread.release(); // it frees itself
    } catch (...) {
        creatorSlot.store(0);
        tip->Committing = false;
        LogActivity(QStringLiteral("Cash-up: the commit of tip %1 could not be started").arg(tip->ID));
    }
    std::memset(params.Request.Bytes, 0, sizeof params.Request.Bytes);
}

} // namespace bv
