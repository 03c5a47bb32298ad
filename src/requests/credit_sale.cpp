#include "requests/credit_sale.h"

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/numbers.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "intake/sale_copy.h"
#include "intake/sale_text.h"
#include "links/send_queue.h"
#include "objects/sales/captured_sale.h"
#include "objects/sales/sale.h"
#include "objects/sales/tip.h"
#include "objects/venue/event.h"
#include "objects/venue/object_caches.h"
#include "objects/venue/till.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "links/terminal_texts.h"
#include "platform/text8.h"
#include "platform/threads.h"
#include "updatefiles/store_rows.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace bv {

TCreditSaleRequest CreditSaleRequestOf(const TTillRequest& t)
{
    TCreditSaleRequest r;
    r.ReplyRoute = t.Entry;
    r.ReplyRoute.TillNum = t.Till;
    r.TillNumber = t.Till;
    r.CreditFlag = t.Mode == 1;
    r.RefTerminal = qint32(std::clamp<qint64>(t.A, 0, 0x7FFFFFFF));
    if (t.Text.isEmpty()) {
        r.RefSale = qint32(std::clamp<qint64>(t.B, 0, 0x7FFFFFFF));
    } else {
        QByteArray text = t.Text;
        if (const qsizetype zero = text.indexOf('\0'); zero >= 0)
            text.truncate(zero);
        r.RefText = FromWin1252(text);
    }
    return r;
}

namespace {

constexpr int kMaxEntries = 29;
constexpr quint16 kTextMarker = 0xFFF4;

// Card lines leave the server masked: the number's first six and last four, the expiry "*".
QString RecallText(quint16 plu, const QString& text)
{
    const SystemSettingsStruct& s = SystemSettings();
    if (plu == 19500 || (s.CardNumberPLU != 0 && plu == s.CardNumberPLU))
        return MaskCardNumber(text);
    if (plu == 19501 || (s.CardExpiryPLU != 0 && plu == s.CardExpiryPLU))
        return QStringLiteral("*");
    return text;
}

} // namespace

void TRecallPackets::Entry(quint16 code, quint16 qualifier, qint32 value)
{
    char e[8];
    std::memcpy(e, &code, 2);
    std::memcpy(e + 2, &qualifier, 2);
    std::memcpy(e + 4, &value, 4);
    entries_.append(e, 8);
    if (++count_ >= kMaxEntries)
        Flush();
}

void TRecallPackets::Text(quint16 plu, const QString& text)
{
    if (count_ >= kMaxEntries - 3)
        Flush();
    const QByteArray t = ToWin1252(RecallText(plu, text)).left(16).leftJustified(16, ' ');
    Entry(plu, kTextMarker, 16);
    for (int chunk = 0; chunk < 2; ++chunk) {
        quint16 a, b;
        qint32 v;
        std::memcpy(&a, t.constData() + 8 * chunk, 2);
        std::memcpy(&b, t.constData() + 8 * chunk + 2, 2);
        std::memcpy(&v, t.constData() + 8 * chunk + 4, 4);
        Entry(a, b, v);
    }
}

void TRecallPackets::Item(quint16 plu, double quantity, qint32 unitPrice)
{
    const quint16 qualifier = DoubleToScaledValue(quantity, &unitPrice);
    Entry(plu, qualifier, unitPrice);
}

void TRecallPackets::Flush()
{
    if (count_ == 0)
        return;
    QByteArray packet(6, '\0');
    packet[0] = 0x73;
    packet[3] = char(count_ & 0xFF);
    packet[4] = char(count_ >> 8);
    packet += entries_;
    entries_.clear();
    count_ = 0;
    ++sent_;
    if (replies_.Packet)
        replies_.Packet(packet);
}

bool RecallStringSupport(int type, int version, int revision, QString& notice)
{
    switch (type) {
    case 12:
        notice = QStringLiteral("Credit sale: Requires v1.04.20+, no string support");
        return revision >= 10420;
    case 17:
        notice = QStringLiteral("Credit sale: Requires v3.00.00+, no string support");
        return revision >= 30000;
    case 15:
        notice = QStringLiteral("Credit sale: Requires v3.00.38+, no string support");
        return revision >= 30038;
    default:
        notice = QStringLiteral("Credit sale: Requires v6.02E+, no string support");
        return version > 602 || (version == 602 && revision >= 69);
    }
}

void RecallFromLocalStore(const TCreditSaleRequest& r, bool stringSupport, const QString& connection,
                          const TRecallReplies& replies)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    TRecallPackets packets(replies);
    bool itemRows = false;
    const bool started = db.isOpen() && db.transaction();
    try {
        if (!started)
            throw std::runtime_error("no transaction");
        QSqlQuery header(db);
        header.prepare(QStringLiteral("select ID from tblSaleHeader where DateTime >= ? and TillID = ? and SaleID = ? "
                                      "order by DateTime desc"));
        header.addBindValue(StoreDateTime(QDateTime(CoreNow().date().addDays(-1), QTime(0, 0))));
        header.addBindValue(r.RefTerminal);
        header.addBindValue(r.RefSale);
        if (!header.exec())
            throw std::runtime_error(header.lastError().text().toStdString());
        if (header.next()) {
            const qint64 id = header.value(0).toLongLong();
            QSqlQuery items(db);
            items.prepare(QStringLiteral("select PLU, Quantity, LinePrice, StringPLU from tblSaleItems where SaleID = ? "
                                         "order by ID"));
            items.addBindValue(id);
            if (!items.exec())
                throw std::runtime_error(items.lastError().text().toStdString());
            const quint32 authPLU = SystemSettings().CardAuthPLU;
            while (items.next()) {
                itemRows = true;
                const quint16 plu = quint16(items.value(0).toUInt());
                const double quantity = items.value(1).toDouble();
                const qint32 linePrice = qint32(items.value(2).toLongLong());
                if (quantity == 0)
                    continue;
                if (linePrice == 0) {
                    const QString text = items.value(3).toString();
                    if (!text.isEmpty() && stringSupport && plu != authPLU)
                        packets.Text(plu, text);
                    continue;
                }
                // A credit comes back negated, a pull as sold.
                packets.Item(plu, r.CreditFlag ? -quantity : quantity, RoundHalfUp(linePrice / quantity));
            }
        }
        packets.Flush();
        db.commit();
    } catch (const std::exception& e) {
        if (started)
            db.rollback();
        LogActivity(QStringLiteral("Sale credit: ") + QString::fromLocal8Bit(e.what()));
        if (replies.Status)
            replies.Status(QStringLiteral("Sale credit: DB Busy,Try Again!"));
        return;
    }
    if (packets.Sent() == 0 && replies.Status)
        replies.Status(itemRows ? QStringLiteral("Sale credit: No items!") : QStringLiteral("Sale credit: NonExistentSale!"));
}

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

bool StringSupportOfTill(quint16 till, const TRecallReplies& replies)
{
    return ResultInMainThread([&] {
        TillStruct* record = nullptr;
        QString notice;
        if (FindTerminalRecord(record, till, Tables().Terminals) && record && record->Number != 0 &&
            !RecallStringSupport(record->Type, record->Version, record->Revision, notice)) {
            replies.Notice(notice);
            return false;
        }
        return true;
    });
}

} // namespace

void StartCreditSale(TCreditSaleRequest r)
{
    {
        std::lock_guard guard(Running().lock);
        if (Running().count >= 32) {
            LogActivity(QStringLiteral("Credit sale: 32 recalls already running, request dropped"));
            return;
        }
        ++Running().count;
    }
    std::thread([r = std::move(r)] {
        TRecallReplies replies;
        replies.Status = [&r](const QString& text) {
            RunInMainThread([&] { SendPrinterLine(r.TillNumber, r.ReplyRoute, ToWin1252(text), 1); });
        };
        replies.Notice = [](const QString& text) { LogActivity(text); };
        replies.Packet = [&r](const QByteArray& packet) {
            return r.TillNumber == 0 ||
                   PushMsgToQueue(19, 0, 0, r.TillNumber, int(packet.size()),
                                  reinterpret_cast<const quint8*>(packet.constData()), &r.ReplyRoute, 2, 1);
        };
        try {
            if (IsDatabaseMode()) {
                RecallFromDatabase(r, r.RefText, true, replies);
                if (TDatabaseDirector* director = BoDirector())
                    director->CloseThreadConnection();
            } else {
                replies.Status(QStringLiteral("Retrieving sale, Please wait..."));
                const bool strings = StringSupportOfTill(r.TillNumber, replies);
                const QString connection = ThreadStoreConnection(QStringLiteral("Kestrum32DB"));
                RecallFromLocalStore(r, strings, connection, replies);
                CloseThreadStoreConnection(QStringLiteral("Kestrum32DB"));
            }
        } catch (const std::exception& e) {
            LogActivity(QStringLiteral("Credit sale failed: ") + QString::fromLocal8Bit(e.what()));
        }
        std::lock_guard guard(Running().lock);
        --Running().count;
        Running().ended.notify_all();
    }).detach();
}

namespace {

constexpr quint16 kCheckTextPLU = 19797, kCardNumberPLU = 19500, kCardExpiryPLU = 19501, kCardAuthPLU = 19502,
                  kTipPLU = 19503, kCardSyncPLU = 19798, kTipMedia = 65503;

void Tip(TRecallPackets& packets, double amount, bool credit)
{
    // Truncated toward zero after a decimal rounding of the binary product: 0.29 gives 29.
    qint32 cents = qint32(std::trunc(std::round(amount * 100 * 1000) / 1000));
    packets.Entry(kTipPLU, 1, credit ? -cents : cents);
}

void Status(const TRecallReplies& replies, const QString& text)
{
    if (replies.Status)
        replies.Status(text);
}

} // namespace

void RecallFromDatabase(const TCreditSaleRequest& r, const QString& refText, bool retry, const TRecallReplies& replies)
{
    if (r.RefSale == 0 && refText.size() < 8) {
        Status(replies, QStringLiteral("Credit sale: Invalid Reference!"));
        return;
    }
    TTill till;
    till.LogicalID = r.RefTerminal;
    if (r.RefTerminal == 0 || !FindOrLoadTill(till) || !till.DB()->IsLoaded() || till.ID == 0) {
        Status(replies, QStringLiteral("Credit sale: Invalid terminal!"));
        return;
    }
    Status(replies, QStringLiteral("Retrieving sale, Please wait..."));
    // The gate tests the till that receives the lines.
    bool strings = true;
    {
        TTill receiver;
        receiver.LogicalID = r.TillNumber;
        QString notice;
        if (FindOrLoadTill(receiver) && receiver.DB()->IsLoaded() && receiver.ID != 0) {
            const int type = receiver.GetTerminalType() ? receiver.GetTerminalType()->ID : 0;
            if (!RecallStringSupport(type, receiver.Version & 0xFFFF, (receiver.Version >> 16) & 0xFFFF, notice)) {
                strings = false;
                if (replies.Notice)
                    replies.Notice(notice);
            }
        }
    }
    TRecallPackets packets(replies);
    auto start = [&](int clerk, int saleNumber) {
        packets.Entry(0xFFF6, quint16(clerk), 0);
        packets.Text(kCheckTextPLU, QStringLiteral("Chk#%1.%2").arg(r.RefTerminal).arg(saleNumber));
    };
    auto textLine = [&](int plu, const QString& text) {
        if (plu != kCardAuthPLU && !text.isEmpty() && strings)
            packets.Text(quint16(plu), text);
    };

    TmgrCapturedSaleNew captured;
    captured.Flt()->ConvertFailed = bfFilterNo;
    if (r.RefSale != 0)
        captured.Flt()->TillLogicalID = r.RefTerminal;
    else
        captured.Flt()->CardAuth = refText;
    captured.Load();
    captured.SortByID();
    for (int i = captured.GetCount() - 1; i >= 0; --i) {
        TCapturedSaleNew& s = *captured.GetItem(i);
        if (!((r.RefSale != 0 && s.SaleNumber == r.RefSale) || !refText.isEmpty()))
            continue;
        start(s.ClerkLogicalID, s.SaleNumber);
        for (int k = 0; k < s.GetItems().GetCount(); ++k) {
            const TCapturedSaleNewItem& item = *s.GetItems().GetItem(k);
            if (item.StockPLU == 0 || item.StockPLU == kCardSyncPLU)
                continue;
            if (item.Price == 0 && !item.StringData.isEmpty() && strings) {
                textLine(item.StockPLU, item.StringData);
                continue;
            }
            if (item.StockPLU == kTipPLU || item.Quantity == 0)
                continue;
            packets.Item(quint16(item.StockPLU), r.CreditFlag ? -item.Quantity : item.Quantity,
                         RoundHalfUp(item.Price * 100 / item.Quantity));
        }
        for (int k = 0; k < s.GetTransactions().GetCount(); ++k) {
            const TCapturedSaleNewTransaction& t = *s.GetTransactions().GetItem(k);
            if (t.MediaLogicalID == kTipMedia)
                Tip(packets, t.Amount, r.CreditFlag);
        }
        packets.Flush();
        return;
    }

    if (till.LocationID == 0) {
        Status(replies, QStringLiteral("Credit sale: No Location!"));
        return;
    }
    TEvent event;
    if (!event.LoadFirstActiveEventAtLocation(till.LocationID) &&
        !event.LoadFirstDatedEventAtLocation(till.LocationID, QDateTime::currentDateTime())) {
        Status(replies, QStringLiteral("Credit sale: No Event!"));
        return;
    }
    TmgrSale sales;
    sales.Flt()->EventID = event.ID;
    if (r.RefSale != 0) {
        sales.Flt()->TillID = till.ID;
        sales.Flt()->SaleNumberList = QString::number(r.RefSale);
    } else {
        sales.Flt()->CardAuth = refText;
    }
    sales.Load();
    sales.SortByID();
    if (sales.GetCount() > 0) {
        TSale& s = *sales.GetItem(sales.GetCount() - 1);
        s.ActivateSubjects(true, false);
        start(s.ReadNames().ClerkNumber, s.SaleNumber);
        for (int k = 0; k < s.GetItems().GetCount(); ++k) {
            const TSaleItem& item = *s.GetItems().GetItem(k);
            const int plu = item.StockPLU;
            if (plu == 0 || plu == kCardSyncPLU || item.UnitQuantity == 0)
                continue;
            if (item.UnitPrice == 0 && !item.StringData.isEmpty() && strings) {
                textLine(plu, item.StringData);
                continue;
            }
            if (plu == kTipPLU)
                continue;
            packets.Item(quint16(plu), r.CreditFlag ? -item.UnitQuantity : item.UnitQuantity,
                         RoundHalfUp(item.UnitPrice * 100));
        }
        for (int k = 0; k < s.GetTransactions().GetCount(); ++k) {
            const TSaleTransaction& t = *s.GetTransactions().GetItem(k);
            if (t.MediaNumber() == kTipMedia)
                Tip(packets, t.Amount, r.CreditFlag);
            if (t.TipAmount != 0)
                Tip(packets, t.TipAmount, r.CreditFlag);
            if (strings && !t.CardNumber.isEmpty())
                packets.Text(kCardNumberPLU, t.CardNumber);
            if (strings && !t.CardExpiry.isEmpty())
                packets.Text(kCardExpiryPLU, t.CardExpiry);
        }
        packets.Flush();
        return;
    }
    if (!retry || refText.isEmpty()) {
        Status(replies, QStringLiteral("Credit sale: NonExistentSale!"));
        return;
    }

    // Tip retry: authorisation in columns 1-6, terminal 7-11, reference 12-16.
    const QString auth = refText.left(6);
    const int terminal = refText.mid(6, 5).trimmed().toInt();
    const int reference = refText.mid(11, 5).trimmed().toInt();
    TTill tipTill;
    tipTill.LogicalID = terminal;
    if (terminal == 0 || !FindOrLoadTill(tipTill) || !tipTill.DB()->IsLoaded() || tipTill.ID == 0) {
        Status(replies, QStringLiteral("Credit sale: NonExistentSale!"));
        return;
    }
    TmgrTip tips;
    tips.Flt()->From = QDateTime::currentDateTime().addSecs(-24 * 3600);
    tips.Flt()->TillID = tipTill.ID;
    tips.Flt()->RefID = reference;
    tips.Flt()->StringAuthLike = auth;
    tips.Load();
    if (tips.GetCount() != 1) {
        Status(replies, QStringLiteral("Credit sale: NonExistentSale!"));
        return;
    }
    const QString tipAuth = tips.GetItem(0)->StringAuth_Tip.rightJustified(6, QLatin1Char('0'));
    const QString retried = tipAuth.rightJustified(6) + QString::asprintf("%05u", unsigned(terminal));
    RecallFromDatabase(r, retried, false, replies);
}

bool WaitForCreditSales(int ms)
{
    std::unique_lock guard(Running().lock);
    return Running().ended.wait_for(guard, std::chrono::milliseconds(ms), [] { return Running().count == 0; });
}

} // namespace bv
