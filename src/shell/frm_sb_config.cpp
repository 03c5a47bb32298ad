#include "shell/frm_sb_config.h"

#include "core/message_box.h"
#include "shell/sale_stats.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimeEdit>

namespace bv {

TfrmSBConfig::TfrmSBConfig(qint32& resetTime, QWidget* parent) : QDialog(parent), resetTime_(resetTime)
{
    setObjectName(QStringLiteral("frmSBConfig"));
    setWindowTitle(TranslateText(QStringLiteral("Statusbar Configuration")));
    setAttribute(Qt::WA_DeleteOnClose);

    chkAutoReset = new QCheckBox(TranslateText(QStringLiteral("Auto sales totals reset")), this);
    chkAutoReset->setObjectName(QStringLiteral("chkAutoReset"));
    dteResetTime = new QTimeEdit(this);
    dteResetTime->setObjectName(QStringLiteral("dteResetTime"));
    dteResetTime->setDisplayFormat(QStringLiteral("HH:mm"));
    cmbOK = new QPushButton(TranslateText(QStringLiteral("OK")), this);
    cmbOK->setObjectName(QStringLiteral("cmbOK"));
    cmbOK->setDefault(true);

    auto* form = new QFormLayout(this);
    form->addRow(chkAutoReset);
    form->addRow(TranslateText(QStringLiteral("Reset time")), dteResetTime);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmbOK);
    form->addRow(buttons);

    chkAutoReset->setChecked(resetTime_ != 0);
    dteResetTime->setEnabled(resetTime_ != 0);
    if (resetTime_ != 0)
        dteResetTime->setTime(TimeFromResetTime(resetTime_));
    connect(chkAutoReset, &QCheckBox::toggled, dteResetTime, &QWidget::setEnabled);
    connect(cmbOK, &QPushButton::clicked, this, &TfrmSBConfig::cmbOKClick);
}

void TfrmSBConfig::cmbOKClick()
{
    resetTime_ = chkAutoReset->isChecked() ? ResetTimeFromTime(dteResetTime->time()) : 0;
    accept();
}

} // namespace bv
