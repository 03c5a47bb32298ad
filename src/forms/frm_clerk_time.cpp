// The clerk form's time and attendance: the preferences the report service reads from the
// registry, and the clock in/out rows of a day with their correction and the clerks' clock
// status recomputed from them.

#include "forms/frm_clerk.h"

#include "core/activity_log.h"
#include "core/dates.h"
#include "core/list_struct.h"
#include "core/message_box.h"
#include "core/master_tables.h"
#include "core/registry_helpers.h"
#include "platform/text8.h"
#include "ui/record_grid.h"
#include "ui/translate.h"
#include "updatefiles/store_rows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>
#include <cmath>

namespace bv {

namespace {

const QString kTA = QStringLiteral("TimeAttendance");
constexpr RegistryHive kMachine = RegistryHive::Machine;

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

QString NumberText(double v, int decimals = -1)
{
    return decimals < 0 ? QString::number(v, 'g', 12) : QString::number(v, 'f', decimals);
}

// A time of day kept as a date-time value (the fraction of a day).
QString TimeText(double v)
{
    const double fraction = v - std::floor(v);
    return QTime(0, 0).addSecs(int(std::lround(fraction * 86400)) % 86400).toString(QStringLiteral("hh:mm"));
}

bool ParseTime(const QString& text, double& value)
{
    for (const char* format : {"h:mm", "hh:mm", "h:mm:ss", "hh:mm:ss"}) {
        const QTime t = QTime::fromString(text.trimmed(), QString::fromLatin1(format));
        if (t.isValid()) {
            value = t.msecsSinceStartOfDay() / 86400000.0;
            return true;
        }
    }
    return false;
}

bool ParseNumber(const QString& text, double& value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

QLineEdit* Edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(90);
    return e;
}

QComboBox* PeriodChoice(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    AddCxComboItem(c, Tr("Daily"), 0, 0, 0);
    AddCxComboItem(c, Tr("Weekly"), 1, 0, 0);
    return c;
}

// A new row is stored only once an edit gave it a value.
bool Untouched(const ClockRowStruct& row)
{
    const TClockRecord& a = row.Clock;
    const TClockRecord& b = row.Loaded;
    return row.DatabaseID == 0 && row.TimeOfDay == 0 && a.ClerkID == b.ClerkID && a.LocationID == b.LocationID
           && a.Type == b.Type && a.JobTypeID == b.JobTypeID && a.Rate == b.Rate;
}

// Sunday is day 1 of the week, Saturday day 7.
QDate WeekStart(const QDate& today)
{
    return today.addDays(-((today.dayOfWeek() % 7) + 1));
}

} // namespace

// ---- Preferences ----

void TfrmClerk::BuildPreferencesPage()
{
    QWidget* p = tabPreferences;
    auto* grid = new QGridLayout(p);

    auto* overtime = new QGroupBox(QStringLiteral("Overtime"), p);
    auto* ot = new QFormLayout(overtime);
    cbxSchema = PeriodChoice(overtime, "cbxSchema");
    txtHours = Edit(overtime, "txtHours");
    txtRate = Edit(overtime, "txtRate");
    txtHours2 = Edit(overtime, "txtHours2");
    txtRate2 = Edit(overtime, "txtRate2");
    txtOTWarning = Edit(overtime, "txtOTWarning");
    ot->addRow(new QLabel(QStringLiteral("Schema"), overtime), cbxSchema);
    ot->addRow(new QLabel(QStringLiteral("Level 1 Hours"), overtime), txtHours);
    ot->addRow(new QLabel(QStringLiteral("Level 1 Multiplier"), overtime), txtRate);
    ot->addRow(new QLabel(QStringLiteral("Level 2 Hours"), overtime), txtHours2);
    ot->addRow(new QLabel(QStringLiteral("Level 2 Multiplier"), overtime), txtRate2);
    ot->addRow(new QLabel(QStringLiteral("Warning"), overtime), txtOTWarning);
    grid->addWidget(overtime, 0, 0);

    auto* minors = new QGroupBox(QStringLiteral("Minors"), p);
    auto* m = new QGridLayout(minors);
    cbxMinorSchema = PeriodChoice(minors, "cbxMinorSchema");
    txtMinorHours1 = Edit(minors, "txtMinorHours1");
    txtMinorHours2 = Edit(minors, "txtMinorHours2");
    txtMinorAge1 = Edit(minors, "txtMinorAge1");
    txtMinorAge2 = Edit(minors, "txtMinorAge2");
    txtMinorStart1 = Edit(minors, "txtMinorStart1");
    txtMinorStart2 = Edit(minors, "txtMinorStart2");
    txtMinorFinish1 = Edit(minors, "txtMinorFinish1");
    txtMinorFinish2 = Edit(minors, "txtMinorFinish2");
    txtMEmail = new QLineEdit(minors);
    txtMEmail->setObjectName(QStringLiteral("txtMEmail"));
    txtMSMTP = new QLineEdit(minors);
    txtMSMTP->setObjectName(QStringLiteral("txtMSMTP"));
    txtMInterval = Edit(minors, "txtMInterval");
    chkMAutoClockOut = new QCheckBox(QStringLiteral("Auto clock out of minors in breach"), minors);
    chkMAutoClockOut->setObjectName(QStringLiteral("chkMAutoClockOut"));
    m->addWidget(new QLabel(QStringLiteral("Schema"), minors), 0, 0);
    m->addWidget(cbxMinorSchema, 0, 1, 1, 2);
    m->addWidget(new QLabel(QStringLiteral("Level 1"), minors), 1, 1);
    m->addWidget(new QLabel(QStringLiteral("Level 2"), minors), 1, 2);
    int row = 2;
    for (auto [caption, one, two] : {std::tuple{"Hours", txtMinorHours1, txtMinorHours2},
                                     std::tuple{"Age", txtMinorAge1, txtMinorAge2},
                                     std::tuple{"Earliest start", txtMinorStart1, txtMinorStart2},
                                     std::tuple{"Latest finish", txtMinorFinish1, txtMinorFinish2}}) {
        m->addWidget(new QLabel(QString::fromLatin1(caption), minors), row, 0);
        m->addWidget(one, row, 1);
        m->addWidget(two, row, 2);
        ++row;
    }
    m->addWidget(new QLabel(QStringLiteral("Email alert to"), minors), row, 0);
    m->addWidget(txtMEmail, row++, 1, 1, 2);
    m->addWidget(new QLabel(QStringLiteral("SMTP mail server"), minors), row, 0);
    m->addWidget(txtMSMTP, row++, 1, 1, 2);
    m->addWidget(new QLabel(QStringLiteral("Interval"), minors), row, 0);
    m->addWidget(txtMInterval, row++, 1);
    m->addWidget(chkMAutoClockOut, row++, 0, 1, 3);
    grid->addWidget(minors, 0, 1, 2, 1);

    auto* expenses = new QGroupBox(QStringLiteral("Fixed Expenses"), p);
    auto* fe = new QFormLayout(expenses);
    txtCost = Edit(expenses, "txtCost");
    txtDuration = Edit(expenses, "txtDuration");
    fe->addRow(new QLabel(QStringLiteral("Daily cost"), expenses), txtCost);
    fe->addRow(new QLabel(QStringLiteral("Daily hours"), expenses), txtDuration);
    grid->addWidget(expenses, 1, 0);

    rdgSales = new TRadioGroup(QStringLiteral("Sales"), p);
    rdgSales->setObjectName(QStringLiteral("rdgSales"));
    auto* sales = new QVBoxLayout(rdgSales);
    salesTypes = new QButtonGroup(rdgSales);
    const QStringList captions{Tr("Gross = Sales - Taxes - Tips"), Tr("Net = Gross - Discount")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], rdgSales);
        salesTypes->addButton(b, i);
        sales->addWidget(b);
    }
    grid->addWidget(rdgSales, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
}

void TfrmClerk::LoadPreferences()
{
    auto f = [](const char* name) { return RegReadFloat(QString::fromLatin1(name), kTA, kMachine); };
    auto i = [](const char* name) { return RegReadInteger(QString::fromLatin1(name), kTA, kMachine, 0); };
    cbxSchema->setCurrentIndex(FindCxComboItem(cbxSchema, i("OT_Schema")));
    txtHours->setText(NumberText(f("OT_Hours")));
    txtRate->setText(NumberText(f("OT_Rate")));
    txtHours2->setText(NumberText(f("OT_Hours2")));
    txtRate2->setText(NumberText(f("OT_Rate2")));
    txtOTWarning->setText(NumberText(f("OT_Warning"), 2));
    cbxMinorSchema->setCurrentIndex(FindCxComboItem(cbxMinorSchema, i("M_Schema")));
    txtMinorHours1->setText(NumberText(f("M_Hours1")));
    txtMinorHours2->setText(NumberText(f("M_Hours2")));
    txtMinorAge1->setText(NumberText(std::floor(f("M_Age1"))));
    txtMinorAge2->setText(NumberText(std::floor(f("M_Age2"))));
    txtMinorStart1->setText(TimeText(f("M_Start1")));
    txtMinorStart2->setText(TimeText(f("M_Start2")));
    txtMinorFinish1->setText(TimeText(f("M_Finish1")));
    txtMinorFinish2->setText(TimeText(f("M_Finish2")));
    txtMEmail->setText(RegReadString(QStringLiteral("M_Email"), kTA, kMachine));
    txtMSMTP->setText(RegReadString(QStringLiteral("SMTP Server"), SystemSettingsKey(), kMachine));
    txtMInterval->setText(NumberText(std::floor(f("M_Interval"))));
    chkMAutoClockOut->setChecked(i("M_AutoClockOut") != 0);
    txtCost->setText(NumberText(f("FE_Cost")));
    txtDuration->setText(NumberText(f("FE_Duration")));
    if (QAbstractButton* b = salesTypes->button(i("SalesType")))
        b->setChecked(true);
}

void TfrmClerk::SavePreferences()
{
    auto number = [](QLineEdit* edit) {
        double v = 0;
        return ParseNumber(edit->text(), v) ? v : 0.0;
    };
    auto time = [](QLineEdit* edit, double unreadable) {
        double v = 0;
        return ParseTime(edit->text(), v) ? v : unreadable;
    };
    auto whole = [&](QLineEdit* edit) { return std::floor(number(edit)); };
    auto writeF = [](const char* name, double v) { RegWriteFloat(QString::fromLatin1(name), v, kTA, kMachine); };
    auto choice = [](QComboBox* c) {
        const TAttachedData* d = ItemObject(c, c->currentIndex());
        return d ? d->ID : 0;
    };
    RegWriteString(QStringLiteral("M_Email"), txtMEmail->text(), kTA, kMachine);
    RegWriteString(QStringLiteral("SMTP Server"), txtMSMTP->text(), SystemSettingsKey(), kMachine);
    RegWriteInteger(QStringLiteral("M_Schema"), choice(cbxMinorSchema), kTA, kMachine);
    writeF("M_Hours1", number(txtMinorHours1));
    writeF("M_Hours2", number(txtMinorHours2));
    writeF("M_Age1", whole(txtMinorAge1));
    writeF("M_Age2", whole(txtMinorAge2));
    writeF("M_Start1", time(txtMinorStart1, 0.0));
    writeF("M_Start2", time(txtMinorStart2, 24.0));
    writeF("M_Finish1", time(txtMinorFinish1, 0.0));
    writeF("M_Finish2", time(txtMinorFinish2, 0.0));
    RegWriteInteger(QStringLiteral("OT_Schema"), choice(cbxSchema), kTA, kMachine);
    writeF("OT_Hours", number(txtHours));
    writeF("OT_Rate", number(txtRate));
    writeF("OT_Hours2", number(txtHours2));
    writeF("OT_Rate2", number(txtRate2));
    // An unreadable daily cost keeps the stored one.
    if (double cost = 0; ParseNumber(txtCost->text(), cost))
        writeF("FE_Cost", cost);
    writeF("FE_Duration", number(txtDuration));
    RegWriteInteger(QStringLiteral("SalesType"), qMax(0, salesTypes->checkedId()), kTA, kMachine);
    writeF("OT_Warning", number(txtOTWarning));
    // The minute routine reads the interval from here at each tick: 0 stops the automatic check.
    writeF("M_Interval", whole(txtMInterval));
    RegWriteInteger(QStringLiteral("M_AutoClockOut"), chkMAutoClockOut->isChecked() ? 1 : 0, kTA, kMachine);
}

// ---- Clock in/out ----

void TfrmClerk::BuildClockPage()
{
    auto* box = new QVBoxLayout(tabReports);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Date:"), tabReports));
    dedLoadedDate = new QDateEdit(tabReports);
    dedLoadedDate->setObjectName(QStringLiteral("dedLoadedDate"));
    dedLoadedDate->setCalendarPopup(true);
    dedLoadedDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    top->addWidget(dedLoadedDate);
    top->addStretch(1);
    box->addLayout(top);
    auto* host = new QWidget(tabReports);
    auto* hostBox = new QVBoxLayout(host);
    hostBox->setContentsMargins(0, 0, 0, 0);
    ggClockIn = new TOvcCustomTable1(host);
    ggClockIn->setObjectName(QStringLiteral("ggClockIn"));
    hostBox->addWidget(ggClockIn);
    box->addWidget(host, 1);

    TOvcCustomTable1* g = ggClockIn;
    g->OnDefineColumns = [this](TOvcCustomTable1& grid) {
        LoadJobCodes();
        const ClockRowStruct r;
        auto at = [&](const auto& field) { return TOvcCustomTable1::GridDataOffset(r, field); };
        grid.AddCellComponent(Tr("Time"), ksTime, at(r.TimeOfDay), 90);
        const int op = grid.AddCellComponent(Tr("Operation"), ksCombobox, at(r.Clock.Type), 90);
        grid.AddOnToCellComponent(op, 0, Tr("Clock in"));
        grid.AddOnToCellComponent(op, 1, Tr("Clock out"));
        const int location = grid.AddCellComponent(Tr("Location"), ksCombobox, at(r.Clock.LocationID), 90);
        if (const ListStruct* areas = Tables().Areas)
            for (quint32 cursor = 0; const char* a = NextRecordPtr(cursor, areas);) {
                const auto* area = reinterpret_cast<const AreaStruct*>(a);
                grid.AddOnToCellComponent(location, area->ID, ReadField(area->Name));
            }
        grid.AddOnToCellComponent(location, 0, Tr(" <None>"));
        TGridData clerk;
        clerk.Heading = Tr("Clerk");
        clerk.Type = ksCombobox;
        clerk.Offset = at(r.Clock.ClerkID);
        clerk.Width = 160;
        clerk.OnUpdateCombo = [this](TComboCell& cell, quint32, void*, int loading) { FillClockChoices(cell, 0, loading); };
        grid.AddCellComponent(std::move(clerk));
        TGridData job;
        job.Heading = Tr("Job code");
        job.Type = ksCombobox;
        job.Offset = at(r.Clock.JobTypeID);
        job.Width = 160;
        job.OnUpdateCombo = [this](TComboCell& cell, quint32, void*, int loading) { FillClockChoices(cell, 1, loading); };
        job.OnChangeCombo = [this](TOvcCustomTable1&, quint32, void* adata, bool&) {
            if (adata)
                LookUpClockRate(*static_cast<ClockRowStruct*>(adata));
        };
        grid.AddCellComponent(std::move(job));
        grid.AddCellComponent(Tr("Rate"), ksDoubleCurrency, at(r.Clock.Rate), 90);
    };
    g->OnAdd = [this](TOvcCustomTable1&, quint32& id, void*& adata) {
        ClockDayStruct* day = ClockDay(shownDay_);
        if (!day)
            return;
        quint16 number = 1;
        while (day->Rows.contains(number) && number < 20000)
            ++number;
        if (day->Rows.contains(number))
            return;
        ClockRowStruct& row = day->Rows[number];
        row.Row = number;
        row.Clock.Day = quint16(day->Date.day());
        row.Clock.Month = quint16(day->Date.month());
        row.Clock.Year = quint16(day->Date.year());
        row.Loaded = row.Clock;
        id = number;
        adata = &row;
    };
    g->OnFlagUpdate = [](quint32, void* adata, int) {
        if (adata)
            static_cast<ClockRowStruct*>(adata)->Changed = 1;
        return true;
    };
    g->OnDelete = [](TOvcCustomTable1&, quint32, void* adata) {
        auto* row = static_cast<ClockRowStruct*>(adata);
        row->Row = 0;
        row->Changed = 1;
    };
    g->Loaded();
    connect(dedLoadedDate, &QDateEdit::dateChanged, this, [this] {
        if (loading_ || !clockShown_)
            return;
        CommitClockGrid();
        LoadClockDay();
    });
}

ClockDayStruct* TfrmClerk::ClockDay(const QDate& date)
{
    auto it = clockDays_.find(date);
    return it == clockDays_.end() ? nullptr : &it->second;
}

void TfrmClerk::FillClockChoices(TComboCell& cell, int which, int loading)
{
    if (loading && !cell.Items.empty())
        return;
    if (which == 0) {
        for (const auto& [id, clerk] : clerks_)
            if (clerk.ID != 0)
                TOvcCustomTable1::ComboCellAddData(cell, clerk.Name, clerk.ID, 0, 0);
    } else {
        LoadJobCodes();
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, jobCodes_.get());) {
            const auto* code = reinterpret_cast<const JobCodeStruct*>(r);
            TOvcCustomTable1::ComboCellAddData(cell, ReadField(code->Name), code->ID, 0, 0);
        }
    }
    TOvcCustomTable1::ComboCellAddData(cell, Tr(" <None>"), 0, 0, 0);
}

void TfrmClerk::LoadClockDay()
{
    const QDate date = dedLoadedDate->date();
    ggClockIn->ClearList();
    shownDay_ = date;
    ClockDayStruct* day = ClockDay(date);
    if (!day) {
        day = &clockDays_[date];
        day->Date = date;
        QSqlDatabase db = QSqlDatabase::database(store_, false);
        try {
            QSqlQuery q = RunStore(db, QStringLiteral("tblClerkClockData"),
                                   QStringLiteral("SELECT * FROM tblClerkClockData WHERE DateTime >= ? AND DateTime < ? "
                                                  "ORDER BY DateTime, ID"),
                                   {StoreDateTime(QDateTime(date, QTime(0, 0))),
                                    StoreDateTime(QDateTime(date.addDays(1), QTime(0, 0)))});
            quint16 number = 0;
            while (q.next() && number < 19999) {
                const QSqlRecord rec = q.record();
                auto v = [&](const char* name) { return rec.value(QLatin1String(name)); };
                ClockRowStruct row;
                row.Row = ++number;
                row.DatabaseID = v("ID").toInt();
                TClockRecord& c = row.Clock;
                c.ClerkID = v("ClerkID").toUInt();
                c.TillID = v("TillID").toInt();
                c.LocationID = v("LocationID").toInt();
                c.Type = v("Type").toInt();
                const QDateTime t = StoreDateTimeValue(v("DateTime"));
                c.Second = quint16(t.time().second());
                c.Minute = quint16(t.time().minute());
                c.Hour = quint16(t.time().hour());
                c.Day = quint16(t.date().day());
                c.Month = quint16(t.date().month());
                c.Year = quint16(t.date().year());
                c.JobTypeID = v("JobTypeID").toInt();
                c.PreviousHoursWorked = v("PreviousHoursWorked").toDouble();
                c.JobDescription = v("JobDescription").toString().left(32);
                c.Rate = v("Rate").toDouble();
                c.OT_Hours1 = v("OT_Hours1").toDouble();
                c.OT_Rate1 = v("OT_Rate1").toDouble();
                c.OT_Hours2 = v("OT_Hours2").toDouble();
                c.OT_Rate2 = v("OT_Rate2").toDouble();
                row.TimeOfDay = t.time().msecsSinceStartOfDay() / 1000;
                row.Loaded = c;
                if (c.ClerkID == 0) {
                    --number;
                    continue;
                }
                day->Rows[row.Row] = std::move(row);
            }
        } catch (const TStoreError& e) {
            // The day keeps the rows read so far.
            LogActivity(QStringLiteral("Clerk Setup: clock rows of %1 not read: %2")
                            .arg(date.toString(QStringLiteral("dd.MM.yyyy")), e.Message()), {.Show = true});
        }
    }
    for (auto& [number, row] : day->Rows)
        if (row.Row != 0)
            ggClockIn->AddTList(row.Row, &row);
    ggClockIn->SetRows();
}

void TfrmClerk::LookUpClockRate(ClockRowStruct& row)
{
    if (row.Row == 0)
        return;
    LoadJobTables(false, false, false, true, false);
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, jobRates_.get());) {
        const auto* a = reinterpret_cast<const JobCodeDataStruct*>(r);
        if (a->JobCodeID != 0 && quint32(a->ClerkID) == row.Clock.ClerkID && a->JobCodeID == row.Clock.JobTypeID) {
            row.Clock.Rate = a->Rate;
            break;
        }
    }
    for (int i = 0; i < ggClockIn->RowCount(); ++i)
        if (ggClockIn->GetItemAt(i) == &row)
            ggClockIn->RefreshCell(i, ggClockIn->ColumnCount() - 2);
    ggClockIn->viewport()->update();
}

void TfrmClerk::CommitClockGrid()
{
    if (clockShown_)
        ggClockIn->CommitChanges();
}

bool TfrmClerk::StoreClockRows(QSqlDatabase& db)
{
    for (auto& [date, day] : clockDays_)
        for (auto& [number, row] : day.Rows) {
            if (!row.Changed || (row.Row != 0 && Untouched(row)))
                continue;
            // The clerks of the row before and after the edit have their status recomputed.
            for (quint32 id : {row.Clock.ClerkID, row.Loaded.ClerkID})
                if (ClerkStruct* clerk = id ? Clerk(quint16(id)) : nullptr; clerk && clerk->ID != 0) {
                    clerk->ClockChange1 = clerk->ClockChange2 = date;
                    clerk->Changed = 1;
                }
            if (row.Row == 0) {
                if (row.DatabaseID > 0 && !SQLMirrorClerkClock(db, TClockRecord{}, row.DatabaseID))
                    return false;
                continue;
            }
            TClockRecord c = row.Clock;
            c.Hour = quint16(row.TimeOfDay / 3600 % 24);
            c.Minute = quint16(row.TimeOfDay / 60 % 60);
            c.Second = quint16(row.TimeOfDay % 60);
            c.Day = quint16(date.day());
            c.Month = quint16(date.month());
            c.Year = quint16(date.year());
            if (c.ClerkID == 0 && row.DatabaseID == 0)
                continue;
            if (!SQLMirrorClerkClock(db, c, row.DatabaseID))
                return false;
        }
    return true;
}

bool TfrmClerk::RecomputeClerkClockStatus(QSqlDatabase& db, quint16 clerk, const QDate& date)
{
    const QDate weekStart = WeekStart(CoreNow().date());
    if (date < weekStart)
        return true;
    const QVariant from = StoreDateTime(QDateTime(weekStart, QTime(0, 0)));
    struct Event {
        QDateTime When;
        qint32 Type, Location, Job;
        double Rate;
    };
    std::vector<Event> events;
    auto read = [&](QSqlQuery q) {
        while (q.next())
            events.push_back({StoreDateTimeValue(q.value(0)), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                              q.value(4).toDouble()});
    };
    // The last row before the week start counts too: a shift begun before it is still on.
    read(RunStore(db, QStringLiteral("tblClerkClockData"),
                  QStringLiteral("SELECT DateTime, Type, LocationID, JobTypeID, Rate FROM tblClerkClockData "
                                 "WHERE ClerkID = ? AND DateTime < ? ORDER BY DateTime DESC, ID DESC LIMIT 1"),
                  {clerk, from}));
    read(RunStore(db, QStringLiteral("tblClerkClockData"),
                  QStringLiteral("SELECT DateTime, Type, LocationID, JobTypeID, Rate FROM tblClerkClockData "
                                 "WHERE ClerkID = ? AND DateTime >= ? ORDER BY DateTime, ID"),
                  {clerk, from}));
    qint32 location = 0, lastLocation = 0, lastJob = 0;
    double lastRate = 0;
    QDateTime lastOn, lastOff;
    for (const Event& e : events) {
        if (!e.When.isValid())
            continue;
        if (e.Type != 0) {
            if (!lastOn.isValid() || e.When >= lastOn)
                location = 0;
            if (!lastOff.isValid() || e.When >= lastOff)
                lastOff = e.When;
        } else if ((!lastOn.isValid() || e.When >= lastOn) && (!lastOff.isValid() || e.When >= lastOff)) {
            location = lastLocation = e.Location;
            lastOn = e.When;
            lastJob = e.Job;
            lastRate = e.Rate;
        }
    }
    auto day = [](const QDateTime& t) { return t.isValid() ? QVariant(DateTimeToDouble(t)) : QVariant(); };
    RunStore(db, QStringLiteral("Clerks"),
             QStringLiteral("UPDATE Clerks SET ClockOnLocation = ?, LastClockOnLocation = ?, TALastClockOn = ?, "
                            "LastJobCode = ?, TALastRate = ?, TALastClockOff = ? WHERE ID = ?"),
             {location, lastLocation, day(lastOn), lastJob, lastRate, day(lastOff), clerk});
    return true;
}

} // namespace bv
