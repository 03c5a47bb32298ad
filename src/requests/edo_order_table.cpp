// An event-day order as a till table: its items, the card pre-authorisation on the way,
// the keypad look-ups and the suite prints.
#include "requests/edo_thread.h"

#include "core/active_tills.h"
#include "core/numbers.h"
#include "core/settings_record.h"
#include "core/tills_online.h"
#include "framework/bo_sql.h"
#include "framework/common_math.h"
#include "platform/exception.h"
#include "links/link_services.h"
#include "links/terminal_texts.h"
#include "objects/sales/suite_order_dynamic.h"
#include "objects/venue/location.h"
#include "objects/venue/organization.h"
#include "objects/venue/till.h"
#include "objects/venue/till_update.h"
#include "platform/service_registry.h"
#include "platform/text8.h"
#include "core/terminal_records.h"
#include "downloads/terminal_from_db.h"
#include "requests/suite_prints.h"

#include <QElapsedTimer>
#include <atomic>
#include <cmath>

namespace bv {

namespace {

constexpr int kTextHeader = 65524;
constexpr int kPaymentPLU = 65520;

int Cents(double amount) { return int(RoundWhole(amount * 100)); }

int Word(const QByteArray& r, int at)
{
    return r.size() >= at + 2 ? quint8(r[at]) | (quint8(r[at + 1]) << 8) : 0;
}


int StockPLU(int stockID)
{
    if (stockID == 0)
        return 0;
    return BoScalar(QStringLiteral("TEDOADOThread.StockPLU"), BoSql{QStringLiteral("select PLU from tblStock where ID = ?")}.Bind(stockID),
                    QStringLiteral("PLU"))
        .toInt();
}

int OrganizationOptionInteger(int organizationID, int option)
{
    return OrganizationOptionText(organizationID, option).trimmed().toInt();
}

std::atomic<quint16>& CardRequestCounter()
{
    static std::atomic<quint16> counter{quint16(QDateTime::currentMSecsSinceEpoch() & 0xFFFF)};
    return counter;
}

} // namespace

void PutRequestWord(QByteArray& r, int at, int value)
{
    r[at] = char(value & 0xFF);
    r[at + 1] = char((value >> 8) & 0xFF);
}

void PutRequestLong(QByteArray& r, int at, qint32 value)
{
    for (int i = 0; i < 4; ++i)
        r[at + i] = char((quint32(value) >> (8 * i)) & 0xFF);
}

QString AlphanumericText(const QByteArray& bytes)
{
    QString out;
    for (const char c : bytes)
        if (QChar::fromLatin1(c).isLetterOrNumber())
            out += QChar::fromLatin1(c);
    return out;
}

QString OrganizationOptionText(int organizationID, int option)
{
    if (organizationID == 0)
        return {};
    TOrganization organization;
    organization.ID = organizationID;
    return organization.GetSystemOptionByID_Query(option);
}

void TOrderTable::Add(int plu, int quantity, int price)
{
    TBVTableItem item;
    item.PLU = plu;
    item.Quantity = quantity;
    item.Price = price;
    Items.push_back(item);
}

quint16 TEDOADOThread::NextCardRequestCounter() { return CardRequestCounter()++; }

double RoundWhole(double amount) { return TCommonMath::RoundDecimal(amount, 0); }

QString MaskCardText(const QString& number)
{
    const QString n = number.trimmed();
    if (n.size() <= 10)
        return QString(n.size(), QLatin1Char('*'));
    return n.left(6) + QString(n.size() - 10, QLatin1Char('*')) + n.right(4);
}

void AddTextBlock(TOrderTable& table, int plu, const QByteArray& text)
{
    const QByteArray t = text.left(16).leftJustified(16, '\0');
    table.Add(plu, kTextHeader, 16);
    for (int i = 0; i < 2; ++i) {
        const QByteArray p = t.mid(8 * i, 8);
        table.Add(Word(p, 0), Word(p, 2),
                  qint32(quint32(quint8(p[4])) | (quint32(quint8(p[5])) << 8) | (quint32(quint8(p[6])) << 16) |
                         (quint32(quint8(p[7])) << 24)));
    }
}

qint32 CalculateTableTotal(const TStoreItems& items, qint32* orderValue)
{
    double total = 0, order = 0;
    int skip = 0;
    for (const TBVTableItem& item : items) {
        if (item.EditState >= 2)
            continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        const int plu = item.PLU & 0xFFFF, quantity = item.Quantity & 0xFFFF;
        if (quantity == kTextHeader && plu < 60000) {
            skip = 2;
            continue;
        }
        if (plu < 60000) {
            const double value = ScaledQuantityTimes(quint16(quantity), item.Price);
            total = std::round(total + value);
            if (plu % 20000 != 19503)
                order = std::round(order + value);
        } else if (plu == 65520 || plu == 65522) {
            if (quantity >= 65488 && quantity <= 65495)
                order -= item.Price;
            if (quantity < 65496 || quantity > 65503)
                total -= item.Price;
        }
    }
    if (orderValue)
        *orderValue = qint32(order);
    return qint32(total);
}

bool RemoveCancellingPayment(TStoreItems& items, const TBVTableItem& item, bool cardMedia)
{
    if (!cardMedia) {
        for (TBVTableItem& other : items)
            if (other.EditState < 2 && other.Quantity == item.Quantity && other.PLU == item.PLU && other.Price == -item.Price) {
                other.EditState = 2;
                return true;
            }
    }
    return item.Price == 0;
}

QStringList CutSuitePrint(const QString& text)
{
    QStringList pieces;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype n = text.size() - at;
        if (n >= 1023) {
            n = 1022;
            if (text[at + 1021] == QLatin1Char('\\'))
                n = 1021;
            else if (text[at + 1020] == QLatin1Char('\\'))
                n = 1020;
        }
        pieces << text.mid(at, n);
        at += n;
    }
    return pieces;
}

// ---- keypad look-ups

int MediaForKeypadKey(int till, int key)
{
    auto q = BoExecute(QStringLiteral("VMRTillMediaLogicalIDFromKeypadKey"),
                       BoSql{QStringLiteral("select KK.Data as Data, KK.KeyTypeID as KeyTypeID from tblKeypadKey KK join tblKeypad K on (K.ID = KK.KeypadID)"),
                             QStringLiteral("join tblTill T on (K.ID = T.KeypadID) where T.LogicalID = ? and KK.LogicalID = ?")}
                           .Bind(till)
                           .Bind(key));
    if (q->IsEmpty())
        q = BoExecute(QStringLiteral("VMRTillMediaLogicalIDFromKeypadKey"),
                      BoSql{QStringLiteral("select KK.Data as Data, KK.KeyTypeID as KeyTypeID from tblKeypad K"),
                            QStringLiteral("left outer join tblKeypad MK on (MK.LogicalID = K.MasterKeypadID)"),
                            QStringLiteral("join tblKeypadKey KK on (K.ID = KK.KeypadID or KK.KeypadID = MK.ID)"),
                            QStringLiteral("join tblTill T on (K.ID = T.KeypadID) where T.LogicalID = ? and KK.LogicalID = ?")}
                          .Bind(till)
                          .Bind(key));
    if (q->IsEmpty())
        return 0;
    q->First();
    switch (q->FieldByName(QStringLiteral("KeyTypeID")).AsInteger()) {
    case 4:
    case 25: return quint16(q->FieldByName(QStringLiteral("Data")).AsInteger());
    case 35: return 65533;
    case 40: return 65535;
    default: return 0;
    }
}

int KeypadKeyForMedia(int till, int media)
{
    auto q = BoExecute(QStringLiteral("VMRKeypadKeyLogicalIDFromTillMedia"),
                       BoSql{QStringLiteral("select KK.LogicalID as KeyID from tblKeypad K"),
                             QStringLiteral("left outer join tblKeypad MK on (MK.LogicalID = K.MasterKeypadID)"),
                             QStringLiteral("join tblKeypadKey KK on (K.ID = KK.KeypadID or KK.KeypadID = MK.ID)"),
                             QStringLiteral("join tblTill T on (K.ID = T.KeypadID) where T.LogicalID = ? and KK.KeyTypeID in (4,25) and KK.Data = ?"),
                             QStringLiteral("order by KK.ID")}
                           .Bind(till)
                           .Bind(media));
    if (q->IsEmpty())
        q = BoExecute(QStringLiteral("VMRKeypadKeyLogicalIDFromTillMedia"),
                      BoSql{QStringLiteral("select KK.LogicalID as KeyID from tblKeypadKey KK join tblKeypad K on (K.ID = KK.KeypadID)"),
                            QStringLiteral("join tblTill T on (K.ID = T.KeypadID) where T.LogicalID = ? and KK.Data = ? and KK.KeyTypeID in (4,25)"),
                            QStringLiteral("order by KK.ID")}
                          .Bind(till)
                          .Bind(media));
    if (q->IsEmpty())
        return 0;
    q->First();
    return q->FieldByName(QStringLiteral("KeyID")).AsInteger();
}

int FindSuiteKeypadTill()
{
    for (const bool typed : {true, false}) {
        BoSql sql{QStringLiteral("select T.LogicalID as L from tblTill T join tblLocation L on (L.ID = T.LocationID)"),
                  QStringLiteral("where L.IsZarodAvividod = 'Y' and COALESCE(T.IsDeleted, 'N') = 'N' and T.LogicalID not in (2, 3, 4, 5)"),
                  QStringLiteral("and COALESCE(T.KeypadID, 0) <> 0")};
        if (typed)
            sql.Add(QStringLiteral("and T.TerminalTypeID = 12"));
        sql.Add(QStringLiteral("order by T.LogicalID"));
        const int till = BoScalar(QStringLiteral("TEDOADOThread.FindSuiteKeypadTill"), sql, QStringLiteral("L")).toInt();
        if (till != 0)
            return till;
    }
    return 0;
}

bool FindOrderTable(const TSuiteOrderDynamic& order, int logicalTill, QDateTime& timeout, int& lastTill)
{
    if (order.Summary.TableNumber == 0)
        return false;
    auto q = BoExecute(QStringLiteral("TEDOADOThread.FindOrderTable"),
                       BoSql{QStringLiteral("select Timeout, LastTillLogicalID from tblTable where LogicalID = ? and TillLogicalID = ? order by ID")}
                           .Bind(order.Summary.TableNumber)
                           .Bind(logicalTill));
    if (q->IsEmpty())
        return false;
    q->First();
    timeout = q->Field(0).AsDateTime();
    lastTill = q->Field(1).AsInteger();
    return true;
}

QSuiteOrderSummaryTransaction* FindCardTransaction(QmgrSuiteOrderSummaryTransaction& payments, const QString& number)
{
    const QString wanted = number.trimmed();
    if (wanted.isEmpty())
        return nullptr; // an empty number matches no payment
    for (int i = 0; i < payments.GetCount(); ++i) {
        QSuiteOrderSummaryTransaction* t = payments.GetItem(i);
        if (t->IsRemoved())
            continue;
        t->LoadMedia();
        if (t->MediaIsCreditCard && TableCardNumberMatches(t->CardNumberDecryted(), wanted))
            return t;
    }
    return nullptr;
}

QSuiteOrderItem* FindTipLine(QmgrSuiteOrderItem& lines)
{
    const int tipPLU = SystemSettings().TipPLU;
    QSuiteOrderItem* first = nullptr;
    for (int i = 0; i < lines.GetCount(); ++i) {
        QSuiteOrderItem* line = lines.GetItem(i);
        if (line->IsRemoved())
            continue;
        if (line->StockPLU == 0 && line->StockID != 0)
            line->LoadStock();
        if (line->StockPLU != tipPLU)
            continue;
        if (!first) {
            first = line;
            first->SetChanged();
            continue;
        }
        first->SellUnitPrice += line->Quantity() * line->SellUnitPrice;
        line->SellUnitPrice = 0;
        line->SetRemoved();
    }
    return first;
}

int TEDOADOThread::MediaKey(int mediaLogicalID)
{
    if (KeypadTillID == 0)
        KeypadTillID = FindSuiteKeypadTill();
    return KeypadKeyForMedia(KeypadTillID, mediaLogicalID);
}

// ---- the table

void TEDOADOThread::AddStockLines(TOrderTable& table, TSuiteOrderDynamic& order, int orderType, bool closed)
{
    QSuiteOrder* part = order.Summary.Order(QSuiteOrderType(orderType));
    if (!part || !part->Items)
        return;
    struct TLinked {
        int ParentPLU;
        double Quantity, Price;
    };
    std::vector<TLinked> linked;
    for (int i = 0; i < part->Items->GetCount(); ++i) {
        QSuiteOrderItem* line = part->Items->GetItem(i);
        if (line->IsRemoved())
            continue;
        if (line->StockPLU == 0 && line->StockID != 0)
            line->LoadStock();
        const int plu = line->StockPLU;
        if (plu == 0 || plu == 19500 || plu == 19501 || plu == 19502 || plu == 19782)
            continue;
        if (line->LinkStockID != 0 && line->LinkStockID != line->StockID) {
            if (line->SellUnitPrice != 0)
                linked.push_back({StockPLU(line->LinkStockID), line->Quantity(), line->SellUnitPrice});
            continue;
        }
        if (!line->GenericStockDescription.isEmpty())
            AddTextBlock(table, plu, ToWin1252(line->GenericStockDescription));
        if (line->Quantity() == 0 || plu == 19499)
            continue;
        qint32 price = RoundHalfUp(line->SellUnitPrice * 100);
        const quint16 quantity = DoubleToScaledValue(line->Quantity(), &price);
        table.Add(plu + (closed ? 40000 : 0), quantity, price);
    }
    for (const TLinked& l : linked) {
        for (auto it = table.Items.rbegin(); it != table.Items.rend(); ++it) {
            if ((it->PLU % 20000) != (l.ParentPLU % 20000) || (it->Quantity & 0xFFFF) == kTextHeader)
                continue;
            const double value = ScaledQuantityTimes(quint16(it->Quantity), it->Price) + RoundHalfUp(l.Quantity * l.Price * 100);
            const double quantity = std::fabs(ScaledValueToDouble(quint16(it->Quantity), it->Price));
            qint32 ignored = 1;
            it->Quantity = DoubleToScaledValue(quantity, &ignored);
            it->Price = quantity != 0 ? RoundHalfUp(value / quantity) : it->Price;
            break;
        }
    }
}

void TEDOADOThread::BuildOrderTable(TOrderTable& table, TSuiteOrderDynamic& order, TLocation& location)
{
    const SystemSettingsStruct& settings = SystemSettings();
    QSuiteOrder& ado = *order.Summary.AdvanceDayOrder;
    QSuiteOrder& edo = *order.Summary.EventDayOrder;
    // 1, 2: name and the advance-day defaults; saved with the order when it is stored.
    if (!RequestText.trimmed().isEmpty())
        order.Summary.CustomerName = RequestText.trimmed();
    else
        RequestText = order.Summary.CustomerName.trimmed();
    if (ado.SuiteDiscountID != 0 && edo.SuiteDiscountID == 0 && edo.DiscountAmount == 0) {
        edo.SuiteDiscountID = ado.SuiteDiscountID;
        order.Recalculate(soEDO, 1u << rcDiscount);
    }
    if (ado.ServiceChargeID != 0 && edo.ServiceChargeID == 0 && edo.ServiceChargeAmount == 0) {
        edo.ServiceChargeID = ado.ServiceChargeID;
        order.Recalculate(soEDO, 1u << rcServiceCharge);
    }
    // 3 to 5: header items and the advance-day lines.
    if (order.ServerClerk.LogicalID != 0) {
        table.Add(65526, order.ServerClerk.LogicalID, 0);
        table.Table.Row.ClerkLogicalID = order.ServerClerk.LogicalID;
    }
    table.Add(59000 - order.Suite.LogicalID, 1, 0);
    table.Add(58000 - order.Customer.LogicalID, 1, 0);
    const bool closed = order.Summary.SaleID != 0;
    const std::size_t before = table.Items.size();
    AddStockLines(table, order, soAdvanceDayOrder, closed);
    if (table.Items.size() != before)
        table.Add(59794, 0, 0);
    table.Add(65526, 0, 0);
    // 6: the event-day order's price level when it is not the location's default.
    if (location.DB()->IsLoaded()) {
        QList<int> levels;
        for (const int id : ParseIDList(LocationPriceLevelIDListByID(location.ID)))
            if (levels.size() < 10)
                levels << (id & 0xFF);
        if (edo.PriceLevelID != qint8(location.DefaultPriceLevelID)) {
            const int at = levels.indexOf(edo.PriceLevelID & 0xFF);
            table.Add(65524, 187, (at < 0 ? 1 : at + 1) + 100);
        }
    }
    // 7 to 10: event-day lines, service charge, discount, taxes.
    AddStockLines(table, order, soEventDayOrder, closed);
    if (const int service = Cents(order.CalculatedServiceCharge_ExcludingTax(soBoth)))
        table.Add(59499, 1, service);
    if (const int discount = -Cents(order.CalculatedSuiteDiscount(soBoth)))
        table.Add(59497, 1, discount);
    const std::array<double, 8> taxes = order.CalculatedOrders_TaxBrokenOut(soBoth);
    int exclusive = 0, inclusive = 0;
    for (int k = 0; k < 4; ++k) {
        inclusive += Cents(taxes[std::size_t(2 * k)]);
        exclusive += Cents(taxes[std::size_t(2 * k + 1)]);
    }
    if (exclusive != 0)
        table.Add(kPaymentPLU, 65488, -exclusive);
    if (inclusive != 0)
        table.Add(kPaymentPLU, 65496, -inclusive);
    const double totalTax = (exclusive + inclusive) / 100.0;
    // 11, 12: payments.
    const double balance = order.CalculatedOrders_Balance(true);
    double authorised = 0;
    const auto cardBlocks = [&](QSuiteOrderSummaryTransaction& t, bool auth) {
        const QString number = t.CardNumberDecryted().trimmed();
        if (!number.isEmpty())
            AddTextBlock(table, int(settings.CardNumberPLU), ToWin1252(MaskCardText(number)).leftJustified(17, ' '));
        if (!t.CardExpiry.trimmed().isEmpty())
            AddTextBlock(table, int(settings.CardExpiryPLU), QByteArray("****").leftJustified(17, ' '));
        if (auth && !t.CardAuth.trimmed().isEmpty())
            AddTextBlock(table, int(settings.CardAuthPLU), ToWin1252(t.CardAuth.trimmed()));
    };
    QmgrSuiteOrderSummaryTransaction& payments = *order.Summary.Transactions;
    for (int i = 0; i < payments.GetCount(); ++i) {
        QSuiteOrderSummaryTransaction& t = *payments.GetItem(i);
        if (t.IsRemoved())
            continue;
        t.LoadMedia();
        if (t.MediaIsCreditCard) {
            if (t.PaymentState == sotNone) {
                PreAuthorise(order, i, balance - authorised, totalTax, authorised);
                if (t.PaymentState != sotPreAuth) {
                    if (const QString number = t.CardNumberDecryted().trimmed(); !number.isEmpty()) {
                        AddTextBlock(table, int(settings.CardNumberPLU), ToWin1252(MaskCardText(number)).leftJustified(17, ' '));
                        AddTextBlock(table, int(settings.CardExpiryPLU),
                                     (t.CardExpiry.trimmed().isEmpty() ? QByteArray() : QByteArray("****")).leftJustified(17, ' '));
                    }
                    continue;
                }
            }
            if (t.PaymentState == sotPreAuth) {
                cardBlocks(t, true);
                table.Add(kPaymentPLU, MediaKey(3), Cents(t.Amount));
                if (t.TipAmount != 0)
                    table.Add(settings.TipPLU, 1, Cents(t.TipAmount));
                continue;
            }
            // Paid.
            const int amount = Cents(t.Amount + t.TipAmount);
            cardBlocks(t, false);
            if (amount == 0)
                continue;
            if (!t.CardAuth.trimmed().isEmpty())
                AddTextBlock(table, int(settings.CardAuthPLU), ToWin1252(t.CardAuth.trimmed()));
            table.Add(settings.TipPLU, 1, Cents(t.TipAmount));
            TBVTableItem item;
            item.PLU = kPaymentPLU;
            item.Quantity = MediaKey(3);
            item.Price = amount;
            if (!RemoveCancellingPayment(table.Items, item, true))
                table.Items.push_back(item);
            continue;
        }
        const int amount = Cents(t.Amount + t.TipAmount);
        if (t.TipAmount != 0) {
            table.Add(settings.TipPLU, 1, Cents(t.TipAmount));
            // The tip becomes part of the payment and a line of the event-day order.
            const double tip = t.TipAmount;
            t.Amount += tip;
            const int stock = BoScalar(QStringLiteral("TEDOADOThread.TipStock"),
                                       BoSql{QStringLiteral("select ID from tblStock where PLU = ? and COALESCE(IsDeleted, 'N') = 'N' order by ID")}
                                           .Bind(settings.TipPLU),
                                       QStringLiteral("ID"))
                                  .toInt();
            double added = 0;
            if (stock != 0)
                order.AddStock(stock, soEventDayOrder, 1, tip, QString(), false, added);
            t.TipAmount = 0;
            t.SetChanged();
            payments.SetChanged();
        }
        TBVTableItem item;
        item.PLU = kPaymentPLU;
        item.Quantity = MediaKey(t.MediaLogicalID);
        item.Price = amount;
        if (!RemoveCancellingPayment(table.Items, item, false))
            table.Items.push_back(item);
    }
}

void TEDOADOThread::PreAuthorise(TSuiteOrderDynamic& order, int payment, double amount, double totalTax, double& authorised)
{
    QSuiteOrderSummaryTransaction& t = *order.Summary.Transactions->GetItem(payment);
    // The full number is read for the request only and never kept.
    QString number = t.CardNumberDecryted().trimmed();
    if (number.isEmpty() || !order.Customer.PreAuthItems || amount <= 0)
        return;
    TillMessage = QStringLiteral("Pre-authorising Order...");
    SendTillMessage();
    if (TillKDM.TillNum == 0) {
        // The site's pre-authorisation till answers for a request that came from no till.
        const quint16 till = quint16(OrganizationOptionInteger(order.Organization.ID, 3021));
        ITillsOnline* online = Services().Get<ITillsOnline>();
        KDMStruct route;
        if (till != 0 && online && online->FindOnline(till, route))
            TillKDM = route;
        TillKDM.TillNum = till;
    }
    const int cents = Cents(amount);
    QByteArray request(220, '\0');
    PutRequestWord(request, 0, 0xF008);
    PutRequestWord(request, 2, int(quint16(QDateTime::currentMSecsSinceEpoch() % 100000)));
    PutRequestWord(request, 4, order.ServerClerk.LogicalID);
    PutRequestWord(request, 6, 60000);
    PutRequestLong(request, 8, cents);
    PutRequestLong(request, 12, cents);
    PutRequestLong(request, 16, -Cents(totalTax));
    request.replace(20, 16, ToWin1252(number).left(16).leftJustified(16, '\0'));
    request.replace(36, 16, ToWin1252(t.CardExpiry.trimmed()).left(16).leftJustified(16, '\0'));
    const quint16 counter = NextCardRequestCounter();
    Q_UNUSED(counter);
    ICardRequests* cards = Services().Get<ICardRequests>();
    QByteArray reply;
    if (!cards)
        LogLines << QStringLiteral("No handler for card pre-authorisation, Till %1: not authorised").arg(TillKDM.TillNum);
    else
        reply = cards->RunAndWait({.Till = TillKDM.TillNum, .Route = KDMStruct{}, .Request = request});
    request.fill('\0');
    if (reply.size() < 5)
        return;
    const int code = Word(reply, 3);
    if (code == 65350 || code == 62278) {
        t.PaymentState = sotPreAuth;
        t.Amount = cents / 100.0;
        authorised += t.Amount;
        t.CardName = QStringLiteral("AutoAuth");
        t.CardNumber = AlphanumericText(reply.mid(5, 16));
        t.CardExpiry = QString::fromLatin1(reply.mid(21, 16)).leftJustified(16, QLatin1Char(' '));
        t.CardAuth = AlphanumericText(reply.mid(37, 16));
        t.SetChanged();
        order.Summary.Transactions->SetChanged();
        return;
    }
    QByteArray message = reply.mid(6);
    if (const qsizetype zero = message.indexOf('\0'); zero >= 0)
        message.truncate(zero);
    const QString text = FromWin1252(message).trimmed();
    ReceiptText = QStringLiteral("\r\n****************************************\r\nCreditcard pre-authorisation FAILED!\r\nCard# ") +
                  MaskCardText(number);
    t.Notes += text;
    t.SetChanged();
    order.Summary.Transactions->SetChanged();
    TillMessage = text + QStringLiteral("\r\n") + order.Suite.Description + QLatin1Char('/') + order.Customer.Name;
    ReceiptText += QStringLiteral("\r\nError: ") + TillMessage + QStringLiteral("\r\n****************************************\r\n") +
                   OrganizationOptionText(order.Organization.ID, 3002);
    SendPreAuthFailureNotice();
    SendTillMessage();
    SendReceiptText();
    number.fill(QLatin1Char('0'));
}

// ---- the suite print

void SendTextToRequester(TEDOADOThread& thread, quint16 till, int terminalType, const KDMStruct& route, const QString& text)
{
    if (terminalType != 12) {
        if (till != 0)
            SendPrinterLine(till, route, ToWin1252(text).left(32));
        return;
    }
    const QByteArray bytes = ToWin1252(text);
    for (qsizetype at = 0; at < bytes.size(); at += 250) {
        QByteArray piece("D\x0B\x01", 3);
        piece += QByteArray(2, '\0') + bytes.mid(at, 250) + '\0';
        if (!thread.SendToRequestingTill(19, 0, 0, till, piece, route, 1))
            break;
    }
}

void TEDOADOThread::PrintSuiteText(int tillNumber, const QString& text)
{
    LogLines << QStringLiteral("In suite print rountine, Till# %1, PrintData:%2").arg(tillNumber).arg(text);
    if (tillNumber == 0) {
        LogLines << QStringLiteral("Unable to Send Direct Suite Print: Till#0");
        return;
    }
    // The print till's record as the database has it: its type, name and ports.
    TTill till;
    const bool loaded = LoadByLogicalID(till, tillNumber);
    TillStruct record{};
    for (TillPortEntry& entry : record.Ports)
        ResetPortSettings(entry);
    record.Number = quint16(tillNumber);
    const int terminalType = loaded && till.GetTerminalType() ? till.GetTerminalType()->ID : 0;
    record.Type = quint8(terminalType);
    const QString name = loaded ? till.Description.left(16) : QString();
    if (loaded) {
        till.ActivateSubjects(true, true);
        for (int i = 0; i < till.Ports->GetCount() && i < 10; ++i)
            FillTerminalPortEntry(till.Ports->GetItem(i), &record, i + 1);
    }
    int printTill = tillNumber;
    qint32 port = 0;
    quint16 printerTill = 0;
    int own = 0;
    QString printer;
    if (GetTillPrinterPorts(record, printerTill, port, 0, &own, &printer, 1)) {
        if (port >= own + 2) {
            PrintTextReport(port - own - 1, printer, text);
            LogLines << QStringLiteral("Send Direct Suite Print to windows printer:") + printer;
            return;
        }
        if (printerTill != 0 && printerTill != tillNumber)
            printTill = printerTill; // a port that forwards to another till's printer
    } else {
        port = 0;
    }
    KDMStruct route;
    ITillsOnline* online = Services().Get<ITillsOnline>();
    const auto fail = [&] {
        SendTextToRequester(*this, TillKDM.TillNum, terminalType, TillKDM,
                            QStringLiteral("Failed:Print to Till:") + name + QLatin1Char('(') + QString::number(tillNumber) + QLatin1Char(')'));
    };
    if (online && online->FindOnline(quint16(printTill), route)) {
        if (port != 0) {
            LogLines << QStringLiteral("Send Direct Suite Print: Till#%1, Port#%2").arg(route.TillNum).arg(port);
            SendTillPrintJob(route, port, ToWin1252(text));
        } else {
            LogLines << QStringLiteral("Unable to Send Direct Suite Print: Till#%1, Port#%2").arg(route.TillNum).arg(port);
            fail();
        }
        return;
    }
    if (printTill != 0 && port != 0) {
        LogLines << QStringLiteral("Send Suite Print via VVM Update loop, Till#%1, Port#%2").arg(printTill).arg(port);
        TTill target;
        if (!LoadByLogicalID(target, printTill))
            return;
        const QString prefix = QString::asprintf("%02i", port);
        for (const QString& piece : CutSuitePrint(text))
            PostTillUpdateTillPriority(target.ID, 26, prefix + piece, 101);
        return;
    }
    LogLines << QStringLiteral("Unable to Send Suite Print: Till#%1, Port#%2").arg(printTill).arg(port);
    fail();
}

} // namespace bv
