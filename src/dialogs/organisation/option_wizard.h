#pragma once
// The organisation option wizard: the organisation's numbered options page by page, on a private
// copy of the organisation. A page is read when entered and written back (rows made when missing)
// when left or on Finish; a page never entered keeps its stored rows. Finish posts, for the
// organisation's tills, the updates the user's changes need: system (7), terminal (8), location (5).

#include "objects/stock/stock.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_list.h"
#include "framework/gateway_workstation.h"
#include "objects/venue/organization.h"
#include "ui/grid_director.h"
#include "ui/dialog_director.h"

#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace bv {

class TfrmOrganizationOptionWizard : public QDialog {
public:
    explicit TfrmOrganizationOptionWizard(QWidget* parent = nullptr);
    QListWidget* lstRoute; // the route map: a click jumps to the page
    QStackedWidget* JvWizard1;
    QWidget *pgeWelcome, *pgeGeneralOptions, *pgeTillOptions, *pgeInterfaceOptions, *pgeEventsOptions, *pgeStockOptions, *pgeSystemPLUs,
        *pgePrintingOptions, *pgeLoyalty;
    QLabel* lblWelcome;
    // General
    QCheckBox* chkAutoInsert;
    QComboBox* cmbAutoSort;
    QCheckBox *chkZeroPriceMode, *chkShowMeals, *chkShowSpoilage, *chkStockTakeSnapshot, *chkAutoCommitStockTake;
    QCheckBox *chkConsolidatedClerkReportShowRedeemed, *chkHideEventsDates, *chkGroupTotals, *chkHideShading, *chkCovers, *chkAllowDuplicates;
    QLineEdit *edtWarningDays, *edtErrorDays, *edtDefaultTagExpiry, *edtMinClerkClockBreak;
    QWidget *grpSiteFlashing, *grpEmployeeMeals, *grpCashroom;
    // Interface
    QLineEdit* edtDieboldLocation;
    QRadioButton *rdbAppendZero, *rdbAppendLCC1, *rdbAppendLCC2;
    // Events
    QComboBox* cmbSWSPageSize;
    QCheckBox *chkShowDecimalPlaces, *chkShowTotalAvailable, *chkAllowMovementToCloseEvents;
    // Terminals
    QRadioButton *rdoDDMMYY, *rdoMMDDYY, *rdoDollars, *rdoCents, *rdo12Hour, *rdo24Hour, *rdoDown, *rdoNone, *rdoUpDown;
    QLineEdit *edtMaxTableNumber, *edtDollarAmount, *edtRoundingAmount;
    QCheckBox *chkEuroFont, *chkLocationLogon, *chkSplitPayment, *chkPriceLevelRecording, *chkTableIndexing, *chkCashupReset,
        *chkAutoLogOn;
    // Stock
    QLineEdit *edtStateDescription, *edtOtherDescription, *edtServiceCharge, *edtServiceChargePercentage, *edtRounding, *edtDrinkingAge;
    QComboBox *cmbDrinkingCategory, *cmbSCCategory, *cmbSCPrice;
    QCheckBox *chkEnterAsPercentage, *chkRecipeChargeablOnly, *chkGLCodeMandatory;
    QLineEdit* edtSupplierTax;
    QWidget *grpStockEntry, *grpGLCode, *grpSuppliers;
    QWidget* grpRounding;
    QRadioButton *rdbSCNone, *rdbSCDown, *rdbSCUpDown;
    // System PLU's
    TcxGrid* cxSystemPLUs;
    // Printing
    QLineEdit *edtEndingCountVariance, *edtCashCountVariance;
    QCheckBox* chkTagSummaryReceipt;
    QPlainTextEdit* mmoTrailer;
    QWidget* grpEndCountVariance;
    // Loyalty
    QRadioButton *rdoLocal, *rdoCentral;
    QComboBox* cmbLoyaltyWorkstation;
    QLineEdit *edtLCSApplicationID, *edtLCSURL;
    QCheckBox* chkAcceptCCRequests;
    QComboBox* cmbSubmitLoyaltySales;
    QLineEdit* edtLCSPassword; // masked; the stored value is never shown
    QLineEdit* edtRedemption;
    QLabel* lblCalculation;
    QPushButton *btnBack, *btnNext, *btnFinish, *btnCancel;
};

class TddOrganizationOptionWizard : public TddBASEForm {
public:
    enum Page { pWelcome, pGeneral, pTerminals, pInterface, pEvents, pStock, pSystemPLUs, pPrinting, pLoyalty, pCount };

    explicit TddOrganizationOptionWizard(void* owner);
    ~TddOrganizationOptionWizard() override;

    void InitializeOrganization(const TOrganization* organisation);
    void ShowPage(int page);
    int CurrentPage() const;
    // Saves the page on screen, posts the flagged updates, ends with OK.
    void FormFinishClick();
    void OnChangeRedemption();
    // The central-loyalty settings are open only while the central service is chosen.
    void UpdateLoyaltyEnabled();
    void OnClickUsePercentage();

    // The System PLU's grid.
    int GetRecordCount() const { return products_.GetCount(); }
    QVariant PopulateGridRow(int row, int column);
    void UpdateGridData(int row, int column, const QVariant& value);
    TDevExQuantumGridDirector* ProductGrid() const { return grid_.get(); }

    TOrganization& Organization() { return organisation_; }
    TfrmOrganizationOptionWizard* Frm = nullptr;
    bool SystemUpdate = false, TerminalUpdate = false, LocationUpdate = false;

private:
    struct Binding {
        int Page;
        std::function<void(TmgrOrganizationOption&)> Load, Save;
    };
    void Bind();
    void LoadPage(int page);
    void SavePage(int page);
    void LoadProducts();
    // The organisation's row of the product, added (with the product's texts) when missing.
    TOrganizationStockCategory* RowOf(const TStock& product);
    TStock* Product(int plu) const;
    void LoadStockPage();
    void SaveStockPage();
    void SetupReportView();

    TOrganization organisation_;
    TmgrStock products_;
    TmgrStockCategory categories_;
    TmgrWorkstation workstations_;
    bool workstationsLoaded_ = false;
    bool productsLoaded_ = false;
    std::unique_ptr<TDevExQuantumGridDirector> grid_;
    std::vector<Binding> bindings_;
    std::vector<bool> entered_;
    bool filling_ = false;
    bool inRedemption_ = false;
};

} // namespace bv
