// Stock movements in the local store (the save behind the transfer dialog), and the dialog
// itself driven on the offscreen platform.

#include "core/message_box.h"
#include "core/numbers.h"
#include "platform/exception.h"
#include "platform/message_service.h"
#include "shell/frm_transfer.h"
#include "store_fixture.h"
#include "support/wait_until.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QSpinBox>
#include <QTableWidget>

using namespace bv;
using namespace bv::test;

namespace {

// Ingredients 7 (cans, 12 to a tray) and 8 (kegs); ingredient 7 holds 46 at location 3 and
// 10 at location 2; clerks 0 and 12.
class StockTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        ASSERT_TRUE(Upgrade().Failed.isEmpty());
        Exec({"INSERT INTO tblIngredients VALUES (7, 'Cola', 0.5, 'can', 12, 'tray'), (8, 'Lager', 80, 'keg', 1, 'keg')",
              "INSERT INTO tblQOH (LocationID, IngredientID, QOH) VALUES (3, 7, 46), (2, 7, 10)",
              "INSERT INTO Clerks (ID, Name) VALUES (0, 'House'), (12, 'Mara')"});
    }

    static TransferItemStruct Line(qint32 ingredient, quint32 quantity)
    {
        TransferItemStruct l;
        l.RowID = 1;
        l.IngredientID = ingredient;
        l.Quantity = quantity;
        l.Changed = true;
        return l;
    }
    void Save(TransferStruct& r, QList<TransferItemStruct>& lines, bool stateChanged)
    {
        QSqlDatabase d = Db();
        SaveTransfer(d, r, lines, true, stateChanged);
        for (auto& l : lines)
            l.Changed = false;
    }
    QStringList Stock() const { return Rows("SELECT LocationID, IngredientID, QOH FROM tblQOH ORDER BY LocationID, IngredientID"); }
};

TEST_F(StockTest, ATransferMovesItsQuantitiesOnceWhenItIsCompleted)
{
    TransferStruct r;
    r.RowID = 1;
    r.Code = QStringLiteral("T-1");
    r.FromLocation = 3;
    r.ToLocation = 2;
    QList<TransferItemStruct> lines{Line(7, 5), Line(8, 2)};
    Save(r, lines, false); // pending: stored, nothing moves
    EXPECT_NE(r.DatabaseID, 0);
    EXPECT_EQ(r.RowID, r.DatabaseID);
    EXPECT_EQ(Stock(), (QStringList{"2|7|10", "3|7|46"}));
    EXPECT_EQ(Rows("SELECT TransferID, IngredientID, Quantity FROM tblTransferItem ORDER BY ID"),
              (QStringList{QStringLiteral("%1|7|5").arg(r.DatabaseID), QStringLiteral("%1|8|2").arg(r.DatabaseID)}));

    r.State = 1;
    Save(r, lines, true); // completed: each line moves once; a missing row starts at the change
    EXPECT_EQ(Stock(), (QStringList{"2|7|15", "2|8|2", "3|7|41", "3|8|-2"}));
    r.Code = QStringLiteral("T-1b");
    Save(r, lines, false); // saved again without a state change: nothing more moves
    EXPECT_EQ(Stock(), (QStringList{"2|7|15", "2|8|2", "3|7|41", "3|8|-2"}));
    EXPECT_EQ(Rows("SELECT count(*) FROM tblTransferItem"), QStringList{"2"});
}

TEST_F(StockTest, ACompletedStocktakeSetsTheCountAndStoresTheVarianceOfEachLine)
{
    TransferStruct r;
    r.RowID = 1;
    r.Code = QStringLiteral("ST-1");
    r.Stocktake = true;
    r.FromLocation = 3;
    QList<TransferItemStruct> lines{Line(7, 40), Line(8, 3)};
    Save(r, lines, false);
    r.State = 1;
    Save(r, lines, true);
    EXPECT_EQ(Stock(), (QStringList{"2|7|10", "3|7|40", "3|8|3"}));
    EXPECT_EQ(Rows("SELECT IngredientID, Quantity, Variance FROM tblTransferItem ORDER BY ID"),
              (QStringList{"7|40|-6", "8|3|3"}));
}

TEST_F(StockTest, CodesAndNotesWithQuotesAreStoredAsTyped)
{
    const QString code = QStringLiteral("A\"1'; DROP TABLE tblQOH;--");
    TransferStruct r;
    r.RowID = 1;
    r.Code = code;
    r.Notes = QStringLiteral("the \"good\" cans, o'clock");
    QList<TransferItemStruct> lines;
    Save(r, lines, false);
    EXPECT_EQ(Rows("SELECT Code || '#' || Notes FROM tblTransfer"), QStringList{code + "#" + r.Notes});
    QSqlDatabase d = Db();
    EXPECT_TRUE(TransferCodeExists(d, code, 0));
    EXPECT_FALSE(TransferCodeExists(d, code, r.DatabaseID));
    EXPECT_EQ(Stock().size(), 2);
}

TEST_F(StockTest, AFailedSaveStoresNothingAndLeavesTheRecordAsItWas)
{
    // The second line's quantity move fails after the transfer, its lines and the first move.
    Exec({"CREATE TRIGGER NoLager BEFORE INSERT ON tblQOH WHEN NEW.IngredientID = 8 "
          "BEGIN SELECT RAISE(ABORT, 'no lager here'); END"});
    TransferStruct r;
    r.RowID = 1;
    r.Code = QStringLiteral("T-2");
    r.FromLocation = 3;
    r.ToLocation = 2;
    r.State = 1;
    QList<TransferItemStruct> lines{Line(7, 5), Line(8, 2)};
    QSqlDatabase d = Db();
    EXPECT_THROW(SaveTransfer(d, r, lines, true, true), Exception);
    EXPECT_EQ(r.DatabaseID, 0);
    EXPECT_EQ(r.RowID, 1);
    EXPECT_EQ(lines[0].DatabaseID, 0);
    EXPECT_EQ(Rows("SELECT count(*) FROM tblTransfer"), QStringList{"0"});
    EXPECT_EQ(Rows("SELECT count(*) FROM tblTransferItem"), QStringList{"0"});
    EXPECT_EQ(Stock(), (QStringList{"2|7|10", "3|7|46"}));
}

// ---------------------------------------------------------------------------------------
// The dialog

class TransferDialog : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        previous_ = SetMessageService(boxes);
    }
    void TearDown() override
    {
        SetMessageService(previous_);
        StockTest::TearDown();
    }

    std::unique_ptr<TfrmTransfer> Open(TransferStruct& r)
    {
        auto form = std::make_unique<TfrmTransfer>(nullptr, connection);
        EXPECT_TRUE(form->Setup(3, &r, areas));
        return form;
    }
    static QStringList Items(const QComboBox* combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << QStringLiteral("%1 %2").arg(combo->itemData(i).toInt()).arg(combo->itemText(i));
        return out;
    }
    static void Choose(QComboBox* combo, int number) { combo->setCurrentIndex(combo->findData(number)); }
    template <class W>
    static W* Cell(TfrmTransfer& form, int row, int column)
    {
        return qobject_cast<W*>(form.ggTransferItems->cellWidget(row, column));
    }

    QList<TAreaChoice> areas{{2, "Bar"}, {3, "Cellar"}, {0, "Nowhere"}, {5, "Kitchen"}};
    std::shared_ptr<ScriptedMessageService> boxes = std::make_shared<ScriptedMessageService>();

private:
    std::shared_ptr<MessageService> previous_;
};

TEST_F(TransferDialog, OffersClerksAndOtherLocationsAndKeepsClerkZeroInItsTable)
{
    TransferStruct r;
    r.RowID = 1;
    auto form = Open(r);
    EXPECT_EQ(Items(form->cbxTransferClerk), (QStringList{"0  <None>", "12 Mara"}));
    EXPECT_EQ(Items(form->cbxTransferLocation), (QStringList{"0  <External>", "2 Bar", "5 Kitchen"}));
    EXPECT_EQ(Rows("SELECT ID FROM Clerks ORDER BY ID"), (QStringList{"0", "12"}));
    TfrmTransfer none(nullptr, connection);
    EXPECT_FALSE(none.Setup(3, nullptr, areas));
}

TEST_F(TransferDialog, SavesWhatWasTypedAndMovesTheStockWhenCompleted)
{
    TransferStruct r;
    r.RowID = 1;
    auto form = Open(r);
    form->dedTransferDate->setDate(QDate(2026, 12, 1));
    Choose(form->cbxTransferClerk, 12);
    form->edtTransCode->setText(QStringLiteral("TR \"7\""));
    form->transferTypes->button(TfrmTransfer::typeTransferFrom)->click();
    Choose(form->cbxTransferLocation, 2);
    form->transferStates->button(1)->click();
    form->Memo1->setPlainText(QStringLiteral("from the bar"));

    // A line typed in trays of 12: 2.5 trays are 30 cans.
    form->btnAddItem->click();
    Choose(Cell<QComboBox>(*form, 0, TfrmTransfer::colIngredient), 7);
    Choose(form->cbxUnits, 1);
    EXPECT_TRUE(form->ggTransferItems->isColumnHidden(TfrmTransfer::colBaseQuantity));
    Cell<QDoubleSpinBox>(*form, 0, TfrmTransfer::colTransferQuantity)->setValue(2.5);
    EXPECT_EQ(form->ggTransferItems->item(0, TfrmTransfer::colUnits)->text(), "tray");
    EXPECT_EQ(form->ggTransferItems->item(0, TfrmTransfer::colValue)->text(), CurrencyText(15.0));
    // A line left without an ingredient is not written.
    form->btnAddItem->click();

    form->cmbOK->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(boxes->Boxes().empty());
    EXPECT_EQ(Rows("SELECT DateTime, ToLocationID, FromLocationID, ClerkID, Code, Notes, State, Stocktake FROM tblTransfer"),
              QStringList{"2026-12-01 00:00:00.000|3|2|12|TR \"7\"|from the bar|1|0"});
    EXPECT_EQ(Rows("SELECT IngredientID, Quantity FROM tblTransferItem"), QStringList{"7|30"});
    EXPECT_EQ(Stock(), (QStringList{"2|7|-20", "3|7|76"}));
    EXPECT_NE(r.DatabaseID, 0);
    EXPECT_EQ(r.Code, "TR \"7\"");
}

TEST_F(TransferDialog, AnEmptyOrUsedCodeKeepsTheDialogOpenAndSavesNothing)
{
    Exec({"INSERT INTO tblTransfer (Code, State) VALUES ('USED', 0)"});
    TransferStruct r;
    r.RowID = 1;
    auto form = Open(r);
    form->setModal(true);
    form->show();
    const struct {
        const char* code;
        const char* message;
    } cases[] = {{"", "Please, enter a transfer code"}, {"USED", "Transfer code already exists."}};
    for (const auto& c : cases) {
        form->edtTransCode->setText(QString::fromLatin1(c.code));
        form->cmbOK->click();
        ASSERT_FALSE(boxes->Boxes().empty());
        EXPECT_EQ(boxes->Boxes().back().text, c.message);
        EXPECT_EQ(boxes->Boxes().back().caption, "Error");
        EXPECT_EQ(boxes->Boxes().back().flags, unsigned(MB_ICONWARNING));
        EXPECT_TRUE(form->isVisible()) << c.code;
    }
    EXPECT_EQ(Rows("SELECT count(*) FROM tblTransfer"), QStringList{"1"});
}

TEST_F(TransferDialog, ACompleteTransferOpensReadOnlyAndAChangedCodeMovesNoStock)
{
    TransferStruct r;
    r.RowID = 1;
    r.Code = QStringLiteral("DONE");
    r.FromLocation = 3;
    r.ToLocation = 5;
    r.State = 1;
    QList<TransferItemStruct> lines{Line(7, 6)};
    Save(r, lines, true);
    ASSERT_EQ(Stock(), (QStringList{"2|7|10", "3|7|40", "5|7|6"}));

    auto form = Open(r);
    EXPECT_TRUE(form->btnAddItem->isHidden());
    EXPECT_TRUE(form->btnDeleteItem->isHidden());
    EXPECT_FALSE(form->rgpTransState->isEnabled());
    ASSERT_EQ(form->ggTransferItems->rowCount(), 1);
    EXPECT_FALSE(Cell<QSpinBox>(*form, 0, TfrmTransfer::colBaseQuantity)->isEnabled());
    EXPECT_EQ(Cell<QSpinBox>(*form, 0, TfrmTransfer::colBaseQuantity)->value(), 6);
    EXPECT_EQ(form->transferTypes->checkedId(), TfrmTransfer::typeTransferTo);
    EXPECT_EQ(form->cbxTransferLocation->currentData().toInt(), 5);

    form->edtTransCode->setText(QStringLiteral("DONE-2"));
    form->cmbOK->click();
    EXPECT_EQ(Rows("SELECT Code FROM tblTransfer"), QStringList{"DONE-2"});
    EXPECT_EQ(Stock(), (QStringList{"2|7|10", "3|7|40", "5|7|6"}));
}

TEST_F(TransferDialog, ADeletedLineIsRemovedAndMovesNoStockWhenTheTransferCompletes)
{
    TransferStruct r;
    r.RowID = 1;
    r.Code = QStringLiteral("T-3");
    r.FromLocation = 3;
    r.ToLocation = 2;
    QList<TransferItemStruct> lines{Line(7, 4), Line(8, 1)};
    Save(r, lines, false);

    auto form = Open(r);
    ASSERT_EQ(form->ggTransferItems->rowCount(), 2);
    form->ggTransferItems->setCurrentCell(1, TfrmTransfer::colUnits);
    form->btnDeleteItem->click();
    form->transferStates->button(1)->click();
    form->cmbOK->click();
    EXPECT_EQ(Rows("SELECT IngredientID, Quantity FROM tblTransferItem"), QStringList{"7|4"});
    EXPECT_EQ(Stock(), (QStringList{"2|7|14", "3|7|42"}));
}

// Saves the dialog as it looks, for a check by eye: set BV_TRANSFER_SCREENSHOT to a file name
// and run this case under Xvfb with QT_QPA_PLATFORM=xcb.
TEST_F(TransferDialog, Screenshot)
{
    const QString file = qEnvironmentVariable("BV_TRANSFER_SCREENSHOT");
    if (file.isEmpty())
        GTEST_SKIP() << "BV_TRANSFER_SCREENSHOT not set";
    TransferStruct r;
    r.RowID = 1;
    r.Code = QStringLiteral("TR-0042");
    r.Notes = QStringLiteral("Weekly top-up of the bar");
    auto form = Open(r);
    Choose(form->cbxTransferClerk, 12);
    Choose(form->cbxTransferLocation, 2);
    for (int ingredient : {7, 8}) {
        form->btnAddItem->click();
        const int row = form->ggTransferItems->rowCount() - 1;
        Choose(Cell<QComboBox>(*form, row, TfrmTransfer::colIngredient), ingredient);
        Cell<QSpinBox>(*form, row, TfrmTransfer::colBaseQuantity)->setValue(ingredient == 7 ? 24 : 2);
    }
    form->show();
    ASSERT_TRUE(WaitUntil([&] { return form->isVisible(); }));
    EXPECT_TRUE(form->grab().save(file));
}

} // namespace
