// The distributor interface's helpers: FTP addresses taken apart and fixed-width fields.

#include "dataaccess/sysco_interface.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

TEST(SyscoInterface, FtpAddressesComeApartIntoTheirFields)
{
    struct Case {
        const char* address;
        const char* user;
        const char* password;
        const char* host;
        const char* path;
        int port;
    };
    const Case cases[] = {
        {"ftp://buyer:s3cret@edi.example.com:21/orders/in", "buyer", "s3cret", "edi.example.com", "orders/in", 21},
        {"FTP://buyer@edi.example.com/in", "", "", "edi.example.com", "in", -68},
        {"buyer:pw@edi.example.com:2121", "buyer", "pw", "edi.example.com", "", 2121},
        {"edi.example.com:ftp/in", "", "", "edi.example.com", "in", -68},
        {"edi.example.com", "", "", "edi.example.com", "", -68},
        {"ftp://", "", "", "", "", -68},
    };
    for (const Case& c : cases) {
        const cURLParseData d = TSyscoInterfaceManager::ParseFTP_URL(QString::fromLatin1(c.address));
        EXPECT_EQ(d.User, QLatin1String(c.user)) << c.address;
        EXPECT_EQ(d.Password, QLatin1String(c.password)) << c.address;
        EXPECT_EQ(d.Host, QLatin1String(c.host)) << c.address;
        EXPECT_EQ(d.Path, QLatin1String(c.path)) << c.address;
        EXPECT_EQ(d.Port, c.port) << c.address;
    }
}

TEST(SyscoInterface, PadRightCutsOrFillsToTheWidth)
{
    EXPECT_EQ(TSyscoInterfaceManager::PadRight(QStringLiteral("ABCDE"), 3), QStringLiteral("ABC"));
    EXPECT_EQ(TSyscoInterfaceManager::PadRight(QStringLiteral("AB"), 5), QStringLiteral("AB   "));
    EXPECT_EQ(TSyscoInterfaceManager::PadRight(QString(), 2), QStringLiteral("  "));
    EXPECT_EQ(TSyscoInterfaceManager::PadRight(QStringLiteral("AB"), 0), QString());
}

} // namespace
} // namespace bv
