// The module commands' pieces: the programming message byte by byte, what a user may type for
// an address and a time offset, the firmware file check, and tftp started without a shell.

#include "links/byte_scrambler.h"
#include "links/ecm_settings.h"
#include "setup/ecm_commands.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace bv {
namespace {

TEST(EcmProgramMessage, BuiltFieldByField)
{
    EcmSettings s;
    s.DiscoveryKey = 0x1234;
    TEcmProgramValues v;
    v.Name = QStringLiteral("Bar module with a long name");
    v.Current = QStringLiteral("10.0.0.50");
    v.Subnet = QStringLiteral("255.255.255.0");
    v.Gateway = QStringLiteral("10.0.0.1");
    v.Host = QStringLiteral("10.0.0.2");
    v.SecondaryHost = QStringLiteral("10.0.0.3");
    v.Broadcast = true;
    v.Password = QStringLiteral("SecretPassword17!");
    QByteArray want(54, '\0');
    want[0] = 12;
    want.replace(1, 16, QByteArray("Bar module with "));
    const auto put = [&](int at, std::initializer_list<int> o) {
        int i = at;
        for (int b : o)
            want[i++] = char(b);
    };
    put(17, {10, 0, 0, 50});
    put(21, {255, 255, 255, 0});
    put(25, {10, 0, 0, 1});
    put(29, {10, 0, 0, 2});
    put(33, {10, 0, 0, 3});
    want[37] = 1;
    QByteArray password("secretpassword17");
    ScrambleBuffer(password.data(), 16, 0x1234, s.ScrambleC1, s.ScrambleC2);
    want.replace(38, 16, password);
    EXPECT_EQ(BuildEcmProgramMessage(v, s).toHex(), want.toHex());

    // DHCP sends 0.0.0.0 whatever the static address; a short password is NUL-padded.
    v.DHCP = true;
    v.Password = QStringLiteral("AB");
    const QByteArray dhcp = BuildEcmProgramMessage(v, s);
    EXPECT_EQ(dhcp.mid(17, 4), QByteArray(4, '\0'));
    QByteArray shortPassword("ab", 2);
    shortPassword += QByteArray(14, '\0');
    ScrambleBuffer(shortPassword.data(), 16, 0x1234, s.ScrambleC1, s.ScrambleC2);
    EXPECT_EQ(dhcp.mid(38), shortPassword);
}

TEST(EcmTypedValues, AddressesAndTimeOffsets)
{
    const std::pair<const char*, bool> addresses[] = {
        {"10.0.0.300", false}, {"10.0.0", false}, {"a.b.c.d", false}, {"1.2.3.4.5", false},
        {"", false},           {"0.0.0.0", true},  {" 192.168.1.20 ", true}, {"255.255.255.255", true},
    };
    for (const auto& [text, valid] : addresses)
        EXPECT_EQ(IsValidAddressText(QString::fromLatin1(text)), valid) << text;

    const std::pair<const char*, int> offsets[] = {
        {"1:30", 90}, {"-1:30", -90}, {"-0:45", -45}, {" 02:00 ", 120}, {"", 0}, {"-00:30", -30}, {"3", 180},
    };
    for (const auto& [text, minutes] : offsets)
        EXPECT_EQ(ParseTimeOffset(QString::fromLatin1(text)), minutes) << text;
    EXPECT_EQ(FormatTimeOffset(-45), QStringLiteral("-00:45"));
    EXPECT_EQ(FormatTimeOffset(90), QStringLiteral("01:30"));
}

TEST(EcmCodeUpgrade, FileCheckedAndArgumentsPassedWhole)
{
    test::TempHome home;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code 'v2\".bin"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("firmware");
    }
    QString why;
    EXPECT_TRUE(CheckUpgradeFile(file, &why)) << why.toStdString();
    EXPECT_FALSE(CheckUpgradeFile(dir.filePath(QStringLiteral("missing.bin")), &why));
    EXPECT_FALSE(CheckUpgradeFile(dir.path(), &why)) << "a folder";
    EXPECT_FALSE(CheckUpgradeFile(QString(), &why));

    // A tftp of our own on PATH records each argument on a line.
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString record = dir.filePath(QStringLiteral("args.txt"));
    {
        QFile script(bin + QStringLiteral("/tftp"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n")
                         .arg(record)
                         .toLocal8Bit());
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ":" + oldPath);
    const bool started = StartModuleCodeUpgrade(QStringLiteral("10.0.0.50; rm -rf /"), file);
    qputenv("PATH", oldPath);
    ASSERT_TRUE(started);
    ASSERT_TRUE(test::WaitUntil([&] { return QFile(record).size() > 0; }));
    test::WaitUntil([] { return false; }, std::chrono::milliseconds(100));
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(args, TftpArguments(QStringLiteral("10.0.0.50; rm -rf /"), file));
    EXPECT_TRUE(args.contains(file));
}

TEST(EcmOwnAddress, LoopbackIsOursAndADocumentationAddressIsNot)
{
    EXPECT_TRUE(IsOwnAddress(QStringLiteral("127.0.0.1")));
    EXPECT_FALSE(IsOwnAddress(QStringLiteral("192.0.2.77")));
    EXPECT_FALSE(IsOwnAddress(QStringLiteral("not an address")));
}

} // namespace
} // namespace bv
