#pragma once
// What the small reference lists share: a deleted flag that only the logical delete and a load
// set, an owned child list saved after its owner's row, the description / deleted / organisation
// filter, and the name and number checks.

#include "objects/venue/child_list.h"

namespace bv {

// IsDeleted survives Clear and Assign: only the delete and a load change it.
template <class T, class Base = TDeclaredObject<T>>
class TKeepsDeleted : public Base {
public:
    void Clear() override
    {
        const bool deleted = Self().IsDeleted;
        Base::Clear();
        Self().IsDeleted = deleted;
    }
    void Assign(const TBASEObject* source) override
    {
        const bool deleted = Self().IsDeleted;
        Base::Assign(source);
        Self().IsDeleted = deleted;
    }

private:
    T& Self() { return static_cast<T&>(*this); }
};

// A child list whose additions are changes to be saved.
template <class T, class O, class F = TNoFilter>
class TOwnedChildren : public TChildManager<T, O, F> {
public:
    T* Add()
    {
        T* child = TChildManager<T, O, F>::Add();
        this->SetChanged();
        return child;
    }
};

// Runs `save` (an owner's row and its children) in one transaction of its own when none is open;
// when the owner's or any child's write failed it is rolled back and false returned, with every
// object given back its key and state.
bool SaveAllOrNothing(TBASEObject& owner, const std::vector<TBASEObject*>& children, const std::function<bool()>& save);

// An owner of one child list L (a TChildManager): created, loaded on demand, saved after the
// owner's row in one transaction with it, the owner written into every child, removed with it.
template <class T, class L, class Base = TDeclaredObject<T>>
class TListOwner : public Base {
public:
    // The row and its children together: when a write fails neither is kept, and the objects
    // stand as before so the next save tries again in full.
    bool Save() override
    {
        std::vector<TBASEObject*> children;
        if (List)
            for (int i = 0; i < List->GetCount(); ++i)
                children.push_back(List->GetItem(i));
        return SaveAllOrNothing(*this, children, [this] { return Base::Save(); });
    }
    // The declaration's part (each owner's Declaration calls it): the one child list, copied
    // item by item.
    static void DeclareList(TDeclaration<T>& d) { d.template List<L>(&TListOwner::List, {.Assign = CopyItems<T, L>}); }
    L& Children()
    {
        this->ActivateSubjects(true, false);
        return *List;
    }

    std::unique_ptr<L> List;

private:
    T& Self() { return static_cast<T&>(*this); }
};

// Description (like), deleted test (when T has IsDeleted) and organisation; T has
// Description and OrganizationID.
template <class T>
struct TfltDescribed : TObjectFilter {
    static const TFilterDeclaration<TfltDescribed, T>& Criteria()
    {
        using F = TfltDescribed;
        static const auto d = [] {
            TFilterDeclaration<F, T> d;
            d.Like("Description", &F::Description, [](const T& o) { return o.Description; });
            if constexpr (requires(const T& o) { o.IsDeleted; })
                d.Tri(&F::IsDeleted, QStringLiteral(" ( ISNULL( IsDeleted, 'N' ) = 'Y' ) "),
                      QStringLiteral(" ( ISNULL( IsDeleted, 'N' ) = 'N' ) "), [](const T& o) { return o.IsDeleted; });
            d.Equal("OrganizationID", &F::OrganizationID, [](const T& o) { return o.OrganizationID; });
            return d;
        }();
        return d;
    }
    void Clear() override
    {
        IsDeleted = bfFilterNo;
        OrganizationID = 0;
        Description.clear();
    }
    TBooleanFilter IsDeleted = bfFilterNo;
    int OrganizationID = 0;
    QString Description;
};

// A list with the exact-description look-up.
template <class T, class F = TfltDescribed<T>>
class TDescribedManager : public TDeclaredManager<T, F> {
public:
    T* ObjectByDescription(const QString& text)
    {
        this->Load();
        return this->Find([&](const T& o) { return o.Description == text; });
    }
};

// Another row of the organisation has the description; with `undeletedOnly` deleted rows do
// not count.
bool OrganizationNameExists(const QString& table, int id, const QString& description, int organizationID,
                            bool undeletedOnly);

// An unused number from low to high of the mapper's table; 0 when every one is taken.
int UnusedLogicalID(TBASEObjectDB* mapper, int low, int high);

} // namespace bv
