#include "objects/venue/layout.h"

#include "objects/venue/occasion_type.h"

namespace bv {

// ---- Items

const TDeclaration<TLayoutItem>& TLayoutItem::Declaration()
{
    static const auto d = [] {
        using I = TLayoutItem;
        TDeclaration<I> d("tblLayoutItem");
        DeclareOwnerColumn(d);
        d.Integer("LogicalID", &I::LogicalID)
            .Integer("XPosition", &I::XPosition)
            .Integer("YPosition", &I::YPosition)
            .Integer("TableType", &I::TableType)
            .Text("Description", &I::Description)
            .Text("UnMergedDescription", &I::UnMergedDescription)
            .Integer("Covers", &I::Covers)
            .Integer("UnMergedCovers", &I::UnMergedCovers)
            .Integer("TableNumber", &I::TableNumber)
            .Integer("MasterTableNumber", &I::MasterTableNumber)
            .Integer("IsMasterTable", &I::IsMasterTable)
            .Integer("IsTemporarilyMerged", &I::IsTemporarilyMerged)
            .Text("Colour", &I::Colour)
            .Integer("Row", &I::Row)
            .Integer("[Column]", &I::Column);
        return d;
    }();
    return d;
}

QString TLayoutItem::DisplayString() const
{
    QString text = QString::number(TableNumber) + QStringLiteral(" (Covers:") + QString::number(Covers);
    if (TableNumber != MasterTableNumber)
        text += QStringLiteral(" Master:") + QString::number(MasterTableNumber);
    return text + QLatin1Char(')');
}

void TLayoutItem::Clear()
{
    // The item keeps its layout through a clear.
    TLayout* layout = Owner;
    TDeclaredObject::Clear();
    Owner = layout;
}

int TLayoutItem::GenerateLogicalID()
{
    try {
        return DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 1, 65535, QString());
    } catch (const std::exception&) {
        return 0;
    }
}

bool TLayoutItem::Save()
{
    // Numbered here, not while the statement is built: only an item about to be written
    // takes a number.
    if (LogicalID == 0 && (DB()->IsNew() || DB()->IsChanged()))
        LogicalID = GenerateLogicalID();
    return TDeclaredObject::Save();
}

const TFilterDeclaration<TfltLayoutItem, TLayoutItem>& TfltLayoutItem::Criteria()
{
    static const auto d = [] {
        using F = TfltLayoutItem;
        TFilterDeclaration<F, TLayoutItem> d;
        d.Equal("Row", &F::Row, [](const TLayoutItem& i) { return i.Row; })
            .Equal("[Column]", &F::Column, [](const TLayoutItem& i) { return i.Column; });
        return d;
    }();
    return d;
}

TLayoutItem* TmgrLayoutItem::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TLayoutItem& i) { return i.LogicalID == logicalID; });
}

void TmgrLayoutItem::SortByDisplayString()
{
    const bool byCovers = SortByCovers;
    Sort([byCovers](const TBASEObject* a, const TBASEObject* b) {
        auto* x = static_cast<const TLayoutItem*>(a);
        auto* y = static_cast<const TLayoutItem*>(b);
        return byCovers ? x->Covers - y->Covers : x->TableNumber - y->TableNumber;
    });
}

// ---- Layouts

const TDeclaration<TLayout>& TLayout::Declaration()
{
    static const auto d = [] {
        using L = TLayout;
        TDeclaration<L> d("tblLayout");
        d.Reference = true;
        // The alternate-key load reads the first layout that is not withdrawn.
        d.KeyWhere = [](const L&, BoSql& sql) { sql.Add(QStringLiteral("  ( COALESCE(IsDeleted, 'N') = 'N' ) ")); };
        d.Integer("LogicalID", &L::LogicalID)
            .Text("Description", &L::Description)
            .Boolean("IsDeleted", &L::IsDeleted)
            .Integer("[Rows]", &L::Rows)
            .Integer("Columns", &L::Columns);
        // With SectionNumber 1..4 only that quarter's items load.
        d.List(&L::Items, {.Link = [](TmgrLayoutItem& items, L& l) {
            static const std::pair<int, int> sections[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
            items.Owner = &l;
            if (l.SectionOnly && l.SectionNumber >= 1 && l.SectionNumber <= 4) {
                items.Flt()->Row = sections[l.SectionNumber - 1].first;
                items.Flt()->Column = sections[l.SectionNumber - 1].second;
            }
        }});
        return d;
    }();
    return d;
}

void TLayout::Clear()
{
    TDeclaredObject::Clear();
    if (Items)
        Items->Clear();
}

void TLayout::SetRemoved()
{
    // Marked only: the rows go when the layout's removal is saved, all in one transaction.
    ActivateSubjects(true, false);
    TDeclaredObject::SetRemoved();
}

bool TLayout::Save()
{
    const bool unchanged = DB()->IsLoaded();
    int removedItem = 0;
    if (!unchanged && Items)
        for (int i = 0; i < Items->GetCount(); ++i)
            if (Items->GetItem(i)->DB()->PersistentState() == psDeleted) {
                removedItem = LogicalID;
                break;
            }
    const bool saved = SaveTogether([this] { return TDeclaredObject::Save(); });
    if (!unchanged && DB()->PersistentState() != psLoadErr)
        SetTerminalUpdate(0, 10, LogicalID, removedItem);
    return saved;
}

TLayout* TmgrLayout::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TLayout& l) { return l.LogicalID == logicalID; });
}

} // namespace bv
