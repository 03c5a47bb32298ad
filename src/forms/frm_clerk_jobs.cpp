// The clerk form's jobs: job codes and job groups ("Job Setup"), each clerk's job
// assignments with rates and a default job, and its job schedule. Five local tables,
// each loaded once into a keyed list and written back on OK by the table write rule.

#include "forms/frm_clerk.h"

#include "core/activity_log.h"
#include "core/dates.h"
#include "core/list_struct.h"
#include "core/message_box.h"
#include "core/record_defaults.h"
#include "forms/form_parts.h"
#include "platform/text8.h"
#include "ui/attached_data.h"
#include "ui/record_grid.h"
#include "ui/translate.h"
#include "updatefiles/store_rows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>
#include <cstring>
#include <functional>

namespace bv {

namespace {

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

constexpr quint32 kCodeSlots = 255;
constexpr quint32 kDataSlots = 20000;

quint16& IdOf(void* record)
{
    return *static_cast<quint16*>(record);
}
quint16& ChangedOf(void* record)
{
    return static_cast<quint16*>(record)[1];
}

using forms::RecordGrid;

template <class R>
R* RecordAt(ListStruct* list, quint32 slot)
{
    return list ? reinterpret_cast<R*>(list->FindRecord(slot)) : nullptr;
}

} // namespace

// ---- Building ----

void TfrmClerk::BuildJobPages()
{
    auto flag = [](quint32, void* adata, int) {
        if (adata)
            ChangedOf(adata) = 1;
        return true;
    };

    // Job assignment.
    {
        auto* box = new QVBoxLayout(tabTimeAttendance);
        ggJobCodeDataList = RecordGrid(tabTimeAttendance, "ggJobCodeDataList", box);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Default"), tabTimeAttendance));
        cbxDefault = new QComboBox(tabTimeAttendance);
        cbxDefault->setObjectName(QStringLiteral("cbxDefault"));
        row->addWidget(cbxDefault, 1);
        box->addLayout(row);
        TOvcCustomTable1* g = ggJobCodeDataList;
        g->OnFlagUpdate = flag;
        g->OnDefineColumns = [this](TOvcCustomTable1& grid) {
            LoadJobCodes();
            const JobCodeDataStruct r{};
            TGridData code;
            code.Heading = Tr("Job code");
            code.Type = ksCombobox;
            code.Offset = TOvcCustomTable1::GridDataOffset(r, r.JobCodeID);
            code.Width = 160;
            code.OnUpdateCombo = [this](TComboCell& cell, quint32, void* adata, int loading) {
                FillAssignmentJobChoices(cell, loading, static_cast<const JobCodeDataStruct*>(adata));
            };
            grid.AddCellComponent(std::move(code));
            grid.AddCellComponent(Tr("Rate"), ksDoubleCurrency, TOvcCustomTable1::GridDataOffset(r, r.Rate), 90);
        };
        g->OnAdd = [this](TOvcCustomTable1&, quint32& id, void*& adata) {
            ClerkStruct* clerk = FocusedClerk();
            LoadJobTables(false, false, false, true, false);
            const quint32 slot = clerk ? FirstFreeId(jobRates_.get()) : 0;
            if (!clerk || slot == 0)
                return;
            JobCodeDataStruct r{};
            r.ID = quint16(slot);
            r.Changed = 1;
            r.ClerkID = clerk->ID;
            WriteField(r.Name, NumberedName(Tr("Description"), slot, 0));
            jobRates_->PutRecord(slot, &r);
            id = slot;
            adata = jobRates_->FindRecord(slot);
        };
        g->OnDelete = [](TOvcCustomTable1&, quint32, void* adata) {
            IdOf(adata) = 0;
            ChangedOf(adata) = 1;
        };
        g->OnLoseFocus = [this](TOvcCustomTable1&) { ggJobCodeDataListLoseFocus(); };
        g->Loaded();
    }

    // Job schedule.
    {
        auto* box = new QVBoxLayout(tabSchedule);
        grdJobSchedule = RecordGrid(tabSchedule, "grdJobSchedule", box);
        TOvcCustomTable1* g = grdJobSchedule;
        g->OnFlagUpdate = flag;
        g->OnDefineColumns = [this](TOvcCustomTable1& grid) {
            LoadJobCodes();
            const JobScheduleDataStruct r{};
            grid.AddCellComponent(Tr("Date"), ksDate, TOvcCustomTable1::GridDataOffset(r, r.GridDate), 90);
            TGridData code;
            code.Heading = Tr("Job code");
            code.Type = ksCombobox;
            code.Offset = TOvcCustomTable1::GridDataOffset(r, r.JobCodeID);
            code.Width = 160;
            code.OnUpdateCombo = [this](TComboCell& cell, quint32, void*, int loading) {
                FillScheduleJobChoices(cell, loading);
            };
            grid.AddCellComponent(std::move(code));
        };
        g->OnAdd = [this](TOvcCustomTable1&, quint32& id, void*& adata) {
            ClerkStruct* clerk = FocusedClerk();
            LoadJobTables(false, false, false, false, true);
            const quint32 slot = clerk ? FirstFreeId(jobSchedules_.get()) : 0;
            if (!clerk || slot == 0)
                return;
            JobScheduleDataStruct r{};
            r.ID = quint16(slot);
            r.Changed = 1;
            r.ClerkID = clerk->ID;
            WriteField(r.Name, NumberedName(Tr("Job schedule"), slot, 0));
            const QDate today = QDate::currentDate();
            r.DateTime = DateTimeToDouble(QDateTime(today, QTime(0, 0)));
            r.GridDate = DateToGridDay(today);
            jobSchedules_->PutRecord(slot, &r);
            id = slot;
            adata = jobSchedules_->FindRecord(slot);
        };
        g->OnDelete = [](TOvcCustomTable1&, quint32, void* adata) {
            IdOf(adata) = 0;
            ChangedOf(adata) = 1;
        };
        g->Loaded();
    }

    // Job groups and the job codes ticked for the active one.
    {
        auto* box = new QHBoxLayout(tabJobGroup);
        grdJobGroup = RecordGrid(tabJobGroup, "grdJobGroup", box);
        grpCodeSelection = RecordGrid(tabJobGroup, "grpCodeSelection", box);
        TOvcCustomTable1* g = grdJobGroup;
        g->AddLabel = Tr("Add");
        g->DeleteLabel = Tr("Delete");
        g->DefaultLabel = Tr("Default");
        g->OnFlagUpdate = flag;
        g->OnDefineColumns = [](TOvcCustomTable1& grid) {
            const JobGroupStruct r{};
            TGridData name;
            name.Heading = Tr("Job group");
            name.Type = ksString;
            name.Offset = TOvcCustomTable1::GridDataOffset(r, r.Name);
            name.StringLength = 33;
            name.Width = 220;
            grid.AddCellComponent(std::move(name));
        };
        g->OnAdd = [this](TOvcCustomTable1&, quint32& id, void*& adata) {
            grpCodeSelection->CommitChanges();
            LoadJobTables(false, false, true, false, false);
            const quint32 slot = FirstFreeId(jobGroups_.get());
            if (slot == 0)
                return;
            JobGroupStruct r{};
            r.ID = quint16(slot);
            r.Changed = 1;
            WriteField(r.Name, NumberedName(Tr("Job group"), slot, 0));
            jobGroups_->PutRecord(slot, &r);
            id = slot;
            adata = jobGroups_->FindRecord(slot);
        };
        g->OnDelete = [this](TOvcCustomTable1&, quint32, void* adata) {
            const quint16 group = IdOf(adata);
            for (quint32 slot = 1; slot < kDataSlots; ++slot)
                if (auto* link = RecordAt<JobGroupDataStruct>(jobLinks_.get(), slot);
                    link && link->ID != 0 && link->JobGroupID == group) {
                    link->ID = 0;
                    link->Changed = 1;
                }
            codeHolders_.erase(group);
            IdOf(adata) = 0;
            ChangedOf(adata) = 1;
            if (activeGroup_ == group)
                activeGroup_ = 0;
        };
        g->OnActiveRowChange = [this](TOvcCustomTable1&, quint32 id, void* adata) {
            activeGroup_ = adata && IdOf(adata) != 0 ? quint16(id) : 0;
            if (activeGroup_ != 0)
                BuildCodeHolder(activeGroup_);
            grpCodeSelection->RefreshCol(0);
            grpCodeSelection->RefreshCol(1);
            grpCodeSelection->viewport()->update();
        };
        g->OnLeavingRowChange = [this](TOvcCustomTable1&, quint32&, void*&) { grpCodeSelection->CommitChanges(); };
        g->OnEnable = [this](TOvcCustomTable1&) { grpCodeSelection->setEnabled(true); };
        g->OnDisable = [this](TOvcCustomTable1&) { grpCodeSelection->setEnabled(false); };

        TOvcCustomTable1* c = grpCodeSelection;
        c->AddLabel = Tr("Add");
        c->DeleteLabel = Tr("Delete");
        c->OnFlagUpdate = flag;
        c->OnDefineColumns = [this](TOvcCustomTable1& grid) {
            const JobCodeStruct r{};
            TGridData tick;
            tick.Type = ksCheckbox;
            tick.Width = 25;
            tick.OnUpdateString = [this](TGridData&, quint32 id, const void*& itemdata, void*, int) {
                tickScratch_ = GetCodeInGroup(id) ? 1 : 0;
                itemdata = &tickScratch_;
            };
            tick.OnSaveString = [this](TOvcCustomTable1&, quint32 id, void*, const TCellValue& value) {
                SetCodeInGroup(id, value.State != 0);
            };
            grid.AddCellComponent(std::move(tick));
            TGridData name;
            name.Heading = Tr("Job code");
            name.Type = ksString;
            name.Offset = TOvcCustomTable1::GridDataOffset(r, r.Name);
            name.StringLength = 33;
            name.Width = 220;
            grid.AddCellComponent(std::move(name));
        };
        c->OnAdd = [this](TOvcCustomTable1&, quint32& id, void*& adata) {
            LoadJobCodes();
            const quint32 slot = FirstFreeId(jobCodes_.get());
            if (slot == 0)
                return;
            JobCodeStruct r{};
            r.ID = quint16(slot);
            r.Changed = 1;
            WriteField(r.Name, NumberedName(Tr("Job code"), slot, 0));
            jobCodes_->PutRecord(slot, &r);
            id = slot;
            adata = jobCodes_->FindRecord(slot);
        };
        c->OnDelete = [this](TOvcCustomTable1&, quint32, void* adata) { DeleteJobCode(static_cast<JobCodeStruct*>(adata)); };
        g->Loaded();
        c->Loaded();
    }
}

// ---- Loading ----

std::unique_ptr<ListStruct> TfrmClerk::LoadJobTable(const QString& table, quint32 capacity, quint32 size)
{
    auto list = std::make_unique<ListStruct>(capacity, size, 0, true);
    QSqlDatabase db = QSqlDatabase::database(store_, false);
    QSqlQuery q(db);
    // Rows without a usable id stay in the table: reading deletes nothing.
    if (!db.isOpen() || !q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table))) {
        LogActivity(QStringLiteral("Clerk Setup: %1 not read: %2").arg(table, q.lastError().text()));
        return list;
    }
    const QSqlRecord columns = q.record();
    auto at = [&](const char* name) { return columns.indexOf(QLatin1String(name)); };
    const int id = at("ID"), name = at("Name"), group = at("JobGroupID"), code = at("JobCodeID"), clerk = at("ClerkID"),
              rate = at("Rate"), when = at("DateTime");
    auto value = [&](int column) { return column >= 0 ? q.value(column) : QVariant(); };
    std::vector<char> buffer(size);
    while (q.next()) {
        const qlonglong key = value(id).toLongLong();
        if (key <= 0 || key >= capacity)
            continue;
        std::fill(buffer.begin(), buffer.end(), 0);
        char* r = buffer.data();
        IdOf(r) = quint16(key);
        if (table == QLatin1String("JobCode")) {
            WriteField(reinterpret_cast<JobCodeStruct*>(r)->Name, value(name).toString().left(32));
        } else if (table == QLatin1String("JobGroup")) {
            WriteField(reinterpret_cast<JobGroupStruct*>(r)->Name, value(name).toString().left(32));
        } else if (table == QLatin1String("JobGroupData")) {
            auto* link = reinterpret_cast<JobGroupDataStruct*>(r);
            link->JobGroupID = value(group).toInt();
            link->JobCodeID = value(code).toInt();
        } else if (table == QLatin1String("JobCodeData")) {
            auto* a = reinterpret_cast<JobCodeDataStruct*>(r);
            a->JobCodeID = value(code).toInt();
            a->ClerkID = value(clerk).toInt();
            a->Rate = value(rate).toDouble();
            WriteField(a->Name, value(name).toString().left(32));
        } else {
            auto* s = reinterpret_cast<JobScheduleDataStruct*>(r);
            s->ClerkID = value(clerk).toInt();
            s->JobCodeID = value(code).toInt();
            WriteField(s->Name, value(name).toString().left(32));
            QDateTime t = StoreDateTimeValue(value(when));
            if (!t.isValid())
                t = QDateTime(QDate::currentDate(), QTime(0, 0));
            s->DateTime = DateTimeToDouble(t);
            s->GridDate = DateToGridDay(t.date());
        }
        list->PutRecord(quint32(key), r);
    }
    return list;
}

void TfrmClerk::LoadJobTables(bool codes, bool links, bool groups, bool rates, bool schedules)
{
    if (codes && !jobCodes_)
        jobCodes_ = LoadJobTable(QStringLiteral("JobCode"), kCodeSlots, sizeof(JobCodeStruct));
    if (links && !jobLinks_)
        jobLinks_ = LoadJobTable(QStringLiteral("JobGroupData"), kDataSlots, sizeof(JobGroupDataStruct));
    if (groups && !jobGroups_)
        jobGroups_ = LoadJobTable(QStringLiteral("JobGroup"), kCodeSlots, sizeof(JobGroupStruct));
    if (rates && !jobRates_)
        jobRates_ = LoadJobTable(QStringLiteral("JobCodeData"), kDataSlots, sizeof(JobCodeDataStruct));
    if (schedules && !jobSchedules_)
        jobSchedules_ = LoadJobTable(QStringLiteral("JobScheduleData"), kDataSlots, sizeof(JobScheduleDataStruct));
}

void TfrmClerk::LoadJobCodes()
{
    LoadJobTables(true, false, false, false, false);
}

// ---- Assignments and schedules of the focused clerk ----

void TfrmClerk::FillDefaultChoices(ClerkStruct* clerk)
{
    cbxDefault->blockSignals(true);
    cbxDefault->clear();
    if (clerk && jobRates_) {
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, jobRates_.get());) {
            const auto* a = reinterpret_cast<const JobCodeDataStruct*>(r);
            if (a->JobCodeID == 0 || a->ClerkID != clerk->ID)
                continue;
            if (const auto* code = reinterpret_cast<const JobCodeStruct*>(GetListRecord(quint32(a->JobCodeID), jobCodes_.get())))
                if (FindCxComboItemExact(cbxDefault, a->JobCodeID) < 0)
                    AddCxComboItem(cbxDefault, ReadField(code->Name), a->JobCodeID, 0, 0);
        }
        cbxDefault->setCurrentIndex(FindCxComboItemExact(cbxDefault, clerk->DefaultJobType));
    }
    cbxDefault->setEnabled(clerk != nullptr);
    cbxDefault->blockSignals(false);
}

void TfrmClerk::ShowClerkJobs(ClerkStruct* clerk)
{
    LoadJobTables(true, false, false, true, true);
    ggJobCodeDataList->ClearList();
    grdJobSchedule->ClearList();
    if (clerk) {
        for (quint32 cursor = 0; char* r = NextRecordPtr(cursor, jobRates_.get());) {
            auto* a = reinterpret_cast<JobCodeDataStruct*>(r);
            if (a->JobCodeID != 0 && a->ClerkID == clerk->ID)
                ggJobCodeDataList->AddTList(a->ID, a);
        }
        for (quint32 cursor = 0; char* r = NextRecordPtr(cursor, jobSchedules_.get());) {
            auto* s = reinterpret_cast<JobScheduleDataStruct*>(r);
            if (s->JobCodeID != 0 && s->ClerkID == clerk->ID)
                grdJobSchedule->AddTList(s->ID, s);
        }
    }
    ggJobCodeDataList->SetRows();
    grdJobSchedule->SetRows();
    ggJobCodeDataList->setEnabled(clerk != nullptr);
    grdJobSchedule->setEnabled(clerk != nullptr);
    FillDefaultChoices(clerk);
}

void TfrmClerk::ggJobCodeDataListLoseFocus()
{
    ClerkStruct* clerk = FocusedClerk();
    if (!clerk)
        return;
    ggJobCodeDataList->CommitChanges();
    const TAttachedData* d = ItemObject(cbxDefault, cbxDefault->currentIndex());
    const qint32 job = d ? d->ID : 0;
    if (job != clerk->DefaultJobType) {
        clerk->DefaultJobType = job;
        clerk->Changed = 1;
    }
    FillDefaultChoices(clerk);
}

void TfrmClerk::FillAssignmentJobChoices(TComboCell& cell, int loading, const JobCodeDataStruct* row)
{
    LoadJobCodes();
    if (loading) {
        if (!cell.Items.empty())
            return;
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, jobCodes_.get());) {
            const auto* code = reinterpret_cast<const JobCodeStruct*>(r);
            TOvcCustomTable1::ComboCellAddData(cell, ReadField(code->Name), code->ID, 0, 0);
        }
        TOvcCustomTable1::ComboCellAddData(cell, Tr(" <None>"), 0, 0, 0);
        return;
    }
    // A job code is offered once per clerk: only those no other row holds.
    auto free = [&](qint32 code) {
        for (int i = 0; i < ggJobCodeDataList->RowCount(); ++i) {
            const auto* other = static_cast<const JobCodeDataStruct*>(ggJobCodeDataList->GetItemAt(i));
            if (other && other != row && other->ID != 0 && other->JobCodeID == code)
                return false;
        }
        return true;
    };
    bool added = false;
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, jobCodes_.get());) {
        const auto* code = reinterpret_cast<const JobCodeStruct*>(r);
        if (free(code->ID)) {
            TOvcCustomTable1::ComboCellAddData(cell, ReadField(code->Name), code->ID, 0, 0);
            added = true;
        }
    }
    if (!added)
        TOvcCustomTable1::ComboCellAddData(cell, Tr(" <None>"), 0, 0, 0);
}

void TfrmClerk::FillScheduleJobChoices(TComboCell& cell, int loading)
{
    if (loading && !cell.Items.empty())
        return;
    LoadJobTables(true, false, false, true, false);
    const ClerkStruct* clerk = FocusedClerk();
    bool added = false;
    if (clerk)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, jobRates_.get());) {
            const auto* a = reinterpret_cast<const JobCodeDataStruct*>(r);
            if (a->ClerkID != clerk->ID || a->JobCodeID == 0 || TOvcCustomTable1::TCComboFindData(cell, quint32(a->JobCodeID)) >= 0)
                continue;
            if (const auto* code = reinterpret_cast<const JobCodeStruct*>(GetListRecord(quint32(a->JobCodeID), jobCodes_.get()))) {
                TOvcCustomTable1::ComboCellAddData(cell, ReadField(code->Name), code->ID, 0, 0);
                added = true;
            }
        }
    if (!loading && added)
        return;
    TOvcCustomTable1::ComboCellAddData(cell, Tr(" <None>"), 0, 0, 0);
}

// ---- Job groups ----

void TfrmClerk::BuildCodeHolder(quint16 group)
{
    LoadJobTables(true, true, false, false, false);
    auto [it, made] = codeHolders_.try_emplace(group);
    std::array<quint16, 256>& holder = it->second;
    if (made) {
        holder.fill(0);
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, jobLinks_.get());) {
            const auto* link = reinterpret_cast<const JobGroupDataStruct*>(r);
            if (link->JobGroupID == group && link->JobCodeID >= 1 && link->JobCodeID <= 255 && holder[std::size_t(link->JobCodeID)] == 0)
                holder[std::size_t(link->JobCodeID)] = link->ID;
        }
    }
    // A link for every job code, unticked, so a tick has somewhere to go; written only when ticked.
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, jobCodes_.get());) {
        const quint16 code = reinterpret_cast<const JobCodeStruct*>(r)->ID;
        if (holder[code] != 0)
            continue;
        const quint32 slot = FirstFreeId(jobLinks_.get());
        if (slot == 0)
            return;
        JobGroupDataStruct link{};
        link.ID = quint16(slot);
        link.JobGroupID = group;
        jobLinks_->PutRecord(slot, &link);
        holder[code] = quint16(slot);
    }
}

bool TfrmClerk::GetCodeInGroup(quint32 jobCode)
{
    if (activeGroup_ == 0 || jobCode == 0 || jobCode > 255)
        return false;
    BuildCodeHolder(activeGroup_);
    const auto* link = RecordAt<JobGroupDataStruct>(jobLinks_.get(), codeHolders_[activeGroup_][jobCode]);
    return link && link->ID != 0 && link->JobCodeID != 0;
}

void TfrmClerk::SetCodeInGroup(quint32 jobCode, bool ticked)
{
    if (activeGroup_ == 0 || jobCode == 0 || jobCode > 255)
        return;
    BuildCodeHolder(activeGroup_);
    auto* link = RecordAt<JobGroupDataStruct>(jobLinks_.get(), codeHolders_[activeGroup_][jobCode]);
    if (!link || link->ID == 0)
        return;
    const qint32 now = ticked ? qint32(jobCode) : 0;
    if (now == link->JobCodeID)
        return;
    link->JobCodeID = now;
    link->Changed = 1;
}

void TfrmClerk::DeleteJobCode(JobCodeStruct* code)
{
    if (!code || code->ID == 0)
        return;
    const qint32 id = code->ID;
    LoadJobTables(true, true, false, true, true);
    // Everything naming the job code goes with it.
    for (quint32 slot = 1; slot < kDataSlots; ++slot) {
        if (auto* l = RecordAt<JobGroupDataStruct>(jobLinks_.get(), slot); l && l->ID != 0 && (l->JobCodeID == id)) {
            l->ID = 0;
            l->Changed = 1;
        }
        if (auto* a = RecordAt<JobCodeDataStruct>(jobRates_.get(), slot); a && a->ID != 0 && a->JobCodeID == id) {
            a->ID = 0;
            a->Changed = 1;
        }
        if (auto* s = RecordAt<JobScheduleDataStruct>(jobSchedules_.get(), slot); s && s->ID != 0 && s->JobCodeID == id) {
            s->ID = 0;
            s->Changed = 1;
        }
    }
    // Unticked links of the code made for visited groups go too.
    for (auto& [group, holder] : codeHolders_)
        if (auto* l = RecordAt<JobGroupDataStruct>(jobLinks_.get(), holder[std::size_t(id)]); l && l->ID != 0) {
            l->ID = 0;
            l->Changed = 1;
        }
    for (auto& [group, holder] : codeHolders_)
        holder[std::size_t(id)] = 0;
    code->ID = 0;
    code->Changed = 1;
    ShowClerkJobs(FocusedClerk());
}

void TfrmClerk::CommitJobGrids()
{
    for (TOvcCustomTable1* g : {ggJobCodeDataList, grdJobSchedule, grdJobGroup, grpCodeSelection})
        if (g)
            g->CommitChanges();
}

// ---- Page changes ----

void TfrmClerk::pgeClerkChange()
{
    if (loading_)
        return;
    QWidget* page = pgeClerk->currentWidget();
    if (page == tabClerk) {
        grpCodeSelection->CommitChanges();
        ShowClerkJobs(FocusedClerk());
        ggJobCodeDataListLoseFocus();
    } else if (page == tabJobGroup) {
        grpCodeSelection->CommitChanges();
        LoadJobCodes();
        if (grpCodeSelection->RowCount() == 0) {
            for (quint32 cursor = 0; char* r = NextRecordPtr(cursor, jobCodes_.get());)
                grpCodeSelection->AddTList(reinterpret_cast<JobCodeStruct*>(r)->ID, r);
            grpCodeSelection->SetRows();
        }
        LoadJobTables(false, true, false, false, false);
        if (!jobGroups_) {
            LoadJobTables(false, false, true, false, false);
            for (quint32 cursor = 0; char* r = NextRecordPtr(cursor, jobGroups_.get());)
                grdJobGroup->AddTList(reinterpret_cast<JobGroupStruct*>(r)->ID, r);
            grdJobGroup->SetRows();
        }
    } else if (page == tabReports) {
        if (!clockShown_) {
            clockShown_ = true;
            dedLoadedDate->setDate(QDate::currentDate());
            LoadClockDay();
        }
    }
}

// ---- Writing on OK ----

namespace {

// The table write rule: a changed record goes to the row of its slot id (edited, deleted or
// appended); `write` says whether a live record is written (false: its stored row goes).
template <class R>
bool WriteJobList(QSqlDatabase& db, ListStruct* list, const QString& table, const QString& columns,
                  const std::function<bool(const R&)>& write, const std::function<QVariantList(const R&)>& values)
{
    if (!list)
        return true;
    const QStringList names = columns.split(QLatin1String(", "));
    QString sets;
    for (const QString& n : names)
        sets += (sets.isEmpty() ? QString() : QStringLiteral(", ")) + n + QStringLiteral(" = ?");
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?").arg(table, sets);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, ID) VALUES (%3?)").arg(table, columns, QStringLiteral("?, ").repeated(int(names.size())));
    for (quint32 slot = 1; slot < list->Capacity(); ++slot) {
        char* r = list->FindRecord(slot);
        if (!r || ChangedOf(r) == 0)
            continue;
        const R& record = *reinterpret_cast<const R*>(r);
        const bool live = record.ID != 0 && write(record);
        QSqlQuery find = RunStore(db, table, QStringLiteral("SELECT ID FROM %1 WHERE ID = ?").arg(table), {slot});
        const bool found = find.next();
        find.finish();
        if (live)
            RunStore(db, table, found ? update : insert, values(record) + QVariantList{slot});
        else if (found)
            RunStore(db, table, QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(table), {slot});
    }
    return true;
}

} // namespace

bool TfrmClerk::WriteJobTables(QSqlDatabase& db)
{
    WriteJobList<JobCodeStruct>(db, jobCodes_.get(), QStringLiteral("JobCode"), QStringLiteral("Name"),
                                [](const JobCodeStruct&) { return true; },
                                [](const JobCodeStruct& r) { return QVariantList{ReadField(r.Name)}; });
    WriteJobList<JobGroupStruct>(db, jobGroups_.get(), QStringLiteral("JobGroup"), QStringLiteral("Name"),
                                 [](const JobGroupStruct&) { return true; },
                                 [](const JobGroupStruct& r) { return QVariantList{ReadField(r.Name)}; });
    // An unticked link is no row; one without a group is left alone.
    if (jobLinks_)
        for (quint32 slot = 1; slot < jobLinks_->Capacity(); ++slot)
            if (auto* l = RecordAt<JobGroupDataStruct>(jobLinks_.get(), slot); l && l->Changed && l->ID != 0 && l->JobGroupID == 0)
                l->Changed = 0;
    WriteJobList<JobGroupDataStruct>(db, jobLinks_.get(), QStringLiteral("JobGroupData"), QStringLiteral("JobCodeID, JobGroupID"),
                                     [](const JobGroupDataStruct& r) { return r.JobCodeID != 0; },
                                     [](const JobGroupDataStruct& r) { return QVariantList{r.JobCodeID, r.JobGroupID}; });
    // Assignments and schedules without a job code or a clerk are never written.
    if (jobRates_)
        for (quint32 slot = 1; slot < jobRates_->Capacity(); ++slot)
            if (auto* a = RecordAt<JobCodeDataStruct>(jobRates_.get(), slot); a && a->Changed && a->ID != 0
                                                                            && (a->JobCodeID == 0 || a->ClerkID == 0))
                a->Changed = 0;
    WriteJobList<JobCodeDataStruct>(db, jobRates_.get(), QStringLiteral("JobCodeData"), QStringLiteral("JobCodeID, ClerkID, Name, Rate"),
                                    [](const JobCodeDataStruct&) { return true; },
                                    [](const JobCodeDataStruct& r) {
                                        return QVariantList{r.JobCodeID, r.ClerkID, ReadField(r.Name), r.Rate};
                                    });
    if (jobSchedules_)
        for (quint32 slot = 1; slot < jobSchedules_->Capacity(); ++slot)
            if (auto* s = RecordAt<JobScheduleDataStruct>(jobSchedules_.get(), slot); s && s->Changed && s->ID != 0
                                                                                    && (s->JobCodeID == 0 || s->ClerkID == 0))
                s->Changed = 0;
    WriteJobList<JobScheduleDataStruct>(db, jobSchedules_.get(), QStringLiteral("JobScheduleData"),
                                        QStringLiteral("ClerkID, JobCodeID, Name, DateTime"),
                                        [](const JobScheduleDataStruct&) { return true; },
                                        [](const JobScheduleDataStruct& r) {
                                            return QVariantList{r.ClerkID, r.JobCodeID, ReadField(r.Name),
                                                                StoreDateTime(QDateTime(GridDayToDate(r.GridDate), QTime(0, 0)))};
                                        });
    return true;
}

} // namespace bv
