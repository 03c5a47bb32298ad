// The small look-ups: keys only without the descriptive columns, a member's last name, a tag's
// type, member and status, media display names, organisation options as text and number, and
// an order's answers (a question since deleted still gives its answer).

#include "objects/support/lookup_queries.h"
#include "support_fixture.h"

using namespace bv;
using namespace bv::test;

namespace {

class Lookups : public SupportTest {
protected:
    void SetUp() override
    {
        SupportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"insert into tblOrganization (ID, Description) values (1, 'Stadium'), (2, 'Arena')",
              "insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 77, '7'), (1, 114, 'Y'), (2, 77, '3')",
              "insert into tblTagType (ID, Description) values (1, 'Wristband')",
              "insert into tblTagStatus (ID, Description) values (1, 'Active')",
              "insert into tblMember (ID, LogicalID, NameFirst, NameLast) values (1, 1, 'Ann', 'Moss')",
              "insert into tblTag (ID, LogicalID, Name, TagTypeID, TagStatusID, MemberID, Balance, CreditLimit, Code, IsDeleted) values"
              " (1, 501, 'Blue band', 1, 1, 1, 12.5, 50, 'B1', 'N'), (2, 502, 'Lost band', 1, 1, 1, 0, 0, 'B2', 'Y'),"
              " (3, 503, 'Spare', 0, 0, 0, 0, 0, 'B3', 'N')",
              "insert into tblMedia (ID, LogicalID, Description, IsCreditCard, IsDeleted) values (3, 3, 'Visa/MC *', 'Y', 'N'),"
              " (4, 1, 'Cash +-', 'N', 'Y')",
              "insert into tblQuestion (ID, Description, QuestionType) values (1, 'Parking?', 0), (2, 'Allergies', 1), (3, 'Other', 2)",
              "insert into tblSuiteOrderSummaryQuestion (SuiteOrderSummaryID, QuestionID, Answer) values (9, 2, 'nuts'), (9, 8, 'kept'),"
              " (10, 1, 'Y')"});
    }
};

TEST_P(Lookups, EachLookupReadsItsRows)
{
    const QOrganization stadium = LoadOrganizations(1).value(0);
    EXPECT_EQ(stadium.DisplayString(), "Stadium");
    struct Option {
        int number;
        QString text;
        int value;
    };
    for (const Option& o : {Option{77, "7", 7}, Option{114, "Y", 0}, Option{86, "", 0}}) {
        SCOPED_TRACE(o.number);
        EXPECT_EQ(stadium.GetSystemOptionByID_Query(o.number), o.text);
        EXPECT_EQ(stadium.GetSystemOptionByID_QueryAsInteger(o.number), o.value);
    }
    EXPECT_EQ(LoadOrganizations(0, false).size(), 2);
    EXPECT_TRUE(LoadOrganizations(2, false).value(0).Description.isEmpty()) << "keys only";

    EXPECT_EQ(LoadMembers(1).value(0).Description, "Moss");
    EXPECT_EQ(LoadTagTypes().value(0).Description, "Wristband");
    EXPECT_EQ(LoadTagStatuses(1).value(0).Description, "Active");

    struct TagCase {
        const char* name;
        QTagFilter filter;
        bool extended;
        QList<int> ids;
    };
    const TagCase tags[] = {
        {"every tag not deleted", {}, false, {1, 3}},
        {"a logical ID", {{}, 503, 0}, false, {3}},
        {"a member's", {{}, 0, 1}, true, {1}},
        {"an ID list carrying SQL selects nothing", {"1) or (1=1", 0, 0}, false, {}},
    };
    for (const TagCase& c : tags) {
        SCOPED_TRACE(c.name);
        QList<int> ids;
        for (const QTag& t : LoadTags(c.filter, true, c.extended))
            ids << t.ID;
        EXPECT_EQ(ids, c.ids);
    }
    const QTag band = LoadTags({{}, 501, 0}, true, true).value(0);
    EXPECT_EQ(band.Description, "Blue band");
    EXPECT_DOUBLE_EQ(band.Balance, 12.5);
    EXPECT_EQ(band.TagType.Description, "Wristband");
    EXPECT_EQ(band.Member.Description, "Moss");
    EXPECT_EQ(band.TagStatus.Description, "Active");
    EXPECT_EQ(LoadTags({{}, 501, 0}).value(0).Member.ID, 0) << "without the extended objects the parts stay empty";

    const QList<QMedia> media = LoadMedia();
    ASSERT_EQ(media.size(), 2) << "deleted media are read too";
    EXPECT_EQ(media[0].DisplayString(), "VisaMC ");
    EXPECT_EQ(media[1].DisplayString(), "Cash +-");
    EXPECT_TRUE(media[0].IsCreditCard);
    EXPECT_EQ(LoadMedia(1).value(0).ID, 4);

    const QList<QQuestion> questions = LoadQuestions();
    ASSERT_EQ(questions.size(), 3);
    EXPECT_EQ(questions[0].QuestionType, qtYesNo);
    EXPECT_EQ(questions[1].QuestionType, qtString);
    EXPECT_EQ(questions[2].QuestionType, qtYesNo);
    const QList<QQuestionAnswer> answers = LoadQuestionAnswers(9);
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[0].Question.Description, "Allergies");
    EXPECT_EQ(answers[0].Answer, "nuts");
    EXPECT_EQ(answers[1].Question.ID, 0) << "a question since deleted";
    EXPECT_EQ(answers[1].Answer, "kept");
    EXPECT_TRUE(LoadQuestionAnswers(9, false).value(0).Question.Description.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, Lookups, BV_DATABASE_ENGINES, EngineName);

} // namespace
