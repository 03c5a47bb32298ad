// Stock transfers through ExecuteModifyStockTransfer on both engines: a new transfer to two
// destinations with replication, its refusals, the external type, printing, the stored modes
// (read-only, reversals under a new reference) and a failed save that stores nothing.

#include "movements_fixture.h"

#include "dialogs/movements/stock_transfer_dialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace bv::test {
namespace {

class StockTransfers : public MovementsTest {
protected:
    void SetUp() override
    {
        MovementsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Lager moves in crates of 24.
        lager->TransferUnitBaseQty = 24;
        lager->SetChanged();
        lager->Save();
    }
    static TddStockTransferMod* Director(QWidget* f) { return dynamic_cast<TddStockTransferMod*>(TDialogDirector::ByForm(f)); }
    static void Check(TfrmStockTransferMod* f, int locationID)
    {
        for (int i = 0; i < f->cmbTransferTo->count(); ++i)
            if (f->cmbTransferTo->item(i)->data(Qt::UserRole).toInt() == locationID)
                f->cmbTransferTo->item(i)->setCheckState(Qt::Checked);
    }
    static int Column(TddBASEDevExQuantumGridTab& tab, const QString& name)
    {
        for (int c = 0; c < int(tab.GridDirector->Columns().size()); ++c)
            if (tab.GridDirector->FieldNameByIndex(c) == name)
                return c;
        return -1;
    }
    // Types into a cell of a destination's grid as the user would.
    static void TypeCell(TddStockTransferDynamicLocationQuantumTab& tab, int row, const QString& column, const QString& text)
    {
        QAbstractItemModel* model = tab.GridDirector->GridView()->model();
        const QModelIndex source = tab.GridDirector->DataSource()->index(row, Column(tab, column));
        model->setData(tab.GridDirector->Proxy()->mapFromSource(source), text, Qt::EditRole);
    }
    // A new transfer to the main bar and the deck, six crates of lager typed on the first page.
    void FillTwoDestinations(TfrmStockTransferMod* f)
    {
        TddStockTransferMod* d = Director(f);
        f->chkReplicationMode->setChecked(true);
        Check(f, 10);
        Check(f, 12);
        TddStockTransferDynamicLocationQuantumTab* bar = d->TabOf(10);
        ASSERT_NE(bar, nullptr);
        QTest::mouseClick(bar->Frm->btnAddBlank, Qt::LeftButton);
        TypeCell(*bar, 0, QStringLiteral("StockCode"), QStringLiteral("lag"));
        TypeCell(*bar, 0, QStringLiteral("UnitQuantity"), QStringLiteral("6"));
    }
    QString RefOf(int location) { return Scalar("select Ref from tblStockTransfer where DestLocationID = ?", {location}).toString(); }
};

TEST_P(StockTransfers, ANewTransferToTwoDestinationsStoresOneTransferEachUnderOneReference)
{
    QStringList refusals;
    double deckQuantity = -1;
    int sourceShown = 0;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmStockTransferMod>(w);
        if (!f)
            return false;
        FillTwoDestinations(f);
        TddStockTransferMod* d = Director(f);
        TddStockTransferDynamicLocationQuantumTab* deck = d->TabOf(12);
        deckQuantity = deck && deck->GetRecordCount() == 1 ? deck->Row(0)->Quantity.Amount : -1;
        EXPECT_TRUE(deck && deck->GetRecordCount() == 1) << (deck ? deck->GetRecordCount() : -1);
        sourceShown = f->cxTransferFrom->currentData().toInt();
        // A second blank line is refused.
        TddStockTransferDynamicLocationQuantumTab* bar = d->TabOf(10);
        QTest::mouseClick(bar->Frm->btnAddBlank, Qt::LeftButton);
        QTest::mouseClick(bar->Frm->btnAddBlank, Qt::LeftButton);
        refusals << TakeMessages();
        // Tomorrow, then a day of a closed period, then today.
        f->dtpDateActual->setDate(QDate::currentDate().addDays(1));
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        refusals << TakeMessages();
        f->dtpDateActual->setDate(QDate::currentDate().addDays(-7));
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        refusals << TakeMessages();
        f->dtpDateActual->setDate(QDate::currentDate());
        Grab(f, QStringLiteral("movements_stock_transfer"));
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    ClosedPeriod(QDate::currentDate().addDays(-10), QDate::currentDate().addDays(-5));
    ASSERT_TRUE(ExecuteModifyStockTransfer(QString(), nullptr, &clerk, 0));
    EXPECT_DOUBLE_EQ(deckQuantity, 144) << "six crates typed on one page reach the other";
    EXPECT_EQ(sourceShown, 11) << "the destination's transfer-from location";
    ASSERT_EQ(refusals.size(), 3) << refusals.join('|').toStdString();
    EXPECT_TRUE(refusals[0].contains(QStringLiteral("Blank item already exists in order."))) << refusals[0].toStdString();
    EXPECT_TRUE(refusals[1].contains(QStringLiteral("Actual Date cannot be set greater than today."))) << refusals[1].toStdString();
    EXPECT_TRUE(refusals[2].contains(QStringLiteral("Transfers cannot be created for a closed period."))) << refusals[2].toStdString();
    EXPECT_EQ(Count("tblStockTransfer"), 2);
    EXPECT_FALSE(RefOf(10).isEmpty());
    EXPECT_EQ(RefOf(10), RefOf(12));
    EXPECT_EQ(Count("tblStockTransfer", "TransferState = 'P' and SourceLocationID = 11 and SourceClerkID = 7 and DestClerkID = 7"), 2);
    EXPECT_EQ(Count("tblStockTransferItem", "StockID = ? and BaseUnitQty = 144", {lager->ID}), 2) << "items in base units";
}

TEST_P(StockTransfers, OKAndPrintPrintsEachTransferAndMarksItPrinted)
{
    UseReportDouble();
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmStockTransferMod>(w);
        if (!f)
            return false;
        FillTwoDestinations(f);
        QTest::mouseClick(f->btnOkAndPrint, Qt::LeftButton);
        return true;
    }});
    ASSERT_TRUE(ExecuteModifyStockTransfer(QString(), nullptr, &clerk, 0));
    const QStringList calls = ReportCalls();
    ASSERT_EQ(calls.size(), 2);
    for (int location : {10, 12}) {
        const int id = Scalar("select ID from tblStockTransfer where DestLocationID = ?", {location}).toInt();
        EXPECT_EQ(calls.filter(QStringLiteral("name='StockTransfer' value='%1'").arg(id)).size(), 1) << calls.join('\n').toStdString();
    }
    EXPECT_EQ(Count("tblStockTransfer", "Printed = 'Y'"), 2);
}

TEST_P(StockTransfers, ExternalLeavesOnlyTheExternalLocationCheckedAndLocked)
{
    QList<std::pair<int, bool>> offered; // location, checked and locked
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmStockTransferMod>(w);
        if (!f)
            return false;
        QTest::mouseClick(f->rdbExternal, Qt::LeftButton);
        for (int i = 0; i < f->cmbTransferTo->count(); ++i) {
            const QListWidgetItem* item = f->cmbTransferTo->item(i);
            offered << std::pair{item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked && !(item->flags() & Qt::ItemIsEnabled)};
        }
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        return true;
    }});
    EXPECT_FALSE(ExecuteModifyStockTransfer(QString(), nullptr, &clerk, 0));
    EXPECT_EQ(offered, (QList<std::pair<int, bool>>{{2, true}}));
    EXPECT_EQ(Count("tblStockTransfer"), 0);
}

TEST_P(StockTransfers, StoredTransfersOpenByModeAndReversalsTakeANewReference)
{
    // T-1: six crates to the bar and to the deck, stored pending; T-2 complete.
    for (const auto& [ref, state] : {std::pair{"T-1", "P"}, std::pair{"T-2", "C"}})
        for (int dest : {10, 12}) {
            Run("insert into tblStockTransfer (Ref, DestDate, ActualDate, TransferState, DestEventInternal, OrganizationID, SourceLocationID, "
                "SourceClerkID, DestClerkID, DestLocationID) values (?, ?, ?, ?, 'Y', 1, 11, 7, 7, ?)",
                {QLatin1String(ref), QDateTime::currentDateTime(), QDateTime::currentDateTime(), QLatin1String(state), dest});
            Run("insert into tblStockTransferItem (StockTransferID, StockID, BaseUnitQty) values ((select max(ID) from tblStockTransfer), ?, 144)",
                {lager->ID});
        }
    struct Case {
        const char* name;
        int mode;
        const char* ref;
        bool readOnly;
        int newTransfers;
    };
    const Case cases[] = {{"completed shown read-only", 1, "T-2", true, 0},
                          {"reversal of a reference", 3, "T-1", false, 2},
                          {"reversal of one transfer", 4, "T-1", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = Count("tblStockTransfer");
        bool readOnly = false;
        DriveModals({[&](QWidget* w) {
            auto* f = Modal<TfrmStockTransferMod>(w);
            if (!f)
                return false;
            readOnly = !f->btnOk->isEnabled() && !f->pnlHeader->isEnabled();
            QTest::mouseClick(readOnly ? f->btnCancel : f->btnOk, Qt::LeftButton);
            return true;
        }});
        TStockTransfer one;
        one.ID = Scalar("select min(ID) from tblStockTransfer where Ref = ?", {QLatin1String(c.ref)}).toInt();
        ExecuteModifyStockTransfer(QLatin1String(c.ref), nullptr, &clerk, c.mode, c.mode == 4 ? &one : nullptr);
        EXPECT_EQ(readOnly, c.readOnly);
        EXPECT_EQ(Count("tblStockTransfer") - before, c.newTransfers);
        if (c.newTransfers > 0) {
            const QString ref = Scalar("select Ref from tblStockTransfer where ID = (select max(ID) from tblStockTransfer)").toString();
            EXPECT_NE(ref, QLatin1String(c.ref)) << "a reversal takes a reference of its own";
            EXPECT_EQ(Count("tblStockTransferItem I join tblStockTransfer T on T.ID = I.StockTransferID", "T.Ref = ? and I.BaseUnitQty = -144", {ref}),
                      c.newTransfers);
        }
    }
}

TEST_P(StockTransfers, AFailureAtTheSecondDestinationStoresNeither)
{
    if (IsPg()) {
        Run("CREATE FUNCTION refuse_deck() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'deck closed'; END; $$ LANGUAGE plpgsql");
        Run("CREATE TRIGGER refuse_deck BEFORE INSERT ON tblStockTransfer FOR EACH ROW WHEN (NEW.DestLocationID = 12) EXECUTE FUNCTION refuse_deck()");
    } else {
        Run("CREATE TRIGGER refuse_deck BEFORE INSERT ON tblStockTransfer WHEN NEW.DestLocationID = 12 BEGIN SELECT RAISE(ABORT, 'deck closed'); END");
    }
    bool stayedOpen = false;
    QStringList shown;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmStockTransferMod>(w);
        if (!f)
            return false;
        FillTwoDestinations(f);
        TakeMessages();
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        shown = TakeMessages();
        stayedOpen = f->isVisible();
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        return true;
    }});
    EXPECT_FALSE(ExecuteModifyStockTransfer(QString(), nullptr, &clerk, 0));
    EXPECT_TRUE(stayedOpen) << "the dialog keeps what was entered";
    EXPECT_EQ(Count("tblStockTransfer"), 0);
    EXPECT_EQ(Count("tblStockTransferItem"), 0);
    EXPECT_FALSE(shown.filter(QStringLiteral("could not be saved")).isEmpty()) << shown.join('\n').toStdString();
}

TEST_P(StockTransfers, AutoPopulateFillsANewDestinationWithItsFamilyBehindTheProgressWindow)
{
    Run("insert into tblStockFamily (ID, Description, OrganizationID) values (5, 'Bar stock', 1)");
    Run("insert into tblStockFamilyItem (FamilyID, StockID) values (5, ?), (5, ?)", {lager->ID, cider->ID});
    Run("update tblLocation set StockFamilyID = 5 where ID = 12");
    QStringList codes;
    ProgressWatch progress;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmStockTransferMod>(w);
        if (!f)
            return false;
        if (!f->chkAutoPopulate->isChecked())
            f->chkAutoPopulate->click();
        Check(f, 12);
        if (TddStockTransferDynamicLocationQuantumTab* deck = Director(f)->TabOf(12))
            for (int i = 0; i < deck->GetRecordCount(); ++i)
                codes << deck->Row(i)->Quantity.Stock->Code;
        f->reject();
        return true;
    }});
    EXPECT_FALSE(ExecuteModifyStockTransfer(QString(), nullptr, &clerk, 0));
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"CID", "LAG"})) << "the deck's family, wine left out";
    EXPECT_TRUE(progress.Shown.contains(QStringLiteral("auto populating"))) << progress.Shown.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, StockTransfers, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
