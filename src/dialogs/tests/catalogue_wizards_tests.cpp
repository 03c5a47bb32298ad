// The stock wizards and the group and family dialogs on both engines: what each stores, the
// price arithmetic, the free-PLU search, and that a bulk run failing at its last item stores
// nothing.

#include "dialogs_fixture.h"

#include "dialogs/catalogue/combo_wizard.h"
#include "dialogs/catalogue/gl_code_wizard.h"
#include "dialogs/catalogue/group_dialog.h"
#include "dialogs/catalogue/modifier_plu_wizard.h"
#include "dialogs/catalogue/price_level_wizard.h"
#include "dialogs/catalogue/quick_price_wizard.h"
#include "dialogs/catalogue/stock_family_dialog.h"
#include "dialogs/catalogue/wizard_selection.h"
#include "objects/stock/stock.h"
#include "objects/stock/stock_procedures.h"
#include "ui/combos.h"
#include "ui/lookup_combo.h"
#include "ui/small_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace bv::test {
namespace {

// ---- Price arithmetic

TEST(CataloguePrices, ProjectedPricesFollowTheChangeAndTheRounding)
{
    struct Case {
        double source, rate;
        bool percentage, margin;
        TPriceRounding rounding;
        double amount, expected;
    };
    const Case cases[] = {
        {2.37, 0, false, false, prRoundUp, 0.05, 2.40},
        {2.37, 0, false, false, prRound, 0.05, 2.35},
        {2.37, 0, false, false, prRoundDown, 0.05, 2.35},
        {2.35, 0, false, false, prRoundUp, 0.05, 2.35}, // an exact multiple stays
        {47.45, 0, false, false, prRound, 1, 48},
        {47.44, 0, false, false, prRound, 1, 47},
        {2, 100, true, true, prNone, 0, 0},          // a margin of 100
        {2, 50, true, true, prNone, 0, 4},           // cost 2 at 50 % margin
        {2, 50, true, false, prNone, 0, 3},          // 50 % on 2
        {5, -1.5, false, false, prNone, 0, 3.5},     // a negative fixed change
        {2.37, 0, false, false, prRoundUp, 0, 2.37}, // rounding by 0: none
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ProjectedPrice(c.source, c.rate, c.percentage, c.margin, c.rounding, c.amount), c.expected, 1e-9)
            << c.source << " " << c.rate << " " << int(c.rounding) << " " << c.amount;
}

TEST(CataloguePrices, PriceCellsTakeTheMarkersAndNumbers)
{
    EXPECT_EQ(PriceFromText(QStringLiteral("Disabled")), 1000000);
    EXPECT_EQ(PriceFromText(QStringLiteral("Open")), 1000001);
    EXPECT_EQ(PriceFromText(QStringLiteral("3.25")), 3.25);
    EXPECT_EQ(PriceFromText(QStringLiteral("abc")), 0);
}

TEST(CataloguePLUs, TheFreeRunSearchAlwaysEnds)
{
    std::set<int> oneToFive{1, 2, 3, 4, 5};
    EXPECT_EQ(FirstFreePLURun(oneToFive, oneToFive, 2), 6);
    // 7 is held in the organisation: the run 6-7 fails, so 8 starts the next.
    EXPECT_EQ(FirstFreePLURun(oneToFive, {1, 2, 3, 4, 5, 7}, 2), 8);
    std::set<int> all;
    for (int plu = 1; plu < 19000; plu += 2)
        all.insert(plu); // every other one: no two in a row are free
    EXPECT_EQ(FirstFreePLURun(all, all, 2), 0);
    EXPECT_EQ(FirstFreePLURun({}, {}, 1), 1);
    std::set<int> nearTop;
    for (int plu = 1; plu <= 18997; ++plu)
        nearTop.insert(plu);
    EXPECT_EQ(FirstFreePLURun(nearTop, nearTop, 2), 18998);
    EXPECT_EQ(FirstFreePLURun(nearTop, nearTop, 3), 0) << "18998-19000 would reach the system range";
}

// ---- With the database

// Focuses a grid's row (a list index).
void SelectRowsOf(TDevExQuantumGridDirector& grid, int row)
{
    QTableView* view = grid.GridView();
    auto* proxy = qobject_cast<QAbstractProxyModel*>(view->model());
    const QModelIndex index = proxy ? proxy->mapFromSource(proxy->sourceModel()->index(row, 0)) : view->model()->index(row, 0);
    view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

class CatalogueWizards : public DialogsTest {
protected:
    void SetUp() override
    {
        RegisterStockProcedures(); // before the connection opens, which takes the functions
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblOrganization (ID, LogicalID, Description) values (1, 1, 'North'), (2, 2, 'South')");
        Run("insert into tblPriceLevel (ID, Description) values (1, 'Normal'), (2, 'Happy hour')");
        Run("insert into tblGroup (ID, LogicalID, Description, OrganizationID) values (1, 17, 'Drinks', 1), (2, 18, 'Food', 1)");
        Run("insert into tblCategory (ID, LogicalID, Description, GroupID) values (1, 1, 'Beer', 1), (2, 2, 'Wine', 1), (3, 3, 'Pies', 2)");
    }
    // An insert or update of an item with this description fails, as a full disk would.
    void RefuseStockDescribed(const QString& description)
    {
        if (IsPg()) {
            Run(QStringLiteral("create function bv_refuse_stock() returns trigger as $$ begin if new.Description = '%1' then "
                               "raise exception 'refused'; end if; return new; end $$ language plpgsql")
                    .arg(description));
            Run("create trigger refuse_stock before insert or update on tblStock for each row execute function bv_refuse_stock()");
        } else {
            Run(QStringLiteral("create trigger refuse_stock_insert before insert on tblStock when new.Description = '%1' "
                               "begin select raise(abort, 'refused'); end")
                    .arg(description));
            Run(QStringLiteral("create trigger refuse_stock_update before update on tblStock when new.Description = '%1' "
                               "begin select raise(abort, 'refused'); end")
                    .arg(description));
        }
    }
    // Opens a combo's list (so that its lookup loads) and picks the entry of `id`.
    static void Pick(TcxComboBox* combo, int id)
    {
        combo->showPopup();
        combo->hidePopup();
        combo->setCurrentIndex(combo->findData(id));
    }
    static void Tick(QListWidget* list, const QString& text, bool on = true)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text)
                list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
};

TEST_P(CatalogueWizards, ThePriceLevelWizardPicksItemsByFamilyGroupAndCategoryAndStoresAllOrNothing)
{
    Run("insert into tblStock (ID, Code, Description, CategoryID, StockType, PLU, Saleable) values "
        "(1, 'L', 'Lager', 1, 'S', 1, 'Y'), (2, 'A', 'Ale', 1, 'S', 2, 'Y'), (3, 'R', 'Red', 2, 'S', 3, 'Y'), "
        "(4, 'T', 'Tee', 2, 'T', 4, 'Y'), (5, 'M', 'Mix', 1, 'R', 5, 'Y'), (6, 'P', 'Pie', 3, 'S', 6, 'Y')");
    Run("insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values "
        "(1, 1, 1, 2.37), (2, 2, 1, 1000000), (3, 3, 1, 4), (4, 4, 1, 10), (5, 5, 1, 3), (6, 6, 1, 5), (7, 1, 2, 1000001)");
    Run("insert into tblStockFamily (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Bar', 1), (2, 2, 'Also bar', 1)");
    Run("insert into tblStockFamilyStock (StockFamilyID, StockID) values (1, 1), (1, 4), (2, 1)");
    ResolveStockFamilyMembers(1);
    ResolveStockFamilyMembers(2);

    const auto run = [&](const std::function<void(TfrmPriceLevelWizard*)>& choose, bool finish) {
        TddPriceLevelWizard wizard(nullptr);
        std::vector<QString> listed;
        DriveModals({[&](QWidget* w) {
            auto* f = Modal<TfrmPriceLevelWizard>(w);
            if (!f)
                return false;
            Pick(f->cmbSource, 1);
            Pick(f->cmbDestination, 2);
            EXPECT_TRUE(f->GoNext());
            choose(f);
            EXPECT_TRUE(f->GoNext());
            Grab(f, QStringLiteral("price_level_wizard"));
            for (const TPriceLevelWizardObject& r : wizard.Rows())
                listed.push_back(r.Stock->Code);
            if (!finish || !f->GoFinish())
                f->reject();
            return true;
        }});
        wizard.DirectBoolean();
        std::sort(listed.begin(), listed.end());
        return listed;
    };
    // Two families: the lager once; the retail tee not through a family alone.
    EXPECT_EQ(run([](TfrmPriceLevelWizard* f) { Tick(f->clsFamilies, "Bar"), Tick(f->clsFamilies, "Also bar"); }, false),
              (std::vector<QString>{"L"}));
    // Through the group: its categories are implied; the disabled ale is dropped, the retail tee comes.
    EXPECT_EQ(run([](TfrmPriceLevelWizard* f) {
                  Tick(f->clsGroups, "Drinks");
                  EXPECT_FALSE(f->clsCategories->item(0)->flags() & Qt::ItemIsEnabled) << "implied by its group";
              },
                  false),
              (std::vector<QString>{"L", "M", "R", "T"}));
    // Round up to 0.05 on a fixed +0 from level 1 into level 2: stored for the chosen category.
    run([](TfrmPriceLevelWizard* f) {
        Tick(f->clsCategories, "Beer");
        f->edtRate->setText(QStringLiteral("0"));
        f->chkRounding->setChecked(true);
        f->edtRounding->setText(QStringLiteral("0.05"));
        f->rdoRoundUp->click();
    },
        true);
    EXPECT_NEAR(Scalar("select Price from tblStockPriceLevel where StockID = 1 and PriceLevelID = 2").toDouble(), 2.40, 1e-9);
    EXPECT_NEAR(Scalar("select Price from tblStockPriceLevel where StockID = 5 and PriceLevelID = 2").toDouble(), 3.00, 1e-9);
    EXPECT_EQ(Count("tblStockPriceLevel", "StockID = 2 and PriceLevelID = 2"), 0) << "a disabled source drops the item";

    // A failure at the last item stores none of the run.
    RefuseStockDescribed(QStringLiteral("Red"));
    Run("update tblStockPriceLevel set Price = 1 where PriceLevelID = 2");
    run([](TfrmPriceLevelWizard* f) {
        Tick(f->clsGroups, "Drinks");
        f->edtRate->setText(QStringLiteral("1"));
    },
        true);
    EXPECT_EQ(Count("tblStockPriceLevel", "PriceLevelID = 2 and Price <> 1"), 0);
    const QStringList shown = TakeMessages();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.back().contains(QStringLiteral("\"Red\""))) << shown.back().toStdString();
}

TEST_P(CatalogueWizards, ThePriceLevelWizardAsksForBothLevels)
{
    TddPriceLevelWizard wizard(nullptr);
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmPriceLevelWizard>(w);
        if (!f)
            return false;
        EXPECT_FALSE(f->GoNext());
        Pick(f->cmbSource, 1);
        EXPECT_FALSE(f->GoNext());
        f->reject();
        return true;
    }});
    wizard.DirectBoolean();
    EXPECT_EQ(TakeMessages(), (QStringList{"Please select a source price level. ", "Please select a destination price level. "}));
}

TEST_P(CatalogueWizards, TheQuickPriceWizardKeepsOneCopyPerEditedItemAndStoresOnlyThose)
{
    Run("insert into tblStock (ID, Code, Description, CategoryID, StockType, PLU, Saleable) values "
        "(1, 'L', 'Lager', 1, 'S', 1, 'Y'), (2, 'A', 'Ale', 1, 'S', 2, 'Y'), (3, 'X', 'System', 1, 'S', 19500, 'Y'), "
        "(4, 'N', 'Not sold', 1, 'S', 4, 'N')");
    TddQuickPriceWizard wizard(nullptr);
    wizard.InitializeFilters({});
    ASSERT_EQ(wizard.GetRecordCount(), 2) << "saleable items below 19000";
    const auto column = [&](const QString& name) {
        for (int c = 0; c < 20; ++c)
            if (wizard.Grid().FieldNameByIndex(c) == name)
                return c;
        return -1;
    };
    const int lager = wizard.PopulateGridRow(0, column("fldStock")).toString() == QLatin1String("Lager") ? 0 : 1;
    wizard.UpdateGridData(lager, column("fldPL1"), QStringLiteral("Disabled"));
    wizard.UpdateGridData(lager, column("fldPL2"), QStringLiteral("6.5"));
    EXPECT_EQ(wizard.Changed().GetCount(), 1);
    EXPECT_EQ(wizard.PopulateGridRow(lager, column("fldPL1")).toString(), "Disabled");
    Grab(wizard.Frm, QStringLiteral("quick_price_wizard"));
    ASSERT_TRUE(wizard.FormFinishClick());
    EXPECT_EQ(Scalar("select Price from tblStockPriceLevel where StockID = 1 and PriceLevelID = 1").toDouble(), 1000000);
    EXPECT_EQ(Scalar("select Price from tblStockPriceLevel where StockID = 1 and PriceLevelID = 2").toDouble(), 6.5);
    EXPECT_EQ(Count("tblStockPriceLevel", "StockID <> 1"), 0);
}

TEST_P(CatalogueWizards, TheGLCodeWizardGivesCodesToTheChosenCategoriesItems)
{
    Run("insert into tblGLCode (ID, Code, Description) values (1, '4000', 'Sales'), (2, '5000', 'Purchases'), (3, '4100', 'Old')");
    Run("insert into tblStock (ID, Code, Description, CategoryID, StockType, SaleableGLCodeID, SuppliedGLCodeID) values "
        "(1, 'L', 'Lager', 1, 'S', 3, 0), (2, 'A', 'Ale', 1, 'S', 0, 0), (3, 'R', 'Red', 2, 'S', 0, 0), (4, 'P', 'Pie', 3, 'S', 0, 0)");
    struct Case {
        int saleable, supplied;
        bool onlyUnassigned;
        QString group, category;
        QString expected; // "ID:saleable/supplied" per item 1-4
    };
    const Case cases[] = {
        {1, 0, true, "Drinks", "", "1:3/0 2:1/0 3:1/0 4:0/0"},
        {1, 2, false, "", "Beer", "1:1/2 2:1/2 3:0/0 4:0/0"},
        {0, 2, false, "Food", "Wine", "1:3/0 2:0/0 3:0/2 4:0/2"},
    };
    for (const Case& c : cases) {
        Run("update tblStock set SaleableGLCodeID = 0, SuppliedGLCodeID = 0");
        Run("update tblStock set SaleableGLCodeID = 3 where ID = 1");
        TddGLCodeWizard wizard(nullptr);
        messages_->Answer(IDYES);
        DriveModals({[&](QWidget* w) {
            auto* f = Modal<TfrmGLCodeWizard>(w);
            if (!f)
                return false;
            Grab(f, QStringLiteral("gl_code_wizard"));
            if (c.saleable)
                Pick(f->cmbSaleable, c.saleable);
            if (c.supplied)
                Pick(f->cmbSupplied, c.supplied);
            f->chkApply->setChecked(c.onlyUnassigned);
            EXPECT_TRUE(f->GoNext());
            Tick(f->cklGroups, c.group);
            EXPECT_TRUE(f->GoNext());
            Tick(f->cklCategories, c.category);
            EXPECT_TRUE(f->GoNext());
            if (!f->GoFinish())
                f->reject();
            return true;
        }});
        EXPECT_TRUE(wizard.DirectBoolean());
        QStringList got;
        for (int id = 1; id <= 4; ++id)
            got << QStringLiteral("%1:%2/%3")
                       .arg(id)
                       .arg(Scalar("select SaleableGLCodeID from tblStock where ID = ?", {id}).toInt())
                       .arg(Scalar("select SuppliedGLCodeID from tblStock where ID = ?", {id}).toInt());
        EXPECT_EQ(got.join(' '), c.expected);
    }
    TakeMessages();
    // Without a code Next stays.
    TddGLCodeWizard wizard(nullptr);
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmGLCodeWizard>(w);
        if (!f)
            return false;
        EXPECT_FALSE(f->GoNext());
        f->reject();
        return true;
    }});
    wizard.DirectBoolean();
    EXPECT_EQ(TakeMessages(), QStringList{"You must select at least one GL Code to continue."});
}

TEST_P(CatalogueWizards, ThePLUModifierWizardMakesOneRecipeItemPerModifier)
{
    Run("insert into tblCategoryModifier (CategoryID, Description, Position, RecipeQty) values "
        "(1, 'Half', 1, 1), (1, 'Pint', 2, 2)");
    Run("insert into tblStock (ID, Code, Description, CategoryID, StockType, PLU) values "
        "(1, 'K1', 'Keg lager', 1, 'S', 1), (2, 'K2', 'Keg ale', 1, 'S', 2), (3, 'K3', 'Cask', 1, 'S', 3), "
        "(4, 'K4', 'Bottle', 1, 'S', 4), (5, 'K5', 'Can', 1, 'S', 5), (6, 'K8', 'Jug', 1, 'S', 8)");
    const auto run = [&](const QString& start, const QString& prefix, bool finish) {
        TddAutoModifierPLUWizard wizard(nullptr);
        QString proposed;
        QStringList tills;
        DriveModals({[&](QWidget* w) {
            auto* f = Modal<TfrmAutoModifierPLUWizard>(w);
            if (!f)
                return false;
            Grab(f, QStringLiteral("plu_modifier_wizard"));
            wizard.CategoryLookup().SetKeyField(1);
            wizard.StockLookup().SetKeyField(1);
            QTest::mouseClick(f->btnGeneratePLU, Qt::LeftButton);
            proposed = f->edtPLU->text();
            if (!start.isEmpty())
                f->edtPLU->setText(start);
            f->edtPrefix->setText(prefix);
            if (f->GoNext()) {
                for (int i = 0; i < wizard.Generated().GetCount(); ++i)
                    tills << wizard.Generated().GetItem(i)->ShortDescription;
                if (finish && f->GoFinish())
                    return true;
            }
            f->reject();
            return true;
        }});
        wizard.DirectBoolean();
        return std::make_pair(proposed, tills);
    };
    // PLUs 1 to 5 taken: 6 is proposed; a start whose second PLU is taken is refused.
    auto [proposed, tills] = run(QStringLiteral("7"), QStringLiteral("Lager"), false);
    EXPECT_EQ(proposed, "6");
    EXPECT_TRUE(tills.isEmpty());
    EXPECT_EQ(TakeMessages(), QStringList{"You must select a valid start PLU."});

    const QString prefix = QStringLiteral("Premium imported la"); // 19 characters and a blank
    std::tie(proposed, tills) = run({}, prefix, true);
    EXPECT_EQ(tills, (QStringList{QString(prefix + " Half").left(16), QString(prefix + " Pint").left(16)}));
    EXPECT_EQ(Count("tblStock", "StockType = 'R' and Saleable = 'Y' and ChargeableItemID = 1"), 2);
    EXPECT_EQ(Scalar("select PLU from tblStock where Description = ?", {prefix + " Half"}).toInt(), 6);
    EXPECT_EQ(Scalar("select PLU from tblStock where Description = ?", {prefix + " Pint"}).toInt(), 7);
    EXPECT_EQ(Scalar("select Base from tblStock where Description = ?", {prefix + " Half"}).toString(), "Y");
    EXPECT_EQ(Scalar("select Base from tblStock where Description = ?", {prefix + " Pint"}).toString(), "N");
    EXPECT_EQ(Scalar("select R.Amount from tblStockRecipe R join tblStock S on (S.ID = R.ParentStockID) where S.Description = ?",
                     {prefix + " Pint"})
                  .toDouble(),
              2);
    EXPECT_EQ(Count("tblStockPriceLevel P join tblStock S on (S.ID = P.StockID)", "S.Description = ? and P.Price = 1000000", {prefix + " Half"}), 50);

    // A failure at the last item stores none.
    RefuseStockDescribed(QStringLiteral("Boom Pint"));
    const int before = Count("tblStock");
    run(QStringLiteral("9"), QStringLiteral("Boom"), true);
    EXPECT_EQ(Count("tblStock"), before);
    const QStringList shown = TakeMessages();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.back().contains(QStringLiteral("Boom Pint"))) << shown.back().toStdString();
}

TEST_P(CatalogueWizards, TheWizardListStartsTheChosenWizardAndTheRetailEntryOnlyThroughItsHandler)
{
    TddStockWizardSelection selection(nullptr);
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmStockWizardSelection>(w);
        if (!f)
            return false;
        Grab(f, QStringLiteral("wizard_selection"));
        QTest::mouseClick(f->btnOk, Qt::LeftButton); // "Retail Wizard" is selected first
        return true;
    }});
    EXPECT_TRUE(selection.DirectBoolean());
    EXPECT_EQ(selection.LastStarted, "Retail Wizard");
    EXPECT_FALSE(selection.LastResult) << "no retail editor registered here";

    // The combo wizard: three sizes, a fourth added, a middle one deleted.
    TddComboWizard combo(nullptr);
    combo.OnSizeAdd();
    ASSERT_EQ(combo.Sizes().size(), 4u);
    EXPECT_EQ(combo.Sizes()[3].Description, "Size 4");
    combo.OnSizeDelete(); // no focused row
    EXPECT_EQ(combo.Sizes().size(), 4u);
    SelectRowsOf(combo.Grid(), 1);
    combo.OnSizeDelete();
    SelectRowsOf(combo.Grid(), 2);
    combo.OnSizeDelete();
    combo.OnSizeAdd();
    QStringList sizes;
    for (const TGridObject& s : combo.Sizes())
        sizes << s.Description;
    EXPECT_EQ(sizes, (QStringList{"Sml", "Lrg", "Size 3"}));
    Grab(combo.Frm, QStringLiteral("combo_wizard"));
    combo.Frm->ShowPage(4);
    Grab(combo.Frm, QStringLiteral("combo_wizard_stock_creation"));
}

TEST_P(CatalogueWizards, GroupsTakeTheirNumbersFromThePrintableOrTheOtherRange)
{
    Run("insert into tblGroup (ID, LogicalID, Description, OrganizationID, IsDeleted) values (3, 19, 'Gone', 1, 'Y')");
    Run("insert into tblGroup (ID, LogicalID, Description, OrganizationID) values (4, 1, 'Print A', 1), (5, 2, 'Print B', 1), "
        "(6, 1, 'South print', 2)");
    const auto add = [&](const QString& description, bool printable, int organisation, QString* error = nullptr) {
        TmgrGroup groups;
        TddGroupMod director(nullptr);
        director.InitializeAdd(&groups);
        DriveModals({[&](QWidget* w) {
            auto* f = Modal<TfrmGroupMod>(w);
            if (!f)
                return false;
            Grab(f, QStringLiteral("group_dialog"));
            TypeInto(f->edtDescription, description);
            f->chkPrintable->setChecked(printable);
            f->cmbOrganization->setCurrentIndex(f->cmbOrganization->findData(organisation));
            QTest::mouseClick(f->btnOk, Qt::LeftButton);
            if (f->isVisible())
                f->reject();
            return true;
        }});
        const bool ok = director.DirectBoolean();
        groups.Save();
        const QStringList shown = TakeMessages();
        if (error)
            *error = shown.isEmpty() ? QString() : shown.front();
        return ok ? Scalar("select LogicalID from tblGroup where Description = ?", {description}).toInt() : -1;
    };
    EXPECT_EQ(add(QStringLiteral("Snacks"), false, 1), 19) << "17 and 18 are taken; a deleted 19 does not count";
    EXPECT_EQ(add(QStringLiteral("Printed"), true, 1), 3);
    EXPECT_EQ(add(QStringLiteral("South two"), true, 2), 2) << "per organisation";
    for (int id = 4; id <= 16; ++id)
        Run("insert into tblGroup (ID, LogicalID, Description, OrganizationID) values (?, ?, ?, 1)", {100 + id, id, QStringLiteral("P%1").arg(id)});
    QString error;
    EXPECT_EQ(add(QStringLiteral("Seventeenth"), true, 1, &error), -1);
    EXPECT_TRUE(error.contains(QStringLiteral("You already have 16 groups defined as printable."))) << error.toStdString();
    EXPECT_EQ(add(QStringLiteral("Drinks"), false, 1, &error), -1);
    EXPECT_TRUE(error.contains(QStringLiteral("Description already exists."))) << error.toStdString();
    EXPECT_GT(add(QStringLiteral("Drinks"), false, 2), 16) << "another organisation may use it";

    // Unmarking moves the number to 17 or above.
    TGroup printed;
    printed.ID = Scalar("select ID from tblGroup where Description = 'Printed'").toInt();
    printed.Load();
    TddGroupMod director(nullptr);
    director.InitializeModify(&printed);
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmGroupMod>(w);
        if (!f)
            return false;
        f->chkPrintable->setChecked(false);
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    ASSERT_TRUE(director.DirectBoolean());
    printed.Save();
    EXPECT_GE(Scalar("select LogicalID from tblGroup where Description = 'Printed'").toInt(), 17);
}

TEST_P(CatalogueWizards, TheFamilyDialogStoresOnlyTheHighestChoice)
{
    Run("insert into tblStock (ID, Code, Description, CategoryID, StockType, PLU) values "
        "(1, 'L', 'Lager', 1, 'S', 1), (2, 'P', 'Pie', 3, 'S', 2)");
    Run("insert into tblStockFamily (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Taken', 1)");
    TmgrStockFamily families;
    TddStockFamilyMod director(nullptr);
    director.InitializeAdd(&families);
    bool greyedAndTicked = false;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmStockFamilyMod>(w);
        if (!f)
            return false;
        TypeInto(f->edtDescription, QStringLiteral("Bar range"));
        f->cmbOrganization->setCurrentIndex(f->cmbOrganization->findData(1));
        f->tabSelection->setCurrentWidget(f->tabStock);
        Grab(f, QStringLiteral("stock_family_dialog"));
        // The lager and the pie chosen singly, then the lager's category and the pie's group.
        for (int row = 0; row < director.GetRecordCount(); ++row)
            director.UpdateGridData(row, 0, true);
        f->tabSelection->setCurrentWidget(f->tabCategories);
        Tick(f->lstCategories, QStringLiteral("Beer"));
        f->tabSelection->setCurrentWidget(f->tabGroups);
        Tick(f->lstGroups, QStringLiteral("Food"));
        f->tabSelection->setCurrentWidget(f->tabCategories);
        for (int i = 0; i < f->lstCategories->count(); ++i)
            if (f->lstCategories->item(i)->text() == QLatin1String("Pies"))
                greyedAndTicked = !(f->lstCategories->item(i)->flags() & Qt::ItemIsEnabled)
                                  && f->lstCategories->item(i)->checkState() == Qt::Checked;
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    ASSERT_TRUE(director.DirectBoolean()) << TakeMessages().join('|').toStdString();
    EXPECT_TRUE(greyedAndTicked);
    Run("delete from tblTillUpdate");
    families.Save();
    const int id = Scalar("select ID from tblStockFamily where Description = 'Bar range'").toInt();
    EXPECT_EQ(Count("tblStockFamilyGroup", "StockFamilyID = ? and GroupID = 2", {id}), 1);
    EXPECT_EQ(Count("tblStockFamilyCategory", "StockFamilyID = ? and CategoryID = 1", {id}), 1);
    EXPECT_EQ(Count("tblStockFamilyStock", "StockFamilyID = ?", {id}), 0) << "both items come through their category or group";

    // The same name is refused in one organisation and allowed in another.
    for (const auto& [organisation, accepted] : {std::pair{1, false}, std::pair{2, true}}) {
        TmgrStockFamily more;
        TddStockFamilyMod again(nullptr);
        again.InitializeAdd(&more);
        DriveModals({[&](QWidget* w) {
            auto* f = Modal<TfrmStockFamilyMod>(w);
            if (!f)
                return false;
            TypeInto(f->edtDescription, QStringLiteral("Taken"));
            f->cmbOrganization->setCurrentIndex(f->cmbOrganization->findData(organisation));
            QTest::mouseClick(f->btnOk, Qt::LeftButton);
            if (f->isVisible())
                f->reject();
            return true;
        }});
        EXPECT_EQ(again.DirectBoolean(), accepted) << organisation;
        TakeMessages();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CatalogueWizards, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
