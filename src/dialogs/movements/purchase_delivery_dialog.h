#pragma once
// Purchase deliveries: the delivery dialog (against an open order or unscheduled: header,
// costs with the deposit stored negated, sales taxes that may be typed over, state), its items
// tab (ordered, expected, previous, accepted and rejected quantities and the costs, which stay
// editable on a closed delivery until it is paid) and the item dialog. After a delivered
// delivery is saved, PerformSalePriceCheck offers the quick price wizard on items whose cost
// changed.

#include "dialogs/movements/purchase_order_dialog.h"
#include "objects/stock/purchase_delivery.h"

namespace bv {

// ---- The item dialog

class TddPurchaseDeliveryItemMod : public TddPurchaseLineModOf<TPurchaseDeliveryItem> {
public:
    explicit TddPurchaseDeliveryItemMod(void* owner);
    void InitializePurchaseDelivery(TPurchaseDelivery* delivery);
    void ValidateGUI() override;
    void CopyGUIToObject() override;
    void AddToList() override;

protected:
    int SupplierID() const override { return Working.DeliverySupplierID(); }
    int OrganizationID() const override { return Working.PurchaseDelivery ? Working.PurchaseDelivery->OrganizationID : 0; }
    bool RetailSupplier() const override;
    void AssignStock(int stockID) override;
    QString DuplicateMessage(int stockID) const override;
};

// The department a delivery's new line is costed for: its order's, else its location's.
int DeliveryLineDepartment(TPurchaseDelivery& delivery);

// ---- The items tab

class TfrmPurchaseDeliveryItemDevExTab : public TfrmPurchaseLinesTab {
public:
    explicit TfrmPurchaseDeliveryItemDevExTab(QWidget* parent = nullptr);
};

class TddPurchaseDeliveryItemDevExTab : public TddPurchaseLinesTab<TPurchaseDeliveryItem, TmgrPurchaseDeliveryItem> {
public:
    explicit TddPurchaseDeliveryItemDevExTab(void* owner);
    ~TddPurchaseDeliveryItemDevExTab() override;

    void InitializePurchaseDelivery(TPurchaseDelivery* delivery);
    void FinalizePurchaseDelivery(TPurchaseDelivery* delivery);
    void InitializeReadOnly() { SetReadOnly(true); }
    void InitializeReadAndWrite() { SetReadOnly(false); }
    void SetDisplayUnits(TEnumStockUnitType unit);

    void ExecuteReloadData() override;
    void ExecuteAddItem() override;
    QVariant PopulateGridRow(int row, int column) override;
    void UpdateGridData(int row, int column, const QVariant& value) override;

    TfrmPurchaseDeliveryItemDevExTab* Frm = nullptr;

private:
    void SetReadOnly(bool readOnly);
    // Costs and "Override" are editable while the tab is, or always for an unpaid delivery.
    void ApplyCostRule();
    void ExecuteAddRetailItem();
    TEnumStockUnitType Unit() const { return delivery_ ? delivery_->UnitType.Value : suPurchase; }
    bool Editable(const QString& name) const;

    TPurchaseDelivery* delivery_ = nullptr;
};

// ---- The delivery dialog

class TfrmPurchaseDeliveryMod : public TfrmBASEDialog {
public:
    explicit TfrmPurchaseDeliveryMod(QWidget* parent = nullptr);
    QWidget *pnlDataHeader, *pnlDataFooter, *pnlState, *pnlDeliveryData, *tabComments;
    QLabel *lblOrganization, *lblRef, *lblSupplierRef, *lblEvent, *lblInvoiceNumber;
    QComboBox *cmbOrganization, *cmbOrderNumber, *cmbClerk, *cmbLocation, *cmbEvent, *cmbUnits;
    TcxComboBox* cmbSupplier;
    QLineEdit *edtOrderNumberReadOnly, *edtSupplierRef, *edtInvoiceNumber;
    QCheckBox *chkWarehouseOnly, *chkPayed;
    QDateEdit *dtpDateCreated, *dtpInvoiceDate;
    QRadioButton *rdbPending, *rdbClosed;
    QLineEdit *edtDeliveryCost, *edtDepositCost, *edtSalesTaxCost, *edtSaleTaxInc, *edtFuelChargeCost, *edtFreightCost,
        *edtAllowanceCost, *edtItemsTotal, *edtCostsTotal, *edtOrderTotal;
    QTabWidget* pgcPurchaseDeliveryDetail;
    QPlainTextEdit* memNotes;
};

class TddPurchaseDeliveryMod : public TddBASEMod {
public:
    explicit TddPurchaseDeliveryMod(void* owner);
    ~TddPurchaseDeliveryMod() override;

    void SetOriginalToObject() override { Object = &Working; }
    void AssignOriginalToObject() override;
    void SaveToList() override;
    void AddToList() override;

    void BeforeDirect() override;
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ChangeSystemClerk() override;
    void ExecuteHelpFile() override { OpenHelpContext(603); }
    // The delivery's order or itself closed meanwhile: shown, and nothing is taken.
    void OnOK();

    TfrmPurchaseDeliveryMod* Frm = nullptr;
    TPurchaseDelivery Working;
    TPurchaseDelivery* Added = nullptr; // the delivery added to the caller's list
    TddPurchaseDeliveryItemDevExTab* ItemsTab() const { return itemsTab_.get(); }

private:
    void InitializeReadOnly();
    void FillOrders();
    void FillSuppliers();
    void FillClerks();
    void FillLocations();
    void SetupEvent();
    void UpdateTotals();
    void ShowSalesTaxes();
    void OnChangeOrganization();
    void OnChangeOrder();
    void OnChangeAmount();
    void OnChangeLocation();
    void OnClickWarehouse();
    void OnChangeUnits();
    void OnChangeSupplier();
    void OnExitSalesTax(bool inclusive);

    std::unique_ptr<TddPurchaseDeliveryItemDevExTab> itemsTab_;
    std::unique_ptr<TAutoCombo> supplier_;
    TmgrOrganization organisations_;
    TmgrClerk clerks_;
    TmgrLocation locations_;
    TmgrPurchaseOrder orders_;
    bool readOnly_ = false;
    bool filling_ = false;
    bool wasClosed_ = false;
};

// The callers' steps: load, run, on OK save in one transaction (a failure is shown and nothing
// is stored), a delivered delivery asks its order whether it is satisfied now, and the price
// check runs. True when saved.
bool ExecuteModifyPurchaseDelivery(TPurchaseDelivery* delivery, void* owner, const TClerk* clerk);
bool ExecuteAddPurchaseDelivery(TmgrPurchaseDelivery* list, void* owner, const TClerk* clerk);
void PerformSalePriceCheck(TPurchaseDelivery& delivery);

} // namespace bv
