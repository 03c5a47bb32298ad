// Stock takes through ExecuteModifyStockTake on both engines: a new take with two locations and
// a count typed into a sheet, the snapshot's questions, the count sheet printed for the clerk,
// and a committed take that can only be looked at.

#include "movements_fixture.h"

#include "dialogs/movements/stock_take_dialog.h"
#include "ui/selection_dialogs.h"
#include "ui/small_dialogs.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace bv::test {
namespace {

class StockTakes : public MovementsTest {
protected:
    void SetUp() override
    {
        MovementsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblLocationStock (LocationID, StockID, Quantity) values (10, ?, 30), (12, ?, 5)", {lager->ID, lager->ID});
    }
    static int Column(TddBASEDevExQuantumGridTab& tab, const QString& name)
    {
        for (int c = 0; c < int(tab.GridDirector->Columns().size()); ++c)
            if (tab.GridDirector->FieldNameByIndex(c) == name)
                return c;
        return -1;
    }
    static void TypeCell(TddBASEDevExQuantumGridTab& tab, int row, const QString& column, const QString& text)
    {
        QAbstractItemModel* model = tab.GridDirector->GridView()->model();
        const QModelIndex source = tab.GridDirector->DataSource()->index(row, Column(tab, column));
        model->setData(tab.GridDirector->Proxy()->mapFromSource(source), text, Qt::EditRole);
    }
    // Adds the location of that code through the locations page's selection grid.
    static void AddLocation(TddStockTakeDynamicLocationQuantumTab& tab, const QString& code)
    {
        DriveModals({[code](QWidget* w) {
            auto* f = dynamic_cast<TfrmSelectListQuantum*>(w);
            if (!f)
                return false;
            QAbstractItemModel* model = f->cxReview->View()->model();
            bool found = false;
            QStringList seen;
            for (int r = 0; r < model->rowCount(); ++r)
                for (int c = 0; c < model->columnCount(); ++c) {
                    seen << model->index(r, c).data().toString();
                    if (model->index(r, c).data().toString() == code) {
                        f->cxReview->View()->selectRow(r);
                        found = true;
                    }
                }
            EXPECT_TRUE(found) << code.toStdString() << " not among " << seen.join('|').toStdString();
            f->btnOK->click();
            return true;
        }});
        QTest::mouseClick(tab.Frm->btnAdd, Qt::LeftButton);
    }
    static void Focus(TddStockTakeDynamicLocationQuantumTab& tab, int row)
    {
        QTableView* view = tab.GridDirector->GridView();
        view->setCurrentIndex(tab.GridDirector->Proxy()->mapFromSource(tab.GridDirector->DataSource()->index(row, 0)));
        view->selectRow(view->currentIndex().row());
    }
    // The snapshot's date picker answered with the day so many days back.
    static ModalStep PickSnapshotDay(int daysBack)
    {
        return [daysBack](QWidget* p) {
            auto* picker = Modal<TfrmDateTimePicker>(p);
            if (!picker)
                return false;
            picker->dtp->setDate(QDate::currentDate().addDays(-daysBack));
            QTest::mouseClick(picker->btnOk, Qt::LeftButton);
            return true;
        };
    }
    void ClearStockTakes()
    {
        Run("delete from tblStockTakeLocationItem");
        Run("delete from tblStockTakeLocation");
        Run("delete from tblStockTake");
    }
    static TddStockTakeDynamicLocationQuantumTab& LocationsOf(TfrmStockTakeDynamicMod* f)
    {
        return *dynamic_cast<TddStockTakeDynamicMod*>(TDialogDirector::ByForm(f))->LocationsTab();
    }
    int SheetOf(int location)
    {
        return Scalar("select ID from tblStockTakeLocation where LocationID = ?", {location}).toInt();
    }
};

TEST_P(StockTakes, ANewStockTakeStaysAfterCancelAndEachCountIsStoredAsItIsTyped)
{
    QString caption, locationCaption;
    QStringList posted;
    QList<bool> entered;
    const auto dataEntered = [](int id) {
        QStockTakeLocation fresh;
        fresh.ID = id;
        return fresh.Load() && fresh.DataEntered;
    };
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmStockTakeDynamicMod>(w);
        if (!f)
            return false;
        caption = f->windowTitle();
        auto* director = dynamic_cast<TddStockTakeDynamicMod*>(TDialogDirector::ByForm(f));
        TddStockTakeDynamicLocationQuantumTab& tab = *director->LocationsTab();
        AddLocation(tab, QStringLiteral("Main bar"));
        AddLocation(tab, QStringLiteral("Deck bar"));
        Focus(tab, 0);
        DriveModals({[&](QWidget* m) {
            auto* l = Modal<TfrmStockTakeLocationMod>(m);
            if (!l)
                return false;
            locationCaption = l->windowTitle();
            auto* ld = dynamic_cast<TddStockTakeLocationMod*>(TDialogDirector::ByForm(l));
            TddStockTakeLocationItemQuantumTab& sheet = *ld->CountTab();
            Grab(l, QStringLiteral("movements_stock_take_location"));
            const int id = SheetOf(10);
            TypeCell(sheet, 0, QStringLiteral("Column_Base"), QStringLiteral("28"));
            posted << Scalar("select CountBaseUnitQuantityPosted from tblStockTakeLocationItem where StockTakeLocationID = ?", {id}).toString();
            entered << dataEntered(id);
            TypeCell(sheet, 0, QStringLiteral("Column_Base"), QString());
            posted << Scalar("select CountBaseUnitQuantityPosted from tblStockTakeLocationItem where StockTakeLocationID = ?", {id}).toString();
            entered << dataEntered(id);
            QTest::mouseClick(l->btnOk, Qt::LeftButton);
            return true;
        }});
        QTest::mouseClick(tab.Frm->btnModify, Qt::LeftButton);
        Grab(f, QStringLiteral("movements_stock_take"));
        f->reject();
        return true;
    }});
    EXPECT_EQ(ExecuteModifyStockTake(1, nullptr, &clerk, false), 0);
    EXPECT_EQ(caption, "Add/Modify Stock Take");
    EXPECT_EQ(locationCaption, "Add/Modify Stock Take Location   -    Main bar") << locationCaption.toStdString();
    EXPECT_EQ(posted, (QStringList{"Y", "N"}));
    EXPECT_EQ(entered, (QList<bool>{true, false})) << "the last count cleared clears the flag";
    EXPECT_EQ(Count("tblStockTake", "OrganizationID = 1"), 1) << "made on entry, kept after Cancel";
    EXPECT_EQ(Count("tblStockTakeLocation"), 2);
}

TEST_P(StockTakes, ASnapshotAsksOnceForTodayAndTwiceForAnotherDay)
{
    struct Case {
        int daysBack;
        int questions;
    };
    for (const Case c : {Case{0, 1}, Case{3, 2}}) {
        SCOPED_TRACE(c.daysBack);
        ClearStockTakes();
        bool varianceBefore = true, varianceAfter = false;
        int asked = 0;
        QString snapped;
        DriveModals({[&](QWidget* w) {
            auto* f = Modal<TfrmStockTakeDynamicMod>(w);
            if (!f)
                return false;
            TddStockTakeDynamicLocationQuantumTab& tab = LocationsOf(f);
            AddLocation(tab, QStringLiteral("Main bar"));
            Focus(tab, 0);
            DriveModals({[&](QWidget* m) {
                auto* l = Modal<TfrmStockTakeLocationMod>(m);
                if (!l)
                    return false;
                auto* ld = dynamic_cast<TddStockTakeLocationMod*>(TDialogDirector::ByForm(l));
                TddStockTakeLocationItemQuantumTab& sheet = *ld->CountTab();
                varianceBefore = sheet.Frm->grpReportsVariance->isEnabled();
                DriveModals({PickSnapshotDay(c.daysBack)});
                TakeMessages();
                QTest::mouseClick(sheet.Frm->dxWizardSnapshot, Qt::LeftButton);
                asked = int(TakeMessages().filter(QStringLiteral("Do you wish to continue?")).size());
                varianceAfter = sheet.Frm->grpReportsVariance->isEnabled();
                snapped = Scalar("select SnapShotTaken from tblStockTakeLocation where LocationID = 10").toString();
                QTest::mouseClick(l->btnOk, Qt::LeftButton);
                return true;
            }});
            QTest::mouseClick(tab.Frm->btnModify, Qt::LeftButton);
            QTest::mouseClick(f->btnOk, Qt::LeftButton);
            return true;
        }});
        EXPECT_EQ(ExecuteModifyStockTake(1, nullptr, &clerk, false), 1);
        EXPECT_EQ(asked, c.questions);
        EXPECT_FALSE(varianceBefore) << "variance waits for a snapshot";
        EXPECT_TRUE(varianceAfter);
        EXPECT_EQ(snapped, "Y");
    }
}

TEST_P(StockTakes, TheCountSheetIsPrintedForTheLoggedOnClerkAndACommittedTakeIsOnlyShown)
{
    UseReportDouble();
    Run("insert into tblStockTake (ID, OrganizationID, Description, StockTakeState, DateStarted, ActualDate) values (40, 1, 'Year end', 'C', ?, ?)",
        {QDateTime::currentDateTime(), QDateTime::currentDateTime()});
    Run("insert into tblStockTakeLocation (StockTakeID, LocationID, Available, SnapShotTaken, ItemsCreated, DataEntered) values (40, 10, 'Y', 'Y', 'Y', 'N')");
    bool okEnabled = true, addEnabled = true, sheetEditable = true;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmStockTakeDynamicMod>(w);
        if (!f)
            return false;
        auto* director = dynamic_cast<TddStockTakeDynamicMod*>(TDialogDirector::ByForm(f));
        TddStockTakeDynamicLocationQuantumTab& tab = *director->LocationsTab();
        okEnabled = f->btnOk->isEnabled();
        addEnabled = tab.Frm->btnAdd->isEnabled();
        Focus(tab, 0);
        DriveModals({[&](QWidget* m) {
            auto* l = Modal<TfrmStockTakeLocationMod>(m);
            if (!l)
                return false;
            auto* ld = dynamic_cast<TddStockTakeLocationMod*>(TDialogDirector::ByForm(l));
            TddStockTakeLocationItemQuantumTab& sheet = *ld->CountTab();
            sheetEditable = sheet.Frm->dxWizardClear->isEnabled();
            QTest::mouseClick(sheet.Frm->btnPrintCount, Qt::LeftButton);
            QTest::mouseClick(l->btnCancel, Qt::LeftButton);
            return true;
        }});
        QTest::mouseClick(tab.Frm->btnModify, Qt::LeftButton);
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        return true;
    }});
    EXPECT_EQ(ExecuteModifyStockTake(40, nullptr, &clerk, true), 0);
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(addEnabled);
    EXPECT_FALSE(sheetEditable);
    const QStringList calls = ReportCalls();
    ASSERT_EQ(calls.size(), 1);
    // Clerk 7's type lacks the right to quantities on hand: the sheet leaves them out.
    EXPECT_TRUE(calls.first().contains(QStringLiteral("name='ShowQOHColumn' value='1'"))) << calls.first().toStdString();
    EXPECT_TRUE(calls.first().contains(QStringLiteral("name='StockTakes' value='40'"))) << calls.first().toStdString();
}

TEST_P(StockTakes, ASnapshotOfEveryLocationRunsBehindTheProgressWindowAndIsAllOrNothing)
{
    struct Case {
        bool secondGone; // the deck's sheet removed behind the dialog's back
        QString snapped;
        bool refused;
    };
    for (const Case& c : {Case{true, "N", true}, Case{false, "Y", false}}) {
        SCOPED_TRACE(c.secondGone);
        ClearStockTakes();
        QStringList messages;
        ProgressWatch progress;
        DriveModals({[&](QWidget* w) {
            auto* f = Modal<TfrmStockTakeDynamicMod>(w);
            if (!f)
                return false;
            TddStockTakeDynamicLocationQuantumTab& tab = LocationsOf(f);
            AddLocation(tab, QStringLiteral("Main bar"));
            AddLocation(tab, QStringLiteral("Deck bar"));
            if (c.secondGone)
                Run("delete from tblStockTakeLocation where LocationID = 12");
            DriveModals({PickSnapshotDay(3)});
            TakeMessages();
            QTest::mouseClick(tab.Frm->dxWizardSnapshot, Qt::LeftButton);
            messages = TakeMessages();
            f->reject();
            return true;
        }});
        ExecuteModifyStockTake(1, nullptr, &clerk, false);
        EXPECT_EQ(Scalar("select SnapShotTaken from tblStockTakeLocation where LocationID = 10").toString(), c.snapped)
            << "the main bar's snapshot stays only when the deck's is stored too";
        EXPECT_EQ(messages.contains(QStringLiteral("The snapshot could not be taken; no location was changed.")), c.refused)
            << messages.join('|').toStdString();
        EXPECT_TRUE(progress.Shown.contains(QStringLiteral("Snapshot QOH"))) << progress.Shown.join('|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StockTakes, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
