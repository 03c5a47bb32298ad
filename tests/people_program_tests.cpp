// The clerk security logon of the real program in database mode: with no way to prove who
// logs on (no logon form headless, or a key that does not open) nothing is granted and the
// program ends, saying why.

#include "platform/registry.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace bv;

namespace {

QString StartAndWaitForExit(const test::TempHome& home, bool& exited)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRENVAULT_HOME"), home.Path());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(BV_PROGRAM), {});
    exited = program.waitForFinished(30000);
    if (!exited) {
        program.kill();
        program.waitForFinished();
    }
    return QString::fromLocal8Bit(program.readAll());
}

bool WriteSettingsByte(const test::TempHome& home, qint64 offset)
{
    QFile settings(home.File(QStringLiteral("Brenvault.sys")));
    return settings.open(QIODevice::ReadWrite) && settings.seek(offset) && settings.write("\x01", 1) == 1;
}

} // namespace

TEST(PeopleProgram, TheSecurityLogonGrantsNothingItCannotCheck)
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

    struct Case {
        const char* name;
        QString keyPassword; // empty: the setting's default
        QString why;
    };
    const std::vector<Case> cases = {
        {"no logon form", {}, "Clerk security logon for Brenvault is not handled: no logon form is registered"},
        {"a key password that does not open the key", "not the site's key", "Clerk security logon refused: the database key does not open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.keyPassword.isEmpty()) {
            Registry reg(RegistryHive::Machine);
            ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Database"), true));
            reg.WriteString(QStringLiteral("KeyPassword"), c.keyPassword);
        }
        bool exited = false;
        const QString out = StartAndWaitForExit(home, exited);
        EXPECT_TRUE(exited) << "a refused logon ends the program\n" << out.toStdString();
        EXPECT_TRUE(out.contains(c.why)) << out.toStdString();
        EXPECT_FALSE(out.contains(QLatin1String("No handler for the clerk logon"))) << out.toStdString();
    }
}
