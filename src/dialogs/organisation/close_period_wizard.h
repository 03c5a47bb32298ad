#pragma once
// The close-period wizard: page by page the deliveries, purchase orders, transfers and stock
// takes still open within the period's dates, each to modify, delete or (stock takes) commit;
// Finish is offered only when none remains. Every change is stored at once.

#include "objects/sales/clerk.h"
#include "objects/stock/purchase_delivery.h"
#include "objects/stock/purchase_order.h"
#include "objects/support/stock_take_queries.h"
#include "objects/support/stock_transfer_queries.h"
#include "objects/venue/organization.h"
#include "ui/dialog_director.h"
#include "ui/grid_director.h"

#include <array>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace bv {

class TfrmOrganizationPeriodWizard : public QDialog {
public:
    explicit TfrmOrganizationPeriodWizard(QWidget* parent = nullptr);
    QListWidget* lstRoute; // the pages, shown only
    QStackedWidget* JvWizard1;
    QWidget *pgeDeliveries, *pgeOrders, *pgeTransfers, *pgeStockTakes, *pgeFinish;
    TcxGrid *grdDeliveries, *grdOrders, *grdTransfers, *grdStockTakes;
    QPushButton *btnModDel, *btnDelDel, *btnModOrd, *btnDelOrd, *btnModTran, *btnDelTran, *btnModTake, *btnDelTake, *btnCommit;
    QLabel* lblWarning;
    QPushButton *btnBack, *btnNext, *btnFinish, *btnCancel;
};

class TddOrganizationPeriodWizard : public TddBASEForm {
public:
    enum Page { pDeliveries, pOrders, pTransfers, pStockTakes, pFinish };

    TddOrganizationPeriodWizard();
    ~TddOrganizationPeriodWizard() override;

    void InitializeSystemClerk(const TClerk* clerk);
    // Entering a page loads what it lists.
    void ShowPage(int page);
    int CurrentPage() const;
    void ModifyFocused(int page);
    void DeleteSelected(int page);
    void CommitStockTake();

    TOrganizationPeriod* Period = nullptr;
    TfrmOrganizationPeriodWizard* Frm = nullptr;

    std::vector<TPurchaseDelivery*> Deliveries;
    std::vector<TPurchaseOrder*> Orders;
    std::vector<QStockTransfer*> Transfers;
    std::vector<QStockTake*> StockTakes;

private:
    void LoadPage(int page);
    void LoadDeliveries();
    void LoadOrders();
    void LoadTransfers();
    void LoadStockTakes();
    TDevExQuantumGridDirector* Grid(int page) const { return grids_[std::size_t(page)].get(); }
    int FocusedRow(int page) const;
    int OrganizationID() const;

    TClerk clerk_;
    TmgrPurchaseDelivery deliveries_;
    TmgrPurchaseOrder orders_;
    QmgrStockTransfer transfers_;
    QmgrStockTake stockTakes_;
    std::array<std::unique_ptr<TDevExQuantumGridDirector>, 4> grids_;
};

} // namespace bv
