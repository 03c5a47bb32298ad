// Sale submission on both engines: a sale's rows, its tag payment and its member points are
// stored together or not at all, a sale sent again is stored and charged once, and a record
// the module cannot store is refused with its own code and text.

#include "data_access_fixture.h"

#include "dataaccess/loyalty_apply.h"
#include "objects/sales/captured_sale.h"
#include "objects/venue/till.h"

namespace bv::test {
namespace {

class SaleSubmission : public DataAccessTest {
protected:
    void SetUp() override
    {
        DataAccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddSite();
        AddLoyalty();
    }

    // Every row a submission writes, counted.
    QList<int> Rows()
    {
        return {Count("tblCapturedSaleNew"), Count("tblCapturedSaleNewItem"), Count("tblCapturedSaleNewTransaction"),
                Count("tblSubmittedSale"), Count("tblTagBandHistory")};
    }

    // Inserting a payment of this amount fails inside the database.
    void FailPaymentsOf(double amount, const QString& message = "payment refused")
    {
        if (IsPg()) {
            Run("CREATE FUNCTION refuse_payment() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION '" + message +
                "'; END; $$ LANGUAGE plpgsql");
            Run(QStringLiteral("CREATE TRIGGER refuse_payment BEFORE INSERT ON tblCapturedSaleNewTransaction FOR EACH ROW "
                               "WHEN (NEW.Amount = %1) EXECUTE FUNCTION refuse_payment()")
                    .arg(amount));
        } else {
            Run(QStringLiteral("CREATE TRIGGER refuse_payment BEFORE INSERT ON tblCapturedSaleNewTransaction WHEN NEW.Amount "
                               "= %1 BEGIN SELECT RAISE(ABORT, '%2'); END")
                    .arg(amount)
                    .arg(message));
        }
    }
    void AllowPayments() { Run(IsPg() ? "DROP TRIGGER refuse_payment ON tblCapturedSaleNewTransaction" : "DROP TRIGGER refuse_payment"); }
};

TEST_P(SaleSubmission, ASaleIsStoredWithItsTagPaymentAndMemberPoints)
{
    Sale sale = TypicalSale();
    TagBandHistoryItem band{};
    band.TagBandListID = 0;
    band.ChargeAmount = 2.5;
    band.Code = 'S';
    TagBandHistoryList history{&band, 1};
    ASSERT_EQ(Submit(sale, &history), 0) << Sarnveld().Message().toStdString();
    EXPECT_EQ(Sarnveld().ResultID(), 0);
    EXPECT_EQ(Sarnveld().Message(), "SubmitVLSSale OK.");

    ASSERT_EQ(Rows(), (QList<int>{1, 3, 3, 1, 1}));
    const int id = Scalar("select ID from tblCapturedSaleNew").toInt();
    EXPECT_EQ(band.CapturedSaleNewID, id) << "the caller's history entry learns the stored sale";
    EXPECT_NE(band.ID, 0);
    EXPECT_EQ(Count("tblTagBandHistory", "CapturedSaleNewID = ?", {id}), 1);

    // The tag paid 12.50 of its 50.00; the header keeps the balance before the sale.
    EXPECT_DOUBLE_EQ(TagBalance(), 37.5);
    // Cash of 7.00 earns trunc(7) x 2 points on top of the 100 the member had.
    EXPECT_DOUBLE_EQ(MemberPoints(), 114);
    auto header = RunQuery(Db(), "header",
                           {"select SaleNumber, TillLogicalID, LocationLogicalID, ClerkLogicalID, TableNumber, LoyaltyID, "
                            "LoyaltyTenderTotal, MemberLogicalID, TagValue, PreviousPoints, Points, ConvertState from "
                            "tblCapturedSaleNew"},
                           {}, true);
    ASSERT_FALSE(header->IsEmpty());
    const QVariantList expected{1001, kTill, kLocation, 5, 12, kLoyaltyTag, 12.5, kMemberTag, 50.0, 100.0, 14.0, "N"};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(header->Field(i).AsVariant().toString(), expected[i].toString()) << "header column " << i;

    // The cash line carries its points, the card only masked, with the full number as cipher text.
    EXPECT_DOUBLE_EQ(Scalar("select Points from tblCapturedSaleNewTransaction where MediaLogicalID = 1 and IsTax = 'N'").toDouble(), 14);
    EXPECT_EQ(Scalar("select CardNumber from tblCapturedSaleNewTransaction where MediaLogicalID = 1 and IsTax = 'N'").toString(),
              "4111********1111");
    EXPECT_FALSE(Scalar("select CardNumberEncrypted from tblCapturedSaleNewTransaction where MediaLogicalID = 1 and IsTax = 'N'")
                     .toString()
                     .contains("1111111"));
    EXPECT_EQ(Count("tblCapturedSaleNewTransaction", "IsTax = 'Y' and MediaLogicalID = 1 and Amount = 1.77"), 1);
    EXPECT_EQ(Scalar("select StringData from tblCapturedSaleNewItem where StockPLU = 102").toString(), "Cola's");

    // The sales objects read the stored sale back, card number and all.
    TCapturedSaleNew stored;
    stored.ID = id;
    stored.Load();
    stored.ActivateSubjects(true, false);
    ASSERT_EQ(stored.GetItems().GetCount(), 3);
    bool cardRead = false;
    for (int i = 0; i < stored.GetTransactions().GetCount(); ++i)
        cardRead = cardRead || stored.GetTransactions().GetItem(i)->CardNumberDecryted() == "4111111111111111";
    EXPECT_TRUE(cardRead);
}

TEST_P(SaleSubmission, AFailureLeavesNothingAndTheSaleIsStoredOnceWhenSentAgain)
{
    Sale sale = TypicalSale();
    // The second tender (cash, 7.00) cannot be written.
    FailPaymentsOf(7.0);
    EXPECT_EQ(Submit(sale), 1);
    EXPECT_EQ(Sarnveld().ResultID(), 1022);
    EXPECT_TRUE(Sarnveld().Message().startsWith("SubmitVLSSale Failed - the sale 1001 of till 3 is not stored"))
        << Sarnveld().Message().toStdString();
    EXPECT_EQ(Rows(), (QList<int>{0, 0, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(TagBalance(), 50) << "the tag is not charged for a sale that is not stored";
    EXPECT_DOUBLE_EQ(MemberPoints(), 100);

    AllowPayments();
    ASSERT_EQ(Submit(sale), 0) << Sarnveld().Message().toStdString();
    EXPECT_DOUBLE_EQ(TagBalance(), 37.5);
    EXPECT_DOUBLE_EQ(MemberPoints(), 114);
    const QList<int> stored = Rows();
    EXPECT_EQ(stored, (QList<int>{1, 3, 3, 1, 0}));

    // The till did not hear the answer and sends the same sale again.
    ASSERT_EQ(Submit(sale), 0);
    EXPECT_EQ(Sarnveld().Message(), "SubmitVLSSale OK - stored before.");
    EXPECT_EQ(Rows(), stored);
    EXPECT_DOUBLE_EQ(TagBalance(), 37.5);
    EXPECT_DOUBLE_EQ(MemberPoints(), 114);

    // Another sale of the same number at another time is another sale.
    Sale later = TypicalSale();
    later.header.Minute = 45;
    ASSERT_EQ(Submit(later), 0);
    EXPECT_EQ(Count("tblCapturedSaleNew"), 2);
    EXPECT_DOUBLE_EQ(TagBalance(), 25);
}

TEST_P(SaleSubmission, ASaleWithNoLinesStillStoresItsHeader)
{
    Sale sale = TypicalSale();
    sale.items.clear();
    sale.tenders.clear();
    sale.taxes.clear();
    sale.record.MemberID = 0;
    ASSERT_EQ(Submit(sale), 0) << Sarnveld().Message().toStdString();
    EXPECT_EQ(Rows(), (QList<int>{1, 0, 0, 1, 0}));
    EXPECT_DOUBLE_EQ(TagBalance(), 50) << "nothing was paid from the tag";
    EXPECT_DOUBLE_EQ(Scalar("select TagValue from tblCapturedSaleNew").toDouble(), 50);
}

TEST_P(SaleSubmission, RecordsThatCannotBeStoredAreRefusedWithTheirOwnCode)
{
    struct Case {
        const char* name;
        std::function<void(Sale&)> spoil;
        int code;
        const char* text;
    };
    const std::vector<Case> cases{
        {"no header", [](Sale& s) { s.record.LoyaltySale = nullptr; }, 1020, "the sale has no header"},
        {"items counted but missing", [](Sale& s) { s.header.SaleItems = nullptr; }, 1020, "the sale's items are missing"},
        {"a 13th month", [](Sale& s) { s.header.Month = 13; }, 1020, "are not a moment"},
    };
    for (const Case& c : cases) {
        Sale sale = TypicalSale();
        TSaleToSubmit s;
        QString why;
        sale.Record();
        c.spoil(sale);
        int result = 1;
        if (SaleFromRecord(&sale.record, s, why)) {
            result = Sarnveld().SubmitSale(s, nullptr);
            EXPECT_EQ(Sarnveld().ResultID(), c.code) << c.name;
            EXPECT_TRUE(Sarnveld().Message().contains(c.text)) << c.name << ": " << Sarnveld().Message().toStdString();
        } else {
            EXPECT_TRUE(why.contains(c.text)) << c.name << ": " << why.toStdString();
        }
        EXPECT_EQ(result, 1) << c.name;
    }
    EXPECT_EQ(Rows(), (QList<int>{0, 0, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(TagBalance(), 50);
}

TEST_P(SaleSubmission, WithoutTheDatabaseKeyCardNumbersAreRefusedNotStoredInClear)
{
    director_.reset();
    settings_.KeyPassword.clear();
    director_ = NewDirector();
    director_->TableStates().SetCheckInterval(0);
    SetBoDirector(director_.get());
    Sale sale = TypicalSale();
    EXPECT_EQ(Submit(sale), 1);
    EXPECT_EQ(Sarnveld().ResultID(), 1021);
    EXPECT_EQ(Rows(), (QList<int>{0, 0, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(TagBalance(), 50);

    // A sale without a full card number needs no key.
    sale.tenders[1].CardNumber = "1111";
    EXPECT_EQ(Submit(sale), 0) << Sarnveld().Message().toStdString();
    EXPECT_EQ(Scalar("select CardNumber from tblCapturedSaleNewTransaction where MediaLogicalID = 1 and IsTax = 'N'").toString(),
              "1111");
}

TEST_P(SaleSubmission, TheLoyaltyStepsFollowTheOrganisationsOptionAndTheTagAndMember)
{
    struct Case {
        const char* name;
        QString option;             // option 184; null: none stored
        std::function<void(Sale&)> change;
        double tagBalance, points, headerTagValue, headerPoints;
    };
    const std::vector<Case> cases{
        {"no option: loyalty on", QString(), [](Sale&) {}, 37.5, 114, 50, 14},
        {"option T", "T", [](Sale&) {}, 37.5, 114, 50, 14},
        {"another option: loyalty off", "N", [](Sale&) {}, 50, 100, 0, 0},
        {"no loyalty tag: nothing taken", QString(), [](Sale& s) { s.header.LoyaltyID = 0; }, 50, 100, 0, 0},
        {"redemption of 250 at rate 10", QString(), [](Sale& s) { s.record.Redemption = 250; }, 37.5, -150, 50, -250},
        {"no member", QString(), [](Sale& s) { s.record.MemberID = 0; }, 37.5, 100, 50, 0},
    };
    uint32_t number = 2000;
    for (const Case& c : cases) {
        Run("delete from tblOrganizationOption");
        if (!c.option.isNull())
            Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 184, ?)", {c.option});
        Run("update tblTag set Balance = 50 where LogicalID = ?", {kLoyaltyTag});
        Run("update tblMember set PointsObtained = 100");
        ForgetSalePlaces();
        Sale sale = TypicalSale(++number);
        c.change(sale);
        ASSERT_EQ(Submit(sale), 0) << c.name << ": " << Sarnveld().Message().toStdString();
        EXPECT_DOUBLE_EQ(TagBalance(), c.tagBalance) << c.name;
        EXPECT_DOUBLE_EQ(MemberPoints(), c.points) << c.name;
        EXPECT_DOUBLE_EQ(Scalar("select TagValue from tblCapturedSaleNew where SaleNumber = ?", {number}).toDouble(),
                         c.headerTagValue)
            << c.name;
        EXPECT_DOUBLE_EQ(Scalar("select Points from tblCapturedSaleNew where SaleNumber = ?", {number}).toDouble(),
                         c.headerPoints)
            << c.name;
    }
}

TEST_P(SaleSubmission, AnAutomaticTopUpIsChargedOnceAndOnlyForAStoredSale)
{
    TTag tag;
    tag.LogicalID = kLoyaltyTag;
    tag.LoadByKey = true;
    tag.Load();
    tag.CC_Number = "4111111111111111";
    tag.CC_Expiry = "12/29";
    tag.CC_EnableAuto = true;
    tag.CC_Limit = 40;
    tag.CC_TopUp = 20;
    tag.SetChanged();
    ASSERT_TRUE(tag.Save());
    EXPECT_EQ(Scalar("select CC_Number from tblTag where LogicalID = ?", {kLoyaltyTag}).toString(), "4111********1111");
    EXPECT_NE(Scalar("select CC_Expiry from tblTag where LogicalID = ?", {kLoyaltyTag}).toString(), "12/29")
        << "the card's expiry is stored only as cipher text";
    int charges = 0;
    SetCardCharge([&](double amount, const QString& number, const QString& expiry) {
        EXPECT_DOUBLE_EQ(amount, 20);
        EXPECT_EQ(number, "4111111111111111");
        EXPECT_EQ(expiry, "12/29");
        ++charges;
        return true;
    });
    Sale sale = TypicalSale();
    FailPaymentsOf(7.0);
    EXPECT_EQ(Submit(sale), 1);
    EXPECT_EQ(charges, 0) << "a sale that fails charges no card";
    AllowPayments();
    ASSERT_EQ(Submit(sale), 0) << Sarnveld().Message().toStdString();
    ASSERT_EQ(Submit(sale), 0);
    SetCardCharge({});
    EXPECT_EQ(charges, 1);
    EXPECT_DOUBLE_EQ(TagBalance(), 57.5) << "50 - 12.50 + the top-up of 20";
    EXPECT_EQ(Count("tblTagHistory", "Amount = 20"), 1) << "the top-up has its history row";
}

// The typical sale in an older record shape.
template <class Tender, class Header, class Record>
int SubmitOlder(Record& record, Header& header, std::vector<Tender>& tenders, DataAccessTest::Sale& sale)
{
    for (const ::VLSTender2& t : sale.tenders) {
        Tender o{};
        o.ID = t.ID;
        o.Amount = t.Amount;
        o.CardNumber = t.CardNumber;
        o.CardExpiry = t.CardExpiry;
        o.CardAuth = t.CardAuth;
        if constexpr (requires { o.TipAmount; })
            o.TipAmount = t.TipAmount;
        if constexpr (requires { o.DrawerIndex; })
            o.DrawerIndex = t.DrawerIndex;
        tenders.push_back(o);
    }
    const ::VLSSale2& h = sale.header;
    header.Day = h.Day;
    header.Month = h.Month;
    header.Year = h.Year;
    header.Hour = h.Hour;
    header.Minute = h.Minute;
    header.SaleItems = sale.items.data();
    header.SaleItemCount = uint32_t(sale.items.size());
    header.TaxItems = sale.taxes.data();
    header.TaxItemCount = uint32_t(sale.taxes.size());
    header.Tenders = tenders.data();
    header.TenderCount = uint32_t(tenders.size());
    header.ID = h.ID;
    header.LoyaltyID = h.LoyaltyID;
    header.TerminalID = h.TerminalID;
    header.RevenueCenterID = h.RevenueCenterID;
    record.LoyaltySale = &header;
    record.ClerkID = 5;
    record.MemberID = uint16_t(sale.record.MemberID);
    TSaleToSubmit s;
    QString why;
    return SaleFromRecord(&record, s, why) ? Sarnveld().SubmitSale(s, nullptr) : -1;
}

TEST_P(SaleSubmission, TheOlderRecordShapesStoreTheSameSaleUnderTheirOwnLoyaltyRules)
{
    struct Case {
        const char* name;
        QString option; // organisation option 184
        std::function<int(Sale&)> submit;
        double tagBalance, points, tip;
        int drawer;
    };
    const std::vector<Case> cases{
        {"16-bit record: as the newest", QString(), [](Sale& s) {
             ::VemraSale2 r{};
             ::VLSSale2 h{};
             std::vector<::VLSTender2> t;
             return SubmitOlder(r, h, t, s);
         },
         37.5, 114, 0.5, 2},
        {"first record: no drawer, points only for a member tag of type 5", QString(), [](Sale& s) {
             ::VemraSale1 r{};
             ::VLSSale1 h{};
             std::vector<::VLSTender1> t;
             return SubmitOlder(r, h, t, s);
         },
         37.5, 100, 0.5, 0},
        {"credit data: loyalty only with the option exactly T", QString(), [](Sale& s) {
             ::VemraSaleCreditData r{};
             ::VLSSaleCreditData h{};
             std::vector<::VLSTenderCreditData> t;
             return SubmitOlder(r, h, t, s);
         },
         50, 100, 0, 0},
        {"credit data with T: no tip, no drawer", "T", [](Sale& s) {
             ::VemraSaleCreditData r{};
             ::VLSSaleCreditData h{};
             std::vector<::VLSTenderCreditData> t;
             return SubmitOlder(r, h, t, s);
         },
         37.5, 100, 0, 0},
    };
    uint32_t number = 3000;
    for (const Case& c : cases) {
        Run("delete from tblOrganizationOption");
        if (!c.option.isNull())
            Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 184, ?)", {c.option});
        Run("update tblTag set Balance = 50 where LogicalID = ?", {kLoyaltyTag});
        ForgetSalePlaces();
        Run("update tblMember set PointsObtained = 100");
        Sale sale = TypicalSale(++number);
        ASSERT_EQ(c.submit(sale), 0) << c.name << ": " << Sarnveld().Message().toStdString();
        EXPECT_DOUBLE_EQ(TagBalance(), c.tagBalance) << c.name;
        EXPECT_DOUBLE_EQ(MemberPoints(), c.points) << c.name;
        const QString cash = "CapturedSaleNewID = (select ID from tblCapturedSaleNew where SaleNumber = ?) and MediaLogicalID = 1 "
                             "and IsTax = 'N'";
        EXPECT_DOUBLE_EQ(Scalar("select TipAmount from tblCapturedSaleNewTransaction where " + cash, {number}).toDouble(), c.tip)
            << c.name;
        EXPECT_EQ(Scalar("select DrawerIndex from tblCapturedSaleNewTransaction where " + cash, {number}).toInt(), c.drawer)
            << c.name;
        EXPECT_EQ(Scalar("select CardNumber from tblCapturedSaleNewTransaction where " + cash, {number}).toString(),
                  "4111********1111")
            << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleSubmission, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
