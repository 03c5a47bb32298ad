#pragma once
// "Clerk Setup" (file mode): the site's clerks in the local store's "Clerks", their jobs,
// job groups, assignments and schedules, the time-and-attendance preferences and the
// correction of clock rows. Everything is edited in working copies; OK writes the local
// store in one transaction and only then puts the terminal copy (clerk update flags) in
// place; Cancel drops everything.

#include "core/record_layouts.h"
#include "ui/attached_data.h"
#include "ui/frm_dialog.h"
#include "updatefiles/side_tables.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSqlDatabase;

namespace bv {

class ListStruct;
class TcxGrid;
class TcxPageControl;
class TDevExQuantumGridDirector;
class TOvcCustomTable1;
class TRadioGroup;
struct TComboCell;

// A clerk as the form edits it (a row of "Clerks").
struct ClerkStruct {
    quint16 ID = 0; // 0: deleted in the form
    quint8 Changed = 1;
    QString Name;
    QString Address;
    QString PhoneH;
    QString PhoneW;
    qint32 Type = 0;
    quint32 Password = 0; // the tills' code; never shown
    QString PasswordHash; // goes with a renumbered clerk
    qint32 Mode = -1;
    qint32 ClockOnLocation = 0;
    QDateTime LastClockOn;
    QDateTime LastClockOff;
    qint32 DefaultJobType = 0;
    QDate DOB;
    qint32 ClockOnFilePos = -1;
    qint32 ClockOffFilePos = -1;
    QDate ClockChange1, ClockChange2; // form only: days of changed clock rows
};
void ResetClerkRecord(ClerkStruct& record);

#pragma pack(push, 1)
struct JobCodeStruct {
    quint16 ID;
    quint16 Changed;
    char Name[33];
};
struct JobGroupStruct {
    quint16 ID;
    quint16 Changed;
    char Name[33];
};
struct JobGroupDataStruct {
    quint16 ID;
    quint16 Changed;
    qint32 JobGroupID;
    qint32 JobCodeID; // 0 while the job code is not in the group
};
struct JobCodeDataStruct {
    quint16 ID;
    quint16 Changed;
    qint32 JobCodeID;
    qint32 ClerkID;
    double Rate;
    char Name[33];
};
struct JobScheduleDataStruct {
    quint16 ID;
    quint16 Changed;
    qint32 ClerkID;
    char Name[33];
    double DateTime;
    qint32 GridDate;
    qint32 JobCodeID;
};
#pragma pack(pop)
static_assert(sizeof(JobCodeStruct) == 37);
static_assert(sizeof(JobGroupDataStruct) == 12);
static_assert(sizeof(JobCodeDataStruct) == 53);
static_assert(sizeof(JobScheduleDataStruct) == 57);

// One row of the clock grid.
struct ClockRowStruct {
    quint16 Row = 0; // 1 upward; 0 deleted in the form
    quint16 Changed = 0;
    qint32 TimeOfDay = 0; // seconds after midnight
    qint32 DatabaseID = 0; // 0: not stored yet
    TClockRecord Clock;
    TClockRecord Loaded;
};
struct ClockDayStruct {
    QDate Date;
    std::map<quint16, ClockRowStruct> Rows;
};

class TfrmClerk : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmClerk(QWidget* parent = nullptr, QString localStore = QStringLiteral("Kestrum32DB"));
    ~TfrmClerk() override;

    // ---- Clerks ----
    void JvXPButton3Click(); // Add
    void JvXPButton1Click(); // Delete
    int ClerkRowCount() const { return int(clerkRows_.size()); }
    QVariant GetClerkCell(int row, const QString& column) const;
    void SetClerkCell(int row, const QString& column, const QVariant& value);
    void FlagClerkUpdate(ClerkStruct& record);
    void ShowClerkDetails(ClerkStruct* record);
    void StoreClerkDetails(ClerkStruct* record);
    ClerkStruct* FocusedClerk();
    void FocusClerkRow(int row);
    void cmbOKClick();

    // ---- Jobs ----
    void pgeClerkChange();
    void LoadJobCodes();
    void ShowClerkJobs(ClerkStruct* clerk);
    bool GetCodeInGroup(quint32 jobCode);
    void SetCodeInGroup(quint32 jobCode, bool ticked);
    void FillAssignmentJobChoices(TComboCell& cell, int loading, const JobCodeDataStruct* row);
    void FillScheduleJobChoices(TComboCell& cell, int loading);
    void ggJobCodeDataListLoseFocus();
    void DeleteJobCode(JobCodeStruct* code);

    // ---- Time and attendance ----
    void LoadPreferences();
    void SavePreferences();
    void LoadClockDay();
    void LookUpClockRate(ClockRowStruct& row);

    // State seen by the tests.
    const std::vector<quint16>& ClerkRows() const { return clerkRows_; }
    ClerkStruct* Clerk(quint16 id);
    ListStruct* WorkingTerminals() const { return terminals_; }
    ListStruct* JobCodes() const { return jobCodes_.get(); }
    ListStruct* JobGroups() const { return jobGroups_.get(); }
    ListStruct* JobGroupLinks() const { return jobLinks_.get(); }
    ListStruct* JobAssignments() const { return jobRates_.get(); }
    ListStruct* JobSchedules() const { return jobSchedules_.get(); }
    ClockDayStruct* ClockDay(const QDate& date);
    TDevExQuantumGridDirector* ClerkGrid() const { return clerkGrid_.get(); }
    static QString PasswordMask() { return QStringLiteral("****"); }

    // Controls, by their form names.
    TcxPageControl* pgeClerk = nullptr;
    QWidget* tabClerk = nullptr;
    QWidget* tabJobGroup = nullptr;
    QWidget* tabPreferences = nullptr;
    QWidget* tabReports = nullptr;
    TcxGrid* ggClerk = nullptr;
    QPushButton* JvXPButton3 = nullptr;
    QPushButton* JvXPButton1 = nullptr;
    TcxPageControl* pgeDetails = nullptr;
    QWidget* tabSettings = nullptr;
    QWidget* tabTimeAttendance = nullptr;
    QWidget* tabSchedule = nullptr;
    // Personal
    QPlainTextEdit* memAddress = nullptr;
    QLineEdit* txtPhoneH = nullptr;
    QLineEdit* txtPhoneW = nullptr;
    QDateEdit* dedDOB = nullptr;
    QCheckBox* chkSales = nullptr;
    QCheckBox* chkExceptions = nullptr;
    // Jobs
    TOvcCustomTable1* ggJobCodeDataList = nullptr;
    QComboBox* cbxDefault = nullptr;
    TOvcCustomTable1* grdJobSchedule = nullptr;
    TOvcCustomTable1* grdJobGroup = nullptr;
    TOvcCustomTable1* grpCodeSelection = nullptr;
    // Preferences
    QComboBox* cbxSchema = nullptr;
    QLineEdit* txtHours = nullptr;
    QLineEdit* txtRate = nullptr;
    QLineEdit* txtHours2 = nullptr;
    QLineEdit* txtRate2 = nullptr;
    QLineEdit* txtOTWarning = nullptr;
    QComboBox* cbxMinorSchema = nullptr;
    QLineEdit* txtMinorHours1 = nullptr;
    QLineEdit* txtMinorHours2 = nullptr;
    QLineEdit* txtMinorAge1 = nullptr;
    QLineEdit* txtMinorAge2 = nullptr;
    QLineEdit* txtMinorStart1 = nullptr;
    QLineEdit* txtMinorStart2 = nullptr;
    QLineEdit* txtMinorFinish1 = nullptr;
    QLineEdit* txtMinorFinish2 = nullptr;
    QLineEdit* txtMEmail = nullptr;
    QLineEdit* txtMSMTP = nullptr;
    QLineEdit* txtMInterval = nullptr;
    QCheckBox* chkMAutoClockOut = nullptr;
    QLineEdit* txtCost = nullptr;
    QLineEdit* txtDuration = nullptr;
    TRadioGroup* rdgSales = nullptr;
    QButtonGroup* salesTypes = nullptr;
    // Clock in/out
    QDateEdit* dedLoadedDate = nullptr;
    TOvcCustomTable1* ggClockIn = nullptr;

private:
    void BuildForm();
    void BuildClerkPage();
    void BuildJobPages();
    void BuildPreferencesPage();
    void BuildClockPage();
    void ReadClerks();
    void BuildClerkRows();
    void FillClerkTypeChoices();
    void CreateClerkGrid();
    void ClerkFocusChanged();
    void EnableClerkDetails(bool on);
    void InitNewClerkRecord(ClerkStruct& record) const;
    QString ClerkTypeText(qint32 type) const;
    QString ClockedInText(const ClerkStruct& clerk) const;

    // Jobs
    void LoadJobTables(bool codes, bool links, bool groups, bool rates, bool schedules);
    std::unique_ptr<ListStruct> LoadJobTable(const QString& table, quint32 capacity, quint32 size);
    void FillDefaultChoices(ClerkStruct* clerk);
    void BuildCodeHolder(quint16 group);
    void CommitJobGrids();

    // Clock
    void CommitClockGrid();
    void FillClockChoices(TComboCell& cell, int which, int loading);

    // OK: the local store in one transaction.
    bool WriteJobTables(QSqlDatabase& db);
    bool StoreClockRows(QSqlDatabase& db);
    bool WriteClerks(QSqlDatabase& db);
    bool RecomputeClerkClockStatus(QSqlDatabase& db, quint16 clerk, const QDate& date);

    QString store_;
    std::map<quint16, ClerkStruct> clerks_; // ClerkList: keyed by slot id (1 to 59999)
    std::vector<quint16> clerkRows_;
    QHash<quint16, QString> typedCodes_; // codes typed for a clerk (by its id now); never logged
    ListStruct* terminals_ = nullptr;
    TStrings clerkTypes_;
    std::unique_ptr<TDevExQuantumGridDirector> clerkGrid_;
    quint16 shownClerk_ = 0;
    int loading_ = 0;

    std::unique_ptr<ListStruct> jobCodes_, jobGroups_, jobLinks_, jobRates_, jobSchedules_;
    std::map<quint16, std::array<quint16, 256>> codeHolders_; // group -> link id per job code
    quint16 activeGroup_ = 0;
    quint8 tickScratch_ = 0;

    std::map<QDate, ClockDayStruct> clockDays_;
    QDate shownDay_;
    bool clockShown_ = false;
};

} // namespace bv
