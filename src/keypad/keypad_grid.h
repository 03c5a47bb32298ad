#pragma once
// The picture of a keypad as a grid of cells: for each keypad kind the terminal keyboard's rows
// and columns, which key of the keypad record sits in each cell on each level or touch page, and
// the cell under a point of the picture.

#include <QtGlobal>
#include <vector>

namespace bv {

inline constexpr int kLevelCell = -1;  // the level switch of two-level keyboards
inline constexpr int kEmptyCell = -2;  // a position with no key (never a key number)
inline constexpr int kFirstPageCell = 256; // touch page cells 256-261 (pages 1-6)
inline constexpr int kFillerCell = 263;    // under key 245 of a touch keypad

struct KeyCell {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Key = kEmptyCell;
    quint8 Selected = 0;
    int Row = 0, Column = 0;
    bool IsPage() const { return Key >= kFirstPageCell && Key < kFirstPageCell + 6; }
    // A key of the keypad (page cells name their page through keys 256-261 but are no keys).
    bool IsKey() const { return Key >= 0 && Key < 300 && !IsPage() && Key != kFillerCell; }
};

struct TKeypadKindLayout {
    int Rows = 11, Columns = 11;
    int Width = 365, Height = 277; // the picture at layout
    int MinWidth = 689;
    int Base = 120;               // level-2 base; 36 a touch page
    bool TwoLevels = true;
    bool Touch = false;
    bool Menu = false;            // no picture
};
TKeypadKindLayout KeypadKindLayout(int kind);
// The level-1 (touch: page 1) map: the cell number at a row and column.
int KeypadMapCell(int kind, int row, int column);
// Layout families (one bitmap each): terminal, kind 3, kinds 5/6, touch, loyalty, concession.
int KeypadLayoutFamily(int kind);

class TKeypadGrid {
public:
    // Allocates the kind's grid over a picture of `width` x `height` pixels, level 1 / page 1.
    void Layout(int kind, int width, int height);
    void Free() { cells_.clear(); rows_ = columns_ = 0; }
    // Renumbers the cells for `level` (1, 2) or touch `page` (1-6).
    void ShowLevel(int level);
    void ShowPage(int page);

    int Kind() const { return kind_; }
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    int CellWidth() const { return cellWidth_; }
    int CellHeight() const { return cellHeight_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Level() const { return level_; }
    int Page() const { return page_; }
    bool Empty() const { return cells_.empty(); }

    std::vector<KeyCell>& Cells() { return cells_; }
    const std::vector<KeyCell>& Cells() const { return cells_; }
    KeyCell* At(int row, int column);
    const KeyCell* At(int row, int column) const;
    // The cell showing key `key` on the current level or page; null when not shown.
    KeyCell* FindKeyCell(int key);
    // The cell whose rectangle holds (x, y) (left < x <= right, top < y <= bottom), the last in
    // row order; null when none.
    KeyCell* HitTest(int x, int y);
    // The neighbours a double key covers; null at the edge of the grid.
    KeyCell* RightOf(const KeyCell& cell) { return At(cell.Row, cell.Column + 1); }
    KeyCell* Below(const KeyCell& cell) { return At(cell.Row + 1, cell.Column); }
    KeyCell* LevelCell();

private:
    void Number();

    int kind_ = 255;
    int rows_ = 0, columns_ = 0;
    int width_ = 0, height_ = 0;
    int cellWidth_ = 33, cellHeight_ = 25;
    int level_ = 1, page_ = 1;
    std::vector<KeyCell> cells_;
};

} // namespace bv
