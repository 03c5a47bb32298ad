#pragma once
// The suite order dialog: the event, the suite customer and which of the two orders, with the
// order's items on the items tab. Choosing the event and the suite customer opens their stored
// order (not yet a sale) or starts a new one with the customer's defaults; OK stores the order,
// Cancel drops every change.

#include "dialogs/dialog_pattern.h"
#include "dialogs/venue/suite_order_items_tab.h"

class QComboBox;
class QTabWidget;

namespace bv {

class TfrmSuiteOrderMod : public TfrmBASEDialog {
public:
    explicit TfrmSuiteOrderMod(QWidget* parent = nullptr);
    QComboBox *cmbEvent, *cmbSuiteCustomer, *cmbOrderType;
    QTabWidget* pgcDetails;
};

class TddSuiteOrderMod : public TddBASEMod {
public:
    explicit TddSuiteOrderMod(void* owner);
    ~TddSuiteOrderMod() override;

    void CopyObjectToGUI() override;
    void ValidateGUI() override;
    void ChangeSystemClerk() override;

    TddSuiteOrderDynamicOrderQuantumTab& Items() { return *items_; }
    // The order being edited; none until an event and a suite customer are chosen.
    TSuiteOrderDynamic* Order() const { return order_.get(); }

    TfrmSuiteOrderMod* Frm = nullptr;

private:
    void OnChangeOrder();
    void OnChangeOrderType();

    struct TSuiteCustomerEntry {
        int SuiteID = 0, CustomerID = 0;
    };
    std::vector<TSuiteCustomerEntry> suiteCustomers_;
    std::unique_ptr<TddSuiteOrderDynamicOrderQuantumTab> items_;
    std::unique_ptr<TSuiteOrderDynamic> order_;
};

// Runs the dialog for the clerk; true when an order was stored.
bool ExecuteModifySuiteOrder(void* owner, const TClerk* clerk);

} // namespace bv
