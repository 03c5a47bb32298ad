// Stored sales on both engines: their rows, a sale of 200 items, the filter's twins, a table of
// sales whose totals, tax and change are checked to the cent and whose receipts match a golden
// file, card numbers never in clear, and two threads numbering sales at once.
// BV_UPDATE_GOLDEN=1 writes the golden file anew.

#include "money_fixture.h"

#include "objects/sales/sale.h"
#include "objects/sales/tax_level.h"
#include "objects/tests/declared_checks.h"

#include <QFile>
#include <QSqlRecord>
#include <set>
#include <thread>

namespace bv::test {
namespace {

class Sales : public MoneyTest {
protected:
    void SetUp() override
    {
        MoneyTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblTill (LogicalID, Description) values (7, 'Front Bar')");
        till_ = Scalar("select max(ID) from tblTill").toInt();
        Run("insert into tblClerk (LogicalID, FullName) values (12, 'Ann Lee')");
        clerk_ = Scalar("select max(ID) from tblClerk").toInt();
        for (const auto& [description, plu] : {std::pair{"Flat White", 101}, {"Meat Pie", 102}, {"Pale Ale", 103}, {"Water Jug", 104}}) {
            Run("insert into tblStock (Code, Description, ShortDescription, PLU) values (?, ?, ?, ?)",
                {QString::number(plu), description, description, plu});
            stock_[plu] = Scalar("select max(ID) from tblStock").toInt();
        }
        cash_ = AddMedia(1, "Cash", mcCash);
        card_ = AddMedia(2, "Visa", mcNone, true);
        AddMedia(MediaChange, "Change", mcChange);
        AddMedia(MediaInclusiveTaxFirst, "GST", mcNone);
        AddMedia(MediaExclusiveTaxFirst, "Sales Tax", mcNone);
        inclusive_.Description = "GST";
        inclusive_.Rate = 10;
        inclusive_.TaxStyle->IncludedInItemPrice = true;
        exclusive_.Description = "Sales Tax";
        exclusive_.Rate = 8;
        exclusive_.TaxStyle->IncludedInItemPrice = false;
    }
    int AddMedia(int number, const char* description, TMediaCashType type, bool card = false)
    {
        TMedia m;
        m.LogicalID = number;
        m.Description = description;
        m.CashType = type;
        m.IsCreditCard = card;
        m.Save();
        return m.ID;
    }
    TSaleItem* AddItem(TSale& sale, int plu, double quantity, double price)
    {
        TSaleItem* item = sale.GetItems().Add();
        item->StockID = stock_.at(plu);
        item->ClerkID = clerk_;
        item->UnitQuantity = quantity;
        item->UnitPrice = price;
        item->LoadStock();
        return item;
    }
    TSaleTransaction* AddTender(TSale& sale, int mediaID, double amount, double tip = 0)
    {
        TSaleTransaction* t = sale.GetTransactions().Add();
        t->Media->ID = mediaID;
        t->Media->Load();
        t->Amount = amount;
        t->TipAmount = tip;
        return t;
    }
    void NewSale(TSale& sale)
    {
        sale.TillID = till_;
        sale.ClerkID = clerk_;
        sale.SaleDate = QDateTime(QDate(2026, 6, 5), QTime(19, 45, 10));
        ASSERT_GT(sale.GenerateSaleNumber(), 0);
    }

    int till_ = 0, clerk_ = 0, cash_ = 0, card_ = 0;
    std::map<int, int> stock_;
    TTaxLevel inclusive_, exclusive_;
};

TEST_P(Sales, EveryObjectSurvivesItsTableUnchanged)
{
    TSale owner;
    owner.Save();
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TSale>("sale"),
        RoundTrip<TSaleItem>("sale item", [&](TSaleItem& i) { i.Owner = &owner; }),
        RoundTrip<TSaleTransaction>("sale transaction", [&](TSaleTransaction& t) {
            t.Owner = &owner;
            t.Media->ID = cash_;
            t.CardNumber = "1234**5678"; // a masked number, as read
        }),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_P(Sales, SaleOf200ItemsComesBackWithEveryLineAndItsTotals)
{
    TSale sale;
    NewSale(sale);
    for (int i = 0; i < 200; ++i)
        AddItem(sale, 101 + i % 4, 1 + i % 3, 0.05 * (i + 1))->StringData = QStringLiteral("line %1").arg(i);
    AddTender(sale, cash_, 5000);
    sale.UpdateChangeTransaction();
    sale.Save();

    TSale back;
    back.ID = sale.ID;
    back.Load();
    ASSERT_EQ(back.GetItems().GetCount(), 200);
    EXPECT_EQ(back.ItemsTotalCents(), sale.ItemsTotalCents());
    EXPECT_EQ(back.GetItems().GetItem(199)->StringData, "line 199");
    EXPECT_EQ(back.GetTransactions().GetCount(), 2);
    EXPECT_EQ(back.ChangeCents(), 500000 - sale.ItemsTotalCents());
    EXPECT_EQ(Scalar("select sum(TotalPrice) from tblSaleItem where SaleID = ?", {sale.ID}).toDouble(),
              sale.ItemsTotalCents() / 100.0);
    EXPECT_EQ(SaleIDByTillAndNumber(till_, sale.SaleNumber), sale.ID);
}

TEST_P(Sales, FilterCriteriaSelectInSqlAsInMemory)
{
    int ids[3] = {};
    for (int n = 0; n < 3; ++n) {
        TSale sale;
        NewSale(sale);
        sale.LogicalID = 40 + n;
        sale.EventID = n;
        sale.LocationID = 3;
        sale.AccountID = n == 2 ? 77 : 0;
        sale.SaleDate = QDateTime(QDate(2026, 6, 1 + n), QTime(12, 0));
        if (n > 0)
            AddItem(sale, 100 + n, 1, 2.5)->StringData = n == 1 ? "Table 5 100%" : "plain";
        AddTender(sale, n == 2 ? card_ : cash_, 2.5)->CardAuth = n == 2 ? "AB_12" : "";
        sale.Save();
        ids[n] = sale.ID;
    }
    const auto [a, b, c] = ids;
    using M = TmgrSale;
    const std::vector<FilterCase<M>> cases = {
        {"logical IDs", [](M& m) { m.Flt()->LogicalIDList = "41, x, 42"; }, {b, c}},
        {"event", [](M& m) { m.Flt()->EventID = 1; }, {b}},
        {"till", [&](M& m) { m.Flt()->TillID = till_; }, {a, b, c}},
        {"location", [](M& m) { m.Flt()->LocationID = 3; }, {a, b, c}},
        {"with items", [](M& m) { m.Flt()->ItemsPresence = 1; }, {b, c}},
        {"without items", [](M& m) { m.Flt()->ItemsPresence = 2; }, {a}},
        {"dates", [](M& m) {
             m.Flt()->DateFrom = QDateTime(QDate(2026, 6, 2), QTime(0, 0));
             m.Flt()->DateTo = QDateTime(QDate(2026, 6, 2), QTime(23, 59));
         }, {b}},
        {"sale numbers", [](M& m) { m.Flt()->SaleNumberList = "1, 3, drop table tblSale"; }, {a, c}},
        {"stock", [&](M& m) { m.Flt()->StockID = stock_.at(102); }, {c}},
        {"item text with its own percent", [](M& m) { m.Flt()->StringData = "5 100%"; }, {b}},
        {"stock and item text", [&](M& m) {
             m.Flt()->StockID = stock_.at(101);
             m.Flt()->StringData = "Table";
         }, {b}},
        {"media", [&](M& m) { m.Flt()->MediaID = card_; }, {c}},
        {"account", [](M& m) { m.Flt()->AccountID = 77; }, {c}},
        {"IDs", [&](M& m) { m.Flt()->IDList = QString::number(a); }, {a}},
        {"card authorisation with its own underscore", [](M& m) { m.Flt()->CardAuth = "B_1"; }, {c}},
    };
    CheckFilter<M>(cases, [](const TSale& s) { return s.ID; });

    TmgrSale limited;
    limited.Flt()->DBQueryLimit = 2;
    limited.Load();
    EXPECT_EQ(limited.GetCount(), 2);
}

// ---- A table of sales to the cent

struct Line {
    int plu;
    double quantity, price, defaultPrice;
};
struct Tender {
    bool card;
    double amount, tip;
};
struct SaleCase {
    const char* name;
    bool inclusive; // the tax level of the case
    std::vector<Line> items;
    std::vector<Tender> tenders;
    qint64 itemsCents, taxCents, tenderedCents, changeCents, discountCents;
};

const std::vector<SaleCase> SaleCases = {
    {"inclusive tax, cash with change", true, {{101, 2, 5.50, 0}}, {{false, 20, 0}}, 1100, 100, 2000, 900, 0},
    {"exclusive tax on top, card", false, {{102, 1, 10, 0}}, {{true, 10.80, 0}}, 1000, 80, 1000, 0, 0},
    {"mixed media with change", true, {{103, 3, 4.35, 0}}, {{true, 5, 0}, {false, 10, 0}}, 1305, 119, 1500, 195, 0},
    {"refund", false, {{102, -1, 10, 0}}, {{false, -10.80, 0}}, -1000, -80, -1000, 0, 0},
    {"discount against the default price", true, {{101, 2, 4.50, 5.50}}, {{false, 9, 0}}, 900, 82, 900, 0, 200},
    {"tip inside the card payment", true, {{102, 1, 10, 0}}, {{true, 12, 2}}, 1000, 91, 1000, 0, 0},
    {"zero sale", true, {{104, 1, 0, 0}}, {}, 0, 0, 0, 0, 0},
    // Halves of a cent held a hair below in binary (0.5 x 2.01, 2.005) round away from zero.
    {"half cent on the total and the change", true, {{101, 0.5, 2.01, 0}}, {{false, 2.005, 0}}, 101, 9, 201, 100, 0},
    {"half cent on the discount", true, {{101, 0.5, 1.00, 2.01}}, {{false, 0.50, 0}}, 50, 5, 50, 0, 51},
    {"half cent on a refund's discount", true, {{101, -0.5, 1.00, 2.01}}, {{false, -0.50, 0}}, -50, -5, -50, 0, -51},
};

TEST_P(Sales, TotalsTaxChangeAndReceiptsOfATableOfSales)
{
    QStringList receipts;
    for (const SaleCase& c : SaleCases) {
        SCOPED_TRACE(c.name);
        TSale sale;
        NewSale(sale);
        sale.TaxLabels = {c.inclusive ? "GST" : "Sales Tax", "", "", ""};
        std::map<const TSaleItem*, double> defaults;
        for (const Line& l : c.items)
            defaults[AddItem(sale, l.plu, l.quantity, l.price)] = l.defaultPrice;
        sale.UpdateTaxTransactions({c.inclusive ? &inclusive_ : &exclusive_},
                                   [&](const TSaleItem& i) { return defaults.at(&i); });
        for (const Tender& t : c.tenders)
            AddTender(sale, t.card ? card_ : cash_, t.amount, t.tip);
        sale.UpdateChangeTransaction();
        sale.Save();

        TSale back;
        back.ID = sale.ID;
        back.Load();
        EXPECT_EQ(back.ItemsTotalCents(), c.itemsCents);
        EXPECT_EQ(back.TransactionsTotalCents(), c.tenderedCents);
        EXPECT_EQ(back.ChangeCents(), c.changeCents);
        const int taxMedia = c.inclusive ? MediaInclusiveTaxFirst : MediaExclusiveTaxFirst;
        const TSaleTransaction* tax = back.GetTransactions().ItemByLogicalID(taxMedia);
        EXPECT_EQ(tax ? -Cents(tax->Amount) : 0, c.taxCents);
        qint64 itemTax = 0, discount = 0;
        for (int i = 0; i < back.GetItems().GetCount(); ++i) {
            const TSaleItem* item = back.GetItems().GetItem(i);
            itemTax += Cents(c.inclusive ? item->TaxInclusive : item->TaxExclusive);
            discount += Cents(item->Discount);
        }
        EXPECT_EQ(itemTax, c.taxCents);
        EXPECT_EQ(discount, c.discountCents);
        const TSaleTransaction* change = back.GetTransactions().ItemByMediaCashType(mcChange);
        EXPECT_EQ(change ? Cents(change->Amount) : 0, c.changeCents);

        back.DetailedReceipt = true;
        back.TaxLabels = sale.TaxLabels;
        QStringList lines{"stale"};
        back.WriteReceipt(lines);
        receipts << QStringLiteral("== ") + c.name << lines;
    }
    const QString text = receipts.join(QLatin1Char('\n')) + QLatin1Char('\n');
    QFile golden(QStringLiteral(BV_SALES_GOLDEN "/sale_receipts.txt"));
    if (qEnvironmentVariableIntValue("BV_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(text.toUtf8());
        return;
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << "no golden file: run with BV_UPDATE_GOLDEN=1";
    EXPECT_EQ(text, QString::fromUtf8(golden.readAll()));
}

TEST_P(Sales, ChangeLineFollowsTheTendersAndAnExistingOneIsSetEvenToNothing)
{
    TSale sale;
    NewSale(sale);
    AddItem(sale, 101, 1, 4);
    AddTender(sale, cash_, 4);
    sale.GenerateChangeTransaction();
    EXPECT_EQ(sale.GetTransactions().GetCount(), 1) << "tenders that cover the items exactly need no change";
    sale.GetTransactions().GetItem(0)->Amount = 5;
    sale.UpdateChangeTransaction();
    ASSERT_EQ(sale.GetTransactions().GetCount(), 2);
    EXPECT_EQ(sale.GetTransactions().GetItem(1)->Media->LogicalID, MediaChange);
    EXPECT_EQ(sale.GetTransactions().GetItem(1)->Amount, 1.0);
    sale.GetTransactions().GetItem(0)->Amount = 4;
    sale.UpdateChangeTransaction();
    EXPECT_EQ(sale.GetTransactions().GetCount(), 2);
    EXPECT_EQ(sale.GetTransactions().GetItem(1)->Amount, 0.0);
}

TEST_P(Sales, CardNumberIsWrittenMaskedAndReadBackOnlyFromItsCipher)
{
    TSale sale;
    NewSale(sale);
    TSaleTransaction* t = AddTender(sale, card_, 10);
    t->CardNumber = "4111111111111111";
    sale.Save();
    const auto stored = RunQuery(Db(), "raw", {"select CardNumber, CardNumberEncrypted from tblSaleTransaction where ID = ?"}, {t->ID});
    ASSERT_FALSE(stored->Eof());
    EXPECT_EQ(stored->Field(0).AsString(), "4111********1111");
    EXPECT_FALSE(stored->Field(1).AsString().contains("4111111111111111"));

    TSale back;
    back.ID = sale.ID;
    back.Load();
    TSaleTransaction* read = back.GetTransactions().GetItem(0);
    EXPECT_TRUE(read->CardNumber.contains('*'));
    EXPECT_EQ(read->CardNumberDecryted(), "4111111111111111");

    TSaleTransaction loose; // no sale: masked, never enciphered
    loose.Media->ID = card_;
    loose.CardNumber = "5500000000000004";
    loose.Save();
    EXPECT_TRUE(Scalar("select CardNumberEncrypted from tblSaleTransaction where ID = ?", {loose.ID}).toString().isEmpty());
}

TEST_P(Sales, TwoThreadsNumberingSalesAtOnceGetDistinctNumbers)
{
    Run("insert into tblSale (SaleNumber, TillID) values (41, ?)", {till_}); // numbering continues past stored sales
    constexpr int perThread = 25;
    std::vector<int> numbers[2];
    auto work = [&](int t) {
        for (int i = 0; i < perThread; ++i) {
            TSale sale;
            sale.TillID = till_;
            numbers[t].push_back(sale.GenerateSaleNumber());
        }
        director_->CloseThreadConnection();
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    std::set<int> all;
    for (const auto& list : numbers)
        for (int n : list) {
            EXPECT_GT(n, 41);
            all.insert(n);
        }
    EXPECT_EQ(all.size(), size_t(2 * perThread));
    EXPECT_EQ(*all.rbegin(), 41 + 2 * perThread);
}

TEST_P(Sales, ASellingUnitIsStoredInBaseUnitsAndPrintedAsSold)
{
    Run("insert into tblStock (Code, Description, ShortDescription, PLU, SellingUnitType, TransferUnitBaseQty)"
        " values ('105', 'Six Pack', 'Six Pack', 105, 'T', 6)");
    stock_[105] = Scalar("select max(ID) from tblStock").toInt();
    TSale sale;
    NewSale(sale);
    TSaleItem* one = AddItem(sale, 105, 0, 0);
    one->SetAmountAsSellingUnit(1, 12.00);
    TSaleItem* two = AddItem(sale, 105, 0, 0);
    two->SetAmountAsSellingUnit(2, 12.00);
    AddTender(sale, cash_, 36);
    sale.Save();
    EXPECT_EQ(Count("tblSaleItem", "SaleID = ? and UnitQuantity = 6 and UnitPrice = 2 and TotalPrice = 12", {sale.ID}), 1);
    EXPECT_EQ(Count("tblSaleItem", "SaleID = ? and UnitQuantity = 12 and UnitPrice = 2 and TotalPrice = 24", {sale.ID}), 1);

    TSale back;
    back.ID = sale.ID;
    back.Load();
    EXPECT_DOUBLE_EQ(back.GetItems().GetItem(1)->CalculatedAmount(), 2);
    back.DetailedReceipt = true;
    QStringList lines;
    back.WriteReceipt(lines);
    EXPECT_TRUE(lines.contains("      Six Pack           $12.00")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("         2 @ $12.00      $24.00")) << lines.join('\n').toStdString();
    EXPECT_DOUBLE_EQ(back.SumItems(), 36);
    EXPECT_DOUBLE_EQ(back.CalculatedItemsTotalPriceQuery(), 36);
    EXPECT_DOUBLE_EQ(back.SumTransactions(cash_), 36);
    EXPECT_DOUBLE_EQ(back.SumTransactions(card_), 0);
}

TEST_P(Sales, RangesDepartmentAndCardCriteriaSelectInSqlAsInMemory)
{
    Run("insert into tblStock (Code, Description, ShortDescription, PLU, SellingUnitType, TransferUnitBaseQty)"
        " values ('105', 'Six Pack', 'Six Pack', 105, 'T', 6)");
    stock_[105] = Scalar("select max(ID) from tblStock").toInt();
    Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (31, 31, 'North', 5), (32, 32, 'South', 6)");
    struct Line {
        int plu;
        double quantity, price;
    };
    struct Pay {
        int media;
        double amount;
        const char* card;
    };
    const auto add = [&](int location, std::vector<Line> lines, std::vector<Pay> pays) {
        TSale sale;
        NewSale(sale);
        sale.LocationID = location;
        for (const Line& l : lines)
            AddItem(sale, l.plu, l.quantity, l.price);
        for (const Pay& p : pays)
            AddTender(sale, p.media, p.amount)->CardNumber = QString::fromLatin1(p.card);
        sale.Save();
        return sale.ID;
    };
    const int p = add(31, {{105, 12, 2.00}}, {{cash_, 24, ""}});
    const int q = add(32, {{101, 3, 1.50}}, {{card_, 4.50, "4111111111111111"}});
    const int r = add(31, {{102, 1, 9.00}}, {{cash_, 5, ""}, {card_, 4, "5500000000000004"}});
    using M = TmgrSale;
    const std::vector<FilterCase<M>> cases = {
        {"quantity from, in selling units", [](M& m) { m.Flt()->QuantityFrom = 2; }, {p, q}},
        {"quantity to, in selling units", [](M& m) { m.Flt()->QuantityTo = 1.5; }, {r}},
        {"total price from", [](M& m) { m.Flt()->TotalPriceFrom = 20; }, {p}},
        {"total price to on one stock", [&](M& m) {
             m.Flt()->TotalPriceTo = 5;
             m.Flt()->StockID = stock_.at(101);
         }, {q}},
        {"unit price from", [](M& m) { m.Flt()->UnitPriceFrom = 2; }, {p, r}},
        {"unit price to", [](M& m) { m.Flt()->UnitPriceTo = 1.5; }, {q}},
        {"amount from", [](M& m) { m.Flt()->AmountFrom = 10; }, {p}},
        {"amount to on one media", [&](M& m) {
             m.Flt()->AmountTo = 4.5;
             m.Flt()->MediaID = card_;
         }, {q, r}},
        {"department", [](M& m) { m.Flt()->DepartmentID = 5; }, {p, r}},
        {"full card number by its masked form", [](M& m) { m.Flt()->CardNumber = "4111 1111 1111 1111"; }, {q}},
        {"part of a card number", [](M& m) { m.Flt()->CardNumber = "0004"; }, {r}},
    };
    CheckFilter<M>(cases, [](const TSale& s) { return s.ID; });
}

TEST_P(Sales, ExpiryAndCardLinesAreNeverStoredInClear)
{
    TSale sale;
    NewSale(sale);
    AddItem(sale, 104, 1, 0)->StockPLU = PLUCardLine;
    sale.GetItems().GetItem(0)->StringData = "4111111111111111";
    TSaleTransaction* t = AddTender(sale, card_, 10);
    t->CardNumber = "4111111111111111";
    t->CardExpiry = "0728";
    sale.Save();
    // Rows an older version wrote, in clear and enciphered for the column only, are sealed to their rows.
    Run("insert into tblSaleTransaction (SaleID, MediaID, Amount, CardNumber, CardExpiry) values (?, ?, 1, '5500********0004', '1129')",
        {sale.ID, card_});
    Run("insert into tblSaleTransaction (SaleID, MediaID, Amount, CardNumber, CardExpiry) values (?, ?, 2, '', ?)",
        {sale.ID, card_, EncryptColumnText("tblSaleTransaction", "CardExpiry", "0331")});
    EXPECT_EQ(SealColumnValuesToRows(), 2);
    EXPECT_EQ(SealColumnValuesToRows(), 0) << "once only";

    TSale back;
    back.ID = sale.ID;
    back.Load();
    ASSERT_EQ(back.GetTransactions().GetCount(), 3);
    EXPECT_EQ(back.GetTransactions().GetItem(0)->CardExpiry, "0728");
    EXPECT_EQ(back.GetTransactions().GetItem(1)->CardExpiry, "1129");
    EXPECT_EQ(back.GetTransactions().GetItem(2)->CardExpiry, "0331");
    // A sealed value copied into another row does not open there.
    const int first = back.GetTransactions().GetItem(0)->ID, second = back.GetTransactions().GetItem(1)->ID;
    Run("update tblSaleTransaction set CardExpiry = (select CardExpiry from tblSaleTransaction where ID = ?) where ID = ?",
        {first, second});
    TSale copied;
    copied.ID = sale.ID;
    copied.Load();
    EXPECT_EQ(copied.GetTransactions().GetItem(0)->CardExpiry, "0728");
    EXPECT_EQ(copied.GetTransactions().GetItem(1)->CardExpiry, "");
    EXPECT_EQ(back.GetItems().GetItem(0)->StringData, "4111********1111");
    // The scan: no expiry in clear, no full card number in any text of the sale's tables.
    EXPECT_EQ(Count("tblSaleTransaction", "CardExpiry in ('0728', '1129')"), 0);
    for (const char* table : {"tblSaleItem", "tblSaleTransaction"})
        for (const char* column : {"StringData", "CardNumber", "CardExpiry", "CardAuth", "CardNumberEncrypted"}) {
            if (!director_->Connection().record(table).contains(column))
                continue;
            EXPECT_EQ(Count(table, QString(column) + " like '%4111111111111111%'"), 0) << table << "." << column;
        }
}

TEST_P(Sales, SendReceiptQueuesEachPrintersTextInPiecesForItsTill)
{
    Run("update tblTill set TerminalTypeID = 1 where ID = ?", {till_});
    Run("insert into tblTill (LogicalID, Description) values (9, 'Kitchen')");
    const int kitchen = Scalar("select max(ID) from tblTill").toInt();
    Run("insert into tblLocation (ID, LogicalID, Description, HeaderText, TrailerText) values (33, 33, 'Bar', ?, 'Thank you')",
        {QString(2500, 'H')});
    // Port 1 prints receipts of every category; port 2 is a journal without totals for
    // category 7; port 5 stands for the journal printer on port 3 of the kitchen till (number 9).
    Run("insert into tblTillPort (TillID, ListPosition, PortNumber, PortTypeID) values (?, 0, 1, 1), (?, 1, 2, 9), (?, 2, 5, ?)",
        {till_, till_, till_, int((3u << 24) | (9u << 16) | 9u)});
    Run("insert into tblTillPort (TillID, ListPosition, PortNumber, PortTypeID) values (?, 0, 3, 1)", {kitchen});
    const int receiptPort = Scalar("select ID from tblTillPort where TillID = ? and PortNumber = 1", {till_}).toInt();
    const int journalPort = Scalar("select ID from tblTillPort where TillID = ? and PortNumber = 2", {till_}).toInt();
    const int kitchenPort = Scalar("select ID from tblTillPort where TillID = ?", {kitchen}).toInt();
    Run("insert into tblTillPortCategory (TillPortID, CategoryID) values (?, 4), (?, 7), (?, 4)", {receiptPort, journalPort, kitchenPort});
    Run("update tblStock set CategoryID = 7 where ID = ?", {stock_.at(101)});

    TSale sale;
    NewSale(sale);
    sale.LocationID = 33;
    AddItem(sale, 101, 2, 3.5);
    AddItem(sale, 102, 1, 6);
    AddTender(sale, cash_, 20);
    sale.UpdateChangeTransaction();
    sale.Save();
    TSale back;
    back.ID = sale.ID;
    back.Load();
    QStringList lines;
    ASSERT_TRUE(back.SendReceipt(lines));

    const auto rows = [&](int till) {
        QStringList out;
        auto q = RunQuery(Db(), "rows", {"select IDList, UpdateTypeID, Priority, Updating from tblTillUpdate where TillID = ? order by ID"}, {till});
        for (q->First(); !q->Eof(); q->Next()) {
            EXPECT_EQ(q->Field(1).AsInteger(), 26);
            EXPECT_EQ(q->Field(2).AsInteger(), 150);
            EXPECT_EQ(q->Field(3).AsString(), "N");
            out << q->Field(0).AsString();
        }
        return out;
    };
    const QStringList own = rows(till_);
    // The receipt: 2500 characters of header and the rest, cut at 1023; then the journal.
    ASSERT_EQ(own.size(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(own[i].startsWith('1')) << i;
    EXPECT_EQ(own[0].size(), 1 + 1023);
    EXPECT_EQ(own[1].size(), 1 + 1023);
    EXPECT_TRUE(own[2].contains("Meat Pie") && own[2].contains("Change") && own[2].contains("Thank you"));
    EXPECT_EQ(own[3], "22   Flat White      \n\nThank you\n") << "the journal without totals prints only its category";
    const QStringList other = rows(kitchen);
    ASSERT_EQ(other.size(), 1);
    EXPECT_TRUE(other[0].startsWith("3       Flat White")) << other[0].toStdString();
    EXPECT_TRUE(other[0].contains("Sub-Total")) << "a journal printer of category 4 prints the money";
}

INSTANTIATE_TEST_SUITE_P(Engines, Sales, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
