#include "objects/sales/captured_sale.h"

#include "core/activity_log.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "objects/sales/card_number.h"

namespace bv {

namespace {

const QString CapturedTransactionTable = QStringLiteral("tblCapturedSaleNewTransaction");

QString Right(const QString& t, int n) { return t.rightJustified(n, QLatin1Char(' ')); }
QString Cut(const QString& t, int n) { return t.leftJustified(n, QLatin1Char(' '), true); }

QVariant NumberLookup(const QString& sql, int number, const QString& column)
{
    return BoScalar(QStringLiteral("Captured sale"), BoSql{sql}.Bind(number), column);
}

int IDByLogicalID(const QString& table, int number)
{
    if (number == 0)
        return 0;
    return NumberLookup(QStringLiteral("select ID from ") + table + QStringLiteral(" where LogicalID = ?"), number,
                        QStringLiteral("ID"))
        .toInt();
}

} // namespace

QString ConvertStateAsChar(TCapturedConvertState state)
{
    switch (state) {
    case csUnprocessed: return QStringLiteral("N");
    case csProcessing: return QStringLiteral("T");
    case csFailed: return QStringLiteral("F");
    }
    return {};
}

TCapturedConvertState CharAsConvertState(const QString& text)
{
    const QString t = text.toUpper();
    return t == QLatin1String("T") ? csProcessing : (t == QLatin1String("F") ? csFailed : csUnprocessed);
}

// ---- Items and payments

const TDeclaration<TCapturedSaleNewItem>& TCapturedSaleNewItem::Declaration()
{
    static const auto d = [] {
        using T = TCapturedSaleNewItem;
        TDeclaration<T> d(QStringLiteral("tblCapturedSaleNewItem"));
        d.Owner("CapturedSaleNewID", &T::Owner)
            .Integer("StockPLU", &T::StockPLU)
            .Integer("PriceLevelID", &T::PriceLevelID)
            .Real("Quantity", &T::Quantity)
            .Real("Price", &T::Price)
            .Real("Discount", &T::Discount)
            .Real("TaxInc", &T::TaxInc)
            .Real("TaxExc", &T::TaxExc)
            .Column(ItemTextColumn<T>());
        return d;
    }();
    return d;
}

const TDeclaration<TCapturedSaleNewTransaction>& TCapturedSaleNewTransaction::Declaration()
{
    static const auto d = [] {
        using T = TCapturedSaleNewTransaction;
        TDeclaration<T> d(CapturedTransactionTable);
        d.Owner("CapturedSaleNewID", &T::Owner)
            .Integer("MediaLogicalID", &T::MediaLogicalID)
            .Real("Amount", &T::Amount)
            .Integer("TagLogicalID", &T::TagLogicalID)
            .Integer("MemberLogicalID", &T::MemberLogicalID)
            .Column(MaskedCardNumberColumn<T>(
                CapturedTransactionTable, [](const T& o) { return o.Owner && o.Owner->ID != 0 ? o.Owner->SaleNumber : -1; },
                QStringLiteral("Captured sale %1: card number of payment %2 not stored")))
            .Text("CardExpiry", &T::CardExpiry, cfEncrypted)
            .Text("CardAuth", &T::CardAuth)
            .Real("TipAmount", &T::TipAmount);
        return d;
    }();
    return d;
}

void TCapturedSaleNewTransaction::UpdateCardNumber()
{
    if (Owner && ID != 0)
        CardNumber = FullCardNumber(CapturedTransactionTable, ID, Owner->SaleNumber, CardNumber);
}

QString TCapturedSaleNewTransaction::CardNumberDecryted()
{
    UpdateCardNumber();
    return CardNumber;
}

// ---- The captured sale

const TDeclaration<TCapturedSaleNew>& TCapturedSaleNew::Declaration()
{
    static const auto d = [] {
        using T = TCapturedSaleNew;
        TDeclaration<T> d(QStringLiteral("tblCapturedSaleNew"));
        d.Integer("SaleNumber", &T::SaleNumber)
            .DateTime("SaleDate", &T::SaleDate)
            .Enum<TCapturedConvertState, QString>("ConvertState", &T::ConvertState, ConvertStateAsChar,
                                                  [](const TBASEField& f) { return CharAsConvertState(f.AsString()); },
                                                  csUnprocessed)
            .Column({QStringLiteral("ValidateReason"), 0, 't', [](const T& o) { return QVariant(o.ValidateReason); },
                     [](const T& o) { return QVariant(o.ConvertState == csUnprocessed ? QString() : o.ValidateReason); },
                     [](T& o, const TBASEField& f) { o.ValidateReason = f.AsString(); }, [](T& o) { o.ValidateReason.clear(); },
                     [](T& o, const T& s) { o.ValidateReason = s.ValidateReason; }})
            .Integer("EventLogicalID", &T::EventLogicalID)
            .Integer("LocationLogicalID", &T::LocationLogicalID)
            .Integer("TillLogicalID", &T::TillLogicalID)
            .Integer("ClerkLogicalID", &T::ClerkLogicalID)
            .Integer("AccountLogicalID", &T::AccountLogicalID)
            .Integer("ErrorCode", &T::ErrorCode);
        // The delete takes the children with the row; a removed sale writes none.
        const auto unlessRemoved = [](auto& l, TCapturedSaleNew& s) {
            if (!s.IsRemoved())
                l.Save();
        };
        d.List(&TCapturedSaleNew::Items, {.Save = unlessRemoved, .Assign = KeepOwnLines, .New = TListNew::List, .Removed = false})
            .List(&TCapturedSaleNew::Transactions,
                  {.Save = unlessRemoved, .Assign = KeepOwnLines, .New = TListNew::List, .Removed = false});
        return d;
    }();
    return d;
}

bool TCapturedSaleNew::Save()
{
    if (ConvertState == csUnprocessed)
        ValidateReason.clear();
    if (!IsRemoved() || ID == 0)
        return TDeclaredObject::Save();
    TDatabaseDirector* director = BoDirector();
    if (!director || !director->BeginTransaction())
        return false;
    try {
        for (const QString& sql : {QStringLiteral("delete from tblCapturedSaleNewItem where CapturedSaleNewID = ?"),
                                   QStringLiteral("delete from tblCapturedSaleNewTransaction where CapturedSaleNewID = ?"),
                                   QStringLiteral("delete from tblCapturedSaleNew where ID = ?")})
            BoExecuteOn(*director, QStringLiteral("Captured sale delete"), BoSql{sql}.Bind(ID));
    } catch (const std::exception& e) {
        director->Rollback();
        LogActivity(QStringLiteral("Captured sale %1 not deleted: %2").arg(SaleNumber).arg(QString::fromUtf8(e.what())),
                    {.ReplaceLast = true, .Show = true});
        return false;
    }
    if (!director->Commit()) {
        director->Rollback();
        return false;
    }
    ID = 0;
    SetNew();
    return true;
}

TmgrCapturedSaleNewItem& TCapturedSaleNew::GetItems()
{
    ActivateSubjects(true, false);
    return *Items;
}

TmgrCapturedSaleNewTransaction& TCapturedSaleNew::GetTransactions()
{
    ActivateSubjects(true, false);
    return *Transactions;
}

bool TCapturedSaleNew::WriteReceipt(TSaleReceipt& receipt)
{
    receipt.clear();
    receipt << QStringLiteral("Sale# %1  (Terminal %2)").arg(SaleNumber).arg(TillLogicalID)
            << SaleDate.toString(QStringLiteral("hh:mm, dd-MM-yyyy")) << QString();
    qint64 running = 0;
    auto& items = GetItems();
    for (int i = 0; i < items.GetCount(); ++i) {
        const TCapturedSaleNewItem* item = items.GetItem(i);
        if (item->StockPLU == PLUHiddenOnReceipt)
            continue;
        running += Cents(item->Price);
        const QString description = BoScalar(QStringLiteral("Captured sale"),
                                             BoSql{QStringLiteral("select ShortDescription from tblStock where PLU = ?")}.Bind(
                                                 item->StockPLU),
                                             QStringLiteral("ShortDescription"))
                                        .toString();
        const QString name = description.isEmpty() ? QStringLiteral("PLU Number : %1").arg(item->StockPLU) : description;
        const QString text = item->StockPLU == PLUCardLine ? ReturnCreditCardMasked(item->StringData) : item->StringData;
        receipt.AddItem(item->StockPLU, name, item->Quantity, item->Quantity == 0 ? 0 : item->Price / item->Quantity, item->Price,
                        text);
    }
    auto& list = GetTransactions();
    const auto description = [](int media) { return MediaDescriptionByLogicalID(media); };
    for (int i = 0; i < list.GetCount(); ++i) {
        const TCapturedSaleNewTransaction* t = list.GetItem(i);
        if (t->MediaLogicalID >= MediaExclusiveTaxFirst && t->MediaLogicalID < MediaInclusiveTaxFirst) {
            receipt.AddTransaction(QLatin1Char(' ') + description(t->MediaLogicalID), -t->Amount);
            running -= Cents(t->Amount);
        }
    }
    QStringList accounts;
    for (int i = 0; i < list.GetCount(); ++i) {
        const TCapturedSaleNewTransaction* t = list.GetItem(i);
        const int media = t->MediaLogicalID;
        if (media == MediaSaleHidden)
            continue;
        const bool account = t->TagLogicalID != 0 && media != 65535;
        if (!account && media != 39318 && !(media >= MediaExclusiveTaxFirst && media < MediaTaxLast)) {
            receipt << QString();
            receipt.AddTransaction(QStringLiteral("Subtotal"), running / 100.0);
            receipt.AddTransaction(description(media), media == MediaDeposit ? -t->Amount : t->Amount);
            running -= Cents(t->Amount);
        } else if (account) {
            const QString tag = BoScalar(QStringLiteral("Captured sale"),
                                         BoSql{QStringLiteral("select Name from tblTag where LogicalID = ?")}.Bind(t->TagLogicalID),
                                         QStringLiteral("Name"))
                                    .toString();
            accounts << QString() << QStringLiteral("      ") + Cut(tag, 16)
                     << QStringLiteral("      Account number %1").arg(t->TagLogicalID);
        }
    }
    receipt << accounts << QString();
    receipt.AddTransaction(QStringLiteral("Change"), -running / 100.0);
    for (int i = 0; i < list.GetCount(); ++i) {
        const TCapturedSaleNewTransaction* t = list.GetItem(i);
        if (t->MediaLogicalID >= MediaInclusiveTaxFirst && t->MediaLogicalID < MediaTaxLast)
            receipt.AddTransaction(description(t->MediaLogicalID), -t->Amount);
    }
    const QString clerk = ClerkLogicalID == 0
        ? QString()
        : BoScalar(QStringLiteral("Captured sale"),
                   BoSql{QStringLiteral("select FullName from tblClerk where LogicalID = ?")}.Bind(ClerkLogicalID),
                   QStringLiteral("FullName"))
              .toString();
    receipt << QString() << QStringLiteral("Clerk : %1  %2").arg(ClerkLogicalID).arg(clerk) << QString();
    return true;
}

// ---- The filter and the list

const TFilterDeclaration<TfltCapturedSaleNew, TCapturedSaleNew>& TfltCapturedSaleNew::Criteria()
{
    static const auto d = [] {
        using F = TfltCapturedSaleNew;
        using T = TCapturedSaleNew;
        // A number criterion that also keeps the rows without a number, in SQL as in memory.
        const auto numberOrNone = [](const QString& column, int F::*m, int T::*v) -> TCriterion<F, T> {
            return {[m](const F& f) { return f.*m != 0; },
                    [m, column](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( ") + column + QStringLiteral(" in ( ?, 0 ) )"), f.*m); },
                    [m, v](const F& f, const T& o) { return o.*v == f.*m || o.*v == 0; }};
        };
        TFilterDeclaration<F, T> d;
        d.IDList("ID", &F::IDList, [](const T& c) { return c.ID; })
            .Tri(&F::ConvertFailed, QStringLiteral("  ( ConvertState = 'F' )"), QStringLiteral("  ( ConvertState <> 'F' )"),
                 [](const T& c) { return c.ConvertState == csFailed; })
            .Add(numberOrNone(QStringLiteral("EventLogicalID"), &F::EventLogicalID, &T::EventLogicalID))
            .Add(numberOrNone(QStringLiteral("TillLogicalID"), &F::TillLogicalID, &T::TillLogicalID))
            .Add(numberOrNone(QStringLiteral("LocationLogicalID"), &F::LocationLogicalID, &T::LocationLogicalID))
            .Add({[](const F& f) { return !f.CardAuth.isEmpty(); },
                  [](const F& f, BoSql& s) {
                      PaymentLikeCondition(s, CapturedTransactionTable, QStringLiteral("CapturedSaleNewID"), QStringLiteral("CardAuth"),
                                           f.CardAuth);
                  },
                  [](const F& f, const T& c) {
                      return const_cast<T&>(c).GetTransactions().Find([&](const TCapturedSaleNewTransaction& t) {
                          return t.CardAuth.contains(f.CardAuth, Qt::CaseInsensitive);
                      }) != nullptr;
                  }})
            .Add({[](const F& f) { return !f.CardNumber.trimmed().isEmpty(); },
                  [](const F& f, BoSql& s) {
                      PaymentLikeCondition(s, CapturedTransactionTable, QStringLiteral("CapturedSaleNewID"), QStringLiteral("CardNumber"),
                                           CardNumberSearchText(f.CardNumber));
                  },
                  [](const F& f, const T& c) {
                      return const_cast<T&>(c).GetTransactions().Find([&](const TCapturedSaleNewTransaction& t) {
                          return CardNumberMatches(t.CardNumber, f.CardNumber);
                      }) != nullptr;
                  }});
        return d;
    }();
    return d;
}

void TfltCapturedSaleNew::Clear()
{
    IDList.clear();
    ConvertFailed = bfUnfiltered;
    EventLogicalID = TillLogicalID = LocationLogicalID = DBQueryLimit = 0;
    CardAuth.clear();
    CardNumber.clear();
}

void TmgrCapturedSaleNew::OrderSQL(BoSql& sql) const
{
    sql.Add(QStringLiteral("order by ID"));
    if (Flt()->DBQueryLimit > 0)
        sql.Add(QStringLiteral("limit ?"), Flt()->DBQueryLimit);
}

void TmgrCapturedSaleNew::SortBySaleNumber()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        const int x = static_cast<const TCapturedSaleNew*>(a)->SaleNumber, y = static_cast<const TCapturedSaleNew*>(b)->SaleNumber;
        return x < y ? -1 : (y < x ? 1 : 0);
    });
}

void TmgrCapturedSaleNew::SortBySaleDate()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        const QDate x = static_cast<const TCapturedSaleNew*>(a)->SaleDate.date(), y = static_cast<const TCapturedSaleNew*>(b)->SaleDate.date();
        return x < y ? -1 : (y < x ? 1 : 0);
    });
}

int GetCapturedSalesCount()
{
    return BoScalar(QStringLiteral("TCapturedSale.GetCapturedSalesCount"),
                    BoSql{QStringLiteral("select count(ID) as Count from tblCapturedSaleNew")}, QStringLiteral("Count"))
        .toInt();
}

// ---- Receipt lines

void TSaleReceipt::AddHeader(int saleNumber, int terminal, const QDateTime& when)
{
    append(QStringLiteral("Sale# %1  (Terminal %2)  ").arg(saleNumber).arg(terminal) + when.toString(QStringLiteral("hh:mm, dd-MM-yyyy")));
}

void TSaleReceipt::AddItem(int plu, const QString& description, double quantity, double unitPrice, double linePrice,
                           const QString& text)
{
    const QString q = quantity != std::trunc(quantity) ? QString::number(quantity, 'f', 4) : QString::number(quantity, 'g', 15);
    const QString name = description.isEmpty() ? QStringLiteral("PLU %1").arg(plu) : description;
    const QString value = text.isEmpty() ? MoneyText(linePrice) : text;
    if (quantity != 1) {
        append(QStringLiteral("      ") + name);
        append(QStringLiteral("         ") + (q + QStringLiteral(" @ ") + MoneyText(unitPrice)).leftJustified(13) + QLatin1Char(' ')
               + Right(value, 8));
    } else if (!text.isEmpty()) {
        append(QStringLiteral("      ") + Cut(name, 16));
        append(QStringLiteral("      ") + Cut(text, 16));
    } else {
        append(QStringLiteral("      ") + Cut(name, 16) + QLatin1Char(' ') + Right(value, 8));
    }
}

void TSaleReceipt::AddItemsFooter(double total)
{
    append(QStringLiteral("    ") + QString(31, QLatin1Char('-')));
    append(QStringLiteral("    Sub-Total            ") + Right(MoneyText(total), 10));
}

void TSaleReceipt::AddTransaction(const QString& name, double amount)
{
    append(QStringLiteral("      ") + name.leftJustified(16) + QLatin1Char(' ') + Right(MoneyText(amount), 8));
}

void TSaleReceipt::AddTagTransaction(const QString& name, double amount)
{
    append(QStringLiteral("    Tag Chrg. #") + name.leftJustified(9) + QLatin1Char(' ') + Right(MoneyText(amount), 10));
}

void TSaleReceipt::AddChange(double amount)
{
    if (Cents(amount) <= 0)
        return;
    append(QStringLiteral("    ") + QString(31, QLatin1Char('-')));
    append(QStringLiteral("    Change               ") + Right(MoneyText(amount), 10));
}

void TSaleReceipt::AddClerk(int number, const QString& name)
{
    if (number == 0)
        return;
    append(QString());
    append(QStringLiteral("  Clerk : %1").arg(number));
    append(QStringLiteral("  ") + name);
}

// ---- The holder

QByteArray StringAsChar20(const QString& text)
{
    QByteArray field(20, '\0');
    const QByteArray bytes = text.left(20).toLatin1();
    std::copy(bytes.begin(), bytes.end(), field.begin());
    return field;
}

QString Char20AsString(const QByteArray& field)
{
    const qsizetype end = field.indexOf('\0');
    return QString::fromLatin1(end < 0 ? field : field.left(end));
}

void TCapturedSale::ClearHolders()
{
    Sale = TSaleHolder{};
    Items.clear();
    Transactions.clear();
}

bool TCapturedSale::SetSale(int first, int saleNumber, const QDateTime& saleDate, int till, int fifth, int clerk,
                            int tableNumber, const QString& text)
{
    const int member = Sale.MemberLogicalID;
    const int last = Sale.LastFourth;
    Sale = {first, saleNumber, saleDate, till, fifth, clerk, member, tableNumber, StringAsChar20(text), last};
    return true;
}

bool TCapturedSale::AddSaleItem(int first, int plu, int priceLevel, double quantity, double linePrice)
{
    Items.push_back({plu, quantity, linePrice, priceLevel, first, {}});
    return true;
}

bool TCapturedSale::AddSaleTransaction(int media, double amount, int tag, int fourth)
{
    Transactions.push_back({media, amount, tag, fourth});
    if (fourth != 0)
        Sale.LastFourth = fourth;
    return true;
}

namespace {

// The records of the tills' text form: "#" between records, ";" between fields.
std::vector<QStringList> Records(const QString& text, int fields)
{
    std::vector<QStringList> records;
    for (const QString& record : text.split(QLatin1Char('#'))) {
        QString r = record.startsWith(QLatin1Char(';')) ? record.mid(1) : record;
        QStringList f = r.split(QLatin1Char(';'));
        while (f.size() < fields)
            f << QString();
        records.push_back(f);
    }
    return records;
}

double NumberOrZero(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

bool TCapturedSale::SetSaleItemData(const QString& text)
{
    for (const QStringList& f : Records(text, 5))
        AddSaleItem(IntegerOrZero(f[0]), IntegerOrZero(f[1]), IntegerOrZero(f[2]), NumberOrZero(f[3]), NumberOrZero(f[4]));
    return true;
}

bool TCapturedSale::SetSaleTransactionData(const QString& text)
{
    for (const QStringList& f : Records(text, 4))
        AddSaleTransaction(IntegerOrZero(f[0]), NumberOrZero(f[1]), IntegerOrZero(f[2]), IntegerOrZero(f[3]));
    return true;
}

void TCapturedSale::CopyToSale(TSale& sale) const
{
    sale.Clear();
    sale.SaleNumber = Sale.SaleNumber;
    sale.TillID = IDByLogicalID(QStringLiteral("tblTill"), Sale.TillLogicalID);
    sale.SaleDate = Sale.SaleDate;
    sale.ClerkID = IDByLogicalID(QStringLiteral("tblClerk"), Sale.ClerkLogicalID);
    sale.MemberID = IDByLogicalID(QStringLiteral("tblMember"), Sale.MemberLogicalID);
    sale.TableNumber = Sale.TableNumber;
    auto& items = sale.GetItems();
    for (const TSaleItemHolder& h : Items) {
        TSaleItem* item = items.Add();
        item->StockID = NumberLookup(QStringLiteral("select ID from tblStock where PLU = ?"), h.PLU, QStringLiteral("ID")).toInt();
        item->LoadStock();
        item->StockPLU = h.PLU;
        item->PriceLevelID = h.PriceLevelID;
        item->UnitPrice = h.Quantity == 0 ? 0 : h.LinePrice / h.Quantity;
        item->UnitQuantity = h.Quantity;
        item->StringData = h.StringData;
    }
    auto& list = sale.GetTransactions();
    for (const TSaleTransactionHolder& h : Transactions) {
        TSaleTransaction* t = list.Add();
        t->Media->LogicalID = h.MediaLogicalID;
        t->Media->LoadByKey = true;
        t->Media->Load();
        t->Amount = h.Amount;
    }
    items.SetChanged();
    list.SetChanged();
}

void TCapturedSale::ReceiptHeader(QStringList& lines) const
{
    if (Receipt)
        lines << QStringLiteral("Sale# %1  (Terminal %2)  ").arg(Sale.SaleNumber).arg(Sale.TillLogicalID)
                     + Sale.SaleDate.toString(QStringLiteral("hh:mm, dd-MM-yyyy"));
}

} // namespace bv
