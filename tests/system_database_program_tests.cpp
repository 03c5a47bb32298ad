// The system settings dialog in database mode on both engines: the program binds the
// data-access module from its folder, and OK's system update becomes a till-update row of
// every till in the site database.

#include "app/ui_seams.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/settings_record.h"
#include "framework/db_director.h"
#include "framework/db_settings.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "setup/frm_system.h"
#include "setup/setup_module.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "support/free_ports.h"
#include "support/modal_form.h"
#include "support/temp_home.h"

#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QUuid>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace bv {
namespace {

bool Admin(const TDatabaseSettings& s, const QString& sql)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("system_admin"));
        db.setHostName(s.Host);
        db.setPort(s.Port);
        db.setUserName(s.User);
        db.setDatabaseName(QStringLiteral("postgres"));
        ok = db.open() && QSqlQuery(db).exec(sql);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("system_admin"));
    return ok;
}

class SystemDatabaseProgram : public ::testing::TestWithParam<TDatabaseEngine> {
protected:
    void SetUp() override
    {
        settings_.KeyPassword = QString::fromLatin1(DefaultKeyPassword);
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Database"), true));
        if (GetParam() == TDatabaseEngine::PostgreSQL) {
            const QString text = qEnvironmentVariable("BV_TEST_PGSQL");
            if (text.isEmpty()) {
                if (qEnvironmentVariable("CI") == "true")
                    FAIL() << "CI=true but no PostgreSQL server (BV_TEST_PGSQL is not set)";
                GTEST_SKIP() << "BV_TEST_PGSQL not set";
            }
            settings_ = TDatabaseSettings::FromConnectionText(text);
            settings_.KeyPassword = QString::fromLatin1(DefaultKeyPassword);
            database_ = QStringLiteral("bvsystem_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
            ASSERT_TRUE(Admin(settings_, QStringLiteral("CREATE DATABASE ") + database_));
            settings_.Database = database_;
            reg.WriteString(QStringLiteral("Engine"), QStringLiteral("PostgreSQL"));
        } else {
            settings_.Engine = TDatabaseEngine::SQLite;
            settings_.File = home_.File(QStringLiteral("Brenvault.db"));
            reg.WriteString(QStringLiteral("Engine"), QStringLiteral("SQLite"));
        }
        reg.WriteString(QStringLiteral("File"), settings_.File);
        reg.WriteString(QStringLiteral("Host"), settings_.Host);
        reg.WriteInteger(QStringLiteral("Port"), settings_.Port);
        reg.WriteString(QStringLiteral("Database"), settings_.Database);
        reg.WriteString(QStringLiteral("User"), settings_.User);
        reg.WriteString(QStringLiteral("Options"), settings_.Options);
        reg.WriteString(QStringLiteral("KeyPassword"), settings_.KeyPassword);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 0);
        director_ = std::make_unique<TDatabaseDirector>(QStringLiteral("seed"), settings_);
        QString error;
        ASSERT_TRUE(director_->Open(&error)) << error.toStdString();
        for (int till : {1, 2, 3})
            Run(QStringLiteral("insert into tblTill (LogicalID, Description) values (%1, 'Till %1')").arg(till));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_SARNVELD), home_.File(QStringLiteral("Sarnveld.so"))));
        previous_ = SetMessageService(boxes_);
    }
    void TearDown() override
    {
        if (previous_)
            SetMessageService(previous_);
        director_.reset();
        if (!database_.isEmpty())
            Admin(TDatabaseSettings::FromConnectionText(qEnvironmentVariable("BV_TEST_PGSQL")),
                  QStringLiteral("DROP DATABASE IF EXISTS ") + database_ + QStringLiteral(" WITH (FORCE)"));
    }
    void Run(const QString& sql)
    {
        auto q = director_->CreateQuery(QStringLiteral("seed"));
        q->Add(sql);
        ASSERT_TRUE(director_->ExecuteQuery(*q)) << sql.toStdString() << ": " << q->ErrorText().toStdString();
    }
    int Count(const QString& sql)
    {
        auto q = director_->CreateQuery(QStringLiteral("check"));
        q->Add(sql);
        if (!director_->ExecuteQuery(*q) || q->IsEmpty())
            return -1;
        return q->Field(0).AsVariant().toInt();
    }

    test::TempHome home_;
    TDatabaseSettings settings_;
    QString database_;
    std::unique_ptr<TDatabaseDirector> director_;
    std::shared_ptr<ScriptedMessageService> boxes_ = std::make_shared<ScriptedMessageService>();
    std::shared_ptr<MessageService> previous_;
};

TEST_P(SystemDatabaseProgram, OkOfASwitchThatGoesToTheTillsAddsASystemUpdateForEveryTill)
{
    OpenSettingsFiles();
    SystemSettings().DataMode = 1;
    SystemSettings().AutoSort = 2;
    OpenMasterTables();
    {
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        joining.push_back(SetupModule());
        TProgram program(std::move(joining));
        program.Start();
        TShellSeams seams = program.Seams();
        TfrmMain window(seams);
        TShellRunner runner(window, seams);
        runner.FormCreate();
        window.LogonClerk();
        const int before = Count(QStringLiteral("select count(*) from tblTillUpdate where UpdateTypeID = 7"));
        EXPECT_TRUE(test::DriveModalForm<TfrmSystem>(
            [](TfrmSystem& f) {
                EXPECT_EQ(f.FindNode(79)->checkState(0), Qt::Checked);
                f.ActivateNode(f.FindNode(44));
                EXPECT_TRUE(f.pnlPData->isHidden()) << "no module rights in database mode";
                QTest::mouseClick(f.cmbOK, Qt::LeftButton);
                EXPECT_FALSE(f.isVisible());
            },
            [&] { window.LaunchDialogCommand(7, 0); }));
        EXPECT_EQ(Count(QStringLiteral("select count(*) from tblTillUpdate where UpdateTypeID = 7")), before + 3);
        EXPECT_EQ(Count(QStringLiteral("select count(distinct TillID) from tblTillUpdate where UpdateTypeID = 7")), 3);
        EXPECT_EQ(SystemSettings().AutoSort, 3);
        runner.FormDestroy();
    }
    ShutdownCore();
}

INSTANTIATE_TEST_SUITE_P(Engines, SystemDatabaseProgram,
                         ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const auto& info) {
                             return std::string(info.param == TDatabaseEngine::SQLite ? "SQLite" : "PostgreSQL");
                         });

} // namespace
} // namespace bv
