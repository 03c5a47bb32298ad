#include "setup/setup_module.h"

#include "setup/frm_communications.h"
#include "setup/frm_system.h"
#include "setup/frm_tills.h"
#include "setup/frm_table_manager.h"
#include "setup/frm_table_restore.h"
#include "setup/frm_till_test.h"
#include "setup/frm_update.h"
#include "setup/maintenance_jobs.h"
#include "setup/terminal_test.h"
#include "core/activity_log.h"
#include "shell/shell_clock.h"
#include "shell/shell_seams.h"
#include "ui/forms_registry.h"

namespace bv {

namespace {

// The once-a-minute routine runs the maintenance jobs; the upgrade and the price-level and
// keypad schedules are not built here.
class TSiteRoutines final : public ISiteRoutines {
public:
    TMaintenanceRunner Runner;
    void UpgradeOnNewVersion() override { NotHandled(QStringLiteral("the upgrade on a new version")); }
    void ApplyDueSchedules() override { NotHandled(QStringLiteral("the price-level and keypad schedules")); }
    void MinuteWork() override { Runner.MinuteWork(); }

private:
    void NotHandled(const QString& what)
    {
        if (reported_.contains(what))
            return;
        reported_.insert(what);
        LogActivity(QStringLiteral("No handler for ") + what);
    }
    QSet<QString> reported_;
};

class TSetupModule final : public TModule {
public:
    const char* Name() const override { return "setup"; }
    ~TSetupModule() override
    {
        if (TerminalTestData() == &testData_)
            SetTerminalTestData(nullptr);
        if (MaintenanceRunner() == &routines_.Runner)
            SetMaintenanceRunner(nullptr);
    }
    void Init(TServiceRegistry& r) override
    {
        // The test results live as long as the program: the links report into them whether
        // the test dialog is open or not.
        SetTerminalTestData(&testData_);
        r.Provide<ITerminalTests>(&testData_);
        // The maintenance jobs of the settings' Maintenance page, on the program's clock.
        routines_.Runner.Now = [] { return Clock().Now ? Clock().Now() : QDateTime::currentDateTime(); };
        SetMaintenanceRunner(&routines_.Runner);
        r.Provide<ISiteRoutines>(&routines_);
        Forms().Register(QStringLiteral("TfrmCommunications"),
                         [](QWidget* parent) -> QDialog* { return new TfrmCommunications(parent); });
        // Command 7.
        Forms().Register(QStringLiteral("TfrmSystem"), [](QWidget* parent) -> QDialog* { return new TfrmSystem(parent); });
        // Command 2, and the terminal manager of Edit and the activity popup.
        Forms().Register(QStringLiteral("TfrmTills"), [](QWidget* parent) -> QDialog* { return new TfrmTills(parent); });
        Forms().Register(QStringLiteral("TfrmUpdate"), [](QWidget* parent) -> QDialog* { return new TfrmUpdate(parent); });
        // Edit > Terminal test, Table restore (and Table manager, whose menu item stays off).
        Forms().Register(QStringLiteral("TfrmTillTest"), [](QWidget* parent) -> QDialog* { return new TfrmTillTest(parent); });
        Forms().Register(QStringLiteral("TfrmTableManager"),
                         [](QWidget* parent) -> QDialog* { return new TfrmTableManager(parent); });
        Forms().Register(QStringLiteral("TfrmTableRestore"),
                         [](QWidget* parent) -> QDialog* { return new TfrmTableRestore(parent); });
    }

private:
    TTestData testData_;
    TSiteRoutines routines_;
};

} // namespace

std::unique_ptr<TModule> SetupModule()
{
    return std::make_unique<TSetupModule>();
}

} // namespace bv
