// Card numbers as every screen, receipt and card column sees them: the check, the scheme by
// number range and the masked form, from one table of numbers.

#include "objects/sales/card_number.h"

#include <gtest/gtest.h>

namespace bv::test {
namespace {

TEST(CardNumbers, CheckTypeAndMaskOfEachNumber)
{
    struct Case {
        const char* number;
        bool valid;
        const char* type;
        const char* masked;
    };
    const Case cases[] = {
        {"4111111111111111", true, "Visa", "4111********1111"},
        {"4111111111111112", false, "", "4111********1112"},
        {"4111111111111121", false, "", "4111********1121"}, // two digits swapped
        {"4222222222222", true, "Visa", "4222*****2222"},
        {"4444444444444444442", true, "Visa", "4444***********4442"},
        {"5500000000000004", true, "Mastercard", "5500********0004"},
        {"5555555555554444", true, "Mastercard", "5555********4444"},
        {"2223000048400011", true, "Mastercard", "2223********0011"},
        {"378282246310005", true, "American Express", "3782*******0005"},
        {"371449635398431", true, "American Express", "3714*******8431"},
        {"30569309025904", true, "Diners Club", "3056******5904"},
        {"38520000023237", true, "Diners Club", "3852******3237"},
        {"6011111111111117", true, "Discover", "6011********1117"},
        {"6011000990139424", true, "Discover", "6011********9424"},
        {"3530111333300000", true, "JCB", "3530********0000"},
        {"3566002020360505", true, "JCB", "3566********0505"},
        {"9999999999999995", true, "", "9999********9995"},         // passes, no scheme has the range
        {"411111111117", true, "", "4111****1117"},                 // 12 digits: too short for Visa
        {"4111 1111 1111 1111", true, "Visa", "4111********1111"},  // spaces
        {"4111-1111-1111-1111", true, "Visa", "4111********1111"},  // dashes
        {"4111-1111-1111-1112", false, "", "4111********1112"},
        {"4111111111", false, "", "4111**1111"},                    // too short
        {"44444444444444444444", false, "", "4444************4444"}, // 20 digits: too long, though it passes
        {"4111a11111111111", false, "", "4111********1111"},        // a letter: not a card number
        {"1234567", false, "", "1234***"},
        {"1234", false, "", "1234"},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(ValidateCreditCard(QString::fromLatin1(c.number)), c.valid);
        EXPECT_EQ(CreditCardTypeByNumber(QString::fromLatin1(c.number)), QString::fromLatin1(c.type));
        EXPECT_EQ(ReturnCreditCardMasked(QString::fromLatin1(c.number)), QString::fromLatin1(c.masked));
    }
}

TEST(CardNumbers, LoyaltyFormKeepsTheEndsAndEnciphersTheMiddle)
{
    for (const QString n : {"4111111111111111", "378282246310005", "123456789"}) {
        const QString e = ReturnCreditCardEncrypted(n);
        SCOPED_TRACE(n.toStdString());
        EXPECT_EQ(e.size(), n.size());
        EXPECT_EQ(e.left(4), n.left(4));
        EXPECT_EQ(e.right(4), n.right(4));
        EXPECT_NE(e.mid(4, n.size() - 8), n.mid(4, n.size() - 8));
        EXPECT_EQ(ReturnCreditCardDecrypted(e), n);
    }
    for (const QString n : {"12345", "12345678", ""})
        EXPECT_EQ(ReturnCreditCardEncrypted(n), n) << "no middle to encipher";
}

} // namespace
} // namespace bv::test
