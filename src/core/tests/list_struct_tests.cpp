// Master tables: in memory, on disk, damaged files, working copies; the customer hash.

#include "core/activity_log.h"
#include "core/database_startup.h"
#include "platform/service_registry.h"
#include "core/data_files.h"
#include "core/list_struct.h"
#include "list_struct_test_records.h"
#include "core/master_tables.h"
#include "core/program_context.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "support/temp_home.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstring>

namespace bv {
namespace {

using test::LogHas;
using test::Make;
using test::ReadFile;
using test::Rec;
using test::WriteFile;

class ListStructTest : public ::testing::Test {
protected:
    void SetUp() override { ActivityWindowQueue().TakeAll(); }
    test::TempHome home;
    QString file = home.File(QStringLiteral("table.tst"));
};

TEST_F(ListStructTest, KeyedTableSurvivesSaveAndReload)
{
    {
        ListStruct table(QStringLiteral("KS_t.tmp"), 100, sizeof(Rec), 9, file, true);
        for (quint16 id : {1, 7, 99}) {
            Rec r = Make(id, "rec");
            ASSERT_TRUE(table.AddRecord(&r));
        }
        Rec deleted = Make(50, "gone");
        table.AddRecord(&deleted);
        reinterpret_cast<Rec*>(table.FindRecord(50))->ID = 0; // deleted in a form
        table.ChangeStamps[0] = 45000.5;
        ASSERT_TRUE(table.SaveToFile());
    }
    const QByteArray bytes = ReadFile(file);
    ASSERT_EQ(bytes.size(), 150 + 3 * int(sizeof(Rec)));
    quint16 first;
    std::memcpy(&first, bytes.constData() + 150, 2);
    EXPECT_EQ(first, 1) << "records start at byte 150";

    ListStruct reloaded(QStringLiteral("KS_t.tmp"), 100, sizeof(Rec), 9, file, true);
    EXPECT_FALSE(reloaded.LoadFailed());
    EXPECT_EQ(reloaded.Count(), 3u);
    EXPECT_EQ(reloaded.ChangeStamps[0], 45000.5);
    std::vector<quint32> walked;
    for (quint32 cursor = 0; char* r = reloaded.GetNextPtr(cursor);) {
        EXPECT_EQ(cursor, reinterpret_cast<Rec*>(r)->ID) << "a keyed walk leaves the cursor at the id";
        walked.push_back(cursor);
    }
    EXPECT_EQ(walked, (std::vector<quint32>{1, 7, 99}));
    EXPECT_EQ(reloaded.FindRecord(50), nullptr);
}

TEST_F(ListStructTest, PlainTableSurvivesSaveAndReloadInOrder)
{
    {
        ListStruct table(QString(), 10, sizeof(Rec), 0, file, false);
        for (quint16 id : {30, 10, 20}) {
            Rec r = Make(id, "p");
            ASSERT_TRUE(table.AddRecord(&r));
        }
        Rec replaced = Make(10, "second");
        ASSERT_TRUE(table.AddRecord(&replaced));
        ASSERT_TRUE(table.SaveToFile());
    }
    ListStruct reloaded(QString(), 10, sizeof(Rec), 0, file, false);
    std::vector<quint16> order;
    for (quint32 cursor = 0; char* r = reloaded.GetNextPtr(cursor);)
        order.push_back(reinterpret_cast<Rec*>(r)->ID);
    EXPECT_EQ(order, (std::vector<quint16>{30, 10, 20}));
    EXPECT_STREQ(reinterpret_cast<Rec*>(reloaded.FindRecord(10))->Name, "second");
}

TEST_F(ListStructTest, IdBoundsAndBanks)
{
    ListStruct table(20000, sizeof(Rec), 6, true);
    Rec r = Make(0, "x");
    struct Case {
        quint32 id;
        bool stored;
    } cases[] = {{0, true}, {1, true}, {9999, true}, {10000, true}, {10001, true}, {19999, true}, {20000, false}, {65535, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        r.ID = quint16(c.id);
        EXPECT_EQ(table.PutRecord(c.id, &r), c.stored);
        EXPECT_EQ(table.FindRecord(c.id) != nullptr, c.stored);
        Rec out{};
        EXPECT_EQ(table.GetRecord(c.id, &out), c.stored);
    }
    EXPECT_EQ(table.ClampIndex(19999), 19999u);
    EXPECT_EQ(table.ClampIndex(20000), 0u);
    // Ids across the bank boundary walk in order.
    std::vector<quint32> walked;
    for (quint32 cursor = 0; table.GetNextPtr(cursor);)
        walked.push_back(cursor);
    EXPECT_EQ(walked, (std::vector<quint32>{1, 9999, 10000, 10001, 19999}));
    quint32 cursor = 0;
    while (table.GetNextPtr(cursor)) {}
    EXPECT_EQ(cursor, 20000u);

    ListStruct huge(100000, sizeof(Rec), 0, true);
    EXPECT_EQ(huge.Capacity(), 60000u) << "six banks of 10000";
}

TEST_F(ListStructTest, MissingKeyedIdGivesAClearedRecord)
{
    ListStruct table(10, sizeof(Rec), 0, true);
    Rec out = Make(5, "dirty");
    EXPECT_TRUE(table.GetRecord(5, &out));
    EXPECT_EQ(out.ID, 0);
    EXPECT_EQ(out.Name[0], 0);
    quint32 cursor = 0;
    out = Make(5, "dirty");
    ASSERT_TRUE(table.GetNext(cursor, &out));
    EXPECT_EQ(cursor, 1u);
    EXPECT_EQ(out.ID, 0);
}

TEST_F(ListStructTest, SlicesReachTheTail)
{
    ListStruct categories(254, sizeof(CategoryStruct), 7, true, {}, 50 * 17);
    CategoryStruct category{};
    category.ID = 12;
    ASSERT_TRUE(categories.AddRecord(&category));
    const char modifier[17] = "Extra shot";
    ASSERT_TRUE(categories.PutRecord(12, modifier, 44 + 17 * 49, 17));
    EXPECT_FALSE(categories.PutRecord(12, modifier, 44 + 17 * 50, 17)) << "past the tail";
    char read[17] = {};
    ASSERT_TRUE(categories.GetRecord(12, read, 44 + 17 * 49, 17));
    EXPECT_STREQ(read, "Extra shot");
    // A whole-record copy stops at the record: the tail stays where it is.
    CategoryStruct copy;
    ASSERT_TRUE(categories.GetRecord(12, &copy));
    EXPECT_EQ(copy.ID, 12);
}

TEST_F(ListStructTest, PlainDeleteClosesTheGapAndOtherRecordsStayPut)
{
    ListStruct table(10, sizeof(Rec), 0, false);
    for (quint16 id : {1, 2, 3, 4}) {
        Rec r = Make(id, "r");
        table.AddRecord(&r);
    }
    char* three = table.FindRecord(3);
    ASSERT_TRUE(table.DeleteRecord(2));
    EXPECT_EQ(table.FindRecord(3), three);
    std::vector<quint16> order;
    for (quint32 cursor = 0; char* r = table.GetNextPtr(cursor);)
        order.push_back(reinterpret_cast<Rec*>(r)->ID);
    EXPECT_EQ(order, (std::vector<quint16>{1, 3, 4}));
    EXPECT_TRUE(table.DeleteRecord(static_cast<const void*>(three)));
    EXPECT_EQ(table.Count(), 2u);
    EXPECT_FALSE(table.DeleteRecord(2));
}

TEST_F(ListStructTest, FullPlainTableRefusesANewRecord)
{
    ListStruct table(2, sizeof(Rec), 0, false);
    Rec a = Make(1, "a"), b = Make(2, "b"), c = Make(3, "c");
    EXPECT_TRUE(table.AddRecord(&a));
    EXPECT_TRUE(table.AddRecord(&b));
    EXPECT_FALSE(table.AddRecord(&c));
    Rec keep = Make(1, "new");
    EXPECT_TRUE(table.AddRecord(&keep, false, false));
    EXPECT_STREQ(reinterpret_cast<Rec*>(table.FindRecord(1))->Name, "a") << "replace off keeps the old record";
}

TEST_F(ListStructTest, SwapRecords)
{
    ListStruct table(10, sizeof(Rec), 0, true);
    Rec a = Make(1, "a");
    table.AddRecord(&a);
    EXPECT_TRUE(table.SwapRecords(1, 2));
    EXPECT_EQ(table.FindRecord(1), nullptr);
    EXPECT_STREQ(reinterpret_cast<Rec*>(table.FindRecord(2))->Name, "a");
    EXPECT_FALSE(table.SwapRecords(1, 10));
}

TEST_F(ListStructTest, WriteThroughAppendsAndUpdatesInPlace)
{
    {
        ListStruct table(QString(), 100, sizeof(Rec), 0, file, true);
        Rec a = Make(5, "five");
        ASSERT_TRUE(table.PutRecord(5, &a, 0, 0, true));
        Rec b = Make(6, "six");
        ASSERT_TRUE(table.PutRecord(6, &b, 0, 0, true));
        std::strcpy(a.Name, "FIVE");
        ASSERT_TRUE(table.PutRecord(5, &a, 0, 0, true));
        Rec c = Make(7, "seven");
        ASSERT_TRUE(table.PutRecord(7, &c, 0, 0, true));
        c.ID = 0; // deleted in a form and written through
        ASSERT_TRUE(table.PutRecord(7, &c, 0, 0, true));
    }
    EXPECT_EQ(ReadFile(file).size(), 150 + 3 * int(sizeof(Rec)));
    ListStruct reloaded(QString(), 100, sizeof(Rec), 0, file, true);
    ASSERT_FALSE(reloaded.LoadFailed());
    EXPECT_STREQ(reinterpret_cast<Rec*>(reloaded.FindRecord(5))->Name, "FIVE");
    EXPECT_STREQ(reinterpret_cast<Rec*>(reloaded.FindRecord(6))->Name, "six");
    EXPECT_EQ(reloaded.FindRecord(7), nullptr);
    ASSERT_TRUE(reloaded.SaveToFile());
    EXPECT_EQ(ReadFile(file).size(), 150 + 2 * int(sizeof(Rec))) << "the save drops it";
}

TEST_F(ListStructTest, MemoryOnlyTableNeverTouchesItsFile)
{
    {
        ListStruct table(QString(), 100, sizeof(Rec), 0, file, true);
        Rec a = Make(1, "disk");
        table.AddRecord(&a);
        ASSERT_TRUE(table.SaveToFile());
    }
    const QByteArray before = ReadFile(file);
    const QDateTime modified = QFileInfo(file).lastModified();
    ListStruct table(QString(), 100, sizeof(Rec), 0, file, true);
    table.MemoryOnly = 1;
    Rec b = Make(2, "memory");
    EXPECT_TRUE(table.PutRecord(2, &b, 0, 0, true));
    EXPECT_TRUE(table.AddRecord(&b, true));
    EXPECT_TRUE(table.SaveToFile());
    EXPECT_TRUE(table.SaveChangedRecords());
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(QFileInfo(file).lastModified(), modified);
}

TEST_F(ListStructTest, WorkingCopySwapKeepsWriteThroughWithTheLiveReference)
{
    auto* live = new ListStruct(QString(), 10, sizeof(Rec), 0, file, true);
    Rec a = Make(1, "live");
    live->AddRecord(&a, true);
    auto* copy = new ListStruct(*live);
    EXPECT_EQ(copy->MemoryOnly, 1);
    EXPECT_EQ(copy->DataFile(), live->DataFile());
    Rec b = Make(2, "edited");
    copy->AddRecord(&b, true); // the copy stays off the disk
    EXPECT_EQ(ReadFile(file).size(), 150 + int(sizeof(Rec)));
    live->Changed = 1;
    SwapListStructs(copy, live);
    EXPECT_EQ(live->MemoryOnly, 0);
    EXPECT_EQ(copy->MemoryOnly, 1);
    EXPECT_EQ(live->Changed, 1) << "the changed marker stays with its reference";
    EXPECT_NE(live->FindRecord(2), nullptr);
    Rec c = Make(3, "after");
    live->AddRecord(&c, true);
    EXPECT_EQ(ReadFile(file).size(), 150 + 2 * int(sizeof(Rec)));
    ListStruct* none = nullptr;
    SwapListStructs(none, live);
    EXPECT_NE(live, nullptr);
    delete copy;
    delete live;
}

TEST_F(ListStructTest, DamagedFilesAreReportedAndKeptUntilTheNextSave)
{
    ListStruct reference(QString(), 10, sizeof(Rec), 0, file, true);
    Rec a = Make(1, "a");
    reference.AddRecord(&a);
    reference.SaveToFile();
    const QByteArray good = ReadFile(file);
    QByteArray badId = good;
    badId[150] = char(200); // id 200 in a table of 10
    QByteArray badBanner = good;
    badBanner[0] = 'X';
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* logged;
    } cases[] = {
        {"short", good.left(100), "shorter than its header"},
        {"wrong banner", badBanner, "banner"},
        {"garbage", QByteArray(4000, char(0xA5)), "banner"},
        {"id out of range", badId, "beyond"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(file, c.bytes));
        ActivityWindowQueue().TakeAll();
        ListStruct table(QString(), 10, sizeof(Rec), 0, file, true);
        EXPECT_TRUE(table.LoadFailed());
        EXPECT_EQ(table.Count(), 0u);
        EXPECT_TRUE(LogHas(QString::fromLatin1(c.logged)));
        Rec b = Make(2, "b");
        table.PutRecord(2, &b, 0, 0, true);
        EXPECT_EQ(ReadFile(file), c.bytes) << "nothing written before the save";
        ASSERT_TRUE(table.SaveToFile());
        EXPECT_FALSE(table.LoadFailed());
        ListStruct saved(QString(), 10, sizeof(Rec), 0, file, true);
        EXPECT_FALSE(saved.LoadFailed());
        EXPECT_NE(saved.FindRecord(2), nullptr);
    }
}

// Fuzz: damaged copies of real table files (bytes changed, cut, lengthened) load or are
// refused without reading past them; whatever loads stays within the table and saves back.
TEST_F(ListStructTest, RandomlyDamagedFilesLoadWithinBounds)
{
    QRandomGenerator rng(20261214);
    for (bool keyed : {true, false}) {
        QByteArray good;
        {
            ListStruct table(QString(), 40, sizeof(Rec), 9, file, keyed);
            for (quint16 id : {1, 2, 17, 39}) {
                Rec r = Make(id, "rec");
                ASSERT_TRUE(table.AddRecord(&r));
            }
            ASSERT_TRUE(table.SaveToFile());
            good = ReadFile(file);
        }
        for (int round = 0; round < 250; ++round) {
            QByteArray bytes = good;
            const int changes = 1 + rng.bounded(8);
            for (int c = 0; c < changes; ++c) {
                // Mostly the header, where the sizes and counts are.
                const int at = rng.bounded(4) ? rng.bounded(150) : rng.bounded(int(bytes.size()));
                bytes[at] = char(rng.bounded(256));
            }
            switch (rng.bounded(4)) {
            case 0: bytes.truncate(rng.bounded(int(bytes.size()) + 1)); break;
            case 1: bytes.append(QByteArray(rng.bounded(200), char(rng.bounded(256)))); break;
            default: break;
            }
            ASSERT_TRUE(WriteFile(file, bytes));
            ListStruct table(QString(), 40, sizeof(Rec), 9, file, keyed);
            SCOPED_TRACE(round);
            ASSERT_LE(table.Count(), 40u);
            quint32 walked = 0;
            for (quint32 cursor = 0; char* r = table.GetNextPtr(cursor);) {
                ASSERT_LT(cursor, keyed ? 40u : 41u);
                if (keyed) {
                    quint16 id;
                    std::memcpy(&id, r, 2);
                    EXPECT_EQ(id, cursor);
                }
                ASSERT_LE(++walked, 40u);
            }
            for (quint32 id : {0u, 1u, 39u, 40u, 65535u, 0xFFFFFFFFu}) {
                Rec out;
                table.GetRecord(id, &out);
            }
            if (table.LoadFailed()) {
                EXPECT_EQ(ReadFile(file), bytes) << "a refused file is left as it was";
            }
            ASSERT_TRUE(table.SaveToFile());
            ListStruct saved(QString(), 40, sizeof(Rec), 9, file, keyed);
            EXPECT_FALSE(saved.LoadFailed());
            EXPECT_EQ(saved.Count(), table.Count());
        }
    }
}

TEST(HashStruct, CollisionsRemovalAndClear)
{
    HashStruct hash;
    const quint32 base = 17;
    for (quint32 n = 0; n < 5; ++n)
        hash.Insert(base + n * HashStruct::kBuckets, quint16(n + 1)); // one chain
    for (quint32 n = 0; n < 5; ++n)
        EXPECT_EQ(hash.Lookup(base + n * HashStruct::kBuckets), n + 1);
    hash.Remove(base + 2 * HashStruct::kBuckets);
    EXPECT_EQ(hash.Lookup(base + 2 * HashStruct::kBuckets), 0);
    EXPECT_EQ(hash.Lookup(base + 1 * HashStruct::kBuckets), 2);
    EXPECT_EQ(hash.Lookup(base + 3 * HashStruct::kBuckets), 4);
    hash.Insert(base + 3 * HashStruct::kBuckets, 40);
    EXPECT_EQ(hash.Lookup(base + 3 * HashStruct::kBuckets), 40);
    EXPECT_EQ(hash.Count(), 4u);
    EXPECT_EQ(hash.Lookup(999), 0);
    hash.Clear();
    EXPECT_EQ(hash.Lookup(base), 0);
    EXPECT_EQ(hash.Count(), 0u);
}

class MasterTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSystemSettings(SystemSettings());
        ActivityWindowQueue().TakeAll();
    }
    void TearDown() override { CloseMasterTables(); }
    test::TempHome home;
};

TEST_F(MasterTablesTest, DamagedFileIsLoggedTheRestOpenAndExitDoesNotOverwriteIt)
{
    ASSERT_TRUE(OpenSettingsFiles());
    OpenMasterTables();
    ASSERT_NE(Tables().Terminals, nullptr);
    TillStruct till{};
    till.Number = 4;
    Tables().Terminals->AddRecord(&till);
    CustomerStruct customer{};
    customer.ID = 3;
    customer.MemberID = 900123;
    customer.MemberActive = 1;
    Tables().Customers->AddRecord(&customer);
    Tables().Customers->SaveToFile();
    CloseMasterTables();
    EXPECT_EQ(Tables().Terminals, nullptr);
    EXPECT_TRUE(QFile::exists(DataFilePath(QStringLiteral(".trm")))) << "the terminal table is written at exit";

    const QString products = DataFilePath(QStringLiteral(".prd"));
    const QString terminals = DataFilePath(QStringLiteral(".trm"));
    ASSERT_TRUE(WriteFile(products, QByteArray("not a table")));
    QByteArray trm = ReadFile(terminals);
    trm[0] = '#';
    ASSERT_TRUE(WriteFile(terminals, trm));
    OpenMasterTables();
    EXPECT_TRUE(LogHas(QStringLiteral(".prd")));
    EXPECT_TRUE(Tables().Products->LoadFailed());
    EXPECT_TRUE(Tables().Terminals->LoadFailed());
    ASSERT_NE(Tables().AJLs, nullptr) << "file mode always has the journal-location table";
    EXPECT_EQ(Tables().AJLs->Count(), 0u);
    EXPECT_EQ(CustomerHash().Lookup(900123), 3) << "the other tables still open";
    EXPECT_NE(CustomerRecordByNumber(900123), nullptr);
    EXPECT_EQ(FirstFreeCustomer(), 1);
    CloseMasterTables();
    EXPECT_EQ(ReadFile(products), QByteArray("not a table"));
    EXPECT_EQ(ReadFile(terminals), trm);
}

TEST_F(MasterTablesTest, DatabaseModeKeepsEveryTableInMemory)
{
    OpenMasterTables();
    SystemSettings().DataMode = 1;
    struct TStart final : IDatabaseStartup {
        void StartDatabaseMode() override { started = true; }
        QString DatabaseLanguageName() override { return {}; }
        bool started = false;
    } start;
    {
        TProvided<IDatabaseStartup> provided(&start);
        ApplyStartupSettings(SystemSettings());
    }
    EXPECT_TRUE(start.started);
    int count = 0;
    const MasterTableInfo* catalog = MasterTableCatalog(count);
    for (int n = 0; n < count; ++n) {
        if (ListStruct* table = Tables().*catalog[n].Table) {
            EXPECT_EQ(table->MemoryOnly, 1) << catalog[n].Extension;
        }
    }
    ProdStruct product{};
    product.ID = 8;
    Tables().Products->AddRecord(&product, true);
    EXPECT_FALSE(QFile::exists(DataFilePath(QStringLiteral(".prd"))));
}

} // namespace
} // namespace bv
