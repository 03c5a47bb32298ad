#include "downloads/menu_links.h"

#include "downloads/product_download.h"

#include <QString>
#include <algorithm>
#include <cctype>

namespace bv {

namespace {

QByteArray Text(const char* field, size_t capacity)
{
    return QByteArray(field, qsizetype(qstrnlen(field, capacity)));
}

QByteArray SortNameOf(const QByteArray& name)
{
    qsizetype i = 0;
    while (i < name.size() && !std::isalnum(static_cast<unsigned char>(name[i])))
        ++i;
    return name.mid(i);
}

} // namespace

void TMenuNameTable::Add(int number, const QByteArray& name)
{
    if (name.isEmpty())
        return;
    Entries += char(number & 0xFF);
    Entries += name.left(16).leftJustified(16, ' ');
    ++Count;
}

void TLinkData::AddKey(qint32 key)
{
    const auto at = std::find(Keys.begin(), Keys.end(), key);
    if (at != Keys.end()) {
        Cursor = int(at - Keys.begin());
        return;
    }
    Keys.push_back(key);
    Cursor = int(Keys.size()) - 1;
}

void TLink::AddItem(qint32 id, const QByteArray& name)
{
    if (id >= 40001 && id <= 49999 && Cursor >= 0 && Cursor < int(Items.size())) {
        Items[size_t(Cursor)].AddKey(id);
        return;
    }
    TLinkData item;
    item.Name = name;
    item.SortName = SortNameOf(name);
    item.Id = id;
    Items.push_back(std::move(item));
    Cursor = int(Items.size()) - 1;
}

bool TLinkList::FindLink(int menu)
{
    for (size_t i = 0; i < Links.size(); ++i)
        if (Links[i].Id == menu + 20000) {
            current_ = int(i);
            Links[i].Cursor = Links[i].Items.empty() ? 0 : int(Links[i].Items.size()) - 1;
            return true;
        }
    current_ = -1;
    return false;
}

void TLinkList::AddLink(int menu, const QByteArray& name, qint32 sortMode, bool sticky)
{
    if (menu == 0 || FindLink(menu))
        return;
    TLink link;
    link.Name = QByteArray("\xAB ", 2) + name;
    link.Id = menu + 20000;
    link.SortMode = sortMode;
    link.Sticky = sticky;
    Links.push_back(std::move(link));
    current_ = int(Links.size()) - 1;
}

bool TLinkList::AddItem(qint32 id, const QByteArray& name)
{
    if (id == 0)
        return true;
    TLink* link = Current();
    if (!link)
        return false;
    link->AddItem(id, name);
    return true;
}

bool TLinkList::AddNamedItem(int number, const QByteArray& name, TMenuNameTable& table)
{
    if (number == 0)
        return true;
    TLink* link = Current();
    if (!link)
        return false;
    const bool named = (name.size() > 2 && name[2] == '^') || (name.size() > 3 && name[3] == '^');
    if (!named) {
        link->AddItem(number + 30000, name);
        return true;
    }
    if (table.Count < 13)
        table.Add(number % 10000, name);
    return true;
}

void TLinkList::SortLinks()
{
    for (TLink& link : Links) {
        if (link.SortMode == 1)
            std::stable_sort(link.Items.begin(), link.Items.end(), [](const TLinkData& a, const TLinkData& b) {
                return QString::localeAwareCompare(QString::fromLatin1(a.SortName).toLower(),
                                                   QString::fromLatin1(b.SortName).toLower()) < 0;
            });
        else if (link.SortMode == 2)
            std::stable_sort(link.Items.begin(), link.Items.end(),
                             [](const TLinkData& a, const TLinkData& b) { return a.Id < b.Id; });
    }
}

QByteArray MenuName(TLinkList& links, int menu, bool markUsed)
{
    for (TLink& link : links.Links)
        if (link.Id == menu + 20000) {
            if (markUsed) {
                if (link.Used)
                    return {};
                link.Used = true;
            }
            return (link.Sticky ? QByteArray("&") : QByteArray()) + link.Name;
        }
    return "Menu " + QByteArray::number(menu);
}

QByteArray ProductLinkName(const TProductTables* tables, qint32 plu)
{
    const ProdStruct* p = tables && plu > 0 ? tables->Product(quint32(plu)) : nullptr;
    if (!p || p->ID == 0)
        return "PLU " + QByteArray::number(plu);
    return Text(p->Name, 16);
}

TCategoryList BuildCategoryList(const TProductTables* tables)
{
    TCategoryList list(255);
    if (!tables)
        return list;
    for (int n = 1; n <= 254; ++n) {
        const CategoryStruct* c = tables->Category(quint32(n));
        if (!c || c->ID == 0)
            continue;
        TCategoryData& d = list[size_t(n)];
        d.Number = n;
        d.Name = Text(c->Name, sizeof c->Name);
        d.Link = c->Link1 != 0 ? c->Link1 : c->Link2;
        if (d.Link >= 1 && d.Link <= 20000) {
            d.LinkName = ProductLinkName(tables, qint32(d.Link));
        } else if (d.Link > 20000) {
            const quint32 linked = d.Link % 20000;
            const CategoryStruct* other = tables->Category(linked);
            d.LinkName = other && other->ID != 0 ? Text(other->Name, sizeof other->Name)
                                                 : "Category " + QByteArray::number(linked);
        }
    }
    for (const ProdStruct& p : tables->Products()) {
        if (p.ID == 0 || p.Category < 1 || p.Category > 254 || list[p.Category].Number == 0)
            continue;
        list[p.Category].Products.push_back({p.ID, Text(p.Name, 16)});
    }
    return list;
}

bool AddCategoryMenu(int menu, int category, TCategoryList& categories, bool asSubMenu, int& nextMenu,
                     TLinkList& links, int terminalType, int keyMode)
{
    if (category <= 0 || category > 254 || size_t(category) >= categories.size())
        return true;
    TCategoryData& c = categories[size_t(category)];
    if (asSubMenu) {
        if (c.MenuBuilt)
            return true;
        if (c.MenuNumber == 0)
            c.MenuNumber = nextMenu++;
        c.MenuBuilt = true;
    } else {
        links.FindLink(menu);
    }
    if (c.Number == 0 || c.Products.empty())
        return false;
    if (asSubMenu) {
        const qint32 sort = links.FindLink(menu) ? links.Current()->SortMode : 0;
        links.AddLink(c.MenuNumber, c.Name, sort, false);
    }
    for (size_t i = 0; i < c.Products.size(); ++i) {
        const TPLUData product = c.Products[i];
        links.AddItem(product.PLU, product.Name);
        if (keyMode == 0) {
            AddCategoryLinkKey(category, categories, nextMenu, links, terminalType);
        } else if (keyMode <= 999) {
            links.AddKeyItem(keyMode % 256, MenuName(links, keyMode % 256, false));
        } else {
            const int other = (keyMode % 1000) % 256;
            if (AddCategoryMenu(menu, other, categories, true, nextMenu, links, terminalType, 0)) {
                links.AddLink(menu, QByteArray(), 0, false);
                links.AddKeyItem(categories[size_t(other)].MenuNumber, categories[size_t(other)].Name);
            }
        }
    }
    return true;
}

void AddCategoryLinkKey(int category, TCategoryList& categories, int& nextMenu, TLinkList& links, int terminalType)
{
    if (category < 0 || size_t(category) >= categories.size())
        return;
    TCategoryData& c = categories[size_t(category)];
    if (c.Number == 0 || c.Link == 0)
        return;
    if (c.Link > 20000) {
        const quint32 linked = c.Link % 20000;
        if (linked >= categories.size())
            return;
        TCategoryData& l = categories[linked];
        if (l.MenuNumber == 0)
            l.MenuNumber = nextMenu++;
        links.AddKeyItem(l.MenuNumber, c.LinkName);
    } else if (c.Link < 20000 && terminalType != 15) {
        if (c.LinkMenuNumber == 0)
            c.LinkMenuNumber = nextMenu++;
        links.AddKeyItem(c.LinkMenuNumber, c.LinkName);
    }
}

bool AddCategoryAsMenu(int category, TCategoryList& categories, TLinkList& links)
{
    TCategoryData& c = categories[size_t(category)];
    c.LinkMenuBuilt = true;
    links.AddLink(c.LinkMenuNumber, c.Name, 0, false);
    links.AddItem(qint32(c.Link % 20000), c.LinkName);
    return true;
}

} // namespace bv
