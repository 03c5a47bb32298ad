#include "shell/frm_toolbar_config.h"

#include "core/program_context.h"
#include "core/message_box.h"
#include "platform/program_folder.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace bv {

namespace {

QString Tr(const char* text)
{
    return TranslateText(QLatin1String(text));
}

BTS* ButtonOf(const QListWidgetItem* item)
{
    return item ? reinterpret_cast<BTS*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

} // namespace

TfrmToolbarConfig::TfrmToolbarConfig(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmToolbarConfig"));
    setWindowTitle(Tr("Toolbar Configuration"));
    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(Tr("Toolbar buttons.")));
    clbButtons = new QListWidget;
    clbButtons->setObjectName(QStringLiteral("clbButtons"));
    clbButtons->setDragDropMode(QAbstractItemView::InternalMove);
    top->addWidget(clbButtons);
    auto* listButtons = new QHBoxLayout;
    spbButtonUp = new QToolButton;
    spbButtonUp->setArrowType(Qt::UpArrow);
    spbButtonDown = new QToolButton;
    spbButtonDown->setArrowType(Qt::DownArrow);
    btnAdd = new QPushButton(Tr("Add"));
    btnDelete = new QPushButton(Tr("Delete"));
    for (QWidget* w : std::initializer_list<QWidget*>{spbButtonUp, spbButtonDown, btnAdd, btnDelete})
        listButtons->addWidget(w);
    listButtons->addStretch();
    top->addLayout(listButtons);

    auto* details = new QGroupBox(Tr("Button details."));
    auto* grid = new QGridLayout(details);
    auto* type = new QGroupBox(Tr("Type"));
    auto* typeLayout = new QHBoxLayout(type);
    const char* kinds[] = {"Default", "DLL", "EXE"};
    for (int i = 0; i < 3; ++i) {
        rbType[i] = new QRadioButton(Tr(kinds[i]));
        rbType[i]->setEnabled(false); // follows the chosen file
        typeLayout->addWidget(rbType[i]);
    }
    grid->addWidget(type, 0, 0, 1, 3);
    grid->addWidget(new QLabel(Tr("Button caption")), 1, 0);
    edtButtonCaption = new QLineEdit;
    edtButtonCaption->setMaxLength(50);
    grid->addWidget(edtButtonCaption, 1, 1, 1, 2);
    grid->addWidget(new QLabel(Tr("Filename")), 2, 0);
    edtExePath = new QLineEdit;
    edtExePath->setReadOnly(true);
    edtExePath->setFocusPolicy(Qt::ClickFocus);
    grid->addWidget(edtExePath, 2, 1);
    btnBrowse = new QPushButton(QStringLiteral("..."));
    grid->addWidget(btnBrowse, 2, 2);
    grid->addWidget(new QLabel(Tr("Function name")), 3, 0);
    edtFunction = new QLineEdit;
    edtFunction->setMaxLength(50);
    grid->addWidget(edtFunction, 3, 1, 1, 2);
    grid->addWidget(new QLabel(Tr("Button icon")), 4, 0);
    spbIcon = new QToolButton;
    spbIcon->setIconSize(QSize(32, 32));
    spbIcon->setMinimumSize(40, 40);
    grid->addWidget(spbIcon, 4, 1);
    grid->addWidget(new QLabel(Tr("(Select a Bitmap image which must be no larger than 32 * 32)")), 4, 2);
    top->addWidget(details);

    auto* closing = new QHBoxLayout;
    btnCancel = new QPushButton(Tr("Cancel"));
    btnOK = new QPushButton(Tr("OK"));
    btnOK->setDefault(true);
    btnReset = new QPushButton(Tr("Reset"));
    closing->addStretch();
    closing->addWidget(btnCancel);
    closing->addWidget(btnOK);
    closing->addWidget(btnReset);
    top->addLayout(closing);

    connect(clbButtons, &QListWidget::currentRowChanged, this, [this] { clbButtonsClick(); });
    connect(clbButtons, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        BTS* b = ButtonOf(item);
        const bool checked = item->checkState() == Qt::Checked;
        if (!showing_ && b && b->Shown != checked) {
            b->Shown = checked;
            b->Changed = true;
        }
    });
    // A drop moves a line; the two lines that changed places swap their positions.
    connect(clbButtons->model(), &QAbstractItemModel::rowsMoved, this, [this] { Renumber(); });
    connect(spbButtonUp, &QToolButton::clicked, this, &TfrmToolbarConfig::spbButtonUpClick);
    connect(spbButtonDown, &QToolButton::clicked, this, &TfrmToolbarConfig::spbButtonDownClick);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmToolbarConfig::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmToolbarConfig::btnDeleteClick);
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmToolbarConfig::btnBrowseClick);
    connect(spbIcon, &QToolButton::clicked, this, &TfrmToolbarConfig::spbIconClick);
    connect(edtButtonCaption, &QLineEdit::textEdited, this, [this](const QString& text) {
        BTS* b = Selected();
        if (!b)
            return;
        if (text != b->Caption) {
            b->Caption = text;
            b->Changed = true;
        }
        showing_ = true;
        clbButtons->currentItem()->setText(text);
        showing_ = false;
    });
    connect(edtFunction, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (BTS* b = Selected(); b && text != b->Function) {
            b->Function = text;
            b->Changed = true;
        }
    });
    connect(btnOK, &QPushButton::clicked, this, &TfrmToolbarConfig::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnReset, &QPushButton::clicked, this, &TfrmToolbarConfig::btnResetClick);
    LoadButtons();
}

TfrmToolbarConfig::~TfrmToolbarConfig() = default;

BTS* TfrmToolbarConfig::Selected()
{
    return ButtonOf(clbButtons->currentItem());
}

void TfrmToolbarConfig::LoadButtons()
{
    showing_ = true;
    clbButtons->clear();
    buttons_.clear();
    for (const BTS& stored : ConfigurableToolbarButtons()) {
        auto b = std::make_unique<BTS>(stored);
        const int at = b->Caption.indexOf(QLatin1Char('&'));
        if (at >= 0)
            b->Caption.remove(at, 1);
        auto* item = new QListWidgetItem(b->Caption, clbButtons);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        item->setCheckState(b->Shown ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, QVariant::fromValue(quintptr(b.get())));
        const int line = clbButtons->count() - 1;
        if (b->Position != line) {
            b->Position = line;
            b->Changed = true;
        }
        buttons_.push_back(std::move(b));
    }
    showing_ = false;
    clbButtons->setCurrentRow(clbButtons->count() > 0 ? 0 : -1);
    clbButtonsClick();
}

void TfrmToolbarConfig::clbButtonsClick()
{
    const int row = clbButtons->currentRow();
    const int count = clbButtons->count();
    spbButtonUp->setEnabled(row > 0);
    spbButtonDown->setEnabled(row >= 0 && row < count - 1);
    btnDelete->setEnabled(count > 0);
    BTS fresh;
    BTS* b = Selected();
    BTS& shown = b ? *b : fresh;
    showing_ = true;
    if (shown.Kind >= 0 && shown.Kind <= 2)
        rbType[shown.Kind]->setChecked(true);
    ShowTypePanels(shown);
    edtButtonCaption->setText(shown.Caption);
    edtExePath->setText(shown.Path);
    edtFunction->setText(shown.Function);
    QString icon = shown.Icon;
    icon.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!icon.isEmpty() && !QFileInfo(icon).isFile())
        icon = ProgramFolder() + (icon.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + icon;
    if (!shown.Icon.isEmpty() && QFileInfo(icon).isFile()) {
        spbIcon->setIcon(QIcon(icon));
        iconFile_ = icon;
    } else {
        spbIcon->setIcon(QIcon());
        iconFile_.clear();
    }
    showing_ = false;
}

void TfrmToolbarConfig::ShowTypePanels(BTS& b)
{
    edtExePath->setVisible(b.Kind == tkModule || b.Kind == tkProgram);
    btnBrowse->setVisible(b.Kind == tkModule || b.Kind == tkProgram);
    edtFunction->setVisible(b.Kind == tkModule);
    if (b.Kind != tkModule && b.Kind != tkProgram && (!b.Path.isEmpty() || !b.Function.isEmpty())) {
        b.Path.clear();
        b.Function.clear();
        b.Changed = true;
    }
}

QString TfrmToolbarConfig::RelativeToProgramFolder(const QString& file)
{
    const QString folder = QDir::cleanPath(ProgramFolder()) + QLatin1Char('/');
    if (file.startsWith(folder, Qt::CaseInsensitive))
        return file.mid(folder.size());
    return file;
}

void TfrmToolbarConfig::ChooseProgram(const QString& file)
{
    BTS* b = Selected();
    int kind = b ? b->Kind : tkProgram;
    // Only the exact lower-case extensions choose the type.
    if (file.endsWith(QLatin1String(".exe")))
        kind = tkProgram;
    else if (file.endsWith(QLatin1String(".dll")) || file.endsWith(QLatin1String(".so")))
        kind = tkModule;
    const QString path = RelativeToProgramFolder(file);
    edtExePath->setText(path);
    if (!b)
        return;
    if (kind != b->Kind) {
        b->Kind = kind;
        b->Changed = true;
        rbType[kind]->setChecked(true);
        ShowTypePanels(*b);
    }
    if (path != b->Path) {
        b->Path = path;
        b->Changed = true;
    }
}

void TfrmToolbarConfig::ChooseIcon(const QString& file)
{
    BTS* b = Selected();
    if (!b)
        return;
    iconFile_ = file;
    spbIcon->setIcon(QIcon(file));
    const QString icon = RelativeToProgramFolder(file);
    if (icon != b->Icon) {
        b->Icon = icon;
        b->Changed = true;
    }
}

void TfrmToolbarConfig::btnBrowseClick()
{
    const QString file = QFileDialog::getOpenFileName(this, Tr("Select a DLL or an EXE program."), ProgramFolder(),
                                                      Tr("Executable File (*.exe *);;DLL File (*.dll *.so)"));
    if (!file.isEmpty())
        ChooseProgram(file);
}

void TfrmToolbarConfig::spbIconClick()
{
    if (!Selected())
        return;
    const QString file = QFileDialog::getOpenFileName(this, Tr("Select image for button."), ProgramFolder(),
                                                      Tr("Bitmaps (*.bmp)"));
    if (!file.isEmpty())
        ChooseIcon(file);
}

void TfrmToolbarConfig::SwapButtons(int a, int b)
{
    if (a < 0 || b < 0 || a >= clbButtons->count() || b >= clbButtons->count() || a == b)
        return;
    BTS* first = ButtonOf(clbButtons->item(a));
    BTS* second = ButtonOf(clbButtons->item(b));
    if (!first || !second)
        return;
    const int low = std::min(a, b), high = std::max(a, b);
    showing_ = true;
    QListWidgetItem* highItem = clbButtons->takeItem(high);
    QListWidgetItem* lowItem = clbButtons->takeItem(low);
    clbButtons->insertItem(low, highItem);
    clbButtons->insertItem(high, lowItem);
    showing_ = false;
    first->Position = b;
    second->Position = a;
    first->Changed = second->Changed = true;
    clbButtons->setCurrentRow(b);
    clbButtonsClick();
}

void TfrmToolbarConfig::spbButtonUpClick()
{
    const int row = clbButtons->currentRow();
    if (row > 0)
        SwapButtons(row, row - 1);
}

void TfrmToolbarConfig::spbButtonDownClick()
{
    const int row = clbButtons->currentRow();
    if (row >= 0 && row < clbButtons->count() - 1)
        SwapButtons(row, row + 1);
}

void TfrmToolbarConfig::Renumber()
{
    for (int line = 0; line < clbButtons->count(); ++line)
        if (BTS* b = ButtonOf(clbButtons->item(line)); b && b->Position != line) {
            b->Position = line;
            b->Changed = true;
        }
}

void TfrmToolbarConfig::btnAddClick()
{
    auto b = std::make_unique<BTS>();
    b->Class = kUserButtonClass;
    b->Changed = true;
    showing_ = true;
    auto* item = new QListWidgetItem(b->Caption, clbButtons);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
    item->setCheckState(Qt::Checked);
    item->setData(Qt::UserRole, QVariant::fromValue(quintptr(b.get())));
    showing_ = false;
    b->Position = clbButtons->count() - 1;
    buttons_.push_back(std::move(b));
    clbButtons->setCurrentRow(clbButtons->count() - 1);
    clbButtons->setFocus();
    clbButtonsClick();
    btnBrowse->setFocus();
}

void TfrmToolbarConfig::btnDeleteClick()
{
    const int row = clbButtons->currentRow();
    if (row < 0)
        return;
    if (BTS* b = Selected()) {
        b->Changed = true;
        b->Deleted = true;
    }
    delete clbButtons->takeItem(row);
    clbButtons->setCurrentRow(clbButtons->count() == 0 ? -1 : std::max(row - 1, 0));
    clbButtonsClick();
    Renumber();
}

bool TfrmToolbarConfig::SaveButtons()
{
    TToolbarTable table;
    for (const auto& b : buttons_)
        if (b->Changed)
            table.StoreToolbarButton(*b);
    return table.Save();
}

void TfrmToolbarConfig::btnOKClick()
{
    // A failed write is reported by the table; the dialog stays open with the changes.
    if (!SaveButtons())
        return;
    stored_ = true;
    accept();
}

void TfrmToolbarConfig::btnResetClick()
{
    if (!ResetToolbarFile())
        return;
    const bool kitchenMonitor = KitchenMonitorAvailable();
    TToolbarTable table;
    table.AddDefaultToolbarButtons(kitchenMonitor);
    table.SetupStandardToolbarButtons(CurrentToolbarMode());
    stored_ = table.Save();
    accept();
}

} // namespace bv
