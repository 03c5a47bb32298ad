#include "platform/log_sink.h"
#include "platform/message_service.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace bv;

TEST(MessageService, DefaultButtonFollowsTheFlags)
{
    struct Case { unsigned flags; int expected; };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON3, IDOK}, // no third button: the first
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2 | MB_ICONERROR, IDRETRY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultMessageBoxAnswer(c.flags), c.expected) << c.flags;
}

TEST(MessageService, HeadlessLogsAndAnswersTheDefault)
{
    QStringList lines;
    SetPlatformLogSink([&](const QString& line) { lines << line; });
    HeadlessMessageService headless;
    EXPECT_EQ(headless.Show(QStringLiteral("Are you sure you wish to exit?"), QStringLiteral("Brenvault"),
                            MB_YESNO | MB_DEFBUTTON2),
              IDNO);
    SetPlatformLogSink({});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Are you sure you wish to exit?")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("No")));
}

TEST(MessageService, ScriptedAnswersInOrderAndRecordsEveryBox)
{
    auto scripted = std::make_shared<ScriptedMessageService>();
    scripted->Answer(IDNO);
    auto previous = SetMessageService(scripted);
    EXPECT_EQ(ShowMessage(QStringLiteral("first"), QStringLiteral("c"), MB_YESNO), IDNO);
    EXPECT_EQ(ShowMessage(QStringLiteral("second"), QStringLiteral("c"), MB_YESNO), IDYES); // queue empty: default
    SetMessageService(previous);
    ASSERT_EQ(scripted->Boxes().size(), 2u);
    EXPECT_EQ(scripted->Boxes()[1].text, QStringLiteral("second"));
}

TEST(MessageService, QtDialogReturnsTheButtonPressed)
{
    // Press "No" on the real dialog as soon as it is shown.
    QTimer::singleShot(50, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w))
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == QLatin1String("No"))
                        b->click();
    });
    QtMessageService qt;
    EXPECT_EQ(qt.Show(QStringLiteral("Delete?"), QStringLiteral("Brenvault"), MB_YESNO), IDNO);
}
