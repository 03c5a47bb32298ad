#include "ui/small_dialogs.h"

#include "framework/application_manager.h"
#include "framework/common_system.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace bv {

namespace {
QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* Footer(QPushButton* ok, QPushButton* cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

qint64 MonotonicNow()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}
} // namespace

// ---------------------------------------------------------------------------------------
// Select list

TfrmSelectListQuantum::TfrmSelectListQuantum(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectListQuantum"));
    setWindowTitle(QStringLiteral("Select"));
    auto* layout = new QVBoxLayout(this);
    cxReview = new TcxGrid(this);
    btnOK = Button(this, "btnOK", QStringLiteral("OK"));
    btnOK->setDefault(true);
    btnCancel = Button(this, "btnCancel", QStringLiteral("Cancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cxReview, 1);
    layout->addLayout(Footer(btnOK, btnCancel));
    resize(260, 320);
}

TddSelectListQuantum::TddSelectListQuantum() : SelectForm(new TfrmSelectListQuantum)
{
    GridDirector = std::make_unique<TDevExQuantumGridDirector>(SelectForm->cxReview, false);
    GridDirector->AssignDataSource([this](int r, int c) { return PopulateGridRow(r, c); }, [this] { return GetRecordCount(); });
    GridDirector->SetDoubleClick([this] { SelectForm->accept(); });
    GridDirector->SetOptionFooter(false);
    GridDirector->SetOptionGrouping(false);
    GridDirector->SetOptionIndicator(false);
    GridDirector->SetOptionAutoWidth(true);
    GridDirector->AddField(QStringLiteral("DisplayString"), QStringLiteral("Description"), 150);
}

TddSelectListQuantum::~TddSelectListQuantum()
{
    GridDirector.reset();
    delete SelectForm;
}

void TddSelectListQuantum::AddItem(const QString& text, void* object)
{
    Items.emplace_back(text, object);
}

QVariant TddSelectListQuantum::PopulateGridRow(int row, int column) const
{
    if (GridDirector->FieldNameByIndex(column) == QLatin1String("DisplayString") && row >= 0 && row < GetRecordCount())
        return Items[static_cast<std::size_t>(row)].first;
    return {};
}

bool TddSelectListQuantum::Direct()
{
    GridDirector->RefreshGrid();
    const bool ok = SelectForm->exec() == QDialog::Accepted;
    SelectedItems.clear();
    // A cancelled dialog selects nothing.
    if (ok)
        for (int row : GridDirector->SelectedRows())
            if (row >= 0 && row < GetRecordCount())
                SelectedItems.push_back(Items[static_cast<std::size_t>(row)]);
    return ok;
}

void* TddSelectListQuantum::GetNextSelectedObject()
{
    if (NextIndex < 0 || NextIndex >= static_cast<int>(SelectedItems.size()))
        return nullptr;
    return SelectedItems[static_cast<std::size_t>(NextIndex++)].second;
}

// ---------------------------------------------------------------------------------------
// Edit string list

TfrmEditStringList::TfrmEditStringList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditStringList"));
    setWindowTitle(QStringLiteral("Edit"));
    auto* layout = new QVBoxLayout(this);
    lbData = new QListWidget(this);
    lbData->setObjectName(QStringLiteral("lbData"));
    edtString = new QLineEdit(this);
    edtString->setObjectName(QStringLiteral("edtString"));
    btnAddString = Button(this, "btnAddString", QStringLiteral("Add"));
    btnDeleteString = Button(this, "btnDeleteString", QStringLiteral("Delete"));
    btnOK = Button(this, "btnOK", QStringLiteral("OK"));
    btnCancel = Button(this, "btnCancel", QStringLiteral("Cancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(lbData, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(edtString, 1);
    options->addWidget(btnAddString);
    options->addWidget(btnDeleteString);
    layout->addLayout(options);
    layout->addLayout(Footer(btnOK, btnCancel));
    resize(320, 300);
}

TddEditStringList::TddEditStringList() : EditForm(new TfrmEditStringList)
{
    EditForm->btnOK->setDefault(false);
    EditForm->btnAddString->setDefault(true);
    QObject::connect(EditForm->btnAddString, &QPushButton::clicked, EditForm, [this] { OnSelectAddString(); });
    QObject::connect(EditForm->btnDeleteString, &QPushButton::clicked, EditForm, [this] { OnSelectDeleteString(); });
    // Enter in the edit box presses the default button: Add.
}

TddEditStringList::~TddEditStringList()
{
    delete EditForm;
}

QStringList TddEditStringList::GetStrings() const
{
    QStringList lines;
    for (int i = 0; i < EditForm->lbData->count(); ++i)
        lines << EditForm->lbData->item(i)->text();
    return lines;
}

void TddEditStringList::SetStrings(const QStringList& lines)
{
    EditForm->lbData->clear();
    EditForm->lbData->addItems(lines);
}

void TddEditStringList::AddString(const QString& text)
{
    EditForm->lbData->addItem(text);
}

void TddEditStringList::DeleteStringByIndex(int index)
{
    delete EditForm->lbData->takeItem(index);
}

void TddEditStringList::DeleteList()
{
    for (int i = EditForm->lbData->count() - 1; i >= 0; --i)
        EditForm->lbData->item(i)->setData(Qt::UserRole, QVariant());
}

bool TddEditStringList::Direct()
{
    return EditForm->exec() == QDialog::Accepted;
}

void TddEditStringList::SortList()
{
    EditForm->lbData->setSortingEnabled(true);
    EditForm->lbData->sortItems();
}

void TddEditStringList::SetSizeable()
{
    EditForm->setSizeGripEnabled(true);
}

void TddEditStringList::SetMultiSelect()
{
    EditForm->lbData->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void TddEditStringList::SetSize(int height, int width)
{
    EditForm->resize(width, height);
}

void TddEditStringList::SetFont(const QString& fontName)
{
    QFont f = EditForm->lbData->font();
    f.setFamily(fontName);
    EditForm->lbData->setFont(f);
}

void TddEditStringList::OnSelectAddString()
{
    EditForm->lbData->addItem(EditForm->edtString->text());
    EditForm->edtString->clear();
    if (EditForm->edtString->isVisible())
        EditForm->edtString->setFocus();
}

void TddEditStringList::OnSelectDeleteString()
{
    const int row = EditForm->lbData->currentRow();
    if (row >= 0)
        delete EditForm->lbData->takeItem(row);
}

// ---------------------------------------------------------------------------------------
// Delete confirmation

TfrmDeleteObjectDevExQuantum::TfrmDeleteObjectDevExQuantum(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDeleteObjectDevExQuantum"));
    setWindowTitle(QStringLiteral("Delete Items"));
    auto* layout = new QVBoxLayout(this);
    grpMain = new QGroupBox(this);
    grpMain->setObjectName(QStringLiteral("grpMain"));
    auto* inner = new QVBoxLayout(grpMain);
    lblDisclaimer = new QLabel(QStringLiteral("The following items will be deleted."), grpMain);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    cxReview = new TcxGrid(grpMain);
    btnDeleteAll = Button(grpMain, "btnDeleteAll", QStringLiteral("Delete All"));
    btnCancel = Button(grpMain, "btnCancel", QStringLiteral("Cancel"));
    connect(btnDeleteAll, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    inner->addWidget(lblDisclaimer);
    inner->addWidget(cxReview, 1);
    inner->addLayout(Footer(btnDeleteAll, btnCancel));
    layout->addWidget(grpMain);
    resize(300, 300);
}

TddDeleteObjectDevExQuantum::TddDeleteObjectDevExQuantum(void* owner) : TddBASEForm(owner, false)
{
    CreateForm(DeleteForm);
    InitializeForm(DeleteForm);
    GridDirector = std::make_unique<TDevExQuantumGridDirector>(DeleteForm->cxReview, false);
    GridDirector->SetOptionFooter(false);
    GridDirector->SetOptionGrouping(false);
    GridDirector->SetOptionColumnsCustomization(false);
    GridDirector->SetOptionIndicator(false);
    QObject::connect(DeleteForm->btnDeleteAll, &QPushButton::clicked, DeleteForm, [this] { OnDeleteAll(); });
    SetupReportView();
}

TddDeleteObjectDevExQuantum::~TddDeleteObjectDevExQuantum()
{
    GridDirector.reset();
    delete DeleteForm;
}

void TddDeleteObjectDevExQuantum::SetupReportView()
{
    GridDirector->ClearFields();
    GridDirector->AddField(QStringLiteral("colDescription"), QStringLiteral("Description"), 200);
    GridDirector->SetFieldFiltering(QStringLiteral("colDescription"), false);
    GridDirector->AssignDataSource(
        [this](int row, int) {
            return row >= 0 && row < static_cast<int>(DeleteObjects.size()) ? QVariant(DeleteObjects[static_cast<std::size_t>(row)].Description)
                                                                           : QVariant();
        },
        [this] { return static_cast<int>(DeleteObjects.size()); });
}

void TddDeleteObjectDevExQuantum::AddObject(int objectID, int recordIndex, const QString& description)
{
    if (std::any_of(DeleteObjects.begin(), DeleteObjects.end(), [recordIndex](const TDeleteObject& d) { return d.RecordIndex == recordIndex; }))
        return;
    DeleteObjects.push_back({objectID, description, false, recordIndex});
}

void TddDeleteObjectDevExQuantum::InitializeObjectList()
{
    GridDirector->RefreshGrid();
}

void TddDeleteObjectDevExQuantum::OnDeleteAll()
{
    for (auto& d : DeleteObjects)
        d.Selected = true;
}

// ---------------------------------------------------------------------------------------
// Date picker

TfrmDateTimePicker::TfrmDateTimePicker(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmDateTimePicker"));
    setWindowTitle(QStringLiteral("Date Picker"));
    btnOk->setText(QStringLiteral("&OK"));
    btnCancel->setText(QStringLiteral("&Cancel"));
    btnHelp->setText(QStringLiteral("&Help"));
    auto* grid = new QGridLayout(pnlDialogMain);
    lblDate = new QLabel(QStringLiteral("Date"), pnlDialogMain);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    dtp = new QDateEdit(pnlDialogMain);
    dtp->setObjectName(QStringLiteral("dtp"));
    dtp->setCalendarPopup(true);
    Label1 = new QLabel(QStringLiteral("Select 'today' to snapshot current QOH"), pnlDialogMain);
    Label1->setObjectName(QStringLiteral("Label1"));
    grid->addWidget(lblDate, 0, 0);
    grid->addWidget(dtp, 0, 1);
    grid->addWidget(Label1, 1, 0, 1, 2);
}

TddDateTimePicker::TddDateTimePicker(void* owner) : TddBASEMod(owner, false)
{
    CreateForm(PickerForm);
    InitializeFormState(PickerForm, QStringLiteral("Software\\Vemra POS\\Orbisane\\DateTimePicker\\"));
}

TddDateTimePicker::~TddDateTimePicker()
{
    FinalizeFormState();
    delete PickerForm;
}

void TddDateTimePicker::SetCaption(const QString& caption)
{
    PickerForm->setWindowTitle(caption);
}

void TddDateTimePicker::InitializeDateTime(const QDateTime& value)
{
    PickerForm->dtp->setDateTime(value);
}

QDateTime TddDateTimePicker::GetSelectedDate() const
{
    return PickerForm->dtp->dateTime();
}

// ---------------------------------------------------------------------------------------
// Splash

TfrmSplash::TfrmSplash(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setStyleSheet(QStringLiteral("QDialog#frmSplash { background: white; border: 1px solid gray; }"));
    auto* grid = new QGridLayout(this);
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    imgLogo = label("imgLogo", QString());
    lblApplicationTitle = label("lblApplicationTitle", QStringLiteral("ApplicationTitle"));
    lblUserName = label("lblUserName", QStringLiteral("User Name"));
    lblUserNameValue = label("lblUserNameValue", QString());
    lblVersion = label("lblVersion", QStringLiteral("Version"));
    lblStatusMessage = label("lblStatusMessage", QStringLiteral(" "));
    grid->addWidget(imgLogo, 0, 0, 1, 2);
    grid->addWidget(lblApplicationTitle, 1, 0, 1, 2);
    grid->addWidget(lblUserName, 2, 0);
    grid->addWidget(lblUserNameValue, 2, 1);
    grid->addWidget(lblVersion, 3, 0, 1, 2);
    grid->addWidget(lblStatusMessage, 4, 0, 1, 2);
}

namespace {
std::function<QString()>& SplashLogin()
{
    static std::function<QString()> source;
    return source;
}
} // namespace

void SetSplashLoginName(std::function<QString()> source)
{
    SplashLogin() = std::move(source);
}

void TddBASESplash::SetLabelVersionString(QLabel* label)
{
    if (!label || !AppMgr)
        return;
    QString text = QStringLiteral("Version ") + AppMgr->Version().VersionAsString();
    if (AppMgr->Version().IsPreRelease())
        text += QStringLiteral(" (beta)");
    if (AppMgr->Version().IsDebug())
        text += QStringLiteral(" (DEBUG)");
    label->setText(text);
}

void TddBASESplash::SetLabelUserName(QLabel* label)
{
    if (label)
        label->setText(TCommonSystem::WindowsUserName());
}

void TddBASESplash::SetLabelLogin(QLabel* label)
{
    if (label && SplashLogin())
        label->setText(SplashLogin()());
}

void TddBASESplash::SetEditLogin(QLineEdit* edit)
{
    if (edit && SplashLogin())
        edit->setText(SplashLogin()());
}

// ---------------------------------------------------------------------------------------
// Check list

TCheckListDirector::TCheckListDirector(QObject* control)
{
    if (control && control->metaObject() == &QListWidget::staticMetaObject)
        box_ = static_cast<QListWidget*>(control);
}

void TCheckListDirector::BeginUpdate()
{
    box_->setUpdatesEnabled(false);
}

void TCheckListDirector::EndUpdate()
{
    box_->setUpdatesEnabled(true);
}

int TCheckListDirector::ItemCount() const
{
    return box_->count();
}

void TCheckListDirector::ClearItems()
{
    box_->clear();
}

QListWidgetItem* TCheckListDirector::ByName(const QString& text) const
{
    for (int i = 0; i < box_->count(); ++i)
        if (box_->item(i)->text().compare(text, Qt::CaseInsensitive) == 0)
            return box_->item(i);
    return nullptr;
}

bool TCheckListDirector::AddItem(const QString& text, bool checked)
{
    auto* item = new QListWidgetItem(text, box_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return SetItemByName(text, checked);
}

bool TCheckListDirector::SetItemByIndex(int index, bool checked)
{
    if (index >= 0 && index < box_->count())
        box_->item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return true;
}

bool TCheckListDirector::SetItemByName(const QString& text, bool checked)
{
    if (QListWidgetItem* item = ByName(text))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return true;
}

bool TCheckListDirector::GetItemByIndex(int index)
{
    return index >= 0 && index < box_->count() && box_->item(index)->checkState() == Qt::Checked;
}

bool TCheckListDirector::GetItemByName(const QString& text)
{
    const QListWidgetItem* item = ByName(text);
    return item && item->checkState() == Qt::Checked;
}

bool TCheckListDirector::SetAllItems(bool checked)
{
    for (int i = 0; i < box_->count(); ++i)
        box_->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return true;
}

int TCheckListDirector::CountChecked() const
{
    int n = 0;
    for (int i = 0; i < box_->count(); ++i)
        n += box_->item(i)->checkState() == Qt::Checked ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------------------------------
// Stopwatches

TStopwatchDirector::TStopwatchDirector() = default;

void TStopwatchDirector::Start(int i)
{
    if (!IndexIsValid(i))
        return;
    Watch& w = watches_[static_cast<std::size_t>(i - 1)];
    w.Running = true;
    w.StartDateTime = QDateTime::currentDateTime();
    w.started = MonotonicNow();
    w.elapsed = -1;
}

void TStopwatchDirector::Stop(int i)
{
    if (!IndexIsValid(i))
        return;
    Watch& w = watches_[static_cast<std::size_t>(i - 1)];
    w.StopDateTime = QDateTime::currentDateTime();
    if (w.Running)
        w.elapsed = MonotonicNow() - w.started;
    w.Running = false;
}

bool TStopwatchDirector::GetRunning(int i) const
{
    return IndexIsValid(i) && watches_[static_cast<std::size_t>(i - 1)].Running;
}

QDateTime TStopwatchDirector::GetStartDateTime(int i) const
{
    return IndexIsValid(i) ? watches_[static_cast<std::size_t>(i - 1)].StartDateTime : QDateTime();
}

QDateTime TStopwatchDirector::GetStopDateTime(int i) const
{
    return IndexIsValid(i) ? watches_[static_cast<std::size_t>(i - 1)].StopDateTime : QDateTime();
}

void TStopwatchDirector::SetRunning(int i, bool running)
{
    if (IndexIsValid(i))
        watches_[static_cast<std::size_t>(i - 1)].Running = running;
}

void TStopwatchDirector::SetStartDateTime(int i, const QDateTime& value)
{
    if (IndexIsValid(i)) {
        watches_[static_cast<std::size_t>(i - 1)].StartDateTime = value;
        watches_[static_cast<std::size_t>(i - 1)].elapsed = -1;
    }
}

void TStopwatchDirector::SetStopDateTime(int i, const QDateTime& value)
{
    if (IndexIsValid(i)) {
        watches_[static_cast<std::size_t>(i - 1)].StopDateTime = value;
        watches_[static_cast<std::size_t>(i - 1)].elapsed = -1;
    }
}

qint64 TStopwatchDirector::Msecs(int i) const
{
    if (!IndexIsValid(i))
        return 0;
    const Watch& w = watches_[static_cast<std::size_t>(i - 1)];
    if (w.Running)
        return 0;
    if (w.elapsed >= 0)
        return w.elapsed;
    // Times set from outside: the whole interval, days included.
    if (!w.StartDateTime.isValid() || !w.StopDateTime.isValid())
        return 0;
    return w.StartDateTime.msecsTo(w.StopDateTime);
}

} // namespace bv
