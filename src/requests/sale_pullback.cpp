#include "requests/sale_pullback.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/module_libraries.h"
#include "core/numbers.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "framework/db_director.h"
#include "intake/sale_copy.h"
#include "intake/sale_text.h"
#include "links/send_queue.h"
#include "links/terminal_texts.h"
#include "objects/sales/captured_sale.h"
#include "objects/sales/sale.h"
#include "objects/sales/tip.h"
#include "objects/venue/event.h"
#include "objects/venue/object_caches.h"
#include "objects/venue/till.h"
#include "platform/service_registry.h"
#include "platform/text8.h"
#include "platform/threads.h"
#include "updatefiles/master_mirror.h"
#include "updatefiles/store_rows.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace bv {

namespace {

constexpr quint16 kCardNumberPLU = 19500, kCardExpiryPLU = 19501, kCardAuthPLU = 19502, kCardSyncPLU = 19798,
                  kPullBackPLU = 19999;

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
    {
        TTill receiver;
        receiver.LogicalID = r.TillNumber;
        if (FindOrLoadTill(receiver) && receiver.DB()->IsLoaded() && receiver.ID != 0) {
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
        // The sale, its items and payments go in one transaction; nothing is sent before.
        s.GetItems().SetAllRemoved();
        s.GetTransactions().SetAllRemoved();
        s.SetRemoved();
        if (!s.Save())
            return fail(7, QStringLiteral("Pull back: Sale Busy,Try Again!"));
        out.Packets = collected.packets;
        return out;
    }

    if (till.LocationID == 0)
        return fail(6, QStringLiteral("Pull back: No Location!"));
    TEvent event;
    if (!event.LoadFirstActiveEventAtLocation(till.LocationID) &&
        !event.LoadFirstDatedEventAtLocation(till.LocationID, QDateTime::currentDateTime()))
        return fail(6, QStringLiteral("Pull back: No Event!"));
    TmgrSale sales;
    sales.Flt()->EventID = event.ID;
    if (r.RefSale != 0) {
        sales.Flt()->TillID = till.ID;
        sales.Flt()->SaleNumberList = QString::number(r.RefSale);
    } else {
        sales.Flt()->CardAuth = reference;
    }
    sales.Load();
    if (sales.GetCount() > 0) {
        // A converted sale is not yet taken back here: nothing changes and nothing is sent.
        LogActivity(QStringLiteral("No handler for the pull-back of a converted sale, Terminal %1").arg(r.TillNumber));
        out.Result = 11;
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
    if (p.Voids.isEmpty())
        return;
    ICardRequests* cards = Services().Get<ICardRequests>();
    for (const QString& reference : p.Voids) {
        const quint16 terminal = quint16(ReferenceNumber(reference, 6, 5));
        if (!cards)
            LogActivity(QStringLiteral("No handler for the card void of a pulled-back sale, Terminal %1").arg(terminal));
        else if (!cards->StartRequest({.Till = terminal, .Route = r.ReplyRoute, .Request = VoidRequest(reference, clerk)}))
            LogActivity(QStringLiteral("Pull back: card void of Terminal %1 not started").arg(terminal));
    }
}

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
