#pragma once
// The department (site) dialog: description and number, organisation and country, the eight tax
// levels, the default location and the print switches, and what belongs to it: clerk types,
// keypads, job codes, expenses, member types and franchise fees. Tax levels 1 to 4 changed make the
// department's save ask its tills for their taxes (kind 2).

#include "dialogs/dialog_pattern.h"
#include "objects/sales/tax_level.h"
#include "objects/venue/country.h"
#include "objects/venue/department.h"
#include "objects/venue/location.h"
#include "objects/venue/keypad.h"
#include "objects/venue/organization.h"
#include "objects/sales/clerk_type.h"
#include "objects/sales/money_lookups.h"
#include "objects/sales/job_code.h"
#include "objects/sales/member.h"
#include "objects/support/budget.h"
#include "ui/combos.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace bv {

class TOrganization;

class TfrmDepartmentMod : public TfrmBASEDialog {
public:
    explicit TfrmDepartmentMod(QWidget* parent = nullptr);
    QLabel *lblDescription, *lblOrganization, *lblCountry, *lblDefaultLocation;
    QLineEdit *edtDescription, *edtLogicalID, *edtIPAddress, *edtSupplierTax;
    QComboBox *cmbOrganization, *cmbCountry, *cmbLocation;
    QPushButton* btnAddOrganization; // a new organisation from the organisation combo
    std::array<QComboBox*, 8> cmbTaxLevel{};
    QCheckBox *chkOverrideSupplierTax, *chkPrintMovements, *chkPrintClockOn, *chkPrintClockOff, *chkPrintBreakOn,
        *chkPrintBreakOff;
    QTabWidget* pgcDetails;
    // Default keypad and budget template; the link lists, franchise fees, rosters and terms.
    QLabel *lblDefaultKeypad, *lblBudgetTemplate, *lblWeeklyTakingsType;
    QComboBox *cmbKeypad, *cmbBudgetTemplate, *cmbWeeklyTakingsType;
    QListWidget *cklClerkTypes, *cklKeypads, *cklExpense, *cklMemberTypes, *cklJobCodes;
    QTableWidget* cxReview; // franchise fees: Enabled, Franchise Fee, Percentage, Is Gross, Tax Rate
    std::array<TcxComboBox*, 7> cmbRosterType{}; // Sunday to Saturday
    QPlainTextEdit* mmoLoyaltyDisclaimer;
    QWidget *tabClerkTypes, *tabKeypads, *tabExpenses, *tabFranchiseFees, *tabMemberTypes, *tabRosters, *tabPaymentTerms,
        *tabJobCodes;
};

class TddDepartmentMod : public TddObjectMod<TDepartment, TfrmDepartmentMod> {
public:
    explicit TddDepartmentMod(void* owner);

    void InitializeOrganization(TOrganization* organisation);
    void BeforeDirect() override;
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ExecuteHelpFile() override { OpenHelpContext(201); }

protected:
    void CopyLists(TDepartment& to, const TDepartment& from) override;

private:
    void LoadAvailableClerkTypes();
    void RefreshFranchiseFees();
    void OnFranchiseFeeEdited(int row, int column);
    void OnChangeOrganization();
    void OnSelectAddOrganization();
    void PopulateTax();

    TmgrOrganization organisations_;
    TmgrCountry countries_;
    TmgrTaxLevel taxLevels_;
    TmgrLocation locations_;
    TmgrKeypad allKeypads_, keypads_;
    TmgrClerkType clerkTypes_;
    TmgrExpense expenses_;
    TmgrFranchiseFee fees_;
    TmgrBudgetTemplate budgets_;
    TmgrWeeklyTakingsType takingsTypes_;
    TmgrMemberType memberTypes_;
    TmgrJobCode jobCodes_;
    std::array<std::unique_ptr<TAutoCombo>, 7> rosters_;
    std::array<int, 4> shownTax_{};
};

// Loads the department, runs the dialog and, on OK, writes it back marked changed; the caller saves.
bool ExecuteModifyDepartment(TDepartment* department, void* owner, TOrganization* organisation);

} // namespace bv
