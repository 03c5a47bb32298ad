#include "objects/support/lookup_queries.h"

#include "framework/bo_sql.h"
#include "framework/common_string.h"
#include "objects/declared.h"

namespace bv {

namespace {

// Runs a look-up's select and hands each row to `read`; an empty list when it fails.
template <class Row, class Read>
QList<Row> Rows(const QString& label, const BoSql& sql, Read read)
{
    QList<Row> rows;
    auto q = BoRun(label, sql);
    if (!q || !q->IsSuccessful())
        return rows;
    for (q->First(); !q->Eof(); q->Next()) {
        Row row;
        read(*q, row);
        rows << row;
    }
    return rows;
}

QString Text(const TBASEQuery& q, const char* name) { return q.FieldByName(QLatin1String(name)).AsString(); }
int Int(const TBASEQuery& q, const char* name) { return q.FieldByName(QLatin1String(name)).AsInteger(); }

// "select T.ID as ID[, <description> as Description] from <table> T [where T.ID = ?]".
QList<QLookupRow> Simple(const QString& table, const QString& description, int id, bool descriptive)
{
    BoSql sql{QStringLiteral("select T.ID as ID") + (descriptive ? QStringLiteral(", T.") + description + QStringLiteral(" as Description") : QString())
              + QStringLiteral(" from ") + table + QStringLiteral(" T")};
    if (id != 0)
        sql.Add(QStringLiteral("where T.ID = ?"), id);
    sql.Add(QStringLiteral("order by T.ID"));
    return Rows<QLookupRow>(QStringLiteral("Lookup.") + table, sql, [&](const TBASEQuery& q, QLookupRow& r) {
        r.ID = Int(q, "ID");
        if (descriptive)
            r.Description = Text(q, "Description");
    });
}

void Part(const TBASEQuery& q, const char* prefix, QLookupRow& part)
{
    part.ID = q.FieldByName(QLatin1String(prefix) + QStringLiteral("_ID")).AsInteger();
    part.Description = q.FieldByName(QLatin1String(prefix) + QStringLiteral("_Description")).AsString();
}

} // namespace

QString QOrganization::GetSystemOptionByID_Query(int option) const
{
    const QVariant v = BoScalar(QStringLiteral("Q.GetSystemOptionByID_QueryAsInteger"),
                                BoSql{QStringLiteral("select Value"), QStringLiteral("from tblOrganizationOption"),
                                      QStringLiteral("where OrganizationID = ?"), QStringLiteral("and OptionTypeID = ?")}
                                    .Bind(ID)
                                    .Bind(option),
                                QStringLiteral("Value"));
    return v.isValid() ? v.toString() : QString();
}

int QOrganization::GetSystemOptionByID_QueryAsInteger(int option) const
{
    bool ok = false;
    const int n = GetSystemOptionByID_Query(option).trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString QMedia::DisplayString() const { return TStringCollection::AlphaNumeric(Description); }

QList<QOrganization> LoadOrganizations(int id, bool descriptive)
{
    QList<QOrganization> list;
    for (const QLookupRow& r : Simple(QStringLiteral("tblOrganization"), QStringLiteral("Description"), id, descriptive)) {
        QOrganization o;
        static_cast<QLookupRow&>(o) = r;
        list << o;
    }
    return list;
}

QList<QLookupRow> LoadTagStatuses(int id, bool descriptive) { return Simple(QStringLiteral("tblTagStatus"), QStringLiteral("Description"), id, descriptive); }
QList<QLookupRow> LoadTagTypes(int id, bool descriptive) { return Simple(QStringLiteral("tblTagType"), QStringLiteral("Description"), id, descriptive); }
QList<QLookupRow> LoadMembers(int id, bool descriptive) { return Simple(QStringLiteral("tblMember"), QStringLiteral("NameLast"), id, descriptive); }

QList<QTag> LoadTags(const QTagFilter& filter, bool descriptive, bool extended)
{
    BoSql sql{QStringLiteral("select Tag.ID as ID")};
    if (descriptive)
        sql.Add(QStringLiteral(", Tag.Name as Description, Tag.LogicalID as LogicalID, Tag.Code as Code, Tag.CreditLimit as CreditLimit,"
                               " Tag.Balance as Balance"));
    if (extended)
        sql.Add(QStringLiteral(", TT.ID as TT_ID, TT.Description as TT_Description, M.ID as M_ID, M.NameLast as M_Description,"
                               " TS.ID as TS_ID, TS.Description as TS_Description"));
    sql.Add(QStringLiteral("from tblTag Tag"));
    if (extended)
        sql.Add(QStringLiteral("left outer join tblTagType TT on (TT.ID = Tag.TagTypeID )"))
            .Add(QStringLiteral("left outer join tblMember M on (M.ID = Tag.MemberID )"))
            .Add(QStringLiteral("left outer join tblTagStatus TS on (TS.ID = Tag.TagStatusID )"));
    BoSql conditions;
    if (!filter.IDList.trimmed().isEmpty())
        IDListCondition(conditions, QStringLiteral("Tag.ID"), filter.IDList);
    if (filter.LogicalID != 0)
        conditions.Add(QStringLiteral("Tag.LogicalID = ?"), filter.LogicalID);
    if (filter.MemberID != 0)
        conditions.Add(QStringLiteral("Tag.MemberID = ?"), filter.MemberID);
    conditions.Add(QStringLiteral("COALESCE( Tag.IsDeleted , 'N' ) = 'N'"));
    sql.Append(FormatWhere(conditions)).Add(QStringLiteral("order by Tag.ID"));
    return Rows<QTag>(QStringLiteral("QmgrTag.Load"), sql, [&](const TBASEQuery& q, QTag& t) {
        t.ID = Int(q, "ID");
        if (descriptive) {
            t.Description = Text(q, "Description");
            t.LogicalID = Int(q, "LogicalID");
            t.Code = Text(q, "Code");
            t.CreditLimit = q.FieldByName(QStringLiteral("CreditLimit")).AsFloat();
            t.Balance = q.FieldByName(QStringLiteral("Balance")).AsFloat();
        }
        if (extended) {
            Part(q, "TT", t.TagType);
            Part(q, "M", t.Member);
            Part(q, "TS", t.TagStatus);
        }
    });
}

QList<QMedia> LoadMedia(int logicalID, bool descriptive)
{
    BoSql sql{QStringLiteral("select Media.ID as ID")};
    if (descriptive)
        sql.Add(QStringLiteral(", Media.Description as Description, Media.IsCreditCard as IsCreditCard, Media.LogicalID as LogicalID"));
    sql.Add(QStringLiteral("from tblMedia Media"));
    if (logicalID != 0)
        sql.Add(QStringLiteral("where Media.LogicalID = ?"), logicalID);
    sql.Add(QStringLiteral("order by Media.ID"));
    return Rows<QMedia>(QStringLiteral("QmgrMedia.Load"), sql, [&](const TBASEQuery& q, QMedia& m) {
        m.ID = Int(q, "ID");
        if (descriptive) {
            m.Description = Text(q, "Description");
            m.IsCreditCard = q.FieldByName(QStringLiteral("IsCreditCard")).AsBoolean();
            m.LogicalID = Int(q, "LogicalID");
        }
    });
}

namespace {
void ReadQuestion(const TBASEQuery& q, const char* prefix, bool descriptive, QQuestion& question)
{
    question.ID = q.FieldByName(QLatin1String(prefix) + QStringLiteral("_ID")).AsInteger();
    if (descriptive) {
        question.Description = q.FieldByName(QLatin1String(prefix) + QStringLiteral("_Description")).AsString();
        question.QuestionType = ReturnIntegerAsQuestionType(q.FieldByName(QLatin1String(prefix) + QStringLiteral("_QuestionType")).AsInteger());
    }
}
QString QuestionColumns(bool descriptive)
{
    return QStringLiteral("D.ID as Q_ID") + (descriptive ? QStringLiteral(", D.Description as Q_Description, D.QuestionType as Q_QuestionType") : QString());
}
} // namespace

QList<QQuestion> LoadQuestions(bool descriptive)
{
    const BoSql sql{QStringLiteral("select ") + QuestionColumns(descriptive), QStringLiteral("from tblQuestion D order by D.ID")};
    return Rows<QQuestion>(QStringLiteral("QmgrQuestion.Load"), sql,
                           [&](const TBASEQuery& q, QQuestion& question) { ReadQuestion(q, "Q", descriptive, question); });
}

QList<QQuestionAnswer> LoadQuestionAnswers(int suiteOrderSummaryID, bool descriptive)
{
    const BoSql sql = BoSql{QStringLiteral("select SOSQ.ID as ID, SOSQ.SuiteOrderSummaryID as SummaryID, SOSQ.Answer as Answer, ")
                                + QuestionColumns(descriptive),
                            QStringLiteral("from tblSuiteOrderSummaryQuestion SOSQ"),
                            QStringLiteral("left outer join tblQuestion D on (D.ID = SOSQ.QuestionID )"),
                            QStringLiteral("where SOSQ.SuiteOrderSummaryID = ? order by SOSQ.ID")}
                          .Bind(suiteOrderSummaryID);
    return Rows<QQuestionAnswer>(QStringLiteral("QmgrSuiteOrderSummaryQuestion.Load"), sql, [&](const TBASEQuery& q, QQuestionAnswer& a) {
        a.ID = Int(q, "ID");
        a.SuiteOrderSummaryID = Int(q, "SummaryID");
        a.Answer = Text(q, "Answer");
        ReadQuestion(q, "Q", descriptive, a.Question);
    });
}

} // namespace bv
