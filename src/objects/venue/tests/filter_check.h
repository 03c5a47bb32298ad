#pragma once
// A filter's criteria run as SQL and as their in-memory twin over the same rows: both select
// the same set, and the set expected.

#include "objects/declared.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

namespace bv::test {

template <class M>
struct FilterCase {
    const char* name;
    std::function<void(M&)> set;
    QList<int> expected;
    bool memory = true; // the criterion has an in-memory twin
};

// The manager with its criteria ignored: every row of the table.
template <class M>
struct Unfiltered : M {
    void FilterSQL(BoSql&) const override {}
};

template <class M>
void CheckFilter(const std::vector<FilterCase<M>>& cases, std::function<int(const typename M::Item&)> key)
{
    Unfiltered<M> all;
    all.Load();
    ASSERT_GT(all.GetCount(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        M sql;
        c.set(sql);
        sql.Load();
        ASSERT_TRUE(sql.IsLoaded()) << "the SQL form failed";
        QList<int> bySql, byMemory;
        for (int i = 0; i < sql.GetCount(); ++i)
            bySql << key(*sql.GetItem(i));
        for (int i = 0; i < all.GetCount(); ++i)
            if (sql.FilterMatches(all.GetItem(i)))
                byMemory << key(*all.GetItem(i));
        std::sort(bySql.begin(), bySql.end());
        std::sort(byMemory.begin(), byMemory.end());
        QList<int> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(bySql, expected);
        if (c.memory) {
            EXPECT_EQ(byMemory, bySql);
        }
    }
}

} // namespace bv::test
