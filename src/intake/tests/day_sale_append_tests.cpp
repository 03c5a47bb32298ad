// Sales of several tills appended to one day sale file at once, each exactly once: a store
// mark names the file's flushed length when it was written (the others' appends may come
// between it and the entries), so a store tried again still finds its entries, and start-up
// cuts off only a torn last sale.

#include "intake/day_sale_append.h"
#include "intake/sale_entries.h"
#include "support/temp_home.h"

#include <QFile>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace bv;

namespace {

const QString kDay = QStringLiteral("10032024.sls");

// A sale of `n` entries of till `t`: its start entry, then lines that name the sale.
QByteArray Entries(quint16 t, quint16 sale, int n)
{
    QByteArray bytes;
    const auto put = [&](SaleEntry e) { bytes.append(reinterpret_cast<const char*>(&e), sizeof e); };
    put(SaleEntry{SaleCode::SaleStart, sale, t});
    for (int i = 1; i < n; ++i)
        put(SaleEntry{quint16(100 + i), quint16(i), quint32(t) * 100000u + sale * 100u + quint32(i)});
    return bytes;
}

quint64 Hash(quint16 t, quint16 sale) { return SaleImageHash(Entries(t, sale, 1) + "buffer"); }

QByteArray Day(const test::TempHome& home)
{
    QFile f(home.File(kDay));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DaySaleAppend, TillsAppendingAtOnceStoreEachSaleOnceAndATriedAgainStoreFindsItsOwn)
{
    test::TempHome home;
    constexpr int kTills = 8, kSales = 25;
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 1; t <= kTills; ++t)
        threads.emplace_back([&, t] {
            for (int s = 1; s <= kSales; ++s) {
                const QByteArray e = Entries(quint16(t), quint16(s), 3 + (t * s) % 20);
                if (!AppendSaleOnce(quint16(t), Hash(quint16(t), quint16(s)), kDay, e))
                    ++failed;
                // Tried again (its reply lost): found, whatever the others appended since.
                if (!SaleAlreadyStored(quint16(t), Hash(quint16(t), quint16(s))))
                    ++failed;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failed, 0);

    const QByteArray day = Day(home);
    ASSERT_EQ(day.size() % 8, 0);
    std::map<std::pair<quint16, quint16>, int> starts;
    std::map<quint16, quint16> last;
    for (qsizetype at = 0; at < day.size(); at += 8) {
        SaleEntry e;
        std::memcpy(&e, day.constData() + at, 8);
        if (e.Code != SaleCode::SaleStart)
            continue;
        const auto t = quint16(e.Value);
        ++starts[{t, e.Word}];
        EXPECT_EQ(e.Word, last[t] + 1) << "till " << t; // each till's sales in their order
        last[t] = e.Word;
        EXPECT_EQ(day.mid(at, Entries(t, e.Word, 3 + (t * e.Word) % 20).size()), Entries(t, e.Word, 3 + (t * e.Word) % 20));
    }
    EXPECT_EQ(starts.size(), std::size_t(kTills * kSales));
    for (const auto& [sale, n] : starts)
        EXPECT_EQ(n, 1);
    // Another sale of a till is not taken for the one its mark names.
    EXPECT_FALSE(SaleAlreadyStored(1, Hash(1, kSales + 1)));
}

TEST(DaySaleAppend, StartUpCutsBackOnlyATornLastSale)
{
    struct Case {
        const char* what;
        int keep; // bytes of till 1's last sale left at the end of the file; -1: all of it
        bool cut;
    };
    for (const Case c : {Case{"a torn entry", 13, true}, Case{"whole entries of it", 16, true},
                         Case{"its start entry only", 8, true}, Case{"the whole sale", -1, false}}) {
        SCOPED_TRACE(c.what);
        test::TempHome home;
        ASSERT_TRUE(AppendSaleOnce(2, Hash(2, 1), kDay, Entries(2, 1, 4)));
        ASSERT_TRUE(AppendSaleOnce(1, Hash(1, 1), kDay, Entries(1, 1, 6)));
        // Another till's sale after till 1's mark was written and before its entries.
        TStoreMark mark;
        ASSERT_TRUE(ReadStoreMark(1, mark));
        const qint64 markOffset = mark.Offset;
        ASSERT_TRUE(AppendSaleOnce(3, Hash(3, 1), kDay, Entries(3, 1, 5)));
        const QByteArray before = Day(home);
        const QByteArray sale = Entries(1, 2, 9);
        ASSERT_TRUE(AppendSaleOnce(1, Hash(1, 2), kDay, sale));
        ASSERT_TRUE(ReadStoreMark(1, mark));
        ASSERT_LE(mark.Offset, before.size());
        mark.Offset = markOffset; // written before till 3's append: an earlier length
        ASSERT_TRUE(WriteStoreMark(1, mark));
        ASSERT_TRUE(SaleAlreadyStored(1, Hash(1, 2)));
        if (c.keep >= 0) {
            ASSERT_TRUE(QFile::resize(home.File(kDay), before.size() + c.keep));
        }

        CutBackInterruptedStore(1);
        EXPECT_EQ(Day(home), c.cut ? before : before + sale);
        EXPECT_EQ(SaleAlreadyStored(1, Hash(1, 2)), !c.cut);
        CutBackInterruptedStore(2); // its sale is whole, with till 1's and 3's after it
        EXPECT_EQ(Day(home), c.cut ? before : before + sale);
    }
}

} // namespace
