// Stored sales decoded to their journal lines, journal text and account records (golden
// files, byte for byte) and to the rows of their database copy (field by field).
// BV_UPDATE_GOLDEN=1 writes the files anew.

#include "core/dates.h"
#include "core/program_context.h"
#include "core/settings_record.h"
#include "intake/account_change.h"
#include "intake/flat_sale_writer.h"
#include "intake/intake_services.h"
#include "platform/text8.h"
#include "platform/service_registry.h"
#include "sale_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstring>

namespace bv {
namespace {

using test::SaleBuilder;

void ExpectGolden(const QString& name, const QByteArray& actual)
{
    const QString path = QStringLiteral(BV_INTAKE_GOLDEN "/") + name;
    if (qEnvironmentVariableIntValue("BV_UPDATE_GOLDEN") == 1) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(actual);
        return;
    }
    EXPECT_EQ(test::ReadAll(path).toStdString(), actual.toStdString()) << "golden file " << name.toStdString();
}

class GoldenSales : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSystemSettings(SystemSettings());
        SystemSettings().CardNumberPLU = 19500;
        SystemSettings().CardExpiryPLU = 19501;
        SystemSettings().SaleTimeSeconds = 1;
        SetCoreNow(QDateTime(QDate(2026, 3, 4), QTime(12, 0)));
        site.AddArea(3, "Bar", {1, 2, 3, 4, 5});
        site.AddCategory(1, false, true);
        site.AddCategory(2, true, false);
        site.AddProduct(120, "Cola", 1);
        site.AddProduct(121, "House Wine", 1);
        site.AddProduct(122, "Crisps", 1);
        site.AddProduct(123, "Steak", 2);
        site.AddProduct(5, "Ice", 1);
        site.AddProduct(19500, "Card Number", 1);
        site.AddProduct(19501, "Card Expiry", 1);
        site.AddMedia(1, "Cash");
        site.AddMedia(3, "Card");
        site.AddMedia(5, "Cheque");
        site.AddMedia(9988, "Tag Top-up");
        site.AddMedia(9995, "Adjustment");
        site.AddMedia(9996, "Change");
        site.AddMedia(0xFFD0, "Tax 1");
        site.AddMedia(0xFFF5, "Member Charge");
        site.AddMedia(0xFFFD, "Discount");
        site.AddCustomer(1, 4660, "Ann Member", 2500, 310);
        site.AddCustomer(2, 900123, "Harbour Club", -1500, 0);
        site.AddTerminal(7);
        site.AddTerminal(8);
        site.AddJournalLocation(1, "aj1", home.File(QStringLiteral("extra")));
        QDir(home.Path()).mkdir(QStringLiteral("extra"));
        clerks.Names[7] = QStringLiteral("Sam");
        clerks.Names[15] = QStringLiteral("Jo");
        clerks.States[7] = {};
        clerks.States[15] = {};
        Services().Provide<IClerkClockStore>(&clerks);
    }
    void TearDown() override
    {
        Services().Provide<IClerkClockStore>(nullptr);
        SetCoreNow({});
        ResetSystemSettings(SystemSettings());
    }

    // Writes the sale's journal and checks the three golden files of `name`.
    test::TStoreResult WriteAndCompare(const QString& name, const TStoredSale& sale)
    {
        QFile::remove(home.File(QStringLiteral("account.chg")));
        test::TStoreResult result = test::StoreThroughWriter(sale);
        EXPECT_TRUE(result.Written);
        ExpectGolden(name + QStringLiteral(".lines"), result.Decode.JournalLines.join(QLatin1Char('\n')).toLatin1() + "\n");
        const QString journal = MakeDateFileName(result.Decode.Date, QStringLiteral("ajl"));
        ExpectGolden(name + QStringLiteral(".ajl"), test::ReadAll(home.File(journal)));
        ExpectGolden(name + QStringLiteral(".chg"), test::ReadAll(home.File(QStringLiteral("account.chg"))));
        // The journal location gets the same text in its own folder.
        EXPECT_EQ(test::ReadAll(home.File(QStringLiteral("extra/") +
                                          MakeDateFileName(result.Decode.Date, QStringLiteral("aj1")))),
                  test::ReadAll(home.File(journal)));
        return result;
    }

    test::TempHome home;
    test::SiteTables site;
    test::MemoryClerks clerks;
};

TEST_F(GoldenSales, CounterSaleOfTwoBlocks)
{
    SaleBuilder b;
    b.Add(SaleCode::ClerkMember, 7, 0x80000000u | 4660) // the date entry comes second: it is moved first
        .Date(14, 15, 30, 1, 7, 24)
        .Add(SaleCode::Table, 123, 0)
        .Add(SaleCode::PriceLevel, 2, 0)
        .Product(120, 1, 350)
        .Product(20005, 1, 0)
        .Product(121, 20125, 400)
        .Product(122, 3, 250)
        .Product(122, 2, -250)
        .Add(SaleCode::PriceLevel, 205, 0)
        .Product(123, 10015, 333)
        .Product(123, 1, 1250)
        .Text(19500, "4111111111111111")
        .Text(19501, "12/29")
        .Product(120, 4, 350)
        .Product(121, 1, 400)
        .Product(122, 1, 250)
        .Product(120, 1, 350)
        .Media(0xFFD0, -150)
        .Media(0xFFD8, -150)
        .Media(0xFFFD, 100)
        .Add(SaleCode::LevyButton, 3, 2500)
        .Add(0, 0xFFE3, 900001)
        .Media(1, 2000)
        .Media(100, 300)
        .Media(3, 4000)
        .Add(SaleCode::Loyalty, 0xFFFF, 120)
        .Add(SaleCode::Loyalty, 0xFFFE, 4500);
    TStoredSale sale = b.Build(7, 12);
    ASSERT_EQ(sale.Blocks.size(), 2u);
    const test::TStoreResult r = WriteAndCompare(QStringLiteral("counter"), sale);
    const TSaleDecode& d = r.Decode;

    const std::vector<TSaleItemRow> items = {
        {120, 1, 350, 7, 2, 100, {}},     {20005, 1, 0, 7, 2, 100, {}},     {121, 1.25, 500, 7, 2, 100, {}},
        {122, 3, 750, 7, 2, 100, {}},     {122, -2, -500, 7, 2, 100, {}},   {123, 1.5, 500, 7, 5, 100, {}},
        {123, 1, 1250, 7, 2, 100, {}},
        {19500, 1, 0, 7, 2, 100, QStringLiteral("411111******1111")},
        {19501, 1, 0, 7, 2, 100, QStringLiteral("****************")},
        {120, 4, 1400, 7, 2, 100, {}},    {121, 1, 400, 7, 2, 100, {}},     {122, 1, 250, 7, 2, 100, {}},
        {120, 1, 350, 7, 2, 100, {}},
    };
    EXPECT_EQ(d.Items, items);
    const std::vector<TSaleMediaRow> media = {{0xFFD0, -150}, {0xFFD8, -150}, {0xFFFD, 100},
                                              {1, 2000},      {100, 300},     {3, 4000}, {9996, -700}};
    EXPECT_EQ(d.Media, media);
    TSaleHeaderRow header;
    header.DateTime = QDateTime(QDate(2024, 7, 1), QTime(14, 15, 30));
    header.SaleID = 12;
    header.TillID = 7;
    header.LocationID = 3;
    header.PLV = 2;
    header.ClerkID = 7;
    header.MemberID = 4660;
    header.AwardedPoints = 52.0; // the lines and the tax, less the discount
    header.TableID = QStringLiteral("123");
    EXPECT_EQ(d.Header, header);
    EXPECT_FALSE(d.DrinkLog.has_value()) << "the bar does not count drinks";
    // The decoder's rewrites reach the day sale file (the date entry first, the table entry
    // handled); the sales buffer keeps the till's bytes.
    const QByteArray day = test::ReadAll(home.File(QStringLiteral("01072024.sls")));
    SaleEntry stored[5]; // header, date, price level, clerk and member, table
    ASSERT_GE(day.size(), qsizetype(sizeof stored));
    std::memcpy(stored, day.constData(), sizeof stored);
    EXPECT_EQ(stored[1].Code, SaleCode::DateTime);
    EXPECT_EQ(stored[3].Code, SaleCode::ClerkMember);
    EXPECT_EQ(stored[4].Code, SaleCode::TableDone);
    EXPECT_EQ(stored[4].Word, 123);
    const QByteArray buffer = test::ReadAll(home.File(QStringLiteral("7.sls")));
    ASSERT_EQ(buffer.size(), kSaleBufferHeaderSize + 2 * kSaleBlockSize);
    EXPECT_EQ(buffer.mid(kSaleBufferHeaderSize, kSaleBlockSize),
              QByteArray(reinterpret_cast<const char*>(&sale.Blocks[0]), kSaleBlockSize));
    EXPECT_EQ(+sale.Blocks[0].Entries[2].Code, +SaleCode::Table) << "the caller's copy is not touched";
    EXPECT_TRUE(d.HasTable);
    EXPECT_EQ(d.Quantities.size(), items.size());
    EXPECT_EQ(d.Quantities[7].Text, QStringLiteral("411111******1111"));
}

TEST_F(GoldenSales, AccountSaleAndMemberCharge)
{
    SaleBuilder b;
    b.Date(9, 5, 8, 7, 3, 24)
        .ClerkMember(7, 4660)
        .Product(120, 2, 350)
        .Media(0xFFFF, 900123)
        .Media(5, 500)
        .Media(0xFFF5, 200);
    const test::TStoreResult r = WriteAndCompare(QStringLiteral("account"), b.Build(7, 13));
    EXPECT_EQ(r.Decode.AccountNumber, 900123u);
    EXPECT_EQ(r.Decode.Header.AccountID, 900123u);
    EXPECT_EQ(r.Decode.Header.PreviousBalance, -1500);
    EXPECT_EQ(r.Decode.MemberTenderTotal, 200);
    EXPECT_EQ(r.Decode.Media, (std::vector<TSaleMediaRow>{{5, 500}, {0xFFF5, 200}, {9996, 0}}));
    ASSERT_EQ(r.AccountChanges.size(), 2u);
    EXPECT_EQ(r.AccountChanges[0].Account, 900123u);
    EXPECT_EQ(r.AccountChanges[0].Amount, 700);
    EXPECT_EQ(r.AccountChanges[1].Account, 4660u);
    EXPECT_EQ(r.AccountChanges[1].Amount, 200);
}

TEST_F(GoldenSales, ClockInBreakAndShiftEnd)
{
    SaleBuilder b;
    b.Date(8, 0, 0, 4, 3, 26).Action(0xFFF9, 15).Action(0xFFEE, 60001 * 2 + 15).Action(0xFFCE, 15).Action(1, 0);
    const test::TStoreResult r = WriteAndCompare(QStringLiteral("clock"), b.Build(7, 14));
    EXPECT_TRUE(r.Decode.HasClockIn);
    EXPECT_TRUE(r.Decode.HasClockOut);
    ASSERT_EQ(clerks.Rows.size(), 2u);
    EXPECT_EQ(clerks.Rows[0].Type, 0);
    EXPECT_EQ(clerks.Rows[1].Type, 1);
    EXPECT_EQ(clerks.Rows[1].DateTime, QDateTime(QDate(2026, 3, 4), QTime(8, 0)));
    // The break and the shift end, a second after the sale, in the day's clock file.
    const QByteArray crs = test::ReadAll(home.File(QStringLiteral("04032026.crs")));
    ASSERT_EQ(crs.size(), 40);
    ClockRecord records[2];
    std::memcpy(records, crs.constData(), 40);
    EXPECT_EQ(records[0].Clerk, 15u);
    EXPECT_EQ(records[0].Kind, 1);
    EXPECT_EQ(records[1].Kind, 0);
    EXPECT_EQ(records[1].Time.Second, 1);
    EXPECT_EQ(r.Decode.Header.DateTime, QDateTime(QDate(2026, 3, 4), QTime(8, 0, 1)));
}

TEST_F(GoldenSales, TagBandCommandsAndTopUp)
{
    SaleBuilder b;
    b.Date(20, 30, 0, 4, 3, 26)
        .Text(19795, "yWB-0001  ")
        .Text(19795, "WB-0002")
        .Text(19796, "  25.50 3")
        .Media(9988, 1000)
        .Media(1, 1000);
    const test::TStoreResult r = WriteAndCompare(QStringLiteral("tags"), b.Build(8, 15));
    const QDateTime when(QDate(2026, 3, 4), QTime(20, 30));
    ASSERT_EQ(r.Decode.TagBands.size(), 2u);
    TTagBandListRow added;
    added.TagDescription = added.Name = QStringLiteral("WB-0001");
    added.DateAdded = when;
    added.Handled = 1;
    added.IsBlacklisted = 1;
    added.Code = QStringLiteral("A");
    added.Reason = QStringLiteral("New Tag");
    EXPECT_EQ(r.Decode.TagBands[0], (TTagBandChange{QLatin1Char('y'), QStringLiteral("WB-0001"), added, when}));
    EXPECT_EQ(r.Decode.TagBands[1].Command, QChar());
    EXPECT_EQ(r.Decode.TagBands[1].Description, QStringLiteral("WB-0002"));
    const std::vector<TTagBandHistoryRow> history = {
        {QStringLiteral("WB-0001"), 0, 0, 0, QLatin1Char('Y'), 0, when},
        {QStringLiteral("WB-0002"), 25.5, 10.0, 3, QLatin1Char('S'), 0, when},
    };
    EXPECT_EQ(r.Decode.TagBandHistory, history);
}

// The outside stock engine as a test double: what it was handed, and whether it takes it.
class RecordingStockEngine : public IStockNodeEngine {
public:
    bool Take = true;
    QStringList Requests;
    bool StartStockNodeRequest(quint16 terminal, const QString& text) override
    {
        Requests << QString::number(terminal) + QStringLiteral(": ") + text;
        return Take;
    }
};

TEST_F(GoldenSales, StockNodeTransactionsGoToTheOutsideEngineOrStayBuffered)
{
    SaleBuilder b;
    b.Date(9, 5, 8, 7, 3, 24).ClerkMember(7, 0).Add(SaleCode::MovementStart, 0x0001, (2u << 16) | 5u).Add(901, 0, 24);
    const TStoredSale sale = b.Build(7, 20);
    const QString dayFile = home.File(QStringLiteral("07032024.sls"));
    SystemSettings().OutsideStockSwitch = 1;
    RecordingStockEngine engine;
    for (const bool take : {false, true}) {
        SCOPED_TRACE(take ? "the engine takes it" : "the engine refuses it");
        engine.Take = take;
        engine.Requests.clear();
        Services().Provide<IStockNodeEngine>(&engine);
        EXPECT_EQ(test::StoreThroughWriter(sale, false).Written, take) << "kept in the buffer unless taken";
        ASSERT_EQ(engine.Requests.size(), 1);
        EXPECT_TRUE(engine.Requests[0].startsWith(QLatin1String("7: 31, 20, 1, 5, 2, 1, 0, 2024, 3, 7, 9, 5, 8")))
            << engine.Requests[0].toStdString();
        EXPECT_FALSE(QFile::exists(dayFile)) << "never filed as an ordinary sale";
    }
    Services().Provide<IStockNodeEngine>(nullptr);
    EXPECT_FALSE(test::StoreThroughWriter(sale, false).Written) << "no engine: kept";
    EXPECT_FALSE(QFile::exists(dayFile));
    // With the switch off the movement is filed with the day's sales.
    SystemSettings().OutsideStockSwitch = 0;
    EXPECT_TRUE(test::StoreThroughWriter(sale, false).Written);
    EXPECT_TRUE(QFile::exists(dayFile));
}

// Reads one record of "account.chg" as a CSV reader does: quoted fields, a doubled quote
// inside them; the record ends at its CR LF.
QStringList ReadCsvRecord(const QString& line, bool& oneRecord)
{
    QStringList fields(1);
    bool quoted = false;
    oneRecord = line.endsWith(QLatin1String("\r\n"));
    const QString body = line.chopped(oneRecord ? 2 : 0);
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (quoted && c == QLatin1Char('"') && i + 1 < body.size() && body[i + 1] == QLatin1Char('"'))
            fields.last() += c, ++i;
        else if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char(','))
            fields.append(QString());
        else if (!quoted && (c == QLatin1Char('\r') || c == QLatin1Char('\n')))
            oneRecord = false;
        else
            fields.last() += c;
    }
    return fields;
}

TEST_F(GoldenSales, AccountChangeNamesStayInsideTheirFields)
{
    // Location and clerk names; each reads back as the name padded to 16, a line break a blank.
    const struct {
        const char* Location;
        QString Clerk;
    } cases[] = {
        {"Bar", QStringLiteral("Sam")},
        {"Bar \"VIP\", 2", QStringLiteral("O\"Neil, Pat")},
        {"Deck\r\n1,2,3", QStringLiteral("Jo\",\"9\r\nX")},
        {"", QStringLiteral("\"\"\"")},
        {"Top \"Deck\"", QStringLiteral("A long name, \"over\" 16 \"\r\"\n\",")},
    };
    const auto readBack = [](const QString& name) {
        QString text = name;
        text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text.rightJustified(16, QLatin1Char(' '));
    };
    quint16 area = 40;
    for (const auto& c : cases) {
        ++area;
        site.AddArea(area, c.Location);
        clerks.Names[area] = c.Clerk;
        TAccountChange change;
        change.Date = {4, 3, 2026};
        change.Time = {5, 6, 7};
        change.Location = area;
        change.Clerk = area;
        change.SaleID = 12;
        change.Account = 900123;
        change.Amount = -1250;
        bool oneRecord = false;
        const QStringList fields = ReadCsvRecord(FromWin1252(AccountChangeLine(change)), oneRecord);
        EXPECT_TRUE(oneRecord) << c.Location;
        ASSERT_EQ(fields.size(), 13) << c.Location;
        EXPECT_EQ(fields[7], readBack(QString::fromLatin1(c.Location)));
        EXPECT_EQ(fields[9], readBack(c.Clerk));
        EXPECT_EQ(fields[8].trimmed(), QString::number(area));
        EXPECT_EQ(fields[12].trimmed(), QStringLiteral("-12.50"));
    }
}

} // namespace
} // namespace bv
