#include "intake/sale_copy.h"

#include "core/activity_log.h"
#include "core/dates.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/terminal_records.h"
#include "intake/group_sync.h"
#include "platform/exception.h"
#include "platform/threads.h"
#include "updatefiles/store_rows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <optional>

namespace bv {

namespace {

// A copy of the customer record, read in the main thread that owns the master tables.
std::optional<CustomerStruct> CustomerCopy(quint32 number)
{
    std::optional<CustomerStruct> copy;
    RunInMainThread([&] {
        if (const auto* c = reinterpret_cast<const CustomerStruct*>(CustomerRecordByNumber(number)))
            copy = *c;
    });
    return copy;
}

QString DateText(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QVariant DateValue(const QDateTime& t)
{
    return t.isValid() ? QVariant(DateText(t)) : QVariant();
}

// A statement the store refuses ends the sale's transaction at once, before the sale's
// other statements are let go (PostgreSQL frees none of them inside a failed transaction).
[[noreturn]] void Fail(QSqlDatabase& db, QSqlQuery& q, const QString& error)
{
    const QString text = error + QStringLiteral(" (") + q.lastQuery() + ')';
    q.finish();
    db.rollback();
    throw Exception(text);
}

QSqlQuery Prepared(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        Fail(db, q, q.lastError().text());
    return q;
}

void Exec(QSqlDatabase& db, QSqlQuery& q, std::initializer_list<QVariant> values)
{
    int i = 0;
    for (const QVariant& v : values)
        q.bindValue(i++, v);
    if (!q.exec())
        Fail(db, q, q.lastError().text());
}

QSqlQuery Run(QSqlDatabase& db, const QString& sql, std::initializer_list<QVariant> values)
{
    QSqlQuery q = Prepared(db, sql);
    Exec(db, q, values);
    return q;
}

// The id of the row an INSERT ... RETURNING ID just made.
qint32 ReturnedID(QSqlDatabase& db, QSqlQuery& q)
{
    if (!q.next())
        Fail(db, q, QStringLiteral("No id returned"));
    return q.value(0).toInt();
}

QChar Up(QChar c, bool& carry)
{
    carry = false;
    if ((c >= 'a' && c < 'z') || (c >= 'A' && c < 'Z') || (c >= '0' && c < '9'))
        return QChar(c.unicode() + 1);
    carry = true;
    return c == 'z' ? QChar('a') : c == 'Z' ? QChar('A') : QChar('0');
}

bool Steps(QChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The whole number a sold line's text gives its recipe; 1 when it gives none.
double RecipeMultiplier(const TQOHUpdate& line)
{
    bool ok = false;
    const int m = line.Text.trimmed().toInt(&ok);
    return ok ? m : 1;
}

} // namespace

QString FollowingTransferCode(const QString& code)
{
    QString next = code;
    bool carry = true;
    for (int i = int(next.size()) - 1; i >= 0 && carry; --i)
        if (Steps(next[i]))
            next[i] = Up(next[i], carry);
    if (carry && !code.isEmpty() && Steps(code[0]))
        next.prepend(code[0].isLower() ? QChar('a') : code[0].isUpper() ? QChar('A') : QChar('1'));
    if (next == code)
        next.prepend('1');
    return next;
}

double SoldQuantity(const TQOHUpdate& line)
{
    // The float's shortest decimal form: 0.1 sold is 0.1, not 0.100000001.
    return QString::number(double(line.Quantity), 'g', 7).toDouble();
}

namespace {

std::mutex& LocalStoreWriterTurn()
{
    static std::mutex turn;
    return turn;
}

// The name of the calling thread's clone of `connection`.
QString CloneName(const QString& connection)
{
    return QStringLiteral("%1@%2").arg(connection).arg(quintptr(QThread::currentThreadId()));
}

} // namespace

QString ThreadStoreConnection(const QString& connection)
{
    if (IsMainThread() || !QSqlDatabase::contains(connection))
        return connection;
    const QString mine = CloneName(connection);
    if (!QSqlDatabase::contains(mine)) {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(connection, mine);
        if (db.open()) {
            QSqlQuery(db).exec(QStringLiteral("PRAGMA busy_timeout=5000"));
            // A commit only writes the log; the stores' commits share its flush (Durable).
            QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        } else
            LogActivity(QStringLiteral("The local store cannot be opened for the sale store: ") +
                        db.lastError().text());
    }
    return mine;
}

void CloseThreadStoreConnection(const QString& connection)
{
    if (IsMainThread())
        return;
    const QString mine = CloneName(connection);
    if (!QSqlDatabase::contains(mine))
        return;
    QSqlDatabase::database(mine, false).close();
    QSqlDatabase::removeDatabase(mine);
}

TSaleStoreCopy::~TSaleStoreCopy()
{
    if (open_)
        Rollback();
}

bool TSaleStoreCopy::StoreOpen() const
{
    return QSqlDatabase::contains(connection_) && QSqlDatabase::database(connection_, false).isOpen();
}

TSaleStoreCopy::Result TSaleStoreCopy::Write(const TSaleDecode& decode, quint16 terminal, quint16 location,
                                             quint16 clerk)
{
    const TSaleHeaderRow& h = decode.Header;
    db_ = QSqlDatabase::database(connection_, false);
    posted_.clear();
    newSaleId_ = 0;
    const bool sqlite = db_.driverName() == QLatin1String("QSQLITE");
    if (sqlite)
        writerTurn_ = std::unique_lock(LocalStoreWriterTurn());
    if (sqlite ? !QSqlQuery(db_).exec(QStringLiteral("BEGIN IMMEDIATE")) : !db_.transaction()) {
        if (writerTurn_.owns_lock())
            writerTurn_.unlock();
        LogActivity(QStringLiteral("FW_Sale, No transaction on the local store %1 %2: %3")
                        .arg(h.TillID)
                        .arg(h.SaleID)
                        .arg(db_.lastError().text()));
        return Result::Failed;
    }
    open_ = true;
    try {
        QSqlQuery known = Run(db_,
                              QStringLiteral("SELECT HeaderID FROM tblSaleCopy WHERE TillID = ? AND SaleID = ? AND "
                                             "SaleDate = ?"),
                              {h.TillID, h.SaleID, DateValue(h.DateTime)});
        if (known.next()) {
            known.finish();
            Rollback();
            LogActivity(QStringLiteral("FW_Sale, Already copied %1 %2").arg(h.TillID).arg(h.SaleID));
            return Result::AlreadyCopied;
        }
        QSqlQuery header = Run(db_,
                               QStringLiteral("INSERT INTO tblSaleHeader (DateTime, SaleID, TillID, LocationID, PLV, "
                                              "ClerkID, MemberID, AccountID, AwardedPoints, TableID, PreviousBalance) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
                               {DateValue(h.DateTime), h.SaleID, h.TillID, h.LocationID, h.PLV, h.ClerkID, h.MemberID,
                                h.AccountID, h.AwardedPoints, h.TableID, h.PreviousBalance});
        newSaleId_ = ReturnedID(db_, header);
        header.finish();
        Run(db_, QStringLiteral("INSERT INTO tblSaleCopy (TillID, SaleID, SaleDate, HeaderID) VALUES (?, ?, ?, ?)"),
            {h.TillID, h.SaleID, DateValue(h.DateTime), newSaleId_});

        QSqlQuery item = Prepared(db_, QStringLiteral("INSERT INTO tblSaleItems (SaleID, PLU, Quantity, LinePrice, "
                                                      "ClerkID, PriceLevel, LoyaltyMultiplier, StringPLU) "
                                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const TSaleItemRow& r : decode.Items)
            Exec(db_, item, {newSaleId_, r.PLU, r.Quantity, r.LinePrice, r.ClerkID, r.PriceLevel, r.LoyaltyMultiplier,
                        r.StringPLU});
        WriteStock(decode, terminal, location, clerk);
        QSqlQuery media =
            Prepared(db_, QStringLiteral("INSERT INTO tblSaleMedia (SaleID, MediaID, Amount) VALUES (?, ?, ?)"));
        for (const TSaleMediaRow& r : decode.Media)
            Exec(db_, media, {newSaleId_, r.MediaID, r.Amount});
        // In database mode the import applies tag-band commands to the database's black
        // list and hands their history with the sale: the local store keeps no second copy.
        if (KeepsTagBands)
            WriteTagBands(decode);
        if (decode.DrinkLog) {
            const TDrinkLogUpdate& d = *decode.DrinkLog;
            // The newest check of the sale's customer takes the drinks.
            const QSqlQuery drinks =
                Run(db_,
                    QStringLiteral("UPDATE tblDrinkLog SET Drinks = COALESCE(Drinks, 0) + ? WHERE ID = (SELECT ID "
                                   "FROM tblDrinkLog WHERE RefID = ? AND TillID = ? ORDER BY DateTime DESC, ID DESC "
                                   "LIMIT 1)"),
                    {d.Drinks, d.RefID, d.TillID});
            if (drinks.numRowsAffected() == 0)
                LogActivity(QString::asprintf("No Drink Log found for Terminal %u, DrinkCount %f", unsigned(d.TillID),
                                              d.Drinks));
        }
        WritePostings(decode);
        return Result::Copied;
    } catch (const Exception& e) {
        if (open_)
            db_.rollback(); // a shared row write throws without ending the transaction
        open_ = false;
        posted_.clear();
        LogActivity(QStringLiteral("FW_Sale, Database copy failed %1 %2: %3").arg(h.TillID).arg(h.SaleID).arg(e.Message()));
        return Result::Failed;
    }
}

bool TSaleStoreCopy::Commit()
{
    if (!open_)
        return false;
    if (db_.commit()) {
        open_ = false;
        if (writerTurn_.owns_lock())
            writerTurn_.unlock();
        return true;
    }
    LogActivity(QStringLiteral("FW_Sale, Database copy not committed: ") + db_.lastError().text());
    Rollback();
    return false;
}

bool TSaleStoreCopy::Durable()
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (connection_ == mainConnection_ || db.driverName() != QLatin1String("QSQLITE"))
        return true; // the main thread's connection flushes at each commit
    if (FlushSQLiteLog(db.databaseName()))
        return true;
    LogActivity(QStringLiteral("FW_Sale, Local store log flush failed: ") + db.databaseName());
    return false;
}

void TSaleStoreCopy::Rollback()
{
    if (open_)
        db_.rollback();
    open_ = false;
    if (writerTurn_.owns_lock())
        writerTurn_.unlock();
    posted_.clear();
}

void TSaleStoreCopy::WriteStock(const TSaleDecode& decode, quint16 terminal, quint16 location, quint16 clerk)
{
    switch (decode.SaleKind) {
    case 1:
    case 2:
    case 3: WriteTransfer(decode, terminal, location, clerk); return;
    case 6: return; // a stock movement: the stock node's, not a sale's
    default: DeductRecipes(decode); return;
    }
}

void TSaleStoreCopy::WriteTransfer(const TSaleDecode& decode, quint16 terminal, quint16 location, quint16 clerk)
{
    const quint8 kind = decode.SaleKind;
    rows::TTransferRow transfer;
    transfer.Notes = (kind == 1 ? QStringLiteral("Stocktake from terminal %1")
                                : QStringLiteral("Transfer out from terminal %1"))
                         .arg(terminal)
                         .left(255);
    transfer.DateTime = CoreNow();
    transfer.ToLocationID = kind == 3 ? 0 : location;
    transfer.FromLocationID = kind == 2 ? 0 : location;
    transfer.ClerkID = clerk;
    transfer.State = 1;
    transfer.Stocktake = kind == 1;
    transfer.Code = NextTransferCode().left(50);
    transfer.ID = rows::WriteTransfer(db_, transfer);

    std::vector<rows::TTransferItemRow> lines;
    for (const TQOHUpdate& sold : decode.Quantities)
        for (const rows::TRecipeLine& r : rows::RecipeLines(db_, sold.PLU))
            lines.push_back({0, transfer.ID, r.IngredientID, RecipeMultiplier(sold) * SoldQuantity(sold) * r.Quantity, 0});
    // A stocktake counts at the till's location; a delivery adds there, a transfer out takes away.
    for (rows::TTransferItemRow& line : lines) {
        rows::ApplyTransferLine(db_, transfer, line);
        rows::WriteTransferItem(db_, line);
    }
}

void TSaleStoreCopy::DeductRecipes(const TSaleDecode& decode)
{
    // Every ingredient of the product's recipe held at the location goes down by the sold
    // quantity times its recipe quantity, fractions kept.
    for (const TQOHUpdate& sold : decode.Quantities) {
        const double quantity = SoldQuantity(sold);
        if (rows::DeductRecipeQOH(db_, quantity, sold.LocationID, sold.PLU) <= 0)
            LogActivity(QStringLiteral("Unable to adjust QOH, LocationID %1, PLUID %2, Quantity %3")
                            .arg(sold.LocationID)
                            .arg(sold.PLU)
                            .arg(QString::number(quantity, 'f', 2)));
    }
}

void TSaleStoreCopy::WriteTagBands(const TSaleDecode& decode)
{
    QSqlQuery find = Prepared(db_, QStringLiteral("SELECT ID, Handled, IsBlacklisted FROM tblTagBandList WHERE "
                                                  "TagDescription = ? ORDER BY ID LIMIT 1"));
    const auto lookUp = [&](const QString& description, int& handled, int& blacklisted) {
        Exec(db_, find, {description});
        qint32 id = 0;
        if (find.next()) {
            id = find.value(0).toInt();
            handled = find.value(1).toInt();
            blacklisted = find.value(2).toInt();
        }
        find.finish();
        return id;
    };
    std::map<QString, qint32> ids;
    for (const TTagBandChange& c : decode.TagBands) {
        int handled = 0, blacklisted = 0;
        qint32 id = lookUp(c.Description, handled, blacklisted);
        if (id == 0) {
            const TTagBandListRow& r = c.NewRow;
            id = rows::WriteTagBand(db_, {0, r.TagDescription, r.DateAdded, r.Handled != 0, r.Balance, r.TagBandCount,
                                          r.ZappedDate, r.ZappedBalance, r.ZappedTagBandCount, r.Code, r.Reason, r.Name,
                                          r.IsBlacklisted != 0});
        } else {
            switch (c.Command.toLatin1()) {
            case 'y': rows::SetTagBandHandled(db_, id, true, false, {}); break;
            case 'c':
            case 'x':
                if (!(handled != 0 && blacklisted != 0))
                    rows::SetTagBandHandled(db_, id, true, true, c.When);
                break;
            case '!':
                if (blacklisted == 0)
                    rows::SetTagBandHandled(db_, id, true, false, {});
                break;
            default: break; // 'm' and a top-up change nothing on a tag band already listed
            }
        }
        ids[c.Description] = id;
    }
    for (const TTagBandHistoryRow& h : decode.TagBandHistory) {
        auto known = ids.find(h.Description);
        int handled = 0, blacklisted = 0;
        const qint32 id = known != ids.end() ? known->second : lookUp(h.Description, handled, blacklisted);
        rows::InsertTagBandHistory(db_, {id, newSaleId_, h.AmountAfter, h.ChargeAmount, qint32(h.TagBandCount), QString(h.Code),
                                         h.Handled != 0, h.DateAdded});
    }
}

void TSaleStoreCopy::WritePostings(const TSaleDecode& decode)
{
    const QString account = QStringLiteral("Fail write to disk - Account");
    const qint64 charge = decode.SaleBalance + decode.TenderTotal;
    if (decode.AccountNumber != 0 && charge != 0)
        PostToBalance(decode.AccountNumber, double(charge), account);
    if (decode.MemberNumber != 0) {
        PostPoints(decode.MemberNumber, decode.LoyaltyBase, decode.StoredValueBase);
        if (decode.MemberTenderTotal != 0)
            PostToBalance(decode.MemberNumber, -double(decode.MemberTenderTotal), account);
    }
}

void TSaleStoreCopy::PostToBalance(quint32 number, double amount, const QString& failure)
{
    const std::optional<CustomerStruct> c = CustomerCopy(number);
    if (!c)
        return; // a number the customer table does not hold gets no posting
    auto [at, added] = posted_.try_emplace(c->ID, TPosted{*c, failure});
    TPosted& p = at->second;
    if (!added && !p.Failure.contains(failure))
        p.Failure += '\n' + failure;
    p.Record.Balance = qint32(p.Record.Balance + std::floor(amount));
    WriteCustomer(p.Record);
}

void TSaleStoreCopy::PostPoints(quint32 number, double first, double second)
{
    const std::optional<CustomerStruct> c = CustomerCopy(number);
    const double change = -(second != 0 ? second : first) * 0.01;
    if (!c || c->MemberActive == 0 || change == 0)
        return;
    const QString failure = QStringLiteral("Fail write to disk - Member");
    auto [at, added] = posted_.try_emplace(c->ID, TPosted{*c, failure});
    TPosted& p = at->second;
    if (!added && !p.Failure.contains(failure))
        p.Failure += '\n' + failure;
    p.Record.Points += change;
    WriteCustomer(p.Record);
}

void TSaleStoreCopy::WriteCustomer(const CustomerStruct& c)
{
    if (rows::SetCustomerBalance(db_, c.MemberID, c.Balance) == 0)
        rows::InsertCustomerPosting(db_, c.MemberID, c.Balance, c.Points);
    else
        rows::SetCustomerPoints(db_, c.MemberID, c.Points);
}

void TSaleStoreCopy::ApplyPostings()
{
    // The master tables are the main thread's; nothing waits for the records there.
    RunInMainThreadNoWait([posted = std::move(posted_)]() mutable { ApplyPostingsTo(posted); });
    posted_.clear();
}

void TSaleStoreCopy::ApplyPostingsTo(std::map<quint16, TPosted>& posted)
{
    for (auto& [id, p] : posted) {
        p.Record.Changed = 1;
        FlagTillsForMemberUpdate(Tables().Terminals, qint32(p.Record.MemberID), true); // the tills hear of it
        ListStruct* customers = Tables().Customers;
        if (!customers || !customers->PutRecord(id, &p.Record, 0, 0, true))
            for (const QString& line : p.Failure.split('\n'))
                LogActivity(line);
    }
}

QString TSaleStoreCopy::NextTransferCode()
{
    QSqlQuery q = Run(db_, QStringLiteral("SELECT Code FROM tblTransfer WHERE ID IN (SELECT max(ID) FROM tblTransfer)"),
                      {});
    if (!q.next())
        return QStringLiteral("1");
    return FollowingTransferCode(q.value(0).toString());
}

} // namespace bv
