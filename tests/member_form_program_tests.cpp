// "Member Setup" in the running program, file mode, with the site database on either engine:
// the toolbar's Members button opens it, a user adds and changes members, runs the wizard and
// deletes wristbands, and OK leaves the members in ".cus", the member index, tblCustomer and
// tblTagBandList and the terminals' update flags in ".trm"; Cancel and failed writes change nothing.

#include "app/ui_seams.h"
#include "core/data_files.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/record_defaults.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "forms/forms_module.h"
#include "forms/frm_member.h"
#include "platform/text8.h"
#include "program_engine.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "support/modal_form.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"
#include "ui/translate.h"
#include "updatefiles/master_mirror.h"
#include "updatefiles/store_rows.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTableView>
#include <QtTest/QTest>
#include <cstring>
#include <gtest/gtest.h>

namespace bv {
namespace {

QSqlDatabase Store()
{
    return QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false);
}

QVariant StoreValue(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(Store());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0) : QVariant();
}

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

// The record of `id` in a keyed master-table file, as stored.
bool StoredCustomer(quint16 id, CustomerStruct& record)
{
    const ListStruct* table = Tables().Customers;
    const QByteArray file = FileBytes(table->DataFile());
    const quint32 size = table->StoredSize();
    for (qsizetype at = ListStruct::kHeaderSize; at + size <= quint32(file.size()); at += size) {
        quint16 key;
        std::memcpy(&key, file.constData() + at, 2);
        if (key == id) {
            std::memcpy(&record, file.constData() + at, sizeof record);
            return true;
        }
    }
    return false;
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

QList<int> PendingMembers(const TillStruct& till)
{
    QList<int> ids;
    for (qint32 id : till.PendingMembers) {
        if (id == 0)
            break;
        ids << id;
    }
    return ids;
}

void Grab(QWidget& w, const QString& name)
{
    const QByteArray folder = qgetenv("BV_GRAB_DIR");
    if (!folder.isEmpty())
        w.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

// Types into an edit and leaves it, as a user does (Return would press the default button).
void Leave(QWidget* edit)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
}

void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    Leave(edit);
}

void TypeInto(QAbstractSpinBox* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    Leave(box);
}

// Clicks a check box on its box, as a user does.
void Tick(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

class MemberFormProgram : public test::ProgramEngineTest {
protected:
    void SetUp() override
    {
        test::ProgramEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenSettingsFiles();
        SystemSettings().MemberDataMode = 1; // the site's mode: members retrieved from the host
        SystemSettings().LoyaltyPointValue = 500;
        ASSERT_TRUE(SaveSettingsFile());
        OpenMasterTables();
        // Area 1 keeps its members at the terminal; area 2 retrieves them.
        for (const auto& [id, mode] : {std::pair{1, 0}, std::pair{2, 1}}) {
            AreaStruct area;
            InitLocationRecord(area);
            area.ID = quint16(id);
            area.GlobalMemberMode = 0;
            area.MemberDataMode = quint8(mode);
            ASSERT_TRUE(Tables().Areas->AddRecord(&area));
        }
        // Terminal 12 has no location: the site's mode applies.
        for (const auto& [number, location] : {std::pair{10, 1}, std::pair{11, 2}, std::pair{12, 0}}) {
            TillStruct till{};
            till.Number = quint16(number);
            till.Type = 1;
            till.LocationID = location;
            ASSERT_TRUE(Tables().Terminals->AddRecord(&till));
        }
        MemberTypeStruct gold{};
        gold.ID = 3;
        WriteField(gold.Name, QStringLiteral("Gold"));
        ASSERT_TRUE(Tables().MemberTypes->AddRecord(&gold));
        // Ann (500, loyalty), Bob (600, nothing active), Cy (800, account).
        AddMember(1, "Ann", 500, true, false, 1000);
        AddMember(2, "Bob", 600, false, false, 0);
        AddMember(3, "Cy", 800, false, true, 0);
        for (ListStruct* t : {Tables().Areas, Tables().Terminals, Tables().MemberTypes, Tables().Customers})
            ASSERT_TRUE(t->SaveToFile());
        BuildCustomerHash(CustomerHash(), FirstFreeCustomer(), Tables().Customers);
    }
    void TearDown() override
    {
        ShutdownCore();
        test::ProgramEngineTest::TearDown();
    }

    static void AddMember(quint16 id, const char* name, quint32 number, bool loyalty, bool account, double points)
    {
        CustomerStruct c;
        ResetCustomerRecord(c);
        c.ID = id;
        c.Changed = 0;
        WriteField(c.Name, QString::fromLatin1(name));
        c.MemberID = number;
        c.MemberActive = loyalty;
        c.AccountActive = account;
        c.Points = points;
        c.Balance = 250;
        ASSERT_TRUE(Tables().Customers->PutRecord(id, &c));
    }
    // The local store as the program had it before the form: every member mirrored, and `bands`.
    static void SeedStore(const std::vector<TagBandItem_Struct>& bands = {})
    {
        QSqlDatabase db = Store();
        ASSERT_TRUE(db.isOpen());
        for (quint16 id : {1, 2, 3})
            ASSERT_TRUE(SQLMirrorCustomer(db, *reinterpret_cast<CustomerStruct*>(Tables().Customers->FindRecord(id)), id));
        for (const TagBandItem_Struct& band : bands)
            ASSERT_TRUE(SQLUpdateTagBand(db, band));
    }

    // The program's window; the Members button opens the form `drive` runs on.
    void RunMembers(const std::function<void(TfrmMember&)>& drive, const std::function<void()>& prepare,
                    const std::function<void()>& after)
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
        prepare();
        auto* members = window.findChild<QAction*>(QStringLiteral("tbtn106"));
        ASSERT_NE(members, nullptr) << "the Members button";
        EXPECT_TRUE(test::DriveModalForm<TfrmMember>(drive, [&] { members->trigger(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        after();
        runner.FormDestroy();
    }

    static int Column(TDevExQuantumGridDirector& grid, const char* name)
    {
        for (int c = 0; c < int(grid.Columns().size()); ++c)
            if (grid.FieldNameByIndex(c) == QLatin1String(name))
                return c;
        return -1;
    }
    // Types into a cell of the member grid as a user does.
    static void TypeCell(TfrmMember& f, int row, const char* column, const QString& text)
    {
        TDevExQuantumGridDirector& grid = *f.MemberGrid();
        QTableView* view = grid.GridView();
        const QModelIndex index = grid.Proxy()->mapFromSource(grid.DataSource()->index(row, Column(grid, column)));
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
    // A wristband deleted and a number changed, `breakIt` run, OK: the message, the form
    // still open, and no file, flag, row or index changed.
    void FailedWrite(const std::function<void()>& breakIt, const QString& message)
    {
        QByteArray trm;
        QStringList bands;
        RunMembers(
            [&](TfrmMember& f) {
                f.PageControl1->setCurrentWidget(f.tabWristband);
                f.dedWDDate->setFocus();
                f.dedWDDate->setDate(QDate(2026, 1, 1));
                f.dedWBToDate->setFocus();
                f.dedWBToDate->setDate(QDate(2026, 12, 31));
                ASSERT_EQ(f.WristbandGridRowCount(), 1);
                FocusGridCell(*f.WristbandGrid(), 0, true);
                QTest::mouseClick(f.JvXPButton4, Qt::LeftButton);
                f.PageControl1->setCurrentWidget(f.tabMember);
                f.FocusMemberRow(f.MemberRow(1));
                TypeInto(f.txtLoyNo, QStringLiteral("505"));
                breakIt();
                QTest::mouseClick(f.cmbOK, Qt::LeftButton);
                EXPECT_TRUE(f.isVisible()) << "the form stays open";
                EXPECT_TRUE(LastBox().startsWith(message)) << LastBox().toStdString();
            },
            [&] {
                TagBandItem_Struct b;
                b.TagDescription = QStringLiteral("Z");
                b.DateAdded = QDateTime(QDate(2026, 6, 1), QTime(8, 0));
                SeedStore({b});
                trm = FileBytes(Tables().Terminals->DataFile());
                bands = Dump(QStringLiteral("tblTagBandList"));
            },
            [&] {
                EXPECT_EQ(FileBytes(Tables().Terminals->DataFile()), trm);
                EXPECT_EQ(Dump(QStringLiteral("tblTagBandList")), bands);
                EXPECT_NE(CustomerRecordByNumber(500), nullptr);
                EXPECT_EQ(CustomerRecordByNumber(505), nullptr);
                EXPECT_EQ(Till(10).Flags[kFlagMembers], 0);
            });
    }
    QString LastBox() const { return boxes_->Boxes().empty() ? QString() : boxes_->Boxes().back().text; }
};

TEST_P(MemberFormProgram, TheMembersButtonOpensTheFormAndOKStoresANewMember)
{
    RunMembers(
        [&](TfrmMember& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Member Setup"));
            EXPECT_EQ(f.MemberRows(), (std::vector<quint16>{1, 2, 3}));
            // Ann's 1,000 points at 500 per thousand; the balances of Cy alone (the only account).
            EXPECT_EQ(f.numLoyaltyPoints->text(), QStringLiteral("1000"));
            EXPECT_EQ(f.numLoyaltyWorth->text(), TDevExQuantumGridDirector::CurrencySymbol() + QStringLiteral("500.00"));
            EXPECT_EQ(f.numAccountWorth->text(), TDevExQuantumGridDirector::CurrencySymbol() + QStringLiteral("2.50"));
            EXPECT_FALSE(f.PageControl1->tabBar()->isVisible()) << "no wristbands, no wristband page";
            Grab(f, QStringLiteral("frmMember"));
            f.pgeMemType->setCurrentWidget(f.tabDetails);
            Grab(f, QStringLiteral("frmMember_details"));
            f.pgeMemType->setCurrentWidget(f.tabData);

            QTest::mouseClick(f.JvXPButton3, Qt::LeftButton);
            ASSERT_EQ(f.MemberRows().back(), 4);
            ASSERT_EQ(f.FocusedMember(), f.Member(4));
            TypeInto(f.txtLoyNo, QStringLiteral("1234"));
            Tick(f.chkMemLoy);
            TypeInto(f.txtAccLimit, QStringLiteral("5.00"));
            f.pgeMemType->setCurrentWidget(f.tabDetails);
            TypeInto(f.txtPhoneH, QStringLiteral("555-0199"));
            TypeCell(f, 3, "ggCustomer_Description", QStringLiteral("Dora Winterbottom-Smythe"));
            // Nothing reaches the live table before OK.
            EXPECT_EQ(CustomerRecordByNumber(1234), nullptr);
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            EXPECT_FALSE(f.isVisible());
        },
        [] { SeedStore(); },
        [] {
            CustomerStruct c;
            ASSERT_TRUE(StoredCustomer(4, c));
            const auto* bytes = reinterpret_cast<const char*>(&c);
            quint32 number;
            qint32 limit;
            std::memcpy(&number, bytes + 172, 4);
            std::memcpy(&limit, bytes + 196, 4);
            EXPECT_EQ(number, 1234u);
            EXPECT_EQ(bytes[166], 1);
            EXPECT_EQ(limit, -500);
            EXPECT_EQ(ReadField(c.Name), QStringLiteral("Dora Winterbotto"));
            EXPECT_EQ(ReadField(c.PhoneH), QStringLiteral("555-0199"));
            EXPECT_EQ(StoreValue(QStringLiteral("SELECT MemberID FROM tblCustomer WHERE ID = 4")).toInt(), 1234);
            EXPECT_EQ(StoreValue(QStringLiteral("SELECT \"Limit\" FROM tblCustomer WHERE ID = 4")).toInt(), -500);
            for (int till : {10, 11, 12}) {
                EXPECT_EQ(Till(till).Flags[kFlagMembers], 1) << till;
                EXPECT_EQ(PendingMembers(Till(till)), QList<int>{1234}) << till;
            }
            // The terminal file holds them too.
            ListStruct stored(QStringLiteral("x.tmp"), 2000, sizeof(TillStruct), 0, Tables().Terminals->DataFile(), false);
            quint32 cursor = 0;
            const auto* first = reinterpret_cast<const TillStruct*>(stored.GetNextPtr(cursor));
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->Flags[kFlagMembers], 1);
            const auto* found = reinterpret_cast<const CustomerStruct*>(CustomerRecordByNumber(1234));
            ASSERT_NE(found, nullptr) << "the member index finds the new member";
            EXPECT_EQ(found->ID, 4);
        });
}

TEST_P(MemberFormProgram, CancelLeavesFilesAndStoreAsTheyWere)
{
    QByteArray cus, trm;
    QStringList rows;
    RunMembers(
        [&](TfrmMember& f) {
            QTest::mouseClick(f.JvXPButton3, Qt::LeftButton);
            TypeInto(f.txtLoyNo, QStringLiteral("77"));
            Tick(f.chkMemLoy);
            f.FocusMemberRow(f.MemberRow(1));
            TypeInto(f.txtLoyNo, QStringLiteral("501"));
            f.FocusMemberRow(f.MemberRow(3));
            QTest::mouseClick(f.JvXPButton1, Qt::LeftButton);
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
        },
        [&] {
            SeedStore();
            cus = FileBytes(Tables().Customers->DataFile());
            trm = FileBytes(Tables().Terminals->DataFile());
            rows = Dump(QStringLiteral("tblCustomer"));
        },
        [&] {
            EXPECT_EQ(FileBytes(Tables().Customers->DataFile()), cus);
            EXPECT_EQ(FileBytes(Tables().Terminals->DataFile()), trm);
            EXPECT_EQ(Dump(QStringLiteral("tblCustomer")), rows);
            EXPECT_EQ(Till(10).Flags[kFlagMembers], 0);
            EXPECT_NE(CustomerRecordByNumber(500), nullptr);
            EXPECT_EQ(CustomerRecordByNumber(501), nullptr);
        });
}

TEST_P(MemberFormProgram, MemberNumbersAreCheckedByIDValid)
{
    RunMembers(
        [&](TfrmMember& f) {
            const struct {
                qint64 number;
                bool valid;
                const char* message;
            } cases[] = {
                {1000000000, false, "Invalid ID (Range:1 - 999999999)"},
                {600, false, "ID already exists"}, // Bob's, though Bob is active in nothing
                {500, true, ""},                   // Ann's own
                {999999999, true, ""},
            };
            for (const auto& c : cases) {
                const std::size_t before = boxes_->Boxes().size();
                EXPECT_EQ(f.IDValid(c.number, f.Member(1)), c.valid) << c.number;
                EXPECT_EQ(boxes_->Boxes().size(), before + (c.valid ? 0 : 1)) << c.number;
                if (!c.valid) {
                    EXPECT_EQ(LastBox(), QString::fromLatin1(c.message)) << c.number;
                }
            }
            // Typed into the form: refused, the old number back in the edit and in the record.
            f.FocusMemberRow(f.MemberRow(1));
            TypeInto(f.txtLoyNo, QStringLiteral("1000000000"));
            EXPECT_EQ(LastBox(), QStringLiteral("Invalid ID (Range:1 - 999999999)"));
            EXPECT_EQ(f.txtLoyNo->text(), QStringLiteral("500"));
            TypeCell(f, f.MemberRow(1), "ggCustomer_Number", QStringLiteral("800"));
            EXPECT_EQ(LastBox(), QStringLiteral("ID already exists"));
            EXPECT_EQ(f.Member(1)->MemberID, 500u);
            EXPECT_EQ(f.Member(1)->Changed, 0);
        },
        [] { SeedStore(); }, [] {});
}

TEST_P(MemberFormProgram, NewNumbersDeletionsAndPointsPostedMeanwhile)
{
    RunMembers(
        [&](TfrmMember& f) {
            // Ann's new number: a full update where the location keeps members at the terminal.
            f.FocusMemberRow(f.MemberRow(1));
            TypeInto(f.txtLoyNo, QStringLiteral("700"));
            EXPECT_EQ(f.Member(1)->RemovalMark, 500);
            for (quint32 cursor = 0; const char* r = f.WorkingTerminals()->GetNextPtr(cursor);) {
                const auto* till = reinterpret_cast<const TillStruct*>(r);
                if (till->Number == 0)
                    break;
                const bool full = till->Number == 10;
                for (int flag : {3, 4, 6, 9, 10, 12, int(kWordAllProducts)})
                    EXPECT_EQ(till->Flags[flag], full ? 1 : 0) << till->Number << " flag " << flag;
                EXPECT_EQ(till->Flags[kFlagMembers], 1) << till->Number;
                for (int at : {519, 1319, 1719}) {
                    qint32 head;
                    std::memcpy(&head, r + at, 4);
                    EXPECT_EQ(head == -1, full) << till->Number << " list at " << at;
                }
            }
            // Bob (active in nothing): renamed and retyped, changed but no terminal flag.
            TypeCell(f, f.MemberRow(2), "ggCustomer_Description", QStringLiteral("Robert"));
            f.FocusMemberRow(f.MemberRow(2));
            f.cbxMemberType->setCurrentIndex(f.cbxMemberType->findText(QStringLiteral("Gold")));
            emit f.cbxMemberType->activated(f.cbxMemberType->currentIndex());
            EXPECT_EQ(f.Member(2)->Changed, 1);
            EXPECT_EQ(f.Member(2)->MemberType, 3);
            // Cy, an active account, deleted.
            f.FocusMemberRow(f.MemberRow(3));
            QTest::mouseClick(f.JvXPButton1, Qt::LeftButton);
            EXPECT_EQ(f.MemberRows(), (std::vector<quint16>{1, 2}));
            // A till posts points to Ann while the form is open.
            reinterpret_cast<CustomerStruct*>(Tables().Customers->FindRecord(1))->Points = 1250;
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            EXPECT_FALSE(f.isVisible());
        },
        [] { SeedStore(); },
        [] {
            CustomerStruct ann, bob, cy;
            ASSERT_TRUE(StoredCustomer(1, ann));
            EXPECT_EQ(ann.MemberID, 700u);
            EXPECT_EQ(ann.Points, 1250.0) << "the points the till posted are kept";
            EXPECT_EQ(StoreValue(QStringLiteral("SELECT Points FROM tblCustomer WHERE ID = 1")).toDouble(), 1250.0);
            ASSERT_TRUE(StoredCustomer(2, bob));
            EXPECT_EQ(ReadField(bob.Name), QStringLiteral("Robert"));
            EXPECT_EQ(bob.MemberType, 3);
            EXPECT_FALSE(StoredCustomer(3, cy)) << "a deleted member leaves the file";
            const auto* slot = reinterpret_cast<const CustomerStruct*>(Tables().Customers->FindRecord(3));
            EXPECT_TRUE(!slot || slot->ID == 0);
            EXPECT_FALSE(StoreValue(QStringLiteral("SELECT COUNT(*) FROM tblCustomer WHERE ID = 3")).toInt());
            EXPECT_EQ(CustomerRecordByNumber(800), nullptr);
            EXPECT_EQ(CustomerRecordByNumber(500), nullptr);
            EXPECT_NE(CustomerRecordByNumber(700), nullptr);
            // The tills drop the deleted member: terminal 11 (no full update) names it.
            EXPECT_TRUE(PendingMembers(Till(11)).contains(800));
            EXPECT_EQ(Till(11).Flags[kFlagMembers], 1);
            EXPECT_EQ(Till(10).Flags[kWordAllProducts], 1);
        });
}

TEST_P(MemberFormProgram, TheWizardMakesMembersTheFormThenSaves)
{
    RunMembers(
        [&](TfrmMember& f) {
            EXPECT_TRUE(test::DriveModalForm<TfrmMemberWizard>(
                [&](TfrmMemberWizard& w) {
                    Grab(w, QStringLiteral("frmMemberWizard"));
                    EXPECT_EQ(w.chkMemLoy->checkState(), Qt::PartiallyChecked);
                    w.edtName->setText(QStringLiteral("Member"));
                    // 600 is Bob's (active in nothing): skipped all the same.
                    TypeInto(w.txtLoyNo, QStringLiteral("599"));
                    TypeInto(w.txtLoyNo2, QStringLiteral("603"));
                    w.chkMemLoy->setCheckState(Qt::Checked);
                    w.cbxMemberType->setCurrentIndex(w.cbxMemberType->findText(QStringLiteral("Gold")));
                    TypeInto(w.txtAccLimit, QStringLiteral("20"));
                    QTest::mouseClick(w.cmbOK, Qt::LeftButton);
                    EXPECT_EQ(w.Created(), (std::vector<quint16>{4, 5, 6, 7}));
                },
                [&] { QTest::mouseClick(f.btnWizard, Qt::LeftButton); }));
            EXPECT_EQ(f.MemberRows(), (std::vector<quint16>{1, 2, 3, 4, 5, 6, 7}));
            EXPECT_EQ(ReadField(f.Member(4)->Name), QStringLiteral("Member 4"));
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        },
        [] { SeedStore(); },
        [] {
            QList<int> numbers;
            for (quint16 id : {4, 5, 6, 7}) {
                CustomerStruct c;
                ASSERT_TRUE(StoredCustomer(id, c)) << id;
                numbers << int(c.MemberID);
                EXPECT_EQ(c.MemberActive, 1);
                EXPECT_EQ(c.AccountActive, 0);
                EXPECT_EQ(c.MemberType, 3);
                EXPECT_EQ(c.Limit, -2000);
                EXPECT_EQ(c.Points, 0.0);
            }
            EXPECT_EQ(numbers, (QList<int>{599, 601, 602, 603}));
            EXPECT_EQ(StoreValue(QStringLiteral("SELECT COUNT(*) FROM tblCustomer WHERE MemberID BETWEEN 599 AND 603")).toInt(), 5);
            EXPECT_NE(CustomerRecordByNumber(603), nullptr);
        });
}

TEST_P(MemberFormProgram, WristbandsFilterKeepDeletionsAndGoAtOK)
{
    const QDate day(2026, 3, 10);
    auto band = [](const char* code, QDateTime added, bool blacklisted) {
        TagBandItem_Struct b;
        b.TagDescription = QString::fromLatin1(code);
        b.Name = QStringLiteral("Band ") + b.TagDescription;
        b.DateAdded = added;
        b.IsBlacklisted = blacklisted;
        b.Balance = 12.5;
        return b;
    };
    RunMembers(
        [&](TfrmMember& f) {
            ASSERT_TRUE(f.PageControl1->tabBar()->isVisible());
            f.PageControl1->setCurrentWidget(f.tabWristband);
            ASSERT_TRUE(f.WristbandsLoaded());
            EXPECT_EQ(f.WristbandGridRowCount(), 0) << "no dates, nothing listed";
            Grab(f, QStringLiteral("frmMember_wristbands"));
            auto shown = [&] {
                QStringList codes;
                for (const TagBandItem_Struct* b : f.ShownWristbands())
                    codes << b->TagDescription;
                codes.sort();
                return codes;
            };
            auto setDate = [](QDateEdit* edit, QDate date) {
                edit->setFocus();
                edit->setDate(date);
            };
            setDate(f.dedWDDate, day);
            EXPECT_EQ(f.WristbandGridRowCount(), 0) << "one date alone lists nothing";
            setDate(f.dedWBToDate, day.addDays(1));
            // B during the "To date", C after its midnight.
            EXPECT_EQ(shown(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")}));
            // A deleted, then the range widened: A shows again, kept in memory.
            const auto& rows = f.ShownWristbands();
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (rows[i]->TagDescription == QLatin1String("A"))
                    FocusGridCell(*f.WristbandGrid(), int(i), true);
            QTest::mouseClick(f.JvXPButton4, Qt::LeftButton);
            EXPECT_EQ(shown(), (QStringList{QStringLiteral("B"), QStringLiteral("D")}));
            setDate(f.dedWBToDate, day.addDays(3));
            EXPECT_EQ(shown(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
            // Blacklisted only: the rows read and the entries kept.
            f.chkWBBlacklist->setFocus();
            f.chkWBBlacklist->setChecked(true);
            EXPECT_EQ(shown(), QStringList{QStringLiteral("D")});
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            EXPECT_FALSE(f.isVisible());
        },
        [&] {
            SeedStore({band("A", QDateTime(day, QTime(9, 0)), false),
                       band("B", QDateTime(day.addDays(1), QTime(23, 59, 59)), false),
                       band("C", QDateTime(day.addDays(2), QTime(0, 0, 1)), false),
                       band("D", QDateTime(day, QTime(12, 0)), true)});
        },
        [] {
            QStringList left;
            QSqlQuery q(Store());
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT TagDescription FROM tblTagBandList ORDER BY TagDescription")));
            while (q.next())
                left << q.value(0).toString();
            EXPECT_EQ(left, (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
        });
}

TEST_P(MemberFormProgram, AFailedFileSaveShowsTheDiskMessageAndChangesNothing)
{
    FailedWrite(
        [] {
            // A folder where the customer file goes: its save cannot complete.
            const QString path = Tables().Customers->DataFile();
            QFile::remove(path);
            QDir().mkpath(path);
        },
        QStringLiteral("Error has occurred in saving a system file, check disk space"));
}

TEST_P(MemberFormProgram, AFailedStoreWriteRollsBackAndChangesNothing)
{
    FailedWrite([] { QSqlQuery(Store()).exec(QStringLiteral("DROP TABLE tblCustomer")); },
                QStringLiteral("The members could not be saved; nothing was changed."));
}

INSTANTIATE_TEST_SUITE_P(Engines, MemberFormProgram, ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const auto& info) {
                             return std::string(info.param == TDatabaseEngine::SQLite ? "SQLite" : "PostgreSQL");
                         });

} // namespace
} // namespace bv
