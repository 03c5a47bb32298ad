#pragma once
// A small business object for the tests: a "thing" (tblBoThing) with a child list of items
// (tblBoThingItem), its mapper, helper, manager and filter, as every thing of the system is built.

#include "framework/bo_filter.h"
#include "framework/bo_manager.h"
#include "framework/bo_object.h"
#include "framework/bo_object_db.h"
#include "framework/bo_object_gui.h"

#include <QString>

namespace bv::test {

// ---- item (child)

class TBoItem : public TBASEObject {
public:
    TBoItem();
    std::unique_ptr<TBASEObject> Create() const override { return std::make_unique<TBoItem>(); }
    void Assign(const TBASEObject* source) override;
    QString DisplayString() const override { return Description; }
    int ThingID = 0;
    QString Description;
};

class TBoItemDB : public TBASEObjectDB {
public:
    using TBASEObjectDB::TBASEObjectDB;
    QString TableName() const override { return QStringLiteral("tblBoThingItem"); }
    void SetFieldStrings(QStringList& f) const override { f << "ThingID" << "Description"; }
    void SetObjectStrings(QVariantList& v) const override;
    void LoadObject(const TBASEQuery& q) override;
    void GetWhereFilterSQL(BoSql& sql) const override;
    void GetOrderSQL(BoSql& sql) const override { sql.Add(QStringLiteral("order by ID")); }
};

class TmgrBoItem : public TBASEObjectManager {
public:
    TmgrBoItem();
    std::unique_ptr<TBASEObject> CreateObject() const override { return std::make_unique<TBoItem>(); }
    TBoItem* GetItem(int i) const { return static_cast<TBoItem*>(TBASEObjectManager::GetItem(i)); }
    int ThingID = 0; // the filter: items of one thing
};

// ---- thing

class TBoThing : public TBASEObject {
public:
    TBoThing();
    // Child list uncreated: the first load creates and loads it.
    explicit TBoThing(bool withSubjects);
    std::unique_ptr<TBASEObject> Create() const override { return std::make_unique<TBoThing>(); }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    QString DisplayString() const override { return Name; }

    // Child list.
    void CreateSubjects() override;
    void DestroySubjects() override;
    void LoadSubjects() override;
    void SaveSubjects() override;
    void AssignSubjects(const TBASEObject* source) override;
    void SetSubjectsNew() override;
    void SetSubjectsRemoved() override;

    QString Code;
    QString Name;
    double Amount = 0;
    bool Active = true;
    std::unique_ptr<TmgrBoItem> Items;
    // How often each subject hook ran.
    int Created = 0, Destroyed = 0, Loaded = 0;
};

class TBoThingDB : public TBASEObjectDB {
public:
    using TBASEObjectDB::TBASEObjectDB;
    QString TableName() const override { return table; }
    void SetFieldStrings(QStringList& f) const override { f << "Code" << "Name" << "Amount" << "Active"; }
    void SetObjectStrings(QVariantList& v) const override;
    // Duplicates by Code.
    void SetValidateStrings(BoSql& sql) const override;
    // With LoadByKey: by Code, never a logically deleted row.
    void GetWhereSQL(BoSql& sql) const override;
    void GetWhereFilterSQL(BoSql& sql) const override;
    void GetOrderSQL(BoSql& sql) const override;
    void GetAuditDeleteSQL(BoSql& sql) const override { GetAuditDeleteSQLCode(sql); }
    void LoadObject(const TBASEQuery& q) override;
    TIDGenerationType DBDIDGenType() const override { return keyMode; }

    QString table = QStringLiteral("tblBoThing");
    TIDGenerationType keyMode = itAutoNumberIdentity;
    bool validate = true;
};

class TfltBoThing : public TObjectFilter {
public:
    void Clear() override { Active = bfUnfiltered; Name.clear(); }
    TBooleanFilter Active = bfUnfiltered;
    QString Name; // substring
};

class TmgrBoThing : public TBASEObjectManager {
public:
    TmgrBoThing();
    std::unique_ptr<TBASEObject> CreateObject() const override { return std::make_unique<TBoThing>(); }
    TBoThing* GetItem(int i) const { return static_cast<TBoThing*>(TBASEObjectManager::GetItem(i)); }
    TfltBoThing* Flt() const { return static_cast<TfltBoThing*>(Filter()); }
    bool FilterMatches(const TBASEObject* object) const override;
    bool OrderByName = false;
};

// A thing whose mapper has no key override: LoadByKey cannot select anything.
class TBoPlainThing : public TBASEObject {
public:
    TBoPlainThing();
    std::unique_ptr<TBASEObject> Create() const override { return std::make_unique<TBoPlainThing>(); }
};

// Engine-specific DDL of the test tables.
QStringList ThingTablesDDL(bool postgres);

} // namespace bv::test
