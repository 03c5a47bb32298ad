#include "downloads/handheld_menus.h"

#include "downloads/menu_links.h"
#include "downloads/product_download.h"
#include "downloads/record_helpers.h"
#include "downloads/send_path.h"

#include <QString>

namespace bv {

namespace {

constexpr int kCodesPerList = 126;
constexpr int kNamesPerTable = 13;

QByteArray Text(const char* field, size_t capacity)
{
    return QByteArray(field, qsizetype(qstrnlen(field, capacity)));
}

class THandheldRun {
public:
    THandheldRun(TRecordSender& out, const TillStruct& terminal, int type, qint32 kind)
        : out_(out), handheld_(type == 15), kind_(kind), newer_(terminal.Revision > 30205)
    {
    }

    bool Send(const QByteArray& payload)
    {
        return out_.Counted(kind_, counter_, handheld_ ? QByteArray(1, char(6)) + payload : payload, 0);
    }
    bool AddCode(qint32 code)
    {
        AppendU16(codes_, quint16(code));
        return ++codeCount_ < kCodesPerList || SendCodes();
    }
    bool SendCodes()
    {
        if (codeCount_ == 0)
            return true;
        QByteArray head = handheld_ ? QByteArray("\x7E\x7E", 2) : QByteArray("\x7E", 1);
        head += char(continuation_);
        continuation_ = 1;
        const bool ok = Send(head + codes_);
        codes_.clear();
        codeCount_ = 0;
        return ok;
    }
    bool AddName(TMenuNameTable& table, char marker, int number, const QByteArray& name)
    {
        if (table.Count >= kNamesPerTable && !SendNames(table, marker))
            return false;
        table.Add(number, name);
        return table.Count < kNamesPerTable || SendNames(table, marker);
    }
    bool SendNames(TMenuNameTable& table, char marker)
    {
        if (table.Count == 0)
            return true;
        const bool ok = Send(QByteArray(1, marker) + table.Entries);
        table.Clear();
        return ok;
    }
    char FirstMarker() const { return newer_ ? '}' : '?'; }

    TRecordSender& out_;
    bool handheld_;
    qint32 kind_;
    bool newer_;
    qint32 counter_ = 0;
    QByteArray codes_;
    int codeCount_ = 0;
    int continuation_ = 0;
    TMenuNameTable first_, second_;
};

} // namespace

bool SendHandheldMenus(TRecordSender& out, const TillStruct& terminal, const KeypadStruct& keypad,
                       KeypadStruct* handheldKeys, int terminalType, const TProductTables* tables, qint32 kind,
                       QStringList& log)
{
    THandheldRun run(out, terminal, terminalType, kind);
    const bool handheld = terminalType == 15;
    if (handheld && (!run.Send(QByteArray("\x7F\x00", 2) + char(keypad.StickyQ)) || !run.Send(QByteArray("\x3F", 1))))
        return false;

    TCategoryList categories = BuildCategoryList(tables);
    TLinkList links;
    int next = 2;
    const KeypadMenuLayout& layout = keypad.Menu;
    for (const KeypadMenuEntry& m : layout.Menus) {
        if (m.MenuID == 0)
            continue;
        links.AddLink(m.MenuID, Text(m.Label, sizeof m.Label), m.Sorted, m.Sticky != 0);
        next = std::max(next, m.MenuID + 1);
    }
    for (const KeypadMenuItem& item : layout.Items) {
        const int menu = item.MenuID;
        const int code = item.ItemID;
        if (menu == 0 || code == 0)
            continue;
        if (code <= 20000) {
            links.AddLink(menu, QByteArray(), 0, false);
            links.AddItem(code, ProductLinkName(tables, code));
            const int link = item.LinkID;
            if (link == 0) {
                const ProdStruct* p = tables ? tables->Product(quint32(code)) : nullptr;
                if (p && p->ID != 0 && p->Category != 0)
                    AddCategoryLinkKey(p->Category, categories, next, links, terminalType);
            } else if (link <= 999) {
                links.AddKeyItem(link & 0xFF, MenuName(links, link & 0xFF, false));
            } else {
                const int c = (link % 1000) & 0xFF;
                if (AddCategoryMenu(menu, c, categories, true, next, links, terminalType, 0)) {
                    links.AddLink(menu, QByteArray(), 0, false);
                    links.AddKeyItem(categories[size_t(c)].MenuNumber, categories[size_t(c)].Name);
                }
            }
        } else if (code <= 30000) {
            AddCategoryMenu(menu, (code % 10000) & 0xFF, categories, false, next, links, terminalType, item.LinkID);
        } else if (code <= 49999) {
            const int n = (code % 10000) & 0xFF;
            links.AddLink(menu, QByteArray(), 0, false);
            links.AddNamedItem(n, MenuName(links, n, false), run.first_);
        } else if (handheld && code == 60000) {
            if (handheldKeys)
                handheldKeys->Keys[239] = item.Key;
        } else if (handheld) {
            links.AddLink(menu, QByteArray(), 0, false);
            links.AddItem(code, Text(item.Key.Label, sizeof item.Key.Label));
            const int index = code % 1000;
            if (index >= 300)
                log << QStringLiteral("Handheld key %1 of keypad %2 not copied: there is no key %3")
                           .arg(code)
                           .arg(keypad.ID)
                           .arg(index);
            else if (handheldKeys)
                handheldKeys->Keys[index] = item.Key;
        }
    }
    // Menus given to categories on the way, until none is left unbuilt.
    for (int c = 1; c <= 254; ++c) {
        TCategoryData& d = categories[size_t(c)];
        if (d.MenuNumber != 0 && !d.MenuBuilt && AddCategoryMenu(0, c, categories, true, next, links, terminalType, 0)) {
            c = 0;
            continue;
        }
        if (d.LinkMenuNumber != 0 && !d.LinkMenuBuilt)
            AddCategoryAsMenu(c, categories, links);
    }
    links.SortLinks();

    const char firstMarker = run.FirstMarker();
    for (TLink& link : links.Links) {
        if (!run.AddCode(link.Id))
            return false;
        for (const TLinkData& item : link.Items) {
            if (!run.AddCode(item.Id))
                return false;
            if (item.Id >= 50000) {
                const int number = (item.Id % 10000 + (run.newer_ ? 0 : 100)) & 0xFF;
                if (!item.Name.isEmpty() &&
                    !(run.newer_ ? run.AddName(run.second_, '|', number, item.Name)
                                 : run.AddName(run.first_, firstMarker, number, item.Name)))
                    return false;
            } else if (item.Id >= 30001 && item.Id <= 40000) {
                const int n = (item.Id % 10000) & 0xFF;
                const QByteArray name = MenuName(links, n, true);
                if (!name.isEmpty() && !run.AddName(run.first_, firstMarker, n, name))
                    return false;
            }
            for (qint32 key : item.Keys)
                if (!run.AddCode(key))
                    return false;
        }
    }
    if (!run.SendNames(run.first_, firstMarker) || (run.newer_ && !run.SendNames(run.second_, '|')) || !run.SendCodes())
        return false;
    if (!handheld)
        out.Closing(kind, 0, QByteArray("R"), 0);
    return true;
}

} // namespace bv
