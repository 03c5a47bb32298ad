#include "ui/frm_firmware_mismatch.h"

#include "core/message_box.h"
#include "core/record_layouts.h"
#include "platform/text8.h"
#include "ui/attached_data.h"
#include "ui/translate.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv {

TfrmFirmwareMismatch::TfrmFirmwareMismatch(QWidget* parent)
    : TfrmDialog(parent)
{
    setObjectName(QStringLiteral("frmFirmwareMismatch"));
    setWindowTitle(QStringLiteral("Warning"));
    Tag = 313;
    resize(420, 300);
    auto* layout = new QVBoxLayout(tabGeneric);
    lbTills = new QListWidget(tabGeneric);
    lbTills->setObjectName(QStringLiteral("lbTills"));
    // Three columns of terminals.
    lbTills->setFlow(QListView::LeftToRight);
    lbTills->setWrapping(true);
    lbTills->setGridSize(QSize(125, 18));
    layout->addWidget(lbTills, 1);
    Memo1 = new QPlainTextEdit(tabGeneric);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setPlainText(QStringLiteral("Warning: using different versions of firmware on terminals that share \n"
                                       "table and \n"
                                       "other data, may result in operational errors. Unless you have a specific \n"
                                       "reason, please ensure that the same firmware is downloaded to each \n"
                                       "terminal."));
    Memo1->setFixedHeight(90);
    layout->addWidget(Memo1);
    cmbCancel->hide();
    cmbApply->hide();
    Loaded();
    if (Tag != 0)
        setWindowTitle(TranslateText(windowTitle()));
    TranslateControls(this, true);
}

void TfrmFirmwareMismatch::AddTerminal(const TillStruct& terminal)
{
    AddCxListBoxItem(lbTills, ReadField(terminal.Name) + QStringLiteral(" (") + QString::number(terminal.Number) +
                                  QLatin1Char(')'),
                     terminal.Number, 0, 0, 0);
}

void TfrmFirmwareMismatch::done(int result)
{
    // Kept for the next warning: only the terminals added after this one are listed then.
    for (int i = lbTills->count() - 1; i >= 0; --i)
        DeleteCxListBoxItem(lbTills, i);
    lbTills->clear();
    TfrmDialog::done(result);
}

} // namespace bv
