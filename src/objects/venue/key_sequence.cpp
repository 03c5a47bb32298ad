#include "objects/venue/key_sequence.h"

#include <algorithm>

namespace bv {

// ---- Key types

const TDeclaration<TKeyType>& TKeyType::Declaration()
{
    static const auto d = [] {
        TDeclaration<TKeyType> d("tblKeyType");
        d.Reference = true;
        d.Text("Description", &TKeyType::Description, cfUnique);
        return d;
    }();
    return d;
}

void TKeyType::Clear()
{
    TDeclaredObject::Clear();
    Code.clear();
}

void TKeyType::Assign(const TBASEObject* source)
{
    if (auto* o = dynamic_cast<const TKeyType*>(source))
        Code = o->Code;
    TDeclaredObject::Assign(source);
}

const TFilterDeclaration<TfltKeyType, TKeyType>& TfltKeyType::Criteria()
{
    static const auto d = [] {
        using F = TfltKeyType;
        TFilterDeclaration<F, TKeyType> d;
        d.Add({[](const F& f) { return !f.IDList.trimmed().isEmpty(); },
               [](const F& f, BoSql& s) {
                   if (f.Exclude)
                       NotInIDListCondition(s, QStringLiteral("ID"), f.IDList);
                   else
                       IDListCondition(s, QStringLiteral("ID"), f.IDList);
               },
               [](const F& f, const TKeyType& k) { return IDInIDList(k.ID, f.IDList) != f.Exclude; }});
        return d;
    }();
    return d;
}

TKeyType* TmgrKeyType::ObjectByCode(const QString& code)
{
    Load();
    return Find([&](const TKeyType& k) { return k.Code == code; });
}

bool KeyTypeNameExists(int id, const QString& name)
{
    return Exists<TKeyType>(id, QStringLiteral("Description"), name);
}

// ---- Steps

const TDeclaration<TKeySequenceItem>& TKeySequenceItem::Declaration()
{
    static const auto d = [] {
        using I = TKeySequenceItem;
        TDeclaration<I> d("tblKeySequenceItem");
        d.Order = {QStringLiteral("ORDER BY Position")};
        DeclareOwnerColumn(d);
        d.Text("Description", &I::Description)
            .Text("TillDescription", &I::TillDescription)
            .Object("KeyTypeID", &I::KeyType, cfEager)
            .Integer("Data", &I::Data)
            .Integer("Spare", &I::Spare)
            .Integer("Position", &I::Position);
        return d;
    }();
    return d;
}

void TmgrKeySequenceItem::ResetPositions()
{
    int next = 1;
    for (int i = 0; i < GetCount(); ++i) {
        TKeySequenceItem* step = GetItem(i);
        if (step->IsRemoved() || step->Position == -1)
            continue;
        step->Position = next++;
        step->SetChanged();
    }
    SetChanged();
}

int TmgrKeySequenceItem::IndexByObject(const TKeySequenceItem* step) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i) == step)
            return i;
    return -1;
}

int TmgrKeySequenceItem::GetMaximumPosition() const
{
    int highest = 0;
    for (int i = 0; i < GetCount(); ++i)
        highest = std::max(highest, GetItem(i)->Position);
    return highest;
}

bool TmgrKeySequenceItem::SwapItems(int index1, int index2)
{
    std::lock_guard lock(listMutex_);
    const int n = int(items_.size());
    if (index1 < 0 || index2 < 0 || index1 >= n || index2 >= n)
        return false;
    std::swap(items_[std::size_t(index1)], items_[std::size_t(index2)]);
    ResetPositions();
    return true;
}

void TmgrKeySequenceItem::SortByPosition()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        const int pa = static_cast<const TKeySequenceItem*>(a)->Position;
        const int pb = static_cast<const TKeySequenceItem*>(b)->Position;
        return pa < pb ? -1 : pa > pb ? 1 : 0;
    });
}

// ---- Sequences

const TDeclaration<TKeySequence>& TKeySequence::Declaration()
{
    static const auto d = [] {
        using S = TKeySequence;
        TDeclaration<S> d("tblKeySequence");
        d.Reference = true;
        d.Integer("LogicalID", &S::LogicalID, cfKey | cfUnique)
            .Text("Description", &S::Description, cfUnique)
            .Integer("StockID", &S::StockID)
            .Boolean("PauseForUserInput", &S::PauseForUserInput)
            .Object("OrganizationID", &S::Organization, cfEager)
            .Object("KeySequenceItemID", &S::KeySequenceItem, cfEager);
        d.List(&TKeySequence::Items);
        return d;
    }();
    return d;
}

void TKeySequence::Clear()
{
    TDeclaredObject::Clear();
    if (Items)
        Items->Clear();
}

void TKeySequence::SetRemoved()
{
    // Marked only: the rows go when the sequence's removal is saved, all in one transaction.
    ActivateSubjects(true, false);
    TDeclaredObject::SetRemoved();
}

bool TKeySequence::Save()
{
    return SaveTogether([this] { return TDeclaredObject::Save(); });
}

bool TKeySequence::GenerateLogicalID()
{
    try {
        if (const int n = DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 1, 65535, QString())) {
            LogicalID = n;
            return true;
        }
    } catch (const std::exception&) {
    }
    return false;
}

const TFilterDeclaration<TfltKeySequence, TKeySequence>& TfltKeySequence::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltKeySequence, TKeySequence> d;
        OrganizationOrAll(d, &TfltKeySequence::OrganizationID);
        return d;
    }();
    return d;
}

bool KeySequenceNameExists(int id, const QString& name)
{
    return Exists<TKeySequence>(id, QStringLiteral("Description"), name);
}

bool KeySequenceLogicalIDExists(int id, int logicalID)
{
    return Exists<TKeySequence>(id, QStringLiteral("LogicalID"), logicalID);
}

} // namespace bv
