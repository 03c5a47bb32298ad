// Organisations: the organisation dialog, its periods with the close-period wizard, the
// period-close code and the option wizard, on both engines.

#include "dialogs_fixture.h"

#include "dialogs/organisation/close_period_wizard.h"
#include "dialogs/organisation/option_wizard.h"
#include "dialogs/organisation/organisation_dialog.h"
#include "dialogs/organisation/organisation_overrides.h"
#include "dialogs/organisation/organisation_periods.h"
#include "dialogs/organisation/system_products.h"
#include "objects/venue/loyalty_password.h"
#include "objects/support/stock_take_queries.h"
#include "objects/support/stock_transfer_queries.h"
#include "objects/stock/stock_procedures.h"
#include "ui/small_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <memory>

namespace bv::test {
namespace {

// A check box or radio button takes clicks on its indicator and text only, not across its whole width.
void ClickBox(QAbstractButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

class Organisations : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterStockTakeQueryProcedures();
        RegisterStockTransferQueryProcedures();
        RegisterStockProcedures();
        Run("insert into tblOrganization (ID, LogicalID, Description) values (1, 1, 'North'), (2, 2, 'South')");
        Run("insert into tblPriceLevel (ID, Description) values (1, 'Normal'), (2, 'Happy hour')");
        Run("insert into tblDepartment (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Bar', 1)");
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID) values (10, 10, 'Bar1', 'Main bar', 1)");
        Run("insert into tblTill (LogicalID, LocationID, Description) values (7, 10, 'Till 7'), (8, 10, 'Till 8')");
    }
    // The organisation as the dialog's caller has it.
    std::unique_ptr<TOrganization> Organisation(int id)
    {
        auto o = std::make_unique<TOrganization>();
        o->ID = id;
        o->Load();
        o->ActivateSubjects(true, false);
        return o;
    }
    static QString Shown(const QStringList& messages) { return messages.isEmpty() ? QString() : messages.front().trimmed(); }
};

TEST_P(Organisations, TheDialogStoresTheOrganisationWithAllPriceLevelsAndRefusesBadDescriptions)
{
    struct Case {
        QString description;
        QString error; // empty: accepted
    };
    const Case cases[] = {
        {"   ", "Error : Must enter a Description."},
        {"South", "Error : Description already exists. "},
        {QString(65, 'x'), "Error : Description must not be longer than 64 characters."},
        {QString(64, 'y'), ""},
    };
    for (const Case& c : cases) {
        auto north = Organisation(1);
        DriveModals({[&](QWidget* w) {
            auto* f = Modal<TfrmOrganizationMod>(w);
            if (!f)
                return false;
            Grab(f, QStringLiteral("organisation_dialog"));
            TypeInto(f->edtDescription, c.description);
            TypeInto(f->edtAddress1, QStringLiteral("1 High St"));
            QTest::mouseClick(f->btnDeliveryCopyFromDetails, Qt::LeftButton);
            QTest::mouseClick(f->btnOk, Qt::LeftButton);
            if (f->isVisible())
                f->reject();
            return true;
        }});
        const bool ok = ExecuteModifyOrganization(north.get(), nullptr);
        EXPECT_EQ(ok, c.error.isEmpty()) << c.description.toStdString();
        EXPECT_EQ(Shown(TakeMessages()), c.error.trimmed()) << c.description.toStdString();
        if (ok) {
            ASSERT_TRUE(north->Save());
        }
    }
    EXPECT_EQ(Scalar("select Description from tblOrganization where ID = 1").toString(), QString(64, 'y'));
    EXPECT_EQ(Scalar("select DeliveryAddress1 from tblOrganization where ID = 1").toString(), "1 High St");
    EXPECT_EQ(Count("tblOrganizationPriceLevel", "OrganizationID = 1 and Enabled = 'Y'"), 2);
    EXPECT_EQ(Scalar("select PriceLevelDescription from tblOrganizationPriceLevel where OrganizationID = 1 and PriceLevelID = 2").toString(),
              "Happy hour");
}

TEST_P(Organisations, AnEleventhOrganisationIsRefused)
{
    for (int id = 3; id <= 10; ++id)
        Run("insert into tblOrganization (ID, LogicalID, Description) values (?, ?, ?)", {id, id, QStringLiteral("Org %1").arg(id)});
    TmgrOrganization list;
    list.Load();
    TddOrganizationMod director(nullptr);
    director.InitializeAdd(&list);
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmOrganizationMod>(w);
        if (!f)
            return false;
        TypeInto(f->edtDescription, QStringLiteral("Eleventh"));
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        if (f->isVisible())
            f->reject();
        return true;
    }});
    EXPECT_FALSE(director.DirectBoolean());
    EXPECT_EQ(Shown(TakeMessages()), "Error : Only 10 organizations can be defined.");
}

// Adds a period through the page's dialog; the step may change the form before OK.
void AddPeriod(TddOrganizationPeriodRvwTab& tab, const std::function<void(TfrmOrganizationPeriodMod*)>& change, QStringList* shown = nullptr,
               QDate today = {})
{
    DriveModals({[=](QWidget* w) {
        auto* f = dynamic_cast<TfrmOrganizationPeriodMod*>(w);
        if (!f)
            return false;
        if (change)
            change(f);
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        if (shown)
            *shown << (f->isVisible() ? QStringLiteral("open") : QStringLiteral("closed"));
        if (f->isVisible())
            f->reject();
        return true;
    }});
    if (today.isValid())
        tab.Today = today;
    tab.ExecuteAddItem();
}

TEST_P(Organisations, PeriodsTakeTheNextNumberADayStartAndACalendarMonthAndRefuseOverlaps)
{
    Run("insert into tblSystemOption (ID, Value, Description) values (106, '060000a', 'DayStart')");
    const auto at = [](int y, int m, int d, int h, int n, int s) { return QDateTime(QDate(y, m, d), QTime(h, n, s)); };
    Run("insert into tblOrganizationPeriod (OrganizationID, LogicalID, Description, StartDate, EndDate, Status) values "
        "(1, 1, 'P1', ?, ?, 3), (1, 2, 'P2', ?, ?, 3), (1, 4, 'P4', ?, ?, 0)",
        {at(2026, 1, 1, 6, 0, 0), at(2026, 2, 1, 5, 59, 59), at(2026, 2, 1, 6, 0, 0), at(2026, 3, 1, 5, 59, 59), at(2026, 4, 1, 6, 0, 0),
         at(2026, 5, 1, 5, 59, 59)});
    auto north = Organisation(1);
    TddOrganizationPeriodRvwTab tab(nullptr);
    tab.InitializeOrganization(north.get());
    ASSERT_EQ(tab.GetRecordCount(), 3);

    // Next after 4 (3 deleted) is 5; 31 January runs to the end of February, a leap year included.
    QString id, description;
    QDateTime start, end;
    const auto read = [&](TfrmOrganizationPeriodMod* f) {
        id = f->edtLogicalID->text();
        description = f->edtDescription->text();
        start = f->dtpDateStart->dateTime();
        end = f->dtpDateEnd->dateTime();
    };
    AddPeriod(tab, read, nullptr, QDate(2027, 1, 31));
    EXPECT_EQ(id, "5");
    EXPECT_EQ(description, "Period 5");
    EXPECT_EQ(start, at(2027, 1, 31, 6, 0, 0));
    EXPECT_EQ(end, at(2027, 2, 28, 5, 59, 59));
    EXPECT_EQ(Scalar("select count(*) from tblOrganizationPeriod where OrganizationID = 1 and LogicalID = 5").toInt(), 1);
    AddPeriod(tab, read, nullptr, QDate(2028, 1, 31));
    EXPECT_EQ(end, at(2028, 2, 29, 5, 59, 59));
    EXPECT_EQ(id, "6");

    // Touching ranges pass; one second of overlap, an empty range and a blank name are refused.
    const auto range = [](QDateTime s, QDateTime e, QString name = QStringLiteral("X")) {
        return [=](TfrmOrganizationPeriodMod* f) {
            f->dtpDateStart->setDateTime(s);
            f->dtpDateEnd->setDateTime(e);
            TypeInto(f->edtDescription, name);
        };
    };
    struct Case {
        QDateTime start, end;
        QString name;
        QString error;
    };
    const Case cases[] = {
        {at(2026, 5, 1, 5, 59, 58), at(2026, 6, 1, 0, 0, 0), "Overlap", "Error : A Period is already defined for the specified range."},
        {at(2026, 5, 1, 5, 59, 59), at(2026, 6, 1, 0, 0, 0), "Touching", ""},
        {at(2029, 1, 1, 0, 0, 0), at(2029, 1, 1, 0, 0, 0), "Empty", "Error : Date start must be less than date end."},
        {at(2030, 1, 1, 0, 0, 0), at(2030, 2, 1, 0, 0, 0), "  ", "Error : You must enter a description."},
    };
    for (const Case& c : cases) {
        QStringList state;
        AddPeriod(tab, range(c.start, c.end, c.name), &state);
        EXPECT_EQ(Shown(TakeMessages()), c.error) << c.name.toStdString();
        EXPECT_EQ(state, QStringList{c.error.isEmpty() ? "closed" : "open"}) << c.name.toStdString();
    }
    EXPECT_EQ(Count("tblOrganizationPeriod", "OrganizationID = 1 and Description = 'Touching'"), 1);
    EXPECT_EQ(Count("tblOrganizationPeriod", "OrganizationID = 1"), 6);
}

TEST_P(Organisations, APeriodIsActivatedOnceAndClosedOnlyWhenNoMovementIsLeft)
{
    const QDateTime start(QDate(2026, 3, 1), QTime(6, 0)), end(QDate(2026, 4, 1), QTime(5, 59, 59));
    Run("insert into tblOrganizationPeriod (OrganizationID, LogicalID, Description, StartDate, EndDate, Status) values "
        "(1, 1, 'March', ?, ?, 0), (1, 2, 'April', ?, ?, 0)",
        {start, end, end, end.addMonths(1)});
    // On each boundary: a delivery at the start (listed) and at the end (not); a transfer at the
    // start (not: strictly between) and inside (listed); a stock take at the end (listed) and one
    // committed (not); a completed order inside (not) and a new one (listed).
    Run("insert into tblPurchaseDelivery (OrderNumber, DateDelivered, DeliveryState, OrganizationID) values "
        "('D-start', ?, 'N', 1), ('D-end', ?, 'N', 1), ('D-done', ?, 'C', 1)",
        {start, end, start.addDays(3)});
    Run("insert into tblPurchaseOrder (Ref, DateCreated, OrderState, OrganizationID) values ('O-new', ?, 'N', 1), ('O-done', ?, 'C', 1)",
        {start.addDays(2), start.addDays(2)});
    Run("insert into tblStockTransfer (Ref, DestDate, TransferState, OrganizationID) values ('T-start', ?, 'P', 1), ('T-in', ?, 'P', 1)",
        {start, start.addDays(5)});
    Run("insert into tblStockTake (Description, ActualDate, StockTakeState, OrganizationID, SnapShotTaken) values "
        "('S-end', ?, 'N', 1, 'N'), ('S-done', ?, 'C', 1, 'Y')",
        {end, start.addDays(1)});

    auto north = Organisation(1);
    TddOrganizationPeriodRvwTab tab(nullptr);
    tab.InitializeOrganization(north.get());
    SelectRows(tab, {1});
    tab.OnClickClosePeriod();
    EXPECT_EQ(TakeMessages(), QStringList{"Period 'April' is not active and therefore can not be closed."});
    tab.OnClickActivatePeriod();
    EXPECT_EQ(TakeMessages(), QStringList{"Period 'April' activated successfully."});
    EXPECT_EQ(Scalar("select Status from tblOrganizationPeriod where Description = 'April'").toInt(), 1);
    SelectRows(tab, {0});
    tab.OnClickActivatePeriod();
    EXPECT_EQ(TakeMessages(), QStringList{"Period 'March' cannot be activated as another period is active."});
    // Make March the active one for the close.
    Run("update tblOrganizationPeriod set Status = case when Description = 'March' then 1 else 0 end");
    north = Organisation(1);
    tab.InitializeOrganization(north.get());
    SelectRows(tab, {0});
    tab.ExecuteModifyItem();
    EXPECT_EQ(TakeMessages(), QStringList{"Only pending periods can be modifed"});
    SelectRows(tab, {0});

    QStringList listed;
    bool finishShownEarly = true;
    DriveModals({[&](QWidget* w) {
                     auto* f = dynamic_cast<TfrmOrganizationPeriodWizard*>(w);
                     if (!f)
                         return false;
                     auto* wizard = dynamic_cast<TddOrganizationPeriodWizard*>(TDialogDirector::ByForm(f));
                     Grab(f, QStringLiteral("close_period_wizard"));
                     for (auto* d : wizard->Deliveries)
                         listed << d->DisplayString();
                     QTest::mouseClick(f->btnNext, Qt::LeftButton);
                     for (auto* o : wizard->Orders)
                         listed << o->Ref;
                     QTest::mouseClick(f->btnNext, Qt::LeftButton);
                     for (auto* t : wizard->Transfers)
                         listed << t->DisplayString();
                     QTest::mouseClick(f->btnNext, Qt::LeftButton);
                     for (auto* s : wizard->StockTakes)
                         listed << s->DisplayString();
                     // A stock take without a snapshot is not committed.
                     f->grdStockTakes->View()->selectRow(0);
                     QTest::mouseClick(f->btnCommit, Qt::LeftButton);
                     QTest::mouseClick(f->btnNext, Qt::LeftButton);
                     finishShownEarly = !f->btnFinish->isHidden();
                     // Clear every page in turn, then Finish.
                     while (f->JvWizard1->currentIndex() != 0)
                         QTest::mouseClick(f->btnBack, Qt::LeftButton);
                     for (int page = 0; page < 4; ++page) {
                         TcxGrid* grids[] = {f->grdDeliveries, f->grdOrders, f->grdTransfers, f->grdStockTakes};
                         QPushButton* deletes[] = {f->btnDelDel, f->btnDelOrd, f->btnDelTran, f->btnDelTake};
                         grids[page]->View()->selectAll();
                         DriveModals({[](QWidget* d) {
                             auto* form = dynamic_cast<TfrmDeleteObjectDevExQuantum*>(d);
                             if (!form)
                                 return false;
                             form->btnDeleteAll->click();
                             return true;
                         }});
                         QTest::mouseClick(deletes[page], Qt::LeftButton);
                         QTest::mouseClick(f->btnNext, Qt::LeftButton);
                     }
                     while (f->JvWizard1->currentIndex() != 4)
                         QTest::mouseClick(f->btnNext, Qt::LeftButton);
                     if (!f->btnFinish->isHidden())
                         QTest::mouseClick(f->btnFinish, Qt::LeftButton);
                     else
                         f->reject();
                     return true;
                 }});
    tab.OnClickClosePeriod();
    EXPECT_EQ(listed, (QStringList{"D-start", "O-new", "T-in", "S-end"}));
    EXPECT_TRUE(!finishShownEarly) << "Finish offered while movements remain";
    EXPECT_EQ(TakeMessages(), (QStringList{"Stock take requires snapshot to be taken before comitting.", "Period 'March' closed successfully."}));
    EXPECT_EQ(Scalar("select Status from tblOrganizationPeriod where Description = 'March'").toInt(), 3);
    EXPECT_EQ(Count("tblPurchaseOrder", "Ref = 'O-new' and IsDeleted = 'N'"), 0);
    EXPECT_EQ(Count("tblStockTake", "Description = 'S-done'"), 1);
}

TEST_P(Organisations, ThePeriodCloseCodeIsKeptOnlyAsAHashAndNothingPassesWithoutOne)
{
    const auto attempt = [this](const QString& code) {
        TddPeriodPassword director(nullptr);
        DriveModals({[&](QWidget* w) {
            auto* f = Modal<TfrmPeriodPassword>(w);
            if (!f)
                return false;
            Grab(f, QStringLiteral("period_password"));
            EXPECT_EQ(f->edtPassword->echoMode(), QLineEdit::Password);
            TypeInto(f->edtPassword, code);
            QTest::mouseClick(f->btnOk, Qt::LeftButton);
            if (f->isVisible())
                f->reject();
            return true;
        }});
        return director.Direct() == 1;
    };
    EXPECT_FALSE(attempt(QStringLiteral("8462")));
    EXPECT_EQ(Shown(TakeMessages()), "Error : Invalid password entered");
    ASSERT_TRUE(SetPeriodCloseCode(QStringLiteral("Kx71-close")));
    EXPECT_FALSE(attempt(QStringLiteral("kx71-close")));
    TakeMessages();
    EXPECT_TRUE(attempt(QStringLiteral("Kx71-close")));
    EXPECT_EQ(Count("tblSystemOptionText", "Value like '%Kx71%'"), 0);
}

TEST_P(Organisations, TheOptionWizardKeepsTheStoredEncodingsAndPostsOnlyWhatTheUserChanged)
{
    auto north = Organisation(1);
    TddOrganizationOptionWizard wizard(nullptr);
    wizard.InitializeOrganization(north.get());
    auto* f = wizard.Frm;
    QString calculation, rate;
    DriveModals({[&](QWidget* w) {
        if (!dynamic_cast<TfrmOrganizationOptionWizard*>(w))
            return false;
        EXPECT_EQ(w, f);
        Grab(f, QStringLiteral("option_wizard"));
        // The route map jumps to any page.
        emit f->lstRoute->itemClicked(f->lstRoute->item(2));
        EXPECT_EQ(wizard.CurrentPage(), int(TddOrganizationOptionWizard::pTerminals));
        // The page's layout settles in the event loop before its buttons can be clicked.
        QCoreApplication::processEvents();
        Grab(f, QStringLiteral("option_wizard_terminals"));
        ClickBox(f->rdoDDMMYY);
        emit f->lstRoute->itemClicked(f->lstRoute->item(1));
        f->cmbAutoSort->setCurrentIndex(1);
        emit f->lstRoute->itemClicked(f->lstRoute->item(8));
        QCoreApplication::processEvents();
        f->cmbSubmitLoyaltySales->setCurrentIndex(1);
        f->edtRedemption->setFocus();
        TypeInto(f->edtRedemption, QStringLiteral("3"));
        f->edtRedemption->clearFocus();
        calculation = f->lblCalculation->text();
        rate = f->edtRedemption->text();
        QTest::mouseClick(f->btnFinish, Qt::LeftButton);
        return true;
    }});
    ASSERT_TRUE(wizard.DirectBoolean());
    const TmgrOrganizationOption& o = *wizard.Organization().Options;
    EXPECT_EQ(o.ValueByOptionTypeIDAsString(141), "5000");
    EXPECT_EQ(o.ValueByOptionTypeIDAsString(132), "0.05");
    EXPECT_EQ(o.ValueByOptionTypeIDAsString(129), "MMDDYY");
    EXPECT_EQ(o.ValueByOptionTypeIDAsString(160), "Y");
    EXPECT_EQ(o.ValueByOptionTypeIDAsString(191), "W");
    EXPECT_EQ(o.ValueByOptionTypeIDAsString(189), "333");
    EXPECT_EQ(rate, "3.00");
    EXPECT_EQ(calculation, "(1000/333)");
    // The date choice was a change to the tills' system settings.
    EXPECT_EQ(Count("tblTillUpdate", "UpdateTypeID = 7"), 2);
    EXPECT_EQ(Count("tblTillUpdate", "UpdateTypeID <> 7"), 0);

    // Stored and read again: "MMDDYY" shows as "DDMMYY".
    TddOrganizationOptionWizard again(nullptr);
    again.InitializeOrganization(&wizard.Organization());
    again.ShowPage(TddOrganizationOptionWizard::pTerminals);
    EXPECT_TRUE(again.Frm->rdoDDMMYY->isChecked());
    again.ShowPage(TddOrganizationOptionWizard::pGeneral);
    EXPECT_EQ(again.Frm->cmbAutoSort->currentText(), "None");
}

TEST_P(Organisations, TheOtherPagesStoreTheirOptionsAndTheLoyaltySettingsOpenOnlyForTheCentralService)
{
    auto north = Organisation(1);
    TddOrganizationOptionWizard wizard(nullptr);
    wizard.InitializeOrganization(north.get());
    auto* f = wizard.Frm;
    bool closedWhileLocal = false;
    DriveModals({[&](QWidget* w) {
        if (w != f)
            return false;
        wizard.ShowPage(TddOrganizationOptionWizard::pInterface);
        QCoreApplication::processEvents();
        TypeInto(f->edtDieboldLocation, QStringLiteral("12"));
        ClickBox(f->rdbAppendLCC2);
        wizard.ShowPage(TddOrganizationOptionWizard::pEvents);
        QCoreApplication::processEvents();
        f->cmbSWSPageSize->setCurrentIndex(1);
        ClickBox(f->chkShowDecimalPlaces);
        wizard.ShowPage(TddOrganizationOptionWizard::pPrinting);
        f->mmoTrailer->setPlainText(QStringLiteral("Thank you\nCome again"));
        TypeInto(f->edtCashCountVariance, QStringLiteral("5"));
        wizard.ShowPage(TddOrganizationOptionWizard::pLoyalty);
        QCoreApplication::processEvents();
        closedWhileLocal = !f->edtLCSURL->isEnabled() && !f->cmbLoyaltyWorkstation->isEnabled();
        ClickBox(f->rdoCentral);
        EXPECT_TRUE(f->edtLCSURL->isEnabled());
        TypeInto(f->edtLCSURL, QStringLiteral("https://loyalty.example/api"));
        TypeInto(f->edtLCSApplicationID, QStringLiteral("77"));
        QTest::mouseClick(f->btnFinish, Qt::LeftButton);
        return true;
    }});
    ASSERT_TRUE(wizard.DirectBoolean());
    EXPECT_TRUE(closedWhileLocal);
    const TmgrOrganizationOption& o = *wizard.Organization().Options;
    const std::vector<std::pair<int, QString>> expected{{204, "12"}, {207, "2"}, {121, "1"}, {193, "Y"}, {194, "N"},
                                                        {504, "Thank you\nCome again"}, {117, "5"}, {184, "L"}, {185, "0"},
                                                        {186, "77"}, {188, "https://loyalty.example/api"}};
    for (const auto& [option, value] : expected)
        EXPECT_EQ(o.ValueByOptionTypeIDAsString(option), value) << "option " << option;
    EXPECT_EQ(o.ObjectByOptionTypeID(158), nullptr) << "the General page was never entered";
    EXPECT_EQ(Count("tblTillUpdate"), 0) << "none of these options asks the tills for anything";
}

TEST_P(Organisations, WithoutEventsTheEventAndInterfacePagesCannotBeReached)
{
    // The edition is the process's: later tests run without one again.
    const std::unique_ptr<void, void (*)(void*)> edition(&CreateAppMgr(), [](void*) { FreeAppMgr(); });
    AppMgr->SetApplicationType(atBrenvault);
    auto north = Organisation(1);
    TddOrganizationOptionWizard wizard(nullptr);
    wizard.InitializeOrganization(north.get());
    wizard.ShowPage(TddOrganizationOptionWizard::pTerminals);
    QTest::mouseClick(wizard.Frm->btnNext, Qt::LeftButton);
    EXPECT_EQ(wizard.CurrentPage(), int(TddOrganizationOptionWizard::pStock));
    QTest::mouseClick(wizard.Frm->btnBack, Qt::LeftButton);
    EXPECT_EQ(wizard.CurrentPage(), int(TddOrganizationOptionWizard::pTerminals));
    wizard.ShowPage(TddOrganizationOptionWizard::pEvents);
    EXPECT_EQ(wizard.CurrentPage(), int(TddOrganizationOptionWizard::pTerminals));
    EXPECT_TRUE(wizard.Frm->chkHideEventsDates->isHidden());
    EXPECT_EQ(static_cast<QGroupBox*>(wizard.Frm->grpCashroom)->title(), "Cash Up");
}

TEST_P(Organisations, OnlyPriceLevelRecordingPostsOneLocationUpdatePerTill)
{
    Run("delete from tblTillUpdate");
    auto north = Organisation(1);
    TddOrganizationOptionWizard wizard(nullptr);
    wizard.InitializeOrganization(north.get());
    auto* f = wizard.Frm;
    DriveModals({[&](QWidget* w) {
        if (!dynamic_cast<TfrmOrganizationOptionWizard*>(w))
            return false;
        EXPECT_EQ(w, f);
        QTest::mouseClick(f->btnNext, Qt::LeftButton);
        QTest::mouseClick(f->btnNext, Qt::LeftButton);
        EXPECT_EQ(wizard.CurrentPage(), int(TddOrganizationOptionWizard::pTerminals));
        QCoreApplication::processEvents();
        ClickBox(f->chkPriceLevelRecording);
        QTest::mouseClick(f->btnFinish, Qt::LeftButton);
        return true;
    }});
    ASSERT_TRUE(wizard.DirectBoolean());
    EXPECT_EQ(Count("tblTillUpdate", "UpdateTypeID = 5"), 2);
    EXPECT_EQ(Count("tblTillUpdate"), 2);
    EXPECT_EQ(wizard.Organization().Options->ValueByOptionTypeIDAsString(139), "Y");
}

TEST_P(Organisations, CancellingTheDialogAfterTheWizardLeavesTheStoredOptions)
{
    Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 160, 'E')");
    auto north = Organisation(1);
    DriveModals({[&](QWidget* w) {
                     auto* f = Modal<TfrmOrganizationMod>(w);
                     if (!f)
                         return false;
                     // Clicked from the event loop: the wizard it opens is the next step's form.
                     QTimer::singleShot(0, f->btnSystemOptions, &QPushButton::click);
                     return true;
                 },
                 [&](QWidget* w) {
                     auto* f = dynamic_cast<TfrmOrganizationOptionWizard*>(w);
                     if (!f)
                         return false;
                     QTest::mouseClick(f->btnNext, Qt::LeftButton);
                     f->cmbAutoSort->setCurrentIndex(1);
                     QTest::mouseClick(f->btnNext, Qt::LeftButton);
                     ClickBox(f->chkPriceLevelRecording);
                     QTest::mouseClick(f->btnFinish, Qt::LeftButton);
                     return true;
                 },
                 [&](QWidget* w) {
                     auto* f = Modal<TfrmOrganizationMod>(w);
                     if (!f)
                         return false;
                     f->reject();
                     return true;
                 }});
    EXPECT_FALSE(ExecuteModifyOrganization(north.get(), nullptr));
    EXPECT_EQ(Scalar("select Value from tblOrganizationOption where OrganizationID = 1 and OptionTypeID = 160").toString(), "E");
    EXPECT_EQ(Count("tblTillUpdate", "UpdateTypeID = 5"), 2) << "the wizard's till updates stay";
}

TEST_P(Organisations, MediaOverridesOfferNoSystemMediaAndPromptOverridesPostOneUpdateEachPerTill)
{
    Run("insert into tblMedia (ID, LogicalID, Description) values (1, 1, 'Cash'), (2, 9996, 'Change'), (3, 65488, 'Tax 1'), "
        "(4, 65503, 'Tax 16'), (5, 50000, 'Euro'), (6, 50257, 'Yen'), (7, 50258, 'Voucher')");
    Run("insert into tblTillPrompt (ID, LogicalID, Description, Definition) values (1, 1, 'Tender', 'TENDER'), (2, 2, 'Change', 'CHANGE'), "
        "(3, 3, 'Void', 'VOID')");
    Run("insert into tblOrganizationTillPrompt (OrganizationID, TillPromptID, Definition) values (1, 2, 'CHG'), (1, 3, 'VD')");
    Run("delete from tblTillUpdate");
    auto north = Organisation(1);
    QStringList offered;
    int typedLength = -1;
    DriveModals({[&](QWidget* w) {
                     auto* f = Modal<TfrmOrganizationMod>(w);
                     if (!f)
                         return false;
                     auto* director = dynamic_cast<TddOrganizationMod*>(TDialogDirector::ByForm(f));
                     // Media: a medium chosen fills its name; the list has no system media.
                     DriveModals({[&](QWidget* m) {
                         auto* mf = Modal<TfrmOrganizationMediaMod>(m);
                         if (!mf)
                             return false;
                         Grab(mf, QStringLiteral("media_override"));
                         for (int i = 0; i < mf->cmbChoice->count(); ++i)
                             offered << mf->cmbChoice->itemText(i);
                         mf->cmbChoice->setCurrentIndex(mf->cmbChoice->findText(QStringLiteral("Cash")));
                         EXPECT_EQ(mf->edtText->text(), "Cash");
                         TypeInto(mf->edtText, QStringLiteral("Notes"));
                         QTest::mouseClick(mf->btnOk, Qt::LeftButton);
                         return true;
                     }});
                     director->MediaTab()->ExecuteAddItem();
                     // Prompts: one added, one changed, one removed.
                     auto* prompts = director->TillPromptTab();
                     DriveModals({[&](QWidget* m) {
                         auto* pf = Modal<TfrmOrganizationTillPromptMod>(m);
                         if (!pf)
                             return false;
                         Grab(pf, QStringLiteral("prompt_override"));
                         pf->cmbChoice->setCurrentIndex(pf->cmbChoice->findText(QStringLiteral("Tender")));
                         TypeInto(pf->edtText, QStringLiteral("PAY NOW PLEASE THANKS"));
                         typedLength = int(pf->edtText->text().size());
                         QTest::mouseClick(pf->btnOk, Qt::LeftButton);
                         return true;
                     }});
                     prompts->ExecuteAddItem();
                     SelectRows(*prompts, {RowOf(*prompts, 2, QStringLiteral("CHG"))});
                     DriveModals({[&](QWidget* m) {
                         auto* pf = Modal<TfrmOrganizationTillPromptMod>(m);
                         if (!pf)
                             return false;
                         TypeInto(pf->edtText, QStringLiteral("CHANGE DUE"));
                         QTest::mouseClick(pf->btnOk, Qt::LeftButton);
                         return true;
                     }});
                     prompts->ExecuteModifyItem();
                     SelectRows(*prompts, {RowOf(*prompts, 2, QStringLiteral("VD"))});
                     DriveModals({[](QWidget* d) {
                         auto* form = dynamic_cast<TfrmDeleteObjectDevExQuantum*>(d);
                         if (!form)
                             return false;
                         form->btnDeleteAll->click();
                         return true;
                     }});
                     prompts->ExecuteDeleteItem();
                     QTest::mouseClick(f->btnOk, Qt::LeftButton);
                     return true;
                 }});
    ASSERT_TRUE(ExecuteModifyOrganization(north.get(), nullptr));
    EXPECT_EQ(offered, (QStringList{"Cash", "Voucher"}));
    EXPECT_EQ(typedLength, 16);
    EXPECT_EQ(Count("tblTillUpdate"), 0) << "nothing is posted before the organisation is saved";
    ASSERT_TRUE(north->Save());
    EXPECT_EQ(Scalar("select Description from tblOrganizationMedia where OrganizationID = 1 and MediaID = 1").toString(), "Notes");
    EXPECT_EQ(Scalar("select Definition from tblOrganizationTillPrompt where OrganizationID = 1 and TillPromptID = 1").toString(),
              "PAY NOW PLEASE T");
    EXPECT_EQ(Scalar("select Definition from tblOrganizationTillPrompt where OrganizationID = 1 and TillPromptID = 2").toString(), "CHANGE DUE");
    EXPECT_EQ(Count("tblOrganizationTillPrompt", "OrganizationID = 1 and TillPromptID = 3"), 0);
    EXPECT_EQ(Count("tblTillUpdate", "UpdateTypeID = 3"), 6) << "three overrides, two tills";
}

TEST(SystemProducts, TheServiceChargeKeepsBothPartsAndPriceCellsTakeOnlyWhatTheyShow)
{
    struct Charge {
        TServiceChargeRounding rounding;
        double amount, percent, stored;
    };
    const Charge charges[] = {
        {TServiceChargeRounding::None, 0, 10, 10},
        {TServiceChargeRounding::Down, 0.05, 10, 68822.8},
        {TServiceChargeRounding::UpDown, 0.25, 12.5, 16396.5},
    };
    for (const Charge& c : charges) {
        const double price = PackServiceCharge(ServiceChargeRoundingCode(c.rounding, c.amount), c.percent);
        EXPECT_NEAR(price, c.stored, 1e-9);
        int code = 0;
        double percent = 0, amount = 0;
        TServiceChargeRounding rounding{};
        UnpackServiceCharge(price, code, percent);
        RoundingFromCode(code, rounding, amount);
        EXPECT_EQ(rounding, c.rounding);
        EXPECT_DOUBLE_EQ(percent, c.percent);
        EXPECT_DOUBLE_EQ(amount, c.amount);
    }
    struct Cell {
        QString text;
        bool ok;
        double price;
    };
    const Cell cells[] = {{"$4.50", true, 4.5}, {"Open", true, PriceOpen}, {"Disabled", true, PriceDisabled}, {"", true, 0},
                          {"12", true, 12},     {"D", false, 0},          {"pen", false, 0},                {"-222", false, 0},
                          {"abc", false, 0}};
    for (const Cell& c : cells) {
        double price = -1;
        EXPECT_EQ(ParsePriceCell(c.text, price), c.ok) << c.text.toStdString();
        if (c.ok) {
            EXPECT_DOUBLE_EQ(price, c.price) << c.text.toStdString();
        }
    }
}

TEST_P(Organisations, SystemProductsArePricedThroughTheWizardAndReadBack)
{
    Run("insert into tblStock (ID, PLU, Description, ShortDescription) values (90, 19499, 'Service', 'Service'), (91, 19100, 'Corkage', 'Corkage')");
    Run("insert into tblOrganizationPriceLevel (OrganizationID, PriceLevelID, PriceLevelDescription, Enabled) values (1, 1, 'Normal', 'Y'), "
        "(1, 2, 'Happy hour', 'N')");
    auto north = Organisation(1);
    QStringList columns;
    QStringList refused;
    DriveModals({[&](QWidget* w) {
        auto* f = dynamic_cast<TfrmOrganizationOptionWizard*>(w);
        if (!f)
            return false;
        auto* wizard = dynamic_cast<TddOrganizationOptionWizard*>(TDialogDirector::ByForm(f));
        wizard->ShowPage(TddOrganizationOptionWizard::pStock);
        Grab(f, QStringLiteral("option_wizard_stock"));
        f->chkEnterAsPercentage->setChecked(true);
        TypeInto(f->edtServiceChargePercentage, QStringLiteral("10"));
        f->rdbSCDown->setChecked(true);
        TypeInto(f->edtRounding, QStringLiteral("0.05"));
        wizard->ShowPage(TddOrganizationOptionWizard::pSystemPLUs);
        Grab(f, QStringLiteral("option_wizard_system_plus"));
        auto* grid = wizard->ProductGrid();
        for (const auto& c : grid->Columns())
            columns << c->Name;
        int corkage = -1;
        for (int r = 0; r < wizard->GetRecordCount(); ++r)
            if (wizard->PopulateGridRow(r, 0).toInt() == 19100)
                corkage = r;
        const auto column = [&](const QString& name) {
            for (int i = 0; i < int(grid->Columns().size()); ++i)
                if (grid->Columns()[std::size_t(i)]->Name == name)
                    return i;
            return -1;
        };
        wizard->UpdateGridData(corkage, column("stockPrice1"), QStringLiteral("$4.50"));
        wizard->UpdateGridData(corkage, column("stockPrice3"), QStringLiteral("Open"));
        wizard->UpdateGridData(corkage, column("stockPrice4"), QStringLiteral("pen"));
        refused = TakeMessages();
        QTest::mouseClick(f->btnFinish, Qt::LeftButton);
        return true;
    }});
    {
        TddOrganizationOptionWizard wizard(nullptr);
        wizard.InitializeOrganization(north.get());
        ASSERT_TRUE(wizard.DirectBoolean());
        north->StockCategories->Assign(wizard.Organization().StockCategories.get());
        for (int i = 0; i < north->StockCategories->GetCount(); ++i)
            north->StockCategories->GetItem(i)->Organization = north.get();
        north->StockCategories->SetChanged();
    }
    ASSERT_TRUE(north->Save());
    EXPECT_TRUE(columns.contains("stockPrice1"));
    EXPECT_FALSE(columns.contains("stockPrice2")) << "a disabled level has no column";
    EXPECT_TRUE(columns.contains("stockPrice50"));
    EXPECT_EQ(refused, QStringList{"Please enter a valid price"});
    EXPECT_NEAR(Scalar("select PriceLevel01 from tblOrganizationStockCategory where OrganizationID = 1 and StockID = 90").toDouble(), 68822.8, 1e-6);
    EXPECT_NEAR(Scalar("select PriceLevel50 from tblOrganizationStockCategory where OrganizationID = 1 and StockID = 90").toDouble(), 68822.8, 1e-6);
    EXPECT_EQ(Scalar("select PriceLevel01 from tblOrganizationStockCategory where OrganizationID = 1 and StockID = 91").toDouble(), 4.5);
    EXPECT_EQ(Scalar("select PriceLevel03 from tblOrganizationStockCategory where OrganizationID = 1 and StockID = 91").toDouble(), 1000001.0);
    EXPECT_EQ(Scalar("select PriceLevel04 from tblOrganizationStockCategory where OrganizationID = 1 and StockID = 91").toDouble(), 0.0);

    // Read back: 10.00 %, Down, 0.05.
    auto again = Organisation(1);
    TddOrganizationOptionWizard wizard(nullptr);
    wizard.InitializeOrganization(again.get());
    wizard.ShowPage(TddOrganizationOptionWizard::pStock);
    EXPECT_TRUE(wizard.Frm->chkEnterAsPercentage->isChecked());
    EXPECT_EQ(wizard.Frm->edtServiceChargePercentage->text(), "10.00");
    EXPECT_TRUE(wizard.Frm->rdbSCDown->isChecked());
    EXPECT_EQ(wizard.Frm->edtRounding->text(), "0.05");
}

TEST_P(Organisations, TheLoyaltyPasswordIsStoredEncipheredAndNeverShownBack)
{
    Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (2, 187, 'Old-clear-7')");
    auto north = Organisation(1);
    DriveModals({[&](QWidget* w) {
        auto* f = dynamic_cast<TfrmOrganizationOptionWizard*>(w);
        if (!f)
            return false;
        dynamic_cast<TddOrganizationOptionWizard*>(TDialogDirector::ByForm(f))->ShowPage(TddOrganizationOptionWizard::pLoyalty);
        QCoreApplication::processEvents();
        ClickBox(f->rdoCentral); // the password belongs to the central service
        Grab(f, QStringLiteral("option_wizard_loyalty"));
        EXPECT_EQ(f->edtLCSPassword->echoMode(), QLineEdit::Password);
        TypeInto(f->edtLCSPassword, QStringLiteral("Lx-secret-9"));
        QTest::mouseClick(f->btnFinish, Qt::LeftButton);
        return true;
    }});
    {
        TddOrganizationOptionWizard wizard(nullptr);
        wizard.InitializeOrganization(north.get());
        ASSERT_TRUE(wizard.DirectBoolean());
        north->Options->Assign(wizard.Organization().Options.get());
        for (int i = 0; i < north->Options->GetCount(); ++i)
            north->Options->GetItem(i)->Organization = north.get();
        north->Options->SetChanged();
    }
    ASSERT_TRUE(north->Save());
    EXPECT_EQ(Count("tblOrganizationOption", "OptionTypeID = 187 and OrganizationID = 1"), 1);
    EXPECT_EQ(Count("tblOrganizationOption", "Value like '%Lx-secret%'"), 0);
    EXPECT_EQ(OrganizationLoyaltyPassword(1), "Lx-secret-9");
    // Reopened: the edit is empty, and leaving it empty keeps the stored one.
    TddOrganizationOptionWizard again(nullptr);
    again.InitializeOrganization(Organisation(1).get());
    again.ShowPage(TddOrganizationOptionWizard::pLoyalty);
    EXPECT_TRUE(again.Frm->edtLCSPassword->text().isEmpty());
    // A clear value of an older version is enciphered.
    EXPECT_EQ(EncipherClearLoyaltyPasswords(), 1);
    EXPECT_EQ(EncipherClearLoyaltyPasswords(), 0);
    EXPECT_EQ(Count("tblOrganizationOption", "Value like '%Old-clear%'"), 0);
    EXPECT_EQ(OrganizationLoyaltyPassword(2), "Old-clear-7");
}

INSTANTIATE_TEST_SUITE_P(Engines, Organisations, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
