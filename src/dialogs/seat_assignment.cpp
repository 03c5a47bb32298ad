#include "dialogs/seat_assignment.h"

#include "framework/message_manager.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bv {

namespace {

constexpr std::array<TEnumSeatAssignmentRangeType, 3> kKinds = {saSeat, saRow, saSection};

std::unique_ptr<TmgrSeatAssignmentRange>& RangesOf(TSeatAssignment& s, TEnumSeatAssignmentRangeType kind)
{
    return kind == saSeat ? s.SeatRanges : kind == saRow ? s.RowRanges : s.SectionRanges;
}

} // namespace

QString FitSeatCode(const QString& code, int length)
{
    if (code.size() > length)
        return code.left(std::max(0, length));
    const QChar pad = code.isEmpty() || code.front().isDigit() ? QLatin1Char('0') : QLatin1Char('A');
    return code.rightJustified(length, pad);
}

// ---- One level's ranges

TfrmSeatAssignmentRangeDevExTab::TfrmSeatAssignmentRangeDevExTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmSeatAssignmentRangeDevExTab"));
}

TddSeatAssignmentRangeDevExTab::TddSeatAssignmentRangeDevExTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    CreateForm(form_);
    InitializeForm(form_, false);
    ExecuteFilterVisible(false);
    ExecuteFooterVisible(true);
    form_->btnModify->hide();
    form_->btnCopy->hide();
    SetupReportView();
}

TddSeatAssignmentRangeDevExTab::~TddSeatAssignmentRangeDevExTab()
{
    Finalize();
    delete form_;
}

void TddSeatAssignmentRangeDevExTab::SetupReportView()
{
    GridDirector->ClearFields();
    GridDirector->SetOptionGrouping(false);
    GridDirector->AddField(QStringLiteral("AssignmentRangeStartQty"), QStringLiteral("Start Qty"), 60);
    GridDirector->AddField(QStringLiteral("AssignmentRangeEndQty"), QStringLiteral("End Qty"), 60);
    GridDirector->SetFieldEditable(QStringLiteral("AssignmentRangeStartQty"), true, true);
    GridDirector->SetFieldEditable(QStringLiteral("AssignmentRangeEndQty"), true, true);
}

void TddSeatAssignmentRangeDevExTab::InitializeSeatAssignment(TEnumSeatAssignmentRangeType kind, TSeatAssignment* scheme)
{
    kind_ = kind;
    scheme_ = scheme;
    ranges_.Clear();
    if (scheme && RangesOf(*scheme, kind))
        ranges_.Assign(RangesOf(*scheme, kind).get());
    ExecuteRefreshData();
}

void TddSeatAssignmentRangeDevExTab::FinalizeSeatAssignment(TSeatAssignment* scheme)
{
    if (!scheme)
        return;
    auto& list = RangesOf(*scheme, kind_);
    if (!list)
        list = std::make_unique<TmgrSeatAssignmentRange>();
    list->Assign(&ranges_);
    for (int i = 0; i < list->GetCount(); ++i)
        list->GetItem(i)->SeatAssignment = scheme;
    list->SetChanged();
}

void TddSeatAssignmentRangeDevExTab::ExecuteRefreshData()
{
    shown_.clear();
    for (int i = 0; i < ranges_.GetCount(); ++i)
        if (!ranges_.GetItem(i)->IsRemoved())
            shown_.push_back(ranges_.GetItem(i));
    if (GridDirector)
        GridDirector->RefreshGrid();
}

void TddSeatAssignmentRangeDevExTab::ExecuteAddItem()
{
    TSeatAssignmentRange* range = ranges_.Add();
    range->SeatAssignment = scheme_;
    range->RangeType = kind_;
    range->SetChanged();
    ranges_.SetChanged();
    ExecuteRefreshData();
}

void TddSeatAssignmentRangeDevExTab::ExecuteDeleteItem()
{
    const int row = GridDirector->SelectedIndex();
    if (row < 0 || row >= int(shown_.size())) {
        VemraMessages().ShowModal(QStringLiteral("No Range selected."));
        return;
    }
    shown_[std::size_t(row)]->SetRemoved();
    ranges_.SetChanged();
    ExecuteRefreshData();
    if (OnRangeChange)
        OnRangeChange();
}

QVariant TddSeatAssignmentRangeDevExTab::PopulateGridRow(int row, int column)
{
    if (row < 0 || row >= int(shown_.size()))
        return {};
    const TSeatAssignmentRange* r = shown_[std::size_t(row)];
    return GridDirector->FieldNameByIndex(column) == QLatin1String("AssignmentRangeStartQty") ? r->RangeStartQty : r->RangeEndQty;
}

void TddSeatAssignmentRangeDevExTab::UpdateGridData(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= int(shown_.size()))
        return;
    TSeatAssignmentRange* r = shown_[std::size_t(row)];
    (GridDirector->FieldNameByIndex(column) == QLatin1String("AssignmentRangeStartQty") ? r->RangeStartQty : r->RangeEndQty) =
        value.toString();
    r->RangeStartQty = FitSeatCode(r->RangeStartQty, length_);
    r->RangeEndQty = FitSeatCode(r->RangeEndQty, length_);
    r->SetChanged();
    ranges_.SetChanged();
}

// ---- The dialog

TfrmSeatAssignmentMod::TfrmSeatAssignmentMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmSeatAssignmentMod"));
    setWindowTitle(QStringLiteral("Add/Modify Seat Assignment"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    auto* header = new QFormLayout;
    edtDescription = new QLineEdit(pnlDialogMain);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    header->addRow(QStringLiteral("Description"), edtDescription);
    main->addLayout(header);
    auto* levels = new QHBoxLayout;
    const char* names[] = {"Seat", "Row", "Section"};
    for (std::size_t i = 0; i < 3; ++i) {
        const QString name = QLatin1String(names[i]);
        grpLevel[i] = new QGroupBox(name, pnlDialogMain);
        grpLevel[i]->setObjectName(QStringLiteral("grp") + name);
        auto* form = new QFormLayout(grpLevel[i]);
        chkLevel[i] = new QCheckBox(name, grpLevel[i]);
        chkLevel[i]->setObjectName(QStringLiteral("chk") + name);
        edtLength[i] = new QLineEdit(grpLevel[i]);
        edtLength[i]->setObjectName(QStringLiteral("edt") + name + QStringLiteral("Length"));
        edtWord[i] = new QLineEdit(grpLevel[i]);
        edtWord[i]->setObjectName(QStringLiteral("edt") + name);
        lblLength[i] = new QLabel(QStringLiteral("Length"), grpLevel[i]);
        form->addRow(chkLevel[i]);
        form->addRow(lblLength[i], edtLength[i]);
        form->addRow(edtWord[i]);
        levels->addWidget(grpLevel[i]);
    }
    main->addLayout(levels);
    pgcDetails = new QTabWidget(pnlDialogMain);
    pgcDetails->setObjectName(QStringLiteral("pgcDetails"));
    main->addWidget(pgcDetails, 1);
    resize(560, 480);
}

TddSeatAssignmentMod::TddSeatAssignmentMod(void* owner) : TddObjectMod(owner, DialogKey(QStringLiteral("Morlaith"), QStringLiteral("SeatAssignmentMod")))
{
    // Pages in the order sections, rows, seats.
    const char* captions[] = {"Seats", "Rows", "Sections"};
    for (int i = 2; i >= 0; --i) {
        auto& tab = RangeTabs[std::size_t(i)];
        tab = std::make_unique<TddSeatAssignmentRangeDevExTab>(this);
        tab->InitializePC(Frm->pgcDetails);
        tab->InitializeCaption(QLatin1String(captions[i]));
        tab->OnRangeChange = [this] {
            for (auto& t : RangeTabs)
                t->FinalizeSeatAssignment(&Working);
        };
    }
    QObject::connect(Frm->pgcDetails, &QTabWidget::currentChanged, Frm, [this](int index) {
        for (auto& t : RangeTabs)
            if (t && Frm->pgcDetails->widget(index) == t->Page())
                t->ExecuteRefreshData();
    });
    for (int i = 0; i < 3; ++i) {
        QObject::connect(Frm->chkLevel[std::size_t(i)], &QCheckBox::clicked, Frm, [this] { SetTabsEnabled(); });
        QObject::connect(Frm->edtLength[std::size_t(i)], &QLineEdit::editingFinished, Frm, [this, i] { OnLengthExit(i); });
        QObject::connect(Frm->edtWord[std::size_t(i)], &QLineEdit::textChanged, Frm, [this, i](const QString& text) {
            const int page = Frm->pgcDetails->indexOf(RangeTabs[std::size_t(i)]->Page());
            Frm->pgcDetails->setTabText(page, text + QStringLiteral(" (s)"));
        });
    }
}

TddSeatAssignmentMod::~TddSeatAssignmentMod()
{
    // The pages leave the page control: its change handler must not look for them.
    QObject::disconnect(Frm->pgcDetails, nullptr, Frm, nullptr);
    for (auto& t : RangeTabs)
        t.reset();
}

void TddSeatAssignmentMod::SetTabsEnabled()
{
    for (std::size_t i = 0; i < 3; ++i) {
        const bool on = Frm->chkLevel[i]->isChecked();
        Frm->pgcDetails->setTabVisible(Frm->pgcDetails->indexOf(RangeTabs[i]->Page()), on);
        Frm->lblLength[i]->setEnabled(on);
        Frm->edtLength[i]->setEnabled(on);
        Frm->edtWord[i]->setEnabled(on);
    }
}

void TddSeatAssignmentMod::OnLengthExit(int level)
{
    QLineEdit* edit = Frm->edtLength[std::size_t(level)];
    const int length = edit->text().trimmed().toInt();
    edit->setText(QString::number(length));
    RangeTabs[std::size_t(level)]->SetLength(length);
    RangeTabs[std::size_t(level)]->ExecuteRefreshData();
}

void TddSeatAssignmentMod::CopyObjectToGUI()
{
    Frm->edtDescription->setText(Working.Description);
    const std::array<bool, 3> enabled = {Working.SeatEnabled, Working.RowEnabled, Working.SectionEnabled};
    const std::array<int, 3> lengths = {Working.SeatLength, Working.RowLength, Working.SectionLength};
    const std::array<QString, 3> words = {Working.SeatDescription, Working.RowDescription, Working.SectionDescription};
    for (std::size_t i = 0; i < 3; ++i) {
        RangeTabs[i]->SetLength(lengths[i]);
        Frm->chkLevel[i]->setChecked(enabled[i]);
        Frm->edtLength[i]->setText(QString::number(lengths[i]));
        Frm->edtWord[i]->setText(words[i]);
        Frm->pgcDetails->setTabText(Frm->pgcDetails->indexOf(RangeTabs[i]->Page()), words[i] + QStringLiteral(" (s)"));
    }
    SetTabsEnabled();
    for (std::size_t i = 0; i < 3; ++i)
        RangeTabs[i]->InitializeSeatAssignment(kKinds[i], &Working);
}

void TddSeatAssignmentMod::CopyGUIToObject()
{
    Working.SeatEnabled = Frm->chkLevel[0]->isChecked();
    Working.RowEnabled = Frm->chkLevel[1]->isChecked();
    Working.SectionEnabled = Frm->chkLevel[2]->isChecked();
    Working.SeatLength = Frm->edtLength[0]->text().trimmed().toInt();
    Working.RowLength = Frm->edtLength[1]->text().trimmed().toInt();
    Working.SectionLength = Frm->edtLength[2]->text().trimmed().toInt();
    Working.SeatDescription = Frm->edtWord[0]->text();
    Working.RowDescription = Frm->edtWord[1]->text();
    Working.SectionDescription = Frm->edtWord[2]->text();
    Working.LocationUpdatePending = true;
    Working.Description = Frm->edtDescription->text();
    for (auto& t : RangeTabs)
        t->FinalizeSeatAssignment(&Working);
}

void TddSeatAssignmentMod::ValidateGUI()
{
    const QString description = Frm->edtDescription->text();
    if (description.isEmpty())
        ErrorList << QStringLiteral("Must enter a Description.");
    else if (SeatAssignmentNameExists(Working.ID, description))
        ErrorList << QStringLiteral("Description already exists.");
    else if (description.size() > 64)
        ErrorList << QStringLiteral("Description must not be longer than 64 characters.");
    if (const QString ranges = Working.CheckRanges().trimmed(); !ranges.isEmpty())
        ErrorList << ranges;
    const char* names[] = {"Seat", "Row", "Section"};
    const std::array<int, 3> lengths = {Working.SeatLength, Working.RowLength, Working.SectionLength};
    for (std::size_t i = 0; i < 3; ++i)
        if (lengths[i] >= 5)
            ErrorList << QLatin1String(names[i]) + QStringLiteral(" length must be less than 5.");
}

// ---- The page of the location manager

TfrmSeatAssignmentDevExQuantumTab::TfrmSeatAssignmentDevExQuantumTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmSeatAssignmentDevExQuantumTab"));
}

TddSeatAssignmentDevExQuantumTab::TddSeatAssignmentDevExQuantumTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    CreateForm(form_);
    InitializeForm(form_, true);
    ExecuteFooterVisible(true);
    SetupReportView();
    InitializeFormState(DialogKey(QStringLiteral("Morlaith"), QStringLiteral("SeatAssignmentRvw")));
    ActivateFormState();
}

TddSeatAssignmentDevExQuantumTab::~TddSeatAssignmentDevExQuantumTab()
{
    Finalize();
    delete form_;
}

void TddSeatAssignmentDevExQuantumTab::SetupReportView()
{
    GridDirector->ClearFields();
    GridDirector->AddField(QStringLiteral("SeatAssignmentDisplayString"), QStringLiteral("Description"), 120);
    GridDirector->SetFieldSummary(QStringLiteral("SeatAssignmentDisplayString"), true, QString());
}

TSeatAssignment* TddSeatAssignmentDevExQuantumTab::SelectedData() const
{
    const int row = GridDirector ? GridDirector->SelectedIndex() : -1;
    return row >= 0 && row < schemes_.GetCount() ? schemes_.GetItem(row) : nullptr;
}

TBASEObject* TddSeatAssignmentDevExQuantumTab::ObjectByIndex(int row, int& id, QString& description)
{
    TSeatAssignment* s = row >= 0 && row < schemes_.GetCount() ? schemes_.GetItem(row) : nullptr;
    id = s ? s->ID : 0;
    description = s ? s->DisplayString() : QString();
    return s;
}

void TddSeatAssignmentDevExQuantumTab::ExecuteReloadData()
{
    if (schemes_.IsChanged())
        ExecuteSaveData();
    schemes_.Flt()->Clear();
    schemes_.Reload();
    ExecuteRefreshData();
    TddBASEDevExQuantumGridTab::ExecuteReloadData();
}

void TddSeatAssignmentDevExQuantumTab::ExecuteRefreshData()
{
    if (GridDirector)
        GridDirector->RefreshGrid();
}

QVariant TddSeatAssignmentDevExQuantumTab::PopulateGridRow(int row, int column)
{
    if (row < 0 || row >= schemes_.GetCount() || GridDirector->FieldNameByIndex(column) != QLatin1String("SeatAssignmentDisplayString"))
        return {};
    return schemes_.GetItem(row)->DisplayString();
}

void TddSeatAssignmentDevExQuantumTab::ExecuteAddItem()
{
    DoResetTimeoutTimer();
    FlagFormOpen(QStringLiteral("frmSeatAssignmentMod"));
    {
        TddSeatAssignmentMod director(this);
        director.InitializeAdd(&schemes_);
        director.Direct();
    }
    FlagFormClose(QStringLiteral("frmSeatAssignmentMod"));
    ExecuteSaveData();
    ExecuteReloadData();
}

void TddSeatAssignmentDevExQuantumTab::ExecuteModifyItem()
{
    DoResetTimeoutTimer();
    TSeatAssignment* scheme = SelectedData();
    if (!scheme)
        return;
    if (!scheme->IsChanged())
        scheme->Load();
    scheme->ActivateSubjects(true, false);
    FlagFormOpen(QStringLiteral("frmSeatAssignmentMod"));
    bool ok = false;
    {
        TddSeatAssignmentMod director(this);
        director.InitializeModify(scheme);
        ok = director.DirectBoolean();
    }
    FlagFormClose(QStringLiteral("frmSeatAssignmentMod"));
    if (!ok)
        return;
    ExecuteSaveData();
    ExecuteReloadData();
}

} // namespace bv
