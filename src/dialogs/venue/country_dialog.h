#pragma once
// The country dialog: number, name and code, and the cash media the country accepts (one link
// per medium, a link unticked and ticked again kept rather than added twice).

#include "dialogs/dialog_pattern.h"
#include "objects/sales/cashroom.h"
#include "objects/support/link_rows.h"
#include "objects/venue/country.h"

class QLineEdit;
class QListWidget;
class QTabWidget;
class QToolButton;

namespace bv {

class TfrmCountryMod : public TfrmBASEDialog {
public:
    explicit TfrmCountryMod(QWidget* parent = nullptr);
    QLineEdit *edtLogicalID, *edtDescription, *edtCode;
    QToolButton* btnGenerateLogicalID; // the ID's button
    QTabWidget* pgcDetails;
    QListWidget* cklMedia;
};

class TddCountryMod : public TddObjectMod<TCountry, TfrmCountryMod> {
public:
    explicit TddCountryMod(void* owner);

    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ExecuteHelpFile() override { OpenHelpContext(116); }
    void OnClickGenerateLogicalID();

    // The working country's cash-media links as the dialog leaves them.
    TmgrCountryCashMedia& Media() { return media_; }

private:
    void PopulateMedia();

    TmgrCashMedia cashMedia_;
    TmgrCountryCashMedia media_;
};

// Changes a country; on OK the country and its cash-media links are stored together (the caller
// has nothing left to save). False for no country, Cancel, or a failed save (shown).
bool ExecuteModifyCountry(TCountry* country, void* owner);

} // namespace bv
