#include "updatefiles/rpl_positions.h"

namespace bv {

namespace {

// Level-1 grids, row by row from row 1; -1 is no place of the layout.
constexpr int kGridK[11][11] = {
    {3, 2, 1, 0, 35, 34, 33, 32, 64, 72, 80},
    {7, 6, 5, 4, 39, 38, 37, 36, 65, 73, 81},
    {11, 10, 9, 8, 43, 42, 41, 40, 66, 74, 82},
    {15, 14, 13, 12, 47, 46, 45, 44, 67, 75, 83},
    {19, 18, 17, 16, 51, 50, 49, 48, 68, 76, 84},
    {23, 22, 21, 20, 55, 54, 53, 52, 69, 77, 85},
    {27, 26, 25, 24, 59, 58, 57, 56, 70, 78, 86},
    {31, 30, 29, 28, 63, 62, 61, 60, 71, 79, 87},
    {117, 118, 119, 95, 94, 93, 92, 91, 90, 89, 88},
    {114, 115, 116, 103, 102, 101, 100, 99, 98, 97, 96},
    {120, 112, 113, 111, 110, 109, 108, 107, 106, 105, 104},
};

constexpr int kGridD[10][17] = {
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 42, 43, 8, 9, 10, 11, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 74, 66, 40, 41, 44, 45, 46},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 82, 98, 90, 107, 99, 91, 75},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 122, 114, 106, 123, 115, 83, 67},
    {-1, 19, 18, 17, 16, 51, 124, 116, 108, 100, 92, 84, 76, 68, 48, 49, 50},
    {23, 22, 21, 20, 55, 125, 117, 109, 101, 93, 85, 77, 69, 52, 53, 54, 47},
    {27, 26, 25, 24, 59, 126, 118, 110, 102, 94, 86, 78, 70, 56, 57, 58, 12},
    {31, 30, 29, 28, 63, 127, 119, 111, 103, 95, 87, 79, 71, 60, 61, 62, 13},
    {7, 6, 5, 4, 39, 121, 113, 105, 97, 89, 81, 73, 65, 36, 37, 38, 14},
    {-1, 2, 1, 0, 35, 120, 112, 104, 96, 88, 80, 72, 64, 32, 33, 34, 15},
};

// Rows 5 and 6 differ only in column 1, as the layout has always been read.
constexpr int kGridE[10][18] = {
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 72, 64, 32, 33, 34, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 73, 65, 36, 37, 38, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 39, 4, 5, 6, 7, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 35, 0, 1, 2, 3, -1, -1},
    {126, 118, 110, 102, 94, 86, 78, 70, 58, 57, 56, 59, 24, 25, 26, 27, 80, 81},
    {127, 118, 110, 102, 94, 86, 78, 70, 58, 57, 56, 59, 24, 25, 26, 27, 80, 81},
    {125, 117, 109, 101, 93, 85, 77, 69, 54, 53, 52, 55, 20, 21, 22, 23, 96, 97},
    {124, 116, 108, 100, 92, 84, 76, 68, 50, 49, 48, 51, 16, 17, 18, 19, 104, 105},
    {123, 115, 107, 99, 91, 83, 75, 67, 46, 45, 44, 47, 12, 13, 14, 15, 112, 113},
    {-1, 114, 106, 98, 90, 82, 74, 66, 42, 41, 40, 43, 8, 9, 10, 11, 120, 121},
};

constexpr int kGridKC[11][7] = {
    {80, 81, 82, 83, 84, 85, 86},       {88, 89, 90, 91, 92, 93, 94},     {96, 97, 98, 99, 100, 101, 102},
    {104, 105, 106, 107, 108, 109, 110}, {112, 113, 114, 115, 116, 117, 118}, {120, 121, 122, 123, 124, 125, 126},
    {35, 39, 43, 47, 51, 55, 59},       {0, 4, 8, 12, 16, 20, 24},        {1, 5, 9, 13, 17, 21, 25},
    {2, 6, 10, 14, 18, 22, 26},         {3, 7, 11, 15, 19, 23, 27},
};

constexpr int kGridKL[2][3] = {{11, 7, 3}, {10, 6, 2}};

// Table layout of each map: [row][column][level] with these strides.
struct TMapLayout {
    std::vector<qint32> TRPLKeyTables::*Table;
    int RowStride, ColumnStride, Size;
    int Offset; // level 2 = level 1 + Offset
};

TMapLayout Layout(TRPLKeyMap map)
{
    switch (map) {
    case TRPLKeyMap::K: return {&TRPLKeyTables::Kadrimel, 48, 4, 12 * 48, 120};
    case TRPLKeyMap::D: return {&TRPLKeyTables::Sanyo645, 54, 3, 11 * 54, 128};
    case TRPLKeyMap::E: return {&TRPLKeyTables::Sanyo445, 57, 3, 11 * 57, 128};
    case TRPLKeyMap::KC: return {&TRPLKeyTables::Concession, 48, 4, 12 * 48, 128};
    case TRPLKeyMap::KL: return {&TRPLKeyTables::Loyalty, 48, 4, 12 * 48, 120};
    }
    return {&TRPLKeyTables::Kadrimel, 48, 4, 12 * 48, 120};
}

template <std::size_t R, std::size_t C>
void FillGrid(TRPLKeyTables& tables, TRPLKeyMap map, const int (&grid)[R][C])
{
    const TMapLayout m = Layout(map);
    std::vector<qint32>& table = tables.*(m.Table);
    table.assign(std::size_t(m.Size), 0);
    for (std::size_t r = 0; r < R; ++r)
        for (std::size_t c = 0; c < C; ++c)
            if (grid[r][c] >= 0) {
                const std::size_t at = std::size_t(m.RowStride) * (r + 1) + std::size_t(m.ColumnStride) * (c + 1);
                table[at + 1] = grid[r][c];
                table[at + 2] = grid[r][c] + m.Offset;
            }
}

} // namespace

TRPLMapShape RPLMapShape(TRPLKeyMap map)
{
    switch (map) {
    case TRPLKeyMap::K: return {11, 11, 3};
    case TRPLKeyMap::D: return {10, 17, 2};
    case TRPLKeyMap::E: return {10, 18, 2};
    case TRPLKeyMap::KC: return {11, 7, 2};
    case TRPLKeyMap::KL: return {2, 3, 2};
    }
    return {0, 0, 0};
}

void FillRPLKeyTables(TRPLKeyTables& tables)
{
    FillGrid(tables, TRPLKeyMap::K, kGridK);
    FillGrid(tables, TRPLKeyMap::D, kGridD);
    FillGrid(tables, TRPLKeyMap::E, kGridE);
    FillGrid(tables, TRPLKeyMap::KC, kGridKC);
    FillGrid(tables, TRPLKeyMap::KL, kGridKL);
    // The E map's offset runs over its whole table, empty places included.
    for (int r = 0; r <= 10; ++r)
        for (int c = 0; c <= 18; ++c) {
            const std::size_t at = std::size_t(57 * r + 3 * c);
            tables.Sanyo445[at + 2] = tables.Sanyo445[at + 1] + 128;
        }
    for (int c = 1; c <= 11; ++c)
        tables.Kadrimel[std::size_t(48 * 1 + 4 * c + 3)] = 239 + c;
    for (int c = 1; c <= 4; ++c)
        tables.Kadrimel[std::size_t(48 * 2 + 4 * c + 3)] = 250 + c;
}

void FillEmptyRPLKeyTables(TRPLKeyTables& tables)
{
    if (!tables.Kadrimel.empty() && !tables.Concession.empty() && !tables.Loyalty.empty() &&
        !tables.Sanyo645.empty() && !tables.Sanyo445.empty())
        return;
    TRPLKeyTables filled;
    FillRPLKeyTables(filled);
    for (std::vector<qint32> TRPLKeyTables::*table : {&TRPLKeyTables::Kadrimel, &TRPLKeyTables::Concession,
                                                      &TRPLKeyTables::Loyalty, &TRPLKeyTables::Sanyo645,
                                                      &TRPLKeyTables::Sanyo445})
        if ((tables.*table).empty())
            tables.*table = std::move(filled.*table);
}

qint32 RPLMapEntry(const TRPLKeyTables& tables, TRPLKeyMap map, int row, int column, int level)
{
    const TMapLayout m = Layout(map);
    const std::vector<qint32>& table = tables.*(m.Table);
    if (row < 0 || column < 0 || level < 0 || column * m.ColumnStride >= m.RowStride || level >= m.ColumnStride)
        return 0;
    const std::size_t at = std::size_t(m.RowStride * row + m.ColumnStride * column + level);
    return at < table.size() ? table[at] : 0;
}

int SelvarinKeyAt(int row, int column, int level)
{
    if (row == 0)
        return column >= 5 ? 251 + column : 0;
    if (row <= 6)
        return 36 * (level - 1) + 6 * (row - 1) + (column - 5);
    return 216 + 10 * (row - 7) + (column - 1);
}

bool RPLMapOfKind(quint8 kind, TRPLKeyMap& map)
{
    switch (kind) {
    case 3: map = TRPLKeyMap::D; return true;
    case 5:
    case 6: map = TRPLKeyMap::E; return true;
    case 7:
    case 9: return false;
    case 10: map = TRPLKeyMap::KL; return true;
    case 21: map = TRPLKeyMap::KC; return true;
    default: map = TRPLKeyMap::K; return true;
    }
}

bool KeyIndexToPosition(int index, quint8 kind, const TRPLKeyTables& tables, TRPLPlace& place)
{
    if (index == 255)
        return false;
    if (kind == 7) {
        if (index >= 0 && index <= 215) {
            place = {index / 36 + 1, (index % 36) / 6 + 1, index % 6 + 5};
            return true;
        }
        if (index >= 216 && index <= 255) {
            place = {1, (index - 216) / 10 + 7, (index - 216) % 10 + 1};
            return true;
        }
        return false;
    }
    TRPLKeyMap map;
    if (!RPLMapOfKind(kind, map))
        return false;
    const TRPLMapShape shape = RPLMapShape(map);
    for (int l = 1; l <= 2; ++l)
        for (int r = 1; r <= shape.Rows; ++r)
            for (int c = 1; c <= shape.Columns; ++c)
                if (RPLMapEntry(tables, map, r, c, l) == index) {
                    place = {l, r, c};
                    return true;
                }
    return false;
}

} // namespace bv
