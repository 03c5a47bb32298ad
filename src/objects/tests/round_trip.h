#pragma once
// A declared thing through its table: insert, load by ID and by its alternate key, change,
// and the delete its declaration asks for (logical or physical). Values are made from each
// declared column's kind, texts with quotes, percent signs and non-ASCII letters.

#include "objects/declared.h"

#include <gtest/gtest.h>
#include <functional>

namespace bv::test {

template <class T>
void Fill(T& o, int seed)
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

template <class T>
QVariantList Plain(const T& o)
{
    QVariantList values;
    for (const auto& c : T::Declaration().Columns)
        if (c.Read)
            values << (c.Kind == 'd' ? QVariant(c.Get(o).toDateTime().toString(Qt::ISODateWithMs)) : c.Get(o));
    return values;
}

struct Case {
    const char* name;
    std::function<void()> run;
};

// `prepare` gives a filled object what it needs to be saved (an owner, a flag, a one-letter state).
template <class T>
Case RoundTrip(const char* name, std::function<void(T&)> prepare = nullptr)
{
    return {name, [prepare]() {
                const auto& d = T::Declaration();
                T stored;
                Fill(stored, 1);
                if (prepare)
                    prepare(stored);
                stored.Save();
                ASSERT_NE(stored.ID, 0);

                T byID;
                byID.ID = stored.ID;
                byID.Load();
                ASSERT_TRUE(byID.DB()->IsLoaded());
                EXPECT_EQ(Plain(byID), Plain(stored));

                if (d.HasKey()) {
                    T byKey;
                    byKey.Assign(&stored);
                    byKey.ID = 0;
                    byKey.SetNew();
                    byKey.LoadByKey = true;
                    byKey.Load();
                    EXPECT_EQ(byKey.ID, stored.ID);
                }

                Fill(byID, 2);
                if (prepare)
                    prepare(byID);
                byID.SetChanged();
                byID.Save();
                T changed;
                changed.ID = stored.ID;
                changed.Load();
                EXPECT_EQ(Plain(changed), Plain(byID));
                EXPECT_NE(Plain(changed), Plain(stored));

                changed.SetRemoved();
                changed.Save();
                T gone;
                gone.ID = stored.ID;
                gone.Load();
                if (d.LogicalDelete) {
                    ASSERT_TRUE(gone.DB()->IsLoaded()) << "a logical delete keeps the row";
                    EXPECT_TRUE(gone.DB()->IsLoaded());
                } else {
                    EXPECT_FALSE(gone.DB()->IsLoaded()) << "the row is deleted";
                }
            }};
}

} // namespace bv::test
