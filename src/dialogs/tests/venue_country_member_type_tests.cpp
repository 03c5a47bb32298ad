// The country and member type dialogs on both engines: their refusals, the country's cash-media
// links, the member type's next number and its redemption rate fitted to a whole divisor.

#include "dialogs_fixture.h"

#include "dialogs/venue/country_dialog.h"
#include "dialogs/venue/member_type_dialog.h"
#include "ui/combos.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace bv::test {
namespace {

class CountriesAndMemberTypes : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterBackOfficeDialogs();
        Run("insert into tblCountry (ID, LogicalID, Code, Name) values (1, 61, 'AU', 'Australia'), (2, 64, 'NZ', 'New Zealand')");
        Run("insert into tblCashMedia (ID, LogicalID, Description) values (30, 19000, 'Notes'), (31, 19001, 'Coins'), (32, 19002, 'Tokens')");
        Run("insert into tblCountryCashMedia (ID, CountryID, CashMediaID) values (5, 1, 30)");
        Run("insert into tblOrganization (ID, LogicalID, Description) values (1, 1, 'North'), (2, 2, 'South')");
        Run("insert into tblMemberType (ID, LogicalID, Description, OrganizationID, RedemptionRate) values "
            "(1, 3, 'Gold', 1, 200), (2, 7, 'Silver', 1, 0)");
    }
    static QListWidgetItem* Item(QListWidget* list, const QString& text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }
    // Types into the rate and leaves it, as a user does; the fitted value and the label.
    static std::pair<double, QString> TypeRate(TfrmMemberTypeMod* f, const QString& text)
    {
        f->edtRedemption->setFocus();
        f->edtRedemption->selectAll();
        QTest::keyClicks(f->edtRedemption, text);
        QTest::keyClick(f->edtRedemption, Qt::Key_Return);
        return {f->edtRedemption->value(), f->lblCalculation->text()};
    }
};

TEST_P(CountriesAndMemberTypes, TheCountryDialogRefusesWhatCannotBeStored)
{
    struct Case {
        QString id, description, code;
        QString error; // empty: accepted
    };
    const Case cases[] = {
        {"0", "Australia", "AU", "Must enter an ID."}, // the existence test is skipped for 0
        {"64", "Australia", "AU", "ID already exists."},
        {"61", " ", "AU", "Must enter a Description."},
        {"61", "Australia", " ", "Must enter a Code."},
        {"61", "Australia", "AU", ""},                // its own number passes
    };
    for (const Case& c : cases) {
        TCountry australia;
        australia.ID = 1;
        DriveModals({[&](QWidget* w) {
            auto* f = Modal<TfrmCountryMod>(w);
            if (!f)
                return false;
            TypeInto(f->edtLogicalID, c.id);
            TypeInto(f->edtDescription, c.description);
            TypeInto(f->edtCode, c.code);
            QTest::mouseClick(f->btnOk, Qt::LeftButton);
            if (f->isVisible())
                f->reject();
            return true;
        }});
        EXPECT_EQ(ExecuteModifyCountry(&australia, nullptr), c.error.isEmpty()) << c.id.toStdString();
        const QStringList shown = TakeMessages();
        if (c.error.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        } else {
            ASSERT_EQ(shown.size(), 1) << c.id.toStdString();
            EXPECT_TRUE(shown[0].contains(c.error)) << shown[0].toStdString();
            const QString others = QString(shown[0]).remove(c.error);
            EXPECT_FALSE(others.contains("Must") || others.contains("exists")) << "only one refusal: " << shown[0].toStdString();
        }
    }
    EXPECT_EQ(Count("tblCountry", "LogicalID = 61 and Name = 'Australia'"), 1);
}

TEST_P(CountriesAndMemberTypes, AMediumUntickedAndTickedAgainKeepsItsOneLink)
{
    TCountry australia;
    australia.ID = 1;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmCountryMod>(w);
        if (!f)
            return false;
        Grab(f, QStringLiteral("country_dialog"));
        EXPECT_EQ(Item(f->cklMedia, "Notes")->checkState(), Qt::Checked);
        EXPECT_EQ(Item(f->cklMedia, "Coins")->checkState(), Qt::Unchecked);
        TypeInto(f->edtDescription, "Commonwealth of Australia");
        Item(f->cklMedia, "Notes")->setCheckState(Qt::Unchecked);
        Item(f->cklMedia, "Notes")->setCheckState(Qt::Checked);
        Item(f->cklMedia, "Coins")->setCheckState(Qt::Checked);
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    ASSERT_TRUE(RunObjectDialog("ExecuteModifyCountry", &australia, nullptr, nullptr, nullptr));
    EXPECT_EQ(Count("tblCountryCashMedia", "CountryID = 1"), 2);
    EXPECT_EQ(Count("tblCountryCashMedia", "ID = 5 and CountryID = 1 and CashMediaID = 30"), 1) << "the same link, not a new one";
    EXPECT_EQ(Count("tblCountryCashMedia", "CountryID = 1 and CashMediaID = 31"), 1);
    EXPECT_EQ(Scalar("select Name from tblCountry where ID = 1").toString(), "Commonwealth of Australia");

    // Unticked and stored: the link goes.
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmCountryMod>(w);
        if (!f)
            return false;
        Item(f->cklMedia, "Notes")->setCheckState(Qt::Unchecked);
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    TCountry again;
    again.ID = 1;
    ASSERT_TRUE(ExecuteModifyCountry(&again, nullptr));
    EXPECT_EQ(Count("tblCountryCashMedia", "CountryID = 1"), 1);
    EXPECT_EQ(Count("tblCountryCashMedia", "CashMediaID = 30"), 0);
}

TEST_P(CountriesAndMemberTypes, ANewMemberTypeGetsTheNextNumberAndItsRateIsFittedToAWholeDivisor)
{
    TmgrMemberType list;
    QString openedWith;
    struct Rate {
        QString typed;
        double shown;
        QString label;
    };
    const Rate rates[] = {{"3", 3.00, "(1000/333)"}, {"7", 7.04, "(1000/142)"}, {"1500", 1000.00, "(1000/1)"}, {"0", 0, "(1000/0)"}};
    std::vector<std::pair<double, QString>> seen;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmMemberTypeMod>(w);
        if (!f)
            return false;
        Grab(f, QStringLiteral("member_type_dialog"));
        openedWith = f->edtLogicalID->text();
        for (const Rate& r : rates)
            seen.push_back(TypeRate(f, r.typed));
        TypeRate(f, "3");
        TypeInto(f->edtDescription, "Bronze");
        f->cmbOrganization->setCurrentIndex(f->cmbOrganization->findData(2));
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    ASSERT_TRUE(RunObjectDialog("ExecuteAddMemberType", nullptr, &list, nullptr, nullptr));
    EXPECT_EQ(openedWith, "8") << "the highest number is 7";
    ASSERT_EQ(seen.size(), std::size(rates));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_DOUBLE_EQ(seen[i].first, rates[i].shown) << rates[i].typed.toStdString();
        EXPECT_EQ(seen[i].second, rates[i].label) << rates[i].typed.toStdString();
    }
    list.Save();
    EXPECT_EQ(Count("tblMemberType", "LogicalID = 8 and Description = 'Bronze' and OrganizationID = 2 and RedemptionRate = 333"), 1);
}

TEST_P(CountriesAndMemberTypes, TheMemberTypeDialogRefusesWhatCannotBeStored)
{
    struct Case {
        QString id, description;
        bool organisation;
        QStringList errors; // empty: accepted
    };
    const Case cases[] = {
        {"0", "Bronze", true, {"Logical ID must be a number between 1 and 255."}},
        {"256", "Bronze", true, {"Logical ID must be a number between 1 and 255."}},
        {"7", "Bronze", true, {"Logical ID already exists. "}},
        {"9", "Silver", true, {"Description already exists. "}},
        {"9", QString(65, 'm'), true, {"Description must not be longer than 64 characters."}},
        {"9", " ", true, {"Must enter a Description."}},
        {"9", "Bronze", false, {"Must select an organization."}},
        {"255", "Bronze", true, {}},
    };
    for (const Case& c : cases) {
        TmgrMemberType list;
        DriveModals({[&](QWidget* w) {
            auto* f = Modal<TfrmMemberTypeMod>(w);
            if (!f)
                return false;
            TypeInto(f->edtLogicalID, c.id);
            TypeInto(f->edtDescription, c.description);
            f->cmbOrganization->setCurrentIndex(c.organisation ? 0 : -1);
            QTest::mouseClick(f->btnOk, Qt::LeftButton);
            if (f->isVisible())
                f->reject();
            return true;
        }});
        TddMemberTypeMod director(nullptr);
        director.InitializeAdd(&list);
        EXPECT_EQ(director.DirectBoolean(), c.errors.isEmpty()) << c.id.toStdString() << " " << c.description.toStdString();
        const QStringList shown = TakeMessages();
        if (c.errors.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
            continue;
        }
        ASSERT_EQ(shown.size(), 1);
        QString rest = shown[0];
        for (const QString& e : c.errors) {
            EXPECT_TRUE(rest.contains(e.trimmed())) << shown[0].toStdString();
            rest.remove(e.trimmed());
        }
        EXPECT_FALSE(rest.contains("Must") || rest.contains("exists") || rest.contains("longer") || rest.contains("between"))
            << "nothing else: " << shown[0].toStdString();
    }
}

TEST_P(CountriesAndMemberTypes, AClerkOfAnOrganisationFixesTheMemberTypesOrganisation)
{
    Run("insert into tblClerkType (ID, Description, OrganizationID) values (4, 'South staff', 2)");
    Run("insert into tblClerk (ID, LogicalID, FullName, ClerkTypeID) values (9, 9, 'Kim', 4)");
    TClerk kim;
    kim.ID = 9;
    kim.Load();
    TMemberType gold;
    gold.ID = 1;
    bool locked = false;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmMemberTypeMod>(w);
        if (!f)
            return false;
        locked = !f->cmbOrganization->isEnabled() && f->cmbOrganization->currentData().toInt() == 2;
        EXPECT_DOUBLE_EQ(f->edtRedemption->value(), 5.00) << "a divisor of 200";
        EXPECT_EQ(f->lblCalculation->text(), "(1000/200)");
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    ASSERT_TRUE(ExecuteModifyMemberType(&gold, nullptr, &kim));
    EXPECT_TRUE(locked);
    ASSERT_TRUE(gold.Save());
    EXPECT_EQ(Count("tblMemberType", "ID = 1 and OrganizationID = 2 and RedemptionRate = 200"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, CountriesAndMemberTypes, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
