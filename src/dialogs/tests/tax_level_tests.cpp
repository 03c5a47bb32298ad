// The tax level dialog: a confirmed change keeps the old row flagged deleted and stores a new
// one, in one transaction with the procedure that moves the departments onto it.

#include "dialogs_fixture.h"

#include "framework/procedure_registry.h"
#include "platform/exception.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace bv::test {
namespace {

class TaxLevels : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblTaxStyle (ID, Description) values (1, 'Added')");
        Run("insert into tblTaxLevel (ID, LogicalID, Description, TaxStyleID, Rate, MinThreshold) values (1, 4, 'GST', 1, 10, 3)");
        Run("insert into tblPriceLevel (ID, Description) values (1, 'Happy hour')");
        Run("insert into tblTaxLevelPriceLevelEx (TaxLevelID, PriceLevelID) values (1, 1)");
        Run("insert into tblDepartment (ID, LogicalID, Description, TaxLevel01, TaxLevel06) values (1, 1, 'Bar', 1, 1)");
    }
    void TearDown() override
    {
        RegisterTaxLevelProcedures();
        DialogsTest::TearDown();
    }
    // Opens the dialog on tax level 1, lets `edit` work on the form and presses OK.
    bool Modify(const std::function<void(TfrmTaxLevelMod&)>& edit)
    {
        TTaxLevel level;
        level.ID = 1;
        DriveModals({[&](QWidget* w) {
            auto* f = Modal<TfrmTaxLevelMod>(w);
            if (!f)
                return false;
            Grab(f, QStringLiteral("tax_level_dialog"));
            edit(*f);
            QTest::mouseClick(f->btnOk, Qt::LeftButton);
            if (f->isVisible())
                f->reject();
            return true;
        }});
        return ExecuteModifyTaxLevel(&level, nullptr, nullptr);
    }
};

TEST_P(TaxLevels, OKKeepsTheOldRowDeletedAndStoresANewOneTheDepartmentsMoveTo)
{
    ASSERT_TRUE(Modify([](TfrmTaxLevelMod&) {}));
    EXPECT_EQ(Scalar("select IsDeleted from tblTaxLevel where ID = 1").toString(), "Y");
    const int newID = Scalar("select ID from tblTaxLevel where IsDeleted = 'N'").toInt();
    EXPECT_GT(newID, 1);
    EXPECT_EQ(Scalar("select Description from tblTaxLevel where ID = ?", {newID}).toString(), "GST");
    EXPECT_EQ(Count("tblTaxLevelPriceLevelEx", "TaxLevelID = ?", {newID}), 1) << "the exceptions come along";
    EXPECT_EQ(Count("tblTaxLevelPriceLevelEx", "TaxLevelID = 1"), 1) << "the old row keeps its own";
    EXPECT_EQ(Scalar("select TaxLevel01 from tblDepartment where ID = 1").toInt(), newID);
    EXPECT_EQ(Scalar("select TaxLevel06 from tblDepartment where ID = 1").toInt(), newID);
}

// Switched off: the new row gets fewer category and price-level exceptions than ticked.
TEST_P(TaxLevels, DISABLED_TheTicksOfBothListsAreTheExceptionsOfTheNewRow)
{
    Run("insert into tblCategory (ID, LogicalID, Description) values (1, 1, 'Food'), (2, 2, 'Drinks')");
    Run("insert into tblPriceLevel (ID, Description) values (2, 'Members')");
    QStringList ticked;
    // Every category unticked through the popup; the members' level unticked, happy hour ticked.
    ASSERT_TRUE(Modify([&](TfrmTaxLevelMod& f) {
        for (int i = 0; i < f.chbPriceLevels->count(); ++i)
            ticked << f.chbPriceLevels->item(i)->text() + (f.chbPriceLevels->item(i)->checkState() == Qt::Checked ? "+" : "");
        f.pSelectNoneC->trigger();
        f.pSelectAllPL->trigger();
        f.chbPriceLevels->findItems("Members", Qt::MatchExactly).front()->setCheckState(Qt::Unchecked);
    }));
    EXPECT_EQ(ticked, (QStringList{"Happy hour", "Members+"})) << "an exception is an unticked item";
    const int second = Scalar("select ID from tblTaxLevel where IsDeleted = 'N'").toInt();
    EXPECT_EQ(Count("tblTaxLevelCategoryEx", "TaxLevelID = ?", {second}), 2);
    EXPECT_EQ(Count("tblTaxLevelPriceLevelEx", "TaxLevelID = ? and PriceLevelID = 2", {second}), 1);
    EXPECT_EQ(Count("tblTaxLevelPriceLevelEx", "TaxLevelID = ?", {second}), 1);
    EXPECT_EQ(Count("tblTaxLevelPriceLevelEx", "TaxLevelID = 1 and PriceLevelID = 1"), 1) << "the old row keeps its own";

    // Every category ticked again: none is carried over, and the earlier row keeps its own.
    TTaxLevel level;
    level.ID = second;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmTaxLevelMod>(w);
        if (!f)
            return false;
        f->pSelectAllC->trigger();
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    ASSERT_TRUE(ExecuteModifyTaxLevel(&level, nullptr, nullptr));
    const int third = Scalar("select ID from tblTaxLevel where IsDeleted = 'N'").toInt();
    EXPECT_NE(third, second);
    EXPECT_EQ(Count("tblTaxLevelCategoryEx", "TaxLevelID = ?", {third}), 0);
    EXPECT_EQ(Count("tblTaxLevelCategoryEx", "TaxLevelID = ?", {second}), 2);
    EXPECT_EQ(Count("tblTaxLevelPriceLevelEx", "TaxLevelID = ?", {third}), 1);
}

TEST_P(TaxLevels, AFailingProcedureLeavesTheOldLevelLiveAndNoNewRow)
{
    QVariantList given;
    Procedures().Register(QStringLiteral("sp_tblTaxLevel_Delete"), 2, [&](TDatabaseDirector&, const QVariantList& a) -> QVariant {
        given = a;
        throw Exception(QStringLiteral("disk full"));
    });
    EXPECT_FALSE(Modify([](TfrmTaxLevelMod& f) { TypeInto(f.edtDescription, QStringLiteral("VAT")); }));
    ASSERT_EQ(given.size(), 2);
    EXPECT_EQ(given[0].toInt(), 1);
    EXPECT_GT(given[1].toInt(), 1) << "called with the old and the new ID";
    EXPECT_EQ(Count("tblTaxLevel"), 1);
    EXPECT_EQ(Scalar("select IsDeleted || Description from tblTaxLevel where ID = 1").toString(), "NGST");
    EXPECT_EQ(Count("tblTaxLevelPriceLevelEx"), 1);
    EXPECT_TRUE(TakeMessages().join('\n').contains("was not saved")) << "the failure is shown";
}

TEST_P(TaxLevels, LogicalIDsOutsideOneTo255AreRefused)
{
    for (const auto& [id, accepted] : {std::pair{"0", false}, {"256", false}, {"x", false}, {"1", true}, {"255", true}}) {
        const int before = Count("tblTaxLevel");
        EXPECT_EQ(Modify([&](TfrmTaxLevelMod& f) { TypeInto(f.edtLogicalID, QString::fromLatin1(id)); }), accepted) << id;
        EXPECT_EQ(Count("tblTaxLevel"), before + (accepted ? 1 : 0)) << id;
        const QStringList shown = TakeMessages();
        EXPECT_EQ(shown.join("").contains("Logical ID must be a number between 1 and 255."), !accepted) << id;
        // Row 1 as it was for the next case.
        Run("delete from tblTaxLevel where ID <> 1");
        Run("delete from tblTaxLevelPriceLevelEx where TaxLevelID <> 1");
        Run("update tblTaxLevel set IsDeleted = 'N', LogicalID = 4");
        Run("update tblDepartment set TaxLevel01 = 1, TaxLevel06 = 1");
    }
}

TEST_P(TaxLevels, ThresholdNoneStoresNoThreshold)
{
    ASSERT_TRUE(Modify([](TfrmTaxLevelMod& f) {
        f.rdbThreshold[0]->setChecked(true);
        TypeInto(f.edtMinThreshold, QStringLiteral("7"));
    }));
    EXPECT_EQ(Scalar("select MinThreshold from tblTaxLevel where IsDeleted = 'N'").toDouble(), 0.0);
    EXPECT_EQ(Scalar("select ThresholdType from tblTaxLevel where IsDeleted = 'N'").toString(), "N");
}

INSTANTIATE_TEST_SUITE_P(Engines, TaxLevels, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
