// Stock transfers through their queries: created with their items, listed with their parts,
// numbered under two writers, items removed, the receipt, on both engines.

#include "support_fixture.h"

#include "objects/support/event_transfers.h"
#include "objects/support/stock_transfer_queries.h"
#include "objects/venue/event.h"
#include "platform/exception.h"

namespace bv::test {
namespace {

class StockTransferQueries : public SupportTest {
protected:
    void SetUp() override
    {
        SupportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterStockTransferQueryProcedures();
        for (const char* table : {"tblLocation", "tblOrganization", "tblDepartment", "tblClerk", "tblEvent"})
            Exec({QString("delete from ") + table});
        Exec({"insert into tblOrganization (ID, Description) values (1, 'Harbour Group'), (2, 'Ridge Co')",
              "insert into tblDepartment (ID, Description, OrganizationID) values (10, 'Bars', 2)",
              "insert into tblClerk (ID, LogicalID, FullName) values (20, 7, 'Sam Hawker'), (21, 8, 'Ada Morrow')",
              "insert into tblEvent (ID, LogicalID, Description, ProgressStateID) values (30, 1, 'Final', 0)",
              "insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID) values"
              " (3, 3, 'WH', 'Main Warehouse And Cold Store', 0), (5, 5, 'NB', 'North Bar', 10)"});
        lager = Insert("insert into tblStock (Code, Description) values ('L', 'Lager in kegs of fifty')");
        cider = Insert("insert into tblStock (Code, Description) values ('C', 'Cider')");
    }

    std::unique_ptr<QStockTransfer> NewTransfer()
    {
        auto t = std::make_unique<QStockTransfer>();
        t->Clear();
        t->InitializeSet({qfDescription, qf_ST_ExtendedObjects, qf_ST_Subjects});
        t->SourceLocation.ID = 3;
        t->SourceClerk.ID = 20;
        t->DestLocation.ID = 5;
        t->DestClerk.ID = 21;
        t->DestEvent.ID = 30;
        t->Organization.ID = 1;
        t->TransferType = ttPreEvent;
        t->DestDate = t->ActualDate = QDateTime(QDate(2026, 12, 14), QTime(17, 5));
        t->GenerateUniqueTransferNumber();
        return t;
    }
    QStockTransferItem* Item(QStockTransfer& t, int stock, double qty)
    {
        QStockTransferItem* item = t.Items.Add();
        item->Clear();
        item->StockID = stock;
        item->BaseUnitQty = qty;
        return item;
    }
    std::unique_ptr<QStockTransfer> Reload(int id)
    {
        auto t = std::make_unique<QStockTransfer>();
        t->InitializeSet({qfDescription, qf_ST_ExtendedObjects, qf_ST_Subjects});
        t->ID = id;
        EXPECT_TRUE(t->Load());
        return t;
    }

    int lager = 0, cider = 0;
};

TEST_P(StockTransferQueries, ATransferIsStoredWithItsItemsAndReadWithItsParts)
{
    auto t = NewTransfer();
    EXPECT_EQ(t->Ref, "1");
    Item(*t, lager, 48);
    Item(*t, cider, 0); // nothing to move: not stored
    t->TransferState = tsTransit;
    t->Save();
    ASSERT_NE(t->ID, 0);

    auto stored = Reload(t->ID);
    EXPECT_EQ(stored->Ref, "1");
    EXPECT_EQ(stored->TransferState, tsTransit);
    EXPECT_EQ(stored->TransferType, ttPreEvent);
    EXPECT_EQ(stored->Organization.Description, "Harbour Group");
    EXPECT_EQ(stored->DestEvent.Description, "Final");
    EXPECT_EQ(stored->SourceClerk.FullName, "Sam Hawker");
    EXPECT_EQ(stored->DestLocation.DisplayString(), "North Bar");
    EXPECT_EQ(stored->DestLocation.Department.Organization.Description, "Ridge Co"); // through the destination's department
    ASSERT_EQ(stored->Items.GetCount(), 1);
    EXPECT_DOUBLE_EQ(stored->Items.GetItem(0)->BaseUnitQty, 48);

    // A removed item goes; the state written is the one the transfer holds.
    stored->Items.GetItem(0)->SetRemoved();
    Item(*stored, cider, 12);
    stored->TransferState = tsComplete;
    stored->SetChanged();
    stored->Save();
    auto again = Reload(t->ID);
    ASSERT_EQ(again->Items.GetCount(), 1);
    EXPECT_EQ(again->Items.GetItem(0)->StockID, cider);
    EXPECT_EQ(again->TransferState, tsComplete);

    again->SetTransferPrinted();
    EXPECT_TRUE(Reload(t->ID)->Printed);
    const QStringList receipt = again->WriteReceipt();
    ASSERT_EQ(receipt.size(), 4);
    EXPECT_EQ(receipt[0], "Stock Transfer #1  17:05, 14-12-2026");
    EXPECT_EQ(receipt[1], "From: Main Warehouse And C Clerk: Sam Hawker"); // cut to 20
    EXPECT_EQ(receipt[2], "To  : North Bar            Clerk: Ada Morrow");
    EXPECT_EQ(receipt[3], "  Cider                         12");
}

TEST_P(StockTransferQueries, NumbersStayUniqueUnderTwoWriters)
{
    Exec({"insert into tblStockTransfer (Ref, DestDate) values ('T0099', '2026-12-01 09:00:00.000')"});
    auto first = NewTransfer(), second = NewTransfer();
    EXPECT_EQ(first->Ref, "T0100");
    EXPECT_EQ(second->Ref, "T0100");
    first->Save();
    second->Save();
    EXPECT_EQ(second->Ref, "T0101");
    auto typed = NewTransfer();
    typed->Ref = "T0100";
    typed->DestDate = {}; // not the latest
    EXPECT_THROW(typed->Save(), Exception);
    EXPECT_EQ(typed->ID, 0);
    EXPECT_EQ(Count("tblStockTransfer"), 3);
}

TEST_P(StockTransferQueries, ListsByCriteria)
{
    Exec({"insert into tblStockTransfer (Ref, DestDate, TransferState, DestEventInternal, DestEventExternal, DestEventID, OrganizationID,"
          " IsDeleted) values ('A', '2026-11-01 09:00:00.000', 'T', 'Y', 'Y', 30, 1, 'N'),"
          " ('B', '2026-11-20 09:00:00.000', 'p', 'N', 'N', 0, 1, 'N'), ('C', '2026-12-01 09:00:00.000', 'P', 'N', 'N', 0, 2, 'N'),"
          " ('D', '2026-12-02 09:00:00.000', 'T', 'N', 'N', 0, 1, 'Y')"});
    struct Case {
        const char* name;
        std::function<void(QStockTransferFilter&)> set;
        QStringList refs;
    };
    const Case cases[] = {{"all", [](QStockTransferFilter&) {}, {"A", "B", "C"}},
                          {"organisation", [](QStockTransferFilter& f) { f.OrganizationID = 2; }, {"C"}},
                          {"after", [](QStockTransferFilter& f) { f.DateFrom = QDateTime(QDate(2026, 11, 20), QTime(9, 0)); }, {"C"}},
                          {"number", [](QStockTransferFilter& f) { f.Ref = "B' or ''='"; }, {}},
                          {"event", [](QStockTransferFilter& f) { f.DestEventID = 30; }, {"A"}},
                          {"in transit", [](QStockTransferFilter& f) { f.InTransitOnly = true; }, {"A"}},
                          {"both", [](QStockTransferFilter& f) { f.InTransitOnly = f.PendingOnly = true; }, {}}};
    for (const Case& c : cases) {
        QmgrStockTransfer list;
        list.InitializeSet({qfDescription});
        c.set(*list.GetFilter());
        ASSERT_TRUE(list.Load());
        QStringList refs;
        for (int i = 0; i < list.GetCount(); ++i)
            refs << list.GetItem(i)->Ref;
        refs.sort();
        EXPECT_EQ(refs, c.refs) << c.name;
        if (QStockTransfer* a = list.Find([](const QStockTransfer& t) { return t.Ref == "A"; })) {
            EXPECT_EQ(a->TransferType, ttInternal); // internal wins over external
        }
        if (QStockTransfer* b = list.Find([](const QStockTransfer& t) { return t.Ref == "B"; })) {
            EXPECT_EQ(b->TransferType, ttEvent);
            EXPECT_EQ(b->TransferState, tsPending); // lower-case letter
        }
    }
}

TEST_P(StockTransferQueries, AnEventsEndTakesEachSheetsCloseOutBackToItsTransferFromLocation)
{
    // North Bar (department 10 of organisation 2) sends back to the warehouse; South Bar to nowhere.
    Exec({"update tblLocation set TransferFromLocationID = 3 where ID = 5",
          "insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (6, 6, 'SB', 10)"});
    TEvent event;
    event.ID = 30;
    event.Load();
    event.ActivateSubjects(true, false);
    for (int location : {5, 6})
        event.Locations->Add()->Location->ID = location;
    event.Locations->SetChanged();
    event.Locations->SaveOwned();
    Run("insert into tblEventLocationStock (EventID, LocationID, StockID, CloseOutQty) values"
        " (30, 5, ?, 24), (30, 5, ?, 0), (30, 6, ?, 5)",
        {lager, cider, lager});

    EXPECT_EQ(PerformEventStop_EndEventTransfers(event), 1);
    ASSERT_EQ(Count("tblStockTransfer"), 1) << "one transfer, for the sheet whose location sends back";
    auto stored = Reload(Scalar("select ID from tblStockTransfer").toInt());
    EXPECT_EQ(stored->SourceLocation.ID, 5);
    EXPECT_EQ(stored->DestLocation.ID, 3);
    EXPECT_EQ(stored->Organization.ID, 2) << "the location's department's organisation";
    EXPECT_EQ(stored->TransferType, ttInternal);
    EXPECT_EQ(stored->TransferState, tsComplete);
    EXPECT_FALSE(stored->Ref.isEmpty());
    ASSERT_EQ(stored->Items.GetCount(), 1) << "a close-out of 0 moves nothing";
    EXPECT_EQ(stored->Items.GetItem(0)->StockID, lager);
    EXPECT_DOUBLE_EQ(stored->Items.GetItem(0)->BaseUnitQty, 24);

    Run("update tblEventLocationStock set CloseOutQty = 0");
    EXPECT_EQ(PerformEventStop_EndEventTransfers(event), 0) << "nothing closed out, no transfer saved";
    EXPECT_EQ(Count("tblStockTransfer"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, StockTransferQueries, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
