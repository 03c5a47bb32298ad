#pragma once
// An organisation's own names for media and own texts for till prompts: two pages inside the
// organisation dialog, each a copy of the organisation's list that goes back on the dialog's OK,
// and the two small dialogs that add and modify one override.

#include "dialogs/dialog_pattern.h"
#include "objects/sales/media.h"
#include "objects/venue/organization.h"
#include "ui/tab_director.h"

class QComboBox;
class QLineEdit;

namespace bv {

class TfrmOrganizationOverrideMod : public TfrmBASEDialog {
public:
    // `choice` and `text` name the combo and the edit ("Media"/"Description", "Terminal Prompt"/"Definition").
    TfrmOrganizationOverrideMod(QWidget* parent, const QString& name, const QString& caption, const QString& choice, const QString& text);
    QComboBox* cmbChoice; // cmbMedia or cmbTillPrompt
    QLineEdit* edtText;   // edtDescription or edtDefinition
};

class TfrmOrganizationMediaMod : public TfrmOrganizationOverrideMod {
public:
    explicit TfrmOrganizationMediaMod(QWidget* parent = nullptr);
};

class TfrmOrganizationTillPromptMod : public TfrmOrganizationOverrideMod {
public:
    explicit TfrmOrganizationTillPromptMod(QWidget* parent = nullptr);
};

class TddOrganizationMediaMod : public TddObjectMod<TOrganizationMedia, TfrmOrganizationMediaMod> {
public:
    explicit TddOrganizationMediaMod(void* owner);
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;

private:
    void OnChoice();
    TmgrMedia media_;
};

class TddOrganizationTillPromptMod : public TddObjectMod<TOrganizationTillPrompt, TfrmOrganizationTillPromptMod> {
public:
    explicit TddOrganizationTillPromptMod(void* owner);
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void AddToList() override;
    void SaveToList() override;

private:
    void OnChoice();
    TmgrTillPrompt prompts_;
};

class TfrmOrganizationOverrideRvwTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmOrganizationOverrideRvwTab(QWidget* parent = nullptr);
};

// The page of one kind of override. L is the organisation's list type.
template <class L>
class TddOrganizationOverrideRvwTab : public TddBASEDevExQuantumGridTab {
public:
    TddOrganizationOverrideRvwTab(void* owner, const QString& prefix, const QString& key);
    ~TddOrganizationOverrideRvwTab() override;

    void InitializeOrganization(TOrganization* organisation);
    void FinalizeOrganization(TOrganization* organisation);
    void ExecuteRefreshData() override;
    void ExecuteReloadData() override { ExecuteRefreshData(); }
    void ExecuteModifyItem() override;
    void ExecuteDeleteItem() override { ExecuteDeleteMulti(true); }
    QVariant PopulateGridRow(int row, int column) override;
    int GetRecordCount() override { return int(shown_.size()); }
    TBASEObject* ObjectByIndex(int row, int& id, QString& description) override;

    QWidget* Page() const { return form_ ? form_->tabBASE : nullptr; }
    L& Overrides() { return overrides_; }

protected:
    virtual std::unique_ptr<L>& ListOf(TOrganization& o) const = 0;
    // ID, name and override text of a row's override.
    virtual int ChoiceLogicalID(typename L::Item& item) const = 0;
    virtual QString ChoiceName(typename L::Item& item) const = 0;
    virtual QString Text(const typename L::Item& item) const = 0;
    virtual bool RunDialog(typename L::Item* item) = 0; // null: add

    TfrmOrganizationOverrideRvwTab* form_ = nullptr;
    TOrganization* organisation_ = nullptr;
    L overrides_;
    std::vector<typename L::Item*> shown_;
    QString prefix_;
};

class TddOrganizationMediaRvwTab : public TddOrganizationOverrideRvwTab<TmgrOrganizationMedia> {
public:
    explicit TddOrganizationMediaRvwTab(void* owner);
    void ExecuteAddItem() override;

protected:
    std::unique_ptr<TmgrOrganizationMedia>& ListOf(TOrganization& o) const override { return o.MediaList; }
    int ChoiceLogicalID(TOrganizationMedia& item) const override;
    QString ChoiceName(TOrganizationMedia& item) const override;
    QString Text(const TOrganizationMedia& item) const override { return item.Description; }
    bool RunDialog(TOrganizationMedia* item) override;
};

class TddOrganizationTillPromptRvwTab : public TddOrganizationOverrideRvwTab<TmgrOrganizationTillPrompt> {
public:
    explicit TddOrganizationTillPromptRvwTab(void* owner);
    void ExecuteAddItem() override;

protected:
    std::unique_ptr<TmgrOrganizationTillPrompt>& ListOf(TOrganization& o) const override { return o.TillPrompts; }
    int ChoiceLogicalID(TOrganizationTillPrompt& item) const override { return item.TillPrompt->LogicalID; }
    QString ChoiceName(TOrganizationTillPrompt& item) const override { return item.TillPrompt->DisplayString(); }
    QString Text(const TOrganizationTillPrompt& item) const override { return item.Definition; }
    bool RunDialog(TOrganizationTillPrompt* item) override;
};

} // namespace bv
