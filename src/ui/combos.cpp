#include "ui/combos.h"
#include "ui/combo_kind.h"

#include "core/activity_log.h"
#include "framework/application_manager.h"
#include "framework/bo_manager.h"
#include "framework/bo_object_db.h"
#include "framework/bo_object_gui.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "objects/sales/clerk_type.h"
#include "objects/sales/confirm_type.h"
#include "objects/sales/customer.h"
#include "objects/sales/media.h"
#include "objects/sales/member.h"
#include "objects/sales/money_lookups.h"
#include "objects/sales/price_level.h"
#include "objects/sales/product_group.h"
#include "objects/sales/service_charge.h"
#include "objects/sales/tag.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_family.h"
#include "objects/stock/stock_list.h"
#include "objects/stock/stock_quantity_family.h"
#include "objects/stock/supplier.h"
#include "objects/stock/unit.h"
#include "objects/support/budget.h"
#include "objects/support/roster_type.h"
#include "objects/support/vendor_clerk.h"
#include "objects/support/vendor_type.h"
#include "objects/venue/country.h"
#include "objects/venue/department.h"
#include "objects/venue/event.h"
#include "objects/venue/event_type.h"
#include "objects/venue/historical_event_group.h"
#include "objects/venue/key_sequence.h"
#include "objects/venue/keypad.h"
#include "objects/venue/keypad_graphic.h"
#include "objects/venue/layout.h"
#include "objects/venue/location.h"
#include "objects/venue/location_type.h"
#include "objects/venue/occasion_type.h"
#include "objects/venue/session.h"
#include "objects/venue/suite.h"
#include "objects/venue/suite_pantry.h"
#include "objects/venue/till.h"

#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>
#include <map>

namespace bv {

QString ComboTypeNoun(TComboType type)
{
    using enum TComboType;
    switch (type) {
    case ctCategory: return QStringLiteral("a Category");
    case ctClerk: return QStringLiteral("a Clerk");
    case ctConfirmType: return QStringLiteral("a Confirm Type");
    case ctCountry: return QStringLiteral("a Country");
    case ctCountryState: return QStringLiteral("a Country State");
    case ctCustomer: return QStringLiteral("a Customer");
    case ctDepartment: return QStringLiteral("a ") + CONST_DEPARTMENT_STR();
    case ctDepartmentGroup: return QStringLiteral("a ") + CONST_DEPARTMENT_STR() + QStringLiteral(" Group");
    case ctEvent: return QStringLiteral("an Event");
    case ctEventType: return QStringLiteral("an Event Type");
    case ctEOChannel: return QStringLiteral("a Channel");
    case ctEOCustomer: return QStringLiteral("a Customer");
    case ctEODiscount: return QStringLiteral("a Discount");
    case ctEOFreightType: return QStringLiteral("a Freight Type");
    case ctEOShippingType: return QStringLiteral("a Shipping Type");
    case ctEOTaxConfiguration: return QStringLiteral("a Tax Configuration");
    case ctGLCode: return QStringLiteral("a GL Code");
    case ctGroup: return QStringLiteral("a Group");
    case ctHistoricalEventGroup: return QStringLiteral("a Historical Event Group");
    case ctKeypad: return QStringLiteral("a Keypad");
    case ctKeypadGraphic: return QStringLiteral("a Keypad Graphic");
    case ctKeyType: return QStringLiteral("a Key Type");
    case ctLayout: return QStringLiteral("a Layout");
    case ctLayoutItem: return QStringLiteral("a Layout Item");
    case ctLocation: return QStringLiteral("a Location");
    case ctLocationType: return QStringLiteral("a Location Type");
    case ctMedia: return QStringLiteral("a Media");
    case ctMember: return QStringLiteral("a Member");
    case ctMemberType: return QStringLiteral("a Member Type");
    case ctOccasionType: return QStringLiteral("an Occasion Type");
    case ctOrganization: return QStringLiteral("an Organization");
    case ctPriceLevel: return QStringLiteral("a Price Level");
    case ctProductionGroup: return QStringLiteral("a Production Group");
    case ctRosterType: return QStringLiteral("a Roster Type");
    case ctServiceCharge: return QStringLiteral("a Service Charge");
    case ctServiceDescription: return QStringLiteral("a Delivery Time");
    case ctSession: return QStringLiteral("a Session");
    case ctStock: return QStringLiteral("a Stock");
    case ctStockFamily: return QStringLiteral("a Stock Family");
    case ctStockQuantityFamily: return QStringLiteral("a Template");
    case ctSuite: return QStringLiteral("a Suite");
    case ctSuiteDiscount: return QStringLiteral("a Discount");
    case ctSuitePantry: return QStringLiteral("a Suite Pantry");
    case ctSuiteFamily: return QStringLiteral("a Suite Family");
    case ctSupplier: return QStringLiteral("a Supplier");
    case ctTag: return QStringLiteral("a Tag");
    case ctTagType: return QStringLiteral("a Tag Type");
    case ctTill: return QStringLiteral("a Till");
    case ctUniit: return QStringLiteral("a Unit");
    case ctVendor: return QStringLiteral("a Vendor");
    case ctVendorType: return QStringLiteral("a Vendor Type");
    default: return {};
    }
}

namespace {
std::map<QString, TObjectDialogRunner>& ObjectDialogs()
{
    static std::map<QString, TObjectDialogRunner> dialogs;
    return dialogs;
}

bool Loaded(const TBASEObject* o)
{
    return o && o->ID != 0 && o->DB() && o->DB()->IsLoaded();
}

} // namespace

TComboKind MakeComboKind(TComboType type)
{
    using enum TComboType;
    switch (type) {
    case ctCategory: return Kind<TmgrStockCategory>(Org::Organisation);
    case ctClerk: return Kind<TmgrClerk>(Org::Organisation);
    case ctConfirmType: return Kind<TmgrConfirmType>(Org::None);
    case ctCountry: return Kind<TmgrCountry>(Org::None);
    case ctCountryState: return Kind<TmgrCountryState>(Org::Country);
    case ctCustomer: return Kind<TmgrCustomer>(Org::Organisation, true);
    case ctDepartment: return Kind<TmgrDepartment>(Org::Organisation);
    case ctDepartmentGroup: return Kind<TmgrDepartmentGroup>(Org::Organisation);
    case ctEvent: return Kind<TmgrEvent>(Org::None);
    case ctEventType: return Kind<TmgrEventType>(Org::None);
    case ctEOChannel:
    case ctEOCustomer:
    case ctEODiscount:
    case ctEOFreightType:
    case ctEOShippingType:
    case ctEOTaxConfiguration:
        return MakeExternalOrderComboKind(type);
    case ctGLCode: return Kind<TmgrGLCode>(Org::Organisation);
    case ctGroup: return Kind<TmgrGroup>(Org::Organisation);
    case ctHistoricalEventGroup: return Kind<TmgrHistoricalEventGroup>(Org::None);
    case ctKeypad: return Kind<TmgrKeypad>(Org::None);
    case ctKeypadGraphic: return Kind<TmgrKeypadGraphic>(Org::None);
    case ctKeyType: return Kind<TmgrKeyType>(Org::None);
    case ctLayout: return Kind<TmgrLayout>(Org::None);
    case ctLayoutItem: return Kind<TmgrLayoutItem>(Org::None);
    case ctLocation: return Kind<TmgrLocation>(Org::Organisation);
    case ctLocationType: return Kind<TmgrLocationType>(Org::Organisation);
    case ctMedia: return Kind<TmgrMedia>(Org::None);
    case ctMember: return Kind<TmgrMember>(Org::Organisation);
    case ctMemberType: return Kind<TmgrMemberType>(Org::None);
    case ctOccasionType: return Kind<TmgrOccasionType>(Org::None);
    case ctOrganization: return Kind<TmgrOrganization>(Org::None);
    case ctPriceLevel: return Kind<TmgrPriceLevel>(Org::None);
    case ctProductionGroup: return Kind<TmgrProductionGroup>(Org::Organisation);
    case ctRosterType: return Kind<TmgrRosterType>(Org::Organisation);
    case ctServiceCharge: return Kind<TmgrServiceCharge>(Org::Organisation);
    case ctServiceDescription: return Kind<TmgrServiceDescription>(Org::Organisation);
    case ctSession: return Kind<TmgrSession>(Org::None);
    case ctStock: return Kind<TmgrStock>(Org::Organisation, true);
    case ctStockFamily: return Kind<TmgrStockFamily>(Org::Organisation);
    case ctStockQuantityFamily: return Kind<TmgrStockQuantityFamily>(Org::Organisation);
    case ctSuite: return Kind<TmgrSuite>(Org::Organisation, true);
    case ctSuiteDiscount: return Kind<TmgrSuiteDiscount>(Org::Organisation);
    case ctSuitePantry: return Kind<TmgrSuitePantry>(Org::Organisation);
    case ctSuiteFamily: return Kind<TmgrSuiteFamily>(Org::Organisation);
    case ctSupplier: return Kind<TmgrSupplier>(Org::Organisation);
    case ctTag: return Kind<TmgrTag>(Org::None);
    case ctTagType: return Kind<TmgrTagType>(Org::None);
    case ctTill: return Kind<TmgrTill>(Org::Organisation);
    case ctUniit: return Kind<TmgrUniit>(Org::None);
    case ctVendor: return Kind<TmgrVendorClerk>(Org::None);
    case ctVendorType: return Kind<TmgrVendorType>(Org::None);
    default: return {};
    }
}

void RegisterObjectDialog(const QString& name, TObjectDialogRunner runner)
{
    ObjectDialogs()[name] = std::move(runner);
}

void UnregisterObjectDialog(const QString& name)
{
    ObjectDialogs().erase(name);
}

bool RunObjectDialog(const QString& name, TBASEObject* object, TBASEObjectManager* list, const TClerk* clerk, QObject* owner,
                     bool* continueEntry)
{
    bool again = false;
    if (continueEntry)
        *continueEntry = false;
    auto it = ObjectDialogs().find(name);
    if (it == ObjectDialogs().end()) {
        LogActivity(QStringLiteral("No handler for ") + name);
        return false;
    }
    const bool confirmed = it->second(object, list, clerk, owner, again);
    if (continueEntry)
        *continueEntry = again;
    return confirmed;
}

// ---------------------------------------------------------------------------------------
// TcxComboBox

TcxComboBox::TcxComboBox(QWidget* parent) : QComboBox(parent) {}

QToolButton* TcxComboBox::AddButton(const QString& caption)
{
    auto* b = new QToolButton(this);
    b->setText(caption);
    b->setObjectName(QStringLiteral("Button%1").arg(buttons_.size() + 1));
    const int index = static_cast<int>(buttons_.size()) + 1;
    connect(b, &QToolButton::clicked, this, [this, index] {
        if (OnButtonClick)
            OnButtonClick(index);
    });
    buttons_ << b;
    b->show();
    resizeEvent(nullptr);
    return b;
}

void TcxComboBox::showPopup()
{
    if (OnInitPopup)
        OnInitPopup();
    QComboBox::showPopup();
}

void TcxComboBox::resizeEvent(QResizeEvent* event)
{
    if (event)
        QComboBox::resizeEvent(event);
    // The buttons sit left of the drop-down arrow.
    int right = width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 4;
    for (int i = static_cast<int>(buttons_.size()) - 1; i >= 0; --i) {
        const int w = height() - 4;
        right -= w;
        buttons_[i]->setGeometry(right, 2, w, height() - 4);
    }
}

// ---------------------------------------------------------------------------------------
// TAutoCombo

TAutoCombo::TAutoCombo(TcxComboBox* combo, TComboType type, const QString& wildcard)
    : combo_(combo), kind_(MakeComboKind(type)), wildcard_(wildcard), type_(type)
{
    if (!kind_.List)
        throw std::invalid_argument("TAutoCombo: no object class for this combo type");
    if (!wildcard.isEmpty()) {
        updating_ = true;
        combo->clear();
        combo->addItem(wildcard, 0);
        combo->setCurrentIndex(0);
        updating_ = false;
    }
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this] { ComboEditValueChanged(); });
    combo->OnInitPopup = [this] { ComboDropDown(); };
}

TAutoCombo::~TAutoCombo()
{
    if (combo_) {
        QObject::disconnect(combo_, nullptr, combo_, nullptr);
        combo_->OnInitPopup = nullptr;
        combo_->OnButtonClick = nullptr;
    }
}

void TAutoCombo::AddEllipsis()
{
    combo_->AddButton(QStringLiteral("..."));
    combo_->OnButtonClick = [this](int index) { ComboButtonClick(index); };
}

void TAutoCombo::AddDelete()
{
    combo_->AddButton(QStringLiteral("X"));
    combo_->OnButtonClick = [this](int index) { ComboButtonClick(index); };
}

void TAutoCombo::Fill()
{
    updating_ = true;
    try {
        kind_.List->Reload();
        if (type_ == TComboType::ctPriceLevel)
            SyncPriceLevels();
        else
            kind_.List->SortByDisplayString();
        if (!wildcard_.isEmpty())
            kind_.List->GUI()->LoadComboBoxWildcard(combo_, wildcard_);
        else
            kind_.List->GUI()->LoadComboBox(combo_);
        if (Loaded(kind_.Selection.get()))
            kind_.Selection->GUI()->SetComboBoxByID(combo_, kind_.Selection->ID);
        loaded_ = true;
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void TAutoCombo::ComboDropDown()
{
    if (loaded_)
        return;
    if (Locked) {
        VemraMessages().ShowModal(wildcard_ + QStringLiteral("."));
        return;
    }
    Fill();
}

void TAutoCombo::ForceReload()
{
    loaded_ = false;
    kind_.List->SetNew();
    ComboDropDown();
}

void TAutoCombo::ComboEditValueChanged(bool withSender)
{
    if (updating_ || !combo_)
        return;
    kind_.Selection->GUI()->LoadFromComboBox(combo_);
    if (OnChange)
        OnChange(withSender ? this : nullptr);
}

void TAutoCombo::InitializeOrganization(const TOrganization* organisation)
{
    if (organisation)
        organisation_.Assign(organisation);
    kind_.List->Clear();
    kind_.List->SetNew();
    loaded_ = false;
    if (organisation && organisation->ID != 0 && kind_.RestrictTo)
        kind_.RestrictTo(*kind_.List, organisation_);
}

void TAutoCombo::InitializeSystemClerk(const TClerk* clerk)
{
    if (!clerk)
        return;
    clerk_.Assign(clerk);
    if (TClerkType* type = clerk_.GetClerkType(); type && type->OrganizationID != 0) {
        TOrganization organisation;
        organisation.ID = type->OrganizationID;
        organisation.Load();
        if (organisation.DB()->IsLoaded())
            InitializeOrganization(&organisation);
    }
}

void TAutoCombo::UpdateSelectedObject()
{
    updating_ = true;
    if (loaded_) {
        kind_.Selection->GUI()->SetComboBoxByID(combo_, kind_.Selection->ID);
    } else {
        if (type_ == TComboType::ctPriceLevel)
            SyncPriceLevels();
        if (Loaded(kind_.Selection.get())) {
            kind_.Selection->GUI()->AddToComboBox(combo_);
            kind_.Selection->GUI()->SetComboBoxByID(combo_, kind_.Selection->ID);
        }
    }
    updating_ = false;
}

void TAutoCombo::UpdateWildCard(const QString& text)
{
    if (combo_->count() > 0 && combo_->itemText(0) == wildcard_ && !wildcard_.isEmpty()) {
        updating_ = true;
        combo_->setItemText(0, text);
        if (combo_->currentIndex() == 0)
            combo_->setCurrentIndex(0);
        updating_ = false;
    }
    wildcard_ = text;
}

void TAutoCombo::SyncPriceLevels()
{
    if (type_ != TComboType::ctPriceLevel || organisation_.ID == 0)
        return;
    organisation_.ActivateSubjects(true, false);
    if (!organisation_.PriceLevels)
        return;
    const auto rename = [&](TBASEObject* o) {
        auto* level = static_cast<TPriceLevel*>(o);
        const TOrganizationPriceLevel* setting = organisation_.PriceLevels->ObjectByPriceLevelID(level->ID);
        if (!setting)
            return;
        level->Description = setting->DisplayString();
        if (!setting->Enabled)
            level->GUI()->SetHidden();
    };
    for (int i = 0; i < kind_.List->GetCount(); ++i)
        rename(kind_.List->GetItem(i));
    if (Loaded(kind_.Selection.get()))
        rename(kind_.Selection.get());
}

void TAutoCombo::Refresh()
{
    if (Locked)
        return;
    kind_.List->Clear();
    kind_.List->SetNew();
    loaded_ = false;
    ComboDropDown();
    UpdateSelectedObject();
    ComboEditValueChanged(false);
}

void TAutoCombo::ComboButtonClick(int buttonIndex)
{
    if (buttonIndex == 1) {
        using enum TComboType;
        static const std::map<TComboType, std::pair<QString, bool>> dialogs = {
            {ctCategory, {QStringLiteral("Category"), true}}, {ctEventType, {QStringLiteral("EventType"), false}},
            {ctGLCode, {QStringLiteral("GLCode"), false}},     {ctGroup, {QStringLiteral("Group"), false}},
            {ctMemberType, {QStringLiteral("MemberType"), false}}, {ctStock, {QStringLiteral("Stock"), false}},
            {ctSupplier, {QStringLiteral("Supplier"), true}},
        };
        if (auto it = dialogs.find(type_); it != dialogs.end()) {
            std::unique_ptr<TBASEObjectManager> list = MakeComboKind(type_).List;
            const TClerk* clerk = it->second.second ? &clerk_ : nullptr;
            if (Loaded(kind_.Selection.get())) {
                kind_.Selection->SetManager(list.get());
                if (RunObjectDialog(QStringLiteral("ExecuteModify") + it->second.first, kind_.Selection.get(), list.get(), clerk, combo_)) {
                    kind_.Selection->Save();
                    kind_.Selection->DB()->SetDirty();
                }
                kind_.Selection->SetManager(nullptr);
            } else if (RunObjectDialog(QStringLiteral("ExecuteAdd") + it->second.first, nullptr, list.get(), clerk, combo_)) {
                list->Save();
                if (list->GetCount() > 0) {
                    kind_.Selection->Assign(list->GetItem(list->GetCount() - 1));
                    kind_.Selection->DB()->SetDirty();
                }
            }
        }
    } else if (buttonIndex == 2) {
        if (Loaded(kind_.Selection.get())) {
            if (VemraMessages().ShowConfirm(QStringLiteral("Sure to delete '") + kind_.Selection->DisplayString() + QStringLiteral("'?"))) {
                kind_.Selection->SetRemoved();
                kind_.Selection->Save();
                kind_.Selection->DB()->SetDirty();
            }
        } else
            VemraMessages().ShowModal(QStringLiteral("Please select an object to delete."));
    } else
        return;
    Refresh();
}

bool TAutoCombo::ValidateSelection(QStringList* errors, const QString& noun)
{
    if (Loaded(kind_.Selection.get()))
        return true;
    const QString text = GetLanguageStringDLL(QStringLiteral("You must select ") + (noun.isEmpty() ? ComboTypeNoun(type_) : noun)
                                              + QStringLiteral("."));
    if (errors)
        errors->append(text);
    else
        VemraMessages().ShowModal(text);
    return false;
}

} // namespace bv
