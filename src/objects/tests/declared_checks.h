#pragma once
// Checks every declared thing can share: a round trip through its table (insert, load by ID and
// by its alternate key, change, delete as its thing asks), and a filter's SQL criteria against
// their in-memory twins over the same rows. Values are made from each column's kind, texts with
// quotes, percent signs and non-ASCII letters.

#include "objects/declared.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace bv::test {

template <class T>
void FillDeclared(T& o, int seed)
{
    int index = 0;
    for (const auto& c : T::Declaration().Columns) {
        ++index;
        if (!c.Read)
            continue;
        QVariant v;
        switch (c.Kind) {
        case 't': v = QStringLiteral("O'Brien's 100% _Müller_ ŝ \\ #%1.%2").arg(seed).arg(index); break;
        case 'l': v = QStringLiteral("line 'one'<C!R>100% Ünïcode %1").arg(seed); break;
        case 'b': v = seed % 2 ? "Y" : "N"; break;
        case 'r': v = seed * 10 + index + 0.25; break;
        case 'd': v = QDateTime(QDate(2026, 3, seed), QTime(10, 20, 30, 123)); break;
        case 'x': v = QByteArray("a'b\0c%", 6) + QByteArray::number(seed); break;
        case 'e': v = seed; break;
        default: v = seed * 1000 + index; break; // integers and referenced IDs
        }
        c.Read(o, TBASEField(v));
    }
}

// `skip`: flags of columns left out; `only`: when set, just the columns with one of its flags.
template <class T>
QVariantList DeclaredValues(const T& o, unsigned skip = 0, unsigned only = 0)
{
    QVariantList values;
    for (const auto& c : T::Declaration().Columns)
        if (c.Read && !(c.Flags & skip) && (only == 0 || (c.Flags & only)))
            values << (c.Kind == 'd' ? QVariant(c.Get(o).toDateTime().toString(Qt::ISODateWithMs)) : c.Get(o));
    return values;
}

struct RoundTripCase {
    const char* name;
    std::function<void()> run;
};

// `prepare` gives a filled object what it needs to be saved (an owner, a one-letter state).
template <class T>
RoundTripCase RoundTrip(const char* name, std::function<void(T&)> prepare = nullptr)
{
    return {name, [prepare] {
                const auto& d = T::Declaration();
                T stored;
                FillDeclared(stored, 1);
                if (prepare)
                    prepare(stored);
                stored.Save();
                ASSERT_NE(stored.ID, 0);

                T byID;
                byID.ID = stored.ID;
                byID.Load();
                ASSERT_TRUE(byID.DB()->IsLoaded());
                EXPECT_EQ(DeclaredValues(byID), DeclaredValues(stored));

                if (d.HasKey()) {
                    T byKey;
                    byKey.Assign(&stored);
                    byKey.ID = 0;
                    byKey.SetNew();
                    byKey.LoadByKey = true;
                    byKey.Load();
                    EXPECT_EQ(byKey.ID, stored.ID);
                }

                FillDeclared(byID, 2);
                if (prepare)
                    prepare(byID);
                byID.SetChanged();
                byID.Save();
                T changed;
                changed.ID = stored.ID;
                changed.Load();
                EXPECT_EQ(DeclaredValues(changed, cfInsertOnly), DeclaredValues(byID, cfInsertOnly));
                EXPECT_EQ(DeclaredValues(changed, 0, cfInsertOnly), DeclaredValues(stored, 0, cfInsertOnly))
                    << "an update leaves the insert-only columns as the insert wrote them";
                EXPECT_NE(DeclaredValues(changed), DeclaredValues(stored));

                changed.SetRemoved();
                changed.Save();
                T gone;
                gone.ID = stored.ID;
                gone.Load();
                EXPECT_EQ(gone.DB()->IsLoaded(), d.LogicalDelete) << "a logical delete keeps the row, another removes it";
            }};
}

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

// The select's filter and order text with its bound values.
template <class M>
QString FilterText(const M& m)
{
    BoSql sql;
    m.FilterSQL(sql);
    m.OrderSQL(sql);
    QStringList values;
    for (const auto& v : sql.Values())
        values << v.toString();
    return sql.Lines().join(QLatin1Char('\n')) + QStringLiteral(" | ") + values.join(QLatin1Char(','));
}

// A criterion a case sets is never ignored: it has an SQL form, an in-memory form unless the case
// says it has none, and a case whose SQL equals the defaults' must expect what the defaults give.
template <class M>
void CheckFilter(const std::vector<FilterCase<M>>& cases, std::function<int(const typename M::Item&)> key)
{
    using F = std::remove_pointer_t<decltype(std::declval<M&>().Flt())>;
    Unfiltered<M> all;
    all.Load();
    ASSERT_GT(all.GetCount(), 0);
    M defaults;
    defaults.Load();
    QList<int> byDefaults;
    for (int i = 0; i < defaults.GetCount(); ++i)
        byDefaults << key(*defaults.GetItem(i));
    std::sort(byDefaults.begin(), byDefaults.end());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        M sql;
        c.set(sql);
        if constexpr (requires { F::Criteria(); }) {
            int index = 0;
            for (const auto& criterion : F::Criteria().Criteria) {
                ++index;
                if (!criterion.IsSet(*sql.Flt()))
                    continue;
                EXPECT_TRUE(criterion.Sql) << "criterion " << index << " is set but has no SQL form";
                if (c.memory) {
                    EXPECT_TRUE(criterion.Match) << "criterion " << index << " is set but has no in-memory form";
                }
            }
        }
        if (FilterText(sql) == FilterText(defaults)) {
            QList<int> expected = c.expected;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(expected, byDefaults) << "the case sets nothing the SQL reads";
        }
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
