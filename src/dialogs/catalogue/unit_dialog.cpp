#include "dialogs/catalogue/unit_dialog.h"

#include "dialogs/catalogue/catalogue_forms.h"

#include <QFormLayout>

namespace bv {

using namespace catalogue;

TfrmUniitMod::TfrmUniitMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmUniitMod"));
    setWindowTitle(QStringLiteral("Add/Modify Unit"));
    auto* form = new QFormLayout(pnlDialogMain);
    edtDescription = Edit(pnlDialogMain, "edtDescription");
    edtPluralDescription = Edit(pnlDialogMain, "edtPluralDescription");
    edtSymbol = Edit(pnlDialogMain, "edtSymbol");
    edtLogicalID = Edit(pnlDialogMain, "edtLogicalID");
    edtLogicalID->setReadOnly(true);
    form->addRow(QStringLiteral("Description"), edtDescription);
    form->addRow(QStringLiteral("Plural Description"), edtPluralDescription);
    form->addRow(QStringLiteral("Symbol"), edtSymbol);
    form->addRow(QStringLiteral("Logical ID"), edtLogicalID);
    resize(360, 200);
}

TddUniitMod::TddUniitMod(void* owner) : TddObjectMod(owner, DialogKey(QStringLiteral("Welcarn"), QStringLiteral("UnitMod")))
{
    QObject::connect(Frm->edtDescription, &QLineEdit::textChanged, Frm, [this](const QString& text) {
        if (!Loading)
            Frm->edtPluralDescription->setText(text + QStringLiteral("(s)"));
    });
}

void TddUniitMod::CopyObjectToGUI()
{
    Loading = true;
    if (IsModeAdd())
        Working.LogicalID = Working.DB()->GetIntegerFieldMax(QStringLiteral("LogicalID"), {}) + 1;
    Frm->edtDescription->setText(Working.Description);
    Frm->edtPluralDescription->setText(Working.GetPluralDescription());
    Frm->edtSymbol->setText(Working.Symbol);
    Frm->edtLogicalID->setText(QString::number(Working.LogicalID));
    Loading = false;
}

void TddUniitMod::CopyGUIToObject()
{
    Working.Description = Frm->edtDescription->text();
    Working.PluralDescription = Frm->edtPluralDescription->text();
    Working.Symbol = Frm->edtSymbol->text();
}

void TddUniitMod::ValidateGUI()
{
    const QString description = Frm->edtDescription->text().trimmed();
    if (description.isEmpty())
        ErrorList << QStringLiteral("Must enter a Description.");
    else {
        if (UniitNameExists(Working.ID, description))
            ErrorList << QStringLiteral("Description already exists. ");
        if (description.size() > 64)
            ErrorList << QStringLiteral("Description must not be longer than 64 characters.");
    }
}

} // namespace bv
