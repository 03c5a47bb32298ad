// "Member Wizard": one member per free number of a range, into the member form's working table.

#include "forms/frm_member.h"

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/record_defaults.h"
#include "forms/form_parts.h"
#include "platform/text8.h"
#include "ui/attached_data.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <unordered_set>

namespace bv {

namespace {

using forms::Named;
using forms::Tr;

QSpinBox* NumberBox(QWidget* parent, const char* name, int maximum)
{
    auto* box = Named(new QSpinBox(parent), name);
    box->setRange(0, maximum);
    box->setGroupSeparatorShown(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return box;
}

} // namespace

bool NormaliseMemberRange(quint32& first, quint32& last)
{
    if (first != 0 && first > last)
        last = first;
    if (last != 0 && first == 0)
        first = last;
    return first != 0 && last != 0 && last - first <= kMaxMemberRange;
}

std::vector<quint16> CreateMemberRange(ListStruct& customers, quint32 first, quint32 last, const QString& stem,
                                       const CustomerStruct& model)
{
    std::vector<quint16> made;
    // Every number a member holds is taken, whether the member is active or not.
    std::unordered_set<quint32> taken;
    for (quint32 id = 1; id < customers.Capacity(); ++id) {
        const auto* r = reinterpret_cast<const CustomerStruct*>(customers.FindRecord(id));
        if (r && r->ID != 0 && r->MemberID != 0)
            taken.insert(r->MemberID);
    }
    // Free ids only get used up here: the search goes on from the last one found.
    quint32 free = 1;
    auto nextFree = [&]() -> quint16 {
        for (; free < customers.Capacity(); ++free) {
            const auto* r = reinterpret_cast<const CustomerStruct*>(customers.FindRecord(free));
            if (!r || r->ID == 0)
                return quint16(free);
        }
        return 0;
    };
    for (quint64 n = first; n <= last; ++n) {
        if (taken.count(quint32(n)))
            continue;
        const quint16 id = nextFree();
        if (id == 0)
            break; // the table is full
        CustomerStruct r = model;
        r.ID = id;
        WriteField(r.Name, (stem + QLatin1Char(' ') + QString::number(id)).left(16));
        r.MemberID = quint32(n);
        r.Changed = 1;
        customers.PutRecord(id, &r);
        taken.insert(quint32(n));
        made.push_back(id);
    }
    return made;
}

TfrmMemberWizard::TfrmMemberWizard(QWidget* parent) : TfrmDialog(parent)
{
    setObjectName(QStringLiteral("frmMemberWizard"));
    setWindowTitle(QStringLiteral("Member Wizard"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* page = new QVBoxLayout(tabGeneric);
    auto* heading = Named(new QLabel(QStringLiteral("Member Wizard"), tabGeneric), "lblHeading");
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    heading->setFont(font);
    page->addWidget(heading);

    auto* form = new QFormLayout;
    page->addLayout(form);
    edtName = Named(new QLineEdit(Tr("Customer"), tabGeneric), "edtName");
    form->addRow(QStringLiteral("&Name"), edtName);
    txtLoyNo = NumberBox(tabGeneric, "txtLoyNo", int(kMaxMemberNumber));
    txtLoyNo2 = NumberBox(tabGeneric, "txtLoyNo2", int(kMaxMemberNumber));
    auto* range = new QHBoxLayout;
    range->addWidget(txtLoyNo, 1);
    range->addWidget(new QLabel(QStringLiteral("->"), tabGeneric));
    range->addWidget(txtLoyNo2, 1);
    auto* rangeLabel = new QLabel(QStringLiteral("ID Range"), tabGeneric);
    rangeLabel->setBuddy(txtLoyNo);
    form->addRow(rangeLabel, range);
    cbxMemberType = Named(new QComboBox(tabGeneric), "cbxMemberType");
    if (const ListStruct* types = Tables().MemberTypes)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, types);) {
            const auto* type = reinterpret_cast<const MemberTypeStruct*>(r);
            AddComboItem(cbxMemberType, ReadField(type->Name), type->ID, 0, 0);
        }
    AddComboItem(cbxMemberType, Tr(" <None>"), 0, 0, 0);
    cbxMemberType->setCurrentIndex(cbxMemberType->count() - 1);
    form->addRow(QStringLiteral("&Type"), cbxMemberType);
    txtAccLimit = NumberBox(tabGeneric, "txtAccLimit", 21474836);
    form->addRow(QStringLiteral("Limi&t"), txtAccLimit);
    chkMemLoy = Named(new QCheckBox(QStringLiteral("A&ctive Loyalty"), tabGeneric), "chkMemLoy");
    chkMemAcc = Named(new QCheckBox(QStringLiteral("Acti&ve Account"), tabGeneric), "chkMemAcc");
    // Both start grayed, which counts as not ticked.
    for (QCheckBox* box : {chkMemLoy, chkMemAcc}) {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
        form->addRow(box);
    }
    page->addStretch(1);
    cmbApply->hide();
    resize(420, 300);

    connect(txtLoyNo, &QAbstractSpinBox::editingFinished, this, [this] { CheckMemberID(txtLoyNo->value()); });
    connect(txtLoyNo2, &QAbstractSpinBox::editingFinished, this, [this] { CheckMemberID(txtLoyNo2->value()); });
    disconnect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbOK, &QPushButton::clicked, this, [this] { cmbOKClick(); });
    Loaded();
}

bool TfrmMemberWizard::CheckMemberID(qint64 number)
{
    if (number > qint64(kMaxMemberNumber)) {
        ShowMessageBox(Tr("Invalid ID (Range:1 - 999999999)"), Tr("Error"), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (number <= 0 || !customers_)
        return true;
    for (quint32 id = 1; id < customers_->Capacity(); ++id) {
        const auto* r = reinterpret_cast<const CustomerStruct*>(customers_->FindRecord(id));
        if (r && r->ID != 0 && r->MemberID == quint32(number)) {
            ShowMessageBox(Tr("Member ID already exists"), Tr("Error"), MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    return true;
}

void TfrmMemberWizard::cmbOKClick()
{
    quint32 first = quint32(txtLoyNo->value());
    quint32 last = quint32(txtLoyNo2->value());
    created_.clear();
    if (customers_ && NormaliseMemberRange(first, last)) {
        CustomerStruct model;
        ResetCustomerRecord(model);
        model.MemberActive = chkMemLoy->checkState() == Qt::Checked ? 1 : 0;
        model.AccountActive = chkMemAcc->checkState() == Qt::Checked ? 1 : 0;
        const TAttachedData* type = ItemObject(cbxMemberType, cbxMemberType->currentIndex());
        model.MemberType = quint16(type ? type->ID : 0);
        model.Limit = qint32(txtAccLimit->value()) * -100;
        // New members take no points of a member once kept at their id.
        model.LinkID = -1;
        created_ = CreateMemberRange(*customers_, first, last, edtName->text(), model);
    }
    accept();
}

} // namespace bv
