#include "bo_test_things.h"

namespace bv::test {

// ---- item

TBoItem::TBoItem() { SetParts(std::make_unique<TBoItemDB>(this), std::make_unique<TBASEObjectGUI>(this)); }

void TBoItem::Assign(const TBASEObject* source)
{
    TBASEObject::Assign(source);
    if (auto* o = dynamic_cast<const TBoItem*>(source)) {
        ThingID = o->ThingID;
        Description = o->Description;
    }
}

void TBoItemDB::SetObjectStrings(QVariantList& v) const
{
    auto* o = static_cast<const TBoItem*>(OwnerObject());
    v << o->ThingID << o->Description;
}

void TBoItemDB::LoadObject(const TBASEQuery& q)
{
    TBASEObjectDB::LoadObject(q);
    if (auto* o = static_cast<TBoItem*>(OwnerObject())) {
        o->ThingID = q.FieldByName("ThingID").AsInteger();
        o->Description = q.FieldByName("Description").AsString();
    }
}

void TBoItemDB::GetWhereFilterSQL(BoSql& sql) const
{
    sql.Add(QStringLiteral("(ThingID = ?)"), static_cast<const TmgrBoItem*>(OwnerManager())->ThingID);
}

TmgrBoItem::TmgrBoItem()
{
    SetParts(std::make_unique<TBoItemDB>(this), std::make_unique<TBASEObjectGUI>(this),
             std::make_unique<TObjectFilter>());
}

// ---- thing

TBoThing::TBoThing() { SetParts(std::make_unique<TBoThingDB>(this), std::make_unique<TBASEObjectGUI>(this)); }

TBoThing::TBoThing(bool withSubjects) : TBASEObject(withSubjects)
{
    SetParts(std::make_unique<TBoThingDB>(this), std::make_unique<TBASEObjectGUI>(this));
}

void TBoThing::Clear()
{
    TBASEObject::Clear();
    Code.clear();
    Name.clear();
    Amount = 0;
    Active = true;
}

void TBoThing::Assign(const TBASEObject* source)
{
    auto* o = dynamic_cast<const TBoThing*>(source);
    if (o && o != this) {
        Code = o->Code;
        Name = o->Name;
        Amount = o->Amount;
        Active = o->Active;
    }
    TBASEObject::Assign(source);
}

void TBoThing::CreateSubjects()
{
    Items = std::make_unique<TmgrBoItem>();
    ++Created;
    TBASEObject::CreateSubjects();
}

void TBoThing::DestroySubjects()
{
    Items.reset();
    ++Destroyed;
    TBASEObject::DestroySubjects();
}

void TBoThing::LoadSubjects()
{
    ++Loaded;
    if (Items && ID != 0) {
        Items->ThingID = ID;
        Items->Reload();
    }
    TBASEObject::LoadSubjects();
}

void TBoThing::SaveSubjects()
{
    if (!Items)
        return;
    for (int i = 0; i < Items->GetCount(); ++i)
        Items->GetItem(i)->ThingID = ID;
    Items->Save();
}

void TBoThing::AssignSubjects(const TBASEObject* source)
{
    auto* o = dynamic_cast<const TBoThing*>(source);
    if (Items && o && o->Items)
        Items->Assign(o->Items.get());
    TBASEObject::AssignSubjects(source);
}

void TBoThing::SetSubjectsNew()
{
    if (Items)
        Items->SetAllNew();
    TBASEObject::SetSubjectsNew();
}

void TBoThing::SetSubjectsRemoved()
{
    if (Items)
        Items->SetAllRemoved();
}

void TBoThingDB::SetObjectStrings(QVariantList& v) const
{
    auto* o = static_cast<const TBoThing*>(OwnerObject());
    v << o->Code << o->Name << o->Amount << (o->Active ? "Y" : "N");
}

void TBoThingDB::SetValidateStrings(BoSql& sql) const
{
    if (!validate)
        return;
    auto* o = static_cast<const TBoThing*>(OwnerObject());
    sql.Add(QStringLiteral("select ID from ") + table + QStringLiteral(" where Code = ?"), o->Code);
}

void TBoThingDB::GetWhereSQL(BoSql& sql) const
{
    auto* o = static_cast<const TBoThing*>(OwnerObject());
    if (o->LoadByKey)
        sql.Add(QStringLiteral("(Code = ?)"), o->Code).Add(QStringLiteral("(Code <> 'DELETED')"));
    else
        TBASEObjectDB::GetWhereSQL(sql);
}

void TBoThingDB::GetWhereFilterSQL(BoSql& sql) const
{
    auto* filter = static_cast<const TmgrBoThing*>(OwnerManager())->Flt();
    if (filter->Active != bfUnfiltered)
        sql.Add(QStringLiteral("(Active = ?)"), filter->Active == bfFilterYes ? "Y" : "N");
    if (!filter->Name.isEmpty())
        sql.Add(QStringLiteral("(Name like ?)"), QLatin1Char('%') + filter->Name + QLatin1Char('%'));
}

void TBoThingDB::GetOrderSQL(BoSql& sql) const
{
    if (static_cast<const TmgrBoThing*>(OwnerManager())->OrderByName)
        sql.Add(QStringLiteral("order by Name"));
}

void TBoThingDB::LoadObject(const TBASEQuery& q)
{
    TBASEObjectDB::LoadObject(q);
    if (auto* o = static_cast<TBoThing*>(OwnerObject())) {
        o->Code = q.FieldByName("Code").AsString();
        o->Name = q.FieldByName("Name").AsString();
        o->Amount = q.FieldByName("Amount").AsFloat();
        o->Active = q.FieldByName("Active").AsBoolean();
    }
}

TmgrBoThing::TmgrBoThing()
{
    SetParts(std::make_unique<TBoThingDB>(this), std::make_unique<TBASEObjectGUI>(this),
             std::make_unique<TfltBoThing>());
}

bool TmgrBoThing::FilterMatches(const TBASEObject* object) const
{
    auto* o = static_cast<const TBoThing*>(object);
    return TObjectFilter::MatchBoolean(Flt()->Active, o->Active) && TObjectFilter::MatchSubstring(Flt()->Name, o->Name);
}

class TBoPlainThingDB : public TBASEObjectDB {
public:
    using TBASEObjectDB::TBASEObjectDB;
    QString TableName() const override { return QStringLiteral("tblBoThing"); }
};

TBoPlainThing::TBoPlainThing() { SetParts(std::make_unique<TBoPlainThingDB>(this), nullptr); }

QStringList ThingTablesDDL(bool postgres)
{
    const QString id = postgres ? "integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"
                                : "INTEGER PRIMARY KEY AUTOINCREMENT";
    const QString real = postgres ? "double precision" : "REAL";
    return {
        "CREATE TABLE tblBoThing (ID " + id + ", Code varchar(20), Name varchar(40), Amount " + real
            + ", Active char(1))",
        "CREATE TABLE tblBoThingItem (ID " + id + ", ThingID integer, Description varchar(40))",
        // No key at all: an update by ID can touch two rows.
        "CREATE TABLE tblBoLoose (ID integer, Code varchar(20), Name varchar(40), Amount " + real
            + ", Active char(1))",
    };
}

} // namespace bv::test
