// The consolidated report over a 50 MB day sale file that sale intake keeps appending to, against
// reading the same file once: the report's own work over the bare read.

#include "core/dates.h"
#include "requests/consolidated_report.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace bv;

QByteArray Entry(quint16 code, quint16 word, qint32 value)
{
    QByteArray e(8, '\0');
    std::memcpy(e.data(), &code, 2);
    std::memcpy(e.data() + 2, &word, 2);
    std::memcpy(e.data() + 4, &value, 4);
    return e;
}

// One sale of clerk 5 or 6 at `when`: an item of 4.50 paid 5.00 cash.
QByteArray Sale(const QDateTime& when, quint16 clerk)
{
    const quint16 word = quint16(when.time().second() | when.time().minute() << 8);
    const quint32 value = quint32(when.time().hour()) | quint32(when.date().day()) << 8 |
                          quint32(when.date().month()) << 16 | quint32(when.date().year() - 2000) << 24;
    return Entry(0xFFF3, 0, qint32(3u << 16)) + Entry(0xFFF5, word, qint32(value)) + Entry(0xFFF6, clerk, 0) +
           Entry(120, 1, 450) + Entry(0xFFF0, 1, 500);
}

struct Folder {
    Folder()
    {
        qputenv("BRENVAULT_HOME", dir.path().toLocal8Bit());
        const QDate today = QDate::currentDate();
        const DateRecord d{quint16(today.day()), quint16(today.month()), quint16(today.year())};
        path = dir.filePath(DaySaleFileName(d));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        const QDateTime start(today, QTime(0, 0, 1));
        QByteArray block;
        for (int i = 0; f.size() + block.size() < 50 * 1024 * 1024; ++i) {
            block += Sale(start.addSecs(i % 40000), quint16(5 + i % 2));
            if (block.size() > 1 << 20) {
                f.write(block);
                block.clear();
            }
        }
        f.write(block);
    }
    QTemporaryDir dir;
    QString path;
};

Folder& TheFolder()
{
    static Folder folder;
    return folder;
}

void BM_ConsolidatedReportWhileAppended(benchmark::State& state)
{
    Folder& folder = TheFolder();
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        const QByteArray sale = Sale(QDateTime::currentDateTime(), 5);
        const int handle = ::open(QFile::encodeName(folder.path).constData(), O_WRONLY | O_APPEND);
        while (!stop.load()) {
            if (::write(handle, sale.constData(), size_t(sale.size())) < 0)
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ::close(handle);
    });
    for (auto _ : state) {
        const QDateTime now = QDateTime::currentDateTime();
        TConsolidatedRequest r = ConsolidatedRequest(5, now, 5, nullptr, true, false, 1);
        r.DayStartTime = QTime(0, 0);
        benchmark::DoNotOptimize(BuildConsolidatedReport(r, now, QStringLiteral("none")));
    }
    stop = true;
    writer.join();
}
BENCHMARK(BM_ConsolidatedReportWhileAppended)->Unit(benchmark::kMillisecond);

void BM_ReadTheFileOnce(benchmark::State& state)
{
    Folder& folder = TheFolder();
    std::vector<char> buffer(8 * 8192);
    for (auto _ : state) {
        const int handle = ::open(QFile::encodeName(folder.path).constData(), O_RDONLY);
        quint64 sum = 0;
        for (ssize_t n; (n = ::read(handle, buffer.data(), buffer.size())) > 0;)
            sum += quint64(buffer[0]) + quint64(n);
        ::close(handle);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadTheFileOnce)->Unit(benchmark::kMillisecond);

} // namespace
