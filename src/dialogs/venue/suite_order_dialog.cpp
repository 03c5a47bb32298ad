#include "dialogs/venue/suite_order_dialog.h"

#include "framework/language.h"
#include "objects/sales/customer.h"
#include "objects/venue/event.h"
#include "objects/venue/suite.h"

#include <QComboBox>
#include <QFormLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bv {

TfrmSuiteOrderMod::TfrmSuiteOrderMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmSuiteOrderMod"));
    setWindowTitle(QStringLiteral("Suite Order"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    auto* top = new QFormLayout;
    main->addLayout(top);
    const auto combo = [this](const char* name) {
        auto* c = new QComboBox(pnlDialogMain);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    cmbEvent = combo("cmbEvent");
    top->addRow(QStringLiteral("Event"), cmbEvent);
    cmbSuiteCustomer = combo("cmbSuiteCustomer");
    top->addRow(QStringLiteral("Suite Customer"), cmbSuiteCustomer);
    cmbOrderType = combo("cmbOrderType");
    cmbOrderType->addItem(QStringLiteral("Advance Day Order"), int(soAdvanceDayOrder));
    cmbOrderType->addItem(QStringLiteral("Event Day Order"), int(soEventDayOrder));
    top->addRow(QStringLiteral("Order"), cmbOrderType);
    pgcDetails = new QTabWidget(pnlDialogMain);
    pgcDetails->setObjectName(QStringLiteral("pgcDetails"));
    main->addWidget(pgcDetails, 1);
    resize(900, 560);
}

TddSuiteOrderMod::TddSuiteOrderMod(void* owner) : TddBASEMod(owner, false)
{
    CreateForm(Frm);
    InitializeFormState(Frm, DialogKey(QStringLiteral("Istrovel"), QStringLiteral("SuiteOrderMod")));
    // Not an object of a list: OK stores the order object itself.
    SetModeModify();
    items_ = std::make_unique<TddSuiteOrderDynamicOrderQuantumTab>(this);
    items_->InitializePC(Frm->pgcDetails);
    QObject::connect(Frm->cmbEvent, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeOrder(); });
    QObject::connect(Frm->cmbSuiteCustomer, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeOrder(); });
    QObject::connect(Frm->cmbOrderType, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeOrderType(); });
    ActivateFormState();
}

TddSuiteOrderMod::~TddSuiteOrderMod()
{
    items_->SetSuiteOrderDynamic(nullptr);
    items_->FinalizePC();
    items_.reset();
    FinalizeFormState();
    DestroyForm(Frm);
}

void TddSuiteOrderMod::CopyObjectToGUI()
{
    Loading = true;
    Frm->cmbEvent->clear();
    Frm->cmbEvent->addItem(WILDCARDSTRINGNULL(), 0);
    TmgrEvent events;
    events.Load();
    for (int i = 0; i < events.GetCount(); ++i)
        Frm->cmbEvent->addItem(events.GetItem(i)->DisplayString(), events.GetItem(i)->ID);
    Frm->cmbSuiteCustomer->clear();
    Frm->cmbSuiteCustomer->addItem(WILDCARDSTRINGNULL(), -1);
    suiteCustomers_.clear();
    TmgrSuite suites;
    suites.Load();
    suites.SortByDisplayString();
    for (int i = 0; i < suites.GetCount(); ++i) {
        TSuite* suite = suites.GetItem(i);
        TmgrSuiteCustomer customers;
        customers.Owner = suite;
        customers.Reload();
        for (int c = 0; c < customers.GetCount(); ++c) {
            const int customer = customers.GetItem(c)->CustomerID;
            Frm->cmbSuiteCustomer->addItem(suite->DisplayString() + QStringLiteral(" - ") + DisplayOf<TCustomer>(customer),
                                           int(suiteCustomers_.size()));
            suiteCustomers_.push_back({suite->ID, customer});
        }
    }
    Frm->cmbEvent->setCurrentIndex(0);
    Frm->cmbSuiteCustomer->setCurrentIndex(0);
    Frm->cmbOrderType->setCurrentIndex(0);
    Loading = false;
    OnChangeOrder();
}

void TddSuiteOrderMod::ChangeSystemClerk()
{
    items_->SystemClerk.Assign(&SystemClerk);
    items_->ChangeSystemClerk();
}

void TddSuiteOrderMod::OnChangeOrder()
{
    if (Loading)
        return;
    // The order shown before is dropped: only OK stores one.
    items_->SetSuiteOrderDynamic(nullptr);
    order_.reset();
    const int event = Frm->cmbEvent->currentData().toInt();
    const int entry = Frm->cmbSuiteCustomer->currentData().toInt();
    if (event != 0 && entry >= 0 && entry < int(suiteCustomers_.size())) {
        order_ = std::make_unique<TSuiteOrderDynamic>();
        order_->Event.ID = event;
        order_->Suite.ID = suiteCustomers_[std::size_t(entry)].SuiteID;
        order_->Customer.ID = suiteCustomers_[std::size_t(entry)].CustomerID;
        order_->SaleStateFilter = 1;
        order_->EnteredClerk.ID = order_->ServerClerk.ID = SystemClerk.ID;
        order_->Initialize();
        if (order_->ID == 0)
            order_->AssignSuiteCustomerDefaultSettings(soBoth, false);
    }
    items_->SetSuiteOrderDynamic(order_.get());
    OnChangeOrderType();
}

void TddSuiteOrderMod::OnChangeOrderType()
{
    if (Loading)
        return;
    items_->SetOrderType(QSuiteOrderType(Frm->cmbOrderType->currentData().toInt()));
    items_->ExecuteRefreshData();
}

void TddSuiteOrderMod::ValidateGUI()
{
    if (Frm->cmbEvent->currentData().toInt() == 0)
        ErrorList << QStringLiteral("Must select an Event.");
    if (Frm->cmbSuiteCustomer->currentData().toInt() < 0)
        ErrorList << QStringLiteral("Must select a Suite Customer.");
    if (!ErrorList.isEmpty() || !order_)
        return;
    // Stored here so that a failed save keeps the dialog and its order open.
    if (!order_->Finalize(false))
        ErrorList << QStringLiteral("The suite order could not be saved.");
}

bool ExecuteModifySuiteOrder(void* owner, const TClerk* clerk)
{
    TddSuiteOrderMod director(owner);
    if (clerk)
        director.InitializeSystemClerk(clerk);
    return director.DirectBoolean() && director.Order() && director.Order()->ID != 0;
}

} // namespace bv
