// StoreTip: the store callback of every payment thread, run on the main thread while the
// thread waits. A new approval becomes a tips row; a tip for an earlier approval updates its
// row (and in database mode settles the tipped payment by a follow-up 0xF020 request).

#include "payments/store_tip.h"

#include "platform/service_registry.h"

#include "core/activity_log.h"
#include "core/settings_record.h"
#include "framework/crypto_key.h"
#include "intake/sale_text.h"
#include "objects/sales/tip.h"
#include "payments/drink_limit.h"
#include "payments/payments.h"
#include "payments/provider_exchange.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace bv {

namespace {

const QString kKeyName = QStringLiteral("tblTips");

enum class TAction { Nothing, New, Tip };

struct TChoice {
    TAction Action = TAction::Nothing;
    int State = 0;
};

TChoice Choose(quint16 mode, bool database)
{
    if (mode >= 0xF020 && mode <= 0xF024)
        return {};
    if (mode == 0xF007 || mode == 0xF008)
        return {TAction::New, tsNotTipped};
    if (mode == 0xF009 || mode == 9504 || mode == 9960)
        return {TAction::Tip, 0};
    if (mode == 9984)
        return {TAction::New, tsDebit};
    if (mode >= 9966 && mode <= 9971)
        return {TAction::New, tsGiftCard};
    if (mode >= 9976 && mode <= 9980)
        return {TAction::New, tsTabbed};
    if ((mode >= 9500 && mode <= 9503) || (mode >= 9956 && mode <= 9959))
        return {TAction::New, database ? tsNotTipped : tsTipped};
    return {TAction::New, tsTipped};
}

QByteArray Field(const quint8* record, int at, int size)
{
    const auto* start = reinterpret_cast<const char*>(record + at);
    const auto* nul = static_cast<const char*>(std::memchr(start, 0, size));
    return QByteArray(start, nul ? int(nul - start) : size);
}

// Characters `from` to `to` (1-based) of a text.
QByteArray Chars(const QByteArray& text, int from, int to)
{
    return text.mid(from - 1, to - from + 1);
}

bool AllDigits(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QString LocalNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QSqlQuery Exec(const QString& connection, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (!q.prepare(sql))
        throw std::runtime_error(q.lastError().text().toStdString());
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
    return q;
}

void NewLocalApproval(const TillRequestStruct& r, const quint8* reply, quint16 till, qint32 clerk, int state)
{
    const QString store = PaymentsLocalStore();
    const QByteArray number = Field(reply, 5, 16).trimmed();
    const QByteArray expiry = Field(reply, 21, 16);
    const QByteArray auth = Chars(Field(reply, 37, 16), 1, 6);
    const QByteArray key = LocalCardKey(store);
    if (key.isEmpty())
        throw std::runtime_error("no key for the card columns");
    QSqlDatabase db = QSqlDatabase::database(store, false);
    db.transaction();
    try {
        QSqlQuery q = Exec(store,
                           QStringLiteral("insert into tblTips(DateTime, State, RefID, TillID, LocationID, ClerkID, "
                                          "CardNumber, ExpiryString, Authorisation, SaleTotal, Tendered, TaxTotal, "
                                          "TipAmount, PriorAuthAmount, TipType, TableID, StringAuthorisation) "
                                          "values(?, ?, ?, ?, 0, ?, ?, '', ?, ?, ?, ?, -100000100, 0, 0, ?, ?)"),
                           {LocalNow(), state, int(qFromLittleEndian<quint16>(reply + 1)), int(till), clerk,
                            MaskCardNumber(QString::fromLatin1(number)).trimmed(), auth.toInt(), r.Long(8),
                            r.Long(12), r.Long(16), int(r.Word(6)), QString::fromLatin1(auth)});
        const qint64 id = q.lastInsertId().toLongLong();
        Exec(store, QStringLiteral("update tblTips set CardNumberEncrypted = ?, ExpiryEncrypted = ? where ID = ?"),
             {SealCardValue(key, number, id), SealCardValue(key, expiry, id), id});
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
}

void LocalTip(const TillRequestStruct& r, const QByteArray& reference, qint32 clerk)
{
    const QString store = PaymentsLocalStore();
    const QString auth = QString::fromLatin1(Chars(reference, 1, 6));
    const int till = Chars(reference, 7, 11).toInt();
    const int ref = Chars(reference, 12, 16).toInt();
    Exec(store,
         QStringLiteral("update tblTips set State = 1, ClerkID = ?, SaleTotal = ?, TipAmount = ?, TaxTotal = ?, "
                        "PriorAuthAmount = ? where StringAuthorisation = ? and TillID = ? and RefID = ?"),
         {clerk, r.Long(8), r.Long(12), r.Long(16), r.Long(68), auth, till, ref});
    ICashUpWindow* window = Services().Get<ICashUpWindow>();
    if (!window || !window->IsOpen())
        return;
    QSqlQuery q = Exec(store,
                       QStringLiteral("select ID from tblTips where StringAuthorisation = ? and TillID = ? and RefID "
                                      "= ? order by ID"),
                       {auth, till, ref});
    qint32 id = 0;
    while (q.next())
        id = q.value(0).toInt();
    if (id != 0)
        window->RemoveTip(id);
}

void NewDatabaseApproval(const TillRequestStruct& r, const quint8* reply, quint16 till, qint32 reference,
                         qint32 clerk, int state, qint32 handled)
{
    const quint16 mode = r.Mode();
    const QByteArray approvalRef = Field(reply, 37, 16);
    TTipEntry e;
    e.DateTime = QDateTime::currentDateTime();
    e.State = state;
    e.RefID = qFromLittleEndian<quint16>(reply + 1);
    e.TillLogicalID = till;
    e.ClerkLogicalID = clerk;
    QByteArray number = Field(reply, 5, 16);
    if (mode >= 9966 && mode <= 9971)
        number = r.Text(20, kCardFieldSize);
    else if (mode >= 9956 && mode <= 9959)
        number = r.Text(20, 25);
    else if (mode >= 9550 && mode <= 9560)
        number = AccountDigits(r.Text(20, kCardFieldSize)); // all its digits: a 19-digit card stays whole
    e.CardNumber = QString::fromLatin1(number);
    e.ExpiryString = QString::fromLatin1(Field(reply, 21, 16));
    e.StringAuth = QString::fromLatin1(Chars(approvalRef, 1, 6));
    e.SaleTotal = r.Long(8);
    e.Tendered = r.Long(12);
    e.TaxTotal = r.Long(16);
    e.TableID = r.Word(6);
    e.Handled = TEnumTipHandledState(handled & 0xFF);
    const QByteArray actualTill = Chars(approvalRef, 7, 11);
    e.ActualTillLogicalID = AllDigits(actualTill) ? actualTill.toInt() : 0;
    e.ActualRefNumber = reference;
    e.Mode = mode;
    AddTipObject2(e);
}

void DatabaseTip(const TillRequestStruct& r, const quint8* reply, quint16 till, const QByteArray& reference,
                 qint32 clerk, const Thread_Struct* params, qint32 handled)
{
    const int tillLogical = Chars(reference, 7, 11).toInt();
    const int ref = Chars(reference, 12, 16).toInt();
    const int settle = UpdateTipObject2(tillLogical, ref, tsTipped, r.Long(12), till,
                                        QString::fromLatin1(Chars(Field(reply, 37, 16), 1, 6)), 0, clerk,
                                        TEnumTipHandledState(handled & 0xFF));
    if (settle == 0)
        return;
    Thread_Struct follow;
    follow.Terminal.TillNum = quint16(tillLogical);
    follow.TillNumber = quint16(tillLogical);
    if (params) {
        follow.VerificationProgramPath = params->VerificationProgramPath;
        follow.VerificationBatchFolder = params->VerificationBatchFolder;
        follow.ItemText = params->ItemText.left(40);
    }
    follow.Request.SetWord(0, 0xF020);
    follow.Request.SetWord(2, quint16(ref));
    follow.Request.SetWord(4, quint16(clerk));
    follow.Request.SetLong(8, settle);
    follow.Request.SetLong(12, settle);
    follow.Request.SetText(20, 17, r.Text(20, 16));
    follow.Request.SetText(52, 16, Chars(reference, 1, 6));
    try {
        auto thread = std::make_unique<fTrans_Thread_Call>(follow, nullptr, nullptr, &StoreTip, QString(), 0, 3000,
                                                           0, 0);
        thread->Start();
        thread.release();
    } catch (...) {
        LogActivity(QStringLiteral("Tip settlement of Terminal#%1, Ref#%2 not started").arg(tillLogical).arg(ref));
    }
}

} // namespace

QByteArray LocalCardKey(const QString& connection)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    q.prepare(QStringLiteral("select KeyValue from tblLocalKey where Name = ?"));
    q.addBindValue(kKeyName);
    if (q.exec() && q.next())
        return q.value(0).toByteArray();
    const QByteArray key = TSymmetricKey::NewKey();
    QSqlQuery add(QSqlDatabase::database(connection, false));
    add.prepare(QStringLiteral("insert into tblLocalKey(Name, KeyValue) values(?, ?)"));
    add.addBindValue(kKeyName);
    add.addBindValue(key);
    return !key.isEmpty() && add.exec() ? key : QByteArray();
}

QByteArray SealCardValue(const QByteArray& key, const QByteArray& plain, qint64 rowID)
{
    TSymmetricKey k;
    k.OpenWithKey(key);
    return k.Encrypt(plain, QString::number(rowID));
}

std::optional<QByteArray> OpenCardValue(const QByteArray& key, const QByteArray& value, qint64 rowID)
{
    TSymmetricKey k;
    k.OpenWithKey(key);
    return k.Decrypt(value, QString::number(rowID));
}

void StoreTip(const TillRequestStruct* request, const quint8* reply, quint16 till, qint32 reference, qint32 clerk,
              const Thread_Struct* params, qint32 handledState, qint32)
{
    if (!request || !reply)
        return;
    const bool database = IsDatabaseMode();
    const TChoice choice = Choose(request->Mode(), database);
    if (choice.Action == TAction::Nothing)
        return;
    if (choice.Action == TAction::New) {
        if (database) {
            NewDatabaseApproval(*request, reply, till, reference, clerk, choice.State, handledState);
            return;
        }
        try {
            NewLocalApproval(*request, reply, till, clerk, choice.State);
        } catch (const std::exception& e) {
            LogActivity(QStringLiteral("Approval of Terminal#%1 not added to the tips list: %2")
                            .arg(till)
                            .arg(QString::fromUtf8(e.what())));
        }
        return;
    }
    // A tip names its approval by "<auth 6><till 5><reference 5>"; a reference that is not all
    // digits matches no row.
    const QByteArray ref = request->Text(52, 16);
    if (!AllDigits(Chars(ref, 7, 11)) || !AllDigits(Chars(ref, 12, 16))) {
        LogActivity(QStringLiteral("Tip of Terminal#%1 names no approval (reference not numeric)").arg(till));
        return;
    }
    if (database) {
        DatabaseTip(*request, reply, till, ref, clerk, params, handledState);
        return;
    }
    try {
        LocalTip(*request, ref, clerk);
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Tip of Terminal#%1 not recorded: %2").arg(till).arg(QString::fromUtf8(e.what())));
    }
}

} // namespace bv
