#pragma once
// Keypad menus (tblKeypadMenu): the keypad of a menu-system terminal as a tree of nodes (root,
// menus, categories, products, keys), each numbered within its keypad and pointing at its
// root. Key nodes carry the fields of a keypad key; their passwords are stored encrypted.

#include "objects/declared.h"

namespace bv {

enum TKeypadMenuNodeType { ntRoot, ntMenu, ntCategory, ntProduct, ntKey };
enum TKeypadMenuSortType { stNone, stAscending, stDescending };
enum TKeypadMenuLinkType { ltNone, ltMenu, ltCategory };

// Member to stored text ("R", "0", "N" ...); a value outside the type gives the empty text.
QString ReturnKeypadMenuNodeTypeAsChar(TKeypadMenuNodeType type);
QString ReturnKeypadMenuSortTypeAsChar(TKeypadMenuSortType type);
QString ReturnKeypadMenuLinkTypeAsChar(TKeypadMenuLinkType type);
// Stored text (any case) to member; unknown text gives ntMenu, stNone, ltNone.
TKeypadMenuNodeType ReturnCharAsKeypadMenuNodeType(const QString& text);
TKeypadMenuSortType ReturnCharAsKeypadMenuSortType(const QString& text);
TKeypadMenuLinkType ReturnCharAsKeypadMenuLinkType(const QString& text);

class TmgrKeypadMenu;

class TKeypadMenu : public TDeclaredObject<TKeypadMenu> {
public:
    static const TDeclaration<TKeypadMenu>& Declaration();
    TKeypadMenu() { Clear(); }
    QString DisplayString() const override { return Description; }
    // A node without a keypad takes the keypad of its list, when the list has one.
    bool Save() override;

    QString GetNodeTypeAsChar() const { return ReturnKeypadMenuNodeTypeAsChar(NodeType); }
    QString GetSortTypeAsChar() const { return ReturnKeypadMenuSortTypeAsChar(SortType); }
    QString GetLinkTypeAsChar() const { return ReturnKeypadMenuLinkTypeAsChar(LinkType); }
    void SetNodeTypeAsChar(const QString& text) { NodeType = ReturnCharAsKeypadMenuNodeType(text); }
    void SetSortTypeAsChar(const QString& text) { SortType = ReturnCharAsKeypadMenuSortType(text); }
    void SetLinkTypeAsChar(const QString& text) { LinkType = ReturnCharAsKeypadMenuLinkType(text); }

    int KeypadID = 0;
    int NodeIndex = 0;
    int RootNodeIndex = 0;
    TKeypadMenuNodeType NodeType = ntMenu;
    int ItemLogicalID = 0;
    QString Description;
    TKeypadMenuSortType SortType = stNone;
    bool Sticky = false;
    TKeypadMenuLinkType LinkType = ltNone;
    int LinkNodeIndex = 0;
    QString TillDescription;
    int KeyTypeID = 0;
    double DiscountAmount = 0;
    int Spare = 0;
    int Data = 0;
    bool HasPassword = false;
    QString PasswordText;
    int FontSize = 0;
    bool FontBold = false;
    int FontColourID = 0;
    int Security = 0;
    QString MultiValues;
    int KeypadGraphicID = 0;
    int KeySize = 0;
};

class TfltKeypadMenu : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltKeypadMenu, TKeypadMenu>& Criteria();
    void Clear() override;
    int KeypadID = 0;
    int KeypadLogicalID = 0; // the keypad of that number, deleted or not
    int NodeIndex = 0;
    int RootNodeIndex = 0;
    QString IDList;
};

class TKeypad;

class TmgrKeypadMenu : public TDeclaredManager<TKeypadMenu, TfltKeypadMenu> {
public:
    TKeypad* Keypad = nullptr; // nil unless the list's user sets it
};

bool KeypadMenuNameExists(int id, const QString& name);

} // namespace bv
