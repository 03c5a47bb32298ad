#pragma once
// Where each key number of a keypad stands on the printed layout of its kind: a grid of 11 rows,
// one level-1 key per cell and its level-2 twin (the key plus 120 or 128) in the same cell.

#include <QtGlobal>

namespace bv {

struct TKeySheetLayout {
    int Rows = 11;
    int Columns = 11;
    int LevelOffset = 120;
    const quint8* Cells = nullptr; // Rows x Columns level-1 keys, 255 an empty cell
    int Excluded[16]{};            // key numbers never located, -1 ends the list
};

// The printed layout of a keypad kind (kinds with no layout of their own take kind 1's).
const TKeySheetLayout& KeySheetLayout(int kind);

// The cell of `key` on the layout of `kind`; false for a key that is excluded or in no cell.
bool GetKeyLocation(quint8 key, quint8 kind, quint8& row, quint8& column);

} // namespace bv
