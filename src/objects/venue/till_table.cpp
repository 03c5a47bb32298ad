#include "objects/venue/till_table.h"

namespace bv {

// ---- TTillTableItem

const TDeclaration<TTillTableItem>& TTillTableItem::Declaration()
{
    static const auto d = [] {
        using I = TTillTableItem;
        TDeclaration<I> d("tblTableItem2");
        d.KeyMode = itAutoNumberIdentity;
        d.Quiet = true;
        d.Order = {QStringLiteral("ORDER BY"), QStringLiteral("  ID")};
        d.Owner("TableID", &I::Table)
            .Integer("PLU", &I::PLU)
            .Integer("Quantity", &I::Quantity)
            .Integer("Price", &I::Price)
            .Integer("State", &I::State)
            .DateTime("TimeOut", &I::TimeOut)
            .Integer("PacketNumber", &I::PacketNumber)
            .Integer("SortOrder", &I::SortOrder)
            .Integer("TillLogicalID", &I::TillLogicalID)
            .Integer("TillPacketNumber", &I::TillPacketNumber);
        return d;
    }();
    return d;
}

bool TTillTableItem::Save()
{
    if ((!Table || Table->ID == 0) && !IsRemoved())
        return false;
    return TDeclaredObject::Save();
}

void TmgrTillTableItem::FilterSQL(BoSql& sql) const
{
    if (OwnerTable)
        sql.Add(QStringLiteral("  ( TableID = ?)"), OwnerTable->ID);
}

bool TmgrTillTableItem::FilterMatches(const TBASEObject* object) const
{
    auto* item = static_cast<const TTillTableItem*>(object);
    return !OwnerTable || (item->Table && item->Table->ID == OwnerTable->ID);
}

void TmgrTillTableItem::SortBySortOrder()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        return static_cast<const TTillTableItem*>(a)->SortOrder - static_cast<const TTillTableItem*>(b)->SortOrder;
    });
}

// ---- TTillTable

const TDeclaration<TTillTable>& TTillTable::Declaration()
{
    static const auto d = [] {
        using T = TTillTable;
        TDeclaration<T> d("tblTable");
        d.Quiet = true;
        d.Reference = true;
        d.AuditKind = TDeleteKind::Code;
        // By key: the table number, and the holding till when it is given.
        d.Integer("LogicalID", &T::LogicalID, cfKey)
            .Integer("TotalValue", &T::TotalValue)
            .Integer("LastPacket", &T::LastPacket)
            .Integer("TillLogicalID", &T::TillLogicalID, cfKey)
            .Integer("ClerkLogicalID", &T::ClerkLogicalID)
            .Text("SearchData", &T::SearchData)
            .Text("Name", &T::Name)
            .DateTime("Timeout", &T::Timeout)
            .Integer("LastTillLogicalID", &T::LastTillLogicalID);
        d.ListsWaitForRow = true;
        d.List(&TTillTable::Items, {.Link = [](TmgrTillTableItem& l, TTillTable& t) { l.OwnerTable = &t; },
                                    .LinkItem = [](TTillTableItem& i, TTillTable& t) { i.Table = &t; }});
        return d;
    }();
    return d;
}

TTillTable::TTillTable() { ReferenceList = &TillTableRef(); }

void TTillTable::Clear()
{
    TDeclaredObject::Clear();
    if (Items)
        Items->Clear();
}

const TFilterDeclaration<TfltTillTable, TTillTable>& TfltTillTable::Criteria()
{
    static const auto d = [] {
        using F = TfltTillTable;
        TFilterDeclaration<F, TTillTable> d;
        auto logicalID = [](const TTillTable& t) { return t.LogicalID; };
        d.IDList("LogicalID", &F::LogicalIDList, logicalID)
            .Bound("LogicalID", ">=", &F::LogicalIDMin, logicalID)
            .Bound("LogicalID", "<=", &F::LogicalIDMax, logicalID)
            .Equal("ClerkLogicalID", &F::ClerkLogicalID, [](const TTillTable& t) { return t.ClerkLogicalID; })
            .Equal("TillLogicalID", &F::TillLogicalID, [](const TTillTable& t) { return t.TillLogicalID; })
            .Like("SearchData", &F::SearchDataLike, [](const TTillTable& t) { return t.SearchData; })
            .Like("Name", &F::NameLike, [](const TTillTable& t) { return t.Name; });
        return d;
    }();
    return d;
}

void TmgrTillTable::SortByLogicalID()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        return static_cast<const TTillTable*>(a)->LogicalID - static_cast<const TTillTable*>(b)->LogicalID;
    });
}

TmgrTillTable& TillTableRef()
{
    static TmgrTillTable* list = [] {
        auto* l = new TmgrTillTable; // lives to the end of the program
        l->SetAsReference();
        return l;
    }();
    return *list;
}

} // namespace bv
