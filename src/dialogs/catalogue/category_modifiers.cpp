#include "dialogs/catalogue/category_modifiers.h"

#include "dialogs/catalogue/catalogue_forms.h"
#include "framework/language.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <cmath>

namespace bv {

using namespace catalogue;

TfrmCategoryModifierMod::TfrmCategoryModifierMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmCategoryModifierMod"));
    setWindowTitle(QStringLiteral("Add/Modify Modifier"));
    auto* form = new QFormLayout(pnlDialogMain);
    edtDescription = Edit(pnlDialogMain, "edtDescription");
    chkDefaultModifier = Check(pnlDialogMain, "chkDefaultModifier", QStringLiteral("Set As Default Modifier for this Category"));
    edtRecipeQty = Edit(pnlDialogMain, "edtRecipeQty");
    form->addRow(Label(pnlDialogMain, "lblDescription", QStringLiteral("Description")), edtDescription);
    form->addRow(chkDefaultModifier);
    form->addRow(Label(pnlDialogMain, "lblRecipeQty", QStringLiteral("Recipe Qty")), edtRecipeQty);
    resize(380, 170);
}

TddCategoryModifierMod::TddCategoryModifierMod(void* owner)
    : TddObjectMod(owner, DialogKey(QStringLiteral("Welcarn"), QStringLiteral("CategoryModifierMod")))
{
}

void TddCategoryModifierMod::CopyObjectToGUI()
{
    Frm->edtDescription->setText(Working.Description);
    Frm->edtRecipeQty->setText(QString::number(Working.RecipeQty));
    Frm->chkDefaultModifier->setChecked(Working.DefaultMod);
}

void TddCategoryModifierMod::CopyGUIToObject()
{
    Working.Description = Frm->edtDescription->text();
    Working.DefaultMod = Frm->chkDefaultModifier->isChecked();
    Working.RecipeQty = int(std::trunc(Frm->edtRecipeQty->text().trimmed().toDouble()));
}

void TddCategoryModifierMod::ValidateGUI()
{
    const QString description = Frm->edtDescription->text().trimmed();
    if (description.isEmpty()) {
        ErrorList << QStringLiteral("Must enter a Description.");
        return;
    }
    const int categoryID = Working.Owner ? Working.Owner->ID : 0;
    if (CategoryModifierNameExists(Working.ID, categoryID, description))
        ErrorList << QStringLiteral("Description already exists. ");
    if (description.size() > 64)
        ErrorList << QStringLiteral("Description must not be longer than 64 characters.");
}

// ---- The page

TfrmCategoryModiferQuantumTab::TfrmCategoryModiferQuantumTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmCategoryModiferQuantumTab"));
    pgcPageControl->setTabText(0, QStringLiteral("Modifiers"));
    auto* footer = static_cast<QHBoxLayout*>(pnlTabMainFooter->layout());
    btnMoveUp = Button(pnlTabMainFooter, "btnMoveUp", QStringLiteral("Up"));
    btnMoveDown = Button(pnlTabMainFooter, "btnMoveDown", QStringLiteral("Down"));
    footer->addWidget(btnMoveUp);
    footer->addWidget(btnMoveDown);
}

TddCategoryModiferQuantumTab::TddCategoryModiferQuantumTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    CreateForm(form_);
    InitializeForm(form_, false);
    ExecuteFilterVisible(false);
    ExecuteFooterVisible(true);
    DisableReload();
    QObject::connect(form_->btnMoveUp, &QPushButton::clicked, form_, [this] { OnSelectMoveUp(); });
    QObject::connect(form_->btnMoveDown, &QPushButton::clicked, form_, [this] { OnSelectMoveDown(); });
    SetupReportView();
    InitializeFormState(DialogKey(QStringLiteral("Welcarn"), QStringLiteral("CategoryModifierRvw")));
    ActivateFormState();
}

TddCategoryModiferQuantumTab::~TddCategoryModiferQuantumTab()
{
    Finalize();
    delete form_;
}

void TddCategoryModiferQuantumTab::SetupReportView()
{
    GridDirector->ClearFields();
    GridDirector->AddField(QStringLiteral("ModifierDescription"), QStringLiteral("Description"), 100);
    GridDirector->AddFieldInteger(QStringLiteral("ModifierPosition"), QStringLiteral("Position"), 80);
    GridDirector->AddFieldBoolean(QStringLiteral("ModifierDefault"), QStringLiteral("Default"), 80);
    GridDirector->AddFieldInteger(QStringLiteral("ModifierRecipeQty"), QStringLiteral("Recipe Qty"), 80);
    for (const char* name : {"ModifierDescription", "ModifierPosition", "ModifierDefault", "ModifierRecipeQty"}) {
        GridDirector->SetFieldSort(QLatin1String(name), false);
        GridDirector->SetFieldGrouping(QLatin1String(name), false);
        GridDirector->SetFieldFiltering(QLatin1String(name), false);
    }
}

void TddCategoryModiferQuantumTab::InitializeCategory(TStockCategory* category)
{
    category_ = category;
    modifiers_.Owner = category;
    ExecuteReloadData();
}

void TddCategoryModiferQuantumTab::ExecuteReloadData()
{
    if (modifiers_.IsChanged())
        ExecuteSaveData();
    if (category_ && category_->ID != 0)
        modifiers_.ReloadOwned();
    else
        modifiers_.Clear();
    ExecuteRefreshData();
}

void TddCategoryModiferQuantumTab::ExecuteSaveData()
{
    // A category not stored yet takes its modifiers with its own save.
    if (category_ && category_->ID != 0)
        modifiers_.SaveOwned();
}

void TddCategoryModiferQuantumTab::ExecuteRefreshData()
{
    modifiers_.SortByPosition();
    rows_.clear();
    for (int i = 0; i < modifiers_.GetCount(); ++i)
        if (!modifiers_.GetItem(i)->IsRemoved())
            rows_.push_back(modifiers_.GetItem(i));
    if (GridDirector) {
        GridDirector->RefreshGrid();
        GridDirector->ApplyFieldSorted(QStringLiteral("ModifierPosition"), true);
    }
}

QVariant TddCategoryModiferQuantumTab::PopulateGridRow(int row, int column)
{
    if (row < 0 || row >= GetRecordCount())
        return {};
    const TStockCategoryModifier* m = rows_[std::size_t(row)];
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("ModifierDescription"))
        return m->Description;
    if (name == QLatin1String("ModifierPosition"))
        return m->Position;
    if (name == QLatin1String("ModifierDefault"))
        return m->DefaultMod;
    if (name == QLatin1String("ModifierRecipeQty"))
        return m->RecipeQty;
    return {};
}

TBASEObject* TddCategoryModiferQuantumTab::ObjectByIndex(int row, int& id, QString& description)
{
    TStockCategoryModifier* m = row >= 0 && row < GetRecordCount() ? rows_[std::size_t(row)] : nullptr;
    id = m ? m->ID : 0;
    description = m ? m->DisplayString() : QString();
    return m;
}

TStockCategoryModifier* TddCategoryModiferQuantumTab::SelectedData() const
{
    const int row = GridDirector ? GridDirector->SelectedIndex() : -1;
    return row >= 0 && row < int(rows_.size()) ? rows_[std::size_t(row)] : nullptr;
}

void TddCategoryModiferQuantumTab::RunDialog(TStockCategoryModifier* modifier)
{
    DoResetTimeoutTimer();
    bool ok = false;
    bool markedDefault = false;
    TStockCategoryModifier chosen;
    {
        TddCategoryModifierMod director(this);
        director.StayOnTop = true;
        if (modifier)
            director.InitializeModify(modifier);
        else
            director.InitializeAdd(&modifiers_);
        director.Working.Owner = category_;
        ok = director.DirectBoolean();
        markedDefault = director.Working.DefaultMod;
        chosen.Description = director.Working.Description;
    }
    if (ok) {
        Changed = true;
        modifiers_.ResetPositions();
    }
    if (markedDefault)
        modifiers_.SetDefaultModifier(&chosen);
    ExecuteRefreshData();
}

void TddCategoryModiferQuantumTab::ExecuteAddItem() { RunDialog(nullptr); }

void TddCategoryModiferQuantumTab::ExecuteModifyItem()
{
    if (TStockCategoryModifier* m = SelectedData())
        RunDialog(m);
}

void TddCategoryModiferQuantumTab::ExecuteDeleteItem() { ExecuteDeleteMulti(false); }

void TddCategoryModiferQuantumTab::Move(int step)
{
    DoResetTimeoutTimer();
    TStockCategoryModifier* m = SelectedData();
    if (!m)
        return;
    const int index = modifiers_.IndexByObject(m);
    modifiers_.SwapItems(index, index + step);
    Changed = true;
    ExecuteRefreshData();
}

} // namespace bv
