#include "objects/sales/question.h"

namespace bv {

int ReturnQuestionTypeAsInteger(TQuestionType type) { return type == qtString ? 1 : 0; }

TQuestionType ReturnIntegerAsQuestionType(int n) { return n == 1 ? qtString : qtYesNo; }

const TDeclaration<TQuestion>& TQuestion::Declaration()
{
    static const auto d = [] {
        TDeclaration<TQuestion> d("tblQuestion");
        d.Reference = true;
        d.Text("Description", &TQuestion::Description, cfUnique)
            .Integer("OrganizationID", &TQuestion::OrganizationID)
            .Enum<TQuestionType, int>("QuestionType", &TQuestion::QuestionType, ReturnQuestionTypeAsInteger,
                                      [](const TBASEField& f) { return ReturnIntegerAsQuestionType(f.AsInteger()); }, qtYesNo);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltQuestion, TQuestion>& TfltQuestion::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltQuestion, TQuestion> d;
        d.Equal("OrganizationID", &TfltQuestion::OrganizationID, [](const TQuestion& q) { return q.OrganizationID; });
        return d;
    }();
    return d;
}

bool QuestionNameExists(int id, const QString& description)
{
    return Exists<TQuestion>(id, QStringLiteral("Description"), description);
}

} // namespace bv
