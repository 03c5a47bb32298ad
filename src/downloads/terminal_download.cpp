#include "downloads/terminal_download.h"

#include "core/bits.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/terminal_records.h"
#include "downloads/record_helpers.h"
#include "downloads/send_path.h"
#include "links/send_queue.h"

#include <cstring>

namespace bv {

namespace {

constexpr qint32 kTerminal = 8;
constexpr int kRedirectCategoryBit = 253;

bool IsCategoryKind(qint32 kind)
{
    const int low = kind & 0xFF;
    return low == 1 || low == 9;
}

QByteArray PortRecord(TillPortEntry& port, quint16 slot, quint16& familySeq)
{
    if ((port.Kind & 0xFF) == 30)
        port.Kind = 9;
    if (port.CTS)
        port.Delay = 1001;
    const bool categories = IsCategoryKind(port.Kind);
    QByteArray r("Y");
    AppendU16(r, slot);
    AppendU16(r, quint32(port.Baud) + port.Parity);
    AppendU16(r, (quint32(port.Kind) & 0xFFFF) + (categories ? 256u * quint16(port.ErrorDetection) : 0u));
    const quint16 delay = quint16(port.Delay);
    AppendU16(r, delay >= 1001 ? delay : delay / 3);
    AppendU16(r, quint16(port.Timeout) / 3);
    if (categories)
        r.append(reinterpret_cast<const char*>(port.Categories), 32);
    else
        r.append(32, '\0');
    AppendU16(r, port.GroupPrinting);
    AppendU16(r, categories && port.StockFamily != 0 ? familySeq++ : 0);
    return r;
}

QByteArray RouteRecord(const TillPortEntry& port, quint16 slot, int type, int localPorts)
{
    quint16 a = 0, b = 0;
    if (slot == 1 && type == 2) {
        a = quint16(port.SecondKind & 0xFFFF);
        b = quint16(((quint32(port.SecondKind) >> 24) & 0xFF) + 1);
    } else if (port.Kind == 100) {
        a = port.MasterTerminal;
    } else if (port.PortNumber >= localPorts + 2) {
        a = quint16(port.PortNumber - (localPorts + 1));
        b = quint16(port.Slot + 1);
    } else {
        a = port.Route1;
        b = quint16(port.Route2 + 1);
    }
    QByteArray r("]");
    AppendU16(r, slot);
    AppendU16(r, a);
    AppendU16(r, b);
    return r;
}

QByteArray P(int parameter, int value)
{
    return QByteArray("p") + char(parameter) + char(value);
}

} // namespace

quint16 TakePortSlot(quint16 slot, TPortSlotMap& map)
{
    if (slot < 1 || slot > 8 || map[slot - 1] != 0)
        return 0;
    map[slot - 1] = 1;
    return slot;
}

quint16 TakeHighestFreeSlot(TPortSlotMap& map)
{
    for (quint16 slot = 8; slot >= 1; --slot)
        if (TakePortSlot(slot, map))
            return slot;
    return 0;
}

quint16 ResolvePortSlot(TillPortEntry& port, TPortSlotMap& map, int localPorts, const TTargetPorts& targets)
{
    const qint64 p = port.PortNumber;
    if (p == 0 || p == 10)
        return 0;
    if (p > localPorts + 1) {
        port.Route1 = 1;
        port.Route2 = port.Slot;
        port.Kind &= 0xFF;
        return TakeHighestFreeSlot(map);
    }
    if (p == localPorts + 1) {
        const quint32 packed = quint32(port.Kind);
        port.Route1 = quint16(packed & 0xFFFF);
        port.Route2 = quint16(packed >> 24);
        port.Kind = qint32((packed >> 16) & 0xFF);
        if (TestFlagBit(kRedirectCategoryBit, port.Categories)) {
            const auto target = targets.find(port.Route1);
            if (target != targets.end()) {
                for (const TillPortEntry& other : target->second) {
                    if (other.PortNumber == port.Route2) {
                        InitFlagBlock32(port.Categories, false);
                        CopyNonZero32(port.Categories, other.Categories);
                        break;
                    }
                }
            }
        }
        return TakeHighestFreeSlot(map);
    }
    port.Route1 = 0;
    port.Route2 = 0;
    return TakePortSlot(quint16(p), map);
}

TTargetPorts TargetPortsOf(const TillStruct& record,
                           const std::function<std::optional<std::vector<TillPortEntry>>(quint16)>& portsOf)
{
    TTargetPorts targets;
    const int local = PrinterKindOfTillType(record.Type);
    for (const TillPortEntry& port : record.Ports) {
        if (port.PortNumber != local + 1 || !TestFlagBit(kRedirectCategoryBit, port.Categories))
            continue;
        const quint16 number = quint16(quint32(port.Kind) & 0xFFFF);
        if (targets.count(number))
            continue;
        if (std::optional<std::vector<TillPortEntry>> ports = portsOf(number))
            targets[number] = std::move(*ports);
    }
    return targets;
}

TTargetPorts FileTargetPorts(const TillStruct& record)
{
    return TargetPortsOf(record, [](quint16 number) -> std::optional<std::vector<TillPortEntry>> {
        if (const TillStruct* target = ExistingTerminalRecord(number))
            return std::vector<TillPortEntry>(std::begin(target->Ports), std::end(target->Ports));
        return std::nullopt;
    });
}

bool SendTerminalUpdate(TRecordSender& out, TTerminalInput in, QStringList& log)
{
    TillStruct& t = in.Record;
    const int type = t.Type;
    const int local = PrinterKindOfTillType(type);
    TPortSlotMap map{};
    quint16 familySeq = 1;
    qint32 counter = 0;
    auto send = [&](const QByteArray& r) { return out.Counted(kTerminal, counter, r, 0); };
    auto sendPort = [&](TillPortEntry& port, quint16 slot) {
        return send(PortRecord(port, slot, familySeq)) && send(RouteRecord(port, slot, type, local));
    };

    if (!send(P(22, t.MagStripe)))
        return false;
    for (TillPortEntry& port : t.Ports) {
        quint16 slot = ResolvePortSlot(port, map, local, in.Targets);
        if (slot == 0)
            continue;
        if (slot == 3 && type == 9)
            slot = 10;
        if (!sendPort(port, slot))
            return false;
    }
    static constexpr int kNoDefaults[] = {8, 10, 11, 254, 255};
    if (std::find(std::begin(kNoDefaults), std::end(kNoDefaults), type) == std::end(kNoDefaults)) {
        for (quint16 slot = 1; slot <= 8; ++slot) {
            if (!TakePortSlot(slot, map))
                continue;
            TillPortEntry port;
            ResetPortSettings(port);
            if (!sendPort(port, slot))
                return false;
        }
        if (t.Version >= 580 && !send(P(85, t.DrawerMode & 0xFF)))
            return false;
        if (type != 13) {
            if (t.Version >= 600)
                send(P(99, t.KitchenMode & 0xFF));
            const bool suite = in.Location && in.Location->StockFamily == -1;
            if (!send(P(24, suite ? 0 : t.JournalMode & 0xFF)) || !send(P(4, t.ReceiptMode & 0xFF)))
                return false;
        }
    }
    if (t.Version >= 500 && !send(QByteArray("p") + char(34) + FixedText(t.Name, sizeof t.Name, 16)))
        return false;
    if (in.Database && type == 28)
        log << QStringLiteral("No handler for the sleep-mode text, Terminal %1").arg(t.Number);
    else if (!send(P(64, t.SleepMode)))
        return false;
    return out.Closing(kTerminal, 0, QByteArray("R"), 0);
}

bool SendTerminalPortEntry(quint16 till, TillPortEntry port, quint16 slot, const KDMStruct& entry, quint16 flag)
{
    quint16 familySeq = 1;
    const QByteArray r = PortRecord(port, slot, familySeq);
    return PushMsgToQueue(19, 0, 0, till, int(r.size()), reinterpret_cast<const quint8*>(r.constData()), &entry, 0, flag);
}

bool IsPriceLevelAllowed(const AreaStruct* location, qint32 priceLevel)
{
    if (priceLevel == 499 || priceLevel == 500)
        return true;
    if (priceLevel >= 501 && priceLevel <= 520) {
        const char* name = Tables().PriceLevelNames ? GetListRecord(quint32(priceLevel), Tables().PriceLevelNames)
                                                    : nullptr;
        return name && reinterpret_cast<const PriceLevelNameStruct*>(name)->ID != 0;
    }
    if (!location)
        return true;
    return std::find(std::begin(location->PriceLevels), std::end(location->PriceLevels), quint8(priceLevel)) !=
               std::end(location->PriceLevels) &&
           priceLevel > 0 && priceLevel <= 255;
}

bool SendPriceLevelChange(TRecordSender& out, qint32 priceLevel, const PriceLevelList& levels)
{
    qint32 counter = priceLevel - 1;
    return out.Counted(13, counter, QByteArray("L") + char(KeyCodeToIndex(priceLevel, levels)), 0);
}

} // namespace bv
