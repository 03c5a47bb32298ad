#pragma once
// Read-only query objects: a row put together from several tables by a fixed select, with
// the fields a caller asks for; written back, where at all, by the query's own procedures.

#include "framework/bo_sql.h"

#include <QString>
#include <QVariantHash>
#include <functional>
#include <memory>
#include <vector>

namespace bv {

// Field groups a query can be asked for; the ordinals are fixed.
enum QField : int {
    qfDescription = 0, qfCode, qfStockType, qfCategory, qfGroup, qfPLU, qfUnits, qfDefaultStockSupplier, qfBarcode,
    qfConversion, qfProductionGroupSize, qf_LOC_ExtendedObjects, qf_ST_ExtendedObjects, qf_ST_Subjects,
    qf_SOS_ExtendedObjects, qf_SOS_Subjects, qf_SOS_Calculations, qf_TAG_ExtendedObjects, qf_VEN_Subjects,
    qf_VEN_Transactions, qf_EO_OrderItems, qf_EO_Transactions,
};

class QFieldSet {
public:
    QFieldSet() = default;
    QFieldSet(std::initializer_list<QField> fields) { for (QField f : fields) Include(f); }
    void Include(QField f) { bits_ |= 1u << f; }
    void Exclude(QField f) { bits_ &= ~(1u << f); }
    bool Contains(QField f) const { return bits_ & (1u << f); }
    bool operator==(const QFieldSet&) const = default;

private:
    quint32 bits_ = 0;
};

enum QBASEObjectState { bosNone, bosChanged, bosRemoved };

class QBASEObjectFilter {
public:
    virtual ~QBASEObjectFilter() = default;
    virtual void Clear() {}
    virtual void Assign(const QBASEObjectFilter* source) { if (source) IDList = source->IDList; }
    // Conditions of the query's WHERE (without "WHERE"), values bound.
    virtual void GetConditions(BoSql&) const {}
    QString IDList;
};

// The select of a query class: which columns (with their table prefixes) from which tables.
class QBASEObjectDB {
public:
    virtual ~QBASEObjectDB() = default;
    // The prefix of the main table in the select ("S" for "tblStock S").
    virtual QString TablePrefix() const = 0;
    virtual void GetFieldStrings(const QFieldSet& fields, QStringList& lines) const = 0;
    virtual void GetTableStrings(QStringList& lines) const = 0;
    BoSql SelectSQL(const QFieldSet& fields) const;
    void Assign(const QBASEObjectDB*) {}
    // The director of "GLOBAL"; nullptr when there is none.
    TDatabaseDirector* DatabaseDirector() const { return BoDirector(); }
    int DataInstancesWhereSQL(const QStringList& tables, const BoSql& conditions) const;
};

class QBASEObject {
public:
    QBASEObject(std::unique_ptr<QBASEObjectDB> db, std::unique_ptr<QBASEObjectFilter> filter);
    virtual ~QBASEObject();

    int ID = 0;
    QBASEObjectState State() const { return state_; }
    virtual void Clear();
    virtual void Assign(const QBASEObject* source);
    QString IDAsString() const { return QString::number(ID); }
    bool IsRemoved() const { return state_ == bosRemoved; }
    bool IsNotRemoved() const { return state_ != bosRemoved; }
    void SetChanged() { if (ID != 0 && state_ != bosRemoved) state_ = bosChanged; }
    void SetRemoved() { state_ = bosRemoved; }
    void SetUnUnRemoved() { state_ = bosNone; }
    void InitializeSet(const QFieldSet& fields) { fields_ = fields; }
    const QFieldSet& Fields() const { return fields_; }
    QVariant GetFieldValue(const QString& name) const { return values_.value(name.toLower()); }

    // By the filter's conditions, or by ID; the ID stays 0 when nothing matched.
    bool Load(bool byFilter = false);
    virtual void LoadObject(const TBASEQuery& query);
    void Save();

    QBASEObjectDB* DB() const { return db_.get(); }
    QBASEObjectFilter* Filter() const { return filter_.get(); }

protected:
    virtual void DoBeforeSave() {}
    virtual void DoAfterSave() {}
    virtual void InsertObject() {}
    virtual void UpdateObject() {}
    virtual void DeleteObject() {}

private:
    std::unique_ptr<QBASEObjectDB> db_;
    std::unique_ptr<QBASEObjectFilter> filter_;
    QBASEObjectState state_ = bosNone;
    QFieldSet fields_;
    QVariantHash values_;
};

class QmgrBASEObject {
public:
    QmgrBASEObject(std::unique_ptr<QBASEObjectDB> db, std::unique_ptr<QBASEObjectFilter> filter);
    virtual ~QmgrBASEObject();

    int GetCount() const { return int(items_.size()); }
    QBASEObject* GetItem(int index) const { return items_[std::size_t(index)].get(); }
    void Clear() { items_.clear(); }
    // Appends an object of the list's class; returns it.
    QBASEObject* Append(std::unique_ptr<QBASEObject> object)
    {
        items_.push_back(std::move(object));
        return items_.back().get();
    }
    // Clears, selects by the filter, one object a row; false when the select failed.
    bool Load();
    QBASEObject* ObjectByID(int id) const;
    void Save();
    void Sort(const std::function<int(const QBASEObject*, const QBASEObject*)>& comparer);
    void InitializeSet(const QFieldSet& fields) { fields_ = fields; }

    QBASEObjectDB* DB() const { return db_.get(); }
    QBASEObjectFilter* Filter() const { return filter_.get(); }

protected:
    // A new object of the list's class, loaded from the current row.
    virtual std::unique_ptr<QBASEObject> NextObject(const TBASEQuery& query) = 0;

private:
    std::unique_ptr<QBASEObjectDB> db_;
    std::unique_ptr<QBASEObjectFilter> filter_;
    std::vector<std::unique_ptr<QBASEObject>> items_;
    QFieldSet fields_;
};

} // namespace bv
