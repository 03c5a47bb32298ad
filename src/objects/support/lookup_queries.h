#pragma once
// Small read-only look-ups that larger queries embed or that callers load by key:
// organisations (with their option reader), tag statuses, tag types, members, tags (with their
// type, member and status), media and suite questions with the answers of one order. Without
// the descriptive columns a look-up reads only its key. Nothing here writes.

#include "objects/sales/question.h"

#include <QList>
#include <QString>

namespace bv {

struct QLookupRow {
    int ID = 0;
    QString Description;
    QString DisplayString() const { return Description; }
};

struct QOrganization : QLookupRow {
    // The organisation's option as stored; empty when it has none.
    QString GetSystemOptionByID_Query(int option) const;
    // The same as a whole number; 0 when missing or not a whole number.
    int GetSystemOptionByID_QueryAsInteger(int option) const;
};

struct QTag : QLookupRow {
    int LogicalID = 0;
    QString Code;
    double CreditLimit = 0, Balance = 0;
    QLookupRow TagType, Member, TagStatus; // with the extended objects only
};

struct QTagFilter {
    QString IDList;
    int LogicalID = 0, MemberID = 0;
};

struct QMedia : QLookupRow {
    bool IsCreditCard = false;
    int LogicalID = 0;
    // The description with blanks, "+", "-", digits and letters only.
    QString DisplayString() const;
};

struct QQuestion : QLookupRow {
    TQuestionType QuestionType = qtYesNo;
};

// An order's answer with its question (empty when the question row is gone).
struct QQuestionAnswer {
    int ID = 0, SuiteOrderSummaryID = 0;
    QQuestion Question;
    QString Answer;
};

// By key, or every row for key 0; `descriptive` false reads keys only.
QList<QOrganization> LoadOrganizations(int id = 0, bool descriptive = true);
QList<QLookupRow> LoadTagStatuses(int id = 0, bool descriptive = true);
QList<QLookupRow> LoadTagTypes(int id = 0, bool descriptive = true);
// A member's description is its last name.
QList<QLookupRow> LoadMembers(int id = 0, bool descriptive = true);
// Tags not deleted; `extended` brings their type, member and status.
QList<QTag> LoadTags(const QTagFilter& filter, bool descriptive = true, bool extended = false);
// Media by logical ID (0: all), deleted ones too.
QList<QMedia> LoadMedia(int logicalID = 0, bool descriptive = true);
QList<QQuestion> LoadQuestions(bool descriptive = true);
QList<QQuestionAnswer> LoadQuestionAnswers(int suiteOrderSummaryID, bool descriptive = true);

} // namespace bv
