#include "keypad/keypad_grid.h"

namespace bv {

namespace {

const int kKind3[10][17] = {
    {-2, -2, -2, -2, -2, -2, -2, -2, -2, -2, 42, 43, 8, 9, 10, 11, -2},
    {-2, -2, -2, -2, -2, -2, -2, -2, -2, -2, 74, 66, 40, 41, 44, 45, 46},
    {-2, -2, -2, -2, -2, -2, -2, -2, -2, -2, 82, 98, 90, 107, 99, 91, 75},
    {-2, -2, -2, -2, -2, -2, -2, -2, -2, -2, 122, 114, 106, 123, 115, 83, 67},
    {-2, 19, 18, 17, 16, 51, 124, 116, 108, 100, 92, 84, 76, 68, 48, 49, 50},
    {23, 22, 21, 20, 55, 125, 117, 109, 101, 93, 85, 77, 69, 52, 53, 54, 47},
    {27, 26, 25, 24, 59, 126, 118, 110, 102, 94, 86, 78, 70, 56, 57, 58, 12},
    {31, 30, 29, 28, 63, 127, 119, 111, 103, 95, 87, 79, 71, 60, 61, 62, 13},
    {7, 6, 5, 4, 39, 121, 113, 105, 97, 89, 81, 73, 65, 36, 37, 38, 14},
    {-1, 2, 1, 0, 35, 120, 112, 104, 96, 88, 80, 72, 64, 32, 33, 34, 15},
};

const int kKind5[10][18] = {
    {-2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, 72, 64, 32, 33, 34, -2, -2},
    {-2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, 73, 65, 36, 37, 38, -2, -2},
    {-2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, 39, 4, 5, 6, 7, -2, -2},
    {-2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, 35, 0, 1, 2, 3, -2, -2},
    {126, 118, 110, 102, 94, 86, 78, 70, 58, 57, 56, 59, 24, 25, 26, 27, 80, 81},
    {127, 119, 111, 103, 95, 87, 79, 71, 62, 61, 60, 63, 28, 29, 30, 31, 88, 89},
    {125, 117, 109, 101, 93, 85, 77, 69, 54, 53, 52, 55, 20, 21, 22, 23, 96, 97},
    {124, 116, 108, 100, 92, 84, 76, 68, 50, 49, 48, 51, 16, 17, 18, 19, 104, 105},
    {123, 115, 107, 99, 91, 83, 75, 67, 46, 45, 44, 47, 12, 13, 14, 15, 112, 113},
    {-1, 114, 106, 98, 90, 82, 74, 66, 42, 41, 40, 43, 8, 9, 10, 11, 120, 121},
};

const int kTerminalBottom[3][11] = {
    {117, 118, 119, 95, 94, 93, 92, 91, 90, 89, 88},
    {114, 115, 116, 103, 102, 101, 100, 99, 98, 97, 96},
    {-1, 112, 113, 111, 110, 109, 108, 107, 106, 105, 104},
};

const int kConcessionBottom[5][7] = {
    {35, 39, 43, 47, 51, 55, 59}, {0, 4, 8, 12, 16, 20, 24}, {1, 5, 9, 13, 17, 21, 25},
    {2, 6, 10, 14, 18, 22, 26}, {-1, 7, 11, 15, 19, 23, 27},
};

} // namespace

TKeypadKindLayout KeypadKindLayout(int kind)
{
    TKeypadKindLayout l;
    switch (kind) {
    case 1:
    case 4: l.Width = 369; break;
    case 3: l = {10, 17, 567, 275, 800, 128, true, false, false}; break;
    case 5:
    case 6: l = {10, 18, 600, 275, 800, 128, true, false, false}; break;
    case 7:
    case 12:
    case 17: l = {11, 10, 336, 277, 656, 36, false, true, false}; break;
    case 10: l = {2, 3, 300, 275, 435, 120, false, false, false}; break;
    case 21:
    case 24: l = {11, 7, 237, 277, 557, 128, true, false, false}; break;
    case 9:
    case 15: l = {0, 0, 610, 275, 610, 0, false, false, true}; break;
    default: break;
    }
    return l;
}

int KeypadLayoutFamily(int kind)
{
    switch (kind) {
    case 3: return 1;
    case 5:
    case 6: return 2;
    case 7:
    case 12:
    case 17: return 3;
    case 10: return 4;
    case 21:
    case 24: return 5;
    default: return 0;
    }
}

int KeypadMapCell(int kind, int r, int c)
{
    switch (kind) {
    case 3: return kKind3[r][c];
    case 5:
    case 6: return kKind5[r][c];
    case 7:
    case 12:
    case 17:
        if (r <= 6 && c < 4)
            return kEmptyCell;
        if (r <= 5)
            return 6 * r + (c - 4);
        if (r == 6)
            return kFirstPageCell + (c - 4);
        if (r == 9 && c == 9)
            return 245;
        if (r == 10 && c == 9)
            return kFillerCell;
        return 216 + 10 * (r - 7) + c;
    case 10: {
        static const int keys[2][3] = {{11, 7, 3}, {10, 6, 2}};
        return keys[r][c];
    }
    case 21:
    case 24: return r <= 5 ? 8 * r + 80 + c : kConcessionBottom[r - 6][c];
    default:
        if (r >= 8)
            return kTerminalBottom[r - 8][c];
        if (c < 4)
            return 4 * r + 3 - c;
        if (c < 8)
            return 4 * r + 35 - (c - 4);
        return r + 64 + 8 * (c - 8);
    }
}

void TKeypadGrid::Layout(int kind, int width, int height)
{
    const TKeypadKindLayout l = KeypadKindLayout(kind);
    kind_ = kind;
    rows_ = l.Rows;
    columns_ = l.Columns;
    width_ = width;
    height_ = height;
    cells_.assign(std::size_t(rows_ * columns_), KeyCell{});
    if (rows_ == 0)
        return;
    cellWidth_ = width / columns_;
    cellHeight_ = height / rows_;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            KeyCell& cell = *At(r, c);
            cell.Row = r;
            cell.Column = c;
            cell.Left = c * cellWidth_;
            cell.Top = r * cellHeight_;
            cell.Right = (c + 1) * cellWidth_;
            cell.Bottom = (r + 1) * cellHeight_;
        }
    if (l.Touch) {
        KeyCell& tall = *At(9, 9);
        tall.Bottom = 11 * cellHeight_;
        KeyCell& filler = *At(10, 9);
        filler.Left = filler.Top = filler.Right = filler.Bottom = 0;
    }
    level_ = 1;
    page_ = 1;
    Number();
}

void TKeypadGrid::Number()
{
    const TKeypadKindLayout l = KeypadKindLayout(kind_);
    for (KeyCell& cell : cells_) {
        int key = KeypadMapCell(kind_, cell.Row, cell.Column);
        if (l.Touch && key >= 0 && key < 36)
            key += 36 * (page_ - 1);
        else if (l.TwoLevels && level_ == 2 && key >= 0)
            key += l.Base;
        cell.Key = key;
    }
}

void TKeypadGrid::ShowLevel(int level)
{
    level_ = level == 2 && KeypadKindLayout(kind_).TwoLevels ? 2 : 1;
    Number();
}

void TKeypadGrid::ShowPage(int page)
{
    page_ = page >= 1 && page <= 6 ? page : 1;
    Number();
}

KeyCell* TKeypadGrid::At(int row, int column)
{
    if (row < 0 || column < 0 || row >= rows_ || column >= columns_)
        return nullptr;
    return &cells_[std::size_t(row * columns_ + column)];
}

const KeyCell* TKeypadGrid::At(int row, int column) const
{
    return const_cast<TKeypadGrid*>(this)->At(row, column);
}

KeyCell* TKeypadGrid::FindKeyCell(int key)
{
    for (KeyCell& cell : cells_)
        if (cell.Key == key)
            return &cell;
    return nullptr;
}

KeyCell* TKeypadGrid::HitTest(int x, int y)
{
    KeyCell* hit = nullptr;
    for (KeyCell& cell : cells_)
        if (cell.Left < x && x <= cell.Right && cell.Top < y && y <= cell.Bottom)
            hit = &cell;
    return hit;
}

KeyCell* TKeypadGrid::LevelCell()
{
    return FindKeyCell(kLevelCell);
}

} // namespace bv
