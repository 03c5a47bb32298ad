#include "ui/progress.h"

#include "framework/application_manager.h"
#include "framework/common_system.h"
#include "framework/message_form.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace bv {

namespace {
TddProgress* g_progress = nullptr;
TddProgressGrid* g_progressGrid = nullptr;
} // namespace

TddProgress* AppProgress()
{
    return AppMgr ? g_progress : nullptr;
}

TddProgressGrid* AppProgressGrid()
{
    return AppMgr ? g_progressGrid : nullptr;
}

namespace {
bool g_active = false;
bool g_forms = false;
} // namespace

void InstallUserInterfaceCompanions(bool withMessageForms)
{
    static bool hooked = false;
    g_active = true;
    g_forms = withMessageForms;
    if (withMessageForms)
        VemraMessages().SetDisplay(std::make_shared<QtMessageDisplay>());
    if (hooked)
        return;
    hooked = true;
    TApplicationManager::AddCreateHook([](TApplicationManager& manager) {
        if (!g_active)
            return;
        if (g_forms)
            manager.MessageManager().SetDisplay(std::make_shared<QtMessageDisplay>());
        auto progress = std::shared_ptr<TddProgress>(new TddProgress, [](TddProgress* p) {
            if (g_progress == p)
                g_progress = nullptr;
            delete p;
        });
        auto grid = std::shared_ptr<TddProgressGrid>(new TddProgressGrid, [](TddProgressGrid* p) {
            if (g_progressGrid == p)
                g_progressGrid = nullptr;
            delete p;
        });
        g_progress = progress.get();
        g_progressGrid = grid.get();
        manager.Keep(progress);
        manager.Keep(grid);
    });
}

void RemoveUserInterfaceCompanions()
{
    if (g_active && g_forms && !AppMgr)
        VemraMessages().SetDisplay(nullptr);
    g_active = false;
}

// ---------------------------------------------------------------------------------------
// TddProgress

TfrmProgress::TfrmProgress(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Progress"));
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Bevel1"));
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    lblMessage = new QLabel(frame);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblDescription = new QLabel(QStringLiteral("Please wait..."), frame);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    pgbProgress = new QProgressBar(frame);
    pgbProgress->setObjectName(QStringLiteral("pgbProgress"));
    pgbProgress->setRange(0, 1);
    pgbProgress->setValue(1);
    pgbProgress->setTextVisible(false);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), frame);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* row = new QHBoxLayout;
    row->addWidget(pgbProgress);
    row->addWidget(btnCancel);
    row->addStretch();
    layout->addWidget(lblDescription);
    layout->addWidget(lblMessage);
    layout->addLayout(row);
    setFixedSize(360, 100);
}

TddProgress::TddProgress() : ProgressForm(new TfrmProgress)
{
    QObject::connect(ProgressForm->btnCancel, &QPushButton::clicked, ProgressForm, [this] { OnSelectCancel(); });
}

TddProgress::~TddProgress()
{
    delete ProgressForm;
}

void TddProgress::Deactivate()
{
    --ActiveCount;
    Refresh();
}

void TddProgress::Start(int max, bool canCancel, const QString& message)
{
    ShowCount = false;
    StepCount = 1;
    TCommonGUI::ComponentCursorHourglass(ProgressForm);
    TCommonGUI::ComponentCursorDefault(ProgressForm->btnCancel);
    ProgressForm->btnCancel->setVisible(canCancel);
    ProgressForm->pgbProgress->setFixedWidth(canCancel ? 265 : 325);
    ProgressForm->pgbProgress->setRange(0, max);
    ProgressForm->pgbProgress->setValue(1);
    CanCancel = canCancel;
    CancelRequested = false;
    Running = true;
    if (!message.isEmpty())
        Message = message;
    Refresh();
}

void TddProgress::StartComplex(int min, int max, int step, bool canCancel)
{
    TCommonGUI::ComponentCursorHourglass(ProgressForm);
    TCommonGUI::ComponentCursorDefault(ProgressForm->btnCancel);
    ProgressForm->btnCancel->setVisible(canCancel);
    ProgressForm->pgbProgress->setRange(min, max);
    ProgressForm->pgbProgress->setValue(min);
    ProgressForm->pgbProgress->setProperty("Step", step);
    StepCount = 1;
    CanCancel = canCancel;
    CancelRequested = false;
    Running = true;
    Refresh();
}

void TddProgress::SetMessage(const QString& message, bool showCount, const QString& suffix)
{
    Message = message;
    ShowCount = showCount;
    MessageSuffix = suffix;
}

void TddProgress::Increment()
{
    ++StepCount;
    const int step = ProgressForm->pgbProgress->property("Step").isValid() ? ProgressForm->pgbProgress->property("Step").toInt() : 1;
    ProgressForm->pgbProgress->setValue(std::min(ProgressForm->pgbProgress->maximum(), ProgressForm->pgbProgress->value() + step));
    Running = true;
    Refresh();
}

void TddProgress::Stop()
{
    Running = false;
    Refresh();
}

void TddProgress::OnSelectCancel()
{
    if (CanCancel)
        CancelRequested = true;
}

void TddProgress::Refresh()
{
    if (ActiveCount > 0 && Running) {
        ProgressForm->lblMessage->setText(ShowCount ? Message + QString::number(StepCount) + MessageSuffix : Message);
        ProgressForm->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else
        ProgressForm->hide();
}

// ---------------------------------------------------------------------------------------
// TddProgressGrid

TfrmProgressGrid::TfrmProgressGrid(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmProgressGrid"));
    setWindowTitle(QStringLiteral("Progress"));
    auto* layout = new QVBoxLayout(this);
    cxReview = new TcxGrid(this);
    layout->addWidget(cxReview);
    resize(470, 220);
}

TddProgressGrid::TddProgressGrid() : ProgressGridForm(new TfrmProgressGrid)
{
    GridDirector = std::make_unique<TDevExQuantumGridDirector>(ProgressGridForm->cxReview, false);
    GridDirector->AssignDataSource([this](int r, int c) { return PopulateGridRow(r, c); }, [this] { return GetRecordCount(); });
}

TddProgressGrid::~TddProgressGrid()
{
    GridDirector.reset();
    delete ProgressGridForm;
}

void TddProgressGrid::Initialize()
{
    if (!ColumnsDefined) {
        GridDirector->SetOptionFooter(false);
        GridDirector->SetOptionGrouping(false);
        GridDirector->SetOptionHeaders(false);
        GridDirector->SetOptionIndicator(false);
        GridDirector->SetOptionAutoWidth(true);
        GridDirector->AddFieldStandard(QStringLiteral("fldImage"), QStringLiteral("Image"), 60);
        GridDirector->AddField(QStringLiteral("fldProcess"), QStringLiteral("Process"), 145);
        GridDirector->AddFieldDateTime(QStringLiteral("fldTimeStart"), QStringLiteral("Start"), 120, {}, true);
        GridDirector->AddFieldDateTime(QStringLiteral("fldTimeEnd"), QStringLiteral("End"), 120, {}, true);
        ColumnsDefined = true;
    }
    Processes.clear();
    Changed();
}

void TddProgressGrid::Activate()
{
    ProgressGridForm->show();
}

void TddProgressGrid::Deactivate()
{
    ProgressGridForm->hide();
}

void TddProgressGrid::Changed()
{
    GridDirector->RefreshGrid();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TddProgressGrid::AddProcess(const QString& name)
{
    Processes.push_back({name, 0, {}, {}});
    Changed();
}

void TddProgressGrid::SetProcessStart(const QString& name)
{
    for (auto& p : Processes)
        if (p.Process == name) {
            p.TimeStart = QDateTime::currentDateTime();
            p.Image = 2;
        }
    Changed();
}

void TddProgressGrid::SetProcessEnd(const QString& name)
{
    for (auto& p : Processes)
        if (p.Process == name) {
            p.TimeEnd = QDateTime::currentDateTime();
            p.Image = 1;
        }
    Changed();
}

void TddProgressGrid::SetProcessEndByIndex(int index)
{
    if (index < 0 || index >= GetRecordCount())
        return;
    Processes[static_cast<std::size_t>(index)].TimeEnd = QDateTime::currentDateTime();
    Processes[static_cast<std::size_t>(index)].Image = 1;
    Changed();
}

void TddProgressGrid::SetProcessMessage(int index, const QString& text)
{
    if (index >= 0 && index < GetRecordCount())
        Processes[static_cast<std::size_t>(index)].Process = text;
    Changed();
}

QVariant TddProgressGrid::PopulateGridRow(int row, int column) const
{
    if (row < 0 || row >= GetRecordCount())
        return {};
    const TProgressClass& p = Processes[static_cast<std::size_t>(row)];
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("fldProcess"))
        return p.Process;
    if (name == QLatin1String("fldTimeStart"))
        return p.TimeStart.isValid() ? QVariant(p.TimeStart) : QVariant();
    if (name == QLatin1String("fldTimeEnd"))
        return p.TimeEnd.isValid() ? QVariant(p.TimeEnd) : QVariant();
    if (name == QLatin1String("fldImage"))
        return p.Image == 1 ? QStringLiteral("\u2714") : p.Image == 2 ? QStringLiteral("\u25B6") : QVariant();
    return {};
}

} // namespace bv
