// The activity lists and the day's journal.

#include "shell/activity_lines.h"
#include "shell/frm_main.h"
#include "shell_fixture.h"

#include <QAction>
#include <QDir>

using namespace bv;

namespace {

class Activity : public test::ShellTest {
protected:
    void SetSplit(TfrmMain& form, bool split)
    {
        form.MenuItem(QStringLiteral("SplitZAD1"))->setChecked(split);
        form.ArrangeActivityPanels();
    }
    static QStringList Texts(const TActivityLines* lines)
    {
        QStringList out;
        for (int i = 0; i < lines->Count(); ++i)
            out << lines->Text(i);
        return out;
    }
};

TEST_F(Activity, JournalNamesFollowBothDateOrders)
{
    TfrmMain form;
    const QDate today = QDate::currentDate();
    for (bool yearFirst : {false, true}) {
        SetYearFirstDatesSource([yearFirst] { return yearFirst; });
        LogActivity(QStringLiteral("dated"));
        form.FlushActivityQueue(true);
        const QString name = yearFirst ? today.toString(QStringLiteral("yyyyMMdd")) : today.toString(QStringLiteral("ddMMyyyy"));
        EXPECT_TRUE(ReadText(home.File(name + QStringLiteral(".zad"))).endsWith(QLatin1String("] dated\r\n"))) << name.toStdString();
    }
    SetYearFirstDatesSource({});
}

TEST_F(Activity, SplitWindowSendsSaleLinesToTheMainListAndTheRestToTheUpdateList)
{
    for (bool split : {true, false}) {
        TfrmMain form;
        SetSplit(form, split);
        LogActivity(QStringLiteral("sale"), 0, 0, 1, 1);
        LogActivity(QStringLiteral("comms"), 0, 0, 1, 0);
        form.FlushActivityQueue(true);
        if (split) {
            ASSERT_EQ(form.MainActivityLines()->Count(), 1);
            EXPECT_TRUE(form.MainActivityLines()->Text(0).endsWith(QLatin1String("] sale")));
            ASSERT_EQ(form.UpdateActivityLines()->Count(), 1);
            EXPECT_TRUE(form.UpdateActivityLines()->Text(0).endsWith(QLatin1String("] comms")));
        } else {
            EXPECT_EQ(form.MainActivityLines()->Count(), 2);
            EXPECT_EQ(form.UpdateActivityLines()->Count(), 0);
        }
    }
}

TEST_F(Activity, TransientLinesAreReplacedAndNeverJournaledHiddenLinesOnlyJournaled)
{
    TfrmMain form;
    LogActivity(QStringLiteral("Processing 1"), 1, 1, 1, 0);
    form.FlushActivityQueue(true);
    LogActivity(QStringLiteral("Processing 2"), 1, 1, 1, 0);
    form.FlushActivityQueue(true);
    EXPECT_EQ(Texts(form.MainActivityLines()), QStringList{QStringLiteral("Processing 2")});

    LogActivity(QStringLiteral("Processed"), 0, 1, 1, 0); // replaces the transient line, stamped
    LogActivity(QStringLiteral("next"), 0, 0, 1, 0);      // a new line
    LogActivity(QStringLiteral("journal only"));          // not shown
    form.FlushActivityQueue(true);
    const QStringList shown = Texts(form.MainActivityLines());
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QLatin1Char('[')) && shown[0].endsWith(QLatin1String("] Processed")));
    EXPECT_TRUE(shown[1].endsWith(QLatin1String("] next")));
    EXPECT_FALSE(form.MainActivityLines()->Transient(0));

    const QString journal = Journal();
    EXPECT_FALSE(journal.contains(QLatin1String("Processing")));
    EXPECT_TRUE(journal.contains(QLatin1String("] Processed\r\n")));
    EXPECT_TRUE(journal.contains(QLatin1String("] journal only\r\n")));
    EXPECT_EQ(ActivityWindowQueue().Count(), 0u);
}

TEST_F(Activity, TheThousandAndFirstLineTrimsTheListTo900)
{
    TfrmMain form;
    for (int i = 0; i < 1000; ++i)
        LogActivity(QString::number(i), 1, 0, 1, 0);
    form.FlushActivityQueue(true);
    EXPECT_EQ(form.MainActivityLines()->Count(), 1000);
    LogActivity(QStringLiteral("1000"), 1, 0, 1, 0);
    form.FlushActivityQueue(true);
    ASSERT_EQ(form.MainActivityLines()->Count(), 900);
    EXPECT_EQ(form.MainActivityLines()->Text(899), QLatin1String("1000"));
    EXPECT_EQ(form.MainActivityLines()->Text(0), QLatin1String("101"));
}

TEST_F(Activity, AJournalThatCannotOpenStillEmptiesTheQueue)
{
    TfrmMain form;
    ASSERT_TRUE(QDir(home.Path()).mkdir(ActivityJournalName())); // a folder in its way
    LogActivity(QStringLiteral("lost"), 0, 0, 1, 0);
    form.FlushActivityQueue(true);
    EXPECT_EQ(ActivityWindowQueue().Count(), 0u);
    EXPECT_EQ(form.MainActivityLines()->Count(), 1);
}

TEST_F(Activity, DirectLinesShowAtOnceAndJournalUnlessTransient)
{
    TfrmMain form;
    struct Echo {
        Echo() { SetActivityEcho(true); }
        ~Echo() { SetActivityEcho(false); }
    } headless;
    testing::internal::CaptureStdout();
    form.AddUpdateActivityLine(QStringLiteral("Importing 1"), true, true, true);
    form.AddUpdateActivityLine(QStringLiteral("Importing 2"), true, true, true);
    form.AddUpdateActivityLine(QStringLiteral("Imported"), false, true, true);
    form.AddUpdateActivityLine(QStringLiteral("quiet"), false, false, false);
    EXPECT_EQ(Texts(form.MainActivityLines()), QStringList{QStringLiteral("Imported")});
    EXPECT_EQ(Journal(), QLatin1String("Imported\r\nquiet\r\n"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Imported\nquiet\n") << "headless: each journaled line once";
}

TEST(ActivityPanel, DraggedSizesStayInsideTheHost)
{
    struct Case {
        int align, size, host, expected;
        bool saved;
    } cases[] = {
        {alLeft, 5, 400, 10, false},  {alRight, 5, 400, 10, true},  {alLeft, 395, 400, 390, true},
        {alTop, 3, 300, 10, true},    {alBottom, 299, 300, 290, true}, {alLeft, 200, 400, 200, false},
        {alClient, 5, 400, 5, false},
    };
    for (const Case& c : cases) {
        bool saved = !c.saved;
        EXPECT_EQ(ClampActivityPanelSize(c.align, c.size, c.host, &saved), c.expected) << c.align << " " << c.size;
        EXPECT_EQ(saved, c.saved) << c.align << " " << c.size;
    }
}

} // namespace
