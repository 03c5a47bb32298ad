// Card requests through the outside approval program's stand-in (tools/approval_sim) in the real
// program in database mode, on each engine: tabs opened, settled against what they hold or
// through the program, the signature decided by the card type's limit, every approval in the
// site database's tips list and no card number in clear.

#include "approval_sim_folder.h"
#include "card_site.h"

#include <QTemporaryDir>

using namespace bv;
using namespace bv::test;

namespace {

const QByteArray kTrack = ";4761739001010010=30121011234567890?";
const QByteArray kNumber = "4761739001010010";

// A settlement (0xF008) of `charge` naming the tab of `till` and `ref`.
QByteArray Settlement(quint16 ref, qint32 charge, int till, int tabRef)
{
    QByteArray msg = CardRequest(0xF008, ref, 4, charge, kNumber);
    msg.resize(1 + 53, '\0');
    std::memcpy(msg.data() + 1 + 36, "3012", 4);
    const QByteArray names = QByteArray::number(till).rightJustified(6, ' ') + QByteArray::number(tabRef).rightJustified(6, ' ');
    std::memcpy(msg.data() + 1 + 40, names.constData(), 12);
    return msg;
}

class CardApprovalDatabaseProgram : public CardSiteDatabaseTest {
protected:
    void SetUp() override
    {
        CardSiteDatabaseTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) {
            ASSERT_TRUE(sim_.isValid());
            QDir(sim_.path()).mkpath(QStringLiteral("script"));
        }
    }
    void Script(const QByteArray& answer) { ASSERT_TRUE(ScriptApprovalSim(sim_.path(), answer)); }
    QList<QStringList> Requests() { return ApprovalSimRequests(sim_.path()); }
    // Open tabs (State 2) as till|reference|tendered|handled, oldest first.
    QStringList Tabs()
    {
        return Rows(QStringLiteral("select t.LogicalID, p.RefID, p.Tendered, p.Handled from tblTips p join tblTill t "
                                   "on t.ID = p.TillID where p.State = 2 order by p.ID"));
    }

    QTemporaryDir sim_;
};

TEST_P(CardApprovalDatabaseProgram, TabsAndPaymentsAreApprovedThroughTheOutsideProgram)
{
    site_.databaseMode = true;
    site_.creditFile = BV_APPROVAL_SIM;
    site_.environment << qMakePair(QStringLiteral("APPROVAL_SIM_DIR"), sim_.path());
    ASSERT_NO_FATAL_FAILURE(site_.Start());
    Run("insert into tblOrganization (ID, Description) values (1, 'Arena Group')");
    Run("insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Bars', 1)");
    Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (10, 5, 'Main Bar', 1)");
    Run("insert into tblTill (ID, LogicalID, Description, LocationID) values (1, 7, 'Bar-1', 10), "
        "(2, 5, 'Bar-2', 10)");
    Run("insert into tblCreditcardTypeLimit (Description, ProtobaseDescription, \"Limit\", LocationID) values "
        "('Visa', 'VISA', 25.00, 10)");

    EcmSimModule module(3007);
    ASSERT_NO_FATAL_FAILURE(site_.Attach(module, {7, 5}));
    auto ask = [&](quint16 till, const QByteArray& msg) {
        const auto before = module.Frames.size();
        module.SendMessage(till, msg);
        test::WaitUntil([&] { return module.Frames.size() > before; }, std::chrono::seconds(15));
        return module.Frames.size() > before ? module.Frames[before].Payload : QByteArray();
    };
    auto stored = [&](const QStringList& tabs) {
        return test::WaitUntil([&] { return Tabs() == tabs; });
    };

    // Tabs opened through the program: 50.00 of till 7 and 70.00 of till 5, both reference 50;
    // each in the tips list once the till has its approval.
    Script("1003,0\n6,AB1234\n");
    const QByteArray opened = ask(7, CardRequest(9976, 50, 4, 5000, kTrack));
    ASSERT_EQ(opened.size(), 69) << site_.Output().toStdString();
    EXPECT_EQ(qFromLittleEndian<quint16>(opened.constData() + 1), 50);
    EXPECT_EQ(opened.mid(37, 16), "AB12340000700050");
    ASSERT_EQ(ask(5, CardRequest(9976, 50, 4, 7000, kTrack)).size(), 69);
    ASSERT_TRUE(stored({"7|50|5000|N", "5|50|7000|N"})) << Tabs().join(';').toStdString();
    ASSERT_EQ(Requests().size(), 2);
    EXPECT_EQ(Requests().first().mid(0, 2), QStringList({"1,01", "2,50.00"}));

    // 30.00 against the 50.00 tab: approved here (69 bytes), 20.00 left; the program not asked,
    // till 5's tab untouched.
    const QByteArray local = ask(7, Settlement(90, 3000, 7, 50));
    ASSERT_EQ(local.size(), 69) << site_.Output().toStdString();
    EXPECT_EQ(qFromLittleEndian<quint16>(local.constData() + 3), 0xFF46);
    EXPECT_EQ(local.mid(37, 16), "AB12340000700050");
    EXPECT_EQ(local.mid(53, 16), QByteArray("Signature Req'd\0", 16));
    EXPECT_TRUE(stored({"7|50|2000|D", "5|50|7000|N"})) << Tabs().join(';').toStdString();
    EXPECT_EQ(Requests().size(), 2);
    // Till 7 never settles till 5's tab: the charge goes to the program as it stands.
    Script("1003,5\n1010,Declined\n");
    EXPECT_EQ(ask(7, Settlement(91, 1000, 5, 50)).left(38), Declined(91, "Err 5 Declined").left(38));
    EXPECT_EQ(Requests().value(2).value(1), "2,10.00");
    EXPECT_TRUE(stored({"7|50|2000|D", "5|50|7000|N"})) << Tabs().join(';').toStdString();

    // Two tabs of reference 51 (10.00 and 15.00) and 50.00 to settle: the 25.00 over them goes
    // to the program; refused, both stay; approved, both close.
    Script("1003,0\n6,CD5678\n");
    ASSERT_EQ(ask(7, CardRequest(9976, 51, 4, 1000, kTrack)).size(), 69);
    ASSERT_EQ(ask(7, CardRequest(9976, 51, 4, 1500, kTrack)).size(), 69);
    ASSERT_TRUE(stored({"7|50|2000|D", "5|50|7000|N", "7|51|1000|N", "7|51|1500|N"})) << Tabs().join(';').toStdString();
    Script("1003,5\n1010,Declined\n");
    EXPECT_EQ(ask(7, Settlement(92, 5000, 7, 51)).left(38), Declined(92, "Err 5 Declined").left(38));
    EXPECT_EQ(Requests().last().value(1), "2,25.00");
    Script("1003,0\n6,EF9012\n");
    const QByteArray settled = ask(7, Settlement(93, 5000, 7, 51));
    ASSERT_EQ(settled.size(), 69) << site_.Output().toStdString();
    EXPECT_EQ(qFromLittleEndian<quint16>(settled.constData() + 1), 93);
    EXPECT_EQ(Requests().last().value(1), "2,25.00");
    EXPECT_TRUE(stored({"7|50|2000|D", "5|50|7000|N"})) << Tabs().join(';').toStdString();

    // The card type's limit of 25.00 decides the signature: 24.99 short (53 bytes, F3), 25.00
    // with "Signature Req'd" (69 bytes, FF); both stored.
    Script("1003,0\n6,777\n1001,VISA\n");
    const QByteArray below = ask(7, CardRequest(0xF005, 60, 4, 2499, kTrack));
    ASSERT_EQ(below.size(), 53) << site_.Output().toStdString();
    EXPECT_EQ(qFromLittleEndian<quint16>(below.constData() + 3), 0xF346);
    const QByteArray at = ask(7, CardRequest(0xF005, 61, 4, 2500, kTrack));
    ASSERT_EQ(at.size(), 69);
    EXPECT_EQ(qFromLittleEndian<quint16>(at.constData() + 3), 0xFF46);
    EXPECT_EQ(at.mid(53, 16), QByteArray("Signature Req'd\0", 16));
    EXPECT_TRUE(test::WaitUntil([&] {
        return Rows(QStringLiteral("select RefID, Tendered, StringAuth from tblTips where RefID in (60, 61) order by RefID")) ==
               QStringList({"60|2499|   777", "61|2500|   777"});
    })) << Rows(QStringLiteral("select RefID, Tendered, StringAuth from tblTips")).join(';').toStdString();

    // No answer at all: refused, nothing stored.
    Script("#none\n");
    EXPECT_EQ(ask(7, CardRequest(0xF005, 62, 4, 1500, kTrack)).left(38), Declined(62, "No Approval S/W").left(38));
    EXPECT_TRUE(QDir(site_.home.File(QStringLiteral("ApprovalExchange"))).entryList(QDir::Files).isEmpty());

    ASSERT_NO_FATAL_FAILURE(site_.Stop());
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from tblTips where RefID = 62")), QStringList{"0"});
    // Nothing the program wrote holds the card in clear.
    QByteArray written = site_.Written();
    written += Rows(QStringLiteral("select CardNumber, StringAuth, ExpiryString from tblTips")).join('\n').toLatin1();
    if (!GetParam()) {
        QFile db(site_.home.File(QStringLiteral("Brenvault.db")));
        if (db.open(QIODevice::ReadOnly))
            written += db.readAll();
    }
    EXPECT_FALSE(site_.out.contains(QLatin1String(kNumber)));
    EXPECT_FALSE(written.contains(kNumber));
    EXPECT_FALSE(site_.out.contains(QLatin1String("=3012")));
}

INSTANTIATE_TEST_SUITE_P(Engines, CardApprovalDatabaseProgram, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });

} // namespace
