#pragma once
// The list pages of the system settings dialog: a grid over the working copy of one small
// master table, with Add and Delete under it. Edits go to the copy; OK saves it.

#include "core/master_tables.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace bv {

class ListStruct;
class TDevExQuantumGridDirector;
class TcxGrid;

// Add and Delete of the pages whose own grids list the records of a work table by pointer
// (fonts, loyalty conditions): a new record made by `init` (first free id, its default name),
// null when the table is full; a deleted record gets id 0 and its change word (bytes 2-3) set,
// as the list pages leave it; the grid shown again with the focus on `row` (or the last).
char* AddTableRecord(ListStruct* table, const std::function<void(char* record)>& init);
void MarkRecordDeleted(char* record);
void RefocusRows(TDevExQuantumGridDirector& director, int count, int row);

// The two steps typed: `leaving` runs on the record that loses the focus before the new one
// is appended. False when nothing was added or deleted.
template <class Record>
bool AddPageRecord(ListStruct* table, std::vector<Record*>& rows, TDevExQuantumGridDirector& director,
                   void (*init)(Record&, const ListStruct*), const std::function<void()>& leaving)
{
    char* made = AddTableRecord(table, [&](char* r) { init(*reinterpret_cast<Record*>(r), table); });
    if (!made)
        return false;
    leaving();
    rows.push_back(reinterpret_cast<Record*>(made));
    RefocusRows(director, int(rows.size()), int(rows.size()) - 1);
    return true;
}

template <class Record>
bool DeletePageRecord(std::vector<Record*>& rows, TDevExQuantumGridDirector& director, int row)
{
    if (row < 0 || row >= int(rows.size()))
        return false;
    MarkRecordDeleted(reinterpret_cast<char*>(rows[size_t(row)]));
    rows.erase(rows.begin() + row);
    RefocusRows(director, int(rows.size()), row);
    return true;
}

struct TListColumn {
    enum Kind {
        Id,        // renumbering
        IdShown,   // read only
        Text,      // Length characters, then a NUL unless Full
        Byte,
        Word,
        Double,
        Percent,   // a double shown with two decimals
        Combo,     // an id (16-bit; 8-bit when Length is 1) shown by its item's text
        LevelName, // "Open", "Zero" or "Level" and the id
        MediaKind, // "Stock", "System" or "Normal"
    };
    QString Field;
    QString Caption;
    Kind What = Text;
    int Offset = 0;
    int Length = 16;
    bool Full = false; // no terminator written
    int Width = 100;
    std::vector<std::pair<QString, qint32>> Items;
};

struct TListLayout {
    QString Grid;  // the grid's name, ggPPList ...
    QString Key;   // the registry key of its layout and selection
    ListStruct* MasterTables::*Table = nullptr;
    std::vector<TListColumn> Columns;
    int IdLimit = 0;      // ids must stay below it; 0 none
    int FlagOffset = 2;   // the 16-bit changed word
    bool Media = false;   // the media table: found by number, renumbered in place
    QString AddName, DeleteName;
    // Fills a new record with the first free id of the copy; 0 when full.
    std::function<quint16(char* record, const ListStruct* copy)> InitNew;
};

class TSystemList {
public:
    TSystemList(TListLayout layout, TcxGrid* grid, ListStruct* work, bool viewOnly);
    ~TSystemList();

    const TListLayout& Layout() const { return layout_; }
    TDevExQuantumGridDirector& Director() const { return *director_; }
    ListStruct* Work() const { return work_; }
    int Count() const { return int(rows_.size()); }
    char* Row(int row) const { return row >= 0 && row < Count() ? rows_[size_t(row)] : nullptr; }
    int FocusedRow() const;
    char* Focused() const { return Row(FocusedRow()); }
    static quint16 IdOf(const char* record);

    QVariant Value(int row, const QString& field) const;
    // The edit rules of a cell; true when the record changed.
    bool Update(int row, const QString& field, const QVariant& value);
    // Adds a record at the first free id and focuses it; null when the table is full.
    char* Add();
    // Empties the focused record for OK to drop; null without a focused row.
    char* Delete();
    void SaveLayout();

    // Run on every change a cell made, with the record.
    std::function<void(char* record)> Changed;
    // A reason why the id may not change (a record elsewhere names it), empty when it may.
    std::function<QString(quint16 id)> Referenced;

private:
    bool Renumber(char* record, quint16 id);
    void SetChanged(char* record) const;
    const TListColumn* Column(const QString& field) const;

    TListLayout layout_;
    ListStruct* work_;
    std::vector<char*> rows_;
    std::unique_ptr<TDevExQuantumGridDirector> director_;
};

// The kind a media number stands for, as the media list shows it.
QString MediaKindName(quint32 number);
// Whether the number of a media may be edited.
bool MediaNumberEditable(quint32 number);

} // namespace bv
