#pragma once
// Location types (report groups under the corporate edition): the page of the location manager,
// the dialog with its stock family and transfer-from warehouse, and the locations of the type
// ticked on the dialog's "Locations" page.

#include "dialogs/dialog_pattern.h"
#include "objects/stock/stock_family.h"
#include "objects/venue/location.h"
#include "objects/venue/location_type.h"
#include "objects/venue/organization.h"
#include "ui/tab_director.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace bv {

class TfrmLocationTypeMod : public TfrmBASEDialog {
public:
    explicit TfrmLocationTypeMod(QWidget* parent = nullptr);
    QWidget* pnlMainTop;
    QLineEdit *edtLogicalID, *edtDescription;
    QLabel *lblDescription, *lblOrganization, *lblStockFamily, *lblTransferFromLocation;
    QComboBox *cmbOrganization, *cmbStockFamily, *cmbTransferFromLocation;
    QTabWidget* pgcDetails;
    QListWidget* clsObjects; // the "Locations" page
};

class TddLocationTypeMod : public TddObjectMod<TLocationType, TfrmLocationTypeMod> {
public:
    explicit TddLocationTypeMod(void* owner);

    void ChangeSystemClerk() override;
    void BeforeDirect() override;
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ExecuteHelpFile() override { OpenHelpContext(205); }

protected:
    void CopyLists(TLocationType& to, const TLocationType& from) override { CopyList(to.Locations, from.Locations); }

private:
    void OnChangeOrganization();
    void FillStockFamilies();
    void FillTransferFrom();
    void FillLocations(); // the selection page: the organisation's locations, ticked when linked
    void FinalizeLocations();

    TmgrOrganization organisations_;
    TmgrStockFamily families_;
    TmgrLocation warehouses_;
    TmgrLocation locations_;
    TmgrLocationTypeLocation links_;
};

class TfrmLocationTypeDevExQuantumTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmLocationTypeDevExQuantumTab(QWidget* parent = nullptr);
};

class TddLocationTypeDevExQuantumTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddLocationTypeDevExQuantumTab(void* owner = nullptr);
    ~TddLocationTypeDevExQuantumTab() override;

    void ExecuteReloadData() override;
    void ExecuteRefreshData() override;
    void ExecuteSaveData() override { types_.Save(); }
    void ExecuteAddItem() override;
    void ExecuteModifyItem() override;
    void ExecuteDeleteItem() override { ExecuteDeleteMulti(false); }
    void SetupReportView() override;
    QVariant PopulateGridRow(int row, int column) override;
    int GetRecordCount() override { return types_.GetCount(); }
    TBASEObject* ObjectByIndex(int row, int& id, QString& description) override;

    TLocationType* SelectedData() const;
    TmgrLocationType& Types() { return types_; }

private:
    TfrmLocationTypeDevExQuantumTab* form_ = nullptr;
    TmgrLocationType types_;
};

} // namespace bv
