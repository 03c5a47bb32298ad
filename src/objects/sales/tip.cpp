#include "objects/sales/tip.h"

#include "objects/sales/card_number.h"

#include "core/activity_log.h"
#include "framework/bo_sql.h"
#include "objects/money_text.h"
#include "objects/sales/media.h"
#include "objects/venue/till.h"

#include <cmath>

namespace bv {

namespace {

const QString TipTable = QStringLiteral("tblTips");
const QString CipherColumn = QStringLiteral("CardNumberEncrypted");

bool IsFullNumber(const QString& number) { return !number.isEmpty() && !number.contains(QLatin1Char('*')); }

// The ID of the row with that number (or ID); 0 when there is none or the table cannot be read.
int RowID(const QString& table, const QString& column, int value)
{
    const QVariant id = BoScalar(QStringLiteral("Tip ") + table,
                                 BoSql{QStringLiteral("select ID from ") + table + QStringLiteral(" where ") + column
                                       + QStringLiteral(" = ?")}
                                     .Bind(value),
                                 QStringLiteral("ID"));
    return id.isValid() ? id.toInt() : 0;
}

QString Padded(int n) { return QString::number(n).rightJustified(5, QLatin1Char('0')); }

// Media numbers that are never a tender of a sale: tax lines, exchange-rate and system lines, change.
BoSql TenderMediaCondition()
{
    return BoSql{QStringLiteral("  and MediaID in ( select ID from tblMedia"),
                 QStringLiteral("    where not (LogicalID between ? and ?)"),
                 QStringLiteral("      and not (LogicalID between ? and ?)"),
                 QStringLiteral("      and not (LogicalID between 65024 and 65279)"),
                 QStringLiteral("      and LogicalID not in (99, 100, ?) )")}
        .Bind(MediaExclusiveTaxFirst)
        .Bind(MediaTaxLast)
        .Bind(MediaExchangeFirst)
        .Bind(MediaExchangeLast)
        .Bind(MediaChange);
}

} // namespace

TTipState IntegerAsTipState(int n) { return n >= 1 && n <= 4 ? TTipState(n) : tsNotTipped; }
TTipType IntegerAsTipType(int n) { return n == 1 ? ttCash : ttCreditCard; }
QString TipTypeAsString(TTipType type) { return type == ttCash ? QStringLiteral("Cash") : QStringLiteral("Credit Card"); }

QString ReturnTipHandledStateAsChar(TEnumTipHandledState state) { return QString(QLatin1Char("NYDFA"[int(state)])); }

TEnumTipHandledState ReturnCharAsTipHandledState(const QString& text)
{
    const QString t = text.toUpper();
    const qsizetype i = QStringLiteral("NYDFA").indexOf(t);
    return t.size() == 1 && i >= 0 ? TEnumTipHandledState(i) : thsUnhandled;
}

QString TipHandledStateAsString(TEnumTipHandledState state)
{
    static const char* const texts[] = {"Unhandled", "Handled", "Deleted", "Delete Failed", "Add protobase"};
    return QString::fromLatin1(texts[int(state)]);
}

const TDeclaration<TTip>& TTip::Declaration()
{
    static const auto d = [] {
        using T = TTip;
        TDeclaration<T> d(TipTable);
        d.Reference = true;
        d.DateTime("DateTime", &T::DateTime)
            .Enum<TTipState, int>("State", &T::State, [](TTipState s) { return int(s); },
                                  [](const TBASEField& f) { return IntegerAsTipState(f.AsInteger()); }, tsNotTipped)
            .Integer("RefID", &T::RefID)
            .Integer("TillID", &T::TillID)
            .Integer("LocationID", &T::LocationID)
            .Integer("ClerkID", &T::ClerkID)
            .Column({QStringLiteral("CardNumber"), 0, 't', [](const T& t) { return QVariant(t.CardNumber); },
                     [](const T& t) { return QVariant(MaskedCardNumber(t.CardNumber)); },
                     [](T& t, const TBASEField& f) { t.CardNumber = f.AsString(); }, [](T& t) { t.CardNumber.clear(); },
                     [](T& t, const T& s) { t.CardNumber = s.CardNumber; }})
            .Integer("Authorisation", &T::Authorisation)
            .Integer("SaleTotal", &T::SaleTotal)
            .Integer("Tendered", &T::Tendered)
            .Integer("TaxTotal", &T::TaxTotal)
            .Integer("TipAmount", &T::TipAmount)
            .Integer("PriorAuthAmount", &T::PriorAuthAmount)
            .Enum<TTipType, int>("TipType", &T::TipType, [](TTipType t) { return int(t); },
                                 [](const TBASEField& f) { return IntegerAsTipType(f.AsInteger()); }, ttCreditCard)
            .Integer("TableID", &T::TableID)
            .Boolean("TipEntered", &T::TipEntered)
            .Boolean("Downloaded", &T::Downloaded)
            .Boolean("MediaMatch", &T::MediaMatch)
            .Integer("SaleID", &T::SaleID)
            .Enum<TEnumTipHandledState, QString>("Handled", &T::Handled, ReturnTipHandledStateAsChar,
                                                 [](const TBASEField& f) { return ReturnCharAsTipHandledState(f.AsString()); },
                                                 thsUnhandled)
            .Integer("ErrorFlag", &T::ErrorFlag)
            .Integer("Mode", &T::Mode)
            .Integer("ActualTillLogicalID", &T::ActualTillLogicalID)
            .Integer("ActualRefNumber", &T::ActualRefNumber)
            .Text("StringAuth", &T::StringAuth)
            .Text("StringAuth_Tip", &T::StringAuth_Tip)
            // The full number as cipher text sealed to the row (a new row's once it has its ID); a
            // held masked number keeps the stored one. Read last, so a masked number read before
            // it is replaced by the full one.
            .Column({CipherColumn, cfEncrypted, 'c', [](const T&) { return QVariant(); },
                     [](const T& t) {
                         if (!IsFullNumber(t.CardNumber))
                             return QVariant(t.CardNumberCipher);
                         return QVariant(t.ID > 0 ? EncryptRowText(TipTable, CipherColumn, t.ID, t.CardNumber) : QStringLiteral(""));
                     },
                     [](T& t, const TBASEField& f) {
                         t.CardNumberCipher = f.AsString();
                         t.UpdateCardNumber();
                     },
                     [](T& t) { t.CardNumberCipher.clear(); }, [](T& t, const T& s) { t.CardNumberCipher = s.CardNumberCipher; }});
        return d;
    }();
    return d;
}

void TTip::Clear()
{
    TDeclaredObject::Clear();
    ExpiryString.clear();
}

void TTip::Assign(const TBASEObject* source)
{
    if (auto* o = dynamic_cast<const TTip*>(source))
        ExpiryString = o->ExpiryString;
    TDeclaredObject::Assign(source);
}

void TTip::UpdateCardNumber()
{
    if (!CardNumber.contains(QLatin1Char('*')) || CardNumberCipher.isEmpty())
        return;
    const QString full = DecryptRowText(TipTable, CipherColumn, ID, CardNumberCipher);
    if (!full.isEmpty())
        CardNumber = full;
}

QString TTip::TipLineKey() const
{
    TTill till;
    till.ID = TillID;
    if (TillID != 0)
        till.Load();
    return Padded(till.LogicalID) + Padded(RefID);
}

bool TTip::VerifyDownloaded(bool lookUp)
{
    const int sale = lookUp ? TipSaleByLine(TipLineKey(), DateTime, false) : SaleID;
    if (sale == 0)
        return false;
    Downloaded = true;
    SaleID = sale;
    MediaMatch = TipTransactionsMatch(SaleID, qint64(Tendered) + TipAmount, ID);
    if (MediaMatch)
        ErrorFlag = TipChangeMismatch(SaleID) ? 1 : TipChangePLUMismatch(SaleID) ? 2 : 0;
    SetChanged();
    Save();
    return true;
}

int TTip::GetSaleNumber() const
{
    if (SaleID == 0)
        return 0;
    return IntegerOrZero(BoScalar(QStringLiteral("GetSaleNumber"),
                                  BoSql{QStringLiteral("select SaleNumber from tblSale where ID = ?")}.Bind(SaleID),
                                  QStringLiteral("SaleNumber"))
                             .toString());
}

// ---- Filter

const TFilterDeclaration<TfltTip, TTip>& TfltTip::Criteria()
{
    static const auto d = [] {
        using F = TfltTip;
        TFilterDeclaration<F, TTip> d;
        auto handled = [&d](TBooleanFilter F::*m, const char* letter) {
            const QString l = QString::fromLatin1(letter);
            d.Tri(m, QStringLiteral("  Handled = '") + l + QLatin1Char('\''), QStringLiteral("  Handled <> '") + l + QLatin1Char('\''),
                  [l](const TTip& t) { return ReturnTipHandledStateAsChar(t.Handled) == l; });
        };
        d.Add({[](const F& f) { return f.From.isValid(); },
               [](const F& f, BoSql& s) { s.Add(QStringLiteral("  DateTime >= ?"), f.From); },
               [](const F& f, const TTip& t) { return t.DateTime >= f.From; }})
            .Add({[](const F& f) { return f.To.isValid(); },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  DateTime < ?"), f.To); },
                  [](const F& f, const TTip& t) { return t.DateTime < f.To; }})
            .Add({[](const F& f) { return f.OnlyUntipped; }, [](const F&, BoSql& s) { s.Add(QStringLiteral("  State = 0 ")); },
                  [](const F&, const TTip& t) { return t.State == tsNotTipped; }})
            .Equal("ClerkID", &F::ClerkID, [](const TTip& t) { return t.ClerkID; })
            .Equal("TillID", &F::TillID, [](const TTip& t) { return t.TillID; })
            .Equal("LocationID", &F::LocationID, [](const TTip& t) { return t.LocationID; })
            .Add({[](const F& f) { return f.OnlyUnverified; },
                  [](const F&, BoSql& s) {
                      s.Add(QStringLiteral(" ( COALESCE(Downloaded, 'N') = 'N' OR ( COALESCE(MediaMatch, 'N') = 'N' OR "
                                           "COALESCE(ErrorFlag, 0) <> 0 ) )"));
                  },
                  [](const F&, const TTip& t) { return !t.Downloaded || !t.MediaMatch || t.ErrorFlag != 0; }})
            .Equal("RefID", &F::RefID, [](const TTip& t) { return t.RefID; })
            .Equal("SaleTotal", &F::SaleTotal, [](const TTip& t) { return t.SaleTotal; });
        handled(&F::AddCC, "A");
        handled(&F::Deleted, "D");
        handled(&F::DeleteFailed, "F");
        d.Like("StringAuth", &F::StringAuthLike, [](const TTip& t) { return t.StringAuth; })
            .Like("StringAuth_Tip", &F::StringAuthTipLike, [](const TTip& t) { return t.StringAuth_Tip; });
        return d;
    }();
    return d;
}

void TfltTip::Clear()
{
    From = To = QDateTime();
    OnlyUntipped = OnlyUnverified = false;
    TillID = ClerkID = LocationID = RefID = SaleTotal = 0;
    AddCC = Deleted = DeleteFailed = bfUnfiltered;
    StringAuthLike.clear();
    StringAuthTipLike.clear();
}

// ---- Plain functions of the card handling

bool AddTipObject2(const TTipEntry& e)
{
    TTill till;
    till.LogicalID = e.TillLogicalID;
    till.LoadByKey = true;
    if (e.TillLogicalID != 0)
        till.Load();
    const int locationID = !till.DB()->IsLoaded() ? 0
        : e.LocationLogicalID != 0                ? RowID(QStringLiteral("tblLocation"), QStringLiteral("LogicalID"), e.LocationLogicalID)
                                                  : RowID(QStringLiteral("tblLocation"), QStringLiteral("ID"), till.LocationID);
    if (!till.DB()->IsLoaded() || locationID == 0) {
        LogActivity(QStringLiteral("Tip not stored: till %1 or its location not found (reference %2)")
                        .arg(e.TillLogicalID)
                        .arg(e.RefID), {.ReplaceLast = true, .Show = true});
        return false;
    }
    TTip tip;
    tip.DateTime = e.DateTime;
    tip.State = IntegerAsTipState(e.State);
    tip.RefID = e.RefID;
    tip.TillID = till.ID;
    tip.LocationID = locationID;
    tip.ClerkID = e.ClerkLogicalID != 0 ? RowID(QStringLiteral("tblClerk"), QStringLiteral("LogicalID"), e.ClerkLogicalID) : 0;
    tip.CardNumber = e.CardNumber.trimmed();
    tip.ExpiryString = e.ExpiryString;
    tip.Authorisation = e.Authorisation;
    tip.SaleTotal = e.SaleTotal;
    tip.Tendered = e.Tendered;
    tip.TaxTotal = e.TaxTotal;
    tip.TipAmount = e.TipAmount;
    tip.PriorAuthAmount = e.PriorAuthAmount;
    tip.TipType = IntegerAsTipType(e.TipType);
    tip.TableID = e.TableID;
    tip.Handled = e.Handled;
    tip.StringAuth = e.StringAuth;
    tip.ActualTillLogicalID = e.ActualTillLogicalID;
    tip.ActualRefNumber = e.ActualRefNumber;
    tip.Mode = e.Mode;
    tip.StringAuth_Tip = e.StringAuth_Tip;
    tip.SetNew();
    tip.Save();
    return tip.ID != 0;
}

namespace {
const QString TillByNumber = QStringLiteral("TillID in ( select ID from tblTill where LogicalID = ? )");
}

int UpdateTipObject2(int tillLogicalID, int refID, int state, int tipAmount, int actualTillLogicalID,
                     const QString& stringAuthTip, int locationLogicalID, int clerkLogicalID, TEnumTipHandledState handled)
{
    BoSql update{QStringLiteral(" update tblTips set TipAmount = ?, State = ?, ActualTillLogicalID = ?, StringAuth_Tip = ?, Handled = ?"),
                 QStringLiteral(" where ") + TillByNumber,
                 QStringLiteral(" and RefID = ? and (State <> ? or Handled = 'A')")};
    update.Bind(tipAmount).Bind(state).Bind(actualTillLogicalID).Bind(stringAuthTip).Bind(ReturnTipHandledStateAsChar(handled));
    update.Bind(tillLogicalID).Bind(refID).Bind(state);
    BoQueryPtr q = BoRun(QStringLiteral("UpdateTipObject2"), update);
    if (q && q->IsSuccessful() && q->GetRowsAffected() > 0)
        return 0;

    BoSql where{QStringLiteral(" select ID from tblTips where ") + TillByNumber + QStringLiteral(" and RefID = ? and State = ? order by ID")};
    q = BoRun(QStringLiteral("UpdateTipObject2"), where.Bind(tillLogicalID).Bind(refID).Bind(state));
    if (!q || !q->IsSuccessful() || q->IsEmpty())
        return 0;
    TTip first;
    first.ID = q->FieldByName(QStringLiteral("ID")).AsInteger();
    first.Load();
    if (!first.DB()->IsLoaded())
        return 0;
    TTipEntry e;
    e.DateTime = first.DateTime;
    e.State = state;
    e.RefID = refID;
    e.TillLogicalID = tillLogicalID;
    e.LocationLogicalID = locationLogicalID;
    e.ClerkLogicalID = clerkLogicalID;
    e.CardNumber = first.CardNumber;
    e.StringAuth = first.StringAuth;
    e.SaleTotal = first.SaleTotal;
    e.Tendered = first.Tendered;
    e.TaxTotal = first.TaxTotal;
    e.TipAmount = tipAmount;
    e.PriorAuthAmount = first.PriorAuthAmount;
    e.TipType = int(first.TipType);
    e.TableID = first.TableID;
    e.Handled = handled;
    e.ActualTillLogicalID = actualTillLogicalID;
    e.ActualRefNumber = first.ActualRefNumber;
    e.Mode = first.Mode;
    e.StringAuth_Tip = stringAuthTip;
    AddTipObject2(e);
    return first.Tendered + first.TipAmount;
}

bool UpdateTipObject(int tillLogicalID, int refID, int state)
{
    BoQueryPtr q = BoRun(QStringLiteral("UpdateTipObject"),
                         BoSql{QStringLiteral("update tblTips set State = ? where ") + TillByNumber + QStringLiteral(" and RefID = ?")}
                             .Bind(state)
                             .Bind(tillLogicalID)
                             .Bind(refID));
    return q && q->IsSuccessful();
}

bool DeleteTipObject(int authorisation, int tillLogicalID, int refID)
{
    BoQueryPtr q = BoRun(QStringLiteral("DeleteTipObject"),
                         BoSql{QStringLiteral("delete from tblTips where ") + TillByNumber
                               + QStringLiteral(" and Authorisation = ? and RefID = ?")}
                             .Bind(tillLogicalID)
                             .Bind(authorisation)
                             .Bind(refID));
    return q && q->IsSuccessful();
}

// ---- The stored sale's checks

int TipSaleByLine(const QString& key, const QDateTime& when, bool like)
{
    BoSql sql{QStringLiteral("select SI.SaleID from tblSaleItem SI"),
              QStringLiteral("  left outer join tblStock S on (S.ID = SI.StockID)"),
              QStringLiteral("  left outer join tblSale SA on (SA.ID = SI.SaleID)"),
              QStringLiteral("where S.PLU = 19502"),
              like ? QStringLiteral("  and SI.StringData LIKE ?") : QStringLiteral("  and SUBSTRING(SI.StringData, 7, 16) = ?"),
              QStringLiteral("  and SA.SaleDate >= ?"),
              QStringLiteral("order by SI.SaleID")};
    sql.Bind(key).Bind(QDateTime(when.date(), QTime(0, 0)));
    const QVariant sale = BoScalar(QStringLiteral("TipSaleByLine"), sql, QStringLiteral("SaleID"));
    return sale.isValid() ? sale.toInt() : 0;
}

bool TipTransactionsMatch(int saleID, qint64 cents, int tipID)
{
    // The sale's tips already matched have claimed one transaction each, of exactly their
    // cents; this tip needs one of its own.
    QList<qint64> open;
    BoQueryPtr tx = BoRun(QStringLiteral("TipTransactionsMatch"),
                          BoSql{QStringLiteral("select Amount from tblSaleTransaction where SaleID = ?")}
                              .Bind(saleID)
                              .Append(TenderMediaCondition())
                              .Add(QStringLiteral("order by ID")));
    if (!tx || !tx->IsSuccessful())
        return false;
    for (tx->First(); !tx->Eof(); tx->Next())
        open << Cents(tx->FieldByName(QStringLiteral("Amount")).AsFloat());
    BoQueryPtr tips = BoRun(QStringLiteral("TipTransactionsMatch"),
                            BoSql{QStringLiteral("select Tendered, TipAmount from tblTips where SaleID = ? and ID <> ? and MediaMatch = 'Y' order by ID")}
                                .Bind(saleID)
                                .Bind(tipID));
    if (!tips || !tips->IsSuccessful())
        return false;
    for (tips->First(); !tips->Eof(); tips->Next()) {
        const qint64 tip = qint64(tips->FieldByName(QStringLiteral("Tendered")).AsInteger())
            + tips->FieldByName(QStringLiteral("TipAmount")).AsInteger();
        open.removeOne(tip);
    }
    return open.contains(cents);
}

bool TipChangeMismatch(int saleID)
{
    BoSql tenders{QStringLiteral("select sum(Amount) as Total from tblSaleTransaction where SaleID = ?")};
    tenders.Bind(saleID).Append(TenderMediaCondition());
    const QVariant tendered = BoScalar(QStringLiteral("TipChangeMismatch"), tenders, QStringLiteral("Total"));
    const QVariant card = BoScalar(
        QStringLiteral("TipChangeMismatch"),
        BoSql{QStringLiteral("select sum(Amount) as Total from tblSaleTransaction where SaleID = ?"),
              QStringLiteral("  and MediaID in ( select ID from tblMedia where IsCreditCard = 'Y' )")}
            .Bind(saleID),
        QStringLiteral("Total"));
    // Either sum empty: no mismatch to report.
    if (tendered.isNull() || card.isNull() || !tendered.isValid() || !card.isValid())
        return false;
    return Cents(tendered.toDouble()) < Cents(card.toDouble());
}

bool TipChangePLUMismatch(int saleID)
{
    const QVariant items = BoScalar(QStringLiteral("TipChangePLUMismatch"),
                                    BoSql{QStringLiteral("select count(ID) as N from tblSaleItem where SaleID = ? and StockID = 1001")}.Bind(saleID),
                                    QStringLiteral("N"));
    const QVariant cards = BoScalar(QStringLiteral("TipChangePLUMismatch"),
                                    BoSql{QStringLiteral("select count(ID) as N from tblSaleTransaction where SaleID = ?"),
                                          QStringLiteral("  and MediaID in ( select ID from tblMedia where IsCreditCard = 'Y' )"),
                                          QStringLiteral("  and COALESCE(Amount, 0) <> 0")}
                                        .Bind(saleID),
                                    QStringLiteral("N"));
    return items.isValid() && cards.isValid() && items.toInt() < cards.toInt();
}

} // namespace bv
