// The member form's "Wristbands" page: the tag bands added within a date range (optionally
// only blacklisted or handled ones), kept in memory while changed, deleted at OK.

#include "forms/frm_member.h"

#include "core/activity_log.h"
#include "forms/form_parts.h"
#include "ui/grid_director.h"
#include "ui/translate.h"
#include "updatefiles/store_rows.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace bv {

namespace {

using forms::Named;

// A date edit at its minimum shows nothing: no date chosen.
const QDate kNoDate(1900, 1, 1);

QDateEdit* DateFilter(QWidget* parent, const char* name)
{
    auto* edit = Named(new QDateEdit(parent), name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit->setMinimumDate(kNoDate);
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDate(kNoDate);
    return edit;
}

bool DateSet(const QDateEdit* edit)
{
    return edit->date().isValid() && edit->date() > kNoDate;
}

} // namespace

void TfrmMember::BuildWristbandPage()
{
    auto* page = new QVBoxLayout(tabWristband);
    auto* filters = new QHBoxLayout;
    page->addLayout(filters);
    dedWDDate = DateFilter(tabWristband, "dedWDDate");
    dedWBToDate = DateFilter(tabWristband, "dedWBToDate");
    chkWBBlacklist = Named(new QCheckBox(QStringLiteral("Is Blacklisted"), tabWristband), "chkWBBlacklist");
    chkWBHandled = Named(new QCheckBox(QStringLiteral("Is Handled"), tabWristband), "chkWBHandled");
    auto* dates = new QFormLayout;
    dates->addRow(QStringLiteral("From date"), dedWDDate);
    dates->addRow(QStringLiteral("To date"), dedWBToDate);
    filters->addLayout(dates);
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(chkWBBlacklist);
    boxes->addWidget(chkWBHandled);
    filters->addLayout(boxes);
    filters->addStretch(1);
    // No "Add": an entry made here could be neither edited nor stored.
    forms::AddListColumn(tabWristband, page, 1, ggWristband, "ggWristband", 500,
                         {{JvXPButton4, "JvXPButton4", "Delete"}})
        ->addStretch(1);

    for (QDateEdit* edit : {dedWDDate, dedWBToDate})
        connect(edit, &QDateEdit::dateChanged, this, [this] { dedWDDateChange(); });
    for (QCheckBox* box : {chkWBBlacklist, chkWBHandled})
        connect(box, &QCheckBox::toggled, this, [this] { dedWDDateChange(); });
    connect(JvXPButton4, &QPushButton::clicked, this, [this] { JvXPButton4Click(); });
}

void TfrmMember::PageControl1Change()
{
    if (PageControl1->currentWidget() == tabWristband && !wristbandsMade_)
        LoadWristbands();
}

void TfrmMember::dedWDDateChange()
{
    // Only a change the user made reloads.
    const QWidget* focus = focusWidget();
    for (QWidget* w : std::initializer_list<QWidget*>{dedWDDate, dedWBToDate, chkWBBlacklist, chkWBHandled})
        if (focus && (focus == w || w->isAncestorOf(focus))) {
            LoadWristbands();
            return;
        }
}

TagBandItem_Struct* TfrmMember::FindWristband(qint32 id)
{
    for (const auto& band : allWristbands_)
        if (band->ID == id)
            return band.get();
    return nullptr;
}

bool TfrmMember::WristbandShown(const TagBandItem_Struct& band) const
{
    const QDateTime from(dedWDDate->date(), QTime(0, 0));
    const QDateTime to(dedWBToDate->date().addDays(1), QTime(0, 0));
    return band.DateAdded >= from && band.DateAdded <= to && (!chkWBBlacklist->isChecked() || band.IsBlacklisted) &&
           (!chkWBHandled->isChecked() || band.Handled);
}

void TfrmMember::LoadWristbands()
{
    shownWristbands_.clear();
    // Only changed entries outlive a reload.
    if (wristbandsMade_)
        std::erase_if(allWristbands_, [](const auto& band) { return band->Edit == 0; });
    wristbandsMade_ = true;
    if (!wristbandGrid_) {
        wristbandGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggWristband, false);
        wristbandGrid_->AddField(QStringLiteral("ggWristband_ID"), QStringLiteral("ID"), 140);
        wristbandGrid_->AddField(QStringLiteral("ggWristband_Description"), QStringLiteral("Name"), 170);
        wristbandGrid_->AddFieldBoolean(QStringLiteral("ggWristband_Blacklisted"), QStringLiteral("Blacklisted"), 80);
        wristbandGrid_->AddFieldCurrency(QStringLiteral("ggWristband_Balance"), QStringLiteral("Balance"), 90, {}, 2);
        wristbandGrid_->AddFieldBoolean(QStringLiteral("ggWristband_Handled"), QStringLiteral("Handled"), 70);
        wristbandGrid_->SetOptionFooter(false);
        wristbandGrid_->SetOptionMultiSelect(false);
        wristbandGrid_->SetOptionFilterRow(true);
        wristbandGrid_->AssignDataSource(
            [this](int row, int column) { return WristbandGridValue(row, wristbandGrid_->FieldNameByIndex(column)); },
            [this] { return WristbandGridRowCount(); });
        wristbandGrid_->RefreshGrid();
        wristbandGrid_->ApplyFieldSorted(QStringLiteral("ggWristband_ID"), true);
        connect(wristbandGrid_->GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { ShowMemberRecord(FocusedMember()); });
    }
    if (!DateSet(dedWDDate) || !DateSet(dedWBToDate)) {
        wristbandGrid_->RefreshGrid();
        return;
    }
    for (const auto& band : allWristbands_)
        if (WristbandShown(*band))
            shownWristbands_.push_back(band.get());

    QSqlDatabase db = QSqlDatabase::database(store_, false);
    QSqlQuery q(db);
    QString sql = QStringLiteral("SELECT * FROM tblTagBandList WHERE DateAdded >= ? AND DateAdded <= ?");
    if (chkWBBlacklist->isChecked())
        sql += QStringLiteral(" AND IsBlacklisted > 0");
    if (chkWBHandled->isChecked())
        sql += QStringLiteral(" AND Handled > 0");
    const bool read = db.isOpen() && q.prepare(sql) && [&] {
        q.addBindValue(StoreDateTime(QDateTime(dedWDDate->date(), QTime(0, 0))));
        q.addBindValue(StoreDateTime(QDateTime(dedWBToDate->date().addDays(1), QTime(0, 0))));
        return q.exec();
    }();
    if (!read) {
        LogActivity(QStringLiteral("Member Setup: wristbands not read: ") + q.lastError().text());
    } else {
        while (q.next()) {
            auto band = std::make_unique<TagBandItem_Struct>();
            if (!SQLReadTagBand(q.record(), *band) || FindWristband(band->ID))
                continue;
            shownWristbands_.push_back(band.get());
            allWristbands_.push_back(std::move(band));
        }
    }
    q.finish();
    wristbandGrid_->RefreshGrid();
}

QVariant TfrmMember::WristbandGridValue(int row, const QString& column) const
{
    if (row < 0 || row >= WristbandGridRowCount())
        return 0;
    const TagBandItem_Struct& band = *shownWristbands_[std::size_t(row)];
    if (column == QLatin1String("ggWristband_ID"))
        return band.TagDescription;
    if (column == QLatin1String("ggWristband_Description"))
        return band.Name;
    if (column == QLatin1String("ggWristband_Blacklisted"))
        return band.IsBlacklisted != 0;
    if (column == QLatin1String("ggWristband_Balance"))
        return band.Balance;
    if (column == QLatin1String("ggWristband_Handled"))
        return band.Handled != 0;
    return 0;
}

void TfrmMember::JvXPButton4Click()
{
    const int row = wristbandGrid_ ? wristbandGrid_->SelectedIndex() : -1;
    if (row < 0 || row >= WristbandGridRowCount())
        return;
    // The entry stays in memory: a reload keeps it and OK deletes its row.
    shownWristbands_[std::size_t(row)]->Edit |= TagBandItem_Struct::Deleted;
    shownWristbands_.erase(shownWristbands_.begin() + row);
    wristbandGrid_->RefreshGrid();
}

} // namespace bv
