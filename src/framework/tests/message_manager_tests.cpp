#include "framework/application_manager.h"
#include "framework/common.h"
#include "framework/message_form.h"
#include "framework/message_manager.h"
#include "core/message_box.h"
#include "platform/message_service.h"
#include "scripted_messages.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QDir>
#include <QPushButton>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <thread>
#include <gtest/gtest.h>

using namespace bv;

namespace {
// Installs a scripted platform service for the life of the object.
} // namespace

TEST(MessageManager, OutputProcedureTakesUnforcedMessagesOnly)
{
    test::ScriptedMessages scripted;
    TVemraMessageManager messages;
    QList<QStringList> taken;
    messages.SetOutputProcedure([&](const QStringList& lines) { taken << lines; });

    messages.Show(QStringLiteral("first\r\nsecond"), vmkError);
    messages.ShowTimed(QStringLiteral("timed"), 5);
    EXPECT_FALSE(messages.ShowModal(QStringLiteral("modal")));
    ASSERT_EQ(taken.size(), 3);
    EXPECT_EQ(taken[0], (QStringList{"first", "second"}));
    EXPECT_TRUE(scripted.service->Boxes().empty());

    // Forced messages and the questions always reach the screen.
    messages.Show(QStringLiteral("forced"), vmkError, true);
    scripted.service->Answer(IDOK);
    EXPECT_TRUE(messages.ShowModal(QStringLiteral("forced modal"), vmkWarning, true));
    scripted.service->Answer(IDCANCEL);
    EXPECT_FALSE(messages.ShowConfirm(QStringLiteral("Sure?")));
    EXPECT_EQ(taken.size(), 3);

    const auto boxes = scripted.service->Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("forced"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, unsigned(MB_ICONERROR));
    EXPECT_EQ(boxes[1].caption, QStringLiteral("Warning"));
    EXPECT_EQ(boxes[2].flags & MB_TYPEMASK, unsigned(MB_OKCANCEL));
}

TEST(MessageManager, QuestionsAnswerThroughThePlatformService)
{
    test::ScriptedMessages scripted;
    TVemraMessageManager messages;
    const struct {
        std::function<bool()> ask;
        int answer;
        bool expected;
        unsigned buttons;
    } cases[] = {
        {[&] { return messages.ShowConfirm(QStringLiteral("q")); }, IDOK, true, MB_OKCANCEL},
        {[&] { return messages.ShowConfirm(QStringLiteral("q")); }, IDCANCEL, false, MB_OKCANCEL},
        {[&] { return messages.ShowConfirmYesNo(QStringLiteral("q")); }, IDYES, true, MB_YESNO},
        {[&] { return messages.ShowConfirmYesNo(QStringLiteral("q")); }, IDNO, false, MB_YESNO},
        {[&] { return messages.ShowErrorConfirm(QStringLiteral("q")); }, IDOK, true, MB_OKCANCEL},
        {[&] { return Common().ConfirmDialogYesNo(QStringLiteral("q")); }, IDYES, true, MB_YESNO},
        {[&] { return Common().ConfirmDialog(QStringLiteral("q")); }, IDCANCEL, false, MB_OKCANCEL},
    };
    for (const auto& c : cases) {
        scripted.service->Answer(c.answer);
        EXPECT_EQ(c.ask(), c.expected);
        EXPECT_EQ(scripted.service->Boxes().back().flags & MB_TYPEMASK, c.buttons);
    }
}

TEST(MessageManager, OlderLayerBoxesAnswerAsTheirCallersTest)
{
    test::ScriptedMessages scripted;
    test::TempHome home;
    const struct {
        unsigned flags;
        int press;
        int answer;
        unsigned shownButtons;
    } cases[] = {
        {MB_OKCANCEL | MB_ICONQUESTION, IDOK, IDOK, MB_OKCANCEL},
        {MB_OKCANCEL, IDCANCEL, 0, MB_OKCANCEL},
        {MB_YESNO | MB_ICONWARNING, IDYES, IDYES, MB_YESNO},
        {MB_YESNO, IDNO, 0, MB_YESNO},
        {MB_YESNOCANCEL, IDYES, IDYES, MB_YESNO},
        {MB_YESNOCANCEL, IDNO, 0, MB_YESNO},
        {MB_OK | MB_ICONERROR, IDOK, IDOK, MB_OK},
        {MB_RETRYCANCEL, IDOK, IDOK, MB_OK},
    };
    CreateAppMgr();
    for (const auto& c : cases) {
        scripted.service->Answer(c.press);
        // through the older layer's own entry, as its callers reach it
        EXPECT_EQ(ShowMessageBox(QStringLiteral("box"), QStringLiteral("Caption"), c.flags), c.answer) << c.flags;
        const auto shown = scripted.service->Boxes().back();
        EXPECT_EQ(shown.flags & MB_TYPEMASK, c.shownButtons);
        EXPECT_EQ(shown.flags & MB_ICONMASK, c.flags & MB_ICONMASK);
        EXPECT_EQ(shown.caption, QStringLiteral("Caption"));
    }
    FreeAppMgr();
    scripted.service->Answer(IDRETRY); // back to the platform box and its own answers
    EXPECT_EQ(ShowMessageBox(QStringLiteral("box"), QStringLiteral("Caption"), MB_RETRYCANCEL), IDRETRY);
}

TEST(MessageManager, UsesTheManagerOfAppMgrWhileItExists)
{
    test::ScriptedMessages scripted;
    test::TempHome home;
    CreateAppMgr();
    QStringList taken;
    AppMgr->MessageManager().SetOutputProcedure([&](const QStringList& lines) { taken << lines; });
    VemraMessages().Show(QStringLiteral("to the host"));
    EXPECT_EQ(taken, QStringList{"to the host"});
    FreeAppMgr();
    VemraMessages().Show(QStringLiteral("to the screen"));
    EXPECT_EQ(taken.size(), 1);
    EXPECT_EQ(scripted.service->Boxes().back().text, QStringLiteral("to the screen"));
}

TEST(MessageForms, ModelessFormsStackAtTheLowestFreeIndexAndCloseThemselves)
{
    auto display = std::make_shared<QtMessageDisplay>();
    TVemraMessageManager messages;
    messages.SetDisplay(display);

    messages.Show(QStringLiteral("stays"), vmkWarning);
    messages.ShowTimed(QStringLiteral("goes"), 1);
    auto forms = display->Forms();
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0]->StackIndex(), 0);
    EXPECT_EQ(forms[1]->StackIndex(), 1);
    EXPECT_TRUE(forms[0]->isVisible());
    EXPECT_EQ(forms[0]->TimeoutText(), QString());
    EXPECT_EQ(forms[1]->MessageText(), QStringLiteral("goes"));
    EXPECT_EQ(forms[1]->TimeoutText(), QStringLiteral("This message will disappear in 1 seconds."));

    ASSERT_TRUE(test::WaitUntil([&] { return display->Forms().size() == 1; }, std::chrono::seconds(5)));
    EXPECT_EQ(display->Forms()[0]->MessageText(), QStringLiteral("stays"));

    // The freed index is used again; a closed form leaves the list.
    messages.Show(QStringLiteral("again"));
    forms = display->Forms();
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[1]->StackIndex(), 1);
    forms[0]->Press(IDOK);
    ASSERT_TRUE(test::WaitUntil([&] { return display->Forms().size() == 1; }));
    messages.Show(QStringLiteral("third"));
    EXPECT_EQ(display->Forms().back()->StackIndex(), 0);
    for (TfrmVemraMessage* f : display->Forms())
        f->Press(IDOK);
    ASSERT_TRUE(test::WaitUntil([&] { return display->Forms().empty(); }));
}

TEST(MessageForms, AWorkerThreadsMessageOpensInTheMainThread)
{
    auto display = std::make_shared<QtMessageDisplay>();
    TVemraMessageManager messages;
    messages.SetDisplay(display);
    std::thread worker([&] { messages.Show(QStringLiteral("from a worker"), vmkError); });
    worker.join();
    ASSERT_TRUE(test::WaitUntil([&] { return display->Forms().size() == 1; }));
    TfrmVemraMessage* form = display->Forms()[0];
    EXPECT_EQ(form->thread(), QThread::currentThread());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Error"));
    form->Press(IDOK);
    ASSERT_TRUE(test::WaitUntil([&] { return display->Forms().empty(); }));
}

TEST(MessageForms, ModalFormsAnswerWithTheButtonPressed)
{
    auto display = std::make_shared<QtMessageDisplay>();
    TVemraMessageManager messages;
    messages.SetDisplay(display);
    const struct {
        std::function<bool()> ask;
        int press;
        bool expected;
    } cases[] = {
        {[&] { return messages.ShowConfirmYesNo(QStringLiteral("q")); }, IDYES, true},
        {[&] { return messages.ShowConfirmYesNo(QStringLiteral("q")); }, IDNO, false},
        {[&] { return messages.ShowConfirm(QStringLiteral("q")); }, IDOK, true},
        {[&] { return messages.ShowModal(QStringLiteral("q"), vmkError, true); }, IDOK, true},
    };
    for (const auto& c : cases) {
        bool pressed = false;
        QTimer::singleShot(0, [&] {
            auto forms = display->Forms();
            ASSERT_EQ(forms.size(), 1u);
            EXPECT_TRUE(forms[0]->windowFlags() & Qt::WindowStaysOnTopHint);
            pressed = forms[0]->Press(c.press);
        });
        EXPECT_EQ(c.ask(), c.expected);
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(display->Forms().empty());
    }
}

namespace bv {
namespace {

TEST(MessageForms, SizeCornerStackTimerAndLook)
{
    TfrmVemraMessage::SetWorkAreaForTests(QRect(0, 0, 1000, 700));
    auto display = std::make_shared<QtMessageDisplay>();
    TVemraMessageManager messages;
    messages.SetDisplay(display);

    messages.Show(QStringLiteral("0123456789"));
    messages.Show(QStringLiteral("one\ntwo\nthree\nfour"));
    messages.ShowTimed(QStringLiteral("Saved."), 5);
    auto forms = display->Forms();
    ASSERT_EQ(forms.size(), 3u);
    EXPECT_EQ(forms[0]->size(), QSize(330, 95)) << "one short line: the least size";
    EXPECT_EQ(forms[1]->height(), 135) << "four lines";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(forms[i]->StackIndex(), i);
        EXPECT_EQ(forms[i]->y() + forms[i]->height(), 700 - 5 * i) << "each one 5 pixels above the last";
        EXPECT_EQ(forms[i]->x() + forms[i]->width(), 1000);
        EXPECT_TRUE(forms[i]->AlertStyle) << "notices are red";
        EXPECT_FALSE(forms[i]->btnCancel->isVisibleTo(forms[i])) << "OK only";
        EXPECT_EQ(forms[i]->btnOk->x(), forms[i]->width() / 2 - 37);
    }
    EXPECT_EQ(forms[2]->lblText->text(), QStringLiteral("Saved.\nThis message will disappear in 5 seconds."));
    EXPECT_EQ(forms[2]->DisplayTimer.interval(), 5000);
    EXPECT_TRUE(forms[2]->DisplayTimer.isActive());
    EXPECT_FALSE(forms[0]->DisplayTimer.isActive());
    forms[2]->grab().save(QDir::temp().filePath(QStringLiteral("bv_ui2_message_form.png")));
    forms[2]->DisplayTimer.start(10); // the notice closes itself when its timer runs out (shortened here)
    ASSERT_TRUE(test::WaitUntil([&] { return display->Forms().size() == 2; }));
    for (TfrmVemraMessage* f : display->Forms())
        f->Press(IDOK);
    ASSERT_TRUE(test::WaitUntil([&] { return display->Forms().empty(); }));
    TfrmVemraMessage::SetWorkAreaForTests({});
}

} // namespace
} // namespace bv
