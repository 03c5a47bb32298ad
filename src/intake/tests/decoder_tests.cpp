// The decoder's mended faults (card numbers, shared buffers, rounding and locale, whole
// appends), the journal set's names, and the sale cases the decoder reads differently.

#include "core/activity_log.h"
#include "core/dates.h"
#include "core/program_context.h"
#include "core/settings_record.h"
#include "core/small_files.h"
#include "intake/flat_sale_writer.h"
#include "intake/whole_append.h"
#include "sale_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace bv {
namespace {

using test::SaleBuilder;

// The journal text the writer gathers for a decoded sale (lines end LF).
QByteArray JournalText(const TStoredSale& sale, const TSaleDecode& decode)
{
    TSaleFiles files;
    BuildSaleFiles(sale, decode, TillStruct{}, files);
    return files.Journal;
}

class Decoder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSystemSettings(SystemSettings());
        ResetTradingTimes(TradingTimes());
        SystemSettings().CardNumberPLU = 19500;
        SystemSettings().CardExpiryPLU = 19501;
        SetCoreNow(QDateTime(QDate(2026, 3, 4), QTime(12, 0)));
        site.AddArea(3, "Bar");
        site.AddProduct(120, "Cola", 0);
        site.AddMedia(1, "Cash");
        site.AddTerminal(7);
    }
    void TearDown() override
    {
        SetCommandLineSwitches({});
        SetCoreNow({});
        ResetSystemSettings(SystemSettings());
        ResetTradingTimes(TradingTimes());
    }
    QStringList ActivityLines()
    {
        QStringList lines;
        std::lock_guard lock(ActivityWindowQueue().Mutex());
        for (const ZAD_Struct& line : ActivityWindowQueue().Lines())
            lines << line.Text;
        return lines;
    }

    test::TempHome home;
    test::SiteTables site;
};

TEST(CardMask, FirstSixAndLastFourOnly)
{
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"4111111111111111", "411111******1111"},
        {"4111 1111 1111 1111", "4111 11** **** 1111"},
        {"4111111111111111=2912101", "411111******1111        "}, // track data dropped, width kept
        {"%B4111111111111111^SMITH/J", "%B411111******1111        "},
        {"1234567890", "**********"}, // too short to show any digit
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MaskCardNumber(QString::fromLatin1(c.text)), QString::fromLatin1(c.masked));
    }
}

TEST_F(Decoder, CardNumberAndExpiryNeverInTheClear)
{
    ActivityWindowQueue().Clear();
    SaleBuilder b;
    b.Date(12, 0, 0, 4, 3, 26)
        .Text(19500, "5500000000000004")
        .Text(19501, "0929")
        .Product(120, 1, 100)
        .Media(1, 100);
    const test::TStoreResult r = test::StoreThroughWriter(b.Build(7, 1));
    QStringList everything = r.Decode.JournalLines + ActivityLines();
    everything << QString::fromLatin1(r.JournalText);
    for (const TSaleItemRow& item : r.Decode.Items)
        everything << item.StringPLU;
    for (const TQOHUpdate& q : r.Decode.Quantities)
        everything << q.Text;
    const QString all = everything.join(QLatin1Char('\n'));
    EXPECT_FALSE(all.contains(QStringLiteral("5500000000000004")));
    EXPECT_FALSE(all.contains(QStringLiteral("0929")));
    EXPECT_TRUE(all.contains(QStringLiteral("550000******0004")));
    EXPECT_TRUE(r.JournalText.contains("S, 19500, 550000******0004\r\n"));
}

TEST_F(Decoder, HundredthsRoundHalfAwayFromZeroInTheCLocale)
{
    const struct {
        qint64 cents;
        const char* text;
    } texts[] = {{0, "0.00"}, {-5, "-0.05"}, {-100, "-1.00"}, {123456, "1234.56"}, {7, "0.07"}};
    for (const auto& t : texts)
        EXPECT_EQ(Hundredths(t.cents), QString::fromLatin1(t.text));

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SaleBuilder b;
    b.Date(12, 0, 0, 4, 3, 26)
        .Product(120, 10015, 333)  // 499.5: 500
        .Product(120, 10015, -333) // -499.5: -500
        .Product(120, 20125, -2)   // -2.5: -3
        .Product(120, 10015, 1)    // 1.5: 2
        .Text(19795, "TAG-1")
        .Text(19796, "12.50 4")
        .Media(9988, 250)
        .Media(1, 2);
    const test::TStoreResult r = test::StoreThroughWriter(b.Build(7, 2));
    QLocale::setDefault(QLocale::c());
    std::vector<qint64> prices;
    for (const TSaleItemRow& item : r.Decode.Items)
        prices.push_back(item.LinePrice);
    EXPECT_EQ(prices, (std::vector<qint64>{500, -500, -3, 2, 0, 0}));
    EXPECT_TRUE(r.JournalText.contains("I, 120, 1.5, 5.00\r\nI, 120, -1.5, 5.00\r\nI, 120, -1.25, 0.03\r\n"));
    EXPECT_TRUE(r.Decode.JournalLines.join(QLatin1Char('\n')).contains(QStringLiteral("  1.5 @3.33")));
    ASSERT_EQ(r.Decode.TagBandHistory.size(), 1u);
    EXPECT_EQ(r.Decode.TagBandHistory[0].AmountAfter, 12.5);
    EXPECT_EQ(r.Decode.TagBandHistory[0].TagBandCount, 4u);
}

// Payment threads log while sales are decoded: decodes on several threads at once give
// exactly what each gives alone.
TEST_F(Decoder, DecodesOnSeveralThreadsShareNothing)
{
    std::vector<TStoredSale> sales;
    std::vector<TSaleDecode> alone;
    std::vector<QByteArray> aloneText;
    TDecoderOptions options;
    for (int i = 0; i < 4; ++i) {
        SaleBuilder b;
        b.Date(12, i, 0, 4, 3, 26).Text(19500, QByteArray::number(4000000000000000LL + i * 1111)).Product(120, quint16(i + 2), 100 + i);
        b.Text(19795, "mBAND-" + QByteArray::number(i)).Media(1, 1000 * (i + 1));
        sales.push_back(b.Build(7, quint16(100 + i)));
        TStoredSale copy = sales.back();
        alone.push_back(ScanSaleInfo(copy, options));
        aloneText.push_back(JournalText(copy, alone.back()));
    }
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                TStoredSale copy = sales[std::size_t(t)];
                const TSaleDecode d = ScanSaleInfo(copy, options);
                const QByteArray text = JournalText(copy, d);
                if (d.JournalLines != alone[std::size_t(t)].JournalLines || d.Items != alone[std::size_t(t)].Items ||
                    text != aloneText[std::size_t(t)])
                    ++mismatches;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// A journal that cannot take the whole text is cut back: it never holds half a sale.
TEST_F(Decoder, AShortJournalWriteLeavesNoHalfSale)
{
    const QString path = home.File(QStringLiteral("journal"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100, 'x'));
    file.close();
    int handle = ::open(QFile::encodeName(path).constData(), O_RDWR);
    ASSERT_GE(handle, 0);

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = 120; // room for 20 of the 64 bytes
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const bool written = AppendWhole(handle, QByteArray(64, 'y'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(written);
    EXPECT_TRUE(AppendWhole(handle, "next\r\n"));
    ::close(handle);
    EXPECT_EQ(test::ReadAll(path), QByteArray(100, 'x') + "next\r\n");
}

TEST_F(Decoder, JournalSetNamesAndSlots)
{
    QDir(home.Path()).mkdir(QStringLiteral("kitchen"));
    site.AddJournalLocation(2, "ktc", home.File(QStringLiteral("kitchen")));
    TradingTimes().DayStartHour = 6;
    const struct {
        const char* name;
        int hour;
        bool maud;
        const char* dayJournal;
    } cases[] = {
        {"after the day start", 12, false, "04032026.ajl"},
        {"before the day start: the day before", 5, false, "03032026.ajl"},
        {"/maud: two-digit year and the location", 12, true, "040326Ba.ajl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLineSwitches switches;
        switches.Maud = c.maud;
        SetCommandLineSwitches(switches);
        SaleBuilder b;
        b.Date(c.hour, 30, 0, 4, 3, 26).Product(120, 1, 100).Media(1, 100);
        const test::TStoreResult r = test::StoreThroughWriter(b.Build(7, 3));
        EXPECT_TRUE(r.Written);
        EXPECT_EQ(test::ReadAll(home.File(QString::fromLatin1(c.dayJournal))), r.JournalText);
        // The journal location keeps the sale's own date, in its own folder.
        const QString slot = home.File(QStringLiteral("kitchen/04032026.ktc"));
        EXPECT_TRUE(test::ReadAll(slot).endsWith(r.JournalText));
        QFile::remove(home.File(QString::fromLatin1(c.dayJournal)));
        QFile::remove(slot);
    }
}

TEST_F(Decoder, SaleCasesOfTheDecoder)
{
    TDecoderOptions options;
    // The trailer word of the last entry tells the kind; a movement start makes it 6.
    for (const auto& [word, kind] : std::vector<std::pair<quint16, int>>{{0xFE01, 1}, {0xFE02, 3}, {0xFE03, 2}, {7, 0}}) {
        SaleBuilder b;
        b.Date(12, 0, 0, 4, 3, 26).Product(120, 1, 100).Add(0xFFFB, word, 0);
        TStoredSale sale = b.Build(7, 4);
        EXPECT_EQ(ScanSaleInfo(sale, options).SaleKind, kind) << word;
    }
    {
        SaleBuilder b;
        b.Date(10, 0, 0, 4, 3, 26)
            .Add(SaleCode::MovementParameter, 0, 77)
            .Add(SaleCode::MovementStart, 0x0001, (2u << 16) | 5u)
            .Add(SaleCode::Media, 12, 5); // a stock record, however it looks
        TStoredSale sale = b.Build(7, 5);
        const TSaleDecode d = ScanSaleInfo(sale, options);
        EXPECT_EQ(d.SaleKind, 6);
        EXPECT_EQ(d.StockText.toStdString(), "31, 5, 1, 5, 2, 1, 77, 2026, 3, 4, 10, 0, 032, 851952, 5.00, 1\r\n");
        EXPECT_TRUE(d.Media.size() == 1 && d.Media[0].MediaID == 9996) << "no media line from a stock record";
    }
    {
        // No date entry: the sale is dated now and its journal gets a built date line.
        SaleBuilder b;
        b.Product(120, 1, 100).Media(1, 100);
        TStoredSale sale = b.Build(7, 6);
        const TSaleDecode d = ScanSaleInfo(sale, options);
        EXPECT_EQ(d.Header.DateTime, QDateTime(QDate(2026, 3, 4), QTime(12, 0)));
        EXPECT_EQ(d.JournalLines.value(0), QStringLiteral("Sale# 6 (Till 7), 12:00, 04-03-2026"));
        EXPECT_TRUE(JournalText(sale, d).startsWith("H, 7, 6, 12,  0, 04, 03, 2026, 3\n"));
    }
    {
        // A count byte above 31 is reported and read as its low five bits.
        SaleBuilder b;
        b.Date(12, 0, 0, 4, 3, 26).Product(120, 1, 100).Product(120, 1, 100).Product(120, 1, 100).Product(120, 1, 100);
        TStoredSale sale = b.Build(7, 7);
        sale.Blocks[0].Count = 0x25;
        EXPECT_EQ(ScanSaleInfo(sale, options).Items.size(), 4u);
    }
    {
        // A levy record whose second entry opens the next block is read once.
        SaleBuilder b;
        b.Date(12, 0, 0, 4, 3, 26);
        for (int i = 0; i < 29; ++i)
            b.Product(120, 1, 10);
        b.Add(SaleCode::LevyButton, 2, 500).Add(0, 0xFFEF, 42).Product(120, 1, 10).Media(1, 300);
        TStoredSale sale = b.Build(7, 8);
        ASSERT_EQ(sale.Blocks.size(), 2u);
        const TSaleDecode d = ScanSaleInfo(sale, options);
        EXPECT_EQ(d.Items.size(), 30u);
        EXPECT_TRUE(d.JournalLines.contains(QStringLiteral("    Cancelled Button: 42")));
        const QByteArray text = JournalText(sale, d);
        EXPECT_TRUE(text.contains("B, 42, -1\nI, 120, 1, 0.10\nT, 1, 3.00\n"));
    }
}

// The print flag only decides the journal lines: the rows are the same without it (the
// account charge and the clerk of the header included).
TEST_F(Decoder, RowsDoNotDependOnThePrintFlag)
{
    site.AddCustomer(2, 900123, "Harbour Club", -1500, 0);
    SaleBuilder b;
    b.Date(9, 5, 8, 7, 3, 24)
        .ClerkMember(7, 0)
        .Product(120, 2, 350)
        .Media(0xFFFF, 900123)
        .Media(1, 200)
        .Add(SaleCode::Loyalty, 0xFFFF, 5);
    TDecoderOptions printing, silent;
    silent.Print = false;
    TStoredSale a = b.Build(7, 9), c = b.Build(7, 9);
    const TSaleDecode on = ScanSaleInfo(a, printing);
    const TSaleDecode off = ScanSaleInfo(c, silent);
    EXPECT_EQ(off.Items, on.Items);
    EXPECT_EQ(off.Media, on.Media);
    EXPECT_EQ(off.Media, (std::vector<TSaleMediaRow>{{1, 200}, {65535, 500}, {9996, 0}}));
    EXPECT_EQ(off.Header, on.Header);
    EXPECT_EQ(off.Header.ClerkID, 7u);
    EXPECT_EQ(off.JournalLines, QStringList{QStringLiteral("    Loyalty Points:               5")});
}

} // namespace
} // namespace bv
