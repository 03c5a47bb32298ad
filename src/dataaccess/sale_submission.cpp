// Sale submission: a till's sale becomes one captured sale (header, items, tenders and tax
// lines) together with its tag payment, its member points, its tag-band history and its
// automatic top-up, all in one database transaction that is rolled back whole at the first
// failure. A sale is its till, its number and its time: one sent again is found in
// tblSubmittedSale and neither stored nor charged a second time.

#include "dataaccess/loyalty_apply.h"
#include "dataaccess/sarnveld_interface.h"
#include "dataaccess/till_information.h"

#include "core/activity_log.h"
#include "core/dates.h"
#include "framework/bo_object_db.h"
#include "framework/bo_sql.h"
#include "framework/common_math.h"
#include "framework/db_director.h"
#include "framework/sql_dialect.h"
#include "framework/gateway.h"
#include "framework/procedure_registry.h"
#include "objects/declared.h"
#include "objects/sales/card_number.h"
#include "objects/sales/clerk_security.h"
#include "objects/sales/tag_band.h"
#include "objects/venue/location.h"
#include "objects/venue/organization.h"
#include "objects/venue/system_option.h"
#include "objects/venue/till.h"
#include "platform/exception.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace bv {

namespace {

const QString kHeaderTable = QStringLiteral("tblCapturedSaleNew");
const QString kItemTable = QStringLiteral("tblCapturedSaleNewItem");
const QString kTransactionTable = QStringLiteral("tblCapturedSaleNewTransaction");
const QString kCardColumn = QStringLiteral("CardNumberEncrypted");

// Result codes of a submission that is refused.
constexpr int kBadRecord = 1020;
constexpr int kCardKeyClosed = 1021;
constexpr int kNotStored = 1022;

// The media of a loyalty tag's payment.
bool IsLoyaltyMedia(uint32_t media) { return media == 65525 || media == 65526 || media == 65535; }

// Only a masked number may be stored in clear; a longer one needs the database's key.
bool NeedsCipher(const QString& number) { return MaskedCardNumber(number) != number; }

// One row, and its new ID when asked for (else 0). A refusal of the database raises with the
// database's own reason.
qint64 Insert(TDatabaseDirector& director, const QString& table, const QStringList& columns, const QVariantList& values,
              bool wantID = true)
{
    auto q = director.CreateQuery(table);
    q->Add(QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(") values (") + BoMarks(int(values.size())) + QLatin1Char(')') +
           (wantID ? QStringLiteral(" returning ID") : QString()));
    for (const QVariant& v : values)
        q->Bind(v);
    q->ReturnsRows = wantID;
    q->Silent = true; // the submission reports its own failure
    if (!director.ExecuteQuery(*q) || (wantID && q->IsEmpty()))
        throw Exception(table + QStringLiteral(" : ") + q->ErrorText());
    return wantID ? q->FieldByName(QStringLiteral("ID")).AsLargeInt() : 0;
}

// Amounts are stored to the cent, as the tills count them.
double Money(double value) { return TCommonMath::RoundDecimal(value, 2); }

QString YesNo(bool value) { return value ? QStringLiteral("Y") : QStringLiteral("N"); }

const QStringList kHeaderColumns{
    QStringLiteral("SaleNumber"),        QStringLiteral("SaleDate"),        QStringLiteral("EventLogicalID"),
    QStringLiteral("LocationLogicalID"), QStringLiteral("TillLogicalID"),   QStringLiteral("ClerkLogicalID"),
    QStringLiteral("TableNumber"),       QStringLiteral("CreditCard"),      QStringLiteral("ConvertState"),
    QStringLiteral("LoyaltyID"),         QStringLiteral("LoyaltyTenderTotal"), QStringLiteral("MemberLogicalID"),
    QStringLiteral("TagValue"),          QStringLiteral("PreviousPoints"),  QStringLiteral("Points"),
    QStringLiteral("LCSSaleSent"),       QStringLiteral("ValidateReason")};
const QStringList kItemColumns{QStringLiteral("CapturedSaleNewID"), QStringLiteral("ItemMisc"), QStringLiteral("StockPLU"),
                               QStringLiteral("PriceLevelID"),      QStringLiteral("Quantity"), QStringLiteral("Price"),
                               QStringLiteral("Discount"),          QStringLiteral("TaxInc"),   QStringLiteral("TaxExc"),
                               QStringLiteral("StringData"),        QStringLiteral("Points")};
const QStringList kTransactionColumns{
    QStringLiteral("CapturedSaleNewID"), QStringLiteral("MediaLogicalID"), QStringLiteral("Amount"),
    QStringLiteral("TagLogicalID"),      QStringLiteral("MemberLogicalID"), QStringLiteral("Points"),
    QStringLiteral("CardNumber"),        QStringLiteral("CardExpiry"),     QStringLiteral("CardAuth"),
    QStringLiteral("TipAmount"),         QStringLiteral("DrawerIndex"),    QStringLiteral("IsTax")};

// Header: sale number, time, event, location, till, clerk, table, card, convert state,
// loyalty tag, loyalty tender total, member tag, tag value, previous points, points, sent.
QVariantList HeaderValues(const QVariantList& a)
{
    return {a[0], a[1], a[2], a[3], a[4], a[5], a[6], MaskedCardNumber(a[7].toString()), a[8], a[9], a[10], a[11],
            a[12], a[13], a[14], a[15], QString(QLatin1String(""))};
}

QVariant InsertHeader(TDatabaseDirector& d, const QVariantList& a)
{
    const QString card = a[7].toString();
    const qint64 id = Insert(d, kHeaderTable, kHeaderColumns, HeaderValues(a));
    if (NeedsCipher(card)) {
        const QString column = QStringLiteral("CreditCardEncrypted");
        BoExecuteOn(d, kHeaderTable,
                    BoSql{}.Add(QStringLiteral("update tblCapturedSaleNew set CreditCardEncrypted = ?"),
                                EncryptColumnText(kHeaderTable, column + QLatin1Char('.') + QString::number(id), card))
                        .Add(QStringLiteral("where ID = ?"), id));
    }
    return id;
}

// Item: sale, item misc, PLU, price level, quantity, line total, discount, tax inc, tax exc,
// text, points.
QVariantList ItemValues(const QVariantList& a)
{
    return {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8],
            a[2].toInt() == 19500 ? QVariant(ReturnCreditCardMasked(a[9].toString())) : a[9], a[10]};
}

QVariant InsertItem(TDatabaseDirector& d, const QVariantList& a)
{
    return Insert(d, kItemTable, kItemColumns, ItemValues(a), false);
}

// A card expiry as stored: enciphered; empty when there is none, or when the database's key does
// not open (a full card number is refused before this; an expiry alone is left out, never kept in clear).
QString EncipheredExpiry(const QString& expiry, qint64 rowID)
{
    if (expiry.isEmpty())
        return QString(QLatin1String(""));
    if (!OpenColumnKey()) {
        LogActivity(QStringLiteral("A card expiry is not stored: the database key does not open"), {.ReplaceLast = true});
        return QString(QLatin1String(""));
    }
    return EncryptRowText(kTransactionTable, QStringLiteral("CardExpiry"), rowID, expiry);
}

// Tender or tax line: sale, media (tax code), amount, tag, member, points, card number,
// expiry (stored enciphered), authorisation, tip, drawer, is tax, sale number (binds the card's cipher text).
QVariantList TransactionValues(const QVariantList& a)
{
    return {a[0], a[1], a[2], a[3], a[4], a[5], MaskedCardNumber(a[6].toString()), QString(QLatin1String("")),
            a[8], a[9], a[10], a[11]};
}

QVariant InsertTransaction(TDatabaseDirector& d, const QVariantList& a)
{
    const QString card = a[6].toString();
    const QString expiry = a[7].toString();
    const qint64 id = Insert(d, kTransactionTable, kTransactionColumns, TransactionValues(a), NeedsCipher(card) || !expiry.isEmpty());
    // The expiry is sealed to the row, so it is written once the row has its ID.
    if (const QString sealed = EncipheredExpiry(expiry, id); !sealed.isEmpty())
        BoExecuteOn(d, kTransactionTable,
                    BoSql{}.Add(QStringLiteral("update tblCapturedSaleNewTransaction set CardExpiry = ?"), sealed)
                        .Add(QStringLiteral("where ID = ?"), id));
    if (NeedsCipher(card)) {
        TClerkSecurityHandler security;
        if (!security.SaveCreditCard(kTransactionTable, kCardColumn, card, int(id), a[12].toInt()))
            throw Exception(QStringLiteral("the card number of a tender could not be stored"));
    }
    return id;
}

// The calling thread's statements on its own connection, prepared once and run again for
// every sale (on PostgreSQL one round trip each, no parse). Forgotten at the first failure:
// a connection opened again has none of them.
class TThreadStatements {
public:
    QSqlQuery& Prepared(TDatabaseDirector& d, const QString& sql)
    {
        QSqlDatabase db = d.Connection();
        if (db.connectionName() != connection_ || db.driver() != driver_) {
            statements_.clear();
            connection_ = db.connectionName();
            driver_ = db.driver();
        }
        std::unique_ptr<QSqlQuery>& q = statements_[sql];
        if (!q) {
            auto made = std::make_unique<QSqlQuery>(db);
            made->setForwardOnly(true);
            if (!made->prepare(d.Dialect().Render(sql)))
                throw Exception(made->lastError().text());
            q = std::move(made);
        }
        return *q;
    }
    void Forget() { statements_.clear(); }

private:
    QString connection_;
    const QSqlDriver* driver_ = nullptr;
    std::map<QString, std::unique_ptr<QSqlQuery>> statements_;
};

TThreadStatements& ThreadStatements()
{
    thread_local TThreadStatements statements;
    return statements;
}

// Runs the thread's prepared `sql` with `values`; the query stays positioned on its rows.
QSqlQuery& RunPrepared(TDatabaseDirector& d, const QString& label, const QString& sql, const QVariantList& values)
{
    QSqlQuery& q = ThreadStatements().Prepared(d, sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec()) {
        const QString why = q.lastError().text();
        ThreadStatements().Forget();
        throw Exception(label + QStringLiteral(" : ") + why);
    }
    return q;
}

// Rows of one table in as few statements as the database takes: one insert of many rows.
constexpr int kRowsPerStatement = 100;
void InsertRows(TDatabaseDirector& d, const QString& table, const QStringList& columns, const QList<QVariantList>& rows)
{
    const QString row = QLatin1Char('(') + BoMarks(int(columns.size())) + QLatin1Char(')');
    for (qsizetype from = 0; from < rows.size(); from += kRowsPerStatement) {
        const qsizetype n = std::min<qsizetype>(kRowsPerStatement, rows.size() - from);
        QVariantList values;
        for (qsizetype i = from; i < from + n; ++i)
            values += rows[i];
        QSqlQuery& q = RunPrepared(d, table,
                                   QStringLiteral("insert into ") + table + QStringLiteral(" (") +
                                       columns.join(QStringLiteral(", ")) + QStringLiteral(") values ") +
                                       QStringList(n, row).join(QStringLiteral(", ")),
                                   values);
        q.finish();
    }
}

void Register()
{
    RegisterGatewayProcedures();
    RegisterTillInformationProcedures();
    TProcedureRegistry& r = Procedures();
    r.Register(QStringLiteral("sp_tblCapturedSaleNew_Insert"), 16, InsertHeader);
    r.Register(QStringLiteral("sp_tblCapturedSaleNewItem_Insert"), 11, InsertItem);
    r.Register(QStringLiteral("sp_tblCapturedSaleNewTransaction_Insert"), 13, InsertTransaction);
}

QVariant Scalar(TDatabaseDirector& d, const QString& label, const BoSql& sql)
{
    auto q = BoExecuteOn(d, label, sql);
    return q->IsEmpty() ? QVariant() : q->Field(0).AsVariant();
}

// The location of the sale's till; the tills found are kept in SalesTillRef for later
// sales. A till the database does not know is looked for again next time.
int SaleTillLocation(int logicalID)
{
    TmgrTill& tills = SalesTillRef();
    if (TTill* till = tills.ObjectByLogicalID(logicalID, false))
        return till->LocationID;
    TTill till;
    till.LogicalID = logicalID;
    till.LoadByKey = true;
    till.Load();
    if (!till.DB()->IsLoaded())
        return 0;
    tills.Add()->Assign(&till);
    return till.LocationID;
}

int SaleLocationID(int logicalID)
{
    TmgrLocation& locations = SalesLocationRef();
    if (TLocation* location = locations.ObjectByLogicalID(logicalID, false))
        return location->ID;
    TLocation location;
    location.LogicalID = logicalID;
    location.LoadByKey = true;
    location.Load();
    if (!location.DB()->IsLoaded())
        return 0;
    locations.Add()->Assign(&location);
    return location.ID;
}

// Where the tills (or, for credit-data sales, the locations) that sales met stand, with their
// organisation's options, kept for the module's life as the tills themselves are.
QHash<QPair<bool, int>, TSalePlace>& SalePlaces()
{
    static QHash<QPair<bool, int>, TSalePlace> places;
    return places;
}

std::mutex& SalePlacesLock()
{
    static std::mutex lock;
    return lock;
}

TSalePlace PlaceOf(TDatabaseDirector& d, const TSaleToSubmit& sale)
{
    // Submissions of several tills ask at once; the first of a till reads its place.
    std::lock_guard lock(SalePlacesLock());
    const bool byLocation = sale.Form == sfCreditData;
    const auto key = qMakePair(byLocation, int(byLocation ? sale.LoyaltySale.RevenueCenterID : sale.LoyaltySale.TerminalID));
    if (const auto it = SalePlaces().constFind(key); it != SalePlaces().constEnd())
        return *it;
    TSalePlace place;
    place.LocationID = byLocation ? SaleLocationID(key.second) : SaleTillLocation(key.second);
    if (place.LocationID == 0)
        return place;
    place.DepartmentID = Scalar(d, QStringLiteral("SaleDepartment"),
                                BoSql{}.Add(QStringLiteral("select DepartmentID from tblLocation where ID = ?"), place.LocationID))
                             .toInt();
    if (place.DepartmentID != 0)
        place.OrganizationID =
            Scalar(d, QStringLiteral("SaleOrganization"),
                   BoSql{}.Add(QStringLiteral("select OrganizationID from tblDepartment where ID = ?"), place.DepartmentID))
                .toInt();
    if (place.OrganizationID != 0) {
        TOrganization organization;
        organization.ID = place.OrganizationID;
        place.LoyaltyOption = organization.GetSystemOptionByID_Query(SystemOptionID::LoyaltyOption);
        place.ReceiptOption = organization.GetSystemOptionByID_Query(SystemOptionID::ReceiptOption);
    }
    SalePlaces().insert(key, place);
    return place;
}

// The key of a sale: its till, number and time to the second.
struct TSaleKey {
    int Till = 0;
    int Number = 0;
    QString Time;
};

int StoredSale(TDatabaseDirector& d, const TSaleKey& key)
{
    QSqlQuery& q = RunPrepared(d, QStringLiteral("tblSubmittedSale"),
                               QStringLiteral("select CapturedSaleNewID from tblSubmittedSale where TillLogicalID = ? and "
                                              "SaleNumber = ? and SaleTime = ?"),
                               {key.Till, key.Number, key.Time});
    const int id = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return id;
}

// The history rows of the sale: new ones inserted, stored ones pointed at the sale.
void SaveHistory(TagBandHistoryList* history, int capturedSaleID, QList<int>& ids)
{
    if (!history)
        return;
    for (uint32_t i = 0; i < history->Count; ++i) {
        const TagBandHistoryItem& e = history->Items[i];
        TTagBandHistory row;
        if (e.ID != 0) {
            row.ID = e.ID;
            row.Load();
            if (!row.DB()->IsLoaded())
                throw Exception(QStringLiteral("tag-band history row %1 is not stored").arg(e.ID));
        } else {
            row.BlackList->ID = e.TagBandListID;
            row.SaleID = e.SaleID;
            row.AmountAfter = e.AmountAfter;
            row.ChargeAmount = e.ChargeAmount;
            row.TagBandCount = e.TagBandCount;
            row.Code = e.Code ? QString(QChar::fromLatin1(e.Code)) : QString();
            row.Handled = e.Handled != 0;
            row.DateAdded = DoubleToDateTime(e.DateAdded);
        }
        row.CapturedSaleNewID = capturedSaleID;
        row.SetChanged();
        row.Save();
        const TPersistentState state = row.DB()->PersistentState();
        if (state == psSaveErr || state == psLoadErr || row.ID == 0)
            throw Exception(QStringLiteral("a tag-band history row could not be saved"));
        ids << row.ID;
    }
}

void WriteBackHistory(TagBandHistoryList* history, int capturedSaleID, const QList<int>& ids)
{
    if (!history)
        return;
    for (uint32_t i = 0; i < history->Count; ++i) {
        if (int(i) < ids.size())
            history->Items[i].ID = ids[int(i)];
        history->Items[i].CapturedSaleNewID = capturedSaleID;
    }
}

} // namespace

bool SubmitsBesideOthers(const TSaleToSubmit& sale, const TagBandHistoryList*)
{
    if (NeedsCipher(sale.CreditCard))
        return false;
    for (const VLSTender2& t : sale.LoyaltySale.Tenders)
        if (NeedsCipher(t.CardNumber) || !t.CardExpiry.isEmpty())
            return false;
    return true;
}

void ForgetSalePlaces()
{
    std::lock_guard lock(SalePlacesLock());
    SalePlaces().clear();
    SalesTillRef().Clear();
    SalesLocationRef().Clear();
}

void RegisterDataAccessProcedures()
{
    static std::once_flag once;
    std::call_once(once, Register);
}

int TSarnveldInterface::SubmitSale(const TSaleToSubmit& submitted, TagBandHistoryList* history)
{
    SetResult(QStringLiteral("SubmitVLSSale OK."), 0);
    auto refuse = [this](int code, const QString& why) {
        SetResult(QStringLiteral("SubmitVLSSale Failed - ") + why, code);
        Output({QStringLiteral("SubmitVLSSale Failed - ") + why});
        return 1;
    };
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return refuse(kNotStored, QStringLiteral("no database is open."));
    if (history && history->Count > 0 && !history->Items)
        return refuse(kBadRecord, QStringLiteral("the sale's tag-band history is missing."));
    TSaleToSubmit sale = submitted;
    const VLSSale2& header = sale.LoyaltySale;
    const QDateTime saleTime = sale.SaleTime();
    if (!saleTime.isValid())
        return refuse(kBadRecord, QStringLiteral("the sale's date and time (%1-%2-%3 %4:%5:%6) are not a moment.")
                                      .arg(header.Year)
                                      .arg(header.Month)
                                      .arg(header.Day)
                                      .arg(header.Hour)
                                      .arg(header.Minute)
                                      .arg(header.Second));
    bool cardNumbers = NeedsCipher(sale.CreditCard);
    for (const VLSTender2& t : header.Tenders)
        cardNumbers = cardNumbers || NeedsCipher(t.CardNumber);
    // The key is opened before the transaction: it is never made inside one that may roll back.
    if (cardNumbers && !TClerkSecurityHandler::EncryptionAvailable())
        return refuse(kCardKeyClosed, QStringLiteral("the database key does not open, so its card numbers cannot be stored."));

    const TSaleKey key{int(header.TerminalID), int(header.ID), saleTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))};
    int capturedID = 0;
    QList<int> historyIDs;
    try {
        const TSalePlace place = PlaceOf(*director, sale);
        if (!director->BeginTransaction())
            return refuse(kNotStored, QStringLiteral("the database did not start a transaction."));
        capturedID = StoredSale(*director, key);
        if (capturedID != 0) {
            director->Rollback();
            SetResult(QStringLiteral("SubmitVLSSale OK - stored before."), 0);
            WriteBackHistory(history, capturedID, {});
            return 0;
        }
        double loyaltyTenderTotal = 0;
        double saleItemsTotal = 0;
        TLoyaltyResult loyalty;
        if (LoyaltyOn(sale, place)) {
            if (header.LoyaltyID > 0) {
                for (const VLSTender2& t : header.Tenders)
                    if (IsLoyaltyMedia(t.ID))
                        loyaltyTenderTotal += t.Amount;
                for (const VLSSaleItemFractional& item : header.SaleItems)
                    saleItemsTotal += item.LineTotal;
            }
            ApplyMemberPoints(sale, place, saleTime, saleItemsTotal, loyalty.PreviousPoints, loyalty.Points);
        }
        loyalty.TagValue = ApplyTagPayment(sale, place, int(header.LoyaltyID), loyaltyTenderTotal, loyalty.TopUp);

        // The header, then each table's rows in one statement, all prepared once per thread;
        // a card number to encipher takes its own row's id, so its sale goes row by row.
        TProcedureRegistry& procedures = Procedures();
        const QVariantList headerArgs{int(header.ID), saleTime, 0, int(header.RevenueCenterID), int(header.TerminalID),
                                      sale.ClerkID, sale.TableNumber, sale.CreditCard, QStringLiteral("N"),
                                      int(header.LoyaltyID), Money(loyaltyTenderTotal), sale.MemberID,
                                      Money(loyalty.TagValue), Money(loyalty.PreviousPoints), Money(loyalty.Points),
                                      YesNo(sale.LCSSaleSent)};
        if (cardNumbers) {
            capturedID = procedures.Call(*director, QStringLiteral("sp_tblCapturedSaleNew_Insert"), headerArgs).toInt();
        } else {
            QSqlQuery& q = RunPrepared(*director, kHeaderTable,
                                       QStringLiteral("insert into ") + kHeaderTable + QStringLiteral(" (") +
                                           kHeaderColumns.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                                           BoMarks(int(kHeaderColumns.size())) + QStringLiteral(") returning ID"),
                                       HeaderValues(headerArgs));
            capturedID = q.next() ? q.value(0).toInt() : 0;
            q.finish();
            if (capturedID == 0)
                throw Exception(kHeaderTable + QStringLiteral(" : no id returned"));
        }
        QList<QVariantList> items;
        for (const VLSSaleItemFractional& item : header.SaleItems)
            items.append(ItemValues({capturedID, int(item.Misc1), int(item.ID), int(item.Misc2), Money(item.Qty),
                                     Money(item.LineTotal), 0.0, 0.0, 0.0, item.StringData, Money(item.Misc3)}));
        InsertRows(*director, kItemTable, kItemColumns, items);
        QList<QVariantList> lines;
        for (const VLSTender2& t : header.Tenders)
            lines.append({capturedID, int(t.ID), Money(t.Amount), int(t.Misc1), 0, t.Misc2, t.CardNumber, t.CardExpiry,
                          t.CardAuth, t.TipAmount, int(t.DrawerIndex), QStringLiteral("N"), int(header.ID)});
        for (const VLSTaxLine& tax : header.TaxItems)
            lines.append({capturedID, int(tax.ID), Money(tax.Amount), 0, 0, 0.0, QString(), QString(), QString(), 0.0, 0,
                          QStringLiteral("Y"), int(header.ID)});
        // Lines with a card go one by one: their number and expiry are sealed to the row's ID.
        const bool expiries = std::any_of(header.Tenders.begin(), header.Tenders.end(),
                                          [](const VLSTender2& t) { return !t.CardExpiry.isEmpty(); });
        if (cardNumbers || expiries) {
            for (const QVariantList& line : std::as_const(lines))
                procedures.Call(*director, QStringLiteral("sp_tblCapturedSaleNewTransaction_Insert"), line);
        } else {
            QList<QVariantList> rows;
            for (const QVariantList& line : std::as_const(lines))
                rows.append(TransactionValues(line));
            InsertRows(*director, kTransactionTable, kTransactionColumns, rows);
        }
        SaveHistory(history, capturedID, historyIDs);
        RunPrepared(*director, QStringLiteral("tblSubmittedSale"),
                    QStringLiteral("insert into tblSubmittedSale (TillLogicalID, SaleNumber, SaleTime, CapturedSaleNewID, "
                                   "Submitted) values (?, ?, ?, ?, getdate())"),
                    {key.Till, key.Number, key.Time, capturedID})
            .finish();
        BoMarkTableChanged(kHeaderTable);
        // The card is charged last, when only the commit is left to fail.
        if (!ChargeTopUp(loyalty.TopUp))
            throw Exception(QStringLiteral("the tag's top-up could not be credited"));
        if (!director->InTransaction() || !director->Commit())
            throw Exception(QStringLiteral("the transaction did not commit"));
    } catch (const std::exception& e) {
        if (director->InTransaction())
            director->Rollback();
        return refuse(kNotStored, QStringLiteral("the sale %1 of till %2 is not stored: %3")
                                      .arg(header.ID)
                                      .arg(header.TerminalID)
                                      .arg(QString::fromUtf8(e.what())));
    }
    WriteBackHistory(history, capturedID, historyIDs);
    return 0;
}

} // namespace bv
