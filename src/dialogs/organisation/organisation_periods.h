#pragma once
// An organisation's accounting periods: the page inside the organisation dialog (add, modify,
// delete, activate, close through the close-period wizard), the period dialog, and the
// period-close password dialog. Add, modify, activate and close store the periods at once.

#include "dialogs/dialog_pattern.h"
#include "objects/venue/organization.h"
#include "ui/tab_director.h"

class QDateTimeEdit;
class QLineEdit;
class QPushButton;

namespace bv {

QString PeriodStatusText(TOrganizationPeriodStatus status);

class TfrmOrganizationPeriodRvwTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmOrganizationPeriodRvwTab(QWidget* parent = nullptr);
    QPushButton *dxClosePeriod, *dxActivatePeriod;
};

class TddOrganizationPeriodRvwTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddOrganizationPeriodRvwTab(void* owner);
    ~TddOrganizationPeriodRvwTab() override;

    void InitializeOrganization(TOrganization* organisation);
    void FinalizeOrganization(TOrganization* organisation);

    void ExecuteRefreshData() override;
    void ExecuteReloadData() override { ExecuteRefreshData(); }
    void ExecuteSaveData() override;
    void ExecuteAddItem() override;
    void ExecuteModifyItem() override;
    void ExecuteDeleteItem() override;
    void SetupReportView() override;
    QVariant PopulateGridRow(int row, int column) override;
    int GetRecordCount() override { return int(shown_.size()); }
    TBASEObject* ObjectByIndex(int row, int& id, QString& description) override;

    void OnClickClosePeriod();
    void OnClickActivatePeriod();

    QWidget* Page() const { return form_ ? form_->tabBASE : nullptr; }
    TfrmOrganizationPeriodRvwTab* TabForm() const { return form_; }
    TmgrOrganizationPeriod& Periods() { return periods_; }
    // The day a new period starts on.
    QDate Today = QDate::currentDate();

private:
    TOrganizationPeriod* Focused() const;
    // Points the list's periods at the organisation (new ones too) before they are written.
    void Adopt();

    TfrmOrganizationPeriodRvwTab* form_ = nullptr;
    TOrganization* organisation_ = nullptr;
    TmgrOrganizationPeriod periods_;
    std::vector<TOrganizationPeriod*> shown_;
};

class TfrmOrganizationPeriodMod : public TfrmBASEDialog {
public:
    explicit TfrmOrganizationPeriodMod(QWidget* parent = nullptr);
    QLineEdit *edtLogicalID, *edtDescription;
    QDateTimeEdit *dtpDateStart, *dtpDateEnd;
};

class TddOrganizationPeriodMod : public TddObjectMod<TOrganizationPeriod, TfrmOrganizationPeriodMod> {
public:
    explicit TddOrganizationPeriodMod(void* owner);
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void AddToList() override;

    // The organisation's list the range is checked against (the period itself left out).
    TmgrOrganizationPeriod* Periods = nullptr;
    // Today, as the defaults of a new period take it.
    QDate Today = QDate::currentDate();
};

class TfrmPeriodPassword : public TfrmBASEDialog {
public:
    explicit TfrmPeriodPassword(QWidget* parent = nullptr);
    QLineEdit* edtPassword;
};

// Ends with OK only when the typed code matches the site's period-close code.
class TddPeriodPassword : public TddBASEMod {
public:
    explicit TddPeriodPassword(void* owner);
    ~TddPeriodPassword() override;
    void ValidateGUI() override;
    TfrmPeriodPassword* Frm = nullptr;
};

// The site's period-close code, kept only as a salted hash; false when it was not stored.
bool SetPeriodCloseCode(const QString& code);
bool VerifyPeriodCloseCode(const QString& entry);

} // namespace bv
