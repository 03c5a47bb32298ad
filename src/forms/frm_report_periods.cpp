// Report periods: load, add, delete, cell edits and OK.

#include "forms/frm_report_periods.h"

#include "core/activity_log.h"
#include "core/message_box.h"
#include "forms/frm_plu_common.h"
#include "ui/grid_director.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>

namespace bv {

using namespace plu;

qint32 FreeReportPeriodId(const std::vector<ReportPeriodsStruct>& periods)
{
    qint32 id = 1;
    while (std::any_of(periods.begin(), periods.end(), [id](const ReportPeriodsStruct& p) { return p.ID == id; }))
        ++id;
    return id;
}

QString PeriodTimeText(qint32 seconds)
{
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss"));
}

qint32 PeriodTimeSeconds(const QString& text)
{
    for (const QString& format : {QStringLiteral("h:mm:ss"), QStringLiteral("h:mm")}) {
        const QTime t = QTime::fromString(text.trimmed(), format);
        if (t.isValid())
            return t.msecsSinceStartOfDay() / 1000;
    }
    return -1;
}

TfrmReportPeriods::TfrmReportPeriods(QWidget* parent, QString localStore)
    : TfrmDialog(parent), store_(std::move(localStore))
{
    setObjectName(QStringLiteral("frmReportPeriods"));
    setWindowTitle(QStringLiteral("Report Period Setup"));
    Tag = 211;
    auto* main = new QVBoxLayout(tabGeneric);
    ggReportPeriodsList = Named(new TcxGrid(tabGeneric), "ggReportPeriodsList");
    main->addWidget(ggReportPeriodsList, 1);
    auto* bar = new QHBoxLayout;
    btnAdd = Named(new QPushButton(QStringLiteral("Add"), tabGeneric), "btnAdd");
    btnDelete = Named(new QPushButton(QStringLiteral("Delete"), tabGeneric), "btnDelete");
    for (QPushButton* b : {btnAdd, btnDelete}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    main->addLayout(bar);
    resize(765, 399);

    grid_ = std::make_unique<TDevExQuantumGridDirector>(ggReportPeriodsList, false);
    grid_->AddField(QStringLiteral("Name"), Tr("Name"), 120, {}, 50)->Editable = true;
    grid_->AddField(QStringLiteral("StartTime"), Tr("Start time"), 60)->Editable = true;
    grid_->AddField(QStringLiteral("EndTime"), Tr("End time"), 60)->Editable = true;
    grid_->SetOptionFooter(false);
    grid_->SetOptionFilterRow(false);
    grid_->SetOptionMultiSelect(false);
    grid_->AssignDataSource(
        [this](int row, int column) -> QVariant {
            if (row < 0 || row >= int(rows_.size()))
                return {};
            const ReportPeriodsStruct& p = periods_[std::size_t(rows_[std::size_t(row)])];
            return column == 0 ? QVariant(p.Name)
                   : column == 1 ? QVariant(PeriodTimeText(p.Start))
                   : column == 2 ? QVariant(PeriodTimeText(p.End))
                                 : QVariant();
        },
        [this] { return int(rows_.size()); });
    grid_->AssignDataUpdate([this](int row, int column, const QVariant& value) { SetCell(row, column, value); });
    ggReportPeriodsListLoadData();

    connect(btnAdd, &QPushButton::clicked, this, [this] { ggReportPeriodsListAdd(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { ggReportPeriodsListDelete(); });
    disconnect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbOK, &QPushButton::clicked, this, [this] {
        if (cmbOKClick())
            accept();
    });
    cmbApply->hide();
    Loaded();
}

TfrmReportPeriods::~TfrmReportPeriods()
{
    grid_.reset();
}

void TfrmReportPeriods::ggReportPeriodsListLoadData()
{
    periods_.clear();
    rows_.clear();
    QSqlDatabase db = QSqlDatabase::database(store_, false);
    QSqlQuery q(db);
    if (db.isOpen() && q.exec(QStringLiteral("SELECT * FROM tblReportPeriods"))) {
        while (q.next()) {
            ReportPeriodsStruct p;
            if (!SQLReadReportPeriod(q.record(), p))
                break;
            if (p.ID == 0)
                continue;
            periods_.push_back(p);
            rows_.push_back(int(periods_.size()) - 1);
        }
    } else {
        LogActivity(QStringLiteral("Report periods: tblReportPeriods not read: ") + q.lastError().text());
    }
    grid_->RefreshGrid();
}

void TfrmReportPeriods::ggReportPeriodsListAdd()
{
    ReportPeriodsStruct p;
    p.ID = FreeReportPeriodId(periods_);
    p.LiveID = p.ID;
    p.Name = QStringLiteral("Period %1").arg(p.ID);
    periods_.push_back(p);
    rows_.push_back(int(periods_.size()) - 1);
    grid_->RefreshGrid();
    grid_->GridView()->selectRow(int(rows_.size()) - 1);
}

void TfrmReportPeriods::ggReportPeriodsListDelete()
{
    const int row = grid_->SelectedIndex();
    if (row < 0 || row >= int(rows_.size()))
        return;
    ReportPeriodsStruct& p = periods_[std::size_t(rows_[std::size_t(row)])];
    p.LiveID = 0;
    p.Created = 1;
    rows_.erase(rows_.begin() + row);
    grid_->RefreshGrid();
}

void TfrmReportPeriods::SetCell(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= int(rows_.size()))
        return;
    ReportPeriodsStruct& p = periods_[std::size_t(rows_[std::size_t(row)])];
    const QString text = value.toString();
    if (column == 0) {
        p.Name = text.left(50);
    } else if (column == 1 || column == 2) {
        const qint32 seconds = PeriodTimeSeconds(text);
        if (seconds < 0)
            return; // no time: the cell keeps its value
        (column == 1 ? p.Start : p.End) = seconds;
    }
    p.Created = 1;
}

bool TfrmReportPeriods::cmbOKClick()
{
    QSqlDatabase db = QSqlDatabase::database(store_, false);
    QString failure;
    if (!db.isOpen())
        failure = QStringLiteral("the local store is not open");
    else if (!db.transaction())
        failure = db.lastError().text();
    else {
        for (const ReportPeriodsStruct& p : periods_)
            if (p.Created && !SQLMirrorReportPeriod(db, p)) {
                failure = QStringLiteral("period %1").arg(p.ID);
                break;
            }
        if (failure.isEmpty() && !db.commit())
            failure = db.lastError().text();
        if (!failure.isEmpty())
            db.rollback();
    }
    if (failure.isEmpty())
        return true;
    LogActivity(QStringLiteral("Report periods: not saved: ") + failure, {.Show = true});
    ShowMessageBox(Tr("The report periods could not be saved: ") + failure, Tr("Error"), MB_OK | MB_ICONWARNING);
    return false;
}

} // namespace bv
