#pragma once
// What the keypad, key-sequence and layout things share: child lists that belong to one owner
// row (keys, steps, layout items), filtered by the owner's ID in SQL and in memory alike, and
// saves that write a parent and its children together.

#include "objects/declared.h"

namespace bv {

// The owner's ID a child stands under: its owner's when it has one, else the stored one.
template <class T>
int StoredOwnerID(const T& o)
{
    return o.Owner && o.Owner->ID != 0 ? o.Owner->ID : o.OwnerID;
}

// T has `O* Owner` (not owned), an `int OwnerID` read back from its column and a static
// `OwnerColumn()`. The criteria of F follow the owner's condition.
template <class T, class O, class F = TNoFilter>
class TChildManager : public TDeclaredManager<T, F> {
public:
    void FilterSQL(BoSql& sql) const override
    {
        if (Owner)
            sql.Add(QStringLiteral("  ( ") + T::OwnerColumn() + QStringLiteral(" = ? ) "), Owner->ID);
        TDeclaredManager<T, F>::FilterSQL(sql);
    }
    bool FilterMatches(const TBASEObject* object) const override
    {
        auto* o = static_cast<const T*>(object);
        return (!Owner || StoredOwnerID(*o) == Owner->ID) && TDeclaredManager<T, F>::FilterMatches(object);
    }
    T* Add()
    {
        T* child = TDeclaredManager<T, F>::Add();
        if (!child->Owner)
            child->Owner = Owner;
        return child;
    }
    // Points every child at the owner, then saves the list.
    void SaveOwned()
    {
        for (int i = 0; i < this->GetCount(); ++i)
            this->GetItem(i)->Owner = Owner;
        this->Save();
    }
    O* Owner = nullptr;
};

// The owner's column of a child: written as the owner's ID (the stored one while there is no
// owner), read back into `OwnerID`.
template <class T>
void DeclareOwnerColumn(TDeclaration<T>& d)
{
    d.Owner(T::OwnerColumn(), &T::Owner, &T::OwnerID);
    auto& c = d.Columns.back();
    c.Flags = 0;
    c.Read = [](T& o, const TBASEField& f) { o.OwnerID = f.AsInteger(); };
    c.Clear = [](T& o) { o.OwnerID = 0; };
    c.Copy = [](T& o, const T& s) {
        if (!o.Owner)
            o.Owner = s.Owner;
        o.OwnerID = s.OwnerID;
    };
}

// Runs a parent's save (its row and its children) in one transaction of its own when none is
// open, so that a removed parent never leaves half of its children behind; a save returning
// false rolls its own transaction back.
bool SaveTogether(const std::function<bool()>& save);

} // namespace bv
