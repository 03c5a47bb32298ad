#pragma once
// Purchase orders: the order dialog (header, state, delivery cost, notes, OK with its follow-ups
// print, e-mail and electronic submission), its items tab (quantities and costs in the order's
// display unit, tax colours, preload of a supplier's stock) and the item dialog (a stock from
// the supplier's lookup, quantity and cost in a display unit, "Continue" for the next one).

#include "dialogs/dialog_pattern.h"
#include "dialogs/movements/movements_common.h"
#include "objects/sales/clerk.h"
#include "objects/stock/purchase_order.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/supplier.h"
#include "objects/venue/department.h"
#include "objects/venue/event.h"
#include "objects/venue/location.h"
#include "objects/venue/organization.h"
#include "ui/combos.h"
#include "ui/lookup_combo.h"
#include "framework/message_manager.h"
#include "ui/tab_director.h"

#include <QPushButton>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;

namespace bv {

class TPagedLookupModel;

// ---- The item dialog

class TfrmPurchaseOrderItemMod : public TfrmBASEDialog {
public:
    explicit TfrmPurchaseOrderItemMod(QWidget* parent = nullptr);
    TcxExtLookupComboBox* cxStock;
    QPushButton *btnAddStock, *btnContinue;
    QCheckBox *chkShowAllStock, *chkUpdateStockPrice;
    QComboBox* cmbUnits;
    QLabel *lblUnitsSelected, *lblStockStatus, *lblStyleNumber;
    QLineEdit *edtQuantity, *edtUnitCostTaxExc, *edtUnitCostTaxInc, *edtUnitTax, *edtTotalCostTaxExc, *edtTotalCostTaxInc,
        *edtTotalTax, *edtStockUnitPrice, *edtStyleNumber, *edtRejected, *edtRejectReason;
    QDateEdit* dtpDateDue;
    QLabel *lblRejected, *lblRejectReason;
};

// What the order and delivery item dialogs share: the lookup, the display unit, the cost edits
// and "Continue". A concrete dialog says where its line's quantity lives.
class TddPurchaseLineMod : public TddBASEMod {
public:
    TddPurchaseLineMod(void* owner, const QString& key);
    ~TddPurchaseLineMod() override;
    void InitializeReadOnly();
    void ValidateGUI() override;
    int FormShowModal() override;
    bool Continue() const { return continue_; }

    TfrmPurchaseOrderItemMod* Frm = nullptr;

protected:
    // The line's quantity, its tax rate, the supplier and organisation of its document.
    virtual TStockQuantity& LineQuantity() = 0;
    virtual double Rate() const = 0;
    virtual int SupplierID() const = 0;
    virtual int OrganizationID() const = 0;
    virtual bool RetailSupplier() const = 0;
    virtual void AssignStock(int stockID) = 0;
    virtual void SetUnitPrice(bool withTax, TEnumStockUnitType unit, double price) = 0;
    virtual double UnitTax() const = 0;
    virtual double UnitExc() const = 0;
    virtual double UnitInc() const = 0;
    virtual double TotalExc() const = 0;
    virtual double TotalInc() const = 0;
    virtual double TotalTax() const = 0;
    virtual double SupplierUnitCost() const = 0;
    // "Stock 'x' is already in the current order." when another line has the stock.
    virtual QString DuplicateMessage(int stockID) const = 0;
    virtual const TClerk* DocumentClerk() const = 0;

    void BuildLookup();
    void UpdateUnitValues();
    void ChangeStock();
    void OnEditQuantity();
    void OnEditUnitCost(bool withTax);
    void OnEditTotalCost(bool withTax);
    void OnAddStock();
    TEnumStockUnitType Unit() const;

    std::unique_ptr<TPagedLookupModel> stockRows_; // the combo's rows; outlives the director
    std::unique_ptr<TDevExExtLookupComboDirector> lookup_;
    QString key_;
    bool filling_ = false;
    bool continue_ = false;
};

// The order's and the delivery's item dialogs over their working line: the figures come from it.
template <class Line>
class TddPurchaseLineModOf : public TddPurchaseLineMod {
public:
    using TddPurchaseLineMod::TddPurchaseLineMod;
    void SetOriginalToObject() override { Object = &Working; }
    void AssignOriginalToObject() override
    {
        if (Object)
            Working.Assign(Object);
    }

    Line Working;

protected:
    TStockQuantity& LineQuantity() override { return Working.Quantity; }
    double Rate() const override { return Working.GetTaxRate(); }
    double UnitTax() const override { return Working.CalculatedUnitTax(); }
    double UnitExc() const override { return Working.CalculatedUnitPriceTaxExclusive(); }
    double UnitInc() const override { return Working.CalculatedUnitPriceTaxInclusive(); }
    double TotalExc() const override { return Working.CalculatedTotalPriceTaxExclusive(); }
    double TotalInc() const override { return Working.CalculatedTotalPriceTaxInclusive(); }
    double TotalTax() const override { return Working.CalculatedTax(); }
    double SupplierUnitCost() const override { return Working.CalculatedSupplierUnitCost(); }
    const TClerk* DocumentClerk() const override { return &clerk_; }
    void SetUnitPrice(bool withTax, TEnumStockUnitType unit, double price) override
    {
        if (withTax)
            Working.SetUnitPriceTaxInclusive(unit, price);
        else
            Working.SetUnitPriceTaxExclusive(unit, price);
    }

    TClerk clerk_;
};

class TddPurchaseOrderItemMod : public TddPurchaseLineModOf<TPurchaseOrderItem> {
public:
    explicit TddPurchaseOrderItemMod(void* owner);
    void InitializePurchaseOrder(TPurchaseOrder* order);
    void ValidateGUI() override;
    int FormShowModal() override;
    void CopyGUIToObject() override;
    void AddToList() override;

protected:
    int SupplierID() const override { return Working.OrderSupplierID(); }
    int OrganizationID() const override { return Working.PurchaseOrder ? Working.PurchaseOrder->OrganizationID : 0; }
    bool RetailSupplier() const override;
    void AssignStock(int stockID) override;
    QString DuplicateMessage(int stockID) const override;
};

// ---- What the order's and the delivery's items tabs share: the working list, the rows shown
// (the lines not removed), delete of the focused row without confirmation, and the "changed"
// callback.

// The items tab form: "Add &Retail" after Add and the tax colours' "KEY" in the footer.
class TfrmPurchaseLinesTab : public TfrmBASEDevExQuantumGridTab {
public:
    TfrmPurchaseLinesTab(QWidget* parent, const QString& name);
    QPushButton* btnAddRetail;
    QWidget* pnlKey;
};

template <class Line, class List>
class TddPurchaseLinesTab : public TddBASEDevExQuantumGridTab {
public:
    using TddBASEDevExQuantumGridTab::TddBASEDevExQuantumGridTab;

    void ExecuteRefreshData() override
    {
        rows_.clear();
        for (int i = 0; i < items_.GetCount(); ++i)
            if (items_.GetItem(i)->IsNotRemoved())
                rows_.push_back(items_.GetItem(i));
        if (GridDirector)
            GridDirector->RefreshGrid();
    }
    void ExecuteDeleteItem() override
    {
        Line* l = Row(GridDirector->SelectedIndex());
        if (!l) {
            VemraMessages().ShowModal(QStringLiteral("No Stock selected."));
            return;
        }
        l->SetRemoved();
        items_.SetChanged();
        ExecuteRefreshData();
        Changed();
    }
    void ExecuteModifyItem() override {}
    int GetRecordCount() override { return int(rows_.size()); }
    Line* Row(int row) const { return row >= 0 && row < int(rows_.size()) ? rows_[std::size_t(row)] : nullptr; }
    List& Items() { return items_; }
    bool IsReadOnly() const { return readOnly_; }

    std::function<void()> OnChanged;

protected:
    void Changed()
    {
        if (OnChanged)
            OnChanged();
    }
    // The form made and wired: no Modify or Copy; "Add &Retail" where retail is shown.
    template <class F>
    void SetUpForm(F*& form, bool showRetail, const std::function<void()>& addRetail)
    {
        CreateForm(form);
        InitializeForm(form, true);
        ExecuteFooterVisible(true);
        form->btnModify->hide();
        form->btnCopy->hide();
        if (!showRetail)
            form->btnAddRetail->hide();
        QObject::connect(form->btnAddRetail, &QPushButton::clicked, form, addRetail);
        GridDirector->ClearFields();
        GridDirector->SetOptionBand(true);
    }
    // The unit and total cost columns under their bands, totals summed in the footer; the grid
    // bound to the rows, each row's text in its tax colour for the document's supplier (none
    // without a document).
    void AddCostFieldsAndBind(const QString& unitBand, const QString& totalBand, const std::function<std::optional<int>()>& supplierID)
    {
        TDevExQuantumGridDirector& g = *GridDirector;
        g.AddFieldCurrency(QStringLiteral("UnitCostTaxExc"), QStringLiteral("Unit Cost (Tax Exc)"), 120, unitBand, 6);
        g.AddFieldCurrency(QStringLiteral("UnitCostTaxInc"), QStringLiteral("Unit Cost (Tax Inc)"), 120, unitBand, 6);
        g.AddFieldCurrency(QStringLiteral("UnitTax"), QStringLiteral("Unit Tax"), 80, unitBand, 6);
        g.AddFieldCurrency(QStringLiteral("TotalCostTaxExc"), QStringLiteral("Total Cost (Tax Exc)"), 120, totalBand, 6);
        g.AddFieldCurrency(QStringLiteral("TotalCostTaxInc"), QStringLiteral("Total Cost (Tax Inc)"), 120, totalBand, 6);
        g.AddFieldCurrency(QStringLiteral("TotalTax"), QStringLiteral("Total Tax"), 80, totalBand, 6);
        for (const char* name : {"TotalCostTaxExc", "TotalCostTaxInc", "TotalTax"})
            g.SetFieldSummary(QLatin1String(name), false, QString());
        g.SetOptionFooter(true);
        g.AssignDataSource([this](int row, int column) { return PopulateGridRow(row, column); }, [this] { return GetRecordCount(); });
        g.AssignDataUpdate([this](int row, int column, const QVariant& v) { UpdateGridData(row, column, v); });
        SetRowTextColours(g, [this, supplierID](int row) {
            const Line* l = Row(row);
            const std::optional<int> supplier = supplierID();
            return l && supplier ? PurchaseTaxColour(*l->Quantity.Stock, *supplier) : QColor();
        });
    }
    // The cells both grids show alike (unit costs per display unit, rounded to six places when
    // asked); nothing for another column.
    std::optional<QVariant> CommonCell(const QString& name, const Line& l, TEnumStockUnitType unit, bool roundUnitCosts) const
    {
        const TStock& s = *l.Quantity.Stock;
        const auto perUnit = [&](double perBase) {
            const double v = PerDisplayUnit(l.Quantity, unit, perBase);
            return roundUnitCosts ? Round6(v) : v;
        };
        if (name == QLatin1String("StockCode"))
            return s.Code;
        if (name == QLatin1String("StockDescription"))
            return s.DisplayString();
        if (name == QLatin1String("Category"))
            return DisplayOf<TStockCategory>(s.CategoryID);
        if (name == QLatin1String("PurchaseUnit"))
            return TStockUnitType(unit).AsStockUnitDescription(&s, true);
        if (name == QLatin1String("UnitCostTaxExc"))
            return perUnit(l.CalculatedUnitPriceTaxExclusive());
        if (name == QLatin1String("UnitCostTaxInc"))
            return perUnit(l.CalculatedUnitPriceTaxInclusive());
        if (name == QLatin1String("UnitTax"))
            return perUnit(l.CalculatedUnitTax());
        if (name == QLatin1String("TotalCostTaxExc"))
            return l.CalculatedTotalPriceTaxExclusive();
        if (name == QLatin1String("TotalCostTaxInc"))
            return l.CalculatedTotalPriceTaxInclusive();
        if (name == QLatin1String("TotalTax"))
            return l.CalculatedTax();
        return std::nullopt;
    }
    // The document's lines copied in, each pointing back to it; and back into the document.
    template <class Doc>
    void CopyLinesIn(Doc* doc, const std::function<void(Line&)>& pointBack)
    {
        if (!doc)
            return;
        doc->ActivateSubjects(true, false);
        items_.Assign(&doc->GetItems());
        for (int i = 0; i < items_.GetCount(); ++i)
            pointBack(*items_.GetItem(i));
    }
    template <class Doc>
    void CopyLinesOut(Doc* doc, const std::function<void(Line&)>& pointBack)
    {
        List& to = doc->GetItems();
        to.Assign(&items_);
        for (int i = 0; i < to.GetCount(); ++i)
            pointBack(*to.GetItem(i));
        to.SetChanged();
    }
    // Each stock of the chosen retail items, for a new line; then the list is marked changed.
    void AddRetailLines(int organisationID, int supplierID, const std::function<void(int stockID)>& add)
    {
        std::vector<int> retail;
        if (!LaunchRetailSelection(organisationID, supplierID, retail))
            return;
        for (int retailID : retail) {
            std::vector<int> chosen;
            if (LaunchStockSelection(retailID, chosen))
                for (int stockID : chosen)
                    add(stockID);
        }
        items_.SetChanged();
        ExecuteRefreshData();
        Changed();
    }
    // Runs the item dialog D on the list until it is left other than with "Continue".
    template <class D>
    void AddThroughDialog(QWidget* owner, const std::function<void(D&)>& initialise)
    {
        for (;;) {
            D dialog(owner);
            dialog.InitializeAdd(&items_);
            initialise(dialog);
            if (readOnly_)
                dialog.InitializeReadOnly();
            dialog.Direct();
            items_.SetChanged();
            if (!dialog.Continue())
                break;
            Changed();
        }
        ExecuteRefreshData();
        Changed();
    }

    List items_;
    std::vector<Line*> rows_;
    bool readOnly_ = false;
};

// ---- The items tab

class TfrmPurchaseOrderItemDevExTab : public TfrmPurchaseLinesTab {
public:
    explicit TfrmPurchaseOrderItemDevExTab(QWidget* parent = nullptr)
        : TfrmPurchaseLinesTab(parent, QStringLiteral("frmPurchaseOrderItemDevExTab"))
    {
    }
};

class TddPurchaseOrderItemDevExTab : public TddPurchaseLinesTab<TPurchaseOrderItem, TmgrPurchaseOrderItem> {
public:
    explicit TddPurchaseOrderItemDevExTab(void* owner);
    ~TddPurchaseOrderItemDevExTab() override;

    void InitializePurchaseOrder(TPurchaseOrder* order);
    void FinalizePurchaseOrder(TPurchaseOrder* order);
    void InitializeReadOnly() { SetReadOnly(true); }
    void InitializeReadAndWrite() { SetReadOnly(false); }
    void StripNonSuppliedStock(bool preload);
    void SetupReportViewVisibleStyleNumber();
    void SetVirtualUnitExternal(TEnumStockUnitType unit);
    void ExecuteReloadDataExternal() { ExecuteRefreshData(); }

    void ExecuteReloadData() override { ExecuteRefreshData(); }
    void ExecuteAddItem() override;
    QVariant PopulateGridRow(int row, int column) override;
    void UpdateGridData(int row, int column, const QVariant& value) override;

    std::function<void(double items, double total)> OnTotals;
    TfrmPurchaseOrderItemDevExTab* Frm = nullptr;

private:
    void SetReadOnly(bool readOnly);
    void ExecuteAddRetailItem();
    TEnumStockUnitType Unit() const { return order_ ? order_->UnitType.Value : suPurchase; }

    TPurchaseOrder* order_ = nullptr;
};

// ---- The order dialog

class TfrmPurchaseOrderMod : public TfrmBASEDialog {
public:
    explicit TfrmPurchaseOrderMod(QWidget* parent = nullptr);
    QLineEdit *edtRef, *edtSupplierRef, *edtSubTotal, *edtDeliveryCost, *edtOrderTotal;
    QLabel *lblRef, *lblOrganization, *lblDepartment, *lblSupplier, *lblClerk, *lblCancelDate, *lblSubTotal;
    QComboBox *cmbOrganization, *cmbDepartment, *cmbClerk, *cmbLocation, *cmbUnits;
    TcxComboBox* cmbSupplier;
    QDateEdit *dtpDateCreated, *dtpCancelDate;
    QCheckBox *chkOrderSent, *chkDisallowCredits;
    QRadioButton *rdbPending, *rdbClosed;
    QTabWidget* pgcPurchaseOrderDetail;
    QWidget *tabComments, *pnlHeader, *pnlFooter;
    QPlainTextEdit* memNotes;
    QToolButton* abtnOK;
    QMenu* mnuAdd;
    QAction *mnuPrint, *mnuEmail, *mnuSubmit;
};

class TddPurchaseOrderModModeless : public TddBASEMod {
public:
    explicit TddPurchaseOrderModModeless(void* owner);
    ~TddPurchaseOrderModModeless() override;

    void InitializeObject(TPurchaseOrder* order);
    void FinalizeObject(TPurchaseOrder* order);
    void InitializeAssociatedEvent(TEvent* event) { event_ = event; }
    void InitializeReadOnly();
    bool DirectModal();
    int FollowUp() const { return followUp_; }

    void BeforeDirect() override;
    void BeforeShow() override;
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ChangeSystemClerk() override;
    void ExecuteHelpFile() override { OpenHelpContext(601); }

    TfrmPurchaseOrderMod* Frm = nullptr;
    TPurchaseOrder Working;
    TddPurchaseOrderItemDevExTab* ItemsTab() const { return itemsTab_.get(); }

private:
    void OnOK(int followUp);
    void UpdateTotals(double items, double total);
    void UpdateTotals() { UpdateTotals(Working.CalculatedItemsTotalPrice(), Working.CalculatedTotalPrice()); }
    void PopulateSupplierCombo();
    void PopulateOrganizationCombos();
    void CopyGUIToObject_Supplier();
    void RefreshSupplierDependents();
    void OnChangeOrganization();
    void OnChangeDepartment();
    void OnChangeSupplier();
    void OnChangeAmount();
    void OnChangeOrderNumber();
    void OnChangeUnits();
    void OnChangeDateCreated();
    double OrganizationTaxRate();

    std::unique_ptr<TddPurchaseOrderItemDevExTab> itemsTab_;
    std::unique_ptr<TAutoCombo> supplier_;
    TmgrOrganization organisations_;
    TmgrClerk clerks_;
    TmgrDepartment departments_;
    TmgrLocation locations_;
    TEvent* event_ = nullptr;
    TPurchaseOrderState shownState_;
    bool readOnly_ = false;
    bool fillingOrganisation_ = false;
    bool filling_ = false;
    int followUp_ = 0;
    QString caption_;
};

// The callers' steps: load, run the dialog modally, on OK write back and save (one
// transaction; a failure is shown and nothing is stored), then the chosen follow-up. True when
// the order was saved.
bool ExecuteModifyPurchaseOrder(TPurchaseOrder* order, void* owner, const TClerk* clerk);
// A new order added to the list and saved the same way.
bool ExecuteAddPurchaseOrder(TmgrPurchaseOrder* list, void* owner, const TClerk* clerk);
// The follow-up after a saved order: 1 print, 2 e-mail to the supplier's first contact, 3
// electronic submission noted in the comments with OrderSent set.
void PerformOrderFollowUp(TPurchaseOrder& order, int followUp, const TClerk* clerk);

} // namespace bv
