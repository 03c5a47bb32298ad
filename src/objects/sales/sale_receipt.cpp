// The texts of a stored sale: the detailed receipt and the one-line summary, the log line, the
// banner, and the combined receipt of a list of sales. Plain lines for a narrow printer.

#include "objects/sales/sale.h"

#include "framework/bo_sql.h"
#include "objects/sales/card_number.h"

#include <map>

namespace bv {

namespace {

QString Cut(const QString& t, int n) { return t.leftJustified(n, QLatin1Char(' '), true); }
QString Right(const QString& t, int n) { return t.rightJustified(n, QLatin1Char(' ')); }
QString Name16(const QString& t) { return Cut(t, 16); }
QString Plain(double x) { return MoneyText(x).remove(QLatin1Char('$')); }
QString QuantityText(double q) { return QString::number(q, 'g', 15); }
const QString Indent = QStringLiteral("      ");
const QString Rule = Indent + QString(25, QLatin1Char('-'));

void ReadRow(const QString& table, const QString& columns, int id, const std::function<void(const TBASEQuery&)>& take)
{
    if (id == 0)
        return;
    auto q = BoRun(QStringLiteral("Sale names"),
                   BoSql{QStringLiteral("select ") + columns + QStringLiteral(" from ") + table + QStringLiteral(" where ID = ?")}
                       .Bind(id));
    if (q && q->IsSuccessful() && !q->Eof())
        take(*q);
}

} // namespace

TSale::TSaleNames TSale::ReadNames() const
{
    TSaleNames n;
    const auto text = [](const TBASEQuery& q, const char* column) { return q.FieldByName(QLatin1String(column)).AsString(); };
    const auto number = [](const TBASEQuery& q, const char* column) { return q.FieldByName(QLatin1String(column)).AsInteger(); };
    ReadRow(QStringLiteral("tblTill"), QStringLiteral("LogicalID, Description"), TillID, [&](const TBASEQuery& q) {
        n.TillNumber = number(q, "LogicalID");
        n.Till = text(q, "Description");
    });
    ReadRow(QStringLiteral("tblLocation"), QStringLiteral("Description"), LocationID,
            [&](const TBASEQuery& q) { n.Location = text(q, "Description"); });
    ReadRow(QStringLiteral("tblEvent"), QStringLiteral("Description"), EventID,
            [&](const TBASEQuery& q) { n.Event = text(q, "Description"); });
    ReadRow(QStringLiteral("tblClerk"), QStringLiteral("LogicalID, FullName"), ClerkID, [&](const TBASEQuery& q) {
        n.ClerkNumber = number(q, "LogicalID");
        n.Clerk = text(q, "FullName");
    });
    ReadRow(QStringLiteral("tblMember"), QStringLiteral("NameLast"), MemberID,
            [&](const TBASEQuery& q) { n.Member = text(q, "NameLast"); });
    // An account that is no tag's row keeps its own number.
    n.TagNumber = AccountID;
    ReadRow(QStringLiteral("tblTag"), QStringLiteral("LogicalID, Name"), AccountID, [&](const TBASEQuery& q) {
        n.TagNumber = number(q, "LogicalID");
        n.Tag = text(q, "Name");
    });
    return n;
}

int TSale::WriteReceipt(QStringList& lines)
{
    return DetailedReceipt ? WriteReceiptDetailed(lines) : WriteReceiptSummary(lines);
}

int TSale::WriteReceiptDetailed(QStringList& lines)
{
    const TSaleNames names = ReadNames();
    lines.clear();
    lines << QStringLiteral("Sale# %1  (Terminal %2)  ").arg(SaleNumber).arg(names.TillNumber)
          << SaleDate.toString(QStringLiteral("hh:mm, dd-MM-yyyy")) << QString();
    auto& items = GetItems();
    for (int i = 0; i < items.GetCount(); ++i) {
        TSaleItem* item = items.GetItem(i);
        if (item->IsRemoved() || item->StockPLU == PLUHiddenOnReceipt)
            continue;
        const QString name = Name16(item->StockDescription);
        item->StringData = item->StringData.trimmed();
        QString data = item->StockPLU == PLUCardLine ? ReturnCreditCardMasked(item->StringData) : item->StringData;
        const double total = item->TotalCents() / 100.0;
        const QString value = !data.isEmpty() && item->TotalCents() != 0 ? data + QLatin1Char(' ') + Plain(total) : MoneyText(total);
        if (item->CalculatedAmount() != 1) {
            lines << Indent + name
                  << QStringLiteral("         ")
                         + Cut(QuantityText(item->CalculatedAmount()) + QStringLiteral(" @ ") + MoneyText(item->SellingUnitPrice()), 13)
                         + QLatin1Char(' ') + Right(value, 8);
        } else if (data.isEmpty() || item->TotalCents() != 0) {
            lines << Indent + name + QLatin1Char(' ') + Right(value, 8);
        } else {
            lines << Indent + name << Indent + data;
        }
        if (Cents(item->Discount) != 0)
            lines << Indent + QStringLiteral("Discount         ") + Right(MoneyText(item->Discount), 8);
    }
    const qint64 itemsTotal = items.TotalCents();
    lines << Rule << Indent + QStringLiteral("Sub-Total        ") + Right(MoneyText(itemsTotal / 100.0), 8);
    qint64 remaining = itemsTotal, change = 0;
    auto& list = GetTransactions();
    for (int i = 0; i < list.GetCount(); ++i) {
        const TSaleTransaction* t = list.GetItem(i);
        if (t->IsRemoved())
            continue;
        const int media = t->MediaNumber();
        if (t->IsDisplayedOnReceipt()) {
            QString label;
            for (int k = 0; k < 4; ++k)
                if (media == MediaInclusiveTaxFirst + k || media == MediaExclusiveTaxFirst + k)
                    label = TaxLabels[k].isEmpty() ? QString() : Name16(TaxLabels[k]);
            label = label.isEmpty() ? Name16(t->Media->Description) : label;
            const QString amount = media == MediaDeposit ? MoneyText(-t->Amount) : t->AmountAsString();
            QString line = Indent + label + QLatin1Char(' ') + Right(amount, 8);
            if (t->Media->IsCreditCard)
                line += QStringLiteral(" (Tip Amount ") + MoneyText(t->TipAmount) + QLatin1Char(')');
            lines << line;
            if (t->IsIncludedInTotalAmount()) {
                remaining -= Cents(t->Amount);
                if (remaining > 0)
                    lines << Rule << Indent + QStringLiteral("Sub-Total        ") + Right(MoneyText(remaining / 100.0), 8);
            }
        } else if (t->Media->CashType == mcChange) {
            change += Cents(t->Amount);
        }
    }
    if (change > 0)
        lines << Indent + QString(31, QLatin1Char('-')) << Indent + QStringLiteral("Change          ") + Right(MoneyText(change / 100.0), 8);
    if (names.ClerkNumber != 0)
        lines << QString() << QStringLiteral("  Clerk : %1").arg(names.ClerkNumber) << QStringLiteral("  ") + names.Clerk;
    if (names.TagNumber != 0)
        lines << QString() << QStringLiteral("  Tag : %1").arg(names.TagNumber) << QStringLiteral("  ") + names.Tag;
    lines << QString();
    return 0;
}

int TSale::WriteReceiptSummary(QStringList& lines)
{
    const TSaleNames n = ReadNames();
    QString line = QStringLiteral("Sale:%1 Time:%2 Table:%3 Term:%4 Locn:%5 Event:%6 Clerk:%7")
                       .arg(SaleNumber)
                       .arg(SaleDate.date().toString(QStringLiteral("dd/MM/yyyy")))
                       .arg(TableNumber)
                       .arg(n.Till, n.Location, n.Event, n.Clerk);
    if (Items)
        line += QLatin1Char('(') + MoneyText(Items->TotalCents() / 100.0) + QLatin1Char(')');
    lines << line;
    return 0;
}

QStringList TSale::GenerateReceipt() const
{
    const QString rule(63, QLatin1Char('-'));
    return {QString(), rule, QStringLiteral(" Sale #:   %1").arg(SaleNumber), rule};
}

QString TSale::InformationString()
{
    const TSaleNames n = ReadNames();
    QString text = QStringLiteral("Sale:%1 Time:%2 Table:%3 Till:%4 Locn:%5 Event:%6 Clerk:%7 Member:%8")
                       .arg(SaleNumber)
                       .arg(SaleDate.date().toString(QStringLiteral("dd/MM/yyyy")))
                       .arg(TableNumber)
                       .arg(n.Till, n.Location, n.Event, n.Clerk, n.Member);
    if (Items)
        for (int i = 0; i < Items->GetCount(); ++i) {
            const TSaleItem* item = Items->GetItem(i);
            text += QStringLiteral(" Item %1=[%2  PL:%3 %4 @ %5]")
                        .arg(i + 1)
                        .arg(item->StockPLU)
                        .arg(item->PriceLevelID)
                        .arg(QString::number(item->UnitQuantity, 'f', 2), QuantityText(item->UnitPrice));
        }
    if (Transactions)
        for (int i = 0; i < Transactions->GetCount(); ++i) {
            const TSaleTransaction* t = Transactions->GetItem(i);
            text += QStringLiteral(" Txn %1=[%2 %3]").arg(i + 1).arg(t->Media->Description, t->AmountAsString());
        }
    return text;
}

QString TmgrSale::CreateSummaryReceipt()
{
    struct TLine {
        QString Name;
        double Price = 0, Quantity = 0;
    };
    struct TMoney {
        QString Description;
        bool Shown = true;
        qint64 Cents = 0;
    };
    std::vector<std::pair<int, TLine>> stock;   // by stock, in the order first met
    std::vector<std::pair<int, TMoney>> money;  // by media number, in the order first met
    const auto find = [](auto& list, int key) {
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == key; });
        return it == list.end() ? nullptr : &it->second;
    };
    for (int s = 0; s < GetCount(); ++s) {
        TSale* sale = GetItem(s);
        auto& items = sale->GetItems();
        for (int i = 0; i < items.GetCount(); ++i) {
            const TSaleItem* item = items.GetItem(i);
            TLine* line = find(stock, item->StockID);
            if (!line)
                line = &stock.emplace_back(item->StockID, TLine{item->StockShortDescription, item->UnitPrice, 0}).second;
            line->Quantity += item->UnitQuantity;
        }
        auto& list = sale->GetTransactions();
        for (int i = 0; i < list.GetCount(); ++i) {
            const TSaleTransaction* t = list.GetItem(i);
            TMoney* line = find(money, t->MediaNumber());
            if (!line)
                line = &money.emplace_back(t->MediaNumber(), TMoney{t->Media->Description, t->IsDisplayedOnReceipt(), 0}).second;
            line->Cents += Cents(t->Amount);
        }
    }
    if (stock.empty() && money.empty())
        return {};
    QStringList lines;
    for (const auto& [id, l] : stock) {
        const QString value = Plain(Cents(l.Quantity * l.Price) / 100.0);
        if (l.Quantity == 1)
            lines << QStringLiteral("    ") + Name16(l.Name) + QLatin1Char(' ') + Right(value, 14);
        else
            lines << QStringLiteral("    ") + Name16(l.Name)
                  << QStringLiteral("        ") + Cut(QuantityText(l.Quantity) + QStringLiteral(" @ ") + MoneyText(l.Price), 16)
                         + QLatin1Char(' ') + Right(value, 10);
    }
    lines << QStringLiteral("    ") + QString(31, QLatin1Char('-'));
    const auto moneyLine = [&](const TMoney& m) {
        lines << QStringLiteral("    ") + m.Description.leftJustified(20) + QLatin1Char(' ') + Right(MoneyText(m.Cents / 100.0), 10);
    };
    for (const auto& [number, m] : money)
        if (number != 65535 && m.Shown)
            moneyLine(m);
    if (const TMoney* tag = find(money, 65535))
        moneyLine(*tag);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace bv
