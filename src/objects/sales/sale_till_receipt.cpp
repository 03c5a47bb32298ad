// A stored sale printed again on its till's printers: for each receipt (port type 1) or journal
// (port type 9) port of the till, the port's text goes to the till whose printer it is as
// kind-26 till-update rows. A port past the terminal's own printer ports stands for a printer
// of another till; its port type packs that till's number (bits 0-15), the printer's kind
// (16-23) and its port number there (24-31).

#include "objects/sales/sale.h"

#include "core/activity_log.h"
#include "objects/venue/location.h"
#include "objects/venue/till_update.h"

#include <cmath>

namespace bv {

namespace {

constexpr int kReceiptPrinter = 1;
constexpr int kJournalPrinter = 9;
constexpr int kAllCategories = 4;    // a port of this category prints every item
constexpr int kTotalsCategory = 2;   // and with this one (or 4) the money lines
constexpr int kPieceLength = 1023;

QString Name16(const QString& t) { return t.leftJustified(16, QLatin1Char(' '), true); }
QString Right(const QString& t, int n) { return t.rightJustified(n, QLatin1Char(' ')); }
QString QuantityText(double q) { return QString::number(q, 'g', 15); }
QStringList TextLines(const QString& text)
{
    QStringList lines = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

struct TLocationTexts {
    QString Header, Trailer;
};

TLocationTexts LocationTexts(int locationID)
{
    TLocation location;
    location.ID = locationID;
    if (locationID != 0)
        location.Load();
    return {location.HeaderText, location.TrailerText};
}

bool Prints(const TSaleItem& item, const QList<int>& categories, bool allWidens)
{
    return (allWidens && categories.contains(kAllCategories)) || categories.contains(item.StockCategoryID);
}

// Items (and, when asked, the money lines) as the journal and the till print them.
void WriteItemsAndMoney(TSale& sale, QStringList& lines, const QList<int>& categories, bool money)
{
    const QString indent(7, QLatin1Char(' '));
    qint64 running = 0;
    auto& items = sale.GetItems();
    for (int i = 0; i < items.GetCount(); ++i) {
        const TSaleItem* item = items.GetItem(i);
        if (item->IsRemoved())
            continue;
        running += item->TotalCents();
        if (!Prints(*item, categories, true))
            continue;
        const QString name = Name16(item->StockShortDescription);
        const QString total = MoneyText(item->TotalCents() / 100.0);
        if (item->CalculatedAmount() == 1) {
            lines << indent + name + QLatin1Char(' ') + Right(total, 10);
        } else {
            lines << indent + name
                  << Right(QuantityText(item->CalculatedAmount()), 11) + QStringLiteral(" @ ")
                         + Right(MoneyText(item->SellingUnitPrice()), 5) + QLatin1Char(' ') + Right(total, 14);
        }
    }
    if (!money)
        return;
    qint64 change = 0;
    auto& list = sale.GetTransactions();
    for (int i = 0; i < list.GetCount(); ++i) {
        const TSaleTransaction* t = list.GetItem(i);
        if (t->IsRemoved())
            continue;
        if (t->IsDisplayedOnReceipt()) {
            lines << QString() << indent + QStringLiteral("Sub-Total        ") + Right(MoneyText(running / 100.0), 10)
                  << indent + Name16(t->Media->Description) + QLatin1Char(' ') + Right(MoneyText(std::abs(t->Amount)), 10);
            if (t->IsIncludedInTotalAmount())
                running -= Cents(t->Amount);
        } else if (t->Media->CashType == mcChange) {
            change += Cents(t->Amount);
        }
    }
    lines << QString() << indent + QStringLiteral("Change           ") + Right(MoneyText(change / 100.0), 10);
}

} // namespace

void TSale::WriteReceiptToSend(QStringList& lines, const QList<int>& categories)
{
    const TLocationTexts texts = LocationTexts(LocationID);
    lines << TextLines(texts.Header);
    WriteItemsAndMoney(*this, lines, categories, categories.contains(kAllCategories) || categories.contains(kTotalsCategory));
    lines << QString() << TextLines(texts.Trailer);
}

void TSale::WriteReceiptJournalTotals(QStringList& lines, const QList<int>& categories)
{
    WriteItemsAndMoney(*this, lines, categories, true);
    lines << QString() << TextLines(LocationTexts(LocationID).Trailer);
}

void TSale::WriteReceiptJournalWOTotals(QStringList& lines, const QList<int>& categories)
{
    auto& items = GetItems();
    for (int i = 0; i < items.GetCount(); ++i) {
        const TSaleItem* item = items.GetItem(i);
        if (item->IsRemoved() || !Prints(*item, categories, false))
            continue;
        const QString name = Name16(item->StockShortDescription);
        if (item->CalculatedAmount() == 1)
            lines << QStringLiteral("   ") + name;
        else
            lines << QuantityText(item->CalculatedAmount()).leftJustified(3) + QLatin1Char(' ') + name;
    }
    lines << QString() << TextLines(LocationTexts(LocationID).Trailer);
}

bool TSale::SendReceipt(QStringList& lines)
{
    TTill till;
    till.ID = TillID;
    if (TillID == 0)
        return false;
    till.Load();
    if (!till.DB()->IsLoaded())
        return false;
    till.ActivateSubjects(true, false);
    const int ownPorts = till.GetTerminalType()->ID == 7 ? 4 : 3;
    bool sent = false;
    for (int i = 0; i < till.Ports->GetCount(); ++i) {
        TTillPort* port = till.Ports->GetItem(i);
        if (port->IsRemoved())
            continue;
        lines.clear();
        int targetTill = till.ID, printerPort = port->PortNumber, kind = port->PortType->ID;
        TTillPort* target = port;
        TTill other;
        if (port->PortNumber > ownPorts) {
            const quint32 packed = quint32(port->PortType->ID);
            kind = int((packed >> 16) & 0xFF);
            printerPort = int(packed >> 24);
            other.LogicalID = int(packed & 0xFFFF);
            other.LoadByKey = true;
            if (kind != kReceiptPrinter && kind != kJournalPrinter)
                continue;
            other.Load();
            if (!other.DB()->IsLoaded()) {
                LogActivity(QStringLiteral("Sale %1: port %2 of till %3 prints on till %4, which does not exist; not sent")
                                .arg(SaleNumber).arg(port->PortNumber).arg(till.LogicalID).arg(other.LogicalID));
                continue;
            }
            other.ActivateSubjects(true, false);
            target = nullptr;
            for (int j = 0; j < other.Ports->GetCount(); ++j)
                if (other.Ports->GetItem(j)->PortNumber == printerPort)
                    target = other.Ports->GetItem(j);
            if (!target && i < other.Ports->GetCount())
                target = other.Ports->GetItem(i);
            if (!target) {
                LogActivity(QStringLiteral("Sale %1: till %2 has no printer port %3; not sent").arg(SaleNumber).arg(other.LogicalID).arg(printerPort));
                continue;
            }
            targetTill = other.ID;
        }
        target->ActivateSubjects(true, false);
        QList<int> categories;
        for (int c = 0; c < target->Categories->GetCount(); ++c)
            if (!target->Categories->GetItem(c)->IsRemoved())
                categories << target->Categories->GetItem(c)->CategoryID;
        if (kind == kJournalPrinter) {
            if (categories.contains(kAllCategories) || categories.contains(kTotalsCategory))
                WriteReceiptJournalTotals(lines, categories);
            else
                WriteReceiptJournalWOTotals(lines, categories);
        } else if (kind == kReceiptPrinter) {
            WriteReceiptToSend(lines, categories);
        } else {
            continue;
        }
        QString text;
        for (const QString& line : lines)
            text += line + QLatin1Char('\n');
        for (qsizetype at = 0; at < text.size(); at += kPieceLength) {
            TTillUpdate row;
            row.Till->ID = targetTill;
            row.UpdateTypeID = 26;
            row.IDList = QString::number(printerPort) + text.mid(at, kPieceLength);
            row.Updating = QStringLiteral("N");
            row.Priority = 150;
            row.Save();
            sent = sent || row.DB()->IsLoaded();
        }
    }
    return sent;
}

} // namespace bv
