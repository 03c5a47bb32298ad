#pragma once
// Questions (tblQuestion): prompts of an organisation asked for orders, answered yes/no or with
// a text. Customers keep a list of them; suite orders copy a customer's questions.

#include "objects/declared.h"

namespace bv {

enum TQuestionType { qtYesNo = 0, qtString = 1 };
int ReturnQuestionTypeAsInteger(TQuestionType type);
TQuestionType ReturnIntegerAsQuestionType(int n); // 1 is qtString, anything else qtYesNo

class TQuestion : public TDeclaredObject<TQuestion> {
public:
    static const TDeclaration<TQuestion>& Declaration();
    QString DisplayString() const override { return Description; }
    QString Description;
    int OrganizationID = 0;
    TQuestionType QuestionType = qtYesNo;
};

struct TfltQuestion : TObjectFilter {
    static const TFilterDeclaration<TfltQuestion, TQuestion>& Criteria();
    void Clear() override { OrganizationID = 0; }
    int OrganizationID = 0;
};

class TmgrQuestion : public TDeclaredManager<TQuestion, TfltQuestion> {
public:
    // Exact, case-sensitive.
    TQuestion* ObjectByDescription(const QString& text)
    {
        Load();
        return Find([&](const TQuestion& q) { return q.Description == text; });
    }
};

bool QuestionNameExists(int id, const QString& description);

} // namespace bv
