#include "dialogs/organisation/organisation_overrides.h"

#include "dialogs/dialog_pattern.h"
#include "framework/bo_object_gui.h"
#include "framework/message_manager.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace bv {

namespace {

// The change medium, the tax media and the exchange media get no names of an organisation's own.
const QString kMediaLeftOut =
    QStringLiteral("9996,65496,65497,65498,65499,65500,65501,65502,65503,65488,65489,65490,65491,65492,65493,65494,65495");
const QString kMediaRangeLeftOut = QStringLiteral("50000 and 50257");

// The combo's entries, sorted by their text.
void FillSorted(QComboBox* combo, TBASEObjectManager& list)
{
    list.GUI()->LoadComboBox(combo);
    combo->model()->sort(0);
    combo->setCurrentIndex(-1);
}

} // namespace

TfrmOrganizationOverrideMod::TfrmOrganizationOverrideMod(QWidget* parent, const QString& name, const QString& caption, const QString& choice,
                                                         const QString& text)
    : TfrmBASEDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    auto* form = new QFormLayout(pnlDialogMain);
    cmbChoice = new QComboBox(pnlDialogMain);
    cmbChoice->setObjectName(choice == QLatin1String("Media") ? QStringLiteral("cmbMedia") : QStringLiteral("cmbTillPrompt"));
    edtText = new QLineEdit(pnlDialogMain);
    edtText->setObjectName(QStringLiteral("edt") + text);
    form->addRow(choice, cmbChoice);
    form->addRow(text, edtText);
    resize(360, 140);
}

TfrmOrganizationMediaMod::TfrmOrganizationMediaMod(QWidget* parent)
    : TfrmOrganizationOverrideMod(parent, QStringLiteral("frmOrganizationMediaMod"), QStringLiteral("Add/Modify Media Override"),
                                  QStringLiteral("Media"), QStringLiteral("Description"))
{
}

TfrmOrganizationTillPromptMod::TfrmOrganizationTillPromptMod(QWidget* parent)
    : TfrmOrganizationOverrideMod(parent, QStringLiteral("frmOrganizationTillPromptMod"), QStringLiteral("Add/Modify Terminal Prompt Override"),
                                  QStringLiteral("Terminal Prompt"), QStringLiteral("Definition"))
{
    edtText->setMaxLength(16);
}

// ---- Media dialog

TddOrganizationMediaMod::TddOrganizationMediaMod(void* owner) : TddObjectMod(owner, QString())
{
    UseFormState = false;
    Loading = true;
    media_.Flt()->ExclusionList = kMediaLeftOut;
    media_.Flt()->ExclusionRange = kMediaRangeLeftOut;
    media_.Load();
    FillSorted(Frm->cmbChoice, media_);
    Loading = false;
    QObject::connect(Frm->cmbChoice, &QComboBox::currentIndexChanged, Frm, [this] { OnChoice(); });
}

void TddOrganizationMediaMod::CopyObjectToGUI()
{
    Loading = true;
    Frm->edtText->setText(Working.Description);
    Frm->cmbChoice->setCurrentIndex(Working.MediaID ? Frm->cmbChoice->findData(Working.MediaID) : -1);
    Loading = false;
}

void TddOrganizationMediaMod::CopyGUIToObject()
{
    Working.Description = Frm->edtText->text();
    Working.MediaID = ComboID(Frm->cmbChoice);
}

void TddOrganizationMediaMod::OnChoice()
{
    if (Loading)
        return;
    Working.MediaID = ComboID(Frm->cmbChoice);
    Frm->edtText->setText(Frm->cmbChoice->currentText());
}

void TddOrganizationMediaMod::ValidateGUI()
{
    if (Frm->edtText->text().trimmed().isEmpty())
        ErrorList << QStringLiteral("Must enter a description.");
    if (ComboID(Frm->cmbChoice) == 0)
        ErrorList << QStringLiteral("Must select a media.");
}

// ---- Till-prompt dialog

TddOrganizationTillPromptMod::TddOrganizationTillPromptMod(void* owner) : TddObjectMod(owner, QString())
{
    UseFormState = false;
    Loading = true;
    prompts_.Load();
    FillSorted(Frm->cmbChoice, prompts_);
    Loading = false;
    QObject::connect(Frm->cmbChoice, &QComboBox::currentIndexChanged, Frm, [this] { OnChoice(); });
}

void TddOrganizationTillPromptMod::CopyObjectToGUI()
{
    Loading = true;
    Frm->edtText->setText(Working.Definition);
    Frm->cmbChoice->setCurrentIndex(Working.TillPrompt->ID ? Frm->cmbChoice->findData(Working.TillPrompt->ID) : -1);
    Loading = false;
}

void TddOrganizationTillPromptMod::CopyGUIToObject()
{
    Working.Definition = Frm->edtText->text();
    Working.TillPrompt->ID = ComboID(Frm->cmbChoice);
    Working.TillPrompt->Load();
}

void TddOrganizationTillPromptMod::OnChoice()
{
    if (Loading)
        return;
    const int id = ComboID(Frm->cmbChoice);
    Working.TillPrompt->ID = id;
    Working.TillPrompt->Load();
    Frm->edtText->setText(Working.TillPrompt->Definition);
}

void TddOrganizationTillPromptMod::ValidateGUI()
{
    if (Frm->edtText->text().trimmed().isEmpty())
        ErrorList << QStringLiteral("Must enter a Definition.");
    if (ComboID(Frm->cmbChoice) == 0)
        ErrorList << QStringLiteral("Must select a Terminal Prompt.");
}

// The prompt is an object of its own: the added or saved override gets a copy of the chosen one.
void TddOrganizationTillPromptMod::AddToList()
{
    TddObjectMod::AddToList();
    if (Manager && Manager->GetCount() > 0)
        static_cast<TOrganizationTillPrompt*>(Manager->GetItem(Manager->GetCount() - 1))->TillPrompt->Assign(Working.TillPrompt.get());
}

void TddOrganizationTillPromptMod::SaveToList()
{
    TddObjectMod::SaveToList();
    if (Object && Object != &Working)
        static_cast<TOrganizationTillPrompt*>(Object)->TillPrompt->Assign(Working.TillPrompt.get());
}

// ---- The pages

TfrmOrganizationOverrideRvwTab::TfrmOrganizationOverrideRvwTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmOrganizationOverrideRvwTab"));
}

template <class L>
TddOrganizationOverrideRvwTab<L>::TddOrganizationOverrideRvwTab(void* owner, const QString& prefix, const QString& key)
    : TddBASEDevExQuantumGridTab(owner), prefix_(prefix)
{
    CreateForm(form_);
    InitializeForm(form_, false);
    ExecuteFilterVisible(false);
    ExecuteFooterVisible(true);
    DisableReload();
    form_->btnCopy->hide();
    GridDirector->ClearFields();
    GridDirector->SetOptionGrouping(false);
    GridDirector->SetOptionFooter(false);
    GridDirector->AddFieldInteger(prefix + QStringLiteral("LogicalID"), QStringLiteral("ID"), 80);
    GridDirector->AddField(prefix + QStringLiteral("Description"), QStringLiteral("Description"), 100);
    GridDirector->AddField(prefix + QStringLiteral("Override"), QStringLiteral("Override"), 100);
    InitializeFormState(DialogKey(QStringLiteral("Skelvard"), key));
    ActivateFormState();
}

template <class L>
TddOrganizationOverrideRvwTab<L>::~TddOrganizationOverrideRvwTab()
{
    Finalize();
    delete form_;
}

template <class L>
void TddOrganizationOverrideRvwTab<L>::InitializeOrganization(TOrganization* organisation)
{
    organisation_ = organisation;
    overrides_.Clear();
    overrides_.Organization = organisation;
    if (organisation && ListOf(*organisation))
        overrides_.Assign(ListOf(*organisation).get());
    ExecuteRefreshData();
}

template <class L>
void TddOrganizationOverrideRvwTab<L>::FinalizeOrganization(TOrganization* organisation)
{
    if (!organisation)
        return;
    organisation->ActivateSubjects(true, false);
    auto& list = ListOf(*organisation);
    list->Assign(&overrides_);
    list->Organization = organisation;
    for (int i = 0; i < list->GetCount(); ++i)
        list->GetItem(i)->Organization = organisation;
}

template <class L>
void TddOrganizationOverrideRvwTab<L>::ExecuteRefreshData()
{
    shown_.clear();
    for (int i = 0; i < overrides_.GetCount(); ++i)
        if (!overrides_.GetItem(i)->IsRemoved())
            shown_.push_back(overrides_.GetItem(i));
    if (GridDirector)
        GridDirector->RefreshGrid();
}

template <class L>
QVariant TddOrganizationOverrideRvwTab<L>::PopulateGridRow(int row, int column)
{
    if (row < 0 || row >= int(shown_.size()))
        return {};
    auto& item = *shown_[std::size_t(row)];
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == prefix_ + QLatin1String("LogicalID"))
        return ChoiceLogicalID(item);
    if (name == prefix_ + QLatin1String("Description"))
        return ChoiceName(item);
    if (name == prefix_ + QLatin1String("Override"))
        return Text(item);
    return {};
}

template <class L>
TBASEObject* TddOrganizationOverrideRvwTab<L>::ObjectByIndex(int row, int& id, QString& description)
{
    auto* item = row >= 0 && row < int(shown_.size()) ? shown_[std::size_t(row)] : nullptr;
    id = item ? item->ID : 0;
    description = item ? Text(*item) : QString();
    return item;
}

template <class L>
void TddOrganizationOverrideRvwTab<L>::ExecuteModifyItem()
{
    const int row = GridDirector ? GridDirector->SelectedIndex() : -1;
    if (row < 0 || row >= int(shown_.size())) {
        VemraMessages().ShowModal(QStringLiteral("No Stock selected."));
        return;
    }
    auto* item = shown_[std::size_t(row)];
    item->ActivateSubjects(true, false);
    if (RunDialog(item)) {
        item->SetChanged();
        overrides_.SetChanged();
    }
    ExecuteRefreshData();
}

template class TddOrganizationOverrideRvwTab<TmgrOrganizationMedia>;
template class TddOrganizationOverrideRvwTab<TmgrOrganizationTillPrompt>;

TddOrganizationMediaRvwTab::TddOrganizationMediaRvwTab(void* owner)
    : TddOrganizationOverrideRvwTab(owner, QStringLiteral("Media"), QStringLiteral("OrganizationMediaRvw"))
{
}

int TddOrganizationMediaRvwTab::ChoiceLogicalID(TOrganizationMedia& item) const
{
    TMedia m;
    m.ID = item.MediaID;
    if (m.ID != 0)
        m.Load();
    return m.LogicalID;
}

QString TddOrganizationMediaRvwTab::ChoiceName(TOrganizationMedia& item) const
{
    return DisplayOf<TMedia>(item.MediaID);
}

void TddOrganizationMediaRvwTab::ExecuteAddItem()
{
    RunDialog(nullptr);
    ExecuteRefreshData();
}

bool TddOrganizationMediaRvwTab::RunDialog(TOrganizationMedia* item)
{
    TddOrganizationMediaMod director(this);
    if (item)
        director.InitializeModify(item);
    else
        director.InitializeAdd(&overrides_);
    director.Working.Organization = organisation_;
    return director.DirectBoolean();
}

TddOrganizationTillPromptRvwTab::TddOrganizationTillPromptRvwTab(void* owner)
    : TddOrganizationOverrideRvwTab(owner, QStringLiteral("TillPrompt"), QStringLiteral("TillPromptMediaRvw"))
{
}

void TddOrganizationTillPromptRvwTab::ExecuteAddItem()
{
    RunDialog(nullptr);
    ExecuteRefreshData();
}

bool TddOrganizationTillPromptRvwTab::RunDialog(TOrganizationTillPrompt* item)
{
    TddOrganizationTillPromptMod director(this);
    if (item)
        director.InitializeModify(item);
    else
        director.InitializeAdd(&overrides_);
    director.Working.Organization = organisation_;
    return director.DirectBoolean();
}

} // namespace bv
