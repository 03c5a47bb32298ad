// The clerk form's frame: the clerk list read from "Clerks", the clerk grid (renumber,
// rename, type, code), the personal page, Add and Delete, and OK.

#include "forms/frm_clerk.h"

#include "core/activity_log.h"
#include "core/dates.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/record_defaults.h"
#include "core/terminal_records.h"
#include "forms/form_parts.h"
#include "intake/sale_text.h"
#include "objects/password_hash.h"
#include "platform/text8.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"
#include "ui/record_grid.h"
#include "ui/translate.h"
#include "updatefiles/store_rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace bv {

namespace {

const QString kClerkListLayout = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmClerk\\ggClerkList\\");
const QString kClerkListSelection = QStringLiteral("\\Forms\\frmClerk\\ggClerkList\\");
constexpr quint16 kMaxClerkId = 59999;
constexpr quint16 kMaxNewClerkId = 1000;

using forms::Named;
using forms::Tr;

// "Clerks" keeps clock times as day numbers; empty is never.
QDateTime DayNumberValue(const QVariant& v)
{
    return v.isNull() || v.toDouble() == 0 ? QDateTime() : DoubleToDateTime(v.toDouble());
}

QDate BirthDateValue(const QVariant& v)
{
    if (v.isNull())
        return QDate::currentDate();
    const QDateTime t = StoreDateTimeValue(v);
    if (t.isValid())
        return t.date();
    bool number = false;
    const double days = v.toDouble(&number);
    return number && days != 0 ? DoubleToDateTime(days).date() : QDate::currentDate();
}

} // namespace

void ResetClerkRecord(ClerkStruct& r)
{
    r = ClerkStruct{};
    r.Name = QStringLiteral("Clerk");
    r.Address = QStringLiteral("None");
    r.DOB = QDate::currentDate();
}

TfrmClerk::TfrmClerk(QWidget* parent, QString localStore) : TfrmDialog(parent), store_(std::move(localStore))
{
    setObjectName(QStringLiteral("frmClerk"));
    setWindowTitle(QStringLiteral("Clerk Setup"));
    ++loading_;
    BuildForm();
    // The terminal copy carries only the flags this form raises.
    MasterTables& live = Tables();
    terminals_ = live.Terminals ? new ListStruct(*live.Terminals) : new ListStruct(2000, sizeof(TillStruct), 0, false);
    ClearListFlags(terminals_);
    ReadClerks();
    LoadPreferences();
    BuildClerkRows();
    FillClerkTypeChoices();
    CreateClerkGrid();
    pgeClerk->setCurrentWidget(tabClerk);
    pgeDetails->setCurrentWidget(tabSettings);
    --loading_;
    ClerkFocusChanged();
    Loaded();
}

TfrmClerk::~TfrmClerk()
{
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    if (clerkGrid_) {
        clerkGrid_->SaveToRegistry(kClerkListLayout);
        SaveGridListSelection(*clerkGrid_, kClerkListSelection, RegistryHive::User);
    }
    clerkGrid_.reset();
    // The record grids point into the lists: they go first.
    for (TOvcCustomTable1* grid : {ggJobCodeDataList, grdJobSchedule, grdJobGroup, grpCodeSelection, ggClockIn})
        delete grid;
    delete terminals_;
}

// ---- Building ----

void TfrmClerk::BuildForm()
{
    auto* main = new QVBoxLayout(tabGeneric);
    pgeClerk = Named(new TcxPageControl(tabGeneric), "pgeClerk");
    main->addWidget(pgeClerk);
    tabClerk = forms::AddPage(pgeClerk, "tabClerk", "Clerks");
    tabJobGroup = forms::AddPage(pgeClerk, "tabJobGroup", "Job Setup");
    tabPreferences = forms::AddPage(pgeClerk, "tabPreferences", "Preferences");
    tabReports = forms::AddPage(pgeClerk, "tabReports", "Clock In/Clock Out Times");
    BuildClerkPage();
    BuildJobPages();
    BuildPreferencesPage();
    BuildClockPage();
    resize(980, 560);
    connect(pgeClerk, &QTabWidget::currentChanged, this, [this] { pgeClerkChange(); });
    connect(JvXPButton3, &QPushButton::clicked, this, [this] { JvXPButton3Click(); });
    connect(JvXPButton1, &QPushButton::clicked, this, [this] { JvXPButton1Click(); });
    disconnect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbOK, &QPushButton::clicked, this, [this] { cmbOKClick(); });
    cmbApply->hide();
}

void TfrmClerk::BuildClerkPage()
{
    auto* row = new QHBoxLayout(tabClerk);
    forms::AddListColumn(tabClerk, row, 3, ggClerk, "ggClerk", 560,
                         {{JvXPButton3, "JvXPButton3", "Add"}, {JvXPButton1, "JvXPButton1", "Delete"}})
        ->addStretch(1);

    pgeDetails = Named(new TcxPageControl(tabClerk), "pgeDetails");
    row->addWidget(pgeDetails, 2);
    tabSettings = Named(new QWidget, "tabSettings");
    tabTimeAttendance = Named(new QWidget, "tabTimeAttendance");
    tabSchedule = Named(new QWidget, "tabSchedule");
    pgeDetails->addTab(tabSettings, QStringLiteral("Personal"));
    pgeDetails->addTab(tabTimeAttendance, QStringLiteral("Job Assignment"));
    pgeDetails->addTab(tabSchedule, QStringLiteral("Job Schedule"));

    auto* form = new QFormLayout(tabSettings);
    memAddress = Named(new QPlainTextEdit(tabSettings), "memAddress");
    memAddress->setMaximumHeight(90);
    txtPhoneH = Named(new QLineEdit(tabSettings), "txtPhoneH");
    txtPhoneH->setMaxLength(20);
    txtPhoneW = Named(new QLineEdit(tabSettings), "txtPhoneW");
    txtPhoneW->setMaxLength(20);
    dedDOB = Named(new QDateEdit(tabSettings), "dedDOB");
    dedDOB->setCalendarPopup(true);
    dedDOB->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Text rows: the layout makes each label the buddy of its box, so "&" marks the mnemonic.
    form->addRow(QStringLiteral("A&ddress"), memAddress);
    form->addRow(QStringLiteral("&Home:"), txtPhoneH);
    form->addRow(QStringLiteral("&Other:"), txtPhoneW);
    form->addRow(new QLabel(QStringLiteral("DOB:"), tabSettings), dedDOB);
    // Kept on the form, hidden, as the tills' report switches of the clerk.
    chkSales = Named(new QCheckBox(QStringLiteral("&Sale totals"), tabSettings), "chkSales");
    chkExceptions = Named(new QCheckBox(QStringLiteral("&Exceptions"), tabSettings), "chkExceptions");
    chkSales->hide();
    chkExceptions->hide();
    auto modeClick = [this](QCheckBox* box, int bit) {
        if (loading_ || !box->hasFocus())
            return;
        ClerkStruct* c = FocusedClerk();
        if (!c || box->isChecked() == ((c->Mode & bit) != 0))
            return;
        c->Mode = box->isChecked() ? (c->Mode | bit) : (c->Mode & ~bit);
        c->Changed = 1;
    };
    connect(chkSales, &QCheckBox::clicked, this, [this, modeClick] { modeClick(chkSales, 1); });
    connect(chkExceptions, &QCheckBox::clicked, this, [this, modeClick] { modeClick(chkExceptions, 2); });
}

// ---- Reading ----

void TfrmClerk::ReadClerks()
{
    QSqlDatabase db = QSqlDatabase::database(store_, false);
    if (!db.isOpen()) {
        LogActivity(QStringLiteral("Clerk Setup: the local store is not open, no clerks read"));
        return;
    }
    // Rows without a usable id are left in the table: reading deletes nothing.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT ID, Name, Address, PhoneH, PhoneW, Type, Password, PasswordHash, Mode, "
                               "ClockOnLocation, TALastClockOn, TALastClockOff, DefaultJobType, DOB, "
                               "TAClockOnFilePos, TAClockOffFilePos FROM Clerks ORDER BY ID"))) {
        LogActivity(QStringLiteral("Clerk Setup: Clerks not read: ") + q.lastError().text());
        return;
    }
    while (q.next()) {
        const qlonglong id = q.value(0).toLongLong();
        if (id <= 0 || id > kMaxClerkId)
            continue;
        ClerkStruct c;
        c.ID = quint16(id);
        c.Changed = 0;
        c.Name = q.value(1).toString().left(16);
        c.Address = q.value(2).toString().left(100);
        c.PhoneH = q.value(3).toString().left(20);
        c.PhoneW = q.value(4).toString().left(20);
        c.Type = q.value(5).toInt();
        c.Password = quint32(q.value(6).toLongLong());
        c.PasswordHash = q.value(7).toString();
        c.Mode = q.value(8).isNull() ? -1 : q.value(8).toInt();
        c.ClockOnLocation = q.value(9).toInt();
        c.LastClockOn = DayNumberValue(q.value(10));
        c.LastClockOff = DayNumberValue(q.value(11));
        c.DefaultJobType = q.value(12).toInt();
        c.DOB = BirthDateValue(q.value(13));
        c.ClockOnFilePos = q.value(14).isNull() ? -1 : q.value(14).toInt();
        c.ClockOffFilePos = q.value(15).isNull() ? -1 : q.value(15).toInt();
        clerks_[c.ID] = std::move(c);
    }
}

void TfrmClerk::BuildClerkRows()
{
    clerkRows_.clear();
    for (const auto& [id, clerk] : clerks_)
        if (clerk.ID != 0)
            clerkRows_.push_back(clerk.ID);
}

void TfrmClerk::FillClerkTypeChoices()
{
    clerkTypes_.Clear();
    if (const ListStruct* types = Tables().ClerkTypes)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, types);) {
            const auto* type = reinterpret_cast<const ClerkTypeStruct*>(r);
            AddStringsItem(clerkTypes_, ReadField(type->Name), type->ID, 0, 0);
        }
    AddStringsItem(clerkTypes_, Tr(" <None>"), 0, 0, 0);
}

ClerkStruct* TfrmClerk::Clerk(quint16 id)
{
    auto it = clerks_.find(id);
    return it == clerks_.end() ? nullptr : &it->second;
}

// ---- The clerk grid ----

QString TfrmClerk::ClerkTypeText(qint32 type) const
{
    if (clerkTypes_.Count() == 0)
        return {};
    const int at = FindStringsItemSafe(clerkTypes_, type);
    return at >= 0 && at < clerkTypes_.Count() ? clerkTypes_[at].Text : QString();
}

QString TfrmClerk::ClockedInText(const ClerkStruct& clerk) const
{
    if (clerk.ClockOnLocation == 0)
        return Tr("Not clocked in");
    return AreaNameText(quint32(clerk.ClockOnLocation)) + QLatin1Char(' ')
           + clerk.LastClockOn.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

void TfrmClerk::CreateClerkGrid()
{
    clerkGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggClerk, false);
    clerkGrid_->AddFieldInteger(QStringLiteral("ggClerk_ID"), QStringLiteral("ID"), 50)->Editable = true;
    clerkGrid_->AddField(QStringLiteral("ggClerk_Description"), QStringLiteral("Description"), 130)->Editable = true;
    QStringList types;
    for (int i = 0; i < clerkTypes_.Count(); ++i)
        types << clerkTypes_[i].Text;
    clerkGrid_->AddFieldCombo(QStringLiteral("ggClerk_ClerkType"), QStringLiteral("Clerk type"), 110, {}, types, true)
        ->Editable = true;
    clerkGrid_->AddField(QStringLiteral("ggClerk_Password"), QStringLiteral("Password"), 80)->Editable = true;
    clerkGrid_->AddField(QStringLiteral("ggClerk_Clockon"), QStringLiteral("Clocked in at"), 170);
    clerkGrid_->SetOptionFooter(false);
    clerkGrid_->SetOptionMultiSelect(false);
    clerkGrid_->SetOptionFilterRow(true);
    clerkGrid_->AssignDataSource(
        [this](int row, int column) { return GetClerkCell(row, clerkGrid_->FieldNameByIndex(column)); },
        [this] { return ClerkRowCount(); });
    clerkGrid_->AssignDataUpdate([this](int row, int column, const QVariant& value) {
        SetClerkCell(row, clerkGrid_->FieldNameByIndex(column), value);
    });
    clerkGrid_->RefreshGrid();
    clerkGrid_->ApplyFieldSorted(QStringLiteral("ggClerk_ID"), true);
    clerkGrid_->LoadFromRegistry(kClerkListLayout);
    connect(clerkGrid_->GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ClerkFocusChanged(); });
    LoadGridListSelection(*clerkGrid_, ClerkRowCount(), kClerkListSelection, RegistryHive::User);
}

QVariant TfrmClerk::GetClerkCell(int row, const QString& column) const
{
    if (row < 0 || row >= ClerkRowCount())
        return {};
    auto it = clerks_.find(clerkRows_[std::size_t(row)]);
    if (it == clerks_.end())
        return {};
    const ClerkStruct& c = it->second;
    if (column == QLatin1String("ggClerk_ID"))
        return int(c.ID);
    if (column == QLatin1String("ggClerk_Description"))
        return c.Name;
    // The code never shows: a mask stands for it.
    if (column == QLatin1String("ggClerk_Password"))
        return PasswordMask();
    if (column == QLatin1String("ggClerk_ClerkType"))
        return ClerkTypeText(c.Type);
    if (column == QLatin1String("ggClerk_Clockon"))
        return ClockedInText(c);
    return {};
}

void TfrmClerk::SetClerkCell(int row, const QString& column, const QVariant& value)
{
    if (row < 0 || row >= ClerkRowCount())
        return;
    const quint16 id = clerkRows_[std::size_t(row)];
    ClerkStruct* c = Clerk(id);
    if (!c || c->ID == 0)
        return;
    if (column == QLatin1String("ggClerk_ID")) {
        bool number = false;
        const int v = value.toString().trimmed().toInt(&number);
        if (!number || v == id || v < 1 || v > kMaxClerkId)
            return;
        if (const ClerkStruct* other = Clerk(quint16(v)); other && other->ID != 0)
            return;
        if (shownClerk_ == id)
            StoreClerkDetails(c);
        // The record moves to the new slot; the old slot's empty record deletes the old row at OK.
        ClerkStruct moved = std::move(*c);
        ClerkStruct removed;
        ResetClerkRecord(removed);
        removed.ID = 0;
        removed.Changed = 1;
        clerks_[id] = std::move(removed);
        moved.ID = quint16(v);
        moved.Changed = 1;
        ClerkStruct& placed = clerks_[quint16(v)] = std::move(moved);
        if (typedCodes_.contains(id))
            typedCodes_.insert(quint16(v), typedCodes_.take(id));
        clerkRows_[std::size_t(row)] = quint16(v);
        if (shownClerk_ == id)
            shownClerk_ = quint16(v);
        FlagClerkUpdate(placed);
    } else if (column == QLatin1String("ggClerk_Description")) {
        const QString name = value.toString();
        if (name == c->Name)
            return;
        c->Name = name.left(16);
        FlagClerkUpdate(*c);
    } else if (column == QLatin1String("ggClerk_Password")) {
        const QString text = value.toString().trimmed();
        if (text == PasswordMask() || text.isEmpty())
            return;
        bool number = false;
        const qulonglong code = text.toULongLong(&number);
        if (!number || code > 4294967295ULL) {
            ShowMessageBox(Tr("The password must be a number from 0 to 4294967295."), Tr("Error"),
                           MB_OK | MB_ICONWARNING);
            return;
        }
        if (quint32(code) == c->Password && !c->PasswordHash.isEmpty() && !typedCodes_.contains(id))
            return;
        c->Password = quint32(code);
        typedCodes_.insert(id, QString::number(code));
        FlagClerkUpdate(*c);
    } else if (column == QLatin1String("ggClerk_ClerkType")) {
        const qint32 type = GetStringsItemId(clerkTypes_, value.toString());
        if (type == c->Type)
            return;
        c->Type = type;
        // The tills learn of the new type: its rights change there too.
        FlagClerkUpdate(*c);
    }
    clerkGrid_->GridView()->viewport()->update();
}

void TfrmClerk::FlagClerkUpdate(ClerkStruct& record)
{
    record.Changed = 1;
    FlagTillsForClerkUpdate(terminals_, record.ID);
}

void TfrmClerk::InitNewClerkRecord(ClerkStruct& record) const
{
    ResetClerkRecord(record);
    record.ID = 0;
    for (quint32 id = 1; id <= kMaxClerkId; ++id) {
        auto it = clerks_.find(quint16(id));
        if (it == clerks_.end() || it->second.ID == 0) {
            record.ID = quint16(id);
            break;
        }
    }
    record.Name = NumberedName(Tr("Clerk"), record.ID);
}

void TfrmClerk::JvXPButton3Click()
{
    ClerkStruct record;
    InitNewClerkRecord(record);
    if (record.ID == 0 || record.ID > kMaxNewClerkId)
        return;
    if (ClerkStruct* shown = shownClerk_ ? Clerk(shownClerk_) : nullptr)
        StoreClerkDetails(shown);
    const quint16 id = record.ID;
    ClerkStruct& placed = clerks_[id] = std::move(record);
    clerkRows_.push_back(id);
    FlagClerkUpdate(placed);
    ++loading_;
    clerkGrid_->RefreshGrid();
    --loading_;
    shownClerk_ = 0;
    FocusClerkRow(ClerkRowCount() - 1);
    ClerkFocusChanged();
}

void TfrmClerk::JvXPButton1Click()
{
    const int row = clerkGrid_ ? clerkGrid_->SelectedIndex() : -1;
    ClerkStruct* c = FocusedClerk();
    if (!c)
        return;
    // The tills drop the clerk: a deleted clerk must stop working there.
    FlagClerkUpdate(*c);
    typedCodes_.remove(c->ID);
    c->ID = 0;
    c->Changed = 1;
    shownClerk_ = 0;
    clerkRows_.erase(clerkRows_.begin() + row);
    ++loading_;
    clerkGrid_->RefreshGrid();
    --loading_;
    if (ClerkRowCount() > 0)
        FocusClerkRow(std::min(row, ClerkRowCount() - 1));
    ClerkFocusChanged();
}

ClerkStruct* TfrmClerk::FocusedClerk()
{
    if (!clerkGrid_)
        return nullptr;
    const int row = clerkGrid_->SelectedIndex();
    if (row < 0 || row >= ClerkRowCount())
        return nullptr;
    ClerkStruct* c = Clerk(clerkRows_[std::size_t(row)]);
    return c && c->ID != 0 ? c : nullptr;
}

void TfrmClerk::FocusClerkRow(int row)
{
    if (clerkGrid_)
        FocusGridCell(*clerkGrid_, row, true);
}

void TfrmClerk::ClerkFocusChanged()
{
    if (loading_)
        return;
    ClerkStruct* focused = FocusedClerk();
    const quint16 now = focused ? focused->ID : 0;
    if (shownClerk_ != 0 && now != shownClerk_)
        if (ClerkStruct* left = Clerk(shownClerk_); left && left->ID == shownClerk_)
            StoreClerkDetails(left);
    ShowClerkDetails(focused);
}

// ---- The personal page ----

void TfrmClerk::EnableClerkDetails(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{memAddress, txtPhoneH, txtPhoneW, dedDOB, chkSales, chkExceptions})
        w->setEnabled(on);
}

void TfrmClerk::ShowClerkDetails(ClerkStruct* record)
{
    ++loading_;
    ClerkStruct reset;
    ResetClerkRecord(reset);
    const ClerkStruct& c = record ? *record : reset;
    EnableClerkDetails(record != nullptr);
    memAddress->setPlainText(c.Address);
    txtPhoneH->setText(c.PhoneH);
    txtPhoneW->setText(c.PhoneW);
    dedDOB->setDate(c.DOB.isValid() ? c.DOB : QDate::currentDate());
    chkSales->setChecked((c.Mode & 1) != 0);
    chkExceptions->setChecked((c.Mode & 2) != 0);
    shownClerk_ = record ? record->ID : 0;
    --loading_;
    ShowClerkJobs(record);
}

void TfrmClerk::StoreClerkDetails(ClerkStruct* record)
{
    if (!record || record->ID == 0)
        return;
    CommitJobGrids();
    if (dedDOB->hasFocus())
        txtPhoneH->setFocus();
    auto store = [&](QString& field, const QString& value, int width) {
        const QString v = value.left(width);
        if (v != field) {
            field = v;
            record->Changed = 1;
        }
    };
    store(record->Address, memAddress->toPlainText(), 100);
    store(record->PhoneH, txtPhoneH->text(), 20);
    store(record->PhoneW, txtPhoneW->text(), 20);
    if (jobCodes_ && cbxDefault->isEnabled()) {
        const TAttachedData* d = ItemObject(cbxDefault, cbxDefault->currentIndex());
        const qint32 job = d ? d->ID : 0;
        if (job != record->DefaultJobType) {
            record->DefaultJobType = job;
            record->Changed = 1;
        }
    }
    if (dedDOB->date() != record->DOB) {
        record->DOB = dedDOB->date();
        record->Changed = 1;
    }
}

// ---- OK ----

void TfrmClerk::cmbOKClick()
{
    if (ClerkStruct* focused = FocusedClerk())
        StoreClerkDetails(focused);
    CommitJobGrids();
    CommitClockGrid();
    QSqlDatabase db = QSqlDatabase::database(store_, false);
    QString failure;
    if (!db.isOpen()) {
        failure = QStringLiteral("the local store is not open");
    } else if (!db.transaction()) {
        failure = db.lastError().text();
    } else {
        bool ok = false;
        try {
            ok = WriteJobTables(db) && StoreClockRows(db) && WriteClerks(db);
        } catch (const TStoreError& e) {
            failure = e.Table().isEmpty() ? e.Message() : e.Table() + QStringLiteral(": ") + e.Message();
        } catch (const Exception& e) {
            failure = e.Message();
        }
        if (ok && !db.commit()) {
            ok = false;
            failure = db.lastError().text();
        }
        if (!ok) {
            db.rollback();
            if (failure.isEmpty())
                failure = QStringLiteral("a write was refused");
        }
    }
    if (!failure.isEmpty()) {
        // Nothing of this OK is kept: the form stays open with every edit.
        LogActivity(QStringLiteral("Clerk Setup: not saved: ") + failure, {.Show = true});
        ShowMessageBox(Tr("The clerks could not be saved; nothing was changed.") + QStringLiteral("\r\n") + failure,
                       Tr("Error"), MB_OK | MB_ICONWARNING);
        return;
    }
    typedCodes_.clear();
    SavePreferences();
    MasterTables& live = Tables();
    if (live.Terminals) {
        // Flags the rest of the program set meanwhile are merged, not overwritten.
        MergeAndSwapListStructs(terminals_, live.Terminals);
        if (!live.Terminals->SaveToFile()) {
            LogActivity(QStringLiteral("Clerk Setup: not written: ") + live.Terminals->DataFile(), {.Show = true});
            ShowMessageBox(Tr("Error has occurred in saving a system file, check disk space"), Tr("Error"),
                           MB_OK | MB_ICONWARNING);
        }
    }
    accept();
}

bool TfrmClerk::WriteClerks(QSqlDatabase& db)
{
    for (auto& [slot, c] : clerks_) {
        if (!c.Changed)
            continue;
        QSqlQuery find = RunStore(db, QStringLiteral("Clerks"), QStringLiteral("SELECT ID FROM Clerks WHERE ID = ?"), {slot});
        const bool found = find.next();
        find.finish();
        const QVariantList values{c.Name.left(16), c.Address.left(100), c.PhoneH.left(20), c.PhoneW.left(20), c.Type,
                                  c.Mode, c.DefaultJobType, StoreDateTime(QDateTime(c.DOB, QTime(0, 0)))};
        bool writeCode = typedCodes_.contains(slot);
        if (found) {
            if (c.ID == 0) {
                RunStore(db, QStringLiteral("Clerks"), QStringLiteral("DELETE FROM Clerks WHERE ID = ?"), {slot});
                continue;
            }
            RunStore(db, QStringLiteral("Clerks"),
                     QStringLiteral("UPDATE Clerks SET Name = ?, Address = ?, PhoneH = ?, PhoneW = ?, Type = ?, Mode = ?, "
                                    "DefaultJobType = ?, DOB = ? WHERE ID = ?"),
                     values + QVariantList{slot});
        } else {
            if (c.ID == 0)
                continue;
            // A renumbered clerk keeps its code and its hash; a new one gets the hash of its code.
            RunStore(db, QStringLiteral("Clerks"),
                     QStringLiteral("INSERT INTO Clerks (ID, Name, Address, PhoneH, PhoneW, Type, Mode, DefaultJobType, DOB, "
                                    "Password, PasswordHash, ClockOnLocation, LastClockOnLocation, TALastClockOn, "
                                    "TALastClockOff, LastJobCode, TALastRate) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     QVariantList{slot} + values
                         + QVariantList{qlonglong(c.Password), c.PasswordHash.isEmpty() ? QVariant() : QVariant(c.PasswordHash),
                                        c.ClockOnLocation, c.ClockOnLocation,
                                        c.LastClockOn.isValid() ? QVariant(DateTimeToDouble(c.LastClockOn)) : QVariant(),
                                        c.LastClockOff.isValid() ? QVariant(DateTimeToDouble(c.LastClockOff)) : QVariant(),
                                        0, 0.0});
            writeCode = writeCode || c.PasswordHash.isEmpty();
        }
        if (writeCode) {
            const QString code = typedCodes_.value(slot, QString::number(c.Password));
            if (!WriteLocalClerkCode(store_, slot, code))
                throw TStoreError(QStringLiteral("Clerks"), QStringLiteral("the code of clerk %1 was not written").arg(slot));
        }
        QDate from = c.ClockChange1;
        if (c.ClockChange2.isValid() && (!from.isValid() || c.ClockChange2 < from))
            from = c.ClockChange2;
        if (from.isValid() && !RecomputeClerkClockStatus(db, slot, from))
            return false;
    }
    return true;
}

} // namespace bv
