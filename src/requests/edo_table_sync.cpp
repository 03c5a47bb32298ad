// Mode 1 of the event-day order thread: a suite till's stored table brought into the order
// (items, charges, payments, tips, card data), the table tidied and completed from the order
// (charges, tax, the balance held on the customer's card), both saved, the till answered and
// the prints made. Card numbers and expiry dates from the till stay in memory for the
// request; the table, the order's items and receipts get the masked forms.
#include "requests/edo_thread.h"

#include "core/activity_log.h"
#include "core/numbers.h"
#include "core/settings_record.h"
#include "framework/bo_sql.h"
#include "framework/common_math.h"
#include "framework/db_director.h"
#include "links/link_services.h"
#include "objects/sales/clerk.h"
#include "objects/sales/service_charge.h"
#include "objects/sales/suite_order_dynamic.h"
#include "objects/stock/stock.h"
#include "objects/venue/location.h"
#include "objects/venue/suite.h"
#include "objects/venue/till.h"
#include "platform/exception.h"
#include "platform/service_registry.h"
#include "platform/text8.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace bv {

namespace {

constexpr int kEntryBase = 12;                       // entries of the table record start here
constexpr int kMaxEntries = (279 - kEntryBase) / 8;  // 33: what the record holds
constexpr int kFullPacket = 28;                      // a packet this full is followed by another
constexpr quint16 kTextLine = 0xFFF4;
constexpr int kPaymentPLU = 65520;
constexpr int kServiceChargePLU = 19499, kSuiteDiscountPLU = 19497, kCardSyncPLU = 19798;

struct TEntry {
    quint16 Code = 0;
    quint16 Qualifier = 0;
    qint32 Value = 0;
};

int MediaIDByLogicalID(int logicalID)
{
    return BoScalar(QStringLiteral("TEDOADOThread.MediaByLogicalID"),
                    BoSql{QStringLiteral("select ID from tblMedia where LogicalID = ? order by ID")}.Bind(logicalID), QStringLiteral("ID"))
        .toInt();
}

// A decimal text as a number; 0 when it is not one. The decimal value is kept as written.
double ReadNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

// The 16 bytes two chunk items carry.
QByteArray ChunkText(const TBVTableItem& first, const TBVTableItem& second)
{
    QByteArray out;
    for (const TBVTableItem* c : {&first, &second}) {
        const quint32 plu = quint32(c->PLU), quantity = quint32(c->Quantity), price = quint32(c->Price);
        out += char(plu & 0xFF);
        out += char((plu >> 8) & 0xFF);
        out += char(quantity & 0xFF);
        out += char((quantity >> 8) & 0xFF);
        for (int i = 0; i < 4; ++i)
            out += char((price >> (8 * i)) & 0xFF);
    }
    return out;
}

void SetChunkText(TBVTableItem& first, TBVTableItem& second, const QByteArray& text)
{
    const QByteArray t = text.left(16).leftJustified(16, '\0');
    TBVTableItem* chunks[] = {&first, &second};
    for (int c = 0; c < 2; ++c) {
        const auto* p = reinterpret_cast<const quint8*>(t.constData() + 8 * c);
        chunks[c]->PLU = p[0] | (p[1] << 8);
        chunks[c]->Quantity = p[2] | (p[3] << 8);
        chunks[c]->Price = qint32(quint32(p[4]) | (quint32(p[5]) << 8) | (quint32(p[6]) << 16) | (quint32(p[7]) << 24));
    }
}

// Text up to the first zero byte.
QString ZeroEnded(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return FromWin1252(zero < 0 ? bytes : bytes.left(zero));
}

// Characters of code 32 and lower gone from both ends.
QString TrimControl(const QString& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text[from].unicode() <= 32)
        ++from;
    while (to > from && text[to - 1].unicode() <= 32)
        --to;
    return text.mid(from, to - from);
}

// An expiry text as it may be stored: its month and year hidden, the rest kept.
QString MaskExpiryText(const QString& text)
{
    return text.isEmpty() ? text : QStringLiteral("****") + text.mid(4);
}

} // namespace

bool TableCardNumberMatches(const QString& clear, const QString& number)
{
    const QString c = clear.trimmed(), n = number.trimmed();
    if (n.isEmpty() || c.isEmpty())
        return false;
    return c == n || MaskCardText(c) == n;
}

// One mode-1 request: the order, its till and location, the entries of the packet.
class TTableSync {
public:
    explicit TTableSync(TEDOADOThread& t) : t_(t), settings_(SystemSettings()) {}
    void Run();

private:
    TEDOADOThread& t_;
    const SystemSettingsStruct settings_;
    TSuiteOrderDynamic order_;
    TTill till_;
    TLocation location_;
    int organization_ = 0;
    int count_ = 0;
    // The card texts the till sent, in clear, by the order line they made.
    std::vector<std::pair<const QSuiteOrderItem*, QString>> cardTexts_;

    QSuiteOrder& Edo() { return *order_.Summary.EventDayOrder; }
    QmgrSuiteOrderItem& EdoItems() { return *order_.Summary.EventDayOrder->Items; }
    QmgrSuiteOrderSummaryTransaction& Payments() { return *order_.Summary.Transactions; }
    TStoreItems& TableItems() { return t_.TillTable->Items; }
    QString OrderNumber() const { return order_.Summary.OrderNumber; }
    int CardPLU(int which) const
    {
        return int(which == 0 ? settings_.CardNumberPLU : which == 1 ? settings_.CardExpiryPLU : settings_.CardAuthPLU);
    }
    bool IsCardPLU(int plu) const { return plu == CardPLU(0) || plu == CardPLU(1) || plu == CardPLU(2); }
    static int PluOf(QSuiteOrderItem* line)
    {
        if (line->StockPLU == 0 && line->StockID != 0)
            line->LoadStock();
        return line->StockPLU;
    }
    QString CardText(const QSuiteOrderItem* line) const
    {
        for (const auto& [item, text] : cardTexts_)
            if (item == line)
                return text;
        return line->GenericStockDescription;
    }

    TEntry Entry(int i) const;
    void SetEntry(int i, const TEntry& e);
    QByteArray TextAfter(int i) const;
    void LoadTillTable(int table);

    // Phase A.
    void MarkUnprocessedCardPayments();
    void ApplyTableEntries();
    void ApplyItemLine(int& i, const TEntry& e);
    void StartCardSyncRequest(const QString& text);
    void ApplyChargeLine(bool discount, double quantity, double price, bool hasText, const QString& text);
    int FindOrAddPercentRecord(bool discount, double percent);
    void ApplyPaymentLine(int i, TEntry e);
    void AbsorbTip(QSuiteOrderSummaryTransaction& t, double amount);
    void ReversePayment(QSuiteOrderSummaryTransaction& t);
    void CardPayment(QSuiteOrderSummaryTransaction& t, double amount);
    void ClosingPass();
    void CleanTillTable();
    void AddChargeTableItems();
    // Phase B.
    void AddTaxItems();
    void PreAuthoriseBalance();
    void ReorderTableItems();
    void MaskCardGroups();
    qint32 SaveTillTable();
    void WriteTable();
    void Acknowledge();
    void Commit(bool last);
    int LineWidth();
};

TEntry TTableSync::Entry(int i) const
{
    TEntry e;
    const QByteArray& r = t_.TableRecord;
    const int at = kEntryBase + 8 * i;
    if (i < 0 || i >= count_ || at + 8 > r.size())
        return e;
    e.Code = quint16(quint8(r[at]) | (quint8(r[at + 1]) << 8));
    e.Qualifier = quint16(quint8(r[at + 2]) | (quint8(r[at + 3]) << 8));
    e.Value = qint32(quint32(quint8(r[at + 4])) | (quint32(quint8(r[at + 5])) << 8) | (quint32(quint8(r[at + 6])) << 16) |
                     (quint32(quint8(r[at + 7])) << 24));
    return e;
}

void TTableSync::SetEntry(int i, const TEntry& e)
{
    const int at = kEntryBase + 8 * i;
    PutRequestWord(t_.TableRecord, at, e.Code);
    PutRequestWord(t_.TableRecord, at + 2, e.Qualifier);
    PutRequestLong(t_.TableRecord, at + 4, e.Value);
}

QByteArray TTableSync::TextAfter(int i) const
{
    return t_.TableRecord.mid(kEntryBase + 8 * (i + 1), 16);
}

void TTableSync::LoadTillTable(int table)
{
    t_.TillTable = std::make_unique<TOrderTable>();
    TDatabaseTableRows rows(*BoDirector());
    const int logicalTill = quint8(t_.TableRecord[8]) | (quint8(t_.TableRecord[9]) << 8);
    if (rows.FindTable(logicalTill, table, t_.TillTable->Table)) {
        t_.TillTable->Items = rows.LoadItems(t_.TillTable->Table.Row.ID);
    } else {
        t_.TillTable->Table.Row.LogicalID = table;
        t_.TillTable->Table.Row.TillLogicalID = logicalTill;
    }
}

void TTableSync::Run()
{
    const int table = quint8(t_.TableRecord[5]) | (quint8(t_.TableRecord[6]) << 8);
    if (table == 0)
        t_.EndWith(QStringLiteral("Invalid table number"));
    count_ = std::clamp(t_.TableItemCount, 0, kMaxEntries);
    if (t_.TableItemCount > kMaxEntries)
        t_.LogLines << QStringLiteral("EDO table packet of %1 entries, %2 read, Table %3, Till %4")
                           .arg(t_.TableItemCount)
                           .arg(kMaxEntries)
                           .arg(table)
                           .arg(t_.TillKDM.TillNum);
    if (!LoadByLogicalID(till_, t_.TillKDM.TillNum) || till_.LocationID == 0)
        t_.EndWith(QStringLiteral("No Active Event!"));
    location_.ID = till_.LocationID;
    location_.Load();
    if (!location_.DB()->IsLoaded())
        t_.EndWith(QStringLiteral("No Active Event!"));
    order_.TableNumber = table;
    order_.Initialize();
    if (order_.Summary.ID == 0)
        t_.EndWith(QStringLiteral("No EDO active"));
    order_.ID = order_.Summary.ID;
    organization_ = LocationOrganization(location_);
    LoadTillTable(table);
    t_.ReplyBuffer.fill(0);
    t_.ReplyBuffer[1] = 1;
    t_.ReplyBuffer[3] = 'n';
    t_.ReplyBuffer[4] = quint8(order_.Summary.TableNumber & 0xFF);
    t_.ReplyBuffer[5] = quint8((order_.Summary.TableNumber >> 8) & 0xFF);
    t_.ReplyCount = 0;
    t_.ItemsChanged = t_.PaymentsChanged = false;
    t_.TagLogicalID = 0;

    if (t_.StoreFlag)
        MarkUnprocessedCardPayments();
    ApplyTableEntries();
    const bool last = t_.TableItemCount < kFullPacket;
    if (last) {
        ClosingPass();
        if (t_.PacketMode() == 0)
            CleanTillTable();
        AddChargeTableItems();
        AddTaxItems();
        PreAuthoriseBalance();
        ReorderTableItems();
    }
    Commit(last);
}

// ---- phase A

void TTableSync::MarkUnprocessedCardPayments()
{
    for (int k = 0; k < Payments().GetCount(); ++k) {
        QSuiteOrderSummaryTransaction* p = Payments().GetItem(k);
        p->LoadMedia();
        if (p->MediaIsCreditCard && p->PaymentState == sotNone) {
            p->CardName = QStringLiteral("Removed");
            p->SetChanged();
            t_.PaymentsChanged = true;
        }
    }
}

void TTableSync::ApplyTableEntries()
{
    for (int i = 0; i < count_; ++i) {
        TEntry e = Entry(i);
        if (e.Code == 0xFFF6) {
            if (e.Value != 0)
                t_.TagLogicalID = e.Value;
            continue;
        }
        if (e.Qualifier == kTextLine && e.Code < 20000) {
            if (i + 2 >= count_) {
                t_.LogLines << QStringLiteral("EDO table text line without its text, PLU %1, Table %2").arg(e.Code).arg(order_.Summary.TableNumber);
                break;
            }
            if (!IsCardPLU(e.Code)) {
                i += 2;
                continue;
            }
            e.Code = quint16(e.Code + 20000);
            SetEntry(i, e);
        }
        if (e.Code >= 20001 && e.Code <= 39999)
            ApplyItemLine(i, e);
        else if ((e.Code == 0xFFF0 || e.Code == 0xFFF2) && e.Qualifier >= 256 && e.Qualifier <= 512)
            ApplyPaymentLine(i, e);
    }
}

void TTableSync::ApplyItemLine(int& i, const TEntry& e)
{
    const int plu = e.Code % 20000;
    double quantity = 1, price = 0;
    QString text;
    const bool hasText = e.Qualifier == kTextLine;
    if (!hasText) {
        const double q = ScaledValueToDouble(e.Qualifier, e.Value);
        if (q == 0) {
            t_.LogLines << QStringLiteral("EDO table line of quantity 0 ignored, PLU %1, Table %2").arg(plu).arg(order_.Summary.TableNumber);
            return;
        }
        const double total = ScaledQuantityTimes(e.Qualifier, e.Value);
        const double unit = std::fabs(total) * 0.01 / std::fabs(q);
        if (plu == settings_.TipPLU) {
            price = q * unit;
            t_.PaymentsChanged = true;
        } else {
            quantity = q;
            price = unit;
            t_.ItemsChanged = true;
        }
    } else {
        if (i + 2 >= count_) {
            t_.LogLines << QStringLiteral("EDO table text line without its text, PLU %1, Table %2").arg(plu).arg(order_.Summary.TableNumber);
            i = count_;
            return;
        }
        text = ZeroEnded(TextAfter(i));
        i += 2;
        t_.ItemsChanged = true;
        if (plu == kCardSyncPLU) {
            StartCardSyncRequest(text);
            return;
        }
    }
    if (plu == kServiceChargePLU || plu == kSuiteDiscountPLU) {
        ApplyChargeLine(plu == kSuiteDiscountPLU, quantity, price, hasText, text);
        return;
    }
    BoSql sql{QStringLiteral("select ID from tblStock where")};
    StockKeyCondition(sql, plu, organization_, QString());
    sql.Add(QStringLiteral("order by ID"));
    const int stock = BoScalar(QStringLiteral("TEDOADOThread.StockByPLU"), sql, QStringLiteral("ID")).toInt();
    if (stock == 0)
        return;
    // An open-priced line the till named first takes this line's price.
    if (const int n = EdoItems().GetCount(); n > 0 && text.isEmpty()) {
        QSuiteOrderItem* lastLine = EdoItems().GetItem(n - 1);
        if (lastLine->SellUnitPrice == 0 && PluOf(lastLine) == plu && !lastLine->GenericStockDescription.isEmpty()) {
            lastLine->SellUnitPrice = price;
            lastLine->SetChanged();
            EdoItems().SetChanged();
            order_.Recalculate(soEDO, rcBoth);
            return;
        }
    }
    QString note = text.trimmed();
    const bool card = IsCardPLU(plu);
    if (card && plu == CardPLU(0))
        note = MaskCardText(note);
    else if (card && plu == CardPLU(1))
        note = MaskExpiryText(note);
    QSuiteOrderItem* line = Edo().AddStock(stock, quantity >= 0 ? quantity : 0, quantity < 0 ? -quantity : 0, price, note, false);
    order_.Recalculate(soEDO, rcBoth);
    if (line && card)
        cardTexts_.emplace_back(line, text.trimmed());
}

void TTableSync::StartCardSyncRequest(const QString& text)
{
    const auto number = [&](int from, int n) {
        bool ok = false;
        const int v = text.mid(from, n).trimmed().toInt(&ok);
        return ok ? v : 0;
    };
    const QByteArray auth = ToWin1252(text.mid(0, 6).trimmed()).left(16);
    const int terminal = number(6, 5), reference = number(11, 5);
    QByteArray request(220, '\0');
    PutRequestWord(request, 0, 0xF020);
    PutRequestWord(request, 2, reference);
    PutRequestWord(request, 4, t_.ClerkID & 0xFFFF);
    request.replace(52, int(auth.size()), auth);
    ICardRequests* cards = Services().Get<ICardRequests>();
    if (!cards) {
        t_.LogLines << QStringLiteral("No handler for card sync request, Till %1, Reference %2").arg(t_.TillKDM.TillNum).arg(reference);
        return;
    }
    if (!cards->StartRequest({.Till = quint16(terminal), .Route = t_.TillKDM, .Request = request}))
        t_.LogLines << QStringLiteral("Card sync request not started, Till %1, Reference %2").arg(t_.TillKDM.TillNum).arg(reference);
}

void TTableSync::ApplyChargeLine(bool discount, double quantity, double price, bool hasText, const QString& text)
{
    QSuiteOrder& ado = *order_.Summary.AdvanceDayOrder;
    QSuiteOrder& edo = Edo();
    double amount = 0;
    if (hasText) {
        if (text.contains(QLatin1Char('%'))) {
            QString t = text;
            t.remove(QLatin1Char('%'));
            if (const double percent = ReadNumber(t); percent != 0) {
                const int id = FindOrAddPercentRecord(discount, percent);
                if (discount)
                    ado.SuiteDiscountID = edo.SuiteDiscountID = id;
                else
                    ado.ServiceChargeID = edo.ServiceChargeID = id;
                ado.SetChanged();
                edo.SetChanged();
                order_.Recalculate(soBoth, 1u << (discount ? rcDiscount : rcServiceCharge));
                return;
            }
        } else {
            amount = ReadNumber(text);
        }
    } else {
        amount = RoundCents(quantity * price);
    }
    if (discount) {
        ado.SuiteDiscountID = edo.SuiteDiscountID = 0;
        order_.AddDiscount(0, false, soAdvanceDayOrder);
        order_.AddDiscount(amount, false, soEventDayOrder);
    } else {
        ado.ServiceChargeID = edo.ServiceChargeID = 0;
        order_.AddServiceCharge(0, false, soAdvanceDayOrder);
        order_.AddServiceCharge(amount, false, soEventDayOrder);
    }
    ado.SetChanged();
    edo.SetChanged();
}

int TTableSync::FindOrAddPercentRecord(bool discount, double percent)
{
    const int organization = order_.Organization.ID;
    BoSql sql{discount ? QStringLiteral("select D.ID, D.PercentValue from tblSuiteDiscount D where D.ChargeType = 'P' and D.OrganizationID = ?"
                                        " and not exists (select 1 from tblSuiteDiscountCategoryEx X where X.SuiteDiscountID = D.ID)")
                       : QStringLiteral("select D.ID, D.PercentValue from tblServiceCharge D where D.ChargeType = 'P' and D.OrganizationID = ?")};
    sql.Bind(organization);
    sql.Add(QStringLiteral("order by D.ID"));
    auto q = BoExecute(QStringLiteral("TEDOADOThread.PercentRecord"), sql);
    for (q->First(); !q->Eof(); q->Next())
        if (std::fabs(q->Field(1).AsFloat() - percent) < 1e-9)
            return q->Field(0).AsInteger();
    const QString description = QString::number(percent) + QLatin1Char('%');
    const auto store = [&](auto& record, auto percentType, const QString& what) {
        record.Description = description;
        record.ChargeType = percentType;
        record.PercentValue = percent;
        record.OrganizationID = organization;
        if (!record.Save())
            throw Exception(what + description + QStringLiteral(" could not be stored"));
        return record.ID;
    };
    if (discount) {
        TSuiteDiscount d;
        return store(d, sctPercent, QStringLiteral("The suite discount "));
    }
    TServiceCharge s;
    return store(s, ctPercent, QStringLiteral("The service charge "));
}

void TTableSync::ApplyPaymentLine(int i, TEntry e)
{
    const int key = e.Qualifier & 0xFF;
    if (t_.KeypadTillID == 0)
        t_.KeypadTillID = FindSuiteKeypadTill();
    const int media = MediaForKeypadKey(t_.KeypadTillID, key);
    e.Qualifier = quint16(media);
    SetEntry(i, e);
    const double amount = e.Value * 0.01;
    if (amount == 0)
        return;
    t_.PaymentsChanged = true;
    if (media != 0xFFFF) {
        const qint64 wanted = -qint64(TCommonMath::RoundDecimal(amount * 100, 0));
        for (int k = 0; k < Payments().GetCount(); ++k) {
            QSuiteOrderSummaryTransaction* p = Payments().GetItem(k);
            if (p->IsRemoved())
                continue;
            p->LoadMedia();
            if (p->MediaLogicalID != media || (p->MediaIsCreditCard && p->PaymentState == sotNone))
                continue;
            if (RoundHalfUp((p->TipAmount + p->Amount) * 100) == wanted) {
                ReversePayment(*p);
                return;
            }
        }
    }
    QSuiteOrderSummaryTransaction* t = Payments().Add();
    t->MediaID = MediaIDByLogicalID(media);
    t->LoadMedia();
    t->PaymentState = sotPaid;
    Payments().SetChanged();
    if (media == 0xFFFF) {
        AbsorbTip(*t, order_.CalculatedOrders_Balance(true));
        return;
    }
    if (t->MediaIsCreditCard) {
        CardPayment(*t, amount);
        return;
    }
    AbsorbTip(*t, amount);
}

void TTableSync::AbsorbTip(QSuiteOrderSummaryTransaction& t, double amount)
{
    QSuiteOrderItem* tip = FindTipLine(EdoItems());
    if (tip && amount > 0) {
        const double take = std::clamp(tip->Quantity() * tip->SellUnitPrice, 0.0, amount);
        t.Amount = RoundCents(amount - take);
        t.TipAmount = take;
        tip->SellUnitPrice -= take;
        tip->SetChanged();
        EdoItems().SetChanged();
    } else {
        t.Amount = amount;
    }
    t.SetChanged();
}

void TTableSync::ReversePayment(QSuiteOrderSummaryTransaction& t)
{
    if (t.TipAmount != 0) {
        QSuiteOrderItem* tip = FindTipLine(EdoItems());
        if (!tip) {
            const int stock = BoScalar(QStringLiteral("TEDOADOThread.TipStock"),
                                       BoSql{QStringLiteral("select ID from tblStock where PLU = ? and COALESCE(IsDeleted, 'N') = 'N' order by ID")}
                                           .Bind(settings_.TipPLU),
                                       QStringLiteral("ID"))
                                  .toInt();
            double added = 0;
            if (stock != 0)
                order_.AddStock(stock, soEventDayOrder, 1, -t.TipAmount, QString(), false, added);
            tip = FindTipLine(EdoItems());
        }
        if (tip) {
            tip->SellUnitPrice += t.TipAmount;
            tip->SetChanged();
            EdoItems().SetChanged();
        }
        t.TipAmount = 0;
    }
    if (!t.MediaIsCreditCard) {
        t.SetRemoved();
    } else {
        t.Amount = 0;
        t.TipAmount = 0;
        t.CardAuth.clear();
        t.PaymentState = sotNone;
        t.CardName = QStringLiteral("Removed");
        t.SetChanged();
    }
    Payments().SetChanged();
}

void TTableSync::CardPayment(QSuiteOrderSummaryTransaction& t, double amount)
{
    QString number, auth, expiry;
    const int n = EdoItems().GetCount();
    for (int k = n - 1; k >= std::max(0, n - 4); --k) {
        QSuiteOrderItem* line = EdoItems().GetItem(k);
        const int plu = PluOf(line);
        const QString value = CardText(line).trimmed();
        if (plu == CardPLU(2) && auth.isEmpty())
            auth = value;
        else if (plu == CardPLU(1) && expiry.isEmpty())
            expiry = value;
        else if (plu == CardPLU(0)) {
            if (number.isEmpty())
                number = value;
            break;
        }
    }
    if (expiry.isEmpty()) {
        const QDate today = QDate::currentDate();
        expiry = QString::asprintf("%02i%02i", today.month(), today.year() % 100);
    }
    bool tipPresent = false;
    for (int k = std::max(0, n - 2); k < n; ++k)
        if (PluOf(EdoItems().GetItem(k)) == 19503)
            tipPresent = true;
    QSuiteOrderSummaryTransaction* use = &t;
    bool merged = false;
    for (int k = 0; k < Payments().GetCount() && use == &t; ++k) {
        QSuiteOrderSummaryTransaction* p = Payments().GetItem(k);
        if (p == &t)
            continue;
        p->LoadMedia();
        if (!p->MediaIsCreditCard || !TableCardNumberMatches(p->CardNumberDecryted(), number))
            continue;
        if (p->PaymentState != sotPaid) {
            use = p;
        } else if (p->CardAuth.trimmed() == auth) {
            use = p;
            merged = true;
        }
    }
    if (use != &t) {
        t.SetRemoved();
        use->SetUnRemoved();
    }
    const double before = use->Amount;
    // A masked number from the till never replaces the number a payment holds.
    if (use == &t || !number.contains(QLatin1Char('*')))
        use->CardNumber = number;
    use->CardExpiry = expiry;
    use->CardAuth = auth;
    use->SetChanged();
    Payments().SetChanged();
    if (location_.EnableTip != 0 && !tipPresent) {
        use->CardName = QStringLiteral("AutoAuth");
        use->PaymentState = sotPreAuth;
        use->Amount = before + amount;
        return;
    }
    use->PaymentState = sotPaid;
    QSuiteOrderItem* tip = location_.EnableTip != 0 && tipPresent ? FindTipLine(EdoItems()) : nullptr;
    if (tip && amount > 0) {
        const double take = std::clamp(tip->Quantity() * tip->SellUnitPrice, 0.0, amount);
        use->Amount = amount - take + (merged ? before : 0);
        use->TipAmount += take;
        tip->SellUnitPrice -= take;
        tip->SetChanged();
        EdoItems().SetChanged();
    } else {
        use->Amount = amount + (merged ? before : 0);
    }
}

void TTableSync::ClosingPass()
{
    const bool stored = t_.PacketMode() == 0;
    for (int k = 0; k < EdoItems().GetCount(); ++k) {
        QSuiteOrderItem* line = EdoItems().GetItem(k);
        if (line->IsRemoved())
            continue;
        const int plu = PluOf(line);
        const bool cardData = IsCardPLU(plu) || (plu == settings_.TipPLU && line->SellUnitPrice == 0);
        if (!stored) {
            if (cardData) {
                line->SetRemoved();
            } else if (plu == settings_.TipPLU) {
                t_.PaymentsChanged = true;
                const double tip = line->Quantity() * line->SellUnitPrice;
                QSuiteOrderSummaryTransaction* chosen = nullptr;
                for (int p = 0; p < Payments().GetCount() && tip != 0 && !chosen; ++p) {
                    QSuiteOrderSummaryTransaction* t = Payments().GetItem(p);
                    if (t->IsRemoved())
                        continue;
                    t->LoadMedia();
                    if (!t->MediaIsCreditCard && t->Amount >= tip) {
                        chosen = t;
                        t->Amount = RoundCents(t->Amount - tip);
                    }
                }
                if (!chosen) {
                    chosen = Payments().Add();
                    chosen->MediaID = MediaIDByLogicalID(9992);
                    chosen->LoadMedia();
                    chosen->Amount = 0;
                    chosen->PaymentState = sotPaid;
                }
                chosen->TipAmount = tip;
                chosen->SetChanged();
                Payments().SetChanged();
                line->SetRemoved();
            } else {
                t_.ItemsChanged = true;
            }
            continue;
        }
        if (!cardData) {
            t_.ItemsChanged = true;
            continue;
        }
        if (plu == CardPLU(0) && k + 1 < EdoItems().GetCount() && PluOf(EdoItems().GetItem(k + 1)) == CardPLU(1)) {
            const QString number = CardText(line);
            QSuiteOrderSummaryTransaction* found = FindCardTransaction(Payments(), number);
            if (!found) {
                QSuiteOrderSummaryTransaction* t = Payments().Add();
                t->MediaID = MediaIDByLogicalID(3);
                t->LoadMedia();
                t->Amount = 0;
                t->CardName.clear();
                t->CardNumber = number;
                t->CardExpiry = CardText(EdoItems().GetItem(k + 1));
                t->CardAuth.clear();
                t->SetChanged();
            } else if (!found->CardName.isEmpty() && found->PaymentState == sotNone) {
                found->CardName.clear();
                found->SetChanged();
            }
            Payments().SetChanged();
        }
        t_.PaymentsChanged = true;
        line->SetRemoved();
    }
    EdoItems().SetChanged();
}

void TTableSync::CleanTillTable()
{
    TStoreItems& items = TableItems();
    const int clerk = t_.TillTable->Table.Row.ClerkLogicalID;
    for (int k = int(items.size()) - 1; k >= 0; --k) {
        TBVTableItem& item = items[std::size_t(k)];
        if (item.EditState >= 2)
            continue;
        const int plu = item.PLU & 0xFFFF, quantity = item.Quantity & 0xFFFF;
        bool remove = false, withText = false;
        if (plu == kTextLine && quantity > 200 && quantity < 300) {
            remove = true;
        } else if (plu % 20000 == kServiceChargePLU || plu % 20000 == kSuiteDiscountPLU) {
            remove = true;
            withText = quantity == kTextLine;
        } else if (plu == 0xFFF0 && quantity >= 0xFFD0 && quantity <= 0xFFDF) {
            remove = true;
        } else if (plu == 0xFFF6 && quantity != 0 && quantity != clerk) {
            remove = true;
        }
        if (!remove)
            continue;
        item.EditState = 2;
        // A text group missing its items removes what is there, nothing past the end.
        for (int j = k + 1; withText && j <= k + 2 && j < int(items.size()); ++j)
            items[std::size_t(j)].EditState = 2;
    }
}

void TTableSync::AddChargeTableItems()
{
    const int discount = -int(TCommonMath::RoundDecimal(order_.CalculatedSuiteDiscount(soBoth) * 100, 0));
    if (discount != 0 && t_.PacketMode() == 0)
        t_.TillTable->Add(40000 + kSuiteDiscountPLU, 1, discount);
    const int charge = int(TCommonMath::RoundDecimal(order_.CalculatedServiceCharge_ExcludingTax(soBoth) * 100, 0));
    if (charge != 0 && t_.PacketMode() == 0)
        t_.TillTable->Add(40000 + kServiceChargePLU, 1, charge);
}

// ---- phase B

void TTableSync::AddTaxItems()
{
    t_.ExclusiveTax.fill(0);
    t_.InclusiveTax.fill(0);
    const std::array<double, 8> taxes = order_.CalculatedOrders_TaxBrokenOut(soBoth);
    for (std::size_t k = 0; k < 4; ++k) {
        t_.InclusiveTax[k] = int(RoundWhole(taxes[2 * k] * 100));
        t_.ExclusiveTax[k] = int(RoundWhole(taxes[2 * k + 1] * 100));
    }
    t_.ExclusiveTaxTotal = t_.ExclusiveTax[0] + t_.ExclusiveTax[1] + t_.ExclusiveTax[2] + t_.ExclusiveTax[3];
    t_.InclusiveTaxTotal = t_.InclusiveTax[0] + t_.InclusiveTax[1] + t_.InclusiveTax[2] + t_.InclusiveTax[3];
    if (t_.PacketMode() != 0)
        return;
    const bool combined = OrganizationOptionText(order_.Organization.ID, 239).trimmed() == QLatin1String("Y");
    const auto add = [&](const std::array<int, 4>& tax, int total, int base) {
        if (combined) {
            const int k = tax[1] != 0 ? 1 : tax[2] != 0 ? 2 : tax[3] != 0 ? 3 : 0;
            if (total != 0)
                t_.TillTable->Add(kPaymentPLU, base + 1 + k, -total);
            return;
        }
        for (int n = 1; n <= 4; ++n)
            if (tax[std::size_t(n - 1)] != 0)
                t_.TillTable->Add(kPaymentPLU, base + n, -tax[std::size_t(n - 1)]);
    };
    add(t_.ExclusiveTax, t_.ExclusiveTaxTotal, 65487);
    add(t_.InclusiveTax, t_.InclusiveTaxTotal, 65495);
}

void TTableSync::PreAuthoriseBalance()
{
    if (!order_.Customer.PreAuthItems)
        return;
    double balance = TCommonMath::RoundDecimal(order_.CalculatedOrders_Balance(true), 2);
    if (const double surcharge = ReadNumber(OrganizationOptionText(order_.Organization.ID, 202)); surcharge != 0)
        balance *= surcharge * 0.01 + 1;
    if (balance <= 0)
        return;
    if (t_.TillKDM.TillNum == 0)
        t_.TillKDM.TillNum = quint16(OrganizationOptionText(order_.Organization.ID, 3021).trimmed().toInt());
    if (t_.PacketMode() != 0)
        return;

    // The card data the till keeps: number, expiry and authorisation groups before the
    // payment item of an earlier pre-authorisation.
    TStoreItems& items = TableItems();
    int last = -1, earlier = -1, numberAt = -1, expiryAt = -1, authAt = -1;
    qint32 held = 0;
    bool found = false;
    for (int k = int(items.size()) - 1; k >= 2 && !found; --k) {
        const TBVTableItem& item = items[std::size_t(k)];
        if (item.EditState >= 2)
            continue;
        if ((item.PLU & 0xFFFF) == kPaymentPLU) {
            if (last < 0 || items[std::size_t(last)].Quantity != item.Quantity) {
                last = k;
                earlier = -1;
            } else {
                earlier = k;
            }
            numberAt = expiryAt = authAt = -1;
            held = 0;
            continue;
        }
        const TBVTableItem& marker = items[std::size_t(k - 2)];
        if ((marker.Quantity & 0xFFFF) != kTextLine)
            continue;
        switch (marker.PLU & 0xFFFF) {
        case 19502:
            if (last >= 0)
                authAt = k;
            break;
        case 19501: expiryAt = k; break;
        case 19500:
            numberAt = k;
            if (expiryAt >= 0) {
                if (authAt >= 0) {
                    held = items[std::size_t(earlier >= 0 ? earlier : last)].Price;
                } else {
                    last = earlier = -1;
                    held = 0;
                }
                found = true;
            } else {
                last = earlier = numberAt = expiryAt = authAt = -1;
                held = 0;
            }
            break;
        default: break;
        }
    }
    if (!found)
        return;
    const auto groupText = [&](int at) { return ChunkText(items[std::size_t(at - 1)], items[std::size_t(at)]); };
    const QString numberText = TrimControl(FromWin1252(groupText(numberAt)));
    const QString expiryText = ZeroEnded(groupText(expiryAt));
    const QString authText = authAt >= 0 ? FromWin1252(groupText(authAt)) : QString();
    // The table shows the number masked: the payment it masks gives the number in clear.
    QString number = numberText;
    for (int k = 0; k < Payments().GetCount(); ++k) {
        QSuiteOrderSummaryTransaction* p = Payments().GetItem(k);
        p->LoadMedia();
        if (p->IsNotRemoved() && p->MediaIsCreditCard && TableCardNumberMatches(p->CardNumberDecryted(), numberText)) {
            number = p->CardNumberDecryted().trimmed();
            break;
        }
    }
    if (number.contains(QLatin1Char('*'))) {
        t_.LogLines << QStringLiteral("EDO balance not held: no card of the order matches %1, Order# %2").arg(numberText, OrderNumber());
        return;
    }
    QString tillText, referenceText;
    if (authAt >= 0) {
        tillText = authText.mid(6, 5);
        referenceText = authText.mid(11, 5);
    } else {
        const int x = expiryText.mid(10, 6).trimmed().toInt(), y = expiryText.mid(4, 6).trimmed().toInt();
        if (x != 0 && y != 0) {
            referenceText = QString::number(x);
            tillText = QString::number(y);
        }
    }
    int till = TrimControl(tillText).toInt();
    if (till == 0)
        till = t_.TillKDM.TillNum;
    bool isNumber = false;
    int reference = TrimControl(referenceText).toInt(&isNumber);
    if (!isNumber) {
        static QElapsedTimer ticks = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        reference = int(ticks.elapsed() % 100000);
    }
    const int cents = int(RoundWhole(balance * 100));
    QByteArray request(220, '\0');
    PutRequestWord(request, 0, 0xF008);
    PutRequestWord(request, 2, quint16(reference));
    PutRequestWord(request, 4, order_.ServerClerk.LogicalID);
    PutRequestWord(request, 6, 60000);
    PutRequestLong(request, 8, cents);
    PutRequestLong(request, 12, cents);
    PutRequestLong(request, 16, qint32(RoundWhole(t_.ExclusiveTaxTotal + t_.InclusiveTaxTotal)));
    request.replace(20, 16, ToWin1252(number).left(16).leftJustified(16, '\0'));
    request.replace(36, 16, ToWin1252(expiryText).left(16).leftJustified(16, ' '));
    TEDOADOThread::NextCardRequestCounter();
    ICardRequests* cards = Services().Get<ICardRequests>();
    QByteArray reply;
    if (!cards)
        t_.LogLines << QStringLiteral("No handler for card pre-authorisation, Till %1: not authorised").arg(till);
    else
        reply = cards->RunAndWait({.Till = quint16(till), .Route = KDMStruct{}, .Request = request});
    request.fill('\0');
    if (reply.size() < 5)
        return;
    const int status = quint8(reply[3]) | (quint8(reply[4]) << 8);
    if (status == 0xF346 || status == 0xFF46) {
        t_.ItemsChanged = true;
        const QString cardText = AlphanumericText(reply.mid(5, 16));
        const QString expiry = FromWin1252(reply.mid(21, 16));
        const QString auth = AlphanumericText(reply.mid(37, 16));
        QSuiteOrderSummaryTransaction* t = nullptr;
        for (int k = 0; k < Payments().GetCount() && !t; ++k) {
            QSuiteOrderSummaryTransaction* p = Payments().GetItem(k);
            if (p->IsNotRemoved() && p->MediaIsCreditCard && p->PaymentState != sotPaid &&
                TableCardNumberMatches(p->CardNumberDecryted(), cardText))
                t = p;
        }
        if (!t)
            t = Payments().Add();
        t->PaymentState = sotPreAuth;
        t->MediaID = MediaIDByLogicalID(3);
        t->LoadMedia();
        t->TipAmount = 0;
        t->Amount += balance;
        t->CardName = QStringLiteral("AutoAuth");
        t->CardNumber = cardText;
        t->CardExpiry = expiry;
        t->CardAuth = auth;
        t->SetChanged();
        Payments().SetChanged();
        for (const int at : {numberAt, expiryAt, authAt})
            for (int j = at - 2; at >= 0 && j <= at; ++j)
                items[std::size_t(j)].EditState = 2;
        for (const int at : {last, earlier})
            if (at >= 0)
                items[std::size_t(at)].EditState = 2;
        // The table keeps the card masked: the number's first six and last four, the
        // expiry's month and year hidden.
        if (const QString clear = t->CardNumberDecryted().trimmed(); !clear.isEmpty())
            AddTextBlock(*t_.TillTable, CardPLU(0), ToWin1252(MaskCardText(clear)).left(16).leftJustified(16, ' '));
        if (!t->CardExpiry.trimmed().isEmpty())
            AddTextBlock(*t_.TillTable, CardPLU(1), ToWin1252(MaskExpiryText(t->CardExpiry)).left(16).leftJustified(16, ' '));
        if (!t->CardAuth.trimmed().isEmpty())
            AddTextBlock(*t_.TillTable, CardPLU(2), ToWin1252(t->CardAuth));
        if (t_.KeypadTillID == 0)
            t_.KeypadTillID = FindSuiteKeypadTill();
        t_.TillTable->Add(kPaymentPLU, KeypadKeyForMedia(t_.KeypadTillID, 3), held + int(RoundWhole(balance * 100)));
        return;
    }
    const QString message = ZeroEnded(reply.mid(6));
    t_.ReceiptText = QStringLiteral("\r\n****************************************\r\nCreditcard pre-authorisation FAILED!\r\nCard# ") +
                     MaskCardText(number);
    order_.Summary.Notes += message;
    t_.TillMessage = message + QStringLiteral("\r\n") + order_.Suite.Description + QLatin1Char('/') + order_.Customer.Name;
    t_.ReceiptText += QStringLiteral("\r\nError: ") + t_.TillMessage + QStringLiteral("\r\n****************************************\r\n") +
                      OrganizationOptionText(order_.Organization.ID, 3002);
    t_.SendPreAuthFailureNotice();
    t_.SendTillMessage();
}

void TTableSync::ReorderTableItems()
{
    if (t_.PacketMode() != 0)
        return;
    TStoreItems& items = TableItems();
    const int n = int(items.size());
    const auto move = [&](int k) {
        TBVTableItem copy = items[std::size_t(k)];
        copy.ID = 0;
        copy.EditState = 1;
        items[std::size_t(k)].EditState = 2;
        items.push_back(copy);
    };
    for (int k = 0; k < n; ++k) {
        const TBVTableItem& item = items[std::size_t(k)];
        if (item.EditState >= 2)
            continue;
        const int plu = item.PLU & 0xFFFF, quantity = item.Quantity & 0xFFFF;
        if (plu == kPaymentPLU || plu == 19503) {
            move(k);
        } else if (quantity == kTextLine && (plu == 19500 || plu == 19501 || plu == 19502) && k + 2 < n) {
            // A group without its two text items stays where it is.
            move(k);
            move(k + 1);
            move(k + 2);
        }
    }
}

// A card number or expiry the till put on the table in clear is stored masked.
void TTableSync::MaskCardGroups()
{
    TStoreItems& items = TableItems();
    for (std::size_t k = 0; k + 2 < items.size(); ++k) {
        const TBVTableItem& marker = items[k];
        if (marker.EditState >= 2 || (marker.Quantity & 0xFFFF) != kTextLine)
            continue;
        const int plu = marker.PLU % 20000;
        if (plu != CardPLU(0) && plu != CardPLU(1))
            continue;
        const QByteArray bytes = ChunkText(items[k + 1], items[k + 2]);
        const QString text = ZeroEnded(bytes);
        const QString masked = plu == CardPLU(0) ? MaskCardText(text).leftJustified(16, QLatin1Char(' ')) : MaskExpiryText(text);
        if (masked.trimmed() != text.trimmed()) {
            SetChunkText(items[k + 1], items[k + 2], ToWin1252(masked));
            items[k + 1].EditState = std::max(items[k + 1].EditState, 1);
            items[k + 2].EditState = std::max(items[k + 2].EditState, 1);
        }
        k += 2;
    }
}

qint32 TTableSync::SaveTillTable()
{
    MaskCardGroups();
    TOrderTable& t = *t_.TillTable;
    qint32 value = 0;
    t.Table.Row.TotalValue = CalculateTableTotal(t.Items, &value);
    TDatabaseDirector* director = BoDirector();
    TDatabaseTableRows rows(*director);
    if (!director->BeginTransaction())
        throw Exception(QStringLiteral("Cannot begin the table's transaction"));
    try {
        TStoreTable stored;
        if (rows.FindTable(t.Table.Row.TillLogicalID, t.Table.Row.LogicalID, stored)) {
            t.Table.Row.ID = stored.Row.ID;
        } else {
            // Not stored yet: inserted with all its items.
            t.Table.Row.ID = 0;
            t.Table.Stored = false;
            for (TBVTableItem& item : t.Items)
                item.ID = 0;
        }
        t.Table.Row.EditState = 1;
        rows.WriteTable(t.Table);
        int sort = 0;
        for (TBVTableItem& item : t.Items) {
            item.TableID = t.Table.Row.ID;
            if (item.EditState < 2) {
                item.SortOrder = ++sort;
                item.EditState = 1;
            }
            rows.WriteItem(item);
        }
        if (!director->Commit())
            throw Exception(QStringLiteral("The table's transaction could not be committed"));
    } catch (...) {
        director->Rollback();
        throw;
    }
    std::erase_if(t.Items, [](const TBVTableItem& item) { return item.EditState >= 2; });
    return value;
}

void TTableSync::WriteTable()
{
    TDatabaseTableRows rows(*BoDirector());
    t_.TillTable->Table.Row.EditState = 1;
    rows.WriteTable(t_.TillTable->Table);
}

void TTableSync::Acknowledge()
{
    if (!t_.HasAck)
        return;
    if (!t_.SendToRequestingTill(19, 0, 0, t_.TillKDM.TillNum, t_.AckRecord.left(8), t_.TillKDM, 2)) {
        t_.LogText = QStringLiteral("Error Sending Msg Ack, Packet ") + QString::number(quint8(t_.AckRecord[7]));
        t_.LogLines << t_.LogText;
    }
    t_.HasAck = false;
}

int TTableSync::LineWidth()
{
    TTerminalType* type = till_.GetTerminalType();
    return type && type->ID == 15 ? 32 : 40;
}

void TTableSync::Commit(bool last)
{
    const bool stored = t_.PacketMode() == 0;
    qint32 tableValue = 0;
    if (stored)
        tableValue = SaveTillTable();
    if (t_.ClerkID != 0 && t_.ClerkID != order_.ServerClerk.LogicalID) {
        TClerk clerk;
        if (LoadByLogicalID(clerk, t_.ClerkID)) {
            order_.ServerClerk.Assign(&clerk);
            t_.ItemsChanged = true;
        }
    }
    if (!last) {
        if (t_.ItemsChanged || t_.PaymentsChanged) {
            try {
                if (!order_.Finalize(false))
                    t_.LogLines << QStringLiteral("EDO order not saved, Order# ") + OrderNumber();
            } catch (const std::exception& e) {
                t_.LogLines << QStringLiteral("EDOADOThread Exception: %1, Order# %2").arg(QString::fromUtf8(e.what()), OrderNumber());
            }
        }
        Acknowledge();
        return;
    }
    qint64 orderTotal = 0;
    bool totalKnown = false;
    try {
        if (!order_.Finalize(true))
            throw Exception(QStringLiteral("The order could not be stored"));
        orderTotal = RoundHalfUp(100 * order_.CalculatedOrders_IncludingTax(soBoth));
        totalKnown = true;
    } catch (const std::exception& e) {
        // No total was computed: nothing is recreated from it.
        t_.LogLines << QStringLiteral("EDOADOThread Exception: %1, Order# %2").arg(QString::fromUtf8(e.what()), OrderNumber());
    }
    bool release = true;
    if (stored && totalKnown && tableValue != orderTotal) {
        TTill till;
        if (LoadByLogicalID(till, t_.TillKDM.TillNum)) {
            t_.LogText = QStringLiteral("Suite Catering: Order total mismatch (Recreating Order), Order# ") + OrderNumber();
            t_.LogLines << t_.LogText;
            TLocation location;
            location.ID = till.LocationID;
            location.Load();
            t_.CreateEventDayOrder(order_, location);
            release = false;
        } else {
            t_.LogText = QStringLiteral("Suite Catering: Order total mismatch (Unable to Recreate Order), Order# ") + OrderNumber();
            t_.LogLines << t_.LogText;
        }
    }
    if (release && stored) {
        t_.TillTable->Table.Timeout = QDateTime();
        t_.TillTable->Table.LastTillLogicalID = 0;
        WriteTable();
    }
    Acknowledge();
    if (t_.TillMessage.isEmpty()) {
        t_.TillMessage = QStringLiteral("EDO Committed, ") + order_.Suite.Description + QLatin1Char('/') + order_.Customer.Name;
        t_.SendTillMessage();
    }
    {
        std::lock_guard guard(EDOPrintLock());
        t_.SendReceiptText();
    }
    const int width = LineWidth();
    std::vector<TPantryPrinter> jobs;
    order_.GetPantryPrint(jobs, width, till_.LogicalID);
    t_.LogText = QStringLiteral("Suite Pantry Print, Number of PAntry prints ") + QString::number(jobs.size());
    t_.LogLines << t_.LogText;
    for (const TPantryPrinter& job : jobs)
        t_.PrintSuiteText(job.TillID, job.Lines.join(QStringLiteral("\r\n")));
    AskForPendingTillUpdates();
    if (t_.PacketMode() != 2)
        return;
    bool hadLines = false;
    {
        std::lock_guard guard(EDOPrintLock());
        t_.PrintCustomerSummary(order_, width, t_.Copies(order_.Organization.ID, QStringLiteral("customer summary")), till_.LogicalID,
                                hadLines);
    }
    if (!hadLines) {
        t_.TillMessage = QStringLiteral("No Customer Summary to print!");
        t_.SendTillMessage();
    } else {
        AskForPendingTillUpdates();
    }
}

void TEDOADOThread::TableSync()
{
    TTableSync(*this).Run();
}

} // namespace bv
