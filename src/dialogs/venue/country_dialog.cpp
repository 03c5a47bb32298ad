#include "dialogs/venue/country_dialog.h"

#include "dialogs/venue/terminal_tab.h"
#include "framework/message_manager.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace bv {

TfrmCountryMod::TfrmCountryMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmCountryMod"));
    setWindowTitle(QStringLiteral("Add/Modify Country"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    auto* top = new QFormLayout;
    main->addLayout(top);
    auto* idRow = new QHBoxLayout;
    edtLogicalID = new QLineEdit(pnlDialogMain);
    edtLogicalID->setObjectName(QStringLiteral("edtLogicalID"));
    edtLogicalID->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), edtLogicalID));
    btnGenerateLogicalID = new QToolButton(pnlDialogMain);
    btnGenerateLogicalID->setObjectName(QStringLiteral("btnGenerateLogicalID"));
    btnGenerateLogicalID->setText(QStringLiteral("..."));
    idRow->addWidget(edtLogicalID, 1);
    idRow->addWidget(btnGenerateLogicalID);
    top->addRow(QStringLiteral("ID"), idRow);
    edtDescription = new QLineEdit(pnlDialogMain);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    top->addRow(QStringLiteral("Description"), edtDescription);
    edtCode = new QLineEdit(pnlDialogMain);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    top->addRow(QStringLiteral("Code"), edtCode);
    pgcDetails = new QTabWidget(pnlDialogMain);
    pgcDetails->setObjectName(QStringLiteral("pgcDetails"));
    cklMedia = new QListWidget;
    cklMedia->setObjectName(QStringLiteral("cklMedia"));
    pgcDetails->addTab(cklMedia, QStringLiteral("Cash Media"));
    main->addWidget(pgcDetails, 1);
    resize(335, 371);
}

TddCountryMod::TddCountryMod(void* owner) : TddObjectMod(owner, DialogKey(QStringLiteral("Holmcrest"), QStringLiteral("CountryMod")))
{
    QObject::connect(Frm->btnGenerateLogicalID, &QToolButton::clicked, Frm, [this] { OnClickGenerateLogicalID(); });
    PopulateMedia();
}

void TddCountryMod::PopulateMedia()
{
    Frm->cklMedia->clear();
    cashMedia_.Reload();
    for (int i = 0; i < cashMedia_.GetCount(); ++i) {
        TCashMedia* medium = cashMedia_.GetItem(i);
        auto* item = new QListWidgetItem(medium->DisplayString(), Frm->cklMedia);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, medium->ID);
    }
}

void TddCountryMod::CopyObjectToGUI()
{
    Frm->edtDescription->setText(Working.Name);
    Frm->edtCode->setText(Working.Code);
    Frm->edtLogicalID->setText(QString::number(Working.LogicalID));
    media_.Owner = &Working;
    media_.Clear();
    if (Working.ID != 0)
        media_.Reload();
    for (int i = 0; i < Frm->cklMedia->count(); ++i) {
        QListWidgetItem* item = Frm->cklMedia->item(i);
        item->setCheckState(media_.ObjectByLinkedID(item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
    }
}

void TddCountryMod::CopyGUIToObject()
{
    Working.Name = Frm->edtDescription->text();
    Working.Code = Frm->edtCode->text();
    Working.LogicalID = IntegerOrZero(Frm->edtLogicalID->text());
    for (int i = 0; i < Frm->cklMedia->count(); ++i) {
        QListWidgetItem* item = Frm->cklMedia->item(i);
        const int medium = item->data(Qt::UserRole).toInt();
        // A removed link is found too: ticked again it is restored, never added twice.
        TCountryCashMedia* link = media_.Find([&](const TCountryCashMedia& r) { return r.Linked->ID == medium; });
        if (item->checkState() == Qt::Checked) {
            if (link) {
                link->SetUnRemoved();
                link->SetChanged();
            } else {
                link = media_.Add();
                link->Linked->ID = medium;
                link->SetChanged();
            }
        } else if (link) {
            link->SetRemoved();
        }
    }
    media_.SetChanged();
}

void TddCountryMod::OnClickGenerateLogicalID()
{
    if (Working.GenerateLogicalID())
        Frm->edtLogicalID->setText(QString::number(Working.LogicalID));
}

void TddCountryMod::ValidateGUI()
{
    const int logicalID = IntegerOrZero(Frm->edtLogicalID->text());
    if (logicalID == 0)
        ErrorList << QStringLiteral("Must enter an ID.");
    else if (CountryLogicalIDExists(Working.ID, logicalID))
        ErrorList << QStringLiteral("ID already exists.");
    if (Frm->edtDescription->text().trimmed().isEmpty())
        ErrorList << QStringLiteral("Must enter a Description.");
    if (Frm->edtCode->text().trimmed().isEmpty())
        ErrorList << QStringLiteral("Must enter a Code.");
}

bool ExecuteModifyCountry(TCountry* country, void* owner)
{
    if (!country)
        return false;
    if (!country->IsChanged())
        country->Load();
    country->ActivateSubjects(true, false);
    TddCountryMod director(owner);
    director.InitializeModify(country);
    if (!director.DirectBoolean())
        return false;
    country->SetChanged();
    TmgrCountryCashMedia& media = director.Media();
    const bool stored = InOneTransaction([&] {
        if (!SaveStored(*country) || country->ID == 0)
            return false;
        media.Owner = country;
        for (int i = 0; i < media.GetCount(); ++i) {
            TCountryCashMedia* link = media.GetItem(i);
            link->Owner = country;
            if (!SaveStored(*link))
                return false;
        }
        return true;
    });
    if (!stored)
        VemraMessages().ShowModal(QStringLiteral("Country ") + country->DisplayString() + QStringLiteral(" was not saved."), vmkError);
    return stored;
}

} // namespace bv
