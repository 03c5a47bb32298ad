#include "intake/till_printing.h"

#include "core/activity_log.h"
#include "core/record_layouts.h"
#include "core/terminal_records.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "intake/clock_records.h"
#include "intake/stock_countdown.h"
#include "links/terminal_texts.h"

#include <QLocale>
#include <algorithm>
#include <exception>

namespace bv {

namespace {

constexpr int kPrintUpdateType = 26;
constexpr int kPrintUpdatePriority = 101;
const QByteArray kLabelLineEnd = QByteArrayLiteral("\n\r");

QByteArray Number(qint64 n)
{
    return QByteArray::number(n);
}

QByteArray LabelScript(int count, const QByteArray& description, int plu, const QByteArray& price,
                       const QByteArray& barcode, bool large)
{
    const qint64 priceX = 220 - 13 * qint64(price.size());
    // Long barcodes start at the label's edge instead of off it.
    const qint64 barcodeX = std::max<qint64>(0, (600 - (100 + 30 * qint64(barcode.size()))) / 6);
    const QList<QByteArray> lines = {
        QByteArray(40, 'C'),
        (large ? "! 0 100 190 " : "! 0 100 80 ") + Number(count),
        "PITCH 50",
        (large ? "STRING 9X12 5 10 " : "STRING 5X7 5 2 ") + description,
        (large ? "STRING 9X12 5 35 PLU:" : "STRING 5X7 5 15 PLU:") + Number(plu),
        (large ? "STRING 12X16 " : "STRING 8X8 ") + Number(priceX) + (large ? " 35 " : " 15 ") + price,
        "BARCODE CODE39 " + Number(barcodeX) + (large ? " 130 50 " : " 65 40 ") + barcode,
        "END",
    };
    return lines.join(kLabelLineEnd) + kLabelLineEnd;
}

QByteArray PadRight(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' ')).toLatin1();
}

// The till-update row of one queued piece, for the till's row id.
void QueuePrintPiece(int tillId, int port, const QByteArray& piece)
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return;
    try {
        Procedures().Call(*director, QStringLiteral("sp_tblTillUpdate_AddTill_Priority"),
                          {tillId, kPrintUpdateType,
                           QString::asprintf("%02d", port) + QString::fromLatin1(piece), kPrintUpdatePriority});
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Print text for till %1 not queued: %2").arg(tillId).arg(QString::fromUtf8(e.what())));
    }
}

} // namespace

QByteArray LabelField(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            continue;
        out += u < 0x100 ? char(u) : '?';
    }
    return out;
}

TStockLabelScripts BuildStockLabelScripts(int count, const QString& description, int plu, const QString& price,
                                          const QString& barcode)
{
    const QByteArray d = LabelField(description), p = LabelField(price), b = LabelField(barcode);
    return {LabelScript(count, d, plu, p, b, false), LabelScript(count, d, plu, p, b, true)};
}

QString FormatDateTimeTokens(QString text, quint16 terminal, const QDateTime& now)
{
    const QLocale c = QLocale::c();
    const std::pair<const char*, QString> tokens[] = {
        {"<DDMMMYY>", c.toString(now, QStringLiteral("ddMMMyy")).toUpper()},
        {"<HH:MM:SS>", now.toString(QStringLiteral("HH:mm:ss"))},
        {"<HH:MM>", now.toString(QStringLiteral("HH:mm"))},
        {"<TIME/SEC>", now.toString(QStringLiteral("HH:mm:ss"))},
        {"<TIME>", now.toString(QStringLiteral("HH:mm"))},
        {"<DATE>", now.toString(QStringLiteral("dd/MM/yyyy"))},
        {"<TILL>", QString::number(terminal)},
    };
    for (const auto& [token, value] : tokens)
        text.replace(QLatin1String(token), value, Qt::CaseInsensitive);
    return text;
}

QByteArray FormatStockQohReport(const TStockQohReport& r)
{
    const QByteArray end = QByteArrayLiteral("\r\n");
    QByteArray text;
    text += "******* Stock QOH Report *******" + end;
    text += "Generated: " + r.Generated.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).toLatin1() + end;
    text += "Req. Till: " + Number(r.Till) + " (" + r.TillDescription.toLatin1() + ")" + end;
    text += "Stock Req: " + Number(r.Plu) + " (" + r.ShortDescription.toLatin1() + ")" + end;
    text += QByteArray(11, ' ') + r.Description.toLatin1() + end;
    for (const TStockQohRow& row : r.Rows) {
        text += PadRight(row.Location, 32) + end;
        text += QString::asprintf("%7.0f ", row.Quantity).toLatin1()
                + PadRight(row.Quantity == 1.0 ? r.UnitSingular : r.UnitPlural, 24) + end;
    }
    text += QByteArray(32, '*') + end;
    text += r.Trailer.toLatin1();
    return text;
}

QList<QByteArray> SplitPrintPieces(const QByteArray& text, int limit)
{
    QList<QByteArray> pieces;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype n = std::min<qsizetype>(limit, text.size() - at);
        if (at + n < text.size()) {
            // An escape is a backslash and the character after it: neither half ends a piece.
            if (text[at + n - 1] == '\\')
                n -= 1;
            else if (n >= 2 && text[at + n - 2] == '\\')
                n -= 2;
            if (n <= 0)
                n = std::min<qsizetype>(limit, text.size() - at);
        }
        pieces << text.mid(at, n);
        at += n;
    }
    return pieces;
}

bool PrintTextOnTerminal(quint16 till, const QByteArray& text, int kind)
{
    if (till == 0)
        return false;
    TillStruct record{};
    record.Number = till;
    LoadTerminalRecord(record);
    quint16 printerTill = 0;
    qint32 printerPort = 0;
    if (record.Number == 0 || !GetTillPrinterPorts(record, printerTill, printerPort, 0, nullptr, nullptr, kind))
        printerPort = 0;
    const quint16 target = printerTill != 0 && printerTill != till ? printerTill : till;
    if (printerPort == 0) {
        LogActivity(QStringLiteral("No printer of kind %1 for till %2").arg(kind).arg(till));
        return false;
    }
    KDMStruct entry;
    if (FindOnline(target, entry))
        return SendTillPrintJob(entry, printerPort, text);
    const TTillPlace place = TillPlaceOf(target);
    if (!place.Loaded)
        return false;
    for (const QByteArray& piece : SplitPrintPieces(text))
        QueuePrintPiece(place.TillID, printerPort, piece);
    return true;
}

} // namespace bv
