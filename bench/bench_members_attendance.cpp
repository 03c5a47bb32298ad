// The member name index over 20,000 customers with one page, and the labour table's reading of a
// ".sls" file of 1,000,000 entries; each against reading the same data once.

#include "requests/member_requests.h"
#include "requests/ta_labour.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <random>

namespace {

using namespace bv;

const TCustomerSnapshot& Customers()
{
    static const TCustomerSnapshot customers = [] {
        TCustomerSnapshot out;
        std::mt19937 random(7);
        for (int i = 0; i < 20000; ++i) {
            CustomerStruct c{};
            c.ID = quint16(i + 1);
            c.MemberID = quint32(1000 + i);
            c.MemberActive = 1;
            for (int k = 0; k < 8; ++k)
                c.Name[k] = char('A' + random() % 26);
            out.push_back(c);
        }
        return out;
    }();
    return customers;
}

void BM_MemberIndexAndPage(benchmark::State& state)
{
    for (auto _ : state) {
        const TMemberIndex index = BuildMemberIndex(Customers());
        benchmark::DoNotOptimize(MemberListPage(index, '2', 10500, "SM"));
    }
}
BENCHMARK(BM_MemberIndexAndPage)->Unit(benchmark::kMillisecond);

void BM_MemberPageOnBuiltIndex(benchmark::State& state)
{
    const TMemberIndex index = BuildMemberIndex(Customers());
    for (auto _ : state)
        benchmark::DoNotOptimize(MemberListPage(index, '2', 10500, "SM"));
}
BENCHMARK(BM_MemberPageOnBuiltIndex)->Unit(benchmark::kMillisecond);

void BM_CustomersReadOnce(benchmark::State& state)
{
    for (auto _ : state) {
        quint64 sum = 0;
        for (const CustomerStruct& c : Customers())
            sum += c.MemberID + quint8(c.Name[0]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_CustomersReadOnce)->Unit(benchmark::kMillisecond);

QByteArray Entry(quint16 code, quint16 word, qint32 value)
{
    QByteArray e(8, '\0');
    std::memcpy(e.data(), &code, 2);
    std::memcpy(e.data() + 2, &word, 2);
    std::memcpy(e.data() + 4, &value, 4);
    return e;
}

// 1,000,000 entries: sales of a sale marker, a date, six products and two media lines.
const QByteArray& SalesFile()
{
    static const QByteArray file = [] {
        QByteArray f;
        f.reserve(8000000);
        int sale = 0;
        while (f.size() < 8000000) {
            const int hour = 6 + sale % 16;
            f += Entry(0xFFF3, 0, 3 << 16);
            f += Entry(0xFFF5, quint16((sale % 60) << 8), qint32(hour | 4 << 8 | 3 << 16 | 26 << 24));
            for (int p = 0; p < 6; ++p)
                f += Entry(quint16(100 + (sale + p) % 400), 1, 250 + p);
            f += Entry(0xFFF0, 1, 1000);
            f += Entry(0xFFF0, 2, 515);
            ++sale;
        }
        f.truncate(8000000);
        return f;
    }();
    return file;
}

void BM_LabourSalesRead(benchmark::State& state)
{
    TSalesScan scan;
    scan.Location = 3;
    scan.From = QDateTime(QDate(2026, 3, 4), QTime(6, 0));
    scan.To = QDateTime(QDate(2026, 3, 4), QTime(23, 0));
    for (auto _ : state) {
        THourlySalesData hours;
        ReadHourlySales(SalesFile(), scan, hours);
        benchmark::DoNotOptimize(hours[10].Media.value(1));
    }
}
BENCHMARK(BM_LabourSalesRead)->Unit(benchmark::kMillisecond);

void BM_SalesReadOnce(benchmark::State& state)
{
    for (auto _ : state) {
        qint64 sum = 0;
        const QByteArray& f = SalesFile();
        for (qsizetype i = 0; i + 8 <= f.size(); i += 8) {
            qint32 v;
            std::memcpy(&v, f.constData() + i + 4, 4);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SalesReadOnce)->Unit(benchmark::kMillisecond);

} // namespace
