// Sale intake on real files in a throw-away program folder: the sales buffer and its
// cases, the acknowledgements, the day sale file, failures while storing, start-up.

#include "core/activity_log.h"
#include "core/dates.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/program_context.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "intake/day_sale_append.h"
#include "intake/sale_file_io.h"
#include "intake/sale_intake.h"
#include "intake/sale_store_worker.h"
#include "platform/threads.h"
#include "sale_till.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

using namespace bv;
using bv::sim::DateEntry;
using bv::sim::SaleEntries;
using bv::sim::SaleMessage;
using bv::sim::SaleMessages;

namespace {

const QDateTime kNow(QDate(2024, 3, 10), QTime(9, 5, 0));

QByteArray Bytes(const void* p, std::size_t n)
{
    return QByteArray(static_cast<const char*>(p), int(n));
}

QByteArray Entry(quint16 kind, quint16 second, quint32 value)
{
    const SaleEntry e{kind, second, value};
    return Bytes(&e, sizeof e);
}

// A till's sale entries as the day sale file holds them.
QByteArray Entries(const QList<SaleEntry>& entries)
{
    QByteArray out;
    for (const SaleEntry& e : entries)
        out += Bytes(&e, sizeof e);
    return out;
}

class IntakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCoreNow(kNow);
        ActivityWindowQueue().Clear();
        intake.Reply = [this](quint16 till, int length, const quint8* payload, const KDMStruct&) {
            replies.append(QByteArray::number(till) + ":" + Bytes(payload, std::size_t(length)).toHex());
            return true;
        };
        sender.TerminalID = 7;
        sender.TerminalName = QStringLiteral("Bar 1");
        sender.LocationID = 3;
        sender.LocationName = QStringLiteral("Main");
        sender.Route.TillNum = 7;
    }
    void TearDown() override
    {
        SetCoreNow({});
        SetSaleWriteFault({});
        SetSaleFreeSpaceProbe({});
        SetYearFirstDatesSource({});
        delete Tables().Terminals;
        Tables().Terminals = nullptr;
    }

    // Till 7 in the terminal table, default price level 0.
    TillStruct& AddTill(quint16 number = 7)
    {
        if (!Tables().Terminals)
            Tables().Terminals = new ListStruct(2000, sizeof(TillStruct), 0, false, ListKey{0, 2});
        TillStruct till{};
        till.Number = number;
        till.LocationID = 3;
        Tables().Terminals->AddRecord(&till);
        TillStruct* stored = nullptr;
        FindTerminalRecord(stored, number, Tables().Terminals);
        return *stored;
    }

    bool Send(const QByteArray& message, quint16 till = 7)
    {
        Process_Struct p;
        p.TillID = till;
        p.Length = int(message.size());
        std::memcpy(p.Msg, message.constData(), std::size_t(message.size()));
        return intake.HandleSaleBlock(p, sender);
    }
    bool SendAll(const QList<QByteArray>& messages)
    {
        bool ok = true;
        for (const QByteArray& m : messages)
            ok = Send(m) && ok;
        return ok;
    }
    QByteArray File(const QString& name) const
    {
        QFile f(home.File(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Count, flag and the sale id of slot 1 of till 7's buffer.
    QString Buffer() const
    {
        const QByteArray b = File(QStringLiteral("7.sls"));
        if (b.size() < 5)
            return QStringLiteral("none");
        SaleBufferHeader h;
        std::memcpy(&h, b.constData(), sizeof h);
        quint16 sale = 0;
        if (b.size() >= 9)
            std::memcpy(&sale, b.constData() + 7, 2);
        return QStringLiteral("C%1 F%2 S%3").arg(h.BlockCount).arg(h.Complete).arg(sale);
    }
    QStringList Log()
    {
        QStringList out;
        for (const ZAD_Struct& z : ActivityWindowQueue().TakeAll())
            out << z.Text.mid(z.Transient ? 0 : 11);
        return out;
    }
    // The sales of the day sale file of 10 March, by their header entries.
    QList<quint16> StoredSales(const QString& day = QStringLiteral("10032024.sls")) const
    {
        const QByteArray f = File(day);
        QList<quint16> sales;
        for (int at = 0; at + 8 <= f.size(); at += 8) {
            SaleEntry e;
            std::memcpy(&e, f.constData() + at, 8);
            if (e.Code == SaleCode::SaleStart)
                sales << e.Word;
        }
        return sales;
    }

    test::TempHome home;
    TSaleIntake intake;
    TSaleSender sender;
    QStringList replies;
};

TEST_F(IntakeTest, TwoBlockSaleIsHeldAsLaidOutAndAcknowledgedWithItsEntryTotal)
{
    const QList<SaleEntry> sale = SaleEntries(34, 1, kNow); // 35 entries: 31 and 4
    const QList<QByteArray> blocks = SaleMessages(12, sale);
    ASSERT_EQ(blocks.size(), 2);
    ASSERT_TRUE(Send(blocks[0]));
    ASSERT_TRUE(Send(blocks[1]));
    EXPECT_EQ(replies, (QStringList{"7:51", "7:410c002300"}));

    QByteArray expected = QByteArray::fromHex("0200000001");
    expected += QByteArray::fromHex("0700") + blocks[0].mid(1);
    expected += QByteArray::fromHex("0700") + blocks[1].mid(1);
    const QByteArray buffer = File(QStringLiteral("7.sls"));
    EXPECT_EQ(buffer.toHex(), expected.toHex());
    EXPECT_EQ(buffer.mid(5, 7).toHex(), "07000c001f0001");
    EXPECT_EQ(buffer.mid(260, 7).toHex(), "07000c00040000");
    EXPECT_EQ(Log(), (QStringList{"W_SBuffer 7 | 0 0 0 | 12 1 0", "W_SBuffer 7 | 12 1 0 | 12 2 1"}));
}

TEST_F(IntakeTest, ThreeBlockSaleGetsTwoBlockAcknowledgementsThenItsTotal)
{
    const QList<QByteArray> blocks = SaleMessages(300, SaleEntries(69, 2, kNow)); // 31, 31, 8
    ASSERT_EQ(blocks.size(), 3);
    ASSERT_TRUE(SendAll(blocks));
    EXPECT_EQ(replies, (QStringList{"7:51", "7:51", "7:412c014600"}));
    EXPECT_EQ(Buffer(), "C3 F1 S300");
}

// Each case: what the buffer held (messages sent first), the block that arrives, and
// what the buffer, the replies, the copies and the day sale file show afterwards.
struct BufferCase {
    const char* name;
    QList<QByteArray> before;
    QByteArray block;
    bool result;
    QString reply; // "" none
    QString buffer;
    QList<quint16> stored; // sales in the day sale file
    const char* copy;      // incomplete-sale copy expected, or nullptr
};

TEST_F(IntakeTest, BufferCases)
{
    const QList<SaleEntry> a31 = SaleEntries(30, 3, kNow);
    const QList<SaleEntry> four = SaleEntries(3, 4, kNow);
    const QByteArray s12b1 = SaleMessage(12, 1, a31), s12b0 = SaleMessage(12, 0, four);
    const QByteArray s13b1 = SaleMessage(13, 1, a31), s13b0 = SaleMessage(13, 0, four);
    const QList<BufferCase> cases = {
        {"empty, only block", {}, s12b0, true, "7:410c000400", "C1 F1 S12", {}, nullptr},
        {"empty, first block", {}, s12b1, true, "7:51", "C1 F0 S12", {}, nullptr},
        {"empty, block 2 first: written, not counted", {}, SaleMessage(12, 2, four), false, "", "C0 F0 S12", {}, nullptr},
        {"a: next sale while one is unfinished", {s12b1}, s13b1, true, "7:51", "C1 F0 S13", {}, "7_12.cps"},
        {"b: next sale while one is complete", {s12b1, s12b0}, s13b1, true, "7:51", "C1 F0 S13", {12}, nullptr},
        {"b: next sale's block 2 while one is complete: stored, not held", {s12b1, s12b0}, SaleMessage(13, 2, four), false, "", "C0 F0 S13", {12}, nullptr},
        {"c: next block", {s12b1}, SaleMessage(12, 2, a31), true, "7:51", "C2 F0 S12", {}, nullptr},
        {"c: repeated block", {s12b1, SaleMessage(12, 2, a31)}, SaleMessage(12, 2, four), true, "7:51", "C2 F0 S12", {}, nullptr},
        {"c: skipped block", {s12b1}, SaleMessage(12, 3, a31), false, "", "C1 F0 S12", {}, nullptr},
        {"d: a held block of the complete sale again", {s12b1, s12b0}, s12b1, true, "7:51", "C2 F1 S12", {}, nullptr},
        {"d: a changed block of the complete sale", {s12b1, s12b0}, SaleMessage(12, 1, four), true, "7:51", "C1 F0 S12", {}, nullptr},
        {"d: a block beyond the complete sale", {s12b1, s12b0}, SaleMessage(12, 4, four), false, "", "C2 F1 S12", {}, nullptr},
        {"e: the last block again", {s12b1, s12b0}, s12b0, true, "7:410c002300", "C2 F1 S12", {}, nullptr},
        {"f: the last block", {s12b1}, s12b0, true, "7:410c002300", "C2 F1 S12", {}, nullptr},
        {"g: a one-block sale while one is complete", {s12b1, s12b0}, s13b0, true, "7:410d000400", "C1 F1 S13", {12}, nullptr},
        {"h: a one-block sale while one is unfinished", {s12b1}, s13b0, true, "7:410d000400", "C1 F1 S13", {}, "7_12.cps"},
    };
    for (const BufferCase& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(home.Path()).removeRecursively();
        QDir().mkpath(home.Path());
        SendAll(c.before);
        replies.clear();
        EXPECT_EQ(Send(c.block), c.result);
        EXPECT_EQ(replies.join(' '), c.reply);
        EXPECT_EQ(Buffer(), c.buffer);
        EXPECT_EQ(StoredSales(), c.stored);
        if (c.copy) {
            // The copy holds the old header and its blocks, byte for byte.
            EXPECT_EQ(File(QString::fromLatin1(c.copy)).toHex(),
                      (QByteArray::fromHex("0100000000") + QByteArray::fromHex("0700") + s12b1.mid(1)).toHex());
        }
    }
}

TEST_F(IntakeTest, EmptyBufferFileLeftByACrashIsAnEmptyBuffer)
{
    QFile(home.File("7.sls")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(Send(SaleMessage(12, 0, SaleEntries(2, 17, kNow))));
    EXPECT_EQ(Buffer(), "C1 F1 S12");
    EXPECT_EQ(replies, QStringList{"7:410c000300"});
}

TEST_F(IntakeTest, ClearBufferMessageStoresACompleteSaleOnceAndDropsAnUnfinishedOneWithACopy)
{
    const QList<QByteArray> sale = SaleMessages(12, SaleEntries(34, 5, kNow));
    SendAll(sale);
    EXPECT_TRUE(intake.RecoverLostSale(sender));
    EXPECT_EQ(StoredSales(), QList<quint16>{12});
    EXPECT_FALSE(QFile::exists(home.File("7.sls")));
    EXPECT_TRUE(intake.RecoverLostSale(sender)); // nothing left: nothing to do
    EXPECT_EQ(StoredSales(), QList<quint16>{12});

    Send(sale[0]);
    ActivityWindowQueue().Clear();
    EXPECT_TRUE(intake.RecoverLostSale(sender));
    EXPECT_EQ(Log(), QStringList{"FW_LostSale 7 12 1 0"});
    EXPECT_EQ(Buffer(), "C0 F0 S12");
    EXPECT_EQ(File("7_12.cps").size(), 5 + 255);
    EXPECT_EQ(StoredSales(), QList<quint16>{12});
}

TEST_F(IntakeTest, DaySaleFileHoldsTheSaleEntriesInOrder)
{
    AddTill();
    const QList<SaleEntry> sale = SaleEntries(34, 6, kNow);
    SendAll(SaleMessages(12, sale));
    ASSERT_TRUE(intake.RecoverLostSale(sender));

    QByteArray expected = Entry(0xFFF3, 12, 0x00030007);
    expected += Entries({sale[0]});          // the sale's own date entry
    expected += Entry(0xFFF4, 1, 0);         // price level 0 is written as 1
    expected += Entries(sale.mid(1));        // the rest of both blocks
    EXPECT_EQ(File("10032024.sls").toHex(), expected.toHex());
    const QStringList log = Log();
    EXPECT_TRUE(log.contains("W_Sales 7 12 | 3 Main")) << log.join('\n').toStdString();
    // The sale amount as the decoder sums the 34 lines.
    EXPECT_TRUE(log.contains("Sale#12, 09:05, 10-03-2024 Bar 1 Main ($2045.61)")) << log.join('\n').toStdString();
}

TEST_F(IntakeTest, SaleIsFiledUnderItsOwnDateWhereverTheDateEntryStands)
{
    const QDateTime ninth(QDate(2024, 3, 9), QTime(23, 59, 10));
    // Date entry second: it goes first, the file is the 9th's.
    QList<SaleEntry> swapped{SaleEntry{500, 1, 250}, DateEntry(ninth), SaleEntry{501, 1, 100}};
    SendAll(SaleMessages(40, swapped));
    ASSERT_TRUE(intake.RecoverLostSale(sender));
    EXPECT_EQ(File("09032024.sls").toHex(),
              (Entry(0xFFF3, 40, 0x00030007) + Entries({swapped[1], swapped[0], swapped[2]})).toHex());

    // No date entry: one is built from now, second 0; year first by the setting.
    SetYearFirstDatesSource([] { return true; });
    SetCoreNow(QDateTime(QDate(2024, 3, 10), QTime(9, 5, 42)));
    SendAll(SaleMessages(41, {SaleEntry{500, 1, 250}}));
    ASSERT_TRUE(intake.RecoverLostSale(sender));
    EXPECT_EQ(File("20240310.sls").toHex(),
              (Entry(0xFFF3, 41, 0x00030007) + Entries({DateEntry(QDateTime(kNow.date(), QTime(9, 5, 0))),
                                                         SaleEntry{500, 1, 250}}))
                  .toHex());
}

TEST_F(IntakeTest, DiskFullRefusesTheSaleLeavesEveryFileAsItWasAndTheResendStoresItOnce)
{
    SendAll(SaleMessages(11, SaleEntries(3, 7, kNow)));
    SendAll(SaleMessages(12, SaleEntries(34, 8, kNow))); // stores 11
    ASSERT_EQ(StoredSales(), QList<quint16>{11});
    const QByteArray day = File("10032024.sls"), buffer = File("7.sls");
    const auto folder = [&] {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(home.Path()).entryList(QDir::Files))
            files[name] = File(name);
        return files;
    };
    const QMap<QString, QByteArray> before = folder();

    // The day sale file's write stops half way, as on a full disk.
    SetSaleWriteFault([](const QString& path, std::size_t n, std::size_t& allowed) {
        allowed = n / 2;
        return path.endsWith(QLatin1String("10032024.sls"));
    });
    replies.clear();
    const QByteArray next = SaleMessage(13, 1, SaleEntries(30, 9, kNow));
    EXPECT_FALSE(Send(next));
    EXPECT_TRUE(replies.isEmpty());
    EXPECT_EQ(File("10032024.sls"), day);
    EXPECT_EQ(File("7.sls"), buffer);
    EXPECT_EQ(folder(), before);
    EXPECT_TRUE(Log().contains("FW_Sale 7 12 2 0"));

    // Too little free space refuses it before anything is written.
    SetSaleWriteFault({});
    SetSaleFreeSpaceProbe([](const QString&) { return qint64(2 * 1275 - 1); });
    EXPECT_FALSE(Send(next));
    EXPECT_TRUE(Log().contains("DISK FULL ERROR"));
    EXPECT_EQ(folder(), before);

    SetSaleFreeSpaceProbe({});
    EXPECT_TRUE(Send(next));
    EXPECT_EQ(replies, QStringList{"7:51"});
    EXPECT_EQ(StoredSales(), (QList<quint16>{11, 12}));
}

TEST_F(IntakeTest, FailedFirstStoreLeavesNoFileBehind)
{
    SendAll(SaleMessages(12, SaleEntries(34, 18, kNow)));
    SetSaleWriteFault([](const QString& path, std::size_t, std::size_t& allowed) {
        allowed = 0;
        return path.endsWith(QLatin1String("10032024.sls"));
    });
    EXPECT_FALSE(intake.RecoverLostSale(sender));
    EXPECT_EQ(QDir(home.Path()).entryList(QDir::Files), QStringList{"7.sls"});
    EXPECT_EQ(Buffer(), "C2 F1 S12");
}

TEST_F(IntakeTest, StoredSaleIsNotStoredAgainWhenTheNextBlockCouldNotBeWritten)
{
    SendAll(SaleMessages(12, SaleEntries(34, 10, kNow)));
    // The sale is stored, then the new block's write to the buffer fails.
    SetSaleWriteFault([](const QString& path, std::size_t, std::size_t& allowed) {
        allowed = 0;
        return path.endsWith(QLatin1String("/7.sls"));
    });
    const QByteArray next = SaleMessage(13, 0, SaleEntries(2, 11, kNow));
    EXPECT_FALSE(Send(next));
    EXPECT_EQ(StoredSales(), QList<quint16>{12});
    EXPECT_TRUE(replies.size() == 2); // only the first sale's

    SetSaleWriteFault({});
    EXPECT_TRUE(Send(next));
    EXPECT_TRUE(intake.RecoverLostSale(sender));
    EXPECT_EQ(StoredSales(), (QList<quint16>{12, 13}));
}

TEST_F(IntakeTest, StartUpCutsBackATornSaleAndStoresCompleteBuffersOnce)
{
    AddTill(); // start-up finds the till's location there
    SendAll(SaleMessages(12, SaleEntries(34, 12, kNow)));
    ASSERT_TRUE(intake.RecoverLostSale(sender));
    const QByteArray first = File("10032024.sls");
    SendAll(SaleMessages(13, SaleEntries(40, 13, kNow)));

    // A store of sale 13 killed half way through its append.
    QString name;
    {
        int h = ::open(QFile::encodeName(home.File("7.sls")).constData(), O_RDWR);
        ::lseek(h, 5, SEEK_SET);
        TSaleIntake other;
        quint16 clerk = 0;
        ASSERT_TRUE(other.StoreSale(2, h, name, sender, clerk));
        ::close(h);
    }
    const QByteArray whole = File("10032024.sls");
    ASSERT_GT(whole.size(), first.size());
    QFile::resize(home.File("10032024.sls"), first.size() + 13);

    TSaleIntake restarted;
    restarted.RecoverAtStartup();
    EXPECT_EQ(File("10032024.sls").toHex(), whole.toHex());
    EXPECT_EQ(Buffer(), "C2 F1 S13"); // kept: a resent block of it is still known
    restarted.RecoverAtStartup();
    EXPECT_TRUE(restarted.RecoverLostSale(sender));
    EXPECT_EQ(StoredSales(), (QList<quint16>{12, 13}));
}

TEST_F(IntakeTest, RefusesWhatItMustNotHoldOrAcknowledge)
{
    // Another till's id on till 7's connection.
    EXPECT_FALSE(Send(SaleMessage(12, 0, SaleEntries(2, 14, kNow)), 8));
    EXPECT_TRUE(replies.isEmpty());
    EXPECT_FALSE(QFile::exists(home.File("8.sls")));
    EXPECT_EQ(Log(), QStringList{"Sale refused: terminal 8 sent on the connection of terminal 7, Sale ID 12"});

    // File mode, no location: dropped with the shown line.
    sender.LocationID = 0;
    EXPECT_TRUE(Send(SaleMessage(12, 0, SaleEntries(2, 14, kNow))));
    EXPECT_TRUE(replies.isEmpty());
    EXPECT_FALSE(QFile::exists(home.File("7.sls")));
    EXPECT_EQ(Log(), QStringList{"Sales not downloaded. Location not assigned, Bar 1"});
}

TEST_F(IntakeTest, NoSaleAcknowledgementWithoutItsEntryTotal)
{
    struct Unreadable : TSaleIntake {
        bool CountSaleEntries(quint32&, quint16, quint16) override { return false; }
    } blind;
    blind.Reply = intake.Reply;
    Process_Struct p;
    p.TillID = 7;
    const QByteArray m = SaleMessage(12, 0, SaleEntries(2, 15, kNow));
    std::memcpy(p.Msg, m.constData(), std::size_t(m.size()));
    EXPECT_FALSE(blind.HandleSaleBlock(p, sender));
    EXPECT_TRUE(replies.isEmpty());
    EXPECT_EQ(Buffer(), "C1 F1 S12");
}

TEST_F(IntakeTest, GapInTheTillsSaleNumbersIsLogged)
{
    struct Gap {
        quint16 last, sale;
        bool logged;
    };
    for (const Gap g : {Gap{41, 43, true}, Gap{41, 41, false}, Gap{41, 42, false}, Gap{65535, 1, false},
                        Gap{65535, 0, true}, Gap{0, 9, false}}) {
        SCOPED_TRACE(g.sale);
        AddTill().LastSaleID = g.last;
        SendAll(SaleMessages(g.sale, SaleEntries(1, 16, kNow)));
        Log();
        ASSERT_TRUE(intake.RecoverLostSale(sender));
        const QString line = QStringLiteral("Sale missing, Bar 1, %1 - %2").arg(g.last).arg(g.sale);
        EXPECT_EQ(Log().contains(line), g.logged);
        TillStruct* till = nullptr;
        FindTerminalRecord(till, 7, Tables().Terminals);
        const quint16 lastSale = till->LastSaleID, lastDay = till->LastSaleDate[0]; // packed fields
        EXPECT_EQ(lastSale, g.sale);
        EXPECT_EQ(lastDay, 10);
    }
}

// The data mode and the journal-location table are read from the core's records.
TEST_F(IntakeTest, StoringFollowsTheDataModeOfTheSettingsRecord)
{
    struct Mode {
        const char* name;
        bool database, import, imported, journalLocations;
        bool stored, dayFile;
    };
    const Mode modes[] = {
        {"file mode: the flat files only", false, true, true, false, true, true},
        {"database mode without an import: kept", true, false, false, true, false, false},
        {"database mode: the import only", true, true, true, false, true, false},
        {"database mode with journal locations: both", true, true, true, true, true, true},
        {"a failed import fails the store; the flat files are still written", true, true, false, true, false, true},
    };
    AddTill(); // database mode takes sales only from terminals set up
    quint16 saleId = 20;
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        SystemSettings().DataMode = m.database ? 1 : 0;
        Tables().AJLs = m.journalLocations ? new ListStruct(10, sizeof(AJLStruct), 0, true, ListKey{0, 2}) : nullptr;
        int imports = 0;
        intake.ImportTillSale = {};
        if (m.import) {
            intake.ImportTillSale = [&](quint32 blockCount, int& buffer, QString&) {
                ++imports;
                EXPECT_EQ(blockCount, 1u);
                EXPECT_EQ(::lseek(buffer, 0, SEEK_CUR), kSaleBufferHeaderSize) << "at block 1";
                ::lseek(buffer, 0, SEEK_END);
                return m.imported;
            };
        }
        QFile::remove(home.File(QStringLiteral("10032024.sls")));
        SendAll(SaleMessages(++saleId, SaleEntries(2, 17, kNow)));
        EXPECT_EQ(intake.RecoverLostSale(sender), m.stored);
        // Database mode imports at the last block, before its acknowledgement, and the store
        // of the buffered sale asks again (the import itself knows a sale it has imported).
        EXPECT_EQ(imports, m.database && m.import ? 2 : 0);
        EXPECT_EQ(Buffer() == "none", m.stored);
        EXPECT_EQ(StoredSales(), m.dayFile ? QList<quint16>{saleId} : QList<quint16>{});
        QFile::remove(home.File(QStringLiteral("7.sls")));
        delete Tables().AJLs;
        Tables().AJLs = nullptr;
    }
    SystemSettings().DataMode = 0;
}

// With the store worker, a sale being stored holds back only its own till: another till on
// another lane is answered meanwhile, the storing till's next block waits for its store and
// comes after it.
TEST_F(IntakeTest, OnTheWorkerAStoreHoldsBackOnlyItsOwnTill)
{
    SystemSettings().DataMode = 1;
    AddTill(7);
    AddTill(8);
    TSaleStoreWorker worker(2); // tills 7 and 8 on lanes of their own
    intake.Worker = &worker;
    std::mutex lock;
    QStringList answered;
    intake.Reply = [&](quint16 till, int length, const quint8* payload, const KDMStruct&) {
        std::lock_guard guard(lock);
        answered.append(QByteArray::number(till) + ":" + Bytes(payload, std::size_t(length)).left(1));
        return true;
    };
    const auto answers = [&] {
        std::lock_guard guard(lock);
        return answered;
    };
    std::atomic<bool> release{false};
    std::atomic<int> imports{0};
    std::atomic<bool> onMainThread{false};
    intake.ImportTillSale = [&](quint32, int&, QString&) {
        onMainThread = onMainThread || IsMainThread();
        ++imports;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    };

    EXPECT_TRUE(Send(SaleMessage(31, 0, SaleEntries(2, 17, kNow)))); // till 7's sale: its import blocks
    ASSERT_TRUE(test::WaitUntil([&] { return imports == 1; }));
    TSaleSender other = sender;
    other.TerminalID = 8;
    other.Route.TillNum = 8;
    std::swap(other, sender);
    EXPECT_TRUE(Send(SaleMessage(5, 1, SaleEntries(40, 18, kNow)), 8)); // till 8: answered meanwhile
    std::swap(other, sender);
    ASSERT_TRUE(test::WaitUntil([&] { return answers() == QStringList{"8:Q"}; })) << answers().join(' ').toStdString();
    EXPECT_TRUE(Send(SaleMessage(32, 1, SaleEntries(40, 19, kNow)))); // till 7's next sale waits
    EXPECT_EQ(answers(), QStringList{"8:Q"});

    release = true;
    ASSERT_TRUE(test::WaitUntil([&] { return answers().size() == 3; }));
    EXPECT_EQ(answers(), (QStringList{"8:Q", "7:A", "7:Q"}));
    EXPECT_FALSE(onMainThread) << "the import ran in the dispatcher's thread";
    EXPECT_EQ(Buffer(), "C1 F0 S32");

    // A lost-sale clear goes the same way; its outcome comes back in the main thread.
    std::optional<bool> cleared;
    bool doneOnMain = false;
    intake.RecoverLostSaleThen(sender, [&](bool ok) {
        cleared = ok;
        doneOnMain = IsMainThread();
    });
    ASSERT_TRUE(test::WaitUntil([&] { return cleared.has_value(); }));
    EXPECT_TRUE(*cleared);
    EXPECT_TRUE(doneOnMain);
    worker.Stop();
    intake.Worker = nullptr;
    SystemSettings().DataMode = 0;
}

// The main thread never waits for the sale lock while the store worker is set (the worker's
// store holding it waits on the main thread): a store made there is a thread fault, which a
// debug build stops at.
TEST_F(IntakeTest, MainThreadTakingTheSaleLockWithAWorkerSetIsAThreadFault)
{
    TSaleStoreWorker worker; // set, never started
    intake.Worker = &worker;
    QString name;
    const auto store = [&] { return intake.StoreTerminalSale(7, 1, 1, -1, name, sender, TStoreSwitches::Now()); };
#ifdef NDEBUG
    EXPECT_FALSE(store());
    EXPECT_TRUE(Log().contains(QStringLiteral("Thread fault: the main thread took the sale lock while the store worker is set")));
#else
    EXPECT_DEATH(store(), "Thread fault: the main thread took the sale lock");
#endif
    intake.Worker = nullptr;
}

TEST(MemberBalanceEntry, WholeHundredthsRoundedHalfAwayFromZero)
{
    struct Row {
        double a, b;
        quint16 second;
        quint32 value;
    };
    for (const Row r : {Row{-1250, 0, 1, 1250}, Row{1250, 0, 0xFFFF, 1250}, Row{7, 0, 0xFFFF, 7},
                        Row{0, 7, 0xFFFF, 7}, Row{100, -3, 1, 3}, Row{0, 0, 1, 0}, Row{2.5, 0, 0xFFFF, 3}}) {
        const SaleEntry e = MemberBalanceEntry(r.a, r.b);
        EXPECT_EQ(e.Code, 0xFFFE);
        EXPECT_EQ(e.Word, r.second) << r.a << " " << r.b;
        EXPECT_EQ(e.Value, r.value) << r.a << " " << r.b;
    }
}

} // namespace
