#include "framework/scramble.h"

#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

using namespace bv;

namespace {
bool IsPrintableAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

QString RandomDigits(QRandomGenerator& random, int length)
{
    QString s;
    for (int i = 0; i < length; ++i)
        s += QChar('0' + random.bounded(10));
    return s;
}
} // namespace

TEST(Scramble, CardDigitsRoundTripKeepLengthAndDependOnPosition)
{
    // The substitution is per position, so every digit at every position covers every string.
    for (int position = 0; position < 20; ++position)
        for (int digit = 0; digit < 10; ++digit) {
            const QString plain = QString(position, QLatin1Char('5')) + QChar('0' + digit);
            const QString enciphered = Encrypt_CC(plain);
            ASSERT_EQ(enciphered.size(), plain.size());
            ASSERT_TRUE(IsPrintableAscii(enciphered));
            ASSERT_EQ(Decrypt_CC(enciphered), plain) << plain.toStdString();
        }
    QRandomGenerator random(20261214);
    for (int length = 0; length <= 20; ++length)
        for (int n = 0; n < 200; ++n) {
            const QString plain = RandomDigits(random, length);
            ASSERT_EQ(Decrypt_CC(Encrypt_CC(plain)), plain);
        }
    EXPECT_EQ(Encrypt_CC(QString()), QString());
    // The same digit is written differently along the number.
    const QString ones = Encrypt_CC(QStringLiteral("1111111111"));
    EXPECT_GT(QSet<QChar>(ones.begin(), ones.end()).size(), 5);
    // One digit out per character in, whatever comes in.
    const QString junk = QStringLiteral("a'~ \u00e9-*");
    const QString digits = Decrypt_CC(junk);
    EXPECT_EQ(digits.size(), junk.size());
    for (QChar c : digits)
        EXPECT_TRUE(c.isDigit());
}

TEST(Scramble, KeyedTextRoundTripsPrintableAndQuoteFree)
{
    QRandomGenerator random(42);
    const QList<QString> samples = {QString(), QStringLiteral("1234"), QStringLiteral("it's ~ tilde"),
                                    QStringLiteral("\u00c5ngstr\u00f6m \u20ac 5"), QStringLiteral("tab\there\nline"),
                                    QString(300, QLatin1Char('z'))};
    QList<QString> texts = samples;
    for (int n = 0; n < 300; ++n) {
        QString s;
        const int length = random.bounded(40);
        for (int i = 0; i < length; ++i)
            s += QChar(static_cast<char16_t>(random.bounded(n % 3 == 0 ? 0x3000 : 0x80)));
        texts << s;
    }
    for (int key : {0, 1, -1, 7, 123456, 2147483647}) {
        for (const QString& text : texts) {
            const QString scrambled = Encrypt_WithKeyAsChars(text, key);
            ASSERT_TRUE(IsPrintableAscii(scrambled)) << scrambled.toStdString();
            ASSERT_FALSE(scrambled.contains(QLatin1Char('\'')));
            ASSERT_EQ(Decrypt_WithKeyAsChars(scrambled, key), text) << "key " << key;
            ASSERT_EQ(Encrypt_WithKeyAsChars(text, key), scrambled); // deterministic
        }
    }
    // Printable passwords keep their length.
    EXPECT_EQ(Encrypt_WithKeyAsChars(QStringLiteral("Pass word!9"), 5).size(), 11);
}

TEST(Scramble, DifferentKeysGiveDifferentText)
{
    const QString password = QStringLiteral("84913377");
    QSet<QString> seen;
    for (int key = 0; key < 2000; ++key)
        seen.insert(Encrypt_WithKeyAsChars(password, key));
    EXPECT_EQ(seen.size(), 2000);
    EXPECT_NE(Encrypt_WithKeyAsChars(password, 1), password);
    // The wrong key does not give the text back.
    EXPECT_NE(Decrypt_WithKeyAsChars(Encrypt_WithKeyAsChars(password, 10), 11), password);
    // Text that was never scrambled is not lost: unknown characters are kept.
    EXPECT_EQ(Decrypt_WithKeyAsChars(QStringLiteral("'~"), 3).size(), 2);
}
