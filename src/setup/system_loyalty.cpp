// The loyalty page of the system settings dialog: the period and points of the focused
// loyalty condition, and the site's two loyalty settings.

#include "setup/frm_system.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/message_box.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/record_defaults.h"
#include "platform/text8.h"
#include "setup/system_lists.h"
#include "ui/attached_data.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"

#include <QComboBox>
#include <QDate>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace bv {

namespace {

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

QString ClockText(const quint16 (&time)[3])
{
    return QStringLiteral("%1:%2").arg(time[2], 2, 10, QLatin1Char('0')).arg(time[1], 2, 10, QLatin1Char('0'));
}

bool ReadClock(const QString& text, quint16 (&time)[3])
{
    static const QRegularExpression clock(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*$"));
    const QRegularExpressionMatch m = clock.match(text);
    if (!m.hasMatch() || m.captured(1).toInt() > 23 || m.captured(2).toInt() > 59 || m.captured(3).toInt() > 59)
        return false;
    time[0] = quint16(m.captured(3).toInt());
    time[1] = quint16(m.captured(2).toInt());
    time[2] = quint16(m.captured(1).toInt());
    return true;
}

} // namespace

QWidget* TfrmSystem::BuildLoyaltyPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    ggLC = new TcxGrid(page);
    ggLC->setObjectName(QStringLiteral("ggLC"));
    left->addWidget(ggLC, 1);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(Tr("Add"), page);
    add->setObjectName(QStringLiteral("JvXPButton14"));
    auto* del = new QPushButton(Tr("Delete"), page);
    del->setObjectName(QStringLiteral("JvXPButton17"));
    for (QPushButton* b : {add, del}) {
        b->setEnabled(!viewOnly_);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    left->addLayout(buttons);
    layout->addLayout(left, 1);
    connect(add, &QPushButton::clicked, this, [this] { AddLoyaltyCondition(); });
    connect(del, &QPushButton::clicked, this, [this] { DeleteLoyaltyCondition(); });
    auto* form = new QFormLayout;
    layout->addLayout(form, 1);
    const auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    cboStartDay = named(new QComboBox(page), "cboStartDay");
    cboEndDay = named(new QComboBox(page), "cboEndDay");
    static const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    AddCxComboItem(cboStartDay, Tr("Daily"), 7, 0, 0);
    for (int d = 0; d < 7; ++d) {
        AddCxComboItem(cboStartDay, Tr(days[d]), d, 0, 0);
        AddCxComboItem(cboEndDay, Tr(days[d]), d, 0, 0);
    }
    txtStartTime = named(new QLineEdit(page), "txtStartTime");
    txtEndTime = named(new QLineEdit(page), "txtEndTime");
    cboValid = named(new QComboBox(page), "cboValid");
    cboValid->setEditable(true);
    AddCxComboItem(cboValid, Tr("Permanent"), 0, 0, 0);
    nedPPD = named(new QDoubleSpinBox(page), "nedPPD");
    nedPPD->setDecimals(2);
    nedPPD->setRange(0, 327.67);
    nedRedemption = named(new QSpinBox(page), "nedRedemption");
    nedRedemption->setRange(0, 65535);
    nedRedemption->setValue(settings_.LoyaltyPointValue);
    nedPPMin = named(new QDoubleSpinBox(page), "nedPPMin");
    nedPPMin->setDecimals(4);
    nedPPMin->setRange(0, 1e6);
    nedPPMin->setValue(settings_.MemberTimingCharge);
    ppMinShown_ = nedPPMin->value(); // the box rounds: only a value typed in replaces the stored one
    form->addRow(Tr("Start day"), cboStartDay);
    form->addRow(Tr("Start time"), txtStartTime);
    form->addRow(Tr("End day"), cboEndDay);
    form->addRow(Tr("End time"), txtEndTime);
    form->addRow(Tr("Valid"), cboValid);
    form->addRow(Tr("Points per dollar awarded"), nedPPD);
    form->addRow(Tr("Points Redemption = 1000/"), nedRedemption);
    form->addRow(Tr("Points awarded ="), nedPPMin);
    connect(cboStartDay, &QComboBox::currentIndexChanged, this, [this] { cboStartDayChange(); });
    return page;
}

void TfrmSystem::LoadLoyaltyPage()
{
    ListStruct* conditions = Work(&MasterTables::LoyaltyConditions);
    if (!conditions || loyaltyDirector_)
        return;
    for (quint32 cursor = 0; char* r = conditions->GetNextPtr(cursor);)
        if (reinterpret_cast<LoyaltyConditionStruct*>(r)->ID != 0)
            loyaltyRows_.push_back(reinterpret_cast<LoyaltyConditionStruct*>(r));
    loyaltyDirector_ = std::make_unique<TDevExQuantumGridDirector>(ggLC, true);
    TDevExQuantumGridDirector& d = *loyaltyDirector_;
    d.AddFieldInteger(QStringLiteral("ggLC_ID"), Tr("ID"), 40);
    d.AddField(QStringLiteral("ggLC_Name"), Tr("Name"), 140, {}, 16);
    d.AssignDataSource(
        [this](int row, int col) -> QVariant {
            if (row < 0 || row >= int(loyaltyRows_.size()))
                return {};
            const LoyaltyConditionStruct& c = *loyaltyRows_[size_t(row)];
            return loyaltyDirector_->FieldNameByIndex(col) == QLatin1String("ggLC_ID") ? QVariant(c.ID)
                                                                                        : QVariant(ReadField(c.Name));
        },
        [this] { return int(loyaltyRows_.size()); });
    d.SetOptionFooter(false);
    d.SetOptionMultiSelect(false);
    d.SetOptionAutoWidth(true);
    d.RefreshGrid();
    if (!loyaltyRows_.empty())
        FocusGridCell(d, 0, true);
    connect(d.GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex& previous) {
                if (previous.isValid()) {
                    const int row = loyaltyDirector_->Proxy()->mapToSource(previous).row();
                    if (row >= 0 && row < int(loyaltyRows_.size()))
                        SaveDRData(loyaltyRows_[size_t(row)]);
                }
                LoadLyltData(FocusedLoyalty());
            });
    LoadLyltData(FocusedLoyalty());
}

void TfrmSystem::AddLoyaltyCondition()
{
    if (viewOnly_ || !loyaltyDirector_)
        return;
    if (AddPageRecord(Work(&MasterTables::LoyaltyConditions), loyaltyRows_, *loyaltyDirector_, &InitNewConditionRecord,
                      [this] {
                          if (LoyaltyConditionStruct* left = FocusedLoyalty())
                              SaveDRData(left);
                      })) {
        LoadLyltData(FocusedLoyalty());
        systemUpdate_ = true;
    }
}

void TfrmSystem::DeleteLoyaltyCondition()
{
    if (!viewOnly_ && loyaltyDirector_
        && DeletePageRecord(loyaltyRows_, *loyaltyDirector_, FocusedIndex(loyaltyDirector_.get()))) {
        LoadLyltData(FocusedLoyalty());
        systemUpdate_ = true;
    }
}

LoyaltyConditionStruct* TfrmSystem::FocusedLoyalty() const
{
    const int row = FocusedIndex(loyaltyDirector_.get());
    return row >= 0 && row < int(loyaltyRows_.size()) ? loyaltyRows_[size_t(row)] : nullptr;
}

void TfrmSystem::LoadLyltData(const LoyaltyConditionStruct* record)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cboStartDay, cboEndDay, txtStartTime, txtEndTime, cboValid, nedPPD})
        w->setEnabled(record != nullptr);
    if (!record)
        return;
    loading_ = true;
    nedPPD->setValue(record->Points / 100.0);
    cboStartDay->setCurrentIndex(FindCxComboItem(cboStartDay, record->StartDay));
    cboEndDay->setCurrentIndex(FindCxComboItem(cboEndDay, record->EndDay));
    if (record->ValidUntil[0] == 65535) {
        cboValid->setCurrentIndex(0);
    } else {
        const quint16 day = record->ValidUntil[0], month = record->ValidUntil[1], year = record->ValidUntil[2];
        const bool dayFirst = SystemSettings().DayFirstDates != 0;
        cboValid->setCurrentIndex(-1);
        cboValid->setEditText(QStringLiteral("%1/%2/%3")
                                  .arg(dayFirst ? day : month, 2, 10, QLatin1Char('0'))
                                  .arg(dayFirst ? month : day, 2, 10, QLatin1Char('0'))
                                  .arg(year, 4, 10, QLatin1Char('0')));
    }
    txtStartTime->setText(ClockText(record->Start));
    txtEndTime->setText(ClockText(record->End));
    loading_ = false;
    cboStartDayChange();
}

void TfrmSystem::cboStartDayChange()
{
    const TAttachedData* start = ItemObject(cboStartDay, cboStartDay->currentIndex());
    if (start && start->ID == 7) {
        cboEndDay->setEnabled(false);
        cboEndDay->setCurrentIndex(-1);
    } else {
        cboEndDay->setEnabled(true);
        if (cboEndDay->currentIndex() < 0)
            cboEndDay->setCurrentIndex(0);
    }
}

bool TfrmSystem::SaveDRData(LoyaltyConditionStruct* record)
{
    if (!record)
        return true;
    // The valid-until date first: a text that is no date stops the save with a message.
    quint16 valid[3] = {record->ValidUntil[0], record->ValidUntil[1], record->ValidUntil[2]};
    const int permanent = cboValid->findText(cboValid->currentText());
    if (permanent >= 0 && ItemObject(cboValid, permanent)) {
        valid[0] = 65535;
    } else {
        static const QRegularExpression date(QStringLiteral("^\\s*(\\d{1,2})\\D(\\d{1,2})\\D(\\d{4})\\s*$"));
        const QRegularExpressionMatch m = date.match(cboValid->currentText());
        const bool dayFirst = SystemSettings().DayFirstDates != 0;
        const int day = m.captured(dayFirst ? 1 : 2).toInt(), month = m.captured(dayFirst ? 2 : 1).toInt();
        const int year = m.captured(3).toInt();
        if (!m.hasMatch() || !QDate(year, month, day).isValid()) {
            LogActivity(QStringLiteral("System Setup: loyalty condition %1: \"%2\" is not a date")
                            .arg(record->ID)
                            .arg(cboValid->currentText()),
                        TLogFlags{.Show = true});
            ShowMessageBox(Tr("The valid-until date is not a date."), Tr("Error"), MB_OK | MB_ICONERROR);
            return false;
        }
        valid[0] = quint16(day);
        valid[1] = quint16(month);
        valid[2] = quint16(year);
    }
    quint16 start[3], end[3];
    std::copy(std::begin(record->Start), std::end(record->Start), start);
    std::copy(std::begin(record->End), std::end(record->End), end);
    if (!ReadClock(txtStartTime->text(), start) || !ReadClock(txtEndTime->text(), end)) {
        ShowMessageBox(Tr("The start and end times must be times, as HH:MM."), Tr("Error"), MB_OK | MB_ICONERROR);
        return false;
    }
    const LoyaltyConditionStruct before = *record;
    if (const TAttachedData* d = ItemObject(cboStartDay, cboStartDay->currentIndex()))
        record->StartDay = quint16(d->ID);
    if (const TAttachedData* d = ItemObject(cboEndDay, cboEndDay->currentIndex()))
        record->EndDay = quint16(d->ID);
    std::copy(std::begin(start), std::end(start), record->Start);
    std::copy(std::begin(end), std::end(end), record->End);
    std::copy(std::begin(valid), std::end(valid), record->ValidUntil);
    record->Points = qint16(qRound(nedPPD->value() * 100));
    if (std::memcmp(&before, record, sizeof before) != 0)
        record->Changed = 1;
    return true;
}

} // namespace bv
