#pragma once
// The data-access module's database fixture: a fresh database per engine as the objects'
// "GLOBAL", the module's procedures registered, and a small site to sell in: organisation 1,
// department 1, location 10 with till 3 (and till 4), loyalty tag 7 with a balance, member
// tag 500 of a member whose type earns 2 points a dollar on cash (media 1) at the location.

#include "core/data_access_abi.h"
#include "dataaccess/sale_to_submit.h"
#include "dataaccess/sarnveld_interface.h"
#include "objects/sales/loyalty_condition.h"
#include "objects/sales/member.h"
#include "objects/sales/tag.h"
#include "objects/venue/tests/objects_database_test.h"
#include "platform/registry.h"

#include <QDateTime>

namespace bv::test {

class DataAccessTest : public ObjectsDatabaseTest {
protected:
    static constexpr int kLocation = 10;
    static constexpr int kTill = 3;
    static constexpr int kLoyaltyTag = 7;
    static constexpr int kMemberTag = 500;

    void SetUp() override
    {
        ObjectsDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterDataAccessProcedures();
        ForgetSalePlaces();
        Sarnveld().OutputProcedure = nullptr;
    }
    // Organisation 1, department 1 (receipts of movements printed or not), location 10
    // (row 10), tills 3 and 4 there.
    void AddSite(bool printMovements = false)
    {
        Run("insert into tblOrganization (ID, Description) values (1, 'Site')");
        Run("insert into tblDepartment (ID, Description, OrganizationID, PrintMovements) values (1, 'Bar', 1, ?)",
            {printMovements ? "Y" : "N"});
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID) values (10, 10, 'Main bar', "
            "'Main bar', 1)");
        Run("insert into tblTill (LogicalID, LocationID, Description) values (3, 10, 'Till 3')");
        Run("insert into tblTill (LogicalID, LocationID, Description) values (4, 10, 'Till 4')");
    }

    // Media 1 (cash) is the one the member type's condition rewards.
    void AddLoyalty(double tagBalance = 50, double memberPoints = 100, double redemptionRate = 10)
    {
        Run("insert into tblMedia (ID, LogicalID, Description) values (1, 1, 'Cash')");
        TTag tag;
        tag.LogicalID = kLoyaltyTag;
        tag.Balance = tagBalance;
        tag.WriteBalance = true;
        ASSERT_TRUE(tag.Save());

        TLoyaltyCondition cash;
        cash.Description = "Cash";
        cash.StartTime = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        cash.EndTime = QDateTime(QDate(2000, 1, 1), QTime(23, 59, 59));
        cash.PointsPerDollar = 2;
        cash.ConditionType = ctMedia;
        cash.ActivateSubjects(true, false);
        cash.Locations->Add()->LinkedID = kLocation;
        cash.Media->Add()->LinkedID = 1;
        cash.Locations->SetChanged();
        cash.Media->SetChanged();
        cash.Save();
        TMemberType type;
        type.Description = "Gold";
        type.RedemptionRate = redemptionRate;
        type.ActivateSubjects(true, false);
        type.LoyaltyConditions->Add()->LoyaltyCondition->Assign(&cash);
        type.LoyaltyConditions->SetChanged();
        type.Save();
        TMember member;
        member.LogicalID = 900;
        member.NameLast = "Lee";
        member.MemberType->ID = type.ID;
        member.PointsObtained = memberPoints;
        member.Save();
        memberID_ = member.ID;
        TTag memberTag;
        memberTag.LogicalID = kMemberTag;
        memberTag.MemberID = member.ID;
        ASSERT_TRUE(memberTag.Save());
    }

    // The machine hive of the program folder names this test's database.
    void PointRegistryAtTestDatabase()
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Database"), true));
        reg.WriteString(QStringLiteral("Engine"), IsPg() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"));
        reg.WriteString(QStringLiteral("File"), settings_.File);
        reg.WriteString(QStringLiteral("Host"), settings_.Host);
        reg.WriteInteger(QStringLiteral("Port"), settings_.Port);
        reg.WriteString(QStringLiteral("Database"), settings_.Database);
        reg.WriteString(QStringLiteral("User"), settings_.User);
        reg.WriteString(QStringLiteral("Options"), settings_.Options);
    }

    double TagBalance(int logicalID = kLoyaltyTag)
    {
        return Scalar("select Balance from tblTag where LogicalID = ?", {logicalID}).toDouble();
    }
    double MemberPoints() { return Scalar("select PointsObtained from tblMember where ID = ?", {memberID_}).toDouble(); }

public:
    // A sale as the till reports it, held in C records that point into this object.
    struct Sale {
        std::vector<::VLSSaleItemFractional> items;
        std::vector<::VLSTender2> tenders;
        std::vector<::VLSTaxLine> taxes;
        ::VLSSale2 header{};
        ::VemraSale3 record{};

        const ::VemraSale3* Record()
        {
            header.SaleItems = items.data();
            header.SaleItemCount = uint32_t(items.size());
            header.Tenders = tenders.data();
            header.TenderCount = uint32_t(tenders.size());
            header.TaxItems = taxes.data();
            header.TaxItemCount = uint32_t(taxes.size());
            record.LoyaltySale = &header;
            return &record;
        }
    };

protected:

    // Three items (19.50), a tag payment of 12.50 from tag 7, cash of 7.00 by card, one tax
    // line; rung for the member of tag 500.
    static Sale TypicalSale(uint32_t number = 1001)
    {
        Sale s;
        s.items = {{101, 1, 7.5, "Lager", 0, 1, 0}, {102, 2, 8.0, "Cola's", 0, 1, 0}, {103, 1, 4.0, "Chips", 0, 1, 0}};
        s.tenders = {{65535, 12.5, "", 0, 0, "", "", 0, 0}, {1, 7.0, "4111111111111111", 0, 0, "12/29", "A1", 0.5, 2}};
        s.taxes = {{1, 1.77}};
        s.header.Day = 14;
        s.header.Month = 12;
        s.header.Year = 2026;
        s.header.Hour = 12;
        s.header.Minute = 30;
        s.header.Second = 5;
        s.header.ID = number;
        s.header.LoyaltyID = kLoyaltyTag;
        s.header.TerminalID = kTill;
        s.header.RevenueCenterID = kLocation;
        s.record.ClerkID = 5;
        s.record.TableNumber = 12;
        s.record.MemberID = kMemberTag;
        s.record.CreditCard = "";
        return s;
    }

    int Submit(Sale& sale, TagBandHistoryList* history = nullptr)
    {
        TSaleToSubmit s;
        QString why;
        if (!SaleFromRecord(sale.Record(), s, why)) {
            ADD_FAILURE() << why.toStdString();
            return -1;
        }
        return Sarnveld().SubmitSale(s, history);
    }

    int memberID_ = 0;
};

} // namespace bv::test
