#include "requests/table_store.h"

#include "core/activity_log.h"
#include "core/numbers.h"
#include "links/link_services.h"
#include "links/send_queue.h"
#include "links/terminal_texts.h"
#include "platform/text8.h"
#include "requests/string_data.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace bv {

namespace {

std::mutex g_eventDayOrderLock;
TEventDayOrderTableHandler g_eventDayOrderTables;

TEventDayOrderTableHandler EventDayOrderTableHandler()
{
    std::lock_guard guard(g_eventDayOrderLock);
    return g_eventDayOrderTables;
}

constexpr quint16 kTextGroup = 65524;
constexpr int kPacketEntries = 29;    // 30 once a text group is in the packet
constexpr int kMoreToCome = 28;       // a packet this full is followed by another

// The system's millisecond tick count, written before several trace lines.
quint32 Tick()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return quint32(timer.elapsed());
}

QString Ms()
{
    return QString::number(qint32(Tick()));
}

void Journal(const QString& text)
{
    LogActivity(text);
}

void ErrorLine(const QString& text)
{
    LogActivity(text, {.Show = true});
}

quint16 U16(const QByteArray& b, int at)
{
    if (at + 1 >= b.size())
        return at < b.size() ? quint8(b[at]) : 0;
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}

qint32 I32(const QByteArray& b, int at)
{
    return qint32(quint32(U16(b, at)) | (quint32(U16(b, at + 2)) << 16));
}

void PutU16(QByteArray& b, quint32 v)
{
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}

void PutI32(QByteArray& b, qint32 v)
{
    PutU16(b, quint32(v) & 0xFFFF);
    PutU16(b, (quint32(v) >> 16) & 0xFFFF);
}

QByteArray Header(quint16 host, quint8 code)
{
    QByteArray b(1, '\0');
    PutU16(b, host);
    b += char(code);
    return b;
}

bool Removed(const TBVTableItem& item)
{
    return item.EditState >= 2;
}

bool IsAdjustment(qint32 plu)
{
    return plu == 65520 || plu == 65522;
}

// The printable characters (32 to 126) of a text group's 16 bytes.
QString Printable(const QByteArray& bytes)
{
    QString text;
    for (const char c : bytes)
        if (quint8(c) >= 32 && quint8(c) <= 126)
            text += QLatin1Char(c);
    return text;
}

// Runs `body` in one transaction of the rows: kept when it returns true, undone when it
// returns false or throws (the fault logged with what was being done).
template <class Body>
bool InTransaction(ITableRows& rows, const QString& what, Body&& body)
{
    try {
        rows.Begin();
    } catch (const std::exception& e) {
        ErrorLine(what + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return false;
    }
    try {
        if (!body()) {
            rows.Rollback();
            return false;
        }
        rows.Commit();
        return true;
    } catch (const std::exception& e) {
        rows.Rollback();
        ErrorLine(what + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace

bool TLinkTableReplies::Send(quint16 till, const KDMStruct& route, const QByteArray& payload)
{
    return PushMsgToQueue(19, 0, 0, till, int(payload.size()), reinterpret_cast<const quint8*>(payload.constData()),
                          &route, 2, 1);
}

bool TLinkTableReplies::SendText(quint16 till, const KDMStruct& route, const QByteArray& text)
{
    return SendPrinterLine(till, route, text, 1);
}

qint32 RecalcTableTotal(const TStoreItems& items, qint32* second)
{
    quint32 total = 0, other = 0; // wraps at 32 bits
    int lastText = -1;
    for (int i = 0; i < int(items.size()); ++i) {
        const TBVTableItem& item = items[std::size_t(i)];
        if (i <= lastText || Removed(item))
            continue;
        const quint16 quantity = quint16(item.Quantity);
        if (item.PLU < 60000) {
            if (quantity == kTextGroup) {
                lastText = i + 2;
            } else {
                const quint32 amount = quint32(qint64(ScaledQuantityTimes(quantity, item.Price)));
                total += amount;
                if (item.PLU % 20000 != 19503)
                    other += amount;
            }
        }
        if (IsAdjustment(item.PLU)) {
            if (quantity < 65496 || quantity > 65503)
                total -= quint32(item.Price);
            if (quantity >= 65488 && quantity <= 65495)
                other -= quint32(item.Price);
        }
    }
    if (second)
        *second = qint32(other);
    return qint32(total);
}

int CountUnsentItems(const TStoreItems& items)
{
    return int(std::count_if(items.begin(), items.end(),
                             [](const TBVTableItem& i) { return !Removed(i) && i.State == 0; }));
}

void TTableStore::Handle(const TTableMessage& m)
{
    if (m.Bytes.size() < 4)
        return;
    switch (quint8(m.Bytes[3])) {
    case TableCode::Numbers: SendTableNumbers(m); break;
    case TableCode::Packet: SubmitTable(m); break;
    case TableCode::Recall: RecallTable(m); break;
    case TableCode::RecallAck: ProcessTableAck(m); break;
    case TableCode::List: SendTableList(m); break;
    case TableCode::ListRange: SendTableListRange(m); break;
    default: break;
    }
}

// ---- order numbers, automatic numbers and covers (113)

bool TTableStore::TableExists(qint32 host, qint32 logical)
{
    TStoreTable table;
    return rows_.FindTable(host, logical, table);
}

void TTableStore::SendTableNumbers(const TTableMessage& m)
{
    const quint16 host = U16(m.Bytes, 1);
    const quint16 kind = U16(m.Bytes, 4);
    const quint16 logical = U16(m.Bytes, 6);
    if (kind < 1 || kind > 3)
        return;
    qint32 value = 0;
    const bool ok = InTransaction(rows_, QStringLiteral("Table number not sent, Till %1").arg(m.Terminal), [&] {
        if (kind == 1) {
            value = rows_.NextOrderNumber(host);
        } else if (kind == 2) {
            const qint32 plu = Db() ? 19788 : m.CoversPLU;
            value = plu == 0 ? 0 : rows_.Covers(host, logical, plu);
        } else {
            value = 0;
            for (int tries = 0; tries < 1000; ++tries) {
                const qint32 n = quint16(rows_.NextAutoNumber(host)) % 1000 + 49001;
                if (!TableExists(host, n)) {
                    value = n;
                    break;
                }
            }
        }
        return true;
    });
    if (!ok)
        return; // logged; never a number the counter did not give
    QByteArray reply = Header(host, TableCode::Numbers);
    PutU16(reply, quint32(value) & 0xFFFF);
    const bool sent = replies_.Send(m.Terminal, m.Route, reply);
    static const char* const sentText[] = {"Sent Table Order Number, Till %1, OrderNum %2",
                                           "Sent Table Covers, Till %1, Covers %2",
                                           "Sent Table Auto Number, Till %1, OrderNum %2"};
    static const char* const errorText[] = {"Error Sending Table Order Number", "Error Sending Table Covers",
                                            "Error Sending Table Auto Number"};
    if (sent)
        Journal(QString::fromLatin1(sentText[kind - 1]).arg(m.Terminal).arg(value));
    else
        ErrorLine(QString::fromLatin1(errorText[kind - 1]));
}

// ---- submission (110)

void TTableStore::ApplyEntries(const TTableMessage& m, TStoreTable& table, TStoreItems& items, int n,
                               qint32& firstClerk)
{
    const quint16 host = U16(m.Bytes, 1);
    const quint16 logical = U16(m.Bytes, 4);
    int lastText = -1;
    for (int i = 0; i < n; ++i) {
        const int at = 8 + 8 * i;
        const quint16 plu = U16(m.Bytes, at);
        const quint16 quantity = U16(m.Bytes, at + 2);
        const qint32 price = I32(m.Bytes, at + 4);
        if (Db())
            Journal(QStringLiteral("Storing Table Items, PLU %1, Quan %2, Price %3").arg(plu).arg(quantity).arg(price));
        if (plu == 65527 && logical < 50000) {
            Journal(Ms() + (Db() ? QStringLiteral("In Submit Table, Skipping Dodgy Item, Table# %1, Till %2, Invalid Item %3")
                                 : QStringLiteral("In Submit Table, Table# %1, Till %2, Invalid Item %3"))
                               .arg(logical)
                               .arg(m.Terminal)
                               .arg(plu));
            continue;
        }
        const bool ordinary = i > lastText;
        TBVTableItem added;
        added.TableID = table.Row.ID;
        added.PLU = plu;
        added.Quantity = IsAdjustment(plu) && quantity < 512 && ordinary ? (quantity & 0xFF) : quantity;
        added.Price = price;
        added.EditState = 1;
        items.push_back(added);
        const std::size_t size = items.size();
        TBVTableItem& item = items.back();
        TBVTableItem* previous = size >= 2 ? &items[size - 2] : nullptr;
        // An opposite pair: the same product and quantity at the negated price.
        const auto opposite = [&] {
            return previous && !Removed(*previous) && previous->PLU < 40000 && previous->PLU % 20000 == item.PLU % 20000 &&
                   previous->Quantity == item.Quantity && previous->Price == -item.Price;
        };
        if (Db()) {
            if (ordinary) {
                if (logical < 50000 && host == 2 && plu <= 60000)
                    item.PLU = plu % 20000;
                if (quantity == kTextGroup) {
                    lastText = i + 2;
                } else if (plu < 40000 && opposite()) {
                    previous->EditState = 2;
                    item.EditState = 2;
                    for (const TBVTableItem* gone : {previous, &item})
                        Journal(QStringLiteral("Delete Table Item - Opposite, DBID %1, PLU %2, Quan %3")
                                    .arg(gone->ID)
                                    .arg(gone->PLU)
                                    .arg(gone->Quantity));
                }
            } else {
                // A card number or expiry is never journalled.
                const std::size_t header = size - 1 - std::size_t(i - (lastText - 2));
                const qint32 group = header < size ? items[header].PLU % 20000 : 0;
                Journal(QStringLiteral("String Data ") +
                        (group == 19500 || group == 19501 ? QStringLiteral("********") : QString::fromLatin1(m.Bytes.mid(at, 8))));
                if (i == lastText && size >= 3) {
                    const QString text = Printable(m.Bytes.mid(at - 8, 16));
                    switch (items[size - 3].PLU % 20000) {
                    case 19500: table.SearchData = AddStringData(table.SearchData, QString(), QLatin1Char(',') + text); break;
                    case 19502: table.SearchData = AddStringData(table.SearchData, QLatin1Char(',') + text, QString()); break;
                    case 19793: table.Name = text; break;
                    case 19798:
                        for (std::size_t k = size - 3; k < size; ++k)
                            items[k].EditState = 2;
                        LogNoHandler("table card void", m.Terminal);
                        break;
                    default: break;
                    }
                }
            }
        } else if (plu < 40000 && ordinary) {
            if (quantity == kTextGroup)
                lastText = i + 2;
            else if (opposite() && previous->Price != 0)
                previous->EditState = item.EditState = 2;
        }
        // Adjustments of one kind and quantity merge into one; opposite ones cancel.
        if (IsAdjustment(item.PLU) && item.Quantity < 512 && ordinary && previous && !Removed(*previous) &&
            previous->PLU == item.PLU && previous->Quantity == item.Quantity) {
            const bool authorised = Db() && size > 4 &&
                                    items[size - 5].PLU % 20000 == qint32(m.AuthNumberPLU % 20000);
            const bool cancels = previous->Price == -item.Price &&
                                 (Db() ? previous->Price >= 0 && !authorised : previous->Price != 0);
            if (cancels) {
                previous->EditState = item.EditState = 2;
            } else {
                item.Price += previous->Price;
                previous->EditState = 2;
            }
        }
        if (item.PLU == 65526 && ordinary) {
            if (table.Row.ClerkLogicalID == 0) {
                table.Row.ClerkLogicalID = item.Quantity;
                table.Row.EditState = std::max(table.Row.EditState, 1);
            }
            if (firstClerk == 0)
                firstClerk = item.Quantity;
        }
    }
}

void TTableStore::SubmitTable(const TTableMessage& m)
{
    const int length = int(m.Bytes.size());
    if (length < 8) {
        ErrorLine(QStringLiteral("Table packet too short, Length %1, Till %2").arg(length).arg(m.Terminal));
        return;
    }
    const quint16 host = U16(m.Bytes, 1);
    const quint16 logical = U16(m.Bytes, 4);
    const quint8 countByte = quint8(m.Bytes[6]) & 0x7F;
    const bool final = (quint8(m.Bytes[6]) & 0x80) != 0;
    const quint8 packet = quint8(m.Bytes[7]);
    const int n = (length - 8) / 8;
    QByteArray ack = Header(host, 62);
    PutU16(ack, logical);
    ack += char(countByte);
    ack += char(packet);

    bool handOff = false;
    TEventDayOrderPacket edo;
    const QString items16 = QStringLiteral("%1/%2").arg(countByte).arg(n);
    const bool stored = InTransaction(
        rows_, QStringLiteral("Table packet not stored, Table %1, Till %2, Packet %3").arg(logical).arg(m.Terminal).arg(packet),
        [&] {
            TStoreTable table;
            if (!rows_.FindTable(host, logical, table)) {
                edo.IsNew = true;
                table.Row.LogicalID = logical;
                table.Row.TillLogicalID = host;
                table.Row.EditState = 1;
                rows_.WriteTable(table);
            }
            if (n != 0) {
                bool refused = false;
                if (!Db() && packet != 0 && packet == table.Row.LastPacket) {
                    LogActivity(QStringLiteral("Duplicate Table Msg From %1, %2").arg(m.Terminal).arg(packet), {.Show = true});
                    refused = true;
                } else {
                    table.Row.LastPacket = packet;
                    table.Row.EditState = 1;
                    rows_.WriteTable(table);
                    if (rows_.RepeatsLastPacket(m.Terminal, host, logical, packet)) {
                        LogActivity(QStringLiteral("Duplicate (Level 2) Table Msg From %1, %2").arg(m.Terminal).arg(packet),
                                    {.Show = true});
                        refused = true;
                    }
                }
                if (refused) {
                    Journal(QStringLiteral("Invalid Table Msg %1").arg(packet));
                    if (Db() && rows_.LoadItems(table.Row.ID).empty()) {
                        table.Row.EditState = 2;
                        rows_.WriteTable(table);
                    }
                    return true;
                }
            }
            Journal(Ms() + QStringLiteral("In Submit Table, Table# %1, Till %2, Packet %3").arg(logical).arg(m.Terminal).arg(packet));
            TStoreItems items = rows_.LoadItems(table.Row.ID);
            const qint32 savedClerk = table.Row.ClerkLogicalID;
            if (items.empty())
                table.Row.ClerkLogicalID = 0;
            qint32 firstClerk = 0;
            if (!final) {
                ApplyEntries(m, table, items, n, firstClerk);
            } else {
                if (Db() && host == 2)
                    for (int i = 0; i < n; ++i)
                        if (U16(m.Bytes, 8 + 8 * i) == 65526) {
                            const quint16 clerk = U16(m.Bytes, 10 + 8 * i);
                            if (table.Row.ClerkLogicalID == 0)
                                table.Row.ClerkLogicalID = clerk;
                            if (firstClerk == 0)
                                firstClerk = clerk;
                        }
                Journal(QStringLiteral("Storing Table, Table finalised  %1, Till %2, Items %3, Packet# %4")
                            .arg(logical)
                            .arg(m.Terminal)
                            .arg(items16)
                            .arg(packet));
            }
            if (table.Row.ClerkLogicalID == 0)
                table.Row.ClerkLogicalID = savedClerk;
            if (!final) {
                table.Row.TotalValue = RecalcTableTotal(items);
                if (Db() && n < kMoreToCome) { // the submission is complete: any recall lock ends
                    table.Timeout = host == 2 ? Now().addSecs(300) : QDateTime();
                    table.LastTillLogicalID = 0;
                }
                for (TBVTableItem& item : items)
                    rows_.WriteItem(item);
                table.Row.EditState = 1;
                rows_.WriteTable(table);
                if (Db()) {
                    for (const TBVTableItem& item : items)
                        if (!Removed(item))
                            Journal(QStringLiteral("Storing Table Items, DBID %1, PLU %2, Quan %3, Price %4")
                                        .arg(item.ID)
                                        .arg(item.PLU)
                                        .arg(item.Quantity)
                                        .arg(item.Price));
                    Journal(QString::number(Tick()) + QStringLiteral("Save Table, Storing Table, DBID %1").arg(table.Row.ID));
                }
            } else if (n < kMoreToCome) { // the tab is settled: the table goes
                for (TBVTableItem& item : items) {
                    item.EditState = 2;
                    rows_.WriteItem(item);
                }
                table.Row.EditState = 2;
                rows_.WriteTable(table);
            }
            Journal(Ms() + QStringLiteral("Stored, Table  %1, Till %2, Items %3, Packet# %4")
                               .arg(logical)
                               .arg(m.Terminal)
                               .arg(items16)
                               .arg(packet));
            handOff = Db() && logical < 50000 && host == 2;
            edo.Table = logical;
            edo.Entries = n;
            edo.Final = final;
            edo.Clerk = !final && firstClerk != 0 ? firstClerk : table.Row.ClerkLogicalID;
            return true;
        });
    if (!stored)
        return; // not acknowledged: the till sends it again
    if (handOff) {
        if (const TEventDayOrderTableHandler handler = EventDayOrderTableHandler())
            handler(m, edo, ack);
        else
            LogNoHandler("event-day order table", m.Terminal);
        return;
    }
    if (!replies_.Send(m.Terminal, m.Route, ack))
        ErrorLine(QStringLiteral("Error Sending Msg Ack, Packet %1").arg(packet));
}

void SetEventDayOrderTableHandler(TEventDayOrderTableHandler handler)
{
    std::lock_guard guard(g_eventDayOrderLock);
    g_eventDayOrderTables = std::move(handler);
}

// ---- recall (111) and its acknowledgement (62)

bool TTableStore::SendRecallPacket(const TTableMessage& m, const QByteArray& message, TStoreTable& table,
                                   TStoreItems& items)
{
    const quint16 host = U16(message, 1);
    const quint16 logical = U16(message, 4);
    QByteArray packetBytes = Header(host, TableCode::Packet);
    PutU16(packetBytes, logical);
    packetBytes += QByteArray(2, '\0');
    Journal((Db() ? Ms() + QLatin1Char(' ') : QString()) +
            QStringLiteral("Recall Table %1, Till %2").arg(logical).arg(m.Terminal));
    const quint8 packet = quint8(rows_.NextPacketNumber(host));
    const QDateTime now = Now();
    QByteArray refusal;
    if (Db()) {
        Journal(Ms() + QStringLiteral("Full Retrieve Table, DBID %1").arg(table.Row.ID));
        for (const TBVTableItem& item : items)
            if (!Removed(item))
                Journal(QStringLiteral("Items before recall, DBID %1, PLU %2, Quan %3").arg(item.ID).arg(item.PLU).arg(item.Quantity));
        const bool pending = table.Stored && table.Timeout.isValid() && table.Timeout > now;
        if (pending && table.LastTillLogicalID != 0 && table.LastTillLogicalID != m.Terminal) {
            const QString holder = rows_.TillDescription(table.LastTillLogicalID);
            refusal = "Err:Order open on " +
                      (holder.isEmpty() ? QByteArray::number(table.LastTillLogicalID)
                                        : ToWin1252(holder) + '(' + QByteArray::number(table.LastTillLogicalID) + ')');
        } else if (pending && host == 2 && table.LastTillLogicalID == 0) {
            refusal = "Err:Order processing. Try Again";
        }
    }
    int entries = 0, groups = 0, limit = kPacketEntries;
    bool full = false;
    if (refusal.isEmpty()) {
        for (TBVTableItem& item : items) {
            if (Removed(item) || (item.State != 0 && item.Timeout.isValid() && item.Timeout > now))
                continue; // deleted, or claimed by a till that may still acknowledge it
            const bool groupStart = quint16(item.Quantity) == kTextGroup;
            if (groupStart && entries > kMoreToCome - 1) {
                full = true; // a text group never splits: it goes whole in the next packet
                break;
            }
            if (groupStart) {
                ++groups;
                limit = kPacketEntries + 1;
            }
            PutU16(packetBytes, quint32(item.PLU) & 0xFFFF);
            PutU16(packetBytes, quint32(item.Quantity) & 0xFFFF);
            PutI32(packetBytes, item.Price);
            ++entries;
            item.State = m.Terminal;
            item.Timeout = now.addSecs(60);
            item.PacketNumber = packet;
            item.EditState = 1;
            if (Db())
                Journal(Ms() + QStringLiteral(" Sent Recall Item, DB %1, PLU %2, Quant %3 Price %4")
                                   .arg(item.ID)
                                   .arg(item.PLU)
                                   .arg(item.Quantity)
                                   .arg(item.Price));
            if (entries >= limit) {
                full = true;
                break;
            }
        }
    }
    int count = entries - 2 * groups;
    if (!full) {
        if (entries > 0 && Db()) { // the last packet: the table is this till's for five minutes
            table.LastTillLogicalID = m.Terminal;
            table.Timeout = now.addSecs(300);
        }
        if (entries == 0 && !refusal.isEmpty() && U16(message, 6) != 0)
            count = 255;
    }
    packetBytes[6] = char(count);
    packetBytes[7] = char(packet);
    Journal(Ms() + QStringLiteral(" Sent Recall Table, Table %1, Items %2/%3, Till %4, Packet# %5")
                       .arg(logical)
                       .arg(count)
                       .arg(entries)
                       .arg(m.Terminal)
                       .arg(packet));

    const bool anyItems = std::any_of(items.begin(), items.end(), [](const TBVTableItem& i) { return !Removed(i); });
    if (full || anyItems || !refusal.isEmpty()) {
        if (!full && Db() && table.Stored)
            table.SearchData = ClearOtherString(table.SearchData);
        table.Row.LastPacket = 0;
        table.Row.EditState = 1;
    } else {
        table.Row.EditState = 2; // a last packet found no items: the table goes
    }
    for (TBVTableItem& item : items)
        rows_.WriteItem(item);
    if (table.Stored)
        rows_.WriteTable(table);
    if (!replies_.Send(m.Terminal, m.Route, packetBytes)) {
        ErrorLine(QStringLiteral("Error Sending Recall Table, Table%1, Items %2, Till %3, Packet# %4")
                      .arg(logical)
                      .arg(entries)
                      .arg(m.Terminal)
                      .arg(packet));
        return false; // nothing of it is kept: the items stay at rest
    }
    if (!refusal.isEmpty())
        replies_.SendText(m.Terminal, m.Route, refusal);
    return true;
}

void TTableStore::RecallTable(const TTableMessage& m)
{
    if (m.Bytes.size() < 6) {
        ErrorLine(QStringLiteral("Table recall too short, Length %1, Till %2").arg(m.Bytes.size()).arg(m.Terminal));
        return;
    }
    const quint16 host = U16(m.Bytes, 1);
    const quint16 logical = U16(m.Bytes, 4);
    InTransaction(rows_, QStringLiteral("Table recall not sent, Table %1, Till %2").arg(logical).arg(m.Terminal), [&] {
        TStoreTable table;
        TStoreItems items;
        bool found = false;
        if (Db() && logical == 0) {
            QByteArray name = m.Bytes.mid(8);
            name.truncate(int(name.indexOf('\0')) < 0 ? name.size() : name.indexOf('\0'));
            TTableFilter filter;
            filter.Host = host;
            filter.NameLike = FromWin1252(name);
            filter.SearchLike = filter.NameLike;
            filter.EitherText = true;
            filter.ByLogicalID = false;
            const auto tables = rows_.ListTables(filter);
            if (!tables.empty()) {
                table = tables.front();
                found = true;
            }
        } else {
            found = rows_.FindTable(host, logical, table);
        }
        if (found) {
            items = rows_.LoadItems(table.Row.ID);
        } else {
            table.Row.LogicalID = logical;
            table.Row.TillLogicalID = host;
        }
        QByteArray message = m.Bytes.leftJustified(8, '\0');
        message[7] = char(255); // a refused recall request always gets the count 255
        return SendRecallPacket(m, message, table, items);
    });
}

void TTableStore::ProcessTableAck(const TTableMessage& m)
{
    if (m.Bytes.size() < 8) {
        ErrorLine(QStringLiteral("Table recall acknowledgement too short, Length %1, Till %2").arg(m.Bytes.size()).arg(m.Terminal));
        return;
    }
    const quint16 host = U16(m.Bytes, 1);
    const quint16 logical = U16(m.Bytes, 4);
    const quint8 packet = quint8(m.Bytes[7]);
    Journal(QStringLiteral("Received Recall Table Ack, Table %1, Till %2, Packet# %3").arg(logical).arg(m.Terminal).arg(packet));
    TStoreTable table;
    TStoreItems items;
    int acknowledged = 0;
    bool found = false;
    const QString what = QStringLiteral("Table recall acknowledgement not stored, Table %1, Till %2").arg(logical).arg(m.Terminal);
    const bool stored = InTransaction(rows_, what, [&] {
        found = rows_.FindTable(host, logical, table);
        if (!found)
            return true; // nothing of that table is stored
        items = rows_.LoadItems(table.Row.ID);
        int remaining = 0;
        for (TBVTableItem& item : items) {
            if (item.State == m.Terminal && item.PacketNumber == packet) {
                item.EditState = 2;
                ++acknowledged;
                if (Db())
                    Journal(QStringLiteral("Delete Table Item, DBID %1, PLU %2, Quan %3").arg(item.ID).arg(item.PLU).arg(item.Quantity));
            } else {
                ++remaining;
            }
        }
        const qint32 id = table.Row.ID;
        if (remaining > 0 || (Db() && (host == 2 || U16(m.Bytes, 6) != 0))) {
            if (Db()) {
                table.SearchData = ClearOtherString(table.SearchData);
                table.Row.EditState = 1;
            }
        } else {
            for (TBVTableItem& item : items)
                item.EditState = 2;
            table.Row.EditState = 2;
        }
        for (TBVTableItem& item : items)
            rows_.WriteItem(item);
        if (table.Row.EditState > 0)
            rows_.WriteTable(table);
        if (Db())
            Journal(QString::number(Tick()) + QStringLiteral("Save Table, Deleted Items, DBID %1").arg(id));
        return true;
    });
    if (!stored || !found)
        return;
    // The deletions stay whatever becomes of the next packet.
    if (CountUnsentItems(items) > 0 || acknowledged >= kMoreToCome)
        InTransaction(rows_, what, [&] { return SendRecallPacket(m, m.Bytes, table, items); });
}

// ---- lists (53) and list ranges (61)

void TTableStore::SendTableList(const TTableMessage& m)
{
    const QByteArray bytes = m.Bytes.leftJustified(14, '\0');
    const int length = int(m.Bytes.size());
    const quint16 host = U16(bytes, 1);
    const quint16 from = U16(bytes, 4);
    const bool upwards = U16(bytes, 6) == 1;
    const quint16 clerk = U16(bytes, 8);
    // count + 1 in 16 bits; a page holds 31 at most.
    const int limit = std::min<int>(quint16(U16(bytes, 10) + 1), MaxListEntries);
    const quint16 mode = Db() && length > 12 ? U16(bytes, 12) : 3;
    const bool range = mode > 2;

    TTableFilter filter;
    filter.Host = host;
    filter.Clerk = clerk;
    if (range) {
        if (upwards)
            filter.Lowest = qint32(from) + 1;
        else
            filter.Highest = qint32(from) - 1;
    } else {
        filter.ByLogicalID = false;
        QByteArray text = m.Bytes.mid(14);
        text.truncate(int(text.indexOf('\0')) < 0 ? text.size() : text.indexOf('\0'));
        if (mode == 1)
            filter.NameLike = FromWin1252(text);
        else if (mode == 2)
            filter.SearchLike = FromWin1252(text);
    }
    InTransaction(rows_, QStringLiteral("Table list not sent, Till %1").arg(m.Terminal), [&] {
        std::vector<TStoreTable> tables = rows_.ListTables(filter);
        if (!upwards)
            std::reverse(tables.begin(), tables.end());
        QByteArray entries;
        int count = 0;
        QByteArray names("2");
        int nameRecords = 0;
        if (!range) { // the first record is a blank one
            PutU16(names, 0);
            names += QByteArray(16, ' ');
            nameRecords = 1;
        }
        bool started = range || from == 0;
        for (TStoreTable& table : tables) {
            if (table.Row.LogicalID == 0) { // garbage: never listed
                table.Row.EditState = 2;
                rows_.WriteTable(table);
                continue;
            }
            if (clerk != 0 && table.Row.ClerkLogicalID != clerk)
                continue;
            if (!started) {
                if (table.Row.LogicalID != from)
                    continue;
                started = true;
            }
            PutU16(entries, quint32(table.Row.LogicalID) & 0xFFFF);
            PutU16(entries, quint32(table.Row.ClerkLogicalID) & 0xFFFF);
            PutI32(entries, table.Row.TotalValue);
            ++count;
            const QString name = table.Name.trimmed();
            if (!range && !name.isEmpty()) {
                PutU16(names, quint32(table.Row.LogicalID) & 0xFFFF);
                names += ToWin1252(name.left(16)).leftJustified(16, ' ', true);
                if (++nameRecords == NameRecordsPerMessage) {
                    if (!replies_.Send(m.Terminal, m.Route, names))
                        return true; // the deletions are kept
                    names = "2";
                    nameRecords = 0;
                }
            }
            if (count >= limit)
                break;
        }
        if (!range && nameRecords > 0 && !replies_.Send(m.Terminal, m.Route, names))
            return true;
        QByteArray reply = Header(host, TableCode::List);
        PutU16(reply, quint32(count));
        reply += entries;
        if (replies_.Send(m.Terminal, m.Route, reply))
            Journal(QStringLiteral("Sent Table List 2, Till %1, Num of Tables %2").arg(m.Terminal).arg(count));
        return true;
    });
}

void TTableStore::SendTableListRange(const TTableMessage& m)
{
    const QByteArray bytes = m.Bytes.leftJustified(8, '\0');
    const quint16 host = U16(bytes, 1);
    const quint16 start = U16(bytes, 4);
    const bool upwards = U16(bytes, 6) == 1;
    TTableFilter filter;
    filter.Host = host;
    if (upwards)
        filter.Lowest = start;
    else
        filter.Highest = start;
    std::vector<TStoreTable> tables;
    if (!InTransaction(rows_, QStringLiteral("Table list range not sent, Till %1").arg(m.Terminal), [&] {
            tables = rows_.ListTables(filter);
            return true;
        }))
        return;
    const std::size_t n = std::min<std::size_t>(tables.size(), 10);
    const std::size_t first = upwards ? 0 : tables.size() - n;
    QByteArray reply = Header(host, TableCode::ListRange);
    for (std::size_t i = first; i < first + n; ++i) {
        PutU16(reply, quint32(tables[i].Row.LogicalID) & 0xFFFF);
        PutI32(reply, tables[i].Row.TotalValue);
    }
    if (n < 10) {
        PutU16(reply, 0);
        PutI32(reply, 0);
    }
    replies_.Send(m.Terminal, m.Route, reply);
}

} // namespace bv
