#pragma once
// Lists that belong to one owner (a clerk type's rights, a clerk's options, a clock's breaks):
// filtered by the owner's ID, in memory as in SQL, and pointed at the owner before saving.

#include "objects/declared.h"

namespace bv {

// T has a member `O* Owner` and a static `OwnerColumn()`.
template <class T, class O>
class TOwnedManager : public TDeclaredManager<T> {
public:
    void FilterSQL(BoSql& sql) const override
    {
        if (Owner)
            sql.Add(QStringLiteral("  ( ") + T::OwnerColumn() + QStringLiteral(" = ?)"), Owner->ID);
    }
    bool FilterMatches(const TBASEObject* object) const override
    {
        auto* o = static_cast<const T*>(object);
        return !Owner || (o->Owner && o->Owner->ID == Owner->ID);
    }
    T* Add()
    {
        T* child = TDeclaredManager<T>::Add();
        if (!child->Owner)
            child->Owner = Owner;
        this->SetChanged(); // a child added is saved with the list
        return child;
    }
    // Reloads the owner's children and points each at the owner.
    void ReloadOwned()
    {
        this->Reload();
        for (int i = 0; i < this->GetCount(); ++i)
            this->GetItem(i)->Owner = Owner;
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

// A link a dialog can leave unselected: saving it deletes a stored row and writes nothing new.
template <class T>
class TSelectableLink : public TDeclaredObject<T> {
public:
    bool Save() override
    {
        if (!Selected)
            this->SetRemoved();
        return TDeclaredObject<T>::Save();
    }
    QString DisplayString() const override { return BooleanText(Selected); }
    // As a dialog's check box does: the link and its list are saved next time.
    void SetSelected(bool on)
    {
        Selected = on;
        this->SetChanged();
        if (TBASEObjectManager* list = this->Manager())
            list->SetChanged();
    }
    bool Selected = true; // a link read from the database is selected
};

} // namespace bv
