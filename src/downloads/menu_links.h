#pragma once
// The menus of a handheld download as chains of links: each menu a list of items (products,
// named items, other menus), each item with the keys of the menus it opens; and the category
// list that turns a category into a menu of its products. One of each lives for one download.
// Menu m is link 20000 + m; an item is a product (1-20000), 30000 + a number (a named item) or
// 40000 + a menu number (a key, attached to the item before it).

#include <QByteArray>
#include <vector>

namespace bv {

class TProductTables;

struct TPLUData {
    qint32 PLU = 0;
    QByteArray Name;
};

struct TCategoryData {
    qint32 Number = 0; // 0: no such category
    quint32 Link = 0;  // below 20001 a product, above 20000 a category + 20000
    qint32 MenuNumber = 0;
    bool MenuBuilt = false;
    qint32 LinkMenuNumber = 0;
    bool LinkMenuBuilt = false;
    QByteArray Name;
    QByteArray LinkName;
    std::vector<TPLUData> Products;
};
// Index = category number 0 to 254.
using TCategoryList = std::vector<TCategoryData>;

// A name table of the handheld download: entries of 17 bytes (a number, 16 characters).
struct TMenuNameTable {
    QByteArray Entries;
    int Count = 0;
    void Add(int number, const QByteArray& name);
    void Clear()
    {
        Entries.clear();
        Count = 0;
    }
};

struct TLinkData {
    QByteArray Name;
    QByteArray SortName;
    qint32 Id = 0;
    std::vector<qint32> Keys;
    int Cursor = 0;
    void AddKey(qint32 key);
};

struct TLink {
    QByteArray Name; // 0xAB, a blank, the given name
    bool Used = false;
    qint32 Id = 0;
    qint32 SortMode = 0; // 1 by name, 2 by identifier
    bool Sticky = false;
    std::vector<TLinkData> Items;
    int Cursor = 0;
    void AddItem(qint32 id, const QByteArray& name);
};

class TLinkList {
public:
    bool FindLink(int menu);
    void AddLink(int menu, const QByteArray& name, qint32 sortMode, bool sticky);
    bool AddItem(qint32 id, const QByteArray& name);
    bool AddKeyItem(int menu, const QByteArray& name) { return AddItem(menu + 40000, name); }
    // A name holding '^' at its third or fourth character goes to `table` (13 at most).
    bool AddNamedItem(int number, const QByteArray& name, TMenuNameTable& table);
    void SortLinks();
    TLink* Current() { return current_ < 0 ? nullptr : &Links[size_t(current_)]; }

    std::vector<TLink> Links;

private:
    int current_ = -1;
};

// "&" when the menu is sticky, then its name; "Menu n" when there is none. With `markUsed`
// a menu named once before gives an empty text.
QByteArray MenuName(TLinkList& links, int menu, bool markUsed);
// The product's name, or "PLU n".
QByteArray ProductLinkName(const TProductTables* tables, qint32 plu);
TCategoryList BuildCategoryList(const TProductTables* tables);

bool AddCategoryMenu(int menu, int category, TCategoryList& categories, bool asSubMenu, int& nextMenu,
                     TLinkList& links, int terminalType, int keyMode);
void AddCategoryLinkKey(int category, TCategoryList& categories, int& nextMenu, TLinkList& links, int terminalType);
bool AddCategoryAsMenu(int category, TCategoryList& categories, TLinkList& links);

} // namespace bv
