// The small reference lists: every one survives its table on both engines, their filters select
// in memory what their SQL selects, and their own rules (name and number checks, numbering,
// child lists saved after their owner, link lists edited as key lists).

#include "objects/support/budget.h"
#include "objects/support/link_rows.h"
#include "objects/support/roster_type.h"
#include "objects/support/volunteer.h"
#include "objects/tests/declared_checks.h"
#include "support_fixture.h"

using namespace bv;
using namespace bv::test;

namespace {

class SupportReference : public SupportTest {
protected:
    // A stored row of a described list: description, organisation, deleted or not.
    template <class T>
    int Described(const QString& description, int organization, bool deleted = false)
    {
        T o;
        o.Description = description;
        o.OrganizationID = organization;
        o.SetChanged();
        EXPECT_TRUE(o.Save());
        if (deleted) {
            o.SetRemoved();
            o.Save();
        }
        return o.ID;
    }
    // The same filter cases for every described list.
    template <class T, class M>
    void DescribedFilter(bool deletable)
    {
        const int pies = Described<T>("Pies 100%", 1), pasties = Described<T>("pasties", 1), other = Described<T>("Pies", 2);
        const int gone = deletable ? Described<T>("Old pies", 1, true) : Described<T>("Old pies", 3);
        const QList<int> live = deletable ? QList<int>{pies, pasties, other} : QList<int>{pies, pasties, other, gone};
        std::vector<FilterCase<M>> cases = {
            {"nothing set", [](M&) {}, live},
            {"description in other letters", [](M& m) { m.Flt()->Description = "PIES"; }, deletable ? QList<int>{pies, other} : QList<int>{pies, other, gone}},
            {"a percent sign is a letter", [](M& m) { m.Flt()->Description = "100%"; }, {pies}},
            {"organisation", [](M& m) { m.Flt()->OrganizationID = 1; }, deletable ? QList<int>{pies, pasties} : QList<int>{pies, pasties}},
        };
        if (deletable) {
            cases.push_back({"deleted only", [](M& m) { m.Flt()->IsDeleted = bfFilterYes; }, {gone}});
            cases.push_back({"deleted or not", [](M& m) { m.Flt()->IsDeleted = bfUnfiltered; }, {pies, pasties, other, gone}});
        }
        CheckFilter<M>(cases, [](const T& o) { return o.ID; });
        M list;
        EXPECT_EQ(list.ObjectByDescription("pasties")->ID, pasties);
        EXPECT_EQ(list.ObjectByDescription("PASTIES"), nullptr) << "the look-up is exact";
    }
};

TEST_P(SupportReference, EveryObjectSurvivesItsTableUnchanged)
{
    TRosterType roster;
    roster.Save();
    TBudgetTemplate budget;
    budget.Save();
    TVolunteerGroup group;
    group.Save();
    TLocation location;
    TDepartment department;
    TCountry country;
    TExpense expense;
    std::vector<RoundTripCase> cases = {
        RoundTrip<TJobCodeType>("job-code type"),
        RoundTrip<TClassification>("classification"),
        RoundTrip<TRosterType>("roster type"),
        RoundTrip<TRosterTypeRule>("roster rule", [&](TRosterTypeRule& r) { r.Owner = &roster; }),
        RoundTrip<TBudgetSection>("budget section"),
        RoundTrip<TBudgetTemplate>("budget template"),
        RoundTrip<TBudgetTemplateOption>("budget option", [&](TBudgetTemplateOption& o) {
            o.Owner = &budget;
            o.IsDeleted = false; // every save writes it as not deleted
            o.CalculationType = "P";
        }),
        RoundTrip<TProductionGroup>("production group"),
        RoundTrip<TWeeklyTakingsType>("weekly takings type"),
        RoundTrip<TWastageCode>("wastage code"),
        RoundTrip<TVolunteerType>("volunteer type"),
        RoundTrip<TVolunteerGroup>("volunteer group"),
        RoundTrip<TVolunteerGroupCategory>("volunteer group category", [&](TVolunteerGroupCategory& c) { c.Owner = &group; }),
        RoundTrip<TLocationTagType>("location tag type", [](TLocationTagType& l) { l.Selected = true; }),
        RoundTrip<TLocationKeySequence>("location key sequence", [](TLocationKeySequence& l) { l.Selected = true; }),
        RoundTrip<TDepartmentJobCode>("department job code"),
        RoundTrip<TDepartmentMemberType>("department member type"),
        RoundTrip<TCountryCashMedia>("country cash media"),
        RoundTrip<TExpenseExpense>("expense of an expense"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_P(SupportReference, DescribedListsFilterInSqlAndInMemory)
{
    {
        SCOPED_TRACE("roster types");
        DescribedFilter<TRosterType, TmgrRosterType>(true);
    }
    {
        SCOPED_TRACE("budget templates");
        DescribedFilter<TBudgetTemplate, TmgrBudgetTemplate>(true);
    }
    {
        SCOPED_TRACE("budget sections");
        DescribedFilter<TBudgetSection, TmgrBudgetSection>(true);
    }
    {
        SCOPED_TRACE("production groups");
        DescribedFilter<TProductionGroup, TmgrProductionGroup>(false);
    }
}

TEST_P(SupportReference, OtherListsFilterInSqlAndInMemory)
{
    int takings[3];
    for (int i = 0; i < 3; ++i) {
        TWeeklyTakingsType w;
        w.Description = QStringLiteral("Week %1").arg(i);
        w.SetChanged();
        w.Save();
        takings[i] = w.ID;
    }
    using W = TmgrWeeklyTakingsType;
    CheckFilter<W>({{"every row", [](W&) {}, {takings[0], takings[1], takings[2]}},
                    {"two keys", [&](W& m) { m.Flt()->IDs = QString("%1, %2").arg(takings[0]).arg(takings[2]); }, {takings[0], takings[2]}},
                    {"no number in the keys selects nothing", [](W& m) { m.Flt()->IDs = "1) or (1=1"; }, {}}},
                   [](const TWeeklyTakingsType& w) { return w.ID; });

    TJobCodeType one, two;
    one.LogicalID = 1;
    one.OrganizationID = 5;
    two.LogicalID = 2;
    two.OrganizationID = 6;
    one.Save();
    two.Save();
    using J = TmgrJobCodeType;
    CheckFilter<J>({{"every organisation", [](J&) {}, {one.ID, two.ID}}, {"one organisation", [](J& m) { m.Flt()->OrganizationID = 6; }, {two.ID}}},
                   [](const TJobCodeType& j) { return j.ID; });

    const int north = Insert("insert into tblDepartment (Description) values ('North')");
    int types[3], groups[3];
    for (int i = 0; i < 3; ++i) {
        TVolunteerType t;
        t.Code = QStringLiteral("V%1").arg(i);
        t.Description = QStringLiteral("Club %1").arg(i);
        t.Department->ID = i == 0 ? north : 0;
        t.SetChanged();
        t.Save();
        types[i] = t.ID;
        TVolunteerGroup g;
        g.Description = QStringLiteral("Group %1").arg(i);
        g.Department->ID = i == 1 ? north : 0;
        g.VolunteerType->ID = types[i == 2 ? 0 : i];
        g.SetChanged();
        g.Save();
        groups[i] = g.ID;
        if (i == 2) {
            t.SetRemoved();
            t.Save();
            g.SetRemoved();
            g.Save();
        }
    }
    using VT = TmgrVolunteerType;
    CheckFilter<VT>({{"live types", [](VT&) {}, {types[0], types[1]}},
                     {"department", [&](VT& m) { m.Flt()->DepartmentID = north; }, {types[0]}},
                     {"deleted", [](VT& m) { m.Flt()->IsDeleted = bfFilterYes; }, {types[2]}},
                     {"keys, deleted or not", [&](VT& m) {
                          m.Flt()->IDList = QString("%1,%2").arg(types[1]).arg(types[2]);
                          m.Flt()->IsDeleted = bfUnfiltered;
                      }, {types[1], types[2]}}},
                    [](const TVolunteerType& t) { return t.ID; });
    using VG = TmgrVolunteerGroup;
    CheckFilter<VG>({{"live groups", [](VG&) {}, {groups[0], groups[1]}},
                     {"department", [&](VG& m) { m.Flt()->DepartmentID = north; }, {groups[1]}},
                     {"volunteer type, deleted or not", [&](VG& m) {
                          m.Flt()->VolunteerTypeID = types[0];
                          m.Flt()->IsDeleted = bfUnfiltered;
                      }, {groups[0], groups[2]}}},
                    [](const TVolunteerGroup& g) { return g.ID; });

    VT list;
    list.Flt()->IDList = "7";
    list.Flt()->Clear();
    EXPECT_EQ(list.Flt()->IDList, "7") << "Clear leaves the key list";
    list.Flt()->IDList.clear();
    list.Load();
    EXPECT_EQ(list.GetItem(0)->Description, "Club 0") << "ordered by description";
    EXPECT_EQ(list.GetItem(0)->Department->Description, "North") << "the department is loaded with the row";
    EXPECT_EQ(Scalar(QStringLiteral("select IsDeleted from tblVolunteerGroup where ID = %1").arg(groups[2])).toString(), "Y")
        << "a deleted group keeps its row";
}

// Name and number checks look at the columns the tables have, count only other rows, and leave
// out what their list leaves out.
TEST_P(SupportReference, NameAndNumberChecks)
{
    const int roster = Described<TRosterType>("Weekend", 1);
    Described<TRosterType>("Old", 1, true);
    Described<TBudgetSection>("Bar", 1);
    Described<TBudgetSection>("Gone", 1, true);
    Described<TBudgetTemplate>("Monthly", 2);
    const int production = Described<TProductionGroup>("Bakery", 1);
    TJobCodeType type;
    type.LogicalID = 3;
    type.Description = "Kitchen";
    type.Save();
    TClassification classification;
    classification.LogicalID = 2;
    classification.Description = "Senior";
    classification.Save();
    TWastageCode spilt;
    spilt.LogicalID = 7;
    spilt.Description = "Spilt";
    spilt.Save();
    TWeeklyTakingsType takings;
    takings.Description = "Bars";
    takings.SetChanged();
    takings.Save();
    TVolunteerType club;
    club.Description = "Lions";
    club.SetChanged();
    club.Save();
    TVolunteerGroup group;
    group.Description = "Lions north";
    group.SetChanged();
    group.Save();

    const struct {
        const char* name;
        std::function<bool()> check;
        bool expected;
    } cases[] = {
        {"roster type of a new row", [] { return RosterTypeNameExists(0, "Weekend", 1); }, true},
        {"the roster type itself", [&] { return RosterTypeNameExists(roster, "Weekend", 1); }, false},
        {"roster type of another organisation", [] { return RosterTypeNameExists(0, "Weekend", 2); }, false},
        {"a deleted roster type", [] { return RosterTypeNameExists(0, "Old", 1); }, false},
        {"budget section", [] { return BudgetSectionNameExists(0, "Bar", 1); }, true},
        {"a deleted budget section", [] { return BudgetSectionNameExists(0, "Gone", 1); }, false},
        {"budget template", [] { return BudgetTemplateNameExists(0, "Monthly", 2); }, true},
        {"budget template of another organisation", [] { return BudgetTemplateNameExists(0, "Monthly", 1); }, false},
        {"production group", [] { return ProductionGroupNameExists(0, "Bakery", 1); }, true},
        {"the production group itself", [&] { return ProductionGroupNameExists(production, "Bakery", 1); }, false},
        {"job-code type code", [] { return JobCodeTypeCodeExists(0, "Kitchen"); }, true},
        {"job-code type code not used", [] { return JobCodeTypeCodeExists(0, "Bar"); }, false},
        {"job-code type number", [] { return JobCodeTypeLogicalIDExists(0, 3); }, true},
        {"classification code", [] { return ClassificationCodeExists(0, "Senior"); }, true},
        {"the classification itself", [&] { return ClassificationCodeExists(classification.ID, "Senior"); }, false},
        {"classification number", [] { return ClassificationLogicalIDExists(0, 3); }, false},
        {"wastage description", [] { return WastageCodeDescriptionExists(0, "Spilt"); }, true},
        {"wastage number", [] { return WastageCodeLogicalIDExists(0, 7); }, true},
        {"the wastage code itself", [&] { return WastageCodeLogicalIDExists(spilt.ID, 7); }, false},
        {"weekly takings type", [] { return WeeklyTakingsTypeNameExists(0, "Bars"); }, true},
        {"volunteer type", [] { return VolunteerTypeNameExists(0, "Lions"); }, true},
        {"volunteer group", [] { return VolunteerGroupNameExists(0, "Lions north"); }, true},
        {"volunteer group in other letters", [] { return VolunteerGroupNameExists(0, "lions NORTH"); }, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.check(), c.expected) << c.name;
}

TEST_P(SupportReference, NumberingReportsAFullRange)
{
    for (int n : {1, 2, 4}) {
        TClassification c;
        c.LogicalID = n;
        c.Save();
    }
    TClassification next;
    EXPECT_EQ(next.GenerateLogicalID(), 3);
    EXPECT_EQ(next.LogicalID, 3);
    next.Save();
    TClassification full;
    full.LogicalID = 9;
    EXPECT_EQ(full.GenerateLogicalID(), 0);
    EXPECT_EQ(full.LogicalID, 9) << "a full range leaves the number as it was";

    TWastageCode code;
    ASSERT_TRUE(code.GenerateLogicalID());
    EXPECT_EQ(code.LogicalID, 1);
    for (int n = 1; n <= 20; ++n) {
        TWastageCode w;
        w.LogicalID = n;
        w.Description = QStringLiteral("Reason %1").arg(n);
        w.Save();
    }
    code.LogicalID = 0;
    EXPECT_FALSE(code.GenerateLogicalID()) << "all twenty in use is a failure, not number 0";
    EXPECT_EQ(code.LogicalID, 0);

    // A key load by number, and by the row's key when there is no number.
    TWastageCode seven;
    seven.LogicalID = 7;
    seven.LoadByKey = true;
    seven.Load();
    EXPECT_EQ(seven.Description, "Reason 7");
    TClassification byKey;
    byKey.ID = next.ID;
    byKey.LoadByKey = true;
    byKey.Load();
    EXPECT_EQ(byKey.LogicalID, 3);
    TClassification twin;
    twin.LogicalID = 3;
    EXPECT_TRUE(twin.ObjectMatch(&byKey, {})) << "classifications match by number";
}

TEST_P(SupportReference, ARosterTypeSavesItsRulesWithItsKeyAndTakesThemWithItsDelete)
{
    TJobCodeType cook;
    cook.LogicalID = 1;
    cook.Description = "Cook";
    cook.Save();
    TClassification junior;
    junior.LogicalID = 1;
    junior.Description = "Junior";
    junior.Save();

    TRosterType roster;
    roster.Description = "Match day";
    roster.StartTime = QDateTime(QDate(2026, 12, 14), QTime(9, 0));
    for (int clerks : {2, 5}) {
        TRosterTypeRule* rule = roster.Rules().Add();
        rule->JobCodeType->ID = cook.ID;
        rule->Classification->ID = junior.ID;
        rule->MinimumClerks = clerks;
    }
    roster.SetChanged();
    ASSERT_TRUE(roster.Save());
    ASSERT_NE(roster.ID, 0);
    EXPECT_EQ(Count("tblRosterTypeRule", QStringLiteral("RosterTypeID = %1").arg(roster.ID)), 2);

    TRosterType read;
    read.ID = roster.ID;
    read.Load();
    ASSERT_EQ(read.Rules().GetCount(), 2);
    EXPECT_EQ(read.Rules().GetItem(0)->JobCodeType->Description, "Cook");
    EXPECT_EQ(read.Rules().GetItem(1)->Classification->Description, "Junior");
    EXPECT_EQ(read.Rules().GetItem(0)->Owner, &read);

    read.Description = "ignored";
    read.IsDeleted = true;
    read.Clear();
    EXPECT_TRUE(read.IsDeleted) << "Clear keeps the deleted flag";
    read.ID = roster.ID;
    read.Load();
    read.Rules();
    read.SetRemoved();
    read.Save();
    EXPECT_EQ(Count("tblRosterTypeRule"), 0) << "rules are deleted outright";
    EXPECT_EQ(Scalar(QStringLiteral("select IsDeleted from tblRosterType where ID = %1").arg(roster.ID)).toString(), "Y");
}

TEST_P(SupportReference, BudgetTemplateEntryTypesAndOptions)
{
    TBudgetTemplate t;
    t.EntryType = etWeekly;
    t.Clear();
    EXPECT_EQ(t.GetEntryTypeAsChar(), "M") << "a new template is monthly";
    for (const auto& [letter, type] : {std::pair{"D", etDaily}, {"W", etWeekly}, {"Q", edtQuarterly}, {"w", etDaily}, {"", etDaily}}) {
        t.SetEntryTypeAsChar(letter);
        EXPECT_EQ(t.EntryType, type) << letter;
    }
    TBudgetTemplateOption option;
    EXPECT_EQ(option.CalculationType, "B");
    EXPECT_EQ(option.CalculationTypeGetAsString(), "Fixed and Percentage");
    for (const auto& [text, letter] : {std::pair{"Fixed Only", "F"}, {"Percentage Only", "P"}, {"fixed only", "B"}}) {
        option.CalculationTypeSetFromString(text);
        EXPECT_EQ(option.CalculationType, letter) << text;
    }

    const int section = Described<TBudgetSection>("Wages", 1);
    t.Description = "Staff";
    t.SetEntryTypeAsChar("Q");
    for (const char* text : {"Casual", "Permanent"}) {
        TBudgetTemplateOption* o = t.Options().Add();
        o->BudgetSection->ID = section;
        o->Description = text;
    }
    t.SetChanged();
    ASSERT_TRUE(t.Save());
    EXPECT_EQ(Scalar("select EntryType from tblBudgetTemplate").toString(), "Q");

    TBudgetTemplate read;
    read.ID = t.ID;
    read.Load();
    ASSERT_EQ(read.Options().GetCount(), 2);
    EXPECT_EQ(read.Options().GetItem(0)->BudgetSection->Description, "Wages");
    read.Options().GetItem(0)->SetRemoved();
    read.Options().SetChanged();
    read.Save();
    EXPECT_EQ(Count("tblBudgetTemplateOption"), 2) << "options are deleted logically";
    TBudgetTemplate again;
    again.ID = t.ID;
    again.Load();
    ASSERT_EQ(again.Options().GetCount(), 1) << "a deleted option is left out";
    EXPECT_EQ(again.Options().GetItem(0)->Description, "Permanent");
}

// A location's tag types edited as a key list: what is not named goes, what is named comes, and
// a link taken out and named again comes back instead of staying lost.
TEST_P(SupportReference, LinkListsEditedAsKeyLists)
{
    int tagTypes[6];
    for (int i = 1; i <= 5; ++i)
        tagTypes[i] = Insert("insert into tblTagType (Description) values (?)", {QStringLiteral("Type %1").arg(i)});
    TLocation location;
    location.ID = locationID = Insert("insert into tblLocation (LogicalID, Description) values (12, 'North Stand')");
    auto stored = [&] {
        QList<int> ids;
        for (int i = 1; i <= 5; ++i)
            for (int n = Count("tblLocationTagType", QStringLiteral("LocationID = %1 and TagTypeID = %2").arg(location.ID).arg(tagTypes[i])); n > 0; --n)
                ids << tagTypes[i];
        return ids;
    };
    auto list = std::make_unique<TmgrLocationTagType>();
    list->Owner = &location;
    list->SetIDList(QString("%1,%2").arg(tagTypes[3]).arg(tagTypes[4]));
    list->SaveOwned();
    ASSERT_EQ(stored(), (QList<int>{tagTypes[3], tagTypes[4]}));

    const QString three = QString::number(tagTypes[3]), four = QString::number(tagTypes[4]), five = QString::number(tagTypes[5]);
    const struct {
        const char* name;
        QStringList edits; // applied in turn to a freshly loaded list, then saved
        QList<int> expected;
    } cases[] = {
        {"3,5 on 3 and 4", {three + "," + five}, {tagTypes[3], tagTypes[5]}},
        {"empty text", {""}, {}},
        {"no number and 0 add nothing", {three + ",x,0," + four}, {tagTypes[3], tagTypes[4]}},
        {"a key named twice gives one row", {three + "," + three + "," + four}, {tagTypes[3], tagTypes[4]}},
        {"a link taken out and named again comes back", {three, three + "," + four}, {tagTypes[3], tagTypes[4]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec({"delete from tblLocationTagType"});
        list = std::make_unique<TmgrLocationTagType>();
        list->Owner = &location;
        list->SetIDList(three + "," + four);
        list->SaveOwned();
        list = std::make_unique<TmgrLocationTagType>();
        list->Owner = &location;
        list->Load();
        for (const QString& edit : c.edits)
            list->SetIDList(edit);
        list->SaveOwned();
        EXPECT_EQ(stored(), c.expected);
    }
    list = std::make_unique<TmgrLocationTagType>();
    list->Owner = &location;
    list->Load();
    EXPECT_EQ(list->GetIDList(), three + "," + four);
    EXPECT_EQ(list->GetItem(0)->DisplayString(), "Y");
    list->AddTagTypeStubByID(tagTypes[4]);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->ObjectByLinkedID(tagTypes[4])->Linked->Description, "Type 4");
}

TEST_P(SupportReference, LinkRowLookUpsAndOwners)
{
    const int department = Insert("insert into tblDepartment (Description) values ('Bars')");
    const int jobCode = Insert("insert into tblJobCode (LogicalID, Description) values (4, 'Barista')");
    TDepartment owner;
    owner.ID = department;
    TmgrDepartmentJobCode jobs;
    jobs.Owner = &owner;
    jobs.Add()->Linked->ID = jobCode;
    jobs.SaveOwned();
    EXPECT_EQ(Scalar("select DepartmentID from tblDepartmentJobCode").toInt(), department);

    TmgrCountryCashMedia media;
    for (int i = 0; i < 3; ++i) {
        TCountryCashMedia* row = media.Add();
        row->Linked->ID = i == 2 ? 40 : 30;
        row->Linked->Description = QStringLiteral("Notes %1").arg(i);
    }
    media.GetItem(0)->SetRemoved();
    TCashMedia notes;
    notes.ID = 30;
    EXPECT_EQ(media.ObjectByCashMedia(&notes)->DisplayString(), "Notes 1") << "a removed row is passed over";

    TmgrDepartmentMemberType members;
    members.Add()->Linked->ID = -1;
    EXPECT_EQ(members.ObjectByMemberTypeID(-1), nullptr);

    TmgrExpenseExpense expenses;
    expenses.Add()->ChildExpenseID = 9;
    TExpense nine;
    nine.ID = 9;
    EXPECT_NE(expenses.ObjectByExpense(&nine), nullptr);
}

TEST_P(SupportReference, AnExpenseKeepsItsLinkedExpenses)
{
    TExpense fuel, tolls, freight;
    fuel.Description = "Fuel";
    fuel.Save();
    tolls.Description = "Tolls";
    tolls.Save();
    freight.Description = "Freight";
    freight.ActivateSubjects(true, false);
    freight.Expenses->Add()->ChildExpenseID = fuel.ID;
    freight.Expenses->Add()->ChildExpenseID = tolls.ID;
    ASSERT_TRUE(freight.Save()) << "a new expense writes its row, then its links under its key";
    EXPECT_EQ(Count("tblExpenseExpense", "ExpenseID = ?", {freight.ID}), 2);

    TExpense loaded;
    loaded.ID = freight.ID;
    loaded.Load();
    loaded.ActivateSubjects(true, false);
    ASSERT_EQ(loaded.Expenses->GetCount(), 2);
    EXPECT_EQ(loaded.Expenses->GetItem(0)->Owner, &loaded);
    EXPECT_NE(loaded.Expenses->ObjectByExpense(&tolls), nullptr);
    EXPECT_EQ(loaded.Expenses->ObjectByExpense(&freight), nullptr);

    loaded.Expenses->ObjectByExpense(&fuel)->SetRemoved();
    loaded.SetChanged();
    ASSERT_TRUE(loaded.Save());
    EXPECT_EQ(Count("tblExpenseExpense", "ExpenseID = ? and ChildExpenseID = ?", {freight.ID, tolls.ID}), 1);
    EXPECT_EQ(Count("tblExpenseExpense"), 1);
}

TEST_P(SupportReference, VolunteerGroupCategoriesByNumber)
{
    QMap<int, int> category;
    for (int n : {12, 14, 15})
        category[n] = Insert("insert into tblCategory (LogicalID, Description) values (?, ?)", {n, QStringLiteral("cat %1").arg(n)});
    TVolunteerGroup group;
    group.Description = "Lions";
    group.Categories().SetLogicalIDList("12,14");
    group.SetChanged();
    ASSERT_TRUE(group.Save());

    TVolunteerGroup read;
    read.ID = group.ID;
    read.Load();
    TmgrVolunteerGroupCategory& list = read.Categories();
    EXPECT_EQ(list.GetLogicalIDList(), "12,14");
    list.SetLogicalIDList("12,15");
    EXPECT_TRUE(list.GetItem(1)->IsRemoved());
    list.SetLogicalIDList("14,15");
    EXPECT_FALSE(list.GetItem(1)->IsRemoved()) << "a category named again comes back";
    list.SortByCategoryDescription();
    read.Save();
    EXPECT_EQ(Count("tblVolunteerGroupCategory", QStringLiteral("VolunteerGroupID = %1").arg(group.ID)), 2);
    EXPECT_EQ(Count("tblVolunteerGroupCategory", QStringLiteral("CategoryID = %1").arg(category[12])), 0);

    TmgrStockCategory categories;
    categories.Load();
    TVolunteerGroup again;
    again.ID = group.ID;
    again.Load();
    again.Categories().ImportCategoriesExclusive(&categories);
    EXPECT_EQ(again.Categories().GetCount(), 3);
    EXPECT_EQ(again.Categories().GetItem(2)->CommissionPercentage, 0);
}

TEST_P(SupportReference, ARuleThatCannotBeWrittenLeavesNoRosterTypeBehind)
{
    Exec({"drop table tblRosterTypeRule"});
    TRosterType roster;
    roster.Description = "Half";
    roster.Rules().Add()->MinimumClerks = 1;
    roster.SetChanged();
    EXPECT_FALSE(roster.Save());
    EXPECT_EQ(Count("tblRosterType"), 0);

    Exec({"CREATE TABLE tblRosterTypeRule (" + IdentityColumn() + ", RosterTypeID integer, JobCodeTypeID integer, "
          "ClassificationID integer, StartTime " + (IsPg() ? "timestamp(3)" : "TEXT") + ", EndTime " + (IsPg() ? "timestamp(3)" : "TEXT") +
          ", MinimumClerks integer)"});
    EXPECT_TRUE(roster.Save()) << "the next save writes it all";
    EXPECT_EQ(Count("tblRosterType"), 1);
    EXPECT_EQ(Count("tblRosterTypeRule", QStringLiteral("RosterTypeID = %1").arg(roster.ID)), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, SupportReference, BV_DATABASE_ENGINES, EngineName);

} // namespace

