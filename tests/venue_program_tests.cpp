// A stand sheet through its life on the database the real program brings up in database mode
// (SQLite), while the program runs: an event started (openings taken from the location's
// stock, prices set), counts entered on the work sheet in the items' own units, the sheet
// validated with a cash count of 0, posted (the stock that left the stand leaves the location),
// unposted (it comes back) and posted again; and a suite order taken for the running event,
// its figures and its stored card (masked in the row, whole only through the key); a new suite
// order filled from the customer's quantity family; a stock item read before its supplier's
// terms changed, saved afterwards, keeps the new terms; a suite order with a disabled level
// price and a repeated item, its default service charge and its settling at its price levels,
// with the stock functions the program's schema brings.

#include "program_objects.h"

#include "objects/sales/suite_order_dynamic.h"
#include "objects/sales/tag.h"
#include "objects/stock/stock.h"
#include "objects/stock/stock_quantity_family.h"
#include "objects/stock/stock_supplier.h"
#include "objects/stock/supplier.h"
#include "objects/venue/event.h"
#include "objects/venue/stand_work_sheet.h"

#include <gtest/gtest.h>

using namespace bv;
using namespace bv::test;

TEST(VenueProgram, AStandSheetIsCountedPostedUnpostedAndPostedAgain)
{
    test::TempHome home;
    QProcess program;
    ASSERT_TRUE(StartInDatabaseMode(home, program));

    {
        ProgramDatabase db(home);
        ASSERT_TRUE(db.Opened());
        // The location's stock on hand belongs to the stock objects; a stand-in until it is there.
        db.Run(QStringLiteral("CREATE TABLE IF NOT EXISTS tblLocationStock (ID integer PRIMARY KEY, LocationID integer,"
                              " StockID integer, Quantity double precision)"));

        TLocation bar;
        bar.LogicalID = 11;
        bar.Description = QStringLiteral("North bar");
        bar.Save();
        db.Run(QStringLiteral("update tblLocation set DefaultPriceLevelID = 1 where ID = ?"), {bar.ID});
        TStock lager, pie;
        lager.Description = QStringLiteral("Lager");
        lager.TransferUnitBaseQty = 24;
        lager.SellingUnitType = suTransfer;
        pie.Description = QStringLiteral("Pie");
        for (TStock* s : {&lager, &pie})
            s->Save();
        db.Run(QStringLiteral("insert into tblStockPriceLevel (StockID, PriceLevelID, Price) values (?, 1, 48), (?, 1, 4.5)"),
               {lager.ID, pie.ID});
        db.Run(QStringLiteral("insert into tblLocationStock (LocationID, StockID, Quantity) values (?, ?, 240), (?, ?, 30)"),
               {bar.ID, lager.ID, bar.ID, pie.ID});

        TEvent event;
        event.LogicalID = 1;
        event.Description = QStringLiteral("Derby");
        event.ActivateSubjects(true, false);
        TEventLocation* sheet = event.Locations->Add();
        sheet->Location->ID = bar.ID;
        event.Locations->SetChanged();
        event.Save();
        event.Reload();
        event.ActivateSubjects(true, true);
        sheet = event.Locations->ObjectByLocationID(bar.ID);
        ASSERT_NE(sheet, nullptr);
        sheet->ActivateSubjects(true, false);
        for (TStock* s : {&lager, &pie})
            sheet->Stocks->Add()->StockID = s->ID;
        sheet->Stocks->SetChanged();
        sheet->SetChanged();
        ASSERT_TRUE(sheet->Save());
        event.PerformEventStart();

        // The work sheet: openings and prices as the event's start set them; counts entered.
        TEventLocationStock_SP work;
        work.Event = &event;
        work.Location = &bar;
        bar.Load();
        ASSERT_TRUE(work.Load(true));
        ASSERT_EQ(work.GetCount(), 2);
        for (const auto& row : work.Rows) {
            SCOPED_TRACE(row.StockID);
            EXPECT_TRUE(row.StartQtyPosted);
            EXPECT_DOUBLE_EQ(row.StartQty, row.StockID == lager.ID ? 240 : 30);
            EXPECT_DOUBLE_EQ(row.UnitPrice, row.StockID == lager.ID ? 2 : 4.5) << "per base unit";
            if (row.StockID == lager.ID) {
                row.UpdatePhysicalEndQty(QStringLiteral("T"), 2, true); // two trays left
            } else {
                row.UpdateAdjustmentQty(QString(), 0, 1, 0, 0); // one spoiled
                row.UpdatePhysicalEndQty(QString(), 25, true);
            }
        }
        work.Load(false);
        QString missing;
        EXPECT_TRUE(work.ValidateEndingCountsEntered(missing)) << missing.toStdString();

        TEventLocation stand;
        stand.ID = sheet->ID;
        stand.Event = &event;
        stand.Load();
        stand.ActivateSubjects(true, false);
        stand.CashCount = 0;
        ASSERT_TRUE(stand.ValidateStocks()) << "a cash count of 0 is a count";
        ASSERT_TRUE(stand.Save());

        const auto onHand = [&](const TStock& s) {
            return db.Scalar(QStringLiteral("select Quantity from tblLocationStock where LocationID = ? and StockID = ?"),
                             {bar.ID, s.ID});
        };
        struct Step {
            const char* name;
            bool post;
            double lager, pie;
        };
        const Step steps[] = {{"posted", true, 48, 26}, {"unposted", false, 240, 30}, {"posted again", true, 48, 26}};
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            ASSERT_TRUE(s.post ? stand.UpdateStatusPosted() : stand.UpdateStatusUnposted());
            ASSERT_TRUE(stand.Save());
            EXPECT_DOUBLE_EQ(onHand(lager), s.lager);
            EXPECT_DOUBLE_EQ(onHand(pie), s.pie);
        }
    }

    EXPECT_TRUE(StopsCleanly(program)) << "the program served on while the sheet was worked";
}

TEST(VenueProgram, ASuiteOrderIsTakenWithItsFiguresAndItsCardMasked)
{
    test::TempHome home;
    QProcess program;
    ASSERT_TRUE(StartInDatabaseMode(home, program));
    {
        ProgramDatabase db(home);
        ASSERT_TRUE(db.Opened());
        // A suite whose family is served from a location of a department charging 10 % on top.
        AddSuiteSite(db);
        for (const char* sql :
             {"insert into tblStock (ID, Code, Description, ShortDescription, PLU, CategoryID) values (1, 'A1', 'Platter', 'Platter', 100, 1)",
              "insert into tblMedia (ID, LogicalID, Description, IsCreditCard) values (3, 3, 'Visa', 'Y')"})
            db.Run(QLatin1String(sql));
        TCustomer customer;
        customer.Name = QStringLiteral("Box 12 Ltd");
        customer.SuiteDiscountID = 1;
        customer.ActivateSubjects(true, false);
        TCustomerCreditCard* card = customer.CreditCards->Add();
        card->CardNumber = QStringLiteral("4111111111111111");
        card->SetExpiry(QStringLiteral("07/29"));
        ASSERT_TRUE(customer.Save());

        TSuiteOrderDynamic order;
        OpenNewOrder(order, customer.ID, true);
        double amount = 0;
        order.AddStock(1, soEventDayOrder, 3, 20, QString(), false, amount);
        // 60 with 6.00 added tax; 10 % of 66.00 off.
        EXPECT_DOUBLE_EQ(order.CalculatedSuiteDiscount(soBoth), 6.6);
        EXPECT_DOUBLE_EQ(order.CalculatedOrders_IncludingTax(soBoth), 59.4);
        ASSERT_TRUE(order.Finalize(false));

        EXPECT_EQ(db.Scalar(QStringLiteral("select count(*) from tblSuiteOrderSummaryTransaction where CardNumber = '4111********1111'"
                                           " and CardNumberEncrypted not like '%4111111%'")),
                  1);
        TSuiteOrderDynamic back;
        back.ID = order.ID;
        back.Initialize();
        EXPECT_EQ(back.Summary.Transactions->GetItem(0)->CardNumberDecryted(), QStringLiteral("4111111111111111"));
        EXPECT_DOUBLE_EQ(back.CalculatedOrders_IncludingTax(soBoth), 59.4);
    }
    EXPECT_TRUE(StopsCleanly(program));
}

TEST(VenueProgram, ASuiteOrderIsSettledAtItsLevelsAndTheStockFunctionsAnswer)
{
    test::TempHome home;
    QProcess program;
    ASSERT_TRUE(StartInDatabaseMode(home, program));
    ASSERT_TRUE(WaitUntil([&] { return ProgramDatabaseRuns(home, QStringLiteral("select Committed, SuiteOrderEDOID from tblSuiteOrderSummary")); }));
    {
        ProgramDatabase db(home);
        ASSERT_TRUE(db.Opened());
        AddSuiteSite(db);
        for (const char* sql :
             {"insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 77, '7'), (1, 78, '8'), (1, 87, '1')",
              "insert into tblServiceCharge (ID, Description, ChargeType, PercentValue, ApplyTaxLevel1) values (1, 'Tenth', 'P', 10, 'N')",
              "insert into tblStock (ID, Code, Description, ShortDescription, PLU, SellingUnitType, TransferUnitBaseQty) values"
              " (1, 'A1', 'Platter', 'Platter', 100, 'B', 1), (2, 'W1', 'Water', 'Water', 101, 'T', 6)",
              "insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values (1, 1, 8, 1000000), (2, 2, 8, 3.5), (3, 1, 7, 25)",
              "insert into tblEventLocation (EventID, LocationID, TaxLevel01) values (1, 11, 1)",
              "insert into tblLocationStock (LocationID, StockID, Quantity) values (11, 2, 30)"})
            db.Run(QLatin1String(sql));
        TCustomer customer;
        customer.Name = QStringLiteral("Box 14");
        ASSERT_TRUE(customer.Save());

        TSuiteOrderDynamic order;
        OpenNewOrder(order, customer.ID, false);
        EXPECT_EQ(order.Summary.EventDayOrder->ServiceChargeID, 1) << "the organisation's default for a new event-day order";
        double amount = 0;
        order.AddStock(1, soAdvanceDayOrder, 1, 0, QString(), true, amount);
        order.AddStock(1, soEventDayOrder, 2, 0, QString(), true, amount);
        EXPECT_DOUBLE_EQ(amount, 0) << "a disabled level price is not charged";
        order.AddStock(2, soEventDayOrder, 2, 0, QString(), true, amount);
        order.AddStock(2, soEventDayOrder, 2, 0, QString(), true, amount);
        EXPECT_DOUBLE_EQ(amount, 14) << "one line of 4 at 3.50";
        EXPECT_DOUBLE_EQ(order.CalculatedServiceCharge_ExcludingTax(soEDO), 1.4);
        ASSERT_TRUE(order.Finalize(false));
        order.Summary.CommitOrder();
        EXPECT_DOUBLE_EQ(db.Scalar(QStringLiteral("select count(*) from tblSuiteOrderItem")), 3);
        EXPECT_DOUBLE_EQ(db.Scalar(QStringLiteral("select sum(SoldValue) from tblEventLocationTillStock where EventID = 1 and LocationID = 11")),
                         39);
        EXPECT_DOUBLE_EQ(db.Scalar(QStringLiteral("select Qty from tblEventLocationTillStock where StockID = 2 and PriceLevelID = 8")), 4);
        EXPECT_DOUBLE_EQ(db.Scalar(QStringLiteral("select Qty from tblEventLocationTillStock where StockID = 1 and PriceLevelID = 7")), 1);
        EXPECT_THROW(order.Summary.CommitOrder(), std::exception) << "settled once";

        // The tax of 14.00 of water at the event location, and the stock on hand in packs of 6.
        TdsdDozurIdoager gateway;
        EXPECT_NEAR(gateway.Function_func_tblEventLocation_StockTax_Exclusive(1, 11, 2, 8, 14), 1.4, 1e-9);
        EXPECT_NEAR(gateway.Function_func_tblEventLocation_StockTax_Inclusive(1, 11, 2, 8, 14), 0, 1e-9);
        EXPECT_NEAR(db.Scalar(QStringLiteral("select LS.Quantity * func_SWS_UnitTypeQty(6, LS.StockID) from tblLocationStock LS"
                                             " where LS.StockID = 2")),
                    5, 1e-9);
    }
    EXPECT_TRUE(StopsCleanly(program));
}

TEST(VenueProgram, ANewSuiteOrderIsFilledFromTheCustomersQuantityFamily)
{
    test::TempHome home;
    QProcess program;
    ASSERT_TRUE(StartInDatabaseMode(home, program));
    {
        ProgramDatabase db(home);
        ASSERT_TRUE(db.Opened());
        for (const char* sql :
             {"insert into tblOrganization (ID, Description) values (1, 'Stadium')",
              "insert into tblSuite (ID, Code, Description, OrganizationID) values (1, 'S12', 'Suite 12', 1)",
              "insert into tblStock (ID, Code, Description, ShortDescription, PLU, SellingUnitType, StockUnitBaseQty) values"
              " (1, 'ALE', 'Ale', 'Ale', 100, 'S', 12), (2, 'TIP', 'Tip', 'Tip', 19503, 'B', 1)",
              "insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values (1, 1, 8, 30)",
              "insert into tblServiceDescription (ID, Description, IsDefault, OrganizationID) values (1, 'At kick-off', 'Y', 1)",
              "insert into tblEvent (ID, LogicalID, Description, ProgressStateID) values (1, 1, 'Derby', 1)"})
            db.Run(QLatin1String(sql));
        TStockQuantityFamily family;
        family.Description = QStringLiteral("Match day");
        family.TipAmount = 15;
        family.ActivateSubjects(true, false);
        TStockQuantityFamilyItem* ale = family.Items->Add();
        ale->Quantity.Stock->ID = 1;
        ale->Quantity.Stock->Load();
        ale->Quantity.Amount = 36; // three cases
        ASSERT_TRUE(family.Save());
        TCustomer customer;
        customer.Name = QStringLiteral("Box 12 Ltd");
        customer.EDOStockFamilyID = family.ID;
        customer.EDOPriceLevelID = 8;
        ASSERT_TRUE(customer.Save());

        TSuiteOrderDynamic order;
        OpenNewOrder(order, customer.ID, false);
        ASSERT_TRUE(order.Finalize(false));
        EXPECT_EQ(db.Scalar(QStringLiteral("select SellUnitQty * SellUnitPrice from tblSuiteOrderItem where StockID = 1")), 90);
        EXPECT_EQ(db.Scalar(QStringLiteral("select SellUnitPrice from tblSuiteOrderItem where StockID = 2")), 15);
        EXPECT_EQ(db.Scalar(QStringLiteral("select count(*) from tblSuiteOrderItem where ServiceDescriptionID = 1")), 2);
    }
    EXPECT_TRUE(StopsCleanly(program));
}

TEST(VenueProgram, AnItemReadBeforeItsSuppliersTermsChangedKeepsTheNewTerms)
{
    test::TempHome home;
    QProcess program;
    ASSERT_TRUE(StartInDatabaseMode(home, program));
    {
        ProgramDatabase db(home);
        ASSERT_TRUE(db.Opened());
        TSupplier brewery;
        brewery.Code = QStringLiteral("BR");
        brewery.Description = QStringLiteral("Brewery");
        ASSERT_TRUE(brewery.Save());
        TStock ale;
        ale.Description = QStringLiteral("Ale");
        ale.ActivateSubjects(true, false);
        TStockSupplier* terms = ale.StockSuppliers->Add();
        terms->SupplierID = brewery.ID;
        terms->SupplyUnitCost = 30;
        terms->SupplyUnitBaseQty = 12;
        ASSERT_TRUE(ale.Save());
        EXPECT_EQ(db.Scalar(QStringLiteral("select DS_SupplyUnitCost from tblStock where DefaultSupplierID = ?"), {brewery.ID}), 30);

        TStock editor; // read now, saved after the terms changed
        editor.ID = ale.ID;
        editor.Load();
        terms->SupplyUnitCost = 36;
        terms->SetChanged();
        ale.StockSuppliers->Save();
        editor.Notes = QStringLiteral("Cellar 2");
        editor.SetChanged();
        ASSERT_TRUE(editor.Save());
        EXPECT_EQ(db.Scalar(QStringLiteral("select DS_SupplyUnitCost from tblStock where ID = ?"), {ale.ID}), 36);
    }
    EXPECT_TRUE(StopsCleanly(program));
}

// An event started on the program's database resets the tags of its type; the figures' functions
// read the program's sales; a card expiry an older version stored in clear is enciphered by the
// program's next start.
TEST(VenueProgram, EventPeopleFiguresAndClearExpiriesOnTheProgramsDatabase)
{
    test::TempHome home;
    QProcess program;
    ASSERT_TRUE(StartInDatabaseMode(home, program));
    ASSERT_TRUE(StopsCleanly(program));
    ASSERT_TRUE(test::ProgramDatabaseRuns(
        home, QStringLiteral("insert into tblSaleTransaction (SaleID, MediaID, Amount, CardExpiry) values (1, 1, 5, '1129')")));
    ASSERT_TRUE(test::ProgramDatabaseRuns(
        home, QStringLiteral("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 187, 'Old-clear-7')")));
    QString out;
    ASSERT_TRUE(test::StartProgramUntil(program, home, [](const QString& o) {
        return o.contains(QLatin1String("Encrypted values: 1 stored by an older version are now sealed to their rows")) &&
               o.contains(QLatin1String("Loyalty passwords: 1 stored in clear are now enciphered"));
    }, out)) << out.toStdString();
    EXPECT_EQ(test::ProgramDatabaseValue(home, QStringLiteral("select count(*) from tblOrganizationOption where Value like '%Old-clear%'")).toInt(), 0);
    const QString stored = test::ProgramDatabaseValue(home, QStringLiteral("select CardExpiry from tblSaleTransaction")).toString();
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_TRUE(stored.startsWith(QLatin1Char('#'))) << "sealed to its row";
    {
        RegisterEventProcedures(); // the figures' functions, on the connection about to open
        ProgramDatabase db(home);
        ASSERT_TRUE(db.Opened());
        InstallEventPeople();
        db.Run(QStringLiteral("insert into tblEventType (ID, Description) values (2, 'Race day')"));
        db.Run(QStringLiteral("insert into tblLocation (ID, LogicalID, Description, LongDescription) values (11, 11, 'North', 'North bar')"));
        db.Run(QStringLiteral("insert into tblTagType (ID, Description, ResetBalance, ResetAmount, EventTypeID) values (1, 'Day', 'Y', 0, 2)"));
        TTag tag;
        tag.LogicalID = 5;
        tag.TagType->ID = 1;
        tag.Balance = 12.50;
        tag.WriteBalance = true;
        ASSERT_TRUE(tag.Save());
        TEvent event;
        event.LogicalID = 1;
        event.Description = QStringLiteral("Derby");
        event.EventType->ID = 2;
        event.ActivateSubjects(true, false);
        event.Locations->Add()->Location->ID = 11;
        event.Locations->SetChanged();
        event.Save();
        event.Reload();
        event.PerformEventStart();
        EXPECT_EQ(db.Scalar(QStringLiteral("select Balance from tblTag where LogicalID = 5")), 0);

        db.Run(QStringLiteral("insert into tblSale (SaleNumber, EventID, LocationID) values (1, ?, 11)"), {event.ID});
        db.Run(QStringLiteral("insert into tblSaleItem (SaleID, UnitQuantity, UnitPrice, TotalPrice) values"
                              " ((select max(ID) from tblSale), 2, 4.25, 8.5)"));
        TLocation north;
        north.ID = 11;
        north.Load();
        EXPECT_TRUE(north.HasSalesInEvent(event.ID));
        event.ActivateSubjects(true, true);
        EXPECT_DOUBLE_EQ(event.Locations->ObjectByLocationID(11)->Function_TillSales(), 8.5);
        Services().Provide<IEventPeople>(nullptr);
    }
    EXPECT_TRUE(StopsCleanly(program));
}
