// The catalogue's small dialogs on both engines: units, GL codes, discount types (on the
// organisation's page), categories with their modifiers, suppliers with their submission
// details and stock items. Each drives the form offscreen and checks the stored rows.

#include "dialogs_fixture.h"

#include "dialogs/catalogue/category_dialog.h"
#include "dialogs/catalogue/category_modifiers.h"
#include "dialogs/catalogue/discount_types.h"
#include "dialogs/catalogue/gl_code_dialog.h"
#include "dialogs/catalogue/supplier_dialog.h"
#include "dialogs/catalogue/supplier_stock.h"
#include "dialogs/catalogue/unit_dialog.h"
#include "objects/stock/stock_procedures.h"
#include "objects/stock/supplier_submission.h"
#include "ui/combos.h"
#include "ui/lookup_combo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace bv::test {
namespace {

// Runs the director with one step on its form; true when OK was taken.
template <class F, class D>
bool RunForm(D& director, const std::function<void(F*)>& step)
{
    DriveModals({[&](QWidget* w) {
        auto* f = dynamic_cast<F*>(w);
        if (!f)
            return false;
        step(f);
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        if (f->isVisible())
            f->reject();
        return true;
    }});
    return director.DirectBoolean();
}

// The first error of the first message shown, without its "Error : " head; empty for none.
QString FirstError(const QStringList& shown)
{
    if (shown.isEmpty())
        return {};
    const QString line = shown.front().split(QLatin1Char('\n')).front();
    return line.section(QStringLiteral(" : "), 1).trimmed();
}

class CatalogueDialogs : public DialogsTest {
protected:
    void SetUp() override
    {
        RegisterStockProcedures(); // before the connection opens, which takes the functions
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterBackOfficeDialogs();
        Run("insert into tblOrganization (ID, LogicalID, Description) values (1, 1, 'North'), (2, 2, 'South')");
        Run("insert into tblDepartment (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Bar', 1), (2, 2, 'Kitchen', 1)");
        Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (10, 10, 'Bar1', 1)");
        Run("insert into tblTill (LogicalID, LocationID, Description) values (7, 10, 'Till 7')");
        Run("insert into tblPriceLevel (ID, Description) values (1, 'Normal'), (2, 'Happy hour'), (3, 'Staff')");
        Run("insert into tblOrganizationPriceLevel (OrganizationID, PriceLevelID, PriceLevelDescription, Enabled) values "
            "(1, 1, 'Standard', 'Y'), (1, 2, 'Happy', 'Y'), (1, 3, 'Staff', 'N')");
        Run("insert into tblGroup (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Drinks', 1), (2, 2, 'Food', 2)");
    }
};

// ---- Units

TEST_P(CatalogueDialogs, ANewUnitTakesTheNextLogicalIDAndItsPluralFollowsTheDescription)
{
    Run("insert into tblUnit (Description, PluralDescription, LogicalID) values ('Bottle', 'Bottles', 3), ('Keg', '', 7)");
    TmgrUniit units;
    units.Load();
    TddUniitMod director(nullptr);
    director.InitializeAdd(&units);
    QString shownID, plural;
    ASSERT_TRUE(RunForm<TfrmUniitMod>(director, [&](TfrmUniitMod* f) {
        Grab(f, QStringLiteral("unit_dialog"));
        shownID = f->edtLogicalID->text();
        TypeInto(f->edtPluralDescription, QStringLiteral("typed earlier"));
        TypeInto(f->edtDescription, QStringLiteral("Case"));
        plural = f->edtPluralDescription->text();
        TypeInto(f->edtSymbol, QStringLiteral("cs"));
    }));
    units.Save();
    EXPECT_EQ(shownID, "8") << "one above the highest, whatever the gaps";
    EXPECT_EQ(plural, "Case(s)") << "the description overwrites a plural typed before";
    EXPECT_EQ(Count("tblUnit", "Description = 'Case' and PluralDescription = 'Case(s)' and Symbol = 'cs' and LogicalID = 8"), 1);
}

TEST_P(CatalogueDialogs, TheUnitDialogRefusesWhatCannotBeStored)
{
    Run("insert into tblUnit (Description, LogicalID) values ('Bottle', 1)");
    struct Case {
        QString description, error;
    };
    for (const Case& c : {Case{"", "Must enter a Description."}, Case{" Bottle ", "Description already exists."},
                          Case{QString(65, 'u'), "Description must not be longer than 64 characters."}, Case{QString(64, 'u'), ""}}) {
        TmgrUniit units;
        TddUniitMod director(nullptr);
        director.InitializeAdd(&units);
        const bool ok = RunForm<TfrmUniitMod>(director, [&](TfrmUniitMod* f) { TypeInto(f->edtDescription, c.description); });
        EXPECT_EQ(ok, c.error.isEmpty()) << c.description.toStdString();
        const QStringList shown = TakeMessages();
        EXPECT_EQ(FirstError(shown), c.error) << c.description.toStdString();
    }
}

// ---- GL codes

TEST_P(CatalogueDialogs, GLCodesAreUniqueAcrossOrganisations)
{
    Run("insert into tblGLCode (Code, Description, OrganizationID) values ('4000', 'Beer sales', 2)");
    struct Case {
        QString code, description;
        int organisation;
        QString error;
    };
    const Case cases[] = {
        {"4000", "Wine sales", 1, "Code already exists."},
        {"", "Wine sales", 1, "Must enter a Code."},
        {"4100", "", 1, "Must enter a Description."},
        {QString(65, '9'), "Wine", 1, "Code must not be longer than 64 characters."},
        {"4100", "Wine sales", 1, ""},
        {"4200", "Spirits", 0, ""},
    };
    for (const Case& c : cases) {
        TmgrGLCode codes;
        TddGLCodeMod director(nullptr);
        director.InitializeAdd(&codes);
        const bool ok = RunForm<TfrmGLCodeMod>(director, [&](TfrmGLCodeMod* f) {
            Grab(f, QStringLiteral("gl_code_dialog"));
            TypeInto(f->edtCode, c.code);
            TypeInto(f->edtDescription, c.description);
            f->cmbOrganization->setCurrentIndex(f->cmbOrganization->findData(c.organisation));
            f->chkNoCoupons->setChecked(true);
        });
        codes.Save();
        EXPECT_EQ(ok, c.error.isEmpty()) << c.code.toStdString();
        const QStringList shown = TakeMessages();
        EXPECT_EQ(FirstError(shown), c.error) << c.code.toStdString();
    }
    EXPECT_EQ(Count("tblGLCode", "Code = '4100' and Description = 'Wine sales' and OrganizationID = 1"), 1);
    EXPECT_EQ(Count("tblGLCode", "Code = '4200' and OrganizationID = 0"), 1) << "system wide";
    EXPECT_EQ(Count("tblGLCode"), 3);
}

// ---- Discount types

class DiscountTypes : public CatalogueDialogs {
protected:
    // The organisation dialog's page for organisation 1, reloaded.
    std::unique_ptr<TddDiscountTypeDevExQuantumTab> Page()
    {
        auto page = std::make_unique<TddDiscountTypeDevExQuantumTab>();
        TOrganization north;
        north.ID = 1;
        page->AssignOrganization(&north);
        page->ExecuteReloadData();
        return page;
    }
};

TEST_P(DiscountTypes, ANewOneTakesTheLowestFreeNumberOfTheTableAndPostsOneSystemUpdate)
{
    Run("insert into tblDiscountType (ID, LogicalID, Description, PriceLevelID, OrganizationID) values "
        "(1, 1, 'Staff', 1, 2), (2, 3, 'Senior', 1, 1)");
    auto page = Page();
    ASSERT_EQ(page->GetRecordCount(), 1);
    EXPECT_EQ(page->PopulateGridRow(0, 2).toString(), "Standard") << "the organisation's name for the level";
    QString offered;
    QStringList levels;
    bool organisationLocked = false;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmDiscountTypeMod>(w);
        if (!f)
            return false;
        Grab(f, QStringLiteral("discount_type_dialog"));
        offered = f->edtLogicalID->text();
        for (int i = 0; i < f->cmbPriceLevel->count(); ++i)
            levels << f->cmbPriceLevel->itemText(i);
        organisationLocked = !f->cmbOrganization->isEnabled() && f->cmbOrganization->currentData().toInt() == 1;
        TypeInto(f->edtDescription, QStringLiteral("Happy staff"));
        TypeInto(f->edtPercentage, QStringLiteral("12.5"));
        f->cmbPriceLevel->setCurrentIndex(f->cmbPriceLevel->findText(QStringLiteral("Happy")));
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    page->ExecuteAddItem();
    EXPECT_EQ(offered, "2") << "1 is used by the other organisation";
    EXPECT_TRUE(organisationLocked);
    EXPECT_FALSE(levels.contains(QStringLiteral("Staff"))) << "disabled for the organisation";
    EXPECT_TRUE(levels.contains(QStringLiteral("Happy"))) << levels.join(',').toStdString();
    EXPECT_EQ(Count("tblDiscountType", "LogicalID = 2 and Description = 'Happy staff' and PriceLevelID = 2 and OrganizationID = 1 "
                                       "and Percentage = 12.5"), 1);
    EXPECT_EQ(Count("tblTillUpdate", "UpdateTypeID = 7"), 1);
    EXPECT_EQ(page->GetRecordCount(), 2);

    // Even an unchanged one posts again.
    Run("delete from tblTillUpdate");
    SelectRows(*page, {RowOf(*page, 1, "Senior")});
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmDiscountTypeMod>(w);
        if (!f)
            return false;
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    page->ExecuteModifyItem();
    EXPECT_EQ(Count("tblTillUpdate", "UpdateTypeID = 7"), 1);
}

TEST_P(DiscountTypes, NumbersOutsideOneToTwentyOrUsedInTheOrganisationAreRefused)
{
    Run("insert into tblDiscountType (ID, LogicalID, Description, PriceLevelID, OrganizationID) values "
        "(1, 5, 'Staff', 1, 1), (2, 6, 'Guest', 1, 2)");
    struct Case {
        QString id, description;
        QString error;
    };
    const Case cases[] = {
        {"21", "Loyal", "LogicalID must be between 1 and 20."},
        {"0", "Loyal", "Must select a LogicalID greater than 0."},
        {"5", "Loyal", "LogicalID already exists."},
        {"2", "Staff", "Description already exists."},
        {"6", "Loyal", ""},
    };
    for (const Case& c : cases) {
        TmgrDiscountType types;
        TddDiscountTypeMod director(nullptr);
        director.InitializeAdd(&types);
        TOrganization north;
        north.ID = 1;
        director.InitializeOrganization(&north);
        const bool ok = RunForm<TfrmDiscountTypeMod>(director, [&](TfrmDiscountTypeMod* f) {
            TypeInto(f->edtLogicalID, c.id);
            TypeInto(f->edtDescription, c.description);
            f->cmbPriceLevel->setCurrentIndex(1);
        });
        EXPECT_EQ(ok, c.error.isEmpty()) << c.id.toStdString();
        const QStringList shown = TakeMessages();
        EXPECT_EQ(FirstError(shown), c.error) << c.id.toStdString();
    }
}

TEST_P(DiscountTypes, WithAllTwentyTakenNoNumberIsOffered)
{
    for (int id = 1; id <= 20; ++id)
        Run("insert into tblDiscountType (ID, LogicalID, Description, PriceLevelID, OrganizationID) values (?, ?, ?, 1, 2)",
            {id, id, QStringLiteral("D%1").arg(id)});
    TmgrDiscountType types;
    TddDiscountTypeMod director(nullptr);
    director.InitializeAdd(&types);
    QString offered;
    RunForm<TfrmDiscountTypeMod>(director, [&](TfrmDiscountTypeMod* f) { offered = f->edtLogicalID->text(); });
    EXPECT_EQ(offered, "0");
    TakeMessages();
}

// ---- Categories and modifiers

TEST_P(CatalogueDialogs, ANewCategoryTakesTheLowestFreeNumberAndStoresItsModifiers)
{
    Run("insert into tblCategory (ID, LogicalID, Description, GroupID) values (1, 1, 'Beer', 1), (2, 3, 'Wine', 1)");
    TmgrStockCategory categories;
    categories.Load();
    TddCategoryMod director(nullptr);
    director.InitializeAdd(&categories);
    QString offered;
    bool link2Off = false;
    DriveModals({[&](QWidget* w) {
                     auto* f = Modal<TfrmCategoryMod>(w);
                     if (!f)
                         return false;
                     Grab(f, QStringLiteral("category_dialog"));
                     offered = f->edtLogicalID->text();
                     TypeInto(f->edtDescription, QStringLiteral("Spirits"));
                     director.GroupLookup().SetKeyField(1);
                     f->chkFractional->setChecked(true);
                     f->rdbLink1Product->click();
                     link2Off = !f->cmbLink2->isEnabled() && f->cmbLink2->count() == 0;
                     f->rdbLink1Category->click();
                     f->cmbLink1->setCurrentIndex(f->cmbLink1->findText(QStringLiteral("Wine")));
                     f->cmbLink2->setCurrentIndex(0);
                     // The modifier dialog comes up after this step has returned.
                     QTimer::singleShot(0, [&] { QTest::mouseClick(director.ModifierTab().TabForm()->btnAdd, Qt::LeftButton); });
                     return true;
                 },
                 [&](QWidget* w) {
                     auto* m = Modal<TfrmCategoryModifierMod>(w);
                     if (!m)
                         return false;
                     Grab(m, QStringLiteral("category_modifier_dialog"));
                     TypeInto(m->edtDescription, QStringLiteral("Neat"));
                     m->chkDefaultModifier->setChecked(true);
                     TypeInto(m->edtRecipeQty, QStringLiteral("2.9"));
                     QTest::mouseClick(m->btnOk, Qt::LeftButton);
                     QTimer::singleShot(0, [&] { QTest::mouseClick(director.ModifierTab().TabForm()->btnAdd, Qt::LeftButton); });
                     return true;
                 },
                 [&](QWidget* w) {
                     auto* m = Modal<TfrmCategoryModifierMod>(w);
                     if (!m)
                         return false;
                     TypeInto(m->edtDescription, QStringLiteral("On ice"));
                     m->chkDefaultModifier->setChecked(true);
                     QTest::mouseClick(m->btnOk, Qt::LeftButton);
                     QTimer::singleShot(0, [&] {
                         SelectRows(director.ModifierTab(), {1});
                         QTest::mouseClick(director.ModifierTab().TabForm()->btnMoveUp, Qt::LeftButton);
                         QTest::mouseClick(director.Frm->btnOk, Qt::LeftButton);
                     });
                     return true;
                 }});
    ASSERT_TRUE(director.DirectBoolean()) << TakeMessages().join('|').toStdString();
    categories.Save();
    EXPECT_EQ(offered, "2");
    EXPECT_TRUE(link2Off) << "product links leave the second link unused";
    const int id = Scalar("select ID from tblCategory where Description = 'Spirits'").toInt();
    EXPECT_EQ(Count("tblCategory", "ID = ? and LogicalID = 2 and GroupID = 1 and Fractional = 'Y' and Link1Type = 'C' and Link1ID = 2 "
                                   "and Link2ID = 0",
                    {id}),
              1);
    EXPECT_EQ(Scalar("select Description from tblCategoryModifier where CategoryID = ? and Position = 1", {id}).toString(), "On ice");
    EXPECT_EQ(Scalar("select Description from tblCategoryModifier where CategoryID = ? and Position = 2", {id}).toString(), "Neat");
    EXPECT_EQ(Count("tblCategoryModifier", "CategoryID = ? and DefaultMod = 'Y'", {id}), 1) << "the second default clears the first";
    EXPECT_EQ(Scalar("select DefaultMod from tblCategoryModifier where CategoryID = ? and Description = 'On ice'", {id}).toString(), "Y");
    EXPECT_EQ(Scalar("select RecipeQty from tblCategoryModifier where CategoryID = ? and Description = 'Neat'", {id}).toInt(), 2);
}

TEST_P(CatalogueDialogs, TheCategoryDialogRefusesNumbersOutsideOneTo255AndNamesTakenInTheOrganisation)
{
    Run("insert into tblCategory (ID, LogicalID, Description, GroupID) values (1, 1, 'Beer', 1), (2, 2, 'Pies', 2)");
    struct Case {
        QString id, description;
        int group;
        QString error;
    };
    const Case cases[] = {
        {"0", "Cider", 1, "Logical ID must be a number between 1 and 255."},
        {"256", "Cider", 1, "Logical ID must be a number between 1 and 255."},
        {"2", "Cider", 1, "Logical ID already exists."},
        {"9", "Beer", 1, "Description already exists."},
        {"9", "Cider", 0, "Must select a Group."},
        {"9", "Pies", 1, ""}, // the other organisation's name
    };
    for (const Case& c : cases) {
        TmgrStockCategory categories;
        TddCategoryMod director(nullptr);
        director.InitializeAdd(&categories);
        const bool ok = RunForm<TfrmCategoryMod>(director, [&](TfrmCategoryMod* f) {
            TypeInto(f->edtLogicalID, c.id);
            TypeInto(f->edtDescription, c.description);
            director.GroupLookup().SetKeyField(c.group);
        });
        EXPECT_EQ(ok, c.error.isEmpty()) << c.id.toStdString() << " " << c.description.toStdString();
        const QStringList shown = TakeMessages();
        EXPECT_EQ(FirstError(shown), c.error) << c.id.toStdString();
    }
}

// ---- Suppliers

TEST_P(CatalogueDialogs, ANewSupplierTakesTheNextFreeLockedIDAndItsSubmissionDetailsSurviveEnciphered)
{
    Run("insert into tblSupplier (LogicalID, Code, Description, OrganizationID) values (1, 'A', 'Acme', 1), (3, 'B', 'Brewer', 1)");
    TmgrSupplier suppliers;
    suppliers.Load();
    const QString password = QStringLiteral("p;a'ss\",w");
    {
        TddSupplierMod director(nullptr);
        director.InitializeAdd(&suppliers);
        QString shownID;
        bool locked = false, stockOff = false, codesShown = false, codesHidden = false;
        ASSERT_TRUE(RunForm<TfrmSupplierMod>(director, [&](TfrmSupplierMod* f) {
            Grab(f, QStringLiteral("supplier_dialog"));
            shownID = f->edtLogicalID->text();
            locked = !f->edtLogicalID->isEnabled();
            stockOff = !f->btnStock->isEnabled() && !f->btnPrintStock->isEnabled();
            TypeInto(f->edtDescription, QStringLiteral("Cellar Co"));
            TypeInto(f->edtCode, QStringLiteral("C"));
            f->cmbOrganization->setCurrentIndex(f->cmbOrganization->findData(2));
            codesShown = director.CodesPageShown();
            f->cmbOrganization->setCurrentIndex(f->cmbOrganization->findData(1));
            f->cmbDepartment->setCurrentIndex(f->cmbDepartment->findData(1));
            codesHidden = !director.CodesPageShown();
            f->cmbServiceType->setCurrentIndex(2);
            TypeInto(f->edtCepoUsername, QStringLiteral("o'neil"));
            TypeInto(f->edtCepoPassword, password);
            TypeInto(f->edtCepoAddress, QStringLiteral("10.0.0.1"));
            TypeInto(f->edtCepoDirectory, QStringLiteral("in,box"));
        })) << TakeMessages().join('|').toStdString();
        EXPECT_EQ(shownID, "2");
        EXPECT_TRUE(locked);
        EXPECT_TRUE(stockOff) << "not saved yet";
        EXPECT_TRUE(codesShown) << "no department";
        EXPECT_TRUE(codesHidden) << "a department";
    }
    suppliers.Save();
    EXPECT_TRUE(TakeMessages().isEmpty());
    const QString stored = Scalar("select ServiceTypeDetails from tblSupplier where Code = 'C'").toString();
    EXPECT_EQ(Count("tblSupplier", "Code = 'C' and LogicalID = 2 and OrganizationID = 1 and DepartmentID = 1 and ServiceTypeID = 2"), 1);
    EXPECT_FALSE(stored.contains(QStringLiteral("p;a"))) << stored.toStdString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("'o''neil','"))) << stored.toStdString();

    // Read back through the dialog, and "<None>" clears the details.
    TSupplier* acme = suppliers.ObjectByCode(QStringLiteral("C"));
    ASSERT_NE(acme, nullptr);
    TddSupplierMod director(nullptr);
    director.InitializeModify(acme);
    TSupplierSubmission shown;
    ASSERT_TRUE(RunForm<TfrmSupplierMod>(director, [&](TfrmSupplierMod* f) {
        shown = {f->edtCepoUsername->text(), f->edtCepoPassword->text(), f->edtCepoAddress->text(), f->edtCepoDirectory->text()};
        EXPECT_EQ(f->edtCepoPassword->echoMode(), QLineEdit::Password);
        f->cmbServiceType->setCurrentIndex(0);
    }));
    EXPECT_EQ(shown, (TSupplierSubmission{QStringLiteral("o'neil"), password, QStringLiteral("10.0.0.1"), QStringLiteral("in,box")}));
    acme->Save();
    EXPECT_EQ(Count("tblSupplier", "Code = 'C' and ServiceTypeID = 0 and COALESCE(ServiceTypeDetails, '') = ''"), 1);
}

TEST_P(CatalogueDialogs, TheSupplierDialogRefusesWhatCannotBeStored)
{
    Run("insert into tblSupplier (LogicalID, Code, Description, OrganizationID) values (1, 'A', 'Acme', 1)");
    struct Case {
        QString id, name;
        int organisation;
        int service;
        QString error;
    };
    const Case cases[] = {
        {"0", "Bolt", 1, 0, "Logical ID must be a number between 1 and 20000."},
        {"20001", "Bolt", 1, 0, "Logical ID must be a number between 1 and 20000."},
        {"1", "Bolt", 1, 0, "Logical ID already exists."},
        {"5", "Acme", 1, 0, "Supplier Name already exists."},
        {"5", "", 1, 0, "Must enter a Description."},
        {"5", "Bolt", 1, 1, "URL cannot be blank"},
        {"5", "Bolt", 1, 2, "IP Address cannot be blank"},
        {"5", "Acme", 2, 0, ""}, // another organisation may use the name
    };
    for (const Case& c : cases) {
        TmgrSupplier suppliers;
        TddSupplierMod director(nullptr);
        director.InitializeAdd(&suppliers);
        const bool ok = RunForm<TfrmSupplierMod>(director, [&](TfrmSupplierMod* f) {
            f->edtLogicalID->setText(c.id);
            TypeInto(f->edtDescription, c.name);
            f->cmbOrganization->setCurrentIndex(f->cmbOrganization->findData(c.organisation));
            f->cmbServiceType->setCurrentIndex(c.service);
        });
        EXPECT_EQ(ok, c.error.isEmpty()) << c.id.toStdString() << " " << c.name.toStdString();
        const QStringList shown = TakeMessages();
        EXPECT_EQ(FirstError(shown), c.error) << c.id.toStdString();
    }
}

TEST_P(CatalogueDialogs, ClearPasswordsOfOlderVersionsAreEncipheredOnceAndStillRead)
{
    Run("insert into tblSupplier (LogicalID, Code, Description, ServiceTypeID, ServiceTypeDetails) values "
        "(1, 'A', 'Acme', 1, '\"user\";\"secret\";\"https://x\"')");
    EXPECT_EQ(EncipherClearSupplierPasswords(), 1);
    EXPECT_EQ(EncipherClearSupplierPasswords(), 0);
    const QString stored = Scalar("select ServiceTypeDetails from tblSupplier").toString();
    EXPECT_FALSE(stored.contains(QStringLiteral("secret")));
    TSupplier acme;
    acme.ServiceTypeID = 1;
    acme.ServiceTypeDetails = stored;
    EXPECT_EQ(SupplierSubmissionDetails(acme), (TSupplierSubmission{"user", "secret", "https://x", {}}));
}

TEST_P(CatalogueDialogs, SupplierStockItemsStoreOnlyTheChangedTicks)
{
    Run("insert into tblSupplier (ID, LogicalID, Code, Description) values (5, 1, 'A', 'Acme')");
    Run("insert into tblCategory (ID, LogicalID, Description, GroupID) values (1, 1, 'Beer', 1)");
    Run("insert into tblStock (ID, Code, Description, CategoryID, StockType) values "
        "(1, 'L', 'Lager', 1, 'S'), (2, 'A', 'Ale', 1, 'S'), (3, 'S', 'Stout', 1, 'S'), (4, 'R', 'Shandy', 1, 'R')");
    Run("insert into tblStockSupplier (StockID, SupplierID, SupplierCode) values (1, 5, 'keep'), (2, 5, 'drop'), (4, 5, 'recipe')");
    TSupplier acme;
    acme.ID = 5;
    acme.Load();
    TddSupplierStockMod director(nullptr, true);
    director.InitializeData(&acme);
    auto& rows = director.Tab().Rows();
    ASSERT_EQ(rows.size(), 3u) << "supplied items only";
    const auto row = [&](const QString& code) -> TSupplierStockItemSelObj& {
        for (auto& r : rows)
            if (r.Stock->Code == code)
                return r;
        throw std::runtime_error("no row");
    };
    EXPECT_TRUE(row("L").Selected);
    EXPECT_TRUE(row("A").Selected);
    EXPECT_FALSE(row("S").Selected);
    const int keepID = Scalar("select ID from tblStockSupplier where SupplierCode = 'keep'").toInt();
    ASSERT_TRUE(RunForm<TfrmSupplierStockMod>(director, [&](TfrmSupplierStockMod* f) {
        Grab(f, QStringLiteral("supplier_stock_dialog"));
        row("A").Selected = false;
        row("S").Selected = true;
    })) << TakeMessages().join('|').toStdString();
    EXPECT_TRUE(director.FinalizeData()) << "nothing left to store";
    EXPECT_EQ(Count("tblStockSupplier", "SupplierID = 5 and StockID = 1 and ID = ?", {keepID}), 1) << "untouched";
    EXPECT_EQ(Count("tblStockSupplier", "SupplierID = 5 and StockID = 2"), 0);
    EXPECT_EQ(Count("tblStockSupplier", "SupplierID = 5 and StockID = 3"), 1);
    EXPECT_EQ(Count("tblStockSupplier", "SupplierID = 5 and StockID = 4"), 1) << "not listed, not touched";

    // Cancel stores nothing.
    TddSupplierStockMod again(nullptr, true);
    again.InitializeData(&acme);
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmSupplierStockMod>(w);
        if (!f)
            return false;
        again.Tab().SelectAll(false);
        f->reject();
        return true;
    }});
    EXPECT_FALSE(again.DirectBoolean());
    EXPECT_EQ(Count("tblStockSupplier", "SupplierID = 5"), 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, CatalogueDialogs, BV_DATABASE_ENGINES, EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, DiscountTypes, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
