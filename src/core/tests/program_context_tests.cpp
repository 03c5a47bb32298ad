#include "core/message_box.h"
#include "core/program_context.h"

#include <gtest/gtest.h>

using namespace bv;

TEST(ProgramContext, MirrorIsRemovedFromTheStem)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Brenvault", "Brenvault"},
        {"BrenvaultMIRROR", "Brenvault"},
        {"MIRRORBrenvaultMIRROR", "Brenvault"},
        {"BrenMIRRORvault", "Brenvault"},
        {"Brenvaultmirror", "Brenvaultmirror"}, // only the upper-case word
    };
    for (const auto& [name, stem] : cases)
        EXPECT_EQ(RemoveMirrorFromName(QString::fromLatin1(name)), QString::fromLatin1(stem)) << name;
}

TEST(ProgramContext, SwitchesAreWholeArgumentsOfAnyCase)
{
    struct Case {
        QStringList args;
        bool maud, novel, exUpdate;
        const char* store;
    };
    const Case cases[] = {
        {{QStringLiteral("Brenvault")}, false, false, false, "Kestrum32DB"},
        {{QStringLiteral("Brenvault"), QStringLiteral("/MAUD")}, true, false, false, "BVDB"},
        {{QStringLiteral("Brenvault"), QStringLiteral("/novel")}, false, true, false, "BVDB"},
        {{QStringLiteral("Brenvault"), QStringLiteral("/Ex_Update")}, false, false, true, "Kestrum32DB"},
        {{QStringLiteral("Brenvault"), QStringLiteral("/maud2"), QStringLiteral("maud")}, false, false, false,
         "Kestrum32DB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        SetCommandLineSwitches(ParseCommandLine(c.args));
        EXPECT_EQ(Switches().Maud, c.maud);
        EXPECT_EQ(Switches().Novel, c.novel);
        EXPECT_EQ(ExclusiveUpdatesOn(), c.exUpdate);
        EXPECT_EQ(LocalStoreFolderName(), QString::fromLatin1(c.store));
    }
    SetCommandLineSwitches({});
}

TEST(ProgramContext, FixedValues)
{
    EXPECT_EQ(ProgramVersionText(), QStringLiteral("1.5.60"));
    EXPECT_TRUE(HelpFileName().endsWith(QLatin1String("/MorvessaHelp.chm")));
    EXPECT_EQ(VerboseDisplay(), 0);
    EXPECT_EQ(SharedTextBuffer(), SharedTextBuffer());
    EXPECT_TRUE(SettingsFileName().endsWith(DataFileStem() + QStringLiteral(".sys")));
}

TEST(MessageBox, PlatformBoxUnlessTheNewerLayerAnswers)
{
    auto scripted = std::make_shared<ScriptedMessageService>();
    auto previous = SetMessageService(scripted);
    scripted->Answer(IDNO);
    EXPECT_EQ(ShowMessageBox(QStringLiteral("Are you sure you wish to exit?"), QStringLiteral("Brenvault"),
                             MB_YESNO | MB_ICONQUESTION),
              IDNO);
    ASSERT_EQ(scripted->Boxes().size(), 1u);
    EXPECT_EQ(scripted->Boxes()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));

    // The newer layer's manager answers "confirmed or not"; callers go on only on 1 or 6.
    bool confirmed = false;
    SetMessageBoxHook([&](const QString&, const QString&, unsigned flags) { return NewerLayerAnswer(flags, confirmed); });
    struct Case {
        unsigned flags;
        bool confirmed;
        int answer;
    };
    for (const Case c : {Case{MB_OKCANCEL, true, IDOK}, Case{MB_OKCANCEL, false, 0}, Case{MB_YESNO, true, IDYES},
                         Case{MB_YESNO, false, 0}, Case{MB_YESNOCANCEL, true, IDYES}, Case{MB_OK | MB_ICONWARNING, false, IDOK}}) {
        confirmed = c.confirmed;
        EXPECT_EQ(ShowMessageBox(QStringLiteral("text"), QStringLiteral("caption"), c.flags), c.answer) << c.flags;
    }
    EXPECT_EQ(scripted->Boxes().size(), 1u);
    SetMessageBoxHook({});
    SetMessageService(previous);
}

TEST(MessageBox, TranslationSeam)
{
    EXPECT_EQ(TranslateText(QStringLiteral("Port")), QStringLiteral("Port"));
    SetTranslateHook([](const QString& t) { return t == QLatin1String("Port") ? QStringLiteral("Anschluss") : t; });
    EXPECT_EQ(TranslateText(QStringLiteral("Port")), QStringLiteral("Anschluss"));
    SetTranslateHook({});
}

TEST(MessageBox, HelpWithoutAFileOrViewerIsZero)
{
    EXPECT_EQ(ShowHtmlHelp(nullptr, QString(), HH_CLOSE_ALL, QString()), 0);
    EXPECT_EQ(ShowHtmlHelp(nullptr, QStringLiteral("/nonexistent/MorvessaHelp.chm"), HH_DISPLAY_INDEX,
                           QStringLiteral("Ports")),
              0);
    EXPECT_FALSE(BringWindowToFront(nullptr));
}
