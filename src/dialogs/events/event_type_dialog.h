#pragma once
// The event type dialog: code, description, historical event group, staff rate, budget, print and
// suite switches, and the locations where its events are held, ticked on the "&Locations" page.
// Where events are not shown it is the small par-level dialog (a description only).

#include "dialogs/dialog_pattern.h"
#include "objects/venue/event_type.h"
#include "objects/venue/historical_event_group.h"
#include "ui/tab_director.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimeEdit;

namespace bv {

class TfrmEventTypeLocationSelDevExTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmEventTypeLocationSelDevExTab(QWidget* parent = nullptr);
};

// The locations of the site (never the transit one), ticked where the event type has a row.
class TddEventTypeLocationSelDevExTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddEventTypeLocationSelDevExTab(void* owner);
    ~TddEventTypeLocationSelDevExTab() override;

    void InitializeEventType(TEventType* eventType);
    void FinalizeEventType(TEventType* eventType);
    void ExecuteRefreshData() override;
    void ExecuteReloadData() override { ExecuteRefreshData(); }
    QVariant PopulateGridRow(int row, int column) override;
    void UpdateGridData(int row, int column, const QVariant& value) override;
    int GetRecordCount() override { return locations_.GetCount(); }

    // Ticks or clears a location (a list index of the locations).
    void SetSelected(int row, bool selected);
    void SelectAll(bool selected);
    void SelectHighlighted(bool selected);
    TmgrEventTypeLocation& Links() { return links_; }

private:
    TfrmEventTypeLocationSelDevExTab* form_ = nullptr;
    TEventType* eventType_ = nullptr;
    TmgrEventTypeLocation links_;
    TmgrLocation locations_;
};

class TfrmEventTypeMod : public TfrmBASEDialog {
public:
    explicit TfrmEventTypeMod(QWidget* parent = nullptr);
    QWidget* pnlDetails; // everything but the description
    QLineEdit *edtDescription, *edtCode, *edtNonProfitStaffRate, *edtBudget;
    QComboBox* cmbHistoricalEventGroup;
    QCheckBox *chkPrintChargeableOnly, *chkAutoEventCreation, *chkDisableSuitePantry;
    QTimeEdit *tmeStartTime, *tmeEndTime;
    QTabWidget* pgcEventTypeInfo;
};

class TddEventTypeMod : public TddObjectMod<TEventType, TfrmEventTypeMod> {
public:
    explicit TddEventTypeMod(void* owner);
    ~TddEventTypeMod() override;
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ExecuteHelpFile() override { OpenHelpContext(1003); }
    TddEventTypeLocationSelDevExTab* LocationTab() const { return locationTab_.get(); }

protected:
    void CopyLists(TEventType& to, const TEventType& from) override;

private:
    TmgrHistoricalEventGroup groups_;
    std::unique_ptr<TddEventTypeLocationSelDevExTab> locationTab_;
};

bool ExecuteModifyEventType(TEventType* eventType, void* owner, const TClerk* clerk);
bool ExecuteAddEventType(TmgrEventType* list, void* owner, const TClerk* clerk);

} // namespace bv
