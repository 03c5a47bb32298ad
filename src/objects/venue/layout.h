#pragma once
// Banquet floor layouts (tblLayout) and their tables (tblLayoutItem): a numbered plan of a
// function room's tables with their places, covers and merge state. Saving a layout that
// changed asks the banquet terminals for it again (banquet update type 10).

#include "objects/venue/child_list.h"

namespace bv {

class TLayout;

class TLayoutItem : public TDeclaredObject<TLayoutItem> {
public:
    static const TDeclaration<TLayoutItem>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("LayoutID"); }
    // "12 (Covers:4)", or "12 (Covers:4 Master:10)" for a table merged into another.
    QString DisplayString() const override;
    void Clear() override;
    // An item still without a number gets the lowest free one of the table before it is written.
    bool Save() override;

    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }
    // The lowest unused LogicalID of the table from 1 to 65535 (0 when none); not set.
    int GenerateLogicalID();

    TLayout* Owner = nullptr; // the layout; its ID is written as LayoutID
    int OwnerID = 0;
    int LogicalID = 0;
    int XPosition = 0, YPosition = 0;
    int TableType = 0;
    QString Description, UnMergedDescription;
    int Covers = 0, UnMergedCovers = 0;
    int TableNumber = 0, MasterTableNumber = 0;
    int IsMasterTable = 0, IsTemporarilyMerged = 0;
    QString Colour;
    int Row = 0, Column = 0;
};

class TfltLayoutItem : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltLayoutItem, TLayoutItem>& Criteria();
    void Clear() override { Row = Column = 0; }
    int Row = 0, Column = 0; // 0 any
};

// The filter's layout is the list's owner.
class TmgrLayoutItem : public TChildManager<TLayoutItem, TLayout, TfltLayoutItem> {
public:
    TLayoutItem* ObjectByLogicalID(int logicalID);
    // By table number, or by covers when SortByCovers is set.
    void SortByDisplayString();
    bool SortByCovers = false;
};

class TLayout : public TDeclaredObject<TLayout> {
public:
    static const TDeclaration<TLayout>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    // The items are loaded and marked removed; they are deleted when the layout is saved.
    void SetRemoved() override;
    // The row and the items together; a layout that was not unchanged then posts banquet
    // update type 10 (its number, and as the fourth value its number again when a stored item
    // was removed).
    bool Save() override;


    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }

    int LogicalID = 0;
    QString Description;
    bool IsDeleted = false; // withdrawn; lists still hold it
    int Rows = 0, Columns = 0;
    std::unique_ptr<TmgrLayoutItem> Items;
    // Set before the items load: with SectionNumber 1..4 only the items of that quarter
    // (row, column) (1,1), (1,2), (2,1), (2,2) are loaded.
    bool SectionOnly = false;
    int SectionNumber = 0;
};

struct TfltLayout : TObjectFilter {}; // no criteria

class TmgrLayout : public TDeclaredManager<TLayout, TfltLayout> {
public:
    TLayout* ObjectByLogicalID(int logicalID);
};

} // namespace bv
