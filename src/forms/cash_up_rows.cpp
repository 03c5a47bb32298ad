#include "forms/cash_up_rows.h"

#include "core/bits.h"
#include "core/master_tables.h"
#include "core/numbers.h"
#include "intake/sale_text.h"
#include "payments/payment_records.h"
#include "platform/text8.h"

#include <QLocale>
#include <cmath>
#include <cstdio>

namespace bv {

namespace {

constexpr int kAllCategories = 0;
constexpr int kRemoteCategories = 253;
constexpr int kVoidCategory = 254;
constexpr int kTotalsCategory = 255;

bool Has(const quint8* set, int bit)
{
    return set && TestFlagBit(bit, set);
}

QByteArray Line(const QString& name, const QString& amount)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%7s%-16s%9s\r\n", "", ToWin1252(name).constData(),
                  ToWin1252(amount).constData());
    return QByteArray(buffer);
}

const ProdStruct* Product(qint32 id)
{
    if (id <= 0 || !Tables().Products)
        return nullptr;
    const auto* p = reinterpret_cast<const ProdStruct*>(GetListRecord(quint32(id), Tables().Products));
    return p && p->ID != 0 ? p : nullptr;
}

// The length of the till escape at `i` ("\XX", "\\XX", "\xXX", "\\xXX"), 0 when there is none.
int EscapeLength(const QByteArray& text, qsizetype i)
{
    auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); };
    if (text[i] != '\\')
        return 0;
    qsizetype j = i + 1;
    if (j < text.size() && text[j] == '\\')
        ++j;
    if (j < text.size() && text[j] == 'x')
        ++j;
    if (j + 1 < text.size() && hex(text[j]) && hex(text[j + 1]) && !(text[j] == '0' && text[j + 1] == '0' && j == i + 1))
        return int(j + 2 - i);
    return 0;
}

} // namespace

qint64 CentsOf(double amount)
{
    // Through the decimal text, so 0.29 and 1.005 round as written, not as stored in binary.
    const QString text = QString::number(std::fabs(amount), 'f', 6);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const qint64 whole = text.left(point).toLongLong();
    const QString fraction = text.mid(point + 1);
    qint64 cents = whole * 100 + fraction.left(2).toLongLong();
    if (fraction.at(2) >= QLatin1Char('5'))
        ++cents;
    return amount < 0 ? -cents : cents;
}

SaleItemData SaleItemOf(qint32 storedPLU, double quantity, qint32 linePriceCents, qint32 priceLevel,
                        const QString& stringPLU)
{
    SaleItemData item;
    item.PLU = storedPLU % 20000;
    item.IsVoid = storedPLU > 20000 ? 1 : 0;
    item.Quantity = quantity;
    item.LinePrice = linePriceCents / 100.0;
    item.PriceLevel = priceLevel;
    item.StringPLU = stringPLU.left(16);
    return item;
}

QByteArray TipKey(qint32 authorisation, qint32 till, qint32 reference)
{
    char key[64];
    std::snprintf(key, sizeof key, "%06lu%05lu%05lu", static_cast<unsigned long>(quint32(authorisation)),
                  static_cast<unsigned long>(quint32(till)), static_cast<unsigned long>(quint32(reference)));
    return QByteArray(key).left(16);
}

TillRequestStruct TipCommitRequest(const TipsStruct& tip, const QByteArray& cardNumber, const QByteArray& expiry)
{
    TillRequestStruct r;
    r.SetWord(0, 0xF009);
    r.SetWord(2, quint16(tip.RefID));
    r.SetWord(4, quint16(tip.ClerkID));
    r.SetWord(6, quint16(tip.TableID));
    r.SetLong(8, 0);
    r.SetLong(12, tip.TipAmount);
    r.SetLong(16, tip.TaxTotal);
    r.SetText(20, 16, cardNumber.left(16));
    r.SetText(36, 16, expiry.left(16));
    r.SetText(52, 16, TipKey(tip.Authorisation, tip.TillID, tip.RefID));
    r.SetLong(68, tip.SaleTotal);
    return r;
}

QByteArray BuildReprintText(const TReprintInput& in)
{
    if (in.Port < 1 || !in.SaleTill || !in.PrintTill || !in.Items)
        return {};
    // The category set: the printing terminal's entry of this port.
    const quint8* set = nullptr;
    for (const TillPortEntry& e : in.PrintTill->Ports)
        if (e.PortNumber == in.Port) {
            set = Has(in.Categories, kRemoteCategories) ? e.Categories : in.Categories;
            break;
        }
    const bool voids = Has(set, kAllCategories) || Has(set, kVoidCategory);
    const bool header = in.Kind == 1;
    const bool priced = header || Has(set, kAllCategories) || Has(set, kTotalsCategory);

    QByteArray body;
    double total = 0;
    for (const SaleItemData& item : *in.Items) {
        total += item.LinePrice;
        if (item.IsVoid && !voids)
            continue;
        const ProdStruct* p = Product(item.PLU);
        if (!p)
            continue;
        if (set && !Has(set, p->Category & 0xFF) && !Has(set, kAllCategories))
            continue;
        const QString name = ReadField(p->Name, 17);
        if (priced) {
            body += Line(name, CurrencyText(item.LinePrice));
        } else {
            char qty[32];
            std::snprintf(qty, sizeof qty, "%3s", QString::number(item.Quantity, 'g', 5).toLatin1().constData());
            body += QByteArray(qty) + ' ' + ToWin1252(name) + "\r\n";
        }
    }
    if (priced && in.Media) {
        for (const SaleMediaData& m : *in.Media) {
            if (m.MediaID == 9996)
                body += "\r\n";
            else
                body += "\r\n" + Line(QStringLiteral("Subtotal"), CurrencyText(total));
            const double amount = -double(m.Amount) / 100.0;
            if (m.MediaID < 65496 || m.MediaID > 65503)
                total += amount;
            body += Line(MediaNameText(quint32(m.MediaID)), CurrencyText(std::fabs(amount)));
        }
    }
    if (body.isEmpty())
        return {};

    QByteArray head = "----------------------------------------\r\nSOFTWARE REPRINT                        \r\n\r\nFrom: ";
    head += ToWin1252(ReadField(in.SaleTill->Name)) + "\r\nTo: " + ToWin1252(ReadField(in.PrintTill->Name));
    head += "\r\nGenerated: " + ToWin1252(QLocale::system().toString(in.Now, QLocale::ShortFormat));
    head += "\r\n----------------------------------------\r\n";
    const AreaStruct* area = FindArea(quint32(in.SaleTill->LocationID));
    if (area && area->ID != 0) {
        if (header)
            head += ToWin1252(ReadField(area->ReceiptHeader)) + "\r\n";
        body += ToWin1252(ReadField(area->ReceiptTrailer)) + "\r\n";
    }
    return head + body;
}

std::vector<QByteArray> ReprintPieces(const QByteArray& text, int limit)
{
    std::vector<QByteArray> pieces;
    QByteArray piece;
    int bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        const int escape = EscapeLength(text, i);
        const int unit = escape > 0 ? escape : 1;
        if (bytes + 1 > limit) {
            pieces.push_back(piece);
            piece.clear();
            bytes = 0;
        }
        piece += text.mid(i, unit);
        ++bytes;
        i += unit;
    }
    if (!piece.isEmpty())
        pieces.push_back(piece);
    return pieces;
}

} // namespace bv
