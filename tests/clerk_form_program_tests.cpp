// The clerk form, "Member Data" and "Dozurido Data" in the program's window: the Clerks button
// (command 5) and the Edit menu open them, a user edits, and OK leaves the clerks, jobs, clock
// rows and time-and-attendance settings in the local store and the registry, the flags in the
// terminal table, the interfaces in ".elt" and the settings record; Member Data in database
// mode adds till-update rows on both engines.

#include "app/ui_seams.h"
#include "core/dates.h"
#include "core/data_files.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/program_context.h"
#include "core/program_entry.h"
#include "core/record_defaults.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "forms/forms_module.h"
#include "forms/frm_clerk.h"
#include "forms/frm_outside_programs.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "platform/text8.h"
#include "program_engine.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "support/free_ports.h"
#include "support/modal_form.h"
#include "support/temp_home.h"
#include "ui/clerk_logon.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"
#include "ui/record_grid.h"
#include "ui/translate.h"
#include "updatefiles/store_rows.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <cstring>

namespace bv {
namespace {

QSqlDatabase Store()
{
    return QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false);
}

void Sql(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(Store());
    ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
    for (const QVariant& v : values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << sql.toStdString();
}

QVariant Value(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(Store());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0) : QVariant();
}

QList<int> Ids(const QString& sql, const QVariantList& values = {})
{
    QList<int> ids;
    QSqlQuery q(Store());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (q.exec())
        while (q.next())
            ids << q.value(0).toInt();
    return ids;
}

// Every row of a table as text, in id order: what "as it was" means.
QStringList Dump(const QString& table)
{
    QStringList rows;
    QSqlQuery q(Store());
    if (q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table)))
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            rows << cells.join(QLatin1Char('|'));
        }
    return rows;
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const TillStruct& Till(int number)
{
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, Tables().Terminals);) {
        const auto* till = reinterpret_cast<const TillStruct*>(r);
        if (till->Number == number)
            return *till;
    }
    static const TillStruct none{};
    return none;
}

QList<int> PendingClerks(const TillStruct& till)
{
    QList<int> ids;
    for (qint32 id : till.PendingClerks) {
        if (id == 0)
            break;
        ids << id;
    }
    return ids;
}

// Labels whose "&" would show as it stands: a mnemonic needs a buddy to go to.
QStringList LabelsShowingAmpersand(const QWidget& form)
{
    QStringList texts;
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        const QString text = QString(label->text()).remove(QStringLiteral("&&"));
        if (text.contains(QLatin1Char('&')) && !label->buddy())
            texts << label->text();
    }
    return texts;
}

void Grab(QWidget& w, const QString& name)
{
    const QByteArray folder = qgetenv("BV_GRAB_DIR");
    if (!folder.isEmpty())
        w.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

class ClerkFormProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 0);
        previous_ = SetMessageService(boxes_);
        OpenSettingsFiles();
        ASSERT_TRUE(SaveSettingsFile());
        OpenMasterTables();
        AreaStruct bar;
        InitLocationRecord(bar);
        bar.ID = 2;
        WriteField(bar.Name, QStringLiteral("Bar"));
        ASSERT_TRUE(Tables().Areas->AddRecord(&bar));
        for (const auto& [id, name] : {std::pair{1, "Manager"}, std::pair{2, "Server"}}) {
            ClerkTypeStruct type{};
            type.ID = quint16(id);
            WriteField(type.Name, QString::fromLatin1(name));
            ASSERT_TRUE(Tables().ClerkTypes->AddRecord(&type));
        }
        for (int number : {10, 11}) {
            TillStruct till{};
            till.Number = quint16(number);
            till.Type = 1;
            till.LocationID = 2;
            WriteField(till.Name, QStringLiteral("Till %1").arg(number));
            ASSERT_TRUE(Tables().Terminals->AddRecord(&till));
        }
        for (ListStruct* t : {Tables().Areas, Tables().Terminals, Tables().ClerkTypes})
            ASSERT_TRUE(t->SaveToFile());
    }
    void TearDown() override
    {
        ShutdownCore();
        SetMessageService(previous_);
    }

    // The program with the interface and the forms joined, its window open; `prepare` runs once
    // the local store is open; `open` shows the form (command 5 unless given), `drive` runs on it.
    template <class Form>
    void Run(const std::function<void(Form&)>& drive, const std::function<void()>& prepare = {},
             const std::function<void(TfrmMain&)>& open = {}, const std::function<void()>& after = {})
    {
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        joining.push_back(FormsModule());
        TProgram program(std::move(joining));
        program.Start();
        TShellSeams seams = program.Seams();
        TfrmMain window(seams);
        TShellRunner runner(window, seams);
        runner.FormCreate();
        window.LogonClerk();
        if (prepare)
            prepare();
        EXPECT_TRUE(test::DriveModalForm<Form>(drive, [&] {
            if (open)
                open(window);
            else
                window.LaunchDialogCommand(5, 0);
        }));
        if (after)
            after();
        runner.FormDestroy();
    }
    void RunClerk(const std::function<void(TfrmClerk&)>& drive, const std::function<void()>& prepare = {},
                  const std::function<void()>& after = {})
    {
        Run<TfrmClerk>(drive, prepare, {}, after);
    }

    static void AddClerk(int id, const QString& name, int type = 0, int code = 0)
    {
        Sql(QStringLiteral("INSERT INTO Clerks (ID, Name, Address, Type, Password, Mode) VALUES (?, ?, 'None', ?, ?, -1)"),
            {id, name, type, code});
        ASSERT_TRUE(WriteLocalClerkCode(QStringLiteral("Kestrum32DB"), id, QString::number(code)));
    }
    static int RowOf(TfrmClerk& f, int id)
    {
        const auto& rows = f.ClerkRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == id)
                return int(i);
        return -1;
    }
    static int Column(TDevExQuantumGridDirector& grid, const char* name)
    {
        for (int c = 0; c < int(grid.Columns().size()); ++c)
            if (grid.FieldNameByIndex(c) == QLatin1String(name))
                return c;
        return -1;
    }
    // The view's index of list row `row` (the grid sorts and filters through a proxy).
    static QModelIndex Cell(TDevExQuantumGridDirector& grid, int row, int column)
    {
        const QModelIndex source = grid.DataSource()->index(row, column);
        return grid.Proxy()->mapFromSource(source);
    }
    // Types into a cell of the clerk grid as a user does.
    static void TypeCell(TfrmClerk& f, int row, const char* column, const QString& text)
    {
        TDevExQuantumGridDirector& grid = *f.ClerkGrid();
        QTableView* view = grid.GridView();
        const QModelIndex index = Cell(grid, row, Column(grid, column));
        view->setCurrentIndex(index);
        view->edit(index);
        QWidget* editor = nullptr;
        for (QWidget* w : view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                editor = w;
        ASSERT_NE(editor, nullptr);
        if (auto* box = qobject_cast<QAbstractSpinBox*>(editor))
            box->selectAll();
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // A choice of a list cell, as its editor hands it over.
    static void ChooseCell(TfrmClerk& f, int row, const char* column, const QString& text)
    {
        TDevExQuantumGridDirector& grid = *f.ClerkGrid();
        grid.GridView()->model()->setData(Cell(grid, row, Column(grid, column)), text);
    }
    static int ComboIndex(TOvcCustomTable1& grid, int column, const QString& text)
    {
        const auto& items = grid.Column(column).Cell.Items;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].Text == text)
                return int(i);
        return -1;
    }
    static int GridRowOf(TOvcCustomTable1& grid, quint32 id)
    {
        for (int r = 0; r < grid.RowCount(); ++r)
            if (grid.VisibleRow(r)->ID == id)
                return r;
        return -1;
    }

    std::shared_ptr<ScriptedMessageService> boxes_ = std::make_shared<ScriptedMessageService>();
    std::shared_ptr<MessageService> previous_;
    test::TempHome home_;
};

TEST_F(ClerkFormProgram, TheClerksButtonOpensTheFormAndGridEditsReachClerksAndTerminals)
{
    QList<int> before;
    RunClerk(
        [&](TfrmClerk& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Clerk Setup"));
            EXPECT_EQ(f.ClerkRows(), (std::vector<quint16>{5, 6, 8, 9}));
            for (QWidget* page : {f.tabClerk, f.tabJobGroup, f.tabPreferences, f.tabReports}) {
                f.pgeClerk->setCurrentWidget(page);
                Grab(f, QStringLiteral("clerk_") + page->objectName());
            }
            EXPECT_EQ(LabelsShowingAmpersand(f), QStringList());
            f.pgeClerk->setCurrentWidget(f.tabClerk);
            // 0, 60000 and an id in use change nothing.
            for (const char* bad : {"0", "60000", "6"}) {
                TypeCell(f, RowOf(f, 5), "ggClerk_ID", QString::fromLatin1(bad));
                EXPECT_EQ(f.ClerkRows(), (std::vector<quint16>{5, 6, 8, 9})) << bad;
            }
            EXPECT_EQ(PendingClerks(*reinterpret_cast<const TillStruct*>(f.WorkingTerminals()->FindRecord(10))),
                      QList<int>{});
            TypeCell(f, RowOf(f, 5), "ggClerk_ID", QStringLiteral("7"));
            EXPECT_EQ(f.ClerkRows(), (std::vector<quint16>{7, 6, 8, 9}));
            TypeCell(f, RowOf(f, 6), "ggClerk_Description", QStringLiteral("Bartholomew Jones"));
            ChooseCell(f, RowOf(f, 8), "ggClerk_ClerkType", QStringLiteral("Server"));
            f.FocusClerkRow(RowOf(f, 9));
            QTest::mouseClick(f.JvXPButton1, Qt::LeftButton);
            EXPECT_EQ(f.ClerkRows(), (std::vector<quint16>{7, 6, 8}));
            // Personal details of clerk 8.
            f.FocusClerkRow(RowOf(f, 8));
            f.txtPhoneH->setFocus();
            QTest::keyClicks(f.txtPhoneH, QStringLiteral("555-0101"));
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            EXPECT_FALSE(f.isVisible());
        },
        [&] {
            AddClerk(5, QStringLiteral("Ann"), 1, 55);
            AddClerk(6, QStringLiteral("Bob"));
            AddClerk(8, QStringLiteral("Cy"), 1);
            AddClerk(9, QStringLiteral("Dee"));
            before = Ids(QStringLiteral("SELECT ID FROM Clerks ORDER BY ID"));
        },
        [&] {
            EXPECT_EQ(before, (QList<int>{5, 6, 8, 9}));
            EXPECT_EQ(Ids(QStringLiteral("SELECT ID FROM Clerks ORDER BY ID")), (QList<int>{6, 7, 8}));
            EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM Clerks WHERE ID = 7")).toString(), QStringLiteral("Ann"));
            EXPECT_EQ(Value(QStringLiteral("SELECT Type FROM Clerks WHERE ID = 7")).toInt(), 1);
            EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM Clerks WHERE ID = 6")).toString(),
                      QStringLiteral("Bartholomew Jone"));
            EXPECT_EQ(Value(QStringLiteral("SELECT Type FROM Clerks WHERE ID = 8")).toInt(), 2);
            EXPECT_EQ(Value(QStringLiteral("SELECT PhoneH FROM Clerks WHERE ID = 8")).toString(), QStringLiteral("555-0101"));
            // The renumbered clerk keeps its code.
            TClerkLogonCheck check;
            TLogonEntry entry;
            entry.ID = 7;
            entry.Password = QStringLiteral("55");
            EXPECT_EQ(check.Check(entry).Outcome, TLogonOutcome::Accepted);
            for (int number : {10, 11}) {
                EXPECT_EQ(Till(number).Flags[kFlagClerks], 1) << number;
                // Renamed, renumbered, retyped and deleted clerks all reach the tills.
                EXPECT_EQ(PendingClerks(Till(number)), (QList<int>{7, 6, 8, 9})) << number;
            }
            // The terminal file holds the flags too.
            ListStruct stored(QStringLiteral("x.tmp"), 2000, sizeof(TillStruct), 0, Tables().Terminals->DataFile(), false);
            quint32 cursor = 0;
            const auto* till = reinterpret_cast<const TillStruct*>(stored.GetNextPtr(cursor));
            ASSERT_NE(till, nullptr);
            EXPECT_EQ(till->Flags[kFlagClerks], 1);
        });
}

TEST_F(ClerkFormProgram, CancelLeavesClerksTerminalsAndRegistry)
{
    QStringList clerks;
    QByteArray trm;
    RunClerk(
        [&](TfrmClerk& f) {
            clerks = Dump(QStringLiteral("Clerks"));
            trm = FileBytes(Tables().Terminals->DataFile());
            TypeCell(f, RowOf(f, 5), "ggClerk_ID", QStringLiteral("7"));
            TypeCell(f, 0, "ggClerk_Password", QStringLiteral("999"));
            QTest::mouseClick(f.JvXPButton3, Qt::LeftButton);
            f.pgeClerk->setCurrentWidget(f.tabPreferences);
            f.txtMInterval->setText(QStringLiteral("9"));
            f.txtMEmail->setText(QStringLiteral("boss@example.com"));
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
        },
        [&] {
            AddClerk(5, QStringLiteral("Ann"));
            RegWriteFloat(QStringLiteral("M_Interval"), 3, QStringLiteral("TimeAttendance"), RegistryHive::Machine);
        },
        [&] {
            EXPECT_EQ(Dump(QStringLiteral("Clerks")), clerks);
            EXPECT_EQ(FileBytes(Tables().Terminals->DataFile()), trm);
            EXPECT_EQ(Till(10).Flags[kFlagClerks], 0);
            EXPECT_EQ(RegReadFloat(QStringLiteral("M_Interval"), QStringLiteral("TimeAttendance"), RegistryHive::Machine), 3.0);
            EXPECT_EQ(RegReadString(QStringLiteral("M_Email"), QStringLiteral("TimeAttendance"), RegistryHive::Machine),
                      QString());
        });
}

TEST_F(ClerkFormProgram, AddTakesTheLowestFreeIdUpTo1000)
{
    RunClerk(
        [&](TfrmClerk& f) {
            QTest::mouseClick(f.JvXPButton3, Qt::LeftButton);
            EXPECT_EQ(f.ClerkRows().back(), 2);
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        },
        [&] { AddClerk(1, QStringLiteral("Ann")); },
        [&] {
            EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM Clerks WHERE ID = 2")).toString(), QStringLiteral("Clerk 2"));
            EXPECT_EQ(Value(QStringLiteral("SELECT Mode FROM Clerks WHERE ID = 2")).toInt(), -1);
            TClerkLogonCheck check;
            TLogonEntry entry;
            entry.ID = 2;
            entry.Password = QStringLiteral("0");
            EXPECT_EQ(check.Check(entry).Outcome, TLogonOutcome::Accepted) << "a new clerk's code has its hash";
            EXPECT_EQ(PendingClerks(Till(10)), QList<int>{2});
        });
    // With 1 to 1000 in use nothing is added.
    RunClerk(
        [&](TfrmClerk& f) {
            const std::size_t rows = f.ClerkRows().size();
            QTest::mouseClick(f.JvXPButton3, Qt::LeftButton);
            EXPECT_EQ(f.ClerkRows().size(), rows);
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        },
        [&] {
            Sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                               "INSERT INTO Clerks (ID, Name, Type, Password, Mode) SELECT i, 'C' || i, 0, 0, -1 FROM n"));
        },
        [&] { EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Clerks")).toInt(), 1000); });
}

TEST_F(ClerkFormProgram, ATypedCodeIsNeverShownNorJournaledAndLogsTheClerkOn)
{
    RunClerk(
        [&](TfrmClerk& f) {
            for (int row = 0; row < f.ClerkRowCount(); ++row)
                EXPECT_EQ(f.GetClerkCell(row, QStringLiteral("ggClerk_Password")).toString(), TfrmClerk::PasswordMask());
            const QModelIndex shown = Cell(*f.ClerkGrid(), RowOf(f, 7), Column(*f.ClerkGrid(), "ggClerk_Password"));
            EXPECT_FALSE(shown.data().toString().contains(QStringLiteral("1234")));
            TypeCell(f, RowOf(f, 7), "ggClerk_Password", QStringLiteral("4321"));
            TypeCell(f, RowOf(f, 8), "ggClerk_Password", QStringLiteral("4294967296"));
            EXPECT_EQ(f.Clerk(8)->Changed, 0) << "out of range";
            EXPECT_EQ(f.ClerkGrid()->GridView()->model()->data(shown).toString(), TfrmClerk::PasswordMask());
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        },
        [&] {
            AddClerk(7, QStringLiteral("Ann"), 0, 1234);
            AddClerk(8, QStringLiteral("Bob"), 0, 77);
        },
        [&] {
            TClerkLogonCheck check;
            TLogonEntry entry;
            entry.ID = 7;
            entry.Password = QStringLiteral("4321");
            EXPECT_EQ(check.Check(entry).Outcome, TLogonOutcome::Accepted);
            entry.Password = QStringLiteral("1234");
            EXPECT_NE(check.Check(entry).Outcome, TLogonOutcome::Accepted);
            EXPECT_EQ(PendingClerks(Till(10)), QList<int>{7});
        });
    ShutdownCore();
    // No journal or log of the program holds the code (the store's files are the database).
    for (QDirIterator it(home_.Path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const QByteArray bytes = FileBytes(path);
        if (bytes.startsWith("SQLite format 3") || path.endsWith(QLatin1String("-wal")) || path.endsWith(QLatin1String("-shm")))
            continue;
        EXPECT_FALSE(bytes.contains("4321")) << path.toStdString();
    }
}

TEST_F(ClerkFormProgram, JobGroupsTickAndUntickAndADeletedJobCodeTakesItsRows)
{
    auto prepare = [] {
        AddClerk(5, QStringLiteral("Ann"));
        for (int code = 1; code <= 4; ++code)
            Sql(QStringLiteral("INSERT INTO JobCode (ID, Name) VALUES (?, ?)"), {code, QStringLiteral("Job %1").arg(code)});
        Sql(QStringLiteral("INSERT INTO JobGroup (ID, Name) VALUES (1, 'Floor'), (2, 'Kitchen')"));
        Sql(QStringLiteral("INSERT INTO JobGroupData (ID, JobGroupID, JobCodeID) VALUES (1, 1, 4), (2, 2, 1)"));
        Sql(QStringLiteral("INSERT INTO JobCodeData (ID, JobCodeID, ClerkID, Name, Rate) VALUES (1, 4, 5, 'a', 9.5), (2, 1, 5, 'b', 8)"));
        Sql(QStringLiteral("INSERT INTO JobScheduleData (ID, ClerkID, JobCodeID, Name, DateTime) VALUES (1, 5, 4, 's', ?)"),
            {StoreDateTime(QDateTime(QDate(2026, 12, 1), QTime(0, 0)))});
    };
    auto focusGroup = [](TfrmClerk& f, int group) {
        TOvcCustomTable1& g = *f.grdJobGroup;
        g.setCurrentIndex(g.model()->index(GridRowOf(g, quint32(group)), 0));
    };
    RunClerk(
        [&](TfrmClerk& f) {
            f.pgeClerk->setCurrentWidget(f.tabJobGroup);
            ASSERT_EQ(f.grpCodeSelection->RowCount(), 4);
            focusGroup(f, 2);
            TOvcCustomTable1& codes = *f.grpCodeSelection;
            EXPECT_EQ(codes.model()->index(GridRowOf(codes, 1), 0).data(Qt::EditRole).toInt(), 1);
            EXPECT_TRUE(codes.SetCellValue(GridRowOf(codes, 3), 0, 1));
            // Another group visited: nothing is written for its unticked codes.
            focusGroup(f, 1);
            EXPECT_EQ(codes.model()->index(GridRowOf(codes, 3), 0).data(Qt::EditRole).toInt(), 0);
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        },
        prepare,
        [&] {
            EXPECT_EQ(Ids(QStringLiteral("SELECT JobCodeID FROM JobGroupData WHERE JobGroupID = 2 ORDER BY JobCodeID")),
                      (QList<int>{1, 3}));
            EXPECT_EQ(Ids(QStringLiteral("SELECT JobCodeID FROM JobGroupData WHERE JobGroupID = 1")), QList<int>{4});
        });
    RunClerk(
        [&](TfrmClerk& f) {
            f.pgeClerk->setCurrentWidget(f.tabJobGroup);
            focusGroup(f, 2);
            TOvcCustomTable1& codes = *f.grpCodeSelection;
            EXPECT_TRUE(codes.SetCellValue(GridRowOf(codes, 3), 0, 0));
            // Job code 4 goes with every row naming it.
            boxes_->Answer(IDYES);
            codes.setCurrentIndex(codes.model()->index(GridRowOf(codes, 4), 1));
            codes.Delete();
            EXPECT_EQ(codes.RowCount(), 3);
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        },
        {},
        [&] {
            EXPECT_EQ(Ids(QStringLiteral("SELECT JobCodeID FROM JobGroupData ORDER BY ID")), QList<int>{1});
            EXPECT_EQ(Ids(QStringLiteral("SELECT ID FROM JobCode ORDER BY ID")), (QList<int>{1, 2, 3}));
            EXPECT_EQ(Ids(QStringLiteral("SELECT JobCodeID FROM JobCodeData")), QList<int>{1});
            EXPECT_TRUE(Ids(QStringLiteral("SELECT ID FROM JobScheduleData")).isEmpty());
        });
}

TEST_F(ClerkFormProgram, AssignmentsOfferFreeJobsDefaultsAreTheAssignedOnesAndNoneIsNotWritten)
{
    RunClerk(
        [&](TfrmClerk& f) {
            f.FocusClerkRow(RowOf(f, 5));
            f.pgeDetails->setCurrentWidget(f.tabTimeAttendance);
            TOvcCustomTable1& a = *f.ggJobCodeDataList;
            ASSERT_EQ(a.RowCount(), 2);
            QStringList defaults;
            for (int i = 0; i < f.cbxDefault->count(); ++i)
                defaults << f.cbxDefault->itemText(i);
            EXPECT_EQ(defaults, (QStringList{QStringLiteral("Cook"), QStringLiteral("Host")}));
            QTest::mouseClick(a.Button(QStringLiteral("Add")), Qt::LeftButton);
            ASSERT_EQ(a.RowCount(), 3);
            TComboCell cell;
            f.FillAssignmentJobChoices(cell, 0, static_cast<const JobCodeDataStruct*>(a.GetItemAt(2)));
            QStringList offered;
            for (const auto& item : cell.Items)
                offered << item.Text;
            EXPECT_EQ(offered, (QStringList{QStringLiteral("Bar"), QStringLiteral("Door")}));
            EXPECT_TRUE(a.SetCellValue(2, 0, ComboIndex(a, 0, QStringLiteral("Door"))));
            EXPECT_TRUE(a.SetCellValue(2, 1, QStringLiteral("11.25")));
            QTest::mouseClick(a.Button(QStringLiteral("Add")), Qt::LeftButton);
            cell.Items.clear();
            f.FillAssignmentJobChoices(cell, 0, static_cast<const JobCodeDataStruct*>(a.GetItemAt(3)));
            ASSERT_EQ(cell.Items.size(), 1u);
            EXPECT_EQ(cell.Items[0].Text, QStringLiteral("Bar"));
            EXPECT_TRUE(a.SetCellValue(3, 0, ComboIndex(a, 0, QStringLiteral("Bar"))));
            QTest::mouseClick(a.Button(QStringLiteral("Add")), Qt::LeftButton);
            cell.Items.clear();
            f.FillAssignmentJobChoices(cell, 0, static_cast<const JobCodeDataStruct*>(a.GetItemAt(4)));
            ASSERT_EQ(cell.Items.size(), 1u);
            EXPECT_EQ(cell.Items[0].Text, QStringLiteral(" <None>"));
            a.CommitChanges();
            f.ggJobCodeDataListLoseFocus();
            EXPECT_EQ(f.cbxDefault->count(), 4);
            f.cbxDefault->setCurrentIndex(f.cbxDefault->findText(QStringLiteral("Door")));

            // A schedule's choices are the clerk's jobs (a new one takes the first); without jobs
            // it stays at " <None>" and is not written.
            f.pgeDetails->setCurrentWidget(f.tabSchedule);
            TOvcCustomTable1& s = *f.grdJobSchedule;
            QTest::mouseClick(s.Button(QStringLiteral("Add")), Qt::LeftButton);
            ASSERT_EQ(s.RowCount(), 1);
            EXPECT_EQ(ComboIndex(s, 1, QStringLiteral(" <None>")), -1) << "not offered while the clerk has jobs";
            EXPECT_TRUE(s.SetCellValue(0, 1, ComboIndex(s, 1, QStringLiteral("Door"))));
            f.FocusClerkRow(RowOf(f, 6));
            QTest::mouseClick(s.Button(QStringLiteral("Add")), Qt::LeftButton);
            ASSERT_EQ(s.RowCount(), 1);
            EXPECT_EQ(s.model()->index(0, 1).data().toString(), QStringLiteral(" <None>"));
            f.FocusClerkRow(RowOf(f, 5));
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        },
        [&] {
            AddClerk(5, QStringLiteral("Ann"));
            AddClerk(6, QStringLiteral("Bob"));
            int id = 1;
            for (const char* name : {"Cook", "Host", "Bar", "Door"})
                Sql(QStringLiteral("INSERT INTO JobCode (ID, Name) VALUES (?, ?)"), {id++, QString::fromLatin1(name)});
            Sql(QStringLiteral("INSERT INTO JobCodeData (ID, JobCodeID, ClerkID, Name, Rate) VALUES (1, 1, 5, 'a', 9), (2, 2, 5, 'b', 8)"));
        },
        [&] {
            EXPECT_EQ(Ids(QStringLiteral("SELECT JobCodeID FROM JobCodeData WHERE ClerkID = 5 ORDER BY JobCodeID")),
                      (QList<int>{1, 2, 3, 4}));
            EXPECT_EQ(Value(QStringLiteral("SELECT Rate FROM JobCodeData WHERE JobCodeID = 4")).toDouble(), 11.25);
            EXPECT_EQ(Value(QStringLiteral("SELECT DefaultJobType FROM Clerks WHERE ID = 5")).toInt(), 4);
            EXPECT_EQ(Ids(QStringLiteral("SELECT JobCodeID FROM JobScheduleData")), QList<int>{4});
        });
}

TEST_F(ClerkFormProgram, ClockCorrectionsRecomputeTheClockStatus)
{
    const QDate today = QDate::currentDate();
    const QDate weekStart = today.addDays(-((today.dayOfWeek() % 7) + 1));
    auto at = [](const QDate& d, int h) { return StoreDateTime(QDateTime(d, QTime(h, 0))); };
    RunClerk(
        [&](TfrmClerk& f) {
            f.pgeClerk->setCurrentWidget(f.tabReports);
            TOvcCustomTable1& g = *f.ggClockIn;
            ASSERT_EQ(g.RowCount(), 2) << "today's rows of clerk 5";
            // Rows come in time order: 09:00 in, 17:00 out. The out row's rate is corrected.
            EXPECT_EQ(g.model()->index(0, 0).data().toString(), QStringLiteral("09:00"));
            EXPECT_TRUE(g.SetCellValue(1, 5, QStringLiteral("1")));
            // Added and left alone: nothing stored. Added, edited, deleted: nothing stored.
            QTest::mouseClick(g.Button(QStringLiteral("Add")), Qt::LeftButton);
            QTest::mouseClick(g.Button(QStringLiteral("Add")), Qt::LeftButton);
            ASSERT_EQ(g.RowCount(), 4);
            EXPECT_TRUE(g.SetCellValue(3, 5, QStringLiteral("3")));
            g.DeleteIndexFromList(3);
            // A row before the week start: written, the status of its clerk (6) left alone.
            f.dedLoadedDate->setDate(weekStart.addDays(-1));
            ASSERT_EQ(g.RowCount(), 2);
            EXPECT_TRUE(g.SetCellValue(0, 5, QStringLiteral("4.5")));
            // Clerk 7's row set to " <None>" goes.
            EXPECT_TRUE(g.SetCellValue(1, 3, ComboIndex(g, 3, QStringLiteral(" <None>"))));
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            EXPECT_FALSE(f.isVisible());
        },
        [&] {
            AddClerk(5, QStringLiteral("Ann"));
            AddClerk(6, QStringLiteral("Bob"));
            AddClerk(7, QStringLiteral("Cy"));
            Sql(QStringLiteral("UPDATE Clerks SET ClockOnLocation = 9, TALastRate = 77 WHERE ID = 6"));
            // Stored in reverse order.
            Sql(QStringLiteral("INSERT INTO tblClerkClockData (ClerkID, LocationID, Type, DateTime, JobTypeID, Rate) "
                               "VALUES (5, 2, 1, ?, 1, 0)"),
                {at(today, 17)});
            Sql(QStringLiteral("INSERT INTO tblClerkClockData (ClerkID, LocationID, Type, DateTime, JobTypeID, Rate) "
                               "VALUES (5, 2, 0, ?, 1, 8.5)"),
                {at(today, 9)});
            Sql(QStringLiteral("INSERT INTO tblClerkClockData (ClerkID, LocationID, Type, DateTime, JobTypeID, Rate) "
                               "VALUES (6, 2, 0, ?, 1, 2), (7, 2, 0, ?, 1, 2)"),
                {at(weekStart.addDays(-1), 8), at(weekStart.addDays(-1), 10)});
        },
        [&] {
            EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM tblClerkClockData")).toInt(), 3);
            EXPECT_EQ(Value(QStringLiteral("SELECT Rate FROM tblClerkClockData WHERE ClerkID = 5 AND Type = 1")).toDouble(), 1.0);
            EXPECT_EQ(Value(QStringLiteral("SELECT Rate FROM tblClerkClockData WHERE ClerkID = 6")).toDouble(), 4.5);
            EXPECT_TRUE(Ids(QStringLiteral("SELECT ID FROM tblClerkClockData WHERE ClerkID = 7")).isEmpty());
            EXPECT_EQ(Value(QStringLiteral("SELECT ClockOnLocation FROM Clerks WHERE ID = 5")).toInt(), 0);
            EXPECT_EQ(DoubleToDateTime(Value(QStringLiteral("SELECT TALastClockOn FROM Clerks WHERE ID = 5")).toDouble())
                          .secsTo(QDateTime(today, QTime(9, 0))),
                      0);
            EXPECT_EQ(DoubleToDateTime(Value(QStringLiteral("SELECT TALastClockOff FROM Clerks WHERE ID = 5")).toDouble())
                          .secsTo(QDateTime(today, QTime(17, 0))),
                      0);
            EXPECT_EQ(Value(QStringLiteral("SELECT ClockOnLocation FROM Clerks WHERE ID = 6")).toInt(), 9);
            EXPECT_EQ(Value(QStringLiteral("SELECT TALastRate FROM Clerks WHERE ID = 6")).toDouble(), 77.0);
        });
    // A later clock-in, its job's rate looked up from the clerk's assignment.
    RunClerk(
        [&](TfrmClerk& f) {
            f.pgeClerk->setCurrentWidget(f.tabReports);
            TOvcCustomTable1& g = *f.ggClockIn;
            QTest::mouseClick(g.Button(QStringLiteral("Add")), Qt::LeftButton);
            const int row = g.RowCount() - 1;
            EXPECT_TRUE(g.SetCellValue(row, 0, 18 * 3600));
            EXPECT_TRUE(g.SetCellValue(row, 1, ComboIndex(g, 1, QStringLiteral("Clock in"))));
            EXPECT_TRUE(g.SetCellValue(row, 2, ComboIndex(g, 2, QStringLiteral("Bar"))));
            EXPECT_TRUE(g.SetCellValue(row, 3, ComboIndex(g, 3, QStringLiteral("Ann"))));
            EXPECT_TRUE(g.SetCellValue(row, 4, ComboIndex(g, 4, QStringLiteral("Cook"))));
            EXPECT_EQ(static_cast<ClockRowStruct*>(g.GetItemAt(row))->Clock.Rate, 12.75);
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        },
        [&] {
            Sql(QStringLiteral("INSERT INTO JobCode (ID, Name) VALUES (1, 'Cook')"));
            Sql(QStringLiteral("INSERT INTO JobCodeData (ID, JobCodeID, ClerkID, Name, Rate) VALUES (1, 1, 5, 'a', 12.75)"));
        },
        [&] {
            EXPECT_EQ(Value(QStringLiteral("SELECT ClockOnLocation FROM Clerks WHERE ID = 5")).toInt(), 2);
            EXPECT_EQ(Value(QStringLiteral("SELECT LastJobCode FROM Clerks WHERE ID = 5")).toInt(), 1);
            EXPECT_EQ(Value(QStringLiteral("SELECT TALastRate FROM Clerks WHERE ID = 5")).toDouble(), 12.75);
        });
    RunClerk([&](TfrmClerk& f) {
        const QString shown = f.GetClerkCell(RowOf(f, 5), QStringLiteral("ggClerk_Clockon")).toString();
        EXPECT_EQ(shown, QStringLiteral("Bar ") + QDateTime(today, QTime(18, 0)).toString(QStringLiteral("dd/MM/yyyy hh:mm")));
        EXPECT_EQ(f.GetClerkCell(RowOf(f, 7), QStringLiteral("ggClerk_Clockon")).toString(), QStringLiteral("Not clocked in"));
    });
}

TEST_F(ClerkFormProgram, AFailedJobWriteLeavesEveryTableAndKeepsTheFormOpen)
{
    QStringList clerks, codes, rates, clock;
    QByteArray trm;
    RunClerk(
        [&](TfrmClerk& f) {
            clerks = Dump(QStringLiteral("Clerks"));
            codes = Dump(QStringLiteral("JobCode"));
            rates = Dump(QStringLiteral("JobCodeData"));
            clock = Dump(QStringLiteral("tblClerkClockData"));
            trm = FileBytes(Tables().Terminals->DataFile());
            TypeCell(f, RowOf(f, 5), "ggClerk_Description", QStringLiteral("Annie"));
            f.pgeClerk->setCurrentWidget(f.tabJobGroup);
            QTest::mouseClick(f.grpCodeSelection->Button(QStringLiteral("Add")), Qt::LeftButton);
            f.pgeClerk->setCurrentWidget(f.tabClerk);
            f.FocusClerkRow(RowOf(f, 5));
            TOvcCustomTable1& a = *f.ggJobCodeDataList;
            EXPECT_TRUE(a.SetCellValue(0, 1, QStringLiteral("20")));
            f.pgeClerk->setCurrentWidget(f.tabReports);
            EXPECT_TRUE(f.ggClockIn->SetCellValue(0, 5, QStringLiteral("2")));
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            EXPECT_TRUE(f.isVisible()) << "the form stays open";
            ASSERT_FALSE(boxes_->Boxes().empty());
            EXPECT_TRUE(boxes_->Boxes().back().text.startsWith(QStringLiteral("The clerks could not be saved")));
            EXPECT_EQ(Dump(QStringLiteral("Clerks")), clerks);
            EXPECT_EQ(Dump(QStringLiteral("JobCode")), codes);
            EXPECT_EQ(Dump(QStringLiteral("JobCodeData")), rates);
            EXPECT_EQ(Dump(QStringLiteral("tblClerkClockData")), clock);
            EXPECT_EQ(FileBytes(Tables().Terminals->DataFile()), trm);
            EXPECT_EQ(Till(10).Flags[kFlagClerks], 0);
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
        },
        [&] {
            AddClerk(5, QStringLiteral("Ann"));
            Sql(QStringLiteral("INSERT INTO JobCode (ID, Name) VALUES (1, 'Cook')"));
            Sql(QStringLiteral("INSERT INTO JobCodeData (ID, JobCodeID, ClerkID, Name, Rate) VALUES (1, 1, 5, 'a', 9)"));
            Sql(QStringLiteral("INSERT INTO tblClerkClockData (ClerkID, LocationID, Type, DateTime, JobTypeID, Rate) "
                               "VALUES (5, 2, 0, ?, 1, 9)"),
                {StoreDateTime(QDateTime(QDate::currentDate(), QTime(8, 0)))});
            Sql(QStringLiteral("CREATE TRIGGER refuse_rates BEFORE UPDATE ON JobCodeData BEGIN SELECT RAISE(ABORT, 'disk gone'); END"));
        },
        [&] {});
    ShutdownCore();
    bool journaled = false;
    for (QDirIterator it(home_.Path(), {QStringLiteral("*.zad")}, QDir::Files); it.hasNext();)
        journaled = journaled || FileBytes(it.next()).contains("Clerk Setup: not saved");
    EXPECT_TRUE(journaled);
}

TEST_F(ClerkFormProgram, PreferencesRoundTripWithUnreadableValues)
{
    const QString ta = QStringLiteral("TimeAttendance");
    auto f = [&](const char* name) { return RegReadFloat(QString::fromLatin1(name), ta, RegistryHive::Machine); };
    RunClerk(
        [&](TfrmClerk& form) {
            form.pgeClerk->setCurrentWidget(form.tabPreferences);
            EXPECT_EQ(form.txtMinorStart1->text(), QStringLiteral("07:30"));
            EXPECT_EQ(form.txtOTWarning->text(), QStringLiteral("38.50"));
            EXPECT_EQ(form.txtMSMTP->text(), QStringLiteral("mail.example.com"));
            EXPECT_EQ(form.cbxSchema->currentText(), QStringLiteral("Weekly"));
            for (auto [edit, text] : {std::pair{form.txtHours, "40"}, std::pair{form.txtRate, "1.5"},
                                      std::pair{form.txtMinorStart2, "abc"}, std::pair{form.txtMinorFinish1, "22:15"},
                                      std::pair{form.txtMinorHours1, "x"}, std::pair{form.txtCost, "?"},
                                      std::pair{form.txtMInterval, "0"}, std::pair{form.txtMinorAge1, "16"}}) {
                edit->setFocus();
                edit->selectAll();
                QTest::keyClicks(edit, QString::fromLatin1(text));
            }
            form.cbxMinorSchema->setCurrentIndex(1);
            QTest::mouseClick(form.chkMAutoClockOut, Qt::LeftButton);
            form.salesTypes->button(1)->click();
            form.txtMEmail->setText(QStringLiteral("boss@example.com"));
            QTest::mouseClick(form.cmbOK, Qt::LeftButton);
        },
        [&] {
            RegWriteFloat(QStringLiteral("M_Start1"), 7.5 / 24, ta, RegistryHive::Machine);
            RegWriteFloat(QStringLiteral("OT_Warning"), 38.5, ta, RegistryHive::Machine);
            RegWriteFloat(QStringLiteral("FE_Cost"), 120, ta, RegistryHive::Machine);
            RegWriteFloat(QStringLiteral("M_Interval"), 5, ta, RegistryHive::Machine);
            RegWriteInteger(QStringLiteral("OT_Schema"), 1, ta, RegistryHive::Machine);
            RegWriteString(QStringLiteral("SMTP Server"), QStringLiteral("mail.example.com"), SystemSettingsKey(),
                           RegistryHive::Machine);
        },
        [&] {
            EXPECT_EQ(f("OT_Hours"), 40.0);
            EXPECT_EQ(f("OT_Rate"), 1.5);
            EXPECT_EQ(f("M_Start2"), 24.0);
            EXPECT_NEAR(f("M_Finish1"), (22 * 60 + 15) / 1440.0, 1e-9);
            EXPECT_NEAR(f("M_Start1"), 7.5 / 24, 1e-9);
            EXPECT_EQ(f("M_Hours1"), 0.0);
            EXPECT_EQ(f("FE_Cost"), 120.0) << "an unreadable daily cost keeps the stored one";
            EXPECT_EQ(f("M_Interval"), 0.0);
            EXPECT_EQ(f("M_Age1"), 16.0);
            EXPECT_EQ(f("OT_Warning"), 38.5);
            EXPECT_EQ(RegReadInteger(QStringLiteral("M_Schema"), ta, RegistryHive::Machine, -1), 1);
            EXPECT_EQ(RegReadInteger(QStringLiteral("OT_Schema"), ta, RegistryHive::Machine, -1), 1);
            EXPECT_EQ(RegReadInteger(QStringLiteral("M_AutoClockOut"), ta, RegistryHive::Machine, -1), 1);
            EXPECT_EQ(RegReadInteger(QStringLiteral("SalesType"), ta, RegistryHive::Machine, -1), 1);
            EXPECT_EQ(RegReadString(QStringLiteral("M_Email"), ta, RegistryHive::Machine), QStringLiteral("boss@example.com"));
            EXPECT_EQ(RegReadString(QStringLiteral("SMTP Server"), SystemSettingsKey(), RegistryHive::Machine),
                      QStringLiteral("mail.example.com"));
        });
}

// ---- Member Data and Dozurido Data ----

class OutsideProgramForms : public ClerkFormProgram {
protected:
    void AddInterface(quint16 id, const char* name)
    {
        MemberRangeStruct r{};
        r.ID = id;
        WriteField(r.Description, QString::fromLatin1(name));
        r.RangeStart = 1000u * id;
        r.RangeEnd = 1000u * id + 999;
        ASSERT_TRUE(Tables().MemberRanges->AddRecord(&r));
        ASSERT_TRUE(Tables().MemberRanges->SaveToFile());
    }
    void RunLoyalty(const std::function<void(TfrmOLoyalty&)>& drive, const std::function<void()>& after = {})
    {
        Run<TfrmOLoyalty>(drive, {}, [](TfrmMain& w) { w.MenuItem(QStringLiteral("LoyaltyData12"))->trigger(); }, after);
    }
    void RunDozurido(const std::function<void(TfrmODozurido&)>& drive)
    {
        Run<TfrmODozurido>(drive, {}, [](TfrmMain& w) { w.MenuItem(QStringLiteral("DozuridoData12"))->trigger(); });
    }
    static QByteArray SettingsBytes(int offset, int size)
    {
        return FileBytes(DataFilePath(QStringLiteral(".sys"))).mid(offset, size);
    }
    static void ClearFlags()
    {
        ClearListFlags(Tables().Terminals);
    }
};

TEST_F(OutsideProgramForms, MemberDataTimeoutAloneFlagsASystemUpdate)
{
    AddInterface(1, "Club");
    AddInterface(2, "Casino");
    RunLoyalty([&](TfrmOLoyalty& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Member Data"));
        EXPECT_EQ(f.InterfaceRows(), (std::vector<quint16>{1, 2}));
        Grab(f, QStringLiteral("member_data"));
        EXPECT_EQ(LabelsShowingAmpersand(f), QStringList());
        f.txtTimeout->setFocus();
        f.txtTimeout->selectAll();
        QTest::keyClicks(f.txtTimeout, QStringLiteral("45"));
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    qint32 stored = 0;
    std::memcpy(&stored, SettingsBytes(2300, 4).constData(), 4);
    EXPECT_EQ(stored, 45);
    for (int till : {10, 11}) {
        EXPECT_EQ(Till(till).Flags[kFlagSystem], 1);
        EXPECT_EQ(Till(till).Flags[kFlagLocation], 0);
        EXPECT_EQ(Till(till).Flags[kFlagMembers], 0);
    }
}

TEST_F(OutsideProgramForms, MemberDataModeSwitchesRaiseLocationAndMemberUpdates)
{
    SystemSettings().MemberDataMode = 1;
    RunLoyalty([&](TfrmOLoyalty& f) {
        EXPECT_TRUE(f.dataModes->button(1)->isChecked());
        QTest::mouseClick(f.dataModes->button(0), Qt::LeftButton);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    EXPECT_EQ(SettingsBytes(3848, 1), QByteArray(1, '\0'));
    EXPECT_EQ(Till(10).Flags[kFlagLocation], 1);
    EXPECT_EQ(Till(10).Flags[kFlagMembers], 1);
    EXPECT_EQ(Till(10).PendingMembers[0], kPendingAll);
    EXPECT_EQ(Till(10).Flags[kFlagSystem], 0);
    ClearFlags();
    RunLoyalty([&](TfrmOLoyalty& f) {
        QTest::mouseClick(f.dataModes->button(1), Qt::LeftButton);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    EXPECT_EQ(SettingsBytes(3848, 1), QByteArray(1, '\1'));
    EXPECT_EQ(Till(10).Flags[kFlagLocation], 1);
    EXPECT_EQ(Till(10).Flags[kFlagMembers], 0);
}

TEST_F(OutsideProgramForms, MemberDataInterfacesAddDeleteAndCut)
{
    AddInterface(1, "Club");
    AddInterface(2, "Casino");
    RunLoyalty([&](TfrmOLoyalty& f) {
        TDevExQuantumGridDirector& grid = *f.InterfaceGrid();
        FocusGridCell(grid, 0, true);
        QTest::mouseClick(f.JvXPButton1, Qt::LeftButton);
        EXPECT_EQ(f.InterfaceRows(), std::vector<quint16>{2});
        QTest::mouseClick(f.JvXPButton3, Qt::LeftButton);
        EXPECT_EQ(f.InterfaceRows(), (std::vector<quint16>{2, 1}));
        f.SetInterfaceCell(1, QStringLiteral("ggExLylt_Description"), QStringLiteral("Seventeen chars!!"));
        f.SetInterfaceCell(1, QStringLiteral("ggExLylt_Mode"),
                           QStringLiteral("Account: Member ID, Member Name, Balance, Limit"));
        f.ChooseProgram = [](const QString&) { return QStringLiteral("/opt/club/answer.exe"); };
        FocusGridCell(grid, 1, true);
        f.ggExLylt_PathPropertiesButtonClick();
        f.SetInterfaceCell(0, QStringLiteral("ggExLylt_Path"), QString(300, QLatin1Char('p')));
        ASSERT_FALSE(boxes_->Boxes().empty());
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    ListStruct stored(QStringLiteral("x.tmp"), 255, sizeof(MemberRangeStruct), 61, Tables().MemberRanges->DataFile(), true);
    EXPECT_EQ(stored.Count(), 2u);
    const auto* one = reinterpret_cast<const MemberRangeStruct*>(GetListRecord(1, &stored));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(ReadField(one->Description), QStringLiteral("Seventeen chars!"));
    EXPECT_EQ(one->Mode, 2);
    EXPECT_EQ(one->RangeStart, 0u);
    EXPECT_EQ(ReadField(one->Program), QStringLiteral("/opt/club/answer.exe"));
    const auto* two = reinterpret_cast<const MemberRangeStruct*>(GetListRecord(2, &stored));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(ReadField(two->Program), QString()) << "a path too long is refused";
}

TEST_F(OutsideProgramForms, DozuridoSwitchPathAndCancel)
{
    RunDozurido([&](TfrmODozurido& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Dozurido Data"));
        EXPECT_EQ(f.txtPath->text(), QStringLiteral("None"));
        Grab(f, QStringLiteral("dozurido_data"));
        EXPECT_EQ(LabelsShowingAmpersand(f), QStringList());
        f.chkSwitch->click();
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    EXPECT_EQ(SettingsBytes(4674, 1), QByteArray(1, '\1'));
    EXPECT_EQ(SettingsBytes(4414, 5), QByteArray("None", 5));
    const QByteArray before = FileBytes(DataFilePath(QStringLiteral(".sys")));
    RunDozurido([&](TfrmODozurido& f) {
        f.txtPath->setText(QString(300, QLatin1Char('x')));
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible()) << "a path too long is refused";
        ASSERT_FALSE(boxes_->Boxes().empty());
        EXPECT_TRUE(boxes_->Boxes().back().text.contains(QStringLiteral("too long")));
        f.ChooseProgram = [](const QString&) { return QStringLiteral("/opt/stock/node.exe"); };
        QTest::mouseClick(f.btnLoyaltyBSW, Qt::LeftButton);
        f.chkSwitch->click();
        QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
    });
    EXPECT_EQ(FileBytes(DataFilePath(QStringLiteral(".sys"))), before);
    EXPECT_EQ(SystemSettings().OutsideStockSwitch, 1);
    RunDozurido([&](TfrmODozurido& f) {
        f.ChooseProgram = [](const QString&) { return QStringLiteral("/opt/stock/node.exe"); };
        QTest::mouseClick(f.btnLoyaltyBSW, Qt::LeftButton);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    EXPECT_EQ(SettingsBytes(4414, 20), QByteArray("/opt/stock/node.exe", 20));
}

// Database mode: the updates go to the site database as till-update rows.
class MemberDataDatabase : public test::ProgramEngineTest {};

TEST_P(MemberDataDatabase, ATimeoutChangeAddsASystemUpdateForEveryTill)
{
    for (int till : {1, 2, 3})
        Run(QStringLiteral("insert into tblTill (LogicalID, Description) values (%1, 'Till %1')").arg(till));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_SARNVELD), home_.File(QStringLiteral("Sarnveld.so"))));
    OpenSettingsFiles();
    SystemSettings().DataMode = 1;
    OpenMasterTables();
    {
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        joining.push_back(FormsModule());
        TProgram program(std::move(joining));
        program.Start();
        TShellSeams seams = program.Seams();
        TfrmMain window(seams);
        TShellRunner runner(window, seams);
        runner.FormCreate();
        window.LogonClerk();
        const int before = Value(QStringLiteral("select count(*) from tblTillUpdate where UpdateTypeID = 7")).toInt();
        EXPECT_TRUE(test::DriveModalForm<TfrmOLoyalty>(
            [](TfrmOLoyalty& f) {
                EXPECT_TRUE(f.grpData->isHidden()) << "member data come from the host in database mode";
                f.txtTimeout->setValue(f.txtTimeout->value() + 30);
                QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            },
            [&] { window.MenuItem(QStringLiteral("LoyaltyData12"))->trigger(); }));
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblTillUpdate where UpdateTypeID = 7")).toInt(), before + 3);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblTillUpdate where UpdateTypeID in (5, 11)")).toInt(), 0);
        runner.FormDestroy();
    }
    ShutdownCore();
}

INSTANTIATE_TEST_SUITE_P(Engines, MemberDataDatabase, ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const auto& info) {
                             return std::string(info.param == TDatabaseEngine::SQLite ? "SQLite" : "PostgreSQL");
                         });

} // namespace
} // namespace bv
