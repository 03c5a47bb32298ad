// What a till's sales set off beyond the sale itself, through the real program and its
// till links: card data kept out of every file, clerks clocking on and off inside sales,
// the kitchen monitor's copy of each block, and the status bar's sale count.

#include "core/record_layouts.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "platform/registry.h"
#include "sale_site.h"
#include "sale_till.h"
#include "support/database_mode.h"

#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::test::SaleSite;
using bv::test::Till;

namespace {

const QByteArray kCardNumber = "5500000000000004";
const QByteArray kCardExpiry = "0929";

SaleEntry TextEntry(const QByteArray& bytes)
{
    SaleEntry e;
    const QByteArray eight = bytes.leftJustified(8, '\0', true);
    std::memcpy(&e, eight.constData(), 8);
    return e;
}

// A text field of the till: its start and 16 bytes in two entries.
QList<SaleEntry> Text(quint16 plu, const QByteArray& text)
{
    const QByteArray bytes = text.leftJustified(16, '\0', true);
    return {SaleEntry{SaleCode::TextStart, plu, 16}, TextEntry(bytes.left(8)), TextEntry(bytes.mid(8))};
}

// A card sale of two blocks whose card number starts at the end of the first.
QList<SaleEntry> CardSale(const QDateTime& when)
{
    QList<SaleEntry> sale{sim::DateEntry(when), {SaleCode::ClerkMember, 5, 0}};
    for (int i = 0; i < 28; ++i)
        sale.append(SaleEntry{120, 1, 100});
    sale += Text(19500, kCardNumber); // the start is entry 31: its text goes on in block 2
    sale += Text(19501, kCardExpiry);
    sale += Text(19502, "AUTH42");
    sale.append(SaleEntry{SaleCode::Media, 3, 2800});
    return sale;
}

// The files of the program folder (the local store and the site database with them) that
// hold `text`.
QStringList FilesHolding(const QString& folder, const QByteArray& text)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text))
            found << it.fileName();
    }
    return found;
}

int SalesInDayFile(const QByteArray& f, quint16 saleId)
{
    int sales = 0;
    for (qsizetype at = 0; at + 8 <= f.size(); at += 8) {
        SaleEntry e;
        std::memcpy(&e, f.constData() + at, 8);
        sales += e.Code == SaleCode::SaleStart && e.Word == saleId ? 1 : 0;
    }
    return sales;
}

void SetCardPLUs(SystemSettingsStruct& s)
{
    s.CardNumberPLU = 19500;
    s.CardExpiryPLU = 19501;
}

TEST(IntakeServicesProgram, FileModeKeepsNoCardNumberOrExpiryInAnyFile)
{
    SaleSite site({7});
    ASSERT_TRUE(site.WriteSettings(SetCardPLUs));
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    Till t(7, 0);
    ASSERT_TRUE(t.Connect(site.ecmPort)) << site.Output().toStdString();
    const QDateTime when(QDate(2024, 3, 10), QTime(9, 5, 0));

    // A sale the till gave up after its first block, then the card sale, sent twice.
    QList<SaleEntry> abandoned{sim::DateEntry(when)};
    abandoned += Text(19500, kCardNumber);
    abandoned += Text(19501, kCardExpiry);
    t.module->SendMessage(7, sim::SaleMessage(11, 1, abandoned));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acks.contains("Q"); })) << site.Output().toStdString();
    const QList<SaleEntry> sale = CardSale(when);
    ASSERT_TRUE(t.till->Send(12, sale));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.contains(12); })) << site.Output().toStdString();
    EXPECT_TRUE(site.File(QStringLiteral("7_11.cps")).contains("XXXXXXXXXXXXXXXX"));
    ASSERT_TRUE(t.till->Send(12, sale));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.count(12) == 2; })) << site.Output().toStdString();
    EXPECT_TRUE(FilesHolding(site.home.Path(), kCardNumber).isEmpty()) << "the buffer holds the sale masked";

    t.till->Clear();
    ASSERT_TRUE(test::WaitUntil([&] { return !QFile::exists(site.home.File(QStringLiteral("7.sls"))); }))
        << site.Output().toStdString();
    ASSERT_TRUE(test::WaitUntil([&] { return site.Output().contains(QLatin1String("W_Sales 7 12")); }));
    EXPECT_TRUE(site.Stop());
    const QByteArray day = site.File(QStringLiteral("10032024.sls"));
    EXPECT_EQ(SalesInDayFile(day, 12), 1);
    EXPECT_EQ(day.size(), 8 * (1 + 1 + 1 + sale.size() - 1)) << "header, date, price level, the other entries";
    EXPECT_TRUE(day.contains(QByteArray(16, 'X'))) << "the number's place kept, its bytes masked";
    // The journal shows the first six and last four digits, as before.
    EXPECT_TRUE(site.File(QStringLiteral("10032024.ajl")).contains("550000******0004"));
    EXPECT_EQ(FilesHolding(site.home.Path(), kCardNumber), QStringList{});
    EXPECT_EQ(FilesHolding(site.home.Path(), kCardExpiry), QStringList{});
}

TEST(IntakeServicesProgram, DatabaseModeKeepsNoCardNumberOrExpiryInAnyFile)
{
    SaleSite site({7});
    ASSERT_TRUE(site.WriteSettings([](SystemSettingsStruct& s) { s.DataMode = 1; }));
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    ASSERT_TRUE(test::ProgramDatabaseRuns(site.home, QStringLiteral("insert into tblLocation (LogicalID, Description) values (3, 'Bar')")));
    ASSERT_TRUE(test::ProgramDatabaseRuns(
        site.home, QStringLiteral("insert into tblTill (LogicalID, LocationID, Description) values (7, (select ID from "
                                  "tblLocation where LogicalID = 3), 'Bar 1')")));
    Till t(7, 0);
    ASSERT_TRUE(t.Connect(site.ecmPort)) << site.Output().toStdString();
    const QDateTime when(QDate(2026, 12, 14), QTime(12, 30, 5));
    const QList<SaleEntry> sale = CardSale(when);
    ASSERT_TRUE(t.till->Send(12, sale));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.contains(12); })) << site.Output().toStdString();
    ASSERT_TRUE(t.till->Send(12, sale));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.count(12) == 2; })) << site.Output().toStdString();
    EXPECT_EQ(test::ProgramDatabaseValue(site.home, QStringLiteral("select count(*) from tblCapturedSaleNew")).toInt(), 1);
    EXPECT_EQ(test::ProgramDatabaseValue(site.home, QStringLiteral("select CardNumber from tblCapturedSaleNewTransaction"))
                  .toString(),
              QStringLiteral("************0004"))
        << "the tender keeps the last four digits";
    t.till->Clear();
    ASSERT_TRUE(test::WaitUntil([&] { return !QFile::exists(site.home.File(QStringLiteral("7.sls"))); }))
        << site.Output().toStdString();
    EXPECT_TRUE(site.Stop());
    EXPECT_EQ(FilesHolding(site.home.Path(), kCardNumber), QStringList{});
    EXPECT_EQ(FilesHolding(site.home.Path(), kCardExpiry), QStringList{});
}

// ---- clocking through sales (file mode)

// Runs `sql` on the program's local store; false when it fails.
bool LocalStoreRuns(const test::TempHome& home, const QString& sql, QVariant* first = nullptr)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("local_store_check"));
        db.setDatabaseName(home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite")));
        QSqlQuery q(db);
        ok = db.open() && q.exec(sql);
        if (ok && first)
            *first = q.next() ? q.value(0) : QVariant();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("local_store_check"));
    return ok;
}

// A pager text: 'D', the pager kind, the text.
QByteArray PagerLine(const QByteArray& text)
{
    return QByteArray("D\x09", 2) + text;
}

QByteArray Prompt(quint16 kind, quint32 clerk, const QByteArray& text)
{
    QByteArray p("I\x02", 2);
    p += QByteArray(reinterpret_cast<const char*>(&kind), 2);
    p += QByteArray(reinterpret_cast<const char*>(&clerk), 4);
    p += '\0';
    return p + text.leftJustified(32, ' ');
}

// A tips (0) or takings (1) answer of the till for the clerk.
QByteArray TipsTakings(quint16 sub, const QByteArray& amount, qint32 clerk)
{
    QByteArray m(39, '\0');
    m[0] = 'H';
    std::memcpy(m.data() + 1, &sub, 2);
    std::memcpy(m.data() + 3, amount.constData(), std::size_t(amount.size()));
    std::memcpy(m.data() + 35, &clerk, 4);
    return m;
}

TEST(IntakeServicesProgram, FileModeClerkClocksOnAndOffThroughSales)
{
    SaleSite site({7});
    ASSERT_TRUE(site.DetailOn());
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    ASSERT_TRUE(LocalStoreRuns(site.home, QStringLiteral("insert into Clerks (ID, Name, DefaultJobType) values (7, 'Robin Vale', 1)")));
    ASSERT_TRUE(LocalStoreRuns(site.home, QStringLiteral("insert into JobCode (ID, Name) values (2, 'Bar staff')")));
    ASSERT_TRUE(LocalStoreRuns(site.home, QStringLiteral("insert into JobCodeData (ID, JobCodeID, ClerkID, Rate) values (1, 2, 7, 12.5)")));
    Till t(7, 0);
    ASSERT_TRUE(t.Connect(site.ecmPort)) << site.Output().toStdString();
    const auto framesFrom = [&](qsizetype from) {
        QList<QByteArray> got;
        for (qsizetype i = from; i < t.module->Frames.size(); ++i)
            got << t.module->Frames[i].Payload;
        return got;
    };
    // Sends the sale and stores it (the till clears its buffer); the frames the till got meanwhile.
    const auto storeSale = [&](quint16 id, const QList<SaleEntry>& sale, const QByteArray& awaited) {
        const qsizetype from = t.module->Frames.size();
        EXPECT_TRUE(t.till->Send(id, sale));
        EXPECT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.contains(id); })) << site.Output().toStdString();
        t.till->Clear();
        EXPECT_TRUE(test::WaitUntil([&] { return framesFrom(from).contains(awaited); })) << site.Output().toStdString();
        return framesFrom(from);
    };
    // Today's sales: the takings check reads the day sale files of today and yesterday.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime on = now.addSecs(-600), sold = now.addSecs(-300), off = now.addSecs(-60);

    storeSale(12, {sim::DateEntry(on), {SaleCode::ClerkMember, 7, 0}, {SaleCode::TillAction, 0xFE02, 7}},
              PagerLine("Successful"));
    QVariant row;
    ASSERT_TRUE(LocalStoreRuns(site.home, QStringLiteral("select JobTypeID || ' ' || Rate || ' ' || Type from "
                                                         "tblClerkClockData where ClerkID = 7 and TillID = 7"),
                               &row));
    EXPECT_EQ(row.toString(), QStringLiteral("2 12.5 0"));
    ASSERT_TRUE(LocalStoreRuns(site.home, QStringLiteral("select LastJobCode || ' ' || ClockOnLocation from Clerks where ID = 7"), &row));
    EXPECT_EQ(row.toString(), QStringLiteral("2 3"));
    EXPECT_TRUE(test::WaitUntil([&] { return site.Output().contains(QLatin1String("Robin Vale")); }))
        << "the journal names the clerk: " << site.Output().toStdString();

    // A second clock-on is refused; a sale the clerk took money for; the clock-off asks for the tips.
    storeSale(13, {sim::DateEntry(on.addSecs(1)), {SaleCode::ClerkMember, 7, 0}, {SaleCode::TillAction, 0xFFF9, 7}},
              PagerLine("Already clocked in!"));
    ASSERT_TRUE(t.till->Send(14, {sim::DateEntry(sold), {SaleCode::ClerkMember, 7, 0}, {120, 1, 500}, {SaleCode::Media, 1, 500}}));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.contains(14); }));
    t.till->Clear();
    ASSERT_TRUE(test::WaitUntil([&] { return site.Output().contains(QLatin1String("W_Sales 7 14")); }));
    const QByteArray tips = Prompt(0, 7, "Enter Cash Tips?");
    storeSale(15, {sim::DateEntry(off), {SaleCode::ClerkMember, 7, 0}, {SaleCode::TillAction, 0xFFCF, 7}}, tips);
    ASSERT_TRUE(LocalStoreRuns(site.home, QStringLiteral("select count(*) from tblClerkClockData where ClerkID = 7 and Type = 1"), &row));
    EXPECT_EQ(row.toInt(), 1) << "the shift is held: on and off";

    // The tips, then the takings: the clock-off completes with its clock record.
    qsizetype from = t.module->Frames.size();
    t.module->SendMessage(7, TipsTakings(0, "2.50", 7));
    EXPECT_TRUE(test::WaitUntil([&] { return framesFrom(from).contains(Prompt(1, 7, "Enter Takings?")); }))
        << site.Output().toStdString();
    from = t.module->Frames.size();
    t.module->SendMessage(7, TipsTakings(1, "5.00", 7));
    EXPECT_TRUE(test::WaitUntil([&] { return framesFrom(from).contains(PagerLine("Successful")); }))
        << site.Output().toStdString();
    const QString crs = QStringLiteral("%1.crs").arg(now.date().toString(QStringLiteral("ddMMyyyy")));
    EXPECT_TRUE(test::WaitUntil([&] { return site.File(crs).size() == 20; })) << site.Output().toStdString();
    const QByteArray record = site.File(crs);
    quint32 clerk = 0;
    if (record.size() >= 5)
        std::memcpy(&clerk, record.constData(), 4);
    EXPECT_EQ(clerk, 7u);
    EXPECT_FALSE(site.Output().contains(QLatin1String("No handler for clock record")));
    EXPECT_FALSE(site.Output().contains(QLatin1String("clerk clock data")));
    EXPECT_TRUE(site.Stop());
}

// ---- the kitchen monitor

// The till's terminal record with the kitchen mode on.
void KitchenOn(TillStruct& till)
{
    till.KitchenMode = 1;
}

QStringList KitchenCalls(const QString& log)
{
    QFile f(log);
    QStringList calls;
    if (!f.open(QIODevice::ReadOnly))
        return calls;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("Quillfen.so KMSendSale"))
            calls << QString::fromLatin1(line.left(line.lastIndexOf(' '))); // without the time
    return calls;
}

TEST(IntakeServicesProgram, EachBlockReachesTheKitchenMonitorOnceInOrder)
{
    SaleSite site({7}, KitchenOn);
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_CORE_MODULE), site.home.File(QStringLiteral("Quillfen.so"))));
    const QString log = site.home.File(QStringLiteral("modules.log"));
    qputenv("BV_MODULE_LOG", QFile::encodeName(log));
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    qunsetenv("BV_MODULE_LOG");
    Till t(7, 0);
    ASSERT_TRUE(t.Connect(site.ecmPort)) << site.Output().toStdString();
    const QDateTime when(QDate(2024, 3, 10), QTime(9, 5, 0));
    QList<SaleEntry> sale{sim::DateEntry(when), {SaleCode::Table, 12, 0}};
    for (int i = 0; i < 33; ++i)
        sale.append(SaleEntry{120, 1, 100});
    const QList<SaleEntry> one = sale;
    ASSERT_TRUE(t.till->Send(12, sale));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.contains(12); })) << site.Output().toStdString();
    ASSERT_TRUE(t.till->Send(12, sale)); // the 'A' was lost: sent again
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.count(12) == 2; })) << site.Output().toStdString();
    t.till->Clear();
    ASSERT_TRUE(test::WaitUntil([&] { return KitchenCalls(log).size() >= 2; })) << site.Output().toStdString();
    EXPECT_TRUE(site.Stop());
    EXPECT_EQ(KitchenCalls(log),
              (QStringList{QStringLiteral("Quillfen.so KMSendSale 7 sale 12 block 1 entries 31 capacity 62 01000 table 0"),
                           QStringLiteral("Quillfen.so KMSendSale 7 sale 12 block 0 entries 4 capacity 62 11100 table 12")}));
    EXPECT_FALSE(site.Output().contains(QLatin1String("No kitchen monitor library")));
}

TEST(IntakeServicesProgram, WithoutAKitchenMonitorOneLineAtStartAndNonePerSale)
{
    SaleSite site({7}, KitchenOn);
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    Till t(7, 0);
    ASSERT_TRUE(t.Connect(site.ecmPort)) << site.Output().toStdString();
    const QDateTime when(QDate(2024, 3, 10), QTime(9, 5, 0));
    for (quint16 id : {12, 13}) {
        ASSERT_TRUE(t.till->Send(id, {sim::DateEntry(when), {120, 1, 100}, {SaleCode::Media, 1, 100}}));
        ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.contains(id); })) << site.Output().toStdString();
    }
    t.till->Clear();
    ASSERT_TRUE(test::WaitUntil([&] { return site.Output().contains(QLatin1String("W_Sales 7 13")); }));
    EXPECT_TRUE(site.Stop());
    EXPECT_EQ(site.Output().count(QLatin1String("No kitchen monitor library")), 1) << site.Output().toStdString();
}

// ---- the status bar's sale statistics

TEST(IntakeServicesProgram, StoredSalesAreCountedInTheSaleStatistics)
{
    SaleSite site({7});
    {
        // The figures are kept over a restart only with the automatic reset on.
        Registry reg(RegistryHive::Machine);
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
        reg.WriteInteger(QStringLiteral("SystemStatusbarResetTime"), 1);
    }
    RegWriteDateTime(QStringLiteral("SystemStatusbarLastReset"), QDateTime::currentDateTime(), SystemSettingsKey(),
                     RegistryHive::Machine); // reset today already
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    Till t(7, 0);
    ASSERT_TRUE(t.Connect(site.ecmPort)) << site.Output().toStdString();
    const QDateTime when(QDate(2024, 3, 10), QTime(9, 5, 0));
    ASSERT_TRUE(t.till->Send(12, {sim::DateEntry(when), {120, 2, 350}, {SaleCode::Media, 1, 700}}));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.contains(12); }));
    ASSERT_TRUE(t.till->Send(13, {sim::DateEntry(when), {121, 1, 250}, {SaleCode::Media, 1, 250}}));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.contains(13); }));
    t.till->Clear();
    ASSERT_TRUE(test::WaitUntil([&] { return site.Output().contains(QLatin1String("W_Sales 7 13")); }));
    EXPECT_TRUE(site.Stop());
    Registry reg(RegistryHive::Machine);
    reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), false);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("SystemSaleStatsSales")), 2);
}

} // namespace
