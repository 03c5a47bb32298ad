#pragma once
// Open tables (tblTable) and their item lines (tblTableItem2), kept centrally for the tills.
// A till addresses a table by its number (LogicalID) with the logical ID of the till holding it.

#include "objects/declared.h"

namespace bv {

class TTillTable;

class TTillTableItem : public TDeclaredObject<TTillTableItem> {
public:
    static const TDeclaration<TTillTableItem>& Declaration();
    QString DisplayString() const override { return {}; }
    // Only a table's SaveSubjects gives an item its table; an item without one is not written
    // (a removed one is still deleted).
    bool Save() override;

    TTillTable* Table = nullptr; // the owning table, not owned
    int PLU = 0;
    int Quantity = 0;
    int Price = 0;
    int State = 0;
    QDateTime TimeOut;
    int PacketNumber = 0;
    int SortOrder = 0;
    int TillLogicalID = 0;
    int TillPacketNumber = 0;
};

class TmgrTillTableItem : public TDeclaredManager<TTillTableItem> {
public:
    void FilterSQL(BoSql& sql) const override;
    bool FilterMatches(const TBASEObject* object) const override;
    void SortBySortOrder();
    TTillTable* OwnerTable = nullptr;
};

class TTillTable : public TDeclaredObject<TTillTable> {
public:
    static const TDeclaration<TTillTable>& Declaration();
    TTillTable();
    QString DisplayString() const override { return Name; }
    void Clear() override;


    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }

    int LogicalID = 0;
    int TotalValue = 0;
    int LastPacket = 0;
    int TillLogicalID = 0;
    int ClerkLogicalID = 0;
    QString SearchData;
    QString Name;
    QDateTime Timeout;
    int LastTillLogicalID = 0;
    std::unique_ptr<TmgrTillTableItem> Items;
};

class TfltTillTable : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltTillTable, TTillTable>& Criteria();
    void Clear() override { *this = TfltTillTable(); }
    QString LogicalIDList;
    int LogicalIDMin = 0;
    int LogicalIDMax = 0;
    int ClerkLogicalID = 0;
    int TillLogicalID = 0;
    QString SearchDataLike;
    QString NameLike;
};

class TmgrTillTable : public TDeclaredManager<TTillTable, TfltTillTable> {
public:
    void SortByLogicalID();
};

// The shared list of open tables.
TmgrTillTable& TillTableRef();

} // namespace bv
