// External-order customers through their entry functions, on both engines.

#include "dialogs_fixture.h"

#include "dialogs/customers/external_order_customer_dialog.h"
#include "ui/combos.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace bv::test {
namespace {

class Customers : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterBackOfficeDialogs();
        Run("insert into tblCountry (ID, LogicalID, Code, Name) values (1, 1, 'US', 'United States')");
        Run("insert into tblOrganization (ID, LogicalID, Description, CountryID) values (1, 1, 'North', 1)");
        Run("insert into tblCountryState (ID, CountryID, Name, Abbreviation) values (1, 1, 'Ohio', 'OH'), (2, 1, 'Texas', 'TX')");
        Run("insert into tblExternalOrderTaxConfiguration (ID, Description, CountryStateIDList, OrganizationID) values "
            "(1, 'Plain', '', 1), (2, 'Texan', '5, 2', 1)");
        Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 6001, 'S')");
    }
};

TEST_P(Customers, TheFirstReferenceTheStateRuleAndTheErrorsInOrder)
{
    TmgrExternalOrderCustomer list;
    list.Load();
    QString reference;
    QStringList errors;
    bool autoShownAfterBill = true, autoShown = false;
    QString taxAfterShip;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmExternalOrderCustomerMod>(w);
        if (!f)
            return false;
        Grab(f, QStringLiteral("external_order_customer"));
        reference = f->edtReferenceNumber->text();
        // Everything missing: each error in its order.
        f->edtReferenceNumber->clear();
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        errors = TakeMessages();
        f->cmbOrganization->setCurrentIndex(f->cmbOrganization->findData(1));
        EXPECT_FALSE(f->cmbOrganization->isEnabled()) << "chosen once";
        // The bill-to side does not decide the tax here; the ship-to side does.
        f->pgcAddress->setCurrentIndex(1);
        f->cmbBillToState->setCurrentIndex(f->cmbBillToState->findData(2));
        autoShownAfterBill = f->lblAutoTaxSelect->isVisible();
        f->pgcAddress->setCurrentIndex(0);
        f->cmbShipToState->setCurrentIndex(f->cmbShipToState->findData(2));
        autoShown = f->lblAutoTaxSelect->isVisible();
        taxAfterShip = f->cmbTaxConfiguration->currentText();
        QTest::mouseClick(f->btnGenerateReference, Qt::LeftButton);
        TypeInto(f->edtName, QStringLiteral("O'Neil"));
        QTest::mouseClick(f->btnCopyName, Qt::LeftButton);
        TypeInto(f->edtShipTo[0], QStringLiteral("1 Main St"));
        QTest::mouseClick(f->btnCopyToBillTo, Qt::LeftButton);
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    ASSERT_TRUE(RunObjectDialog(QStringLiteral("ExecuteAddExternalOrderCustomer"), nullptr, &list, nullptr, nullptr));
    list.Save();
    EXPECT_EQ(reference, "1");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 7) << errors[0].toStdString();
    EXPECT_LT(errors[0].indexOf("You must select an Organization"), errors[0].indexOf("You must enter a Customer Reference Number"));
    EXPECT_LT(errors[0].indexOf("You must enter a Customer Name"), errors[0].indexOf("You must enter a Contact Name"));
    EXPECT_LT(errors[0].indexOf("You must select a Tax Configuration"), errors[0].indexOf("You must enter Billing Address information"));
    EXPECT_LT(errors[0].indexOf("You must enter Billing Address information"), errors[0].indexOf("You must enter Shipping Address information"));
    EXPECT_FALSE(autoShownAfterBill);
    EXPECT_TRUE(autoShown);
    EXPECT_EQ(taxAfterShip, "Texan");
    EXPECT_EQ(Scalar("select Contact1Name from tblExternalOrderCustomer where ReferenceNumber = '1'").toString(), "O'Neil");
    EXPECT_EQ(Scalar("select ExternalOrderTaxConfigurationID from tblExternalOrderCustomer where Name = 'O''Neil'").toInt(), 2);
    EXPECT_EQ(Scalar("select BillToStateID from tblExternalOrderCustomer where Name = 'O''Neil'").toInt(), 2);

    // A reference another customer holds is refused at OK.
    TmgrExternalOrderCustomer again;
    again.Load();
    QStringList refused;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmExternalOrderCustomerMod>(w);
        if (!f)
            return false;
        EXPECT_EQ(f->edtReferenceNumber->text(), "2");
        f->cmbOrganization->setCurrentIndex(f->cmbOrganization->findData(1));
        TypeInto(f->edtReferenceNumber, QStringLiteral("1"));
        TypeInto(f->edtName, QStringLiteral("Second"));
        TypeInto(f->edtContactName, QStringLiteral("Second"));
        f->cmbTaxConfiguration->setCurrentIndex(f->cmbTaxConfiguration->findData(1));
        f->cmbShipToState->setCurrentIndex(f->cmbShipToState->findData(1));
        TypeInto(f->edtShipTo[0], QStringLiteral("2 Main St"));
        QTest::mouseClick(f->btnCopyToBillTo, Qt::LeftButton);
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        refused = TakeMessages();
        f->reject();
        return true;
    }});
    EXPECT_FALSE(ExecuteAddExternalOrderCustomer(&again, nullptr, nullptr));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0].trimmed(), "Error : Reference Number already exists.");
}

INSTANTIATE_TEST_SUITE_P(Engines, Customers, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
