#pragma once
// Link rows: each ties one owner to one linked thing, kept by the owner as a child list saved
// after its own row. A location's tag types (tblLocationTagType) and key sequences
// (tblLocationKeySequence) are edited as a comma-separated list of the linked keys; a
// department's job codes (tblDepartmentJobCode) and member types (tblDepartmentmemberType), a
// country's cash media (tblCountryCashMedia). The linked thing is loaded with the row. Rows are
// deleted outright. An expense's child expenses (tblExpenseExpense) are its own subject
// (objects/sales/money_lookups.h).

#include "objects/sales/cashroom.h"
#include "objects/sales/job_code.h"
#include "objects/sales/member.h"
#include "objects/sales/money_lookups.h"
#include "objects/sales/tag.h"
#include "objects/venue/country.h"
#include "objects/venue/department.h"
#include "objects/venue/key_sequence.h"
#include "objects/venue/location.h"
#include "objects/support/reference_base.h"

namespace bv {

// One link kind: owner, linked class, table and columns, key mode; `Selectable` rows are kept
// only while selected; `SkipRemoved` look-ups pass over rows marked removed.
#define BV_LINK_ROW(NAME, OWNER, LINKED, TABLE, OWNER_COLUMN, LINKED_COLUMN, IDENTITY, SELECTABLE, SKIP_REMOVED) \
    struct NAME {                                                                                               \
        using Owner = OWNER;                                                                                    \
        using Linked = LINKED;                                                                                  \
        static constexpr const char* Table = TABLE;                                                             \
        static constexpr const char* OwnerColumn = OWNER_COLUMN;                                                \
        static constexpr const char* LinkedColumn = LINKED_COLUMN;                                              \
        static constexpr bool Identity = IDENTITY;                                                              \
        static constexpr bool Selectable = SELECTABLE;                                                          \
        static constexpr bool SkipRemoved = SKIP_REMOVED;                                                       \
    };
BV_LINK_ROW(TLocationTagTypeKind, TLocation, TTagType, "tblLocationTagType", "LocationID", "TagTypeID", false, true, false)
BV_LINK_ROW(TLocationKeySequenceKind, TLocation, TKeySequence, "tblLocationKeySequence", "LocationID", "KeySequenceID", false,
            true, false)
BV_LINK_ROW(TDepartmentJobCodeKind, TDepartment, TJobCode, "tblDepartmentJobCode", "DepartmentID", "JobCodeID", false, false, false)
BV_LINK_ROW(TDepartmentMemberTypeKind, TDepartment, TMemberType, "tblDepartmentmemberType", "DepartmentID", "MemberTypeID", true,
            false, false)
BV_LINK_ROW(TCountryCashMediaKind, TCountry, TCashMedia, "tblCountryCashMedia", "CountryID", "CashMediaID", false, false, true)
#undef BV_LINK_ROW

template <class Kind>
class TLinkRow : public TDeclaredObject<TLinkRow<Kind>> {
public:
    using Base = TDeclaredObject<TLinkRow<Kind>>;
    static const TDeclaration<TLinkRow>& Declaration()
    {
        static const auto d = [] {
            TDeclaration<TLinkRow> d(QLatin1String(Kind::Table));
            if (Kind::Identity)
                d.KeyMode = itAutoNumberIdentity;
            DeclareOwnerColumn(d);
            d.Object(QLatin1String(Kind::LinkedColumn), &TLinkRow::Linked, cfEager);
            // A loaded row is a wanted link; Selected goes with the linked thing.
            auto& c = d.Columns.back();
            c.Read = [read = c.Read](TLinkRow& o, const TBASEField& f) {
                read(o, f);
                o.Selected = true;
            };
            c.Clear = [clear = c.Clear](TLinkRow& o) {
                clear(o);
                o.Selected = false;
            };
            c.Copy = [copy = c.Copy](TLinkRow& o, const TLinkRow& s) {
                copy(o, s);
                o.Selected = s.Selected;
            };
            return d;
        }();
        return d;
    }
    static QString OwnerColumn() { return QLatin1String(Kind::OwnerColumn); }
    QString DisplayString() const override
    {
        if constexpr (Kind::Selectable)
            return Selected ? QStringLiteral("Y") : QStringLiteral("N");
        else if constexpr (std::is_same_v<typename Kind::Linked, TCashMedia>)
            return Linked->DisplayString();
        else
            return {};
    }
    // An unselected row is not kept: a stored one is deleted, a new one never written.
    bool Save() override
    {
        if constexpr (Kind::Selectable)
            if (!Selected)
                this->SetRemoved();
        return Base::Save();
    }

    typename Kind::Owner* Owner = nullptr; // not owned
    int OwnerID = 0;
    std::unique_ptr<typename Kind::Linked> Linked = std::make_unique<typename Kind::Linked>();
    bool Selected = false; // not stored
};

template <class Kind>
class TmgrLinkRow : public TOwnedChildren<TLinkRow<Kind>, typename Kind::Owner> {
public:
    using Row = TLinkRow<Kind>;
    // The first row linking that key; none for a negative key.
    Row* ObjectByLinkedID(int id) const
    {
        if (id < 0)
            return nullptr;
        return this->Find([&](const Row& r) { return r.Linked->ID == id && !(Kind::SkipRemoved && r.IsRemoved()); });
    }
    Row* ObjectByLinked(const typename Kind::Linked* linked) const { return linked ? ObjectByLinkedID(linked->ID) : nullptr; }
    // The look-ups under the names their owners use.
    Row* ObjectByTagType(const TTagType* t) const
        requires std::is_same_v<typename Kind::Linked, TTagType>
    {
        return ObjectByLinked(t);
    }
    Row* ObjectByKeySequence(const TKeySequence* k) const
        requires std::is_same_v<typename Kind::Linked, TKeySequence>
    {
        return ObjectByLinked(k);
    }
    Row* ObjectByJobCode(const TJobCode* j) const
        requires std::is_same_v<typename Kind::Linked, TJobCode>
    {
        return ObjectByLinked(j);
    }
    Row* ObjectByMemberType(const TMemberType* m) const
        requires std::is_same_v<typename Kind::Linked, TMemberType>
    {
        return ObjectByLinked(m);
    }
    Row* ObjectByMemberTypeID(int id) const
        requires std::is_same_v<typename Kind::Linked, TMemberType>
    {
        return ObjectByLinkedID(id);
    }
    Row* ObjectByCashMedia(const TCashMedia* c) const
        requires std::is_same_v<typename Kind::Linked, TCashMedia>
    {
        return ObjectByLinked(c);
    }
    void AddTagTypeStubByID(int id)
        requires std::is_same_v<typename Kind::Linked, TTagType>
    {
        AddStubByID(id);
    }
    void AddKeySequenceStubByID(int id)
        requires std::is_same_v<typename Kind::Linked, TKeySequence>
    {
        AddStubByID(id);
    }
    // The linked keys of every row, removed ones included, joined with ",".
    QString GetIDList() const
    {
        QStringList ids;
        for (int i = 0; i < this->GetCount(); ++i)
            ids << QString::number(this->GetItem(i)->Linked->ID);
        return ids.join(QLatin1Char(','));
    }
    // The rows become the keys of the text: rows not named are removed, named ones without a row
    // are added, and a removed row named again is wanted again.
    void SetIDList(const QString& text)
    {
        const QStringList pieces = text.split(QLatin1Char(','));
        QList<int> ids;
        for (const QString& p : pieces)
            if (const int id = IntegerOrZero(p))
                ids << id;
        for (int i = 0; i < this->GetCount(); ++i)
            if (!ids.contains(this->GetItem(i)->Linked->ID))
                this->GetItem(i)->SetRemoved();
        for (int id : ids)
            AddStubByID(id);
        this->SetChanged();
    }
    // A wanted row linking `id`: a removed one is restored, else a new one is added.
    void AddStubByID(int id)
    {
        if (id < 0)
            return;
        if (Row* r = this->Find([&](const Row& row) { return row.Linked->ID == id; })) {
            if (r->IsRemoved()) {
                r->SetUnRemoved();
                r->Selected = true;
            }
            return;
        }
        Row* r = this->Add();
        r->Linked->ID = id;
        r->Linked->Load();
        r->Selected = true;
    }
};

using TLocationTagType = TLinkRow<TLocationTagTypeKind>;
using TLocationKeySequence = TLinkRow<TLocationKeySequenceKind>;
using TDepartmentJobCode = TLinkRow<TDepartmentJobCodeKind>;
using TDepartmentMemberType = TLinkRow<TDepartmentMemberTypeKind>;
using TCountryCashMedia = TLinkRow<TCountryCashMediaKind>;
using TmgrLocationTagType = TmgrLinkRow<TLocationTagTypeKind>;
using TmgrLocationKeySequence = TmgrLinkRow<TLocationKeySequenceKind>;
using TmgrDepartmentJobCode = TmgrLinkRow<TDepartmentJobCodeKind>;
using TmgrDepartmentMemberType = TmgrLinkRow<TDepartmentMemberTypeKind>;
using TmgrCountryCashMedia = TmgrLinkRow<TCountryCashMediaKind>;

} // namespace bv
