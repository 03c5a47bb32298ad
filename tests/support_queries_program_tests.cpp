// Suite order lists, the stock query and card charges on the database the real program brings
// up in database mode, while it runs: two orders taken for an event are listed with their sums
// and the report's texts, items are found by criteria, and a card payment is refused (the
// program installs no card service) and left as it was.

#include "program_objects.h"

#include "objects/support/stock_query.h"
#include "objects/support/suite_order_payment.h"
#include "objects/support/suite_order_query.h"

using namespace bv;
using namespace bv::test;

TEST(SupportQueriesProgram, SuiteOrdersAreListedSummedAndRefusedACardCharge)
{
    test::TempHome home;
    QProcess program;
    ASSERT_TRUE(StartInDatabaseMode(home, program));
    {
        ProgramDatabase db(home);
        ASSERT_TRUE(db.Opened());
        AddSuiteSite(db);
        for (const char* sql :
             {"insert into tblStock (ID, Code, Description, ShortDescription, PLU, CategoryID, StockType, Saleable) values"
              " (1, 'A1', 'Platter', 'Platter', 100, 1, 'R', 'Y'), (2, 'SVC', 'Service', 'Service', 19499, 0, 'S', 'Y')",
              "insert into tblMedia (ID, LogicalID, Description, IsCreditCard) values (3, 3, 'Visa', 'Y'), (4, 1, 'Cash', 'N')"})
            db.Run(QLatin1String(sql));
        // A customer with a card and a suite discount, and one paying cash.
        for (const auto& [name, discount, platters] : {std::tuple{"Box 12 Ltd", 1, 3.0}, {"Walk-in", 0, 2.0}}) {
            TCustomer customer;
            customer.Name = QLatin1String(name);
            customer.SuiteDiscountID = discount;
            customer.ActivateSubjects(true, false);
            if (discount) {
                TCustomerCreditCard* card = customer.CreditCards->Add();
                card->CardNumber = QStringLiteral("4111111111111111");
                card->SetExpiry(QStringLiteral("07/29"));
            }
            ASSERT_TRUE(customer.Save());
            TSuiteOrderDynamic order;
            OpenNewOrder(order, customer.ID, true);
            double amount = 0;
            order.AddStock(1, soEventDayOrder, platters, 20, QString(), false, amount);
            if (!discount) {
                QSuiteOrderSummaryTransaction* cash = order.Summary.Transactions->Add();
                cash->MediaID = 4;
                cash->Amount = 44;
                order.Summary.Transactions->SetChanged();
            }
            ASSERT_TRUE(order.Finalize(false));
        }

        QmgrSuiteOrderSummary orders;
        orders.Filter.EventID = 1;
        orders.Filter.SaleState = 1;
        ASSERT_TRUE(orders.Load());
        ASSERT_EQ(orders.GetCount(), 2);
        // 60 + 6.00 tax less 10 % (6.60) = 59.40; 40 + 4.00 = 44.00.
        EXPECT_NEAR(orders.CalculatedOrders_IncludingTax(soBoth), 103.40, 1e-9);
        EXPECT_NEAR(orders.CalculatedSuiteDiscount(soBoth), 6.60, 1e-9);
        EXPECT_EQ(orders.GetMediaTotals(), QStringLiteral("Cash            :         $44.00")) << "a card not yet charged does not count";
        EXPECT_EQ(orders.GetStockTotals(), QStringLiteral("    5x Platter") + QString(11, QLatin1Char(' ')) + QStringLiteral("$100.00"));

        QmgrStock stock;
        stock.InitializeSet({qfPLU, qfDescription});
        stock.StockFilter()->PLURange = 2;
        ASSERT_TRUE(stock.Load());
        ASSERT_EQ(stock.GetCount(), 1);
        EXPECT_EQ(stock.GetItem(0)->Description, QStringLiteral("Platter"));

        QSuiteOrderSummaryTransaction* card = orders.GetItem(0)->Transactions->GetItem(0);
        ASSERT_TRUE(card->MediaIsCreditCard);
        QString message;
        EXPECT_EQ(PerformCreditCardPayment(*card, sotPaid, 4, 0, &message), TCardPaymentResult::NotHandled);
        EXPECT_TRUE(message.contains(QStringLiteral("not handled"))) << message.toStdString();
        EXPECT_EQ(db.Scalar(QStringLiteral("select count(*) from tblSuiteOrderSummaryTransaction where PaymentState = 0")), 2);
    }
    EXPECT_TRUE(StopsCleanly(program));
}
