#include "dialogs/venue/member_type_dialog.h"

#include "framework/common_math.h"
#include "framework/language.h"
#include "objects/sales/clerk.h"
#include "objects/sales/clerk_type.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace bv {

TfrmMemberTypeMod::TfrmMemberTypeMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmMemberTypeMod"));
    setWindowTitle(QStringLiteral("Add/Modify Member Type"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    auto* top = new QFormLayout;
    main->addLayout(top);
    edtLogicalID = new QLineEdit(pnlDialogMain);
    edtLogicalID->setObjectName(QStringLiteral("edtLogicalID"));
    top->addRow(QStringLiteral("ID"), edtLogicalID);
    edtDescription = new QLineEdit(pnlDialogMain);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    top->addRow(QStringLiteral("Description"), edtDescription);
    lblOrganization = new QLabel(QStringLiteral("Organization"), pnlDialogMain);
    lblOrganization->setObjectName(QStringLiteral("lblOrganization"));
    cmbOrganization = new QComboBox(pnlDialogMain);
    cmbOrganization->setObjectName(QStringLiteral("cmbOrganization"));
    top->addRow(lblOrganization, cmbOrganization);
    auto* rate = new QHBoxLayout;
    rate->addWidget(new QLabel(QStringLiteral("$1 = "), pnlDialogMain));
    edtRedemption = new QDoubleSpinBox(pnlDialogMain);
    edtRedemption->setObjectName(QStringLiteral("edtRedemption"));
    edtRedemption->setDecimals(2);
    edtRedemption->setRange(0, 1000000);
    edtRedemption->setSuffix(QStringLiteral(" points"));
    // The rate is fitted to a whole divisor once typed, not on every key.
    edtRedemption->setKeyboardTracking(false);
    rate->addWidget(edtRedemption, 1);
    lblCalculation = new QLabel(QStringLiteral("(1000/0)"), pnlDialogMain);
    lblCalculation->setObjectName(QStringLiteral("lblCalculation"));
    rate->addWidget(lblCalculation);
    top->addRow(QStringLiteral("Redemption Rate"), rate);
    pgcDetails = new QTabWidget(pnlDialogMain);
    pgcDetails->setObjectName(QStringLiteral("pgcDetails"));
    main->addWidget(pgcDetails, 1);
    resize(326, 377);
}

TddMemberTypeMod::TddMemberTypeMod(void* owner) : TddObjectMod(owner, DialogKey(QStringLiteral("Pennoch"), QStringLiteral("MemberTypeMod")))
{
    QObject::connect(Frm->edtRedemption, &QDoubleSpinBox::valueChanged, Frm, [this] { OnChangeRedemption(); });
    organisations_.Load();
    organisations_.SortByDisplayString();
    for (int i = 0; i < organisations_.GetCount(); ++i)
        Frm->cmbOrganization->addItem(organisations_.GetItem(i)->DisplayString(), organisations_.GetItem(i)->ID);
    Frm->cmbOrganization->setCurrentIndex(-1);
    conditions_ = std::make_unique<TddMemberTypeLoyaltyConditionSelTab>(this);
    conditions_->InitializePC(Frm->pgcDetails);
    QObject::connect(Frm->cmbOrganization, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeOrganization(); });
}

TddMemberTypeMod::~TddMemberTypeMod() { conditions_.reset(); }

int TddMemberTypeMod::RedemptionDivisor(double value)
{
    return value > 0 ? int(std::trunc(1000.0 / value)) : 0;
}

void TddMemberTypeMod::CopyLists(TMemberType& to, const TMemberType& from)
{
    CopyList(to.LoyaltyConditions, from.LoyaltyConditions);
    if (to.LoyaltyConditions)
        for (int i = 0; i < to.LoyaltyConditions->GetCount(); ++i)
            to.LoyaltyConditions->GetItem(i)->Owner = &to;
}

void TddMemberTypeMod::BeforeDirect()
{
    TddObjectMod::BeforeDirect();
    if (!ShowOrganizations()) {
        Frm->lblOrganization->hide();
        Frm->cmbOrganization->hide();
    }
}

void TddMemberTypeMod::ChangeSystemClerk()
{
    // The clerk is a copy: its type is asked for, not whether the copy was loaded.
    TClerkType* type = SystemClerk.GetClerkType();
    const int organisation = type ? type->OrganizationID : 0;
    if (organisation == 0)
        return;
    Working.OrganizationID = organisation;
    filling_ = true;
    Frm->cmbOrganization->setCurrentIndex(Frm->cmbOrganization->findData(organisation));
    filling_ = false;
    Frm->cmbOrganization->setEnabled(false);
}

void TddMemberTypeMod::CopyObjectToGUI()
{
    filling_ = true;
    if (Working.LogicalID < 1)
        Working.LogicalID = Working.DB()->GetIntegerFieldMax(QStringLiteral("LogicalID"), {}) + 1;
    Frm->edtLogicalID->setText(QString::number(Working.LogicalID));
    Frm->edtDescription->setText(Working.Description);
    Frm->cmbOrganization->setCurrentIndex(Frm->cmbOrganization->findData(Working.OrganizationID));
    // Hidden, the site's one organisation is the member type's: nobody could choose it.
    if (!ShowOrganizations() && Frm->cmbOrganization->currentIndex() < 0 && Frm->cmbOrganization->count() > 0)
        Frm->cmbOrganization->setCurrentIndex(0);
    const int divisor = int(Working.RedemptionRate);
    Frm->edtRedemption->setValue(divisor != 0 ? TCommonMath::RoundDecimal(1000.0 / divisor, 2) : 0);
    conditions_->InitializeMemberType(&Working);
    filling_ = false;
    OnChangeRedemption();
}

void TddMemberTypeMod::CopyGUIToObject()
{
    Working.LogicalID = IntegerOrZero(Frm->edtLogicalID->text());
    Working.Description = Frm->edtDescription->text();
    Working.OrganizationID = Frm->cmbOrganization->currentIndex() >= 0 ? Frm->cmbOrganization->currentData().toInt() : 0;
    Working.RedemptionRate = RedemptionDivisor(Frm->edtRedemption->value());
    conditions_->FinalizeMemberType(&Working);
}

void TddMemberTypeMod::OnChangeRedemption()
{
    if (filling_)
        return;
    filling_ = true;
    double value = Frm->edtRedemption->value();
    if (value > 1000)
        value = 1000;
    const int divisor = RedemptionDivisor(value);
    if (divisor != 0)
        value = TCommonMath::RoundDecimal(1000.0 / divisor, 2);
    Frm->edtRedemption->setValue(value);
    Frm->lblCalculation->setText(QStringLiteral("(1000/") + QString::number(divisor) + QLatin1Char(')'));
    filling_ = false;
}

void TddMemberTypeMod::OnChangeOrganization()
{
    if (filling_)
        return;
    Working.OrganizationID = Frm->cmbOrganization->currentIndex() >= 0 ? Frm->cmbOrganization->currentData().toInt() : 0;
    conditions_->ExecuteRefreshDataFromExternal();
}

void TddMemberTypeMod::ValidateGUI()
{
    const int logicalID = IntegerOrZero(Frm->edtLogicalID->text());
    if (logicalID < 1 || logicalID > 255)
        ErrorList << QStringLiteral("Logical ID must be a number between 1 and ") + QStringLiteral("255") + QStringLiteral(".");
    else if (MemberTypeLogicalIDExists(Working.ID, logicalID))
        ErrorList << QStringLiteral("Logical ID already exists. ");
    const QString description = Frm->edtDescription->text().trimmed();
    if (description.isEmpty()) {
        ErrorList << QStringLiteral("Must enter a Description.");
    } else {
        if (MemberTypeNameExists(Working.ID, description))
            ErrorList << QStringLiteral("Description already exists. ");
        if (description.length() > 64)
            ErrorList << QStringLiteral("Description must not be longer than 64 characters.");
    }
    if (Frm->cmbOrganization->currentIndex() < 0)
        ErrorList << QStringLiteral("Must select an organization.");
}

bool ExecuteModifyMemberType(TMemberType* memberType, void* owner, const TClerk* clerk)
{
    if (!memberType)
        return false;
    if (!memberType->IsChanged())
        memberType->Load();
    memberType->ActivateSubjects(true, false);
    TddMemberTypeMod director(owner);
    director.InitializeModify(memberType);
    if (clerk)
        director.InitializeSystemClerk(clerk);
    return director.DirectBoolean();
}

bool ExecuteAddMemberType(TmgrMemberType* list, void* owner, const TClerk* clerk)
{
    if (!list)
        return false;
    TddMemberTypeMod director(owner);
    director.InitializeAdd(list);
    if (clerk)
        director.InitializeSystemClerk(clerk);
    return director.DirectBoolean();
}

} // namespace bv
