// Customers, their stored cards, suites and questions, questions and merchants on both engines:
// round trips, each filter criterion in SQL and in memory, card numbers never in clear.

#include "sales_fixture.h"

#include "objects/sales/card_number.h"
#include "objects/sales/customer.h"
#include "objects/sales/member.h"
#include "objects/sales/merchant.h"
#include "objects/tests/declared_checks.h"

#include <QSet>

namespace bv::test {
namespace {

class SalesCustomers : public SalesTest {
protected:
    // The IDs the manager's SQL lists, and those its in-memory twin keeps of `all`.
    template <class M>
    void ExpectTwins(M& sql, const M& all, const QSet<int>& expected)
    {
        sql.Reload();
        QSet<int> a, b;
        for (int i = 0; i < sql.GetCount(); ++i)
            a << sql.GetItem(i)->ID;
        for (int i = 0; i < all.GetCount(); ++i)
            if (sql.FilterMatches(all.GetItem(i)))
                b << all.GetItem(i)->ID;
        EXPECT_EQ(a, b) << "SQL and memory differ";
        EXPECT_EQ(a, expected);
    }
};

TEST_P(SalesCustomers, EveryObjectSurvivesItsTableUnchanged)
{
    TCustomer customer;
    customer.Save();
    TLoyaltyCondition condition;
    condition.Save();
    TMemberType type;
    type.Save();
    TMember member;
    member.Save();
    auto ownedBy = [](auto* o) { return [o](auto& link) { link.Owner = o; }; };
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TQuestion>("question"),
        RoundTrip<TCustomer>("customer"),
        RoundTrip<TCustomerSuite>("customer suite", ownedBy(&customer)),
        RoundTrip<TCustomerQuestion>("customer question", ownedBy(&customer)),
        RoundTrip<TLoyaltyCondition>("loyalty condition"),
        RoundTrip<TLoyaltyConditionLocation>("condition location", ownedBy(&condition)),
        RoundTrip<TLoyaltyConditionStockCategory>("condition category", ownedBy(&condition)),
        RoundTrip<TLoyaltyConditionMedia>("condition media", ownedBy(&condition)),
        RoundTrip<TLoyaltyConditionDepartment>("condition department", ownedBy(&condition)),
        RoundTrip<TMemberType>("member type"),
        RoundTrip<TMemberTypeLoyaltyCondition>("member type condition", ownedBy(&type)),
        RoundTrip<TMember>("member"),
        RoundTrip<TInterestGroup>("interest group"),
        RoundTrip<TMemberInterestGroup>("member interest group", ownedBy(&member)),
        RoundTrip<TMerchant>("merchant"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
    EXPECT_EQ(Count("tblCustomer", "IsDeleted = 'Y'"), 1) << "a removed customer is only marked deleted";
    EXPECT_EQ(Count("tblMember", "IsDeleted = 'Y'"), 1);
    EXPECT_EQ(Count("tblMemberType", "IsDeleted = 'Y'"), 1);
}

TEST_P(SalesCustomers, AStoredCardComesBackWholeAndTheTableHoldsNoDigitRunOfIt)
{
    const QString number = QStringLiteral("4111111111111111");
    TCustomer customer;
    customer.Name = QStringLiteral("Box 12 Ltd");
    customer.ActivateSubjects(true, false);
    TCustomerCreditCard* card = customer.CreditCards->Add();
    card->CardType = CreditCardTypeByNumber(number);
    card->CardName = QStringLiteral("A N Other");
    card->CardNumber = number;
    ASSERT_TRUE(card->SetExpiry(QStringLiteral("07/26")));
    TCustomerCreditCard* second = customer.CreditCards->Add();
    second->CardNumber = QStringLiteral("5500 0000 0000 0004");
    customer.Save();
    ASSERT_NE(card->ID, 0);
    EXPECT_EQ(customer.DefaultCreditCardID, card->ID) << "the first card becomes the default";
    EXPECT_EQ(Scalar("select DefaultCreditCardID from tblCustomer where ID = ?", {customer.ID}).toInt(), card->ID);

    // Every column of every card row, as text: no five digits of either number in a row, no expiry.
    QString raw;
    {
        auto q = RunQuery(Db(), "raw", {"select * from tblCustomerCreditCard"}, {});
        ASSERT_TRUE(q->IsSuccessful());
        for (q->First(); !q->Eof(); q->Next())
            for (int i = 0; i < q->FieldNames().size(); ++i)
                raw += q->Field(i).AsString() + QLatin1Char('|');
    }
    for (const QString& n : {number, QStringLiteral("5500000000000004")})
        for (int i = 0; i + 5 <= n.size(); ++i)
            EXPECT_FALSE(raw.contains(n.mid(i, 5))) << n.mid(i, 5).toStdString() << " in " << raw.toStdString();
    EXPECT_FALSE(raw.contains(QLatin1String("2026"))) << "the expiry is not in clear";
    EXPECT_TRUE(raw.contains(QLatin1String("4111********1111")));

    TCustomer loaded;
    loaded.ID = customer.ID;
    loaded.Load();
    TCustomerCreditCard* back = loaded.GetCustomerCreditCard();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->CardNumber, "4111********1111") << "masked until asked for";
    EXPECT_EQ(back->DisplayString(), "4111********1111(A N Other)");
    EXPECT_EQ(back->CardNumberDecryted(), number);
    EXPECT_EQ(back->CardName, card->CardName);
    EXPECT_EQ(back->CardType, "Visa");
    EXPECT_EQ(back->CardExpiryDate, QDateTime(QDate(2026, 7, 1), QTime(0, 0)));
    EXPECT_EQ(back->GetExpiry(), "07/26");
    EXPECT_EQ(back->ExpirySpecial(), "0726");
    EXPECT_EQ(loaded.CreditCards->GetItem(1)->CardNumberDecryted(), "5500000000000004");

    // Re-saving a card only loaded keeps its number; a bad expiry changes nothing.
    TCustomerCreditCard reloaded;
    reloaded.ID = card->ID;
    reloaded.Load();
    EXPECT_FALSE(reloaded.SetExpiry(QStringLiteral("13/27")));
    reloaded.CardName = QStringLiteral("Renamed");
    reloaded.SetChanged();
    reloaded.Save();
    reloaded.Reload();
    EXPECT_EQ(reloaded.CardNumberDecryted(), number);
    EXPECT_EQ(reloaded.GetExpiry(), "07/26");

    // With a key that does not open, a full number is refused, not stored in clear.
    TDatabaseSettings wrong = settings_;
    wrong.KeyPassword = "not the key";
    TDatabaseDirector other(QStringLiteral("GLOBAL"), wrong);
    ASSERT_TRUE(other.Open());
    SetBoDirector(&other);
    TCustomerCreditCard refused;
    refused.CardNumber = QStringLiteral("378282246310005");
    EXPECT_FALSE(refused.Save());
    SetBoDirector(director_.get());
    EXPECT_EQ(refused.ID, 0);
    EXPECT_EQ(Count("tblCustomerCreditCard"), 2);
}

TEST_P(SalesCustomers, CustomerRules)
{
    TCustomer fresh;
    EXPECT_TRUE(fresh.MailList);
    EXPECT_TRUE(fresh.CommissionPayable);
    EXPECT_EQ(fresh.CreditLimit, 1000000);
    EXPECT_EQ(fresh.TaxStatus, ctTaxed);
    EXPECT_EQ(fresh.PaymentType, ptCash);
    for (int n : {0, 9, 1})
        EXPECT_EQ((fresh.SetPaymentTypeAsInteger(n), fresh.PaymentType), ptCash) << n;
    fresh.SetPaymentTypeAsInteger(8);
    EXPECT_EQ(fresh.PaymentType, ptADO);
    fresh.SetTaxStatusAsInteger(0);
    EXPECT_EQ(fresh.TaxStatus, ctTaxed);

    // Address lines: each accessor reads back what it wrote, in its own line.
    fresh.SetMailAddressCountry(QStringLiteral("Norway"));
    EXPECT_EQ(fresh.MailAddress, "\r\n\r\n\r\n\r\nNorway\r\n");
    fresh.SetMailAddressState(QStringLiteral("VIC"));
    fresh.SetMailAddressPostcode(QStringLiteral("3000"));
    fresh.SetMailAddressStreet(QStringLiteral("1 Main St"));
    EXPECT_EQ(fresh.GetMailAddressState(), "VIC");
    EXPECT_EQ(fresh.GetMailAddressPostcode(), "3000");
    EXPECT_EQ(fresh.GetMailAddressCountry(), "Norway");
    EXPECT_EQ(fresh.MailAddressLine(3), "VIC");
    TCustomer twoLines;
    twoLines.MailAddress = QStringLiteral("1 Main St\r\nTown");
    EXPECT_EQ(twoLines.GetMailAddressCity(), "Town");
    EXPECT_TRUE(twoLines.GetMailAddressCountry().isEmpty());

    // The log-on password is kept as a salted hash.
    fresh.LogicalID = 7;
    fresh.Name = QStringLiteral("Acme");
    fresh.SetPassword(QStringLiteral("s3cret-pw"));
    fresh.ActivateSubjects(true, false);
    fresh.Suites->Add()->SuiteID = 0;
    fresh.Suites->Add()->SuiteID = 4;
    TQuestion question;
    question.Description = QStringLiteral("Parking?");
    question.Save();
    fresh.Questions->Add()->Question->Assign(&question);
    fresh.Save();
    const QString stored = Scalar("select Password from tblCustomer where ID = ?", {fresh.ID}).toString();
    EXPECT_FALSE(stored.contains(QLatin1String("s3cret")));
    TCustomer loaded;
    loaded.ID = fresh.ID;
    loaded.Load();
    loaded.ActivateSubjects(true, false);
    EXPECT_TRUE(loaded.CheckPassword(QStringLiteral("s3cret-pw")));
    EXPECT_FALSE(loaded.CheckPassword(QStringLiteral("s3cret")));
    EXPECT_EQ(loaded.Suites->ObjectBySuiteID(0), nullptr) << "suite 0 is none";
    EXPECT_NE(loaded.Suites->ObjectBySuiteID(4), nullptr);
    ASSERT_NE(loaded.Questions->ObjectByQuestion(question.ID), nullptr);
    EXPECT_EQ(loaded.Questions->ObjectByQuestion(question.ID)->Question->Description, "Parking?");
    EXPECT_TRUE(CustomerNameExists(0, "Acme"));
    EXPECT_FALSE(CustomerNameExists(fresh.ID, "Acme"));
    EXPECT_TRUE(CustomerLogicalIDExists(0, 7));

    // A deleted customer takes its suites and questions with it; the row stays, marked.
    TCustomer gone;
    gone.ID = fresh.ID;
    gone.Load();
    gone.SetRemoved();
    gone.Save();
    EXPECT_EQ(Count("tblCustomerSuite"), 0);
    EXPECT_EQ(Count("tblCustomerQuestion"), 0);
    EXPECT_EQ(Count("tblQuestion"), 1) << "the question itself stays";
    EXPECT_EQ(Count("tblCustomer", "IsDeleted = 'Y'"), 1);
    TmgrCustomer list;
    list.Load();
    EXPECT_EQ(list.GetCount(), 0) << "a new list never holds deleted customers";

    // Customers this list has that another lacks or holds removed.
    TCustomer b;
    b.Name = QStringLiteral("B");
    b.Save();
    TCustomer c;
    c.Name = QStringLiteral("C");
    c.Save();
    TmgrCustomer mine, theirs, target;
    mine.Load();
    theirs.Load();
    theirs.GetItem(1)->SetRemoved();
    EXPECT_FALSE(mine.ExportExclusiveCustomers(nullptr, &target));
    ASSERT_TRUE(mine.ExportExclusiveCustomers(&theirs, &target));
    ASSERT_EQ(target.GetCount(), 1);
    EXPECT_EQ(target.GetItem(0)->ID, theirs.GetItem(1)->ID);
    EXPECT_EQ(mine.DescriptionList(), "B, C");
}

TEST_P(SalesCustomers, CustomerCriteriaGiveTheSameRowsInSqlAndInMemory)
{
    struct Row {
        int number;
        const char* name;
        int eventType, event;
        bool deleted, temporary;
        const char* email;
        int organization, suite;
    };
    const Row rows[] = {
        {1, "Anna's Box", 0, 0, false, false, "a@x", 1, 7},  {2, "Banner 100%", 5, 0, false, true, "", 1, 0},
        {3, "Carla", 0, 9, false, false, "", 2, 7},          {4, "Dana", 5, 9, false, false, "d@x", 2, 0},
        {5, "Evan", 6, 0, true, false, "", 1, 0},            {6, "Fran", 0, 8, false, true, "f@x", 0, 0},
    };
    QHash<int, int> ids;
    for (const auto& r : rows) {
        TCustomer c;
        c.LogicalID = r.number;
        c.Name = QString::fromUtf8(r.name);
        c.EventTypeID = r.eventType;
        c.EventID = r.event;
        c.IsDeleted = r.deleted;
        c.Temporary = r.temporary;
        c.ContactEmail = QString::fromLatin1(r.email);
        c.OrganizationID = r.organization;
        c.ActivateSubjects(true, false);
        if (r.suite)
            c.Suites->Add()->SuiteID = r.suite;
        c.Save();
        ids[r.number] = c.ID;
    }
    Run("update tblCustomer set IsDeleted = NULL, Temporary = NULL where LogicalID = 1"); // NULL reads N
    auto set = [&](std::initializer_list<int> numbers) {
        QSet<int> s;
        for (int n : numbers)
            s << ids[n];
        return s;
    };
    TmgrCustomer all;
    all.Flt()->Deleted = bfUnfiltered;
    all.Load();
    ASSERT_EQ(all.GetCount(), 6);
    struct Case {
        const char* name;
        std::function<void(TfltCustomer&)> set;
        QSet<int> expected;
    };
    const std::vector<Case> cases = {
        {"cleared: not deleted", [](TfltCustomer&) {}, set({1, 2, 3, 4, 6})},
        {"deleted only", [](TfltCustomer& f) { f.Deleted = bfFilterYes; }, set({5})},
        {"numbers, a word skipped", [](TfltCustomer& f) { f.LogicalIDList = "1, x, 3"; }, set({1, 3})},
        {"name, % taken literally", [](TfltCustomer& f) { f.Name = "100%"; }, set({2})},
        {"name, any case", [](TfltCustomer& f) { f.Name = "AN"; }, set({1, 2, 4, 6})},
        {"suite", [](TfltCustomer& f) { f.SuiteID = 7; }, set({1, 3})},
        {"event type: its own and those without", [](TfltCustomer& f) { f.EventTypeID = 5; }, set({1, 2, 3, 4, 6})},
        {"event: its own and those without", [](TfltCustomer& f) { f.EventID = 9; }, set({1, 2, 3, 4})},
        {"both events", [](TfltCustomer& f) { f.EventTypeID = 5, f.EventID = 9; }, set({1, 2, 3, 4})},
        {"either event", [](TfltCustomer& f) { f.EventTypeID = 5, f.EventID = 9, f.EitherEvent = true; }, set({1, 2, 3})},
        {"either with one given", [](TfltCustomer& f) { f.EventID = 9, f.EitherEvent = true; }, set({1, 2, 3, 4, 6})},
        {"with e-mail", [](TfltCustomer& f) { f.Email = bfFilterYes; }, set({1, 4, 6})},
        {"without e-mail", [](TfltCustomer& f) { f.Email = bfFilterNo; }, set({2, 3})},
        {"organisation", [](TfltCustomer& f) { f.OrganizationID = 2; }, set({3, 4})},
        {"temporary", [](TfltCustomer& f) { f.Temporary = bfFilterYes; }, set({2, 6})},
        {"not temporary", [](TfltCustomer& f) { f.Temporary = bfFilterNo; }, set({1, 3, 4})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TmgrCustomer m;
        c.set(*m.Flt());
        ExpectTwins(m, all, c.expected);
    }
}

TEST_P(SalesCustomers, QuestionMerchantAndMemberTypeListsAgreeBothWays)
{
    for (int n : {1, 2, 4}) {
        TMerchant m;
        m.LogicalID = n;
        m.Description = QStringLiteral("Merchant %1").arg(n);
        m.Save();
    }
    TMerchant next;
    EXPECT_TRUE(next.GenerateLogicalID());
    EXPECT_EQ(next.LogicalID, 3);
    TmgrMerchant allMerchants;
    allMerchants.Load();
    TmgrMerchant merchants;
    merchants.Flt()->ExcludeList = "1,2";
    merchants.Reload();
    ASSERT_EQ(merchants.GetCount(), 1);
    EXPECT_EQ(merchants.GetItem(0)->LogicalID, 4);
    EXPECT_EQ(merchants.FilterMatches(allMerchants.ObjectByLogicalID(1)), false);
    EXPECT_EQ(merchants.FilterMatches(allMerchants.ObjectByLogicalID(4)), true);
    merchants.Flt()->ExcludeList = "x";
    merchants.Reload();
    EXPECT_EQ(merchants.GetCount(), 3) << "a list with no number excludes nothing";
    EXPECT_EQ(allMerchants.ObjectByDescription("Merchant 2")->LogicalID, 2);
    EXPECT_TRUE(MerchantLogicalIDExists(0, 4));

    TQuestion yesNo, text;
    yesNo.Description = "Parking?";
    yesNo.OrganizationID = 3;
    yesNo.Save();
    text.Description = "Dietary needs";
    text.QuestionType = qtString;
    text.Save();
    Run("update tblQuestion set QuestionType = 2 where ID = ?", {yesNo.ID});
    TmgrQuestion questions;
    EXPECT_EQ(questions.ObjectByDescription("parking?"), nullptr) << "case counts";
    ASSERT_NE(questions.ObjectByDescription("Parking?"), nullptr);
    EXPECT_EQ(questions.ObjectByDescription("Parking?")->QuestionType, qtYesNo) << "2 reads as yes/no";
    EXPECT_EQ(questions.ObjectByDescription("Dietary needs")->QuestionType, qtString);
    TmgrQuestion ofThree;
    ofThree.Flt()->OrganizationID = 3;
    ExpectTwins(ofThree, questions, {yesNo.ID});
    EXPECT_TRUE(QuestionNameExists(0, "Parking?"));

    TMemberType a, b, c;
    a.OrganizationID = 1;
    b.OrganizationID = 2;
    c.OrganizationID = 1;
    c.LogicalID = 9;
    for (TMemberType* t : {&a, &b, &c})
        t->Save();
    c.SetRemoved();
    c.Save();
    Run("update tblMemberType set IsDeleted = NULL where ID = ?", {b.ID});
    TmgrMemberType allTypes;
    allTypes.Load();
    EXPECT_EQ(allTypes.GetCount(), 2) << "deleted types are never listed; NULL is not deleted";
    TmgrMemberType everyType; // as the in-memory twin sees the deleted one too
    for (int id : {a.ID, b.ID, c.ID}) {
        TMemberType* t = everyType.Add();
        t->ID = id;
        t->Load();
    }
    TmgrMemberType ofOne;
    ofOne.Flt()->OrganizationID = 1;
    ExpectTwins(ofOne, everyType, {a.ID});
    EXPECT_TRUE(MemberTypeLogicalIDExists(0, 9)) << "deleted types count";
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesCustomers, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
