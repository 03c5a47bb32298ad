// The clerk security logon of the real program in database mode: with no way to prove who
// logs on nothing is granted, and the site goes on serving its tills.

#include "platform/registry.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace bv;

namespace {

bool WriteSettingsByte(const test::TempHome& home, qint64 offset)
{
    QFile settings(home.File(QStringLiteral("Brenvault.sys")));
    return settings.open(QIODevice::ReadWrite) && settings.seek(offset) && settings.write("\x01", 1) == 1;
}

} // namespace

TEST(PeopleProgram, WithoutALogonFormNothingIsGrantedAndTheSiteKeepsServing)
{
    test::TempHome home;
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 0);
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), 0);
    }
    // The first run writes the settings record; the site then runs on its database and asks for a logon.
    {
        QProcess first;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRENVAULT_HOME"), home.Path());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        first.setProcessEnvironment(env);
        first.setProcessChannelMode(QProcess::MergedChannels);
        first.start(QStringLiteral(BV_PROGRAM), {});
        QString out;
        ASSERT_TRUE(test::WaitUntil([&] {
            out += QString::fromLocal8Bit(first.readAll());
            return out.contains(QLatin1String("running"));
        })) << out.toStdString();
        first.terminate();
        ASSERT_TRUE(first.waitForFinished(10000));
    }
    ASSERT_TRUE(WriteSettingsByte(home, 1874)); // DataMode: database
    ASSERT_TRUE(WriteSettingsByte(home, 1872)); // ClerkLogon: required

    // No logon form is registered yet: the security handler could only refuse, so the site
    // keeps serving its tills with the back office closed, and says why.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRENVAULT_HOME"), home.Path());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(BV_PROGRAM), {});
    QString out;
    EXPECT_TRUE(test::WaitUntil([&] {
        out += QString::fromLocal8Bit(program.readAll());
        return out.contains(QLatin1String("No handler for the clerk logon: no logon service is available"));
    })) << out.toStdString();
    EXPECT_EQ(program.state(), QProcess::Running) << out.toStdString();
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}
