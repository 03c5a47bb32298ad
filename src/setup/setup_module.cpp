#include "setup/setup_module.h"

#include "setup/frm_communications.h"
#include "setup/frm_system.h"
#include "setup/frm_tills.h"
#include "setup/frm_table_manager.h"
#include "setup/frm_table_restore.h"
#include "setup/frm_till_test.h"
#include "setup/frm_update.h"
#include "setup/terminal_test.h"
#include "ui/forms_registry.h"

namespace bv {

namespace {

class TSetupModule final : public TModule {
public:
    const char* Name() const override { return "setup"; }
    ~TSetupModule() override
    {
        if (TerminalTestData() == &testData_)
            SetTerminalTestData(nullptr);
    }
    void Init(TServiceRegistry& r) override
    {
        // The test results live as long as the program: the links report into them whether
        // the test dialog is open or not.
        SetTerminalTestData(&testData_);
        r.Provide<ITerminalTests>(&testData_);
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
};

} // namespace

std::unique_ptr<TModule> SetupModule()
{
    return std::make_unique<TSetupModule>();
}

} // namespace bv
