// The database-mode sale import: stored sales of each kind imported through a data-access
// module library that records what it is handed, the packets and entry cases, the number
// readers, and a sale imported once however often it comes.

#include "core/activity_log.h"
#include "core/library_binding.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/module_libraries.h"
#include "core/settings_record.h"
#include "core/tills_online.h"
#include "intake/clerk_clocking.h"
#include "intake/intake_services.h"
#include "intake/priority_routing.h"
#include "intake/sale_import.h"
#include "intake/sale_import_bindings.h"
#include "intake/sale_import_elements.h"
#include "intake/sale_import_entries.h"
#include "intake/clock_records.h"
#include "intake/sale_import_requests.h"
#include "intake/sale_import_services.h"
#include "intake/sale_import_tagbands.h"
#include "platform/service_registry.h"
#include "sale_fixture.h"
#include "support/temp_home.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

using namespace bv;
using bv::test::SaleBuilder;

namespace {

const QDateTime kNow(QDate(2024, 3, 10), QTime(9, 30, 0));
const QString kToday = QStringLiteral("10032024.sls");
constexpr quint16 kSkip = 0xFFF2; // an entry the import passes over: its word is a trailer

QByteArray Bytes(const void* p, std::size_t n)
{
    return QByteArray(static_cast<const char*>(p), qsizetype(n));
}

// The objects the import asks about, as a small site holds them.
class SiteObjects : public ISaleImportObjects {
public:
    TImportTill LoadTill(quint16) override { return Till; }
    double UnitBaseQty(qint32 stockId, char letter) override
    {
        const auto it = Units.find({stockId, letter});
        return it == Units.end() ? 0 : it->second;
    }
    std::optional<qint32> KeypadKeyData(quint16, qint32 key) override
    {
        const auto it = Keys.find(key);
        return it == Keys.end() ? std::nullopt : std::optional<qint32>(it->second);
    }
    qint32 DepartmentClerk(quint16, quint32& raw, quint16 clerk) override
    {
        raw = clerk;
        return clerk;
    }
    QString OrganisationOption(quint16, qint32) override { return {}; }
    bool IsSuiteCateringLocation(quint16, quint16 location) override { return location == SuiteCatering; }
    std::optional<qint32> TagBandRow(const QString& tag, const QDateTime&) override
    {
        if (RefuseBands)
            return std::nullopt;
        auto [it, added] = Bands.try_emplace(tag, qint32(Bands.size() + 1));
        return it->second;
    }

    TImportTill Till{true, 3, 0, 0};
    std::map<std::pair<qint32, char>, double> Units;
    std::map<qint32, qint32> Keys;
    std::map<QString, qint32> Bands;
    bool RefuseBands = false; // the black list cannot take a row
    quint16 SuiteCatering = 0;
};

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCoreNow(kNow);
        ActivityWindowQueue().Clear();
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_IMPORT_MODULE), home.File(QStringLiteral("Sarnveld.so"))));
        qputenv("BV_MODULE_LOG", home.File(QStringLiteral("module.log")).toLocal8Bit());
        saved = Tables();
        Tables() = MasterTables{};
        Tables().Terminals = new ListStruct(2000, sizeof(TillStruct), 0, false, ListKey{0, 2});
        TillStruct till{};
        till.Number = 7;
        till.LocationID = 3;
        Tables().Terminals->AddRecord(&till);
        Services().Provide<ISaleImportObjects>(&objects);
    }
    void TearDown() override
    {
        Services().Provide<ISaleImportObjects>(nullptr);
        ResetModuleBindings();
        UnloadAllLibraries();
        delete Tables().Terminals;
        Tables() = saved;
        qunsetenv("BV_MODULE_LOG");
        qunsetenv("BV_MODULE_REFUSE");
        SetCoreNow({});
    }

    // The sale in till 7's buffer, imported from its first block.
    bool Import(const SaleBuilder& sale, quint16 saleId = 12, quint8 location = 3)
    {
        const TStoredSale stored = sale.Build(7, saleId, location);
        const SaleBufferHeader header{quint32(stored.Blocks.size()), 1};
        QFile f(home.File(QStringLiteral("7.sls")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Bytes(&header, sizeof header));
        for (const SaleBufferBlock& b : stored.Blocks)
            f.write(Bytes(&b, sizeof b));
        f.close();
        const int h = ::open(QFile::encodeName(f.fileName()).constData(), O_RDONLY);
        ::lseek(h, kSaleBufferHeaderSize, SEEK_SET);
        const bool result = ImportTillSale(quint32(stored.Blocks.size()), h);
        EXPECT_EQ(::lseek(h, 0, SEEK_CUR), kSaleBufferHeaderSize) << "the buffer's position is kept";
        ::close(h);
        return result;
    }
    // What the module was handed since the last call.
    QStringList Calls()
    {
        QFile f(home.File(QStringLiteral("module.log")));
        QStringList out;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.isEmpty())
                    out << QString::fromLatin1(line);
        f.remove();
        return out;
    }
    QStringList Log()
    {
        QStringList out;
        for (const ZAD_Struct& z : ActivityWindowQueue().TakeAll())
            out << z.Text.mid(z.Transient ? 0 : 11);
        return out;
    }
    QByteArray DayFile() const
    {
        QFile f(home.File(kToday));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    test::TempHome home;
    MasterTables saved;
    SiteObjects objects;
};

SaleBuilder Dated()
{
    SaleBuilder b;
    b.Date(9, 5, 0, 10, 3, 2024);
    return b;
}

const QString kSale = QStringLiteral("SubmitSale_3 sale 12 till 7 location 3 2024-03-10 09:05:00 ");

TEST_F(ImportTest, EachKindOfSaleHandsTheModuleItsRecords)
{
    struct Case {
        const char* name;
        SaleBuilder sale;
        bool result;
        QStringList calls;
        bool dayFile;
    };
    objects.Units = {{{901, 'S'}, 12}, {{901, 'T'}, 24}};
    objects.SuiteCatering = 3;
    const QString packetHead = QStringLiteral("MovementXMLAdd <MOVEMENT><HEADER>");
    const QString when = QStringLiteral("<DATETIME>45361.3784722222</DATETIME>");
    const Case cases[] = {
        {"ordinary sale: two of 1234 at 3.50, paid in cash",
         Dated().ClerkMember(5, 0).Product(1234, 2, 350).Media(1, 700), true,
         {kSale + "clerk 5 table 0 member 0 loyalty 0 card [] redemption 0",
          " item 1234 qty 2 total 7 level 1 text []", " tender 1 amount 7 tip 0 drawer 0 card [] expiry [] auth []"},
         true},
        {"refund: a negative line and a negative tender, with a tip carried to it",
         Dated().ClerkMember(5, 0).Product(1234, 20015, -250).Product(19503, 1, 100).Media(1, -38), true,
         {kSale + "clerk 5 table 0 member 0 loyalty 0 card [] redemption 0",
          " item 1234 qty -0.150000006 total -0.38 level 1 text []",
          " tender 1 amount -0.38 tip 1 drawer 0 card [] expiry [] auth []"},
         true},
        {"member sale: account charge for the whole balance, drawer flag, table and adjustment",
         Dated().Add(SaleCode::Table, 14, 0).ClerkMember(6, 0x80000000u | 70000).Product(500, 1, 1000).Media(0xFFFD, 100)
             .Media(0xFFD3, 50).Media(0xFFFF, 70000), true,
         {kSale + "clerk 6 table 14 member 70000 loyalty 70000 card [] redemption 0",
          " item 500 qty 1 total 10 level 1 text []", " item 19496 qty 1 total -1 level 1 text []", " tax 65491 amount 0.5",
          " tender 65535 amount 8.5 tip 0 drawer 0 card [] expiry [] auth []"},
         true},
        {"tag-band charge: the band's history row goes with the sale",
         Dated().Text(19795, "TAG77").Text(19796, "bal 12.50 3").Product(600, 1, 500).Media(9988, 500), true,
         {kSale + "clerk 0 table 0 member 0 loyalty 0 card [] redemption 0",
          " item 19795 qty 1 total 0 level 1 text [TAG77           ]",
          " item 19796 qty 1 total 0 level 1 text [bal 12.50 3     ]", " item 600 qty 1 total 5 level 1 text []",
          " tender 9988 amount 5 tip 0 drawer 0 card [] expiry [] auth []",
          " tagband 1 charge 5 after 12.5 count 3 code S"},
         true},
        {"refused sale: not acknowledged, not in the day sale file",
         Dated().Product(1234, 1, 100).Media(1, 100), false, {"SubmitSale_3 refused 12"}, false},
        {"suite, customer and table at a suite-catering location: the suite's, not submitted here",
         Dated().Product(18007, 1, 0).Product(17005, 1, 0).Add(SaleCode::Table, 4, 0).Product(1, 1, 100).Media(1, 100),
         true, {}, false},
        {"the same sale without a table is submitted",
         Dated().Product(18007, 1, 0).Product(17005, 1, 0).Product(1, 1, 100).Media(1, 100), true,
         {kSale + "clerk 0 table 0 member 0 loyalty 0 card [] redemption 0", " item 18007 qty 1 total 0 level 1 text []",
          " item 17005 qty 1 total 0 level 1 text []", " item 1 qty 1 total 1 level 1 text []",
          " tender 1 amount 1 tip 0 drawer 0 card [] expiry [] auth []"},
         true},
        {"adjustments only: submitted, not dropped",
         Dated().Media(0, 100), true,
         {kSale + "clerk 0 table 0 member 0 loyalty 0 card [] redemption 0",
          " item 19497 qty 1 total -1 level 1 text []"},
         true},
        {"stock take by trailer: kind 10, overwrite off; a quantity typed as text",
         Dated().ClerkMember(5, 0).Product(1234, 3, 250).Text(1235, "   12.5").Add(kSkip, 0xFE0E, 0), true,
         {packetHead + "<TYPE>10</TYPE><SALENUMBER>12</SALENUMBER><TILLID>7</TILLID><LOCATIONID>3</LOCATIONID>" + when +
          "<OVERWRITE>0</OVERWRITE><CLERKID>5</CLERKID><MEMBERID>0</MEMBERID></HEADER><STOCKITEMS><STOCK><PLU>1234</PLU>"
          "<PLID>1</PLID><TOTPRICE>750.00</TOTPRICE><QTY>3.00</QTY><CLERKID>5</CLERKID></STOCK><STOCK><PLU>1235</PLU>"
          "<PLID>1</PLID><TOTPRICE>0</TOTPRICE><QTY>12.5</QTY><CLERKID>5</CLERKID></STOCK></STOCKITEMS>"
          "<MEDIAITEMS></MEDIAITEMS></MOVEMENT>"},
         false},
        {"transfer opened by a movement start",
         Dated().ClerkMember(15, 0).Add(SaleCode::MovementStart, 0x0001, 3 | 7u << 16).Add(901, 0, 24), true,
         {packetHead + "<TYPE>9</TYPE><DATAINPUTTYPE>B</DATAINPUTTYPE><SALENUMBER>12</SALENUMBER><TILLID>7</TILLID>"
          "<LOCATIONID>3</LOCATIONID><FROMLOCATIONID>7</FROMLOCATIONID>" + when +
          "<OVERWRITE>1</OVERWRITE><LOCATIONID>3</LOCATIONID><FROMLOCATIONID>7</FROMLOCATIONID><CLERKID>15</CLERKID>"
          "<MEMBERID>0</MEMBERID></HEADER><STOCKITEMS><STOCK><STOCKID>901</STOCKID><QTY>24.00</QTY><CLERKID>15</CLERKID>"
          "</STOCK></STOCKITEMS><MEDIAITEMS></MEDIAITEMS></MOVEMENT>"},
         false},
        {"stock take in stock units: 24 of a unit of 12 is 2; a code after the start is a stock item",
         Dated().Add(SaleCode::MovementParameter, 1, 2).Add(SaleCode::MovementStart, 0x0100, 4u << 16).Add(901, 0, 24)
             .Add(SaleCode::ClerkMember, 0, 5), true,
         {packetHead + "<TYPE>8</TYPE><DATAINPUTTYPE>S</DATAINPUTTYPE><SALENUMBER>12</SALENUMBER><TILLID>7</TILLID>"
          "<LOCATIONID>4</LOCATIONID>" + when +
          "<OVERWRITE>0</OVERWRITE><CLERKID>0</CLERKID><MEMBERID>0</MEMBERID></HEADER><STOCKITEMS><STOCK><STOCKID>901"
          "</STOCKID><QTY>2.00</QTY><CLERKID>0</CLERKID></STOCK><STOCK><STOCKID>65526</STOCKID><QTY>5.00</QTY><CLERKID>0"
          "</CLERKID></STOCK></STOCKITEMS><MEDIAITEMS></MEDIAITEMS></MOVEMENT>"},
         false},
        {"delivery against an order above 2^31",
         Dated().Add(SaleCode::MovementParameter, 0, 0x80000001u).Add(SaleCode::MovementStart, 2, 2u << 16).Add(55, 0, 3),
         true,
         {packetHead + "<TYPE>21</TYPE><DATAINPUTTYPE>B</DATAINPUTTYPE><ORDERID>-2147483647</ORDERID><SALENUMBER>12"
          "</SALENUMBER><TILLID>7</TILLID><LOCATIONID>2</LOCATIONID>" + when +
          "<OVERWRITE>1</OVERWRITE><CLERKID>0</CLERKID><MEMBERID>0</MEMBERID></HEADER><STOCKITEMS><STOCK><STOCKID>55"
          "</STOCKID><QTY>3.00</QTY><CLERKID>0</CLERKID></STOCK></STOCKITEMS>"
          "<MEDIAITEMS></MEDIAITEMS></MOVEMENT>"},
         false},
        {"wastage with its code from a suite product, no item for it",
         Dated().Product(19765, 1, 0).Product(42, 1, 10).Add(kSkip, 0xFE06, 0), true,
         {packetHead + "<TYPE>13</TYPE><SALENUMBER>12</SALENUMBER><TILLID>7</TILLID><LOCATIONID>3</LOCATIONID>" + when +
          "<OVERWRITE>1</OVERWRITE><WASTAGECODEID>15</WASTAGECODEID><CLERKID>0</CLERKID><MEMBERID>0</MEMBERID></HEADER>"
          "<STOCKITEMS><STOCK><PLU>42</PLU><PLID>1</PLID><TOTPRICE>10.00</TOTPRICE><QTY>1.00</QTY><CLERKID>0</CLERKID>"
          "</STOCK></STOCKITEMS><MEDIAITEMS></MEDIAITEMS></MOVEMENT>"},
         false},
        {"cash count: opened, its clerk and media, closed",
         Dated().ClerkMember(5, 0).Product(1, 20125, 100).Text(2, " 40.5").Add(kSkip, 0xFE09, 0), true,
         {"CashCountOpen 7", "CashCountAddClerk 5", "CashCountAddMedia 1 1.25", "CashCountAddMedia 2 40.5",
          "CashCountClose"},
         true},
        {"end of day: location update, wastage and two reports",
         Dated().ClerkMember(5, 0).Add(kSkip, 0xFE16, 0), true,
         {"AddTillUpdate 3 15 location", "PerformEODWastage 7 5", "ConsolidatedTillReport 5 5 7 5",
          "ConsolidatedTillReport 5 5 7 7", "RequestTillUpdates2"},
         false},
    };
    quint16 saleId = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("BV_MODULE_REFUSE", c.result ? "" : "SubmitSale_3");
        QFile::remove(home.File(kToday));
        EXPECT_EQ(Import(c.sale, 12), c.result) << Log().join('\n').toStdString();
        EXPECT_EQ(Calls().join('\n').toStdString(), c.calls.join('\n').toStdString());
        EXPECT_EQ(DayFile().isEmpty(), !c.dayFile);
        QFile::remove(home.File(QStringLiteral("7.sim"))); // the next case reuses sale 12
        Log();
        ++saleId;
    }
}

TEST_F(ImportTest, DaySaleFileHoldsTheSaleAsHandledWithCardTextsMasked)
{
    SaleBuilder sale = Dated();
    sale.Add(SaleCode::Table, 9, 0)
        .Text(19500, "4111-1111 1111 1")
        .Text(19501, "12/29")
        .Text(19502, "AUTH42")
        .Product(1234, 1, 500)
        .Media(3, 500);
    ASSERT_TRUE(Import(sale));
    const QStringList calls = Calls();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[2], " tender 3 amount 5 tip 0 drawer 0 card [*********1111] expiry [] auth [AUTH42          ]");

    const QByteArray day = DayFile();
    ASSERT_EQ(day.size(), 8 * 14);
    SaleEntry header, table;
    std::memcpy(&header, day.constData(), 8);
    std::memcpy(&table, day.constData() + 16, 8);
    EXPECT_EQ(header.Code, SaleCode::SaleStart);
    EXPECT_EQ(header.Word, 12);
    EXPECT_EQ(header.Value, 7u | 3u << 16);
    EXPECT_EQ(table.Code, SaleCode::TableDone) << "the till's table entry is marked handled";
    EXPECT_EQ(table.Word, 9);
    EXPECT_EQ(day.mid(32, 16), QByteArray(16, 'X')) << "card number";
    EXPECT_EQ(day.mid(56, 16), QByteArray(16, 'X')) << "card expiry";
    EXPECT_EQ(day.mid(80, 16), QByteArray("AUTH42          "));
    for (const QString& line : Log() + calls)
        EXPECT_FALSE(line.contains(QLatin1String("41111111")) || line.contains(QLatin1String("4111-1111"))) << line.toStdString();
}

TEST_F(ImportTest, ASaleResentIsImportedOnce)
{
    SaleBuilder sale = Dated();
    sale.ClerkMember(5, 0).Product(1234, 1, 100).Media(1, 100);
    ASSERT_TRUE(Import(sale));
    EXPECT_EQ(Calls().size(), 3);
    ASSERT_TRUE(Import(sale)); // the acknowledgement was lost; the till sends it again
    EXPECT_TRUE(Calls().isEmpty());
    EXPECT_EQ(DayFile().size(), 8 * 5);
    EXPECT_TRUE(Log().contains(QStringLiteral("Sale already imported, terminal 7, sale id 12")));
    // Killed after the day sale file took the sale but before its note: the resend is handed to
    // the module again (which knows it), and the day sale file still holds it once.
    ASSERT_TRUE(QFile::remove(home.File(QStringLiteral("7.sim"))));
    ASSERT_TRUE(Import(sale));
    EXPECT_EQ(Calls().size(), 3);
    EXPECT_EQ(DayFile().size(), 8 * 5);

    // The same sale number on another day, and a refused sale tried again, are imported.
    SaleBuilder nextDay;
    nextDay.Date(9, 5, 0, 11, 3, 2024).Product(1234, 1, 100).Media(1, 100);
    ASSERT_TRUE(Import(nextDay));
    EXPECT_EQ(Calls().size(), 3);
    qputenv("BV_MODULE_REFUSE", "SubmitSale_3");
    SaleBuilder refused = Dated();
    refused.Product(1, 1, 1).Media(1, 1);
    EXPECT_FALSE(Import(refused, 13));
    qputenv("BV_MODULE_REFUSE", "");
    EXPECT_TRUE(Import(refused, 13));
    EXPECT_EQ(Calls().filter(QStringLiteral("SubmitSale_3")).size(), 2);
}

TEST_F(ImportTest, NotesOfImportedSalesStayBoundedAndKeepTheNewest)
{
    for (int i = 0; i < 700; ++i)
        ASSERT_TRUE(NoteSaleImported(7, QStringLiteral("%1 2024-03-10T09:05:00").arg(i)));
    EXPECT_TRUE(SaleAlreadyImported(7, QStringLiteral("699 2024-03-10T09:05:00")));
    EXPECT_TRUE(SaleAlreadyImported(7, QStringLiteral("500 2024-03-10T09:05:00")));
    EXPECT_FALSE(SaleAlreadyImported(7, QStringLiteral("0 2024-03-10T09:05:00")));
    EXPECT_FALSE(SaleAlreadyImported(8, QStringLiteral("699 2024-03-10T09:05:00")));
    QFile f(home.File(QStringLiteral("7.sim")));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Append));
    EXPECT_LE(f.size(), 500 * 25);
    f.write("torn 2024"); // a note cut short by a crash is no note
    f.close();
    EXPECT_FALSE(SaleAlreadyImported(7, QStringLiteral("torn 2024")));
    ASSERT_TRUE(NoteSaleImported(7, QStringLiteral("torn 2024")));
    EXPECT_TRUE(SaleAlreadyImported(7, QStringLiteral("torn 2024")));
    EXPECT_TRUE(SaleAlreadyImported(7, QStringLiteral("699 2024-03-10T09:05:00")));
}

TEST_F(ImportTest, FailuresKeepTheSaleForTheTillsResend)
{
    struct Case {
        const char* name;
        SaleBuilder sale;
        const char* refuse;
        QStringList calls;
        QString logged;
    };
    const Case cases[] = {
        {"cash count not opened", Dated().Product(1, 1, 100).Add(kSkip, 0xFE09, 0), "CashCountOpen",
         {"CashCountOpen 7"}, "CashCountOpen refused"},
        {"cash count clerk refused", Dated().ClerkMember(5, 0).Product(1, 1, 100).Add(kSkip, 0xFE15, 0),
         "CashCountAddClerk", {"CashCountOpen 7 temporary", "CashCountAddClerk 5"}, "CashCountAddClerk refused"},
        {"cash count media refused: later entries not read", Dated().Product(1, 1, 100).Product(2, 1, 100).Add(kSkip, 0xFE09, 0),
         "CashCountAddMedia", {"CashCountOpen 7", "CashCountAddMedia 1 1"}, "CashCountAddMedia refused"},
        {"cash count not closed", Dated().Product(1, 1, 100).Add(kSkip, 0xFE09, 0), "CashCountClose",
         {"CashCountOpen 7", "CashCountAddMedia 1 1", "CashCountClose"}, "CashCountClose refused"},
        {"movement refused", Dated().Product(1, 1, 100).Add(kSkip, 0xFE01, 0), "MovementXMLAdd", {}, "MovementXMLAdd refused"},
        {"suite order without its handler", Dated().Product(1, 1, 100).Add(kSkip, 0x270A, 0), "", {},
         "Sale import: suite order not handled, terminal 7, sale id 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("BV_MODULE_REFUSE", c.refuse);
        EXPECT_FALSE(Import(c.sale));
        QStringList calls = Calls();
        if (QLatin1String(c.refuse) == QLatin1String("MovementXMLAdd"))
            calls = QStringList{}; // the packet itself is checked with the kinds
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(Log().contains(c.logged));
        EXPECT_TRUE(DayFile().isEmpty());
        EXPECT_FALSE(QFile::exists(home.File(QStringLiteral("7.sim"))));
    }
}

TEST_F(ImportTest, SaleFromAnUnknownTerminalOrWithoutAModuleIsNotStored)
{
    delete Tables().Terminals;
    Tables().Terminals = new ListStruct(2000, sizeof(TillStruct), 0, false, ListKey{0, 2});
    EXPECT_FALSE(Import(Dated().Product(1, 1, 100)));
    EXPECT_EQ(Log(), QStringList{"Unable to load terminal structure, (terminal# 7)"});
    EXPECT_EQ(Tables().Terminals->Count(), 0u) << "no terminal record is made";

    TillStruct till{};
    till.Number = 7;
    Tables().Terminals->AddRecord(&till);
    QFile::remove(home.File(QStringLiteral("Sarnveld.so")));
    EXPECT_FALSE(Import(Dated().Product(1, 1, 100).Media(1, 100)));
    EXPECT_FALSE(Import(Dated().Product(1, 1, 100).Media(1, 100)));
    const QStringList log = Log();
    EXPECT_EQ(log.filter(QStringLiteral("Unable to load function SubmitSale_3")).size(), 1) << "looked for once";
}

TEST_F(ImportTest, ARefusalWithoutItsTextIsStillARefusal)
{
    ASSERT_TRUE(QFile::remove(home.File(QStringLiteral("Sarnveld.so"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_IMPORT_MODULE_NO_TEXT), home.File(QStringLiteral("Sarnveld.so"))));
    qputenv("BV_MODULE_REFUSE", "MovementXMLAdd");
    EXPECT_FALSE(Import(Dated().Product(1, 1, 100).Add(kSkip, 0xFE01, 0)));
    const QStringList log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Data-access result 1008"))) << log.join('\n').toStdString();
    EXPECT_TRUE(DayFile().isEmpty());
}

TEST_F(ImportTest, DateEntriesAndBlocks)
{
    struct Case {
        const char* name;
        SaleBuilder sale;
        bool result;
        QString logged;
        QString saleLine;
    };
    const Case cases[] = {
        {"hour 24 is hour 0 of the same day", SaleBuilder().Date(24, 5, 7, 10, 3, 2024).Product(1, 1, 1).Media(1, 1), true,
         {}, QStringLiteral("2024-03-10 00:05:07")},
        {"31 February: the time of the import", SaleBuilder().Date(9, 0, 0, 31, 2, 2024).Product(1, 1, 1).Media(1, 1), true,
         QStringLiteral("Unable to convert date time, terminal:7, sale id:12"), QStringLiteral("2024-03-10 09:30:00")},
        {"no date entry: the time of the import", SaleBuilder().Product(1, 1, 1).Media(1, 1), true, {},
         QStringLiteral("2024-03-10 09:30:00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Import(c.sale), c.result);
        const QStringList calls = Calls();
        ASSERT_FALSE(calls.isEmpty());
        EXPECT_TRUE(calls[0].contains(c.saleLine)) << calls[0].toStdString();
        const QStringList log = Log();
        if (!c.logged.isEmpty()) {
            EXPECT_TRUE(log.contains(c.logged));
        }
        QFile::remove(home.File(QStringLiteral("7.sim")));
    }

    // A block whose count byte is above 31 fails the import.
    TStoredSale stored = Dated().Product(1, 1, 1).Build(7, 12, 3);
    stored.Blocks[0].Count = 0x25;
    QFile f(home.File(QStringLiteral("7.sls")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const SaleBufferHeader header{1, 1};
    f.write(Bytes(&header, sizeof header));
    f.write(Bytes(&stored.Blocks[0], sizeof stored.Blocks[0]));
    f.close();
    const int h = ::open(QFile::encodeName(f.fileName()).constData(), O_RDONLY);
    ::lseek(h, kSaleBufferHeaderSize, SEEK_SET);
    EXPECT_FALSE(ImportTillSale(1, h));
    EXPECT_FALSE(ImportTillSale(2, h)) << "a short buffer";
    ::close(h);
    EXPECT_TRUE(Log().contains(QStringLiteral("To many items 37")));
}

TEST_F(ImportTest, MediaKeysTipsAndMemberTenders)
{
    objects.Keys = {{3, 50010}, {4, 12}};
    SaleBuilder sale = Dated();
    sale.ClerkMember(0, 0x80000000u)
        .Product(1, 1, 1000)
        .Product(19503, 1, 200)
        .Media(50003, 300)
        .Media(50004, 300)
        .Media(0xFFDA, 20)
        .ClerkMember(0, 55)
        .Media(0xFFF5, 400)
        .Media(50003, 0);
    ASSERT_TRUE(Import(sale));
    EXPECT_EQ(Calls(), (QStringList{kSale + "clerk 0 table 0 member 55 loyalty 55 card [] redemption 0",
                                    " item 1 qty 1 total 10 level 1 text []", " tax 65498 amount 0.2",
                                    " tender 50010 amount 3 tip 2 drawer 1 card [] expiry [] auth []",
                                    " tender 50000 amount 3 tip 0 drawer 1 card [] expiry [] auth []",
                                    " tender 65525 amount 4 tip 0 drawer 0 card [] expiry [] auth []",
                                    " tender 50003 amount 0 tip 0 drawer 0 card [] expiry [] auth []"}));
}

// The clock events of a sale, run by the people objects' clocking.
class RecordingClocking : public IClerkClocking {
public:
    int ClockOn(int clerk, int location, int till, int job, const QDateTime&, QString& text) override
    {
        return Note(QStringLiteral("on %1 %2 %3 %4").arg(clerk).arg(location).arg(till).arg(job), text);
    }
    int ClockOff(int clerk, int location, int till, const QDateTime&, QString& text, bool) override
    {
        return Note(QStringLiteral("off %1 %2 %3").arg(clerk).arg(location).arg(till), text);
    }
    int BreakOn(int clerk, int location, int till, const QDateTime&, QString& text) override
    {
        return Note(QStringLiteral("break on %1 %2 %3").arg(clerk).arg(location).arg(till), text);
    }
    int BreakOff(int clerk, int location, int till, const QDateTime&, QString& text) override
    {
        return Note(QStringLiteral("break off %1 %2 %3").arg(clerk).arg(location).arg(till), text);
    }
    int Note(const QString& call, QString& text)
    {
        Calls << call;
        text = Reply;
        return 0;
    }
    QStringList Calls;
    QString Reply;
};

TEST_F(ImportTest, TillActionsInASaleRunAtOnce)
{
    RecordingClocking clocking;
    Services().Provide<IClerkClocking>(&clocking);
    QStringList routed;
    // Database mode: the routing entry comes from the program's priority messages.
    const quint8 dataMode = SystemSettings().DataMode;
    SystemSettings().DataMode = 1;
    struct TEntries final : IPriorityEntries {
        QStringList& routed;
        explicit TEntries(QStringList& r) : routed(r) {}
        std::optional<TPriorityEntry> Entry(quint16 code) override
        {
            routed << QString::number(code);
            return std::nullopt;
        }
    } entries(routed);
    std::optional<TProvided<IPriorityEntries>> provided(&entries);
    const QByteArray ruler = QByteArray("D\x07") + "1234567890123456789012345678901234567890";
    struct Case {
        const char* name;
        quint16 action;
        qint32 value;
        quint8 location;
        bool online;
        QString reply;
        QStringList clocked, calls, routed;
        QList<QByteArray> sent;
    };
    const Case cases[] = {
        {"clock on: the clerk is the value mod 60001; the till's location stands in for none", 0xFFF9, 60005, 0, true,
         "Clocked On", {"on 4 3 7 0"}, {"RequestTillUpdates2"}, {},
         {QByteArray("D\x01") + QByteArray("Clocked On").leftJustified(32, ' '), ruler}},
        {"clock on with a job code; a long reply is cut to 32", 0xFE05, 5, 3, true, QString(40, QLatin1Char('r')),
         {"on 5 3 7 5"}, {"RequestTillUpdates2"}, {}, {QByteArray("D\x01") + QByteArray(32, 'r'), ruler}},
        {"clock off from a till off line: recorded, nothing sent", 0xFFCE, 6, 3, false, "Clocked Off", {"off 6 3 7"}, {},
         {}, {}},
        {"break start without a reply", 0xFFCD, 6, 3, true, "", {"break on 6 3 7"}, {}, {}, {}},
        {"report kind 4: the sale's clerk first, the action's clerk third", 0x417D, 9, 3, true, "", {},
         {"ConsolidatedTillReport 0 9 7 4"}, {}, {}},
        {"0xFE00 is a priority message, not a clock on", 0xFE00, 0, 3, true, "", {}, {}, {"65024"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<test::RecordingTill> till;
        if (c.online)
            till.emplace(7);
        clocking.Calls.clear();
        clocking.Reply = c.reply;
        routed.clear();
        QFile::remove(home.File(QStringLiteral("7.sim")));
        // The last entry's word is the trailer: an ordinary end keeps the sale an ordinary one.
        ASSERT_TRUE(Import(Dated().Action(c.action, c.value).Add(kSkip, 0, 0), 12, c.location));
        EXPECT_EQ(clocking.Calls.join('|').toStdString(), c.clocked.join('|').toStdString());
        EXPECT_EQ(Calls().join('|').toStdString(), c.calls.join('|').toStdString());
        EXPECT_EQ(routed.join('|').toStdString(), c.routed.join('|').toStdString());
        QList<QByteArray> sent;
        if (till)
            for (const test::SentMessage& m : till->Sent())
                sent << m.Payload;
        EXPECT_EQ(sent, c.sent);
    }
    Log();
    EXPECT_TRUE(Import(Dated().Action(0xFBFE, 1), 13)) << "an action of a later subsystem does not hold the sale";
    EXPECT_TRUE(Log().contains(QStringLiteral("Sale import: member request not handled, terminal 7, sale id 13")));
    Services().Provide<IClerkClocking>(nullptr);
    provided.reset();
    SystemSettings().DataMode = dataMode;
}

TEST_F(ImportTest, RandomEntriesNeverCrashNorSubmitHalfASale)
{
    QRandomGenerator random(35);
    struct Steps : ISuiteOrderSales, ICashDrops, IStockCountDowns {
        bool SuiteOrder(const SaleImportState&) override { return true; }
        bool CashDrop(const SaleImportState&) override { return true; }
        bool CountDowns(const SaleImportState&) override { return true; }
        void CountDown(const TImportRequest& r) override { LogImportNotHandled(QStringLiteral("count-down"), r.Terminal, r.SaleId); }
    } steps;
    TProvided<ISuiteOrderSales> suites(&steps);
    TProvided<ICashDrops> drops(&steps);
    TProvided<IStockCountDowns> countDowns(&steps);
    static const quint16 codes[] = {0xFDFE, 0xFDFF, 0xFFF0, 0xFFF1, 0xFFF3, 0xFFF4, 0xFFF5, 0xFFF6, 0xFFF7, 0xFFF9,
                                    0xFFFA, 0xFFEF, 0xFE01, 0xFE09, 0x5BA0, 1234, 19500, 19795, 19792, 20001};
    for (int round = 0; round < 300; ++round) {
        SaleBuilder sale;
        const int n = int(random.bounded(70));
        for (int i = 0; i < n; ++i) {
            const quint16 code = random.bounded(3) == 0 ? quint16(random.bounded(65536))
                                                        : codes[random.bounded(int(std::size(codes)))];
            sale.Add(code, quint16(random.bounded(65536)), random.generate());
        }
        qputenv("BV_MODULE_REFUSE", random.bounded(4) == 0 ? "SubmitSale_3,CashCountAddMedia" : "");
        const qint64 before = DayFile().size();
        const bool result = Import(sale, quint16(round));
        const QStringList calls = Calls();
        const qint64 grown = DayFile().size() - before;
        if (!result) {
            EXPECT_EQ(grown, 0) << round;
            EXPECT_TRUE(calls.filter(QRegularExpression(QStringLiteral("^SubmitSale_3 sale"))).isEmpty()) << round;
        }
        EXPECT_LE(calls.filter(QRegularExpression(QStringLiteral("^SubmitSale_3 sale"))).size(), 1) << round;
        EXPECT_EQ(grown % 8, 0) << round;
        Log();
    }
}

TEST_F(ImportTest, TagBandCommandsNeedALetterAndATagAndLeaveOneHistoryRowWithTheSale)
{
    QStringList applied;
    std::optional<qint32> answer = 41;
    struct Bands : ITagBandCommands {
        QStringList& applied;
        std::optional<qint32>& answer;
        Bands(QStringList& a, std::optional<qint32>& n) : applied(a), answer(n) {}
        std::optional<qint32> TagBandCommand(const TTagBandCommandRule& rule, const QString& tag, const QDateTime& when) override
        {
            applied << QStringLiteral("%1 [%2] %3").arg(QString(QLatin1Char(rule.Letter)), tag, when.toString(Qt::ISODate));
            return answer;
        }
    } bands(applied, answer);
    Services().Provide<ITagBandCommands>(&bands);
    struct Case {
        const char* name;
        SaleBuilder sale;
        bool result;
        QStringList applied;
        QStringList history; // the tag-band rows handed with the sale
    };
    const auto sale = [](const QByteArray& command) {
        return Dated().Text(19795, command).Product(600, 1, 500).Media(1, 500);
    };
    const Case cases[] = {
        {"a new tag", sale("yTAG5"), true, {"y [TAG5] 2024-03-10T09:05:00"}, {" tagband 41 charge 0 after 0 count 0 code Y"}},
        {"zap, the tag trimmed", sale("x  TAG5 "), true, {"x [TAG5] 2024-03-10T09:05:00"},
         {" tagband 41 charge 0 after 0 count 0 code X"}},
        {"failed write", sale("!TAG5"), true, {"! [TAG5] 2024-03-10T09:05:00"}, {" tagband 41 charge 0 after 0 count 0 code ?"}},
        {"price level change", sale("mTAG5"), true, {"m [TAG5] 2024-03-10T09:05:00"},
         {" tagband 41 charge 0 after 0 count 0 code M"}},
        {"an upper-case letter is no command", sale("YTAG5"), true, {}, {}},
        {"no tag: nothing is picked", sale("c   "), true, {}, {}},
        {"two commands in one sale",
         Dated().Text(19795, "yA1").Text(19795, "cA2").Product(600, 1, 500).Media(1, 500), true,
         {"y [A1] 2024-03-10T09:05:00", "c [A2] 2024-03-10T09:05:00"},
         {" tagband 41 charge 0 after 0 count 0 code Y", " tagband 41 charge 0 after 0 count 0 code C"}},
        {"a movement sale still changes the band but hands no history",
         Dated().Text(19795, "yTAG5").Product(42, 1, 10).Add(kSkip, 0xFE06, 0), true, {"y [TAG5] 2024-03-10T09:05:00"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        applied.clear();
        EXPECT_EQ(Import(c.sale), c.result);
        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(Calls().filter(QStringLiteral(" tagband ")), c.history);
        QFile::remove(home.File(QStringLiteral("7.sim")));
    }
    EXPECT_TRUE(Log().contains(QStringLiteral("Sale import: tag-band command 'c' without a tag, terminal 7, sale id 12")));

    answer = std::nullopt; // the black list cannot take the row: nothing of the sale is stored
    EXPECT_FALSE(Import(sale("yTAG6")));
    EXPECT_TRUE(Calls().filter(QStringLiteral("SubmitSale_3")).isEmpty());
    EXPECT_TRUE(Log().contains(QStringLiteral("Sale import: tag band TAG6 cannot be stored, terminal 7, sale id 12")));

    Services().Provide<ITagBandCommands>(nullptr);
    EXPECT_TRUE(Import(sale("yTAG7"), 13));
    EXPECT_TRUE(Calls().filter(QStringLiteral(" tagband ")).isEmpty());
    EXPECT_TRUE(Log().contains(QStringLiteral("Sale import: tag-band command not handled, terminal 7, sale id 13")));
}

TEST_F(ImportTest, ATagBandChargeWhoseBandCannotBeStoredIsSentAgain)
{
    const SaleBuilder sale = Dated().Text(19795, "TAG77").Text(19796, "bal 12.50 3").Product(600, 1, 500).Media(9988, 500);
    objects.RefuseBands = true;
    EXPECT_FALSE(Import(sale)) << "not submitted without the charge's history row";
    EXPECT_TRUE(Calls().filter(QStringLiteral("SubmitSale_3")).isEmpty());
    EXPECT_TRUE(Log().contains(QStringLiteral("Sale import: tag band TAG77 cannot be stored, terminal 7, sale id 12")));
    objects.RefuseBands = false;
    EXPECT_TRUE(Import(sale)) << "the till's resend";
    EXPECT_EQ(Calls().filter(QStringLiteral(" tagband ")), QStringList{QStringLiteral(" tagband 1 charge 5 after 12.5 count 3 code S")});
}

TEST_F(ImportTest, PaymentRequestsAreReadHandedOnOnceAndNeverTakenAsDone)
{
    ResetPaymentRequests();
    QList<TPaymentRequest> handed;
    bool accept = true;
    struct Payments : IImportPaymentRequests {
        QList<TPaymentRequest>& handed;
        bool& accept;
        Payments(QList<TPaymentRequest>& h, bool& a) : handed(h), accept(a) {}
        bool PaymentRequest(const TPaymentRequest& p) override
        {
            handed << p;
            return accept;
        }
    } payments(handed, accept);
    Services().Provide<IImportPaymentRequests>(&payments);
    struct Case {
        const char* name;
        QByteArray text;
        QByteArray authorisation;
        quint16 till, reference;
    };
    const Case cases[] = {
        {"authorisation, till and card reference", "AB12340001200345", "AB1234", 12, 345},
        {"a number with a blank inside reads as 0", "AB123400012003 4", "AB1234", 12, 0},
        {"a blank till number is 0", "AB1234     00345", "AB1234", 0, 345},
        {"letters read as 0, blanks trimmed", "  99  1x2  00007", "99", 0, 7},
        {"a short text gives empty parts", "XY", "XY", 0, 0},
    };
    quint16 saleId = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handed.clear();
        EXPECT_TRUE(Import(Dated().ClerkMember(2012, 0).Text(19798, c.text).Product(1, 1, 100).Media(1, 100), saleId));
        ASSERT_EQ(handed.size(), 1);
        const TPaymentRequest& p = handed.front();
        EXPECT_EQ(p.Terminal, 7);
        EXPECT_EQ(p.SaleId, saleId);
        EXPECT_EQ(p.Authorisation, c.authorisation);
        EXPECT_EQ(p.TillNumber, c.till);
        EXPECT_EQ(p.CardReference, c.reference);
        EXPECT_EQ(p.Clerk, 2012);
        const QByteArray record = p.Record();
        ASSERT_EQ(record.size(), 220);
        QByteArray expected(220, '\0');
        const quint16 words[] = {0xF020, c.reference, 2012};
        std::memcpy(expected.data(), words, sizeof words);
        expected.replace(52, c.authorisation.size(), c.authorisation);
        EXPECT_EQ(record.toHex(), expected.toHex());
        ++saleId;
    }

    // Two requests in one sale are two; the sale sent again after a refusal settles nothing twice.
    handed.clear();
    const SaleBuilder two = Dated().Text(19798, "AAAAAA0000100001").Text(19798, "BBBBBB0000100002").Product(1, 1, 100)
                                .Media(1, 100);
    qputenv("BV_MODULE_REFUSE", "SubmitSale_3");
    EXPECT_FALSE(Import(two, 40));
    qputenv("BV_MODULE_REFUSE", "");
    EXPECT_TRUE(Import(two, 40));
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[0].CardReference, 1);
    EXPECT_EQ(handed[1].CardReference, 2);
    EXPECT_TRUE(Log().contains(QStringLiteral("Sale import: payment request already made, terminal 7, sale id 40, card reference 2")));

    // One the card subsystem did not start is started when the sale comes again.
    handed.clear();
    const SaleBuilder one = Dated().Text(19798, "DDDDDD0000100004").Product(1, 1, 100).Media(1, 100);
    accept = false;
    qputenv("BV_MODULE_REFUSE", "SubmitSale_3");
    EXPECT_FALSE(Import(one, 42));
    EXPECT_TRUE(Log().contains(QStringLiteral("Sale import: payment request not started, terminal 7, sale id 42, card reference 4")));
    accept = true;
    qputenv("BV_MODULE_REFUSE", "");
    EXPECT_TRUE(Import(one, 42));
    EXPECT_EQ(handed.size(), 2);

    Services().Provide<IImportPaymentRequests>(nullptr);
    EXPECT_TRUE(Import(Dated().Text(19798, "CCCCCC0000100003").Product(1, 1, 100).Media(1, 100), 41))
        << "the sale itself is stored";
    EXPECT_TRUE(Log().contains(QStringLiteral("Sale import: payment request not handled, terminal 7, sale id 41")));
    ResetPaymentRequests();
}

TEST_F(ImportTest, SuiteOrderRequestsGoToTheirSeamAndAnOfflineTillKeepsItsSale)
{
    bool online = true;
    struct Online : ITillsOnline {
        bool& online;
        explicit Online(bool& o) : online(o) {}
        bool FindOnline(quint16 till, KDMStruct& entry) override
        {
            entry.TillNum = till;
            entry.PortNum = 13;
            return online;
        }
    } lookup(online);
    Services().Provide<ITillsOnline>(&lookup);
    QList<TSuiteOrderRequest> handed;
    struct Suites : ISuiteOrderSales, ISuiteOrderRequests {
        QList<TSuiteOrderRequest>& handed;
        explicit Suites(QList<TSuiteOrderRequest>& h) : handed(h) {}
        bool SuiteOrder(const SaleImportState& s) override { return SuiteOrderFromSale(s); }
        bool SuiteOrderRequest(const TSuiteOrderRequest& r) override
        {
            handed << r;
            return true;
        }
    } suites(handed);
    TProvided<ISuiteOrderSales> sales(&suites);
    Services().Provide<ISuiteOrderRequests>(&suites);
    // Suite 7 (product 18993), customer 5 (text start 17995) with the order's text.
    const auto order = [](quint16 trailer) {
        return Dated().ClerkMember(5, 0).Product(18993, 1, 0).Text(17995, "no onions").Add(kSkip, trailer, 0);
    };
    QByteArray record(220, '\0');
    record[8] = 2;

    EXPECT_TRUE(Import(order(0x270A)));
    ASSERT_EQ(handed.size(), 1);
    TSuiteOrderRequest r = handed.takeFirst();
    EXPECT_EQ(r.RequestCode, 0);
    EXPECT_EQ(r.Terminal, 7);
    EXPECT_EQ(r.Route.TillNum, 7);
    EXPECT_EQ(r.Route.PortNum, 13) << "the route of the till on line";
    EXPECT_EQ(r.Suite, 7);
    EXPECT_EQ(r.Customer, 5);
    EXPECT_EQ(r.Location, 3);
    EXPECT_EQ(r.Clerk, 5);
    EXPECT_EQ(r.When, QDateTime(QDate(2024, 3, 10), QTime(9, 5)));
    EXPECT_EQ(r.Text.trimmed(), "no onions");
    EXPECT_EQ(r.Record.toHex(), record.toHex());
    EXPECT_TRUE(DayFile().isEmpty()) << "a request is not a sale";
    QFile::remove(home.File(QStringLiteral("7.sim")));

    online = false;
    Log();
    EXPECT_FALSE(Import(order(0x270A))) << "kept with the till, asked again";
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_EQ(Log().filter(QStringLiteral("EDO")), QStringList{"Unable to send EDO to terminal, terminal not online (Terminal#7)"});

    EXPECT_TRUE(Import(order(0x2709))) << "a summary does not need the till on line";
    ASSERT_EQ(handed.size(), 1);
    r = handed.takeFirst();
    EXPECT_EQ(r.RequestCode, 3);
    EXPECT_EQ(r.Route.TillNum, 7);
    EXPECT_TRUE(r.Text.isEmpty());
    QFile::remove(home.File(QStringLiteral("7.sim")));

    Services().Provide<ISuiteOrderRequests>(nullptr);
    EXPECT_TRUE(Import(order(0x2709))) << "answered with a refusal";
    EXPECT_TRUE(Log().contains(QStringLiteral("Sale import: suite order request not handled, terminal 7, sale id 12")));
    Services().Provide<ITillsOnline>(nullptr);
}

TEST(SaleImportElements, ReadersAndElements)
{
    struct Reader {
        QByteArray text;
        qint32 integer;
        double decimal;
    };
    const Reader readers[] = {
        {"abc   12345678", 12345678, 12345678},
        {"012", 12, 12}, // decimal, not octal
        {"08", 8, 8},
        {"letters", 0, 0},
        {"12.50", 12, 12.5},
        {"  -7 \x01", -7, -7},
        {"1,5", 1, 1}, // the C locale's point only
        {QByteArray("3\0009", 3), 3, 3}, // a zero byte ends the text
        {"99999999999", 2147483647, 99999999999.0},
        {"", 0, 0},
        {".5", 0, 0.5},
        {"nan", 0, 0},
    };
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.text.toStdString());
        EXPECT_EQ(ReadIntegerText(r.text), r.integer);
        EXPECT_DOUBLE_EQ(double(ReadDecimalText(r.text)), r.decimal);
    }
    EXPECT_EQ(StrToIntDef("12", 0), 12);
    EXPECT_EQ(StrToIntDef("12 ", 7), 7);
    EXPECT_EQ(FloatToStr(2.5), "2.5");
    EXPECT_EQ(FloatToStr(12), "12");
    EXPECT_EQ(ClerkIDElement(0), "<CLERKID>0</CLERKID>");
    EXPECT_EQ(WastageCodeIDElement(0), "");
    EXPECT_EQ(WastageCodeIDElement(4), "<WASTAGECODEID>4</WASTAGECODEID>");
    EXPECT_EQ(MemberIDElement(70000), "<MEMBERID>70000</MEMBERID>") << "the whole member number";
    EXPECT_EQ(LastFourDigits("4111111111111111"), "************1111");
    EXPECT_EQ(LastFourDigits("123"), "***");
}

TEST(SaleImportKinds, TrailerCodes)
{
    struct Row {
        quint16 trailer;
        qint32 kind;
        bool overwrite;
    };
    const Row rows[] = {{0xFE01, 8, true},  {0xFE0B, 8, false}, {0xFE08, 9, true},   {0xFE11, 12, false},
                        {0x270A, 20, false}, {0x2709, 22, false}, {0xFE14, 23, false}, {0xFE09, 50, true},
                        {0x5BA0, 51, true},  {0xFE17, 56, true},  {0xFE00, 0, true},   {0x0001, 0, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.trailer);
        EXPECT_EQ(TrailerKind(r.trailer).Kind, r.kind);
        EXPECT_EQ(TrailerKind(r.trailer).Overwrite, r.overwrite);
    }
}

// A tag top-up line (19792) after the member number text asks the member thread to top the tag
// up by the line's value.
TEST_F(ImportTest, ATagTopUpLineHandsOnTheTagAndTheAmount)
{
    struct Members : IImportMemberRequests {
        QList<TImportRequest> handed;
        void MemberRequest(const TImportRequest& r) override { handed << r; }
    } members;
    Services().Provide<IImportMemberRequests>(&members);
    EXPECT_TRUE(Import(Dated().ClerkMember(2012, 0).Text(19791, " 5000").Product(19792, 1, 2000).Media(1, 2000), 60));
    Services().Provide<IImportMemberRequests>(nullptr);
    ASSERT_EQ(members.handed.size(), 1);
    EXPECT_EQ(members.handed[0].Code, 19792);
    EXPECT_EQ(members.handed[0].Value, 5000);
    EXPECT_EQ(members.handed[0].Amount, 2000);
    EXPECT_EQ(members.handed[0].Clerk, 2012);
}

} // namespace
