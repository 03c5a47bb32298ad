// The update drop file as a file-mode site runs it: a file placed in the program folder is
// read by the running program, its products, categories, clerks and members land in the
// master tables and the local store, the terminals are flagged, a bad line is logged by
// number and changes nothing, and the file is removed.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/terminal_records.h"
#include "platform/registry.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;

namespace {

ListStruct MasterTable(const test::TempHome& home, ListStruct* MasterTables::*member, const char* file)
{
    int count = 0;
    const MasterTableInfo* catalog = MasterTableCatalog(count);
    const MasterTableInfo* info =
        std::find_if(catalog, catalog + count, [member](const MasterTableInfo& i) { return i.Table == member; });
    return ListStruct(QString(), info->Capacity, info->RecordSize, info->TableID, home.File(QLatin1String(file)),
                      info->Keyed, info->Key, info->TailSize);
}

QStringList StoreRows(const test::TempHome& home, const QString& sql)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rpl-check"));
        db.setDatabaseName(home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite")));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql))
                while (q.next()) {
                    QStringList values;
                    for (int i = 0; q.value(i).isValid(); ++i)
                        values << q.value(i).toString();
                    rows << values.join('|');
                }
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rpl-check"));
    return rows;
}

bool StoreExec(const test::TempHome& home, const QString& sql)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rpl-exec"));
        db.setDatabaseName(home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite")));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rpl-exec"));
    return ok;
}

// The machine registry of the program folder the TempHome points at: a file-mode site without links.
void FileModeSite()
{
    Registry reg(RegistryHive::Machine);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
    reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 0);
    reg.WriteInteger(QStringLiteral("SiteLinkPort"), 0);
}

// The program on `home`, headless, its output gathered.
struct TProgramRun {
    QProcess Program;
    QString Out;
    QString Output() { return Out += QString::fromLocal8Bit(Program.readAll()); }
    bool Start(const test::TempHome& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRENVAULT_HOME"), home.Path());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        Program.setProcessEnvironment(env);
        Program.setProcessChannelMode(QProcess::MergedChannels);
        Program.start(QStringLiteral(BV_PROGRAM), {});
        return test::WaitUntil([&] { return Output().contains(QLatin1String("running")); });
    }
};

// Drops a file as a dropper should: written under another name, then renamed.
void Drop(const test::TempHome& home, const QByteArray& text)
{
    const QString drop = home.File(QStringLiteral("Brenvault.rpl"));
    QFile file(drop + QStringLiteral(".part"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    ASSERT_TRUE(QFile::rename(drop + QStringLiteral(".part"), drop));
}

TEST(UpdateFileProgram, ADropFileChangesTheRecordsItNamesAndFlagsTheTerminals)
{
    test::TempHome home;
    FileModeSite();
    {
        ListStruct terminals = MasterTable(home, &MasterTables::Terminals, "Brenvault.trm");
        for (quint16 number : {7, 8}) {
            TillStruct till{};
            till.Number = number;
            std::strcpy(till.Name, "Bar");
            till.KeypadID = number == 7 ? 1 : 0; // the keypad the file makes
            terminals.AddRecord(&till);
        }
        ASSERT_TRUE(terminals.SaveToFile());
        // A product the file leaves alone.
        ListStruct products = MasterTable(home, &MasterTables::Products, "Brenvault.prd");
        ProdStruct kept{};
        kept.Reset();
        kept.ID = 40;
        std::strcpy(kept.Name, "Kept");
        products.AddRecord(&kept);
        ASSERT_TRUE(products.SaveToFile());
    }

    TProgramRun run;
    ASSERT_TRUE(run.Start(home)) << run.Out.toStdString();
    QProcess& program = run.Program;
    QString& out = run.Out;
    auto output = [&] { return run.Output(); };

    const QString drop = home.File(QStringLiteral("Brenvault.rpl"));
    Drop(home, "; products and people\n"
               "aP5,\"Lager\",3.5,OPEN,,,,,,,,,\"501\",\"Beer\"\r\n"
               "aG\"Wine\",\"Red\",\"White\",\"none\"\n"
               "eP40,\"Kept\",oops\n"
               "aC12,\"Ann\",\"\",\"\",\"\",2,4321\n"
               "aA1001,\"Kim\",25.50\n"
               "aW\"Bar\",R2C3L2,7,\"Beer\",\"Lager\",5,\"\",0\n");
    ASSERT_TRUE(test::WaitUntil([&] { return !QFile::exists(drop) && output().contains("Processed RPL file"); }))
        << output().toStdString();

    EXPECT_EQ(StoreRows(home, QStringLiteral("select ID, Description from tblPLU")), QStringList{"5|Lager"});
    EXPECT_EQ(StoreRows(home, QStringLiteral("select ID, Name, Type, Password from Clerks")), QStringList{"12|Ann|2|4321"});
    const QString hash = StoreRows(home, QStringLiteral("select PasswordHash from Clerks")).value(0);
    EXPECT_TRUE(hash.startsWith(QLatin1String("pbkdf2-sha256$"))) << hash.toStdString();
    EXPECT_EQ(StoreRows(home, QStringLiteral("select count(*) from tblCustomer")), QStringList{"1"});
    EXPECT_TRUE(output().contains(QLatin1String("Invalid Line Format: #4"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1String("4321")));

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);

    ListStruct products = MasterTable(home, &MasterTables::Products, "Brenvault.prd");
    const auto* lager = reinterpret_cast<const ProdStruct*>(GetListRecord(5, &products));
    ASSERT_TRUE(lager);
    EXPECT_STREQ(lager->Name, "Lager");
    EXPECT_EQ(lager->Prices[0], 350);
    EXPECT_EQ(lager->Prices[1], 100000100);
    const auto* kept = reinterpret_cast<const ProdStruct*>(GetListRecord(40, &products));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Prices[0], 100000000); // the bad line changed nothing
    ListStruct categories = MasterTable(home, &MasterTables::Categories, "Brenvault.cat");
    const auto* beer = reinterpret_cast<const CategoryStruct*>(GetListRecord(lager->Category, &categories));
    ASSERT_TRUE(beer);
    EXPECT_STREQ(beer->Name, "Beer");
    ListStruct customers = MasterTable(home, &MasterTables::Customers, "Brenvault.cus");
    EXPECT_EQ(customers.Count(), 1u);
    ListStruct terminals = MasterTable(home, &MasterTables::Terminals, "Brenvault.trm");
    for (quint16 number : {7, 8}) {
        const auto* till = reinterpret_cast<const TillStruct*>(terminals.FindRecord(number));
        ASSERT_TRUE(till);
        EXPECT_EQ(till->PendingPLUs[0], 5);
        EXPECT_EQ(till->PendingClerks[0], 12);
        EXPECT_EQ(till->PendingMembers[0], 1001);
        if (number == 7) {
            EXPECT_EQ(till->Flags[kFlagKeypad], 1);
        }
    }
    ListStruct keypads = MasterTable(home, &MasterTables::Keypads, "Brenvault.tep");
    const auto* bar = reinterpret_cast<const KeypadStruct*>(GetListRecord(1, &keypads));
    ASSERT_TRUE(bar);
    EXPECT_STREQ(bar->Name, "Bar");
    EXPECT_EQ(bar->Kind, 7);
    EXPECT_EQ(bar->Keys[40].Type, 7);
    EXPECT_STREQ(bar->Keys[40].Label, "Lager");
    EXPECT_EQ(bar->Keys[40].Data2, 5);
}

} // namespace

namespace {

TEST(UpdateFileProgram, TheDropFileReadsLongLinesAsTwoAndRunsItsDirectives)
{
    test::TempHome home;
    FileModeSite();
    {
        ListStruct terminals = MasterTable(home, &MasterTables::Terminals, "Brenvault.trm");
        for (quint16 number : {3, 4}) {
            TillStruct till{};
            till.Number = number;
            terminals.AddRecord(&till);
        }
        ASSERT_TRUE(terminals.SaveToFile());
    }
    // The product-notes library the export walks.
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_NOTES_LIBRARY), home.File(QStringLiteral("Ardlent.so"))));
    TProgramRun run;
    ASSERT_TRUE(run.Start(home)) << run.Out.toStdString();
    const QString drop = home.File(QStringLiteral("Brenvault.rpl"));
    const QString settings = home.File(QStringLiteral("Brenvault.sys"));
    const QDateTime settingsBefore = QFileInfo(settings).lastModified();
    ASSERT_TRUE(StoreExec(home, QStringLiteral("insert into Exceptions (Type, LoggedTill) values (1, 3)")));

    // A 900-character line: a comment of 849, then a record line of its own.
    const QByteArray longLine = ";" + QByteArray(848, 'x') + QByteArray("aP9,\"Tail\",1.00").leftJustified(51, ' ') + "\n";
    ASSERT_EQ(longLine.size(), 901);
    QThread::msleep(20);
    Drop(home, "; products and clerks\n"
               "   aP5,\"Lager\",3.5\r\n"
               "aC12,\"Ann\",\"\",\"\",\"\",2,4321\n"
               "EP6,\"Upper\"\n"
               + longLine
               + "#ExportRPL \"abcdefghijklmnopqrst\"\n"
                 "#ExportRPL\n"
                 "#ExportRPL \"\"\n"
                 "#exportrpl \"lower\"\n"
                 "#ExportRPL \"../outside\"\n"
                 "#ExportRPL \"/tmp/bv-absolute.rpl\"\n"
                 "#ResetTotals\n");
    ASSERT_TRUE(test::WaitUntil([&] { return !QFile::exists(drop) && run.Output().contains("Processed RPL file"); }))
        << run.Out.toStdString();
    const QString out = run.Out;
    EXPECT_LT(out.indexOf(QLatin1String("Processing RPL file")), out.indexOf(QLatin1String("Processed RPL file")));
    EXPECT_EQ(out.count(QLatin1String("Invalid Line Format: #")), 1) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("Invalid Line Format: #4")));
    EXPECT_EQ(StoreRows(home, QStringLiteral("select ID, Description from tblPLU order by ID")),
              (QStringList{"5|Lager", "9|Tail"}));
    EXPECT_EQ(StoreRows(home, QStringLiteral("select ID, Name from Clerks")), QStringList{"12|Ann"});
    EXPECT_GT(QFileInfo(settings).lastModified(), settingsBefore);

    // The directives: a 16-character name in the program folder, nothing for no name or
    // the wrong case, paths refused.
    const QDir folder(home.Path());
    EXPECT_TRUE(folder.exists(QStringLiteral("abcdefghijklmnop")));
    const QByteArray exported = [&] {
        QFile f(home.File(QStringLiteral("abcdefghijklmnop")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_TRUE(exported.contains("\r\neP,    5, \"Lager\", 3.50"));
    EXPECT_TRUE(exported.contains("\r\neC,   12, \"Ann\""));
    EXPECT_TRUE(exported.contains("\r\neP,    9, \"Tail\", 1.00"));
    // Notes of products that exist, escaped.
    EXPECT_TRUE(exported.contains("\r\nePN, 5, \"Cold\\2C crisp\"\r\n")) << exported.right(6000).toStdString();
    EXPECT_FALSE(exported.contains("ePN, 77"));
    EXPECT_FALSE(folder.exists(QStringLiteral("lower")));
    EXPECT_FALSE(QFile::exists(home.File(QStringLiteral("../outside"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/bv-absolute.rpl")));
    EXPECT_EQ(out.count(QLatin1String("is not a plain file name")), 2) << out.toStdString();
    EXPECT_EQ(StoreRows(home, QStringLiteral("select count(*) from Exceptions")), QStringList{"0"});
    // The window's Update menu and sale statistics take the file's end and its "#ResetTotals".
    EXPECT_FALSE(out.contains(QLatin1String("No handler for the Update menu"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1String("No handler for the sale statistics"))) << out.toStdString();

    // A shutdown record ends the program once its file is read.
    Drop(home, "eQ\n");
    ASSERT_TRUE(run.Program.waitForFinished(20000)) << run.Output().toStdString();
    EXPECT_EQ(run.Program.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(drop));
    ListStruct terminals = MasterTable(home, &MasterTables::Terminals, "Brenvault.trm");
    for (quint16 number : {3, 4}) {
        const auto* till = reinterpret_cast<const TillStruct*>(terminals.FindRecord(number));
        ASSERT_TRUE(till);
        EXPECT_NE(till->Flags[kFlagSales], 0) << number;
    }
}

} // namespace

namespace {

const KeypadStruct* KeypadNamed(const ListStruct& keypads, const char* name)
{
    for (quint32 cursor = 0; const char* r = const_cast<ListStruct&>(keypads).GetNextPtr(cursor);) {
        const auto* keypad = reinterpret_cast<const KeypadStruct*>(r);
        if (keypad->ID != 0 && qstrcmp(keypad->Name, name) == 0)
            return keypad;
    }
    return nullptr;
}

// One file with a line of every record code the reader knows, as a head office would drop it:
// every line is taken, each kind of record lands where it belongs, keys given by row, column
// and level sit where their keypad's layout puts them, and the closing quit ends the program.
TEST(UpdateFileProgram, AFileWithEveryRecordCodeIsReadWhole)
{
    test::TempHome home;
    FileModeSite();
    {
        ListStruct terminals = MasterTable(home, &MasterTables::Terminals, "Brenvault.trm");
        for (quint16 number : {7, 8}) {
            TillStruct till{};
            till.Number = number;
            std::strcpy(till.Name, "Bar");
            terminals.AddRecord(&till);
        }
        ASSERT_TRUE(terminals.SaveToFile());
    }
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_NOTES_LIBRARY), home.File(QStringLiteral("Ardlent.so"))));
    QFile fixture(QStringLiteral(BV_TEST_DATA "/every_record.rpl"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray text = fixture.readAll();

    TProgramRun run;
    ASSERT_TRUE(run.Start(home)) << run.Out.toStdString();
    Drop(home, text);
    ASSERT_TRUE(run.Program.waitForFinished(30000)) << run.Output().toStdString();
    const QString out = run.Output();
    EXPECT_EQ(run.Program.exitCode(), 0);
    EXPECT_TRUE(out.contains(QLatin1String("Processed RPL file"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1String("Invalid Line Format"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1String("No handler for product notes"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1String("No handler for the key position table"))) << out.toStdString();
    EXPECT_FALSE(QFile::exists(home.File(QStringLiteral("Brenvault.rpl"))));

    // The local store.
    EXPECT_EQ(StoreRows(home, QStringLiteral("select ID, Description from tblPLU order by ID")),
              (QStringList{"5|Lager", "12|Tonic"}));
    EXPECT_EQ(StoreRows(home, QStringLiteral("select ID, Name, Type from Clerks")), QStringList{"12|Ann|2"});
    EXPECT_FALSE(out.contains(QLatin1String("4321")));

    // The master tables.
    ListStruct products = MasterTable(home, &MasterTables::Products, "Brenvault.prd");
    const auto* lager = reinterpret_cast<const ProdStruct*>(GetListRecord(5, &products));
    ASSERT_TRUE(lager);
    EXPECT_EQ(lager->Prices[0], 350);
    EXPECT_FALSE(GetListRecord(6, &products));
    ListStruct categories = MasterTable(home, &MasterTables::Categories, "Brenvault.cat");
    const auto* spirits = reinterpret_cast<const CategoryStruct*>(GetListRecord(4, &categories));
    ASSERT_TRUE(spirits);
    EXPECT_STREQ(spirits->Name, "Spirits");
    EXPECT_FALSE(GetListRecord(6, &categories));
    ListStruct taxes = MasterTable(home, &MasterTables::Taxes, "Brenvault.tax");
    const auto* state = reinterpret_cast<const TaxStruct*>(GetListRecord(1, &taxes));
    ASSERT_TRUE(state);
    EXPECT_STREQ(state->Name, "State");
    EXPECT_EQ(state->Type, 2);
    EXPECT_EQ(state->Rate, 1250);

    // Keys by position, each in its layout's place.
    ListStruct keypads = MasterTable(home, &MasterTables::Keypads, "Brenvault.tep");
    struct KeyCase {
        const char* Keypad;
        quint8 Kind;
        int Key;
        quint16 Type;
    };
    const KeyCase keys[] = {
        {"Main", 1, 3, 7}, {"Stand", 21, 214, 9}, {"Node", 10, 11, 9},
        {"Old", 3, 174, 9}, {"Older", 5, 81, 9},  {"Touch", 7, 257, 1},
    };
    for (const KeyCase& k : keys) {
        const KeypadStruct* keypad = KeypadNamed(keypads, k.Keypad);
        ASSERT_TRUE(keypad) << k.Keypad;
        EXPECT_EQ(keypad->Kind, k.Kind) << k.Keypad;
        EXPECT_EQ(keypad->Keys[k.Key].Type, k.Type) << k.Keypad;
    }

    // The notes went to the notes library: the export's walk finds the set one, not the cleared.
    QFile exported(home.File(QStringLiteral("exported")));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray written = exported.readAll();
    EXPECT_TRUE(written.contains("ePN, 5, \"Cold\\0D\\0Acrisp\"")) << written.right(3000).toStdString();
    EXPECT_FALSE(written.contains("ePN, 12,"));
}

} // namespace
