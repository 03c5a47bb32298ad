#include "dialogs/terminal_dialogs.h"

#include "framework/language.h"
#include "objects/venue/location.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bv {

TfrmTillSwap::TfrmTillSwap(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmTillSwap"));
    setWindowTitle(QStringLiteral("Terminal Swap Wizard"));
    auto* form = new QFormLayout(pnlDialogMain);
    cmbTerminalA = new QComboBox(pnlDialogMain);
    cmbTerminalA->setObjectName(QStringLiteral("cmbTerminalA"));
    cmbTerminalB = new QComboBox(pnlDialogMain);
    cmbTerminalB->setObjectName(QStringLiteral("cmbTerminalB"));
    form->addRow(QStringLiteral("Terminal A"), cmbTerminalA);
    form->addRow(QStringLiteral("Terminal B"), cmbTerminalB);
    resize(460, 140);
}

TddTillSwap::TddTillSwap(void* owner) : TModifyDialogDirector(owner, false)
{
    CreateForm(Frm);
    InitializeFormStateDD(Frm);
    QObject::disconnect(Frm->btnOk, nullptr, Frm, nullptr);
    QObject::connect(Frm->btnOk, &QPushButton::clicked, Frm, [this] { OnFormOK(Frm->btnOk); });
    QObject::connect(Frm->btnHelp, &QPushButton::clicked, Frm, [this] { OnSelectHelp(); });
}

TddTillSwap::~TddTillSwap() { DestroyForm(Frm); }

void TddTillSwap::InitOrganization(int organisationID)
{
    tills_.Flt()->Clear();
    tills_.Flt()->LogicalID1 = bfFilterNo;
    tills_.Flt()->OrganizationLocatedID = organisationID;
    tills_.Reload();
    std::vector<TTill*> listed;
    for (int i = 0; i < tills_.GetCount(); ++i)
        if (tills_.GetItem(i)->LogicalID > 5)
            listed.push_back(tills_.GetItem(i));
    std::sort(listed.begin(), listed.end(), [](const TTill* a, const TTill* b) { return a->Description < b->Description; });
    for (QComboBox* combo : {Frm->cmbTerminalA, Frm->cmbTerminalB}) {
        combo->clear();
        for (TTill* t : listed) {
            TLocation location;
            location.ID = t->LocationID;
            if (location.ID != 0)
                location.Load();
            combo->addItem(QStringLiteral("%1  (%2)  %3  %4")
                               .arg(t->Description)
                               .arg(t->LogicalID)
                               .arg(t->TerminalType->ID)
                               .arg(location.LongDescription),
                           t->ID);
        }
        combo->setCurrentIndex(-1);
    }
}

TTill* TddTillSwap::Chosen(const QComboBox* combo) const
{
    const int id = combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
    for (int i = 0; id != 0 && i < tills_.GetCount(); ++i)
        if (tills_.GetItem(i)->ID == id)
            return tills_.GetItem(i);
    return nullptr;
}

void TddTillSwap::ValidateGUI()
{
    const TTill* a = GetTillA();
    const TTill* b = GetTillB();
    if (!a)
        ErrorList << QStringLiteral("Please select terminal A. ");
    if (!b)
        ErrorList << QStringLiteral("Please select terminal B. ");
    if (a && b) {
        const int ta = a->TerminalType->ID, tb = b->TerminalType->ID;
        const bool keyboardAndTouch = (ta == 1 && tb == 4) || (ta == 4 && tb == 1);
        if (ta != tb && !keyboardAndTouch)
            ErrorList << QStringLiteral("Please select terminals of same type. ");
    }
    if ((a ? a->ID : 0) == (b ? b->ID : 0))
        ErrorList << QStringLiteral("Please select two different terminals. ");
    if (a && b && a->RAMVersion != b->RAMVersion)
        WarningList << QStringLiteral("RAM Version mis-match.");
}

TfrmTillOption::TfrmTillOption(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmTillOption"));
    setWindowTitle(QStringLiteral("Terminal Option Wizard"));
    auto* box = new QVBoxLayout(pnlDialogMain);
    auto* group = new QGroupBox(QStringLiteral("Terminal Option"), pnlDialogMain);
    group->setObjectName(QStringLiteral("grpOption"));
    auto* options = new QVBoxLayout(group);
    rdbDrawerDetection = new QRadioButton(QStringLiteral("Drawer Detection"), group);
    rdbKitchenMonitor = new QRadioButton(QStringLiteral("Kitchen Monitor"), group);
    rdbSleepMode = new QRadioButton(QStringLiteral("Sleep Mode"), group);
    for (QRadioButton* r : {rdbDrawerDetection, rdbKitchenMonitor, rdbSleepMode})
        options->addWidget(r);
    box->addWidget(group);
}

TddTillOption::TddTillOption(void* owner) : TModifyDialogDirector(owner, false)
{
    CreateForm(Frm);
    InitializeFormStateDD(Frm);
    QObject::disconnect(Frm->btnOk, nullptr, Frm, nullptr);
    QObject::connect(Frm->btnOk, &QPushButton::clicked, Frm, [this] { OnFormOK(Frm->btnOk); });
}

TddTillOption::~TddTillOption() { DestroyForm(Frm); }

TfrmTerminalTypeSelect::TfrmTerminalTypeSelect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTerminalTypeSelect"));
    setWindowTitle(QStringLiteral("Select"));
    auto* box = new QVBoxLayout(this);
    lbData = new QListWidget(this);
    lbData->setObjectName(QStringLiteral("lbData"));
    box->addWidget(lbData, 1);
    auto* footer = new QHBoxLayout;
    footer->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    footer->addWidget(btnOK);
    footer->addWidget(btnCancel);
    box->addLayout(footer);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lbData, &QListWidget::itemDoubleClicked, btnOK, &QPushButton::click);
    setSizeGripEnabled(false);
    resize(260, 240);
}

TddTerminalTypeSelect::TddTerminalTypeSelect(QWidget* owner) : Frm(new TfrmTerminalTypeSelect(owner)) {}

TddTerminalTypeSelect::~TddTerminalTypeSelect() { delete Frm; }

int TddTerminalTypeSelect::Direct()
{
    Frm->setWindowTitle(GetLanguageStringDLL(Frm->windowTitle()));
    types_.Reload();
    Frm->lbData->clear();
    for (int i = 0; i < types_.GetCount(); ++i)
        if (const TTerminalType* t = types_.GetItem(i); t->ID == 254 || t->ID == 255) {
            auto* item = new QListWidgetItem(t->DisplayString(), Frm->lbData);
            item->setData(Qt::UserRole, t->ID);
        }
    if (Frm->lbData->count() > 0)
        Frm->lbData->setCurrentRow(0);
    if (Frm->exec() != QDialog::Accepted || !Frm->lbData->currentItem())
        return 0;
    return Frm->lbData->currentItem()->data(Qt::UserRole).toInt();
}

void TddTerminalTypeSelect::SetSizeable() { Frm->setSizeGripEnabled(true); }
void TddTerminalTypeSelect::SetMultiSelect() { Frm->lbData->setSelectionMode(QAbstractItemView::MultiSelection); }
void TddTerminalTypeSelect::SetSize(int height, int width) { Frm->resize(width, height); }

} // namespace bv
