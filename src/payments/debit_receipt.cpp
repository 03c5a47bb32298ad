#include "payments/debit_receipt.h"

#include "core/settings_record.h"
#include "intake/sale_text.h"
#include "objects/venue/organization.h"
#include "objects/venue/till.h"
#include "payments/payment_helpers.h"
#include "payments/payment_thread.h"
#include "platform/text8.h"

namespace bv {

namespace {

QByteArray Trimmed(const QByteArray& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && quint8(text[from]) <= ' ')
        ++from;
    while (to > from && quint8(text[to - 1]) <= ' ')
        --to;
    return text.mid(from, to - from);
}

// The number of a track (after ';' up to '=', at most 17 characters) or the text as given;
// printed masked.
QByteArray CardLine(const QByteArray& text)
{
    QByteArray number = text;
    if (text.startsWith(';')) {
        const qsizetype end = text.indexOf('=');
        number = text.mid(1, end < 0 ? -1 : end - 1).left(17);
    }
    return ToWin1252(MaskCardNumber(QString::fromLatin1(number)));
}

QByteArray DateTimeLine(const TDebitReceipt& r)
{
    const QByteArray& d = r.Date;
    if (d.size() == 6 && d.mid(4, 2).toInt() != 0)
        return d.mid(4, 2) + '/' + d.mid(2, 2) + '/' + d.left(2) + ' ' + r.Time.left(2) + ':' + r.Time.mid(2, 2) + ':' +
               r.Time.mid(4, 2);
    return PaymentNow().toString(QStringLiteral("dd/MM/yy hh:mm:ss")).toLatin1();
}

QByteArray Cents(qint32 amount)
{
    const qint64 a = amount < 0 ? -qint64(amount) : amount;
    return (amount < 0 ? "-" : "") + QByteArray::number(a / 100) + '.' + QByteArray::number(a % 100).rightJustified(2, '0');
}

} // namespace

QByteArray BuildDebitReceipt(const TDebitReceipt& r, std::unique_ptr<TTill>& slot)
{
    QList<QByteArray> lines{"======== TRANSACTION RECEIPT ========", "======= RELEVE DE TRANSACTION ======="};
    if (IsDatabaseMode()) {
        if (const std::unique_ptr<TOrganization> o = FindTillOrganization(r.Till, slot)) {
            for (const QString& text : {o->CompanyName, o->Address1, o->Address2, o->Address3, o->State + o->PostCode})
                if (!text.isEmpty())
                    lines << ToWin1252(text);
        }
    }
    lines << (r.Amount < 0 ? "TYPE: REFUND/REMISE D'ACHAT" : "TYPE: PURCHASE/ACHAT") << "---------";
    lines << (r.AccountType == 0 ? "ACCT: CHEQUING/CHEQUE $" : "ACCT: SAVINGS/EPARGNE $") + Cents(r.Amount);
    lines << "---------";
    lines << "CARD/CARTE #: " + CardLine(r.CardText);
    lines << "DATE-TIME/HEURE: " + DateTimeLine(r);
    lines << "# REFERENCE: " + r.Reference + " 001001" + r.Sequence.rightJustified(3, '0') + " S";
    lines << "AUTHOR.#: " + r.Authorisation;
    const QByteArray code = Trimmed(r.ResponseCode);
    if (code.isEmpty() && r.Amount < 0)
        lines << "TRANSACTION CANCELLED" << "OPERATION ANNULEE";
    else if (code.isEmpty())
        lines << "TRANSACTION NOT COMPLETED" << "OPERATION NON-EXECUTEE";
    else if (r.Result == 0 || r.Result == -5)
        lines << code + " APPROVED - THANK YOU " + r.Suffix << code + " APPROVEE - MERCI " + r.Suffix;
    else
        lines << code + " TRANSACTION NOT APPROVED " + r.Suffix << code + " OPERATION REFUSEE " + r.Suffix;
    lines << QByteArray(37, '-');
    for (int i = 0; i < 6; ++i)
        lines << QByteArray();
    lines << QByteArray("\x1D\x56\x01", 3);
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace bv
