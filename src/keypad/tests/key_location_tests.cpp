// Where keys stand on the printed layouts of the keypad kinds.

#include "keypad/key_location.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

TEST(KeyLocation, CellsOfTheLayouts)
{
    struct Case {
        int key, kind;
        bool found;
        int row, column;
    };
    const Case cases[] = {
        {0, 1, true, 0, 3},     {120, 1, true, 0, 3},  {239, 1, true, 8, 2},   {240, 1, false, 0, 0},
        {255, 1, false, 0, 0},  {3, 21, false, 0, 0},  {131, 21, true, 10, 0}, {80, 24, true, 0, 0},
        {122, 5, false, 0, 0},  {122, 6, false, 0, 0}, {250, 5, true, 10, 0},  {255, 5, true, 6, 0},
        {255, 6, true, 6, 0},   {255, 3, true, 8, 5},  {127, 3, true, 8, 5},   {255, 21, false, 0, 0},
        {15, 3, true, 10, 16},  {0, 9, true, 0, 3},    {35, 4, true, 0, 4},    {104, 3, true, 10, 7},
    };
    for (const Case& c : cases) {
        quint8 row = 99, column = 99;
        const bool found = GetKeyLocation(quint8(c.key), quint8(c.kind), row, column);
        EXPECT_EQ(found, c.found) << "key " << c.key << " kind " << c.kind;
        if (found && c.found) {
            EXPECT_EQ(row, c.row) << "key " << c.key << " kind " << c.kind;
            EXPECT_EQ(column, c.column) << "key " << c.key << " kind " << c.kind;
        }
    }
}

TEST(KeyLocation, EveryLevelOneKeyOfTheTerminalLayoutHasOneCell)
{
    for (int key = 0; key < 120; ++key) {
        quint8 row, column;
        ASSERT_TRUE(GetKeyLocation(quint8(key), 1, row, column)) << key;
        quint8 row2, column2;
        ASSERT_TRUE(GetKeyLocation(quint8(key + 120), 1, row2, column2)) << key;
        EXPECT_EQ(row, row2);
        EXPECT_EQ(column, column2);
    }
}

} // namespace
} // namespace bv
