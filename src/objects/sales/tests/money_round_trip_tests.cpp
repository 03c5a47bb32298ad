// Every money object through its table on both engines, and what its columns must never hold:
// a tip's full card number or expiry in clear.

#include "money_fixture.h"

#include "objects/sales/card_limit.h"
#include "objects/sales/currency.h"
#include "objects/sales/discount_type.h"
#include "objects/sales/media.h"
#include "objects/sales/money_lookups.h"
#include "objects/sales/service_charge.h"
#include "objects/sales/tax_level.h"
#include "objects/sales/tip.h"
#include "objects/tests/declared_checks.h"

namespace bv::test {
namespace {

class MoneyRoundTrip : public MoneyTest {};

TEST_P(MoneyRoundTrip, EveryObjectSurvivesItsTableUnchanged)
{
    TTaxLevel level;
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TMedia>("media", [](TMedia& m) { m.IsDeleted = false; }),
        RoundTrip<TTaxStyle>("tax style"),
        RoundTrip<TTaxLevel>("tax level"),
        RoundTrip<TTaxLevelCategoryEx>("category exception", [&](auto& e) { e.TaxLevel = &level; }),
        RoundTrip<TTaxLevelPriceLevelEx>("price-level exception", [&](auto& e) { e.TaxLevel = &level; }),
        RoundTrip<TTaxLevelCategory>("tax level category", [&](auto& e) { e.TaxLevel = &level; }),
        RoundTrip<TTip>("tip"),
        RoundTrip<TCurrency>("currency"),
        RoundTrip<TCurrencyFormat>("currency format"),
        RoundTrip<TCreditcardTypeLimit>("card type limit"),
        RoundTrip<TCreditCardConfig>("card configuration"),
        RoundTrip<TDiscountType>("discount type"),
        RoundTrip<TServiceDescription>("service description"),
        RoundTrip<TServiceCharge>("service charge"),
        RoundTrip<TExpense>("expense"),
        RoundTrip<TExchangeRate>("exchange rate"),
        RoundTrip<TGLCode>("GL code"),
        RoundTrip<TFranchiseFee>("franchise fee"),
    };
    level.LogicalID = 9;
    level.Save();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_P(MoneyRoundTrip, TipCardNumberIsStoredMaskedAndEncryptedAndItsExpiryNotAtAll)
{
    TTip tip;
    tip.CardNumber = "4111111111111111";
    tip.ExpiryString = "12/29";
    tip.StringAuth = "AUTH' OR '1'='1";
    tip.Save();
    auto q = RunQuery(Db(), "raw", {"select CardNumber, ExpiryString, CardNumberEncrypted, StringAuth from tblTips where ID = ?"},
                      {tip.ID});
    ASSERT_FALSE(q->IsEmpty());
    EXPECT_EQ(q->Field(0).AsString(), "4111********1111");
    EXPECT_EQ(q->Field(1).AsString(), "");
    EXPECT_FALSE(q->Field(2).AsString().contains("41111111")) << "the full number is never in clear";
    EXPECT_EQ(q->Field(3).AsString(), "AUTH' OR '1'='1") << "texts are bound, quotes and all";

    TTip loaded;
    loaded.ID = tip.ID;
    loaded.Load();
    EXPECT_EQ(loaded.CardNumber, "4111111111111111");
    EXPECT_TRUE(loaded.ExpiryString.isEmpty());

    // Saving a tip that holds only the masked number keeps the stored full one.
    loaded.CardNumber = "4111********1111";
    loaded.TipAmount = 300;
    loaded.SetChanged();
    loaded.Save();
    loaded.Reload();
    EXPECT_EQ(loaded.CardNumber, "4111111111111111");
    EXPECT_EQ(loaded.TipAmount, 300);

    const std::pair<const char*, const char*> masks[] = {{"1234", "1234"}, {"1234567", "1234***"}, {"123456789", "1234*6789"}};
    for (const auto& [number, masked] : masks) {
        TTip t;
        t.CardNumber = number;
        t.Save();
        EXPECT_EQ(Scalar("select CardNumber from tblTips where ID = ?", {t.ID}).toString(), masked) << number;
    }
}

TEST_P(MoneyRoundTrip, DeletedMediaLoadsByIDForOldSalesButNotByNumber)
{
    TMedia old;
    old.LogicalID = 12;
    old.Description = "Cheque";
    old.Save();
    old.SetRemoved();
    old.Save();
    EXPECT_EQ(Scalar("select IsDeleted from tblMedia where ID = ?", {old.ID}).toString(), "Y");

    TMedia byID;
    byID.ID = old.ID;
    byID.Load();
    EXPECT_TRUE(byID.DB()->IsLoaded()) << "a sale's media is still there";
    EXPECT_EQ(byID.Description, "Cheque");

    TMedia byNumber;
    byNumber.LogicalID = 12;
    byNumber.LoadByKey = true;
    byNumber.Load();
    EXPECT_FALSE(byNumber.DB()->IsLoaded());

    TMedia current;
    current.LogicalID = 12;
    current.Description = "Cheque (new)";
    current.Save();
    EXPECT_GT(current.ID, old.ID) << "the next ID is the highest plus one";
    byNumber.Clear();
    byNumber.LogicalID = 12;
    byNumber.LoadByKey = true;
    byNumber.Load();
    EXPECT_EQ(byNumber.ID, current.ID);
    EXPECT_TRUE(MediaNameExists(current.ID, "Cheque")) << "deleted rows count";
    EXPECT_EQ(MediaDescriptionByLogicalID(12), "Cheque");
}

TEST_P(MoneyRoundTrip, TaxLevelIsDeletedLogicallyWithItsExceptionsSavedAfterIt)
{
    TTaxStyle inclusive;
    inclusive.Description = "Inclusive";
    inclusive.IncludedInItemPrice = true;
    inclusive.Save();
    TTaxLevel level;
    level.LogicalID = 3;
    level.Description = "GST";
    level.TaxStyle->ID = inclusive.ID;
    level.Rate = 8.875;
    level.ThresholdType = thtGreaterThanAmount;
    Run("insert into tblCategory (ID, LogicalID, Description) values (30, 3, 'Beer'), (70, 7, 'Wine'), (90, 9, 'Food')");
    level.ActivateSubjects(true, false);
    level.CategoryExceptions->SetLogicalIDList("3, 0, x, 7, 8"); // by the categories' numbers; 8 is none
    level.PriceLevelExceptions->AddStubByID(2);
    level.Save();

    TTaxLevel loaded;
    loaded.ID = level.ID;
    loaded.Load();
    loaded.ActivateSubjects(true, false);
    EXPECT_TRUE(loaded.IsInclusive());
    EXPECT_DOUBLE_EQ(loaded.Rate, 8.875) << "a rate keeps its precision";
    EXPECT_EQ(loaded.GetThresholdTypeAsChar(), "B");
    EXPECT_EQ(loaded.CategoryExceptions->GetLogicalIDList(), "3,7");
    EXPECT_EQ(Count("tblTaxLevelCategoryEx", "TaxLevelID = ? and CategoryID in (30, 70)", {level.ID}), 2) << "rows hold the IDs";
    EXPECT_TRUE(loaded.IsExempt(70, 0));
    EXPECT_FALSE(loaded.IsExempt(7, 0)) << "an item's category is its row ID";
    EXPECT_EQ(loaded.PriceLevelExceptions->GetLogicalIDList(), "2");

    loaded.CategoryExceptions->SetLogicalIDList("7,9");
    loaded.SetChanged();
    loaded.Save();
    EXPECT_EQ(Count("tblTaxLevelCategoryEx", "TaxLevelID = ?", {level.ID}), 2);
    EXPECT_TRUE(TaxLevelLogicalIDExists(0, 3));

    loaded.SetRemoved();
    loaded.Save();
    EXPECT_EQ(Scalar("select IsDeleted from tblTaxLevel where ID = ?", {level.ID}).toString(), "Y")
        << "the row stays for the sales that carry its tax";
    EXPECT_FALSE(TaxLevelLogicalIDExists(0, 3)) << "deleted levels do not count";
    TTaxLevel next;
    EXPECT_EQ(next.GenerateNewLogicalID(), 4) << "deleted levels keep their numbers";
    TmgrTaxLevel levels;
    EXPECT_EQ(levels.ObjectByLogicalID(3), nullptr) << "the default list leaves deleted levels out";
}

TEST_P(MoneyRoundTrip, CardConfigurationsLoadByCodeAndTheDefaultByOption92)
{
    TCreditCardConfig cleared;
    cleared.LoadAsDefault();
    EXPECT_EQ(cleared.Code, -1);
    EXPECT_EQ(cleared.Mask, "____****____****");
    EXPECT_EQ(cleared.ItemText, "SALE");

    TCreditCardConfig config;
    config.Code = 4;
    config.Description = "Bank";
    config.IsDefault = true;
    config.Save();
    Run("insert into tblSystemOption (ID, Value, Description) values (92, ?, 'Card configuration')", {QString::number(config.ID)});
    TCreditCardConfig byDefault;
    byDefault.LoadAsDefault();
    EXPECT_EQ(byDefault.ID, config.ID);
    EXPECT_TRUE(byDefault.IsDefault);
    TCreditCardConfig byCode;
    byCode.Code = 4;
    byCode.LoadByKey = true;
    byCode.Load();
    EXPECT_EQ(byCode.ID, config.ID);
    EXPECT_TRUE(CreditCardConfigIDExists(0, config.ID));
    EXPECT_TRUE(CreditCardConfigNameExists(0, "Bank"));
}

INSTANTIATE_TEST_SUITE_P(Engines, MoneyRoundTrip, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
