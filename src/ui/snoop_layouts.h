#pragma once
// The keypad drawings of the snoop panel: for each layout kind (a terminal or keypad type)
// the grid of key positions, its design size and its second page, and the hit test.

#include <vector>

namespace bv {

namespace SnoopKey {
inline constexpr int Setup = -1;    // the setup key: toggles the second page
inline constexpr int Blank = 255;   // a position without a key
inline constexpr int Level1 = 256;  // 256-261: the level-select keys of kind 7
inline constexpr int NoCell = 263;  // a position that takes no space
inline constexpr int DoubleHigh = 245; // kind 7's key spanning rows 9 and 10
} // namespace SnoopKey

struct TSnoopLayoutInfo {
    int Rows;
    int Columns;
    int DesignWidth;
    int DesignHeight;
    int HostTop;
    int PageOffset; // keys 0..PageOffset-1 on the first page; 0: levels instead (kind 7)
    int Bitmap;     // which of the five layout bitmaps the kind draws into
};

// The kind's row of the layout table; every kind not listed takes the default row.
const TSnoopLayoutInfo& SnoopLayoutInfo(int kind);

struct TSnoopCell {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Key = SnoopKey::Blank;
    bool Pressed = false;
};

using TSnoopGrid = std::vector<std::vector<TSnoopCell>>;

// The first page's key numbers of the kind, row by row.
std::vector<std::vector<int>> SnoopKeyMap(int kind);
// The grid with key width `w` and height `h`.
TSnoopGrid BuildSnoopGrid(int kind, int w, int h);
// The cell with left < x <= right and top < y <= bottom (the last in row order); null when none.
TSnoopCell* SnoopHitTest(TSnoopGrid& grid, int x, int y);

} // namespace bv
