#pragma once
// Combos of related business objects. TComboType names the kind; TAutoCombo lists the objects of a
// kind through their list manager, read on the first drop-down, with optional ellipsis (add or
// modify in the kind's dialog) and delete buttons, an organisation filter and the organisation's
// own price-level names.

#include "objects/sales/clerk.h"
#include "objects/venue/organization.h"

#include <QComboBox>
#include <QPointer>
#include <functional>
#include <memory>

class QToolButton;

namespace bv {

class TBASEObject;
class TBASEObjectManager;

// Scoped: a few of its names are taken by enumerations of the objects (write TComboType::ctCategory).
enum class TComboType : unsigned char {
    ctCategory, ctClerk, ctClerkType, ctConfirmType, ctCountry, ctCountryState, ctCustomer, ctDepartment, ctDepartmentGroup,
    ctEvent, ctEventType, ctEOChannel, ctEOCustomer, ctEODiscount, ctEOFreightType, ctEOShippingType, ctEOTaxConfiguration,
    ctGLCode, ctGroup, ctHistoricalEventGroup, ctKeypad, ctKeypadGraphic, ctKeyType, ctLayout, ctLayoutItem, ctLocation,
    ctLocationType, ctMedia, ctMember, ctMemberType, ctOccasionType, ctOrganization, ctPriceLevel, ctProductionGroup,
    ctReportGroup, ctRosterType, ctServiceCharge, ctServiceDescription, ctSession, ctStock, ctStockFamily,
    ctStockQuantityFamily, ctSuite, ctSuiteDiscount, ctSuitePantry, ctSuiteFamily, ctSupplier, ctTag, ctTagType, ctTill,
    ctUniit, ctVendor, ctVendorType
};

// The words a combo's validation puts into "You must select <noun>."; empty for kinds it does not serve.
QString ComboTypeNoun(TComboType type);

// A list and an empty selection object of a kind; both null for kinds with no object class.
struct TComboKind {
    std::unique_ptr<TBASEObjectManager> List;
    std::unique_ptr<TBASEObject> Selection;
    // Restricts the list to an organisation (or its country); nothing for other kinds.
    std::function<void(TBASEObjectManager&, const TOrganization&)> RestrictTo;
};
TComboKind MakeComboKind(TComboType type);

// The add and modify dialogs of the kinds (filled by the back-office dialogs): a runner gets the
// object (modify) or the list to add to, the clerk (or none) and the opening control; true when
// confirmed; a dialog that offers "add another" sets continueEntry. Without one, "No handler for
// <name>" is logged and nothing changes.
using TObjectDialogRunner =
    std::function<bool(TBASEObject* object, TBASEObjectManager* list, const TClerk* clerk, QObject* owner, bool& continueEntry)>;
void RegisterObjectDialog(const QString& name, TObjectDialogRunner runner);
void UnregisterObjectDialog(const QString& name);
bool RunObjectDialog(const QString& name, TBASEObject* object, TBASEObjectManager* list, const TClerk* clerk, QObject* owner,
                     bool* continueEntry = nullptr);

// A combo box that tells before its list drops down and carries edit buttons at its right.
class TcxComboBox : public QComboBox {
public:
    explicit TcxComboBox(QWidget* parent = nullptr);
    std::function<void()> OnInitPopup;
    std::function<void(int buttonIndex)> OnButtonClick;
    // Adds a button (1, 2 ...) with the caption.
    QToolButton* AddButton(const QString& caption);
    QList<QToolButton*> Buttons() const { return buttons_; }
    void showPopup() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QToolButton*> buttons_;
};

class TAutoCombo {
public:
    TAutoCombo(TcxComboBox* combo, TComboType type, const QString& wildcard);
    ~TAutoCombo();
    TAutoCombo(const TAutoCombo&) = delete;
    TAutoCombo& operator=(const TAutoCombo&) = delete;

    void AddEllipsis();
    void AddDelete();
    void ComboButtonClick(int buttonIndex);
    void ComboDropDown();
    void ComboEditValueChanged(bool withSender = true);
    void ForceReload();
    void InitializeOrganization(const TOrganization* organisation);
    void InitializeSystemClerk(const TClerk* clerk);
    void UpdateSelectedObject();
    void UpdateWildCard(const QString& text);
    void SyncPriceLevels();
    bool ValidateSelection(QStringList* errors, const QString& noun = {});
    bool ListLoaded() const { return loaded_; }
    TBASEObjectManager* List() const { return kind_.List.get(); }

    // The chosen object; not loaded (ID 0, new) while nothing is chosen.
    TBASEObject* SelectedObject() const { return kind_.Selection.get(); }
    std::function<void(TAutoCombo*)> OnChange;
    bool Locked = false;

private:
    void Fill();
    void Refresh();

    QPointer<TcxComboBox> combo_;
    TComboKind kind_;
    TClerk clerk_;
    TOrganization organisation_;
    QString wildcard_;
    TComboType type_;
    bool updating_ = false;
    bool loaded_ = false;
};

} // namespace bv
