#include "framework/bo_object_db.h"

#include "framework/bo_manager.h"
#include "framework/db_director.h"
#include "platform/exception.h"

namespace bv {

namespace {
// The server time a load started at; the mappers of the objects it makes take it as their own.
thread_local QDateTime currentLoadStamp;

} // namespace

TBASEObjectDB::TBASEObjectDB(TBASEObject* owner) : object_(owner) {}
TBASEObjectDB::TBASEObjectDB(TBASEObjectManager* owner) : manager_(owner) {}
TBASEObjectDB::~TBASEObjectDB() = default;

void TBASEObjectDB::SetFieldStrings(QStringList&) const {}
void TBASEObjectDB::SetObjectStrings(QVariantList&) const {}
void TBASEObjectDB::SetValidateStrings(BoSql&) const {}
void TBASEObjectDB::GetWhereFilterSQL(BoSql&) const {}
void TBASEObjectDB::GetOrderSQL(BoSql&) const {}
void TBASEObjectDB::GetAuditDeleteSQL(BoSql&) const {}

void TBASEObjectDB::GetWhereSQL(BoSql& sql) const
{
    sql.Append(bv::GetWhereSQL(OwnerID()));
}

void TBASEObjectDB::GetAuditDeleteSQLCode(BoSql& sql) const
{
    sql.Add(QStringLiteral("update ") + TableName() + QStringLiteral(" set "))
        .Add(QStringLiteral(" Code = 'DELETED' "))
        .Add(QStringLiteral("WHERE "))
        .Add(QStringLiteral("  ID = ?"), OwnerID());
}

void TBASEObjectDB::GetAuditDeleteSQLIsDeleted(BoSql& sql) const
{
    sql.Add(QStringLiteral("update ") + TableName() + QStringLiteral(" set "))
        .Add(QStringLiteral(" IsDeleted = 'Y' "))
        .Add(QStringLiteral("WHERE "))
        .Add(QStringLiteral("  ID = ?"), OwnerID());
}

TIDGenerationType TBASEObjectDB::DBDIDGenType() const { return BoDefaultKeyMode(); }

int TBASEObjectDB::GenerateNewIDFromStoredProcedure()
{
    return BoDirector() ? int(bv::GenerateNewID(*BoDirector(), TableName(), itStoredProc, UnusedIDLow, UnusedIDHigh))
                        : 0;
}

BoSql TBASEObjectDB::GetSelectSQL() const
{
    QStringList fields;
    SetSelectFieldStrings(fields);
    BoSql sql;
    for (const auto& line : GetSelectSQLFromFields(TableName(), fields))
        sql.Add(line);
    return sql;
}

BoSql TBASEObjectDB::GetCreateSQL(bool withID) const
{
    QStringList fields;
    QVariantList values;
    SetFieldStrings(fields);
    SetObjectStrings(values);
    return GetCreateSQLFromFields(TableName(), fields, values, withID ? OwnerID() : 0);
}

BoSql TBASEObjectDB::GetUpdateSQL() const
{
    QStringList fields;
    QVariantList values;
    SetUpdateFieldStrings(fields);
    SetUpdateObjectStrings(values);
    return GetUpdateSQLFromFields(TableName(), fields, values, OwnerID());
}

BoSql TBASEObjectDB::GetDeleteSQL() const { return bv::GetDeleteSQL(TableName(), OwnerID()); }

void TBASEObjectDB::Assign(const TBASEObjectDB* source)
{
    if (!source)
        return;
    state_ = source->state_;
    AuditDelete = source->AuditDelete;
    lastLoad_ = source->lastLoad_;
}

void TBASEObjectDB::SetChanged()
{
    if (state_ == psLoaded)
        state_ = psChanged;
}

void TBASEObjectDB::SetLoaded()
{
    state_ = psLoaded;
    if (currentLoadStamp.isValid())
        lastLoad_ = currentLoadStamp;
}

void TBASEObjectDB::SetDeleted()
{
    state_ = (state_ == psLoaded || state_ == psChanged || state_ == psDeleted) ? psDeleted : psLogicallyDeleted;
}

void TBASEObjectDB::SetUnDeleted()
{
    if (state_ == psDeleted)
        state_ = psChanged;
    else if (state_ == psLogicallyDeleted)
        state_ = psNew;
}

void TBASEObjectDB::LoadObject(const TBASEQuery& query)
{
    if (object_) {
        object_->ID = query.FieldByName(QStringLiteral("ID")).AsInteger();
        SetLoaded();
    }
}

TBASEObject* TBASEObjectDB::NextObject(const TBASEQuery& query)
{
    if (!manager_)
        return nullptr;
    TBASEObject* object = manager_->Add();
    if (object->DB()) {
        object->DB()->LoaderLabel = LoaderLabel;
        object->DB()->LoadObject(query);
    }
    return object;
}

QString TBASEObjectDB::QueryLabel() const { return LoaderLabel.isEmpty() ? TableName() : LoaderLabel; }

void TBASEObjectDB::Load()
{
    if (IsLoaded() || !BoDirector())
        return;
    struct StampScope {
        QDateTime previous = currentLoadStamp;
        ~StampScope() { currentLoadStamp = previous; }
    } scope;
    currentLoadStamp = BoServerNow();
    if (object_)
        LoadSingle();
    else if (manager_)
        LoadList();
}

void TBASEObjectDB::LoadSingle()
{
    BoSql where;
    GetWhereSQL(where);
    if (where.IsEmpty()) {
        state_ = psLoadErr;
        return;
    }
    BoSql sql = GetSelectSQL();
    sql.Append(FormatWhere(where));
    auto query = BoRun(QueryLabel(), sql);
    if (!query || !query->IsSuccessful()) {
        state_ = psLoadErr;
        return;
    }
    if (query->IsEmpty())
        return; // no such row: stays not loaded
    LoadObject(*query);
    lastLoad_ = currentLoadStamp;
    state_ = psLoaded;
    BoMarkTableLoaded(TableName(), currentLoadStamp);
}

void TBASEObjectDB::LoadList()
{
    BoSql filter;
    GetWhereFilterSQL(filter);
    BoSql sql = GetSelectSQL();
    sql.Append(FormatWhere(filter));
    GetOrderSQL(sql);
    auto query = BoRun(QueryLabel(), sql);
    if (!query || !query->IsSuccessful()) {
        state_ = psLoadErr;
        return;
    }
    for (; !query->Eof(); query->Next()) {
        if (LoaderThread && LoaderThread->Terminated())
            break;
        TBASEObject* object = nullptr;
        try {
            object = NextObject(*query);
        } catch (const std::exception&) {
            throw Exception(QStringLiteral("Program Error : Could not create object from query."));
        }
        if (object && LoaderThread)
            LoaderThread->PerformUpdateProcedure(object);
    }
    lastLoad_ = currentLoadStamp;
    state_ = psLoaded;
    BoMarkTableLoaded(TableName(), currentLoadStamp);
}

void TBASEObjectDB::Save()
{
    if (!object_ || !BoDirector())
        return;
    if ((state_ == psLoaded || state_ == psChanged) && object_->ID == 0)
        state_ = psNew;
    switch (state_) {
    case psNew: {
        BoSql validate;
        SetValidateStrings(validate);
        if (!validate.IsEmpty()) {
            auto query = BoRun(TableName(), validate);
            if (query && query->IsSuccessful() && !query->IsEmpty()) {
                object_->ID = query->FieldByName(QStringLiteral("ID")).AsInteger();
                if (object_->InsertExists == ieUpdate) {
                    Update();
                    AfterUpdate();
                    state_ = psLoaded;
                } else {
                    state_ = psNew;
                    object_->Load();
                }
                return;
            }
        }
        Insert();
        if (state_ == psLoaded)
            AfterInsert();
        return;
    }
    case psChanged:
        Update();
        AfterUpdate();
        state_ = psLoaded;
        return;
    case psDeleted:
        BeforeDelete();
        Delete();
        return;
    default:
        return; // loaded (unchanged), never stored and removed, or in error: nothing to write
    }
}

int TBASEObjectDB::GenerateNewID()
{
    const TIDGenerationType mode = DBDIDGenType();
    if (!KeyMadeBeforeInsert(mode) || !BoDirector())
        return OwnerID(); // the database makes it
    const int id = mode == itStoredProc
        ? GenerateNewIDFromStoredProcedure()
        : int(bv::GenerateNewID(*BoDirector(), TableName(), mode, UnusedIDLow, UnusedIDHigh));
    if (object_)
        object_->ID = id;
    return id;
}

void TBASEObjectDB::Insert()
{
    TKeyedInsert insert;
    insert.Table = TableName();
    insert.Mode = DBDIDGenType();
    insert.Low = UnusedIDLow;
    insert.High = UnusedIDHigh;
    SetFieldStrings(insert.Columns);
    SetObjectStrings(insert.Values);
    if (insert.Columns.size() != insert.Values.size())
        throw Exception(QStringLiteral("Query Error : number of fields is not equal to number of values."));
    if (IncludeIDInInsert && !KeyMadeBeforeInsert(insert.Mode)) {
        insert.Columns.prepend(QStringLiteral("ID"));
        insert.Values.prepend(OwnerID());
    }
    insert.StoredProcKey = [this](TDatabaseDirector&) { return qint64(GenerateNewIDFromStoredProcedure()); };
    const qint64 id = InsertWithKey(*BoDirector(), insert);
    if (id == 0) {
        state_ = psLoadErr;
        return;
    }
    object_->ID = int(id);
    state_ = psLoaded;
    BoMarkTableChanged(TableName());
}

void TBASEObjectDB::Update()
{
    const BoSql sql = GetUpdateSQL();
    auto query = BoRun(TableName(), sql);
    const int rows = query && query->IsSuccessful() ? query->GetRowsAffected() : -1;
    if (rows > 0)
        BoMarkTableChanged(TableName());
    if (Quiet)
        return;
    if (rows < 0)
        BoShowMessage(QStringLiteral("Error encountered in query."));
    else if (rows == 0)
        BoShowMessage(QStringLiteral("Error : No rows were affected by update\n") + sql.Text());
    else if (rows > 1)
        BoShowMessage(QStringLiteral("Error : More than one row was affected by update"));
}

void TBASEObjectDB::Delete()
{
    if (state_ != psDeleted)
        return;
    BoSql sql;
    if (AuditDelete)
        GetAuditDeleteSQL(sql);
    else
        sql = GetDeleteSQL();
    if (sql.IsEmpty())
        return;
    BoExecute(TableName(), sql);
    BoMarkTableChanged(TableName());
}

BoQueryPtr TBASEObjectDB::ExecuteSQL(const BoSql& sql)
{
    auto query = BoExecute(TableName(), sql);
    const bool isSelect = !sql.Lines().isEmpty()
        && sql.Lines().first().trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive);
    if (!isSelect)
        BoMarkTableChanged(TableName());
    else if (manager_ && manager_->IsReference())
        BoMarkTableLoaded(TableName(), BoServerNow());
    return query;
}

int TBASEObjectDB::DataInstancesWhereSQL(const BoSql& conditions)
{
    TDatabaseDirector* director = BoDirector();
    return director ? bv::DataInstancesWhereSQL(*director, TableName(), conditions.Lines(), conditions.Values()) : 0;
}

int TBASEObjectDB::GetIntegerFieldUnused(const QString& column, int low, int high, const QString& extraCondition)
{
    TDatabaseDirector* director = BoDirector();
    return director ? int(bv::GetIntegerFieldUnused(*director, TableName(), column, low, high, extraCondition)) : 0;
}

int TBASEObjectDB::GetIntegerFieldMax(const QString& column, const BoSql& condition)
{
    TDatabaseDirector* director = BoDirector();
    return director ? int(bv::GetIntegerFieldMax(*director, TableName(), column, condition.Text(), condition.Values()))
                    : 0;
}

int TBASEObjectDB::GetLastIDCreated()
{
    TDatabaseDirector* director = BoDirector();
    return director ? int(bv::GetLastIDCreated(*director, TableName())) : 0;
}

QStringList TBASEObjectDB::GetStringFieldUniqueList(const QString& column)
{
    TDatabaseDirector* director = BoDirector();
    return director ? bv::GetStringFieldUniqueList(*director, TableName(), column) : QStringList();
}

bool TBASEObjectDB::IsDirty() const
{
    return BoTableChangedSince(TableName(), lastLoad_);
}

void TBASEObjectDB::SetDirty()
{
    BoMarkTableChanged(TableName());
}

} // namespace bv
