// Location types and seat assignment schemes: their dialogs through the location manager's pages.

#include "dialogs_fixture.h"

#include "dialogs/location_type.h"
#include "dialogs/seat_assignment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace bv::test {
namespace {

class TypesAndSeats : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblOrganization (ID, Description) values (1, 'North')");
        Run("insert into tblDepartment (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Bar', 1)");
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID) values "
            "(10, 10, 'Bar1', 'Main bar', 1), (11, 11, 'Kiosk', 'Kiosk', 1)");
        Run("insert into tblLocationType (ID, LogicalID, Description, OrganizationID) values (1, 5, 'Bars', 1)");
        Run("insert into tblSeatAssignment (ID, Description) values (1, 'Stalls')");
        Run("update tblLocation set SeatAssignmentID = 1 where ID = 10");
        // Till 8 stands at the bar, which uses the scheme; till 7 at the kiosk uses it itself.
        Run("insert into tblTill (LogicalID, LocationID, Description, SeatAssignmentID) values (7, 11, 'Till 7', 1), (8, 10, 'Till 8', 0)");
    }
};

TEST_P(TypesAndSeats, ALocationTypeGetsTheNextNumberRefusesAUsedOneAndLinksItsTickedLocations)
{
    TddLocationTypeDevExQuantumTab tab;
    tab.InitializeSystemClerk(0, false);
    tab.ExecuteReloadData();
    ASSERT_EQ(tab.GetRecordCount(), 1);
    QString shownID;
    QStringList errors;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmLocationTypeMod>(w);
        if (!f)
            return false;
        Grab(f, QStringLiteral("location_type_dialog"));
        shownID = f->edtLogicalID->text();
        TypeInto(f->edtDescription, QStringLiteral("Kiosks"));
        f->cmbOrganization->setCurrentIndex(f->cmbOrganization->findData(1));
        TypeInto(f->edtLogicalID, QStringLiteral("5"));
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        errors = TakeMessages();
        TypeInto(f->edtLogicalID, shownID);
        for (int i = 0; i < f->clsObjects->count(); ++i)
            if (f->clsObjects->item(i)->text() == QLatin1String("Kiosk"))
                f->clsObjects->item(i)->setCheckState(Qt::Checked);
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    tab.ExecuteAddItem();
    EXPECT_EQ(shownID, "6");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("Logical ID already exists. ")) << errors[0].toStdString();
    EXPECT_EQ(Scalar("select LogicalID from tblLocationType where Description = 'Kiosks'").toInt(), 6);
    EXPECT_EQ(Count("tblLocationLocationType", "LocationID = 11 and LocationTypeID = (select ID from tblLocationType where Description = 'Kiosks')"), 1);
    EXPECT_EQ(tab.GetRecordCount(), 2);
}

TEST(SeatCodes, ACodeIsFittedToTheLevelsLength)
{
    struct Case {
        const char* typed;
        int length;
        const char* stored;
    };
    for (const Case c : {Case{"7", 3, "007"}, {"B", 3, "AAB"}, {"12345", 3, "123"}, {"", 3, "000"}, {"9", 0, ""}, {"ABC", 3, "ABC"}})
        EXPECT_EQ(FitSeatCode(QString::fromLatin1(c.typed), c.length), QString::fromLatin1(c.stored)) << c.typed << " at " << c.length;
}

TEST_P(TypesAndSeats, ASchemeChecksItsRangesAndLengthsAndPostsTheSeatLayoutOnSave)
{
    TddSeatAssignmentDevExQuantumTab tab;
    tab.ExecuteReloadData();
    SelectRows(tab, {0});
    struct Case {
        QString start, end;
        QString length;
        QString error; // empty: saved
    };
    const Case cases[] = {
        {"A1", "A9", "5", "Seat length must be less than 5."},
        {"001", "102", "3", "Seat range must be limited to 100 options (001 102)"},
        {"001", "101", "3", ""}, // exactly 100 increments
    };
    for (const Case& c : cases) {
        Run("delete from tblTillUpdate");
        QStringList shown;
        // The dialog is driven through its director to type into the range grid.
        TSeatAssignment* scheme = tab.SelectedData();
        ASSERT_NE(scheme, nullptr);
        scheme->Load();
        scheme->ActivateSubjects(true, false);
        TddSeatAssignmentMod director(nullptr);
        director.InitializeModify(scheme);
        DriveModals({[&](QWidget* w) {
            auto* f = Modal<TfrmSeatAssignmentMod>(w);
            if (!f)
                return false;
            Grab(f, QStringLiteral("seat_assignment_dialog"));
            TypeInto(f->edtLength[0], c.length);
            emit f->edtLength[0]->editingFinished();
            auto& seats = *director.RangeTabs[0];
            if (seats.GetRecordCount() == 0)
                seats.ExecuteAddItem();
            seats.UpdateGridData(0, 0, c.start);
            seats.UpdateGridData(0, 1, c.end);
            QTest::mouseClick(f->btnOk, Qt::LeftButton);
            shown = TakeMessages();
            if (f->isVisible())
                f->reject();
            return true;
        }});
        const bool ok = director.DirectBoolean();
        EXPECT_EQ(ok, c.error.isEmpty()) << c.start.toStdString();
        EXPECT_EQ(shown.join('\n').contains(c.error), true) << shown.join('\n').toStdString();
        if (ok) {
            tab.ExecuteSaveData();
            EXPECT_EQ(Scalar("select RangeStartQty || '-' || RangeEndQty from tblSeatAssignmentRange where SeatAssignmentID = 1").toString(),
                      "001-101");
            EXPECT_EQ(Count("tblTillUpdate", "UpdateTypeID = 8"), 2) << "till 8 for the bar, and till 7";
        } else {
            EXPECT_EQ(Count("tblSeatAssignmentRange"), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TypesAndSeats, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
