// The stock item dialog with its units, prices and tabs, and the retail editor, on both engines:
// driven as a user would, with the result read back from the database.

#include "dialogs_fixture.h"

#include "dialogs/stock/retail_editor.h"
#include "dialogs/stock/stock_barcode_tab.h"
#include "dialogs/stock/stock_dialogs.h"
#include "dialogs/stock/stock_item_dialog.h"
#include "dialogs/stock/stock_supplier_tab.h"
#include "dialogs/stock/stock_tabs.h"
#include "objects/stock/stock_procedures.h"
#include "ui/grid_director.h"
#include "ui/stock_location_price_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

namespace bv::test {
namespace {

TddStockMod* DirectorOf(QWidget* form) { return dynamic_cast<TddStockMod*>(TDialogDirector::ByForm(form)); }

// The column of a grid director by name.
int Column(TDevExQuantumGridDirector& grid, const QString& name)
{
    for (int c = 0; grid.FieldNameByIndex(c) != QString(); ++c)
        if (grid.FieldNameByIndex(c) == name)
            return c;
    return -1;
}

// A cell typed into the grid as the user's editor would write it.
void TypeCell(TDevExQuantumGridDirector& grid, int row, const QString& column, const QVariant& value)
{
    QAbstractItemModel* model = grid.GridView()->model();
    auto* proxy = qobject_cast<QAbstractProxyModel*>(model);
    const QModelIndex source = proxy ? proxy->sourceModel()->index(row, Column(grid, column)) : model->index(row, Column(grid, column));
    const QModelIndex index = proxy ? proxy->mapFromSource(source) : source;
    model->setData(index, value, Qt::EditRole);
}

bool CellEditable(TDevExQuantumGridDirector& grid, int row, const QString& column)
{
    QAbstractItemModel* model = grid.GridView()->model();
    return model->flags(model->index(row, Column(grid, column))).testFlag(Qt::ItemIsEditable);
}

QString Cell(TDevExQuantumGridDirector& grid, int row, const QString& column)
{
    QAbstractItemModel* model = grid.GridView()->model();
    return model->data(model->index(row, Column(grid, column)), Qt::DisplayRole).toString();
}

void ShowPage(TfrmStockMod& f, const QString& caption)
{
    for (int i = 0; i < f.pgcStockDetails->count(); ++i)
        if (f.pgcStockDetails->tabText(i) == caption)
            f.pgcStockDetails->setCurrentIndex(i);
}

class StockDialogs : public DialogsTest {
protected:
    void SetUp() override
    {
        RegisterStockProcedures();
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterStockDialogs();
        Run("insert into tblOrganization (ID, LogicalID, Description) values (1, 1, 'North')");
        Run("insert into tblPriceLevel (ID, Description) values (1, 'Normal'), (2, 'Happy'), (50, 'Last')");
        Run("insert into tblGroup (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Bar', 1)");
        Run("insert into tblCategory (ID, LogicalID, Description, GroupID) values (1, 1, 'Drinks', 1), (2, 2, 'Snacks', 1)");
        Run("insert into tblUnit (ID, Description, PluralDescription) values (1, 'each', 'each'), (2, 'case', 'cases'), (3, 'six', 'sixes')");
        Run("insert into tblSupplier (ID, LogicalID, Code, Description, OrganizationID) values (1, 1, 'AC', 'Acme', 1)");
        Run("insert into tblDepartment (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Main', 1)");
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID) values (10, 10, 'Bar1', 'Bar', 1)");
        Run("insert into tblTill (ID, LogicalID, LocationID, Description) values (1, 1, 10, 'Till 1'), (2, 2, 10, 'Till 2')");
    }
    // A stored item of category 1.
    int StoreItem(const QString& code, int plu, const std::function<void(TStock&)>& more = {})
    {
        TStock s;
        s.ActivateSubjects(true, false);
        s.Code = code;
        s.Description = code;
        s.ShortDescription = code;
        s.PLU = plu;
        s.CategoryID = 1;
        s.Saleable = true;
        if (more)
            more(s);
        EXPECT_TRUE(s.Save());
        return s.ID;
    }
    // Runs the add dialog with `drive` on the stock form; the manager is saved on OK.
    bool Add(const std::function<void(TfrmStockMod&, TddStockMod&)>& drive, bool hide = false)
    {
        TmgrStock items;
        items.Load();
        DriveModals({[drive](QWidget* w) {
            auto* f = Modal<TfrmStockMod>(w);
            if (!f)
                return false;
            drive(*f, *DirectorOf(f));
            if (f->isVisible())
                QTest::mouseClick(f->btnCancel, Qt::LeftButton);
            return true;
        }});
        const bool ok = ExecuteAddStock(&items, nullptr, nullptr, nullptr, nullptr, hide);
        if (ok)
            items.Save();
        return ok;
    }
    bool Modify(int id, const std::function<void(TfrmStockMod&, TddStockMod&)>& drive, TStock* item = nullptr)
    {
        TStock own;
        TStock& s = item ? *item : own;
        s.ID = id;
        DriveModals({[drive](QWidget* w) {
            auto* f = Modal<TfrmStockMod>(w);
            if (!f)
                return false;
            drive(*f, *DirectorOf(f));
            if (f->isVisible())
                QTest::mouseClick(f->btnCancel, Qt::LeftButton);
            return true;
        }});
        return ExecuteModifyStock(&s, nullptr, nullptr);
    }
    static void ChooseCategory(TfrmStockMod& f, int id)
    {
        f.cxCategory->showPopup();
        f.cxCategory->hidePopup();
        f.cxCategory->setCurrentIndex(f.cxCategory->findData(id));
    }
    // Opens a dialog from inside another one's step: the nested form gets steps of its own.
    static void Nested(std::vector<ModalStep> steps, const std::function<void()>& open)
    {
        DriveModals(std::move(steps));
        open();
    }
    static ModalStep TypeBarcode(const QString& text)
    {
        return [text](QWidget* w) {
            auto* b = Modal<TfrmStockBarcodeMod>(w);
            if (!b)
                return false;
            TypeInto(b->edtDescription, text);
            QTest::mouseClick(b->btnOk, Qt::LeftButton);
            if (b->isVisible())
                QTest::mouseClick(b->btnCancel, Qt::LeftButton);
            return true;
        };
    }
};

TEST_P(StockDialogs, ANewSuppliedItemIsStoredWithItsGeneratedCodeAndPLUBarcodesSupplierAndDisabledPrices)
{
    const int before = Count("tblTillUpdate", "UpdateTypeID = 10");
    QString code;
    ASSERT_TRUE(Add([&](TfrmStockMod& f, TddStockMod& d) {
        Grab(&f, QStringLiteral("stock_item_dialog"));
        code = f.edtCode->text();
        EXPECT_FALSE(code.isEmpty()) << "a new item gets a code";
        EXPECT_TRUE(f.btnAddAnother->isDefault()) << "Enter continues in add mode";
        TypeInto(f.edtDescription, QStringLiteral("Cola"));
        EXPECT_EQ(f.edtShortDescription->text(), QStringLiteral("Cola"));
        ChooseCategory(f, 1);
        EXPECT_EQ(f.edtGroup->text(), QStringLiteral("Bar"));
        QTest::mouseClick(f.btnGeneratePLU, Qt::LeftButton);
        EXPECT_EQ(f.edtPLU->text(), QStringLiteral("1"));
        EXPECT_TRUE(f.chkSaleable->isChecked());
        EXPECT_EQ(d.PriceRowCount(), 3) << "levels 1, 2 and 50 of the organisation";
        ShowPage(f, QStringLiteral("&Barcodes"));
        Nested({TypeBarcode(QStringLiteral("a"))}, [&] { QTest::mouseClick(d.BarcodeTab->Frm->btnAdd, Qt::LeftButton); });
        Nested({TypeBarcode(QStringLiteral("b"))}, [&] { QTest::mouseClick(d.BarcodeTab->Frm->btnAdd, Qt::LeftButton); });
        EXPECT_EQ(d.BarcodeTab->GetRecordCount(), 2);
        ShowPage(f, QStringLiteral("&Suppliers"));
        Nested({[](QWidget* w) {
                   auto* s = Modal<TfrmStockSupplierMod>(w);
                   if (!s)
                       return false;
                   EXPECT_EQ(s->edtOrderQuantity->text(), QStringLiteral("1"));
                   EXPECT_TRUE(s->rdoInclusive->isChecked());
                   EXPECT_FALSE(s->rdoExempt->isVisible());
                   s->cmbSupplier->setCurrentIndex(s->cmbSupplier->findData(1));
                   TypeInto(s->edtSupplierCode, QStringLiteral("C-1"));
                   TypeInto(s->edtSupplyUnitCost, QStringLiteral("12"));
                   Grab(s, QStringLiteral("stock_supplier_dialog"));
                   QTest::mouseClick(s->btnOk, Qt::LeftButton);
                   return true;
               }},
               [&] { QTest::mouseClick(d.SupplierTab->Frm->btnAdd, Qt::LeftButton); });
        EXPECT_EQ(d.SupplierTab->Frm->cmbDefaultSupplier->currentText(), QStringLiteral("Acme")) << "the first supplier is preferred";
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    const QString where = QStringLiteral("Description = 'Cola'");
    EXPECT_EQ(Scalar("select Code from tblStock where " + where).toString(), code);
    EXPECT_EQ(Scalar("select PLU from tblStock where " + where).toInt(), 1);
    EXPECT_EQ(Scalar("select Barcode from tblStock where " + where).toString(), QStringLiteral("a;b"));
    EXPECT_EQ(Scalar("select StockType from tblStock where " + where).toString(), QStringLiteral("S"));
    EXPECT_EQ(Scalar("select DefaultSupplierID from tblStock where " + where).toInt(), 1);
    EXPECT_EQ(Count("tblStockSupplier", "SupplierCode = 'C-1' and SupplyUnitCost = 12 and StockID = (select ID from tblStock where " + where + ")"), 1);
    EXPECT_EQ(Count("tblStockPriceLevel", "Price = 1000000 and StockID = (select ID from tblStock where " + where + ")"), 3)
        << "add mode stores every level shown as Disabled";
    EXPECT_EQ(Count("tblTillUpdate", "UpdateTypeID = 10 and IDList = '1'") - before, 2) << "one per terminal of the organisation";
}

TEST_P(StockDialogs, ACategoryChangePostsTheNewCategoryAndALevel50PriceAloneMarksTheTills)
{
    const int id = StoreItem(QStringLiteral("TONIC"), 7);
    Run("delete from tblTillUpdate");
    TStock item;
    ASSERT_TRUE(Modify(id, [](TfrmStockMod& f, TddStockMod& d) {
        ChooseCategory(f, 2);
        const int last = d.PriceRowCount() - 1;
        EXPECT_EQ(d.PopulateGridRow(last, 0).toString(), QStringLiteral("Last"));
        TypeCell(*d.PriceGrid, last, QStringLiteral("price"), QStringLiteral("$4.50"));
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }, &item));
    EXPECT_EQ(Count("tblTillUpdate", "UpdateTypeID = 10 and IDList = '2'"), 2);
    EXPECT_EQ(Scalar("select Price from tblStockPriceLevel where PriceLevelID = 50 and StockID = ?", {id}).toDouble(), 4.5);

    // Only the level-50 price changes: the tills must hear of it.
    TStock again;
    ASSERT_TRUE(Modify(id, [](TfrmStockMod& f, TddStockMod& d) {
        TypeCell(*d.PriceGrid, d.PriceRowCount() - 1, QStringLiteral("price"), QStringLiteral("5"));
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }, &again));
    EXPECT_TRUE(again.TillDataChanged);
    EXPECT_EQ(Scalar("select Price from tblStockPriceLevel where PriceLevelID = 50 and StockID = ?", {id}).toDouble(), 5.0);
    EXPECT_FALSE(again.CategoryUpdatePending) << "posted and cleared by the save";
    EXPECT_EQ(Count("tblTillUpdate", "UpdateTypeID = 10"), 2) << "no category change, no new kind-10 rows";

    TStock untouched;
    ASSERT_TRUE(Modify(id, [](TfrmStockMod& f, TddStockMod&) { QTest::mouseClick(f.btnOk, Qt::LeftButton); }, &untouched));
    EXPECT_FALSE(untouched.TillDataChanged);
}

TEST_P(StockDialogs, TheChecksRefuseOrWarnAsATable)
{
    QTemporaryDir dir;
    const QString jpg = dir.filePath(QStringLiteral("cola.JPG"));
    QFile(jpg).open(QIODevice::WriteOnly);
    struct Case {
        const char* name;
        std::function<void(TfrmStockMod&, TddStockMod&)> fill;
        QStringList shown;   // parts of the report
        QStringList absent;  // parts it must not hold
        bool stored;
    };
    const auto base = [](TfrmStockMod& f) {
        TypeInto(f.edtDescription, QStringLiteral("Lime"));
        ChooseCategory(f, 1);
    };
    const std::vector<Case> cases = {
        {"17-character code", [&](TfrmStockMod& f, TddStockMod&) { base(f); TypeInto(f.edtCode, QString(17, 'C')); },
         {"Code must not be longer than 16 characters."}, {}, false},
        {"PLU 19000", [&](TfrmStockMod& f, TddStockMod&) { base(f); TypeInto(f.edtPLU, QStringLiteral("19000")); },
         {"PLU must be empty or a number between 1 and 18,999"}, {"reserverd"}, false},
        {"PLU 19500", [&](TfrmStockMod& f, TddStockMod&) { base(f); TypeInto(f.edtPLU, QStringLiteral("19500")); },
         {"PLU must be empty or a number between 1 and 18,999", "PLU values greater than 19500 are reserverd.\rIf you proceed you wont be able to delete this stock."},
         {}, false},
        {"PLU abc", [&](TfrmStockMod& f, TddStockMod&) { base(f); TypeInto(f.edtPLU, QStringLiteral("abc")); }, {}, {"PLU"}, true},
        {"recipe without PLU", [&](TfrmStockMod& f, TddStockMod&) { base(f); f.rdbStockTypeRecipe->click(); },
         {"Recipe items must have a PLU entered."}, {}, false},
        {"JPG image", [&](TfrmStockMod& f, TddStockMod& d) {
             base(f);
             d.AskImageFile = [jpg](const QString&) { return jpg; };
             QTest::mouseClick(f.btnLoadImage, Qt::LeftButton);
         },
         {"Selected image must be of type '.GIF' or '.BMP'."}, {}, false},
        {"no category", [&](TfrmStockMod& f, TddStockMod&) { TypeInto(f.edtDescription, QStringLiteral("Lime")); },
         {"Must select a Category."}, {}, false},
    };
    for (const Case& c : cases) {
        Run("delete from tblStock where Description = 'Lime'");
        TakeMessages();
        const bool stored = Add([&](TfrmStockMod& f, TddStockMod& d) {
            c.fill(f, d);
            TakeMessages();
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
        });
        const QString report = TakeMessages().join(QStringLiteral("\n"));
        EXPECT_EQ(stored, c.stored) << c.name << ": " << report.toStdString();
        for (const QString& part : c.shown)
            EXPECT_TRUE(report.contains(part)) << c.name << ": " << report.toStdString();
        for (const QString& part : c.absent)
            EXPECT_FALSE(report.contains(part)) << c.name << ": " << report.toStdString();
    }
    EXPECT_EQ(Scalar("select PLU from tblStock where Description = 'Lime'").toInt(), 0) << "\"abc\" is no PLU";
}

TEST_P(StockDialogs, TheHidingFlagLeavesOnlyOKAndCancelAndOKAnswersNeitherContinueNorCopy)
{
    bool continueEntry = true, copy = true;
    TmgrStock items;
    DriveModals({[](QWidget* w) {
        auto* f = Modal<TfrmStockMod>(w);
        if (!f)
            return false;
        EXPECT_FALSE(f->btnAddAnother->isVisible());
        EXPECT_FALSE(f->btnCopyAnother->isVisible());
        EXPECT_TRUE(f->btnOk->isVisible());
        EXPECT_TRUE(f->btnCancel->isVisible());
        TypeInto(f->edtDescription, QStringLiteral("Soda"));
        ChooseCategory(*f, 1);
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    EXPECT_TRUE(ExecuteAddStock(&items, nullptr, nullptr, &continueEntry, &copy, true));
    EXPECT_FALSE(continueEntry);
    EXPECT_FALSE(copy);
}

TEST_P(StockDialogs, UnitsShowInTheChosenUnitAndPricesFollowTheMarginColumns)
{
    const int supplied = StoreItem(QStringLiteral("BEER"), 11, [](TStock& s) {
        s.TransferUnitBaseQty = 24;
        s.StockUnitBaseQty = 24;
        s.ReorderLevel = 48;
        s.StockUnit->ID = 2;
    });
    ASSERT_FALSE(Modify(supplied, [](TfrmStockMod& f, TddStockMod&) {
        EXPECT_EQ(f.edtStockUnitQuantity->text(), QStringLiteral("1")) << "one transfer unit";
        f.chkStockUnitQuantity->click();
        EXPECT_EQ(f.edtStockUnitQuantity->text(), QStringLiteral("24")) << "in base units";
        EXPECT_EQ(f.edtReorderLevel->text(), QStringLiteral("2")) << "48 base units in receiving units of 24";
        EXPECT_EQ(f.edtReorderUnits->text(), QStringLiteral("cases"));
    }));
    const int other = StoreItem(QStringLiteral("SERVICE"), 12, [](TStock& s) {
        s.StockType = stOther;
        s.BaseUnitAverageCost = 2;
    });
    ASSERT_TRUE(Modify(other, [](TfrmStockMod& f, TddStockMod& d) {
        Grab(&f, QStringLiteral("stock_item_units"));
        EXPECT_TRUE(CellEditable(*d.PriceGrid, 0, QStringLiteral("price")));
        TypeCell(*d.PriceGrid, 0, QStringLiteral("stkMarkup"), QStringLiteral("50"));
        EXPECT_EQ(Cell(*d.PriceGrid, 0, QStringLiteral("price")), QStringLiteral("$3.00"));
        TypeCell(*d.PriceGrid, 1, QStringLiteral("price"), QStringLiteral("$12.50"));
        TypeCell(*d.PriceGrid, 2, QStringLiteral("price"), QStringLiteral("twelve"));
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_TRUE(TakeMessages().contains(QStringLiteral("Please enter a valid price")));
    EXPECT_DOUBLE_EQ(Scalar("select Price from tblStockPriceLevel where PriceLevelID = 1 and StockID = ?", {other}).toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(Scalar("select Price from tblStockPriceLevel where PriceLevelID = 2 and StockID = ?", {other}).toDouble(), 12.5);
    EXPECT_EQ(Count("tblStockPriceLevel", "PriceLevelID = 50 and StockID = ?", {other}), 0) << "a refused cell is not written";

    const int stringPLU = StoreItem(QStringLiteral("STRING"), 13, [](TStock& s) { s.StringPLU = true; });
    ASSERT_FALSE(Modify(stringPLU, [](TfrmStockMod& f, TddStockMod& d) {
        EXPECT_FALSE(CellEditable(*d.PriceGrid, 0, QStringLiteral("price")));
        EXPECT_FALSE(CellEditable(*d.PriceGrid, 0, QStringLiteral("stkGross")));
        f.chkStringPLU->click();
        EXPECT_TRUE(CellEditable(*d.PriceGrid, 0, QStringLiteral("price")));
    }));
}

TEST_P(StockDialogs, BarcodesStopAtTwentyRefuseBlanksLongAndJoinedTexts)
{
    TddStockBarcodeRvwTab tab;
    TStock item;
    item.ActivateSubjects(true, false);
    tab.InitializeStock(&item);
    QStringList nineteen;
    for (int i = 1; i <= 19; ++i)
        nineteen << QStringLiteral("B%1").arg(i);
    item.SetBarcodesAsString(nineteen.join(QLatin1Char(';')) + QStringLiteral(";gone"));
    item.Barcodes->GetItem(19)->SetRemoved();
    tab.InitializeBarcodes(item.Barcodes.get());
    ASSERT_EQ(tab.GetRecordCount(), 19);
    struct Case {
        QString typed;
        QString error; // empty: accepted
    };
    const std::vector<Case> cases = {{QStringLiteral("   "), QStringLiteral("Must enter a Description.")},
                                     {QString(65, 'x'), QStringLiteral("Description must not be longer than 64 characters.")},
                                     {QStringLiteral("a;b"), QStringLiteral("Barcode must not contain ';'.")},
                                     {QStringLiteral(" ") + QString(64, 'y') + QStringLiteral(" "), QString()}};
    for (const Case& c : cases) {
        TakeMessages();
        DriveModals({[&](QWidget* w) {
            auto* b = Modal<TfrmStockBarcodeMod>(w);
            if (!b)
                return false;
            TypeInto(b->edtDescription, c.typed);
            QTest::mouseClick(b->btnOk, Qt::LeftButton);
            if (b->isVisible())
                QTest::mouseClick(b->btnCancel, Qt::LeftButton);
            return true;
        }});
        tab.ExecuteAddItem();
        const QString shown = TakeMessages().join(QLatin1Char('\n'));
        if (c.error.isEmpty())
            EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
        else
            EXPECT_TRUE(shown.contains(c.error)) << c.typed.toStdString() << ": " << shown.toStdString();
    }
    EXPECT_EQ(tab.GetRecordCount(), 20) << "the 20th is added, blanks kept";
    EXPECT_EQ(tab.PopulateGridRow(19, 0).toString().size(), 66);
    tab.ExecuteAddItem(); // no dialog opens
    EXPECT_EQ(TakeMessages(), QStringList{"Only 20 barcodes are allowed to be created for a single stock item."});
    EXPECT_EQ(tab.GetRecordCount(), 20);
}

TEST_P(StockDialogs, TheSupplierDialogConvertsUnitsAndOrderQuantities)
{
    TStock item;
    item.ActivateSubjects(true, false);
    item.TransferUnitBaseQty = 6;
    item.StockUnitBaseQty = 24;
    item.BaseUnit->ID = 1;
    item.SupplierTaxExempt = false;
    TmgrStockSupplier links;
    links.SetStock(&item);
    struct Case {
        bool baseFirst;
        QString typed, other;
    };
    for (const Case& c : {Case{true, "24", "4"}, Case{false, "3", "18"}}) {
        TddStockSupplierMod dialog(nullptr);
        dialog.InitializeAdd(&links);
        dialog.InitializeStock(&item);
        dialog.CopyObjectToGUI();
        dialog.UnitForm->show();
        dialog.UnitForm->chkSupplyUnitStock->click(); // off: the unit panel opens
        (c.baseFirst ? dialog.UnitForm->rdbBaseUnitQty : dialog.UnitForm->rdbTransferUnitQty)->click();
        QLineEdit* typed = c.baseFirst ? dialog.UnitForm->edtBaseUnitQty : dialog.UnitForm->edtTransferUnitQty;
        QLineEdit* other = c.baseFirst ? dialog.UnitForm->edtTransferUnitQty : dialog.UnitForm->edtBaseUnitQty;
        TypeInto(typed, c.typed);
        EXPECT_EQ(other->text(), c.other);
    }
    // A minimum order of 2 purchase units of 24 at 30 each.
    DriveModals({[](QWidget* w) {
        auto* s = Modal<TfrmStockSupplierMod>(w);
        if (!s)
            return false;
        s->cmbSupplier->setCurrentIndex(s->cmbSupplier->findData(1));
        TypeInto(s->edtSupplyUnitCost, QStringLiteral("30"));
        TypeInto(s->edtOrderQuantity, QStringLiteral("2"));
        EXPECT_EQ(s->edtCalcOrderCost->text(), QStringLiteral("60.00"));
        TypeInto(s->edtSupplierCode, QString(17, 'S'));
        QTest::mouseClick(s->btnOk, Qt::LeftButton);
        EXPECT_TRUE(s->isVisible()) << "a 17-character code is refused";
        TypeInto(s->edtSupplierCode, QString(16, 'S'));
        QTest::mouseClick(s->btnOk, Qt::LeftButton);
        return true;
    }});
    TddStockSupplierRvwTab tab;
    tab.InitializeStock(&item, true);
    tab.ExecuteAddItem();
    ASSERT_EQ(tab.GetRecordCount(), 1);
    EXPECT_TRUE(TakeMessages().join(QLatin1Char('\n')).contains(QStringLiteral("Supplier code cannot be greater than 16 characters.")));
    TStockSupplier* link = tab.StockSuppliers.GetItem(0);
    EXPECT_DOUBLE_EQ(link->OrderUnitQty, 48);
    EXPECT_EQ(link->SupplierCode.size(), 16);
    // A base quantity of 0 shows a cost of 0; deleting the preferred leaves the next one preferred.
    link->SupplyUnitBaseQty = 0;
    EXPECT_EQ(tab.PopulateGridRow(0, Column(*tab.GridDirector, QStringLiteral("StkSupBaseUnitCost"))).toDouble(), 0.0);
    Run("insert into tblSupplier (ID, LogicalID, Code, Description, OrganizationID) values (2, 2, 'BE', 'Best', 1)");
    TStockSupplier* second = tab.StockSuppliers.Add();
    second->SupplierID = 2;
    tab.ExecuteRefreshData();
    EXPECT_EQ(tab.DefaultSupplierID, 1);
    SelectRows(tab, {0});
    tab.ExecuteDeleteItem();
    EXPECT_EQ(tab.DefaultSupplierID, 2);
}

TEST_P(StockDialogs, TheRetailEditorMakesAnItemPerStyleAndColourWithPLUsFrom18999)
{
    Run("insert into tblStyle (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Small', 1), (2, 2, 'Medium', 1)");
    Run("insert into tblColour (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Red', 1), (2, 2, 'Blue', 1)");
    StoreItem(QStringLiteral("TEE Small Red"), 18998); // its code and PLU are taken
    const auto definition = [](TfrmRetailMod& f) {
        TypeInto(f.edtDescription, QStringLiteral("T-Shirt"));
        TypeInto(f.edtTillDescription, QStringLiteral("TEE"));
        TypeInto(f.edtCode, QStringLiteral("TEE"));
        f.cmbOrganization->setCurrentIndex(f.cmbOrganization->findData(1));
        f.cmbCategory->showPopup();
        f.cmbCategory->hidePopup();
        f.cmbCategory->setCurrentIndex(f.cmbCategory->findData(1));
    };
    const auto tickAll = [](QListWidget* list) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Checked);
    };
    // Cancel stores nothing.
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmRetailMod>(w);
        if (!f)
            return false;
        definition(*f);
        QTest::mouseClick(f->btnNext, Qt::LeftButton);
        tickAll(f->cklStyles);
        QTest::mouseClick(f->btnNext, Qt::LeftButton);
        tickAll(f->cklColours);
        QTest::mouseClick(f->btnNext, Qt::LeftButton);
        QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        return true;
    }});
    EXPECT_FALSE(RunAddRetail(nullptr, nullptr));
    EXPECT_EQ(Count("tblRetail"), 0);
    EXPECT_EQ(Count("tblStock", "RetailID <> 0 or StockType = 'R'"), 0);

    QStringList refusals;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmRetailMod>(w);
        if (!f)
            return false;
        auto* d = dynamic_cast<TddRetailMod*>(TDialogDirector::ByForm(f));
        definition(*f);
        QTest::mouseClick(f->btnNext, Qt::LeftButton);
        tickAll(f->cklStyles);
        f->cklStyles->setCurrentRow(0);
        TypeCell(*d->StylePriceGrid, 0, QStringLiteral("stylePrice"), QStringLiteral("9.5"));
        QTest::mouseClick(f->btnNext, Qt::LeftButton);
        tickAll(f->cklColours);
        QTest::mouseClick(f->btnNext, Qt::LeftButton);
        Grab(f, QStringLiteral("retail_editor"));
        EXPECT_EQ(d->Generated.size(), 4u);
        TakeMessages();
        TypeCell(*d->StockGrid, 0, QStringLiteral("stockPLU"), QStringLiteral("19000"));
        refusals = TakeMessages();
        QTest::mouseClick(f->btnFinish, Qt::LeftButton);
        return true;
    }});
    ASSERT_TRUE(RunAddRetail(nullptr, nullptr));
    EXPECT_EQ(refusals, QStringList{"PLU must be less than 19000"});
    const int retail = Scalar("select ID from tblRetail where Description = 'T-Shirt'").toInt();
    ASSERT_NE(retail, 0);
    auto column = [&](const QString& sql) {
        QStringList values;
        auto q = RunQuery(Db(), "test", {sql}, {retail});
        for (q->First(); !q->Eof(); q->Next())
            values << q->Field(0).AsString();
        return values;
    };
    EXPECT_EQ(column("select PLU from tblStock where RetailID = ? order by PLU desc"), (QStringList{"18999", "18997", "18996", "18995"}));
    const QStringList shortNames = column("select ShortDescription from tblStock where RetailID = ? order by PLU desc");
    EXPECT_EQ(shortNames.value(0), QStringLiteral("TEE Small Red"));
    for (const QString& n : shortNames)
        EXPECT_LE(n.size(), 16);
    EXPECT_TRUE(column("select ShortDescription from tblStock where RetailID = ? order by PLU desc").contains(QStringLiteral("TEE Medium Blue")));
    EXPECT_NE(Scalar("select Code from tblStock where RetailID = ? and PLU = 18999", {retail}).toString(), QStringLiteral("TEE Small Red"))
        << "a clashing code is replaced";
    EXPECT_EQ(Count("tblStockPriceLevel", "PriceLevelID = 50 and StockID in (select ID from tblStock where RetailID = ?)", {retail}), 4)
        << "levels up to 50 are set";
    EXPECT_DOUBLE_EQ(Scalar("select Price from tblStockPriceLevel where PriceLevelID = 1 and StockID = "
                            "(select ID from tblStock where RetailID = ? and PLU = 18999)", {retail}).toDouble(), 9.5);

    // Unticking a style deletes its items logically.
    TRetail object;
    object.ID = retail;
    object.Load();
    object.ActivateSubjects(true, false);
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmRetailMod>(w);
        if (!f)
            return false;
        QTest::mouseClick(f->btnNext, Qt::LeftButton);
        f->cklStyles->item(1)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(f->btnNext, Qt::LeftButton);
        QTest::mouseClick(f->btnNext, Qt::LeftButton);
        QTest::mouseClick(f->btnFinish, Qt::LeftButton);
        return true;
    }});
    ASSERT_TRUE(RunRetailEditor(&object, nullptr, nullptr));
    EXPECT_EQ(Count("tblStock", "RetailID = ? and IsDeleted = 'Y'", {retail}), 2);
    EXPECT_EQ(Count("tblStock", "RetailID = ? and IsDeleted = 'N'", {retail}), 2);
}

TEST_P(StockDialogs, ARetailItemIsLockedAndItsRetailWizardButtonOpensTheEditor)
{
    Run("insert into tblRetail (ID, LogicalID, Description, TillDescription, OrganizationID, CategoryID) values (1, 1, 'Cap', 'CAP', 1, 1)");
    const int item = StoreItem(QStringLiteral("CAP Red"), 18999, [](TStock& s) {
        s.StockType = stRetail;
        s.RetailID = 1;
    });
    bool okEnabled = true, continueShown = true, descriptionEnabled = true;
    QString editor;
    TStock stock;
    stock.ID = item;
    DriveModals({[&](QWidget* w) {
                     auto* f = Modal<TfrmStockMod>(w);
                     if (!f)
                         return false;
                     okEnabled = f->btnOk->isEnabled();
                     continueShown = f->btnAddAnother->isVisible();
                     descriptionEnabled = f->edtDescription->isEnabled();
                     QTest::mouseClick(f->btnRetail, Qt::LeftButton);
                     return true;
                 },
                 [&](QWidget* w) {
                     auto* r = Modal<TfrmRetailMod>(w);
                     if (!r)
                         return false;
                     editor = r->edtDescription->text();
                     QTest::mouseClick(r->btnCancel, Qt::LeftButton);
                     return true;
                 }});
    EXPECT_FALSE(ExecuteModifyStock(&stock, nullptr, nullptr));
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(continueShown);
    EXPECT_FALSE(descriptionEnabled);
    EXPECT_EQ(editor, QStringLiteral("Cap")) << "the editor opens on the item's retail object";
    EXPECT_EQ(Count("tblStock", "RetailID = 1"), 1) << "cancelled: nothing generated";
}

TEST_P(StockDialogs, TwoItemsOfOnePictureShareOneKeypadGraphicAndAMissingPictureIsDropped)
{
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("cola.bmp"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(bmp, "BMP"));
    for (const char* name : {"Cola", "Cola Zero"})
        ASSERT_TRUE(Add([&](TfrmStockMod& f, TddStockMod& d) {
            TypeInto(f.edtDescription, QLatin1String(name));
            ChooseCategory(f, 1);
            d.AskImageFile = [bmp](const QString&) { return bmp; };
            QTest::mouseClick(f.btnLoadImage, Qt::LeftButton);
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
        }));
    EXPECT_EQ(Count("tblKeypadGraphic", "GraphicPath = ?", {bmp}), 1);
    const int graphic = Scalar("select ID from tblKeypadGraphic where GraphicPath = ?", {bmp}).toInt();
    EXPECT_NE(graphic, 0);
    EXPECT_EQ(Count("tblStock", "KeypadGraphicID = ?", {graphic}), 2);

    QFile::remove(bmp);
    const int id = Scalar("select ID from tblStock where Description = 'Cola'").toInt();
    ASSERT_TRUE(Modify(id, [](TfrmStockMod& f, TddStockMod&) { QTest::mouseClick(f.btnOk, Qt::LeftButton); }));
    EXPECT_EQ(Scalar("select KeypadGraphicID from tblStock where ID = ?", {id}).toInt(), 0);
    EXPECT_TRUE(Scalar("select GraphicPath from tblStock where ID = ?", {id}).toString().isEmpty());
}

TEST_P(StockDialogs, TheRetailPLUProcedureTakesTheHighestFreeAtOrBelowTheCandidate)
{
    StoreItem(QStringLiteral("A"), 18999);
    StoreItem(QStringLiteral("B"), 1);
    struct Case {
        int candidate, organisation, expected;
    };
    for (const Case c : {Case{18999, 1, 18998}, Case{18998, 1, 18998}, Case{1, 1, 0}, Case{1, 2, 1}, Case{25000, 0, 18998}})
        EXPECT_EQ(Procedures().Call(*director_, QStringLiteral("sp_tblStock_GenerateRetailPLU"), {c.candidate, c.organisation}).toInt(),
                  c.expected)
            << c.candidate << " in " << c.organisation;
}

TEST_P(StockDialogs, RecipeLinesTakeTheFirstAsChargeableRefuseADuplicateAndACouponDropsIt)
{
    const int gin = StoreItem(QStringLiteral("Gin"), 30);
    StoreItem(QStringLiteral("Tonic"), 31);
    const int recipe = StoreItem(QStringLiteral("G&T"), 32, [](TStock& s) { s.StockType = stRecipe; });
    QString duplicate;
    bool masterShown = true;
    ASSERT_TRUE(Modify(recipe, [&](TfrmStockMod& f, TddStockMod& d) {
        ShowPage(f, QStringLiteral("&Ingredients"));
        const auto pick = [](TfrmStockIngredientMod& i, const QString& item) {
            i.cmbCategory->setCurrentIndex(i.cmbCategory->findData(1));
            i.cmbIngredient->setCurrentIndex(i.cmbIngredient->findText(item));
            TypeInto(i.edtAmount, QStringLiteral("2"));
        };
        Nested({[&](QWidget* w) {
                    auto* i = Modal<TfrmStockIngredientMod>(w);
                    if (!i)
                        return false;
                    EXPECT_TRUE(i->btnContinue->isDefault());
                    Grab(i, QStringLiteral("stock_ingredient_dialog"));
                    pick(*i, QStringLiteral("Gin"));
                    QTest::mouseClick(i->btnContinue, Qt::LeftButton);
                    return true;
                },
                [&](QWidget* w) {
                    auto* i = Modal<TfrmStockIngredientMod>(w);
                    if (!i)
                        return false;
                    pick(*i, QStringLiteral("Gin"));
                    TakeMessages();
                    QTest::mouseClick(i->btnOk, Qt::LeftButton);
                    duplicate = TakeMessages().join(QLatin1Char('\n'));
                    pick(*i, QStringLiteral("Tonic"));
                    QTest::mouseClick(i->btnOk, Qt::LeftButton);
                    return true;
                }},
               [&] { QTest::mouseClick(d.IngredientTab->Frm->btnAdd, Qt::LeftButton); });
        QStringList lines;
        for (int r = 0; r < d.IngredientTab->GetRecordCount(); ++r)
            lines << d.IngredientTab->PopulateGridRow(r, 1).toString();
        EXPECT_EQ(lines, (QStringList{"Gin", "Tonic"}));
        EXPECT_EQ(d.IngredientTab->Frm->cmbChargeableItem->currentText(), QStringLiteral("Gin"));
        masterShown = d.IngredientTab->Frm->pnlTabFooterRecipeMaster->isVisibleTo(d.IngredientTab->Frm);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_TRUE(duplicate.contains(QStringLiteral("Ingredient 'Gin' already selected."))) << duplicate.toStdString();
    EXPECT_FALSE(masterShown) << "only <This Stock>";
    EXPECT_EQ(Scalar("select ChargeableItemID from tblStock where ID = ?", {recipe}).toInt(), gin);
    EXPECT_EQ(Count("tblStockRecipe", "ParentStockID = ?", {recipe}), 2);

    ASSERT_TRUE(Modify(recipe, [](TfrmStockMod& f, TddStockMod& d) {
        d.IngredientTab->Frm->chkStockTypeCoupon->click();
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(Scalar("select StockType from tblStock where ID = ?", {recipe}).toString(), QStringLiteral("C"));
    EXPECT_EQ(Scalar("select ChargeableItemID from tblStock where ID = ?", {recipe}).toInt(), 0);
}

TEST_P(StockDialogs, AFamilyReachedThroughTheCategoryIsShownApartAndItsSingleLinkDropped)
{
    const int item = StoreItem(QStringLiteral("Lemonade"), 40);
    Run("insert into tblStockFamily (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Softs', 1), (2, 2, 'Promo', 1)");
    Run("insert into tblStockFamilyCategory (StockFamilyID, CategoryID) values (1, 1)");
    Run("insert into tblStockFamilyStock (StockFamilyID, StockID) values (1, ?)", {item});
    Run("insert into tblStockFamilyItem (FamilyID, StockID) values (1, ?)", {item});
    QStringList implied, available;
    ASSERT_TRUE(Modify(item, [&](TfrmStockMod& f, TddStockMod& d) {
        ShowPage(f, QStringLiteral("&Families"));
        for (int i = 0; i < d.FamilyTab->Frm->lbDefault->count(); ++i)
            implied << d.FamilyTab->Frm->lbDefault->item(i)->text();
        for (int i = 0; i < d.FamilyTab->Frm->lbAvailable->count(); ++i)
            available << d.FamilyTab->Frm->lbAvailable->item(i)->text();
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(implied, QStringList{"Softs"});
    EXPECT_EQ(available, QStringList{"Promo"});
    EXPECT_EQ(Count("tblStockFamilyItem", "FamilyID = 1 and StockID = ?", {item}), 1) << "still a member through its category";
    EXPECT_EQ(Count("tblStockFamilyStock", "StockFamilyID = 1 and StockID = ?", {item}), 0) << "its single link dropped";
}

TEST_P(StockDialogs, CostOverridesListEveryDepartmentAndStoreTheCostPerBaseUnit)
{
    Run("insert into tblDepartment (ID, LogicalID, Description, OrganizationID) values (2, 2, 'Deck', 1), (3, 3, 'Roof', 1)");
    const int item = StoreItem(QStringLiteral("Ale"), 50, [](TStock& s) {
        TStockSupplier* link = s.StockSuppliers->Add();
        link->SupplierID = 1;
        link->SupplyUnitType = sfBaseMultiple;
        link->SupplyUnitBaseQty = 24;
        link->SupplyUnitCost = 30;
        s.DefaultSupplierID = 1;
    });
    QStringList suppliers, costs;
    ASSERT_TRUE(Modify(item, [&](TfrmStockMod& f, TddStockMod& d) {
        TddStockDepartmentOverrideRvwTab& tab = *d.CostOverrideTab;
        ASSERT_EQ(tab.GetRecordCount(), 3);
        for (int r = 0; r < 3; ++r) {
            suppliers << Cell(*tab.GridDirector, r, QStringLiteral("fldSupplier"));
            costs << QString::number(tab.PopulateGridRow(r, Column(*tab.GridDirector, QStringLiteral("fldCost"))).toDouble());
        }
        TypeCell(*tab.GridDirector, 0, QStringLiteral("fldSupplier"), QStringLiteral("Acme"));
        TypeCell(*tab.GridDirector, 0, QStringLiteral("fldCost"), QStringLiteral("48"));
        EXPECT_EQ(tab.PopulateGridRow(0, Column(*tab.GridDirector, QStringLiteral("fldCost"))).toDouble(), 48.0);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(suppliers, (QStringList{"<DEFAULT>", "<DEFAULT>", "<DEFAULT>"}));
    EXPECT_EQ(costs, (QStringList{"0", "0", "0"}));
    EXPECT_DOUBLE_EQ(Scalar("select BaseUnitCurrentCost from tblStockDepartmentOverride where StockID = ? and StockSupplierID <> 0", {item}).toDouble(), 2.0);
}

TEST_P(StockDialogs, TheBalanceShowsThePickedUnitAndLocationPricesKeepTheirMarkers)
{
    const int item = StoreItem(QStringLiteral("Cider"), 60, [](TStock& s) { s.TransferUnitBaseQty = 12; });
    Run("insert into tblLocationStock (LocationID, StockID, Quantity) values (10, ?, 120)", {item});
    TStock stock;
    stock.ID = item;
    stock.Load();
    stock.ActivateSubjects(true, false);
    {
        TddStockLocationBalanceTab balance;
        balance.InitializeStock(&stock);
        balance.ExecuteReloadData();
        ASSERT_EQ(balance.GetRecordCount(), 1);
        const int qoh = Column(*balance.GridDirector, QStringLiteral("LocationQOH"));
        EXPECT_DOUBLE_EQ(balance.PopulateGridRow(0, qoh).toDouble(), 120.0);
        balance.Frm->cmbDisplayUnit->setCurrentIndex(balance.Frm->cmbDisplayUnit->findText(QStringLiteral("TRANSFER")));
        EXPECT_DOUBLE_EQ(balance.PopulateGridRow(0, qoh).toDouble(), 10.0);
    }

    // Prices at a location: the markers, and a second price for one location and level refused.
    Run("insert into tblClerkType (ID, LogicalID, Description, OrganizationID) values (5, 5, 'Managers', 1)");
    Run("insert into tblClerk (LogicalID, FullName, ClerkTypeID) values (7, 'Sam', 5)");
    TddStockLocationPriceRvwTab prices;
    prices.InitializeSystemClerk(7, false);
    prices.InitializeStock(&stock);
    const auto add = [&](int level, const QString& price) {
        QString refused;
        DriveModals({[&, level, price](QWidget* w) {
            auto* p = Modal<TfrmStockLocationPriceMod>(w);
            if (!p)
                return false;
            p->cxLocation->setCurrentIndex(p->cxLocation->findData(10));
            p->cmbPriceLevel->setCurrentIndex(p->cmbPriceLevel->findData(level));
            p->cmbPrice->setCurrentText(price);
            TakeMessages();
            QTest::mouseClick(p->btnOk, Qt::LeftButton);
            refused = TakeMessages().join(QLatin1Char('\n'));
            if (p->isVisible())
                QTest::mouseClick(p->btnCancel, Qt::LeftButton);
            return true;
        }});
        prices.ExecuteAddItem();
        return refused;
    };
    EXPECT_EQ(add(1, QStringLiteral("Disabled")), QString());
    EXPECT_EQ(add(2, QStringLiteral("Open")), QString());
    EXPECT_TRUE(add(1, QStringLiteral("4")).contains(QStringLiteral("An override is already defined for the selected Location/Price Level combination.")))
        << "refused while the first is not saved";
    EXPECT_EQ(prices.GetRecordCount(), 2);
    prices.FinalizeStock(&stock);
    stock.LocationPrices->SetChanged(); // as the item dialog's copy back marks it
    stock.SetChanged();
    ASSERT_TRUE(stock.Save());
    EXPECT_EQ(Scalar("select Price from tblLocationStockPriceLevel where StockID = ? and PriceLevelID = 1", {item}).toDouble(), 1000000.0);
    EXPECT_EQ(Scalar("select Price from tblLocationStockPriceLevel where StockID = ? and PriceLevelID = 2", {item}).toDouble(), 1000001.0);

    TStockLocationPriceLevel odd;
    odd.Price = 1000001.5;
    TddStockLocationPriceMod dialog(nullptr);
    dialog.InitializeModify(&odd);
    dialog.CopyObjectToGUI();
    EXPECT_EQ(dialog.Frm->cmbPrice->currentText(), QStringLiteral("Open"));
}

INSTANTIATE_TEST_SUITE_P(Engines, StockDialogs, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
