#include "requests/key_sequence_sender.h"

#include "core/field_readers.h"
#include "objects/venue/key_sequence.h"
#include "objects/venue/keypad.h"
#include "objects/venue/location.h"
#include "objects/venue/object_caches.h"
#include "platform/text8.h"

#include <algorithm>
#include <vector>

namespace bv {

namespace {

void PutU16(QByteArray& b, int at, quint32 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

// The price-level IDs of the till's location in order (1 to 4 when it has none), and its default.
struct TTillLevels {
    QList<int> Levels{1, 2, 3, 4};
    int Default = 0;
};

TTillLevels TillLevels(quint16 till)
{
    TTillLevels t;
    TTill cached;
    cached.LogicalID = till;
    TLocation location;
    FindOrLoadTill(cached, &location);
    if (!location.DB()->IsLoaded())
        return t;
    t.Default = location.DefaultPriceLevelID;
    QList<int> levels;
    for (const QString& id : LocationPriceLevelIDListByID(location.ID).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const int n = id.trimmed().toInt(); n > 0)
            levels << n;
    if (!levels.isEmpty())
        t.Levels = levels;
    return t;
}

QByteArray ItemEntry(const TKeySequenceItem& item, quint16 till)
{
    QByteArray e(19, '\0');
    int key = item.KeyType->ID;
    if (key == 259)
        key = item.Spare;
    e[0] = char(key & 0xFF);
    if ((key & 0xFF) == 82) {
        // The value, then up to eight numbers; a slot without one holds 60000.
        const QByteArray text = ToWin1252(item.TillDescription);
        FieldCursor cursor = text.constData();
        quint16 n = 0;
        const bool any = ParseU16FieldEx(n, cursor, 60000);
        PutU16(e, 17, any ? n : 0);
        for (int slot = 0; slot < 8; ++slot) {
            quint16 v = 0;
            PutU16(e, 1 + 2 * slot, any && ParseU16FieldEx(v, cursor, 60000) ? v : 60000);
        }
        return e;
    }
    const QByteArray text = ToWin1252(item.TillDescription).left(16).leftJustified(16, ' ');
    std::copy(text.begin(), text.end(), e.begin() + 1);
    if ((key & 0xFF) == 18) {
        const TTillLevels levels = TillLevels(till);
        int level = item.Data % 1000;
        if (level == 497)
            level = levels.Default;
        const int index = int(levels.Levels.indexOf(level)) + 1; // 0 when the till has no such level
        PutU16(e, 17, quint32((item.Data / 1000) * 100 + (levels.Levels.contains(level) ? index : 0)));
    } else {
        PutU16(e, 17, quint32(item.Data));
    }
    return e;
}

} // namespace

void SendKeySequence(int logicalID, const KDMStruct& route, IStockReplies& replies)
{
    TKeySequence sequence;
    sequence.LogicalID = logicalID;
    sequence.LoadByKey = true;
    sequence.Load();
    if (!sequence.DB()->IsLoaded())
        return;
    sequence.ActivateSubjects(true, false);
    const quint16 till = route.TillNum;
    const QByteArray head = QByteArray("po") + char(sequence.PauseForUserInput ? 1 : 0);
    QByteArray entries;
    int n = 0;
    auto push = [&] {
        replies.Send(till, route, head + entries + '\0');
        entries.clear();
        n = 0;
    };
    if (sequence.KeySequenceItem->ID != 0 && !sequence.KeySequenceItem->DB()->IsLoaded())
        sequence.KeySequenceItem->Load();
    if (sequence.KeySequenceItem->DB()->IsLoaded()) {
        TTill t;
        t.LogicalID = till;
        FindOrLoadTill(t);
        if ((t.Version & 0xFFFF) >= 704) {
            QByteArray lead = ItemEntry(*sequence.KeySequenceItem, till);
            lead[16] = char(quint8(lead[16]) | 0x80);
            entries += lead;
            ++n;
        }
    }
    if (sequence.StockID != 0) {
        QByteArray stock(19, '\0');
        stock[0] = 1;
        std::fill(stock.begin() + 1, stock.begin() + 16, ' ');
        PutU16(stock, 17, quint32(sequence.StockID));
        entries += stock;
        ++n;
    }
    std::vector<const TKeySequenceItem*> items;
    for (int i = 0; sequence.Items && i < sequence.Items->GetCount(); ++i)
        if (const TKeySequenceItem* item = sequence.Items->GetItem(i); !item->IsRemoved() && item->Position >= 0)
            items.push_back(item);
    std::stable_sort(items.begin(), items.end(),
                     [](const TKeySequenceItem* a, const TKeySequenceItem* b) { return a->Position < b->Position; });
    for (const TKeySequenceItem* item : items) {
        entries += ItemEntry(*item, till);
        if (++n == kKeySequenceEntries)
            push();
    }
    if (n != 0)
        push();
}

} // namespace bv
