// Clock events carried in sales: the clerk's state, the clock file, the till's replies
// and the clock-off takings check.

#include "core/activity_log.h"
#include "core/settings_record.h"
#include "intake/sale_decoder.h"
#include "platform/service_registry.h"
#include "sale_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cstring>

namespace bv {
namespace {

using test::SaleBuilder;

class ClockEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSystemSettings(SystemSettings());
        SetCoreNow(QDateTime(QDate(2026, 3, 4), QTime(16, 0)));
        site.AddArea(3, "Bar");
        site.AddTerminal(7);
        clerks.Names[15] = QStringLiteral("Jo");
        clerks.States[15] = {};
        Services().Provide<IClerkClockStore>(&clerks);
    }
    void TearDown() override
    {
        Services().Provide<IClerkClockStore>(nullptr);
        SetCoreNow({});
        ResetSystemSettings(SystemSettings());
    }
    // One sale of till 7 holding the clock entry (sub-code, value) at the time given.
    TSaleDecode Sale(quint16 sub, qint32 value, const QDateTime& at, bool keepRejected = false)
    {
        SaleBuilder b;
        b.Date(at.time().hour(), at.time().minute(), at.time().second(), at.date().day(), at.date().month(),
               at.date().year())
            .Action(sub, value);
        TStoredSale sale = b.Build(7, ++saleId);
        TDecoderOptions options;
        options.KeepRejected = keepRejected;
        TSaleDecode d = ScanSaleInfo(sale, options);
        lastSale = sale;
        return d;
    }
    std::vector<QByteArray> Replies()
    {
        std::vector<QByteArray> payloads;
        for (const test::SentMessage& m : till.Sent()) {
            EXPECT_EQ(m.Type, 19);
            EXPECT_EQ(m.Till, 7);
            payloads.push_back(m.Payload);
        }
        return payloads;
    }
    std::vector<ClockRecord> ClockFile(const char* name)
    {
        const QByteArray bytes = test::ReadAll(home.File(QString::fromLatin1(name)));
        std::vector<ClockRecord> records(std::size_t(bytes.size()) / sizeof(ClockRecord));
        EXPECT_EQ(std::size_t(bytes.size()), records.size() * sizeof(ClockRecord));
        if (!records.empty())
            std::memcpy(records.data(), bytes.constData(), records.size() * sizeof(ClockRecord));
        return records;
    }
    // A pager text: 'D', the pager kind 9, the text.
    static QByteArray Pager(const QByteArray& text) { return QByteArray("D\x09", 2) + text; }
    static QByteArray Prompt(quint16 kind, quint32 reference, const QByteArray& text)
    {
        QByteArray p("I\x02", 2);
        p.append(reinterpret_cast<const char*>(&kind), 2).append(reinterpret_cast<const char*>(&reference), 4);
        return p + QByteArray(1, '\0') + text.leftJustified(32, ' ');
    }

    test::TempHome home;
    test::SiteTables site;
    test::MemoryClerks clerks;
    test::RecordingTill till{7};
    quint16 saleId = 0;
    TStoredSale lastSale;
};

TEST_F(ClockEvents, ClockInBreakClockOffAndShiftEnd)
{
    const QDate day(2026, 3, 4);
    Sale(0xFFF9, 15, QDateTime(day, QTime(8, 0)));
    Sale(0xFFEE, 15, QDateTime(day, QTime(10, 0)));
    Sale(0xFFEF, 15, QDateTime(day, QTime(10, 30)));
    Sale(0xFFFA, 15, QDateTime(day, QTime(16, 0)));
    EXPECT_EQ(Replies(), (std::vector<QByteArray>{Pager("Successful")})) << "a plain clock-off is not answered";
    ASSERT_EQ(clerks.Rows.size(), 2u);
    EXPECT_EQ(clerks.Rows[0].Type, 0);
    EXPECT_EQ(clerks.Rows[0].ClerkID, 15);
    EXPECT_EQ(clerks.Rows[0].TillID, 7);
    EXPECT_EQ(clerks.Rows[0].LocationID, 3);
    EXPECT_EQ(clerks.Rows[1].Type, 1);
    EXPECT_EQ(clerks.States[15].LastClockOff, QDateTime(day, QTime(16, 0)));
    const std::vector<ClockRecord> crs = ClockFile("04032026.crs");
    ASSERT_EQ(crs.size(), 2u);
    EXPECT_EQ(crs[0].Kind, 1);
    EXPECT_EQ(crs[0].Time.Hour, 10);
    EXPECT_EQ(crs[1].Kind, 0);
    EXPECT_EQ(crs[1].Time.Minute, 30);

    // A shift end at the last second of the year is filed on the first of the next.
    Sale(0xFFF9, 15, QDateTime(QDate(2026, 12, 31), QTime(22, 0)));
    const TSaleDecode end = Sale(0xFFCE, 15, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    const std::vector<ClockRecord> next = ClockFile("01012027.crs");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].Clerk, 15u);
    EXPECT_EQ(next[0].Kind, 0);
    EXPECT_EQ(next[0].Date.Year, 2027);
    EXPECT_EQ(next[0].Time.Hour, 0);
    EXPECT_EQ(end.Header.DateTime, QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
    EXPECT_EQ(Replies().back(), Pager("Successful"));
}

TEST_F(ClockEvents, RefusedEventsAreAnsweredAndErased)
{
    const QDate day(2026, 3, 4);
    const struct {
        const char* name;
        quint16 sub;
        qint32 value;
        bool keep;
        QByteArray reply;
        bool erased;
    } cases[] = {
        {"clock-in twice", 0xFFF9, 60001 * 2 + 15, false, Pager("Already clocked in!"), true},
        {"kept when the site keeps them", 0xFFF9, 15, true, Pager("Already clocked in!"), false},
        {"unknown clerk", 0xFFF9, 16, false, Pager("Invalid clerk!"), false},
        {"clock-off while off", 0xFFFA, 15, false, Pager("Not currently clocked in!"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clerks.States[15] = {};
        clerks.States[15].LastClockOn = QDateTime(day, QTime(7, 0)); // clocked on
        if (c.sub == 0xFFFA)
            clerks.States[15].LastClockOff = QDateTime(day, QTime(8, 0)); // and off again
        const std::size_t before = till.Sent().size();
        Sale(c.sub, c.value, QDateTime(day, QTime(9, 0)), c.keep);
        ASSERT_EQ(till.Sent().size(), before + 1);
        EXPECT_EQ(till.Sent().back().Payload, c.reply);
        EXPECT_EQ(lastSale.Blocks[0].Entries[1].Value == 0, c.erased);
    }
    EXPECT_TRUE(clerks.Rows.empty());
}

TEST_F(ClockEvents, AFailedClockRowLeavesTheClerkAsHeWas)
{
    clerks.FailInsert = true;
    Sale(0xFFF9, 15, QDateTime(QDate(2026, 3, 4), QTime(8, 0)));
    EXPECT_EQ(Replies(), (std::vector<QByteArray>{Pager("Invalid clerk!")}));
    EXPECT_FALSE(clerks.States[15].LastClockOn.isValid());
}

TEST_F(ClockEvents, WithoutAClerkStoreNothingIsAnswered)
{
    Services().Provide<IClerkClockStore>(nullptr);
    ActivityWindowQueue().Clear();
    Sale(0xFFF9, 15, QDateTime(QDate(2026, 3, 4), QTime(8, 0)));
    EXPECT_TRUE(till.Sent().empty());
    std::lock_guard lock(ActivityWindowQueue().Mutex());
    bool logged = false;
    for (const ZAD_Struct& line : ActivityWindowQueue().Lines())
        logged = logged || line.Text.contains(QStringLiteral("Clerk clock data not handled"));
    EXPECT_TRUE(logged);
}

TEST_F(ClockEvents, JobCodeRequestPromptsTheTill)
{
    Sale(0x4D72, 15, QDateTime(QDate(2026, 3, 4), QTime(8, 0)));
    Sale(0x4D72, 0, QDateTime(QDate(2026, 3, 4), QTime(8, 0)));
    EXPECT_EQ(Replies(), (std::vector<QByteArray>{Prompt(2, 15, "Enter Job Code?"), Pager("Invalid clerk id: 0")}));
}

// A clerk who took money in his shift is asked for his cash tips before the clock-off
// completes; one who did not is clocked off at once.
TEST_F(ClockEvents, ShiftTakingsCheckOnClockOff)
{
    const QDate day(2026, 3, 4);
    const auto daySale = [&](quint16 clerk, int hour, quint16 media) {
        SaleBuilder b;
        b.Add(SaleCode::Table, 90, 7 | (3u << 16))
            .Date(hour, 0, 0, 4, 3, 26)
            .ClerkMember(clerk, 0)
            .Product(120, 1, 500)
            .Media(media, 500);
        const TStoredSale s = b.Build(7, 90);
        QFile file(home.File(QStringLiteral("04032026.sls")));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(reinterpret_cast<const char*>(s.Blocks[0].Entries), EntryCount(s.Blocks[0]) * 8);
    };
    const struct {
        const char* name;
        quint16 clerk;
        int hour;
        quint16 media;
        bool asked;
    } cases[] = {
        {"no sale in the shift", 0, 0, 0, false},
        {"another clerk's sale", 16, 12, 1, false},
        {"his sale before the shift", 15, 7, 1, false},
        {"his sale paid in cash", 15, 12, 1, true},
        {"his sale with a tax line only", 15, 12, 0xFFD0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(home.File(QStringLiteral("04032026.sls")));
        QFile::remove(home.File(QStringLiteral("04032026.crs")));
        clerks.States[15] = {};
        clerks.States[15].LastClockOn = QDateTime(day, QTime(8, 0));
        if (c.clerk != 0)
            daySale(c.clerk, c.hour, c.media);
        EXPECT_EQ(ClerkHasShiftTakings(15), c.asked);
        const std::size_t before = till.Sent().size();
        Sale(0xFFCF, 15, QDateTime(day, QTime(15, 0)));
        ASSERT_EQ(till.Sent().size(), before + 1);
        EXPECT_EQ(till.Sent().back().Payload, c.asked ? Prompt(0, 15, "Enter Cash Tips?") : Pager("Successful"));
        EXPECT_EQ(ClockFile("04032026.crs").size(), c.asked ? 0u : 1u);
    }
}

} // namespace
} // namespace bv
