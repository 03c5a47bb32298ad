#include "requests/ticket_step.h"

#include "framework/db_director.h"
#include "framework/query.h"
#include "requests/tag_step.h"

#include <cmath>

namespace bv {

namespace {

constexpr qint32 kUnlimitedRides = 65532, kRides = 65533, kTokens = 65534;
constexpr qint32 kRedemptionPLU = 19790;
constexpr qint32 kRedemptionSaleNumber = 14392;

QString TicketHead(quint32 number)
{
    return QString::asprintf("Ticket#%-9u", number);
}

// The approval form: "Approved"/"NotApproved", the balance or "Unlimited", '*' or "!!" at 32.
QString ApprovalText(bool approved, bool unlimited, const QString& label, long balance)
{
    QString t = QString::asprintf("%-16s", approved ? "Approved" : "NotApproved");
    if (unlimited)
        t += QString::asprintf("%-7s%9s", qPrintable(label.trimmed()), "Unlimited");
    else
        t += QString::asprintf("Balance%3li%-7s", balance, qPrintable(label));
    t += QStringLiteral("  ");
    if (approved) {
        t[32] = QLatin1Char('*');
    } else {
        t[32] = QLatin1Char('!');
        t[33] = QLatin1Char('!');
    }
    return t;
}

std::unique_ptr<TBASEQuery> Select(TDatabaseDirector& db, const char* label, const QString& sql, const QVariantList& values)
{
    auto q = RunQuery(db, QLatin1String(label), {sql}, values, true);
    if (q->IsSuccessful())
        q->First();
    return q;
}

} // namespace

bool IsTicketOperation(int operation)
{
    return operation == 14 || operation == 64510 || operation == 64511;
}

TTicketResult RunTicketStep(TDatabaseDirector& db, const TTicketRequest& r)
{
    TTicketResult out;
    auto tag = Select(db, "ticket",
                      QStringLiteral("SELECT t.ID, t.TagTypeID, t.TagStatusID, t.Balance, t.StartDate, t.EndDate, s.IsActive, "
                                     "t.EventID, t.EventTypeID "
                                     "FROM tblTag t LEFT JOIN tblTagStatus s ON s.ID = t.TagStatusID "
                                     "WHERE t.LogicalID = ? AND t.IsDeleted = 'N' ORDER BY t.ID"),
                      {r.Number});
    if (!tag->IsSuccessful()) {
        out.Log << QStringLiteral("Got exception in Member Thread -> ") + tag->ErrorText();
        return out;
    }
    if (tag->Eof()) {
        out.Text = TicketHead(r.Number) + QStringLiteral("Unknown         !");
        return out;
    }
    const qint32 id = tag->Field(0).AsInteger(), type = tag->Field(1).AsInteger(), status = tag->Field(2).AsInteger();
    const double balance = tag->Field(3).AsFloat();
    const bool active = tag->Field(6).AsString() == QLatin1String("Y");
    bool expired = !active;
    if (!expired && status == 8) {
        const QDateTime from = tag->Field(4).AsVariant().toDateTime(), to = tag->Field(5).AsVariant().toDateTime();
        expired = (from.isValid() && r.Now < from) || (to.isValid() && r.Now > to);
    }
    if (!expired && (status == 7 || status == 9)) {
        // Bound to the event in progress at the till (7) or to its event type (9).
        if (!EventBoundTagValid(status, r.Till, tag->Field(7).AsInteger(), tag->Field(8).AsInteger())) {
            out.Text = TicketHead(r.Number) + QStringLiteral("Expired         !");
            return out;
        }
    }
    if (expired) {
        out.Text = TicketHead(r.Number) + QStringLiteral("Expired         !");
        return out;
    }
    if (type != kUnlimitedRides && type != kRides && type != kTokens) {
        out.Log << QStringLiteral("No handler for database-mode member request, Terminal %1").arg(r.Till);
        return out;
    }
    const long whole = long(std::trunc(balance));
    if (r.Operation == 14) {
        if (type == kUnlimitedRides)
            out.Text = TicketHead(r.Number) + QStringLiteral("Unlimited       !");
        else
            out.Text = TicketHead(r.Number) + (type == kRides ? QStringLiteral("Rides %1") : QStringLiteral("Tokens %1"))
                                                  .arg(qMax(0L, whole));
        return out;
    }

    // The till's location (and its token price), the clerk and the product of the sale.
    auto till = Select(db, "ticket till",
                       QStringLiteral("SELECT t.ID, t.LocationID, l.Tokens FROM tblTill t LEFT JOIN tblLocation l ON "
                                      "l.ID = t.LocationID WHERE t.LogicalID = ? ORDER BY t.ID"),
                       {r.Till});
    const bool hasTill = till->IsSuccessful() && !till->Eof();
    const qint32 tillID = hasTill ? till->Field(0).AsInteger() : 0, locationID = hasTill ? till->Field(1).AsInteger() : 0;
    double change = 1;
    QString label = QStringLiteral(" Rides");
    if (type == kTokens) {
        if (!hasTill || locationID == 0)
            return out; // no location: no reply, no change
        change = till->Field(2).AsInteger();
        label = QStringLiteral("Tokens");
    }
    const bool unlimited = type == kUnlimitedRides;
    if (r.Operation == 64511) {
        change = -change;
        if (!unlimited && balance + change < 0) {
            out.Text = ApprovalText(false, false, label, whole);
            return out;
        }
    }
    // The balance moves in one statement, only while it covers a redemption; the sale goes with
    // it in the same transaction.
    if (!db.BeginTransaction()) {
        out.Log << QStringLiteral("Got exception in Member Thread -> the ticket cannot begin a transaction");
        return out;
    }
    bool ok = true;
    if (!unlimited && change != 0) {
        auto update = RunQuery(db, QStringLiteral("ticket balance"),
                               {QStringLiteral("UPDATE tblTag SET Balance = Balance + ? WHERE ID = ? AND Balance + ? >= 0")},
                               {change, id, change});
        ok = update->IsSuccessful() && update->GetRowsAffected() == 1;
        if (!ok && update->IsSuccessful()) {
            db.Rollback();
            auto now = Select(db, "ticket now", QStringLiteral("SELECT Balance FROM tblTag WHERE ID = ?"), {id});
            const long current = now->IsSuccessful() && !now->Eof() ? long(std::trunc(now->Field(0).AsFloat())) : whole;
            out.Text = ApprovalText(false, false, label, current);
            return out;
        }
    }
    qint32 saleID = 0;
    if (ok) {
        auto clerk = Select(db, "ticket clerk", QStringLiteral("SELECT ID FROM tblClerk WHERE LogicalID = ? ORDER BY ID"),
                            {r.Clerk});
        const qint32 clerkID = clerk->IsSuccessful() && !clerk->Eof() ? clerk->Field(0).AsInteger() : 0;
        auto sale = RunQuery(db, QStringLiteral("ticket sale"),
                             {QStringLiteral("INSERT INTO tblSale (SaleNumber, SaleDate, LocationID, TillID, ClerkID, "
                                             "AccountID) VALUES (?, ?, ?, ?, ?, ?) RETURNING ID")},
                             {kRedemptionSaleNumber, r.Now, locationID, tillID, clerkID, id}, true);
        ok = sale->IsSuccessful() && (sale->First(), !sale->Eof());
        if (ok) {
            saleID = sale->Field(0).AsInteger();
            auto stock = Select(db, "ticket stock", QStringLiteral("SELECT ID FROM tblStock WHERE PLU = ? ORDER BY ID"),
                                {kRedemptionPLU});
            const qint32 stockID = stock->IsSuccessful() && !stock->Eof() ? stock->Field(0).AsInteger() : 0;
            auto item = RunQuery(db, QStringLiteral("ticket sale item"),
                                 {QStringLiteral("INSERT INTO tblSaleItem (SaleID, StockID, StockPLU, ClerkID, UnitQuantity) "
                                                 "VALUES (?, ?, ?, ?, 1)")},
                                 {saleID, stockID, kRedemptionPLU, clerkID});
            ok = item->IsSuccessful();
        }
    }
    if (ok && !unlimited) {
        // The balance's history: before, the change, after, with the sale and its clerk.
        auto history = RunQuery(db, QStringLiteral("ticket history"),
                                {QStringLiteral("INSERT INTO tblTagHistory (TagID, SaleID, PointsBefore, Amount, PointsAfter, "
                                                "ClerkID, SaleDate, TillLogicalID) SELECT ID, ?, Balance - ?, ?, Balance, "
                                                "COALESCE((SELECT MIN(c.ID) FROM tblClerk c WHERE c.LogicalID = ?), 0), ?, ? "
                                                "FROM tblTag WHERE ID = ?")},
                                {saleID, change, change, r.Clerk, r.Now, r.Till, id});
        ok = history->IsSuccessful();
    }
    if (!ok || !db.Commit()) {
        db.Rollback();
        out.Log << QStringLiteral("Got exception in Member Thread -> the redemption of ticket %1 was not stored").arg(r.Number);
        return out;
    }
    const long after = unlimited ? whole : long(std::trunc(balance + change));
    if (r.Operation == 64511)
        out.Text = ApprovalText(true, unlimited, label, after);
    else
        out.Text = TicketHead(r.Number) +
                   (unlimited ? QString::asprintf("%-7s%s", qPrintable(label), "Unlimited")
                              : QString::asprintf("%-7s%9li", qPrintable(label), after));
    return out;
}

} // namespace bv
