// Every reference object through its table on both engines: insert, load by ID (and by key
// where it has one), change, and its delete (logical or physical). Values come from each
// declared column's kind, texts with quotes, percent signs and non-ASCII letters.

#include "reference_fixture.h"

#include "objects/sales/access.h"
#include "objects/sales/confirm_type.h"
#include "objects/sales/pay_rate.h"
#include "objects/sales/price_level.h"
#include "objects/sales/product_group.h"
#include "objects/sales/promo_item.h"
#include "objects/sales/tag.h"
#include "objects/sales/tag_band.h"

namespace bv::test {
namespace {

template <class T>
void Fill(T& o, int seed)
{
    int index = 0;
    for (const auto& c : T::Declaration().Columns) {
        ++index;
        if (!c.Read || (c.Flags & cfSelectOnly))
            continue;
        QVariant v;
        switch (c.Kind) {
        case 't': v = QStringLiteral("O'Brien's 100% _Müller_ \\ #%1.%2").arg(seed).arg(index); break;
        case 'b': v = seed % 2 ? "Y" : "N"; break;
        case 'r': v = seed * 10 + index + 0.25; break;
        case 'd': v = QDateTime(QDate(2026, 3, seed), QTime(10, 20, 30, 123)); break;
        case 'e': v = seed; break;
        default: v = seed * 1000 + index; break;
        }
        c.Read(o, TBASEField(v));
    }
}

template <class T>
QVariantList Plain(const T& o)
{
    QVariantList values;
    for (const auto& c : T::Declaration().Columns)
        if (c.Read && !(c.Flags & cfSelectOnly))
            values << (c.Kind == 'd' ? QVariant(c.Get(o).toDateTime().toString(Qt::ISODateWithMs)) : c.Get(o));
    return values;
}

template <class T>
std::function<void()> RoundTrip(std::function<void(T&)> prepare = nullptr)
{
    return [prepare] {
        const auto& d = T::Declaration();
        T stored;
        Fill(stored, 1);
        if (prepare)
            prepare(stored);
        ASSERT_TRUE(stored.Save());
        ASSERT_NE(stored.ID, 0);

        T byID;
        byID.ID = stored.ID;
        byID.Load();
        ASSERT_TRUE(byID.DB()->IsLoaded());
        EXPECT_EQ(Plain(byID), Plain(stored));

        if (d.HasKey()) {
            T byKey;
            byKey.Assign(&stored);
            byKey.ID = 0;
            byKey.SetNew();
            byKey.LoadByKey = true;
            byKey.Load();
            EXPECT_EQ(byKey.ID, stored.ID);
        }

        Fill(byID, 2);
        if (prepare)
            prepare(byID);
        byID.SetChanged();
        byID.Save();
        T changed;
        changed.ID = stored.ID;
        changed.Load();
        EXPECT_EQ(Plain(changed), Plain(byID));
        EXPECT_NE(Plain(changed), Plain(stored));

        changed.SetRemoved();
        changed.Save();
        T gone;
        gone.ID = stored.ID;
        gone.Load();
        EXPECT_EQ(gone.DB()->IsLoaded(), d.LogicalDelete) << (d.LogicalDelete ? "a logical delete keeps the row" : "the row is deleted");
    };
}

class ReferenceRoundTrip : public ReferenceTest {};

TEST_P(ReferenceRoundTrip, EveryObjectSurvivesItsTableUnchanged)
{
    // Referenced rows stay unset (0) so that eager loads find nothing to load.
    auto noReferences = [](auto& o) {
        if constexpr (requires { o.TagType; }) {
            o.TagType->ID = 0;
            o.TagStatus->ID = 0;
            o.WriteBalance = true;
        }
        if constexpr (requires { o.Organization; })
            o.Organization->ID = 0;
        if constexpr (requires { o.BlackList; })
            o.BlackList->ID = 0;
        if constexpr (requires { o.IsDeleted; })
            o.IsDeleted = false; // a deleted tag is never found by its key
    };
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"price level", RoundTrip<TPriceLevel>()},
        {"price level profile", RoundTrip<TPriceLevelProfile>()},
        {"tag type", RoundTrip<TTagType>()},
        {"tag status", RoundTrip<TTagStatus>()},
        {"tag", RoundTrip<TTag>(noReferences)},
        {"band black list", RoundTrip<TTagBandBlackList>()},
        {"band history", RoundTrip<TTagBandHistory>(noReferences)},
        {"access level", RoundTrip<TAccessLevel>()},
        {"access area", RoundTrip<TAccessArea>()},
        {"online access area", RoundTrip<TAccessAreaOnline>()},
        {"pay rate", RoundTrip<TPayRate>(noReferences)},
        {"pay rate range", RoundTrip<TPayRateRange>()},
        {"commission group", RoundTrip<TCommissionGroup>()},
        {"commission group range", RoundTrip<TCommissionGroupRange>()},
        {"group", RoundTrip<TGroup>(noReferences)},
        {"confirm type", RoundTrip<TConfirmType>()},
        {"promotion item", RoundTrip<TPromoItem>()},
        {"promotion item category", RoundTrip<TPromoItemCategory>()},
    };
    for (const auto& [name, run] : cases) {
        SCOPED_TRACE(name);
        run();
    }
}

TEST_P(ReferenceRoundTrip, TagCardNumberIsStoredMaskedAndOnlyEncryptedInFull)
{
    TTag tag;
    tag.LogicalID = 7;
    tag.CC_Number = "4111222233334444";
    ASSERT_TRUE(tag.Save());
    auto q = RunQuery(Db(), "raw", {"select CC_Number, CardNumberEncrypted from tblTag where ID = ?"}, {tag.ID});
    EXPECT_EQ(q->Field(0).AsString(), "4111********4444");
    EXPECT_FALSE(q->Field(1).AsString().contains("22223333"));
    TTag loaded;
    loaded.ID = tag.ID;
    loaded.Load();
    EXPECT_EQ(loaded.CC_Number, "4111222233334444");

    // Saving a tag that holds only the masked number keeps the stored full number.
    TTag other;
    other.LogicalID = 8;
    other.CC_Number = "5500000000000004";
    ASSERT_TRUE(other.Save());
    Run("update tblTag set CardNumberEncrypted = (select CardNumberEncrypted from tblTag where ID = ?) where ID = ?", {tag.ID, other.ID});
    TTag moved;
    moved.ID = other.ID;
    moved.Load();
    EXPECT_EQ(moved.CC_Number, "5500********0004") << "a cipher moved to another row does not open there";
    moved.Name = "renamed";
    moved.SetChanged();
    ASSERT_TRUE(moved.Save());
    EXPECT_EQ(Scalar("select CC_Number from tblTag where ID = ?", {other.ID}).toString(), "5500********0004");

    for (const auto& [number, masked] : std::vector<std::pair<QString, QString>>{
             {"1234", "1234"}, {"12345678", "1234****"}, {"123456789", "1234*6789"}}) {
        EXPECT_EQ(MaskedCardNumber(number), masked);
    }
}

TEST_P(ReferenceRoundTrip, ExistsFunctionsLookPastTheRowItselfAndDeletedRows)
{
    TTag tag;
    tag.LogicalID = 12;
    tag.Name = "Band";
    tag.Code = "A'1";
    tag.ClerkID = 3;
    ASSERT_TRUE(tag.Save());
    EXPECT_TRUE(TagCodeExists(0, "A'1"));
    EXPECT_FALSE(TagCodeExists(tag.ID, "A'1"));
    EXPECT_TRUE(TagLogicalIDExists(0, 12));
    EXPECT_TRUE(TagNameExists(0, "Band"));
    EXPECT_TRUE(TagClerkExists(0, 3));
    EXPECT_EQ(TagNameByLogicalID(12), "Band");
    tag.SetRemoved();
    tag.Save();
    EXPECT_FALSE(TagCodeExists(0, "A'1")) << "a deleted tag is skipped";
    EXPECT_EQ(TagNameByLogicalID(12), "");

    TTag next;
    EXPECT_EQ(next.GenerateLogicalID(), 1);

    TPriceLevelProfile profile;
    profile.Description = "Happy";
    profile.Save();
    EXPECT_TRUE(PriceLevelProfileNameExists(0, "Happy"));
    EXPECT_FALSE(PriceLevelProfileNameExists(profile.ID, "Happy"));

    TAccessLevel level;
    level.ID = 0;
    level.LogicalID = 3;
    level.Save();
    EXPECT_FALSE(AccessLevelLogicalIDExists(level.ID, 3));
    EXPECT_TRUE(AccessLevelLogicalIDExists(level.ID + 1, 3));

    for (int organisation : {5, 6}) {
        TGroup g;
        g.LogicalID = organisation;
        g.Description = "Drinks";
        g.Organization->ID = organisation;
        g.Save();
    }
    EXPECT_TRUE(GroupNameExists(0, "Drinks", 5));
    EXPECT_FALSE(GroupNameExists(0, "Drinks", 7));
    EXPECT_TRUE(GroupLogicalIDExists(0, 6));

    TPayRate rate;
    EXPECT_EQ(rate.GenerateLogicalID(), 1);
}

TEST_P(ReferenceRoundTrip, RangesAreSavedWithTheirOwnerAndGiveItsRates)
{
    TPayRate rate;
    rate.Description = "Bar staff";
    rate.ActivateSubjects(true, false);
    for (const auto& [end, value] : std::vector<std::pair<double, double>>{{10, 12.5}, {-1, 20}}) {
        TPayRateRange* r = rate.Ranges->Add();
        r->RangeEnd = end;
        r->RangeRate = value;
    }
    rate.Ranges->ReconcileRanges();
    ASSERT_TRUE(rate.Save());
    EXPECT_EQ(Count("tblPayRateRange", "PayRateID = ?", {rate.ID}), 2);

    TPayRate loaded;
    loaded.ID = rate.ID;
    loaded.ActivateSubjects(true, false);
    loaded.Load();
    ASSERT_EQ(loaded.Ranges->GetCount(), 2);
    EXPECT_TRUE(loaded.Ranges->ValidateRanges());
    EXPECT_EQ(loaded.RateFor(10), 12.5);
    EXPECT_EQ(loaded.RateFor(10.01), 20);

    loaded.SetRemoved();
    loaded.Save();
    EXPECT_EQ(Count("tblPayRateRange"), 0) << "the ranges go with their pay rate";
}

TEST_P(ReferenceRoundTrip, PromotionCategoriesFollowAListOfCategoryNumbers)
{
    Run("insert into tblCategory (ID, LogicalID, GroupID) values (30, 3, 1), (50, 5, 1), (70, 7, 2)");
    TPromoItem item;
    item.LogicalID = 1;
    item.ActivateSubjects(true, false);
    item.Categories->SetLogicalIDList("3,7");
    ASSERT_TRUE(item.Save());
    EXPECT_EQ(item.Categories->GetLogicalIDList(), "3,7");

    TPromoItem loaded;
    loaded.ID = item.ID;
    loaded.ActivateSubjects(true, false);
    loaded.Load();
    EXPECT_EQ(loaded.Categories->GetLogicalIDList(), "3,7");
    loaded.Categories->SetLogicalIDList(" 3, 5,x");
    loaded.Save();
    EXPECT_EQ(Count("tblPromoItemCategory", "PromoItemID = ?", {item.ID}), 2);
    EXPECT_EQ(Count("tblPromoItemCategory", "CategoryID = 50"), 1);
    EXPECT_EQ(Count("tblPromoItemCategory", "CategoryID = 70"), 0);

    loaded.Categories->SetLogicalIDList("");
    loaded.Save();
    EXPECT_EQ(Count("tblPromoItemCategory"), 0);
    TPromoItem empty;
    empty.ActivateSubjects(true, false);
    EXPECT_EQ(empty.Categories->GetLogicalIDList(), "");
}

INSTANTIATE_TEST_SUITE_P(Engines, ReferenceRoundTrip, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
