#include "forms/frm_plu_notes.h"

#include "core/activity_log.h"
#include "core/message_box.h"
#include "core/settings_record.h"
#include "forms/frm_plu_common.h"
#include "platform/text8.h"
#include "shell/module_launcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv {

using namespace plu;

namespace {

const char* const kInstructions[] = {
    "PLU Notes are requested by launching the third party application and passing it two ",
    "parameters:",
    "1.  \"N<TerminalID>.in\" this is an input text file created by Morvessa.",
    "2.  \"N<TerminalID>.out\" this is an output file created by the 3rd party application.",
    "",
    "where <TerminalID> is the device id of terminal making the request.",
    "",
    "Note: the third party application is expected to shutdown when it has finished processing ",
    "the ",
    "request.",
    "",
    "The contents of these files are:",
    "1. \"N<TerminalID>.in\" contains a single line of text with the following format",
    "  PLU#, Mode(integer).",
    "2. \"N<TerminalID>.out\" contains a single line of text with the following format",
    "  PLU#, Option(integer) ,\"\"Notes\"\"",
    "",
    "where Modes are:",
    "0 - Short description.",
    "1 - Long description.",
    "",
    "where Options are:",
    "0 - Send Notes to printer.",
    "1 - Show notes in a popup with an ok button.",
    "2 - Show notes in a popup with an option for requesting a long description. ",
    "3 - Show notes in a popup with an option for printing. ",
    "",
};

} // namespace

TfrmPLUNotes::TfrmPLUNotes(QWidget* parent) : TfrmDialog(parent)
{
    setObjectName(QStringLiteral("frmPLUNotes"));
    setWindowTitle(QStringLiteral("PLU Notes"));
    auto* main = new QVBoxLayout(tabGeneric);
    chkPLUNotesEnable = Named(new QCheckBox(QStringLiteral("&Use third party notes engine"), tabGeneric),
                              "chkPLUNotesEnable");
    main->addWidget(chkPLUNotesEnable);
    auto* form = new QFormLayout;
    auto* path = new QHBoxLayout;
    txtPLUNotesApprovalSW = Named(new QLineEdit(QStringLiteral("None"), tabGeneric), "txtPLUNotesApprovalSW");
    txtPLUNotesApprovalSW->setMaxLength(259);
    btnPLUNotesBSW = Named(new QPushButton(QStringLiteral("..."), tabGeneric), "btnPLUNotesBSW");
    btnPLUNotesBSW->setToolTip(QStringLiteral("Select code file"));
    btnPLUNotesBSW->setAutoDefault(false);
    path->addWidget(txtPLUNotesApprovalSW, 1);
    path->addWidget(btnPLUNotesBSW);
    auto* pathLabel = new QLabel(QStringLiteral("&Approval S/W"), tabGeneric);
    pathLabel->setBuddy(txtPLUNotesApprovalSW);
    form->addRow(pathLabel, path);
    chkPLUNotesLineFormat = Named(new QComboBox(tabGeneric), "chkPLUNotesLineFormat");
    form->addRow(new QLabel(QStringLiteral("Line format"), tabGeneric), chkPLUNotesLineFormat);
    main->addLayout(form);
    Button1 = Named(new QPushButton(QStringLiteral("Edit Notes"), tabGeneric), "Button1");
    main->addWidget(Button1, 0, Qt::AlignLeft);
    auto* group = new QGroupBox(QStringLiteral("Instructions:"), tabGeneric);
    auto* g = new QVBoxLayout(group);
    Memo1 = Named(new QPlainTextEdit(group), "Memo1");
    Memo1->setReadOnly(true);
    QStringList lines;
    for (const char* line : kInstructions)
        lines << QString::fromLatin1(line);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    g->addWidget(Memo1);
    main->addWidget(group, 1);
    resize(506, 511);

    // The stored settings.
    const SystemSettingsStruct& settings = SystemSettings();
    chkPLUNotesLineFormat->addItem(QStringLiteral("PLU#, Mode(integer)"), 0);
    const int at = chkPLUNotesLineFormat->findData(int(settings.PLUNotesLineFormat));
    chkPLUNotesLineFormat->setCurrentIndex(at >= 0 ? at : chkPLUNotesLineFormat->count() - 1);
    txtPLUNotesApprovalSW->setText(ReadField(settings.PLUNotesApprovalSW));
    chkPLUNotesEnable->setChecked(settings.PLUNotesEnable != 0);

    connect(btnPLUNotesBSW, &QPushButton::clicked, this, [this] { btnPLUNotesBSWClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    disconnect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbOK, &QPushButton::clicked, this, [this] {
        if (cmbOKClick())
            accept();
    });
    cmbApply->hide();
    Loaded();
    Button1->setDefault(true);
}

void TfrmPLUNotes::btnPLUNotesBSWClick()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), txtPLUNotesApprovalSW->text());
    if (!chosen.isEmpty())
        txtPLUNotesApprovalSW->setText(chosen);
}

void TfrmPLUNotes::Button1Click()
{
    // The notes module from the program folder only, given the product table's path.
    const QString library = ProgramFolderPath(QStringLiteral("Ardlent.dll"), true);
    if (library.isEmpty())
        return;
    TModuleLauncher launcher;
    launcher.Context.Owner = quintptr((parentWidget() ? parentWidget() : this)->winId());
    if (!launcher.LaunchDialogModule(QStringLiteral("DialogInvokeHandlePath"), library))
        LogActivity(QStringLiteral("No handler for the notes module's dialog (Ardlent.dll): not handled"));
}

bool TfrmPLUNotes::cmbOKClick()
{
    SystemSettingsStruct& settings = SystemSettings();
    settings.PLUNotesLineFormat = quint8(chkPLUNotesLineFormat->currentData().toInt());
    settings.PLUNotesEnable = chkPLUNotesEnable->isChecked() ? 1 : 0;
    WriteField(settings.PLUNotesApprovalSW, txtPLUNotesApprovalSW->text().left(259));
    if (SaveSettingsFile())
        return true;
    // The changes hold for this run.
    LogActivity(QStringLiteral("PLU notes: the settings file was not written"), {.Show = true});
    ShowMessageBox(Tr("Error has occurred in saving a system file, check disk space"), Tr("Error"),
                   MB_OK | MB_ICONWARNING);
    return true;
}

} // namespace bv
