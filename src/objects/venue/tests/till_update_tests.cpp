// What saving tills, ports and organisation prompts posts to the till-update queue, in order;
// the swap of two tills; printer texts and their tilde codes.

#include "venue_fixture.h"

#include "objects/venue/organization.h"
#include "objects/venue/till_update.h"

namespace bv::test {
namespace {

class VenueTillUpdates : public VenueTest {
protected:
    int NewTill(int logicalID, int terminalType = 3, bool wexmoor = false)
    {
        TTill t;
        t.LogicalID = logicalID;
        t.TerminalType->ID = terminalType;
        t.Wexmoor = wexmoor;
        t.Description = QStringLiteral("Till %1").arg(logicalID);
        t.Save();
        return t.ID;
    }
};

TEST_P(VenueTillUpdates, TillSavePostsWhatItsFlagsAskInOrder)
{
    const int other = NewTill(101);
    const int id = NewTill(102, 3, true);
    Run("update tblTill set IsDeleted = 'Y' where ID = ?", {NewTill(103)}); // hears of nothing
    TakeUpdates();
    using R = Row;
    struct Case {
        const char* name;
        std::function<void(TTill&)> flags;
        std::vector<R> rows;
    };
    const std::vector<Case> cases = {
        {"nothing asked", [](TTill&) {}, {}},
        {"every kind, in the fixed order",
         [](TTill& t) {
             t.UpdateKind14 = t.UpdateKind19 = t.UpdateKind18 = t.UpdateKind8 = t.UpdateKind6 = t.UpdateKind21 =
                 t.UpdateKind23 = true;
         },
         {{id, 23, "1", 150}, {id, 21, "", 0}, {id, 6, "", 0}, {id, 8, "", 0}, {id, 18, "", 0}, {id, 19, "", 0}, {id, 14, "", 0}}},
        {"a full download alone", [](TTill& t) { t.UpdateKind1 = t.UpdateKind8 = true; }, {{id, 1, "", 0}}},
        {"for every till", [](TTill& t) { t.UpdateAllTills = t.UpdateKind18 = true; }, {{other, 18, "", 0}, {id, 18, "", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTill till;
        till.ID = id;
        till.Load();
        c.flags(till);
        till.SetChanged();
        till.Save();
        EXPECT_EQ(TakeUpdates(), c.rows);
        EXPECT_FALSE(till.UpdateKind8 || till.UpdateKind18 || till.UpdateAllTills) << "flags cleared once posted";
    }
}

TEST_P(VenueTillUpdates, FlagsWaitWhenNothingCouldBePosted)
{
    TTill unsaved;
    unsaved.UpdateKind8 = true;
    unsaved.Save_TillUpdate();
    EXPECT_TRUE(unsaved.UpdateKind8) << "a till with no row posts nothing and keeps its flags";
    EXPECT_TRUE(TakeUpdates().empty());

    TTill till;
    till.LogicalID = 105;
    till.Save();
    Run("drop table tblTillUpdate");
    till.UpdateKind6 = true;
    till.SetChanged();
    till.Save();
    EXPECT_TRUE(till.UpdateKind6) << "a failed post keeps the flag for the next save";
    EXPECT_FALSE(TakeMessages().isEmpty()) << "and says so";
}

TEST_P(VenueTillUpdates, RamFileIsWrittenForOneTillOrAll)
{
    const int a = NewTill(101);
    const int b = NewTill(102);
    TTill till;
    till.ID = a;
    till.Load();
    till.RAMFile = "ram'1.bin";
    till.UpdateRAMFile = true;
    till.SetChanged();
    till.Save();
    EXPECT_EQ(Scalar("select RAMFile from tblTill where ID = ?", {b}).toString(), "");
    till.RAMFile = "all.bin";
    till.UpdateRAMFile = till.UpdateAllTills = true;
    till.Save_TillUpdate();
    EXPECT_EQ(Count("tblTill", "RAMFile = 'all.bin'"), 2);
}

TEST_P(VenueTillUpdates, PortSavePostsToTheTillsThatPrintThroughIt)
{
    const int a = NewTill(101);
    const int b = NewTill(102);
    // A port of till 102 prints through till 101.
    TTillPort redirect;
    redirect.TillID = b;
    redirect.PortType->ID = int((3u << 24) | (1u << 16) | 101u);
    redirect.Save();
    TakeUpdates();

    TTill till;
    till.ID = a;
    till.Load();
    till.ActivateSubjects(true, false);
    TTillPort* port = till.Ports->Add();
    port->PortNumber = 1;
    port->UpdatePLUs = true;
    till.Ports->SetChanged();
    till.Save();
    EXPECT_EQ(TakeUpdates(), (std::vector<Row>{{b, 8, "", 0}, {b, 9, "", 0}}));
    EXPECT_FALSE(port->UpdatePLUs);

    till.Ports->SetChanged();
    till.Save();
    EXPECT_TRUE(TakeUpdates().empty()) << "an unchanged port posts nothing";
}

TEST_P(VenueTillUpdates, OrganisationPromptOverridePostsKind3ToItsTills)
{
    Run("insert into tblDepartment (ID, OrganizationID) values (1, 5)");
    Run("insert into tblLocation (ID, DepartmentID) values (10, 1), (20, 99)");
    TTill inOrg, elsewhere, unplaced;
    inOrg.LocationID = 10;
    elsewhere.LocationID = 20;
    for (TTill* t : {&inOrg, &elsewhere, &unplaced}) {
        t->LogicalID = 100 + t->LocationID;
        t->Save();
    }
    TOrganization org;
    org.ID = 5;
    org.Description = "Org";
    org.Save();
    ASSERT_EQ(org.ID, 5) << "a caller's key is kept";
    org.ActivateSubjects(true, false);
    TOrganizationTillPrompt* prompt = org.TillPrompts->Add();
    prompt->Definition = "Cover's?";
    org.TillPrompts->SetChanged();
    TakeUpdates();
    org.Save();
    EXPECT_EQ(TakeUpdates(), (std::vector<Row>{{unplaced.ID, 3, "", 0}, {inOrg.ID, 3, "", 0}})) << "in logical-ID order";
    org.TillPrompts->SetChanged();
    org.Save();
    EXPECT_TRUE(TakeUpdates().empty()) << "an unchanged override posts nothing";
    prompt->SetRemoved();
    org.Save();
    EXPECT_EQ(TakeUpdates().size(), 2u);
    EXPECT_EQ(Count("tblOrganizationTillPrompt"), 0);
}

TEST_P(VenueTillUpdates, SwapTillExchangesIdentitiesInOneTransaction)
{
    const int a = NewTill(101, 3, true);
    const int b = NewTill(102, 3, false);
    NewTill(103, 4);
    Run("update tblTill set Version = 512, RAMVersion = 1, MagStripe = 'Y' where ID = ?", {a});
    // A port of till 103 prints through 101.
    TTillPort redirect;
    redirect.TillID = a;
    redirect.PortType->ID = int((1u << 16) | 101u);
    redirect.Save();
    TakeUpdates();

    const std::tuple<int, int, int> refused[] = {
        {101, 101, strFailedSameTill}, {0, 101, strFailedTillLogicalID}, {101, 999, strFailedTillLogicalID}, {101, 103, strFailedTerminalType}};
    for (auto [x, y, result] : refused) {
        EXPECT_EQ(SwapTill(x, y), result);
        EXPECT_TRUE(TakeUpdates().empty());
    }

    EXPECT_EQ(SwapTill(101, 102), strSuccessFirmware) << "the RAM versions differ";
    EXPECT_EQ(Scalar("select LogicalID from tblTill where ID = ?", {a}).toInt(), 102);
    EXPECT_EQ(Scalar("select LogicalID from tblTill where ID = ?", {b}).toInt(), 101);
    EXPECT_EQ(Scalar("select Version from tblTill where ID = ?", {b}).toInt(), 512);
    EXPECT_EQ(Scalar("select MagStripe from tblTill where ID = ?", {b}).toString(), "Y");
    EXPECT_EQ(Scalar("select Wexmoor from tblTill where ID = ?", {a}).toString(), "N");
    EXPECT_EQ(Scalar("select PortTypeID from tblTillPort where ID = ?", {redirect.ID}).toInt(), int((1u << 16) | 102u));
    EXPECT_EQ(TakeUpdates(), (std::vector<Row>{{a, 18, "", 0}, {b, 18, "", 0}}));

    // A failure part-way leaves both tills as they were.
    Run("drop table tblTillUpdate");
    EXPECT_EQ(SwapTill(101, 102), strFailedTillLogicalID);
    EXPECT_EQ(Scalar("select LogicalID from tblTill where ID = ?", {a}).toInt(), 102);
    EXPECT_EQ(Scalar("select LogicalID from tblTill where ID = ?", {b}).toInt(), 101);
}

TEST_P(VenueTillUpdates, ReceiptTextIsQueuedForTheTillsPrinters)
{
    const int printing = NewTill(101);
    const int plain = NewTill(102);
    TTill till;
    till.ID = printing;
    till.Load();
    till.ActivateSubjects(true, false);
    TTillPort* local = till.Ports->Add(); // a receipt printer on port 2
    local->PortNumber = 2;
    local->PortType->ID = 1;
    TTillPort* far = till.Ports->Add(); // port 5 is past the 3 local ports: prints on till 102, port 7
    far->PortNumber = 5;
    far->PortType->ID = int((7u << 24) | (1u << 16) | 102u);
    till.Ports->SetChanged();
    till.Save();
    TakeUpdates();

    TillUpdateSendReceipt(&till, "it's 100%", true, false, 0);
    EXPECT_EQ(TakeUpdates(), (std::vector<Row>{{printing, 26, "02it's 100%", 150}, {plain, 26, "07it's 100%", 150}}));
    TillUpdateSendReceipt(&till, "first", true, true, 0);
    EXPECT_EQ(TakeUpdates(), (std::vector<Row>{{printing, 26, "02first", 150}}));

    TTill noPrinter;
    noPrinter.ID = plain;
    noPrinter.Load();
    TillUpdateSendReceipt(&noPrinter, "x", true, false, 0);
    EXPECT_EQ(TakeUpdates(), (std::vector<Row>{{plain, 26, "99x", 150}}));
    TillUpdateSendReceipt(&noPrinter, "y", false, false, 12);
    EXPECT_EQ(TakeUpdates(), (std::vector<Row>{{plain, 26, "12y", 150}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, VenueTillUpdates, BV_DATABASE_ENGINES, EngineName);

TEST(PrinterText, TildeCodes)
{
    const QDateTime now(QDate(2026, 3, 4), QTime(15, 7, 9));
    const std::pair<QString, QString> cases[] = {
        {"Table ~3~R rest", "Table 12"},
        {"A~Kxyz\r\nB", "AB"},
        {"A~K\n\nB", "AB"},
        {"A~Kxyz", "A"},
        {"a~Qb~", "ab"},
        {"~v~V", "12"},
        {"~4 ~5 ~6 ~7", "04-Mar-2026 03:07 pm 03:07:09 pm 15:07"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(GetPrinterExcapeCharacterText(in, 12, now), out) << in.toStdString();
}

TEST(PrinterText, PiecesNeverSplitAnEscape)
{
    EXPECT_EQ(SplitReceiptText(QString(2044, 'a')), (QStringList{QString(1022, 'a'), QString(1022, 'a')}));
    QString escaped = QString(1021, 'a') + "\\b";
    const QStringList pieces = SplitReceiptText(escaped);
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(pieces[0].size(), 1021);
    EXPECT_EQ(pieces[1], "\\b");
    EXPECT_TRUE(SplitReceiptText({}).isEmpty());
}

TEST(TillVersion, DisplayString)
{
    const std::pair<int, const char*> cases[] = {
        {0, ".00"}, {512, "5.12"}, {5, ".05"}, {(98 << 16) | 512, "5.12b"}, {int((51231u << 16) | 512u), "5.12.31(5.12)"}};
    for (auto [version, text] : cases) {
        TTill t;
        t.Version = version;
        EXPECT_EQ(t.GetVersionDisplayString(), text);
    }
}

} // namespace
} // namespace bv::test
