#pragma once
// The terminals page of the location manager: the site's tills (never logical IDs 1 to 5) with
// their location, keypad, department, type, on-line state and modes. The till, location and
// keypad editors are the module libraries' own; drawer, kitchen and sleep modes are set on the
// selection at once; two tills swap their identities. Each change is stored in one transaction.

#include "objects/venue/till.h"
#include "ui/tab_director.h"

class QPushButton;

namespace bv {

class TfrmTillDevExQuantumTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmTillDevExQuantumTab(QWidget* parent = nullptr);
    QPushButton* lblSwap = nullptr;
    QPushButton *lblDTOff = nullptr, *lblDTOn = nullptr, *lblDTAuto = nullptr;
    QPushButton *lblKMOff = nullptr, *lblKMOn = nullptr, *lblKMAuto = nullptr;
    QPushButton *lblSMOff = nullptr, *lblSMOn = nullptr;
};

class TddTillDevExQuantumTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddTillDevExQuantumTab(void* owner = nullptr);
    ~TddTillDevExQuantumTab() override;

    void ExecuteReloadData() override;
    void ExecuteRefreshData() override;
    void ExecuteSaveData() override { tills_.Save(); }
    void ExecuteAddItem() override {}
    void ExecuteModifyItem() override;
    void ExecuteDeleteItem() override;
    void SetupReportView() override;
    QVariant PopulateGridRow(int row, int column) override;
    int GetRecordCount() override { return tills_.GetCount(); }
    TBASEObject* ObjectByIndex(int row, int& id, QString& description) override;

    TTill* SelectedData() const;
    TmgrTill& Tills() { return tills_; }

    enum class TMode { Drawer, Kitchen, Sleep };
    // Sets the mode of every selected till after the confirmation; true when it was stored.
    bool SetSelectedMode(TMode mode, int value);
    // The swap wizard, then the swap of the two chosen tills.
    void OnSwap();
    // Exchanges the logical IDs, ports and master tills of two tills, each asked for a kind-19
    // update, in one transaction; false (nothing stored) when any save fails.
    static bool SwapTills(TTill& a, TTill& b);

    TfrmTillDevExQuantumTab* Frm = nullptr;

private:
    void OnLocationCell();
    void OnKeypadCell();
    void OnDepartmentCell();
    void OnOrganizationCell();

    TmgrTill tills_;
};

// The texts of the till modes as the grid shows them (empty for a value without one).
QString DrawerModeText(TDrawerMode mode);
QString KitchenModeText(TKitchenMode mode);
QString SleepModeText(TSleepMode mode);
QString ReceiptModeText(TReceiptMode mode);

// Saves the object; false when it was left in error.
bool SaveStored(TBASEObject& object);
// Saves a till and reads its row back; false when the row does not hold what was saved.
bool TillSaved(TTill& till);

// Whether the logged-on clerk has full access to the area (3 terminals, 4 locations); when not,
// the refusal of `action` is shown and journaled.
bool FullAccessOrRefuse(int area, const QString& action);

} // namespace bv
