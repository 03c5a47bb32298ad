// Whole update files: the line loop with its rows, the file run's end state whatever ends
// it, one file at a time, the drop file kept when it cannot be read, and the import.

#include "core/file_helpers.h"
#include "core/program_context.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "platform/message_service.h"
#include "rpl_fixture.h"
#include "support/temp_home.h"
#include "updatefiles/rpl_reader.h"
#include "platform/service_registry.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <fcntl.h>
#include <optional>
#include <stdexcept>

using namespace bv;
using namespace bv::test;

namespace {

std::FILE* FileOf(const QByteArray& text)
{
    std::FILE* f = std::tmpfile();
    std::fwrite(text.constData(), 1, std::size_t(text.size()), f);
    std::rewind(f);
    return f;
}

// What the activity window would show: transient rows replaced as the log replaces them.
QStringList ShownRows()
{
    QStringList rows;
    for (const ZAD_Struct& line : ActivityWindowQueue().TakeAll())
        rows << (line.Transient ? QStringLiteral("~") : QString()) + line.Text.section(QStringLiteral("] "), -1);
    return rows;
}

void WriteFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

class RPLReader : public RPLTest {
protected:
    void SetUp() override
    {
        RPLTest::SetUp();
        boxes = std::make_shared<ScriptedMessageService>();
        previous = SetMessageService(boxes);
    }
    void TearDown() override
    {
        window.reset();
        SetMessageService(previous);
        RPLTest::TearDown();
    }
    TempHome home;
    std::shared_ptr<ScriptedMessageService> boxes;
    std::shared_ptr<MessageService> previous;

    // The main window's side of an update file run; an empty step is one no window serves.
    struct TWindow final : IUpdateFileWindow {
        std::function<void()> sync, reset;
        bool SyncSelectiveUpdateMenu() override { return sync && (sync(), true); }
        bool ResetSaleStats() override { return reset && (reset(), true); }
    } steps;
    std::optional<TProvided<IUpdateFileWindow>> window;
    void UseWindow(std::function<void()> sync, std::function<void()> reset)
    {
        steps.sync = std::move(sync);
        steps.reset = std::move(reset);
        window.emplace(&steps);
    }
};

TEST_F(RPLReader, TheLineLoopReadsRecordsSkipsCommentsAndReportsInvalidLinesByNumber)
{
    const QByteArray longLine = "aP7,\"" + QByteArray(844, 'x') + "\",1.00\n"; // 849 and then the rest
    std::FILE* f = FileOf("; a comment\n"
                          "   aP5,\"Lager\",3.5\r\n"
                          "\n"
                          "EP6,\"Upper\"\n"
                          "    \n"
                          + longLine + "#dialog \"PLU\"\n#exportrpl \"x\"\n");
    ActivityWindowQueue().TakeAll();
    ASSERT_TRUE(RunRPLFile(f, state));
    std::fclose(f);
    const QStringList rows = ShownRows();
    EXPECT_EQ(rows.count(QStringLiteral("Invalid Line Format: #4")), 1) << rows.join('\n').toStdString();
    // The long line's first 849 characters leave its name open; the rest is a line of its own.
    EXPECT_EQ(rows.count(QStringLiteral("Invalid Line Format: #6")), 1) << rows.join('\n').toStdString();
    EXPECT_EQ(rows.count(QStringLiteral("Invalid Line Format: #7")), 1) << rows.join('\n').toStdString();
    EXPECT_EQ(rows.filter(QStringLiteral("Invalid")).size(), 3) << rows.join('\n').toStdString();
    // The progress row counts up in place: each invalid row took the place of one, and the
    // closing line took the last.
    EXPECT_EQ(rows.filter(QStringLiteral("~")).size(), 0) << rows.join('\n').toStdString();
    EXPECT_EQ(rows.back(), QStringLiteral("Processed RPL file"));
    const auto lager = Record<ProdStruct>(tables.Products, 5);
    EXPECT_STREQ(lager.Name, "Lager");
    EXPECT_EQ(lager.Prices[0], 350);
    EXPECT_EQ(Record<ProdStruct>(tables.Products, 6).ID, 0);
    EXPECT_EQ(Record<ProdStruct>(tables.Products, 7).ID, 0);
    EXPECT_FALSE(QFile::exists(home.File(QStringLiteral("x"))));
    for (ListStruct* table : {tables.Products, tables.Terminals, tables.Keypads})
        EXPECT_EQ(table->Hold, 0);
}

TEST_F(RPLReader, ADeleteThatTookEffectFlagsOnlyTheFullReloadAndChangedTaxesTheirUpdate)
{
    struct Case {
        const char* text;
        bool reload, buttons, tax;
    };
    for (const Case& c : {Case{"aP5,\"A\"\ndP5\naB1,\"Btn\"\n", true, false, false},
                          Case{"aB1,\"Btn\"\n", false, true, false},
                          Case{"eT1,\"GST\",\"VAT\",\"NET\",10,0,1\n", false, false, true},
                          Case{"; nothing\n", false, false, false}}) {
        ClearTillFlags();
        std::FILE* f = FileOf(c.text);
        ASSERT_TRUE(RunRPLFile(f, state));
        std::fclose(f);
        const TillStruct& till = Till(1);
        EXPECT_EQ(till.PendingPLUs[0] == -1, c.reload) << c.text;
        EXPECT_EQ(till.Flags[kFlagButton] != 0, c.buttons) << c.text;
        EXPECT_EQ(till.Flags[kFlagTax] != 0, c.tax) << c.text;
        state.ButtonsChanged = state.LevyChanged = state.SystemChanged = false;
    }
}

TEST_F(RPLReader, AnErrorInARunLeavesTheStateOfANormalEndWithOneLogLine)
{
    UseWindow({}, [] { throw std::runtime_error("stats gone"); });
    state.ClerkList.emplace();
    std::FILE* f = FileOf("aP5,\"A\"\n#ResetTotals\naP6,\"B\"\n");
    ActivityWindowQueue().TakeAll();
    ASSERT_TRUE(RunRPLFile(f, state));
    std::fclose(f);
    const QStringList rows = ShownRows();
    EXPECT_EQ(rows.filter(QStringLiteral("stats gone")).size(), 1) << rows.join('\n').toStdString();
    EXPECT_EQ(rows.back(), QStringLiteral("Processed RPL file"));
    EXPECT_EQ(Record<ProdStruct>(tables.Products, 5).ID, 5);
    EXPECT_EQ(Record<ProdStruct>(tables.Products, 6).ID, 0); // the lines after it are not read
    EXPECT_FALSE(state.ClerkList.has_value());
    EXPECT_FALSE(state.InRun);
    for (ListStruct* table : {tables.Products, tables.Terminals, tables.Keypads, tables.Taxes})
        EXPECT_EQ(table->Hold, 0);
}

TEST_F(RPLReader, TheDropFileWaitsForABusyReaderAHeldLockAndUnreadableDataFiles)
{
    const QString drop = home.File(DataFileStem() + QStringLiteral(".rpl"));
    WriteFile(drop, "; empty\n");
    {
        TRPLBusy busy;
        EXPECT_FALSE(PollRPLDropFile());
        EXPECT_TRUE(QFile::exists(drop));
    }
    // A tick that comes while an import yields does not start the drop file.
    const QString chosen = home.File(QStringLiteral("chosen.rpl"));
    WriteFile(chosen, "; chosen\n");
    bool polled = true;
    QTimer::singleShot(0, [&] { polled = PollRPLDropFile(); });
    EXPECT_TRUE(ImportRPLFile(chosen, TRPLCategories{}));
    EXPECT_FALSE(polled);
    EXPECT_TRUE(QFile::exists(drop));
    EXPECT_TRUE(QFile::exists(chosen));

    {
        int held = OpenFile(drop, O_RDWR, ShareMode::DenyReadWrite);
        ASSERT_GE(held, 0);
        EXPECT_FALSE(PollRPLDropFile());
        CloseFile(held);
        EXPECT_TRUE(QFile::exists(drop));
    }
    const QString lvy = home.File(DataFileStem() + QStringLiteral(".lvy"));
    QFile::remove(lvy);
    ASSERT_TRUE(QDir().mkdir(lvy));
    ActivityWindowQueue().TakeAll();
    EXPECT_FALSE(PollRPLDropFile());
    EXPECT_TRUE(QFile::exists(drop));
    EXPECT_EQ(ShownRows().filter(QStringLiteral("could not be opened")).size(), 1);
    ASSERT_TRUE(QDir().rmdir(lvy));
    EXPECT_TRUE(PollRPLDropFile());
    EXPECT_FALSE(QFile::exists(drop));
}

TEST_F(RPLReader, AnImportFileThatCannotBeOpenedIsFalseAfterTheBox)
{
    EXPECT_FALSE(ImportRPLFile(home.File(QStringLiteral("missing.rpl")), kAllRPLCategories));
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_EQ(boxes->Boxes()[0].text, QStringLiteral("Unable to open RPL file"));
    EXPECT_EQ(boxes->Boxes()[0].caption, QStringLiteral("Error"));
}

TEST_F(RPLReader, TheSelectiveUpdateMaskIsOffDuringTheFileAndAfterItWhatTheFileSaid)
{
    SystemSettings().UpdateSwitch = 15;
    quint16 during = 99;
    int syncs = 0;
    UseWindow([&] { ++syncs; }, {});
    const QString path = home.File(QStringLiteral("u.rpl"));
    WriteFile(path, "; one\n");
    QTimer::singleShot(0, [&] { during = SystemSettings().UpdateSwitch; });
    ASSERT_TRUE(ImportRPLFile(path, kAllRPLCategories));
    EXPECT_EQ(during, 0);
    EXPECT_EQ(SystemSettings().UpdateSwitch, 15);
    EXPECT_EQ(syncs, 2);
    WriteFile(path, "eU,\"OFF\"\n");
    ASSERT_TRUE(ImportRPLFile(path, kAllRPLCategories));
    EXPECT_EQ(SystemSettings().UpdateSwitch, 0);
    SystemSettings().UpdateSwitch = 0;
}

} // namespace
