#include "dialogs/organisation/close_period_wizard.h"

#include "dialogs/dialog_pattern.h"
#include "framework/message_manager.h"
#include "dialogs/movements/stock_take_dialog.h"
#include "objects/stock/supplier.h"
#include "ui/combos.h"
#include "ui/small_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace bv {

namespace {

QPushButton* Button(QWidget* parent, QLayout* layout, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    layout->addWidget(b);
    return b;
}

// A page: its subtitle, its grid and a row of buttons.
QWidget* GridPage(const char* name, const QString& subtitle, TcxGrid*& grid, QHBoxLayout*& buttons)
{
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    auto* column = new QVBoxLayout(page);
    auto* label = new QLabel(subtitle, page);
    label->setWordWrap(true);
    column->addWidget(label);
    grid = new TcxGrid(page);
    column->addWidget(grid, 1);
    buttons = new QHBoxLayout;
    buttons->addStretch(1);
    column->addLayout(buttons);
    return page;
}

} // namespace

TfrmOrganizationPeriodWizard::TfrmOrganizationPeriodWizard(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOrganizationPeriodWizard"));
    setWindowTitle(QStringLiteral("Close Period Wizard"));
    auto* main = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    main->addLayout(body, 1);
    lstRoute = new QListWidget(this);
    lstRoute->setObjectName(QStringLiteral("lstRoute"));
    lstRoute->setSelectionMode(QAbstractItemView::NoSelection);
    lstRoute->setFocusPolicy(Qt::NoFocus);
    lstRoute->addItems({QStringLiteral("Deliveries"), QStringLiteral("Orders"), QStringLiteral("Transfers"), QStringLiteral("Stock Takes"),
                        QStringLiteral("Finish")});
    lstRoute->setMaximumWidth(130);
    body->addWidget(lstRoute);
    JvWizard1 = new QStackedWidget(this);
    body->addWidget(JvWizard1, 1);
    QHBoxLayout* row = nullptr;
    pgeDeliveries = GridPage("pgeDeliveries", QStringLiteral("The following deliveries are still pending for this period.  Double click to modify."),
                             grdDeliveries, row);
    btnModDel = Button(pgeDeliveries, row, "btnModDel", QStringLiteral("&Modify"));
    btnDelDel = Button(pgeDeliveries, row, "btnDelDel", QStringLiteral("&Delete"));
    pgeOrders = GridPage("pgeOrders", QStringLiteral("The following orders are still pending for this period.  Double click to modify."), grdOrders, row);
    btnModOrd = Button(pgeOrders, row, "btnModOrd", QStringLiteral("&Modify"));
    btnDelOrd = Button(pgeOrders, row, "btnDelOrd", QStringLiteral("&Delete"));
    pgeTransfers = GridPage("pgeTransfers", QStringLiteral("The following transfers are still pending for this period.   Double click to modify."),
                            grdTransfers, row);
    btnModTran = Button(pgeTransfers, row, "btnModTran", QStringLiteral("&Modify"));
    btnDelTran = Button(pgeTransfers, row, "btnDelTran", QStringLiteral("&Delete"));
    pgeStockTakes = GridPage("pgeStockTakes",
                             QStringLiteral("The following stock takes are still pending for this period.   Double click to modify."), grdStockTakes, row);
    btnModTake = Button(pgeStockTakes, row, "btnModTake", QStringLiteral("&Modify"));
    btnDelTake = Button(pgeStockTakes, row, "btnDelTake", QStringLiteral("&Delete"));
    btnCommit = Button(pgeStockTakes, row, "btnCommit", QStringLiteral("&Commit"));
    pgeFinish = new QWidget;
    pgeFinish->setObjectName(QStringLiteral("pgeFinish"));
    auto* finish = new QVBoxLayout(pgeFinish);
    lblWarning = new QLabel(QStringLiteral("Please close out all remaining movements before closing period"), pgeFinish);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    finish->addWidget(lblWarning);
    finish->addStretch(1);
    for (QWidget* page : {pgeDeliveries, pgeOrders, pgeTransfers, pgeStockTakes, pgeFinish})
        JvWizard1->addWidget(page);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnBack = Button(this, buttons, "btnBack", QStringLiteral("< &Back"));
    btnNext = Button(this, buttons, "btnNext", QStringLiteral("&Next >"));
    btnFinish = Button(this, buttons, "btnFinish", QStringLiteral("&Finish"));
    btnCancel = Button(this, buttons, "btnCancel", QStringLiteral("Cancel"));
    main->addLayout(buttons);
    resize(640, 420);
}

TddOrganizationPeriodWizard::TddOrganizationPeriodWizard() : TddBASEForm(nullptr, false)
{
    CreateForm(Frm);
    InitializeForm(Frm);
    transfers_.InitializeSet({qfDescription}); // the transfer's number is what the page lists
    const std::array<TcxGrid*, 4> grids = {Frm->grdDeliveries, Frm->grdOrders, Frm->grdTransfers, Frm->grdStockTakes};
    for (int page = 0; page < 4; ++page) {
        auto& grid = grids_[std::size_t(page)];
        grid = std::make_unique<TDevExQuantumGridDirector>(grids[std::size_t(page)], true);
        grid->SetOptionMultiSelect(true);
        grid->SetDoubleClick([this, page] { ModifyFocused(page); });
    }
    auto& del = *grids_[pDeliveries];
    del.AddField(QStringLiteral("delOrderNumber"), QStringLiteral("Order #"), 80);
    del.AddField(QStringLiteral("delSupplier"), QStringLiteral("Supplier"), 120);
    del.AddFieldDateTime(QStringLiteral("delDate"), QStringLiteral("Date"), 120, {}, true);
    del.AddField(QStringLiteral("delClerk"), QStringLiteral("Clerk"), 50);
    del.SetFieldSummary(QStringLiteral("delOrderNumber"), true, QString());
    del.AssignDataSource(
        [this](int row, int column) -> QVariant {
            if (row < 0 || row >= int(Deliveries.size()))
                return {};
            TPurchaseDelivery* d = Deliveries[std::size_t(row)];
            switch (column) {
            case 0: return d->DisplayString();
            case 1: {
                TPurchaseOrder order;
                order.ID = d->PurchaseOrderID;
                if (order.ID != 0)
                    order.Load();
                TSupplier* supplier = order.DB()->IsLoaded() ? order.GetSupplier() : nullptr;
                return supplier ? supplier->DisplayString() : QString();
            }
            case 2: return d->DateDelivered;
            case 3: return DisplayOf<TClerk>(d->ClerkID);
            }
            return {};
        },
        [this] { return int(Deliveries.size()); });
    auto& ord = *grids_[pOrders];
    ord.AddField(QStringLiteral("ordOrderNumber"), QStringLiteral("Order #"), 80);
    ord.AddField(QStringLiteral("ordSupplier"), QStringLiteral("Supplier"), 120);
    ord.AddFieldDateTime(QStringLiteral("ordDate"), QStringLiteral("Date"), 120, {}, true);
    ord.AddField(QStringLiteral("ordClerk"), QStringLiteral("Clerk"), 50);
    ord.SetFieldSummary(QStringLiteral("ordOrderNumber"), true, QString());
    ord.AssignDataSource(
        [this](int row, int column) -> QVariant {
            if (row < 0 || row >= int(Orders.size()))
                return {};
            TPurchaseOrder* o = Orders[std::size_t(row)];
            switch (column) {
            case 0: return o->DisplayString();
            case 1: {
                TSupplier* supplier = o->GetSupplier();
                return supplier ? supplier->DisplayString() : QString();
            }
            case 2: return o->DateCreated;
            case 3: return DisplayOf<TClerk>(o->ClerkID);
            }
            return {};
        },
        [this] { return int(Orders.size()); });
    auto& tran = *grids_[pTransfers];
    tran.AddField(QStringLiteral("tranOrderNumber"), QStringLiteral("Ref"), 80);
    tran.AddFieldDateTime(QStringLiteral("tranDate"), QStringLiteral("Date"), 120, {}, true);
    tran.SetFieldSummary(QStringLiteral("tranOrderNumber"), true, QString());
    tran.AssignDataSource(
        [this](int row, int column) -> QVariant {
            if (row < 0 || row >= int(Transfers.size()))
                return {};
            return column == 0 ? QVariant(Transfers[std::size_t(row)]->DisplayString()) : QVariant(Transfers[std::size_t(row)]->DestDate);
        },
        [this] { return int(Transfers.size()); });
    auto& take = *grids_[pStockTakes];
    take.AddField(QStringLiteral("takeDisplayString"), QStringLiteral("Description"), 80);
    take.AddFieldDateTime(QStringLiteral("takeDate"), QStringLiteral("Date"), 120, {}, true);
    take.SetFieldSummary(QStringLiteral("takeDisplayString"), true, QString());
    take.AssignDataSource(
        [this](int row, int column) -> QVariant {
            if (row < 0 || row >= int(StockTakes.size()))
                return {};
            return column == 0 ? QVariant(StockTakes[std::size_t(row)]->DisplayString()) : QVariant(StockTakes[std::size_t(row)]->ActualDate);
        },
        [this] { return int(StockTakes.size()); });

    const std::array<std::pair<QPushButton*, int>, 4> modify = {
        {{Frm->btnModDel, pDeliveries}, {Frm->btnModOrd, pOrders}, {Frm->btnModTran, pTransfers}, {Frm->btnModTake, pStockTakes}}};
    for (auto [button, page] : modify)
        QObject::connect(button, &QPushButton::clicked, Frm, [this, page] { ModifyFocused(page); });
    const std::array<std::pair<QPushButton*, int>, 4> remove = {
        {{Frm->btnDelDel, pDeliveries}, {Frm->btnDelOrd, pOrders}, {Frm->btnDelTran, pTransfers}, {Frm->btnDelTake, pStockTakes}}};
    for (auto [button, page] : remove)
        QObject::connect(button, &QPushButton::clicked, Frm, [this, page] { DeleteSelected(page); });
    QObject::connect(Frm->btnCommit, &QPushButton::clicked, Frm, [this] { CommitStockTake(); });
    QObject::connect(Frm->btnNext, &QPushButton::clicked, Frm, [this] { ShowPage(std::min(CurrentPage() + 1, int(pFinish))); });
    QObject::connect(Frm->btnBack, &QPushButton::clicked, Frm, [this] { ShowPage(std::max(CurrentPage() - 1, 0)); });
    QObject::connect(Frm->btnFinish, &QPushButton::clicked, Frm, &QDialog::accept);
    QObject::connect(Frm->btnCancel, &QPushButton::clicked, Frm, &QDialog::reject);
    ShowPage(pDeliveries);
}

TddOrganizationPeriodWizard::~TddOrganizationPeriodWizard()
{
    for (auto& g : grids_)
        g.reset();
    DestroyForm(Frm);
}

void TddOrganizationPeriodWizard::InitializeSystemClerk(const TClerk* clerk)
{
    if (clerk)
        clerk_.Assign(clerk);
    ShowPage(pDeliveries);
}

int TddOrganizationPeriodWizard::OrganizationID() const { return Period && Period->Organization ? Period->Organization->ID : 0; }

int TddOrganizationPeriodWizard::CurrentPage() const { return Frm->JvWizard1->currentIndex(); }

void TddOrganizationPeriodWizard::ShowPage(int page)
{
    Frm->JvWizard1->setCurrentIndex(page);
    for (int i = 0; i < Frm->lstRoute->count(); ++i) {
        QFont font = Frm->lstRoute->item(i)->font();
        font.setBold(i == page);
        Frm->lstRoute->item(i)->setFont(font);
    }
    Frm->btnBack->setEnabled(page > pDeliveries);
    Frm->btnNext->setVisible(page != pFinish);
    LoadPage(page);
}

void TddOrganizationPeriodWizard::LoadPage(int page)
{
    if (!Period)
        return;
    switch (page) {
    case pDeliveries: LoadDeliveries(); break;
    case pOrders: LoadOrders(); break;
    case pTransfers: LoadTransfers(); break;
    case pStockTakes: LoadStockTakes(); break;
    case pFinish: {
        LoadTransfers();
        LoadStockTakes();
        const bool remaining = !Deliveries.empty() || !Orders.empty() || !Transfers.empty() || !StockTakes.empty();
        Frm->lblWarning->setVisible(remaining);
        Frm->btnFinish->setVisible(!remaining);
        return;
    }
    }
    Frm->btnFinish->setVisible(false);
}

// Deliveries from the start up to (not at) the end, still new.
void TddOrganizationPeriodWizard::LoadDeliveries()
{
    deliveries_.Flt()->Clear();
    deliveries_.Flt()->OrganizationID = OrganizationID();
    deliveries_.Flt()->DateFrom = Period->StartDate;
    deliveries_.Flt()->DateTo = Period->EndDate;
    deliveries_.Flt()->DeliveryStates.AddNew();
    deliveries_.Reload();
    Deliveries.clear();
    for (int i = 0; i < deliveries_.GetCount(); ++i) {
        TPurchaseDelivery* d = deliveries_.GetItem(i);
        if (!d->IsRemoved() && d->DeliveryState.Value == TEnumPurchaseOrderState::osNew && d->DateDelivered >= Period->StartDate
            && d->DateDelivered < Period->EndDate)
            Deliveries.push_back(d);
    }
    grids_[pDeliveries]->RefreshGrid();
}

void TddOrganizationPeriodWizard::LoadOrders()
{
    orders_.Flt()->Clear();
    orders_.Flt()->OrganizationID = OrganizationID();
    orders_.Flt()->DateFrom = Period->StartDate;
    orders_.Flt()->DateTo = Period->EndDate;
    orders_.Flt()->OrderStates.AddNew();
    orders_.Reload();
    Orders.clear();
    for (int i = 0; i < orders_.GetCount(); ++i) {
        TPurchaseOrder* o = orders_.GetItem(i);
        if (!o->IsRemoved() && o->OrderState.Value == TEnumPurchaseOrderState::osNew && o->DateCreated >= Period->StartDate
            && o->DateCreated < Period->EndDate)
            Orders.push_back(o);
    }
    grids_[pOrders]->RefreshGrid();
}

// Pending transfers strictly inside the period.
void TddOrganizationPeriodWizard::LoadTransfers()
{
    QStockTransferFilter& f = *transfers_.GetFilter();
    f.Clear();
    f.OrganizationID = OrganizationID();
    f.DateFrom = Period->StartDate;
    f.DateTo = Period->EndDate;
    f.PendingOnly = true;
    transfers_.Load();
    Transfers.clear();
    for (int i = 0; i < transfers_.GetCount(); ++i)
        if (!transfers_.GetItem(i)->IsRemoved())
            Transfers.push_back(transfers_.GetItem(i));
    grids_[pTransfers]->RefreshGrid();
}

// Stock takes not committed, from the start to the end inclusive.
void TddOrganizationPeriodWizard::LoadStockTakes()
{
    QStockTakeFilter& f = *stockTakes_.GetFilter();
    f.Clear();
    f.OrganizationID = OrganizationID();
    f.DateFrom = Period->StartDate;
    f.DateTo = Period->EndDate;
    f.CommittedMode = 2;
    stockTakes_.Load();
    StockTakes.clear();
    for (int i = 0; i < stockTakes_.GetCount(); ++i) {
        QStockTake* t = stockTakes_.GetItem(i);
        if (!t->IsRemoved() && t->StockTakeState != stCommitted)
            StockTakes.push_back(t);
    }
    grids_[pStockTakes]->RefreshGrid();
}

int TddOrganizationPeriodWizard::FocusedRow(int page) const { return grids_[std::size_t(page)]->SelectedIndex(); }

// The movement dialogs open through the object-dialog factory; without one nothing changes.
void TddOrganizationPeriodWizard::ModifyFocused(int page)
{
    const int row = FocusedRow(page);
    switch (page) {
    case pDeliveries:
        if (row >= 0 && row < int(Deliveries.size()) && RunObjectDialog(QStringLiteral("ExecuteModifyPurchaseDelivery"), Deliveries[std::size_t(row)], nullptr, &clerk_, Frm))
            Deliveries[std::size_t(row)]->Save();
        break;
    case pOrders:
        if (row >= 0 && row < int(Orders.size()) && RunObjectDialog(QStringLiteral("ExecuteModifyPurchaseOrder"), Orders[std::size_t(row)], nullptr, &clerk_, Frm)) {
            Orders[std::size_t(row)]->SetChanged();
            Orders[std::size_t(row)]->Save();
        }
        break;
    case pTransfers:
        if (row >= 0 && row < int(Transfers.size())) {
            // The dialog opens every transfer of the focused one's reference.
            TStockTransfer transfer;
            transfer.ID = Transfers[std::size_t(row)]->ID;
            transfer.Ref = Transfers[std::size_t(row)]->Ref;
            RunObjectDialog(QStringLiteral("ExecuteModifyStockTransfer"), &transfer, nullptr, &clerk_, Frm);
        }
        break;
    case pStockTakes:
        if (row < 0 || row >= int(StockTakes.size())) {
            VemraMessages().ShowModal(QStringLiteral("No order selected."));
            return;
        }
        ExecuteModifyStockTake(StockTakes[std::size_t(row)]->ID, Frm, &clerk_, true);
        break;
    default: return;
    }
    if (row >= 0)
        LoadPage(page);
}

void TddOrganizationPeriodWizard::DeleteSelected(int page)
{
    TddDeleteObjectDevExQuantum dialog(nullptr);
    const auto describe = [page, this](int row, int& id) -> QString {
        switch (page) {
        case pDeliveries: id = Deliveries[std::size_t(row)]->ID; return Deliveries[std::size_t(row)]->DisplayString();
        case pOrders: id = Orders[std::size_t(row)]->ID; return Orders[std::size_t(row)]->DisplayString();
        case pTransfers: id = Transfers[std::size_t(row)]->ID; return Transfers[std::size_t(row)]->DisplayString();
        default: id = StockTakes[std::size_t(row)]->ID; return StockTakes[std::size_t(row)]->DisplayString();
        }
    };
    for (int row : grids_[std::size_t(page)]->SelectedRows()) {
        int id = 0;
        const QString text = describe(row, id);
        dialog.AddObject(id, row, text);
    }
    if (dialog.DeleteObjects.empty())
        return;
    dialog.InitializeObjectList();
    if (dialog.Direct() != 1)
        return;
    for (const TDeleteObject& d : dialog.DeleteObjects) {
        if (!d.Selected)
            continue;
        const std::size_t row = std::size_t(d.RecordIndex);
        switch (page) {
        case pDeliveries: Deliveries[row]->SetRemoved(); break;
        case pOrders: Orders[row]->SetRemoved(); break;
        case pTransfers: Transfers[row]->SetRemoved(); break;
        default: StockTakes[row]->SetRemoved(); break;
        }
    }
    switch (page) {
    case pDeliveries: deliveries_.Save(); break;
    case pOrders: orders_.Save(); break;
    case pTransfers: transfers_.Save(); break;
    default: stockTakes_.Save(); break;
    }
    LoadPage(page);
}

void TddOrganizationPeriodWizard::CommitStockTake()
{
    const int row = FocusedRow(pStockTakes);
    if (row < 0 || row >= int(StockTakes.size()))
        return;
    QStockTake* take = StockTakes[std::size_t(row)];
    if (take->StockTakeState == stCommitted) {
        VemraMessages().ShowModal(QStringLiteral("Stock take already committed."));
        return;
    }
    if (!take->SnapShotTaken) {
        VemraMessages().ShowModal(QStringLiteral("Stock take requires snapshot to be taken before comitting."));
        return;
    }
    if (!VemraMessages().ShowConfirmYesNo(QStringLiteral("Are you sure you wish to commit the stock take ") + take->DisplayString() + QStringLiteral("?")))
        return;
    take->CommitStockTake();
    LoadPage(pStockTakes);
}

} // namespace bv
