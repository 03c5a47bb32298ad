#include "ui/snoop_layouts.h"

namespace bv {

namespace {

constexpr int B = SnoopKey::Blank;

const TSnoopLayoutInfo kDefault{11, 11, 363, 275, 0, 120, 0};
const TSnoopLayoutInfo kKind3{10, 17, 567, 263, 0, 128, 1};
const TSnoopLayoutInfo kKind56{10, 18, 600, 263, 0, 128, 2};
const TSnoopLayoutInfo kKind7{11, 10, 336, 277, 0, 0, 3};
const TSnoopLayoutInfo kKind2124{11, 7, 237, 277, 21, 128, 4};

std::vector<int> Blanks(int n, std::initializer_list<int> rest)
{
    std::vector<int> row(std::size_t(n), B);
    row.insert(row.end(), rest);
    return row;
}

std::vector<std::vector<int>> DefaultMap()
{
    std::vector<std::vector<int>> map;
    for (int r = 0; r < 8; ++r)
        map.push_back({4 * r + 3, 4 * r + 2, 4 * r + 1, 4 * r, 4 * r + 35, 4 * r + 34, 4 * r + 33, 4 * r + 32, 64 + r,
                       72 + r, 80 + r});
    map.push_back({117, 118, 119, 95, 94, 93, 92, 91, 90, 89, 88});
    map.push_back({114, 115, 116, 103, 102, 101, 100, 99, 98, 97, 96});
    map.push_back({-1, 112, 113, 111, 110, 109, 108, 107, 106, 105, 104});
    return map;
}

std::vector<std::vector<int>> Kind3Map()
{
    return {Blanks(10, {42, 43, 8, 9, 10, 11, B}),
            Blanks(10, {74, 66, 40, 41, 44, 45, 46}),
            Blanks(10, {82, 98, 90, 107, 99, 91, 75}),
            Blanks(10, {122, 114, 106, 123, 115, 83, 67}),
            {B, 19, 18, 17, 16, 51, 124, 116, 108, 100, 92, 84, 76, 68, 48, 49, 50},
            {23, 22, 21, 20, 55, 125, 117, 109, 101, 93, 85, 77, 69, 52, 53, 54, 47},
            {27, 26, 25, 24, 59, 126, 118, 110, 102, 94, 86, 78, 70, 56, 57, 58, 12},
            {31, 30, 29, 28, 63, 127, 119, 111, 103, 95, 87, 79, 71, 60, 61, 62, 13},
            {7, 6, 5, 4, 39, 121, 113, 105, 97, 89, 81, 73, 65, 36, 37, 38, 14},
            {-1, 2, 1, 0, 35, 120, 112, 104, 96, 88, 80, 72, 64, 32, 33, 34, 15}};
}

std::vector<std::vector<int>> Kind56Map()
{
    return {Blanks(11, {72, 64, 32, 33, 34, B, B}),
            Blanks(11, {73, 65, 36, 37, 38, B, B}),
            Blanks(11, {39, 4, 5, 6, 7, B, B}),
            Blanks(11, {35, 0, 1, 2, 3, B, B}),
            {126, 118, 110, 102, 94, 86, 78, 70, 58, 57, 56, 59, 24, 25, 26, 27, 80, 81},
            {127, 119, 111, 103, 95, 87, 79, 71, 62, 61, 60, 63, 28, 29, 30, 31, 88, 89},
            {125, 117, 109, 101, 93, 85, 77, 69, 54, 53, 52, 55, 20, 21, 22, 23, 96, 97},
            {124, 116, 108, 100, 92, 84, 76, 68, 50, 49, 48, 51, 16, 17, 18, 19, 104, 105},
            {123, 115, 107, 99, 91, 83, 75, 67, 46, 45, 44, 47, 12, 13, 14, 15, 112, 113},
            {-1, 114, 106, 98, 90, 82, 74, 66, 42, 41, 40, 43, 8, 9, 10, 11, 120, 121}};
}

std::vector<std::vector<int>> Kind2124Map()
{
    std::vector<std::vector<int>> map;
    for (int r = 0; r < 6; ++r) {
        std::vector<int> row;
        for (int k = 80 + 8 * r; k <= 86 + 8 * r; ++k)
            row.push_back(k);
        map.push_back(row);
    }
    map.push_back({35, 39, 43, 47, 51, 55, 59});
    for (int r = 7; r < 10; ++r) {
        std::vector<int> row;
        for (int c = 0; c < 7; ++c)
            row.push_back(4 * c + (r - 7));
        map.push_back(row);
    }
    map.push_back({-1, 7, 11, 15, 19, 23, 27});
    return map;
}

std::vector<std::vector<int>> Kind7Map()
{
    std::vector<std::vector<int>> map;
    for (int r = 0; r < 6; ++r)
        map.push_back(Blanks(4, {6 * r, 6 * r + 1, 6 * r + 2, 6 * r + 3, 6 * r + 4, 6 * r + 5}));
    map.push_back(Blanks(4, {256, 257, 258, 259, 260, 261}));
    for (int r = 7; r < 11; ++r) {
        std::vector<int> row;
        for (int c = 0; c < 10; ++c)
            row.push_back(216 + 10 * (r - 7) + c);
        map.push_back(row);
    }
    map.back().back() = SnoopKey::NoCell;
    return map;
}

} // namespace

const TSnoopLayoutInfo& SnoopLayoutInfo(int kind)
{
    switch (kind) {
    case 3: return kKind3;
    case 5:
    case 6: return kKind56;
    case 7: return kKind7;
    case 21:
    case 24: return kKind2124;
    default: return kDefault;
    }
}

std::vector<std::vector<int>> SnoopKeyMap(int kind)
{
    switch (kind) {
    case 3: return Kind3Map();
    case 5:
    case 6: return Kind56Map();
    case 7: return Kind7Map();
    case 21:
    case 24: return Kind2124Map();
    default: return DefaultMap();
    }
}

TSnoopGrid BuildSnoopGrid(int kind, int w, int h)
{
    TSnoopGrid grid;
    for (const std::vector<int>& keys : SnoopKeyMap(kind)) {
        const int r = int(grid.size());
        std::vector<TSnoopCell>& row = grid.emplace_back();
        int c = 0;
        for (int key : keys) {
            TSnoopCell cell;
            cell.Key = key;
            if (key == SnoopKey::NoCell) {
                row.push_back(cell); // empty: takes no space
                continue;
            }
            if (kind == 7 && key == SnoopKey::DoubleHigh) {
                cell.Left = 9 * w, cell.Top = 9 * h, cell.Right = 10 * w, cell.Bottom = 11 * h;
            } else {
                cell.Left = c * w, cell.Top = r * h, cell.Right = (c + 1) * w, cell.Bottom = (r + 1) * h;
            }
            row.push_back(cell);
            ++c;
        }
    }
    return grid;
}

TSnoopCell* SnoopHitTest(TSnoopGrid& grid, int x, int y)
{
    TSnoopCell* found = nullptr;
    for (auto& row : grid)
        for (TSnoopCell& cell : row)
            if (cell.Left < x && x <= cell.Right && cell.Top < y && y <= cell.Bottom)
                found = &cell;
    return found;
}

} // namespace bv
