#pragma once
// Where the keys of each keypad layout sit: row, column and level to key index and back.
// The reader's key lines and the export walk the same maps, so an exported keypad reads
// back unscrambled.

#include "updatefiles/rpl_dispatch.h"

namespace bv {

// The five mapped layouts.
enum class TRPLKeyMap { K, D, E, KC, KL };

// Rows, columns and levels a layout's places use.
struct TRPLMapShape {
    int Rows, Columns, Levels;
};
TRPLMapShape RPLMapShape(TRPLKeyMap map);

// Fills every map: the level-1 grids, level 2 as level 1 plus the map's offset (over the
// whole E table, so an empty E place reads 128 at level 2) and the K map's level 3.
void FillRPLKeyTables(TRPLKeyTables& tables);
// Fills only the maps still empty (a caller may have set its own).
void FillEmptyRPLKeyTables(TRPLKeyTables& tables);

// The entry at a place; 0 outside the table.
qint32 RPLMapEntry(const TRPLKeyTables& tables, TRPLKeyMap map, int row, int column, int level);

// The Selvarin rule (kind 7) for its places (row 0 columns 5-10 level 1, rows 1-6 columns
// 5-10 levels 1-6, rows 7-10 columns 1-10 level 1); which places a line may name is the
// caller's check.
int SelvarinKeyAt(int row, int column, int level);

// The map of a keypad kind; false for the Selvarin (7) and menu (9) kinds, which have none.
bool RPLMapOfKind(quint8 kind, TRPLKeyMap& map);

struct TRPLPlace {
    int Level = 0, Row = 0, Column = 0;
};
// The place of a key index on a keypad of `kind`: the Selvarin rule, else the kind's map
// searched at level 1 then 2 (never level 3). False for 255 and for a key with no place.
bool KeyIndexToPosition(int index, quint8 kind, const TRPLKeyTables& tables, TRPLPlace& place);

} // namespace bv
