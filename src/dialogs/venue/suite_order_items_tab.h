#pragma once
// The items of one order of a suite customer at an event (the advance-day or the event-day order
// of a TSuiteOrderDynamic): quantities, returns, prices, taxes, delivery times and packages, with
// the order's suite discount and service charge in the Options group. Every edit recalculates
// the order; nothing is stored here: the host saves or drops the order object.

#include "objects/sales/service_charge.h"
#include "objects/sales/suite_order_dynamic.h"
#include "ui/combos.h"
#include "ui/tab_director.h"

class QLineEdit;
class QGroupBox;

namespace bv {

class TfrmSuiteOrderDynamicOrderQuantumTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmSuiteOrderDynamicOrderQuantumTab(QWidget* parent = nullptr);
    QGroupBox *grpDiscount = nullptr, *grpServiceCharge = nullptr;
    TcxComboBox *cmbDiscount = nullptr, *cmbServiceCharge = nullptr;
    QLineEdit* edtDiscountTotal = nullptr;
    QLineEdit *edtServiceChargeSubTotal = nullptr, *edtServiceChargeTaxInc = nullptr, *edtServiceChargeTaxExc = nullptr,
              *edtServiceChargeTotal = nullptr;
};

class TddSuiteOrderDynamicOrderQuantumTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddSuiteOrderDynamicOrderQuantumTab(void* owner = nullptr);
    ~TddSuiteOrderDynamicOrderQuantumTab() override;

    void ExecuteRefreshData() override;
    void ExecuteReloadData() override { ExecuteRefreshData(); }
    void ExecuteSaveData() override {}
    void ExecuteAddItem() override {}
    void ExecuteModifyItem() override {}
    void ExecuteDeleteItem() override;
    void SetupReportView() override;
    void ChangeSystemClerk() override;
    QVariant PopulateGridRow(int row, int column) override;
    void UpdateGridData(int row, int column, const QVariant& value) override;
    int GetRecordCount() override { return int(items_.size()); }
    TBASEObject* ObjectByIndex(int row, int& id, QString& description) override;
    bool OnDeleteObject(int row) override;

    void InitializeReadOnly();
    void InitializeFormTaxStatus(bool hide);
    // The order object (none shows nothing) and which of its orders is edited; set before the
    // first refresh.
    void SetSuiteOrderDynamic(TSuiteOrderDynamic* order);
    void SetOrderType(QSuiteOrderType type) { orderType_ = type; }
    QSuiteOrderType OrderType() const { return orderType_; }
    // The listed item of a grid row.
    QSuiteOrderItem* Item(int row) const;
    // Typed amounts of the Options group (what editing the two amount edits does).
    void OnDiscountTyped(double amount);
    void OnServiceChargeTyped(double amount);

    std::function<void()> OnUpdateForm;
    TfrmSuiteOrderDynamicOrderQuantumTab* Frm = nullptr;

private:
    QSuiteOrder* ShownOrder() const;
    void UpdateServiceDescription();
    void CopyObjectToGUI_Totals();
    void RecalculateOrder(TSuiteOrderRecalculateSet what);
    void RefreshFigures();
    void OnDiscountChosen();
    void OnServiceChargeChosen();
    void SelectCharges();
    void UpdateDescriptionEditing();
    bool DescriptionEditable(const QSuiteOrderItem* item) const;
    const TServiceDescription* DeliveryTime(int id) const;

    struct TFigures {
        double TaxInc = 0, TaxExc = 0, Total = 0;
    };
    TSuiteOrderDynamic* order_ = nullptr;
    QSuiteOrderType orderType_ = soAdvanceDayOrder;
    std::vector<QSuiteOrderItem*> items_; // not owned
    std::vector<TFigures> figures_;
    TmgrServiceDescription deliveryTimes_;
    int lastDeliveryTimeID_ = 0;
    std::unique_ptr<TAutoCombo> discounts_, serviceCharges_;
    bool readOnly_ = false;
    bool filling_ = false;
};

// The entry of the currency edits: "$1,234.50" and "-$1.00"; typed text read back to a number
// (anything but digits, the point and the minus sign ignored; nothing is 0).
QString SuiteCurrencyText(double value);
double SuiteCurrencyValue(const QString& text);

} // namespace bv
