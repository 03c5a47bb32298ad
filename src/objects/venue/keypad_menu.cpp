#include "objects/venue/keypad_menu.h"

#include "objects/venue/keypad.h"

namespace bv {

namespace {

const char* const nodeLetters[] = {"R", "M", "C", "P", "K"};
const char* const sortLetters[] = {"0", "1", "2"};
const char* const linkLetters[] = {"N", "M", "C"};

template <std::size_t N>
QString LetterOf(int value, const char* const (&letters)[N])
{
    return value >= 0 && value < int(N) ? QString::fromLatin1(letters[value]) : QString();
}

template <std::size_t N>
int ValueOf(const QString& text, const char* const (&letters)[N], int otherwise)
{
    const QString upper = text.toUpper();
    for (std::size_t i = 0; i < N; ++i)
        if (upper == QLatin1String(letters[i]))
            return int(i);
    return otherwise;
}

} // namespace

QString ReturnKeypadMenuNodeTypeAsChar(TKeypadMenuNodeType type) { return LetterOf(type, nodeLetters); }
QString ReturnKeypadMenuSortTypeAsChar(TKeypadMenuSortType type) { return LetterOf(type, sortLetters); }
QString ReturnKeypadMenuLinkTypeAsChar(TKeypadMenuLinkType type) { return LetterOf(type, linkLetters); }

TKeypadMenuNodeType ReturnCharAsKeypadMenuNodeType(const QString& text)
{
    return TKeypadMenuNodeType(ValueOf(text, nodeLetters, ntMenu));
}
TKeypadMenuSortType ReturnCharAsKeypadMenuSortType(const QString& text)
{
    return TKeypadMenuSortType(ValueOf(text, sortLetters, stNone));
}
TKeypadMenuLinkType ReturnCharAsKeypadMenuLinkType(const QString& text)
{
    return TKeypadMenuLinkType(ValueOf(text, linkLetters, ltNone));
}

const TDeclaration<TKeypadMenu>& TKeypadMenu::Declaration()
{
    static const auto d = [] {
        using M = TKeypadMenu;
        TDeclaration<M> d("tblKeypadMenu");
        auto letters = [&d]<class E>(const QString& name, E M::*m, QString (*write)(E), E (*read)(const QString&), E cleared) {
            d.template Enum<E, QString>(name, m, write, [read](const TBASEField& f) { return read(f.AsString()); }, cleared);
        };
        d.Integer("KeypadID", &M::KeypadID).Integer("NodeIndex", &M::NodeIndex).Integer("RootNodeIndex", &M::RootNodeIndex);
        letters("NodeType", &M::NodeType, ReturnKeypadMenuNodeTypeAsChar, ReturnCharAsKeypadMenuNodeType, ntMenu);
        d.Integer("ItemLogicalID", &M::ItemLogicalID).Text("Description", &M::Description, cfUnique);
        letters("SortType", &M::SortType, ReturnKeypadMenuSortTypeAsChar, ReturnCharAsKeypadMenuSortType, stNone);
        d.Boolean("Sticky", &M::Sticky);
        letters("LinkType", &M::LinkType, ReturnKeypadMenuLinkTypeAsChar, ReturnCharAsKeypadMenuLinkType, ltNone);
        d.Integer("LinkNodeIndex", &M::LinkNodeIndex)
            .Text("TillDescription", &M::TillDescription)
            .Integer("KeyTypeID", &M::KeyTypeID)
            .Real("DiscountAmount", &M::DiscountAmount)
            .Integer("Spare", &M::Spare)
            .Integer("Data", &M::Data)
            .Boolean("HasPassword", &M::HasPassword)
            .Text("PasswordText", &M::PasswordText, cfEncrypted)
            .Integer("FontSize", &M::FontSize)
            .Boolean("FontBold", &M::FontBold)
            .Integer("FontColourID", &M::FontColourID)
            .Integer("Security", &M::Security)
            .Text("MultiValues", &M::MultiValues)
            .Integer("KeypadGraphicID", &M::KeypadGraphicID)
            .Integer("KeySize", &M::KeySize);
        return d;
    }();
    return d;
}

bool TKeypadMenu::Save()
{
    if (KeypadID == 0)
        if (auto* list = dynamic_cast<TmgrKeypadMenu*>(Manager()); list && list->Keypad)
            KeypadID = list->Keypad->ID;
    return TDeclaredObject::Save();
}

void TfltKeypadMenu::Clear()
{
    KeypadID = KeypadLogicalID = NodeIndex = RootNodeIndex = 0;
    IDList.clear();
}

namespace {

// The IDs of the keypads numbered `logicalID`, deleted ones included, as the SQL form reads them.
QList<int> KeypadIDsOfNumber(int logicalID)
{
    QList<int> ids;
    auto q = BoRun(QStringLiteral("tblKeypad"), BoSql{QStringLiteral("select ID from tblKeypad where LogicalID = ?")}.Bind(logicalID));
    if (q && q->IsSuccessful())
        for (q->First(); !q->Eof(); q->Next())
            ids << q->FieldByName(QStringLiteral("ID")).AsInteger();
    return ids;
}

} // namespace

const TFilterDeclaration<TfltKeypadMenu, TKeypadMenu>& TfltKeypadMenu::Criteria()
{
    static const auto d = [] {
        using F = TfltKeypadMenu;
        using M = TKeypadMenu;
        TFilterDeclaration<F, M> d;
        d.Equal("KeypadID", &F::KeypadID, [](const M& m) { return m.KeypadID; })
            .Add({[](const F& f) { return f.KeypadLogicalID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( KeypadID in ( select ID from tblKeypad where LogicalID = ? ) ) "), f.KeypadLogicalID);
                  },
                  [](const F& f, const M& m) { return KeypadIDsOfNumber(f.KeypadLogicalID).contains(m.KeypadID); }})
            .Equal("NodeIndex", &F::NodeIndex, [](const M& m) { return m.NodeIndex; })
            .Equal("RootNodeIndex", &F::RootNodeIndex, [](const M& m) { return m.RootNodeIndex; })
            .IDList("ID", &F::IDList, [](const M& m) { return m.ID; });
        return d;
    }();
    return d;
}

bool KeypadMenuNameExists(int id, const QString& name)
{
    return Exists<TKeypadMenu>(id, QStringLiteral("Description"), name);
}

} // namespace bv
