#include "framework/bo_query_object.h"

#include "platform/exception.h"

#include <algorithm>

namespace bv {

BoSql QBASEObjectDB::SelectSQL(const QFieldSet& fields) const
{
    QStringList columns{TablePrefix() + QStringLiteral(".ID as ID")};
    GetFieldStrings(fields, columns);
    QStringList tables;
    GetTableStrings(tables);
    BoSql sql;
    sql.Add(QStringLiteral("select"));
    for (int i = 0; i < columns.size(); ++i)
        sql.Add(i + 1 < columns.size() ? columns[i] + QLatin1Char(',') : columns[i]);
    sql.Add(QStringLiteral("from"));
    for (const auto& table : tables)
        sql.Add(table);
    return sql;
}

int QBASEObjectDB::DataInstancesWhereSQL(const QStringList& tables, const BoSql& conditions) const
{
    BoSql sql{QStringLiteral("select count( ID ) as Instances from ") + tables.join(QLatin1Char(' ')) + QStringLiteral(" where ")};
    sql.Append(conditions);
    return BoScalar(QStringLiteral("QBASEObjectDB"), sql, QStringLiteral("Instances")).toInt();
}

QBASEObject::QBASEObject(std::unique_ptr<QBASEObjectDB> db, std::unique_ptr<QBASEObjectFilter> filter)
    : db_(std::move(db)), filter_(std::move(filter))
{
}

QBASEObject::~QBASEObject() = default;

void QBASEObject::Clear()
{
    ID = 0;
    state_ = bosNone;
    values_.clear();
}

void QBASEObject::Assign(const QBASEObject* source)
{
    if (!source || source == this)
        return;
    ID = source->ID;
    state_ = source->state_;
    fields_ = source->fields_;
    values_ = source->values_;
    if (filter_)
        filter_->Assign(source->filter_.get());
}

bool QBASEObject::Load(bool byFilter)
{
    BoSql sql = db_->SelectSQL(fields_);
    BoSql conditions;
    if (byFilter && filter_)
        filter_->GetConditions(conditions);
    else
        conditions.Add(db_->TablePrefix() + QStringLiteral(".ID = ?"), ID);
    sql.Append(FormatWhere(conditions));
    ID = 0; // stays 0 when nothing matched
    auto query = BoRun(QStringLiteral("QBASEObject::Load"), sql);
    if (!query || !query->IsSuccessful() || query->IsEmpty())
        return false;
    LoadObject(*query);
    return true;
}

void QBASEObject::LoadObject(const TBASEQuery& query)
{
    values_.clear();
    for (const auto& name : query.FieldNames())
        values_.insert(name.toLower(), query.FieldByName(name).AsVariant());
    ID = query.FieldByName(QStringLiteral("ID")).AsInteger();
    state_ = bosNone;
}

void QBASEObject::Save()
{
    switch (state_) {
    case bosNone:
        DoBeforeSave();
        if (ID == 0)
            InsertObject();
        DoAfterSave();
        break;
    case bosChanged:
        DoBeforeSave();
        UpdateObject();
        DoAfterSave();
        break;
    case bosRemoved:
        if (ID != 0)
            DeleteObject();
        break;
    }
}

QmgrBASEObject::QmgrBASEObject(std::unique_ptr<QBASEObjectDB> db, std::unique_ptr<QBASEObjectFilter> filter)
    : db_(std::move(db)), filter_(std::move(filter))
{
}

QmgrBASEObject::~QmgrBASEObject() = default;

bool QmgrBASEObject::Load()
{
    Clear();
    BoSql sql = db_->SelectSQL(fields_);
    BoSql conditions;
    if (filter_)
        filter_->GetConditions(conditions);
    sql.Append(FormatWhere(conditions));
    auto query = BoRun(QStringLiteral("QmgrBASEObject::Load"), sql);
    if (!query || !query->IsSuccessful())
        return false;
    for (; !query->Eof(); query->Next()) {
        std::unique_ptr<QBASEObject> object;
        try {
            object = NextObject(*query);
        } catch (const std::exception&) {
            throw Exception(QStringLiteral("Program Error : Could not create object from query."));
        }
        if (!object)
            throw Exception(QStringLiteral("Program Error : Could not create object from query."));
        object->InitializeSet(fields_);
        items_.push_back(std::move(object));
    }
    return true;
}

QBASEObject* QmgrBASEObject::ObjectByID(int id) const
{
    for (const auto& item : items_)
        if (item->ID == id)
            return item.get();
    return nullptr;
}

void QmgrBASEObject::Save()
{
    for (const auto& item : items_)
        item->Save();
}

void QmgrBASEObject::Sort(const std::function<int(const QBASEObject*, const QBASEObject*)>& comparer)
{
    std::sort(items_.begin(), items_.end(), [&](const auto& a, const auto& b) { return comparer(a.get(), b.get()) < 0; });
}

} // namespace bv
