// The card verification window with a scripted card-verification library in the program folder:
// approvals, declines, a missing library, time-outs, late and unreadable answers, cancelling,
// and card numbers and expiries kept out of the texts the callers keep.

#include "dialogs_fixture.h"

#include "dialogs/venue/credit_card_check.h"
#include "platform/program_folder.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

namespace bv::test {
namespace {

const QString kCard = QStringLiteral("4111111111111111");
const QString kExpiry = QStringLiteral("1228");

class CardCheck : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TddCreditCardCheck::ResetLibrary();
        TddCreditCardCheck::SetTickInterval(2);
        log_ = home_.File("kerrowin.log");
        qputenv("BV_KERROWIN_LOG", QFile::encodeName(log_));
    }
    void TearDown() override
    {
        TddCreditCardCheck::ResetLibrary();
        TddCreditCardCheck::SetTickInterval(1000);
        qunsetenv("BV_KERROWIN_LOG");
        qunsetenv("BV_KERROWIN_SCRIPT");
        DialogsTest::TearDown();
    }
    static void InstallLibrary()
    {
        const QString target = QDir(ProgramFolder()).filePath(QStringLiteral("Kerrowin_v1_5_XX.so"));
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_KERROWIN_TEST), target));
    }
    static void Queue(TddCreditCardCheck& check, int count)
    {
        for (int i = 0; i < count; ++i)
            check.AddCreditData(0, 0, 12, quint32(100 + i), 7, 2550, 2550, 0, kCard, kExpiry, {}, nullptr, false);
    }
    QStringList Calls() const
    {
        QFile f(log_);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QString log_;
};

TEST_P(CardCheck, EachOutcomeOfTheLibraryGivesItsLinesAndTexts)
{
    InstallLibrary();
    const QString approved = QStringLiteral("APPROVED ... AUTH=AUTH123          EXPIRY=");
    struct Case {
        const char* script;
        int checks;
        QStringList lines; // the window's lines, in order
        bool started;      // Start's answer (modal, closing when done)
    };
    const Case cases[] = {
        {"approve", 1, {approved + "1228            "}, true},
        {"decline", 1, {"FAILED   ... DECLINED CARD ************1111 EXP ****"}, false},
        {"never,never", 2, {"FAILED   ... Time out", "FAILED   ... Time out"}, false},
        // The first check's answer comes while the second waits: it is dropped.
        {"late,approve", 2, {"FAILED   ... Time out", approved + "1228            "}, true},
        {"garbled", 1, {"FAILED   ... Declined: the answer could not be read"}, false},
        {"emptyauth", 1, {"FAILED   ... Declined: approved without an authorisation"}, false},
        {"otherthread", 1, {"FAILED   ... Declined: the answer came from another thread"}, false},
        {"decline,approve", 2, {"FAILED   ... DECLINED CARD ************1111 EXP ****", approved + "1228            "}, true},
    };
    for (const Case& c : cases) {
        qputenv("BV_KERROWIN_SCRIPT", c.script);
        TddCreditCardCheck check;
        Queue(check, c.checks);
        EXPECT_EQ(check.Start(true, true), c.started) << c.script;
        const QStringList lines = check.Frm->mmoResults->toPlainText().split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines, c.lines) << c.script;
        if (c.started) {
            EXPECT_EQ(check.Authorisation, "AUTH123         ") << c.script;
            EXPECT_EQ(check.ResultText, approved + "****            ") << "the expiry handed on is masked";
        } else {
            EXPECT_TRUE(check.Authorisation.isEmpty()) << c.script;
        }
        EXPECT_FALSE(check.ResultText.contains(kCard) || check.ResultText.contains(kExpiry)) << check.ResultText.toStdString();
        if (const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR"); !dir.isEmpty() && QByteArray(c.script) == "decline,approve")
            Grab(check.Frm, QStringLiteral("card_check"));
    }
    EXPECT_TRUE(TakeMessages().isEmpty());
    // The library is given the card in clear, and nothing else is.
    const QStringList calls = Calls();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls[0], "CCVerify4 0 12 4111111111111111 1228 2550");
}

TEST_P(CardCheck, AMissingLibraryIsReportedAndNotLookedForAgain)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        TddCreditCardCheck check;
        Queue(check, 1);
        EXPECT_FALSE(check.Start(true, true));
        EXPECT_EQ(TakeMessages(), QStringList{"Could not load 'Kerrowin_v1_5_XX.dll'."});
        // Put in place after the first failure: the run keeps its first outcome.
        if (attempt == 0)
            InstallLibrary();
    }
    EXPECT_TRUE(Calls().isEmpty());
}

TEST_P(CardCheck, CancelWaitsForTheCheckInProgressAndSendsNoOther)
{
    InstallLibrary();
    qputenv("BV_KERROWIN_SCRIPT", "never,approve");
    TddCreditCardCheck check;
    Queue(check, 2);
    DriveModals({[&](QWidget* w) {
        if (w != check.Frm)
            return false;
        QTest::mouseClick(check.Frm->btnCancel, Qt::LeftButton);
        return true;
    }});
    EXPECT_FALSE(check.Start(true, false));
    const QStringList lines = check.Frm->mmoResults->toPlainText().split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList{"Cancelled by user, waiting for current request to return.", "FAILED   ... Time out"}));
    EXPECT_EQ(Calls().size(), 1) << "no further check after the cancel";
}

TEST_P(CardCheck, TextsHaveTheCardNumberAndExpiryMasked)
{
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"CARD 4111111111111111 OK", "CARD ************1111 OK"},
        {"CARD 4111 1111 1111 1111", "CARD 4111 1111 1111 1111"}, // not the number as given
        {"EXP 1228", "EXP ****"},
        {"NOTHING", "NOTHING"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TddCreditCardCheck::Masked(c.text, kCard, kExpiry), c.masked) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Engines, CardCheck, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
