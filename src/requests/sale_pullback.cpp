#include "requests/sale_pullback.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/module_libraries.h"
#include "core/numbers.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "framework/bo_sql.h"
#include "framework/common_system.h"
#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "intake/sale_copy.h"
#include "intake/sale_text.h"
#include "links/send_queue.h"
#include "links/terminal_texts.h"
#include "objects/sales/captured_sale.h"
#include "objects/sales/sale.h"
#include "objects/sales/tip.h"
#include "objects/stock/stock.h"
#include "objects/stock/stock_ingredient.h"
#include "objects/venue/event.h"
#include "objects/venue/object_caches.h"
#include "objects/venue/till.h"
#include "platform/exception.h"
#include "platform/service_registry.h"
#include "platform/text8.h"
#include "platform/threads.h"
#include "updatefiles/master_mirror.h"
#include "updatefiles/store_rows.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace bv {

namespace {

constexpr quint16 kCardNumberPLU = 19500, kCardExpiryPLU = 19501, kCardAuthPLU = 19502, kTextLinePLU = 19797,
                  kCardSyncPLU = 19798, kPullBackPLU = 19999;

// Collects the packets of one pull-back; they are sent once the store has changed.
struct TCollected {
    TRecallReplies replies;
    QList<QByteArray> packets;
    TCollected()
    {
        replies.Packet = [this](const QByteArray& p) {
            packets << p;
            return true;
        };
    }
};

int ReferenceNumber(const QString& reference, int from, int width)
{
    bool ok = false;
    const int n = reference.mid(from, width).trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

bool PullBackStringSupport(int type, int version, int revision, bool databaseMode, QString& notice)
{
    switch (type) {
    case 12:
        notice = databaseMode ? QStringLiteral("Pull back: Requires v1.04.29+, no string support")
                              : QStringLiteral("Pull back: Requires v1.04.20+, no string support");
        return revision >= (databaseMode ? 10429 : 10503);
    case 17:
        notice = QStringLiteral("Pull back: Requires v3.00.00+, no string support");
        return revision >= 30000;
    case 15:
        notice = QStringLiteral("Pull back: Requires v3.00.31+, no string support");
        return revision >= 30031;
    default:
        notice = QStringLiteral("Pull back: Requires v6.02E+, no string support");
        return version > 602 || (version == 602 && revision >= 69);
    }
}

QByteArray VoidRequest(const QString& reference, int clerk)
{
    QByteArray r(220, '\0');
    const quint16 mode = 0xF020, ref = quint16(ReferenceNumber(reference, 11, 5)), who = quint16(clerk);
    std::memcpy(r.data(), &mode, 2);
    std::memcpy(r.data() + 2, &ref, 2);
    std::memcpy(r.data() + 4, &who, 2);
    const QByteArray auth = ToWin1252(reference.left(6));
    std::memcpy(r.data() + 52, auth.constData(), size_t(std::min<qsizetype>(auth.size(), 16)));
    return r;
}

// ---- database mode

namespace {

// A procedure of the pull-back on the thread's connection: a failure throws, so the whole
// pull-back rolls back.
QVariant CallProcedure(const QString& name, const QVariantList& args)
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        throw Exception(QStringLiteral("No connection to the GLOBAL database."));
    const QVariant result = Procedures().Call(*director, name, args);
    if (result.isValid() && result.toInt() == 0)
        throw Exception(name + QStringLiteral(" did not succeed"));
    return result;
}

// The second amount is a price: the procedure takes the value, quantity times price.
void CallEventLocationTillStockPriceLevelAdj(int event, int location, int till, int stock, int priceLevel,
                                             const std::array<double, 21>& a)
{
    QVariantList args{event, location, till, stock, priceLevel, a[0], a[0] * a[1]};
    for (size_t i = 2; i < a.size(); ++i)
        args << a[i];
    CallProcedure(QStringLiteral("sp_tblEventLocationTillStock_PriceLevelAdj2"), args);
}

void CallEventLocationStockTillSoldAdj(int event, int location, int stock, double quantity, double value)
{
    CallProcedure(QStringLiteral("sp_tblEventLocationStock_TillSoldAdj"), {event, location, stock, quantity, value});
}

void CallLocationStockQtyAdj(int location, int stock, double quantity)
{
    CallProcedure(QStringLiteral("sp_tblLocationStock_QtyAdj"), {location, stock, quantity});
}

void CallEventTillClerkMediaAdj(int event, int till, int location, int clerk, int media, double amount, int count,
                                const QDateTime& when, double tip)
{
    CallProcedure(QStringLiteral("sp_tblEventTillClerkMedia_Adj2"), {event, till, location, clerk, media, amount, count, when, tip});
}

void ReverseStockQuantity(const TSale& sale, const TStock& stock, double quantity, double price, bool counting, bool apply,
                          double multiplier)
{
    const double q = apply ? quantity * multiplier : quantity;
    if (stock.IsSupplied() || stock.IsOther()) {
        if (counting)
            CallEventLocationStockTillSoldAdj(sale.EventID, sale.LocationID, stock.ID, q, price * quantity);
        else if (stock.Saleable)
            CallEventLocationStockTillSoldAdj(sale.EventID, sale.LocationID, stock.ID, q, 0);
    }
    CallLocationStockQtyAdj(sale.LocationID, stock.ID, -q);
}

// `quantity` is already negative. Recipes and coupons go down to their ingredients (a recipe
// nested past ten levels is taken as it stands).
void ReverseStockLine(const TSale& sale, int stockID, double quantity, double price, bool counting, bool apply,
                      double multiplier, int depth = 0)
{
    TStock stock;
    stock.ID = stockID;
    if (stockID != 0)
        stock.Load();
    if ((stock.IsRecipe() || stock.IsCoupon()) && stock.ID != 0 && depth < 10) {
        TmgrStockIngredient ingredients;
        ingredients.Flt()->ParentStockID = stock.ID;
        ingredients.Load();
        for (int i = 0; i < ingredients.GetCount(); ++i) {
            const TStockQuantity& part = ingredients.GetItem(i)->IngredientQuantity;
            const int id = part.Stock->ID;
            const bool charged = id != 0 && (id == stock.ChargeableItemID || id == stock.ChargeableRecipeID);
            ReverseStockLine(sale, id, quantity, price, counting && charged, true, part.Amount, depth + 1);
        }
        return;
    }
    ReverseStockQuantity(sale, stock, quantity, price, counting, apply, multiplier);
}

} // namespace

void ReverseSaleTotals(TSale& sale)
{
    for (int i = 0; i < sale.GetItems().GetCount(); ++i) {
        TSaleItem& item = *sale.GetItems().GetItem(i);
        item.LoadStock();
        const auto& inc = item.TaxInclusiveN;
        const auto& exc = item.TaxExclusiveN;
        std::array<double, 21> a{};
        a[0] = -item.CalculatedAmount();
        a[1] = item.SellingUnitPrice();
        a[2] = -(inc[0] + inc[1] + inc[2] + inc[3]);
        a[3] = -(exc[0] + exc[1] + exc[2] + exc[3]);
        a[4] = -item.Discount;
        for (int k = 0; k < 4; ++k) {
            a[size_t(5 + k)] = -inc[size_t(k)];
            a[size_t(9 + k)] = -exc[size_t(k)];
            a[size_t(13 + k)] = -inc[size_t(4 + k)];
            a[size_t(17 + k)] = -exc[size_t(4 + k)];
        }
        CallEventLocationTillStockPriceLevelAdj(sale.EventID, sale.LocationID, sale.TillID, item.StockID, item.PriceLevelID, a);
        ReverseStockLine(sale, item.StockID, -item.UnitQuantity, item.UnitPrice, true, false, 1.0);
    }
    for (int i = 0; i < sale.GetTransactions().GetCount(); ++i) {
        const TSaleTransaction& t = *sale.GetTransactions().GetItem(i);
        CallEventTillClerkMediaAdj(sale.EventID, sale.TillID, sale.LocationID, sale.ClerkID, t.Media->ID, -t.Amount, -1,
                                   sale.SaleDate, -t.TipAmount);
    }
}

TPullBack PullBackConvertedSale(TSale& sale, int clerk, bool strings)
{
    TPullBack out;
    auto fail = [&](int result, const QString& text) {
        out = TPullBack{};
        out.Result = result;
        out.Display = text;
        return out;
    };
    sale.ActivateSubjects(true, false);
    TmgrSaleItem& items = sale.GetItems();
    TmgrSaleTransaction& tenders = sale.GetTransactions();
    for (int i = 0; i < items.GetCount(); ++i)
        if (!items.GetItem(i)->Adjusted)
            return fail(8, QStringLiteral("Pull back: Sale Busy, Try Again!"));
    for (int i = 0; i < tenders.GetCount(); ++i)
        if (!tenders.GetItem(i)->Adjusted)
            return fail(9, QStringLiteral("Pull back: Sale Busy, Try Again!"));

    // The lines first: a sale with nothing left to send is not touched.
    TCollected collected;
    TRecallPackets packets(collected.replies);
    for (int i = 0; i < items.GetCount(); ++i) {
        const TSaleItem& item = *items.GetItem(i);
        if (item.StockPLU == 0 || item.StockPLU == kCardSyncPLU || item.UnitQuantity == 0)
            continue;
        if (item.UnitPrice == 0 && !item.StringData.isEmpty() && strings) {
            if (item.StockPLU == kCardAuthPLU)
                out.Voids << item.StringData;
            continue;
        }
        packets.Item(quint16(item.StockPLU), item.UnitQuantity, RoundHalfUp(item.UnitPrice * 100));
    }
    for (int i = 0; i < tenders.GetCount(); ++i) {
        TSaleTransaction& t = *tenders.GetItem(i);
        const QString number = t.CardNumberDecryted();
        if (!number.isEmpty() && strings)
            packets.Text(kCardNumberPLU, number); // masked on the way out
        if (!t.CardExpiry.isEmpty() && strings)
            packets.Text(kCardExpiryPLU, t.CardExpiry);
    }
    packets.Flush();
    if (collected.packets.isEmpty())
        return fail(10, QStringLiteral("Pull back: Already pulled!"));
    for (int i = 0; i < tenders.GetCount(); ++i)
        if (!tenders.GetItem(i)->CardAuth.isEmpty())
            out.Voids << tenders.GetItem(i)->CardAuth;

    // The log row, the reversals, the neutralised lines and the media-100 tender: all or none.
    TDatabaseDirector* director = BoDirector();
    if (!director || !director->BeginTransaction())
        return fail(8, QStringLiteral("Pull back: Sale Busy, Try Again!"));
    try {
        const int clerkID =
            clerk != 0 ? BoScalar(QStringLiteral("Pull back clerk"), BoSql{QStringLiteral("select ID from tblClerk where LogicalID = ?")}.Bind(clerk),
                                  QStringLiteral("ID"))
                             .toInt()
                       : 0;
        if (Procedures().Call(*director, QStringLiteral("sp_tblSaleLogDetails"),
                              {sale.ID, clerkID, TCommonSystem::WindowsComputerName()})
                .toInt() == 0) {
            director->Rollback();
            return fail(10, QStringLiteral("Pull back: Unable To Write Log!"));
        }
        ReverseSaleTotals(sale);
        const int textStock = BoScalar(QStringLiteral("Pull back text stock"),
                                       BoSql{QStringLiteral("select ID from tblStock where PLU = ?")}.Bind(int(kTextLinePLU)),
                                       QStringLiteral("ID"))
                                  .toInt();
        for (int i = 0; i < items.GetCount(); ++i) {
            TSaleItem& item = *items.GetItem(i);
            if (item.UnitQuantity == 0 || !item.StringData.isEmpty())
                continue;
            BoSql sql;
            sql.Add(QStringLiteral("update tblSaleItem set StringData = ?, UnitQuantity = 1, UnitPrice = 0, TotalPrice = 0,"),
                    QString::asprintf("%.0f ", item.UnitQuantity) + item.StockShortDescription)
                .Add(QStringLiteral("  StockID = ?, StockPLU = ?, TaxInclusive = 0, TaxExclusive = 0, Discount = 0,"), textStock)
                .Bind(int(kTextLinePLU))
                .Add(QStringLiteral("  TaxInclusive_1 = 0, TaxInclusive_2 = 0, TaxInclusive_3 = 0, TaxInclusive_4 = 0,"))
                .Add(QStringLiteral("  TaxExclusive_1 = 0, TaxExclusive_2 = 0, TaxExclusive_3 = 0, TaxExclusive_4 = 0"))
                .Add(QStringLiteral("where ID = ?"), item.ID);
            BoExecute(QStringLiteral("Pull back line"), sql);
        }
        qint64 total = 0;
        const TSaleTransaction* last = nullptr;
        for (int i = 0; i < tenders.GetCount(); ++i) {
            const TSaleTransaction& t = *tenders.GetItem(i);
            if (t.Amount == 0 && t.TipAmount == 0)
                continue;
            const int media = t.Media->LogicalID;
            if (media < 65496 || media > 65503) {
                total += Cents(t.Amount);
                last = &t;
            }
            BoExecute(QStringLiteral("Pull back tender"),
                      BoSql{QStringLiteral("update tblSaleTransaction set Amount = 0, TipAmount = 0 where ID = ?")}.Bind(t.ID));
        }
        if (last) {
            const int media100 = BoScalar(QStringLiteral("Pull back media"),
                                          BoSql{QStringLiteral("select ID from tblMedia where LogicalID = 100")}, QStringLiteral("ID"))
                                     .toInt();
            BoSql sql;
            sql.Add(QStringLiteral("update tblSaleTransaction set MediaID = ?, MediaLogicalID = 100, Amount = ?, Adjusted = 'N'"),
                    media100)
                .Bind(total / 100.0)
                .Add(QStringLiteral("where ID = ?"), last->ID);
            BoExecute(QStringLiteral("Pull back tender"), sql);
        }
        if (!director->Commit())
            throw Exception(QStringLiteral("the pull-back could not be committed"));
    } catch (const std::exception& e) {
        director->Rollback();
        LogActivity(QStringLiteral("Pull back of sale %1 failed: %2").arg(sale.SaleNumber).arg(QString::fromLocal8Bit(e.what())));
        return fail(8, QStringLiteral("Pull back: Sale Busy, Try Again!"));
    }
    out.Packets = collected.packets;
    return out;
}

TPullBack PullBackSale(const TCreditSaleRequest& r, int clerk, const QString& reference, bool retry)
{
    TPullBack out;
    auto fail = [&](int result, const QString& text) {
        out.Result = result;
        out.Display = text;
        out.Packets.clear();
        out.Voids.clear();
        return out;
    };
    if (r.RefSale == 0 && reference.size() < 8)
        return fail(1, QStringLiteral("Pull back: Invalid Reference!"));
    TTill till;
    till.LogicalID = r.RefTerminal;
    if (r.RefTerminal == 0 || !FindOrLoadTill(till) || !till.DB()->IsLoaded() || till.ID == 0)
        return fail(1, QStringLiteral("Pull back: Invalid terminal!"));
    bool strings = true;
    int receiverLocation = 0;
    {
        TTill receiver;
        receiver.LogicalID = r.TillNumber;
        if (FindOrLoadTill(receiver) && receiver.DB()->IsLoaded() && receiver.ID != 0) {
            receiverLocation = receiver.LocationID;
            const int type = receiver.GetTerminalType() ? receiver.GetTerminalType()->ID : 0;
            QString notice;
            if (!PullBackStringSupport(type, receiver.Version & 0xFFFF, (receiver.Version >> 16) & 0xFFFF, true, notice)) {
                strings = false;
                out.Log = notice;
            }
        }
    }

    TmgrCapturedSaleNew captured;
    captured.Flt()->ConvertFailed = bfFilterNo;
    if (r.RefSale != 0)
        captured.Flt()->TillLogicalID = r.RefTerminal;
    else
        captured.Flt()->CardAuth = reference; // bound and escaped by the filter
    captured.Load();
    captured.SortByID();
    for (int i = captured.GetCount() - 1; i >= 0; --i) {
        TCapturedSaleNew& s = *captured.GetItem(i);
        if (!((r.RefSale != 0 && s.SaleNumber == r.RefSale) || (r.RefSale == 0 && !reference.isEmpty())))
            continue;
        TCollected collected;
        TRecallPackets packets(collected.replies);
        for (int k = 0; k < s.GetItems().GetCount(); ++k) {
            const TCapturedSaleNewItem& item = *s.GetItems().GetItem(k);
            if (item.StockPLU == 0 || item.StockPLU == kCardSyncPLU)
                continue;
            if (item.Price == 0 && !item.StringData.isEmpty() && strings) {
                if (item.StockPLU == kCardAuthPLU)
                    out.Voids << item.StringData;
                else
                    packets.Text(quint16(item.StockPLU), item.StringData);
                continue;
            }
            if (item.Quantity == 0)
                continue;
            packets.Item(quint16(item.StockPLU), item.Quantity, RoundHalfUp(item.Price * 100 / item.Quantity));
        }
        for (int k = 0; k < s.GetTransactions().GetCount(); ++k) {
            TCapturedSaleNewTransaction& t = *s.GetTransactions().GetItem(k);
            if (!t.CardAuth.isEmpty())
                out.Voids << t.CardAuth;
            const QString number = t.CardNumberDecryted();
            if (!number.isEmpty() && strings)
                packets.Text(kCardNumberPLU, number); // masked on the way out
            if (!t.CardExpiry.isEmpty() && strings)
                packets.Text(kCardExpiryPLU, t.CardExpiry);
        }
        packets.Flush();
        // The sale, its items and payments go in one statement group; nothing is sent before.
        TDatabaseDirector* director = BoDirector();
        bool deleted = false;
        if (director && director->BeginTransaction()) {
            try {
                deleted = Procedures().Call(*director, QStringLiteral("sp_tblCapturedSaleNew_Delete"), {s.ID}).toInt() == 1;
            } catch (const std::exception& e) {
                LogActivity(QStringLiteral("Pull back: ") + QString::fromLocal8Bit(e.what()));
            }
            if (!(deleted ? director->Commit() : (director->Rollback(), false)))
                deleted = false;
        }
        if (!deleted)
            return fail(7, QStringLiteral("Pull back: Sale Busy,Try Again!"));
        out.Packets = collected.packets;
        return out;
    }

    if (till.LocationID == 0)
        return fail(6, QStringLiteral("Pull back: No Location!"));
    TEvent event;
    const int eventLocation = receiverLocation != 0 ? receiverLocation : till.LocationID;
    if (!event.LoadFirstActiveEventAtLocation(eventLocation) &&
        !event.LoadFirstDatedEventAtLocation(eventLocation, QDateTime::currentDateTime()))
        return fail(6, QStringLiteral("Pull back: No Event!"));
    TmgrSale sales;
    sales.Flt()->EventID = event.ID;
    if (r.RefSale != 0) {
        sales.Flt()->TillID = till.ID;
        sales.Flt()->SaleNumberList = QString::number(r.RefSale);
    } else {
        sales.Flt()->CardAuth = reference; // bound and escaped by the filter
    }
    sales.Load();
    if (sales.GetCount() > 0) {
        TSale* sale = sales.GetItem(0);
        for (int i = 1; i < sales.GetCount(); ++i)
            if (sales.GetItem(i)->ID > sale->ID)
                sale = sales.GetItem(i);
        const TPullBack converted = PullBackConvertedSale(*sale, clerk, strings);
        if (converted.Result != 0)
            return fail(converted.Result, converted.Display);
        out.Packets = converted.Packets;
        out.Voids = converted.Voids;
        return out;
    }
    if (retry && !reference.isEmpty()) {
        const int terminal = ReferenceNumber(reference, 6, 5);
        TTill tipTill;
        tipTill.LogicalID = terminal;
        if (terminal != 0 && FindOrLoadTill(tipTill) && tipTill.DB()->IsLoaded() && tipTill.ID != 0) {
            TmgrTip tips;
            tips.Flt()->From = QDateTime::currentDateTime().addSecs(-24 * 3600);
            tips.Flt()->TillID = tipTill.ID;
            tips.Flt()->RefID = ReferenceNumber(reference, 11, 5);
            tips.Flt()->StringAuthLike = reference.left(6);
            tips.Load();
            if (tips.GetCount() == 1) {
                const QString auth = tips.GetItem(0)->StringAuth_Tip.rightJustified(6, QLatin1Char('0'));
                TPullBack again = PullBackSale(r, clerk, auth + QString::asprintf("%05u", unsigned(terminal)), false);
                if (again.Log.isEmpty())
                    again.Log = out.Log;
                return again;
            }
        }
    }
    return fail(3, QStringLiteral("Pull back: NonExistentSale!"));
}

// ---- file mode

namespace {

// The "Sale pull back" product, made once in the product table and its store mirror.
void EnsurePullBackProduct(QSqlDatabase& db)
{
    const bool made = ResultInMainThread([] {
        ListStruct* products = Tables().Products;
        if (!products || GetListRecord(kPullBackPLU, products))
            return false;
        ProdStruct p{};
        p.ID = kPullBackPLU;
        std::memcpy(p.Name, "Sale pull back  ", 16);
        for (qint32& price : p.Prices)
            price = -100000100;
        products->PutRecord(kPullBackPLU, &p, 0, 0, true);
        return true;
    });
    if (made) {
        ProdStruct p{};
        RunInMainThread([&] {
            if (const char* record = GetListRecord(kPullBackPLU, Tables().Products))
                std::memcpy(&p, record, sizeof p);
        });
        SQLMirrorPLU(db, p, 0);
    }
}

QString ProductName(quint16 plu, bool& found)
{
    return ResultInMainThread([&] {
        const char* record = Tables().Products ? GetListRecord(plu, Tables().Products) : nullptr;
        found = record != nullptr;
        if (!record)
            return QString();
        const ProdStruct* p = reinterpret_cast<const ProdStruct*>(record);
        return FromWin1252(QByteArray(p->Name, int(strnlen(p->Name, 16)))).trimmed();
    });
}

} // namespace

TPullBack PullBackFromLocalStore(const TCreditSaleRequest& r, int clerk, bool strings, const QString& connection)
{
    TPullBack out;
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    auto busy = [&](const QString& why) {
        LogActivity(QStringLiteral("Pull back: ") + why);
        out = TPullBack{};
        out.Result = 2;
        out.Display = QStringLiteral("Pull back: DB Busy,Try Again!");
        return out;
    };
    if (!db.isOpen())
        return busy(QStringLiteral("no local store"));
    qint64 id = 0;
    {
        QSqlQuery header(db);
        header.prepare(QStringLiteral("select ID from tblSaleHeader where DateTime >= ? and TillID = ? and SaleID = ? "
                                      "order by DateTime desc"));
        header.addBindValue(StoreDateTime(QDateTime(CoreNow().date().addDays(-1), QTime(0, 0))));
        header.addBindValue(r.RefTerminal);
        header.addBindValue(r.RefSale);
        if (!header.exec())
            return busy(header.lastError().text());
        if (!header.next()) {
            // The till is told rather than left waiting.
            out.Result = 2;
            out.Display = QStringLiteral("Pull back: NonExistentSale!");
            return out;
        }
        id = header.value(0).toLongLong();
    }
    EnsurePullBackProduct(db);
    if (!db.transaction())
        return busy(db.lastError().text());
    TCollected collected;
    TRecallPackets packets(collected.replies);
    QStringList lines;
    int rows = 0;
    try {
        auto run = [&](QSqlQuery& q) {
            if (!q.exec())
                throw std::runtime_error(q.lastError().text().toStdString());
        };
        const quint32 authPLU = SystemSettings().CardAuthPLU;
        QSqlQuery items(db);
        items.prepare(QStringLiteral("select PLU, Quantity, LinePrice, StringPLU from tblSaleItems where SaleID = ? order by ID"));
        items.addBindValue(id);
        run(items);
        while (items.next()) {
            ++rows;
            const quint16 plu = quint16(items.value(0).toUInt());
            const double quantity = items.value(1).toDouble();
            const qint32 linePrice = qint32(items.value(2).toLongLong());
            const QString text = items.value(3).toString();
            if (quantity == 0)
                continue;
            if (linePrice == 0 && !text.isEmpty() && strings) {
                if (authPLU != 0 && plu == authPLU)
                    out.Voids << text;
                else
                    packets.Text(plu, text);
                continue;
            }
            packets.Item(plu, quantity, RoundHalfUp(linePrice / quantity));
            bool found = false;
            const QString name = ProductName(plu, found);
            if (found)
                lines << QString::asprintf("%.2f", quantity) + QLatin1Char('x') + name;
        }
        QSqlQuery media(db);
        media.prepare(QStringLiteral("select MediaID, Amount from tblSaleMedia where SaleID = ? order by ID"));
        media.addBindValue(id);
        run(media);
        while (media.next()) {
            ++rows;
            lines << MediaNameText(media.value(0).toUInt()) + QStringLiteral(" $") +
                         QString::asprintf("%.2f", media.value(1).toLongLong() / 100.0);
        }
        packets.Flush();
        if (collected.packets.isEmpty()) {
            db.rollback();
            out.Result = 2;
            out.Display = rows > 0 ? QStringLiteral("Pull back: Already pulled!") : QStringLiteral("Pull back: NonExistentSale!");
            out.Voids.clear();
            return out;
        }
        for (const char* table : {"tblSaleItems", "tblSaleMedia"}) {
            QSqlQuery del(db);
            del.prepare(QStringLiteral("delete from %1 where SaleID = ?").arg(QLatin1String(table)));
            del.addBindValue(id);
            run(del);
        }
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("insert into tblSaleItems (SaleID, PLU, Quantity, LinePrice, ClerkID, PriceLevel, "
                                      "LoyaltyMultiplier, StringPLU) values (?, ?, 0, 0, ?, 0, 0, ?)"));
        for (const QString& line : lines) {
            insert.addBindValue(id);
            insert.addBindValue(kPullBackPLU);
            insert.addBindValue(clerk);
            insert.addBindValue(line);
            run(insert);
        }
        if (!db.commit())
            throw std::runtime_error(db.lastError().text().toStdString());
    } catch (const std::exception& e) {
        db.rollback();
        return busy(QString::fromLocal8Bit(e.what()));
    }
    out.Packets = collected.packets;
    return out;
}

// ---- the threads

namespace {

struct TRunning {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;
};
TRunning& Running()
{
    static TRunning r;
    return r;
}

bool Enter()
{
    std::lock_guard guard(Running().lock);
    if (Running().count >= 32) {
        LogActivity(QStringLiteral("Pull back: 32 requests already running, request dropped"));
        return false;
    }
    ++Running().count;
    return true;
}

void Leave()
{
    std::lock_guard guard(Running().lock);
    --Running().count;
    Running().ended.notify_all();
}

void Show(const TCreditSaleRequest& r, const QString& text)
{
    if (r.TillNumber != 0)
        RunInMainThread([&] { SendPrinterLine(r.TillNumber, r.ReplyRoute, ToWin1252(text), 1); });
}

// The lines in order, then the voids, each started and not waited for.
void Deliver(const TCreditSaleRequest& r, const TPullBack& p, int clerk)
{
    for (const QByteArray& packet : p.Packets)
        if (r.TillNumber != 0)
            PushMsgToQueue(19, 0, 0, r.TillNumber, int(packet.size()), reinterpret_cast<const quint8*>(packet.constData()),
                           &r.ReplyRoute, 2, 1);
    StartPullBackVoids(r.ReplyRoute, p.Voids, clerk);
}

} // namespace

void StartPullBackVoids(const KDMStruct& route, const QStringList& references, int clerk)
{
    if (references.isEmpty())
        return;
    ICardRequests* cards = Services().Get<ICardRequests>();
    for (const QString& reference : references) {
        const quint16 terminal = quint16(ReferenceNumber(reference, 6, 5));
        if (!cards)
            LogActivity(QStringLiteral("No handler for the card void of a pulled-back sale, Terminal %1").arg(terminal));
        else if (!cards->StartRequest({.Till = terminal, .Route = route, .Request = VoidRequest(reference, clerk)}))
            LogActivity(QStringLiteral("Pull back: card void of Terminal %1 not started").arg(terminal));
    }
}

namespace {

bool FileStringSupport(quint16 till, QString& notice)
{
    return ResultInMainThread([&] {
        TillStruct* record = nullptr;
        if (FindTerminalRecord(record, till, Tables().Terminals) && record && record->Number != 0)
            return PullBackStringSupport(record->Type, record->Version, record->Revision, false, notice);
        return true;
    });
}

} // namespace

void StartRestoreSale(TCreditSaleRequest r)
{
    if (!Enter())
        return;
    std::thread([r = std::move(r)] {
        try {
            Show(r, QStringLiteral("Retrieving sale, Please wait..."));
            TPullBack p;
            if (IsDatabaseMode()) {
                p = PullBackSale(r, 0, r.RefText, true);
                if (TDatabaseDirector* director = BoDirector())
                    director->CloseThreadConnection();
            } else {
                QString notice;
                const bool strings = FileStringSupport(r.TillNumber, notice);
                if (!strings)
                    LogActivity(notice);
                const QString connection = ThreadStoreConnection(QStringLiteral("Kestrum32DB"));
                p = PullBackFromLocalStore(r, 0, strings, connection);
                CloseThreadStoreConnection(QStringLiteral("Kestrum32DB"));
            }
            if (!p.Display.isEmpty())
                Show(r, p.Display);
            if (!p.Log.isEmpty())
                LogActivity(p.Log);
            Deliver(r, p, 0);
        } catch (const std::exception& e) {
            LogActivity(QStringLiteral("Pull back failed: ") + QString::fromLocal8Bit(e.what()));
        }
        Leave();
    }).detach();
}

void StartSaleReceipt(TCreditSaleRequest r)
{
    if (!Enter())
        return;
    std::thread([r = std::move(r)] {
        try {
            if (!IsDatabaseMode()) {
                Show(r, QStringLiteral("SaleReceipt Not Supported in BV"));
                Leave();
                return;
            }
            Show(r, QStringLiteral("Generating receipt,Please wait.."));
            auto ask = [&](const QString& reference) {
                if (CallRequestSaleReceipt2(r.RefTerminal, 0, r.RefSale, r.TillNumber, reference) == 0)
                    return false;
                RunInMainThread([] { RequestPendingTillUpdates(); });
                Show(r, QStringLiteral("Printing receipt..."));
                return true;
            };
            bool done = ask(r.RefText);
            if (!done && !r.RefText.isEmpty()) {
                // Tip retry: authorisation 1-6, terminal 7-11, reference 12-16.
                const int terminal = ReferenceNumber(r.RefText, 6, 5);
                TTill tipTill;
                tipTill.LogicalID = terminal;
                if (terminal != 0 && FindOrLoadTill(tipTill) && tipTill.DB()->IsLoaded() && tipTill.ID != 0) {
                    TmgrTip tips;
                    tips.Flt()->From = QDateTime::currentDateTime().addSecs(-24 * 3600);
                    tips.Flt()->TillID = tipTill.ID;
                    tips.Flt()->RefID = ReferenceNumber(r.RefText, 11, 5);
                    tips.Flt()->StringAuthLike = r.RefText.left(6);
                    tips.Load();
                    if (tips.GetCount() == 1)
                        done = ask(tips.GetItem(0)->StringAuth_Tip.rightJustified(6, QLatin1Char('0')) +
                                   QString::asprintf("%05u", unsigned(terminal)));
                }
            }
            if (!done)
                Show(r, QStringLiteral("Unable to print receipt"));
            if (TDatabaseDirector* director = BoDirector())
                director->CloseThreadConnection();
        } catch (const std::exception& e) {
            LogActivity(QStringLiteral("Receipt reprint failed: ") + QString::fromLocal8Bit(e.what()));
        }
        Leave();
    }).detach();
}

bool WaitForRestoreRequests(int ms)
{
    std::unique_lock guard(Running().lock);
    return Running().ended.wait_for(guard, std::chrono::milliseconds(ms), [] { return Running().count == 0; });
}

} // namespace bv
