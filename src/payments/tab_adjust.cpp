#include "payments/tab_adjust.h"

#include "core/settings_record.h"
#include "objects/sales/tip.h"
#include "objects/venue/object_caches.h"
#include "objects/venue/till.h"
#include "payments/drink_limit.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <optional>

namespace bv {

namespace {

constexpr int kTendered = 12;

struct TTab {
    qint64 ID = 0;
    qint32 Tendered = 0;
    QByteArray Auth; // database: the text; file mode: the number, six digits
};

quint32 NumberOrZero(const QByteArray& text)
{
    bool ok = false;
    const quint32 v = text.trimmed().toUInt(&ok);
    return ok ? v : 0;
}

QByteArray Five(quint32 v)
{
    return QByteArray::number(v % 100000).rightJustified(5, '0');
}

QByteArray Padded(const QByteArray& text, int width)
{
    return text.left(width).leftJustified(width, ' ');
}

// The tabs of the till and reference, oldest first.
QList<TTab> DatabaseTabs(fTrans_Thread_Call& t, quint32 till, quint32 ref, bool* undefinedTill)
{
    TTill object;
    object.LogicalID = int(till);
    FindOrLoadTill(object);
    if (!object.DB()->IsLoaded()) {
        *undefinedTill = true;
        return {};
    }
    TmgrTip tips;
    tips.ReferenceFlag = false;
    TfltTip* f = tips.Flt();
    f->From = PaymentNow().addSecs(-24 * 3600);
    f->TillID = object.ID;
    f->RefID = int(ref);
    tips.Load();
    QList<TTab> tabs;
    for (int i = 0; i < tips.GetCount(); ++i) {
        const TTip* tip = tips.GetItem(i);
        if (tip->State == tsTabbed && tip->TillID == object.ID)
            tabs << TTab{tip->ID, tip->Tendered, tip->StringAuth.toLatin1().left(6).rightJustified(6, ' ')};
    }
    std::sort(tabs.begin(), tabs.end(), [](const TTab& a, const TTab& b) { return a.ID < b.ID; });
    Q_UNUSED(t);
    return tabs;
}

QList<TTab> LocalTabs(TLocalConnection& local, quint32 till, quint32 ref)
{
    // From the start of yesterday, as the store writes its times.
    const QString from = PaymentNow().date().addDays(-1).startOfDay().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QSqlQuery q = local.Run(QStringLiteral("select ID, Tendered, Authorisation from tblTips where DateTime >= ? and "
                                           "TillID = ? and RefID = ? and State = 2 order by DateTime, ID"),
                            {from, int(till), int(ref)});
    QList<TTab> tabs;
    while (q.next())
        tabs << TTab{q.value(0).toLongLong(), q.value(1).toInt(),
                     QByteArray::number(q.value(2).toUInt() % 1000000).rightJustified(6, '0')};
    return tabs;
}

// The tabs lowered by the charge, oldest first.
void LowerTabs(const QList<TTab>& tabs, qint32 charge, TLocalConnection* local)
{
    qint64 rest = charge;
    for (const TTab& tab : tabs) {
        if (rest <= 0)
            break;
        const qint64 take = std::min<qint64>(tab.Tendered, rest);
        rest -= take;
        if (local) {
            local->Run(QStringLiteral("update tblTips set State = 0, Tendered = ? where ID = ?"), {take, tab.ID});
        } else {
            TTip tip;
            tip.ID = int(tab.ID);
            tip.ReferenceFlag = false;
            tip.Load();
            if (!tip.DB()->IsLoaded())
                throw std::runtime_error("tab row gone");
            tip.Tendered = int(tip.Tendered - take);
            tip.Handled = thsDeleted;
            tip.SetChanged();
            if (!tip.Save())
                throw std::runtime_error("tab row not saved");
        }
    }
}

const quint8* ApproveAgainstTabs(fTrans_Thread_Call& t, const QList<TTab>& tabs, quint32 ref, qint32 charge,
                                 TLocalConnection* local)
{
    qint64 total = 0;
    for (const TTab& tab : tabs)
        total += tab.Tendered;
    t.AddLog(QStringLiteral("Tab greater than actual charge, Till: %1, Ref#: %2, Tabbed$: %3, New Tender$: %4")
                 .arg(t.TillNumber)
                 .arg(ref)
                 .arg(total)
                 .arg(charge));
    LowerTabs(tabs, charge, local);
    t.AddLog(QStringLiteral("Creating approved structure"));
    std::memset(t.Approval.Bytes, 0, sizeof t.Approval.Bytes);
    qToLittleEndian<quint16>(t.ReplyNumber, t.Approval.Bytes + 1);
    qToLittleEndian<quint16>(0xFF46, t.Approval.Bytes + 3);
    std::memcpy(t.Approval.Bytes + 5, Padded(t.CardData, 16).constData(), 16);
    std::memcpy(t.Approval.Bytes + 21, Padded(t.Request.Text(36, 16), 16).constData(), 16);
    const QByteArray auth = tabs.first().Auth + Five(quint32(t.ApprovalTerminalId)) + Five(ref);
    std::memcpy(t.Approval.Bytes + 37, Padded(auth, 16).constData(), 16);
    std::memcpy(t.Approval.Bytes + 53, "Signature Req'd", 16);
    t.ApprovalLengthAdjustment = 0;
    t.AddLog(QStringLiteral("Sending approval"));
    t.SendLongApproval();
    std::memset(t.Approval.Bytes + 5, 0, 16);
    std::memcpy(t.Approval.Bytes + 5, t.CardData.constData(), std::min<qsizetype>(16, t.CardData.size()));
    t.AddLog(QStringLiteral("Adding approval to internal list"));
    qToLittleEndian<quint16>(quint16(ref), t.Approval.Bytes + 1);
    t.AddApprovalToList();
    return t.Approval.Bytes;
}

} // namespace

TTabResult AdjustTab(fTrans_Thread_Call& t, QIODevice&, const quint8** reply)
{
    const quint32 till = NumberOrZero(t.Request.Text(40, 6));
    const quint32 ref = NumberOrZero(t.Request.Text(46, 6));
    if (till == 0 || ref == 0)
        return TTabResult::Continue;
    if (ref > 0xFFFF) {
        t.AddLog(QStringLiteral("Tab reference %1 out of range: no tab").arg(ref));
        return TTabResult::Continue;
    }
    // Only this till's own tabs: a request never settles another till's sale.
    if (till != t.TillNumber) {
        t.AddLog(QStringLiteral("Tab of Till: %1, Ref#: %2 is not this till's: not used").arg(till).arg(ref));
        return TTabResult::Continue;
    }
    t.Request.SetWord(2, quint16(ref));
    t.ApprovalTerminalId = qint32(till);
    const qint32 charge = t.Request.Long(kTendered);
    if (charge <= 0) {
        t.AddLog(QStringLiteral("Tab charge of %1 refused").arg(charge));
        *reply = t.Decline("Invalid tab amount");
        return TTabResult::Ended;
    }
    QList<TTab> tabs;
    std::optional<TLocalConnection> local;
    if (IsDatabaseMode()) {
        bool undefined = false;
        tabs = DatabaseTabs(t, till, ref, &undefined);
        if (undefined) {
            *reply = t.Decline("Undefined Till");
            return TTabResult::Ended;
        }
    } else {
        try {
            local.emplace(QStringLiteral("SRDatabase"));
            tabs = LocalTabs(*local, till, ref);
        } catch (...) {
            t.AddLog(QStringLiteral("Bailed out when trying to find tabbed record for Till: %1, Ref#: %2")
                         .arg(t.TillNumber)
                         .arg(ref));
            *reply = t.Decline("Error: finding original record");
            return TTabResult::Ended;
        }
    }
    if (tabs.isEmpty())
        return TTabResult::Continue;
    qint64 total = 0;
    for (const TTab& tab : tabs)
        total += tab.Tendered;
    if (t.Mode == 0xF008 && total >= charge) {
        try {
            *reply = ApproveAgainstTabs(t, tabs, ref, charge, local ? &*local : nullptr);
        } catch (...) {
            if (!local)
                throw;
            t.AddLog(QStringLiteral("Bailed out when trying to find tabbed record for Till: %1, Ref#: %2")
                         .arg(t.TillNumber)
                         .arg(ref));
            *reply = t.Decline("Error: finding original record");
        }
        return TTabResult::Ended;
    }
    t.ChargeAmount = t.Mode == 0xF008 ? qint32(charge - total) : charge;
    for (const TTab& tab : tabs)
        t.PendingTabs << tab.ID;
    if (IsDatabaseMode())
        t.TabbedRefNumber = quint16(ref);
    t.AddLog(QStringLiteral("Tabs of Till: %1, Ref#: %2, Tabbed$: %3, to approve: %4")
                 .arg(till)
                 .arg(ref)
                 .arg(total)
                 .arg(t.ChargeAmount));
    return TTabResult::Continue;
}

void ClosePendingTabs(fTrans_Thread_Call& t)
{
    if (t.PendingTabs.isEmpty())
        return;
    if (IsDatabaseMode()) {
        for (const qint64 id : t.PendingTabs) {
            TTip tip;
            tip.ID = int(id);
            tip.ReferenceFlag = false;
            tip.Load();
            if (!tip.DB()->IsLoaded())
                continue;
            tip.SetRemoved();
            tip.Save();
        }
    } else {
        TLocalConnection local(QStringLiteral("SRDatabase"));
        for (const qint64 id : t.PendingTabs)
            local.Run(QStringLiteral("delete from tblTips where ID = ?"), {id});
    }
    t.AddLog(QStringLiteral("%1 tab(s) closed").arg(t.PendingTabs.size()));
    t.PendingTabs.clear();
}

} // namespace bv
