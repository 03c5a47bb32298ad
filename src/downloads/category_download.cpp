#include "downloads/category_download.h"

#include "core/bits.h"
#include "downloads/send_path.h"

#include <algorithm>
#include <cstring>

namespace bv {

namespace {

constexpr qint32 kCategories = 10;

quint16 RuleWord(const RuleStruct& rule, int offset)
{
    const auto* bytes = reinterpret_cast<const quint8*>(&rule);
    return quint16(bytes[offset] | (bytes[offset + 1] << 8));
}

void PutWord(RuleMap& e, int word, quint32 value)
{
    e.Entry[size_t(2 * word)] = quint8(value & 0xFF);
    e.Entry[size_t(2 * word + 1)] = quint8((value >> 8) & 0xFF);
}

quint16 EntryWord(const RuleMap& e, int word)
{
    return quint16(e.Entry[size_t(2 * word)] | (e.Entry[size_t(2 * word + 1)] << 8));
}

void SetBit(QByteArray& set, int n)
{
    SetFlagBit(n, reinterpret_cast<uint8_t*>(set.data() + 1));
}

} // namespace

void FillRuleMap(std::vector<RuleMap>& entries, int& count, const RuleStruct& rule, QByteArray& categoryRules,
                 const PriceLevelList& levels)
{
    if (count < 0 || size_t(count) >= entries.size())
        return;
    RuleMap& e = entries[size_t(count++)];
    e = RuleMap{};
    e.ID = rule.ID;
    e.Type = rule.Kind;
    switch (rule.Kind) {
    case 1:
        for (int i = 0; i < 4; ++i) {
            const qint32 a = rule.Pairs[i][0], b = rule.Pairs[i][1];
            e.Entry[size_t(3 * i)] = 0xFF;
            if (a == 0)
                continue;
            e.Entry[size_t(3 * i + 1)] = quint8(a & 0xFF);
            e.Entry[size_t(3 * i + 2)] = quint8(b & 0xFF);
            if (a >= 1 && a <= 254 && categoryRules[a + 1] == 0)
                categoryRules[a + 1] = char(rule.ID & 0xFF);
        }
        break;
    case 0:
        for (int i = 0; i < 4; ++i) {
            const qint32 a = rule.Pairs[i][0], b = rule.Pairs[i][1];
            const quint32 word = a == 0 ? 0xFEFF : quint32(a & 0xFFFF);
            e.Entry[size_t(3 * i)] = quint8(word & 0xFF);
            e.Entry[size_t(3 * i + 1)] = quint8(word >> 8);
            e.Entry[size_t(3 * i + 2)] = quint8(KeyCodeToIndex(b, levels) & 0xFF);
        }
        break;
    case 2:
    case 4:
        for (int w = 0; w < 4; ++w)
            PutWord(e, w, RuleWord(rule, 40 + 2 * w));
        break;
    case 3:
        for (int w = 0; w < 3; ++w)
            PutWord(e, w, RuleWord(rule, 40 + 2 * w));
        break;
    case 50:
        e.Type = 2;
        PutWord(e, 0, 0xFFFF);
        break;
    default:
        break;
    }
}

bool BuildCategoryMembers(TRecordSender& out, const TCategoryInput& in, TMemberBlocks& blocks, qint32& counter)
{
    const int limit = std::max<int>(1, RecordsPerMessage(2, 2, in.Port));
    for (int c = 0; c < 256; ++c) {
        blocks.Blocks[size_t(c)] = QByteArray("d") + char(c);
        blocks.Counts[size_t(c)] = 0;
    }
    const TProductTables& tables = *in.Tables;
    const qint32 selector = in.Database ? in.Location.StockFamily : in.Location.Family;
    TPLUList all;
    const TPLUList* list = nullptr;
    const bool allRule = selector == 0;
    if (!allRule) {
        list = in.Database ? in.Given.get() : in.Family;
    } else if (in.Given) {
        list = in.Given.get();
    } else {
        LoadPLUList(all, tables, in.Separator);
        list = &all;
    }
    if (!list)
        return true;
    const auto* sold = reinterpret_cast<const uint8_t*>(in.Location.Categories);
    for (TSendPLUData entry : *list) {
        const ProdStruct* p = entry.GetProdStruct(&tables);
        if (!p || p->ID == 0 || p->Category > 255)
            continue;
        const int c = p->Category;
        // Database mode: the location's set holds its rule numbers, not the categories it sells.
        if (allRule && !in.Database && !TestFlagBit(c, sold))
            continue;
        AppendU16(blocks.Blocks[size_t(c)], p->ID);
        if (++blocks.Counts[size_t(c)] >= limit) {
            if (!out.Counted(kCategories, counter, blocks.Blocks[size_t(c)], 0))
                return false;
            blocks.Blocks[size_t(c)].truncate(2);
            blocks.Counts[size_t(c)] = 0;
        }
    }
    if (in.Database && !allRule)
        for (int c : {251, 252, 254, 82})
            if (blocks.Counts[size_t(c)] > 0) {
                if (!out.Counted(kCategories, counter, blocks.Blocks[size_t(c)], 0))
                    return false;
                blocks.Blocks[size_t(c)].truncate(2);
                blocks.Counts[size_t(c)] = 0;
            }
    return true;
}

bool SendCategoryUpdate(TRecordSender& out, const TCategoryInput& in)
{
    const quint16 v = in.Version;
    const bool rulesGate = v >= 581;
    const bool groupsGate = (in.TerminalType == 4 || in.TerminalType == 6) ? v >= 518 : v >= 530;
    const bool namesGate = v >= 702;
    const bool linksGate = v >= 500;
    const bool shortPort = in.Port.PortKind == 5;
    const TProductTables& tables = *in.Tables;
    const std::vector<GroupStruct> noGroups;
    const std::vector<RuleStruct> noRules;
    const std::vector<GroupStruct>& groups = in.Groups ? *in.Groups : noGroups;
    const std::vector<RuleStruct>& rules = in.Rules ? *in.Rules : noRules;
    qint32 counter = 0;
    auto send = [&](const QByteArray& record) { return out.Counted(kCategories, counter, record, 0); };

    // 1. Rule entries.
    std::vector<RuleMap> entries(21);
    QByteArray categoryRules(256, '\0');
    categoryRules[0] = '7';
    if (rulesGate) {
        int count = 0;
        if (in.AgeVerification) {
            RuleStruct age{};
            age.ID = 20;
            age.Kind = 50;
            FillRuleMap(entries, count, age, categoryRules, in.Levels);
        }
        for (const RuleStruct& r : rules)
            if (count < 20 && r.ID != 0 && r.Kind <= 50)
                FillRuleMap(entries, count, r, categoryRules, in.Levels);
        for (const RuleStruct& r : rules) {
            if (r.ID == 0 || (r.Kind != 2 && r.Kind != 3) || RuleWord(r, 44) != 0)
                continue;
            for (int s = 0; s < 20 && count < 20; ++s) {
                const quint16 plu = RuleWord(r, 48 + 2 * s);
                if (plu == 0)
                    continue;
                RuleMap& e = entries[size_t(count++)];
                e = RuleMap{};
                e.ID = r.ID * 100 + s;
                e.Type = r.Kind;
                PutWord(e, 0, 0xFFFF);
                PutWord(e, 1, 0xFFFF);
                PutWord(e, 2, plu);
                PutWord(e, 3, 0xFFFF);
            }
        }
    }
    // 2. Group names.
    if (groupsGate) {
        QByteArray names = "{";
        int used = 0;
        for (const GroupStruct& g : groups) {
            if (used == 15)
                break;
            names += QByteArray(g.Name, qsizetype(qstrnlen(g.Name, 16))).leftJustified(16, ' ');
            ++used;
        }
        names += QByteArray((15 - used) * 16, char(0xFF));
        if (!send(names.left(shortPort ? 225 : 241)))
            return false;
    }
    // 3. Member blocks; block 0 goes now, the others with their category.
    TMemberBlocks members;
    if (!BuildCategoryMembers(out, in, members, counter) || !send(members.Blocks[0]))
        return false;
    // 4. Categories.
    QByteArray names = QByteArray("?") + '\0';
    int nameCount = 0;
    QByteArray set0 = QByteArray("k") + QByteArray(32, '\0');
    QByteArray set1 = set0 + '\1', set2 = set0 + '\2';
    std::array<QByteArray, 3> links;
    const char linkStarts[3] = {1, 126, char(251)};
    for (int t = 0; t < 3; ++t)
        links[size_t(t)] = QByteArray("u") + linkStarts[t] + QByteArray(252, '\0');
    QByteArray ordinals = QByteArray("|") + QByteArray(255, '\0');
    const qint32 stockFamily = in.Database ? in.Location.StockFamily : in.Location.Family;
    for (const CategoryStruct& c : tables.Categories()) {
        const int n = c.ID;
        if (n == 0)
            continue;
        if (stockFamily == 0 &&
            (n > 255 || (!in.Database && !TestFlagBit(n, reinterpret_cast<const uint8_t*>(in.Location.Categories)))))
            continue;
        if (c.RuleNumber != 0 && n + 1 < 256)
            categoryRules[n + 1] = char(c.RuleNumber & 0xFF);
        names += '\0';
        names += char(n & 0xFF);
        names += QByteArray(c.Name, qsizetype(qstrnlen(c.Name, 16))).leftJustified(16, ' ');
        if (++nameCount == 14) {
            if (namesGate && !send(names))
                return false;
            names.truncate(2);
            nameCount = 0;
        }
        if (c.Link1 != 0) {
            quint32 word = c.Link1;
            if (c.Link1 >= 20000) {
                if (n <= 255)
                    SetBit(set1, n);
                word = ((quint32(c.Link2 % 20000) & 0xFF) << 8) | (quint32(c.Link1 % 20000) & 0xFF);
            }
            const int table = n <= 125 ? 0 : n <= 250 ? 1 : 2;
            const int at = 2 * (n - (table == 0 ? 0 : table == 1 ? 125 : 250));
            if (at + 1 < links[size_t(table)].size()) {
                links[size_t(table)][at] = char(word & 0xFF);
                links[size_t(table)][at + 1] = char((word >> 8) & 0xFF);
            }
        }
        if (n <= 255) {
            if (c.Fractional)
                SetBit(set0, n);
            if (c.AutoAdd)
                SetBit(set2, n);
        }
        if (c.GroupID != 0 && n + 1 < 256) {
            int ordinal = 0;
            for (const GroupStruct& g : groups) {
                ++ordinal;
                if (g.ID == c.GroupID) {
                    ordinals[n + 1] = char(ordinal);
                    break;
                }
            }
        }
        if (n <= 255) {
            const QByteArray& block = members.Blocks[size_t(n)];
            if (!send(block.left(2 + 2 * members.Counts[size_t(n)])))
                return false;
        }
    }
    // 5. Rule table and category rules.
    if (rulesGate) {
        auto qualifies = [&](int i, int c, int r) {
            const RuleMap& e = entries[size_t(i)];
            if (e.ID == 0 || (e.Type != 2 && e.Type != 3) || EntryWord(e, 2) == 0)
                return false;
            const ProdStruct* p = tables.Product(EntryWord(e, 2));
            return p && p->Category == c && entries[size_t(i) + 1].ID != r;
        };
        for (int c = 1; c <= 254; ++c) {
            int guard = 0;
            for (int i = 0; i < 20 && guard < 400; ++guard) {
                const int r = quint8(categoryRules[c + 1]);
                if (r == 0 || !qualifies(i, c, r)) {
                    ++i;
                    continue;
                }
                int j = -1;
                for (int k = 0; k < 20 && j < 0; ++k)
                    if (entries[size_t(k)].ID == r)
                        j = k;
                if (j < 0) {
                    ++i;
                    continue;
                }
                categoryRules[c + 1] = char(entries[size_t(i)].ID & 0xFF);
                if (i == j) {
                    ++i;
                    continue;
                }
                const RuleMap moved = entries[size_t(i)];
                entries.erase(entries.begin() + i);
                entries.insert(entries.begin() + j, moved);
            }
        }
        QByteArray table = QByteArray("8") + QByteArray(255, char(0xFF));
        for (int k = 0; k < 21; ++k)
            if (entries[size_t(k)].ID != 0 && 1 + 12 * k + 12 <= table.size())
                std::memcpy(table.data() + 1 + 12 * k, entries[size_t(k)].Entry.data(), 12);
        if (!send(table.left(241)))
            return false;
        for (int c = 0; c <= 254; ++c) {
            const int r = quint8(categoryRules[c + 1]);
            if (r == 0)
                continue;
            int value = 0;
            for (int k = 0; k < 21; ++k) {
                const RuleMap& e = entries[size_t(k)];
                if (e.ID != 0 && e.ID == r) {
                    value = (e.Type == 2 || e.Type == 3 || e.Type == 4) ? k + 21 : k + 1;
                    break;
                }
            }
            categoryRules[c + 1] = char(value);
        }
        if (!send(categoryRules.left(shortPort ? 252 : 256)))
            return false;
    }
    // 6-9. The rest of the names, the bit sets, the links and the group ordinals.
    if (nameCount != 0 && namesGate && !send(names))
        return false;
    if (!send(set0))
        return false;
    if (linksGate && !(send(links[0].left(251)) && send(links[1].left(251)) && send(links[2].left(11)) &&
                       send(set1) && send(set2)))
        return false;
    if (groupsGate && !send(ordinals.left(shortPort ? 252 : 255)))
        return false;
    return out.Closing(kCategories, 0, "R", 0);
}

} // namespace bv
