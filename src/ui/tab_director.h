#pragma once
// Tab directors: each page of a module window (or of a dialog) is a small form whose one sheet
// moves into the host's page control, with a director holding its logic. TddBASEDevExQuantumGridTab
// is the standard review tab: a callback grid, a navigation panel (filters ... export), a popup,
// an Add/Modify/Delete/Copy footer, multi-row delete with confirmation and export of the selection.

#include "ui/dialog_director.h"
#include "ui/grid_director.h"
#include "ui/module_window.h"

#include <QDialog>

class QAction;
class QMenu;
class QSplitter;
class QToolBox;

namespace bv {

class TfrmBASEDevExTab : public QDialog {
public:
    explicit TfrmBASEDevExTab(QWidget* parent = nullptr);
    QTabWidget* pgcPageControl = nullptr;
    QWidget* tabBASE = nullptr;
    TFormStorage jvFormStorage;
};

class TfrmBASEDevExQuantumGridTab : public TfrmBASEDevExTab {
public:
    explicit TfrmBASEDevExQuantumGridTab(QWidget* parent = nullptr);
    QWidget* pnlTabLeft = nullptr;
    QToolBox* dxNavBar1 = nullptr;
    QWidget *dxFilters = nullptr, *dxOptions = nullptr, *dxDisplay = nullptr, *dxWizards = nullptr, *dxReports = nullptr,
            *dxExport = nullptr;
    QPushButton *dxExportExcel = nullptr, *dxExportHTML = nullptr, *dxExportText = nullptr, *dxExportXML = nullptr;
    QSplitter* cxSplitter = nullptr;
    QWidget *pnlTabCentre = nullptr, *pnlTabHeader = nullptr, *pnlTabFooter = nullptr, *pnlTabMain = nullptr,
            *pnlTabMainFooter = nullptr;
    TcxGrid* cxReview = nullptr;
    QPushButton *btnAdd = nullptr, *btnModify = nullptr, *btnDelete = nullptr, *btnCopy = nullptr;
    QMenu* jvPopup = nullptr;
    QAction *pAdd = nullptr, *pModify = nullptr, *pDelete = nullptr, *pReload = nullptr, *pReset = nullptr;
    // The file the export writes (the caller's choice); empty asks with a file dialog.
    std::function<QString(const QString& filter)> AskExportFile;
};

class TTabDirector {
public:
    TTabDirector() = default;
    explicit TTabDirector(void* owner) : Owner(owner) {}
    virtual ~TTabDirector() = default;
    TTabDirector(const TTabDirector&) = delete;
    TTabDirector& operator=(const TTabDirector&) = delete;

    virtual void ValidateGUI() {}
    virtual void SetupFormCaptions() {}
    virtual void Initialize() {}
    virtual void InitializePC(QTabWidget* pageControl) = 0;
    virtual void Finalize() {}
    virtual void SelectHelp() {}

    QWidget* ParentDirectorComponent() const;
    template <class F>
    void CreateForm(F*& form)
    {
        try {
            form = new F(ParentDirectorComponent());
            Form = form;
            SetupFormCaptions();
        } catch (...) {
            throw std::runtime_error("Error creating form : " + std::string(typeid(F).name()));
        }
    }
    bool DestroyForm(QWidget* form);
    bool ValidatedGUI();
    void OnSelectHelp() { SelectHelp(); }

    void* Owner = nullptr;
    QPointer<TfrmBASEDevExTab> Form;
    QStringList ErrorList;
    QStringList WarningList;
};

class TReviewTabDirector : public TTabDirector {
public:
    using TTabDirector::TTabDirector;
    virtual void ExecuteReloadData() { DoResetTimeoutTimer(); }
    virtual void ExecuteRefreshData() { DoResetTimeoutTimer(); }
    virtual void ExecuteSaveData() { DoResetTimeoutTimer(); }
    virtual void ExecuteAddItem() { DoResetTimeoutTimer(); }
    virtual void ExecuteModifyItem() { DoResetTimeoutTimer(); }
    virtual void ExecuteDeleteItem() { DoResetTimeoutTimer(); }
    virtual void ExecuteCopyItem() { DoResetTimeoutTimer(); }
    virtual void InitializeStatusBarProc(std::function<void(const QString&, bool)> procedure) { StatusBarProc = std::move(procedure); }
    virtual void StopLoading(bool) {}
    virtual bool CanCloseForm() { return true; }

    void OnSelectAdd() { Around([this] { ExecuteAddItem(); }); }
    void OnSelectModify() { Around([this] { ExecuteModifyItem(); }); }
    void OnSelectDelete() { Around([this] { ExecuteDeleteItem(); }); }
    void OnSelectCopy() { Around([this] { ExecuteCopyItem(); }); }
    void OnSelectRefreshData()
    {
        ExecuteRefreshData();
        DoResetTimeoutTimer();
    }
    void OnSelectReloadData()
    {
        ExecuteReloadData();
        DoResetTimeoutTimer();
    }
    void OnSelectSaveData() { ExecuteSaveData(); }
    void ExecuteAddItemFromExternal() { OnSelectAdd(); }
    void ExecuteModifyItemFromExternal() { OnSelectModify(); }
    void ExecuteDeleteItemFromExternal() { OnSelectDelete(); }
    void ExecuteCopyItemFromExternal() { OnSelectCopy(); }
    void DoStatusBarProcedure(const QString& text, bool progressOn);
    void DoResetTimeoutTimer()
    {
        if (ResetTimeout)
            ResetTimeout();
    }

    std::function<void(const QString&, bool)> StatusBarProc;
    std::function<void()> ResetTimeout;

private:
    void Around(const std::function<void()>& run)
    {
        DoResetTimeoutTimer();
        run();
        DoResetTimeoutTimer();
    }
};

class TddBASEDevExQuantumGridTab : public TReviewTabDirector {
public:
    using TReviewTabDirector::TReviewTabDirector;
    ~TddBASEDevExQuantumGridTab() override;

    void Finalize() override;
    void ExecuteReloadData() override;
    void InitializePC(QTabWidget* pageControl) override;

    virtual void ChangeSystemClerk() {}
    virtual void UpdateButtons(bool) {}
    virtual void DefineAdditionalStateComponents() {}
    virtual void RestoreAdditionalStateComponents() {}
    virtual bool CanDeleteObject(int) { return true; }
    virtual bool OnDeleteObject(int) { return true; }
    virtual void ExecuteReloadFilterCombos() { ExecuteReloadFilters(); }
    virtual void ExecuteReloadFilters() {}
    virtual void ExecuteReloadDataFromExternal_Called() {}
    virtual void SetupReportViewDefaults() {}
    virtual void SetupReportView() {}
    virtual QVariant PopulateGridRow(int /*row*/, int /*column*/) { return {}; }
    virtual void UpdateGridData(int, int, const QVariant&) {}
    virtual int GetRecordCount() { return 0; }
    // The object of a list row with its ID and description, or none.
    virtual TBASEObject* ObjectByIndex(int, int& id, QString& description)
    {
        id = 0;
        description.clear();
        return nullptr;
    }
    virtual void ExecuteFilterVisible(bool visible);
    virtual void ExecuteSelectedReport(TOutputType) {}

    void InitializeForm(TfrmBASEDevExQuantumGridTab* form, bool showEditItems);
    void FinalizePC();
    void InitializeResetClosout(std::function<void()> procedure) { ResetTimeout = std::move(procedure); }
    void InitializeSystemClerk(int clerkLogicalID, bool option);
    void InitializeTabVisible(bool visible);
    void InitializeCaption(const QString& text);
    void InitializeFormState(const QString& registryRoot);
    void ActivateFormState();
    void FinalizeFormState();
    void LogAccess(const QString& logType, const QString& resourceDetails, bool success);
    void ExecuteFooterVisible(bool visible);
    void DisableReload();
    void DisableReset();
    void SetPopupVisible(const QString& caption, bool visible);
    void ExecuteReloadDataFromExternal();
    void ExecuteRefreshDataFromExternal() { ExecuteRefreshData(); }
    void FlagFormOpen(const QString& formName)
    {
        if (OnFormOpen)
            OnFormOpen(this, formName);
    }
    void FlagFormClose(const QString& formName)
    {
        if (OnFormClose)
            OnFormClose(this, formName);
    }
    void ExecuteBeforeUpdate()
    {
        if (OnBeforeUpdate)
            OnBeforeUpdate(this);
    }
    void ExecuteAfterUpdate()
    {
        if (OnAfterUpdate)
            OnAfterUpdate(this);
    }
    void OnChangeFilter();
    void OnGridEnter();
    bool ExecuteDeleteMulti(bool refreshOnly);
    void CreateSelectedObjectList(std::vector<TBASEObject*>* list);
    // Export through the item's caption ("Excel", "HTML", "Text", "XML"); false when it failed.
    bool OnClickExport(const QString& caption);
    void OnPopupItemReload();
    void OnPopupItemReset();

    TfrmBASEDevExQuantumGridTab* GridForm = nullptr;
    std::unique_ptr<TDevExQuantumGridDirector> GridDirector;
    std::function<void(void*)> OnBeforeUpdate, OnAfterUpdate;
    std::function<void(void*, const QString&)> OnFormOpen, OnFormClose;
    bool Loading = false;
    TClerk SystemClerk;
    bool SystemClerkOption = false;
    bool ReloadOnGridEnter = false;
    QString RegistryRoot;
};

} // namespace bv
