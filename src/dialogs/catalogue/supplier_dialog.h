#pragma once
// The supplier dialog: name and codes, organisation and department, contacts, address, notes,
// the supplier's code per department and how it takes orders electronically. A saved supplier
// opens its stock items and prints them.

#include "dialogs/dialog_pattern.h"
#include "objects/stock/supplier.h"
#include "objects/venue/department.h"
#include "objects/venue/organization.h"
#include "ui/grid_director.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace bv {

class TfrmSupplierMod : public TfrmBASEDialog {
public:
    explicit TfrmSupplierMod(QWidget* parent = nullptr);
    QLabel *lblOrganization, *lblDepartment, *lblABN;
    QLineEdit *edtLogicalID, *edtCode, *edtDescription, *edtABN, *edtGeneralLedger, *edtLeadTimeDays, *edtLastDelivery;
    QComboBox *cmbOrganization, *cmbDepartment, *cmbServiceType;
    QCheckBox *chkRetailOrder, *chkDisallowCredits;
    QPushButton *btnStock, *btnPrintStock;
    QTabWidget* pgcDetails;
    // Per contact (1 to 3): name, phone, fax, mobile, pager, email, web.
    std::array<std::array<QLineEdit*, 7>, 3> edtContact{};
    QLineEdit *edtAddressLine1, *edtAddressLine2, *edtAddressLine3, *edtAddressState, *edtAddressPostcode;
    QPlainTextEdit* memNotes;
    QWidget *tabCodes, *tabSubmission;
    TcxGrid* cxReview;
    QWidget *pnlSyscoDetails, *pnlCeposDetails;
    QLineEdit *edtSyscoUsername, *edtSyscoPassword, *edtSyscoURL;
    QLineEdit *edtCepoUsername, *edtCepoPassword, *edtCepoAddress, *edtCepoDirectory;
};

class TddSupplierMod : public TddObjectMod<TSupplier, TfrmSupplierMod> {
public:
    explicit TddSupplierMod(void* owner);
    ~TddSupplierMod() override;

    void InitializeOrganization(const TOrganization* organisation);
    void ChangeSystemClerk() override;
    void BeforeDirect() override;
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ExecuteHelpFile() override { OpenHelpContext(509); }

    void OnChangeOrganization();
    void OnChangeDepartment();
    void OnChangeServiceType();
    // The supplier stock items dialog on the saved supplier; its ticks stored on OK.
    bool ExecuteModifyStock();
    void ExecutePrintStock();
    TDevExQuantumGridDirector* CodesGrid() const { return grid_.get(); }
    bool CodesPageShown() const;

protected:
    void CopyLists(TSupplier& to, const TSupplier& from) override { CopyList(to.Departments, from.Departments); }

private:
    QVariant CodeCell(int row, int column) const;
    void SetCode(int row, int column, const QVariant& value);

    TOrganization organisation_;
    TmgrOrganization organisations_;
    TmgrDepartment departments_;
    std::unique_ptr<TDevExQuantumGridDirector> grid_;
    bool stored_ = false; // the supplier exists in the database
};

// The entries the lookups' ellipsis and the stock supplier dialog reach; the caller saves.
bool ExecuteModifySupplier(TSupplier* supplier, void* owner, const TClerk* clerk);
bool ExecuteAddSupplier(TmgrSupplier* list, void* owner, const TClerk* clerk);

} // namespace bv
