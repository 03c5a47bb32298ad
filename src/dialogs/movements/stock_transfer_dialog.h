#pragma once
// Stock transfers: the dialog that creates, copies, reverses and edits a transfer from one source
// to many destinations (one page of lines per destination), the destination page, and the stock
// selection from which items go to every destination. OK writes one stored transfer per
// destination, all under one reference and in one transaction, then prints them when asked.

#include "dialogs/dialog_pattern.h"
#include "objects/stock/stock_family.h"
#include "objects/stock/stock_list.h"
#include "objects/stock/stock_transfer_dynamic.h"
#include "objects/venue/location_type.h"
#include "ui/selection_dialogs.h"
#include "ui/tab_director.h"

#include <map>
#include <set>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;

namespace bv {

// ---- The stock selection

class TddStockTransferStockSelect {
public:
    explicit TddStockTransferStockSelect(QWidget* owner);
    ~TddStockTransferStockSelect();
    // Loads the organisation's supplied and recipe stock on the first call only.
    bool Direct();
    TStock* NextSelectedItem();
    void Reset() { cursor_ = 0; }
    QVariant PopulateGridRow(int row, int column) const;

    int OrganizationID = 0;
    TfrmStockTransferStockSelect* Form;
    std::unique_ptr<TDevExQuantumGridDirector> GridDirector;

private:
    TmgrStock stock_;
    std::vector<int> chosen_;
    std::size_t cursor_ = 0;
    bool loaded_ = false;
};

// ---- A destination's page

class TfrmStockTransferDynamicLocationQuantumTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmStockTransferDynamicLocationQuantumTab(QWidget* parent = nullptr);
    QPushButton *btnAddBlank, *btnAddRetail;
};

class TddStockTransferDynamicLocationQuantumTab : public TddBASEDevExQuantumGridTab {
public:
    TddStockTransferDynamicLocationQuantumTab(void* owner, TStockTransferDynamicLocation* destination);
    ~TddStockTransferDynamicLocationQuantumTab() override;

    void InitializeReadOnly(bool readOnly);
    void SetStockFamily(int familyID) { familyID_ = familyID; }
    void ExecuteReloadData() override { ExecuteRefreshData(); }
    void ExecuteRefreshData() override;
    void ExecuteAddItem() override;
    void ExecuteDeleteItem() override;
    void ExecuteModifyItem() override {}
    QVariant PopulateGridRow(int row, int column) override;
    void UpdateGridData(int row, int column, const QVariant& value) override;
    int GetRecordCount() override { return int(rows_.size()); }
    void SetValueFocused(const QString& code);
    void OnClickAddBlank();
    void OnClickAddRetail();
    TStockTransferDynamicLocationStock* Row(int row) const
    {
        return row >= 0 && row < int(rows_.size()) ? rows_[std::size_t(row)] : nullptr;
    }

    TStockTransferDynamicLocation* Destination;
    TfrmStockTransferDynamicLocationQuantumTab* Frm = nullptr;

private:
    void SetupReportViewDefaults() override;
    TmgrStockTransferDynamicLocationStock& Lines() { return Destination->GetLines(); }

    std::vector<TStockTransferDynamicLocationStock*> rows_;
    int familyID_ = 0;
    bool readOnly_ = false;
    bool updating_ = false;
};

// ---- The dialog

class TfrmStockTransferMod : public TfrmBASEDialog {
public:
    explicit TfrmStockTransferMod(QWidget* parent = nullptr);
    QWidget *pnlHeader, *pnlDialogMainLeft;
    QLabel *lblOrganization, *lblEvent;
    QComboBox *cmbOrganization, *cxEvent, *cxTransferFrom, *cxClerkAuth, *cxClerkAccept, *cmbDisplayUnit, *cmbStockFamily,
        *cmbLocationType;
    QLineEdit *edtRef, *edtEvent;
    QToolButton* btnGenerateRef;
    QGroupBox *grpTransferType, *grpTransferState;
    QRadioButton *rdbInternal, *rdbExternal, *rdbEvent, *rdbST_Requested, *rdbST_Pending, *rdbST_PreEvent, *rdbST_Complete,
        *rdbST_Cancelled;
    QListWidget* cmbTransferTo;
    QPushButton *btnTransferToLT, *btnOkAndPrint, *btnContinue;
    QDateEdit *dtpDateCreated, *dtpDateActual;
    QCheckBox *chkAutoPopulate, *chkReplicationMode;
    QTabWidget* pgcMain;
    QWidget* tabNotes;
    QPlainTextEdit* mmoNotes;
};

class TddStockTransferMod : public TddBASEMod {
public:
    explicit TddStockTransferMod(void* owner);
    ~TddStockTransferMod() override;

    void SetOriginalToObject() override { Object = &Working; }
    void AssignOriginalToObject() override {}
    void ChangeSystemClerk() override;
    void BeforeDirect() override;
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ExecuteHelpFile() override { OpenHelpContext(605); }
    void InitializeReadOnly();
    void BeforeShow() override
    {
        if (ReadOnlyRequested)
            InitializeReadOnly();
    }
    // The transfer's type group is locked (modes 2 to 6 outside add mode).
    void DisableTransferType();

    TfrmStockTransferMod* Frm = nullptr;
    TStockTransferDynamic Working;
    bool AutoPopulate = false, PrintAfterSave = false, ContinueAfterSave = false, OpenedForLocation = false;
    bool ReadOnlyRequested = false; // mode 1: a completed or cancelled transfer is only shown
    TmgrStockTransfer Exported;     // the transfers OK stored
    TddStockTransferDynamicLocationQuantumTab* TabOf(int locationID) const;
    // The stock selection's organisation and what it returns, for the tabs' Add.
    void OnAddStock(TStockTransferDynamicLocation& destination);
    void OnReplicateStock(TStockTransferDynamicLocationStock& line);

private:
    void OnClickOK(bool print, bool continueAfter);
    void OnChangeOrganization();
    void OnChangeTransferType();
    void OnChangeEvent();
    void OnChangeTransferFrom();
    void OnTransferToChanged();
    void OnChangeLocationType();
    void OnChangeStockFamily();
    void OnChangeDisplayUnits();
    void OnClickAutoPopulate();
    void OnGenerateRefClick();
    void CopyGUIToObject_TransferType();
    void CopyGUIToObject_DestLocations();
    void RefreshTransferStateObjects();
    void PopulateAvailableTransferTo();
    void PopulateAvailableTransferFrom();
    void PopulateAvailableClerks();
    void SyncTabs();
    bool ReadOnlyTransfer() const;
    // Reads the items of the families auto-populating will add, off the main thread behind the
    // progress window; kept for the dialog's life. AutoPopulateEntry adds a family's read items.
    void PreloadAutoPopulate(const std::set<int>& families);
    void AutoPopulateEntry(TStockTransferDynamicLocation& entry, int family);

    std::unique_ptr<TddStockTransferStockSelect> select_;
    std::map<int, std::unique_ptr<TddStockTransferDynamicLocationQuantumTab>> tabs_; // by location
    TmgrOrganization organisations_;
    TmgrLocation transferTo_, transferFrom_;
    TmgrClerk clerks_;
    TmgrEvent events_;
    TmgrStockFamily families_;
    TmgrLocationType locationTypes_;
    TEnumStockUnitType unit_ = suTransfer;
    std::map<int, std::vector<std::unique_ptr<TStock>>> familyStock_; // read for auto-populating
    bool filling_ = false;
    bool readOnly_ = false;
};

// Runs the dialog in a mode (0 new, 1 the stored transfers of `ref`, 2 a copy of them, 3 their
// reversal, 4 the reversal of `transfer`, 5 and 6 an event transfer for `location`) and saves
// it. True when a transfer was saved.
bool ExecuteModifyStockTransfer(const QString& ref, void* owner, const TClerk* clerk, int mode, TStockTransfer* transfer = nullptr,
                                TLocation* location = nullptr, TEvent* event = nullptr, int stockID = 0);

// Prints the saved transfers as the clerk's options ask (or all of them), asking before a
// reprint; marks each printed one.
void PrintTransfers(TmgrStockTransfer& transfers, TClerk& clerk, bool printAll);

} // namespace bv
