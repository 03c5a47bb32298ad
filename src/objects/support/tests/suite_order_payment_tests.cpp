// Charging a suite order's card payment through the card service: approved, declined, failed,
// no service installed, already paid. Only an approval changes the payment; the card log holds
// the masked number and labels the outcome line as the outcome.

#include "objects/support/suite_order_payment.h"
#include "support_fixture.h"

#include <QTemporaryDir>

using namespace bv;
using namespace bv::test;

namespace {

// Stands in for the card service (a card gateway cannot run here): answers as told and keeps
// what it was asked.
class CardServiceDouble : public ICardCharge {
public:
    TCardChargeOutcome Answer;
    bool Throw = false;
    std::vector<TCardChargeRequest> Requests;
    TCardChargeOutcome Charge(const TCardChargeRequest& request) override
    {
        Requests.push_back(request);
        if (Throw)
            throw std::runtime_error("link down");
        return Answer;
    }
};

class SuitePayments : public SupportTest {
protected:
    void SetUp() override
    {
        SupportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"insert into tblMedia (ID, LogicalID, Description, IsCreditCard) values (3, 3, 'Visa', 'Y')",
              "insert into tblClerk (ID, LogicalID, FullName) values (5, 27, 'Ann Moss')"});
        SetCardLogFile(dir_.filePath("card.log"));
    }
    void TearDown() override
    {
        SetCardCharge(nullptr);
        SetCardLogFile("ZarodAvividodLog.tce");
        SupportTest::TearDown();
    }
    QString Log()
    {
        QFile f(dir_.filePath("card.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir dir_;
};

TEST_P(SuitePayments, OnlyAnApprovalChangesThePayment)
{
    struct Case {
        const char* name;
        ICardCharge* service; // nullptr: none installed
        TCardChargeOutcome answer;
        bool throws;
        QSuiteOrderTransactionPaymentState from;
        TCardPaymentResult result;
        int requests;
    };
    CardServiceDouble service;
    const Case cases[] = {
        {"approved", &service, {true, "APPROVED 0042", "A0042", "07/29"}, false, sotNone, TCardPaymentResult::Approved, 1},
        {"declined", &service, {true, "DECLINED 05", "", ""}, false, sotNone, TCardPaymentResult::Declined, 1},
        {"approved in lower case is not an approval", &service, {true, "approved", "X", ""}, false, sotNone, TCardPaymentResult::Declined, 1},
        {"the service fails", &service, {}, true, sotPreAuth, TCardPaymentResult::Failed, 1},
        {"no service installed", nullptr, {}, false, sotNone, TCardPaymentResult::NotHandled, 0},
        {"already paid: not charged again", &service, {true, "APPROVED", "B", ""}, false, sotPaid, TCardPaymentResult::AlreadyPaid, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSuiteOrderSummary summary;
        summary.ServerClerkID = 5;
        summary.OrderNumber = QString::number(Count("tblSuiteOrderSummary") + 1);
        summary.ActivateSubjects(true, false);
        QSuiteOrderSummaryTransaction* t = summary.Transactions->Add();
        t->Owner = &summary;
        t->MediaID = 3;
        t->LoadMedia();
        t->Amount = 10;
        t->TipAmount = 1.5;
        t->PaymentState = c.from;
        t->CardNumber = "4111111111111111";
        t->CardExpiry = "07/29";
        t->CardAuth = "before";
        t->Notes = "note";
        summary.Transactions->SetChanged();
        ASSERT_TRUE(summary.Save());
        t->CardNumber = "4111111111111111"; // as entered again in the dialog

        service.Requests.clear();
        service.Answer = c.answer;
        service.Throw = c.throws;
        SetCardCharge(c.service);
        QString message;
        EXPECT_EQ(PerformCreditCardPayment(*t, sotPaid, 4, 12, &message), c.result);
        ASSERT_EQ(int(service.Requests.size()), c.requests);
        if (c.requests == 1) {
            const TCardChargeRequest& r = service.Requests[0];
            EXPECT_EQ(r.Code, 0);
            EXPECT_EQ(r.Clerk, 27);
            EXPECT_EQ(r.Cents, 1350) << "the new amount with the tip";
            EXPECT_EQ(r.CardNumber, "4111111111111111");
        }
        if (c.result == TCardPaymentResult::Approved) {
            EXPECT_TRUE(message.isEmpty());
            EXPECT_EQ(t->PaymentState, sotPaid);
            EXPECT_DOUBLE_EQ(t->Amount, 12);
            EXPECT_EQ(t->CardAuth, "A0042");
            EXPECT_EQ(t->Notes, "note  APPROVED 0042");
            EXPECT_EQ(Scalar(QStringLiteral("select PaymentState from tblSuiteOrderSummaryTransaction where ID = %1").arg(t->ID)).toInt(), 2);
        } else {
            EXPECT_FALSE(message.isEmpty());
            EXPECT_EQ(t->PaymentState, c.from);
            EXPECT_DOUBLE_EQ(t->Amount, 10) << "the amount asked for is not kept";
            EXPECT_EQ(t->CardAuth, "before");
            EXPECT_EQ(t->Notes, "note");
            EXPECT_EQ(Scalar(QStringLiteral("select PaymentState from tblSuiteOrderSummaryTransaction where ID = %1").arg(t->ID)).toInt(),
                      int(c.from));
        }
    }
    const QString log = Log();
    EXPECT_FALSE(log.contains("4111111111111111")) << "the card log holds masked numbers only";
    EXPECT_TRUE(log.contains("Card Number : 4111********1111"));
    EXPECT_TRUE(log.contains("Amount      : 1350\n"));
    EXPECT_TRUE(log.contains("Approved    : Y\nAuth        : A0042\n"));
    EXPECT_TRUE(log.contains("Approved    : N\nReceipt     : \nDECLINED 05\n"));
    EXPECT_EQ(log.count("Amount      : "), 4) << "the outcome line has its own label";
}

TEST_P(SuitePayments, TheStateReadsForCardMediaOnly)
{
    QSuiteOrderSummaryTransaction t;
    for (auto [state, text] : {std::pair{sotNone, "Pending"}, {sotPreAuth, "Prior Authed"}, {sotPaid, "Paid"}}) {
        t.PaymentState = state;
        t.MediaIsCreditCard = true;
        EXPECT_EQ(PaymentStateAsString(t), text);
        t.MediaIsCreditCard = false;
        EXPECT_EQ(PaymentStateAsString(t), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SuitePayments, BV_DATABASE_ENGINES, EngineName);

} // namespace
