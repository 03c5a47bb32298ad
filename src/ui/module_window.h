#pragma once
// A back-office module window: a page control of review tabs, the toolbar on the right (New,
// Modify, Copy, Delete, Print, Preview, Email, Help, Close) and a status bar. The director wires
// the toolbar to the tab shown, translates each page when first shown, lets the user hide and
// show tabs from the tab strip's popup (tag 99: never offered, tag 77: cannot be unticked), applies
// the site's tab states and runs the window modally, in a local event loop or modelessly.

#include "ui/dialog_director.h"

#include <QDialog>
#include <QMenu>

class QAction;
class QStatusBar;
class QToolBar;

namespace bv {

class TmgrDialogTabState;

enum TOutputType { otPrint = 0, otPreview = 1, otEmail = 2 };

// Builds and edits a popup menu by item names.
class TPopupMenuDirector {
public:
    explicit TPopupMenuDirector(QWidget* control);
    ~TPopupMenuDirector();
    void AddComponentHook(QWidget* control);
    void AddItem(const QString& name, const QString& caption, std::function<void(QAction*)> click, const QString& parentName = {});
    void InsertItem(const QString& name, const QString& caption, std::function<void(QAction*)> click, const QString& parentName = {});
    QAction* CreateItem(const QString& name, const QString& caption, std::function<void(QAction*)> click, QMenu* ownerItem);
    QAction* GetMenuItem(const QString& name) const;
    bool GetItemCheck(const QString& name) const;
    void SetItemCheck(const QString& name, bool checked);
    void SetItemVisible(const QString& name, bool visible);
    void SetItemEnabled(const QString& name, bool enabled);
    void SetItemCaption(const QString& name, const QString& caption);
    void SetItemGroup(const QString& name, int group);
    void ToggleItemCheck(const QString& name);
    void Show(int x, int y);
    void Clear();
    QMenu* GetPopup() const { return popup_; }

private:
    QAction* Make(const QString& name, const QString& caption, std::function<void(QAction*)> click, QObject* owner);
    QPointer<QMenu> popup_;
    std::map<int, QActionGroup*> groups_;
};

// The window: page control, toolbar docked at the right, two status panels.
class TfrmBASEDevExDialog : public QDialog {
public:
    explicit TfrmBASEDevExDialog(QWidget* parent = nullptr);
    QWidget* pnlHeader = nullptr;
    QTabWidget* pgcPseudoForms = nullptr;
    QStatusBar* dxStatusBar = nullptr;
    QToolBar* dxBar = nullptr; // "Tool Bar", named "Custom 1"
    QAction *dxNew = nullptr, *dxModify = nullptr, *dxCopy = nullptr, *dxDelete = nullptr, *dxPrint = nullptr,
            *dxPreview = nullptr, *dxEmail = nullptr, *dxHelp = nullptr, *dxExit = nullptr;
    std::function<void(int key)> OnKeyDown;
    std::function<void()> OnClose;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

class TddBASEModuleDevEx : public TReviewDialogDirector {
public:
    TddBASEModuleDevEx();
    TddBASEModuleDevEx(void* owner, bool stayOnTop);
    ~TddBASEModuleDevEx() override;

    int Direct() override { return DirectFakeModal() ? 1 : 0; }
    virtual void OnFormClose() { CloseModeless(); }
    virtual void OnTabChange();
    virtual void ExecuteHelpFile();
    virtual void OnTabNew() {}
    virtual void OnTabModify() {}
    virtual void OnTabCopy() {}
    virtual void OnTabDelete() {}
    virtual void OnTabHelp() { ExecuteHelpFile(); }
    virtual void OnTabExit();
    virtual void OnTabReport(TOutputType) {}
    virtual bool DirectModeless();

    void InitializeFormStateSimple(TfrmBASEDevExDialog* form);
    void InitializeFormState(TfrmBASEDevExDialog* form, const QString& registryRoot);
    bool DirectFakeModal();
    int DirectModal();
    bool CloseModeless();
    void ActivateFormState();
    void FinalizeFormState();
    void SetToolBarEnabled(bool print, bool preview, bool copy, bool newItem, bool modify, bool deleteItem, bool email);
    void SetToolBarCaption(const QString& text);
    void SetStatusBarText(const QString& text, int panel);
    void SetTabEnabled(const QString& tabName, QWidget* sheet);
    void AddOpenFormName(const QString& name) { OpenFormNames << name; }
    void RemoveOpenFormName(const QString& name);
    bool OpenFormNamesExist() const { return !OpenFormNames.isEmpty(); }
    void OnTabFormOpen(void*, const QString& name) { AddOpenFormName(name); }
    void OnTabFormClose(void*, const QString& name) { RemoveOpenFormName(name); }
    void InitializeResetClosout(std::function<void()> procedure) { ResetTimeout = std::move(procedure); }
    void DoResetTimeoutTimer()
    {
        if (ResetTimeout)
            ResetTimeout();
    }
    // The tab popup, rebuilt each time it is asked for.
    void CreatePopupItems();
    void OnSelectPopupItem(QAction* item);

    TfrmBASEDevExDialog* ModuleForm = nullptr;
    bool ModelessClosed = false;
    QStringList OpenFormNames;
    std::unique_ptr<TPopupMenuDirector> PopupDirector;
    std::vector<bool> TabTranslated;
    QString RegistryRoot;
    bool Initializing = false;
    std::unique_ptr<TmgrDialogTabState> TabStates;
    std::function<void()> ResetTimeout;
};

} // namespace bv
