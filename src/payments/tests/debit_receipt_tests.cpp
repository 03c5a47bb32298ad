// The debit receipt byte for byte: refund and purchase, the result lines, the host's date or
// the server's, the card masked.

#include "core/settings_record.h"
#include "objects/venue/till.h"
#include "payments/debit_receipt.h"
#include "payments/payment_thread.h"

#include <gtest/gtest.h>

using namespace bv;

namespace {

TDebitReceipt Refund()
{
    TDebitReceipt r;
    r.Till = 7;
    r.AccountType = 0;
    r.Amount = -1250;
    r.CardText = ";4761739001010010=2512101?";
    r.ResponseCode = " 05\r";
    r.Date = "260305";
    r.Time = "140709";
    r.Reference = "123456";
    r.Sequence = "7";
    r.Authorisation = "A1B2";
    r.Result = 5;
    r.Suffix = "(S)";
    return r;
}

QByteArray Build(const TDebitReceipt& r)
{
    std::unique_ptr<TTill> slot;
    return BuildDebitReceipt(r, slot);
}

TEST(DebitReceipt, ARefundNotApprovedByteForByte)
{
    SystemSettings().DataMode = 0;
    const QByteArray expected = "======== TRANSACTION RECEIPT ========\r\n"
                                "======= RELEVE DE TRANSACTION =======\r\n"
                                "TYPE: REFUND/REMISE D'ACHAT\r\n"
                                "---------\r\n"
                                "ACCT: CHEQUING/CHEQUE $-12.50\r\n"
                                "---------\r\n"
                                "CARD/CARTE #: 476173******0010\r\n"
                                "DATE-TIME/HEURE: 05/03/26 14:07:09\r\n"
                                "# REFERENCE: 123456 001001007 S\r\n"
                                "AUTHOR.#: A1B2\r\n"
                                "05 TRANSACTION NOT APPROVED (S)\r\n"
                                "05 OPERATION REFUSEE (S)\r\n"
                                "-------------------------------------\r\n"
                                "\r\n\r\n\r\n\r\n\r\n\r\n"
                                "\x1D\x56\x01\r\n";
    EXPECT_EQ(Build(Refund()), expected);
}

TEST(DebitReceipt, ResultLinesAmountsAndDates)
{
    SystemSettings().DataMode = 0;
    TDebitReceipt r = Refund();
    r.Result = -5;
    EXPECT_TRUE(Build(r).contains("05 APPROVED - THANK YOU (S)\r\n05 APPROVEE - MERCI (S)\r\n"));
    r.ResponseCode = " \t";
    EXPECT_TRUE(Build(r).contains("TRANSACTION CANCELLED\r\nOPERATION ANNULEE\r\n"));
    r.Amount = 0;
    r.AccountType = 1;
    const QByteArray zero = Build(r);
    EXPECT_TRUE(zero.contains("TYPE: PURCHASE/ACHAT\r\n---------\r\nACCT: SAVINGS/EPARGNE $0.00\r\n"));
    EXPECT_TRUE(zero.contains("TRANSACTION NOT COMPLETED\r\nOPERATION NON-EXECUTEE\r\n"));
    r.Amount = 7;
    EXPECT_TRUE(Build(r).contains("$0.07\r\n"));
    r.Sequence = "1234";
    EXPECT_TRUE(Build(r).contains("# REFERENCE: 123456 0010011234 S\r\n"));

    SetPaymentClockForTests(QDateTime(QDate(2026, 12, 15), QTime(9, 8, 7)));
    r.Date = "261200";
    EXPECT_TRUE(Build(r).contains("DATE-TIME/HEURE: 15/12/26 09:08:07\r\n"));
    SetPaymentClockForTests(QDateTime());

    // A track without '=' gives at most 17 characters; a keyed number as it is, masked.
    r.CardText = ";62740101234567890123";
    EXPECT_TRUE(Build(r).contains("CARD/CARTE #: 627401*******7890\r\n"));
    r.CardText = "4761739001010010";
    EXPECT_TRUE(Build(r).contains("CARD/CARTE #: 476173******0010\r\n"));
    EXPECT_FALSE(Build(r).contains("4761739001010010"));
}

} // namespace
