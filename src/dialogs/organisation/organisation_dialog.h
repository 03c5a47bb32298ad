#pragma once
// The organisation dialog: description, default country, address details, delivery and invoice
// addresses, the price levels it uses with its own names for them, and its periods as an
// embedded page. "Options" runs the option wizard on the working organisation.

#include "dialogs/dialog_pattern.h"
#include "objects/venue/country.h"
#include "objects/venue/organization.h"
#include "ui/grid_director.h"

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace bv {

class TddOrganizationPeriodRvwTab;
class TddOrganizationMediaRvwTab;
class TddOrganizationTillPromptRvwTab;
class TddDiscountTypeDevExQuantumTab;

class TfrmOrganizationMod : public TfrmBASEDialog {
public:
    explicit TfrmOrganizationMod(QWidget* parent = nullptr);
    QLabel *lblDescription, *lblCountry;
    QLineEdit* edtDescription;
    QComboBox* cmbCountry;
    QPushButton* btnSystemOptions;
    QTabWidget* pgcMain;
    QWidget *cxPriceLevels, *cxDetails, *cxDelivery, *cxInvoice;
    TcxGrid* cxReview;
    QLineEdit *edtCompanyName, *edtAddress1, *edtAddress2, *edtAddress3, *edtState, *edtPostCode, *edtPhone, *edtFax,
        *edtEmail, *edtInternet, *edtRef;
    // Company name, address 1 to 3, state, post code.
    std::array<QLineEdit*, 6> edtDelivery{}, edtInvoice{};
    QPushButton *btnDeliveryCopyFromDetails, *btnInvoiceCopyFromDetails;
};

class TddOrganizationMod : public TddObjectMod<TOrganization, TfrmOrganizationMod> {
public:
    explicit TddOrganizationMod(void* owner);
    ~TddOrganizationMod() override;

    void BeforeDirect() override;
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ExecuteHelpFile() override { OpenHelpContext(210); }

    // The option wizard on the working organisation; its options and stock rows taken on OK.
    void ExecuteOptionWizard();
    void OnClickDeliveryCopyDetails();
    void OnClickInvoiceCopyDetails();
    void SetupReportView();
    int GetRecordCount() const;
    QVariant PopulateGridRow(int row, int column) const;
    void UpdateGridData(int row, int column, const QVariant& value);

    TddOrganizationPeriodRvwTab* PeriodTab() const { return periods_.get(); }
    TddOrganizationMediaRvwTab* MediaTab() const { return media_.get(); }
    TddOrganizationTillPromptRvwTab* TillPromptTab() const { return prompts_.get(); }
    TddDiscountTypeDevExQuantumTab* DiscountTypeTab() const { return discounts_.get(); }
    TDevExQuantumGridDirector* PriceLevelGrid() const { return grid_.get(); }

protected:
    void CopyLists(TOrganization& to, const TOrganization& from) override;

private:
    std::array<QLineEdit*, 6> DetailEdits() const;

    TmgrCountry countries_;
    std::unique_ptr<TDevExQuantumGridDirector> grid_;
    std::unique_ptr<TddOrganizationPeriodRvwTab> periods_;
    std::unique_ptr<TddOrganizationMediaRvwTab> media_;
    std::unique_ptr<TddOrganizationTillPromptRvwTab> prompts_;
    std::unique_ptr<TddDiscountTypeDevExQuantumTab> discounts_;
};

// Every price level of the site the organisation lacks is added, enabled, under the level's own
// name; one it holds marked removed is restored. The list is marked changed when anything changed.
void CompletePriceLevels(TOrganization& organisation);

// Reloads the organisation (unless it holds unsaved changes), runs the dialog and, on OK, writes it
// back marked changed; the caller saves.
bool ExecuteModifyOrganization(TOrganization* organisation, void* owner);

} // namespace bv
