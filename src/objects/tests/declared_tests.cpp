// A thing made from its declaration alone: key load, duplicate check, encrypted column,
// lines, logical delete, a filter, an owned child list, the unique-column check and the
// declared match, on both engines.

#include "global_database_test.h"
#include "objects/declared.h"

namespace bv {
namespace {

class TBadge;

class TVisit : public TDeclaredObject<TVisit> {
public:
    static const TDeclaration<TVisit>& Declaration();
    TBadge* Owner = nullptr;
    QString Place;
};

class TmgrVisit : public TDeclaredManager<TVisit> {
public:
    void FilterSQL(BoSql& sql) const override;
    TBadge* Owner = nullptr;
};

class TBadge : public TDeclaredObject<TBadge> {
public:
    static const TDeclaration<TBadge>& Declaration()
    {
        static const auto d = [] {
            TDeclaration<TBadge> d("tblBadge");
            d.LogicalDelete = true;
            d.AuditKind = TDeleteKind::Code;
            d.Order = {QStringLiteral("order by Number")};
            d.Text("Code", &TBadge::Code, cfKey | cfValidate | cfTrim | cfUnique)
                .Integer("Number", &TBadge::Number, cfKey)
                .Text("Pin", &TBadge::Pin, cfEncrypted)
                .Lines("Notes", &TBadge::Notes)
                .Boolean("Active", &TBadge::Active);
            d.List(&TBadge::Visits).Match({QStringLiteral("Number")});
            return d;
        }();
        return d;
    }
    QString Code;
    int Number = 0;
    QString Pin;
    QStringList Notes;
    bool Active = false;
    std::unique_ptr<TmgrVisit> Visits;
};

const TDeclaration<TVisit>& TVisit::Declaration()
{
    static const auto d = [] {
        TDeclaration<TVisit> d("tblBadgeVisit");
        d.Owner("BadgeID", &TVisit::Owner).Text("Place", &TVisit::Place);
        return d;
    }();
    return d;
}

void TmgrVisit::FilterSQL(BoSql& sql) const
{
    if (Owner)
        sql.Add(QStringLiteral("  ( BadgeID = ? ) "), Owner->ID);
}

struct TfltBadge : TObjectFilter {
    static const TFilterDeclaration<TfltBadge, TBadge>& Criteria()
    {
        static const auto d = [] {
            TFilterDeclaration<TfltBadge, TBadge> d;
            d.Like("Code", &TfltBadge::CodeLike, [](const TBadge& b) { return b.Code; })
                .Tri(&TfltBadge::Active, "(Active = 'Y')", "(Active <> 'Y')", [](const TBadge& b) { return b.Active; });
            return d;
        }();
        return d;
    }
    void Clear() override { *this = TfltBadge(); }
    QString CodeLike;
    TBooleanFilter Active = bfUnfiltered;
};

using TmgrBadge = TDeclaredManager<TBadge, TfltBadge>;

class Declared : public test::GlobalDatabaseTest {
protected:
    void SetUp() override
    {
        GlobalDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"CREATE TABLE tblBadge (" + IdentityColumn()
              + ", Code varchar(20), Number integer, Pin text, Notes text, Active char(1))",
              "CREATE TABLE tblBadgeVisit (" + IdentityColumn() + ", BadgeID integer, Place varchar(20))"});
    }
};

TEST_P(Declared, ThingBuiltFromItsDeclarationAlone)
{
    TBadge badge;
    badge.Code = "  B'1 ";
    badge.Number = 7;
    badge.Pin = "1234";
    badge.Notes = {"first 'line'", "100%"};
    badge.Active = true;
    badge.Save();
    ASSERT_NE(badge.ID, 0);
    EXPECT_EQ(Scalar("select Code from tblBadge").toString(), "B'1");
    EXPECT_NE(Scalar("select Pin from tblBadge").toString(), "1234");

    TBadge byKey;
    byKey.Code = "B'1";
    byKey.LoadByKey = true;
    byKey.Load();
    EXPECT_EQ(byKey.ID, badge.ID) << "by the first key column alone";
    byKey.Number = 8;
    byKey.SetNew();
    byKey.Load();
    EXPECT_FALSE(byKey.DB()->IsLoaded()) << "the second key column joins once set";

    TBadge loaded;
    loaded.ID = badge.ID;
    loaded.Load();
    EXPECT_EQ(loaded.Pin, "1234");
    EXPECT_EQ(loaded.Notes, badge.Notes);
    EXPECT_TRUE(loaded.Active);

    TBadge duplicate; // the duplicate check finds the stored row instead of inserting
    duplicate.Code = "B'1";
    duplicate.Save();
    EXPECT_EQ(duplicate.ID, badge.ID);
    EXPECT_EQ(Scalar("select count(*) from tblBadge").toInt(), 1);

    TBadge other;
    other.Code = "C_2";
    other.Save();
    for (auto [like, active, expected] : {std::tuple{"_", bfUnfiltered, 1}, {"b'", bfUnfiltered, 1}, {"", bfFilterNo, 1}, {"", bfUnfiltered, 2}}) {
        TmgrBadge list;
        list.Flt()->CodeLike = like;
        list.Flt()->Active = active;
        list.Load();
        EXPECT_EQ(list.GetCount(), expected) << like;
        for (int i = 0; i < list.GetCount(); ++i)
            EXPECT_TRUE(list.FilterMatches(list.GetItem(i)));
    }

    loaded.SetRemoved();
    loaded.Save();
    EXPECT_EQ(Scalar("select Code from tblBadge where ID = ?", {badge.ID}).toString(), "DELETED");
}

TEST_P(Declared, OwnedListUniqueColumnAndMatchFromTheDeclaration)
{
    TBadge badge;
    badge.Code = "A";
    badge.Number = 5;
    badge.ActivateSubjects(true, false);
    ASSERT_TRUE(badge.Visits);
    for (const char* place : {"Gate 1", "Bar"}) {
        TVisit* visit = badge.Visits->Add();
        visit->Place = place;
        visit->SetChanged(); // as an edit does: the list is saved with the owner
    }
    badge.Save();
    ASSERT_NE(badge.ID, 0);
    EXPECT_EQ(Scalar("select count(*) from tblBadgeVisit where BadgeID = ?", {badge.ID}).toInt(), 2)
        << "the items are written after the owner, with its new ID";

    TBadge loaded;
    loaded.ID = badge.ID;
    loaded.Load();
    loaded.ActivateSubjects(true, false);
    ASSERT_EQ(loaded.Visits->GetCount(), 2);
    EXPECT_EQ(loaded.Visits->GetItem(0)->Owner, &loaded) << "each item read points at its owner";

    TBadge copy;
    copy.Assign(&loaded);
    ASSERT_TRUE(copy.Visits);
    ASSERT_EQ(copy.Visits->GetCount(), 2);
    EXPECT_EQ(copy.Visits->Owner, &copy);
    EXPECT_EQ(copy.Visits->GetItem(1)->Owner, &copy) << "a copy's items point at the copy";
    EXPECT_EQ(copy.Visits->GetItem(1)->Place, "Bar");
    EXPECT_TRUE(copy.ObjectMatch(&badge, {})) << "matched by the declared column";
    copy.Number = 6;
    EXPECT_FALSE(copy.ObjectMatch(&badge, {}));

    EXPECT_TRUE(Exists<TBadge>(0, "Code", "A"));
    EXPECT_FALSE(Exists<TBadge>(badge.ID, "Code", "A")) << "the row itself does not count";
    EXPECT_FALSE(Exists<TBadge>(0, "Code", "A' or '1' = '1")) << "the value is bound";
    EXPECT_FALSE(Exists<TBadge>(0, "Pin", "")) << "a column not declared unique is not checked";

    loaded.SetRemoved(); // the items go with the owner
    loaded.Save();
    EXPECT_EQ(Scalar("select count(*) from tblBadgeVisit").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, Declared, BV_DATABASE_ENGINES, test::EngineName);

} // namespace
} // namespace bv
