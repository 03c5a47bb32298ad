// Pull-back: the firmware gates of both modes (file mode's Corlund gate is 1.05.03 while its
// note names 1.04.20) and the void record built from a card reference.

#include "requests/sale_pullback.h"

#include <cstring>
#include <gtest/gtest.h>

namespace bv {
namespace {

TEST(PullBackGates, EachTerminalTypeAtItsGate)
{
    struct Case {
        int Type, Version, Revision;
        bool Database, Strings;
        const char* Notice;
    } cases[] = {
        {12, 0, 10428, true, false, "Pull back: Requires v1.04.29+, no string support"},
        {12, 0, 10429, true, true, ""},
        {12, 0, 10502, false, false, "Pull back: Requires v1.04.20+, no string support"},
        {12, 0, 10503, false, true, ""},
        {17, 0, 29999, true, false, "Pull back: Requires v3.00.00+, no string support"},
        {15, 0, 30030, false, false, "Pull back: Requires v3.00.31+, no string support"},
        {15, 0, 30031, true, true, ""},
        {3, 602, 68, true, false, "Pull back: Requires v6.02E+, no string support"},
        {3, 602, 69, false, true, ""},
        {3, 603, 0, true, true, ""},
    };
    for (const Case& c : cases) {
        QString notice;
        EXPECT_EQ(PullBackStringSupport(c.Type, c.Version, c.Revision, c.Database, notice), c.Strings)
            << c.Type << " " << c.Revision;
        if (!c.Strings) {
            EXPECT_EQ(notice, QLatin1String(c.Notice));
        }
    }
}

TEST(PullBackVoid, TheReferenceGivesModeReferenceClerkAndAuthorisation)
{
    const QByteArray r = VoidRequest(QStringLiteral("A1B2C30001200042"), 21);
    ASSERT_EQ(r.size(), 220);
    quint16 mode, ref, clerk;
    std::memcpy(&mode, r.constData(), 2);
    std::memcpy(&ref, r.constData() + 2, 2);
    std::memcpy(&clerk, r.constData() + 4, 2);
    EXPECT_EQ(mode, 0xF020);
    EXPECT_EQ(ref, 42);
    EXPECT_EQ(clerk, 21);
    EXPECT_EQ(r.mid(52, 7), QByteArray("A1B2C3\0", 7));
    EXPECT_EQ(r.mid(8, 12), QByteArray(12, '\0')); // amounts zero
    // Characters 12-16 that are not a number give reference 0.
    const QByteArray odd = VoidRequest(QStringLiteral("A1B2C300012ABCDE"), 0);
    std::memcpy(&ref, odd.constData() + 2, 2);
    EXPECT_EQ(ref, 0);
}

} // namespace
} // namespace bv
